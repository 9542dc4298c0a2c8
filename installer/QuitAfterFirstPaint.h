#pragma once
// Start-up measurement only: once a dialog's first paint is done, "painted" and the processor time
// the process has used so far (microseconds, all threads) go to standard output, and the dialog
// closes as cancelled (modal result 2). Header-only, so that the start-up benchmark's
// bare dialog reports in the same way without linking the installer.
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>

#include <sys/resource.h>

class TQuitAfterFirstPaint : public QObject {
public:
    explicit TQuitAfterFirstPaint(QDialog *dialog) : QObject(dialog) { dialog->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: the paint of the dialog and its children is over when this runs.
            QMetaObject::invokeMethod(
                this,
                [watched] {
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    const long long cpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                                            usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
                    std::printf("painted %lld\n", cpuUs);
                    std::fflush(stdout);
                    static_cast<QDialog *>(watched)->done(2);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};
