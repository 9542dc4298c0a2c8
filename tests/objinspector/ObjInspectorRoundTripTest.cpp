// Designs saved, read back by the live form and saved again: what a user gave an added control through
// the inspector, and a built control that a design hid, survive every later save; the inspector opens
// in the mode its buttons show; added lookups and grids start as they should.
#include "DesignFileRows.h"
#include "ObjInspectorSupport.h"

#include "DbUtils.h"
#include "DesignControlValues.h"
#include "Globals.h"
#include "VexlDBButtons.h"
#include "VexlDBColumn.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlEditFormDesign.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <map>

namespace {

class ObjInspectorRoundTrip : public ObjInspectorFixture {
protected:
    void SetUp() override
    {
        ObjInspectorFixture::SetUp();
        pers.setObjectName(QStringLiteral("DcPers"));
        // The host's data connections: number 3 is the persons' one.
        GetDataConnectionByNumber = [this](int n) -> TVexlDBDataConnection * { return n == 3 ? &pers : nullptr; };
    }
    void TearDown() override
    {
        GetDataConnectionByNumber = nullptr;
        ObjInspectorFixture::TearDown();
    }
    // Clicks the check of a row of the property grid, as a person does.
    static void clickCheck(TFrmObjInspector &i, const QString &row)
    {
        QTreeWidgetItem *item = i.ObjectInspector->Row(row);
        ASSERT_NE(item, nullptr) << row.toStdString();
        const QRect cell = i.ObjectInspector->ValueCellRect(item);
        QTest::mouseClick(i.ObjectInspector->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
    }
    // Adds a data grid to the lines form in the designer, over the lines' source, and saves it.
    void designGridOverLines();
    TVexlDBDataConnection pers;
};

// The values of the added lookup and action button, as the firm's file must hold them after every save.
void expectBindings(const DesignRows &firm, const QString &lookup, const QString &button)
{
    ASSERT_EQ(firm.count(lookup), 1u) << lookup.toStdString();
    ASSERT_EQ(firm.count(button), 1u) << button.toStdString();
    const auto &l = firm.at(lookup);
    EXPECT_EQ(l.at("Custom"), "1");
    EXPECT_EQ(l.at("LookupSource"), "DcPers");
    EXPECT_EQ(l.at("LookupField"), "CODPERS");
    EXPECT_EQ(l.at("LookupDisplay"), "NUME;PRENUME");
    EXPECT_EQ(l.at("Values"), "17");
    const auto &b = firm.at(button);
    EXPECT_EQ(b.at("Custom"), "1");
    EXPECT_EQ(b.at("Values"), "42");
    EXPECT_EQ(b.at("InvertDSState").toLower(), "true");
    EXPECT_EQ(b.at("DataSource"), "BaseDS");
}

TEST_F(ObjInspectorRoundTrip, AddedLookupAndActionButtonKeepTheirBindingsThroughEverySave)
{
    QString lookupName, buttonName;
    {
        auto f = liveForm();
        inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            i.show();
            QApplication::processEvents();
            QWidget *lookup = drop(s, dkDBLookup, mirror(s, "PMaster"), 200, 120);
            ASSERT_NE(lookup, nullptr);
            lookupName = lookup->objectName();
            listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("DcPers"))); };
            i.EditProperty(QStringLiteral("LookupSource"));
            integerAnswer = 17;
            i.EditProperty(QStringLiteral("ActionID"));

            QWidget *button = drop(s, dkDBGlassButton, &s, 500, 300);
            ASSERT_NE(button, nullptr);
            buttonName = button->objectName();
            listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("BaseDS"))); };
            i.EditProperty(QStringLiteral("DataSource"));
            integerAnswer = 42;
            i.EditProperty(QStringLiteral("ActionID"));
            clickCheck(i, QStringLiteral("InvertDSState"));
            ASSERT_EQ(DesignInvertDSStateOf(button), std::optional<bool>(true));
            QTest::mouseClick(i.BSave, Qt::LeftButton);
        });
    }
    expectBindings(rowsOf(firmFile()), lookupName, buttonName);

    // Read back by the live form: the added controls are made again with their bindings.
    auto g = liveForm();
    auto *lookup = addedOn<TVexlDBLookup>(g.get());
    auto *button = addedOn<TVexlDBGlassButton>(g.get());
    ASSERT_NE(lookup, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(lookup->GetLookupSource(), &pers);
    EXPECT_EQ(lookup->GetLookupField(), QStringLiteral("CODPERS"));
    EXPECT_EQ(lookup->ImageIndex, 17);
    EXPECT_EQ(button->ImageIndex, 42);
    EXPECT_TRUE(button->InvertDSState());
    EXPECT_TRUE(bool(button->OnClick)) << "the added button runs its action";

    // The designer again: the mirrors show the same values, and a save of another change keeps them.
    inspect(g.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        s.SetObjSelected(mirror(s, lookupName.toLatin1().constData()));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupField")).toString(), QStringLiteral("CODPERS"));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupDisplay")).toString(), QStringLiteral("NUME;PRENUME"));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupSource")).toString(), QStringLiteral("DcPers"));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("ActionID")).toString(), QStringLiteral("17"));
        s.SetObjSelected(mirror(s, buttonName.toLatin1().constData()));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("ActionID")).toString(), QStringLiteral("42"));
        EXPECT_TRUE(i.ObjectInspector->Value(QStringLiteral("InvertDSState")).toBool());
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("DataSource")).toString(), QStringLiteral("BaseDS"));
        mirror(s, "EdNume")->move(120, 12);
        s.Save1->trigger();
    });
    expectBindings(rowsOf(firmFile()), lookupName, buttonName);
    EXPECT_EQ(rowsOf(generalFile()).count(QStringLiteral("EdNume")), 1u);

    auto h = liveForm();
    ASSERT_NE(addedOn<TVexlDBGlassButton>(h.get()), nullptr);
    EXPECT_EQ(addedOn<TVexlDBGlassButton>(h.get())->ImageIndex, 42);
    EXPECT_TRUE(addedOn<TVexlDBGlassButton>(h.get())->InvertDSState());
    EXPECT_EQ(addedOn<TVexlDBLookup>(h.get())->GetLookupField(), QStringLiteral("CODPERS"));
}

TEST_F(ObjInspectorRoundTrip, ABuiltControlADesignHidStaysHiddenUntilTheUserShowsItAgain)
{
    {
        auto f = liveForm();
        inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            i.show();
            QApplication::processEvents();
            s.SetObjSelected(mirror(s, "BtnB"));
            clickCheck(i, QStringLiteral("Visible"));
            ASSERT_TRUE(mirror(s, "BtnB")->isHidden());
            QTest::mouseClick(i.BSave, Qt::LeftButton);
        });
    }
    ASSERT_EQ(rowsOf(generalFile()).count(QStringLiteral("BtnB")), 1u);

    auto g = liveForm();
    ASSERT_TRUE(g->btnB->isHidden());
    inspect(g.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        auto *b = qobject_cast<TVexlPushButtonBase *>(mirror(s, "BtnB"));
        ASSERT_NE(b, nullptr) << "a control a design hid has its mirror";
        EXPECT_TRUE(b->isHidden());
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnB")));
        EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Visible"))->AsInteger(), 0);
        // Shown with its marker while the switch is down.
        QTest::mouseClick(i.BInvisible, Qt::LeftButton);
        EXPECT_FALSE(b->isHidden());
        EXPECT_TRUE(b->Invisible());
        QTest::mouseClick(i.BInvisible, Qt::LeftButton);
        EXPECT_TRUE(b->isHidden());
        // The control the form hides itself still has none.
        EXPECT_EQ(mirror(s, "EdAscuns"), nullptr);
        // Another change saved: the hidden control keeps its row.
        mirror(s, "EdNume")->move(130, 14);
        QTest::mouseClick(i.BSave, Qt::LeftButton);
    });
    const DesignRows general = rowsOf(generalFile());
    ASSERT_EQ(general.count(QStringLiteral("BtnB")), 1u);
    EXPECT_EQ(general.at(QStringLiteral("BtnB")).at(QStringLiteral("Visible")).toLower(), QStringLiteral("false"));
    EXPECT_EQ(general.count(QStringLiteral("EdNume")), 1u);

    auto h = liveForm();
    EXPECT_TRUE(h->btnB->isHidden());
    EXPECT_EQ(h->nume->pos(), QPoint(130, 14));
    // Shown again through the controls grid and saved: the form shows it as built.
    inspect(h.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        ASSERT_NE(mirror(s, "BtnB"), nullptr);
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnB")));
        i.VisibleEllipsis();
        EXPECT_FALSE(mirror(s, "BtnB")->isHidden());
        QTest::mouseClick(i.BSave, Qt::LeftButton);
    });
    EXPECT_EQ(rowsOf(generalFile()).count(QStringLiteral("BtnB")), 0u);
    auto k = liveForm();
    EXPECT_FALSE(k->btnB->isHidden());
}

// Tab sheets a user added in an earlier session are still the user's: Custom Yes, the name editable, and
// Delete takes them, a sheet on a built tab control as well as a whole added tab control.
TEST_F(ObjInspectorRoundTrip, TabSheetsAddedInAnEarlierSessionCanBeRenamedAndDeleted)
{
    {
        auto f = liveForm();
        inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            DesignDropKind = dkTabSheet;
            ASSERT_TRUE(s.DropNewObject(&s, mirror(s, "Tabs"), 5, 5));
            QWidget *first = drop(s, dkTabCtrl32, &s, 20, 300);
            auto *tabs = qobject_cast<TVexlTabSheet *>(first) ? qobject_cast<TVexlTabSheet *>(first)->PageControl() : nullptr;
            ASSERT_NE(tabs, nullptr);
            DesignDropKind = dkTabSheet;
            ASSERT_TRUE(s.DropNewObject(&s, tabs, 5, 5));
            ASSERT_EQ(tabs->PageCount(), 2);
            QTest::mouseClick(i.BSave, Qt::LeftButton);
        });
    }
    clearMessages();
    auto g = liveForm();
    inspect(g.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        roomForEveryRow(s, i);
        auto *built = qobject_cast<TVexlTabCtrl32 *>(mirror(s, "Tabs"));
        ASSERT_NE(built, nullptr);
        QPointer<TVexlTabSheet> onBuilt;
        QPointer<TVexlTabCtrl32> added;
        QStringList addedSheets;
        for (TVexlTabSheet *sheet : s.findChildren<TVexlTabSheet *>()) {
            if (HelpKeywordOf(sheet) != QLatin1String("New"))
                continue;
            addedSheets << sheet->objectName();
            if (sheet->PageControl() == built)
                onBuilt = sheet;
            else
                added = sheet->PageControl();
        }
        ASSERT_EQ(addedSheets.size(), 3);
        ASSERT_TRUE(onBuilt && added);
        for (const QString &name : addedSheets) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), name));
            EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Custom"))->AsInteger(), 1) << "shown as Yes";
        }
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("TsDoi")));
        EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Custom"))->AsInteger(), 0) << "a built page stays built";

        // The sheet on the built tab control, reached from the controls grid: its name opens the editor.
        ASSERT_TRUE(clickEllipsis(i, QStringLiteral("ControlName"), onBuilt->objectName()));
        ASSERT_EQ(s.Current(), onBuilt.data());
        EXPECT_EQ(built->ActivePage(), onBuilt.data());
        QTreeWidgetItem *nameRow = i.ObjectInspector->Row(QStringLiteral("Name"));
        ASSERT_NE(nameRow, nullptr);
        const QRect cell = i.ObjectInspector->ValueCellRect(nameRow);
        clickAt(&i, i.ObjectInspector->viewport()->mapTo(&i, QPoint(cell.left() + 4, cell.center().y())));
        EXPECT_EQ(asked, QStringList{QStringLiteral("Name")});
        // Delete, with the focus back in the controls grid (the property grid keeps its own Delete):
        // the built tab control stands for its added page.
        ASSERT_TRUE(clickEllipsis(i, QStringLiteral("ControlName"), onBuilt->objectName()));
        ASSERT_EQ(QApplication::focusWidget(), i.Grid->InplaceEditor());
        answer = mrYes;
        const QString question = QStringLiteral("<UNIC DELETEINSPECTOROBJ UNIC>[") + onBuilt->objectName() +
                                 QStringLiteral("]##Delete control?");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(messages, QStringList{question});
        EXPECT_FALSE(onBuilt);
        EXPECT_EQ(built->PageCount(), 2);

        // The added tab control: "Delete entire TAB" takes it with both its pages.
        clearMessages();
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("Delete entire TAB"))); };
        const QString addedName = added->objectName();
        ASSERT_TRUE(clickEllipsis(i, QStringLiteral("ControlName"), addedName));
        ASSERT_EQ(s.Current(), added.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists[0].caption, QStringLiteral("Delete"));
        const QString name = QStringLiteral("[") + addedName + QStringLiteral("]");
        EXPECT_EQ(messages, (QStringList{name + QStringLiteral("##Not empty!"),
                                         QStringLiteral("<UNIC DELETEINSPECTOROBJ UNIC>") + name + QStringLiteral("##Delete control?")}));
        EXPECT_FALSE(added);
        for (const QString &name : addedSheets)
            EXPECT_EQ(mirror(s, name.toLatin1().constData()), nullptr) << name.toStdString();
    });
}

TEST_F(ObjInspectorRoundTrip, TheInspectorOpensInTheModeItsPressedButtonShows)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &, TFrmObjInspector &i) {
        QTest::mouseClick(i.BMulti, Qt::LeftButton);
        EXPECT_FALSE(DesignSingleSelect);
    });
    ASSERT_FALSE(DesignSingleSelect) << "closed in multi-select mode";

    auto g = liveForm();
    inspect(g.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        EXPECT_TRUE(i.BSingle->isChecked());
        EXPECT_TRUE(DesignSingleSelect);
        // Clicks select one control at a time, and the Name row is there.
        QTest::mouseClick(mirror(s, "LblNume"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(mirror(s, "EdNume"), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(s.Current(), mirror(s, "EdNume"));
        EXPECT_EQ(i.Targets(), QList<QWidget *>{mirror(s, "EdNume")});
        EXPECT_LE(s.Selected().size(), 1);
        EXPECT_TRUE(i.ObjectInspector->RowNames().contains(QStringLiteral("Name")));
        // A move acts on the current control only.
        const QPoint label = mirror(s, "LblNume")->pos();
        QTest::keyClick(&i, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(mirror(s, "LblNume")->pos(), label);
        EXPECT_EQ(mirror(s, "EdNume")->x(), 105);
    });
}

TEST_F(ObjInspectorRoundTrip, AnAddedLookupShowsAQuestionMarkUntilItHasASource)
{
    QString name;
    {
        auto f = liveForm();
        inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &) {
            auto *lookup = qobject_cast<TVexlDBLookup *>(drop(s, dkDBLookup, mirror(s, "PMaster"), 200, 120));
            ASSERT_NE(lookup, nullptr);
            name = lookup->objectName();
            EXPECT_EQ(lookup->Text(), QStringLiteral("?"));
            s.BSaveClick();
        });
    }
    auto g = liveForm();
    auto *made = addedOn<TVexlDBLookup>(g.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Text(), QStringLiteral("?"));
    inspect(g.get(), [&](TDesignForm &s, TFrmObjInspector &) {
        auto *m = qobject_cast<TVexlDBLookup *>(mirror(s, name.toLatin1().constData()));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Text(), QStringLiteral("?"));
    });
}

// The test form with a second data source, of document lines, for an added grid.
class FrmDesignLinii : public FrmDesignProba {
public:
    FrmDesignLinii()
    {
        lines.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer},
                           {QStringLiteral("IDDOC"), TFieldType::Integer},
                           {QStringLiteral("DENUMIRE"), TFieldType::String, 30},
                           {QStringLiteral("CANTITATE"), TFieldType::Float},
                           {QStringLiteral("PRET"), TFieldType::Decimal}};
        lines.CreateDataSet();
        lines.Append();
        lines.Fields(0)->SetValue(1);
        lines.Fields(1)->SetValue(1);
        lines.Fields(2)->SetValue(QStringLiteral("Surub"));
        lines.Post();
        lines.First();
        source.setObjectName(QStringLiteral("DsLinii"));
        source.SetDataSet(&lines);
        DSDesignList << &source;
        quantity = place<TVexlDBActiveEdit>(this, "EdCantitate", {320, 300, 100, 20});
        quantity->SetDataSource(&source);
        quantity->SetDataField(QStringLiteral("CANTITATE"));
    }
    TVexlMemTable lines;
    TVexlDataSource source;
    TVexlDBActiveEdit *quantity;
};

void ObjInspectorRoundTrip::designGridOverLines()
{
    FrmDesignLinii f;
    f.show();
    QApplication::processEvents();
    inspect(&f, [&](TDesignForm &s, TFrmObjInspector &i) {
        ASSERT_NE(drop(s, dkDBGrid, &s, 20, 300), nullptr);
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("DsLinii"))); };
        i.EditProperty(QStringLiteral("DataSource"));
        QTest::mouseClick(i.BSave, Qt::LeftButton);
    });
}

TEST_F(ObjInspectorRoundTrip, NumberColumnsOfAnAddedGridTakeOnlyDigitsSignsAndTheSeparator)
{
    designGridOverLines();
    if (HasFatalFailure())
        return;
    // A host that lets its users type into the grids it prepares.
    ColumnCreatedHandler = [](TVexlDataSource *, QObject *column) {
        if (auto *c = qobject_cast<TVexlDBColumn *>(column))
            c->Grid()->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgEditing);
    };
    FrmDesignLinii g;
    g.show();
    QApplication::setActiveWindow(&g);
    QApplication::processEvents();
    ColumnCreatedHandler = nullptr;
    auto *grid = addedOn<TVexlDBGrid>(&g);
    ASSERT_NE(grid, nullptr);
    const QChar sep = FormatSettings.DecimalSeparator;
    for (const char *name : {"CANTITATE", "PRET"}) {
        SCOPED_TRACE(name);
        int col = -1;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->Column(c)->FieldName() == QLatin1String(name))
                col = c;
        ASSERT_GE(col, 0);
        grid->setFocus();
        grid->SetSelectedIndex(col);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        for (const QChar ch : QStringLiteral("x1a2") + sep + QStringLiteral("5E-"))
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        ASSERT_TRUE(grid->EditorMode());
        EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), QStringLiteral("12") + sep + QStringLiteral("5-"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        if (g.lines.State() != TDataSetState::dsBrowse)
            g.lines.Cancel();
    }
    // The form's own edit of the same field follows the field's rule.
    g.lines.Edit();
    g.quantity->setFocus();
    g.quantity->selectAll();
    QTest::keyClicks(g.quantity, QStringLiteral("3e5"));
    EXPECT_EQ(g.quantity->text(), QStringLiteral("35"));
    g.lines.Cancel();
}

// A host's column step runs once for every field column the designer sets up in an added grid, with
// the grid's data source, and for nothing else: not for the numbering and selection columns, not for
// a column the grid adds on its own.
TEST_F(ObjInspectorRoundTrip, TheHostsColumnStepRunsOnceForEachFieldColumnOfAnAddedGrid)
{
    designGridOverLines();
    if (HasFatalFailure())
        return;
    static QStringList steps;
    steps.clear();
    ColumnCreatedHandler = [](TVexlDataSource *source, QObject *column) {
        auto *c = qobject_cast<TVexlDBColumn *>(column);
        steps << (source ? source->objectName() : QStringLiteral("-")) + QLatin1Char(':') + (c ? c->FieldName() : QString());
    };
    FrmDesignLinii g;
    g.show();
    QApplication::processEvents();
    auto *grid = addedOn<TVexlDBGrid>(&g);
    ASSERT_NE(grid, nullptr);
    const QStringList designed = steps;
    grid->AddColumn(QStringLiteral("DENUMIRE"));
    ColumnCreatedHandler = nullptr;
    EXPECT_EQ(designed, QStringList({"DsLinii:DENUMIRE", "DsLinii:CANTITATE", "DsLinii:PRET"}));
    EXPECT_EQ(steps, designed) << "a column the grid adds itself is no designer's column";
}

} // namespace
