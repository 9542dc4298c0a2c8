#pragma once
// A mouse press as the X11 server reports it, handed to the application where the X11 platform hands
// its raw events: the event dispatcher's native filters. Qt itself drops presses on a window that a
// modal form blocks, so this is the one road by which such a press reaches the program.
#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QWidget>

#include <xcb/xcb.h>

// Button 1 is the left, 3 the right; the press lies on the given widget's native window. True when a
// filter took it.
inline bool DeliverX11Press(QWidget *widget, int button, QPoint local = QPoint(10, 10))
{
    xcb_button_press_event_t press{};
    press.response_type = XCB_BUTTON_PRESS;
    press.detail = xcb_button_t(button);
    press.event = xcb_window_t(widget->winId());
    press.event_x = int16_t(local.x());
    press.event_y = int16_t(local.y());
    const QPoint global = widget->mapToGlobal(local);
    press.root_x = int16_t(global.x());
    press.root_y = int16_t(global.y());
    press.same_screen = 1;
    qintptr result = 0;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &press, &result);
}
