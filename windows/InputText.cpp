/*
 * Asks the user for one line of text in a fixed-size modal dialog and hands it back to the caller.
 * ExecuteInputText sets the options and the starting value, works out the position and runs the
 * dialog. DoShow then copies DataText into the edit, so all of these have to be set before the
 * dialog is shown. While the user types, eventFilter sees the edit's keys first: Enter ends the
 * dialog, and numeric input passes through FilterKey. On closing, done copies the edit's text back
 * to DataText, from where ExecuteInputText takes it on OK.
 */
#include "InputText.h"

#include "Globals.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlMessageForm.h"
#include "VexlPanels.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

namespace {
TVexlPanel *panel(QWidget *parent, const char *name, TColor color)
{
    auto *p = new TVexlPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->SetColor(color);
    return p;
}
} // namespace

TEInputText::TEInputText(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("EInputText"));
    // The trace window's own search asks through this dialog: its activation must not open the trace
    // window anew, which would close the window that asked.
    SetTag(-555);
    // The caption panel says what is asked: the titled form's bar and information line stay hidden.
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);
    Sizeable = false;
    SetColor(0x909090);
    PAll = panel(this, "PAll", 0x909090);
    PDate = panel(PAll, "PDate", 0xAFAAA7);
    Panel29 = panel(PDate, "Panel29", 0xAFAAA7);
    PPlatiti = panel(Panel29, "PPlatiti", 0xAFAAA7);
    PLabel = panel(PPlatiti, "PLabel", 0xAFAAA7);
    QFont lf(QStringLiteral("Tahoma"));
    lf.setPointSize(9);
    lf.setBold(true);
    PLabel->setFont(lf);
    AE = new TVexlActiveEdit(PPlatiti);
    AE->setObjectName(QStringLiteral("AE"));
    AE->setText(QStringLiteral("Introdu"));
    QFont ef(QStringLiteral("Tahoma"));
    ef.setPointSize(11);
    ef.setBold(true);
    AE->setFont(ef);
    // With the filter the form sees a key before the edit does and can swallow or replace it.
    AE->installEventFilter(this);
    Panel1 = panel(PAll, "Panel1", 0x909090);
    Panel2 = panel(Panel1, "Panel2", 0x909090);
    Panel2->ParentBackground = true;
    VexlGlassButton1 = new TVexlGlassButton(Panel1, mkCancel1);
    VexlGlassButton1->setObjectName(QStringLiteral("VexlGlassButton1"));
    VexlGlassButton1->SetCaptionVisible(false);
    VexlGlassButton1->SetModalResult(mrCancel);
    VexlGlassButton1->SetCancel(true);
    // Neither button takes the focus, so a click on one leaves the caret in the edit.
    VexlGlassButton1->setFocusPolicy(Qt::NoFocus);
    BOk = new TVexlGlassButton(Panel1, mkOK);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->SetCaptionVisible(false);
    BOk->SetModalResult(mrOk);
    BOk->setFocusPolicy(Qt::NoFocus);
    // A size of its own: the data-entry form gives a form without limits a floor of 400 x 200.
    setFixedSize(380, 130);
    // A hidden widget gets its resize event only when it is shown, so the first layout is made by
    // hand, once all children exist.
    layoutPanels();
}

// Needs every child to exist. For a client area of 380 x 130 the input part is 84 high and the
// edit gets 76 - 26 - 8 = 42; the buttons are 40 square, OK at x = 334 and Cancel at 288.
void TEInputText::layoutPanels()
{
    const QRect area = ClientArea();
    PAll->setGeometry(area);
    const int buttonsH = 46;
    PDate->setGeometry(0, 0, PAll->width(), PAll->height() - buttonsH);
    Panel29->setGeometry(4, 4, PDate->width() - 8, PDate->height() - 8);
    PPlatiti->setGeometry(0, 0, Panel29->width(), Panel29->height());
    PLabel->setGeometry(0, 0, PPlatiti->width(), 26);
    AE->setGeometry(8, PLabel->height() + 2, PPlatiti->width() - 16, qMax(24, PPlatiti->height() - PLabel->height() - 8));
    Panel1->setGeometry(0, PAll->height() - buttonsH, PAll->width(), buttonsH);
    // The glass buttons stand at the right, OK last.
    const int size = buttonsH - 6;
    BOk->setGeometry(Panel1->width() - size - 6, 3, size, size);
    VexlGlassButton1->setGeometry(BOk->x() - size - 6, 3, size, size);
    Panel2->setGeometry(0, 0, VexlGlassButton1->x() - 6, buttonsH);
}

void TEInputText::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    // PAll is null until the constructor makes it; an earlier resize has nothing to lay out.
    if (PAll)
        layoutPanels();
}

// Example: a 380 x 130 dialog for a 400 x 40 panel at (100, 600) on a 1024 x 768 screen. Below
// would be 645, and 645 + 130 passes 768, so it goes above at 470; left is 100 + 10 = 110.
QPoint TEInputText::Placement(const QRect &panelOnScreen, const QSize &dialog, const QRect &screen)
{
    if (panelOnScreen.isEmpty())
        return QPoint(screen.x() + (screen.width() - dialog.width()) / 2, screen.y() + (screen.height() - dialog.height()) / 2);
    int top = panelOnScreen.top() + panelOnScreen.height() + 5;
    if (top + dialog.height() > screen.bottom() + 1) {
        top = panelOnScreen.top() - dialog.height();
        // With no room above either, the dialog stands directly under the panel, without the
        // 5-pixel gap.
        if (top < 0)
            top = panelOnScreen.top() + panelOnScreen.height();
    }
    int left = panelOnScreen.left() + (panelOnScreen.width() - dialog.width()) / 2;
    // The inner qMax keeps the upper limit from falling below 0 when the dialog is wider than the
    // screen.
    left = qBound(0, left, qMax(0, screen.width() - dialog.width()));
    return QPoint(left, top);
}

QChar TEInputText::FilterKey(QChar key) const
{
    if (!Numeric)
        return key;
    // Tested before the separator itself, so that a typed point gives a comma where the comma is
    // the decimal separator.
    if (key == QLatin1Char('.'))
        return FormatSettings.DecimalSeparator;
    if (key == QLatin1Char('-'))
        return Storno ? key : QChar();
    if (key == QChar(8) || key.isDigit() || key == FormatSettings.DecimalSeparator)
        return key;
    return QChar();
}

void TEInputText::PlaceAt(const QPoint &topLeft)
{
    m_place = topLeft;
    // The flag tells a requested position of (0, 0) from no request at all.
    m_placed = true;
    move(topLeft);
}

void TEInputText::DoShow()
{
    // The first show places the form by its stored layout; the dialog stands where it was asked for.
    TVexlDBEditForm::DoShow();
    if (m_placed)
        move(m_place);
    QPalette pal = AE->palette();
    pal.setColor(QPalette::Base, ToQColor(Storno ? StornoColor : NormalColor));
    pal.setColor(QPalette::Text, Qt::black);
    AE->setPalette(pal);
    AE->Numeric = Numeric;
    AE->setText(DataText);
    if (Parola) {
        // Character code 42 is the asterisk.
        AE->setEchoMode(QLineEdit::Password);
        AE->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    AE->setFocus(Qt::ActiveWindowFocusReason);
}

bool TEInputText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AE && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            done(mrOk);
            return true;
        }
        const QString text = ke->text();
        // Only single printable characters are filtered; arrows, Delete and control keys go on to
        // the edit.
        if (Numeric && text.size() == 1 && text.at(0).isPrint() && ke->key() != Qt::Key_Backspace) {
            const QChar out = FilterKey(text.at(0));
            if (out.isNull())
                return true;
            if (out != text.at(0)) {
                // A replaced character is inserted here and the key swallowed, or the edit would
                // add the typed one too. An unchanged character falls through to the edit.
                AE->insert(QString(out));
                return true;
            }
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

void TEInputText::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape acts through the Cancel button when that can be clicked; otherwise the dialog is
        // closed directly with the same result.
        if (!ClickCancelButton(this))
            done(mrCancel);
        return;
    }
    TVexlDBEditForm::keyPressEvent(event);
}

void TEInputText::reject()
{
    // A plain QDialog rejection ends with 0; callers of this form get mrCancel instead.
    done(mrCancel);
}

// Runs on Cancel too, so DataText alone does not show that the user agreed; the result has to be
// checked with it.
void TEInputText::done(int result)
{
    // However the dialog closes, the value is what the edit holds.
    DataText = AE->text();
    TVexlDBEditForm::done(result);
}

int ExecuteInputText(const QString &Caption, QWidget *Panel, QString &Value, bool Parola, bool Numeric, bool Storno)
{
    TEInputText dialog(nullptr);
    dialog.Parola = Parola;
    dialog.Numeric = Numeric;
    dialog.Storno = Storno;
    dialog.PLabel->SetCaption(Caption);
    dialog.SetCaption(Caption);
    dialog.DataText = Value;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Placement works in screen coordinates, hence the mapping; without a panel the empty
    // rectangle asks for centring.
    const QRect panelRect = Panel ? QRect(Panel->mapToGlobal(QPoint(0, 0)), Panel->size()) : QRect();
    dialog.PlaceAt(TEInputText::Placement(panelRect, dialog.size(), screenRect));
    const int result = dialog.exec();
    // After any other result the caller's Value keeps its old text.
    if (result == mrOk)
        Value = dialog.DataText;
    return result;
}
