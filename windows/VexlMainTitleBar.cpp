/*
 * Lays out, hit-tests and paints the title bar of the main window. The layout function turns
 * metrics and logo width into chooser rectangles and distances from the right edge, and the hit
 * test works on screen rectangles that the window builds from them. Hit test and painting ask the
 * same visibility rule, so an element that a kind of window does not show gives no code of its
 * own. The painted elements hold position, labels and hover state, and take colours, fonts and
 * pictures from the look passed to each draw.
 */
#include "VexlMainTitleBar.h"

#include "ControlHelpers.h"
#include "TextModules.h"
#include "VexlDrawText.h"
#include "VexlForms.h"
#include "VexlPictures.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {
// Asks contains() first, so a text that the module lacks, or a module not loaded yet, gives the
// fallback. The fallback is read as UTF-8.
QString ctrlText(const char *name, const char *fallback)
{
    return MLCtrl32 && MLCtrl32->contains(QLatin1String(name)) ? MLCtrl32->text(QLatin1String(name))
                                                              : QString::fromUtf8(fallback);
}

TColor namedColor(const char *name, TColor fallback)
{
    int value = 0;
    return IdentToColor(QString::fromLatin1(name), value) ? TColor(value) : fallback;
}

// An empty name becomes Tahoma and a size of zero or less becomes 8, because QFont refuses point
// sizes that are not positive.
QFont lookFont(const QString &name, int size, bool bold)
{
    QFont f(name.isEmpty() ? QStringLiteral("Tahoma") : name);
    f.setPointSize(size > 0 ? size : 8);
    f.setBold(bold);
    return f;
}

// Tests the callback first: calling an empty std::function throws. A null result is fine for
// drawPicture, which then leaves the background fill visible.
const QImage *picture(const TTitleBarLook &look, const char *name)
{
    return look.Picture ? look.Picture(QString::fromLatin1(name)) : nullptr;
}

void drawPicture(QPainter &canvas, int x, int y, const QImage *img)
{
    if (img && !img->isNull())
        canvas.drawImage(x, y, *img);
}

// Held as an int because the two flags come from different Qt enums and drawText takes its flags
// as an int.
constexpr int SingleLineCentred = Qt::AlignVCenter | Qt::TextSingleLine;
} // namespace

// Marks add up: from a mask of 256, marking ncClose gives 8, and marking ncMin after it gives 24.
unsigned MarkNCPaint(unsigned mask, unsigned flag) { return (mask | flag) & ~unsigned(ncAll); }

unsigned NCPaintFlagOfHit(int code)
{
    switch (code) {
    case HTVX_FIRMA: return ncFirma;
    case HTVX_CLOSE: return ncClose;
    case HTVX_MIN: return ncMin;
    case HTVX_MAX: return ncMax;
    case HTVX_LUNA: return ncLuna;
    case HTVX_LUNANEXT: return ncLunaNext;
    case HTVX_LUNAPREV: return ncLunaPrev;
    case HTVX_MODUL: return ncModul;
    default: return 0;
    }
}

// On false the combo argument is left as it was, so a caller must test the result before reading
// it.
bool ComboOfHit(int code, TComboType &combo)
{
    switch (code) {
    case HTVX_FIRMA: combo = ctFirma; return true;
    case HTVX_LUNA: combo = ctLuna; return true;
    case HTVX_LUNANEXT: combo = ctLunaNext; return true;
    case HTVX_LUNAPREV: combo = ctLunaPrev; return true;
    case HTVX_MODUL: combo = ctModul; return true;
    default: return false;
    }
}

// A width of 1024 is narrow, 1025 is not.
bool IsNarrowScreen(int screenWidth) { return screenWidth < 1025; }

// The narrow values replace the defaults first and are then scaled like the wide ones. Gaps,
// heights and arrow widths stay unscaled. With a factor of 1.25 the wide firm chooser goes from
// 285 to 356 and the narrow month chooser from 250 to 313, since lround rounds the half up.
TMainTitleBarMetrics MainTitleBarMetrics(bool narrow, double ppi)
{
    TMainTitleBarMetrics m;
    if (narrow) {
        m.LogoGap = 10;
        m.ChooserGap = 10;
        m.FirmaWidth = 150;
        m.LunaWidth = 250;
        m.FirmaLabelSpace = 5;
        m.LunaLabelSpace = 5;
    }
    const auto scaled = [ppi](int v) { return int(std::lround(v * ppi)); };
    m.FirmaWidth = scaled(m.FirmaWidth);
    m.LunaWidth = scaled(m.LunaWidth);
    m.FirmaLabelSpace = scaled(m.FirmaLabelSpace);
    m.LunaLabelSpace = scaled(m.LunaLabelSpace);
    return m;
}

// Works from left to right for the choosers and from the right edge inwards for the rest. With the
// default metrics, a logo 100 wide and a margin of 1, the firm chooser covers x 105 to 389, the
// month 405 to 644, and the arrows 647 to 686 and 689 to 728, all of them y 2 to 29.
TMainTitleBarLayout LayoutMainTitleBar(const TMainTitleBarMetrics &m, int logoLeftWidth, int marginWidth,
                                       TVexlModuleKind kind)
{
    TMainTitleBarLayout l;
    // The choosers stand centred in a 30-pixel band under the margin.
    const int top = marginWidth + (30 - m.ChooserHeight) / 2;
    const int bottom = marginWidth + 30 - (30 - m.ChooserHeight) / 2;
    int left = logoLeftWidth + m.LogoGap;
    // A QRect made of two points includes both corners, hence the -1 on the right and on the
    // bottom.
    l.Firma = QRect(QPoint(left, top), QPoint(left + m.FirmaWidth - 1, bottom - 1));
    left = left + m.FirmaWidth + m.ChooserGap;
    l.Luna = QRect(QPoint(left, top), QPoint(left + m.LunaWidth - 1, bottom - 1));
    left = left + m.LunaWidth + m.ArrowGap;
    l.LunaPrev = QRect(QPoint(left, top), QPoint(left + LunaArrowWidth - 1, bottom - 1));
    left = left + LunaArrowWidth + m.ArrowGap;
    l.LunaNext = QRect(QPoint(left, top), QPoint(left + LunaArrowWidth - 1, bottom - 1));
    // Each distance runs from the window's right edge to the element's own right edge, so it grows
    // by the width of the neighbour on its right. With a margin of 1: close 2, maximize 42,
    // minimize 72, module chooser 114, or 52 in a document window.
    l.CloseRel = marginWidth + 1;
    l.MaxRel = l.CloseRel + CloseBtnWidth;
    l.MinRel = l.MaxRel + MaxBtnWidth;
    // A document window has no minimize and maximize buttons: its module chooser stands by the close button.
    l.ModulRel = kind == mDocument ? l.CloseRel + CloseBtnWidth + 10 : l.MinRel + MinBtnWidth + 10;
    l.SysTop = top;
    return l;
}

// In a window 1000 wide, an element 30 wide at distance 42 starts at x 928 and ends just before
// 958.
QRect RightAnchoredRect(int windowWidth, int relRight, int width, int top, int height)
{
    return QRect(windowWidth - relRight - width, top, width, height);
}

// Only mDate and mListe show the month and module choosers. The switch names each item without a
// default, so that a compiler can warn about a new one; the last return serves values outside the
// enum.
bool TitleBarShows(TVexlModuleKind kind, TItemBoundRect item)
{
    switch (item) {
    case ibrTitleBar:
    case ibrExit: return true;
    case ibrMin:
    case ibrMax: return kind != mDocument && kind != mListe;
    case ibrFirma: return kind != mDocument && kind != mService;
    case ibrLuna:
    case ibrLunaPrev:
    case ibrLunaNext: return kind == mDate || kind == mListe;
    case ibrModul: return kind == mDate || kind == mListe;
    }
    return false;
}

// Starts from the most general code and lets each later match replace it. Tested tells the window
// which hover flags it may change; elements that were not tested keep theirs.
TTitleBarHit MainTitleBarHitTest(const TTitleBarHitInput &in, const QPoint &p)
{
    TTitleBarHit r;
    if (!in.WindowRect.contains(p))
        return r;
    r.Code = HTCLIENT;
    const QRect &bar = in.Items[ibrTitleBar];
    // Must come before the caption test, which would otherwise claim the logo's area. The logo is
    // cut to the bar's width.
    if (in.TranslationEdit && in.LogoWidth > 0) {
        QRect logo = bar;
        logo.setWidth(qMin(bar.width(), in.LogoWidth));
        if (logo.contains(p)) {
            r.Code = HTVX_SIGLA;
            return r;
        }
    }
    if (bar.contains(p)) {
        r.Code = HTVEXLCAPTION;
        // Only what the kind of window shows can be hit.
        const auto test = [&](TItemBoundRect item, int code) {
            if (!TitleBarShows(in.Kind, item))
                return;
            r.Tested[item] = true;
            if (in.Items[item].contains(p)) {
                r.Inside[item] = true;
                r.Code = code;
            }
        };
        test(ibrExit, HTVX_CLOSE);
        // A shortcut only: TitleBarShows refuses the remaining elements for this kind anyway.
        if (in.Kind == mDocument)
            return r;
        test(ibrMin, HTVX_MIN);
        test(ibrMax, HTVX_MAX);
        // On an inactive window a point on a chooser stays a caption hit, and the hover flags of
        // the choosers are left alone.
        if (!in.WindowActive)
            return r;
        test(ibrFirma, HTVX_FIRMA);
        test(ibrLuna, HTVX_LUNA);
        test(ibrLunaNext, HTVX_LUNANEXT);
        test(ibrLunaPrev, HTVX_LUNAPREV);
        test(ibrModul, HTVX_MODUL);
        return r;
    }
    // The band is seven pixels wide: with right() at 999 it takes x 993 to 999. The corner is
    // asked first because it lies in both bands. Points on the title bar have returned already, so
    // the right band begins below it.
    if (in.Sizeable) {
        const bool right = p.x() > in.WindowRect.right() - 7;
        const bool bottom = p.y() > in.WindowRect.bottom() - 7;
        if (right && bottom)
            r.Code = HTBOTTOMRIGHT;
        else if (bottom)
            r.Code = HTBOTTOM;
        else if (right)
            r.Code = HTRIGHT;
    }
    return r;
}

// Qt's codes for letter keys equal the upper-case ASCII letters, so the comparison holds with or
// without Shift.
bool ShortcutCombo(int key, TComboType &combo)
{
    switch (key) {
    case 'F': combo = ctFirma; return true;
    case 'L': combo = ctLuna; return true;
    case 'P': combo = ctLunaPrev; return true;
    case 'U': combo = ctLunaNext; return true;
    case 'M': combo = ctModul; return true;
    default: return false;
    }
}

// Looks outside 1 to 5 use the same base name as look 0. Only the left picture gets a drawn
// substitute; a missing right or middle picture stays a null image, which the painter skips.
TLogoStrip TitleBarLogoImages(int tipTitleBar, const std::function<const QImage *(const QString &)> &picture,
                              int height, TColor background)
{
    QString base;
    switch (tipTitleBar) {
    case 1: base = QStringLiteral("SiglaWhite100"); break;
    case 2: base = QStringLiteral("SiglaBlack60"); break;
    case 3: base = QStringLiteral("SiglaWhite60"); break;
    case 4: base = QStringLiteral("SiglaBlack20"); break;
    case 5: base = QStringLiteral("SiglaWhite20"); break;
    default: base = QStringLiteral("SiglaBlack100"); break;
    }
    TLogoStrip strip;
    const auto find = [&](const char *suffix) -> QImage {
        const QImage *img = picture ? picture(base + QLatin1String(suffix)) : nullptr;
        return img ? *img : QImage();
    };
    strip.Left = find("L");
    strip.Right = find("R");
    strip.Middle = find("M");
    if (strip.Left.isNull()) {
        // The store has no strip of that look: a neutral word mark in the look's ink.
        bool white = base.contains(QLatin1String("White"));
        // A negative background means that none was given, and the ink then follows the look
        // alone.
        if (background >= 0) {
            const QColor back = ToQColor(background);
            if (VexlPictures::ContrastRatio(white ? Qt::white : Qt::black, back) < 3.0)
                white = !white;
        }
        // The word mark is at least 16 pixels high and four times as wide as high: a height of 38
        // asks for 152 by 38.
        const int h = qMax(16, height);
        strip.Left = VexlPictures::WordMark(h * 4, h, white ? Qt::white : Qt::black);
    }
    return strip;
}

// Paints one pixel of the logo over the background, so a transparent corner, or no logo at all,
// gives the background colour itself.
TColor LogoCornerColor(const QImage &left, TColor background)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.fill(ToQColor(background));
    if (!left.isNull()) {
        // The painter lives only in this block, so it has ended before the pixel is read.
        QPainter p(&probe);
        p.drawImage(0, 0, left, 0, 0, 1, 1);
    }
    return FromQColor(QColor(probe.pixel(0, 0)));
}

// Both labels are cleared first, so a change to a kind without labels does not keep the old ones.
void ModuleLabelsOfKind(TVexlModuleKind kind, QString &label, QString &labelSpre)
{
    label.clear();
    labelSpre.clear();
    if (kind == mDate || kind == mRetail) {
        label = ctrlText("mlDate", "Date");
        labelSpre = ctrlText("mlSpreListe", "Spre LISTE");
    } else if (kind == mListe) {
        label = ctrlText("mlListe", "Liste");
        labelSpre = ctrlText("mlSpreDate", "Spre DATE");
    }
}

// ---------------------------------------------------------------- choosers

TVexlTitleBarCombo::TVexlTitleBarCombo(TVexlMainWnd *parent, TColor moduleColor)
    : ActiveLabelColor(moduleColor), ShortcutColor(namedColor("cl2", 0xA9A9A9)), FParent(parent)
{
    ArrowColor = namedColor("clOther", clOther);
}

// Clears the strip under the arrow picture before drawing it. For a chooser 28 high, the height
// the layout gives, that strip is empty.
void TVexlTitleBarCombo::DrawArrow(QPainter &canvas, const TTitleBarLook &look)
{
    canvas.fillRect(QRect(QPoint(Rect.left(), Rect.top() + ArrowHeight - 1), QPoint(Rect.left() + ArrowWidth, Rect.bottom() - 1)),
                    ToQColor(look.BckColor));
    drawPicture(canvas, Rect.left(), Rect.top() + 2, picture(look, Active ? "TitleBut0" : "TitleBut1"));
    canvas.setFont(lookFont(look.ModuleFontName, look.ModuleFontSize, look.ModuleBold));
}

// Painting turns Active on, the flag that the window's click methods ask for before they run a
// shortcut. The background fill has to come first and the arrow last, or the fill would wipe the
// arrow out.
void TVexlTitleBarCombo::Draw(QPainter &canvas, const TTitleBarLook &look)
{
    Active = true;
    canvas.fillRect(Rect, ToQColor(look.BckColor));
    QRect text = Rect.adjusted(ArrowWidth + 6, 8, 0, 0);
    canvas.setFont(lookFont(look.FLFontName, look.FLFontSize, look.FLBold));
    // The caption's measured width replaces the constant label space.
    LabelSpace = canvas.fontMetrics().horizontalAdvance(StripAccel(InactiveLabel));
    canvas.setPen(ToQColor(Active ? look.FLSelColor : look.FLColor));
    DrawTextWithAccel(canvas, InactiveLabel, text, ShortcutColor, Qt::AlignLeft | SingleLineCentred);
    // The value starts after the caption and a gap: with a caption 40 wide it begins 34 + 7 + 40 =
    // 81 pixels from the chooser's left edge.
    text.setLeft(text.left() + TextSpace + LabelSpace);
    DrawTextWithAccel(canvas, ActiveLabel, text, ShortcutColor, Qt::AlignLeft | SingleLineCentred);
    DrawArrow(canvas, look);
}

TVexlTitleBarComboBtn::TVexlTitleBarComboBtn(TVexlMainWnd *parent) : TVexlTitleBarCombo(parent)
{
    ArrowHeight = 28;
    ArrowWidth = LunaArrowWidth;
    LeftMargin = 4;
    RightMargin = 5;
}

void TVexlTitleBarComboBtn::DrawArrow(QPainter &canvas, const TTitleBarLook &look)
{
    canvas.fillRect(QRect(QPoint(Rect.left(), Rect.top() + ArrowHeight - 1), QPoint(Rect.left() + ArrowWidth, Rect.bottom() - 1)),
                    ToQColor(look.BckColor));
    // Direction picks the pair of pictures (the A names belong to the next-month arrow), Active
    // picks one of the pair.
    const char *name = Direction ? (Active ? "TitleLuna2" : "TitleLuna1") : (Active ? "TitleLuna2A" : "TitleLuna1A");
    drawPicture(canvas, Rect.left(), Rect.top() + 2, picture(look, name));
}

void TVexlTitleBarComboBtn::Draw(QPainter &canvas, const TTitleBarLook &look)
{
    Active = true;
    canvas.fillRect(Rect, ToQColor(look.BckColor));
    DrawArrow(canvas, look);
}

// ---------------------------------------------------------------- right-anchored elements

TVexlTitleBarArrow::TVexlTitleBarArrow(TVexlMainWnd *parent, int tip) : Tip(tip), FParent(parent)
{
    Color = namedColor("clOther", clOther);
}

// A tip other than 1 or 2 gets the minimize width. The module chooser passes 0 and sets its own
// width afterwards.
TVexlTitleBarSys::TVexlTitleBarSys(TVexlMainWnd *parent, int tip) : TVexlTitleBarArrow(parent, tip)
{
    Width = tip == 1 ? CloseBtnWidth : tip == 2 ? MaxBtnWidth : MinBtnWidth;
    Height = SysBtnHeight;
    Offset = 2;
}

// Needs WindowWidth to be set just before the call: the x position is counted back from it.
void TVexlTitleBarSys::Draw(QPainter &canvas, const TTitleBarLook &look)
{
    canvas.fillRect(WindowRect(), ToQColor(look.SysColor));
    const char *name = nullptr;
    switch (Tip) {
    case 1: name = Active ? "Close1" : "Close2"; break;
    case 2: name = Active ? "Max1" : "Max2"; break;
    default: name = Active ? "Min1" : "Min2"; break;
    }
    drawPicture(canvas, WindowWidth - (Width + RelRight), Top, picture(look, name));
}

TVexlTitleBarModule::TVexlTitleBarModule(TVexlMainWnd *parent) : TVexlTitleBarSys(parent, 0)
{
    Width = ModuleChooserWidth;
    Height = SysBtnHeight;
}

void TVexlTitleBarModule::Draw(QPainter &canvas, const TTitleBarLook &look)
{
    const QRect r = WindowRect();
    // The caption is drawn in normal weight and the module's name in bold; the look's ModuleBold
    // is not read here.
    canvas.setFont(lookFont(look.ModuleFontName, look.ModuleFontSize, false));
    canvas.fillRect(r, ToQColor(look.SysColor));
    // 1, 3 and 5 are the looks for which TitleBarLogoImages chooses a white logo.
    const int tip = look.TipTitleBAR;
    drawPicture(canvas, r.left(), r.top(), picture(look, (tip == 1 || tip == 3 || tip == 5) ? "Date1" : "Date2"));
    canvas.setPen(ToQColor(Active ? look.ModuleSelColor : look.ModuleColor));
    canvas.drawText(r, Qt::AlignHCenter | SingleLineCentred, LabelSpre);
    // The current module's name stands on its own field just left of the chooser.
    const QRect fix = r.translated(-r.width(), 0);
    canvas.fillRect(fix, ToQColor(look.ModuleColor));
    drawPicture(canvas, fix.left(), fix.top(), picture(look, "Date3"));
    canvas.setFont(lookFont(look.ModuleFontName, look.ModuleFontSize, true));
    canvas.setPen(Qt::white);
    canvas.drawText(fix.translated(1, 0), Qt::AlignHCenter | SingleLineCentred, Label);
}
