#pragma once
// Enter typed as the user types it: the control takes the focus in its active window and the key goes
// to the focused widget, from where the toolkit passes what it leaves on to the parents. A modal
// window or a menu the key opens is noted and closed, so a test that catches it goes on.
#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

struct TEnterTyped {
    QWidget *focused = nullptr; // the widget the key went to
    QStringList opened;         // class names of the modal windows and menus it opened
};

inline TEnterTyped TypeEnterInto(QWidget *control)
{
    TEnterTyped typed;
    QWidget *window = control->window();
    QApplication::setActiveWindow(window);
    control->setFocus(Qt::OtherFocusReason);
    typed.focused = QApplication::focusWidget();
    if (!typed.focused)
        return typed;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&typed, window] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != window && !modal->isAncestorOf(window)) {
            typed.opened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
        if (QWidget *popup = QApplication::activePopupWidget()) {
            typed.opened << QString::fromLatin1(popup->metaObject()->className());
            popup->close();
        }
    });
    watch.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(typed.focused, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    if (QApplication::focusWidget())
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    QCoreApplication::processEvents();
    if (QWidget *popup = QApplication::activePopupWidget()) {
        typed.opened << QString::fromLatin1(popup->metaObject()->className());
        popup->close();
    }
    return typed;
}
