#pragma once
// Answers modal windows without a person: a polling timer finds the modal window once it is up and
// hands it to the test's answer; a second timer rejects any window left open so a failing test
// never hangs.
#include "TestPixels.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace msgtest {

// Calls answer(window) once a modal window is up (at most after limitMs; then it gives up).
inline void WhenModal(std::function<void(QWidget *)> answer, int limitMs = 5000)
{
    auto *poll = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, answer, limitMs] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w && clock->elapsed() < limitMs)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (w)
            answer(w);
    });
    poll->start();
}

// Closes whatever modal window is still open after ms (a safety net; the test's checks say why).
inline QTimer *SafetyNet(int ms = 8000)
{
    auto *t = new QTimer(qApp);
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, t, [] {
        while (QWidget *w = QApplication::activeModalWidget())
            if (auto *d = qobject_cast<QDialog *>(w))
                d->done(-99);
            else
                break;
    });
    t->start(ms);
    return t;
}

// Waits in the event loop until cond() holds or ms passed; returns cond().
inline bool WaitFor(const std::function<bool()> &cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

inline QString ScreenshotDir()
{
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir;
}

} // namespace msgtest
