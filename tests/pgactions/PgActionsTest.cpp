#include "Globals.h"
#include "MessageDialog.h"
#include "PgActions.h"
#include "TestMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

namespace {

class PgActionsTest : public ::testing::Test, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldFolder = PgActionsFolder;
        m_oldUser = CurrentUserName;
        m_oldGui = GuiApplication;
        GuiApplication = true; // dialogs are asked only of interactive runs
        PgActionsFolder = m_dir.path() + QLatin1Char('/');
        CurrentUserName = QStringLiteral("ana");
        answerBy = [this](const ShownMessage &) {
            if (onAsk)
                onAsk();
            if (answers.empty())
                return int(mrCancel);
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        RecordMessages();
    }
    void TearDown() override
    {
        StopRecordingMessages();
        PgActionsFolder = m_oldFolder;
        CurrentUserName = m_oldUser;
        GuiApplication = m_oldGui;
    }
    QString list(int kind = 0) const { return PgActionsListFile(kind); }
    void write(const QString &path, const QByteArray &bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString read(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<none>");
        return QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r'));
    }

    QTemporaryDir m_dir;
    QString m_oldFolder, m_oldUser;
    bool m_oldGui = false;
    std::deque<int> answers;
    std::function<void()> onAsk;
    PgTrackedAction act{QStringLiteral("AFacturi"), QStringLiteral("&Facturi [FACT] emise"), 7};
};

TEST(PgActionsNames, DisplayNameAndKeys)
{
    const struct {
        const char *caption, *display;
    } cases[] = {{"Facturi [FACT] emise", "FACT"}, {"Facturi", "Facturi"}, {"Fa[ctur", "ctur"}, {"a]b[c]", "c"}};
    for (const auto &c : cases)
        EXPECT_EQ(PgActionDisplayName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.display)) << c.caption;
    const PgTrackedAction a{QStringLiteral("AX"), QString(), 12};
    EXPECT_EQ(PgActionKey(0, a), QStringLiteral("AX"));
    EXPECT_EQ(PgActionKey(1, a), QStringLiteral("12"));
    EXPECT_TRUE(PgActionsListFile(1).endsWith(QStringLiteral("PGActionsLST.txt")));
    EXPECT_EQ(FindPgActionLine({QString(), QStringLiteral("x.[AY]"), QStringLiteral("[AX]"), QStringLiteral("b.[AX]")},
                               QStringLiteral("AX")),
              2);
}

TEST_F(PgActionsTest, TakingAnUntrackedActionWritesOnlyAfterConfirmation)
{
    answers = {mrNo};
    TrackPgAction(0, &act, false);
    EXPECT_EQ(read(list()), QStringLiteral("<none>"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("ana.[AFacturi]")));

    answers = {mrYes};
    TrackPgAction(0, &act, false);
    EXPECT_EQ(read(list()), QStringLiteral("ana.[AFacturi]\n"));
    EXPECT_FALSE(QFile::exists(list() + QStringLiteral("$$$")));
    TrackPgAction(0, nullptr, false); // no action: nothing, no dialog
    EXPECT_EQ(shown.size(), 2);
}

// Each step: who acts, on which side, forward or back, the answers given, and the line after.
TEST_F(PgActionsTest, StepsMoveTheLineThroughItsStates)
{
    const struct {
        const char *user;
        bool qa, forward;
        std::vector<int> answers;
        const char *after;
    } steps[] = {
        {"ana", false, true, {mrYes}, "ana.[AFacturi]"},
        {"dan", false, true, {mrNo}, "ana.[AFacturi]"},             // refuses to take it over
        {"dan", false, true, {mrYes, mrYes}, "dan.[AFacturi]"},     // takes it over
        {"dan", false, true, {mrYes}, "[AFacturi]"},                // releases for testing
        {"ana", false, false, {mrYes}, "ana.[AFacturi]"},           // takes it back
        {"ana", false, true, {mrYes}, "[AFacturi]"},
        {"tea", true, true, {mrYes}, "[AFacturi]...tea"},           // tester takes it
        {"ion", true, true, {mrNo}, "[AFacturi]...tea"},
        {"ion", true, true, {mrYes, mrYes}, "[AFacturi]...Done"},   // finalizes another's test
        {"tea", true, false, {mrYes}, "[AFacturi]...tea"},          // un-finalizes
        {"ion", true, false, {mrYes, mrYes}, "[AFacturi]"},         // frees the tester side
        {"ana", false, false, {mrYes}, "ana.[AFacturi]"},
        {"dan", false, false, {mrYes, mrYes}, ""},                  // removes the line
    };
    write(list(), "ana.[Other]\n");
    for (const auto &st : steps) {
        CurrentUserName = QString::fromUtf8(st.user);
        answers.assign(st.answers.begin(), st.answers.end());
        if (st.forward)
            TrackPgAction(0, &act, st.qa);
        else
            UntrackPgAction(0, &act, st.qa);
        const QString expected = QStringLiteral("ana.[Other]\n") +
                                 (*st.after ? QString::fromUtf8(st.after) + QLatin1Char('\n') : QString());
        EXPECT_EQ(read(list()), expected) << st.user << " -> " << st.after;
        EXPECT_TRUE(answers.empty()) << st.user << " -> " << st.after;
        EXPECT_FALSE(QFile::exists(list() + QStringLiteral("$$$")));
    }
}

TEST_F(PgActionsTest, TesterCannotTakeHeldOrFinalizedActions)
{
    const struct {
        const char *line, *noticeStart;
    } cases[] = {{"", "FACT nu e verificata"}, {"ana.[AFacturi]", "FACT nu e verificata"},
                 {"[AFacturi]...Done", "FACT e finalizata de QA"}};
    CurrentUserName = QStringLiteral("tea");
    for (const auto &c : cases) {
        const QByteArray content = *c.line ? QByteArray(c.line) + "\n" : QByteArray();
        write(list(), content);
        clearMessages();
        TrackPgAction(0, &act, true);
        ASSERT_EQ(shown.size(), 1) << c.line;
        EXPECT_EQ(shown[0].type, mtInformation);
        EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8(c.noticeStart))) << shown[0].text.toStdString();
        EXPECT_EQ(read(list()), QString::fromUtf8(content));
    }
}

TEST_F(PgActionsTest, LockHeldByAnotherIsForcedWaitedForOrLeft)
{
    const QString lock = list() + QStringLiteral("$$$");
    // Cancel: nothing changes and the other's lock stays.
    write(lock, "dan\r\n");
    answers = {mrCancel};
    TrackPgAction(0, &act, false);
    EXPECT_EQ(read(list()), QStringLiteral("<none>"));
    EXPECT_EQ(read(lock), QStringLiteral("dan\n"));
    EXPECT_EQ(shown.at(0).caption, QStringLiteral("Lock ") + list());

    // No waits (the lock went meanwhile), Yes forces: both proceed and leave no lock.
    clearMessages();
    answers = {mrNo, mrYes};
    onAsk = [&] {
        if (shown.size() == 1)
            QFile::remove(lock);
    };
    TrackPgAction(0, &act, false);
    EXPECT_EQ(read(list()), QStringLiteral("ana.[AFacturi]\n"));
    onAsk = nullptr;
    write(lock, "dan\n");
    answers = {mrYes, mrYes};
    TrackPgAction(0, &act, false);
    EXPECT_EQ(read(list()), QStringLiteral("[AFacturi]\n"));
    EXPECT_FALSE(QFile::exists(lock));

    // Our own lock is ours: no question.
    write(lock, "ana\n");
    clearMessages();
    EXPECT_TRUE(LockListFile(list()));
    EXPECT_TRUE(shown.isEmpty());
    UnlockListFile(list());
    EXPECT_FALSE(QFile::exists(lock));
}

TEST_F(PgActionsTest, LockTakenAwayBeforeTheSaveKeepsTheOtherWritersList)
{
    const QString lock = list() + QStringLiteral("$$$");
    write(list(), "[AFacturi]\n");
    answers = {mrYes};
    onAsk = [&] { write(lock, "dan\n"); write(list(), "dan.[AFacturi]\n"); };
    EXPECT_THROW(UntrackPgAction(0, &act, false), EPgActionsError);
    EXPECT_EQ(read(list()), QStringLiteral("dan.[AFacturi]\n"));
    EXPECT_EQ(read(lock), QStringLiteral("dan\n")); // not ours to remove
}

TEST_F(PgActionsTest, ListsKeyByNameOrTag)
{
    const PgTrackedAction sameTag{QStringLiteral("AAlta"), QStringLiteral("Alta"), 7};
    answers = {mrYes};
    TrackPgAction(1, &act, false);
    EXPECT_EQ(read(list(1)), QStringLiteral("ana.[7]\n"));
    answers = {mrYes};
    TrackPgAction(1, &sameTag, false); // same tag: the same line moves on
    EXPECT_EQ(read(list(1)), QStringLiteral("[7]\n"));
    EXPECT_EQ(read(list(0)), QStringLiteral("<none>"));
    UntrackPgAction(0, &act, false); // no list yet: nothing, no dialog
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(PgActionsTest, UnwritableFolderRaisesAndLeavesNoLock)
{
    PgActionsFolder = m_dir.path() + QStringLiteral("/missing/");
    answers = {mrYes};
    TrackPgAction(0, &act, false); // the lock cannot be made: nothing happens
    EXPECT_TRUE(shown.isEmpty());
    PgActionsFolder = m_dir.path() + QLatin1Char('/');
    QDir(m_dir.path()).mkdir(QStringLiteral("PGActions.txt")); // a folder where the list should be
    answers = {mrYes};
    EXPECT_THROW(TrackPgAction(0, &act, false), EPgActionsError);
    EXPECT_FALSE(QFile::exists(list() + QStringLiteral("$$$")));
}

} // namespace
