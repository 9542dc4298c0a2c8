#pragma once
// The framework's push buttons. A button has a kind that gives it a default caption, modal result
// and picture; a click is guarded against re-entry and may disable its form while it runs; at most
// one nice button is lighted. Button bars index their buttons by kind.
#include "DesignResize.h"
#include "VexlButtonKind.h"
#include "VexlCaptioned.h"
#include "VexlColors.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <functional>

class QTimer;
class TVexlButtonList;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Hooks of the neighbouring parts; while one is unset its feature stays off.
namespace VexlButtonHooks {
// The recorder's form line for the button's form (empty: the form has no recorder name).
extern std::function<QString(QWidget *form)> RecorderFormLine;
// Appends one line to the recorder's memo.
extern std::function<void(const QString &line)> RecorderAppend;
// Asks for a new colour on a colour button's right click; returns the colour chosen (or the old one).
extern std::function<TColor(TColor current)> ChooseColorOnRightClick;
} // namespace VexlButtonHooks

class TVexlToolbar;

// A parent that imitates the background's gradient (the dimming panel): a glass button on it takes
// the gradient's start colour as its back colour.
class IVexlGradientBack {
public:
    virtual ~IVexlGradientBack() = default;
    virtual TColor GradientStartColor() const = 0;
    // The picture captured behind the panel when glass buttons without a face show it through
    // (nullptr: none, or the panel is one colour).
    virtual const QImage *CapturedBackground() const { return nullptr; }
};

// What the two push-button families share: the kind, the explicit caption and result, the modal
// result handed to the form, the recorder line, mouse state and the designer flags.
class TVexlPushButtonBase : public QPushButton, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(int Kind READ KindValue WRITE SetKindValue)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
    Q_PROPERTY(bool LightButton READ LightButton WRITE SetLightButton)
    Q_PROPERTY(bool ForcedDown READ ForcedDown WRITE SetForcedDown)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)

public:
    TVexlButtonKind Kind() const { return FKind; }
    int KindValue() const { return FKind; }
    void SetKindValue(int kind) { SetKind(TVexlButtonKind(kind)); }
    virtual void SetKind(TVexlButtonKind kind) = 0;

    QString Caption() const override { return text(); }
    QString GetCaption() const { return text(); }
    void SetCaption(const QString &caption) override;
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value);
    bool CaptionVisible() const { return FCaptionV; }
    void SetCaptionVisible(bool value);
    bool LightButton() const { return FLightButton; }
    void SetLightButton(bool value);
    bool ForcedDown() const { return FForcedDown; }
    void SetForcedDown(bool value);
    bool IsBold() const { return FIsBold; }
    void SetIsBold(bool value);
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; update(); }
    QString HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const QString &value) { FHelpKeyword = value; }
    QImage Glyph() const { return FGlyph; }
    void SetGlyph(const QImage &glyph);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    bool Selectat() const { return fSelectat; }
    void SetSelectat(bool value);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(bool value);
    // The resize zone under a screen point while the button is the designer's single selection.
    int DesignHitTest(const QPoint &screenPoint) const { return m_resize.HitTest(screenPoint, fSelectat); }
    const TVexlSelectionGrips &SelectionGrips() const { return FSelPanels; }
    const TVexlInvisibleMarker &InvisibleMarker() const { return PInvisible; }

    // The button's click: the handler runs inside it. Mouse, keyboard, accelerator and code all end here.
    virtual void Click() = 0;
    // Writes the click to the test-script recorder while recording.
    virtual void AddWiz();

    std::function<void()> OnClick;
    bool MRAssigned = false;
    bool CpAssigned = false;
    bool VoodooButton = false;
    bool FaraAddWiz = false;
    bool IsColorButton = false;
    TColor FDisableColor = -1;
    TColor OldColor = 0;
    QString Prefix;
    bool VisibleInForm = true, HiddenByUser = false, CustomAdded = false, Original = true;
    bool FMouseDown = false;
    QString FCaptionNoShortcut;

    // The disabled caption colour: the colour darkened by 3, computed once.
    TColor DisableColor();

Q_SIGNALS:
    // After the handler, inside the guarded click.
    void Clicked();

public:
    ~TVexlPushButtonBase() override;

protected:
    TVexlPushButtonBase(QWidget *owner, TVexlButtonKind kind);
    // The designer's border resize, and the grips that follow every move and resize.
    bool event(QEvent *e) override;
    // Hands the modal result to the form, runs the handler and closes a dialog whose result stayed set.
    void InheritedClick();
    // Moves the button between the bar's slots when its kind changes.
    void MoveInBar(TVexlButtonKind oldKind, TVexlButtonKind newKind);
    TVexlToolbar *ParentToolbar() const;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // The second press of a double click is part of the first click (see FDoubleClickPresses).
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    // Enter on a focused button clicks it, in a dialog or not.
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    virtual void ClearFaceCache() {}

    TVexlButtonKind FKind = mkCustom;
    int FModalResult = 0;
    bool FCaptionV = true;
    bool FLightButton = true;
    bool FForcedDown = false;
    bool FIsBold = false;
    bool FCancel = false;
    bool fSelectat = false;
    bool FInvisible = false;
    // The button takes no double clicks: the second press of one is a press, and clicks again.
    bool FDoubleClickPresses = false;
    TColor FColor = clBtnFace;
    int FTag = 0;
    QString FHelpKeyword;
    QImage FGlyph;
    QTimer *FTimer = nullptr;
    TVexlSelectionGrips FSelPanels;
    TVexlInvisibleMarker PInvisible;
    TVexlBorderResize m_resize{this};
};

class TVexlNiceButton : public TVexlPushButtonBase {
    Q_OBJECT
public:
    explicit TVexlNiceButton(QWidget *owner = nullptr);
    TVexlNiceButton(QWidget *owner, TVexlButtonKind kind);
    ~TVexlNiceButton() override;

    void SetKind(TVexlButtonKind kind) override;
    void Click() override;
    // A new colour drops the cached shades.
    void SetColor(TColor value) override;

    bool Lighted() const { return FDrawFace; }
    void SetLighted(bool value);
    // The point (screen coordinates) lies over the glyph or the caption.
    virtual bool IsPointOverButton(const QPoint &screenPoint) const;
    // Remembers the button's form, disabled while a click runs.
    void SetAutoDisableParent();
    void SkipAutoDisableParent() { ParentForm = nullptr; }
    QWidget *ParentFormWidget() const { return ParentForm; }

    // The picture properties of the glass look.
    QImage Glyph_Pict() const { return fPict; }
    void SetGlyph_Pict(const QImage &value);
    QImage Glyph_BtnFace() const { return fButtonFace; }
    void SetGlyph_BtnFace(const QImage &value);
    TColor Glyph_MaskColor() const { return fMaskColor; }
    void SetGlyph_MaskColor(TColor value);
    bool Glyph_UseColor() const { return FUseColor; }
    void SetGlyph_UseColor(bool value);
    bool Glyph_Corner() const { return fCorner; }
    void SetGlyph_Corner(bool value);

    bool SkipOverButton = false;
    TColor ForcedColor = 0;
    TColor OldMaskColor = 0;
    TColor BackColor = 1;
    TColor LightColor = 0, LightColor1 = 0, LightColor2 = 0, LightColor3 = 0, LightColor4 = 0;
    int FaceStatus = 0;
    int GlyphWidth = 0, GlyphHeight = 0;
    int fCornerPoints = 0, MaskLeft = 0, MaskRight = 0, MaskTop = 0, MaskBott = 0;
    QImage FGlifa; // face cache: one cell per state

protected:
    void paintEvent(QPaintEvent *e) override;
    virtual void DrawItem(QPainter &p);
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void ClearFaceCache() override { FaceStatus = 0; }
    // Takes the colour of a panel or form parent.
    virtual void TakeParentColor();
    // Pressed look: forced down or held down.
    bool PressedState() const { return FForcedDown || isDown(); }
    void ensureLightColors();

    QPointer<QWidget> ParentForm;
    bool FDrawFace = false;
    bool FClickInProcess = false;
    QImage fPict, fButtonFace;
    TColor fMaskColor = 0;
    bool FUseColor = false;
    bool fCorner = false;

private:
    void init();
};

class TVexlTouchButton : public TVexlNiceButton {
    Q_OBJECT
    Q_PROPERTY(int TipBulina READ TipBulina WRITE SetTipBulina)
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
    Q_PROPERTY(bool CaptionOver READ CaptionOver WRITE SetCaptionOver)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool UseBorderColor READ UseBorderColor WRITE SetUseBorderColor)
    Q_PROPERTY(int UsedBorderColor READ UsedBorderColor WRITE SetUsedBorderColor)
public:
    explicit TVexlTouchButton(QWidget *owner = nullptr, TVexlButtonKind kind = mkCustom);

    int TipBulina() const { return FBulina; }
    void SetTipBulina(int value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool value);
    bool CaptionOver() const { return FCaptionOver; }
    void SetCaptionOver(bool value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout value);
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    bool UseBorderColor() const { return FUseBorderColor; }
    void SetUseBorderColor(bool value);
    TColor UsedBorderColor() const { return FUsedBorderColor; }
    void SetUsedBorderColor(TColor value);
    bool IsPointOverButton(const QPoint &screenPoint) const override;

    TColor SelFontColor = clBlack;
    int CodUnic = 0;

protected:
    void DrawItem(QPainter &p) override;
    // Glyph and caption places for the glyph box and caption size (layout shared with the glass look).
    void LayoutParts(const QSize &glyph, const QSize &text, bool touch, QPoint &glyphAt, QPoint &textAt) const;
    QSize CaptionSize(const QString &caption) const;
    void DrawCaption(QPainter &p, const QString &caption, const QRect &rect, bool enabled, bool lighted, bool pressed,
                     bool glass);
    void DrawListMarker(QPainter &p, const QRect &captionRect);

    int FBulina = 0;
    bool FCentered = false;
    bool FCaptionOver = false;
    int FNumGlyphs = 3;
    TButtonLayout FButtonLayout = blGlyphLeft;
    int FSpacing = -1;
    int FMargin = -1;
    bool FUseBorderColor = false;
    TColor FUsedBorderColor = clWhite;
};

class TVexlGlassButton : public TVexlTouchButton {
    Q_OBJECT
public:
    explicit TVexlGlassButton(QWidget *owner = nullptr, TVexlButtonKind kind = mkCustom);
    // Sets the face style without repainting.
    void ChangeBulina(int value) { FBulina = value; FaceStatus = 0; }

    TColor FaceColor = 0;
    bool IsNavBtn = false;
    bool ForceRedraw = false;

protected:
    void DrawItem(QPainter &p) override;
    void TakeParentColor() override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // A face that shows its panel's background changes with the place.
    void moveEvent(QMoveEvent *e) override;
    void BuildFaceCell(int state);
};

// The older colour button: face drawn while lighted, glyph by kind, width from the kind.
class TVexlButton : public TVexlPushButtonBase {
    Q_OBJECT
public:
    explicit TVexlButton(QWidget *owner = nullptr);
    TVexlButton(QWidget *owner, TVexlButtonKind kind);

    void SetKind(TVexlButtonKind kind) override;
    void SetColor(TColor value) override;
    void Click() override;
    int Margin() const { return FMargin; }
    void SetMargin(int value) { FMargin = value; update(); }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value) { FSpacing = value; update(); }
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout value) { FButtonLayout = value; update(); }
    bool Lighted() const { return FDrawFace; }

    bool IsFocused = false;
    int FStyle = 0;
    int FDelta = 0;
    int FNumGlyphs = 3;
    bool FUseBorderColor = false;
    TColor FUsedBorderColor = clWhite;

protected:
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

    bool FDrawFace = false;
    bool FMouseOver = false;
    bool FFocused = false;
    int FMargin = -1;
    int FSpacing = 0;
    TButtonLayout FButtonLayout = blGlyphLeft;

private:
    void init(TVexlButtonKind kind);
};

// The flat speed button with a 9-slice face; it never takes the focus.
class TVexlNiceSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int Kind READ KindValue WRITE SetKindValue)
    Q_PROPERTY(int TipBulina READ TipBulina WRITE SetTipBulina)
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
public:
    explicit TVexlNiceSpeedButton(QWidget *owner = nullptr);

    TVexlButtonKind Kind() const { return FKind; }
    int KindValue() const { return FKind; }
    void SetKindValue(int kind) { SetKind(TVexlButtonKind(kind)); }
    void SetKind(TVexlButtonKind kind);
    int TipBulina() const { return FBulina; }
    void SetTipBulina(int value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool value);
    QImage Glyph_Pict() const { return FPict; }
    void SetGlyph_Pict(const QImage &value);
    bool MouseOver() const { return FMouseOver; }

    TColor OldColor = 0, OldMaskColor = 0, BackColor = 1;
    TColor Color = clBtnFace;
    int FaceStatus = 0;
    int GlyphWidth = 0, GlyphHeight = 0;
    QImage FGlifa;

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    TVexlButtonKind FKind = mkCustom;
    int FBulina = 1;
    bool FCentered = false;
    bool FMouseOver = false;
    QImage FPict;
};

// A bar told of every click of its buttons.
class TVexlToolbar : public QFrame {
    Q_OBJECT
public:
    explicit TVexlToolbar(QWidget *owner = nullptr);
    virtual void ClickMe(int kind) { Q_UNUSED(kind) }

protected:
    void changeEvent(QEvent *e) override;

private:
    bool FOwnEnabled = true; // the bar's own Enabled last handed to its controls
};

// A bar with one slot per button kind.
class TVexlBtnToolbar : public TVexlToolbar {
    Q_OBJECT
public:
    explicit TVexlBtnToolbar(QWidget *owner = nullptr);

    bool ButtonEnabled(int kind) const;
    void SetButtonEnabled(int kind, bool value);
    bool ButtonVisible(int kind) const;
    void SetButtonVisible(int kind, bool value);
    bool ButtonIsCancel(int kind) const;
    void SetButtonIsCancel(int kind, bool value);
    TVexlPushButtonBase *Button(int kind) const;
    // Sets (or, with nullptr, clears) the slot of a kind.
    void SetChildAt(TVexlPushButtonBase *button, int kind);
    // Adds every registered button with its Enabled to the list, in kind order.
    void ExportButtons(TVexlButtonList &list) const;

protected:
    void childEvent(QChildEvent *e) override;

private:
    std::array<TVexlPushButtonBase *, ButtonKindCount> FButtons = {};
};

// The one lighted nice button, nullptr when none.
extern TVexlNiceButton *LightedButton;

// Recolours a panel and its buttons to a look (font colour -1: the panel's own).
void ApplyPanelColors(QWidget *panel, TColor panelColor, TColor buttonColor, TColor fontColor, TColor selFontColor,
                      int faceStyle);
