#pragma once
// A wheel notch as the window system delivers it: to the widget under the pointer, then to each parent
// until one takes it (the toolkit passes on only the wheel events that come from the window system).
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

// The widget that took the notch, or nullptr when none did.
inline QWidget *WheelNotchAt(const QPoint &globalPos, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (QWidget *w = QApplication::widgetAt(globalPos); w; w = w->parentWidget()) {
        QWheelEvent e(w->mapFromGlobal(QPointF(globalPos)), QPointF(globalPos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        const bool handled = QApplication::sendEvent(w, &e);
        if (handled && e.isAccepted())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}
