#pragma once
// The message form base on which the framework builds its own input dialogs: a titled form that knows
// the five message types and, for each, a background colour and three fonts (caption panel, message
// panel, bottom panel). A user changes them by double-clicking the panels; the choices live in the
// look settings file "Design.ini" beside the program, section VXL_DESIGN. A right click or a third
// click on a label answers the dialog.
#include "MessageDialog.h"
#include "VexlForms.h"
#include "VexlGridServices.h"

#include <QFont>
#include <QPointer>
#include <array>
#include <functional>

class TVexlPanel;
class QLabel;
class QKeyEvent;

class TVexlMessageForm : public TVexlTitleForm, public IVexlRightClickCloser {
    Q_OBJECT
public:
    // CreateNew: no window description; the title bar and the information line are made and shown,
    // the panels are left to the code that builds the dialog.
    explicit TVexlMessageForm(QWidget *owner = nullptr, int dummy = 0);

    // Reads the five keys of the type from Design.ini, each with the current value as default.
    void InitMsgColors(TMsgDlgType aTip);
    // Writes the colour and the twelve font keys of the current type and flushes the file.
    bool SaveMsgColors();
    // Colours the panels and sets their fonts from the current type's look (what a double click
    // changes; the dialogs that want the look call it after InitMsgColors).
    void ApplyMsgLook();
    // The font of number i (1 caption, 2 message, 3 bottom) of the current type, and its colour.
    QFont MsgFont(int i) const;
    TColor MsgFontColor(int i) const { return DlgFColor[Tip][i - 1]; }

    // Double click on a panel: TopPanel chooses the colour, CaptPanel, MsgPanel and BottPanel their font.
    void DblClick(QObject *sender);
    void DoMouse(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

    // A right click answers with the focused (default) button.
    int RightClickKey() const override { return Qt::Key_Return; }
    // A right press on the form copies the message; the Enter posted after it answers the form.
    void RightPressOnForm() override { copyMessage(); }

    // Watches a panel or label for the form's mouse rules (mouse-down to DoMouse, double click to DblClick).
    void WatchMouse(QWidget *control);

    std::array<TColor, 5> DlgColor{};
    std::array<std::array<QString, 3>, 5> DlgFName;
    std::array<std::array<int, 3>, 5> DlgFColor{};
    std::array<std::array<int, 3>, 5> DlgFSize{};
    std::array<std::array<int, 3>, 5> DlgFStyle{}; // 1 bold, 0 regular
    QPointer<TVexlPanel> MsgPanel, BtnPanel, BottPanel, TopPanel, CaptPanel;
    QString CurrentMess;
    TMsgDlgType Tip = mtWarning;

    // The palette colour dialog and the font dialog; tests replace them. The font dialog gets the
    // font and its colour preset and returns False on cancel.
    static std::function<TColor(TColor current)> ChooseColor;
    static std::function<bool(QFont &font, TColor &color)> ChooseFont;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void copyMessage();
};

// Presses every visible, enabled default framework button of the form (right click, third click).
void ClickDefaultButtons(QWidget *form);
// The visible framework buttons of a form.
int VisibleButtonCount(QWidget *form);
// Escape: the visible button marked Cancel is pressed; false when the form has none.
bool ClickCancelButton(QWidget *form);
// What both message forms do alike with a right click: Return pressed and released, posted to the form.
// True when the event was the right-click message.
bool AnswerRightClickWithReturn(QWidget *form, QEvent *event);
// Plain Escape goes to the Cancel button (ClickCancelButton) and stops there, Cancel or not. True when taken.
bool EscapeClicksCancel(QWidget *form, QKeyEvent *event);
