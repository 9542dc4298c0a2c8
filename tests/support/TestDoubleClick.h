#pragma once
// A double click as the window system delivers it: press, release, double click, release, all on the
// widget under the pointer (the toolkit's own test helper sends the double click alone).
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// The widget under a point of a widget, as the pointer finds it in the widget's window.
inline QWidget *WidgetUnderPoint(QWidget *widget, QPoint local)
{
    QWidget *top = widget->window();
    QWidget *under = top->childAt(widget->mapTo(top, local));
    return under ? under : top;
}

// A press gives the focus as the window system's does: to the first widget from the one under the
// pointer up to its window that takes the focus by a click.
inline void FocusByPress(QWidget *under)
{
    for (QWidget *w = under; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}

// Sends one mouse event to the widget under the pointer; returns that widget.
inline QWidget *SendMouseAt(QWidget *widget, QPoint local, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *under = WidgetUnderPoint(widget, local);
    if (type == QEvent::MouseButtonPress)
        FocusByPress(under);
    const QPointF global = widget->mapToGlobal(QPointF(local));
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, under->mapFromGlobal(global), global, button, held, modifiers);
    QApplication::sendEvent(under, &e);
    return under;
}

// A single click (press and release) at a point of the widget.
inline QWidget *ClickAt(QWidget *widget, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouseAt(widget, local, QEvent::MouseButtonPress, button);
    return SendMouseAt(widget, local, QEvent::MouseButtonRelease, button);
}

// The four events of a double click at a point of the widget; returns the widget that took them.
inline QWidget *DoubleClickAt(QWidget *widget, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    ClickAt(widget, local, button);
    SendMouseAt(widget, local, QEvent::MouseButtonDblClick, button);
    return SendMouseAt(widget, local, QEvent::MouseButtonRelease, button);
}
