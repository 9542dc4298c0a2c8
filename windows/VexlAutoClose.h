#pragma once
// Idle shutdown: after the user has been idle for a while a countdown window covers the main window
// with a sliding-tile picture of it and a repeated message; any user action dismisses it, and when
// automatic closing is on it raises the shutdown flags at its deadline. What the application does
// then is driven by those flags.
#include "VexlForms.h"

#include <QDateTime>
#include <QVector>
#include <functional>

class QLabel;
class QTimer;
class TVexlMainWnd;

// Time of the last user action; the application keeps it up to date (InstallUserActionTracker).
extern QDateTime LastUserActionTime;
extern bool AutoShutdownDone;
extern QDateTime AutoShutdownTime;
extern int AutoShutdownCode;

extern int IdleWarnMinutes;  // idle minutes before the countdown shows (5)
extern int IdleCloseMinutes; // above 0: the countdown closes the program by itself (0)
extern bool CountdownShowing;
extern const QString CountdownMessage;

// The clock, the one-second pause before a countdown starts and the random numbers; tests replace them.
extern std::function<QDateTime()> AutoCloseNow;
extern std::function<void()> AutoCloseStartWait;
extern std::function<int(int range)> AutoCloseRandom;

// Seconds of the time-of-day part of now - lastAction: whole days are dropped.
int IdleSeconds(const QDateTime &now, const QDateTime &lastAction);
// The start without its milliseconds, plus (closeMinutes - warnMinutes) minutes.
QDateTime CountdownDeadline(const QDateTime &start, int closeMinutes, int warnMinutes);
// Steps of the idle check before the window: adjusts the minute settings; True when the countdown is due.
bool IdleCountdownDue();
// A direction 0..3 that is not the reverse of last (0 and 2, 1 and 3 are reverse).
int NextSlideDirection(int last);

// The check a main window runs (CheckIdle): shows the countdown modally when it is due.
void RunIdleCheck(QWidget *mainForm);
// Key presses and mouse presses anywhere in the application update LastUserActionTime.
void InstallUserActionTracker();
// Strips the main window down to a red banner that says the connection expired.
void KillInterface(TVexlMainWnd *wnd);

class TAutoCloseFrm : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TAutoCloseFrm(QWidget *owner = nullptr);
    ~TAutoCloseFrm() override;

    // One step of the countdown (KeepAliveTimer).
    void Tick();

    QTimer *KeepAliveTimer = nullptr;
    QVector<QLabel *> L; // the nine message labels
    QLabel *Tile(int column, int row) const { return X[column][row]; }
    int wX = 0, hX = 0;
    int iC = 4, jC = 4; // the hole
    int di = -1, dj = 0; // step of the sliding tile
    int Directie = 0;
    int Start = 1;
    bool Automat = false;
    bool Skip = false;
    QDateTime IntrevalApocaliptic; // the deadline
    QDateTime Old_VXL_Last_Action; // start of the countdown

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *X[11][11] = {};
};
