#pragma once
// The framework's own window messages (values above the platform's user base), carried as posted
// events so that forms and controls of every layer answer them the same way.
#include <QCoreApplication>
#include <QEvent>

// A right button went down somewhere in the program; sent to the active form (x, y = cursor).
constexpr int WM_VEXL_RIGHTCLICK = 0x1401;
// A collapsible button bar was shown or hidden (wParam = full height - 15, lParam = hidden).
constexpr int WM_VEXL_TOOLBARSHOWHIDE = 0x1403;
// A control selected in the run-time designer was moved or resized.
constexpr int WM_VEXL_DESIGNCHANGED = 0x1404;
// A non-modal data-entry form closed (wParam = the form).
constexpr int WM_VEXL_FORMCLOSED = 0x1405;

// The event type that carries a framework message.
inline QEvent::Type VexlEventType(int message) { return QEvent::Type(QEvent::User + message); }

class TVexlMessageEvent : public QEvent {
public:
    TVexlMessageEvent(int message, qintptr wParam = 0, qintptr lParam = 0)
        : QEvent(VexlEventType(message)), Message(message), WParam(wParam), LParam(lParam) {}
    int Message;
    qintptr WParam;
    qintptr LParam;
};

// The framework message carried by the event, or 0.
inline int VexlMessageOf(const QEvent *event)
{
    const int t = int(event->type()) - int(QEvent::User);
    return (t >= WM_VEXL_RIGHTCLICK && t <= WM_VEXL_FORMCLOSED) ? t : 0;
}

// Queued for the target's event loop; nothing without a target.
inline void PostVexlMessage(QObject *target, int message, qintptr wParam = 0, qintptr lParam = 0)
{
    if (target)
        QCoreApplication::postEvent(target, new TVexlMessageEvent(message, wParam, lParam));
}

// Delivered at once; false without a target or when nobody took it.
inline bool SendVexlMessage(QObject *target, int message, qintptr wParam = 0, qintptr lParam = 0)
{
    if (!target)
        return false;
    TVexlMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}
