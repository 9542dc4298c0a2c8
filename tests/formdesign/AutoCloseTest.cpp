// Idle shutdown: when the countdown is due, its deadline arithmetic, the window's ticks (a user action
// ends it quietly, the deadline raises the shutdown flags, a minimised main form stops the tiles but
// not the deadline), the sliding directions, the modal check and the stripped main window.
#include "FormDesignSupport.h"

#include "SettingsFiles.h"
#include "VexlAutoClose.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlPanels.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// Runs the idle-shutdown code against a clock the tests own: the code reads the time through
// AutoCloseNow, which returns the member now, so a test moves time by assigning to it. The limits,
// flags and hooks are globals shared by the whole process, so SetUp puts them in a known state and
// TearDown undoes what a test left behind.
class AutoCloseTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TestMode = false;
        now = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 29, 400));
        // The lambda holds this, so it may not outlive the fixture; TearDown swaps it for the real
        // clock.
        AutoCloseNow = [this] { return now; };
        AutoCloseStartWait = [] {};
        IdleWarnMinutes = 5;
        IdleCloseMinutes = 0;
        CountdownShowing = false;
        // Idle time starts at zero, so nothing is due until a test moves one of the two times
        // apart.
        LastUserActionTime = now;
    }
    void TearDown() override
    {
        AutoCloseNow = [] { return QDateTime::currentDateTime(); };
        AutoCloseStartWait = [] {};
        // One test installs a lambda that refers to its local script list, which is gone once the
        // test body ends.
        AutoCloseRandom = [](int range) { return int(QRandomGenerator::global()->bounded(range)); };
        // A flag left raised here would make RunIdleCheck return at once in later tests.
        ShutdownUnderWay = false;
        ForcedCloseAll = false;
        AutoShutdownDone = false;
        AutoShutdownCode = 0;
        IdleWarnMinutes = 5;
        IdleCloseMinutes = 0;
        CountdownShowing = false;
        // The minimised-form test points this at a local widget that is already destroyed by now.
        MainForm = nullptr;
        ProgramFolderTest::TearDown();
    }
    void marker() { writeExeFile(QLatin1String(MarkerFiles::AutoShutDown), ""); }
    QDateTime now;
};

TEST_F(AutoCloseTest, IdleTimeKeepsOnlyTheTimeOfDay)
{
    EXPECT_EQ(IdleSeconds(now, now.addSecs(-11)), 11);
    // One day and five seconds back counts as 5 seconds, not 86405, because the dates are left out
    // of the comparison.
    EXPECT_EQ(IdleSeconds(now, now.addDays(-1).addSecs(-5)), 5);
    // An invalid last action time gives no idle time at all, so a countdown cannot start from it.
    EXPECT_EQ(IdleSeconds(now, QDateTime()), 0);
}

TEST_F(AutoCloseTest, DeadlinesDropMillisecondsAndCarryIntoHoursAndMonths)
{
    // The difference of the two minute numbers is added: 10:59:30.500 plus 2 - 1 = 1 minute gives
    // 11:00:30, with the half second dropped.
    EXPECT_EQ(CountdownDeadline(QDateTime(QDate(2026, 3, 4), QTime(10, 59, 30, 500)), 2, 1),
              QDateTime(QDate(2026, 3, 4), QTime(11, 0, 30)));
    EXPECT_EQ(CountdownDeadline(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 10, 864)), 2, 1),
              QDateTime(QDate(2026, 2, 1), QTime(0, 0, 10)));
    // Equal numbers add nothing, so the deadline is the start itself.
    EXPECT_EQ(CountdownDeadline(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 10)), 2, 2),
              QDateTime(QDate(2026, 1, 31), QTime(23, 59, 10)));
}

TEST_F(AutoCloseTest, WhenTheCountdownIsDue)
{
    struct Case {
        bool marker;
        int warn, close, idle;
        bool due;
        // IdleCountdownDue also writes IdleWarnMinutes back, and later code reads it, so each case
        // checks the rewritten value as well as the answer.
        int warnAfter;
    };
    // The comparison is strict: a limit of 5 minutes is 300 seconds, so 300 is not yet due and 301
    // is. With the marker and no closing limit, the warning limit becomes 1. With a closing limit
    // of 2 it becomes 3, hence 180 seconds: 150 is too early, 181 is due. Without the marker,
    // warning 2 and closing 4 are corrected to 5, and 301 passes 300.
    const Case cases[] = {
        {false, 0, 0, 100000, false, 0}, // both settings 0: the check is off
        {true, 5, 0, 11, true, 1},       // the marker: ten seconds
        {true, 5, 0, 9, false, 1},
        {true, 1, 2, 150, false, 3},     // after the first countdown: 180 seconds
        {true, 1, 2, 181, true, 3},
        {false, 5, 0, 300, false, 5},
        {false, 5, 0, 301, true, 5},
        {false, 2, 4, 301, true, 5}, // warning before closing: one minute more than closing
    };
    for (const Case &c : cases) {
        // The file outlives a turn of the loop, so the cases without a marker need it removed
        // first.
        QFile::remove(exePath(QLatin1String(MarkerFiles::AutoShutDown)));
        if (c.marker)
            marker();
        IdleWarnMinutes = c.warn;
        IdleCloseMinutes = c.close;
        LastUserActionTime = now.addSecs(-c.idle);
        EXPECT_EQ(IdleCountdownDue(), c.due) << c.warn << " " << c.close << " " << c.idle;
        EXPECT_EQ(IdleWarnMinutes, c.warnAfter) << c.warn << " " << c.close << " " << c.idle;
    }
    // A thousand seconds is well past the 300 left by the last case, so only the flag set next can
    // turn the answer to false.
    LastUserActionTime = now.addSecs(-1000);
    CountdownShowing = true;
    EXPECT_FALSE(IdleCountdownDue());
    CountdownShowing = false;
    TestMode = true;
    EXPECT_FALSE(IdleCountdownDue());
    TestMode = false;
}

TEST_F(AutoCloseTest, WithTheMarkerTheCountdownStopsAMinuteAfterItOpens)
{
    // A warning limit of 1 is what IdleCountdownDue leaves behind when the marker is present, so
    // the test sets it directly. Building the form then raises IdleCloseMinutes from 0 to 2.
    IdleWarnMinutes = 1;
    TAutoCloseFrm frm;
    EXPECT_TRUE(frm.Automat);
    EXPECT_EQ(IdleCloseMinutes, 2);
    // The clock stands at 10:00:29.400 and the limits are a minute apart; the stop shown is 61
    // whole seconds after 10:00:29.
    EXPECT_EQ(frm.IntrevalApocaliptic, QDateTime(QDate(2026, 12, 17), QTime(10, 1, 30)));
    ASSERT_EQ(frm.L.size(), 9);
    for (QLabel *l : frm.L) {
        EXPECT_TRUE(l->text().startsWith(QString(11, ' ') + CountdownMessage));
        EXPECT_TRUE(l->text().endsWith(" Stop la 17.12.2026 10:01:30")) << l->text().toStdString();
    }
    EXPECT_EQ(frm.Tile(4, 4), nullptr); // the hole
    EXPECT_NE(frm.Tile(0, 0), nullptr);
    EXPECT_EQ(frm.width(), 11 * frm.wX);

    // Warning only: no deadline, no stop text.
    IdleWarnMinutes = 5;
    // The first form left this at 2, which would give the second one a deadline too.
    IdleCloseMinutes = 0;
    TAutoCloseFrm warning;
    EXPECT_FALSE(warning.Automat);
    EXPECT_FALSE(warning.L[0]->text().contains("Stop la"));
}

TEST_F(AutoCloseTest, AUserActionEndsTheCountdownWithoutShuttingDown)
{
    IdleWarnMinutes = 1;
    TAutoCloseFrm frm;
    // With the timer stopped, only the explicit calls to Tick advance the window.
    frm.KeepAliveTimer->stop();
    frm.Tick();
    EXPECT_EQ(frm.result(), 0);
    // Tick looks at the user's action before the deadline: the action is newer than the window, so
    // it wins although the clock then jumps 120 seconds, past the stop.
    LastUserActionTime = now.addSecs(2);
    now = now.addSecs(120); // even past the deadline, the user came back first
    frm.Tick();
    // The deadline closes the window with mrOk as well, so the result alone cannot tell the two
    // endings apart; the flags below do.
    EXPECT_EQ(frm.result(), int(mrOk));
    EXPECT_FALSE(ShutdownUnderWay);
    EXPECT_FALSE(AutoShutdownDone);
    EXPECT_EQ(AutoShutdownCode, 0);
}

TEST_F(AutoCloseTest, TheDeadlineRaisesTheShutdownFlagsEvenWhileMinimised)
{
    QWidget mainForm;
    mainForm.setWindowState(Qt::WindowMinimized);
    MainForm = &mainForm;
    IdleWarnMinutes = 1;
    TAutoCloseFrm frm;
    frm.KeepAliveTimer->stop();
    QLabel *sliding = frm.Tile(3, 4);
    const QPoint before = sliding->pos();
    frm.Tick();
    EXPECT_EQ(sliding->pos(), before); // minimised: the tiles rest
    // One second past the stop at 10:01:30.
    now = QDateTime(QDate(2026, 12, 17), QTime(10, 1, 31));
    frm.Tick();
    EXPECT_EQ(frm.result(), int(mrOk));
    EXPECT_TRUE(ShutdownUnderWay);
    EXPECT_TRUE(ForcedCloseAll);
    EXPECT_TRUE(AutoShutdownDone);
    EXPECT_EQ(AutoShutdownCode, 1);
    EXPECT_EQ(AutoShutdownTime, now);
}

TEST_F(AutoCloseTest, TilesSlidePixelByPixelIntoTheHoleAndNeverStraightBack)
{
    // Directions 0 and 2 are opposites, as are 1 and 3, and a draw counts modulo 4. From direction
    // 0 both 2s are drawn again and the 1 is taken. An empty script answers 4001, which is 1, so
    // that drawing again comes to an end.
    QList<int> script = {2, 2, 1};
    AutoCloseRandom = [&](int range) {
        EXPECT_EQ(range, 4000);
        return script.isEmpty() ? 4001 : script.takeFirst();
    };
    EXPECT_EQ(NextSlideDirection(0), 1); // 2 would reverse 0
    // 4003 is 3 modulo 4, the reverse of 1, and is drawn again; 4001 is 1 and is kept.
    script = {4003, 4001};
    EXPECT_EQ(NextSlideDirection(1), 1);
    // 3 and 7 both mean 3 and are refused, then 4 means 0.
    script = {3, 7, 4};
    EXPECT_EQ(NextSlideDirection(1), 0); // 3 reverses 1

    AutoCloseRandom = [](int) { return 0; };
    TAutoCloseFrm frm;
    frm.KeepAliveTimer->stop();
    QLabel *sliding = frm.Tile(3, 4);
    const QPoint start = sliding->pos();
    frm.Tick();
    EXPECT_EQ(sliding->pos(), start + QPoint(1, 0));
    // The first tick already moved one pixel, so the loop starts at 1 and the tile crosses exactly
    // one cell.
    for (int i = 1; i < frm.wX; ++i)
        frm.Tick();
    EXPECT_EQ(sliding->pos(), QPoint(4 * frm.wX, 4 * frm.hX)); // in the hole's cell
    frm.Tick(); // arrived: the hole moves to where the tile was
    EXPECT_EQ(frm.iC, 3);
    EXPECT_EQ(frm.jC, 4);
    EXPECT_EQ(frm.Tile(4, 4), sliding);
    EXPECT_EQ(frm.Tile(3, 4), nullptr);
    EXPECT_EQ(frm.di, -1);
    EXPECT_EQ(frm.Start, 1);
}

TEST_F(AutoCloseTest, TheCheckShowsTheCountdownModallyOnlyWhenDue)
{
    RunIdleCheck(nullptr); // five minutes not reached
    EXPECT_FALSE(CountdownShowing);

    LastUserActionTime = now.addSecs(-400);
    bool seen = false;
    // RunIdleCheck blocks in the modal window, so this has to be queued beforehand; it runs inside
    // the window's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *frm = qobject_cast<TAutoCloseFrm *>(w); frm && frm->isVisible()) {
                seen = CountdownShowing;
                // An action newer than the window makes Tick close it. The test clock stands
                // still, so otherwise the modal call would not return.
                LastUserActionTime = now.addSecs(5);
                frm->Tick();
            }
    });
    RunIdleCheck(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(CountdownShowing);
    EXPECT_FALSE(ShutdownUnderWay);

    ShutdownUnderWay = true; // a shutdown under way: no check at all
    // Due by idle time, and no timer is queued to close a window this time: if the check opened
    // one, the test would hang here.
    LastUserActionTime = now.addSecs(-400);
    RunIdleCheck(nullptr);
    EXPECT_FALSE(CountdownShowing);
}

TEST_F(AutoCloseTest, KeysAndClicksCountAsUserActions)
{
    InstallUserActionTracker();
    InstallUserActionTracker(); // once is enough
    QWidget w;
    // An old time and a clock moved on, so that equality with now can only come from the tracker
    // writing it.
    LastUserActionTime = now.addSecs(-500);
    now = now.addSecs(10);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&w, &key);
    EXPECT_EQ(LastUserActionTime, now);
    now = now.addSecs(10);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    EXPECT_EQ(LastUserActionTime, now.addSecs(-10)); // moving the mouse is no action
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    EXPECT_EQ(LastUserActionTime, now);
}

TEST_F(AutoCloseTest, KillInterfaceLeavesARedBanner)
{
    CreateImageLibrary();
    TVexlMainWnd wnd(nullptr, mDate);
    wnd.resize(1200, 800);
    auto *status = new QWidget(&wnd);
    wnd.PStatusBar = status;
    KillInterface(&wnd);
    EXPECT_TRUE(status->isHidden());
    EXPECT_EQ(wnd.Kind(), mService);
    auto *banner = wnd.findChild<TVexlPanel *>("PKilled");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Color(), clRed);
    EXPECT_EQ(banner->height(), 39);
    EXPECT_TRUE(banner->Caption().startsWith("Conexiunea a expirat..."));
}

} // namespace
