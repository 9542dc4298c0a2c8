// The record navigator on a data-entry form over a master table whose network steps stay in memory:
// which buttons the options, the view's rights, the record's flags and its place enable; the two
// layouts; what each operation does to the table, the form and the two events; the default bar's
// buttons and their arrangement by height, and how the form base finds them.
#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestButtonPixels.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlDBDataView.h"
#include "VexlDBMasterTable.h"
#include "VexlDBNavigator.h"
#include "VexlEditForm.h"
#include "VexlImageSource.h"
#include "MultiForms.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Drives the navigator bar over tables held in memory and checks what each operation does to the
// data, the form and the bar itself. The fixture links a three-row view, its rights and a
// one-record master table to a form and its bar. Tests click buttons or call DoOperation, which
// end in the master's Net methods. Those log their names in calls, while the bar's two events fill
// before and after, and the message recorder supplies the answers to questions. Several switches
// are global, so TearDown resets them, and the bar is detached before its form is destroyed.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// A master table whose network steps act on its own rows; NetRefresh may find another code (as when
// another user changed the record) and NetPost may lose the current code.
class MemMaster : public TVexlDBMasterTable {
public:
    // Names of the Net steps in the order they ran. setCode and the plain data set calls add
    // nothing, so tests can compare the whole list.
    QStringList calls;
    // An invalid variant, the default, makes NetRefresh leave the record as it is.
    QVariant codeAfterRefresh;
    bool loseCodeOnPost = false;

    void NetRefresh() override
    {
        calls << QStringLiteral("NetRefresh");
        // The new code is posted and committed inside setCode, so the record is back in browsing
        // before NetEdit could follow.
        if (codeAfterRefresh.isValid())
            setCode(codeAfterRefresh);
    }
    void NetEdit() override
    {
        calls << QStringLiteral("NetEdit");
        Edit();
        SetNetState(TVexlDBNetState::dsNetEdit);
    }
    void NetPost() override
    {
        calls << QStringLiteral("NetPost");
        // Posting needs an open edit or insert; a NetPost that arrives while browsing goes
        // straight to the commit.
        if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert)
            TVexlDataSet::Post();
        CommitUpdates();
        SetNetState(TVexlDBNetState::dsNetBrowse);
        // Assigned on each post, so a successful one also clears a loss reported earlier.
        CurrCodeIsLost = loseCodeOnPost;
    }
    void NetCancel() override
    {
        calls << QStringLiteral("NetCancel");
        // Cancel drops the edit in progress, then CancelUpdates drops changes already posted but
        // not committed.
        Cancel();
        CancelUpdates();
        SetNetState(TVexlDBNetState::dsNetBrowse);
    }
    // Logs the call and keeps the row, so the tests judge a delete by the call list and by the
    // form closing.
    void NetDelete() override { calls << QStringLiteral("NetDelete"); }
    void NetAppend() override
    {
        calls << QStringLiteral("NetAppend");
        Append();
        SetNetState(TVexlDBNetState::dsNetInsert);
    }
    void NetNext() override
    {
        calls << QStringLiteral("NetNext");
        // Moves the cursor of the view and leaves the master's record alone, which is why the
        // tests read view.RecNo() after a move.
        CurrentViewDataset->Next();
    }
    void NetPrev() override
    {
        calls << QStringLiteral("NetPrev");
        CurrentViewDataset->Prior();
    }
    void setCode(const QVariant &code)
    {
        Edit();
        Fields(0)->SetValue(code);
        // The qualified name runs the data set's own Post, past any override in a class between,
        // so no network step gets into the log.
        TVexlDataSet::Post();
        CommitUpdates();
    }

protected:
    void InternalOpen() override
    {
        // The row store is built from FieldDefs, which must therefore be filled before Open. A
        // store that already exists is kept with its rows.
        if (!Store())
            SetStore(std::make_shared<TRowStore>(FieldDefs));
    }
};

class Form : public TVexlDBEditForm {
public:
    using TVexlDBEditForm::TVexlDBEditForm;
};

// The search form that opened a document in multi-document mode, as the navigator reaches it.
class SearchStub : public TVexlTitleForm, public IVexlSearchForm {
public:
    // Count the two calls the tests look at; the other overrides satisfy the interface with fixed
    // answers.
    int enabled = 0, blocked = 0;
    void EnableButtons() override { ++enabled; }
    void BlockControls() override { ++blocked; }
    void SetView(TVexlDBDataViewProps *) override {}
    void SetDrawEvents(const TVexlDBDrawTreeIconEvent &, const TVexlDBCheckNodeTypeEvent &, const TVexlDBDrawACellEvent &) override {}
    void SetHiddenColl(int) override {}
    void SetSearchStart(QChar) override {}
    void SetSearchInitCode(qint64) override {}
    qint64 SearchInitCode() const override { return -1; }
    QChar SearchStart() const override { return QChar(13); }
    int HelpContext() const override { return 0; }
    void SetHelpContext(int) override {}
    int ShowForm(QObject *, int, int) override { return 0; }
};

class Counting : public TVexlCustomizer {
public:
    // Static because the manager creates the instances and the test holds none at that moment. The
    // count carries over between tests, so it is reset before use.
    static inline int runs = 0;
    void Customize(QObject *) override { ++runs; }
};

class NavigatorTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        RecordMessages();
        GuiApplication = true; // the dialogs answer through the recorder
        // Questions are answered Yes unless a test installs its own answer, so operations that ask
        // do not stall or stop.
        answerBy = AnswerYesWhenOffered;
        TestMode = false;
        view.FieldDefs = {{QStringLiteral("COD"), TFieldType::LargeInt}};
        view.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            view.Append();
            view.Fields(0)->SetValue(i);
            view.Post();
        }
        view.First();
        // The rights start out complete; tests narrow them and then reattach the source so that
        // the bar applies them.
        info.EditMode = eoAdd | eoView | eoEdit | eoDelete;
        query = new TVexlDBSQLTable(&info);
        props = new TVexlDBDataViewProps(query);

        master.FieldDefs = {{QStringLiteral("COD"), TFieldType::LargeInt},
                            {QStringLiteral("DEN"), TFieldType::String, 20},
                            {QStringLiteral("Anulat"), TFieldType::Integer},
                            {QStringLiteral("Blocat"), TFieldType::Integer}};
        master.setObjectName(QStringLiteral("TblDoc"));
        master.SetCurrentView(props);
        master.CurrentViewDataset = &view;
        master.Open();
        // One committed record with code 1, the same code as the view's first row, so the master
        // and the view agree at the start.
        master.Append();
        master.Fields(0)->SetValue(1);
        master.TVexlDataSet::Post();
        master.CommitUpdates();
        master.calls.clear();

        form = std::make_unique<Form>();
        form->resize(400, 200);
        // The source and the bar are made as children of the form and go with it; the raw pointers
        // must not be used after form.reset().
        source = new TVexlDBDataSource(form.get());
        form->SetMainSource(source);
        nav = new TVexlDBDefNavigatorToolbar(form.get());
        // Only operations that reach their end are noted in after, whereas before also holds those
        // that were refused later on.
        nav->AfterOperation = [this](QObject *, TVexlDBNavigatorOperation op) { after << op; };
        nav->BeforeOperation = [this](QObject *, TVexlDBNavigatorOperation op) { before << op; };
        form->show();
        QApplication::processEvents();
        source->SetDataSet(&master);
        nav->SetDataSource(source);
    }
    void TearDown() override
    {
        // Reset here and not at the end of the tests, since a failed ASSERT leaves a test body
        // early.
        TestMode = false;
        ShutdownUnderWay = false;
        // The bar lets go of the data before the form, and with it the source, is destroyed.
        nav->SetDataSource(nullptr);
        form.reset();
        // Freed after the form, because the buttons draw their faces and glyphs from the library.
        if (imageLibrary)
            FreeImageLibrary();
        // The master drops its view before closing; the view and its info are fixture members and
        // still exist here.
        master.SetCurrentView(nullptr);
        master.Close();
        StopRecordingMessages();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    bool on(int kind) const { return nav->ButtonEnabled(kind); }
    bool visible(int kind) const { return nav->ButtonVisible(kind); }

    TVexlMemTable view;
    TVexlDBDataViewInfo info;
    TVexlDBSQLTable *query = nullptr;
    TVexlDBDataViewProps *props = nullptr;
    MemMaster master;
    std::unique_ptr<Form> form;
    TVexlDBDataSource *source = nullptr;
    TVexlDBDefNavigatorToolbar *nav = nullptr;
    QList<TVexlDBNavigatorOperation> before, after;
    bool imageLibrary = false;
};
} // namespace

TEST_F(NavigatorTest, ButtonsFollowOptionsRightsFlagsAndPlace)
{
    // Each row after the first changes a single thing from it, so a failing row points at one
    // rule. Edit, for example, is lost through the rights, the options, Anulat or Blocat, and each
    // of these has its own row.
    struct Case {
        const char *what;
        // These flags permit: a button whose flag is left out is disabled, despite the "no" in the
        // name.
        TVexlDBNavigateOptions options;
        TVexlDBEditMode mode;
        int anulat, blocat;
        int viewRow; // 1 first, 2 middle, 3 last
        bool add, edit, prev, next, del;
    } cases[] = {
        {"everything allowed, middle", noEdit | noNavigate | noInsert, eoAdd | eoView | eoEdit | eoDelete, 0, 0, 2, true, true, true, true, true},
        {"first record", noEdit | noNavigate | noInsert, eoAdd | eoView | eoEdit | eoDelete, 0, 0, 1, true, true, false, true, true},
        {"last record", noEdit | noNavigate | noInsert, eoAdd | eoView | eoEdit | eoDelete, 0, 0, 3, true, true, true, false, true},
        {"view lacks eoEdit", noEdit | noNavigate | noInsert, eoAdd | eoView | eoDelete, 0, 0, 2, true, false, true, true, true},
        {"no noEdit option", noNavigate | noInsert, eoAdd | eoView | eoEdit | eoDelete, 0, 0, 2, true, false, true, true, true},
        {"no noInsert option", noEdit | noNavigate, eoAdd | eoView | eoEdit | eoDelete, 0, 0, 2, false, true, true, true, true},
        {"view lacks eoAdd", noEdit | noNavigate | noInsert, eoView | eoEdit | eoDelete, 0, 0, 2, false, true, true, true, true},
        {"view lacks eoView", noEdit | noNavigate | noInsert, eoAdd | eoEdit | eoDelete, 0, 0, 2, true, true, false, false, true},
        {"no noNavigate option", noEdit | noInsert, eoAdd | eoView | eoEdit | eoDelete, 0, 0, 2, true, true, false, false, true},
        {"cancelled record", noEdit | noNavigate | noInsert, eoAdd | eoView | eoEdit | eoDelete, 1, 0, 2, true, false, true, true, true},
        {"locked record", noEdit | noNavigate | noInsert, eoAdd | eoView | eoEdit | eoDelete, 0, 1, 2, true, false, true, true, true},
        {"view lacks eoDelete", noEdit | noNavigate | noInsert, eoAdd | eoView | eoEdit, 0, 0, 2, true, true, true, true, false},
    };
    // A Delete button for the bar, which the default bar does not carry.
    auto *del = new TVexlGlassButton(nav, mkDelete);
    del->setObjectName(QStringLiteral("BDelete"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        info.EditMode = k.mode;
        master.Edit();
        master.FieldByName(QStringLiteral("Anulat"))->SetValue(k.anulat);
        master.FieldByName(QStringLiteral("Blocat"))->SetValue(k.blocat);
        // Posted through the base class, so setting up the flags runs no network step.
        master.TVexlDataSet::Post();
        view.First();
        if (k.viewRow == 2)
            view.Next();
        else if (k.viewRow == 3)
            view.Last();
        // Attaching the same source again would not be an activation; detaching first makes the
        // next call one.
        nav->SetDataSource(nullptr);
        nav->SetNavigateOptions(k.options);
        nav->SetDataSource(source); // the link becomes active: options applied
        EXPECT_EQ(on(mkPlus), k.add);
        EXPECT_EQ(on(mkEdit), k.edit);
        EXPECT_EQ(on(mkPrev), k.prev);
        EXPECT_EQ(on(mkNext), k.next);
        // A change of the data set enables Delete by the rights and a non-empty table.
        master.Refilter();
        EXPECT_EQ(on(mkDelete), k.del);
        EXPECT_EQ(on(mkEdit), k.edit); // a cancelled or locked record stays closed to editing
    }
    // An inactive source disables the whole bar; only Close still acts.
    nav->SetDataSource(nullptr);
    EXPECT_FALSE(nav->isEnabled());
}

TEST_F(NavigatorTest, LayoutsFollowTheEditingStateAndSkipNavigate)
{
    // Save shares its place with Close, and Cancel shares its place with Edit, so each layout
    // shows one button of each pair.
    EXPECT_TRUE(visible(mkClose));
    EXPECT_TRUE(visible(mkEdit));
    EXPECT_FALSE(visible(mkSave));
    EXPECT_FALSE(visible(mkCancel));
    EXPECT_TRUE(visible(mkPlus) && visible(mkPrev) && visible(mkNext));

    nav->BtnEdit()->Click();
    // The record is refreshed before it is opened for editing, so the edit starts from current
    // data and a changed code can still be refused.
    EXPECT_EQ(master.calls, QStringList({"NetRefresh", "NetEdit"}));
    EXPECT_TRUE(visible(mkSave) && on(mkSave));
    EXPECT_TRUE(visible(mkCancel) && on(mkCancel));
    EXPECT_FALSE(visible(mkClose));
    EXPECT_FALSE(visible(mkEdit));
    EXPECT_FALSE(on(mkEdit));
    EXPECT_EQ(before, QList<TVexlDBNavigatorOperation>({nopEdit}));
    EXPECT_EQ(after, QList<TVexlDBNavigatorOperation>({nopEdit}));

    nav->BtnSave()->Click();
    EXPECT_TRUE(visible(mkClose));
    EXPECT_FALSE(visible(mkSave));
    EXPECT_TRUE(on(mkEdit));

    // Esc presses the cancel button that is shown: Renunt while editing.
    nav->BtnEdit()->Click();
    QApplication::setActiveWindow(form.get());
    // Cleared so that the list holds just what Esc causes. Had Esc reached Close, the form would
    // have been hidden as well.
    master.calls.clear();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(master.calls, QStringList({"NetCancel"}));
    EXPECT_TRUE(form->isVisible());

    // A form that skips navigation never shows Previous, Next or Add.
    form->SkipNavigate = true;
    // Edit and View switch the layout without running an operation, so both layouts are rebuilt
    // with the flag set.
    nav->Edit();
    EXPECT_FALSE(visible(mkPlus) || visible(mkPrev) || visible(mkNext));
    nav->View();
    EXPECT_FALSE(visible(mkPlus) || visible(mkPrev) || visible(mkNext));
}

TEST_F(NavigatorTest, CancelOfANewRecordReportsCancelAppendAndCloses)
{
    nav->BtnAdd()->Click();
    EXPECT_EQ(master.NetState(), TVexlDBNetState::dsNetInsert);
    nav->BtnRenunt()->Click();
    EXPECT_TRUE(master.calls.contains("NetCancel"));
    // Cancelling an insert is reported as nopCancelAppend, not as the nopCancel of an existing
    // record, so handlers can tell the two apart.
    EXPECT_EQ(after, QList<TVexlDBNavigatorOperation>({nopAppend, nopCancelAppend}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(nav->BtnIesire()->isVisible(), false); // hidden with its form, browsing layout restored
    // isVisibleTo ignores the hidden form and gives the button's own state within the bar;
    // isVisible would be false here for either layout.
    EXPECT_FALSE(nav->BtnRenunt()->isVisibleTo(nav));
}

TEST_F(NavigatorTest, CancelOfAnExistingRecordKeepsTheFormAndARefusalIsNoted)
{
    nav->BtnEdit()->Click();
    // Without a change there would be nothing to ask about, and the cancel could not be refused.
    master.FieldByName(QStringLiteral("DEN"))->SetValue(QStringLiteral("schimbat"));
    answerBy = [](const ShownMessage &) { return int(mrNo); }; // keep the changes
    nav->BtnRenunt()->Click();
    EXPECT_TRUE(nav->CancelAborted);
    EXPECT_FALSE(master.calls.contains("NetCancel"));
    EXPECT_TRUE(form->isVisible());

    answerBy = AnswerYesWhenOffered;
    // The same cancel, now confirmed, has to clear CancelAborted again, or a caller would still
    // see the earlier refusal.
    nav->DoOperation(nopCancel);
    EXPECT_FALSE(nav->CancelAborted);
    EXPECT_TRUE(master.calls.contains("NetCancel"));
    EXPECT_EQ(after.last(), nopCancel);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(NavigatorTest, DeleteOfARecordBeingInsertedCancelsItInstead)
{
    nav->DoOperation(nopAppend);
    // The new record has not been posted, so there is nothing to delete yet: the operation turns
    // into a cancel, and the form closes as it does for BtnRenunt.
    nav->DoOperation(nopDelete);
    EXPECT_FALSE(master.calls.contains("NetDelete"));
    EXPECT_TRUE(master.calls.contains("NetCancel"));
    EXPECT_FALSE(form->isVisible());

    // An existing record is deleted on the server and the form closes.
    form->show();
    // The cancelled insert is wiped from the log. The table is browsing again, so this delete
    // takes the NetDelete route.
    master.calls.clear();
    nav->DoOperation(nopDelete);
    EXPECT_EQ(master.calls, QStringList({"NetDelete"}));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(NavigatorTest, EditRefusesARecordWhoseCodeChangedReadAs64Bits)
{
    // The two codes share their low 32 bits: only a 64-bit read sees the change.
    master.setCode(QVariant(qint64(1) + (qint64(1) << 32)));
    // The code held is 4294967297 and the refreshed one is 1. Cut to 32 bits both read 1, and the
    // edit would go ahead on another record.
    master.codeAfterRefresh = qint64(1);
    nav->BtnEdit()->Click();
    // The operation ends after the refresh, so NetEdit does not run and the record is not opened.
    EXPECT_EQ(master.calls, QStringList({"NetRefresh"}));
    EXPECT_EQ(messages, QStringList({"Inregistrarea curenta nu este disponibila pentru editare"}));
    EXPECT_EQ(shown.first().type, mtWarning);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(after.isEmpty()); // AfterOperation does not fire
    // BeforeOperation has already fired by the time the refresh shows the new code, so a handler
    // cannot count on a matching AfterOperation.
    EXPECT_EQ(before, QList<TVexlDBNavigatorOperation>({nopEdit}));
}

TEST_F(NavigatorTest, PostWarnsWhenTheCodeIsLostAndSaysReadyInTestMode)
{
    TestMode = true;
    nav->DoOperation(nopEdit);
    master.FieldByName(QStringLiteral("DEN"))->SetValue(QStringLiteral("x"));
    nav->DoOperation(nopPost);
    // One message for the edit and one for the post.
    EXPECT_EQ(messages, QStringList({"Gata!", "Gata!"}));
    EXPECT_EQ(shown.last().type, mtInformation);
    EXPECT_TRUE(form->isVisible());

    clearMessages();
    // Switched off so that the warning about the lost code is the single message in the list.
    TestMode = false;
    nav->DoOperation(nopEdit);
    master.loseCodeOnPost = true;
    // The edit has just added nopEdit; once that is cleared, an empty list shows that the failed
    // post raised no AfterOperation.
    after.clear();
    nav->DoOperation(nopPost);
    EXPECT_EQ(messages, QStringList({"Inregistrarea curenta nu este disponibila pentru editare"}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(after.isEmpty());
}

TEST_F(NavigatorTest, MovesAskToSaveAndSkippedEventsStillRunTheOperation)
{
    // Silences the two events and nothing else: the moves below still reach the table.
    nav->SkipAfterBeforOp = true;
    nav->BtnNext()->Click();
    EXPECT_EQ(view.RecNo(), 2);
    nav->BtnPrev()->Click();
    EXPECT_EQ(view.RecNo(), 1);
    EXPECT_EQ(master.calls, QStringList({"NetNext", "NetPrev"}));
    EXPECT_TRUE(before.isEmpty() && after.isEmpty());

    // Unsaved changes: the question answered Cancel stops the move.
    nav->SkipAfterBeforOp = false;
    nav->DoOperation(nopEdit);
    master.FieldByName(QStringLiteral("DEN"))->SetValue(QStringLiteral("y"));
    answerBy = [](const ShownMessage &) { return int(mrCancel); };
    master.calls.clear();
    nav->DoOperation(nopNext);
    // Cancel means neither saving, discarding nor moving, so no Net step runs and the edit stays
    // open.
    EXPECT_TRUE(master.calls.isEmpty());
    EXPECT_EQ(view.RecNo(), 1);

    // During an automatic shutdown the moves and Add do nothing; Close and Save stay usable.
    ShutdownUnderWay = true;
    // The log was cleared before the refused move, so a step started by either click would show up
    // in it.
    nav->ClickMe(mkNext);
    nav->ClickMe(mkPlus);
    EXPECT_TRUE(master.calls.isEmpty());
    nav->ClickMe(mkEdit);
    EXPECT_FALSE(on(mkEdit));
}

TEST_F(NavigatorTest, CustomizersAreMadeForTheBarClassAndKeptOnce)
{
    CustomizersManager.RegisterCustomizer<TVexlDBDefNavigatorToolbar, Counting>();
    Counting::runs = 0;
    // Made after the registration, because a bar collects its customizers when it is constructed.
    auto bar = std::make_unique<TVexlDBDefNavigatorToolbar>();
    // The registration is withdrawn at once so that later bars are unaffected; the new bar keeps
    // the customizer it has already received.
    CustomizersManager.Clear();
    ASSERT_EQ(bar->CustomizerCount(), 1);
    TVexlCustomizer *c = bar->Customizer(0);
    // Neither a customizer already in the list nor null is added, so the count stays at 1.
    bar->AddCustomizer(c);
    bar->AddCustomizer(nullptr);
    EXPECT_EQ(bar->CustomizerCount(), 1);
    bar->SetDataSource(source); // active: the customizers run
    // A lower bound, since attaching may run the customizers more than once.
    EXPECT_GE(Counting::runs, 1);
    EXPECT_EQ(nav->CustomizerCount(), 0); // made before the registration
}

TEST_F(NavigatorTest, TheDefaultBarsButtonsAndTheirPlacesByHeight)
{
    struct Btn {
        TVexlGlassButton *b;
        int kind;
        const char *name;
    } buttons[] = {{nav->BtnSave(), mkSave, "BSave"},     {nav->BtnEdit(), mkEdit, "BEdit"},
                   {nav->BtnIesire(), mkClose, "BClose"}, {nav->BtnRenunt(), mkCancel, "BCancel"},
                   {nav->BtnPrev(), mkPrev, "BPrev"},     {nav->BtnAdd(), mkPlus, "BAdd"},
                   {nav->BtnNext(), mkNext, "BNext"}};
    for (const Btn &k : buttons) {
        EXPECT_EQ(k.b->objectName(), QString::fromLatin1(k.name));
        EXPECT_EQ(int(k.b->Kind()), k.kind);
        // Looking a button up by kind must return the very object that the named accessor gives.
        EXPECT_EQ(nav->Button(k.kind), k.b);
        EXPECT_TRUE(k.b->FaraAddWiz);
    }
    EXPECT_EQ(nav->objectName(), QStringLiteral("Toolbar"));
    EXPECT_EQ(nav->BtnSave()->text(), QStringLiteral("Salve&z"));
    EXPECT_EQ(nav->BtnIesire()->ModalResult(), int(mrCancel));
    // Both buttons answer Esc, which works because the layouts show one of them at a time.
    EXPECT_TRUE(nav->BtnIesire()->Cancel() && nav->BtnRenunt()->Cancel());
    // Close carries a modal result and Renunt carries none, in keeping with the form staying open
    // after a cancelled edit.
    EXPECT_EQ(nav->BtnRenunt()->ModalResult(), 0);
    // The caption is hidden, yet the text is still set and keeps its marked letter.
    EXPECT_FALSE(nav->BtnAdd()->CaptionVisible());
    EXPECT_EQ(nav->BtnAdd()->text(), QStringLiteral("&a"));
    EXPECT_EQ(nav->BtnNext()->toolTip(), QStringLiteral("Urmatoarea#<Alt U>"));

    // The real button face: its height places the buttons.
    CreateImageLibrary();
    imageLibrary = true;
    const int h = TVexlDBDefNavigatorToolbar::FaceButtonHeight();
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    for (int height : {66, 90}) {
        nav->resize(152, height);
        nav->ArrangeButtons(); // the face came after the last arrangement
        // Two rows of height h with a gap of 3 are centred, and the division rounds down. With h =
        // 21 and height 66, (66 - 42 - 3) / 2 gives 10.
        const int top = (height - 2 * h - 3) / 2;
        EXPECT_EQ(nav->BtnIesire()->geometry(), QRect(4, top, 90, h));
        // The same rectangle as Close, and Renunt likewise repeats Edit's: the pairs overlap and
        // the layout decides which one is seen.
        EXPECT_EQ(nav->BtnSave()->geometry(), QRect(4, top, 90, h));
        EXPECT_EQ(nav->BtnEdit()->geometry(), QRect(4, top + h + 3, 90, h));
        EXPECT_EQ(nav->BtnRenunt()->geometry(), QRect(4, top + h + 3, 90, h));
        // Centred on its own height of 19: 23 at height 66 and 35 at height 90.
        EXPECT_EQ(nav->BtnAdd()->geometry(), QRect(99, (height - 19) / 2, 21, 19));
        EXPECT_EQ(nav->BtnPrev()->geometry(), QRect(99, top, 21, 19));
        // The small button ends level with the lower row. With h = 21 and top = 10 it starts at 36
        // and ends at 55, as the row does.
        EXPECT_EQ(nav->BtnNext()->geometry(), QRect(99, top + h + 3 + h - 19, 21, 19));
        nav->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/navigator_%1.png").arg(height));
    }
}

TEST_F(NavigatorTest, EachButtonDrawsItsOwnGlyphBesideItsCaption)
{
    CreateImageLibrary();
    imageLibrary = true;
    nav->resize(152, 66);
    nav->ArrangeButtons();
    TVexlGlassButton *all[] = {nav->BtnSave(), nav->BtnEdit(), nav->BtnIesire(), nav->BtnRenunt(),
                               nav->BtnPrev(), nav->BtnAdd(), nav->BtnNext()};
    for (TVexlGlassButton *b : all) {
        // Put all seven into one state, since the current layout hides some of them and the
        // record's place disables others.
        b->setEnabled(true);
        b->setVisible(true);
    }
    for (TVexlGlassButton *b : all) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(ButtonPixels::DrawsGlyph(b));
        const QRect glyph = ButtonPixels::GlyphRect(b);
        EXPECT_TRUE(b->rect().contains(glyph));
        if (b->CaptionVisible()) {
            const QRect caption = ButtonPixels::CaptionRect(b);
            // Checked first because an empty rectangle intersects nothing, and the overlap check
            // below would then pass without a caption.
            EXPECT_FALSE(caption.isEmpty());
            EXPECT_FALSE(caption.intersects(glyph)) << "caption over the glyph";
            EXPECT_TRUE(b->rect().contains(caption));
        }
    }
    // Buttons of one size tell themselves apart.
    const QList<QList<TVexlGlassButton *>> sameSize = {{nav->BtnPrev(), nav->BtnAdd(), nav->BtnNext()},
                                                       {nav->BtnSave(), nav->BtnEdit(), nav->BtnIesire(), nav->BtnRenunt()}};
    // Starting j after i compares each pair once and no button with itself: three pairs among the
    // small buttons and six among the large ones.
    for (const auto &group : sameSize)
        for (int i = 0; i < group.size(); ++i)
            for (int j = i + 1; j < group.size(); ++j)
                EXPECT_FALSE(ButtonPixels::SameGlyph(group[i], group[j]))
                    << group[i]->objectName().toStdString() << " and " << group[j]->objectName().toStdString();
}

TEST_F(NavigatorTest, TheFormBaseFindsTheBarsButtonsAndLeavesThemOutOfItsRegistry)
{
    // Add is enabled by the view's rights: the form reads it through the bar.
    EXPECT_TRUE(form->HasBtnAdd());
    // Add is missing from the rights now. The bar is detached and attached again because it
    // applies them on activation.
    info.EditMode = eoView | eoEdit;
    nav->SetDataSource(nullptr);
    nav->SetDataSource(source);
    EXPECT_FALSE(form->HasBtnAdd());

    nav->BtnIesire()->setEnabled(false);
    // The form must be able to enable Close even while the program is shutting down, or it could
    // not be left.
    ShutdownUnderWay = true;
    form->EnableBtnIesire();
    EXPECT_TRUE(nav->BtnIesire()->isEnabled());

    // Disabling and enabling the form gives the bar's buttons no remembered states.
    nav->BtnSave()->setEnabled(false);
    // If the form remembered the bar's buttons, it would note Save as disabled here and put that
    // state back over the change made in between.
    form->setEnabled(false);
    nav->BtnSave()->setEnabled(true);
    form->setEnabled(true);
    EXPECT_TRUE(nav->ButtonEnabled(mkSave));

    // The texts go by position: the fourth becomes the caption of Renunt and the sixth the hint of
    // Add.
    nav->SetDefaultTexts("S", "M", "I", "R", "p", "a", "u");
    EXPECT_EQ(nav->BtnRenunt()->text(), QStringLiteral("R"));
    EXPECT_EQ(nav->BtnAdd()->toolTip(), QStringLiteral("a"));
}

TEST_F(NavigatorTest, ASavedMultiDocumentRefreshesTheRecordOfItsSearchForm)
{
    SearchStub search;
    TMultiFormsObj list(nullptr, &search);
    auto *item = new TMultiFormsItem(&list);
    // The item ties the form to the view whose record is to be refreshed, and through the list to
    // the search form.
    item->View = props;
    form->MultiFormItem = item;
    int refreshed = 0;
    // Used as a probe: the view raises it when the saved record is read again, so the count equals
    // the number of refreshes.
    info.OnCustomizeSqlText = [&](QObject *) { ++refreshed; };
    nav->DoOperation(nopEdit);
    nav->DoOperation(nopPost);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(search.enabled, 1);

    // While the program closes by itself an operation first blocks the search form's controls, and
    // the saved document no longer updates it.
    ShutdownUnderWay = true;
    // Nothing is being edited any more, so this post tests the shutdown rules alone: the controls
    // are blocked once and the refresh count stays at 1.
    nav->DoOperation(nopPost);
    EXPECT_EQ(search.blocked, 1);
    EXPECT_EQ(refreshed, 1);
    ShutdownUnderWay = false;
    // The form lets go of the item before it is deleted, and the item goes before the list it was
    // made for.
    form->MultiFormItem = nullptr;
    delete item;
}

// The default bar sits in a lowered bevel: a shadow line above and on the left, a light one below
// and on the right, around the bar's own colour.
TEST_F(NavigatorTest, TheDefaultBarHasALoweredOuterBevel)
{
    nav->resize(152, 66);
    const QImage img = nav->grab().toImage();
    const int w = img.width(), h = img.height();
    const QColor shadow(0xA0, 0xA0, 0xA0), light(Qt::white), face = ToQColor(nav->Color());
    // If the bar's colour matched either line, the probes could not tell the bevel from the
    // surface.
    ASSERT_NE(face, shadow);
    ASSERT_NE(face, light);
    // On a 152 by 66 image the outermost pixels must be bevel, while (76, 1) must already be the
    // bar's colour, so the top line is one pixel thick. (149, 33) lies to the right of the
    // buttons.
    struct Probe {
        QPoint at;
        QColor expected;
    } probes[] = {{{w / 2, 0}, shadow},     {{0, h / 2}, shadow},  {{w / 2, h - 1}, light},
                  {{w - 1, h / 2}, light},   {{w - 3, h / 2}, face}, {{w / 2, 1}, face}};
    for (const Probe &p : probes)
        EXPECT_EQ(img.pixelColor(p.at), p.expected) << p.at.x() << "," << p.at.y();
}
