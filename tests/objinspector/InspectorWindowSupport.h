#pragma once
// The design surface in its own modal loop, as the program runs it, and the user's clicks and keys sent
// through the window system, which drops what a modal window blocks. The dialogs that the inspector's
// editors open are answered as a person would, by a timer that runs inside their own loop.
#include "DesignSurface.h"
#include "ObjInspector.h"
#include "VexlButtons.h"
#include "VexlEditForm.h"
#include "VexlMessageForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// A press and release at a point of a control (its centre by default), sent to its window as the
// pointer sends them; the control must be the widget under that point.
inline void clickThroughWindow(QWidget *control, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(control, nullptr);
    QWidget *window = control->window();
    const QPoint p = control->mapTo(window, at.x() < 0 ? control->rect().center() : at);
    QWidget *under = window->childAt(p);
    if (!under)
        under = window;
    EXPECT_TRUE(under == control || control->isAncestorOf(under))
        << control->objectName().toStdString() << " lies under " << under->objectName().toStdString();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
}

// A key to a window, delivered by the window system to the widget that has the focus there.
inline void keyThroughWindow(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QApplication::processEvents();
}

inline void typeThroughWindow(QWidget *window, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
    QApplication::processEvents();
}

// The button of a dialog that gives a modal result.
inline QWidget *resultButton(QWidget *dialog, int result)
{
    for (auto *b : dialog->findChildren<TVexlPushButtonBase *>())
        if (b->ModalResult() == result && b->isVisible())
            return b;
    return nullptr;
}

// Runs answer on the next dialog of its class that opens modally (the one a click is about to open),
// as soon as it is up.
template <class Dialog>
void answerNextDialog(std::function<void(Dialog &)> answer, int tries = 50)
{
    QTimer::singleShot(0, [answer, tries] {
        if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget()); d && d->isVisible())
            answer(*d);
        else if (tries > 0)
            answerNextDialog<Dialog>(answer, tries - 1);
    });
}

// The one-line input dialogs: the text typed over the old one and confirmed with OK.
inline void answerNextInput(const QString &text)
{
    answerNextDialog<TVexlMessageForm>([text](TVexlMessageForm &form) {
        if (auto *edit = form.findChild<QLineEdit *>(QStringLiteral("MsgEdit")))
            edit->selectAll();
        typeThroughWindow(&form, text);
        if (QWidget *ok = resultButton(&form, mrOk))
            clickThroughWindow(ok);
        else
            form.close();
    });
}

// Opens the designer on a form as its design switch does and runs body in the surface's modal loop,
// with the inspector beside it; the surface is closed afterwards when body left it open.
inline void designModally(TVexlDBEditForm *form, const std::function<void(TDesignForm &, TFrmObjInspector &)> &body)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TDesignForm *s = CurrentDesignSurface();
        TFrmObjInspector *i = InspectorForm();
        if (!s || !i)
            return;
        ran = true;
        EXPECT_EQ(QApplication::activeModalWidget(), s);
        body(*s, *i);
        if (s->isVisible())
            s->close();
    });
    RunDesignForm(form);
    EXPECT_TRUE(ran) << "the designer did not open";
    EXPECT_EQ(CurrentDesignSurface(), nullptr);
}
