#include "VexlApplication.h"

#include <QThread>

ApplicationExceptionEventFn ApplicationExceptionEvent;

TVexlApplication::TVexlApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVexlApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Only the GUI thread shows messages; elsewhere the failure goes on as before.
        if (!ApplicationExceptionEvent || QThread::currentThread() != thread())
            throw;
        try {
            ApplicationExceptionEvent(receiver);
        } catch (...) {
            // the last resort never fails
        }
        return false;
    }
}
