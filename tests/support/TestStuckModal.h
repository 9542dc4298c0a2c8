#pragma once
// A modal window that a test leaves open would hang it: after the time given, the modal dialog then
// active is ended with "Abort", so the test fails instead.
#include "MessageDialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

class TStuckModalAbort {
public:
    explicit TStuckModalAbort(int milliseconds = 10000)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->done(mrAbort);
        });
        m_timer.start(milliseconds);
    }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};
