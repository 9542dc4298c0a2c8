// Shared data modules (firm checks, variables by index, extension tables), the open-documents list
// and the data connection bound to a module's view.
#include "DocTestSupport.h"
#include "DataSet.h"
#include "DataSources.h"

#include "MultiForms.h"
#include "VexlDBDataConnection.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlEvents.h"

#include <QPushButton>

// A module with variables declared by index, as product modules declare theirs.
class TVarsModule : public TVexlDBModule {
    Q_OBJECT
    Q_PROPERTY(qint64 CodDoc READ codDoc)
    Q_PROPERTY(QString Serie READ serie)
    Q_PROPERTY(QString AltaSerie READ serie)
    Q_CLASSINFO("ModuleVar.CodDoc", "1")
    Q_CLASSINFO("ModuleVar.Serie", "2")
    Q_CLASSINFO("ModuleVar.AltaSerie", "2")
public:
    using TVexlDBModule::TVexlDBModule;
    // Index 1 is tied to the name CodDoc by the class info above, so the Qt property, GetIntVar(1)
    // and SetIntVar(1, ...) all meet at one stored value.
    qint64 codDoc() const { return GetIntVar(1); }
    QString serie() const { return GetStrVar(2); }
    // Keeps the pointer without acting on it or owning it, so a test can see which module the
    // documents list handed over.
    void SetCurrentModuleVar(TVexlDBModule *aModuleVar) override { current = aModuleVar; }
    TVexlDBModule *current = nullptr;
};

class ModulesTest : public DocumentFixture {};

TEST_F(ModulesTest, AModuleMadeForAnotherFirmIsMadeAgain)
{
    auto c1 = connect("FIRMA1");
    auto c2 = connect("FIRMA2");
    // Starts null because AllocModule works on the caller's pointer: the first call below fills
    // it, and the second, for the same connection, adds a use to the same module.
    TVarsModule *shared = nullptr;
    TVexlDBModule::AllocModule(shared, c1.get());
    TVexlDBModule::AllocModule(shared, c1.get());
    EXPECT_EQ(shared->UseCount(), 2);
    EXPECT_EQ(shared->LastAdmin, "FIRMA1");
    // A QPointer turns null when its object is destroyed. Comparing raw addresses would prove
    // less, since a new module could be given the old one's memory.
    QPointer<TVarsModule> first = shared;
    int allocs = 0;
    // The handler sits on the first module, so the zero expected below means that neither the
    // replaced module nor its successor called it.
    shared->OnAlloc = [&](TVexlDBModule *) { ++allocs; };
    TVexlDBModule::AllocModule(shared, c2.get());
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(shared, nullptr);
    // The two uses of the old module are not carried over: a module made for FIRMA2 starts from
    // one use, held by this last call.
    EXPECT_EQ(shared->UseCount(), 1);
    EXPECT_EQ(shared->LastAdmin, "FIRMA2");
    EXPECT_EQ(shared->SQLConnection(), c2.get());
    EXPECT_EQ(allocs, 0);
    // One release is enough because the count was 1; it also sets the caller's pointer to null.
    TVexlDBModule::ReleaseModule(shared);
    EXPECT_EQ(shared, nullptr);
}

TEST_F(ModulesTest, VariablesByIndexAreKeptPerConnection)
{
    // Declared before the connections, so the module is still there when they are destroyed at the
    // end of the test.
    TVarsModule m;
    TVexlSQLConnection c1, c2;
    c1.setObjectName("C1");
    c2.setObjectName("C2");
    EXPECT_EQ(m.GetPropNameByIndex(1), "CodDoc");
    EXPECT_EQ(m.GetPropNameByIndex(2), "Serie"); // the first property of the index
    EXPECT_EQ(m.GetPropNameByIndex(7), "");
    m.SetSQLConnection(&c1);
    m.SetIntVar(1, 5);
    m.SetStrVar(2, "FCT");
    EXPECT_EQ(m.property("CodDoc").toLongLong(), 5);
    m.SetSQLConnection(&c2);
    // Nothing was set under c2, so the two variables read as 0 and the empty string, while the 5
    // and "FCT" of c1 wait for its return.
    EXPECT_EQ(m.GetIntVar(1), 0);
    EXPECT_EQ(m.GetStrVar(2), "");
    m.SetSQLConnection(&c1);
    EXPECT_EQ(m.GetIntVar(1), 5);
    // Index 2 is stored under "Serie", the first name declared for it, so reading by that name
    // finds what SetStrVar(2, ...) wrote.
    EXPECT_EQ(m.GetStrVar("Serie"), "FCT");
    // Undeclared indexes share one key: the empty name.
    m.SetBoolVar(8, true);
    EXPECT_TRUE(m.GetBoolVar(9));
    EXPECT_TRUE(m.GetBoolVar(QString()));
}

TEST_F(ModulesTest, ResettingExtensionsClearsTheMastersAndTheDetails)
{
    TVexlDBModule m;
    auto *master = new TVexlDBMasterTable(&m);
    auto *detail = new TVexlDBDetailTable(&m);
    detail->SetMasterTable(master);
    // The extensions are declared after m and so are destroyed before it and its tables; after the
    // reset the tables no longer point to them.
    TVexlDBTable ext1, ext2;
    master->SetTblExtensie(&ext1);
    detail->SetTblExtensieSec(&ext2);
    EXPECT_EQ(TblExtensieOf(master), &ext1);
    EXPECT_EQ(TblExtensieOf(detail, true), &ext2);
    m.Reset_TblExtensions();
    EXPECT_EQ(TblExtensieOf(master), nullptr);
    EXPECT_EQ(TblExtensieOf(detail, true), nullptr);
    // The flag belongs to the extension and not to the table that used it, so the reset has to
    // leave both sides cleared.
    EXPECT_FALSE(ext1.isCustomTable || ext2.isCustomTable);
}

// ---------------------------------------------------------------- open documents

class MultiFormsTest : public DocumentFixture {
protected:
    // Builds from the inside out: the connection, the module on it, then the list, which is given
    // the module and the search form. The panel comes last and is attached once its slots exist.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        conn = connect("FIRMA1");
        MainConnection = conn.get();
        module = std::make_unique<TVarsModule>(nullptr, conn.get());
        list = std::make_unique<TMultiFormsObj>(module.get(), &searchForm);
        panel = std::make_unique<QWidget>();
        for (int i = 0; i < 8; ++i) {
            // The panel owns the slot and the slot owns its button, so dropping the panel frees
            // them all.
            auto *slot = new QWidget(panel.get());
            slot->setProperty("Tag", i);
            // A free slot is disabled and its button reads "...", the same state a slot returns to
            // when its document goes.
            slot->setEnabled(false);
            new QPushButton("...", slot);
        }
        list->ButtonPanel = panel.get();
    }
    // Items go first, because destroying one reaches back into the list and the item still holds a
    // raw pointer to its form. Only then may the forms and the list go.
    void TearDown() override
    {
        items.clear();
        forms.clear();
        list.reset();
        DocumentFixture::TearDown();
    }
    // Opens one more document as the search form does.
    TMultiFormsItem *openDocument(const QString &caption)
    {
        // Asked before anything is created, so a refused document leaves no form or item behind;
        // the caller gets null.
        if (list->TooManyForms())
            return nullptr;
        auto form = std::make_unique<QWidget>();
        form->setWindowTitle("Factura");
        auto item = std::make_unique<TMultiFormsItem>(list.get());
        item->EditForm = form.get();
        item->Connection = conn.get();
        item->SetCaption(caption);
        // The item must be in the list before it can be made current. After both calls it has its
        // index, panel and button and is the list's current item.
        list->NewItem(item.get());
        list->EngageCurrent(item.get());
        // Moving the owners does not change the objects' addresses, so the raw pointers held by
        // the item and the list stay valid.
        forms.push_back(std::move(form));
        items.push_back(std::move(item));
        return items.back().get();
    }
    QObject searchForm;
    std::unique_ptr<TVarsModule> module;
    std::unique_ptr<TMultiFormsObj> list;
    std::unique_ptr<QWidget> panel;
    std::vector<std::unique_ptr<QWidget>> forms;
    std::vector<std::unique_ptr<TMultiFormsItem>> items;
};

TEST_F(MultiFormsTest, SlotsFillFromTheLowestWithTheirColours)
{
    QVector<TMultiFormsItem *> opened;
    for (int i = 0; i < 8; ++i)
        opened << openDocument(QString("Doc %1").arg(i));
    EXPECT_EQ(list->ItemsCount(), 8);
    EXPECT_EQ(opened[0]->Index, 0);
    EXPECT_EQ(opened[7]->Index, 7);
    EXPECT_EQ(forms[0]->palette().color(QPalette::Window), DocumentColors[0]);
    EXPECT_EQ(forms[7]->palette().color(QPalette::Window), DocumentColors[7]);
    EXPECT_EQ(opened[7]->Button->text(), "Doc 7");
    EXPECT_TRUE(opened[7]->Panel->isEnabled());
    EXPECT_EQ(list->CurrentItem(), opened[7]);
    EXPECT_TRUE(opened[7]->Button->isChecked());
    EXPECT_FALSE(opened[6]->Button->isChecked()); // engaging one releases the other

    // The ninth is refused with a warning.
    EXPECT_EQ(openDocument("Doc 8"), nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Maxim 8 documente!");
    EXPECT_EQ(shown[0].caption, "ATENTIE !");

    // A freed slot goes back to "..." and is reused, with the same colour.
    QPointer<QWidget> slot2 = opened[2]->Panel.data();
    QPointer<QAbstractButton> button2 = opened[2]->Button.data();
    // Erasing runs the item's destructor, and that alone frees the slot. The form stays in forms,
    // so the next document is items[7] but forms[8], reached below as forms.back().
    items.erase(items.begin() + 2);
    EXPECT_EQ(list->ItemsCount(), 7);
    // The current document was in slot 7, not in the freed slot 2, yet removing an item leaves the
    // list with no current one.
    EXPECT_EQ(list->CurrentItem(), nullptr);
    EXPECT_FALSE(slot2->isEnabled());
    EXPECT_EQ(button2->text(), "...");
    EXPECT_FALSE(button2->isChecked());
    TMultiFormsItem *again = openDocument("Nou");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Index, 2);
    EXPECT_EQ(forms.back()->palette().color(QPalette::Window), DocumentColors[2]);
}

TEST_F(MultiFormsTest, SelectingADocumentSwitchesTheFramework)
{
    TMultiFormsItem *a = openDocument("A");
    TMultiFormsItem *b = openDocument("B");
    auto other = connect("FIRMA1");
    other->setObjectName("VexlConn_2");
    TVarsModule second(nullptr, other.get());
    second.setObjectName("DmFact");
    // From here b differs from the first document in both connection and module, so each part of
    // the switch can be told apart below.
    b->Connection = other.get();
    b->Modul = &second;
    // The document's record id: the first field of the form's data source.
    TVexlMemTable doc;
    doc.FieldDefs = {{"COD", TFieldType::LargeInt}};
    doc.CreateDataSet();
    doc.Append();
    doc.Fields(0)->SetValue(qint64(4711));
    doc.Post();
    // The data source is a child of b's form, which owns it and through which it can be reached;
    // the item itself holds no pointer to it.
    auto *baseDS = new TVexlDataSource(forms[1].get());
    baseDS->setObjectName("BaseDS");
    baseDS->SetDataSet(&doc);
    // Forgets the statements recorded while connecting and opening, so the scan below sees only
    // those that follow the selection.
    script->ClearCalls();
    list->SelectItem(b, true);
    EXPECT_EQ(MainConnection, other.get());
    EXPECT_EQ(module->current, &second);
    EXPECT_TRUE(forms[1]->isVisible());
    EXPECT_EQ(forms[1]->windowTitle(), "Factura  ***Module: VexlConn_2.DmFact");
    list->SelectItem(b, false); // the caption does not grow
    EXPECT_EQ(forms[1]->windowTitle(), "Factura  ***Module: VexlConn_2.DmFact");
    bool recIdSent = false;
    // One matching call is enough, but it has to be a procedure call on the second connection, the
    // one b was moved to.
    for (const TRecordedCall &c : script->Calls())
        if (c.Sql.contains("SET_RECID_DOC_LISTARE", Qt::CaseInsensitive))
            recIdSent = recIdSent || (c.Kind == "call" && c.Connection == 2);
    EXPECT_TRUE(recIdSent);

    // Releasing hides the current form; the next form is the highest slot, then the search form reloads.
    list->ReleaseCurrent();
    EXPECT_FALSE(forms[1]->isVisible());
    EXPECT_FALSE(b->Button->isChecked());
    // Slots 0 and 1 are taken by A and B, so the highest is 1 and B becomes current again.
    list->SetNextForm();
    EXPECT_EQ(list->CurrentItem(), b);
    // The table is a local and goes at the end of the test, while the data source lives with its
    // form until TearDown, so the link is cut first.
    baseDS->SetDataSet(nullptr);
    (void)a;
}

TEST_F(MultiFormsTest, AModuleThatDoesNotFollowDocumentsSaysSo)
{
    QStringList plain;
    // The lambda captures nothing and reaches the local list through this static pointer. The sink
    // is removed at the end because the list dies with the test.
    static QStringList *sink = nullptr;
    sink = &plain;
    SetPlainMessageSink([](const QString &t) { sink->append(t); });
    // A plain module, without the override TVarsModule has, so engaging a document ends in the
    // base method and its message.
    TVexlDBModule base;
    TMultiFormsObj l(&base, &searchForm);
    l.ButtonPanel = panel.get();
    TMultiFormsItem item(&l);
    l.NewItem(&item);
    l.EngageCurrent(&item);
    EXPECT_EQ(plain, QStringList({"SetCurrentModuleVar: not overrided!"}));
    SetPlainMessageSink(nullptr);
}

namespace {
struct ClosedListener : QObject {
    QVector<qintptr> closed;
    bool event(QEvent *e) override
    {
        // The message is checked before the cast, so only an event carrying it is read as a
        // TVexlMessageEvent; the rest goes to QObject.
        if (VexlMessageOf(e) == WM_VEXL_FORMCLOSED) {
            closed << static_cast<TVexlMessageEvent *>(e)->WParam;
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

TEST_F(MultiFormsTest, AFormClosedNewsReachesTheSearchFormThroughItsItem)
{
    ClosedListener sf;
    TMultiFormsObj l(module.get(), &sf);
    TMultiFormsItem item(&l);
    l.NewItem(&item);
    PostVexlMessage(&item, WM_VEXL_FORMCLOSED, 1234);
    // The news takes two steps: this delivers it to the item, which passes it on, and the next
    // call delivers what is then queued for the search form.
    QCoreApplication::sendPostedEvents(&item);
    QCoreApplication::sendPostedEvents(&sf);
    EXPECT_EQ(sf.closed, QVector<qintptr>({1234}));
}

// ---------------------------------------------------------------- data connection

TEST_F(ModulesTest, LookupSourcesByNumberGoThroughTheHost)
{
    // With no host function set, both lookups answer null instead of failing.
    EXPECT_EQ(DataConnectionByNumber(3), nullptr);
    EXPECT_EQ(OpenDataConnectionByNumber(3), nullptr);
    conn = connect("FIRMA1");
    MainConnection = conn.get();
    TVexlDBModule *shared = nullptr;
    TVexlDBModule::AllocModule(shared, conn.get());
    auto *info = new TVexlDBDataViewInfo(shared);
    info->ViewMode = vmSQL;
    info->GetViewClosed = true;
    info->SQL()->SetText("select codpers, nume from pers");
    TVexlDBDataConnection pers;
    pers.SetDataSet(info->GetView(1));
    // The function holds a reference to the local connection, so it has to be cleared before the
    // test ends.
    GetDataConnectionByNumber = [&](int n) { return n == 3 ? &pers : nullptr; };
    EXPECT_EQ(DataConnectionByNumber(4), nullptr);
    TVexlDataSet *ds = OpenDataConnectionByNumber(3);
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(ds->Active());
    // Exactly one open reached the server, so opening by number did not run the query twice.
    EXPECT_EQ(script->Statements({"open"}).filter("from pers", Qt::CaseInsensitive).size(), 1);
    GetDataConnectionByNumber = nullptr;
    pers.ReleaseDataConnection(); // the module goes with its last use
}

TEST_F(ModulesTest, ADataConnectionHoldsOneUseOfItsViewsModule)
{
    conn = connect("FIRMA1");
    MainConnection = conn.get();
    TVexlDBModule *shared = nullptr;
    TVexlDBModule::AllocModule(shared, conn.get());
    // Two uses are taken: one passes to the data connection with the view, the other stays with
    // the test and keeps the module alive after the release.
    TVexlDBModule::AllocModule(shared, conn.get());
    auto *info = new TVexlDBDataViewInfo(shared);
    info->setObjectName("VwArt");
    info->ViewMode = vmSQLTable;
    info->GetViewClosed = true;

    TVexlDBDataConnection dc;
    int connects = 0;
    dc.OnConnect = [&](TVexlDBDataConnection *) { ++connects; };
    dc.AutoConnect = false;
    dc.Loaded();
    EXPECT_EQ(connects, 0);
    dc.AutoConnect = true;
    dc.Loaded();
    EXPECT_EQ(connects, 1);

    TVexlMemTable plain;
    dc.SetDataSet(&plain); // no view: ignored
    EXPECT_EQ(dc.DataSet(), nullptr);
    // Watches the view, so the test can tell that releasing the connection destroyed it and did
    // not merely let go of it.
    QPointer<TVexlDBSQLTable> view = info->GetView(1);
    dc.SetDataSet(view);
    EXPECT_EQ(dc.DataSet(), view.data());
    EXPECT_EQ(dc.Module(), shared);
    ASSERT_NE(dc.Props(), nullptr);
    EXPECT_EQ(dc.Props()->Info(), info);

    // Drops the view and one use together, taking the count from 2 to 1. The second call below
    // finds no data set and must leave the count at 1.
    dc.ReleaseDataConnection();
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(dc.DataSet(), nullptr);
    EXPECT_EQ(shared->UseCount(), 1);
    dc.ReleaseDataConnection(); // nothing more to drop
    EXPECT_EQ(shared->UseCount(), 1);
    TVexlDBModule::ReleaseModule(shared);

    // A detailed view leaves the source as it was.
    TVexlDBModule::AllocModule(shared, conn.get());
    auto *detailed = new TVexlDBDataViewInfo(shared);
    detailed->Detailed = true;
    detailed->ViewMode = vmSQLTable;
    detailed->GetViewClosed = true;
    TVexlDBDataConnection dc2;
    // A refused view passes no use to dc2, so the single use from AllocModule is still the test's
    // own to release.
    dc2.SetDataSet(detailed->GetView(2));
    EXPECT_EQ(dc2.DataSet(), nullptr);
    EXPECT_EQ(dc2.Module(), nullptr);
    TVexlDBModule::ReleaseModule(shared);
}

#include "ModulesTest.moc"
