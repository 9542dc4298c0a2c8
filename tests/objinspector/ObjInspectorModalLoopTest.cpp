// The inspector beside the surface in the surface's own modal loop, as the program runs it: every click
// and key goes through the window system, which drops what a modal window blocks.
#include "ObjInspectorSupport.h"

#include "DesignControlValues.h"
#include "VexlButtons.h"
#include "VexlMessageForm.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

using ObjInspectorModalLoop = ObjInspectorFixture;

// A press and release at a point of a control, sent to its window as the pointer sends them; the
// control must be the widget under that point.
void clickThroughWindow(QWidget *control, QPoint at = QPoint(-1, -1))
{
    QWidget *window = control->window();
    const QPoint p = control->mapTo(window, at.x() < 0 ? control->rect().center() : at);
    QWidget *under = window->childAt(p);
    if (!under)
        under = window;
    EXPECT_TRUE(under == control || control->isAncestorOf(under)) << control->objectName().toStdString();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
}

// A key to a window, delivered by the window system to the widget that has the focus there.
void keyThroughWindow(QWidget *window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
    QApplication::processEvents();
}

// Answers the next input dialog with a text, typed and confirmed as a person does.
void answerNextInput(const QString &text)
{
    QTimer::singleShot(0, [text] {
        auto *form = qobject_cast<TVexlMessageForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("MsgEdit"));
        if (edit) {
            edit->selectAll();
            for (QChar c : text)
                QTest::keyClick(form->windowHandle(), c.toLatin1());
        }
        for (auto *b : form->findChildren<TVexlPushButtonBase *>())
            if (b->ModalResult() == mrOk) {
                clickThroughWindow(b);
                return;
            }
        form->close();
    });
}

TEST_F(ObjInspectorModalLoop, TheInspectorTakesClicksAndKeysWhileTheSurfaceRunsModally)
{
    // The program's own editors: a dialog opened from the inspector is the window on top.
    ResetInspectorDialogs();
    auto f = liveForm();
    f->data.Append();
    struct Seen {
        bool modal = false, armed = false, disarmed = false, dropped = false, moved = false, sized = false,
             edited = false, captioned = false, checked = false, aligned = false, hiddenShown = false, adding = false,
             actionsRefused = false;
    } seen;
    QString added;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        TDesignForm *s = CurrentDesignSurface();
        TFrmObjInspector *i = InspectorForm();
        if (!s || !i)
            return;
        // Whatever reached the inspector, the loop ends.
        struct EndLoop {
            TDesignForm *s;
            bool &stillOpen;
            ~EndLoop()
            {
                if (s->isVisible()) {
                    stillOpen = true;
                    s->close();
                }
            }
        } end{s, stillOpen};
        seen.modal = QApplication::activeModalWidget() == s;
        // The palette arms a kind; Esc typed to the inspector disarms it.
        QPushButton *label = i->Palette.value(1);
        ASSERT_NE(label, nullptr);
        clickThroughWindow(label);
        seen.armed = DesignDropKind == dkActiveLabel;
        keyThroughWindow(i, Qt::Key_Escape);
        seen.disarmed = DesignDropKind == 0;
        // Armed again and dropped on the surface's empty area.
        clickThroughWindow(label);
        clickThroughWindow(s, QPoint(520, 330));
        QWidget *cur = s->Current();
        seen.dropped = cur && cur != s && WidgetTag(cur) == dkActiveLabel;
        if (!seen.dropped)
            return;
        added = cur->objectName();
        const QRect before = cur->geometry();
        clickThroughWindow(i->MoveRight);
        seen.moved = cur->x() == before.x() + i->Step();
        clickThroughWindow(i->Width2);
        seen.sized = cur->width() == before.width() + i->Step();
        // A value cell of the property grid opens its editor: a number, then a text.
        const auto clickValue = [i](const char *row) {
            QTreeWidgetItem *item = i->ObjectInspector->Row(QLatin1String(row));
            if (!item)
                return false;
            const QRect cell = i->ObjectInspector->ValueCellRect(item);
            clickThroughWindow(i->ObjectInspector->viewport(), QPoint(cell.left() + 4, cell.center().y()));
            return true;
        };
        answerNextInput(QStringLiteral("40"));
        seen.edited = clickValue("Left") && cur->x() == 40;
        answerNextInput(QStringLiteral("Eticheta"));
        seen.captioned = clickValue("Caption") && DesignCaptionOf(cur) == QStringLiteral("Eticheta");
        const bool parentColor = i->ObjectInspector->Value(QStringLiteral("ParentColor")).toBool();
        seen.checked = clickValue("ParentColor") &&
                       i->ObjectInspector->Value(QStringLiteral("ParentColor")).toBool() != parentColor;
        // Multi select, a second control picked on the surface, and its left side aligned to the label's.
        clickThroughWindow(i->BMulti);
        QWidget *btnA = mirror(*s, "BtnA");
        clickThroughWindow(btnA, QPoint(5, 5));
        clickThroughWindow(i->AlignButtons.value(0));
        seen.aligned = !DesignSingleSelect && btnA->x() == cur->x();
        clickThroughWindow(i->BSingle);
        clickThroughWindow(i->BInvisible);
        seen.hiddenShown = i->BInvisible->isChecked();
        clickThroughWindow(i->BInvisible);
        // The actions page: a form without a document type refuses it with its message.
        clearMessages();
        QTabBar *tabs = i->Tab->tabBar();
        clickThroughWindow(tabs, tabs->tabRect(1).center());
        seen.actionsRefused = messages == QStringList{QStringLiteral("Aceasta macheta nu poate avea actiuni...")} &&
                              i->Tab->currentIndex() == 0;
        clickThroughWindow(i->BAddObj);
        seen.adding = DesignDropKind == 255;
        keyThroughWindow(i, Qt::Key_Escape);
        clickThroughWindow(i->BSave);
        clickThroughWindow(i->BClose);
    });
    RunDesignForm(f.get());
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.armed);
    EXPECT_TRUE(seen.disarmed);
    EXPECT_TRUE(seen.dropped);
    EXPECT_TRUE(seen.moved);
    EXPECT_TRUE(seen.sized);
    EXPECT_TRUE(seen.edited);
    EXPECT_TRUE(seen.captioned);
    EXPECT_TRUE(seen.checked);
    EXPECT_TRUE(seen.aligned);
    EXPECT_TRUE(seen.hiddenShown);
    EXPECT_TRUE(seen.actionsRefused);
    EXPECT_TRUE(seen.adding);
    // Save wrote the added label to the firm's file, and Close ended the modal loop.
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(CurrentDesignSurface(), nullptr);
    EXPECT_EQ(InspectorForm(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(ConfigFolder + QStringLiteral("FrmDesignProba_ALFA.fds")));
    EXPECT_FALSE(added.isEmpty());
}

} // namespace
