#pragma once
// The main window's own title bar: a logo strip, the firm and month choosers with the month arrows,
// the module chooser and the three system buttons. Each element is a small painted object, not a
// widget. Where the elements lie, which ones a kind of window shows and what a point hits are pure
// functions, so that the window and the tests use the same rules.
#include "VexlColors.h"
#include "VexlCtrl32Global.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <functional>

class QObject;
class QPainter;
class TVexlMainWnd;

enum TComboType { ctFirma, ctLuna, ctLunaPrev, ctLunaNext, ctModul };
using TOnClickComboEvent = std::function<void(QObject *sender, TComboType whatCombo)>;

enum TItemBoundRect { ibrTitleBar, ibrMin, ibrMax, ibrExit, ibrFirma, ibrLuna, ibrLunaPrev, ibrLunaNext, ibrModul };
constexpr int ItemBoundRectCount = 9;

// Hit codes of the elements (beyond the platform's own codes).
constexpr int HTVX_FIRMA = 128;
constexpr int HTVX_CLOSE = 129;
constexpr int HTVX_MIN = 130;
constexpr int HTVX_MAX = 131;
constexpr int HTVX_LUNA = 132;
constexpr int HTVX_LUNANEXT = 133;
constexpr int HTVX_LUNAPREV = 134;
constexpr int HTVX_MODUL = 135;
constexpr int HTVX_SIGLA = 136; // the logo, only while translations are edited

// Repaint mask of the title bar: a full paint leaves only ncAll set.
enum TWhatToNCPaint : unsigned {
    ncFirma = 1, ncLuna = 2, ncModul = 4, ncClose = 8, ncMin = 16, ncMax = 32, ncLunaPrev = 64, ncLunaNext = 128,
    ncAll = 256
};
// Marks one element: its flag set, the everything flag cleared.
unsigned MarkNCPaint(unsigned mask, unsigned flag);
// The repaint flag of a hit code, 0 for codes without an element.
unsigned NCPaintFlagOfHit(int code);
// The chooser a hit code clicks; false for the system buttons and everything else.
bool ComboOfHit(int code, TComboType &combo);

// Pixel constants of the bar; the chooser widths and label spaces scale with the window's factor.
struct TMainTitleBarMetrics {
    int LogoGap = 5;
    int ChooserGap = 15;
    int ArrowGap = 2;
    int FirmaWidth = 285;
    int LunaWidth = 240;
    int FirmaLabelSpace = 35;
    int LunaLabelSpace = 65;
    int ChooserHeight = 28;
    int ModuleWidth = 110;
    int TitleBarHeight = 46;
    int SiglaPoz = 0;
};
// A screen narrower than 1025 pixels gets the narrow bar.
bool IsNarrowScreen(int screenWidth);
TMainTitleBarMetrics MainTitleBarMetrics(bool narrow, double ppi);

// Widths of the system buttons and the module chooser, and the arrow width.
constexpr int CloseBtnWidth = 40, MaxBtnWidth = 30, MinBtnWidth = 32, SysBtnHeight = 26;
constexpr int ModuleChooserWidth = 110, LunaArrowWidth = 40;

// Where the elements lie: choosers in window coordinates, right-anchored elements by their distance
// from the window's right edge.
struct TMainTitleBarLayout {
    QRect Firma, Luna, LunaPrev, LunaNext;
    int CloseRel = 0, MaxRel = 0, MinRel = 0, ModulRel = 0;
    int SysTop = 0;
};
TMainTitleBarLayout LayoutMainTitleBar(const TMainTitleBarMetrics &m, int logoLeftWidth, int marginWidth,
                                       TVexlModuleKind kind);
// A right-anchored element in window coordinates.
QRect RightAnchoredRect(int windowWidth, int relRight, int width, int top, int height);

// Whether a kind of window shows the element (the logo strip is always shown).
bool TitleBarShows(TVexlModuleKind kind, TItemBoundRect item);

// What the hit test needs: every rectangle in screen coordinates (GetItemBoundRect).
struct TTitleBarHitInput {
    TVexlModuleKind Kind = mDate;
    bool WindowActive = true;     // the choosers answer only on the active window
    bool TranslationEdit = false;
    int LogoWidth = 0;            // width of the left logo image, 0 without one
    bool Sizeable = false;
    QRect WindowRect;
    std::array<QRect, ItemBoundRectCount> Items{};
};
struct TTitleBarHit {
    int Code = 0;                                   // 0 outside the window
    std::array<bool, ItemBoundRectCount> Tested{};  // elements whose hover state the test decided
    std::array<bool, ItemBoundRectCount> Inside{};  // ...and whether the point is on them
};
// HTVEXLCAPTION on the bar, an element's code on the element, HTCLIENT elsewhere in the window (or a
// resize code in the bottom and right band of a sizeable window).
TTitleBarHit MainTitleBarHitTest(const TTitleBarHitInput &in, const QPoint &screenPoint);

// The Ctrl shortcut of a letter key ('F', 'L', 'P', 'U', 'M'); false for any other key.
bool ShortcutCombo(int key, TComboType &combo);

// Colours, fonts and pictures the elements are drawn with (the window's look).
struct TTitleBarLook {
    TColor BckColor = clBlack;
    TColor SysColor = clBlack;
    QString FLFontName = QStringLiteral("Tahoma");
    int FLFontSize = 8;
    bool FLBold = true;
    TColor FLColor = clWhite, FLSelColor = clWhite;
    QString ModuleFontName = QStringLiteral("Tahoma");
    int ModuleFontSize = 8;
    bool ModuleBold = true;
    TColor ModuleColor = clWhite, ModuleSelColor = clWhite;
    int TipTitleBAR = 0;
    // A picture of the second image store by name, nullptr when missing.
    std::function<const QImage *(const QString &)> Picture;
};

// The logo strip's three pictures (left, right, middle) for a title-bar look; pictures the store
// lacks are drawn as a neutral word mark (left) or left empty.
struct TLogoStrip {
    QImage Left, Right, Middle;
};
// A drawn word mark takes the look's ink unless it would not read on the bar's background (when given).
TLogoStrip TitleBarLogoImages(int tipTitleBar, const std::function<const QImage *(const QString &)> &picture,
                              int height, TColor background = -1);
// The colour of the logo strip's first pixel over the background (the system buttons' colour).
TColor LogoCornerColor(const QImage &left, TColor background);

// A label-and-value chooser (firm, month).
class TVexlTitleBarCombo {
public:
    explicit TVexlTitleBarCombo(TVexlMainWnd *parent, TColor moduleColor = clWhite);
    virtual ~TVexlTitleBarCombo() = default;
    virtual void DrawArrow(QPainter &canvas, const TTitleBarLook &look);
    virtual void Draw(QPainter &canvas, const TTitleBarLook &look);
    int Width() const { return Rect.width(); }

    QRect Rect; // window coordinates
    QString InactiveLabel; // the caption, "Firma: "
    QString ActiveLabel;   // the value, the firm's name
    bool TitleDisabled = false;
    TColor MarginColor = 0x808080;
    int TextSpace = 7;
    int LabelSpace = 0;
    int ArrowHeight = 28;
    int ArrowWidth = 28;
    TColor ArrowMarginColor = 0xC0C0C0;
    TColor ArrowColor = clOther;
    TColor ActiveLabelColor;
    TColor InactiveLabelColor = 0x05C4F3;
    TColor ShortcutColor;
    int LeftMargin = 5;
    int RightMargin = 4;
    bool Active = false; // drawn, or under the pointer: the shortcuts and clicks obey it

protected:
    TVexlMainWnd *FParent;
};

// The previous/next-month arrow.
class TVexlTitleBarComboBtn : public TVexlTitleBarCombo {
public:
    explicit TVexlTitleBarComboBtn(TVexlMainWnd *parent);
    void DrawArrow(QPainter &canvas, const TTitleBarLook &look) override;
    void Draw(QPainter &canvas, const TTitleBarLook &look) override;
    bool Direction = true; // True = previous
};

// An element anchored at the window's right edge.
class TVexlTitleBarArrow {
public:
    TVexlTitleBarArrow(TVexlMainWnd *parent, int tip);
    virtual ~TVexlTitleBarArrow() = default;
    virtual void Draw(QPainter &, const TTitleBarLook &) {}
    // Relative to the window's right edge: Rect(-RelRight - Width, Top, -RelRight, Top + Height).
    QRect BoundingRect() const { return QRect(-RelRight - Width, Top, Width, Height); }
    // In window coordinates for the current WindowWidth.
    QRect WindowRect() const { return RightAnchoredRect(WindowWidth, RelRight, Width, Top, Height); }

    int Width = 20, Height = 16;
    bool Direction = true;
    int RelRight = 0, Top = 0;
    TColor MarginColor = 0xC0C0C0, Color = clOther;
    int Offset = 2, WindowWidth = 0;
    bool TitleDisabled = false, Active = false;
    int Tip = 0;

protected:
    TVexlMainWnd *FParent;
};

// A system button: tip 1 close, 2 maximize, 3 minimize.
class TVexlTitleBarSys : public TVexlTitleBarArrow {
public:
    TVexlTitleBarSys(TVexlMainWnd *parent, int tip);
    void Draw(QPainter &canvas, const TTitleBarLook &look) override;
    bool Enabled = true;
    TColor StaticColor = clSilver, FocusColor = clWhite, ClickColor = clGray;
};

// The module chooser: the current module's name, and the caption that names the other one.
class TVexlTitleBarModule : public TVexlTitleBarSys {
public:
    explicit TVexlTitleBarModule(TVexlMainWnd *parent);
    void Draw(QPainter &canvas, const TTitleBarLook &look) override;
    QString Label;     // "Date"
    QString LabelSpre; // "Spre LISTE"
};

// The module chooser's two labels for a kind (empty for the kinds without a chooser).
void ModuleLabelsOfKind(TVexlModuleKind kind, QString &label, QString &labelSpre);
