// View definitions, search tables and their companions through the recording driver: which dataset a
// view hands out, the rights check, the design file, the exact statements of filtered views and of
// the in-place row refresh, and the search form as far as the data layer drives it.
#include "DbTestSupport.h"
#include "DbUtils.h"
#include "SearchFormRegistry.h"
#include "UserRights.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBSearchTable.h"
#include "VexlDBTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

// Builds the answer that the recording driver gives to a query: an integer COD and a text DEN of
// up to 20 characters. A row must list its two values in that order, and an empty QVariant stands
// for NULL.
TableFileData factRows(const QVector<QVariantList> &rows)
{
    TableFileData t;
    t.fields = {{"COD", TableFieldType::Integer, 0}, {"DEN", TableFieldType::String, 20}};
    t.rows = rows;
    return t;
}

// A search form as the search-form layer will make it, recording what the companion tells it.
class FakeSearchForm : public QWidget, public IVexlSearchForm {
public:
    // The two counters are shared by all instances, so a test can tell whether a form was reused,
    // freed or built anew.
    explicit FakeSearchForm(QWidget *owner = nullptr) : QWidget(owner) { ++made; }
    ~FakeSearchForm() override { ++freed; }
    void SetView(TVexlDBDataViewProps *props) override { view = props; }
    void SetDrawEvents(const TVexlDBDrawTreeIconEvent &, const TVexlDBCheckNodeTypeEvent &,
                       const TVexlDBDrawACellEvent &cell) override
    {
        drawCell = cell;
    }
    void SetHiddenColl(int value) override { hidden = value; }
    void SetSearchStart(QChar key) override { start = key; }
    void SetSearchInitCode(qint64 code) override { initCode = code; }
    qint64 SearchInitCode() const override { return initCode; }
    QChar SearchStart() const override { return start; }
    int HelpContext() const override { return help; }
    void SetHelpContext(int value) override { help = value; }
    void HideTitle() override { titleHidden = true; }
    QWidget *SearchGrid() const override { return grid; }
    // The control and size are noted before the possible throw, so they can be read after a failed
    // show too.
    int ShowForm(QObject *control, int w, int h) override
    {
        shownFor = control;
        size = QSize(w, h);
        if (throwOnShow)
            throw VexlException("grid failed");
        return showResult;
    }
    QString GetTextFromGrid() override { return gridText; }
    bool IsExtended() const override { return extended; }
    void AddCustomizers() override { ++customized; }
    void EnableButtons() override { ++enabled; }
    bool DeleteButtonEnabled() const override { return deleteEnabled; }
    // When it throws, deleted keeps the caller's value and the deletion is not counted.
    void GridDeleteCurrentRecord(bool &deleted) override
    {
        if (throwOnDelete)
            throw VexlException("delete failed");
        deleted = true;
        ++deletes;
    }
    bool extended = false, deleteEnabled = true, throwOnDelete = false;
    int customized = 0, enabled = 0, deletes = 0;

    TVexlDBDataViewProps *view = nullptr;
    TVexlDBDrawACellEvent drawCell;
    // The start value of hidden differs from -1 and 2, the values the tests pass, so a call to
    // SetHiddenColl can be told from none.
    int hidden = -5, help = 0, showResult = 1;
    qint64 initCode = -1;
    QChar start;
    bool titleHidden = false, throwOnShow = false;
    // The grid is a child of the form and is freed with it.
    QWidget *grid = new QWidget(this);
    QObject *shownFor = nullptr;
    QSize size;
    QString gridText = "Facturi/1, a";
    // These survive from one test to the next in the same process, which is why SetUp resets them.
    static inline int made = 0, freed = 0;
    // Set by the registered factories, not by the constructor, and not cleared when the form is
    // freed. Use it only while the form it points to is known to be alive.
    static inline FakeSearchForm *last = nullptr;
};

} // namespace

// Runs the data layer against scripted answers, with no server. A test usually calls makeView,
// scripts rows and procedures, opens a view and compares the recorded statements and messages.
// Much of what is tested reads process-wide state such as the user code, the rights and the form
// registry, so TearDown puts all of that back.
class ViewsTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        FakeSearchForm::made = FakeSearchForm::freed = 0;
        FakeSearchForm::last = nullptr;
        // User code 0 means that nobody is logged in, and the rights check then allows everything.
        // Tests that need limits call grantRights.
        CurrentUserCode = 0;
        GuiApplication = true; // messages reach the recording handler
    }
    void TearDown() override
    {
        UnregisterSearchFormClass("TVexlSForm");
        UnregisterSearchFormClass("TVexlSFormExt");
        ApplicationTag = 0;
        // The hooks hold lambdas that capture a test's local variables by reference, so they must
        // not outlive the test.
        ViewEditFormOps = {};
        CurrentUserCode = 0;
        // The loader goes first and the loaded rights after it, so no rights from this test are
        // left for the next one.
        SetUserRightsLoader(nullptr);
        FreeUserRights();
        if (RecentEditedRecords)
            RecentEditedRecords->clear();
        if (RecentAddedRecords)
            RecentAddedRecords->clear();
        // The module holds the raw connection pointer, so it is deleted before the connection.
        delete module;
        module = nullptr;
        conn.reset();
        GuiApplication = false;
        RecordingTest::TearDown();
    }
    // A module "DmFact" on a fresh connection, with one definition "VwFact".
    TVexlDBDataViewInfo *makeView(TServerKind kind, TVexlDBViewMode mode, const QString &sql)
    {
        useServer(kind);
        // A second call replaces the connection and overwrites module. A test that calls makeView
        // in a loop therefore deletes the old module at the end of each pass, or it would leak
        // with a pointer to a freed connection.
        conn = connect("FIRMA1");
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmFact");
        auto *info = new TVexlDBDataViewInfo(module);
        info->setObjectName("VwFact");
        info->ViewMode = mode;
        info->SQL()->SetText(sql);
        // The same code as the row that grantRights supplies, so granted rights apply to this
        // definition unless a test changes the name.
        info->PermissionName = "FACTURI";
        info->SetCaption("Facturi");
        return info;
    }
    void registerForms()
    {
        // The form's owner is whatever the data layer passes, turned into a widget; anything that
        // is not a widget gives a form without a parent.
        const auto make = [](QObject *owner) -> QObject * {
            FakeSearchForm::last = new FakeSearchForm(qobject_cast<QWidget *>(owner));
            return FakeSearchForm::last;
        };
        RegisterSearchFormClass("TVexlSForm", make);
        // The same fake marked as extended. Detailed views ask for this class, the others for the
        // plain one.
        RegisterSearchFormClass("TVexlSFormExt", [](QObject *owner) -> QObject * {
            FakeSearchForm::last = new FakeSearchForm(qobject_cast<QWidget *>(owner));
            FakeSearchForm::last->extended = true;
            return FakeSearchForm::last;
        });
    }
    // The procedures a document table's open calls, described for the recording driver.
    void describeDocumentProcs()
    {
        TProcDescription go;
        // The name is the connection's owner, then package and procedure joined by an underscore.
        // Tests whose calls must find it set Package to PKG_FACT.
        go.QualifiedName = "FIRMA1.PKG_FACT_SP_GOTORECORD";
        go.Params.Add("P_COD");
        script->AddProc(go);
        TProcDescription clear;
        clear.QualifiedName = "FIRMA1.SP_CLEARTABLE";
        clear.Params.Add("P_TABLE");
        script->AddProc(clear);
    }
    // Logs user 5 in with a single rights row, for FACTURI. The access value is a set of bits: 1
    // is needed for any access at all and 2 allows viewing, so 3 is view only, while 2 alone is
    // refused.
    void grantRights(int access)
    {
        CurrentUserCode = 5;
        SetUserRightsLoader([access](int) {
            TableFileData d;
            d.fields = {{"CodExternFunctie", TableFieldType::String, 30}, {"Acces", TableFieldType::Integer, 0}};
            d.rows = {{"FACTURI", access}};
            FillRightsTable(d);
        });
        // Drops the rights already loaded, so that the next check goes through the new loader.
        // This lets a test call grantRights again with another value.
        FreeUserRights();
    }
    void writeDesign(const QString &name, const QByteArray &content)
    {
        // Opening for writing empties an existing file, so a second call replaces the design. The
        // file is closed, and so written out, when f goes out of scope.
        QFile f(ConfigFolder + name);
        // A failure here marks the test as failed but returns only from this helper; the calling
        // test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
};

// ---------------------------------------------------------------- definitions

TEST_F(ViewsTest, DetailedViewsAreKeptPerIdentOthersAreMadeAnew)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
    info->Detailed = true;
    // Views stay closed when handed out, so this test needs no scripted rows.
    info->GetViewClosed = true;
    TVexlDBSQLTable *a = info->GetView(3);
    // For a detailed definition the ident is the key: asking for 3 again gives the same dataset,
    // asking for 4 makes a second one.
    EXPECT_EQ(info->GetView(3), a);
    TVexlDBSQLTable *b = info->GetView(4);
    EXPECT_NE(a, b);
    EXPECT_EQ(info->Views().size(), 2);
    EXPECT_EQ(DataViewPropsOf(a)->FormIdent(), 3);
    EXPECT_EQ(DataViewPropsOf(a)->Info(), info);
    // GetView leaves the ident in the module's Tag, so it shows the last one asked for.
    EXPECT_EQ(module->Tag, 4);

    info->ReleaseView(3);
    EXPECT_EQ(info->Views().size(), 1);
    EXPECT_EQ(info->FindView(3), nullptr);

    info->Detailed = false;
    // Without Detailed the caller owns the result, so the same ident gives two datasets and both
    // must be freed here.
    std::unique_ptr<TVexlDBSQLTable> c(info->GetView(5)), d(info->GetView(5));
    EXPECT_NE(c.get(), d.get());
    EXPECT_EQ(info->Views().size(), 1); // caller-owned views are not listed
}

// Assign takes over the texts, modes, table and connection. OnChoose and InfoDecodeTable stay
// behind, and both are set on the source so that their absence in the copy means something.
TEST_F(ViewsTest, AssignCopiesTheDefinitionButNotItsEvents)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT 1");
    auto *table = new TVexlDBTable(module);
    info->SetTable(table);
    info->Detailed = true;
    info->EditMode = eoView;
    info->SearchFormName = "FrmX";
    info->SuplimJoins = "J";
    info->SuplimFilter = "F";
    info->SQLFilteredByPK()->SetText("SELECT <pk_code>");
    info->ViewConfig()->DefaultBookmarkIdx = 3;
    info->OnChoose = [](QChar &, TVexlDataSet *, bool &) {};
    info->InfoDecodeTable = "part";
    // The copy has no module, so the connection it reports further down can only have come through
    // Assign.
    TVexlDBDataViewInfo copy(nullptr);
    copy.Assign(*info);
    EXPECT_EQ(copy.Caption(), "Facturi");
    EXPECT_EQ(copy.Table(), table);
    EXPECT_TRUE(copy.Detailed);
    EXPECT_EQ(copy.EditMode, TVexlDBEditMode(eoView));
    EXPECT_EQ(copy.ViewMode, vmQuery);
    EXPECT_EQ(copy.SQL()->Text(), "SELECT 1");
    EXPECT_EQ(copy.SQLFilteredByPK()->Text(), "SELECT <pk_code>");
    EXPECT_EQ(copy.SearchFormName, "FrmX");
    EXPECT_EQ(copy.SuplimJoins, "J");
    EXPECT_EQ(copy.SuplimFilter, "F");
    EXPECT_EQ(copy.ViewConfig()->DefaultBookmarkIdx, 3);
    EXPECT_EQ(copy.SQLConnection(), conn.get());
    EXPECT_FALSE(copy.OnChoose);
    EXPECT_TRUE(copy.InfoDecodeTable.isEmpty());

    // Loaded finishes a definition after its properties are set. It derives GetViewClosed from
    // Detailed and puts InfoDecodeTable in capitals, so a later change of Detailed needs another
    // call, as the copy shows below.
    info->Loaded();
    EXPECT_FALSE(info->GetViewClosed); // detailed views open when handed out
    EXPECT_EQ(info->InfoDecodeTable, "PART");
    copy.Loaded();
    EXPECT_FALSE(copy.GetViewClosed);
    copy.Detailed = false;
    copy.Loaded();
    EXPECT_TRUE(copy.GetViewClosed);
}

// The mode and the SQLFiltered flag choose the class. The table modes also adjust the text: the
// bare name FACT becomes "SELECT * FROM FACT", while a text that already starts with select, in
// whatever letter case, is left as it is.
TEST_F(ViewsTest, TheDatasetClassFollowsTheViewMode)
{
    struct Case {
        TVexlDBViewMode mode;
        bool sqlFiltered;
        QString sql;
        const char *cls;
        QString sqlAfter;
    } cases[] = {
        {vmSQLTable, false, "SELECT 1", "TVexlDBDataView", "SELECT 1"},
        {vmSQL, false, "SELECT 1", "TVexlDBDataView", "SELECT 1"},
        {vmQuery, false, "FACT", "TVexlDBDirectDataView", "FACT"},
        {vmTable, false, "FACT", "TVexlDBDirectDataView", "SELECT * FROM FACT"},
        {vmTable, true, "select cod from FACT", "TVexlDBFilteredDirectDataView", "select cod from FACT"},
        {vmTable, false, "SeLeCt * from X", "TVexlDBDirectDataView", "SeLeCt * from X"},
    };
    for (const Case &k : cases) {
        TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, k.mode, k.sql);
        info->SQLFiltered = k.sqlFiltered;
        info->GetViewClosed = true;
        std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
        ASSERT_TRUE(v) << k.cls;
        EXPECT_STREQ(v->metaObject()->className(), k.cls);
        EXPECT_EQ(info->SQL()->Text(), k.sqlAfter) << k.cls;
        EXPECT_EQ(DataViewPropsOf(v.get())->ViewMode(), k.mode);
        // The view goes before the module, because the module takes the view's definition with it.
        v.reset();
        delete module;
        module = nullptr;
    }
    // A mode with no class gives a null view and no exception, so callers have to check for it.
    TVexlDBDataViewInfo *unknown = makeView(TServerKind::PostgreSQL, vmUnknown, "X");
    EXPECT_EQ(unknown->GetView(1), nullptr);
    EXPECT_EQ(DataViewPropsOf(nullptr), nullptr);
    // A dataset that is not a view has no companion, and the lookup answers null for it as it does
    // for a null pointer.
    TVexlMemTable plain;
    EXPECT_EQ(DataViewPropsOf(&plain), nullptr);
}

// A definition that allows operations must have its table before the first GetView. GetView then
// ties the two together: the table learns its current view, the dataset and the package name, and
// the companion can reach the table.
TEST_F(ViewsTest, AViewWithOperationsNeedsItsTableAndBindsIt)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
    info->GetViewClosed = true;
    // A single allowed operation is enough to make the table mandatory.
    info->EditMode = eoEdit;
    try {
        info->GetView(1);
        FAIL() << "no exception";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), "Master table not set!");
    }

    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    info->SetTable(table);
    info->Package = "PKG_FACT";
    info->Detailed = true;
    TVexlDBSQLTable *v = info->GetView(2);
    TVexlDBDataViewProps *props = DataViewPropsOf(v);
    EXPECT_EQ(table->CurrentView(), props);
    EXPECT_EQ(table->CurrentViewDataset, v);
    EXPECT_EQ(table->PackageName, "PKG_FACT");
    EXPECT_EQ(props->Table(), table);

    // SetCurrentView takes any QObject and checks the type itself. A refused object leaves the
    // earlier binding in place.
    QObject stranger;
    try {
        table->SetCurrentView(&stranger);
        FAIL() << "no exception";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), "Dataset is not a TVexlDBDataViewProps!");
    }
    EXPECT_EQ(table->CurrentView(), props);
    // A freed view unbinds itself from its table.
    info->ReleaseView(2);
    EXPECT_EQ(table->CurrentView(), nullptr);
    EXPECT_EQ(table->CurrentViewDataset, nullptr);
}

// The check can only take operations out of EditMode. A refusal returns False with a message and
// leaves EditMode as it was, so callers must go by the result and not by the mode.
TEST_F(ViewsTest, TheRightsCheckNarrowsTheOperationsAndNeverAddsThem)
{
    const TVexlDBEditMode all = eoAdd | eoAddChild | eoView | eoEdit | eoDelete;
    struct Case {
        const char *name;
        int appTag;     // 999: a host without rights
        int access;     // -1: no user logged in
        QString permission;
        bool result;
        TVexlDBEditMode mode;
        bool filtruVid;
        int messages;
    } cases[] = {
        {"host without rights", 999, 5, "FACTURI", true, all, true, 0},
        {"no permission name", 0, -1, "", false, all, false, 1},
        {"no user: MaxInt", 0, -1, "FACTURI", true, all, true, 0},
        {"view only", 0, 3, "FACTURI", true, eoView, false, 0},
        {"refused", 0, 2, "FACTURI", false, all, false, 1},
        {"add and delete, all rows", 0, 1 | 4 | 16 | 32, "FACTURI", true, eoAdd | eoAddChild | eoDelete, true, 0},
        {"code missing from the table", 0, -2, "FACTURI", false, all, false, 1},
    };
    for (const Case &k : cases) {
        TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
        info->EditMode = all;
        info->PermissionName = k.permission;
        ApplicationTag = k.appTag;
        // Here rights are loaded, but the definition asks for a code that the table does not list,
        // which counts as no access.
        if (k.access == -2) {
            grantRights(1);
            info->PermissionName = "ALTCEVA";
        } else if (k.access >= 0) {
            grantRights(k.access);
        } else {
            CurrentUserCode = 0;
        }
        clearMessages();
        // Starts with a text so that the check below can tell that InitDrepturi empties it, also
        // when access is refused.
        QString prefix = "x";
        // With access 3, for example, the five operations shrink to eoView and FiltruVid is off;
        // with 1, 4, 16 and 32 together adding and deleting remain and FiltruVid is on.
        EXPECT_EQ(info->InitDrepturi(prefix), k.result) << k.name;
        EXPECT_TRUE(prefix.isEmpty());
        EXPECT_EQ(info->EditMode, k.mode) << k.name;
        EXPECT_EQ(info->FiltruVid, k.filtruVid) << k.name;
        EXPECT_EQ(shown.size(), k.messages) << k.name;
        // A second check with more rights gives nothing back.
        if (k.access == 3) {
            // All eight bits are granted now, yet the mode was already cut to eoView by the first
            // check and stays there.
            grantRights(0xFF);
            EXPECT_TRUE(info->InitDrepturi(prefix));
            EXPECT_EQ(info->EditMode, TVexlDBEditMode(eoView));
        }
        delete module;
        module = nullptr;
        ApplicationTag = 0;
    }
}

// The edit form is made before the right to add is checked, so the factory runs once even though
// the add is refused and the table stays closed.
TEST_F(ViewsTest, AddOneRecordWithoutTheAddRightAnswersMinusOne)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    info->SetTable(table);
    info->EditMode = eoAdd | eoView;
    describeDocumentProcs();
    int made = 0;
    // The factory for the edit form; counting its calls shows how far AddOneRecord got.
    info->EditClass = [&made](QObject *owner) -> QObject * {
        ++made;
        return new QWidget(qobject_cast<QWidget *>(owner));
    };
    grantRights(1 | 2); // view, no add
    // The answer -1 means refused. It differs from 0, which a modeless add gives, and from the
    // code of a new record.
    EXPECT_EQ(info->AddOneRecord(1, nullptr, false, nullptr), -1);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(shown.size(), 1); // the access-denied message
    EXPECT_FALSE(table->Active());
}

// A modal add waits for the form and can return the new code, after which form and table are done
// with. A modeless add returns while the form is still in use, so it answers 0 and leaves both
// alive.
TEST_F(ViewsTest, AModalAddAnswersTheNewCodeAndFreesItsFormAModelessOneKeepsBoth)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD, DEN FROM FACT");
    script->AddRows("TMP_FACT", factRows({{31, QVariant()}}), false); // the insert leaves the new row
    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    info->SetTable(table);
    info->EditMode = eoAdd;
    info->Package = "PKG_FACT";
    describeDocumentProcs();
    TProcDescription insert;
    insert.QualifiedName = "FIRMA1.PKG_FACT_SP_INSERTRECORD";
    script->AddProc(insert);
    // A QPointer turns null when its widget is destroyed, so the test can see that the form was
    // freed without touching it.
    QPointer<QWidget> made;
    info->EditClass = [&made](QObject *owner) -> QObject * {
        made = new QWidget(qobject_cast<QWidget *>(owner));
        return made.data();
    };
    QObject *placedBy = nullptr;
    QList<bool> modal;
    ViewEditFormOps.Place = [&](QObject *form, QObject *allign) {
        EXPECT_EQ(form, made.data());
        placedBy = allign;
    };
    // Takes the place of showing the form. The table must already be in its insert state when the
    // form appears, and the flag is turned round so that the list holds True for modal.
    ViewEditFormOps.Show = [&](QObject *form, bool nonModal) {
        EXPECT_EQ(form, made.data());
        EXPECT_EQ(table->NetState(), TVexlDBNetState::dsNetInsert);
        modal << !nonModal;
        return 1;
    };
    QWidget allign;
    // The code 31 is the COD of the row scripted for TMP_FACT, read from the document table after
    // the insert.
    EXPECT_EQ(info->AddOneRecord(3, &allign, false, nullptr), 31);
    EXPECT_EQ(placedBy, &allign);
    EXPECT_EQ(module->Tag, 3);
    EXPECT_TRUE(made.isNull());
    EXPECT_FALSE(table->Active());

    // The second add passes no control to align with, and the placing hook is still called, with
    // null.
    EXPECT_EQ(info->AddOneRecord(4, nullptr, true, nullptr), 0);
    EXPECT_EQ(placedBy, nullptr);
    EXPECT_FALSE(made.isNull());
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(modal, QList<bool>({true, false}));
    EXPECT_TRUE(shown.isEmpty());
    // The modeless form is still alive, so the test has to free it.
    delete made.data();
}

// The path of an edit: find the code in the view, open the document table for that row, make and
// bind the form, show it, then free the form and close table and view. The hooks record each stage
// so that the test can check the order.
TEST_F(ViewsTest, EditOneRecordFindsTheCodeBindsTheFormAndClosesAfterAModalEdit)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD, DEN FROM FACT");
    script->AddRows("FACT", factRows({{1, "a"}, {2, "b"}}), false);
    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    info->SetTable(table);
    info->EditMode = eoView | eoEdit;
    info->Detailed = true;
    info->Package = "PKG_FACT";
    describeDocumentProcs(); // the document table's open reads the document through them
    TVexlDBSQLTable *view = info->GetView(1);
    QPointer<QWidget> made;
    info->EditClass = [&made](QObject *owner) -> QObject * {
        made = new QWidget(qobject_cast<QWidget *>(owner));
        return made.data();
    };
    int boundIdent = 0, shows = 0;
    QObject *boundStub = nullptr;
    TVexlDBTable *boundTable = nullptr;
    QString logName;
    bool modal = false;
    // Receives what the form needs to work with: the document table, the ident, and the
    // definition's event stub.
    ViewEditFormOps.Bind = [&](QObject *, TVexlDBTable *t, int ident, QObject *stub, QObject *) {
        boundTable = t;
        boundIdent = ident;
        boundStub = stub;
    };
    ViewEditFormOps.Prepare = [&](QObject *, const QString &name, bool) { logName = name; };
    // By the time the form is shown the view must stand on the requested row and the document must
    // be open; a form shown earlier would have nothing to edit.
    ViewEditFormOps.Show = [&](QObject *form, bool nonModal) {
        ++shows;
        modal = !nonModal;
        EXPECT_EQ(form, made.data());
        EXPECT_TRUE(table->Active());
        EXPECT_EQ(view->Fields(0)->AsInteger(), 2);
        return 1;
    };
    info->EditOneRecord(7, nullptr, 0, 2, false, false, nullptr);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(boundTable, table);
    EXPECT_EQ(boundIdent, 7);
    EXPECT_EQ(boundStub, info->EventStub());
    EXPECT_EQ(logName, "TMP_FACT");
    EXPECT_EQ(module->Tag, 7);
    // The located row's code went to the server as the document key.
    bool gone = false;
    // The loop checks only the matching calls, so without the flag gone it would pass when the
    // procedure was never called.
    for (const TRecordedCall &call : script->Calls())
        if (call.Kind == "call" && call.Sql.endsWith("GOTORECORD")) {
            ASSERT_EQ(call.Params.size(), 1);
            EXPECT_EQ(call.Params[0].second.toLongLong(), 2);
            gone = true;
        }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(made.isNull()); // a modal edit frees its form
    EXPECT_FALSE(table->Active());
    EXPECT_FALSE(view->Active());
    EXPECT_TRUE(shown.isEmpty());

    // A code the view lacks: the message with the code, and no form.
    info->EditOneRecord(7, nullptr, 0, 99, false, false, nullptr);
    // One message and an unchanged count of shows: the search for the code fails before a form is
    // shown.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("Nu gasesc codul pentru editare")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("99"));
    EXPECT_EQ(shows, 1);

    // Without the view right the form is made, refused and freed.
    grantRights(1 | 8);
    // Access 1 and 8 lacks the bit for viewing. The messages are cleared first so that the single
    // refusal can be counted.
    clearMessages();
    info->EditOneRecord(7, nullptr, 0, 1, false, false, nullptr);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(made.isNull());

    info->EditOneRecord(7, nullptr, 0, 0, false, false, nullptr); // code 0: nothing at all
    EXPECT_EQ(shown.size(), 1);
}

// ---------------------------------------------------------------- design file

TEST_F(ViewsTest, TheDesignFileIsCutIntoItsBlocks)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "X");
    // The firm name becomes the last part of an ordinary view's design file name.
    conn->VS.g_DenFirmaPresc = "ALFA";
    // Set by hand because LoadSQLConfig is called directly here; when a view opens, the name is
    // filled in on the way.
    info->SaveName = "DmFact_VwFact";
    EXPECT_EQ(info->ViewDesignFileName(), ConfigFolder + "DmFact_VwFact_Design_ALFA");

    // Missing file: nothing read, and the next call looks again.
    info->SuplimFilterCFGTABLES1 = QString();
    info->LoadSQLConfig();
    // A missing file does not set the flag, so a design added later is still picked up.
    EXPECT_FALSE(info->ConfigLoaded);

    // No display block; the line break after each start tag goes, inner breaks of the joins stay.
    writeDesign("DmFact_VwFact_Design_ALFA",
                "<SuplimJoins\rLEFT JOIN PART P ON P.COD = F.CODPART\r\nLEFT JOIN G ON G.X = F.X SuplimJoins>\r\n"
                "<SuplimCols\rP.DEN_PART,\r\nG.DEN SuplimCols>\r\n"
                "<SuplimColsAlias\rDEN_PART, DEN SuplimColsAlias>\r\n"
                "<SuplimFilter\r F.VAL > 0 \r\n SuplimFilter>\r\n");
    info->LoadSQLConfig();
    EXPECT_TRUE(info->ConfigLoaded);
    // The joins keep their inner line breaks and the blank before the end tag.
    EXPECT_EQ(info->SuplimJoins, "LEFT JOIN PART P ON P.COD = F.CODPART\r\nLEFT JOIN G ON G.X = F.X ");
    // Columns are made ready to append to a select list: the line break becomes a space, the ends
    // are trimmed and a comma is put in front. "P.DEN_PART,\r\nG.DEN " becomes ", P.DEN_PART,
    // G.DEN".
    EXPECT_EQ(info->SuplimCols, ", P.DEN_PART, G.DEN");
    EXPECT_EQ(info->SuplimColsDisplay, "");
    EXPECT_EQ(info->SuplimColsAlias, ", DEN_PART, DEN");
    // The filter is trimmed at both ends, blanks and line break included.
    EXPECT_EQ(info->SuplimFilter, "F.VAL > 0");

    // Latched: a changed file is not read again.
    writeDesign("DmFact_VwFact_Design_ALFA", "<SuplimCols\rX SuplimCols>");
    info->LoadSQLConfig();
    EXPECT_EQ(info->SuplimCols, ", P.DEN_PART, G.DEN");

    // A custom form's file has no firm suffix after "_Design"; the table's filter wins over the file's.
    info->ConfigLoaded = false;
    // For a custom form the firm is already part of SaveName and "_Design" comes last, so the same
    // parts give a different file name.
    info->IsCustomForm = true;
    info->SaveName = "DmFact_VwFact_ALFA";
    info->SuplimFilterCFGTABLES1 = "F.TIP = 1";
    writeDesign("DmFact_VwFact_ALFA_Design", "<SuplimJoins\r SuplimJoins>\r\n<SuplimCols\r SuplimCols>\r\n"
                                             "<SuplimColsDisplay\rPartener SuplimColsDisplay>\r\n"
                                             "<SuplimColsAlias\r SuplimColsAlias>\r\n<SuplimFilter\rF.VAL > 9 SuplimFilter>\r\n");
    info->LoadSQLConfig();
    EXPECT_EQ(info->SuplimColsDisplay, "Partener ");
    // An empty block stays empty. A lone comma here would break the select list it is appended to.
    EXPECT_EQ(info->SuplimCols, "");
    // The file offers F.VAL > 9, but a filter already in SuplimFilterCFGTABLES1 takes its place.
    EXPECT_EQ(info->SuplimFilter, "F.TIP = 1");
}

// The blocks are pasted into a statement, so a block that could end it, comment out its tail or
// leave a quote open is refused. The blocks stay empty and one message is shown.
TEST_F(ViewsTest, ADesignFileThatCouldEndTheStatementIsIgnored)
{
    const char *bad[] = {
        "<SuplimCols\rP.DEN; DROP TABLE FACT SuplimCols>",
        "<SuplimFilter\r1=1 -- SuplimFilter>",
        "<SuplimJoins\rLEFT JOIN X /* SuplimJoins>",
        "<SuplimColsAlias\r'open SuplimColsAlias>",
        // PostgreSQL reads a dollar-quoted literal, then "OR 1=1", then a comment.
        "<SuplimFilter\r$a$'$a$ OR 1=1 --' SuplimFilter>",
        // An escaped quote inside E'': the literal ends at the third quote.
        "<SuplimFilter\rE'\\'' OR 1=1 --' SuplimFilter>",
        "<SuplimFilter\rF.DEN = e'\\'' OR 1=1 /*' SuplimFilter>",
        // A dollar quote or a quoted name left open takes the rest of the statement.
        "<SuplimFilter\r1=1 OR $q$ SuplimFilter>",
        "<SuplimJoins\rLEFT JOIN X ON \"A SuplimJoins>",
    };
    for (const char *content : bad) {
        TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "X");
        info->IsCustomForm = true;
        info->SaveName = "V";
        writeDesign("V_Design", content);
        clearMessages();
        info->LoadSQLConfig();
        // A refused file still counts as read, so it is not read again, and its message not shown
        // again, each time the view opens.
        EXPECT_TRUE(info->ConfigLoaded) << content;
        EXPECT_TRUE(info->SuplimCols.isEmpty() && info->SuplimJoins.isEmpty() && info->SuplimFilter.isEmpty() &&
                    info->SuplimColsAlias.isEmpty())
            << content;
        EXPECT_EQ(shown.size(), 1) << content;
        delete module;
        module = nullptr;
    }
    // Quoted semicolons and dashes are plain text.
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "X");
    info->IsCustomForm = true;
    info->SaveName = "V";
    const char *good[] = {
        "F.DEN <> 'a;b--c'",
        "\"col;--\" = 'y'",
        "F.DEN <> $t$ab$t$ /*lc*/",
    };
    for (const char *filter : good) {
        // The blank before the end tag is trimmed off again, which is why the loaded filter can be
        // compared with the bare text.
        writeDesign("V_Design", QStringLiteral("<SuplimFilter\r%1 SuplimFilter>").arg(QString::fromUtf8(filter)).toUtf8());
        clearMessages();
        // The same definition is used for the three texts, so the flag has to be cleared or the
        // second file would not be read.
        info->ConfigLoaded = false;
        info->LoadSQLConfig();
        // The last text also shows that a block comment is accepted as long as it is closed.
        EXPECT_EQ(info->SuplimFilter, QString::fromUtf8(filter));
        EXPECT_TRUE(shown.isEmpty()) << filter;
    }
}

// ---------------------------------------------------------------- direct and filtered views

TEST_F(ViewsTest, AFilteredViewStartsEmptyAndTakesItsFilterAtTheNextOpen)
{
    // The two markers are filled in at open: <owner> with its dot disappears here and
    // <where_filter> turns into a WHERE clause.
    TVexlDBDataViewInfo *info = makeView(TServerKind::Oracle, vmQuery, "SELECT COD, DEN FROM <owner>.FACT <where_filter>");
    info->SQLFiltered = true;
    info->GetViewClosed = true;
    info->Detailed = true;
    script->AddRows("FACT", factRows({{1, "a"}, {2, "b"}}), false);
    auto *v = qobject_cast<TVexlDBFilteredDirectDataView *>(info->GetView(1));
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->Active());

    v->SetSimpleSQLFilter("COD > :P"); // closed: only stored
    EXPECT_TRUE(statements({"open"}).isEmpty());
    // Replaces the stored filter before anything was sent, so COD > :P never reaches the driver.
    v->SetSimpleSQLFilter("1=0");
    int applied = 0;
    info->AfterFilterApplied = [&](TVexlDataSet *ds) {
        EXPECT_EQ(ds, v);
        ++applied;
    };
    v->Open();
    // The marker is replaced by a clause with its own leading blank, hence the two spaces before
    // WHERE in the expected text.
    EXPECT_EQ(statements({"open"}), QStringList({"SELECT COD, DEN FROM FACT  WHERE 1=0"}));
    EXPECT_EQ(info->SaveName, "DmFact_VwFact");
    EXPECT_FALSE(SearchTableOpened);
    // Opening with 1=0 does not raise the event. Below, a filter set through the companion on the
    // open view raises it once.
    EXPECT_EQ(applied, 0);

    script->ClearCalls();
    DataViewPropsOf(v)->SetSQLFilterText("COD > 1");
    EXPECT_EQ(statements({"open"}), QStringList({"SELECT COD, DEN FROM FACT  WHERE COD > 1"}));
    EXPECT_EQ(applied, 1);
    // Controls are disabled during the reopen and must be enabled again after it.
    EXPECT_FALSE(v->ControlsDisabled());
}

// Without <where_filter> the whole text becomes a subquery and the filter goes outside it, so a
// filter can then name only columns that the inner select returns.
TEST_F(ViewsTest, AFilterWithoutAMarkerInTheTextWrapsIt)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD, DEN FROM FACT");
    info->SQLFiltered = true;
    info->GetViewClosed = true;
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    v->Open();
    EXPECT_EQ(statements({"open"}), QStringList({"SELECT * FROM (SELECT COD, DEN FROM FACT) VX_FILTRU WHERE 1=0"}));
}

// Every filter has to be built from the text with its marker still in it. If the first open
// overwrote that text, the second filter would find no marker and would be applied around the
// first one.
TEST_F(ViewsTest, AFilteredTableWithoutADefinitionKeepsItsMarkersForTheNextFilter)
{
    useServer(TServerKind::PostgreSQL);
    conn = connect("FIRMA1");
    TVexlDBFilteredDirectSearchTable t;
    t.SetConnection(conn.get());
    t.SetSQL("SELECT COD FROM FACT <where_filter>");
    t.Open();
    t.SetSimpleSQLFilter("COD = 1");
    t.SetSimpleSQLFilter("COD = 2");
    EXPECT_EQ(statements({"open"}), QStringList({"SELECT COD FROM FACT  WHERE 1=0", "SELECT COD FROM FACT  WHERE COD = 1",
                                                 "SELECT COD FROM FACT  WHERE COD = 2"}));
    EXPECT_EQ(t.SimpleSQLFilter(), "COD = 2");
}

// The order at open matters: the file name is worked out, the design is loaded, and only then is
// OnCustomizeSqlText called, so its blocks are ready to use in the new text.
TEST_F(ViewsTest, TheDefinitionBuildsItsSqlFromTheDesignFileAtOpen)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "unused");
    info->GetViewClosed = true;
    info->IsCustomForm = true;
    conn->VS.g_DenFirmaPresc = "ALFA";
    // Only two blocks are given; the filter, alias and display blocks may be absent.
    writeDesign("DmFact_VwFact_ALFA_Design", "<SuplimJoins\rLEFT JOIN P ON P.C = F.C SuplimJoins>\r\n<SuplimCols\rP.DEN SuplimCols>");
    info->OnCustomizeSqlText = [info](QObject *sender) {
        EXPECT_EQ(sender, info);
        info->SQL()->SetText("SELECT F.COD" + info->SuplimCols + " FROM <owner>.FACT F " + info->SuplimJoins);
    };
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    v->Open();
    EXPECT_EQ(info->SaveName, "DmFact_VwFact_ALFA");
    // The joins end with a blank, which is gone from the statement that is sent.
    EXPECT_EQ(statements({"open"}), QStringList({"SELECT F.COD, P.DEN FROM FACT F LEFT JOIN P ON P.C = F.C"}));
}

// SET changes the whole session, so the switch must be turned back on whether or not the reopen
// succeeds; otherwise later statements on this connection would still run without nested loops.
TEST_F(ViewsTest, NestedLoopsAreSwitchedOffAroundTheFilteredReopenEvenWhenItFails)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD FROM FACT <where_filter>");
    conn->VS.g_sUser = "ion";
    info->SQLFiltered = true;
    info->ModifyNestedLoop = true;
    std::unique_ptr<TVexlDBSQLTable> holder(info->GetView(1)); // non-detailed: GetViewClosed is off, so it opened
    auto *v = qobject_cast<TVexlDBFilteredDirectSearchTable *>(holder.get());
    ASSERT_TRUE(v && v->Active());
    script->ClearCalls();
    v->SetSimpleSQLFilter("COD = 4");
    EXPECT_EQ(statements({"direct", "open"}),
              QStringList({"SET ENABLE_NESTLOOP TO FALSE", "SELECT COD FROM FACT  WHERE COD = 4", "SET ENABLE_NESTLOOP TO TRUE"}));

    script->ClearCalls();
    // Makes the driver fail the statement that contains this text, so that the error comes between
    // the two switches.
    script->AddError("COD = 5", TDriverError(QStringLiteral("boom")));
    EXPECT_THROW(v->SetSimpleSQLFilter("COD = 5"), VexlException);
    // The error still reaches the caller, but only after nested loops are back on and the controls
    // enabled.
    EXPECT_EQ(statements({"direct"}), QStringList({"SET ENABLE_NESTLOOP TO FALSE", "SET ENABLE_NESTLOOP TO TRUE"}));
    EXPECT_FALSE(v->ControlsDisabled());
    EXPECT_TRUE(SearchTableOpened) << "the failed open is still marked";
    // The flag is global, so the test puts it back itself.
    SearchTableOpened = false;
}

// A helper dataset reads the one saved row, and its values are copied into the view's cache. What
// happens to a code the view does not hold depends on the state passed: an edit ignores it, while
// an insert or a forced refresh may append it.
TEST_F(ViewsTest, RefreshAtPKBringsOneRowUpToDateInTheViewOnly)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::Oracle, vmQuery, "SELECT COD, DEN FROM <owner>.FACT <where_filter>");
    info->SQLFiltered = true;
    info->SQLFilteredByPK()->SetText("SELECT COD, DEN FROM <owner>.FACT WHERE COD = <pk_code>");
    std::unique_ptr<TVexlDBSQLTable> holder(info->GetView(1));
    auto *v = qobject_cast<TVexlDBFilteredDirectSearchTable *>(holder.get());
    // The key is a part of the statement's text; the rows answer the statement that contains it.
    script->AddRows("WHERE COD > 0", factRows({{1, "a"}, {2, "b"}}));
    v->SetSimpleSQLFilter("COD > 0");
    ASSERT_EQ(v->RecordCount(), 2);

    // The saved document 2 comes back with a new text; the view's row changes in its cache only.
    script->ClearCalls();
    script->AddRows("COD = 2", factRows({{2, "b nou"}}));
    v->RefreshAtPK(info->SQLFilteredByPK(), 2, TVexlDBNetState::dsNetEdit, false);
    // One statement for one row: the view itself is not read again. Here <owner> is written out as
    // FIRMA1, unlike in the view's own statement.
    EXPECT_EQ(statements(), QStringList({"SELECT COD, DEN FROM FIRMA1.FACT WHERE COD = 2"}));
    EXPECT_EQ(v->Fields(0)->AsInteger(), 2);
    EXPECT_EQ(v->Fields(1)->AsString(), "b nou");
    EXPECT_EQ(v->RecordCount(), 2);
    // The copying edits the cached row, and the view must be back in browse state when it ends.
    EXPECT_EQ(v->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(info->SQLFilteredByPK()->SimpleFilter().isEmpty());
    // The helper dataset is closed and its text cleared, so nothing of this code is left for the
    // next refresh.
    EXPECT_FALSE(v->KeyDataSet()->Active());
    EXPECT_TRUE(v->KeyDataSet()->SQL().isEmpty());

    // Editing a code the view does not hold changes nothing.
    script->AddRows("COD = 9", factRows({{9, "z"}}));
    // The server does return a row 9, so the unchanged count comes from the edit state and not
    // from an empty answer.
    v->RefreshAtPK(info->SQLFilteredByPK(), 9, TVexlDBNetState::dsNetEdit, false);
    EXPECT_EQ(v->RecordCount(), 2);

    // An insert appends the row.
    script->AddRows("COD = 9", factRows({{9, "z"}}));
    v->RefreshAtPK(info->SQLFilteredByPK(), 9, TVexlDBNetState::dsNetInsert, false);
    EXPECT_EQ(v->RecordCount(), 3);
    EXPECT_EQ(v->Fields(0)->AsInteger(), 9);

    // A forced append with nothing on the server leaves no empty row behind.
    script->AddRows("COD = 11", factRows({}));
    // The last argument asks for an append although the state is browse. No row comes back, so the
    // append has to be given up and the count stays at three.
    v->RefreshAtPK(info->SQLFilteredByPK(), 11, TVexlDBNetState::dsNetBrowse, true);
    EXPECT_EQ(v->RecordCount(), 3);
    EXPECT_EQ(v->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(statements({"execute", "array"}).isEmpty()); // nothing went to the server
}

TEST_F(ViewsTest, MoveToPKForAMissingCodeGoesToTheFirstRow)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD, DEN FROM FACT");
    script->AddRows("FACT", factRows({{1, "a"}, {2, "b"}, {3, "c"}}), false);
    std::unique_ptr<TVexlDBSQLTable> holder(info->GetView(1));
    // MoveToPK belongs to an interface that the view classes implement beside their dataset base,
    // hence the dynamic_cast from the dataset pointer.
    auto *g = dynamic_cast<IVexlDBGenericDataView *>(holder.get());
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->MoveToPK(3));
    EXPECT_EQ(holder->RecNo(), 3);
    // False does not mean that the cursor stayed put: it was on row 3 and is on row 1 afterwards.
    // Callers must check the answer before they use the current row.
    EXPECT_FALSE(g->MoveToPK(7));
    EXPECT_EQ(holder->RecNo(), 1);

    // The SQL view keeps no index: it answers False and stays on its first row.
    TVexlDBDataViewInfo *sqlInfo = new TVexlDBDataViewInfo(module);
    sqlInfo->ViewMode = vmSQL;
    sqlInfo->SQL()->SetText("SELECT COD, DEN FROM FACT");
    std::unique_ptr<TVexlDBSQLTable> sqlView(sqlInfo->GetView(1));
    ASSERT_TRUE(sqlView->Active());
    // Code 2 does exist in the rows, yet the answer is False, so for this kind of view False does
    // not prove that a code is absent.
    EXPECT_FALSE(dynamic_cast<IVexlDBGenericDataView *>(sqlView.get())->MoveToPK(2));
    EXPECT_EQ(sqlView->RecNo(), 1);
    EXPECT_FALSE(sqlView->CanModify());
}

TEST_F(ViewsTest, FreeingADetailedViewLeavesItsListAndDropsOneUseOfTheModule)
{
    useServer(TServerKind::PostgreSQL);
    conn = connect("FIRMA1");
    TVexlDBModule *shared = nullptr;
    // The first call makes the module and stores it in shared; the second finds it there and only
    // adds a use.
    TVexlDBModule::AllocModule(shared, conn.get());
    TVexlDBModule::AllocModule(shared);
    ASSERT_EQ(shared->UseCount(), 2);
    auto *info = new TVexlDBDataViewInfo(shared);
    info->Detailed = true;
    info->GetViewClosed = true;
    info->ViewMode = vmSQLTable;
    // The view is deleted directly here, not through ReleaseView, and still has to leave the list
    // and give back its use.
    delete info->GetView(1);
    EXPECT_TRUE(info->Views().isEmpty());
    EXPECT_EQ(shared->UseCount(), 1);

    // The last use frees the module with its definitions; the view being freed is not freed twice.
    info->GetView(2);
    // This takes the count from 1 to 0, so the module frees itself, sets shared to null and takes
    // info with it. Neither may be used after this call.
    info->ReleaseView(2);
    EXPECT_EQ(shared, nullptr);

    // A module that goes while it holds detailed views frees them without touching its uses.
    TVexlDBModule::AllocModule(shared, conn.get());
    auto *info2 = new TVexlDBDataViewInfo(shared);
    info2->Detailed = true;
    info2->GetViewClosed = true;
    info2->ViewMode = vmSQLTable;
    // The QPointer shows whether the module's destructor freed the view, which this test no longer
    // does itself.
    QPointer<TVexlDBSQLTable> v = info2->GetView(1);
    delete shared;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(shared, nullptr);
}

// ---------------------------------------------------------------- the companion and its search form

TEST_F(ViewsTest, ShowSearchWithoutASearchFormAnswersZero)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
    info->GetViewClosed = true;
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    // Starts with another key so that the 13 checked below can only have been put there by
    // ShowSearch.
    QChar key(1);
    // No form class is registered, which gives the answer 0 and no exception.
    EXPECT_EQ(DataViewPropsOf(v.get())->ShowSearch(key, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(key, QChar(13));
    EXPECT_TRUE(info->FiltruVid);
    EXPECT_EQ(DataViewPropsOf(v.get())->SearchForm(), nullptr);
}

// The help context comes from the first source that gives one: the argument unless it is -1, then
// the control's HelpContext property unless it is 0, then the default. So -1 with 55 gives 55, and
// 77 with 55 gives 77.
TEST_F(ViewsTest, ShowSearchHandsTheFormItsStartAndHelp)
{
    registerForms();
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
    info->GetViewClosed = true;
    info->NoTitle = true;
    info->Width = 500;
    info->Height = 300;
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    TVexlDBDataViewProps *props = DataViewPropsOf(v.get());
    QObject *customised = nullptr;
    int after = 0;
    // Handed the form's grid and the dataset, so that a caller can set up the columns.
    props->OnCustomizeSearchGridProps = [&](QObject *grid, TVexlDataSet *ds) {
        customised = grid;
        EXPECT_EQ(ds, v.get());
    };
    props->AfterShowSearch = [&](QObject *sender, TVexlDataSet *ds) {
        EXPECT_EQ(sender, info);
        EXPECT_EQ(ds, v.get());
        ++after;
    };
    QWidget control;
    struct Case {
        int given;       // aHelpContext
        int controlHelp; // the control's help context
        int expected;
    } cases[] = {{-1, 0, DefaultSearchHelpContext}, {-1, 55, 55}, {77, 55, 77}};
    for (const Case &k : cases) {
        // An existing form would be used again, so it is deleted to make each case build its own.
        // The companion notices the deletion and does not keep the old pointer.
        delete props->SearchForm();
        control.setProperty("HelpContext", k.controlHelp);
        QChar key('a');
        EXPECT_EQ(props->ShowSearch(key, &control, 2, 41, k.given), 1);
        auto *form = FakeSearchForm::last;
        ASSERT_TRUE(form);
        EXPECT_EQ(form->help, k.expected);
        EXPECT_EQ(form->view, props);
        EXPECT_EQ(form->start, QChar('a'));
        EXPECT_EQ(form->initCode, 41);
        EXPECT_EQ(form->hidden, 2);
        EXPECT_EQ(form->size, QSize(500, 300));
        EXPECT_EQ(form->shownFor, &control);
        EXPECT_TRUE(form->titleHidden);
        // The form's name is "V_" followed by the module's and the definition's names.
        EXPECT_EQ(form->objectName(), "V_DmFact_VwFact");
        EXPECT_EQ(form->windowTitle(), "Facturi");
        EXPECT_EQ(customised, form->grid);
        EXPECT_EQ(key, QChar(13));
        EXPECT_EQ(props->AlignControl(), &control);
    }
    EXPECT_EQ(after, 3);

    // The drawing forwarder reaches the definition's event.
    bool painted = false;
    // The event is assigned after the form was built and still gets called, so the forwarder looks
    // it up at drawing time.
    info->OnDrawACell = [](QObject *, QPainter *, const QRect &, int col, QObject *, int, bool &p) { p = col == 3; };
    FakeSearchForm::last->drawCell(nullptr, nullptr, QRect(), 3, nullptr, 0, painted);
    EXPECT_TRUE(painted);

    // The form survives between searches; deallocating the view frees it.
    const int made = FakeSearchForm::made;
    QChar key(13);
    props->ShowSearch(key, nullptr, -1, -1, -1);
    EXPECT_EQ(FakeSearchForm::made, made);
    props->SetAllocated(true);
    props->SetAllocated(false);
    EXPECT_EQ(props->SearchForm(), nullptr);
    // Equal counts mean that the forms deleted in the loop and the one dropped by SetAllocated are
    // all gone.
    EXPECT_EQ(FakeSearchForm::freed, FakeSearchForm::made);
}

// A form that throws while it is shown may be half set up, so it is freed and forgotten before the
// exception goes on to the caller. The next search starts with a new one.
TEST_F(ViewsTest, ASearchFormThatFailsIsFreedAndTheNextSearchBuildsANewOne)
{
    registerForms();
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
    info->GetViewClosed = true;
    info->Detailed = true; // the extended form
    TVexlDBSQLTable *v = info->GetView(1);
    TVexlDBDataViewProps *props = DataViewPropsOf(v);
    // Builds the form without showing it, so the test can make it fail before the first show.
    props->CreateSearch();
    ASSERT_TRUE(FakeSearchForm::last);
    EXPECT_TRUE(props->MessageDenied_DONE);
    FakeSearchForm::last->throwOnShow = true;
    QChar key(13);
    EXPECT_THROW(props->ShowSearch(key, nullptr, -1, -1, -1), VexlException);
    EXPECT_EQ(props->SearchForm(), nullptr);
    EXPECT_EQ(FakeSearchForm::freed, 1);
    EXPECT_EQ(props->ShowSearch(key, nullptr, -1, -1, -1), 1);
    EXPECT_EQ(FakeSearchForm::made, 2);
}

// SearchFormName gets a T in front and is looked up among the registered classes. The registration
// in capitals is found too, so letter case does not matter.
TEST_F(ViewsTest, SearchFormsByNameAndRefusedRights)
{
    registerForms();
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmSQLTable, QString());
    info->GetViewClosed = true;
    info->SearchFormName = "FrmCautaFacturi";
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    TVexlDBDataViewProps *props = DataViewPropsOf(v.get());
    QChar key(13);
    try {
        props->ShowSearch(key, nullptr, -1, -1, -1);
        FAIL() << "no exception";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), "Class TFrmCautaFacturi not found");
    }
    RegisterSearchFormClass("TFRMCAUTAFACTURI", [](QObject *o) -> QObject * { return new QWidget(qobject_cast<QWidget *>(o)); });
    // A plain widget does not implement the search form interface, so it gets no start key or code
    // and has no result to return; the answer is 0.
    EXPECT_EQ(props->ShowSearch(key, nullptr, -1, -1, -1), 0); // any other form is only shown
    ASSERT_TRUE(props->SearchForm());
    EXPECT_TRUE(qobject_cast<QWidget *>(props->SearchForm())->isVisible());
    delete props->SearchForm();
    // TearDown removes only the two standard names, so a class registered inside a test must be
    // removed there.
    UnregisterSearchFormClass("TFrmCautaFacturi");

    // Access 0 is refused before a form is built. The earlier form was deleted above, so a null
    // SearchForm proves it.
    grantRights(0);
    info->SearchFormName.clear();
    clearMessages();
    EXPECT_EQ(props->ShowSearch(key, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(props->SearchForm(), nullptr);
    EXPECT_EQ(shown.size(), 1);
}

// Deleting is left to the extended form, and only when the code is the document now open in the
// table and the form's delete button is enabled. Otherwise DeleteCode answers False and nothing is
// deleted.
TEST_F(ViewsTest, DeleteCodeGoesThroughTheExtendedSearchForm)
{
    registerForms();
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD, DEN FROM FACT");
    script->AddRows("FACT", factRows({{1, "a"}, {2, "b"}}), false);
    describeDocumentProcs();
    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    info->SetTable(table);
    info->Package = "PKG_FACT";
    info->EditMode = eoDelete | eoView;
    info->Detailed = true;
    TVexlDBSQLTable *view = info->GetView(1);
    TVexlDBDataViewProps *props = DataViewPropsOf(view);
    table->Open(); // the document of the view's current row, code 1

    // The form is built, customised and has its buttons updated even though code 2 is then
    // refused.
    EXPECT_FALSE(props->DeleteCode(2)); // not the table's document
    FakeSearchForm *form = FakeSearchForm::last;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->customized, 1);
    EXPECT_EQ(form->enabled, 1);
    EXPECT_EQ(form->deletes, 0);
    EXPECT_TRUE(props->DeleteCode(1));
    EXPECT_EQ(form->deletes, 1);
    // The code still matches, so the disabled button alone is the reason for the refusal.
    form->deleteEnabled = false;
    EXPECT_FALSE(props->DeleteCode(1));

    // A form that fails is freed; the next call builds another.
    form->deleteEnabled = true;
    form->throwOnDelete = true;
    // The exception reaches the caller, but the form is freed first, so the next call can succeed
    // with a second one.
    EXPECT_THROW(props->DeleteCode(1), VexlException);
    EXPECT_EQ(props->SearchForm(), nullptr);
    EXPECT_TRUE(props->DeleteCode(1));
    EXPECT_EQ(FakeSearchForm::made, 2);
}

// The companion's current code, the view's row and the table's master record have to agree,
// whichever of them is moved.
TEST_F(ViewsTest, PositionsAndTheCurrentCode)
{
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD, DEN FROM FACT");
    script->AddRows("FACT", factRows({{1, "a"}, {2, "b"}, {3, "c"}}), false);
    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    info->SetTable(table);
    info->Detailed = true;
    TVexlDBSQLTable *v = info->GetView(1);
    TVexlDBDataViewProps *props = DataViewPropsOf(v);
    ASSERT_TRUE(v->Active());
    EXPECT_EQ(props->CrtRecCod(), 1);
    // Only the key 13 counts as a choice; with another key the view does not move.
    EXPECT_FALSE(props->SetToPos(QChar('x'), 3));
    EXPECT_EQ(v->RecNo(), 1);
    EXPECT_TRUE(props->SetToPos(QChar(13), 3));
    EXPECT_EQ(props->CrtRecCod(), 3);
    EXPECT_EQ(table->GetMasterRecord(), 3); // the companion's code is the document key
    props->SetCrtRecCod(2);
    EXPECT_EQ(v->RecNo(), 2);
    EXPECT_TRUE(props->IsBof() == false && props->IsEof() == false);
    // A record being inserted has no code yet, so the companion answers 0 although the view still
    // stands on row 2.
    table->SetNetState(TVexlDBNetState::dsNetInsert);
    EXPECT_EQ(props->CrtRecCod(), 0);
}

// Each refresh after an edit puts a line at the top of the list, and the oldest falls off the end
// once there are more than eleven.
TEST_F(ViewsTest, TheEditedListKeepsTheElevenNewestLines)
{
    ASSERT_TRUE(RecentEditedRecords);
    registerForms();
    TVexlDBDataViewInfo *info = makeView(TServerKind::PostgreSQL, vmQuery, "SELECT COD, DEN FROM FACT");
    QVector<QVariantList> rows;
    for (int i = 1; i <= 12; ++i)
        rows.append({i, QString("r%1").arg(i)});
    script->AddRows("FACT", factRows(rows), false);
    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    info->SetTable(table);
    info->Detailed = true;
    TVexlDBSQLTable *v = info->GetView(4);
    TVexlDBDataViewProps *props = DataViewPropsOf(v);
    // The text of a line comes from the search form's grid, so the form must exist before the
    // refreshes. The fake always answers "Facturi/1, a".
    props->CreateSearch();
    // The state decides the list: an edit goes to the edited records and leaves the added ones
    // empty.
    table->SetNetState(TVexlDBNetState::dsNetEdit);
    for (int code = 1; code <= 12; ++code)
        props->RefreshCrtRecord(code, false); // a direct view reopens and goes to the code
    // Twelve refreshes leave eleven lines. Code 1 has dropped out, so the list runs from 12 at the
    // top to 2 at the end.
    ASSERT_EQ(RecentEditedRecords->size(), 11);
    // A line is the grid's text followed by the code and the view's ident, so code 12 in the view
    // with ident 4 ends in 12/4.
    EXPECT_EQ(RecentEditedRecords->first(), "Facturi/1, a»12/4«");
    EXPECT_EQ(RecentEditedRecords->last(), "Facturi/1, a»2/4«");
    EXPECT_TRUE(RecentAddedRecords->isEmpty());
    EXPECT_EQ(v->Fields(0)->AsInteger(), 12);
}
