#include "MainWndClickRules.h"

#include "Globals.h"
#include "MessageForm.h"
#include "VexlGridServices.h"
#include "VexlMainWnd.h"
#include "VexlMessageForm.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define VX_CLICKS_XCB 1
#endif

namespace {

// The form that a click on the main window speaks to: the modal one, else the active window.
QWidget *activeForm(const TVexlMainWnd *main)
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    return active && active != main ? active : nullptr;
}

// The key goes where a typed key would go: the form's focused control (a message form's default
// button, a list dialog's grid), else the form.
void postKey(QWidget *form, int key)
{
    QWidget *target = form->focusWidget() ? form->focusWidget() : form;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

bool isMessageForm(const QWidget *w)
{
    return qobject_cast<const TMessageForm *>(w) || qobject_cast<const TVexlMessageForm *>(w);
}

bool isListDialog(const QWidget *w)
{
    return dynamic_cast<const IVexlListDialogForm *>(w) != nullptr;
}

// A list dialog closes on a click of the main window as on its own right click, unless its dialog
// keeps it open (it then answers no right click either).
void closeListDialog(QWidget *form)
{
    const auto *closer = dynamic_cast<const IVexlRightClickCloser *>(form);
    if (!closer || closer->RightClickKey())
        postKey(form, Qt::Key_Escape);
}

class TMainWndClickRules : public QObject, public QAbstractNativeEventFilter {
public:
    // Presses the toolkit delivers (the main window is not blocked, or the press is sent to it).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        auto *main = qobject_cast<TVexlMainWnd *>(w->window());
        if (!main)
            return false;
        // A press that travels up to the parents is answered once.
        auto *me = static_cast<QMouseEvent *>(event);
        if (m_last == me && m_lastTime == me->timestamp())
            return true;
        if (!MainWndBlockedClick(main, me->button()))
            return false;
        m_last = me;
        m_lastTime = me->timestamp();
        return true;
    }

    // Under X11 the presses on a window blocked by a modal form never reach the toolkit's events.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
#ifdef VX_CLICKS_XCB
        if (eventType != "xcb_generic_event_t" || !message || !QApplication::activeModalWidget())
            return false;
        const auto *ev = static_cast<const xcb_generic_event_t *>(message);
        if ((ev->response_type & ~0x80) != XCB_BUTTON_PRESS)
            return false;
        const auto *press = static_cast<const xcb_button_press_event_t *>(message);
        const Qt::MouseButton button = press->detail == 1 ? Qt::LeftButton : press->detail == 3 ? Qt::RightButton : Qt::NoButton;
        if (button == Qt::NoButton)
            return false;
        // The press names the native window under the pointer: the main window's own, or one of a
        // native control on it.
        QWidget *under = QWidget::find(WId(press->event));
        if (auto *main = under ? qobject_cast<TVexlMainWnd *>(under->window()) : nullptr)
            return MainWndBlockedClick(main, button);
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
#endif
        return false;
    }

private:
    const QEvent *m_last = nullptr;
    quint64 m_lastTime = 0;
};

} // namespace

bool MainWndBlockedClick(TVexlMainWnd *main, Qt::MouseButton button)
{
    if (!main)
        return false;
    QWidget *form = activeForm(main);
    if (!form)
        return false;
    if (button == Qt::RightButton) {
        // Right clicks that pick colours are not the forms' to answer.
        if (!NormalRightClick)
            return false;
        if (isMessageForm(form)) {
            postKey(form, Qt::Key_Return);
            return true;
        }
        if (isListDialog(form)) {
            closeListDialog(form);
            return true;
        }
        return false;
    }
    if (button == Qt::LeftButton && isListDialog(form)) {
        closeListDialog(form);
        return true;
    }
    return false;
}

void InstallMainWndClickRules()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    auto *rules = new TMainWndClickRules;
    rules->setParent(qApp);
    qApp->installEventFilter(rules);
    qApp->installNativeEventFilter(rules);
    installed = rules;
}
