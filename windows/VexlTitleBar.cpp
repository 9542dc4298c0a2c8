/*
 * Paints a form's title strip: a background chosen by the icon style, then the caption in a colour
 * that depends on style, tag and greyed state. The setters store a value and ask for a repaint,
 * and recalcWidths keeps the caption's left offset and width in step with style, size and edit
 * form. With no icon style and an edit form set, the strip shows a three by three colour palette
 * instead, and a mouse release on a cell recolours that form. BackgroundBehind repeats the
 * background choices of paintEvent, so the two have to change together.
 */
#include "VexlTitleBar.h"

#include "ControlHelpers.h"
#include "FormsPalette.h"
#include "Globals.h"
#include "VexlDrawText.h"
#include "VexlImageSource.h"
#include "VexlPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

// When false, the horizontal and vertical styles are filled with the flat FColor, and
// BackgroundBehind reports that colour too.
bool GradientPainting = true;

// Can be replaced by another chooser; when empty, a right click on the palette changes nothing.
std::function<TColor(TColor)> TVexlTitleBar::ChooseColor = [](TColor c) { return ExecuteColorDialog(c); };

namespace {
constexpr TColor clActiveCaption = static_cast<TColor>(0xFF000002);

// Returns a pointer to the library's own picture, not a copy, so callers must not delete it. Null
// when the library, its list or the picture is missing, and each caller has a fallback for that.
const QImage *customDialogPicture()
{
    if (ImageLibrary && ImageLibrary->DlgImg())
        if (QImage *img = ImageLibrary->DlgImg()->DlgGetImage(dlgAtentie))
            if (!img->isNull())
                return img;
    return nullptr;
}

QImage logoPicture(bool onWhite, int height)
{
    if (ImageLibrary && ImageLibrary->FacesImg())
        if (QImage *img = ImageLibrary->FacesImg()->FacesGetImage(onWhite ? faceSiglaVexlorandL : faceSiglaVexlorand))
            if (!img->isNull())
                return *img;
    // Fallback when the library has no logo: height 40 gives a mark of 160 by 36, and height 10 is
    // raised to the minimum of 60 by 12.
    return VexlPictures::WordMark(qMax(60, height * 4), qMax(12, height - 4), onWhite ? QColor(0x1E, 0x1E, 0x1E) : Qt::white);
}

// A TColor keeps red in its lowest byte, the reverse of the usual web order: 0xEFA33A is red 0x3A,
// green 0xA3, blue 0xEF.
int red(TColor c) { return c & 0xFF; }
int green(TColor c) { return (c >> 8) & 0xFF; }
int blue(TColor c) { return (c >> 16) & 0xFF; }
TColor rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
} // namespace

TVexlTitleBar::TVexlTitleBar(QWidget *owner)
    : QWidget(owner), FontName(QStringLiteral("Tahoma")), FStartColor(clOther), FEndColor(clActiveTitleBar),
      FColor(clActiveCaption)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The owner's width is taken once, at construction. recalcWidths reads the width, so it has to
    // follow this resize.
    resize(owner ? owner->width() : 200, int(std::lround(25 * scara())));
    recalcWidths();
}

int TVexlTitleBar::ScaledPixelAt(int n) { return ScaledPixel[n]; }

// The value is used as a factor, not as a count of dots: 1.5 makes the bar lround(37.5) = 38
// pixels high. Zero or less falls back to 1.
double TVexlTitleBar::scara() const { return ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 1.0; }

void TVexlTitleBar::SetGrayed(bool value)
{
    // While AllowGrayed is off, a request to grey counts as a request not to, so a bar that is
    // already grey turns normal again.
    const bool v = AllowGrayed && value;
    if (v == FGrayed)
        return;
    FGrayed = v;
    repaint();
}

void TVexlTitleBar::SetTitleColor(TColor value) { FTitleColor = value; update(); }
void TVexlTitleBar::SetStartColor(TColor value) { FStartColor = value; update(); }
void TVexlTitleBar::SetEndColor(TColor value) { FEndColor = value; update(); }
void TVexlTitleBar::SetColor(TColor value) { FColor = value; update(); }
void TVexlTitleBar::SetTag(int value) { FTag = value; update(); }

void TVexlTitleBar::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TVexlTitleBar::SetIconStyle(TVexlIconStyle value)
{
    FIconStyle = value;
    if (value == isDetail || value == isMain)
        rebuildMainBitmaps();
    recalcWidths();
    update();
}

void TVexlTitleBar::SetEditForm(QWidget *form)
{
    FEditForm = form;
    recalcWidths();
    update();
}

// FIconSpace is where the caption starts and FWidth is what remains after a right margin. Call
// this after anything that changes the size, the style or the edit form, or the caption will
// overlap the picture or the palette.
void TVexlTitleBar::recalcWidths()
{
    switch (FIconStyle) {
    case isNone: FIconSpace = FEditForm ? ScaledPixel[50] : ScaledPixel[20]; break;
    case isDetail: {
        const QImage pic = DetailPicture();
        FIconSpace = (pic.isNull() ? 32 : pic.width()) + ScaledPixel[25];
        break;
    }
    case isMain: FIconSpace = logoPicture(StartColor() == clWhite, height()).width() + ScaledPixel[25]; break;
    case isHoriz:
    case isVert: FIconSpace = ScaledPixel[10]; break;
    }
    FWidth = width() - FIconSpace - ScaledPixel[15];
}

void TVexlTitleBar::rebuildMainBitmaps()
{
    // An empty size would give a null image that cannot be painted on, so one pixel is the least.
    const QSize size = this->size().isEmpty() ? QSize(1, 1) : this->size();
    const QColor fill = ToQColor(FStartColor == clWhite ? 0xEDEDED : 0x1E1E1E);
    FTitleBitmapGray = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FTitleBitmapGray.fill(fill);
    // Copied before the logo is drawn, so the grey bitmap stays plain background and a greyed bar
    // shows no logo.
    FTitleBitmap = FTitleBitmapGray.copy();
    const QImage logo = logoPicture(FStartColor == clWhite, size.height());
    QPainter p(&FTitleBitmap);
    p.drawImage(ScaledPixel[5], (size.height() - logo.height()) / 2, logo);
}

void TVexlTitleBar::resizeEvent(QResizeEvent *)
{
    // The bitmaps are not rebuilt here; paintEvent does that when it finds their size differs from
    // the bar's.
    recalcWidths();
}

TColor TVexlTitleBar::GradientColorAt(TColor from, TColor to, int pos, int length)
{
    // System colours have to become plain RGB first, since the channel helpers only split bytes.
    from = ColorToRGB(from);
    to = ColorToRGB(to);
    if (length <= 0)
        return from;
    // Each channel moves linearly and is cut to a whole number: from 0 to 255 at position 50 of
    // 200 gives 63. The length test above keeps the division from meeting zero.
    auto step = [&](int a, int b) { return a + int(double(pos) * (b - a) / length); };
    return rgb(step(red(from), red(to)), step(green(from), green(to)), step(blue(from), blue(to)));
}

void TVexlTitleBar::paintGradient(QPainter &p, bool vertical)
{
    const QRect r = rect();
    if (!GradientPainting) {
        p.fillRect(r, ToQColor(FColor));
    } else {
        const int length = vertical ? r.height() : r.width();
        int runStart = 0;
        TColor runColor = GradientColorAt(FStartColor, FEndColor, 0, length);
        for (int i = 1; i <= length; ++i) {
            // Neighbouring pixels of equal colour are painted as one band. One step past the end
            // the colour is made different on purpose, which flushes the last band. Red from 0 to
            // 10 over 100 pixels gives ten bands of 10 pixels each.
            const TColor c = i < length ? GradientColorAt(FStartColor, FEndColor, i, length) : runColor + 1;
            if (c != runColor) {
                const QRect band = vertical ? QRect(0, runStart, r.width(), i - runStart)
                                            : QRect(runStart, 0, i - runStart, r.height());
                p.fillRect(band, ToQColor(runColor));
                runStart = i;
                runColor = c;
            }
        }
    }
    if (AlignTop)
        p.fillRect(QRect(0, r.height() - 2, r.width(), 2), Qt::white);
}

QFont TVexlTitleBar::textFont() const
{
    QFont f = font();
    f.setFamily(FontName);
    // Qt rejects point sizes of zero or less, so 1 is the minimum.
    f.setPointSize(qMax(1, FontSize));
    f.setBold(FontStyle & fsBold);
    f.setItalic(FontStyle & fsItalic);
    f.setUnderline(FontStyle & fsUnderline);
    f.setStrikeOut(FontStyle & fsStrikeOut);
    return f;
}

QRect TVexlTitleBar::TextRect() const
{
    const double s = scara();
    // The main style places its caption lower, at 20 instead of 5 scaled pixels. At scale 1.5 the
    // other styles start at lround(7.5) = 8 and are 30 high.
    QRect r = FIconStyle == isMain ? QRect(FIconSpace, int(std::lround(20 * s)), CaptionWidth(), int(std::lround(20 * s)))
                                   : QRect(FIconSpace, int(std::lround(5 * s)), CaptionWidth(), int(std::lround(20 * s)));
    if (Special || FTag == 999)
        r.translate(2, 2);
    return r;
}

TColor TVexlTitleBar::CaptionColor() const
{
    // The order of the tests is the precedence: Special, then tag 999, then grey, then the main
    // style. What remains goes by the tag, black for odd and the title colour for even. paintEvent
    // may still replace the result to keep it readable.
    if (Special)
        return FGrayed ? GrayedFontColor : FontColor;
    if (FTag == 999)
        return FGrayed ? clPaper : FTitleColor;
    if (FGrayed)
        return ContrastColor(FEndColor, 20, 2);
    if (FIconStyle == isMain)
        return 0xEFA33A;
    return (FTag % 2 != 0) ? clBlack : FTitleColor;
}

QImage TVexlTitleBar::DetailPicture() const
{
    const QImage *pic = customDialogPicture();
    if (!pic)
        return QImage();
    // Drawn 3 pixels down: a picture taller than the room below that would lose its bottom.
    const int room = height() - 3 - 2;
    // With no room the picture is returned unscaled. Otherwise only taller pictures shrink: a bar
    // 38 high leaves 33, so a picture 40 high is scaled to 33.
    if (room <= 0 || pic->height() <= room)
        return *pic;
    // Painting asks for it every time: the last scaling is kept while the picture and the room stay.
    static qint64 scaledFrom = 0;
    // The statics are shared by all title bars, so bars of different heights that show a tall
    // picture replace each other's scaling; the result stays correct because the room is compared
    // too.
    static int scaledRoom = 0;
    static QImage scaled;
    if (scaled.isNull() || scaledFrom != pic->cacheKey() || scaledRoom != room) {
        scaled = pic->scaledToHeight(room, Qt::SmoothTransformation);
        scaledFrom = pic->cacheKey();
        scaledRoom = room;
    }
    return scaled;
}

QList<QColor> TVexlTitleBar::BackgroundBehind(const QRect &text, int textWidth) const
{
    switch (FIconStyle) {
    case isHoriz:
    case isVert: {
        // Colours are sampled at five points along the caption: from 100 to 300 these are 100,
        // 150, 200, 250 and 300. In the horizontal style only the width the text really uses
        // counts.
        if (!GradientPainting)
            return {ToQColor(FColor)};
        const bool vertical = FIconStyle == isVert;
        const int length = vertical ? height() : width();
        const int from = vertical ? text.top() : text.left();
        const int to = vertical ? text.bottom() : text.left() + qMin(textWidth, text.width());
        QList<QColor> backs;
        for (int i = 0; i <= 4; ++i)
            backs << ToQColor(GradientColorAt(FStartColor, FEndColor, qBound(0, from + (to - from) * i / 4, length), length));
        return backs;
    }
    case isDetail: {
        const QImage *pic = customDialogPicture();
        const QColor corner = pic ? pic->pixelColor(0, 0) : QColor();
        return {pic ? (corner.alpha() == 255 ? corner : ToQColor(FEndColor)) : ToQColor(FColor)};
    }
    case isMain: return {ToQColor(FStartColor == clWhite ? 0xEDEDED : 0x1E1E1E)};
    case isNone: break;
    }
    // Without an icon style the list is empty; paintEvent works out that background itself.
    return {};
}

QRect TVexlTitleBar::PaletteCellRect(int column, int row) const
{
    const int c = ScaledPixel[8];
    // Columns and rows count from 1. QRect includes both corner points, so one pixel is taken off:
    // with c = 8 the first cell covers 1 to 8 and the second 9 to 16, with no gap or overlap.
    return QRect(QPoint(c * (column - 1) + 1, c * (row - 1) + 1), QPoint(c * column + 1, c * row + 1) - QPoint(1, 1));
}

QPoint TVexlTitleBar::PaletteCellAt(const QPoint &p) const
{
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            if (PaletteCellRect(column, row).contains(p))
                return QPoint(column, row);
    // Zero can stand for no cell because real cells start at 1; callers test x alone.
    return QPoint(0, 0);
}

TColor TVexlTitleBar::PickColor(int x, int y) const
{
    const QPoint cell = PaletteCellAt(QPoint(x, y));
    return cell.x() ? FormsPalette[cell.y() - 1][cell.x() - 1] : 0;
}

void TVexlTitleBar::SaveColor(int x, int y, TColor color)
{
    const QPoint cell = PaletteCellAt(QPoint(x, y));
    if (cell.x())
        SaveFormsPaletteColor(cell.y(), cell.x(), color);
}

void TVexlTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    switch (FIconStyle) {
    case isHoriz: paintGradient(p, false); break;
    case isVert: paintGradient(p, true); break;
    case isDetail: {
        if (const QImage *pic = customDialogPicture()) {
            // The picture's corner is its background; a see-through corner leaves the bar's own end colour.
            const QColor corner = pic->pixelColor(0, 0);
            p.fillRect(rect(), corner.alpha() == 255 ? corner : ToQColor(FEndColor));
            p.drawImage(5, 3, DetailPicture());
        } else {
            p.fillRect(rect(), ToQColor(FColor));
        }
        break;
    }
    case isMain:
        if (AlignTop) {
            // Rebuilt lazily here, which covers resizing as well as the first paint.
            if (FTitleBitmap.size() != size())
                rebuildMainBitmaps();
            p.drawImage(1, 0, FGrayed ? FTitleBitmapGray : FTitleBitmap);
        }
        break;
    case isNone: break;
    }

    if (FIconStyle == isNone) {
        const int c = ScaledPixel[8];
        // Three cells plus one pixel of frame on each side: c = 8 gives 26. drawRect paints one
        // pixel beyond the given size, hence the adjustment where the frame is drawn.
        const QRect square(0, 0, 3 * c + 2, 3 * c + 2);
        if (TranslationEditMode) {
            p.setPen(ToQColor(0xAEAEAE));
            p.setBrush(ToQColor(0x8080FF));
            p.drawRect(square.adjusted(0, 0, -1, -1));
        } else if (FEditForm) {
            p.setPen(ToQColor(0xAEAEAE));
            p.setBrush(Qt::NoBrush);
            p.drawRect(square.adjusted(0, 0, -1, -1));
            for (int row = 1; row <= 3; ++row)
                for (int column = 1; column <= 3; ++column)
                    p.fillRect(PaletteCellRect(column, row), ToQColor(FormsPalette[row - 1][column - 1]));
        }
    }

    const QRect tr = TextRect();
    p.setFont(textFont());
    QColor ink = ToQColor(CaptionColor());
    if (FIconStyle == isNone) {
        QColor back = palette().color(QPalette::Window);
        if (parentWidget()) {
            // The caption sits on a solid cell of the parent's colour, as on a plain form or panel.
            const auto *colored = dynamic_cast<const IVexlColored *>(parentWidget());
            back = colored ? ToQColor(colored->Color()) : parentWidget()->palette().color(QPalette::Window);
            const QRect used = p.fontMetrics().boundingRect(tr, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FCaption);
            // Only the measured text inside the caption area is filled, so the palette to its left
            // stays visible.
            if (!FCaption.isEmpty())
                p.fillRect(used.intersected(tr), back);
        }
        // The form's colour is anyone's choice: a caption that would not read on it turns black or white.
        if (VexlPictures::ContrastRatio(ink, back) < 3.0)
            ink = VexlPictures::ContrastRatio(Qt::black, back) >= VexlPictures::ContrastRatio(Qt::white, back) ? QColor(Qt::black)
                                                                                                          : QColor(Qt::white);
    } else if (FGrayed) {
        // The greyed caption of a disabled form stays readable on the background it stands on.
        ink = VexlPictures::ReadableInk(ink, BackgroundBehind(tr, p.fontMetrics().horizontalAdvance(FCaption)));
    }
    // A caption too long for its area is cut off at the edge.
    p.setClipRect(tr);
    p.setPen(ink);
    p.drawText(tr, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FCaption);
}

void TVexlTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (TranslationEditMode && event->button() == Qt::RightButton) {
        // The press is used up here and does not reach the base class.
        EditControlTranslation(this);
        return;
    }
    QWidget::mousePressEvent(event);
}

void TVexlTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FEditForm && FIconStyle == isNone && PaletteCellAt(pos).x()) {
        TColor color = PickColor(pos.x(), pos.y());
        // A left click applies the cell's colour as it is. A right click opens the chooser with
        // that colour and, only if another comes back, stores it in the cell and applies it.
        bool apply = event->button() == Qt::LeftButton;
        if (event->button() == Qt::RightButton && ChooseColor) {
            const TColor chosen = ChooseColor(color);
            if (chosen != color) {
                SaveColor(pos.x(), pos.y(), chosen);
                color = chosen;
                apply = true;
            }
        }
        QWidget *form = FEditForm;
        // A form with IVexlColored is read and changed through that interface; other forms go
        // through the window colour of their palette.
        auto *colored = dynamic_cast<IVexlColored *>(form);
        const TColor formColor = colored ? colored->Color() : FromQColor(form->palette().color(QPalette::Window));
        if (apply && color > 0 && color != formColor) {
            if (colored) {
                colored->SetColor(color);
            } else {
                QPalette pal = form->palette();
                pal.setColor(QPalette::Window, ToQColor(color));
                form->setPalette(pal);
            }
            form->update();
            // update() only repaints; the extra pixel of width also makes the form go through its
            // resize handling.
            form->resize(form->width() + 1, form->height());
        }
    }
    QWidget::mouseReleaseEvent(event);
}
