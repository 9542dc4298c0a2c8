/*
 * Implements a family of push buttons, a tool button, the bars that hold buttons, and a routine
 * that recolours a whole panel. A click by mouse, Enter or code arrives as the toolkit's clicked
 * signal, goes through RunGuarded into the virtual Click(), then to the script recorder, the
 * dialog result, the handlers and finally the parent bar. Bars keep a table of buttons by kind,
 * which the buttons fill in when they are built, moved or change kind. Setters that change the
 * look drop the stored face, through ClearFaceCache or FaceStatus = 0, before they call update().
 * Nice buttons share one global pointer, so that no two of them are lit together.
 */
#include "VexlButtons.h"

#include "ControlHelpers.h"
#include "Globals.h"
#include "Trace.h"
#include "VexlGlobalException.h"
#include "VexlDrawText.h"
#include "VexlImageSource.h"

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

// The nice button that is lit now, or null. SetLighted moves it from button to button; the
// destructor and a disabling change clear it, so it does not point at a dead or disabled button.
TVexlNiceButton *LightedButton = nullptr;

namespace VexlButtonHooks {
// AddWiz writes nothing unless both recorder hooks are set, and also stops when this one returns
// an empty line for the form.
std::function<QString(QWidget *form)> RecorderFormLine;
std::function<void(const QString &line)> RecorderAppend;
// Gets the current colour and returns the chosen one; returning the same colour means no change.
// While it is unset, a right click on a colour button changes nothing.
std::function<TColor(TColor current)> ChooseColorOnRightClick;
} // namespace VexlButtonHooks

namespace {
// The colour a control shows: its own colour when it has one, else its window colour.
TColor WidgetColor(const QWidget *w)
{
    if (const auto *colored = dynamic_cast<const IVexlColored *>(w))
        return colored->Color();
    return FromQColor(w->palette().color(QPalette::Window));
}

// Reads the widget's own setting, not the effective one: a widget that is grey only because its
// parent is disabled still counts as enabled. isEnabled() would answer false there.
bool OwnEnabled(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// For these kinds TVexlNiceButton::Click clears ParentForm, so the form stays enabled while the
// handler runs.
bool NeverDisablesForm(TVexlButtonKind kind)
{
    return kind == mkAdd || kind == mkPlusAdd || kind == mkMinusDel;
}

QFont ButtonFont(const QFont &base)
{
    QFont f = base;
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}
} // namespace

// ---- shared base

TVexlPushButtonBase::TVexlPushButtonBase(QWidget *owner, TVexlButtonKind kind) : QPushButton(owner), FKind(kind)
{
    // Enter clicks the focused button or the one a form makes its default (setDefault), never the
    // first button the toolkit would pick on its own in a dialog.
    setAutoDefault(false);
    // A press is one of the event loop's catch points: what the click raises goes to the global
    // handler (a message, or nothing for a silent abort) instead of through the event loop.
    connect(this, &QAbstractButton::clicked, this, [this] { RunGuarded([this] { Click(); }, this); });
}

// CpAssigned makes TVexlNiceButton::SetKind keep this text, even an empty one. FCaptionNoShortcut
// is derived from the caption and has to change together with it.
void TVexlPushButtonBase::SetCaption(const QString &caption)
{
    setText(caption);
    CpAssigned = true;
    FCaptionNoShortcut = StripAccel(caption);
    ClearFaceCache();
    update();
}

// Once called, even with 0, later kind changes no longer replace the result with the kind's own.
void TVexlPushButtonBase::SetModalResult(int value)
{
    FModalResult = value;
    MRAssigned = true;
}

void TVexlPushButtonBase::SetCaptionVisible(bool value)
{
    if (FCaptionV == value)
        return;
    FCaptionV = value;
    ClearFaceCache();
    update();
}

void TVexlPushButtonBase::SetLightButton(bool value)
{
    if (FLightButton == value)
        return;
    FLightButton = value;
    update();
}

// With true and no mouse press, the pressed face lasts 20 ms: the timer calls back with false,
// which also disposes of the timer. A second call within that time restarts the same timer.
void TVexlPushButtonBase::SetForcedDown(bool value)
{
    FForcedDown = value;
    if (value && !FMouseDown) {
        // The pressed face shows for a moment after a click that did not come from the mouse.
        if (!FTimer) {
            FTimer = new QTimer(this);
            FTimer->setSingleShot(true);
            connect(FTimer, &QTimer::timeout, this, [this] {
                FMouseDown = false;
                SetForcedDown(false);
            });
        }
        FTimer->start(20);
    } else if (!value && FTimer) {
        // This branch runs inside the timer's own timeout signal, so the timer must not be deleted
        // on the spot. Clearing the pointer makes the next forced press create a new one.
        FTimer->deleteLater();
        FTimer = nullptr;
    }
    update();
}

void TVexlPushButtonBase::SetIsBold(bool value)
{
    FIsBold = value;
    QFont f = font();
    f.setBold(value);
    setFont(f);
    ClearFaceCache();
    update();
}

void TVexlPushButtonBase::SetColor(TColor value)
{
    if (FColor == value)
        return;
    FColor = value;
    ClearFaceCache();
    update();
}

void TVexlPushButtonBase::SetGlyph(const QImage &glyph)
{
    FGlyph = glyph;
    ClearFaceCache();
    update();
}

TVexlPushButtonBase::~TVexlPushButtonBase()
{
    HideSelectionGrips(FSelPanels);
    HideInvisibleMarker(PInvisible);
}

// The flag does more than show the grips: event() passes it to m_resize on a press and to
// DesignSelectionMoved when the button moves or changes size.
void TVexlPushButtonBase::SetSelectat(bool value)
{
    if (value == fSelectat)
        return;
    fSelectat = value;
    ShowDesignSelection(this, value, FSelPanels, PInvisible);
    update();
}

// Only the marker is shown or removed; the widget itself is not hidden here.
void TVexlPushButtonBase::SetInvisible(bool value)
{
    FInvisible = value;
    if (value)
        ShowInvisibleMarker(this, PInvisible);
    else
        HideInvisibleMarker(PInvisible);
    update();
}

// The resize helper sees mouse events before the button does. When it returns true the event ends
// here, so mousePressEvent and its companions do not run and dragging a grip does not click.
bool TVexlPushButtonBase::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m_resize.Press(static_cast<QMouseEvent *>(e), fSelectat))
            return true;
        break;
    case QEvent::MouseMove:
        if (m_resize.Move(static_cast<QMouseEvent *>(e)))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (m_resize.Release())
            return true;
        break;
    case QEvent::Move:
    case QEvent::Resize: {
        // The button handles its new geometry first; only then are the grips and the marker told
        // to follow.
        const bool done = QPushButton::event(e);
        DesignSelectionMoved(this, fSelectat, FSelPanels, PInvisible);
        return done;
    }
    default:
        break;
    }
    return QPushButton::event(e);
}

// Worked out on the first call and then kept; -1 means not yet computed. The SetColor overrides of
// the nice and the older button put -1 back so that the shade follows the new colour.
TColor TVexlPushButtonBase::DisableColor()
{
    if (FDisableColor == -1)
        FDisableColor = DarkenColor(ColorToRGB(FColor), 3);
    return FDisableColor;
}

// Appends one script line for this click while recording is on. Click calls it before the
// handlers, so the line is written even if a handler closes the form or raises.
void TVexlPushButtonBase::AddWiz()
{
    using namespace VexlButtonHooks;
    if (FaraAddWiz || !ScriptRecording || !RecorderFormLine || !RecorderAppend)
        return;
    const QString formLine = RecorderFormLine(window());
    if (formLine.isEmpty())
        return;
    // The hint is preferred to the caption. With no hint and the caption "&Save", the recorded
    // text is "Save".
    QString shown = toolTip().isEmpty() ? text() : toolTip();
    shown.remove(QLatin1Char('&'));
    shown.remove(QLatin1Char('#'));
    shown.remove(QLatin1Char('\n')); // a hint's line break, written "#" or as a new line
    // The form's line must end inside an open quote, because the object name follows directly and
    // is closed here. A button named btnSave adds: btnSave', 'Click', 'Save');
    RecorderAppend(formLine + objectName() + QStringLiteral("', 'Click', '") + shown + QStringLiteral("');"));
}

// The result is put on the dialog before the handlers run, so that they can read or change it.
// With FModalResult 1, a handler that sets 0 keeps the dialog open, one that sets 2 ends it with
// done(2), and one that leaves it alone ends it with done(1). A button whose result is 0, or whose
// window is no QDialog, closes nothing.
void TVexlPushButtonBase::InheritedClick()
{
    // A guarded pointer, since a handler may delete the dialog; it is then null at the last test.
    QPointer<QDialog> form = qobject_cast<QDialog *>(window());
    const bool handsResult = FModalResult != 0 && form;
    if (handsResult)
        form->setResult(FModalResult);
    if (OnClick)
        OnClick();
    Q_EMIT Clicked();
    // A handler that refuses sets the form's result back to none.
    if (handsResult && form && form->result() != 0)
        form->done(form->result());
}

TVexlToolbar *TVexlPushButtonBase::ParentToolbar() const
{
    return qobject_cast<TVexlToolbar *>(parentWidget());
}

// The old slot is emptied only if this button still holds it. Another button may have registered
// under the same kind since, and must keep its place.
void TVexlPushButtonBase::MoveInBar(TVexlButtonKind oldKind, TVexlButtonKind newKind)
{
    if (auto *bar = qobject_cast<TVexlBtnToolbar *>(parentWidget())) {
        if (bar->Button(oldKind) == this)
            bar->SetChildAt(nullptr, oldKind);
        bar->SetChildAt(this, newKind);
    }
}

void TVexlPushButtonBase::mousePressEvent(QMouseEvent *e)
{
    // In translation mode a right press opens the editor and goes no further: FMouseDown stays
    // false and the toolkit sees no press.
    if (e->button() == Qt::RightButton && TranslationEditMode) {
        EditControlTranslation(this);
        return;
    }
    FMouseDown = true;
    QPushButton::mousePressEvent(e);
    update();
}

void TVexlPushButtonBase::mouseReleaseEvent(QMouseEvent *e)
{
    if (IsColorButton && e->button() == Qt::RightButton && VexlButtonHooks::ChooseColorOnRightClick) {
        const TColor chosen = VexlButtonHooks::ChooseColorOnRightClick(FColor);
        if (chosen != FColor)
            SetColor(chosen);
    }
    // The toolkit emits clicked inside this call, so Click() runs while FMouseDown is still true.
    // Clearing the flag earlier would make TVexlNiceButton::Click take a mouse click for a
    // keyboard one and start the forced press.
    QPushButton::mouseReleaseEvent(e);
    FMouseDown = false;
    update();
}

// With FDoubleClickPresses set, as in TVexlButton, the second press goes to the toolkit, which
// treats it as another ordinary press, so quick clicking counts every click.
void TVexlPushButtonBase::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (!FDoubleClickPresses && DoubleClickEndsTheClick(e))
        return;
    QPushButton::mouseDoubleClickEvent(e);
}

void TVexlPushButtonBase::keyPressEvent(QKeyEvent *e)
{
    // The keypad's Enter is Enter too: it comes with the keypad modifier.
    const bool enter = (e->key() == Qt::Key_Return && e->modifiers() == Qt::NoModifier) ||
                       (e->key() == Qt::Key_Enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    if (enter) {
        // Accepting the key keeps it from the dialog, which would otherwise click its default
        // button too. click() emits clicked, so the guarded path is used, and does nothing on a
        // disabled button.
        e->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// A button moved into a bar registers itself there; the bar it left empties the slot in its own
// childEvent.
void TVexlPushButtonBase::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ParentChange)
        if (auto *bar = qobject_cast<TVexlBtnToolbar *>(parentWidget()))
            bar->SetChildAt(this, FKind);
    QPushButton::changeEvent(e);
}

// ---- nice button

TVexlNiceButton::TVexlNiceButton(QWidget *owner) : TVexlPushButtonBase(owner, mkCustom)
{
    init();
}

TVexlNiceButton::TVexlNiceButton(QWidget *owner, TVexlButtonKind kind) : TVexlPushButtonBase(owner, kind)
{
    init();
    IsColorButton = false;
    ForcedColor = 0;
}

void TVexlNiceButton::init()
{
    resize(120, 30);
    setFont(ButtonFont(font()));
    FIsBold = true;
    // Uses setText rather than SetCaption so that CpAssigned stays false and a later SetKind may
    // still replace the caption.
    setText(ButtonKindCaption(FKind));
    FCaptionNoShortcut = StripAccel(text());
    Prefix = QStringLiteral("VXL_NButt");
    // Without tracking, moves arrive only while a button is held down, and mouseMoveEvent could
    // not light the button as the pointer crosses its glyph.
    setMouseTracking(true);
    // The toolkit no longer clears the background before painting, so the paint code has to cover
    // the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parentWidget())
        TakeParentColor();
    if (auto *bar = qobject_cast<TVexlBtnToolbar *>(parentWidget()))
        bar->SetChildAt(this, FKind);
}

TVexlNiceButton::~TVexlNiceButton()
{
    if (LightedButton == this)
        LightedButton = nullptr;
}

void TVexlNiceButton::SetKind(TVexlButtonKind kind)
{
    if (kind == FKind)
        return;
    if (!MRAssigned)
        FModalResult = ButtonKindModalResult(kind);
    if (!CpAssigned) {
        setText(ButtonKindCaption(kind));
        FCaptionNoShortcut = StripAccel(text());
    }
    const TVexlButtonKind old = FKind;
    FKind = kind;
    MoveInBar(old, kind);
    FaceStatus = 0;
    update();
}

void TVexlNiceButton::SetColor(TColor value)
{
    // Compared before the base call, which overwrites FColor and would hide the difference. Zero
    // marks the light shades, and -1 the disabled shade, as not yet computed.
    if (value != FColor) {
        LightColor = LightColor1 = LightColor2 = LightColor3 = LightColor4 = 0;
        FDisableColor = -1;
    }
    TVexlPushButtonBase::SetColor(value);
}

// Runs one click with the form in ParentForm, if any, disabled around the handlers. The order
// matters: recording first, then the handlers, then the form enabled again before the bar is told
// and the light is restored.
void TVexlNiceButton::Click()
{
    // A handler may run its own event loop, for example in a message box, and a second click could
    // arrive there; it is dropped. The guard object clears the flag on a normal exit and on an
    // exception.
    if (FClickInProcess)
        return;
    FClickInProcess = true;
    struct Guard {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{FClickInProcess};

    AddWiz();
    if (!VoodooButton)
        CronoStart(text());
    if (NeverDisablesForm(FKind))
        ParentForm = nullptr;
    QPointer<QWidget> form = ParentForm;
    // The form's own setting is saved, so a form that is grey only through its parent is not left
    // explicitly disabled afterwards.
    const bool wasEnabled = form ? OwnEnabled(form) : true;
    if (form)
        form->setEnabled(false);
    // Covers the exits by exception. On the normal path the form is already enabled by hand after
    // the handlers, and this repeats the same value without effect.
    struct Restore {
        QPointer<QWidget> &form;
        bool enabled;
        ~Restore()
        {
            if (form)
                form->setEnabled(enabled);
        }
    } restore{form, wasEnabled};
    InheritedClick();
    if (form)
        form->setEnabled(wasEnabled);
    // True for Enter or a click from code, where no mouse press has shown the pressed face.
    if (!FMouseDown)
        SetForcedDown(true);
    if (TVexlToolbar *bar = ParentToolbar())
        bar->ClickMe(FKind);
    // Disabling the form disabled this button too, and changeEvent then took its light away; a
    // button that still has focus gets it back.
    if (hasFocus())
        SetLighted(true);
}

// Keeps at most one nice button lit. If A is lit and B is told true, B first calls A with false,
// which clears the pointer and repaints A, and then B stores itself.
void TVexlNiceButton::SetLighted(bool value)
{
    if (value) {
        if (LightedButton && LightedButton != this)
            LightedButton->SetLighted(false);
        LightedButton = this;
    } else if (LightedButton == this) {
        LightedButton = nullptr;
    }
    if (FDrawFace != value) {
        FDrawFace = value;
        update();
    }
}

// Tells whether a screen point lies on the glyph or the caption face rather than on the empty rest
// of the widget. Take a captioned 120 by 30 button with a 72 by 24 glyph image and GlyphWidth 0:
// gw is 24, so the glyph covers x 10 to 35 and y 3 to 26. The caption covers x 35 to 119, over the
// face image's height or, without one, the full 30. With neither glyph nor caption the answer is
// false.
bool TVexlNiceButton::IsPointOverButton(const QPoint &screenPoint) const
{
    if (SkipOverButton)
        return true;
    const QPoint p = mapFromGlobal(screenPoint);
    int gw = GlyphWidth, gh = GlyphHeight;
    if (gw == 0) {
        const QImage *img = (FKind == mkCustom || FCaptionV) ? &FGlyph
                                                              : (ImageLibrary ? ImageLibrary->BtnImg()->BtnGetImage(FKind) : nullptr);
        if (img && !img->isNull()) {
            gw = img->width() / 3;
            gh = img->height();
        }
    }
    const int h = height();
    if (gw > 0) {
        const int left = FCaptionV ? 34 - gw : 0;
        const int right = FCaptionV ? 35 : gw;
        const int top = (h - gh) / 2;
        if (p.x() >= left && p.x() <= right && p.y() >= top && p.y() < top + gh)
            return true;
    }
    if (FCaptionV) {
        const QImage *face = ImageLibrary ? ImageLibrary->FacesImg()->FacesGetImage(faceButton) : nullptr;
        const int fh = face ? face->height() : h;
        const int left = gw > 0 ? 35 : 0;
        const int top = (h - fh) / 2;
        return p.x() >= left && p.x() < width() && p.y() >= top && p.y() < top + fh;
    }
    return false;
}

// A button that is its own window gets no form, since it would otherwise disable itself during its
// click.
void TVexlNiceButton::SetAutoDisableParent()
{
    QWidget *w = window();
    ParentForm = w != this ? w : nullptr;
}

void TVexlNiceButton::SetGlyph_Pict(const QImage &value)
{
    fPict = value;
    FaceStatus = 0;
    update();
}

void TVexlNiceButton::SetGlyph_BtnFace(const QImage &value)
{
    fButtonFace = value;
    FaceStatus = 0;
    update();
}

void TVexlNiceButton::SetGlyph_MaskColor(TColor value)
{
    fMaskColor = value;
    FaceStatus = 0;
    update();
}

void TVexlNiceButton::SetGlyph_UseColor(bool value)
{
    FUseColor = value;
    FaceStatus = 0;
    update();
}

void TVexlNiceButton::SetGlyph_Corner(bool value)
{
    fCorner = value;
    FaceStatus = 0;
    update();
}

void TVexlNiceButton::focusInEvent(QFocusEvent *e)
{
    TVexlPushButtonBase::focusInEvent(e);
    SetLighted(true);
}

void TVexlNiceButton::focusOutEvent(QFocusEvent *e)
{
    TVexlPushButtonBase::focusOutEvent(e);
    SetLighted(false);
}

void TVexlNiceButton::enterEvent(QEnterEvent *e)
{
    TVexlPushButtonBase::enterEvent(e);
    if (!isEnabled() || !IsPointOverButton(QCursor::pos()))
        return;
    QWidget *active = QApplication::focusWidget();
    // Focus is taken only from another nice button, so hovering does not pull it out of an edit
    // field. The button is lit in either case.
    if (active && active != this && qobject_cast<TVexlNiceButton *>(active))
        setFocus(Qt::MouseFocusReason);
    SetLighted(true);
}

void TVexlNiceButton::leaveEvent(QEvent *e)
{
    TVexlPushButtonBase::leaveEvent(e);
    // A focused button stays lit after the pointer has gone.
    if (isEnabled() && !hasFocus())
        SetLighted(false);
}

// Enter and leave events fire only at the widget's edge. The live area is smaller, so crossing its
// border inside the widget is handled here.
void TVexlNiceButton::mouseMoveEvent(QMouseEvent *e)
{
    TVexlPushButtonBase::mouseMoveEvent(e);
    const bool over = IsPointOverButton(e->globalPosition().toPoint());
    if (over && !FDrawFace && isEnabled()) {
        QWidget *active = QApplication::focusWidget();
        if (active && active != this && qobject_cast<TVexlNiceButton *>(active))
            setFocus(Qt::MouseFocusReason);
        SetLighted(true);
    } else if (!over && FDrawFace && !hasFocus()) {
        SetLighted(false);
    }
}

void TVexlNiceButton::mousePressEvent(QMouseEvent *e)
{
    // A press beside the glyph and the caption is no press of the button.
    if (!IsPointOverButton(e->globalPosition().toPoint())) {
        e->ignore();
        return;
    }
    TVexlPushButtonBase::mousePressEvent(e);
}

void TVexlNiceButton::changeEvent(QEvent *e)
{
    // Cleared directly instead of through SetLighted; the toolkit repaints on an enabled change
    // anyway.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && LightedButton == this) {
        LightedButton = nullptr;
        FDrawFace = false;
    }
    if (e->type() == QEvent::ParentChange && parentWidget())
        TakeParentColor();
    TVexlPushButtonBase::changeEvent(e);
}

bool TVexlNiceButton::event(QEvent *e)
{
    return TVexlPushButtonBase::event(e);
}

void TVexlNiceButton::resizeEvent(QResizeEvent *e)
{
    FaceStatus = 0;
    TVexlPushButtonBase::resizeEvent(e);
}

// Overwrites FColor as well as BackColor, so a colour set earlier is lost when the button gets a
// new parent.
void TVexlNiceButton::TakeParentColor()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    BackColor = WidgetColor(parent);
    FColor = BackColor;
    FaceStatus = 0;
}

// Fills in shades that are still 0. LightColor1 stands for all four numbered shades: zeroing it
// alone has LightColor2 to LightColor4 recomputed as well.
void TVexlNiceButton::ensureLightColors()
{
    const TColor c = ColorToRGB(FColor);
    if (LightColor == 0)
        LightColor = LightenColor(c, 20);
    if (LightColor1 == 0) {
        LightColor1 = LightenColor(c, 40);
        LightColor2 = LightenColor(c, 35);
        LightColor3 = LightenColor(c, 30);
        LightColor4 = LightenColor(c, 25);
    }
}

// ---- touch and glass buttons

TVexlTouchButton::TVexlTouchButton(QWidget *owner, TVexlButtonKind kind) : TVexlNiceButton(owner, kind)
{
    Prefix = QStringLiteral("VXL_TButt");
    IsColorButton = true;
    SkipOverButton = true;
    FMargin = -1;
    FSpacing = -1;
    FUseBorderColor = false;
    FUsedBorderColor = clWhite;
    BackColor = 1;
    LightColor = LightColor1 = LightColor2 = LightColor3 = LightColor4 = 0;
    SelFontColor = clBlack;
    // The parent's colour replaces the 1 stored in BackColor above, which therefore stays only on
    // a button without a parent.
    if (parentWidget())
        TakeParentColor();
}

// Writes one setter for each use: VX_SETTER(Margin, FMargin) becomes SetMargin, with a parameter
// of FMargin's type. Setting an equal value neither drops the face nor repaints.
#define VX_SETTER(Name, Field)                 \
    void TVexlTouchButton::Set##Name(decltype(Field) value) \
    {                                          \
        if (Field == value)                    \
            return;                            \
        Field = value;                         \
        FaceStatus = 0;                        \
        update();                              \
    }
VX_SETTER(TipBulina, FBulina)
VX_SETTER(Centered, FCentered)
VX_SETTER(CaptionOver, FCaptionOver)
VX_SETTER(NumGlyphs, FNumGlyphs)
VX_SETTER(ButtonLayout, FButtonLayout)
VX_SETTER(Margin, FMargin)
VX_SETTER(Spacing, FSpacing)
VX_SETTER(UseBorderColor, FUseBorderColor)
VX_SETTER(UsedBorderColor, FUsedBorderColor)
#undef VX_SETTER

bool TVexlTouchButton::IsPointOverButton(const QPoint &screenPoint) const
{
    // The whole rectangle is live, but points outside it are refused, which the inherited test
    // with SkipOverButton would not do.
    return rect().contains(mapFromGlobal(screenPoint));
}

TVexlGlassButton::TVexlGlassButton(QWidget *owner, TVexlButtonKind kind) : TVexlTouchButton(owner, kind)
{
    Prefix = QStringLiteral("VXL_GButt");
    if (parentWidget()) {
        // Needed again although the base constructors did it: during them the call ran the
        // inherited version, which knows nothing of gradients.
        TakeParentColor();
        parentWidget()->installEventFilter(this);
    }
}

void TVexlGlassButton::TakeParentColor()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // On a gradient parent the button takes the gradient's start colour instead of the plain
    // window colour.
    const auto *gradient = dynamic_cast<const IVexlGradientBack *>(parent);
    BackColor = gradient ? gradient->GradientStartColor() : WidgetColor(parent);
    FColor = BackColor;
    FaceStatus = 0;
}

bool TVexlGlassButton::eventFilter(QObject *watched, QEvent *e)
{
    // The glass button follows its parent's colour.
    if (watched == parentWidget() && (e->type() == QEvent::PaletteChange || e->type() == QEvent::DynamicPropertyChange)) {
        TakeParentColor();
        update();
    }
    return TVexlTouchButton::eventFilter(watched, e);
}

void TVexlGlassButton::resizeEvent(QResizeEvent *e)
{
    FaceStatus = 0;
    TVexlTouchButton::resizeEvent(e);
}

void TVexlGlassButton::moveEvent(QMoveEvent *e)
{
    FaceStatus = 0;
    TVexlTouchButton::moveEvent(e);
}

// ---- the older colour button

TVexlButton::TVexlButton(QWidget *owner) : TVexlPushButtonBase(owner, mkCustom)
{
    init(mkCustom);
}

TVexlButton::TVexlButton(QWidget *owner, TVexlButtonKind kind) : TVexlPushButtonBase(owner, kind)
{
    init(kind);
}

void TVexlButton::init(TVexlButtonKind kind)
{
    Prefix = QStringLiteral("VXL_MButt");
    IsColorButton = true;
    FDoubleClickPresses = true;
    FStyle = 0;
    FLightButton = true;
    setText(ButtonKindCaption(kind));
    FCaptionNoShortcut = StripAccel(text());
    FColor = clBtnFace;
    FMargin = -1;
    FSpacing = 0;
    FNumGlyphs = 3;
    FButtonLayout = blGlyphLeft;
    const int w = ButtonKindWidth(kind);
    // A kind without a positive width keeps the present one; the height is 40 for every kind.
    resize(w > 0 ? w : width(), 40);
    setMouseTracking(true);
    if (auto *bar = qobject_cast<TVexlBtnToolbar *>(parentWidget()))
        bar->SetChildAt(this, FKind);
}

void TVexlButton::SetKind(TVexlButtonKind kind)
{
    if (kind == FKind)
        return;
    if (!MRAssigned)
        FModalResult = ButtonKindModalResult(kind);
    // Only an empty caption is filled in, whereas the nice button goes by CpAssigned. Text already
    // there stays when the kind changes.
    if (text().isEmpty()) {
        setText(ButtonKindCaption(kind));
        FCaptionNoShortcut = StripAccel(text());
    }
    const TVexlButtonKind old = FKind;
    FKind = kind;
    MoveInBar(old, kind);
    update();
}

void TVexlButton::SetColor(TColor value)
{
    // Here 0 asks for the parent's colour; without a parent it is stored as it is.
    if (value == 0 && parentWidget())
        value = WidgetColor(parentWidget());
    FColor = value;
    FDisableColor = -1;
    update();
}

void TVexlButton::Click()
{
    AddWiz();
    InheritedClick();
    if (TVexlToolbar *bar = ParentToolbar())
        bar->ClickMe(FKind);
}

void TVexlButton::focusInEvent(QFocusEvent *e)
{
    TVexlPushButtonBase::focusInEvent(e);
    FFocused = true;
    FDrawFace = true;
    update();
}

void TVexlButton::focusOutEvent(QFocusEvent *e)
{
    TVexlPushButtonBase::focusOutEvent(e);
    FFocused = false;
    // The face stays drawn while the button has either focus or the pointer. Losing one falls back
    // on the other, here and in leaveEvent.
    FDrawFace = FMouseOver;
    update();
}

void TVexlButton::enterEvent(QEnterEvent *e)
{
    TVexlPushButtonBase::enterEvent(e);
    FMouseOver = true;
    FDrawFace = true;
    auto *active = qobject_cast<TVexlButton *>(QApplication::focusWidget());
    // Focus moves on hover only between two buttons of this class that both have LightButton set.
    if (FLightButton && active && active != this && active->LightButton())
        setFocus(Qt::MouseFocusReason);
    update();
}

void TVexlButton::leaveEvent(QEvent *e)
{
    TVexlPushButtonBase::leaveEvent(e);
    FMouseOver = false;
    FDrawFace = hasFocus();
    update();
}

// ---- speed button

TVexlNiceSpeedButton::TVexlNiceSpeedButton(QWidget *owner) : QToolButton(owner)
{
    resize(36, 16);
    // Clicking it leaves the focus where it was, for example in the field being edited.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoRaise(true);
    BackColor = 1;
}

void TVexlNiceSpeedButton::SetKind(TVexlButtonKind kind)
{
    FKind = kind;
    FaceStatus = 0;
    update();
}

void TVexlNiceSpeedButton::SetTipBulina(int value)
{
    FBulina = value;
    FaceStatus = 0;
    update();
}

void TVexlNiceSpeedButton::SetCentered(bool value)
{
    FCentered = value;
    update();
}

void TVexlNiceSpeedButton::SetGlyph_Pict(const QImage &value)
{
    FPict = value;
    FaceStatus = 0;
    update();
}

void TVexlNiceSpeedButton::enterEvent(QEnterEvent *e)
{
    QToolButton::enterEvent(e);
    FMouseOver = true;
    update();
}

void TVexlNiceSpeedButton::leaveEvent(QEvent *e)
{
    QToolButton::leaveEvent(e);
    FMouseOver = false;
    update();
}

// ---- bars

TVexlToolbar::TVexlToolbar(QWidget *owner) : QFrame(owner)
{
    resize(100, 210);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setAutoFillBackground(true);
}

void TVexlToolbar::changeEvent(QEvent *e)
{
    // Only the bar's own Enabled is handed to its controls, not a change inherited from its form.
    if (e->type() == QEvent::EnabledChange) {
        const bool own = OwnEnabled(this);
        // FOwnEnabled is the last value handed down. When a nice button disables the whole form
        // during a click, the bar's own setting is unchanged and its controls are left alone. When
        // it does change, every child widget gets the new value, including one that had been
        // switched off separately.
        if (own != FOwnEnabled) {
            FOwnEnabled = own;
            for (QObject *child : children())
                if (auto *w = qobject_cast<QWidget *>(child))
                    w->setEnabled(own);
        }
    }
    QFrame::changeEvent(e);
}

TVexlBtnToolbar::TVexlBtnToolbar(QWidget *owner) : TVexlToolbar(owner) {}

// Any kind outside 0 to ButtonKindCount - 1 gives null, as does an empty slot. The accessors below
// rely on this: getters then answer false and setters do nothing.
TVexlPushButtonBase *TVexlBtnToolbar::Button(int kind) const
{
    return kind >= 0 && kind < ButtonKindCount ? FButtons[kind] : nullptr;
}

bool TVexlBtnToolbar::ButtonEnabled(int kind) const
{
    const TVexlPushButtonBase *b = Button(kind);
    return b && OwnEnabled(b);
}

void TVexlBtnToolbar::SetButtonEnabled(int kind, bool value)
{
    if (TVexlPushButtonBase *b = Button(kind))
        b->setEnabled(value);
}

bool TVexlBtnToolbar::ButtonVisible(int kind) const
{
    const TVexlPushButtonBase *b = Button(kind);
    // Asks for the button's own hidden flag, so a button on a form not yet shown still counts as
    // visible.
    return b && !b->isHidden();
}

void TVexlBtnToolbar::SetButtonVisible(int kind, bool value)
{
    if (TVexlPushButtonBase *b = Button(kind))
        b->setVisible(value);
}

bool TVexlBtnToolbar::ButtonIsCancel(int kind) const
{
    const TVexlPushButtonBase *b = Button(kind);
    return b && b->Cancel();
}

void TVexlBtnToolbar::SetButtonIsCancel(int kind, bool value)
{
    if (TVexlPushButtonBase *b = Button(kind))
        b->SetCancel(value);
}

// The bar only notes the pointer. A later button of the same kind replaces the earlier one, null
// empties the slot, and a kind out of range is ignored.
void TVexlBtnToolbar::SetChildAt(TVexlPushButtonBase *button, int kind)
{
    if (kind >= 0 && kind < ButtonKindCount)
        FButtons[kind] = button;
}

void TVexlBtnToolbar::ExportButtons(TVexlButtonList &list) const
{
    for (TVexlPushButtonBase *b : FButtons)
        if (b)
            list.Add(b, OwnEnabled(b));
}

void TVexlBtnToolbar::childEvent(QChildEvent *e)
{
    // This also arrives while a child is being destroyed, so the child is compared by address
    // only. The loop goes through all slots, in case a button sits in more than one.
    if (e->type() == QEvent::ChildRemoved)
        for (auto &slot : FButtons)
            if (static_cast<QObject *>(slot) == e->child())
                slot = nullptr;
    TVexlToolbar::childEvent(e);
}

// ---- recolouring a panel

namespace {
// Sets three roles because labels draw with WindowText, buttons with ButtonText and edit fields
// with Text.
void SetFontColor(QWidget *w, TColor color)
{
    QPalette pal = w->palette();
    const QColor c = ToQColor(color);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

// Controls with a colour of their own take it through their SetColor. Others get it in the
// palette, with Base for edit fields, and must fill their background for it to show.
void SetBackground(QWidget *w, TColor color)
{
    if (auto *colored = dynamic_cast<IVexlColored *>(w)) {
        colored->SetColor(color);
        return;
    }
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    pal.setColor(QPalette::Base, ToQColor(color));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

// Recolours a panel and, through nested frames, what lies inside them. A fontColor of -1 means the
// panel's own text colour, a selFontColor of -1 leaves that colour as it is, and a negative
// faceStyle keeps each button's style. Children of other types, such as plain nice buttons, are
// not touched.
void ApplyPanelColors(QWidget *panel, TColor panelColor, TColor buttonColor, TColor fontColor, TColor selFontColor,
                      int faceStyle)
{
    if (!panel)
        return;
    // Must come before the buttons: a palette change here makes glass buttons take the panel's
    // colour through their event filter, and buttonColor has to be set after that.
    SetBackground(panel, panelColor);
    if (fontColor == -1)
        fontColor = FromQColor(panel->palette().color(QPalette::WindowText));
    for (QObject *child : panel->children()) {
        // The order of the tests matters. A glass button is also a touch button, and a label is
        // also a frame, so the narrower type is asked for first.
        if (auto *glass = qobject_cast<TVexlGlassButton *>(child)) {
            if (selFontColor != -1)
                glass->SelFontColor = selFontColor;
            glass->SetColor(buttonColor);
            if (faceStyle >= 0)
                glass->ChangeBulina(faceStyle);
            SetFontColor(glass, fontColor);
            glass->FaceStatus = 0;
            glass->update();
        } else if (auto *touch = qobject_cast<TVexlTouchButton *>(child)) {
            if (selFontColor != -1)
                touch->SelFontColor = selFontColor;
            touch->SetColor(buttonColor);
            // Zeroed by hand because SetColor resets the shades only when the colour differs; this
            // has them computed anew in any case.
            touch->LightColor = touch->LightColor1 = 0;
            touch->SetUsedBorderColor(ContrastColor(buttonColor, 20, 2));
            // A touch button whose style is negative keeps it, whatever style the panel gets.
            if (touch->TipBulina() >= 0 && faceStyle >= 0)
                touch->SetTipBulina(faceStyle);
            SetFontColor(touch, fontColor);
        } else if (auto *label = qobject_cast<QLabel *>(child)) {
            SetFontColor(label, fontColor);
        } else if (auto *speed = qobject_cast<TVexlNiceSpeedButton *>(child)) {
            SetFontColor(speed, fontColor);
        } else if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            SetBackground(edit, DarkenColor(panelColor, 20));
            SetFontColor(edit, fontColor);
        } else if (auto *frame = qobject_cast<QFrame *>(child)) {
            // Passes on the font colour already resolved above, so nested frames use the outer
            // panel's text colour and not their own.
            ApplyPanelColors(frame, panelColor, buttonColor, fontColor, selFontColor, faceStyle);
        }
    }
}
