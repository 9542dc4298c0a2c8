// Actions of designer-added controls: importing an action's rows into the open document (lines, then
// the header through its lookups), the action lookup's confirmation, and action buttons that show an
// action's rows or run a document command.
#include "FormDesignSupport.h"

#include "VexlDBButtons.h"
#include "VexlDBLookup.h"
#include "VexlDBMasterTable.h"
#include "VexlDesignActions.h"
#include "VexlSqlOnGrid.h"

#include <QAction>
#include <QMenu>

namespace {

// Document tables kept in memory: their rows come from the test, not from a server.
class MemMaster : public TVexlDBMasterTable {
public:
    // InternalOpen fills the row by position, so the order of these definitions must match the
    // column numbers it uses.
    MemMaster()
    {
        FieldDefs = {{"COD", TFieldType::Integer}, {"CODPART", TFieldType::LargeInt}, {"CODGEST", TFieldType::LargeInt},
                     {"OBS", TFieldType::String, 50}};
    }

protected:
    // Each open builds a new store with one header row: COD 7, CODPART 100 and CODGEST 200. Tests
    // take 100 and 200 as the old values an import must keep or replace; OBS stays unset.
    void InternalOpen() override
    {
        auto store = std::make_shared<TRowStore>(FieldDefs);
        const int row = store->appendRow();
        store->setValue(row, 0, 7);
        store->setValue(row, 1, 100);
        store->setValue(row, 2, 200);
        SetStore(store);
    }
    void NetRefresh() override {}
};

// Opens empty, so the record count after an import is the number of lines that import added.
class MemLines : public TVexlDBDetailTable {
public:
    MemLines()
    {
        FieldDefs = {{"COD", TFieldType::Integer}, {"CODART", TFieldType::LargeInt}, {"CANT", TFieldType::Float}};
    }

protected:
    void InternalOpen() override { SetStore(std::make_shared<TRowStore>(FieldDefs)); }
    void NetRefresh() override {}
};

// A lookup whose answers the test dictates through its public fields and which records how it was
// clicked. It does not write to the data set itself, so a changed field in the document is the
// work of the form.
class FakeLookup : public QObject, public IVexlDesignLookup {
public:
    FakeLookup(QObject *owner, TVexlDataSource *source, const QString &field) : QObject(owner), source(source), field(field) {}
    TVexlDataSource *LookupDataSource() const override { return source; }
    QString LookupDataField() const override { return field; }
    bool HasLookupSource() const override { return hasSource; }
    qint64 KeyValue() const override { return key; }
    void SetKeyValue(qint64 value) override { key = value; }
    // Notes the key at the moment of the click and whether the form's handler was attached then,
    // which shows the order of steps in ExecuteImport.
    void LookupClick() override
    {
        clickedWithHandler = bool(onClick);
        searched << key;
    }
    // Stands for the user's choice in the lookup window: mrCancel means the searched code was not
    // accepted.
    int ViewResult() const override { return accept ? mrOk : mrCancel; }
    QString LookupText() const override { return QStringLiteral("Articole"); }
    std::function<void()> OnClickHandler() const override { return onClick; }
    void SetOnClickHandler(std::function<void()> handler) override { onClick = std::move(handler); }
    int ActionNumber() const override { return actionNumber; }

    int actionNumber = 0;
    TVexlDataSource *source;
    QString field;
    bool hasSource = true;
    bool accept = true;
    qint64 key = 0;
    QList<qint64> searched;
    bool clickedWithHandler = false;
    std::function<void()> onClick;
};

class DocForm : public TVexlDBEditForm {
public:
    int afterLine = 0;

protected:
    void Design_AfterLinieImportata() override { ++afterLine; }
};

// Rows of an action: columns and values as the test gives them.
TVexlMemTable *infoRows(const QVector<TFieldDef> &fields, const QVector<QVariantList> &rows)
{
    // The caller gets ownership: the import tests hold the table in a unique_ptr, while the cursor
    // hooks return it to the code that asked. Values go in by position, and a row shorter than the
    // field list leaves the rest unset.
    auto *t = new TVexlMemTable();
    t->FieldDefs = fields;
    t->CreateDataSet();
    for (const QVariantList &r : rows) {
        t->Append();
        for (int i = 0; i < r.size(); ++i)
            t->Fields(i)->SetValue(r[i]);
        t->Post();
    }
    return t;
}

// Joins a one-row header, an empty line table and a form. The header is opened and put in network
// edit state before the form's source receives it.
class DesignActionsTest : public DesignTestBase {
protected:
    void SetUp() override
    {
        DesignTestBase::SetUp();
        lines.SetMasterTable(&master);
        master.MainDetail = &lines;
        master.Open();
        master.SetNetState(TVexlDBNetState::dsNetEdit);
        form.MainSource()->SetDataSet(&master);
    }
    void TearDown() override
    {
        // Detached while all three still exist; the members are then destroyed in reverse order,
        // first the form, then the lines, then the header.
        form.MainSource()->SetDataSet(nullptr);
        DesignTestBase::TearDown();
    }
    int lineCount() { return lines.RecordCount(); }

    MemMaster master;
    MemLines lines;
    DocForm form;
};

TEST_F(DesignActionsTest, RowsWithLineColumnsBecomeLinesEachCompletedByTheForm)
{
    // The columns are spelled CodArt and Cant but the line fields CODART and CANT, so matching
    // ignores case.
    std::unique_ptr<TVexlMemTable> info(infoRows({{"CodArt", TFieldType::LargeInt}, {"Cant", TFieldType::Float}},
                                                 {{11, 1.5}, {12, 2.0}, {13, 3.25}}));
    form.ExecuteImport(info.get());
    lines.CheckBrowseMode();
    ASSERT_EQ(lineCount(), 3);
    // The form's hook runs once for each imported line, not once for the whole import.
    EXPECT_EQ(form.afterLine, 3);
    QList<qint64> codes;
    for (lines.First(); !lines.Eof(); lines.Next())
        codes << lines.FieldByName("CODART")->AsLargeInt();
    EXPECT_EQ(codes, QList<qint64>({11, 12, 13}));
    EXPECT_EQ(master.FieldByName("CODPART")->AsLargeInt(), 100); // the header is untouched
}

TEST_F(DesignActionsTest, ColumnsThatMatchNoFieldChangeNothing)
{
    std::unique_ptr<TVexlMemTable> info(infoRows({{"Altceva", TFieldType::Integer}}, {{1}, {2}}));
    // The header is put in edit, as in the tests where an import does change it, so its unchanged
    // values mean that no column matched.
    master.Edit();
    form.ExecuteImport(info.get());
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(form.afterLine, 0);
    EXPECT_EQ(master.FieldByName("CODPART")->AsLargeInt(), 100);
    EXPECT_EQ(master.FieldByName("CODGEST")->AsLargeInt(), 200);
    master.Cancel();

    // Nothing at all without rows.
    std::unique_ptr<TVexlMemTable> empty(infoRows({{"CodArt", TFieldType::LargeInt}}, {}));
    // A matching column does not help when there are no rows, and a null table is accepted the
    // same way.
    form.ExecuteImport(empty.get());
    form.ExecuteImport(nullptr);
    EXPECT_EQ(lineCount(), 0);
}

TEST_F(DesignActionsTest, HeaderColumnsGoThroughTheirLookupAndTakeTheFirstRow)
{
    // The field is named in lower case while the column is CODPART, and the two are still paired.
    auto *part = new FakeLookup(&form, form.MainSource(), QStringLiteral("codpart"));
    part->key = 100;
    int formClicks = 0;
    part->onClick = [&] { ++formClicks; };
    // Tied to a field that the imported rows do not have, so it must not be clicked.
    auto *other = new FakeLookup(&form, form.MainSource(), QStringLiteral("CODALT"));
    // The rows mix header and line columns. The header takes 555 and 9 from the first row; 666 and
    // 8 are ignored.
    std::unique_ptr<TVexlMemTable> info(infoRows({{"CODPART", TFieldType::LargeInt}, {"CODGEST", TFieldType::LargeInt},
                                                  {"CodArt", TFieldType::LargeInt}},
                                                 {{555, 9, 11}, {666, 8, 12}}));
    master.Edit();

    part->accept = false; // the lookup does not accept the code: the old one stays
    form.ExecuteImport(info.get());
    // The new code is already set as the key when the lookup is clicked, so the click searches
    // 555; after the refusal the form puts 100 back.
    EXPECT_EQ(part->searched, QList<qint64>({555}));
    EXPECT_EQ(part->key, 100);
    EXPECT_EQ(formClicks, 1);             // the form's handler ran first
    EXPECT_FALSE(part->clickedWithHandler); // and was detached during the lookup's own click
    EXPECT_TRUE(bool(part->onClick));       // then given back
    EXPECT_EQ(master.FieldByName("CODGEST")->AsLargeInt(), 9); // no lookup of its own: set directly
    EXPECT_TRUE(other->searched.isEmpty());

    part->accept = true;
    form.ExecuteImport(info.get());
    EXPECT_EQ(part->key, 555);

    part->hasSource = false; // a lookup without a source: the field is set
    // This lookup leaves the data set alone, so 555 in CODPART can only have been written by the
    // import itself.
    form.ExecuteImport(info.get());
    EXPECT_EQ(master.FieldByName("CODPART")->AsLargeInt(), 555);
    master.Cancel();
}

TEST_F(DesignActionsTest, TheFrameworksLookupWithoutASourceLetsTheFieldBeSet)
{
    auto *lookup = new TVexlDBLookup(&form);
    lookup->SetDataSource(form.MainSource());
    lookup->SetDataField(QStringLiteral("codgest"));
    int clicks = 0;
    // The handler runs once even though the lookup has no source and the value goes straight into
    // the field.
    lookup->OnClick = [&] { ++clicks; };
    std::unique_ptr<TVexlMemTable> info(infoRows({{"CODGEST", TFieldType::LargeInt}}, {{77}}));
    master.Edit();
    form.ExecuteImport(info.get());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(master.FieldByName("CODGEST")->AsLargeInt(), 77);
    master.Cancel();
}

TEST_F(DesignActionsTest, AnImportOfMoreThanAThousandAndOneColumnsIsRefused)
{
    QVector<TFieldDef> fields;
    // Names C0 to C1001, which is 1002 columns, one more than the allowed thousand and one.
    for (int i = 0; i < 1002; ++i)
        fields << TFieldDef{QStringLiteral("C%1").arg(i), TFieldType::Integer};
    // An import without rows does nothing, so one row is needed for the column count to matter.
    QVariantList row;
    for (int i = 0; i < 1002; ++i)
        row << i;
    std::unique_ptr<TVexlMemTable> info(infoRows(fields, {row}));
    EXPECT_THROW(form.ExecuteImport(info.get()), ERangeError);
}

TEST_F(DesignActionsTest, ActionLookupImportsAfterTheUsersYes)
{
    int asked = 0;
    // Takes the place of the action's query. It builds a new table at each call and fills in the
    // title, which becomes the caption of the question.
    SetDesignSqlCursorHook([&](TVexlDataSet *m, int id, QString &title) -> TVexlDataSet * {
        EXPECT_EQ(m, &master);
        EXPECT_EQ(id, 4);
        ++asked;
        title = QStringLiteral("Linii din comanda");
        return infoRows({{"CodArt", TFieldType::LargeInt}}, {{21}, {22}});
    });
    FakeLookup lookup(nullptr, form.MainSource(), QStringLiteral("CODART"));
    lookup.actionNumber = 4;

    // The rows are fetched before the user is asked, so a refusal costs a query but adds no line.
    answer = mrNo;
    form.Design_LookupComeback(&lookup);
    EXPECT_EQ(lineCount(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Import linii Articole pe acest document.#Continui?"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Linii din comanda"));
    EXPECT_EQ(shown[0].type, mtWarning);

    answer = mrYes;
    form.Design_LookupComeback(&lookup);
    lines.CheckBrowseMode();
    EXPECT_EQ(lineCount(), 2);

    lookup.actionNumber = 0; // no action number: nothing is asked
    form.Design_LookupComeback(&lookup);
    // One fetch for the No and one for the Yes; the call without an action number made none.
    EXPECT_EQ(asked, 2);
}

TEST_F(DesignActionsTest, ActionButtonsRunDocumentCommandsOnlyOutsideEditing)
{
    QMenu docs;
    // The first command sits in a submenu, so it is found only if nested menus are searched too.
    QMenu *sub = docs.addMenu(QStringLiteral("Listari"));
    QAction *print = sub->addAction(QStringLiteral("Factura"));
    SetWidgetTag(print, 5);
    QAction *other = docs.addAction(QStringLiteral("Aviz"));
    SetWidgetTag(other, 6);
    ASSERT_EQ(WidgetTag(print), 5);
    ASSERT_EQ(WidgetTag(other), 6);
    int runs = 0;
    QObject::connect(print, &QAction::triggered, print, [&] { ++runs; });
    // Puts the tag in front of each command's text, so that the designer can see which number to
    // give a button.
    form.Design_SetPopupDocs(&docs);
    EXPECT_EQ(print->text().trimmed(), QStringLiteral("5 - Factura")); // numbered for the designer

    TVexlDBGlassButton button;
    // Numbers above ten thousand mean a document command: 10005 - 10000 = 5, the tag of the print
    // action.
    button.ImageIndex = 10005;
    master.Edit();
    form.Design_GlassButtonClick(&button);
    EXPECT_EQ(runs, 0); // not while the document is being edited
    // Leaving edit state is the only change between the two clicks, so the run that follows is due
    // to it.
    master.Cancel();
    form.Design_GlassButtonClick(&button);
    EXPECT_EQ(runs, 1);
    button.ImageIndex = 10099; // no such command
    form.Design_GlassButtonClick(&button);
    EXPECT_EQ(runs, 1);
}

TEST_F(DesignActionsTest, ActionButtonsUpToTenThousandShowTheActionsRows)
{
    // The action returns a table with a column but no rows, which leads to the message instead of
    // a grid window.
    SetDesignSqlCursorHook([&](TVexlDataSet *, int, QString &) -> TVexlDataSet * { return infoRows({{"A", TFieldType::Integer}}, {}); });
    TVexlDBGlassButton button;
    // Up to ten thousand the number is the action itself, here action 3.
    button.ImageIndex = 3;
    form.Design_GlassButtonClick(&button);
    EXPECT_EQ(captioned(), QStringList({"CustomSQL: Nu sunt date de afisat.."}));
    EXPECT_TRUE(FrmSQLOnGrid.isNull());
}

} // namespace
