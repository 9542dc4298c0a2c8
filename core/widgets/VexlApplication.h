#pragma once
// The program's application object. A failure that escapes an event handler (a key, a click, a timer,
// a posted event) is handed to the application's exception event instead of leaving through the event
// loop and ending the program. Every hint it shows breaks its lines at "#".
#include <QApplication>
#include <functional>

// The application's exception event: called inside the catch, with the event's receiver, on the GUI
// thread. Start-up points it at the global failure handler; while it is unset the failure goes on.
using ApplicationExceptionEventFn = std::function<void(QObject *receiver)>;
extern ApplicationExceptionEventFn ApplicationExceptionEvent;

class TVexlApplication : public QApplication {
public:
    TVexlApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
