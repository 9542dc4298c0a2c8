/*
 * Draws a tab strip cut from a library bitmap and shows the selected page below it, with a sheet
 * widget for each page and a menu variant coloured by module. The control keeps its pages in one
 * list and the selection as an index into it, which counts hidden pages, while tab indexes count
 * visible ones; PageOfTab and TabIndex convert between the two. Clicks pass OnChanging and
 * SetTabIndex before DoSelect lays the pages out and reports the change. Face, tab height, page
 * colour and layout depend on one another in that order, so setters rebuild the face first and
 * then call UpdateTabSizes. Sheets register and unregister themselves with the control, also from
 * their destructor.
 */
#include "VexlTabCtrl32.h"
#include "DesignMarks.h"

#include "ControlHelpers.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "VexlButtons.h"
#include "VexlDesignObj.h"
#include "VexlDrawText.h"
#include "VexlImageSource.h"
#include "VexlPictures.h"
#include "VexlResizePanels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QVector>

namespace {

// Not a plain RGB value: it goes through ColorToRGB before it is used for painting.
constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010);
constexpr TColor NoParentColor = 0xC0C0C0;

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The face's pixel as a framework colour, or the fallback outside the face.
TColor FacePixel(const QImage &face, int x, int y, TColor fallback)
{
    if (face.isNull() || x < 0 || y < 0 || x >= face.width() || y >= face.height())
        return fallback;
    return FromQColor(face.pixelColor(x, y));
}

// Four-way fill of the area that has the colour of the start pixel.
void FloodFillArea(QImage &img, int x, int y, TColor color)
{
    if (img.isNull() || x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return;
    // In this format pixel() reads back exactly what setPixel() wrote, which the comparison with
    // the start colour relies on. An indexed image would take the value as a palette index
    // instead.
    if (img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb from = img.pixel(x, y);
    const QRgb to = ToQColor(color).rgba();
    // Needed for the loop to end: with equal colours a filled pixel would still match and be
    // pushed again without limit.
    if (from == to)
        return;
    QVector<QPoint> stack{QPoint(x, y)};
    while (!stack.isEmpty()) {
        const QPoint p = stack.takeLast();
        // Neighbours are pushed unchecked, so bounds and colour are tested here. A pixel pushed
        // twice no longer has the start colour the second time and is dropped.
        if (p.x() < 0 || p.y() < 0 || p.x() >= img.width() || p.y() >= img.height() || img.pixel(p) != from)
            continue;
        img.setPixel(p, to);
        stack << QPoint(p.x() + 1, p.y()) << QPoint(p.x() - 1, p.y()) << QPoint(p.x(), p.y() + 1)
              << QPoint(p.x(), p.y() - 1);
    }
}

// The library's small "Tab" picture at the face's bottom-left corner.
void DrawTabCorner(QImage &face)
{
    if (face.isNull() || !ImageLibrary)
        return;
    const QImage *tab = ImageLibrary->GrafSource()->Picture(QStringLiteral("Tab"));
    if (!tab || tab->isNull())
        return;
    QPainter p(&face);
    // Aligned to the bottom: a picture 10 high on a face 40 high starts at row 30.
    p.drawImage(0, face.height() - tab->height(), *tab);
}

TDesignObj *LookOfTipTab(int tipTab)
{
    // The range check makes every TipTab value valid input; a nullptr result sends the callers to
    // their plain colours.
    const int kind = tipTab - 2;
    return kind >= 0 && kind < ModuleKindCount ? ModuleDesigns[kind] : nullptr;
}

bool IsColoredParent(const QWidget *parent)
{
    // Only these kinds of parent lend their colour to the control; with any other, or with none,
    // CheckParentColor uses NoParentColor.
    return parent && (parent->isWindow() || qobject_cast<const QFrame *>(parent) || parent->inherits("TVexlPanel") ||
                      qobject_cast<const TVexlTabSheet *>(parent));
}

} // namespace

// ---- the plain page control

TVexlTabCtrl32::TVexlTabCtrl32(QWidget *owner) : TVexlDesignable<QWidget>(owner, QStringLiteral("VXL_Tab"))
{
    FTitleFont = font();
    FTmpFont = font();
    // Hot tracking needs move events while no button is held, and Qt sends those only with
    // tracking on.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (ImageLibrary) {
        CopyLibraryFace(faceTabCtrl);
        TintTabFace();
    }
    // Virtual calls made from this constructor reach the versions of this class, even when a
    // TVexlMenuTabCtrl32 is being built. That is why the derived constructor copies its face and
    // updates the sizes again.
    UpdateTabSizes();
}

TVexlTabCtrl32::~TVexlTabCtrl32()
{
    // The sheets die with the widget after this body; they must not call back into a dead control.
    for (TVexlTabSheet *page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
}

void TVexlTabCtrl32::SetTabWSize(int value)
{
    if (value == FTabWSize)
        return;
    FTabWSize = value;
    UpdateTabSizes();
}

void TVexlTabCtrl32::SetTabHSize(int value)
{
    if (value == FTabHSize)
        return;
    FTabHSize = value;
    UpdateTabSizes();
}

void TVexlTabCtrl32::SetCustomTabWidth(int value)
{
    if (value == FCustomTabWidth)
        return;
    FCustomTabWidth = value;
    UpdateTabSizes();
}

void TVexlTabCtrl32::SetTitleFont(const QFont &value)
{
    FTitleFont = value;
    update();
}

void TVexlTabCtrl32::SetTitleFontColor(TColor value)
{
    FTitleFontColor = value;
    update();
}

void TVexlTabCtrl32::SetShortcutColor(TColor value)
{
    if (value == FShortcutColor)
        return;
    FShortcutColor = value;
    update();
}

void TVexlTabCtrl32::SetMisterColor(TColor value)
{
    if (value == FMisterColor)
        return;
    FMisterColor = value;
    // The face comes before the sizes, because UpdateTabSizes reads its height and the menu
    // variant takes the page colour from one of its pixels.
    CreateFace();
    UpdateTabSizes();
}

void TVexlTabCtrl32::SetMiddleColor(TColor value)
{
    if (value == FMiddleColor)
        return;
    FMiddleColor = value;
    // Zero is the starting value and counts as not set, so a dark shade of the control's own
    // colour is put in before the face is filled with it.
    if (FMisterColor == 0)
        FMisterColor = DarkenColor(FColor, 10);
    CreateFace();
    UpdateTabSizes();
}

void TVexlTabCtrl32::SetColor(TColor value)
{
    FColor = value;
    update();
}

void TVexlTabCtrl32::SetMultiLine(bool value)
{
    if (value == FMultiLine)
        return;
    FMultiLine = value;
    UpdateTabSizes();
}

QString TVexlTabCtrl32::Caption() const
{
    // Reading also stores the caption in the mutable FCaption, so the last one is still returned
    // once no page is active.
    if (const TVexlTabSheet *page = ActivePage())
        FCaption = page->Caption();
    return FCaption;
}

void TVexlTabCtrl32::SetCaption(const QString &value)
{
    FCaption = value;
    if (TVexlTabSheet *page = ActivePage())
        page->SetCaption(value);
}

// ---- pages and selection

TVexlTabSheet *TVexlTabCtrl32::Pages(int index) const
{
    return index >= 0 && index < FPages.size() ? FPages.at(index) : nullptr;
}

TVexlTabSheet *TVexlTabCtrl32::ActivePage() const { return Pages(FActiveIndex); }

void TVexlTabCtrl32::SetActivePage(TVexlTabSheet *page)
{
    const int index = FPages.indexOf(page);
    if (index < 0)
        return;
    // A hidden page has tab index -1, which SetTabIndex would refuse, so it is selected directly.
    // This path checks neither TabEnabled nor the designing state and writes no recorder line.
    if (Loading || !page->TabVisible()) {
        DoSelect(index, false);
        return;
    }
    SetTabIndex(page->TabIndex());
}

void TVexlTabCtrl32::SetActivePageIndex(int index) { SetActivePage(Pages(index)); }

int TVexlTabCtrl32::VisibleTabCount() const
{
    int n = 0;
    for (const TVexlTabSheet *page : FPages)
        n += page->TabVisible() ? 1 : 0;
    return n;
}

TVexlTabSheet *TVexlTabCtrl32::PageOfTab(int tabIndex) const
{
    if (tabIndex < 0)
        return nullptr;
    // The countdown moves only on visible pages, as the decrement is skipped for hidden ones. With
    // visible, hidden, visible pages and index 1, the first page lowers it to 0, the hidden one is
    // passed over and the third page is returned.
    for (TVexlTabSheet *page : FPages)
        if (page->TabVisible() && tabIndex-- == 0)
            return page;
    return nullptr;
}

int TVexlTabCtrl32::TabIndex() const
{
    const TVexlTabSheet *page = ActivePage();
    return page ? page->TabIndex() : -1;
}

bool TVexlTabCtrl32::CanShowTab(int tabIndex) const
{
    // While designing this is true even for an index without a page, so callers must check the
    // page themselves, as SetTabIndex does.
    if (FDesigning)
        return true;
    const TVexlTabSheet *page = PageOfTab(tabIndex);
    return page && page->TabEnabled();
}

int TVexlTabCtrl32::SetTabIndex(int index)
{
    TVexlTabSheet *page = PageOfTab(index);
    // While loading, the index comes back unchanged even if no page matches it, disabled pages can
    // be selected and nothing is recorded. OnChange still runs through DoSelect when the selection
    // moves.
    if (Loading) {
        if (page)
            DoSelect(FPages.indexOf(page), false);
        return index;
    }
    if (index == -1 || !page || !CanShowTab(index))
        return -1;
    // OnChanging is not asked here; only a mouse click asks it, so selections made by code cannot
    // be vetoed by it.
    DoSelect(FPages.indexOf(page), false);
    AddWiz();
    return index;
}

// Takes a page index, not a tab index; -1 means no selection and other values outside the list are
// ignored. LayoutPages reads FActiveIndex, so it is set first, and Change runs last so that a
// handler finds the new page already shown.
void TVexlTabCtrl32::DoSelect(int pageIndex, bool focus)
{
    if (pageIndex < -1 || pageIndex >= FPages.size())
        return;
    const bool changed = pageIndex != FActiveIndex;
    FActiveIndex = pageIndex;
    LayoutPages();
    if (focus && ActivePage())
        ActivePage()->setFocus();
    update();
    if (changed)
        Change();
}

bool TVexlTabCtrl32::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(allow);
    return allow;
}

void TVexlTabCtrl32::Change()
{
    if (OnChange)
        OnChange();
}

void TVexlTabCtrl32::InsertPage(TVexlTabSheet *page)
{
    if (FPages.contains(page))
        return;
    FPages.append(page);
    page->SetColor(FPageColor);
    // Set directly, not through DoSelect, so outside design mode the first page becomes active
    // without OnChange. UpdateTabSizes below then places and shows it.
    if (FActiveIndex < 0)
        FActiveIndex = FPages.size() - 1; // the first tab of a control is selected
    UpdateTabSizes();
    if (FDesigning && !Loading)
        DoSelect(FPages.size() - 1, true);
}

void TVexlTabCtrl32::RemovePage(TVexlTabSheet *page)
{
    const int index = FPages.indexOf(page);
    if (index < 0)
        return;
    // The page leaves the list before any layout, since the caller may be the sheet's own
    // destructor and LayoutPages touches every page still listed.
    FPages.removeAt(index);
    if (LastFocused >= VisibleTabCount())
        LastFocused = -1;
    if (FDesigning) {
        // Reset first so that DoSelect sees a change and runs Change even if the next page lands
        // on the old index. In design mode the first remaining page is always chosen.
        FActiveIndex = -1;
        UpdateTabSizes();
        DoSelect(FPages.isEmpty() ? -1 : 0, true);
        update();
        return;
    }
    // The page that moves into the gap becomes active, or the last one if the end was removed.
    // With pages A, B, C and B active, removing B gives min(1, 1) = 1, which is now C. When no
    // page is left the index stays -1 and Change does not run.
    if (index == FActiveIndex) {
        FActiveIndex = -1;
        DoSelect(FPages.isEmpty() ? -1 : qMin(index, FPages.size() - 1), false);
    } else if (index < FActiveIndex) {
        // The same page stays active and only its position moved down by one, so Change is not
        // called.
        --FActiveIndex;
    }
    UpdateTabSizes();
}

void TVexlTabCtrl32::AddWiz()
{
    using namespace VexlButtonHooks;
    // The recorder hooks are optional function objects; unless both are set and recording is on, a
    // selection leaves no line.
    if (FaraAddWiz || !ScriptRecording || !RecorderFormLine || !RecorderAppend)
        return;
    QWidget *form = window();
    if (form && form->inherits("TVexlTitleForm")) {
        if (!form->isVisible())
            return;
        if (VexlActiveHooks::FormActivated && !VexlActiveHooks::FormActivated(form))
            return;
    }
    const QString formLine = RecorderFormLine(form);
    if (formLine.isEmpty())
        return;
    const TVexlTabSheet *page = ActivePage();
    QString caption = page ? page->Caption() : QString();
    if (caption.isEmpty())
        caption = toolTip();
    // The added text begins with the bare object name and then closes a quote, so the form line
    // has to end inside an opened one. The number is the page index, with hidden pages counted,
    // not the tab index.
    RecorderAppend(formLine + objectName() + QStringLiteral("', '") + QString::number(FActiveIndex) +
                   QStringLiteral("', '") + RecorderCaption(caption) + QStringLiteral("'); //ActivePageIndex"));
}

// ---- sizes and layout

TColor TVexlTabCtrl32::ComputePageColor()
{
    // Keeps the page area distinct from the surrounding colour by replacing the middle colour
    // itself, not just the returned value.
    if (FMiddleColor == FMisterColor)
        FMiddleColor = LightenColor(FColor, 30);
    return FMiddleColor;
}

int TVexlTabCtrl32::TabWidth() const
{
    if (IsMenuTab && FCustomTabWidth > 0)
        return FCustomTabWidth;
    if (FMultiLine)
        return width() - 2;
    if (FPages.isEmpty())
        return width();
    // The 2 pixels taken off are the gap that TabRect adds back. At width 400 with 4 pages a tab
    // is 98 wide and tab 1 starts at 100. Hidden pages count in the division, so hiding a tab does
    // not widen the others.
    return width() / FPages.size() - 2;
}

void TVexlTabCtrl32::UpdateTabSizes()
{
    FTitleFont.setBold(true);
    // The colour is settled before the pages receive it below, and the tab height before
    // LayoutPages, which places the pages under the strip by that height.
    FPageColor = ComputePageColor();
    const int faceHeight = FTabCtlFace.isNull() ? 0 : FTabCtlFace.height();
    if (FTabHSize == 0)
        FTabHeight = DefaultTabHeight();
    else
        FTabHeight = FTabHSize >= faceHeight - 12 ? FTabHSize : faceHeight - 12;
    for (TVexlTabSheet *page : FPages)
        page->SetColor(FPageColor);
    LayoutPages();
    update();
}

QRect TVexlTabCtrl32::TabRect(int tabIndex) const
{
    if (tabIndex < 0 || tabIndex >= VisibleTabCount())
        return QRect();
    const int w = TabWidth();
    if (FMultiLine)
        return QRect(0, tabIndex * FTabHeight, w, FTabHeight);
    return QRect(tabIndex * (w + 2), 0, w, FTabHeight);
}

int TVexlTabCtrl32::IndexOfTabAt(const QPoint &pos) const
{
    const int n = VisibleTabCount();
    // A point in the 2-pixel gap between two tabs belongs to neither and gives -1.
    for (int i = 0; i < n; ++i)
        if (TabRect(i).contains(pos))
            return i;
    return -1;
}

QRect TVexlTabCtrl32::DisplayRect() const
{
    const int rows = FMultiLine ? qMax(1, VisibleTabCount()) : 1;
    // Four pixels separate the strip from the pages, and PaintTabs works its bands out from this
    // top. With 34-pixel tabs one row gives 38, and three tabs in multi-line mode give 3 * 34 + 4
    // = 106.
    const int top = rows * FTabHeight + 4;
    return QRect(2, top, qMax(0, width() - 4), qMax(0, height() - top - 2));
}

void TVexlTabCtrl32::LayoutPages()
{
    const QRect area = DisplayRect();
    for (int i = 0; i < FPages.size(); ++i) {
        TVexlTabSheet *page = FPages.at(i);
        page->setGeometry(area);
        page->setVisible(i == FActiveIndex);
    }
}

void TVexlTabCtrl32::resizeEvent(QResizeEvent *event)
{
    TVexlDesignable<QWidget>::resizeEvent(event);
    if (isVisible())
        UpdateTabSizes();
    else
        LayoutPages();
}

void TVexlTabCtrl32::showEvent(QShowEvent *event)
{
    TVexlDesignable<QWidget>::showEvent(event);
    LayoutPages();
}

// ---- the face

void TVexlTabCtrl32::CopyLibraryFace(int faceKind)
{
    // FImageBuffer points at the library's own image and is not owned here. FTabCtlFace can be
    // recoloured freely, because QImage copies shared pixels on the first write.
    FImageBuffer = ImageLibrary ? ImageLibrary->FacesImg()->FacesGetImage(faceKind) : nullptr;
    FTabCtlFace = FImageBuffer ? FImageBuffer->convertToFormat(QImage::Format_ARGB32) : QImage();
}

void TVexlTabCtrl32::TintTabFace()
{
    if (FTabCtlFace.isNull())
        return;
    const QColor m = ToQColor(FMiddleColor);
    const int M[3] = {m.red(), m.green(), m.blue()};
    int D[3];
    // The dark end lies as far below the middle colour as white lies above it: a channel of 214
    // gives 2 * 214 - 255 = 173. Channels below 128 stop at 0.
    for (int c = 0; c < 3; ++c)
        D[c] = Clamp255(2 * M[c] - 255);
    // Column, then the shade as start + num * (end - start) / den, from white or from the middle colour.
    struct Step {
        int column;
        bool fromWhite;
        int num, den;
    };
    static const Step steps[] = {{1, true, 1, 4}, {2, true, 2, 4}, {3, true, 3, 4}, {67, false, 1, 10},
                                 {71, false, 1, 4}, {68, false, 2, 4}, {69, false, 3, 4}};
    // Each step samples row 15 of the face as already changed by the steps before it, so their
    // order matters. For a channel of 214, column 1 gives 255 + (214 - 255) / 4 = 245, and column
    // 67 gives 214 + (173 - 214) / 10 = 210.
    for (const Step &s : steps) {
        if (s.column >= FTabCtlFace.width() || 15 >= FTabCtlFace.height())
            continue;
        const TColor old = FromQColor(FTabCtlFace.pixelColor(s.column, 15));
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const int start = s.fromWhite ? 255 : M[c];
            const int end = s.fromWhite ? M[c] : D[c];
            rgb[c] = Clamp255(start + s.num * (end - start) / s.den); // C++ truncates towards zero
        }
        ReplaceBitmapColor(FTabCtlFace, old, FromQColor(QColor(rgb[0], rgb[1], rgb[2])));
    }
}

void TVexlTabCtrl32::CreateFace()
{
    // Starts from a fresh copy, since areas filled with one colour earlier could have merged and
    // would no longer fill separately. The corner picture is drawn last so that the fills neither
    // recolour it nor stop at it.
    CopyLibraryFace(faceMenuTabCtrl);
    FloodFillArea(FTabCtlFace, 0, 0, FMisterColor);
    FloodFillArea(FTabCtlFace, 190, 20, FMiddleColor);
    DrawTabCorner(FTabCtlFace);
}

// ---- painting

TColor TVexlTabCtrl32::TabCaptionColor(bool) const { return FTitleFontColor; }

void TVexlTabCtrl32::CheckParentColor()
{
    QWidget *parent = parentWidget();
    TColor back = NoParentColor;
    if (IsColoredParent(parent)) {
        const auto *colored = dynamic_cast<const IVexlColored *>(parent);
        back = colored ? colored->Color() : FromQColor(parent->palette().color(parent->backgroundRole()));
    }
    // The face is rebuilt only when the parent's colour differs from the current one, as this runs
    // on each paint. The fields are set directly because SetMisterColor would also lay out the
    // pages and request another repaint in the middle of painting.
    if (back != FMisterColor) {
        FColor = back;
        FMisterColor = back;
        CreateFace();
    }
}

void TVexlTabCtrl32::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PaintControl(painter, event->rect());
}

void TVexlTabCtrl32::PaintControl(QPainter &painter, const QRect &clip)
{
    // Nothing is drawn when no page is active or the active page's tab is hidden.
    if (TabIndex() < 0)
        return;
    if (!IsMenuTab)
        CheckParentColor();
    PaintTabs(painter, clip);
}

void TVexlTabCtrl32::PaintTabs(QPainter &painter, const QRect &)
{
    const int pageTop = DisplayRect().top();
    painter.fillRect(rect(), ToQColor(FMisterColor));
    painter.fillRect(QRect(0, 0, width(), pageTop - 4), ToQColor(FColor));
    painter.fillRect(QRect(0, pageTop - 4, width(), height() - pageTop + 4), ToQColor(FMiddleColor));
    const int faceHeight = FTabCtlFace.height();
    // Carries the bottom three rows of the face across the full width, so the strip's edge
    // continues between and beyond the tabs. With the page top at 38 they land on rows 33, 32 and
    // 31; the tabs are drawn afterwards and cover them.
    for (int i = 1; i <= 3; ++i) {
        painter.setPen(ToQColor(FacePixel(FTabCtlFace, 0, faceHeight - i, FMiddleColor)));
        painter.drawLine(0, pageTop - 4 - i, width() - 1, pageTop - 4 - i);
    }
    const int selected = TabIndex();
    const int n = VisibleTabCount();
    for (int i = 0; i < n; ++i) {
        // Not null here, because VisibleTabCount and PageOfTab count the same visible pages.
        const TVexlTabSheet *page = PageOfTab(i);
        DrawTabFace(painter, i, page->TabEnabled(), i == LastFocused, i == selected);
    }
}

void TVexlTabCtrl32::DrawTabFace(QPainter &painter, int Index, bool Enabled, bool Hot, bool Selected)
{
    const QRect r = TabRect(Index);
    const TVexlTabSheet *page = PageOfTab(Index);
    if (r.isEmpty() || !page)
        return;
    const QImage &face = FTabCtlFace;
    // The face holds three equal pictures side by side, for normal, hot and selected, and each is
    // cut into a left end, a repeatable middle and a right end. A face 270 wide gives pieces of
    // 30, and the selected picture starts at 180.
    const int e = face.width() / 9;
    // The colours behind the caption, for a greyed caption that must still read.
    QList<QColor> backs;
    QRect textRect = r;
    if (textRect.height() > 30)
        textRect.setTop(textRect.bottom() + 1 - 30);
    if (!face.isNull() && e > 0) {
        const int slice = face.width() / 3;
        const int sx = Selected ? 2 * slice : (Hot ? slice : 0);
        // A tab lower than the face shows the face's bottom rows, so the lower edge is kept: face
        // 40 and tab 34 start at source row 6. On a taller tab the picture sits at the bottom and
        // the rows above it are not painted here.
        const int rows = qMin(r.height(), face.height());
        const int sy = face.height() - rows;
        const int dy = r.bottom() + 1 - rows;
        const QRect inner = textRect.adjusted(0, 3, 0, -3);
        // Samples the middle piece at the top, centre and bottom of the caption area, leaving out
        // rows that the picture does not reach.
        for (int y : {inner.top(), inner.center().y(), inner.bottom()})
            if (y >= dy)
                backs << face.pixelColor(sx + e + e / 2, qBound(0, sy + y - dy, face.height() - 1));
        painter.drawImage(QRect(r.left(), dy, e, rows), face, QRect(sx, sy, e, rows));
        // The middles may fall short of or run under the right end, which is drawn last to settle
        // the edge. For a tab 98 wide and pieces of 30, two middles fill 30 to 89 and the right
        // end covers 68 to 97.
        const int middles = (r.width() - e) / e;
        for (int k = 0; k < middles; ++k)
            painter.drawImage(QRect(r.left() + e + k * e, dy, e, rows), face, QRect(sx + e, sy, e, rows));
        painter.drawImage(QRect(r.right() + 1 - e, dy, e, rows), face, QRect(sx + 2 * e, sy, e, rows));
    } else {
        const QColor fill = ToQColor(Selected ? FMiddleColor : (Hot ? LightenColor(FColor, 5) : FColor));
        painter.fillRect(r, fill);
        backs << fill;
    }

    FTmpFont = painter.font();
    QFont f = FTitleFont;
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    painter.setFont(f);
    painter.setBrush(Qt::NoBrush);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (Enabled) {
        painter.setPen(ToQColor(TabCaptionColor(Selected)));
        DrawTextWithAccel(painter, page->Caption(), textRect, FShortcutColor, flags);
    } else {
        // The button shadow's grey where it reads on the tab, else a shade of it that does.
        const QColor ink = VexlPictures::ReadableInk(ToQColor(ColorToRGB(clBtnShadow)), backs);
        DrawTextInColor(painter, textRect, page->Caption(), FromQColor(ink), flags);
    }
    // The painter is shared by all tabs of one paint pass, so its font is put back for the next.
    painter.setFont(FTmpFont);
}

void TVexlTabCtrl32::RepaintTab(int tabIndex)
{
    const QRect r = TabRect(tabIndex);
    if (!r.isEmpty())
        update(r);
}

// ---- mouse

void TVexlTabCtrl32::mousePressEvent(QMouseEvent *event)
{
    if (DesignMousePress(event))
        return;
    // In translation mode the right button opens the active page for editing, whichever tab is
    // under the mouse, and the press goes no further.
    if (event->button() == Qt::RightButton && TranslationEditMode) {
        if (TVexlTabSheet *page = ActivePage())
            EditControlTranslation(page);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const int tab = IndexOfTabAt(event->position().toPoint());
        // OnChanging is asked only when the click hits a tab other than the selected one.
        if (tab >= 0 && tab != TabIndex() && CanChange() && CanShowTab(tab))
            SetTabIndex(tab);
    }
    QWidget::mousePressEvent(event);
}

void TVexlTabCtrl32::mouseMoveEvent(QMouseEvent *event)
{
    if (DesignMouseMove(event))
        return;
    if (isEnabled()) {
        const int tab = IndexOfTabAt(event->position().toPoint());
        if (tab != LastFocused) {
            const int old = LastFocused;
            // Stored before the repaints so that both tabs are drawn in their new state. Either
            // index may be -1; TabRect is then empty and RepaintTab does nothing.
            LastFocused = tab;
            RepaintTab(old);
            RepaintTab(tab);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void TVexlTabCtrl32::mouseReleaseEvent(QMouseEvent *event)
{
    if (DesignMouseRelease(event))
        return;
    if (event->button() == Qt::RightButton && !IsMenuTab && VexlButtonHooks::ChooseColorOnRightClick) {
        const TColor chosen = VexlButtonHooks::ChooseColorOnRightClick(FMisterColor);
        if (chosen != FMisterColor) {
            SetMisterColor(chosen);
            FMiddleColor = LightenColor(FMisterColor, 20);
            update();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void TVexlTabCtrl32::leaveEvent(QEvent *event)
{
    const int old = LastFocused;
    LastFocused = -1;
    RepaintTab(old);
    QWidget::leaveEvent(event);
}

// ---- the sheet

TVexlTabSheet::TVexlTabSheet(QWidget *owner) : QWidget(owner), TVexlDesignMixin(this, QStringLiteral("VXL_TabSheet"))
{
    if (auto *pageControl = qobject_cast<TVexlTabCtrl32 *>(owner))
        SetPageControl(pageControl);
}

TVexlTabSheet::~TVexlTabSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TVexlTabSheet::SetPageControl(TVexlTabCtrl32 *value)
{
    if (value == FPageControl && (!value || value->FPages.contains(this)))
        return;
    // Leaves the old control first, while FPageControl still names it. The new parent is set
    // before InsertPage, because that lays the sheet out in the new control's coordinates.
    if (FPageControl)
        FPageControl->RemovePage(this);
    FPageControl = value;
    if (value) {
        if (parentWidget() != value)
            setParent(value);
        value->InsertPage(this);
    }
}

void TVexlTabSheet::SetTabEnabled(bool value)
{
    if (value == FTabEnabled)
        return;
    FTabEnabled = value;
    if (FPageControl)
        FPageControl->update();
}

void TVexlTabSheet::SetTabVisible(bool value)
{
    if (value == FTabVisible)
        return;
    FTabVisible = value;
    // More than a repaint: in multi-line mode the number of visible tabs decides where the page
    // area begins.
    if (FPageControl)
        FPageControl->UpdateTabSizes();
}

void TVexlTabSheet::SetCaption(const QString &value)
{
    FCaption = value;
    if (FPageControl)
        FPageControl->update();
}

void TVexlTabSheet::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

int TVexlTabSheet::PageIndex() const { return FPageControl ? FPageControl->IndexOfPage(this) : -1; }

void TVexlTabSheet::SetPageIndex(int value)
{
    if (!FPageControl)
        return;
    QList<TVexlTabSheet *> &pages = FPageControl->FPages;
    const int from = pages.indexOf(this);
    // Positions outside the list are pulled to its ends, so 9 among three pages means 2.
    const int to = qBound(0, value, int(pages.size()) - 1);
    if (from < 0 || from == to)
        return;
    // The active page is remembered by pointer and its index looked up after the move, so the same
    // page stays selected and OnChange does not run.
    TVexlTabSheet *active = FPageControl->ActivePage();
    pages.move(from, to);
    FPageControl->FActiveIndex = pages.indexOf(active);
    FPageControl->update();
}

int TVexlTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    // Counts the visible pages ahead of this one, the reverse of PageOfTab.
    int n = 0;
    for (const TVexlTabSheet *page : FPageControl->FPages) {
        if (page == this)
            return n;
        n += page->TabVisible() ? 1 : 0;
    }
    return -1;
}

void TVexlTabSheet::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (FPageControl && !FPageControl->IsMenuTab) {
        // In the plain control the colour is taken over at paint time, so a new middle colour
        // shows even if SetColor was not called. Menu pages keep the colour that UpdateTabSizes
        // gave them.
        FColor = FPageControl->MiddleColor();
        painter.fillRect(rect(), ToQColor(FColor));
    } else {
        painter.fillRect(event->rect(), ToQColor(FColor));
    }
}

void TVexlTabSheet::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Set before the base call, because Qt's default double-click handler calls mousePressEvent.
    // That nested call sees the flag, clears it and returns, so the second click neither starts a
    // band nor drops another object.
    FDblClick = true;
    QWidget::mouseDoubleClickEvent(event);
}

void TVexlTabSheet::mousePressEvent(QMouseEvent *event)
{
    if (FDblClick) {
        FDblClick = false;
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Ctrl with the left button starts a selection band in design mode; FResizeCursor exists only
    // from this press to the release and also tells the other handlers that a band is active.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && DesignModeActive &&
        !DesignSingleSelect)
        FResizeCursor = std::make_unique<TVexlResizePanels>(this, pos.x(), pos.y());
    QWidget::mousePressEvent(event);
    if (DesignDropKind > 0 && DesignForm)
        DesignForm->DropNewObject(window(), this, pos.x(), pos.y());
}

void TVexlTabSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (FResizeCursor)
        FResizeCursor->PaintAt(event->position().toPoint().x(), event->position().toPoint().y());
    QWidget::mouseMoveEvent(event);
}

void TVexlTabSheet::mouseReleaseEvent(QMouseEvent *event)
{
    if (FResizeCursor) {
        // The band reaches the release point, also without a move before it.
        FResizeCursor->PaintAt(event->position().toPoint().x(), event->position().toPoint().y());
        if (DesignForm && !FInSelect) {
            // Guards against a second selection if SelectItems leads back into this handler. It is
            // cleared after the try block, so a failure cannot leave it set.
            FInSelect = true;
            const TVexlResizePanels &band = *FResizeCursor;
            try {
                DesignForm->SelectItems(this, band.LastLeft, band.LastTop, band.Width, band.Height, false);
            } catch (...) {
                // a failed selection leaves the previous one
            }
            FInSelect = false;
        }
        FResizeCursor.reset();
        // The band's release ends here: passed on, it would select the page control instead.
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- the menu variant

TVexlMenuTabCtrl32::TVexlMenuTabCtrl32(QWidget *owner) : TVexlTabCtrl32(owner)
{
    // Turns off the plain control's habits: the parent's colour is no longer taken over when
    // painting, CustomTabWidth takes effect and the pages keep their own colour.
    IsMenuTab = true;
    // The base constructor tinted its copy; the menu tabs keep the face as drawn.
    if (ImageLibrary)
        CopyLibraryFace(faceTabCtrl);
    if (owner && owner->inherits("TVexlMainWnd"))
        SetTipTab(NamedProperty(owner, "Kind").toInt() + 2); // the main window's module kind
    if (owner) {
        // The control sees its parent's resizes only through this filter; eventFilter then keeps
        // it at full width.
        owner->installEventFilter(this);
        setGeometry(0, 0, owner->width(), height());
    }
    UpdateTabSizes();
}

void TVexlMenuTabCtrl32::SetTipTab(int value)
{
    FTipTab = value;
    // The face must be rebuilt first, as both the page colour and the default tab height are read
    // from it.
    CreateFace();
    UpdateTabSizes();
}

bool TVexlMenuTabCtrl32::eventFilter(QObject *watched, QEvent *event)
{
    // Aligned to the top of its parent: the full width, at the top.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(0, 0, parentWidget()->width(), height());
    return TVexlTabCtrl32::eventFilter(watched, event);
}

void TVexlMenuTabCtrl32::CreateFace()
{
    CopyLibraryFace(FTipTab != 0 ? faceMenuTabCtrlL : faceMenuTabCtrl);
    if (const TDesignObj *look = LookOfTipTab(FTipTab)) {
        // The same two start points as in the plain control, filled with the look's inactive and
        // active tab colours. Without a look the face keeps the library's colours.
        FloodFillArea(FTabCtlFace, 0, 0, look->StartTabInactivColor);
        FloodFillArea(FTabCtlFace, 190, 20, look->StartTabColor);
    }
    DrawTabCorner(FTabCtlFace);
}

TColor TVexlMenuTabCtrl32::TabCaptionColor(bool selected) const
{
    if (const TDesignObj *look = LookOfTipTab(FTipTab))
        return selected ? look->TabFontColor : look->TabInactivFontColor;
    return TitleFontColor();
}

TColor TVexlMenuTabCtrl32::ComputePageColor()
{
    // Reads the point that CreateFace fills with the look's active colour, so the pages match the
    // selected tab. Without a custom width the plain control's rule applies.
    if (CustomTabWidth() > 0)
        return FacePixel(FTabCtlFace, 190, 20, MiddleColor());
    return TVexlTabCtrl32::ComputePageColor();
}

int TVexlMenuTabCtrl32::DefaultTabHeight() const { return FTabCtlFace.isNull() ? 34 : FTabCtlFace.height(); }

void TVexlMenuTabCtrl32::PaintTabs(QPainter &painter, const QRect &clip)
{
    if (FTabCtlFace.isNull())
        return;
    const TDesignObj *look = LookOfTipTab(FTipTab);
    const TColor inactive = look ? look->StartTabInactivColor : Color();
    // The strip ends 2 pixels below the tabs, which is 2 above the page top of DisplayRect: 36
    // against 38 for 34-pixel tabs.
    const int h = TabHeight() + 2;
    const int faceHeight = FTabCtlFace.height();
    painter.fillRect(QRect(0, clip.top(), width(), h - clip.top()), ToQColor(inactive));
    for (int i = 0; i <= 3; ++i) {
        const int row = i == 0 ? faceHeight - 1 : faceHeight - i;
        painter.setPen(ToQColor(FacePixel(FTabCtlFace, 0, row, inactive)));
        painter.drawLine(0, h - i, width() - 1, h - i);
    }
    const QRect below(0, h, width(), qMax(0, clip.bottom() + 1 - h));
    painter.fillRect(below, ToQColor(FacePixel(FTabCtlFace, 190, 20, MiddleColor())));
    painter.setPen(ToQColor(LightenColor(inactive, 20)));
    painter.drawLine(0, h, width() - 1, h);
    const int selected = TabIndex();
    const int n = VisibleTabCount();
    for (int i = 0; i < n; ++i)
        DrawTabFace(painter, i, PageOfTab(i)->TabEnabled(), false, i == selected);
}
