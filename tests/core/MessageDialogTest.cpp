#include "Globals.h"
#include "MessageDialog.h"
#include "TestTrace.h"
#include "TextModules.h"

#include <QStringList>
#include <gtest/gtest.h>

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GuiApplication = true;
        SetTraceSink(&sink);
        SetMessagePresenter([this](const TMessagePlan &plan) {
            plans.push_back(plan);
            return TMessageOutcome{answer, tick};
        });
    }
    void TearDown() override
    {
        SetMessagePresenter({});
        SetTraceSink(nullptr);
        ClearDontShowAgainList();
        UnattendedDialogs = TUnattendedDialogs();
        GuiApplication = false;
        TestMode = false;
        ForgetMaskedSecrets();
    }
    TraceRecorder sink;
    std::vector<TMessagePlan> plans;
    int answer = mrOk;
    bool tick = false;
};

TEST_F(MessageDialogTest, NothingShownWithoutAnInteractiveProgramOrText)
{
    GuiApplication = false;
    EXPECT_EQ(MessageDialog("x", "", mtError, btn(mbOK), mbOK), mrNone);
    GuiApplication = true;
    EXPECT_EQ(MessageDialog("   \r\n ", "", mtError, btn(mbOK), mbOK), mrNone);
    EXPECT_TRUE(plans.empty());
    // A failure is never hidden, whatever its text.
    EXPECT_EQ(MessageDialog("Integer overflow", "", mtError, btn(mbOK), mbOK), mrOk);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].DisplayText, "Integer overflow");
}

TEST_F(MessageDialogTest, TextNormalisation)
{
    struct {
        QString in, out;
    } cases[] = {
        {"Linia 1##Linia 2", "Linia 1\rLinia 2"},
        {"A#B", "A\rB"},
        {"A\r\nB", "A\rB"},          // CR LF becomes "#" and then a break
        {"#A`B`#", "AB"},            // leading breaks go, a trailing break goes, backquotes go
        {"A\rB#C", "A\rB#C"},        // a text that holds a CR keeps its "#"
        {"  A  ", "A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeMessageText(c.in), c.out) << qPrintable(c.in);
}

TEST_F(MessageDialogTest, UniqueEntriesShareTheirMemory)
{
    QString display, entry;
    SplitUniqueEntry("<UNICExport realizat in fisierulUNIC>Export realizat in fisierul ## a.xls", display, entry);
    EXPECT_EQ(entry, "Export realizat in fisierul");
    EXPECT_EQ(display, "Export realizat in fisierul ## a.xls");

    answer = mrYes;
    tick = true;
    EXPECT_EQ(MessageDialog("<UNICStergUNIC>Sterg fisierul a?", "", mtConfirmation, mbYesNo, mbYes), mrYes);
    tick = false;
    answer = mrNo;
    // Same marked part, another tail: answered from memory without showing.
    EXPECT_EQ(MessageDialog("<UNICStergUNIC>Sterg fisierul b?", "", mtConfirmation, mbYesNo, mbYes), mrYes);
    EXPECT_EQ(plans.size(), 1u);
    // A hidden box (HelpCtx -1) never remembers.
    tick = true;
    EXPECT_EQ(MessageDialog("Alt mesaj", "", mtConfirmation, mbYesNo, mbYes, -1), mrNo);
    EXPECT_FALSE(plans.back().ShowDontShowAgain);
    int r;
    EXPECT_FALSE(RememberedAnswer("Alt mesaj", r));
}

TEST_F(MessageDialogTest, ButtonsEscapeAndTitle)
{
    struct {
        TMsgDlgButtons set;
        int escape, count, minBaza;
        bool ok;
    } cases[] = {
        {mbYesNoCancel, mbCancel, 3, 320, false},
        {mbYesNo, mbNo, 2, 0, false},
        {btn(mbOK), mbOK, 1, 0, true},
        {mbOKCancel, mbCancel, 2, 0, true},
        {btn(mbAbort), mbOK, 2, 0, true}, // nothing pressable: OK is added
    };
    for (const auto &c : cases) {
        const TMessagePlan p = PlanMessage("x", "", mtWarning, c.set, mbYes, 0, false);
        EXPECT_EQ(p.EscapeButton, c.escape) << c.set;
        EXPECT_EQ(p.ButtonCount, c.count) << c.set;
        EXPECT_EQ(p.MinBaza, c.minBaza) << c.set;
        EXPECT_EQ(p.ShowOk, c.ok) << c.set;
    }
    EXPECT_EQ(PlanMessage("x", "", mtError, btn(mbOK), mbOK, 0, false).Title, "Eroare !");
    EXPECT_EQ(PlanMessage("x", "`Titlu`", mtError, btn(mbOK), mbOK, 0, false).Title, "Titlu");
    EXPECT_EQ(PlanMessage("x", "", mtCustom, btn(mbOK), mbOK, 0, false).Title, "");
    EXPECT_EQ(PlanMessage("x", "", mtInformation, btn(mbOK), mbOK, -1, false).HelpContext, 0);
    EXPECT_EQ(PlanMessage("x", "", mtInformation, btn(mbOK), mbOK, -7, false).HelpContext, 7);
}

TEST_F(MessageDialogTest, TitlesFollowTheControlTexts)
{
    CreateTextModules();
    MLCtrl32->applyTexts({{"mlEroare1", "Error !"}});
    RefreshMessageTypeCaptions();
    EXPECT_EQ(PlanMessage("x", "", mtError, btn(mbOK), mbOK, 0, false).Title, "Error !");
    FreeTextModules();
    MessageTypeCaptions[mtError] = "Eroare !";
}

TEST_F(MessageDialogTest, UnattendedAnswersAndAutoClose)
{
    UnattendedDialogs.AutoAnswer = true;
    EXPECT_EQ(MessageDialog("q", "", mtConfirmation, mbYesNo, mbNo), mrYes);
    EXPECT_EQ(MessageDialog("q", "", mtConfirmation, btn(mbOK) | btn(mbYes), mbOK), mrOk);
    EXPECT_EQ(MessageDialog("q", "", mtConfirmation, btn(mbRetry) | btn(mbCancel), mbRetry), mrRetry);
    EXPECT_EQ(MessageDialog("q", "", mtConfirmation, btn(mbCancel), mbCancel), mrCancel);
    EXPECT_TRUE(plans.empty());
    UnattendedDialogs.AutoAnswer = false;

    // One call auto-closes after two short ticks; afterwards the settings are as before.
    MessageDialogUnattended("info", "", mtInformation, btn(mbOK), mbOK);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].AutoCloseMs, 500);
    EXPECT_FALSE(UnattendedDialogs.AutoClose);
    EXPECT_EQ(UnattendedDialogs.AutoCloseTenths, 100);
    MessageDialog("error later", "", mtError, btn(mbOK), mbOK);
    EXPECT_EQ(plans.back().AutoCloseMs, 0); // a later error does not close itself
    // A question with two buttons never auto-closes.
    UnattendedDialogs.AutoClose = true;
    MessageDialog("q", "", mtConfirmation, mbYesNo, mbYes);
    EXPECT_EQ(plans.back().AutoCloseMs, 0);
}

TEST_F(MessageDialogTest, TraceMirrorAndQuietTestRuns)
{
    MessageDialog("Salvat#OK", "Info", mtInformation, btn(mbOK), mbOK);
    ASSERT_FALSE(sink.lines.isEmpty());
    EXPECT_EQ(sink.lines.last(), "Info|Salvat\rOK");
    TestMode = true;
    sink.quiet = true;
    const size_t shown = plans.size();
    EXPECT_EQ(MessageDialog("only traced", "", mtInformation, btn(mbOK), mbOK), mrNone);
    EXPECT_EQ(plans.size(), shown);
    MessageDialog("a question", "", mtConfirmation, mbYesNo, mbYes); // two buttons: still shown
    EXPECT_EQ(plans.size(), shown + 1);
}

TEST_F(MessageDialogTest, PasswordsNeverReachTheMessageOrTheTrace)
{
    AddMaskedSecret("S3cr3t#pw");
    MessageDialog("Conexiune refuzata pentru parola S3cr3t#pw", "", mtError, btn(mbOK), mbOK);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_FALSE(plans[0].DisplayText.contains("S3cr3t"));
    EXPECT_TRUE(plans[0].DisplayText.contains("***"));
    for (const QString &line : sink.lines)
        EXPECT_FALSE(line.contains("S3cr3t")) << qPrintable(line);
    TraceLine("CREATE USER x PASSWORD 'S3cr3t#pw'");
    EXPECT_EQ(sink.lines.last(), "CREATE USER x PASSWORD '***'");
}

TEST_F(MessageDialogTest, AddedOkIsTheDefaultAndTheAfterHookSeesShownDialogs)
{
    // The default named a button that gets no window of its own: the added OK takes it.
    const TMessagePlan p = PlanMessage("x", "", mtWarning, btn(mbAbort), mbAbort, 0, false);
    EXPECT_TRUE(p.ShowOk);
    EXPECT_EQ(p.DefaultButton, mbOK);

    std::vector<std::pair<int, int>> after; // type, result
    SetMessageAfterHook([&](QObject *, TMsgDlgType type, int result) { after.emplace_back(int(type), result); });
    answer = mrOk;
    MessageDialog("eroare", "", mtError, btn(mbOK), mbOK);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], std::make_pair(int(mtError), int(mrOk)));
    // Stood only in the trace: told as well.
    TestMode = true;
    sink.quiet = true;
    MessageDialog("doar in trace", "", mtError, btn(mbOK), mbOK);
    EXPECT_EQ(after.size(), 2u);
    TestMode = false;
    // Answered unattended or from memory: not told.
    UnattendedDialogs.AutoAnswer = true;
    MessageDialog("auto", "", mtError, btn(mbOK), mbOK);
    UnattendedDialogs.AutoAnswer = false;
    tick = true;
    MessageDialog("<UNICmemUNIC>a", "", mtConfirmation, mbYesNo, mbYes);
    MessageDialog("<UNICmemUNIC>b", "", mtConfirmation, mbYesNo, mbYes);
    EXPECT_EQ(after.size(), 3u);
    SetMessageAfterHook({});
}
