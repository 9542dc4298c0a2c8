#pragma once
// Start-up measurement only: once a dialog's first paint is done, "painted" goes to standard output
// and the dialog closes as cancelled (modal result 2). Header-only, so that the start-up benchmark's
// bare dialog reports in the same way without linking the installer.
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>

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
                    std::fputs("painted\n", stdout);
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
