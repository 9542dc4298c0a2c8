/*
 * Implements the base for message-style input dialogs, whose look is kept per message type and
 * edited on the dialog itself. The constructor fills in defaults, InitMsgColors overlays them with
 * saved values and selects the type, and ApplyMsgLook puts the result on whichever panels the
 * dialog has assigned. Panels and labels given to WatchMouse send their presses through
 * eventFilter to DoMouse, which copies the message or answers the form, and then to DblClick,
 * which edits the look and saves it at once. Tip is the shared index: loading, saving, fonts and
 * edits work on the type it names.
 */
#include "VexlMessageForm.h"

#include "Globals.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlEvents.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
const QString DesignSection = QStringLiteral("VXL_DESIGN");

// Builds a settings key from name, type and optional font number: type 2 gives MSG_COLOR_2, and
// font 1 of that type gives MSG_FNAME_2_1. Zero means no font number, so fonts are numbered from 1
// in the keys although the arrays start at 0.
QString key(const char *name, int t, int i = 0)
{
    return i ? QStringLiteral("%1_%2_%3").arg(QLatin1String(name)).arg(t).arg(i)
             : QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(t);
}

QList<TVexlPushButtonBase *> visibleButtons(QWidget *form)
{
    QList<TVexlPushButtonBase *> out;
    // isVisibleTo ignores whether the form itself is shown, so the buttons are also found before
    // the dialog opens.
    for (TVexlPushButtonBase *b : form->findChildren<TVexlPushButtonBase *>())
        if (b->isVisibleTo(form))
            out << b;
    return out;
}

// A panel in a new colour; the buttons on it take the colour behind them again.
void recolor(TVexlPanel *panel, TColor color)
{
    if (!panel)
        return;
    panel->SetColor(color);
    for (TVexlNiceButton *b : panel->findChildren<TVexlNiceButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        b->BackColor = color;
        b->SetColor(color);
    }
}

// The look's colour: the message panel in it, the bottom darker, and the band between them and the
// button panel on the bottom in the bottom's colour, so that no grey band or box of another colour shows.
void recolorLook(TVexlMessageForm *form, TColor color)
{
    const TColor bottom = DarkenColor(color, 15);
    for (TVexlPanel *p : {form->MsgPanel.data(), form->TopPanel.data(), form->CaptPanel.data()})
        recolor(p, color);
    recolor(form->BottPanel, bottom);
    recolor(form->BtnPanel, bottom);
    // The band is found by object name among the message panel's direct children; a dialog without
    // one simply gets none recoloured. Start and end colours match the panels on either side.
    if (form->MsgPanel)
        if (auto *band = form->MsgPanel->findChild<TVexlTitleBar *>(QStringLiteral("DecorBar"), Qt::FindDirectChildrenOnly)) {
            band->SetStartColor(color);
            band->SetEndColor(bottom);
        }
}

void setFontColor(QWidget *w, TColor color)
{
    // Works on a copy of the widget's palette so that the roles not set here keep their colours.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ToQColor(color));
    pal.setColor(QPalette::Text, ToQColor(color));
    w->setPalette(pal);
}
} // namespace

std::function<TColor(TColor)> TVexlMessageForm::ChooseColor = [](TColor current) { return ExecuteColorDialog(current); };
std::function<bool(QFont &, TColor &)> TVexlMessageForm::ChooseFont = [](QFont &font, TColor &) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font);
    if (ok)
        font = chosen;
    return ok;
};

void ClickDefaultButtons(QWidget *form)
{
    for (const QPointer<TVexlPushButtonBase> b : visibleButtons(form))
        if (b && b->isDefault() && b->isEnabled())
            b->Click();
}

int VisibleButtonCount(QWidget *form)
{
    return int(visibleButtons(form).size());
}

bool ClickCancelButton(QWidget *form)
{
    TVexlPushButtonBase *b = CancelButtonOf(form);
    if (b)
        b->Click();
    // Only tells whether a button was found; the pointer is not followed again, since the click
    // may have closed the form.
    return b;
}

bool AnswerRightClickWithReturn(QWidget *form, QEvent *event)
{
    if (VexlMessageOf(event) != WM_VEXL_RIGHTCLICK)
        return false;
    PostEnterToForm(form);
    return true;
}

bool EscapeClicksCancel(QWidget *form, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    // The result is ignored on purpose of the contract: without a Cancel button the key is still
    // taken and does not reach the base class.
    ClickCancelButton(form);
    return true;
}

TVexlMessageForm::TVexlMessageForm(QWidget *owner, int) : TVexlTitleForm(owner)
{
    SComp = nullptr;
    SetVisibleTitleBar(true);
    SetVisibleLabelInfo(true);
    const TColor colors[5] = {0x83CEE7, 0x829CEC, 0x8CD187, 0xD7CA99, 0x000000};
    // Index 0 is the caption font, 1 the message font and 2 the bottom font, so every type starts
    // with a white 11 point caption, a bold black 8 point message and black 7 point bottom text.
    for (int t = 0; t < 5; ++t) {
        DlgColor[t] = colors[t];
        for (int i = 0; i < 3; ++i)
            DlgFName[t][i] = QStringLiteral("Tahoma");
        DlgFSize[t] = {11, 8, 7};
        DlgFColor[t] = {clWhite, clBlack, clBlack};
        DlgFStyle[t] = {0, 1, 0};
    }
}

// The type indexes arrays of five, so it must lie in 0 to 4. Keys absent from the file leave the
// present values standing. Only the fields change here; the panels follow when ApplyMsgLook runs.
void TVexlMessageForm::InitMsgColors(TMsgDlgType aTip)
{
    Tip = aTip;
    const int t = int(aTip);
    const IniFile ini(ExeDirFile(QString::fromLatin1(SettingsFileNames::Design)));
    DlgColor[t] = ini.readInteger(DesignSection, key("MSG_COLOR", t), DlgColor[t]);
    for (int i = 1; i <= 3; ++i) {
        DlgFName[t][i - 1] = ini.readString(DesignSection, key("MSG_FNAME", t, i), DlgFName[t][i - 1]);
        DlgFColor[t][i - 1] = ini.readInteger(DesignSection, key("MSG_FCOLOR", t, i), DlgFColor[t][i - 1]);
        DlgFSize[t][i - 1] = ini.readInteger(DesignSection, key("MSG_FSIZE", t, i), DlgFSize[t][i - 1]);
        DlgFStyle[t][i - 1] = ini.readInteger(DesignSection, key("MSG_FSTYLE", t, i), DlgFStyle[t][i - 1]);
    }
}

bool TVexlMessageForm::SaveMsgColors()
{
    const int t = int(Tip);
    IniFile ini(ExeDirFile(QString::fromLatin1(SettingsFileNames::Design)));
    ini.writeInteger(DesignSection, key("MSG_COLOR", t), DlgColor[t]);
    for (int i = 1; i <= 3; ++i) {
        ini.writeString(DesignSection, key("MSG_FNAME", t, i), DlgFName[t][i - 1]);
        ini.writeInteger(DesignSection, key("MSG_FCOLOR", t, i), DlgFColor[t][i - 1]);
        ini.writeInteger(DesignSection, key("MSG_FSIZE", t, i), DlgFSize[t][i - 1]);
        ini.writeInteger(DesignSection, key("MSG_FSTYLE", t, i), DlgFStyle[t][i - 1]);
    }
    return ini.save();
}

QFont TVexlMessageForm::MsgFont(int i) const
{
    QFont f(DlgFName[Tip][i - 1]);
    // QFont rejects point sizes of zero or less, so a stored size such as 0 becomes 1.
    f.setPointSize(qMax(1, DlgFSize[Tip][i - 1]));
    f.setBold(DlgFStyle[Tip][i - 1] == 1);
    return f;
}

void TVexlMessageForm::ApplyMsgLook()
{
    recolorLook(this, DlgColor[Tip]);
    // The order must match the font numbers: entry 0 takes font 1, and so on. Unassigned panels
    // are skipped.
    const QPointer<TVexlPanel> byFont[3] = {CaptPanel, MsgPanel, BottPanel};
    for (int i = 1; i <= 3; ++i)
        if (byFont[i - 1]) {
            byFont[i - 1]->setFont(MsgFont(i));
            setFontColor(byFont[i - 1], MsgFontColor(i));
        }
}

void TVexlMessageForm::DblClick(QObject *sender)
{
    // A null sender would compare equal to a panel pointer that was never assigned.
    if (!sender)
        return;
    const int t = int(Tip);
    if (sender == TopPanel) {
        const TColor chosen = ChooseColor ? ChooseColor(DlgColor[t]) : DlgColor[t];
        DlgColor[t] = chosen;
        recolorLook(this, chosen);
        SaveMsgColors();
        return;
    }
    int i = 0;
    if (sender == CaptPanel)
        i = 1;
    else if (sender == MsgPanel)
        i = 2;
    else if (sender == BottPanel)
        i = 3;
    if (!i)
        return;
    QFont font = MsgFont(i);
    TColor color = DlgFColor[t][i - 1];
    // Cancelling leaves before the panel, the fields or the file are touched.
    if (!ChooseFont || !ChooseFont(font, color))
        return;
    // The cast holds because i is nonzero only when the sender is one of the three panels.
    auto *panel = static_cast<TVexlPanel *>(sender);
    panel->setFont(font);
    setFontColor(panel, color);
    DlgFName[t][i - 1] = font.family();
    DlgFColor[t][i - 1] = color;
    // pointSize is -1 for a font sized in pixels; the earlier size is then kept.
    DlgFSize[t][i - 1] = font.pointSize() > 0 ? font.pointSize() : DlgFSize[t][i - 1];
    // Only the bold bit is kept: italic, underline and strike-out are not stored.
    DlgFStyle[t][i - 1] = font.bold() ? 1 : 0;
    SaveMsgColors();
    update();
}

void TVexlMessageForm::copyMessage()
{
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(CurrentMess);
}

void TVexlMessageForm::DoMouse(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button == Qt::RightButton) {
        copyMessage();
        if (NormalRightClick)
            ClickDefaultButtons(this);
        return;
    }
    if (button != Qt::LeftButton || !qobject_cast<QLabel *>(sender))
        return;
    copyMessage();
    // Presses add up over all watched labels, and the first two only copy the message. The third
    // ends a form with one button or none with mrIgnore; with two or more, the default button
    // decides.
    ++Clickuri;
    if (Clickuri < 3)
        return;
    if (VisibleButtonCount(this) < 2)
        done(mrIgnore);
    else
        ClickDefaultButtons(this);
}

void TVexlMessageForm::WatchMouse(QWidget *control)
{
    if (control)
        control->installEventFilter(this);
}

bool TVexlMessageForm::eventFilter(QObject *watched, QEvent *event)
{
    // Qt delivers the second press of a double click as MouseButtonDblClick, so both types must be
    // handled for the count to be right. Framework buttons are left out and get their presses as
    // usual.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && !qobject_cast<TVexlPushButtonBase *>(w)) {
            const QPoint p = me->position().toPoint();
            // A double click is a second press too: three quick clicks count as three.
            QPointer<TVexlMessageForm> self(this);
            DoMouse(watched, me->button(), me->modifiers(), p.x(), p.y());
            // DoMouse may have closed and destroyed the form, hence the guard before touching it
            // again.
            if (self && event->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton)
                DblClick(watched);
            // Answered here: the press does not travel on to the parents and count twice.
            return true;
        }
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

bool TVexlMessageForm::event(QEvent *event)
{
    if (AnswerRightClickWithReturn(this, event))
        return true;
    return TVexlTitleForm::event(event);
}

void TVexlMessageForm::keyPressEvent(QKeyEvent *event)
{
    if (EscapeClicksCancel(this, event))
        return;
    TVexlTitleForm::keyPressEvent(event);
}

void TVexlMessageForm::reject()
{
    // The close box answers like a form closed by hand: Cancel.
    done(mrCancel);
}
