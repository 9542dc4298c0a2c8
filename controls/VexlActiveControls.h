#pragma once
// The plain designable controls that data-entry forms are built of: edit, memo, combo, check box,
// radio buttons and radio group, list box. The run-time designer selects, moves, resizes, hides and
// adds them; while the script recorder runs they write one test-script line per completed input.
// The designer state lives in two small mixins (design flags and grips; caption label) that each
// control class takes beside its own Qt widget; TVexlDesignable joins the first to the widget's events.
#include "DesignMarks.h"
#include "VexlCaptioned.h"
#include "DesignResize.h"
#include "VexlActiveLabel.h"
#include "VexlColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <functional>

class QMouseEvent;

// Hooks of the neighbouring parts; while one is unset its feature stays off.
namespace VexlActiveHooks {
// The on-screen keyboard (title, password, numeric, target control, filter control, text in and out,
// form, mask, date pad): the modal result, 1 on OK. Unset: touch input opens no keyboard.
using AlphaKeysExecuteHook = std::function<int(const QString &titlu, bool parola, bool numeric, QWidget *alignControl,
                                               QWidget *filterControl, QString &dataText, QWidget *form,
                                               const QString &mask, bool isDate)>;
extern AlphaKeysExecuteHook AlphaKeysExecute;
// Whether a titled form has been activated (its first activation ran). Unset: a visible form counts.
extern std::function<bool(QWidget *form)> FormActivated;
} // namespace VexlActiveHooks

// Whether the control's window is going away. A window being hidden or closed takes the activation
// away while it hides: it is marked hidden before that focus-out comes, though it still counts as
// visible until the hide is through.
inline bool WindowGoing(const QWidget *control)
{
    const QWidget *w = control->window();
    return w->isHidden() || !w->isVisible();
}

// Leaving a control is the focus going to another control, or its window closing: not another
// window taking the activation (the control keeps the focus for when the user comes back), not a
// popup of its own.
inline bool LeavesControl(const QWidget *control, const QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason)
        return false;
    return event->reason() != Qt::ActiveWindowFocusReason || WindowGoing(control);
}

// The colour of a control while the on-screen keyboard types into it.
constexpr TColor TouchInputColor = 0x80C27C;

enum TLeftRight { taLeftJustify = 0, taRightJustify = 1 };
enum TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };
enum TBorderStyle { bsNone = 0, bsSingle = 1 };

// The input mask of a window description's edit mask ("!99/99/9999;1;_"): mask characters become Qt's
// ("9" optional digit, "0" digit, "L"/"l" letter, "A"/"a" letter or digit, "C"/"c" any), "/" the date
// separator, a backslash keeps the next character; the third field is the blank. Empty for an empty mask.
QString EditMaskToInputMask(const QString &editMask);

// Writes one test-script line for the control: form line, name, "', '", A, "', '", B, "');". Only while
// recording, when the control's form has a recorder name and, for a titled form, is shown and activated.
void WriteActiveRecorderLine(QWidget *control, const QString &a, const QString &b);
// A caption as the recorder writes it: without "&" and "#".
QString RecorderCaption(const QString &caption);

// The designer's state of one control: selection grips, the hidden-control marker, bold, the
// bookkeeping fields, and resizing by the borders while the control is the single selection.
class TVexlDesignMixin {
public:
    TVexlDesignMixin(QWidget *self, const QString &prefix);
    ~TVexlDesignMixin();
    TVexlDesignMixin(const TVexlDesignMixin &) = delete;
    TVexlDesignMixin &operator=(const TVexlDesignMixin &) = delete;

    bool Selectat() const { return fSelectat; }
    void SetSelectat(bool value);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(bool value);
    bool IsBold() const { return FIsBold; }
    // The font becomes exactly bold, or plain.
    void SetIsBold(bool value);

    // The designer's kind of the control, and its help keyword ("New" on a control a user added):
    // the "Tag" and "HelpKeyword" properties of each class with the mixin.
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    QString HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const QString &value) { FHelpKeyword = value; }
    // The designer's alignment and parent-colour flag, held as set (the "Align" and "ParentColor"
    // properties, of any type, empty until set; an empty value clears them).
    QVariant DesignAlign() const { return FAlign; }
    void SetDesignAlign(const QVariant &value) { FAlign = value; }
    QVariant DesignParentColor() const { return FParentColor; }
    void SetDesignParentColor(const QVariant &value) { FParentColor = value; }

    bool CustomAdded = false;
    QObject *Original = nullptr;
    QString Prefix;
    bool VisibleInForm = false;
    bool HiddenByUser = false;

    // The resize zone under a screen point while the control is the designer's single selection,
    // else HTCLIENT.
    int DesignHitTest(const QPoint &screenPoint) const;
    // Resizing by the borders: True when the event was taken.
    bool DesignMousePress(QMouseEvent *event);
    bool DesignMouseMove(QMouseEvent *event);
    bool DesignMouseRelease(QMouseEvent *event);
    // After a move or resize of the single selection: grips again at the new place, 0x1404 to the active form.
    void DesignGeometryChanged();

    const TVexlSelectionGrips &SelectionGrips() const { return FSelPanels; }
    const TVexlInvisibleMarker &InvisibleMarker() const { return PInvisible; }

private:
    QWidget *m_self;
    bool fSelectat = false;
    bool FInvisible = false;
    bool FIsBold = false;
    int FTag = 0;
    QString FHelpKeyword;
    QVariant FAlign, FParentColor;
    TVexlSelectionGrips FSelPanels;
    TVexlInvisibleMarker PInvisible;
    TVexlBorderResize m_resize;
};

// A Qt widget W with the design mixin: a press on a border of the single selection resizes the control
// instead of reaching the widget, and the grips follow every move and resize. A control that does more
// on one of these events overrides it again and asks the mixin itself.
template <class W>
class TVexlDesignable : public W, public TVexlDesignMixin {
public:
    TVexlDesignable(QWidget *owner, const QString &prefix) : W(owner), TVexlDesignMixin(this, prefix) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!DesignMousePress(event))
            W::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!DesignMouseMove(event))
            W::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!DesignMouseRelease(event))
            W::mouseReleaseEvent(event);
    }
    void moveEvent(QMoveEvent *event) override
    {
        W::moveEvent(event);
        DesignGeometryChanged();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        W::resizeEvent(event);
        DesignGeometryChanged();
    }
};

// The caption label of a control: it focuses the control, and takes LabelColor while the control has
// the focus.
class TVexlLabelLink {
public:
    explicit TVexlLabelLink(QWidget *self) : m_self(self) {}

    TVexlActiveLabel *AssocLabel() const { return FAssocLabel; }
    void SetAssocLabel(TVexlActiveLabel *label);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor value) { FLabelColor = value; }
    // The label's caption, else the control's hint, as the recorder writes it.
    QString LabelCaptionOrHint() const;

protected:
    // Entering: the label's colour and style are kept and it takes LabelColor (and bold when asked).
    void LabelEnter(bool bold = false);
    // Leaving: the kept colour and style come back.
    void LabelExit();

private:
    QWidget *m_self;
    QPointer<TVexlActiveLabel> FAssocLabel;
    TColor FLabelColor = clWhite;
    TColor FOldColor = clBlack;
    QFont FOldStyle;
    bool m_saved = false;
};

class TVexlActiveEdit : public TVexlDesignable<QLineEdit>, public TVexlLabelLink {
    Q_OBJECT
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(QVariant Align READ DesignAlign WRITE SetDesignAlign)
    Q_PROPERTY(QVariant ParentColor READ DesignParentColor WRITE SetDesignParentColor)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(TVexlActiveLabel *AssocLabel READ AssocLabel WRITE SetAssocLabel)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)

public:
    explicit TVexlActiveEdit(QWidget *owner = nullptr);

    int BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(int value);
    // The mask as the window description gives it ("99/99/9999;1;_"); typing follows it.
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &value);
    QString Text() const { return text(); }

    bool Numeric = false;
    bool isAlphaKeyEditor = false;

    // Marks the edit and its children as being designed.
    void InitDesigning();
    bool Designing() const { return FDesigning; }
    // The edit's recorder line now.
    void AddWiz();
    // A click: under touch input the on-screen keyboard types into the edit first.
    virtual void Click();
    // After the window description: the large-font rule.
    void Loaded();

    std::function<void()> OnClick;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int FBorderStyle = bsSingle;
    // A left press started a click; the release after a double click (which presses no more) does not.
    bool FClickPressed = false;
    QString FEditMask;
    bool FDesigning = false;
};

class TVexlCustomCheckBox : public TVexlDesignable<QCheckBox>, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(QVariant Align READ DesignAlign WRITE SetDesignAlign)
    Q_PROPERTY(QVariant ParentColor READ DesignParentColor WRITE SetDesignParentColor)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(int State READ StateValue WRITE SetStateValue)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    explicit TVexlCustomCheckBox(QWidget *owner = nullptr);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(int value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState value);
    int StateValue() const { return FState; }
    void SetStateValue(int value) { SetState(TCheckBoxState(value)); }
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    QString Caption() const override { return text(); }
    void SetCaption(const QString &value) override { setText(value); }
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;

    // Next state (unchecked -> grayed when allowed, else checked; checked -> unchecked; grayed ->
    // checked); OnChanging may refuse; the recorder line is written either way.
    virtual void Toggle();
    void AddWiz();
    // After the window description: tall enough for the check glyph; the large-font rule.
    void Loaded();

    // (old, new, allow): clearing allow keeps the state.
    std::function<void(TCheckBoxState oldState, TCheckBoxState newState, bool &allowChange)> OnChanging;
    // A change made by the user's click (never by code).
    std::function<void()> AfterChange;
    // Fires when code sets the state (not for the user's clicks).
    std::function<void()> OnClick;
    TColor FDisableColor = -1;

    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void nextCheckState() override;
    void checkStateSet() override {}
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // A double click toggles once: its second press is no new click.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    TLeftRight FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
    TColor FColor = clBtnFace;
    bool m_userClick = false;
};

class TVexlActiveCheckBox : public TVexlCustomCheckBox {
    Q_OBJECT
public:
    explicit TVexlActiveCheckBox(QWidget *owner = nullptr) : TVexlCustomCheckBox(owner) {}
};

class TVexlRadioButton : public QRadioButton, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    explicit TVexlRadioButton(QWidget *owner = nullptr);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(int value);
    bool Checked() const { return isChecked(); }
    // Checking one unchecks every other radio button of this family with the same parent.
    void SetChecked(bool value);
    QString Caption() const override { return text(); }
    void SetCaption(const QString &value) override { setText(value); }
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    TColor FDisableColor = -1;

    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    // The click notification: checks the button, then Click.
    virtual void ClickNotify();
    virtual void DblClickNotify();
    virtual void Click();
    void nextCheckState() override;
    void checkStateSet() override {}
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    TLeftRight FAlignment = taRightJustify;
    TColor FColor = clBtnFace;
};

class TVexlCustomRadioGroup;

// One button of a radio group, made by the group for each item.
class TVexlGroupButton : public TVexlRadioButton {
    Q_OBJECT
public:
    explicit TVexlGroupButton(TVexlCustomRadioGroup *group);
    ~TVexlGroupButton() override;

protected:
    void ClickNotify() override;
    void DblClickNotify() override;
    void Click() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<TVexlCustomRadioGroup> m_group;
};

class TVexlCustomRadioGroup : public TVexlDesignable<QGroupBox>, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(QVariant Align READ DesignAlign WRITE SetDesignAlign)
    Q_PROPERTY(QVariant ParentColor READ DesignParentColor WRITE SetDesignParentColor)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

    friend class TVexlGroupButton;

public:
    explicit TVexlCustomRadioGroup(QWidget *owner = nullptr);
    ~TVexlCustomRadioGroup() override;

    QStringList Items() const { return FItems; }
    // New items: as many buttons as items, the selected one checked, then arranged.
    void SetItems(const QStringList &items);
    int ItemIndex() const { return FItemIndex; }
    // Clamped to -1..count-1; a change moves the check and fires AfterChange.
    void SetItemIndex(int value);
    int Columns() const { return FColumns; }
    // Clamped to 1..16.
    void SetColumns(int value);
    QString Caption() const override { return title(); }
    void SetCaption(const QString &value) override { setTitle(value); }
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    const QList<TVexlGroupButton *> &Buttons() const { return FButtons; }

    // Asks OnModify, starting from True.
    virtual bool CanModify();
    void AddWiz();
    // After the window description: buttons from the items; the large-font rule.
    void Loaded();

    std::function<void(bool &canModify)> OnModify;
    std::function<void()> AfterChange;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void UpdateButtons();
    void ArrangeButtons();
    void ButtonClick(TVexlGroupButton *button);

    QStringList FItems;
    QList<TVexlGroupButton *> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    TColor FColor = clBtnFace;
    bool FUpdating = false;
};

class TVexlRadioGroup : public TVexlCustomRadioGroup {
    Q_OBJECT
public:
    explicit TVexlRadioGroup(QWidget *owner = nullptr) : TVexlCustomRadioGroup(owner) {}
};

class TVexlActiveMemo : public TVexlDesignable<QPlainTextEdit>, public TVexlLabelLink, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(QVariant Align READ DesignAlign WRITE SetDesignAlign)
    Q_PROPERTY(QVariant ParentColor READ DesignParentColor WRITE SetDesignParentColor)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(TVexlActiveLabel *AssocLabel READ AssocLabel WRITE SetAssocLabel)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TVexlActiveMemo(QWidget *owner = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString &value) { setPlainText(value); }
    QString Caption() const override { return FCaption; }
    // Also sets the text.
    void SetCaption(const QString &value) override;

    bool FaraAddWiz = false; // no recorder lines
    void AddWiz();
    virtual void Click();
    void Loaded();

    std::function<void()> OnClick;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString FCaption;
    // As the edit's: only a release that ends a press clicks.
    bool FClickPressed = false;
};

class TVexlActiveCombo : public TVexlDesignable<QComboBox>, public TVexlLabelLink {
    Q_OBJECT
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(QVariant Align READ DesignAlign WRITE SetDesignAlign)
    Q_PROPERTY(QVariant ParentColor READ DesignParentColor WRITE SetDesignParentColor)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(TVexlActiveLabel *AssocLabel READ AssocLabel WRITE SetAssocLabel)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(QString Text READ currentText WRITE setCurrentText)

public:
    explicit TVexlActiveCombo(QWidget *owner = nullptr);

    bool WasDroppedDown() const { return FWasDroppedDown; }
    bool SkipDrop = false; // no drop-down of its own
    TColor FDisableColor = -1;

    // Under touch input: the on-screen keyboard types into the combo.
    void DoTouchScreen();
    // Opens the list unless SkipDrop.
    void DropDown() { showPopup(); }
    // The user chose an item; nothing while the designer is open.
    virtual void Click();
    void AddWiz();
    void Loaded();

    std::function<void()> OnClick;
    std::function<void()> OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // The combo's mouse-down rules, for a press on the combo or on the text of an editable one (in
    // the combo's coordinates): True when they took the press from the standard handling.
    virtual bool MouseDownRules(QMouseEvent *event);

private:
    bool FWasDroppedDown = false;
    bool m_popupShown = false;
};

class TVexlActiveListBox : public QListWidget, public TVexlLabelLink {
    Q_OBJECT
    Q_PROPERTY(bool AllowMove READ AllowMove WRITE SetAllowMove)
    Q_PROPERTY(TVexlActiveLabel *AssocLabel READ AssocLabel WRITE SetAssocLabel)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(int ItemIndex READ currentRow WRITE setCurrentRow)

public:
    explicit TVexlActiveListBox(QWidget *owner = nullptr);

    bool AllowMove() const { return FAllowMove; }
    void SetAllowMove(bool value) { FAllowMove = value; }
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int value) { setCurrentRow(value); }
    // Moves the dragged item to NewIndex, only with AllowMove and both indexes inside the list.
    virtual void MoveItem(int NewIndex);
    void AddWiz();
    void Loaded();
    // The drag timer's work; public so that tests drive it without waiting.
    void DragTimerTick();

    int OldItemIndex = -2;
    int DragIndex() const { return FDragIndex; }
    std::function<void()> OnChange;
    std::function<void(int curIndex, int newIndex)> OnItemMove;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int ItemAt(const QPoint &pos) const;
    bool FAllowMove = false;
    int FDragIndex = -1;
    QTimer FTimer;
};
