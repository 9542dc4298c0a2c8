/*
 * Builds a frameless window around one bold white label and ties its life to a single-shot timer.
 * Showing it fits the label to its text, so the text must be set before, and starts the timer. The
 * timeout and a close request both end in Close(), which hides the window and returns activation
 * to Master. Keys pressed here are rebuilt as new events and sent on to Master.
 */
#include "VexlToolTipFrm.h"

#include "VexlPanels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr TColor ToolTipColor = 0x494845;

bool CanFocus(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && w->window()->isEnabled();
}
} // namespace

TToolTipFrm::TToolTipFrm(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("ToolTipFrm"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetColor(ToolTipColor);
    resize(336, 44);
    setMinimumHeight(8);
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);

    Panel1 = new TVexlPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetColor(ToolTipColor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    MsgLabel = new QLabel(Panel1);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->move(1, 2);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    MsgLabel->setFont(f);
    QPalette pal = MsgLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    MsgLabel->setPalette(pal);

    TClose = new QTimer(this);
    TClose->setObjectName(QStringLiteral("TClose"));
    TClose->setInterval(2000);
    TClose->setSingleShot(true);
    connect(TClose, &QTimer::timeout, this, &TToolTipFrm::TCloseTimer);
}

void TToolTipFrm::showEvent(QShowEvent *event)
{
    TVexlTitleForm::showEvent(event);
    MsgLabel->adjustSize();
    // Starting a running timer begins its interval again, so a second show gets the full 2000 ms.
    TClose->start();
}

void TToolTipFrm::TCloseTimer() { Close(); }

void TToolTipFrm::Close()
{
    TClose->stop();
    // Read before hide() changes it: a Close() on a window already hidden must not pull the focus
    // to Master.
    const bool wasVisible = isVisible();
    hide();
    if (wasVisible && CanFocus(Master)) {
        Master->activateWindow();
        Master->setFocus(Qt::OtherFocusReason);
    }
}

void TToolTipFrm::closeEvent(QCloseEvent *event)
{
    // Refusing the event leaves the hiding to Close(), so the window can be shown again.
    event->ignore();
    Close();
}

void TToolTipFrm::keyPressEvent(QKeyEvent *event)
{
    if (!Master) {
        TVexlTitleForm::keyPressEvent(event);
        return;
    }
    // Enter goes on as the typed character, every other key as the key itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shift, Ctrl and the keypad flag are dropped: Shift+Enter reaches Master as a plain
        // Return.
        QKeyEvent ch(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(Master, &ch);
    } else {
        QKeyEvent key(QEvent::KeyPress, event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
        QApplication::sendEvent(Master, &key);
    }
    event->accept();
}
