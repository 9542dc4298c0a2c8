// The lookup button over an in-memory view: the display text of a key, the search form opened by a
// click or a typed key, choosing, cancelling, refusing, and the painted layout.
#include "DbUtils.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestTrace.h"
#include "TextModules.h"
#include "VexlDBDataView.h"
#include "VexlDBEventProxy.h"
#include "VexlDBButtons.h"
#include "VexlDBLookup.h"
#include "VexlDBModule.h"
#include "VexlDBSearchTable.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Runs the lookup without a server: an in-memory view supplies three rows, and a scripted form
// takes the place of the search dialog. The fixture connects a one-record table and that view to
// the lookup through two data sources. Tests then change the key, click or type, and compare the
// lookup's text, the record's field and what the scripted form was given. Several hooks and flags
// are globals, so whatever a test sets must be put back by the test or by TearDown. The printer
// lets a failed comparison show a QString as readable text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A direct view whose rows come from memory in place of the server.
class MemoryView : public TVexlDBDirectDataView {
public:
    using TVexlDBDirectDataView::TVexlDBDirectDataView;
    // Must be filled before Open, since InternalOpen copies the rows into a new store; later
    // changes stay unseen until the view is opened again. Values follow the order of FieldDefs:
    // code, name, town.
    QVector<QVariantList> Rows;

protected:
    void InternalOpen() override
    {
        FieldDefs = {{"CODPART", TFieldType::Integer}, {"NUME", TFieldType::String, 30}, {"ORAS", TFieldType::String, 30}};
        auto store = std::make_shared<TRowStore>(FieldDefs);
        for (const QVariantList &row : Rows) {
            const int r = store->appendRow();
            // Runs over the row's own length, so a row shorter than the three fields leaves its
            // last columns unset.
            for (int c = 0; c < row.size(); ++c)
                store->setValue(r, c, row[c]);
        }
        SetStore(store);
    }
};

// A search form that moves the view to a scripted code and answers a scripted result.
class ScriptedSearchForm : public QWidget, public IVexlSearchForm {
public:
    // Not owned. ShowForm uses it whenever MoveTo is set, so SetView has to be called first.
    TVexlDBDataViewProps *Props = nullptr;
    // The CODPART to move the view to while the form is "open"; 0 leaves the view where it is.
    int MoveTo = 0;
    // What ShowForm returns: the tests use 1 for a chosen record and 2 for a cancelled search.
    int Result = 1;
    QChar Start;
    // Starts at -1, which no test uses as a key, so a code that was never handed over can be told
    // from a real one.
    qint64 InitCode = -1;
    int Shown = 0;
    void SetView(TVexlDBDataViewProps *props) override { Props = props; }
    void SetDrawEvents(const TVexlDBDrawTreeIconEvent &, const TVexlDBCheckNodeTypeEvent &,
                       const TVexlDBDrawACellEvent &) override
    {
    }
    void SetHiddenColl(int) override {}
    void SetSearchStart(QChar key) override { Start = key; }
    void SetSearchInitCode(qint64 code) override { InitCode = code; }
    qint64 SearchInitCode() const override { return InitCode; }
    QChar SearchStart() const override { return Start; }
    int HelpContext() const override { return 1; }
    void SetHelpContext(int) override {}
    // Returns at once, without an event loop. The view is moved before the result is given,
    // whatever that result is, so a cancelled search also leaves the view on another record, as a
    // user browsing the form would.
    int ShowForm(QObject *, int, int) override
    {
        ++Shown;
        if (MoveTo)
            Props->GetView()->Locate("CODPART", MoveTo);
        return Result;
    }
};

class DBLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        SetTraceSink(&trace);
        form = std::make_unique<QWidget>();
        form->setObjectName("FrmDoc");
        form->resize(400, 300);

        record = new TVexlMemTable(form.get());
        // LargeInt lets the record hold keys beyond 32 bits, which the whole-key test depends on.
        record->FieldDefs = {{"CODPART", TFieldType::LargeInt}, {"DEN", TFieldType::String, 20}};
        record->CreateDataSet();
        record->Append();
        record->FieldByName("CODPART")->SetValue(2);
        record->Post();
        recordSource = new TVexlDataSource(form.get());
        recordSource->SetDataSet(record);

        view = new MemoryView(form.get());
        // The record above holds key 2, so the lookup starts on the second row, "Dan" from "Iasi".
        view->Rows = {{1, "Ana", "Cluj"}, {2, "Dan", "Iasi"}, {3, "Ion", "Arad"}};
        view->Open();
        // Has no parent, so the form does not delete it; TearDown does.
        search = new ScriptedSearchForm;
        view->Props()->SetSearchForm(search);
        search->SetView(view->Props());
        viewSource = new TVexlDataSource(form.get());
        viewSource->SetDataSet(view);

        lookup = new TVexlDBLookup(form.get());
        lookup->setObjectName("LkPart");
        lookup->resize(200, 41);
        // Field names are given in lower case, and the display list with blanks around it, on
        // purpose: the first test expects them back trimmed and in upper case.
        lookup->SetLookupField("codpart");
        lookup->SetLookupDisplay(" nume;oras ");
        lookup->SetLookupSource(viewSource);
        lookup->SetDataSource(recordSource);
        lookup->SetDataField("codpart");
    }
    void TearDown() override
    {
        // The form goes first because it owns the view, which still refers to the search form
        // deleted next.
        form.reset();
        delete search;
        SetTraceSink(nullptr);
        DesignModeActive = false;
        // Hooks set by a test capture its local variables, so they must not survive into the next
        // test.
        EditRefusedHook = nullptr;
    }

    TraceRecorder trace;
    // Parent of the table, the view, the data sources and the lookup; the raw pointers below are
    // valid only while it lives.
    std::unique_ptr<QWidget> form;
    TVexlMemTable *record = nullptr;
    TVexlDataSource *recordSource = nullptr;
    MemoryView *view = nullptr;
    ScriptedSearchForm *search = nullptr;
    TVexlDataSource *viewSource = nullptr;
    TVexlDBLookup *lookup = nullptr;
};

TEST_F(DBLookupTest, ShowsTheDisplayFieldsOfItsKey)
{
    EXPECT_EQ(lookup->Prefix, "VXL_NButt");
    EXPECT_EQ(lookup->height(), 41);
    EXPECT_EQ(lookup->GetLookupDisplay(), "NUME;ORAS");
    EXPECT_EQ(lookup->GetDataField(), "CODPART");
    EXPECT_EQ(lookup->LookupShowOptions(), AllLookupShowOptions);
    EXPECT_TRUE(lookup->LookupEnabled());

    struct Case {
        QVariant key;
        const char *separator;
        QString text;
    };
    const Case cases[] = {
        {2, ";", "Dan;Iasi"},
        {3, "#", "Ion\rArad"},
        {9, ";", "Cod inexistent: 9"},
        {0, ";", "?"}, // key 0 is no key
        {QVariant(), ";", "?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Set before the key changes, so that the text built for the new key already uses it.
        lookup->Separator = c.separator;
        record->Edit();
        record->FieldByName("CODPART")->SetValue(c.key);
        record->Post();
        EXPECT_EQ(lookup->Text(), c.text);
    }
    // Without its view the lookup draws itself disabled.
    view->Close();
    EXPECT_FALSE(lookup->LookupEnabled());
}

// A key past the 32-bit range reaches the search form whole.
TEST_F(DBLookupTest, TheSearchFormGetsTheWholeKey)
{
    // Cut to 32 bits this would become 705032706, so any narrowing on the way to the form shows up
    // in InitCode.
    const qint64 big = Q_INT64_C(5000000002);
    record->Edit();
    record->FieldByName("CODPART")->SetValue(big);
    record->Post();
    // The big key is not among the rows; the form moves to row 1 so that the search ends on an
    // existing record.
    search->MoveTo = 1;
    lookup->Click();
    EXPECT_EQ(search->Shown, 1);
    EXPECT_EQ(search->InitCode, big);
}

TEST_F(DBLookupTest, ChoosingARecordWritesItsKey)
{
    int changes = 0, comebacks = 0, notices = 0;
    lookup->OnChange = [&] { ++changes; };
    lookup->OnComeback = [&] { ++comebacks; };
    TVexlDBEventStub stub;
    TVexlDBEventProxy proxy;
    proxy.SetStub(&stub);
    // The notice has to name the lookup itself as sender, along with the record's field that was
    // written.
    stub.OnFieldChanged = [&](QObject *sender, TVexlField *f) {
        ++notices;
        EXPECT_EQ(sender, lookup);
        EXPECT_EQ(f->FieldName(), "CODPART");
    };
    lookup->EventProxy = &proxy;

    search->MoveTo = 1;
    lookup->Click();
    EXPECT_EQ(search->Shown, 1);
    // A click passes character 13 as the search start; a typed key passes its own character
    // instead.
    EXPECT_EQ(search->Start, QChar(13));
    EXPECT_EQ(search->InitCode, 2); // the current key
    // The choice is written to the field but not posted: the record stays in edit state.
    EXPECT_EQ(record->State(), TDataSetState::dsEdit);
    EXPECT_EQ(record->FieldByName("CODPART")->AsInteger(), 1);
    EXPECT_EQ(lookup->Text(), "Ana;Cluj");
    EXPECT_EQ(lookup->ViewResult, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(comebacks, 1);
    EXPECT_EQ(notices, 1);

    // The same record again: nothing is chosen, the search still comes back.
    lookup->Click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(comebacks, 2);

    // A refused choice keeps the key.
    lookup->OnValidate = [](QObject *, bool &canPost) { canPost = false; };
    search->MoveTo = 3;
    lookup->Click();
    EXPECT_EQ(record->FieldByName("CODPART")->AsInteger(), 1);
    EXPECT_EQ(changes, 1);
    // The proxy is local to this test while the lookup lives until TearDown, so the link is cut
    // here.
    lookup->EventProxy = nullptr;
}

TEST_F(DBLookupTest, PlaybackColoursOnlyThePanel)
{
    QWidget panel(form.get());
    QStringList steps;
    VexlPlaybackHooks::PlaybackPanel = [&](QWidget *) { return &panel; };
    // Records each colour in hexadecimal, so the list shows both the colours and their order
    // relative to the step to the next panel.
    VexlPlaybackHooks::PaintPanelData = [&](QWidget *, TColor c) { steps << QString::number(c, 16); };
    VexlPlaybackHooks::ActivatePanelNext = [&](QWidget *) { steps << "next"; };
    const TColor colour = lookup->Color();
    // Even a cancelled search must run the whole sequence: paint, paint again, then move on to the
    // next panel.
    search->Result = 2;
    lookup->Click();
    VexlPlaybackHooks::PlaybackPanel = nullptr;
    VexlPlaybackHooks::PaintPanelData = nullptr;
    VexlPlaybackHooks::ActivatePanelNext = nullptr;
    EXPECT_EQ(steps, QStringList({"c9dfe4", "80c27c", "next"}));
    // With a playback panel present, the colours go to the panel and the lookup's own colour is
    // untouched.
    EXPECT_EQ(lookup->Color(), colour);
    EXPECT_EQ(search->Shown, 1);
}

TEST_F(DBLookupTest, CancelledSearchPutsTheKeyBack)
{
    // The view ends on "Ion;Arad" while the record still holds 2, so a text taken from the view's
    // current row would be wrong.
    search->MoveTo = 3;
    search->Result = 2;
    lookup->Click();
    EXPECT_EQ(search->Shown, 1);
    EXPECT_EQ(lookup->KeyValue(), 2);
    EXPECT_EQ(lookup->Text(), "Dan;Iasi"); // although the form moved the view
    EXPECT_EQ(record->FieldByName("CODPART")->AsInteger(), 2);
}

TEST_F(DBLookupTest, TypedDigitStartsTheSearch)
{
    // Cancelling keeps the record unchanged, so only the start character and the number of
    // searches matter here.
    search->Result = 2;
    QTest::keyClick(lookup, Qt::Key_5);
    EXPECT_EQ(search->Shown, 1);
    EXPECT_EQ(search->Start, QChar('5'));
    // The typed character is dropped after its search, so a later click starts with 13 again and
    // not with 5.
    EXPECT_EQ(lookup->SearchKey(), QChar(13)); // one search only
    QTest::keyClick(lookup, Qt::Key_K, Qt::ShiftModifier);
    EXPECT_EQ(search->Start, QChar('K'));
    QTest::keyClick(lookup, Qt::Key_Tab);
    // The digit and the letter account for the two searches; Tab adds none.
    EXPECT_EQ(search->Shown, 2);
}

TEST_F(DBLookupTest, NoSearchWhenTheRecordCannotEditOrTheDesignerIsOpen)
{
    QStringList refusals;
    EditRefusedHook = [&](TVexlField *, QObject *, const QString &m) { refusals << m; };
    // The edit is tried before the form is shown. Its exception does not leave Click: it ends up
    // as one call to EditRefusedHook, and the search never opens.
    record->BeforeEdit = [](TVexlDataSet *) { throw VexlException("Documentul este blocat"); };
    lookup->Click();
    EXPECT_EQ(search->Shown, 0);
    EXPECT_EQ(refusals.size(), 1);
    // Cleared so that the next click can be stopped by design mode alone.
    record->BeforeEdit = nullptr;

    DesignModeActive = true;
    lookup->Click();
    EXPECT_EQ(search->Shown, 0);
}

// A module that tells which record it was asked to show.
class ShowingModule : public TVexlDBModule {
public:
    using TVexlDBModule::TVexlDBModule;
    QStringList Shown;
    void ShowRecord(qint64 cod, const QString &fldName) override { Shown << fldName + "=" + QString::number(cod); }
};

struct InfoProvider : IVexlObjectInfoProvider {
    QStringList Shown;
    void ShowRecord(qint64 code, const QString &fieldName) override { Shown << fieldName + "=" + QString::number(code); }
};

TEST_F(DBLookupTest, RightClickShowsTheRecordBehindTheKey)
{
    ShowingModule module;
    // The lookup finds the module to ask through the view's parent, so the view is moved under it
    // for this test.
    view->setParent(&module);
    QTest::mouseClick(lookup, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(module.Shown, QStringList({"CODPART=2"}));

    // Tag 999 on the lookup and a false NormalRightClick each turn the right click off; the count
    // of 1 afterwards covers both.
    lookup->SetTag(999);
    QTest::mouseClick(lookup, Qt::RightButton, {}, QPoint(20, 20));
    lookup->SetTag(0);
    NormalRightClick = false;
    QTest::mouseClick(lookup, Qt::RightButton, {}, QPoint(20, 20));
    NormalRightClick = true;
    EXPECT_EQ(module.Shown.size(), 1);

    // An object code of a module's record goes to the object information.
    InfoProvider provider;
    ObjectInfoProvider = &provider;
    ShowingModule recordModule;
    record->setParent(&recordModule);
    // The provider receives "CodObiect", the part before the underscore, and the key 5 set
    // directly on the lookup.
    lookup->SetDataField("CodObiect_Part");
    lookup->SetKeyValue(5);
    lookup->ShowObjectInfo();
    ObjectInfoProvider = nullptr;
    EXPECT_EQ(provider.Shown, QStringList({"CodObiect=5"}));
    // Both modules are locals and would delete their children on leaving the test, so the table
    // and the view go back to the form first.
    record->setParent(form.get());
    view->setParent(form.get());
}

TEST_F(DBLookupTest, LayoutFollowsTheShowOptions)
{
    lookup->setText("Partener");
    lookup->resize(200, 41);
    TVexlDBLookupLayout l = lookup->Layout();
    EXPECT_EQ(l.Button, QRect(0, 0, 200, 41));
    // The caption starts 9 pixels in and runs to the right edge, 9 + 191 = 200. It ends at 4 + 14
    // = 18, and the text begins 4 pixels lower, at 22.
    EXPECT_EQ(l.Caption, QRect(9, 4, 191, 14));
    EXPECT_EQ(l.Text, QRect(9, 22, 191, 15));

    // Text below the button: the button loses 16 pixels of height.
    lookup->SetLookupShowOptions(lsoShowCaption | lsoShowText);
    l = lookup->Layout();
    EXPECT_EQ(l.Button, QRect(0, 0, 200, 25));
    // The button is now 41 - 16 = 25 high, and the text starts 4 pixels below it.
    EXPECT_EQ(l.Text.top(), 29);

    // Text to the right: the button keeps at least its caption.
    lookup->SetLookupShowOptions(lsoShowCaption | lsoShowText | lsoTextRight);
    lookup->SetTextToRightWidth(120);
    l = lookup->Layout();
    // QRect::right() is the last pixel inside the rectangle, so + 1 is the first one beyond the
    // button.
    EXPECT_EQ(l.Text.left(), l.Button.right() + 1);
    // The width left beside the text is 200 - 120 = 80.
    EXPECT_GE(l.Button.width(), 80);
    lookup->SetTextToRightWidth(195);
    // Only 200 - 195 = 5 pixels would remain, so the minimum applies: the width of the caption
    // plus 18.
    EXPECT_GE(lookup->Layout().Button.width(), lookup->fontMetrics().horizontalAdvance("Partener") + 18);

    // No pixels are compared; the test only requires that painting runs to its end.
    QImage img(lookup->size(), QImage::Format_ARGB32);
    lookup->render(&img); // paints without the image library
}

} // namespace
