/*
 * Draws one board tile and turns mouse input on it into clicks, selection, moves and resizes.
 * Setters change the state, derive colours and request a repaint; PaintTo then takes the tile's
 * body from a shared pixmap cache and draws the text from a layout kept per tile. A press records
 * the grab point and drag mode, moves apply bounds step by step, and the release ends the drag or
 * emits OnClick. The board link is guarded and may be null, so a tile also works without a board.
 */
#include "VexlGraph.h"

#include "ActionBoard.h"
#include "BoardInspector.h"
#include "VexlColors.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScreen>
#include <QTextLine>
#include <cmath>
#include <cstdio>

QString GrShapeCaption(int shape)
{
    // Indexed by TGrShape, so the order must follow that enum; a new shape needs its caption at
    // the same index and a higher GrShapeCount.
    static const char *const captions[GrShapeCount] = {
        "Dreptunghi", "Dreptunghi rotunjit", "Circular ", "Linie N-S", "Linie E-V ", "Linie NV-SE ",
        "Linie NE-SV", "Chenar", "Legatura N-S", "Legatura S-N", "Legatura E-V", "Legatura V-E"};
    return shape >= 0 && shape < GrShapeCount ? QString::fromLatin1(captions[shape]) : QString();
}

namespace {
// Left and top included, right and bottom excluded.
bool InBand(int x, int y, int x1, int x2, int y1, int y2) { return x >= x1 && x < x2 && y >= y1 && y < y2; }
} // namespace

// For a tile at (100, 50) sized 80x60, the bottom band is x 110..169, y 100..119, and the left-top
// corner is x 90..109, y 40..59. The test order matters on small tiles, where bands overlap: on a
// tile 15 wide at x 0, x 7 at mid-height gives trsRight, because that is tested before trsLeft.
TResizeMode ResizeModeAt(const QRect &tile, const QPoint &p)
{
    const int L = tile.x(), T = tile.y(), R = L + tile.width(), B = T + tile.height();
    const int x = p.x(), y = p.y();
    if (InBand(x, y, L + 10, R - 10, B - 10, B + 10))
        return trsBottom;
    if (InBand(x, y, L - 10, L + 10, T - 10, T + 10))
        return trsLeftTop;
    if (InBand(x, y, R - 10, R + 10, T - 10, T + 10))
        return tsrRightTop;
    if (InBand(x, y, L - 10, L + 10, B - 10, B + 10))
        return trsLeftBottom;
    if (InBand(x, y, R - 10, R + 10, B - 10, B + 10))
        return trsRightBottom;
    if (InBand(x, y, R - 10, R + 10, T + 10, B - 10))
        return trsRight;
    if (InBand(x, y, L + 10, R - 10, T - 10, T + 10))
        return trsTop;
    if (InBand(x, y, L - 10, L + 10, T + 10, B - 10))
        return trsLeft;
    if (InBand(x, y, L + 10, R - 10, T + 10, B - 10))
        return trsMove;
    return trsNone;
}

Qt::CursorShape ResizeModeCursor(TResizeMode mode)
{
    switch (mode) {
    case trsBottom:
    case trsTop: return Qt::SizeVerCursor;
    // Opposite corners are dragged along the same diagonal and so share a cursor.
    case trsRightBottom:
    case trsLeftTop: return Qt::SizeFDiagCursor;
    case trsRight:
    case trsLeft: return Qt::SizeHorCursor;
    case tsrRightTop:
    case trsLeftBottom: return Qt::SizeBDiagCursor;
    case trsMove: return Qt::SizeAllCursor;
    case trsNone: break;
    }
    return Qt::ArrowCursor;
}

// Left and top edges jump to the pointer itself, while right and bottom edges move by the
// pointer's step and keep the grab offset. With a tile at x 100, width 80, trsLeft at p.x 95 gives
// x 95 and width 85, so the right edge stays at 180; trsRight with a step of 10 gives width 90.
QRect DraggedBounds(const QRect &tile, TResizeMode mode, const QPoint &old, const QPoint &p)
{
    const int L = tile.x(), T = tile.y(), W = tile.width(), H = tile.height();
    const int R = L + W, B = T + H;
    const int dx = p.x() - old.x(), dy = p.y() - old.y();
    switch (mode) {
    case trsMove: return QRect(L + dx, T + dy, W, H);
    case trsBottom: return QRect(L, T, W, H + dy);
    case trsRightBottom: return QRect(L, T, W + dx, H + dy);
    case trsRight: return QRect(L, T, W + dx, H);
    case tsrRightTop: return QRect(L, p.y(), W + dx, B - p.y());
    case trsTop: return QRect(L, p.y(), W, B - p.y());
    case trsLeftTop: return QRect(p.x(), p.y(), R - p.x(), B - p.y());
    case trsLeft: return QRect(p.x(), T, R - p.x(), H);
    case trsLeftBottom: return QRect(p.x(), T, R - p.x(), H + dy);
    case trsNone: break;
    }
    return tile;
}

bool DragBoundsAllowed(const QRect &b, const QRect &client)
{
    // The smallest size a drag can reach is 21x21. A refused step is dropped whole, not clipped to
    // the client area.
    return b.width() > 20 && b.height() > 20 && b.left() >= 0 && b.top() >= 0 && client.contains(b);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Shared by the constructor and ResetForReuse, so that a reused tile starts with the same font as
// a new one.
QFont DefaultTileFont()
{
    QFont f(QStringLiteral("Tahoma"), 9);
    f.setBold(true);
    return f;
}
} // namespace

// The four shade fields start at 0, so SetColor has to run here to derive them before the first
// paint.
TVexlGraph::TVexlGraph(QWidget *owner) : QWidget(owner)
{
    FFont = DefaultTileFont();
    // The tile paints its whole rectangle, yet is not marked opaque: the window then paints its
    // background in one piece instead of around a hole per tile, which costs far more.
    SetColor(FColor);
}

TVexlGraph::~TVexlGraph()
{
    // The board may be gone already (tiles are children of the window): the link is guarded.
    if (FABOObj) {
        // A selected tile is part of the board's running count and has to be taken out of it
        // before it goes.
        if (FSelectat)
            FABOObj->ChangeSelectedCount(-1);
        IncABOObjChanges();
        FABOObj->RemoveTile(this);
    }
}

void TVexlGraph::SetBoard(TABO_Obj *board) { FABOObj = board; }

// Fields are assigned directly instead of through the setters, so neither the board's change
// counter nor its selection count moves. SetColor comes last because it derives the shades from
// the colour just restored and requests the repaint.
void TVexlGraph::ResetForReuse()
{
    FDblClick = FDown = FInvisibleFrame = FPressed = false;
    FWordWrap = true;
    FFont = DefaultTileFont();
    FCommand.clear();
    FText.clear();
    TextChanged();
    FStare = stEnabled;
    FResizeMode = trsNone;
    FAllowResize = false;
    if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    FAction = nullptr;
    FTag = 0;
    FSelectat = false; // the board counts its selection afresh
    FShape = tsRectangle;
    FEnabledColor = 0x0094AD65;
    FEnabledFontColor = FTextColor = clBlack;
    FTextAlign = Qt::AlignHCenter;
    inResize = Moved = Activ = is3D = false;
    IndexLocal = 1;
    OldPoint = QPoint();
    Scara = 1.0;
    Level = 0;
    FShadowSz = 2;
    FRoundSz = 10;
    FIsTxtBottom = FIsTxtTop = FIsShadow = FaraAfisareText = FMouseOver = false;
    SetColor(FEnabledColor);
}

void TVexlGraph::IncABOObjChanges()
{
    if (FABOObj)
        ++FABOObj->Changes;
}

// Sets the drawn colour and its shades but leaves FEnabledColor alone. A colour meant to outlast
// the next SetStare(stEnabled) must be stored in FEnabledColor too.
void TVexlGraph::SetColor(TColor value)
{
    FColor = value;
    // Black and white get fixed shades in place of computed ones.
    if (value != clBlack && value != clWhite) {
        FDarkColor = DarkenColor(value, 15);
        FLightColor = LightenColor(value, 15);
        FExtraDarkColor = DarkenColor(value, 5);
        FExtraLightColor = LightenColor(value, 5);
    } else {
        FLightColor = clSilver;
        FDarkColor = clGray;
        FExtraDarkColor = clBlack;
        FExtraLightColor = clWhite;
    }
    update();
}

// Disabling overrides only the drawn colours; FEnabledColor and FEnabledFontColor keep the tile's
// own, which enabling brings back. The stSelected state shows as underlined text and is separate
// from FSelectat, the edit selection with the red frame.
void TVexlGraph::SetStare(TStareVXG value)
{
    FStare = value;
    switch (value) {
    case stEnabled:
    case stSelected:
        SetColor(FEnabledColor);
        FTextColor = FEnabledFontColor;
        // The underline belongs to the laid-out font, so the layout is dropped, but only when the
        // underline really changes.
        if (FFont.underline() != (value == stSelected)) {
            FFont.setUnderline(value == stSelected);
            TextChanged();
        }
        break;
    case stDisabled:
        SetColor(0x0094AD65);
        FTextColor = clGray;
        break;
    }
    update();
}

void TVexlGraph::SetText(const QString &value)
{
    if (FText != value) {
        FText = value;
        TextChanged();
    }
    update();
}

// Has to follow every change of FText or FFont: LaidOutText itself checks only width and
// alignment. Text colour needs no call, as it is applied when drawing.
void TVexlGraph::TextChanged() { FTextBlock.reset(); }

void TVexlGraph::SetCommand(const QString &value)
{
    FCommand = value;
    // A tile holds either a command or an action: a non-empty command drops the action, and
    // SetAction with an action clears the command. An empty command leaves the action in place.
    if (!value.isEmpty())
        FAction = nullptr;
    update();
}

void TVexlGraph::SetAction(QAction *value)
{
    // A newly assigned action supplies the text, whereas assigning the same action again keeps a
    // text changed in the meantime. With ActionByTag the name is looked up by FTag, so the tag
    // must be set before this call.
    if (value && (FText.isEmpty() || FAction != value)) {
        TVexlMainWnd *w = FABOObj ? FABOObj->MainWnd() : nullptr;
        if (FABOObj && FABOObj->ActionByTag && w)
            FText = w->GetListNameByTag(FTag);
        else
            FText = value->text();
        TextChanged();
    }
    FAction = value;
    if (value)
        FCommand.clear();
    if (FABOObj && FABOObj->Inspector())
        FABOObj->Inspector()->ShowActionOf(this);
    update();
}

void TVexlGraph::SetDown(bool value)
{
    if (FDown == value)
        return;
    FDown = value;
    update();
}

void TVexlGraph::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    update();
    IncABOObjChanges();
}

void TVexlGraph::SetSelectat(bool value)
{
    // The early return keeps the board's count right: selecting a tile twice must add 1, not 2.
    if (FSelectat == value)
        return;
    FSelectat = value;
    if (FABOObj)
        FABOObj->ChangeSelectedCount(value ? 1 : -1);
    update();
}

void TVexlGraph::SetInvisibleFrame(bool value)
{
    if (FInvisibleFrame == value)
        return;
    FInvisibleFrame = value;
    update();
}

void TVexlGraph::SetResizeMode(TResizeMode value)
{
    FResizeMode = value;
    setCursor(ResizeModeCursor(value));
}

void TVexlGraph::SetAllowResize(bool value)
{
    FAllowResize = value;
    // In edit mode the pointer's band shows as the cursor also between presses.
    setMouseTracking(value);
    // SetResizeMode leaves an explicit cursor on the tile, even for trsNone; removing it lets the
    // parent's cursor show again.
    if (!value && testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    update();
}

void TVexlGraph::SetFont(const QFont &font)
{
    FFont = font;
    TextChanged();
    update();
    IncABOObjChanges();
}

void TVexlGraph::SetFontColor(TColor color)
{
    FEnabledFontColor = color;
    // While disabled the text stays gray; the new colour is only remembered and SetStare applies
    // it on enabling.
    if (FStare != stDisabled)
        FTextColor = color;
    update();
}

// ---- painting

void TVexlGraph::PaintDragOutline(QPainter &p)
{
    p.save();
    // With a black pen this mode inverts the pixels below, so the outline shows on dark and light
    // tiles alike: white turns black and black turns white.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Three nested one-pixel frames. drawRect covers one pixel more than the given size, hence the
    // -1: on a tile 50 wide the first frame spans x 0..49 and the second 1..48.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRect(i, i, width() - 1 - 2 * i, height() - 1 - 2 * i));
    p.restore();
}

// One layer of the shape: offset (dx, dy), shrunk on the right and bottom; face3D is the inset face
// of 3D or selected tiles.
void TVexlGraph::PaintShape(QPainter &p, TColor pen, TColor brush, int dx, int dy, int shrink, bool face3D)
{
    const int S = FShadowSz, W = width(), H = height();
    p.setPen(QPen(ToQColor(pen), 1));
    p.setBrush(ToQColor(brush));
    const bool flat = !face3D;
    const int line = (FShape >= tsLineNS && FShape <= tsLineSVNE);
    // Frames and connectors: at the edge when flat, inset by 1 on the face, shifted by 2 for layers.
    const int in = flat ? 0 : 1;
    // These corners serve frames and connectors. On a tile 40 wide, a flat frame runs from x 0 to
    // 39 and the inset face from 1 to 38.
    int x1 = dx + in, y1 = dy + in, x2 = W - 1 - in - shrink + dx, y2 = H - 1 - in - shrink + dy;
    // The highlight layer starts at the very edge, without the inset: for width 40 and shrink 2 it
    // runs from x 0 to 37, one pixel left of the face.
    if (shrink > 0 && !line && FShape >= tsFrame) {
        x1 = dx;
        y1 = dy;
        x2 = W - 1 - shrink + dx;
        y2 = H - 1 - shrink + dy;
    }
    const int M = (x1 + x2) / 2, N = (y1 + y2) / 2;
    switch (FShape) {
    case tsRectangle:
    case tsRoundRect:
    case tsCircular: {
        QRect r;
        bool plain = false;
        // The layer is recognised by its arguments: only the shadow has dx > 0 and only the
        // highlight has shrink > 0. With width 40 and S 2 the shadow rectangle runs from 2 to 39,
        // the highlight from 0 to 37 and the face from 2 to 37. With S 0 all three calls fall
        // through to the face.
        if (dx > 0) // shadow layer
            r = QRect(QPoint(S, S), QPoint(W - 1, H - 1));
        else if (shrink > 0) // highlight layer
            r = QRect(QPoint(0, 0), QPoint(W - 1 - shrink, H - 1 - shrink));
        else if (face3D || FShape == tsCircular)
            r = QRect(QPoint(S, S), QPoint(W - S - 1, H - S - 1));
        else {
            // A flat rectangle fills the whole tile. A flat tsRoundRect takes this path too, so
            // its round corners appear only when it is 3D or selected.
            r = QRect(0, 0, W, H);
            plain = true;
        }
        if (FShape == tsCircular)
            p.drawEllipse(r);
        else if (FShape == tsRoundRect && !plain)
            p.drawRoundedRect(r, FRoundSz, FRoundSz);
        else if (plain)
            p.fillRect(r, ToQColor(brush));
        else
            p.drawRect(r);
        break;
    }
    case tsLineNS: p.drawLine(S + dx, S + dy, S + dx, H - S - 1 - shrink + dy); break;
    case tsLineVE: p.drawLine(S + dx, S + dy, W - S - 1 - shrink + dx, S + dy); break;
    case tsLineNVSE: p.drawLine(S + dx, S + dy, W - S - 1 - shrink + dx, H - S - 1 - shrink + dy); break;
    case tsLineSVNE: p.drawLine(S + dx, H - S - 1 - shrink + dy, W - S - 1 - shrink + dx, S + dy); break;
    case tsFrame:
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)));
        break;
    // This connector and the next bend at the middle column M: a flat tile 40 wide runs along the
    // top to x 19, down, then along the bottom to x 39.
    case tsLinkNS: {
        const QPoint pts[] = {{x1, y1}, {M, y1}, {M, y2}, {x2, y2}};
        p.drawPolyline(pts, 4);
        break;
    }
    case tsLinkSN: {
        const QPoint pts[] = {{x1, y2}, {M, y2}, {M, y1}, {x2, y1}};
        p.drawPolyline(pts, 4);
        break;
    }
    // The last two connectors bend at the middle row N instead, leaving and arriving vertically.
    case tsLinkEV: {
        const QPoint pts[] = {{x2, y1}, {x2, N}, {x1, N}, {x1, y2}};
        p.drawPolyline(pts, 4);
        break;
    }
    case tsLinkVE: {
        const QPoint pts[] = {{x1, y1}, {x1, N}, {x2, N}, {x2, y2}};
        p.drawPolyline(pts, 4);
        break;
    }
    }
}

void TVexlGraph::PaintBody(QPainter &p, const QBrush &background)
{
    const int W = width(), H = height(), S = FShadowSz;
    // The tile is opaque: what lies outside the shape shows the window's background colour.
    p.fillRect(rect(), background);
    const bool line = FShape >= tsLineNS && FShape <= tsLineSVNE;
    // Frames and connectors use a fixed layer offset of 2, whatever FShadowSz says; the other
    // shapes follow FShadowSz.
    const int layer = (line ? S : (FShape >= tsFrame ? 2 : S));
    if (is3D) {
        const TColor dark = Activ ? FExtraDarkColor : FDarkColor;
        const TColor light = Activ ? FExtraLightColor : FLightColor;
        // Order matters: shadow, highlight and face are painted over each other, which leaves the
        // dark edge at the right and bottom and the light one at the left and top.
        PaintShape(p, dark, dark, layer, layer, 0, true);
        PaintShape(p, light, light, 0, 0, layer, true);
    }
    PaintShape(p, FColor, FColor, 0, 0, 0, is3D || FSelectat);
    if (FAllowResize && !FInvisibleFrame) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ToQColor(FExtraLightColor), 1, Qt::DotLine));
        p.drawRect(QRect(2, 2, W - 5, H - 5));
    }
    if (FSelectat) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::red, 2, Qt::DotLine));
        p.drawRect(QRect(2, 2, W - 5, H - 5));
    }
}

// Lines break at "#" and line breaks, and between words where a line is wider than the tile, aligned
// over the tile's width; the block's height is that of the text wrapped at half the screen's width, as
// it is placed by, or of its laid-out lines when these are more.
const TVexlGraph::TextBlock &TVexlGraph::LaidOutText()
{
    const int W = width();
    // FTextAlign is a public field that can change without a setter, so it is compared here along
    // with the width. The returned reference holds until the next TextChanged or new layout.
    if (FTextBlock && FTextBlock->width == W && FTextBlock->align == FTextAlign)
        return *FTextBlock;
    auto block = std::make_unique<TextBlock>();
    block->width = W;
    block->align = FTextAlign;
    QString text = FText;
    // QTextLayout does not break at a newline character, so both break marks become line
    // separators; "A#B" gives two lines.
    text.replace(QLatin1Char('#'), QChar::LineSeparator).replace(QLatin1Char('\n'), QChar::LineSeparator);
    block->layout.setText(text);
    block->layout.setFont(QFont(FFont, this));
    block->layout.setCacheEnabled(true);
    QTextOption option(FTextAlign);
    // A line wider than the tile also breaks between its words ("Dreptunghi rotunjit" on a small
    // tile), never running past the tile's edges.
    option.setWrapMode(QTextOption::WordWrap);
    block->layout.setTextOption(option);
    const qreal leading = QFontMetricsF(FFont, this).leading();
    // Starting at minus the leading puts the first line at 0. With leading 2 and line height 14,
    // the lines start at 0 and 16 and the block is 30 high.
    qreal height = -leading, widest = 0;
    block->layout.beginLayout();
    for (QTextLine l = block->layout.createLine(); l.isValid(); l = block->layout.createLine()) {
        l.setLineWidth(W);
        height = std::ceil(height + leading);
        l.setPosition(QPointF(0, height));
        height += l.height();
        widest = std::max(widest, l.naturalTextWidth());
    }
    block->layout.endLayout();
    block->height = int(std::ceil(height));
    QScreen *screen = QGuiApplication::primaryScreen();
    const int half = screen ? screen->geometry().width() / 2 : 640;
    // Changes only the height used for placing the block; the lines are still drawn as laid out
    // for the tile's width. With a screen 1920 wide the limit is 960, and 640 stands in when there
    // is no screen.
    if (widest > half) // a line that wraps when measured: the block counts its wrapped lines
        block->height = QFontMetrics(FFont, this)
                            .boundingRect(QRect(0, 0, half, 10000), Qt::AlignHCenter | Qt::TextWordWrap,
                                          QString(FText).replace(QLatin1Char('#'), QLatin1Char('\n')))
                            .height();
    FTextBlock = std::move(block);
    return *FTextBlock;
}

void TVexlGraph::PaintText(QPainter &p)
{
    const TextBlock &block = LaidOutText();
    const int H = height();
    // For a tile 100 high and a block of 30 this gives 35, against 10 for top and 60 for bottom
    // placement. A block taller than the tile gets a negative top and is cut at both ends.
    // FIsTxtTop wins if both flags are set.
    int top = (H - block.height) / 2;
    if (FIsTxtTop)
        top = 10;
    else if (FIsTxtBottom)
        top = H - block.height - 10;
    // Only tiles with an action or a command get a text shadow. It is drawn first, one pixel right
    // and down, so that the text lies over it.
    if (FIsShadow && (FAction || !FCommand.isEmpty())) {
        const bool darkFont = ContrastTextColor(FTextColor) == clWhite;
        p.setPen(darkFont ? QColor(Qt::lightGray) : QColor(Qt::gray));
        block.layout.draw(&p, QPointF(1, top + 1));
    }
    p.setPen(ToQColor(FTextColor));
    block.layout.draw(&p, QPointF(0, top));
}

void TVexlGraph::PaintTo(QPainter &p)
{
    // During a drag the outline replaces body and text.
    if (inResize) {
        PaintDragOutline(p);
        return;
    }
    QWidget *owner = parentWidget();
    const QBrush background = owner ? owner->palette().window() : palette().window();
    // The cache key holds only the background's colour, so a gradient or textured brush must be
    // painted directly. An empty tile is also excluded, since a pixmap without size cannot be
    // painted on.
    if (background.style() == Qt::SolidPattern && width() > 0 && height() > 0) {
        // Tiles of one look share the picture of their body; only the text is drawn per tile.
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        char key[160];
        // The key must name all that PaintBody depends on; a new input there that is left out here
        // would make tiles show each other's picture. The flags pack into one number: 3D is 1,
        // Activ 2, selected 4 and the edit frame 8, so a selected 3D tile gives 5.
        std::snprintf(key, sizeof key, "VexlGraph:%d:%dx%d:%x.%x.%x.%x.%x.%x:%d:%d:%d:%g", int(FShape), width(), height(),
                      unsigned(FColor), unsigned(FLightColor), unsigned(FDarkColor), unsigned(FExtraLightColor),
                      unsigned(FExtraDarkColor), unsigned(background.color().rgba()),
                      int(is3D) | int(Activ) << 1 | int(FSelectat) << 2 | int(FAllowResize && !FInvisibleFrame) << 3,
                      FShadowSz, FRoundSz, dpr);
        QPixmap body;
        const QString cacheKey = QString::fromLatin1(key);
        if (!QPixmapCache::find(cacheKey, &body)) {
            // Sized in device pixels to stay sharp on scaled screens: a 100x40 tile at ratio 1.5
            // gets a 150x60 pixmap, still drawn as 100x40.
            body = QPixmap(QSize(width(), height()) * dpr);
            body.setDevicePixelRatio(dpr);
            QPainter bp(&body);
            PaintBody(bp, background);
            // The painter must be finished before the pixmap is handed to the cache.
            bp.end();
            QPixmapCache::insert(cacheKey, body);
        }
        p.drawPixmap(0, 0, body);
    } else
        PaintBody(p, background);
    if (!FText.isEmpty() && !FaraAfisareText)
        PaintText(p);
    if (FAllowResize && FMouseOver)
        PaintDragOutline(p);
}

void TVexlGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintTo(p);
}

// ---- mouse

void TVexlGraph::mousePressEvent(QMouseEvent *event)
{
    FPressed = false;
    TABO_Obj *board = FABOObj;
    if (event->button() == Qt::RightButton) {
        if (board && board->EditLevel() == 0)
            ContextMenuAt(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)
        return;
    if (board) {
        board->SetLastIcon(this);
        if (board->EditLevel() == 0) {
            if (board->InspectorVisible())
                board->Inspector()->Init(this, &board->IconsColl);
            // Shift only toggles the selection; returning here means that no drag or click starts.
            if (event->modifiers() & Qt::ShiftModifier) {
                SetSelectat(!FSelectat);
                return;
            }
            // Pressing an unselected tile clears the selection, but pressing a selected one keeps
            // it, so that a whole group can be dragged.
            if (!FSelectat)
                for (TVexlGraph *t : board->IconsColl)
                    t->SetSelectat(false);
        }
    }
    if (!FDblClick) {
        SetDown(true);
        // Kept in parent coordinates, because the tile itself moves under the pointer during a
        // drag and local positions would shift with it.
        OldPoint = mapToParent(event->position().toPoint());
        FPressed = true;
        if (FAllowResize) {
            // The grab point decides the drag mode.
            SetResizeMode(ResizeModeAt(geometry(), OldPoint));
            // Opens the gate in mouseMoveEvent, which ignores moves until the tile has been
            // pressed in edit mode.
            FMouseOver = true;
            raise();
            update();
            IncABOObjChanges();
        }
    }
    FDblClick = false;
}

void TVexlGraph::mouseMoveEvent(QMouseEvent *event)
{
    if (!FAllowResize || !FMouseOver) {
        event->ignore(); // the window sees the pointer pass as before
        return;
    }
    const QPoint P = mapToParent(event->position().toPoint());
    if (!inResize && !FDown)
        SetResizeMode(ResizeModeAt(geometry(), P));
    if (!FDown || FResizeMode == trsNone)
        return;
    // Any move with a drag mode set ends the chance of a click, even if the bounds are then
    // refused.
    FPressed = false;
    inResize = true;
    QWidget *owner = parentWidget();
    if (!owner || !owner->rect().contains(P))
        return;
    const QRect old = geometry();
    const QRect b = DraggedBounds(old, FResizeMode, OldPoint, P);
    // OldPoint stays at the last applied step, so a refused move is not lost: refused at 70 after
    // 50, then accepted at 60, the tile moves by 10.
    if (!DragBoundsAllowed(b, owner->rect()))
        return;
    // The other selected tiles get the change of this step only, before this tile's geometry is
    // replaced. The height change goes before the width change.
    if (FABOObj && FABOObj->SelectedCount() > 0)
        FABOObj->ReflectDims(b.left() - old.left(), b.top() - old.top(), b.height() - old.height(),
                             b.width() - old.width());
    setGeometry(b);
    OldPoint = P;
    update();
}

void TVexlGraph::mouseReleaseEvent(QMouseEvent *event)
{
    // Both results are taken first because the lines below clear the flags they depend on.
    const bool wasDrag = inResize;
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    SetDown(false);
    Moved = false;
    if (wasDrag) {
        inResize = false;
        if (FABOObj) {
            FABOObj->ReflectState();
            FABOObj->ResetResize();
        }
        update();
    }
    SetResizeMode(trsNone);
    if (click && !wasDrag) {
        // A click does nothing in edit mode or on a disabled board. A board whose actions are switched
        // off (Enabled false) still opens a tile's command: the board decides that.
        if (FAllowResize || (FABOObj && FABOObj->Disabled))
            return;
        // Emitted last, when press, drag and cursor state are already reset, so that a handler
        // finds the tile at rest.
        emit OnClick(this);
    }
}

void TVexlGraph::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (FAllowResize && FABOObj) {
        if (FABOObj->InspectorVisible())
            FABOObj->Inspector()->Init(this, &FABOObj->IconsColl);
        else {
            FABOObj->SetLastIcon(this);
            FABOObj->RunInspector();
        }
        // QWidget's double-click handler, called below, runs mousePressEvent again. That press
        // sees this flag, starts no drag and clears it.
        FDblClick = true;
    }
    QWidget::mouseDoubleClickEvent(event);
    // The double click's own press ends the click that came before it: it starts none of its own, so
    // the tile's action runs once.
    FPressed = false;
}

void TVexlGraph::leaveEvent(QEvent *event)
{
    // FMouseOver is set only by a press, so once the pointer has left, the outline and the band
    // cursor return only with a new press.
    if (FMouseOver) {
        FMouseOver = false;
        inResize = false;
        SetResizeMode(trsNone);
        if (FAllowResize)
            update();
    }
    QWidget::leaveEvent(event);
}

void TVexlGraph::ContextMenuAt(const QPoint &globalPos)
{
    QMenu menu(this);
    const char *const items[] = {"Inspector ActiveBoard", "Selecteaza obiect ActiveBoard", "Copy proprietati",
                                 "Paste proprietati", "Obiect ToFront", "Obiect ToBack"};
    // Each item carries its index as data, and the switch below relies on it; the order of the
    // captions and the case numbers must change together.
    for (int i = 0; i < 6; ++i)
        menu.addAction(QString::fromLatin1(items[i]))->setData(i);
    QAction *chosen = menu.exec(globalPos);
    // The menu runs its own event loop, so the board is checked after it closes and not before.
    if (!chosen || !FABOObj)
        return;
    TABO_Obj *board = FABOObj;
    switch (chosen->data().toInt()) {
    case 0:
        board->SetLastIcon(this);
        board->RunInspector();
        IncABOObjChanges();
        update();
        break;
    case 1:
        SetSelectat(!FSelectat);
        board->RunInspector();
        break;
    case 2: board->CopyLookFrom(this); break;
    case 3:
        board->ApplyLookTo(this);
        IncABOObjChanges();
        break;
    case 4: board->ToFront(this); break;
    case 5: board->ToBack(this); break;
    }
}

// ---------------------------------------------------------------------------------------------

TVexlResizeCursor::TVexlResizeCursor(QWidget *owner) : TVexlGraph(owner)
{
    FShape = tsFrame;
    SetColor(clBlack);
    FEnabledColor = clBlack;
    FIsShadow = false;
    FAllowResize = true;
    FDown = true;
    resize(1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TVexlResizeCursor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Bypasses PaintTo, so no body is filled in and the tiles under the band stay visible.
    PaintDragOutline(p);
}
