// How each button class paints itself: faces cut from the library's pictures, glyph cells by state,
// discs behind touch glyphs, captions with a red accelerator letter.
#include "ControlHelpers.h"
#include "VexlButtons.h"
#include "VexlDrawText.h"
#include "VexlImageSource.h"
#include "VexlPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <queue>

namespace {
// Pictures without their own transparency take the colour of their top-left pixel as transparent.
QImage Transparent(const QImage &img)
{
    // A null picture leaves here too, so the pixel read below has at least one pixel to read.
    // Pictures with an alpha channel are trusted to carry their own transparency.
    if (img.isNull() || img.hasAlphaChannel())
        return img;
    // After the conversion each pixel is fully opaque, so comparing whole QRgb values compares
    // just the colour, and writing 0 makes the pixel clear.
    QImage a = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = a.pixel(0, 0);
    for (int y = 0; y < a.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(a.scanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return a;
}

// Cuts one of several equally wide cells out of a strip. The index is clamped, so a strip with
// fewer cells than the states asked of it shows its last one. A strip 50 wide with 3 cells gives
// cells of 16: index 5 becomes 2 and starts at x 32, and the last two columns are dropped. A null
// or too narrow strip gives a null image, which the painters test for.
QImage Cell(const QImage &img, int cells, int index)
{
    if (img.isNull() || cells <= 0 || img.width() < cells)
        return QImage();
    const int cw = img.width() / cells;
    index = qBound(0, index, cells - 1);
    // The key colour is taken after the cut, so it is the top-left pixel of this cell, not that of
    // the strip.
    return Transparent(img.copy(index * cw, 0, cw, img.height()));
}

// Stretches a face column to the target by its nine tiles: corners once, edges and centre repeated.
void StretchNine(QPainter &p, const QImage &col, const QRect &target)
{
    // The column is split into thirds each way; one smaller than 3 pixels in either direction has
    // no tiles, and the target keeps what it had.
    const int tw = col.width() / 3, th = col.height() / 3;
    if (tw <= 0 || th <= 0)
        return;
    const int W = target.width(), H = target.height(), L = target.left(), T = target.top();
    p.save();
    // The target may be one of four cells side by side in a cached image. The clip keeps the
    // corners of a very small button from running into the neighbouring cell.
    p.setClipRect(target);
    // Source mode replaces the target's pixels instead of blending with them, so tiles that
    // overlap leave no mixed colours.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Top and bottom edges and the centre are filled column by column, the last column cut to what
    // is left. With W 50 and tw 8 the steps are 8, 16, 24, 32 and 40, and the last is min(8, 50 -
    // 8 - 40) = 2 wide.
    for (int x = tw; x < W - tw; x += tw) {
        const int w = qMin(tw, W - tw - x);
        p.drawImage(QPoint(L + x, T), col, QRect(tw, 0, w, th));
        p.drawImage(QPoint(L + x, T + H - th), col, QRect(tw, 2 * th, w, th));
        for (int y = th; y < H - th; y += th)
            p.drawImage(QPoint(L + x, T + y), col, QRect(tw, th, w, qMin(th, H - th - y)));
    }
    for (int y = th; y < H - th; y += th) {
        const int h = qMin(th, H - th - y);
        p.drawImage(QPoint(L, T + y), col, QRect(0, th, tw, h));
        p.drawImage(QPoint(L + W - tw, T + y), col, QRect(2 * tw, th, tw, h));
    }
    // Corners come last, so on a target narrower than two tiles they lie over the edges, and the
    // right ones over the left ones.
    p.drawImage(QPoint(L, T), col, QRect(0, 0, tw, th));
    p.drawImage(QPoint(L + W - tw, T), col, QRect(2 * tw, 0, tw, th));
    p.drawImage(QPoint(L, T + H - th), col, QRect(0, 2 * th, tw, th));
    p.drawImage(QPoint(L + W - tw, T + H - th), col, QRect(2 * tw, 2 * th, tw, th));
    p.restore();
}

// Recolours the area of one colour connected to the start through its four direct neighbours. It
// uses a queue instead of recursion, so a large area cannot exhaust the stack.
void FloodFill(QImage &img, QPoint start, QRgb to)
{
    if (!img.rect().contains(start))
        return;
    const QRgb from = img.pixel(start);
    // Needed for the loop to end: with equal colours a painted pixel would still match, and its
    // neighbours would queue each other for ever.
    if (from == to)
        return;
    std::queue<QPoint> todo;
    todo.push(start);
    while (!todo.empty()) {
        const QPoint pt = todo.front();
        todo.pop();
        // Checked when a point is taken out, not when it is put in: neighbours may queue the same
        // point several times, and points beyond the edge are queued as well.
        if (!img.rect().contains(pt) || img.pixel(pt) != from)
            continue;
        img.setPixel(pt, to);
        todo.push(pt + QPoint(1, 0));
        todo.push(pt + QPoint(-1, 0));
        todo.push(pt + QPoint(0, 1));
        todo.push(pt + QPoint(0, -1));
    }
}

TColor FontColorOf(const QWidget *w)
{
    return FromQColor(w->palette().color(QPalette::ButtonText));
}

// The kinds that are painted flat on the parent's colour: the touch button and the older button
// give them neither a caption nor a highlighted face.
bool IsAddKind(TVexlButtonKind k)
{
    return k == mkAdd || k == mkPlusAdd || k == mkMinusDel;
}

// The fallback serves only a widget without a parent. A parent that implements IVexlColored is
// asked for its own colour first, and any other gives its palette's window colour.
TColor ParentPanelColor(const QWidget *w, TColor fallback)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return fallback;
    if (const auto *colored = dynamic_cast<const IVexlColored *>(parent))
        return colored->Color();
    return FromQColor(parent->palette().color(QPalette::Window));
}

// Returns null when there is no library, so callers test the pointer before they copy the picture.
// The flag chooses the library's second source.
QImage *LibraryPicture(bool second, const QString &name)
{
    if (!ImageLibrary)
        return nullptr;
    return second ? ImageLibrary->GrafSource()->Picture(name) : ImageLibrary->Picture(name);
}

// Only a caption with a line break may wrap. MeasureCaption uses the same flags, so the measured
// size matches what is drawn with them.
int TextFlags(const QString &caption)
{
    return caption.contains(QLatin1Char('\n')) ? int(Qt::AlignCenter | Qt::TextWordWrap) : int(Qt::AlignCenter | Qt::TextSingleLine);
}

// Glyph and caption places of the touch, glass and speed looks.
struct LayoutIn {
    QSize button, glyph, text;
    TButtonLayout layout = blGlyphLeft;
    // A margin of -1 asks for the free room to be shared out. A spacing of -1 mostly enters the
    // sums as it is, which brings the two parts one pixel closer.
    int margin = -1, spacing = -1;
    // With captionOver the caption stays in the middle of the button whatever the layout says;
    // customNoGlyph marks a custom button that has no picture.
    bool centered = false, captionOver = false, touch = false, customNoGlyph = false;
    int tag = 0;
};

// Computes the top-left points of glyph and caption from sizes alone, without painting. Both start
// in the middle of the button; the branches then move them only along the layout's axis, so a left
// or right layout stays centred vertically and a top or bottom one horizontally. The last three
// steps apply to each layout.
void Layout(const LayoutIn &in, QPoint &glyphAt, QPoint &textAt)
{
    const int W = in.button.width(), H = in.button.height();
    const int GW = in.glyph.width(), GH = in.glyph.height(), TW = in.text.width(), TH = in.text.height();
    const int M = in.margin, Sp = in.spacing;
    glyphAt = QPoint((W - GW) / 2, (H - GH) / 2);
    textAt = QPoint((W - TW) / 2, (H - TH) / 2);
    if (in.centered && GW > 0 && TW > 0 && !in.captionOver) {
        // Centred as a group: the glyph stands beside its caption, never under it.
        const int gap = 4;
        // For W 100, a glyph of 16 and a caption of 40 the group starts at (100 - 16 - 4 - 40) / 2
        // = 20 and the caption at 40. A group too wide for the button starts at 2 and runs over
        // the right edge.
        const int left = qMax(2, (W - GW - gap - TW) / 2);
        glyphAt.setX(left);
        textAt.setX(left + GW + gap);
    }
    if (!in.centered) {
        const bool horizontal = in.layout == blGlyphLeft || in.layout == blGlyphRight;
        if (M == -1) {
            if (horizontal) {
                // The free room is cut into thirds: before, between and after the parts. With W
                // 100, glyph 16, caption 40 and spacing -1, F is 45, so the glyph stands at 15 and
                // the caption at 2 * 15 + 16 - 1 = 45.
                const int F = W - GW - TW - Sp;
                if (in.layout == blGlyphLeft) {
                    glyphAt.setX(F / 3);
                    textAt.setX(2 * (F / 3) + GW + Sp);
                } else {
                    textAt.setX(F / 3);
                    glyphAt.setX(2 * (F / 3) + TW + Sp);
                }
            } else {
                const int F = H - GH - TH - Sp;
                if (in.layout == blGlyphTop) {
                    glyphAt.setY(F / 3);
                    textAt.setY(2 * (F / 3) + GH + Sp);
                } else {
                    textAt.setY(F / 3);
                    glyphAt.setY(2 * (F / 3) + TH + Sp);
                }
            }
            // Without a glyph there is nothing to share the room with, so the caption of a touch
            // button starts near the left edge. This overrides the thirds computed above.
            if (in.touch && in.customNoGlyph)
                textAt.setX(5);
        } else {
            switch (in.layout) {
            case blGlyphLeft:
                glyphAt.setX(M);
                if (in.touch) {
                    // S is where the room after the glyph begins, and the caption is centred in
                    // the rest. Margin 4, glyph 16 and spacing -1 give S = 23; with W 100 and a
                    // caption of 40 it starts at 23 + 37 / 2 = 41.
                    const int S = 2 * M + GW + Sp;
                    textAt.setX(S + (W - S - TW) / 2);
                } else {
                    // Outside the touch look the spacing only selects the rule: -1 centres the
                    // caption in the rest of the button, and another value puts it straight after
                    // the glyph and two margins, without adding the value itself.
                    textAt.setX(Sp == -1 ? 2 * M + GW + (W - 2 * M - GW - TW) / 2 : 2 * M + GW);
                }
                break;
            case blGlyphRight:
                // The touch look puts the caption at the margin and centres the glyph in the rest;
                // the other looks hold the glyph at the right margin and put the caption in front
                // of it.
                if (in.touch) {
                    textAt.setX(M);
                    const int S = 2 * M + TW + Sp;
                    glyphAt.setX(S + (W - S - GW) / 2);
                } else {
                    glyphAt.setX(W - GW - M);
                    // The extra 1 cancels a spacing of -1. With W 100, glyph 16, margin 4 and
                    // caption 40 the glyph is at 80 and the caption at 40, so it ends just where
                    // the glyph begins.
                    textAt.setX(W - GW - M - Sp - 1 - TW);
                }
                break;
            case blGlyphTop: {
                glyphAt.setY(M);
                // Same rule as for the touch look's left glyph, turned vertical: the first part
                // sits at the margin and the second is centred in the height that is left.
                const int S = 2 * M + GH + Sp;
                textAt.setY(S + (H - S - TH) / 2);
                break;
            }
            case blGlyphBottom: {
                textAt.setY(M);
                const int S = 2 * M + TH + Sp;
                glyphAt.setY(S + (H - S - GH) / 2);
                break;
            }
            }
        }
    }
    if (in.captionOver)
        textAt = QPoint((W - TW) / 2, (H - TH) / 2);
    // A caption wider than the button would get a negative x; from 3 on, its beginning stays
    // visible and its end runs over.
    if (textAt.x() < 3)
        textAt.setX(3);
    // Makes room for the marker of DrawListMarker, which reaches 11 pixels left of the caption. It
    // has to follow the lower limit above: 3 + 8 = 11, so the marker's left tip falls on 0 at the
    // least.
    if (in.tag < -9989)
        textAt.rx() += 8;
}

// The accelerator's red for a background: pure red where it reads, else the nearest lighter or darker
// red that does; pure red again where no red reads (a mid grey).
TColor ReadableRed(const QColor &back)
{
    if (VexlPictures::ContrastRatio(Qt::red, back) >= 3.0)
        return clRed;
    // The back counts as dark when white stands out from it more than black does; that decides
    // whether lighter or darker reds are tried.
    const bool darkBack = VexlPictures::ContrastRatio(back, Qt::black) < VexlPictures::ContrastRatio(back, Qt::white);
    const QColor lighter[] = {QColor(255, 40, 40), QColor(255, 60, 60), QColor(255, 80, 80)};
    const QColor darker[] = {QColor(215, 0, 0), QColor(190, 0, 0), QColor(165, 0, 0)};
    // Both lists run from the red closest to pure red to the one furthest away, so the first that
    // reaches the ratio changes the colour least.
    for (const QColor &red : darkBack ? lighter : darker)
        if (VexlPictures::ContrastRatio(red, back) >= 3.0)
            return FromQColor(red);
    return clRed;
}

// Measures the caption as it is passed in. The flags do not include Qt::TextShowMnemonic, so an
// accelerator mark left in the text counts in the width, and a caller that does not want that
// strips it first.
QSize MeasureCaption(const QFont &font, const QString &caption)
{
    if (caption.isEmpty())
        return QSize(0, 0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Limits the width for captions that may wrap to half the primary screen, or 640 without a
    // screen. A single-line caption is not broken by it.
    const int half = screen ? screen->geometry().width() / 2 : 640;
    const QFontMetrics fm(font);
    const QRect r = fm.boundingRect(QRect(0, 0, half, 10000), TextFlags(caption), caption);
    return r.size();
}

// Builds one face column on the background colour, with the inner field and rounded corners.
QImage FaceColumn(const QImage &face, int column, TColor back, bool useColor, TColor faceColor, bool corner,
                  int cornerSize, int margin)
{
    // The face holds three columns, one for each look. A face narrower than 3 would give an empty
    // work image.
    const int colW = face.width() / 3;
    QImage work(colW, face.height(), QImage::Format_ARGB32);
    work.fill(ToQColor(back));
    if (useColor) {
        QPainter p(&work);
        p.fillRect(QRect(margin, margin, colW - 2 * margin, face.height() - 2 * margin), ToQColor(faceColor));
        // Ended before the pixels are set directly, because an image must not be changed while a
        // painter is still active on it. A second painter is opened below for the face.
        p.end();
        if (corner) {
            const QRgb b = ToQColor(back).rgba();
            // Gives each corner a small triangle of the background colour, mirrored to the other
            // three. With cornerSize 2 these are the pixels (0,0), (0,1) and (1,0), three in each
            // corner.
            for (int i = 0; i < cornerSize; ++i)
                for (int j = 0; j < cornerSize - i; ++j) {
                    work.setPixel(i, j, b);
                    work.setPixel(colW - 1 - i, j, b);
                    work.setPixel(i, work.height() - 1 - j, b);
                    work.setPixel(colW - 1 - i, work.height() - 1 - j, b);
                }
            const QPoint corners[] = {{0, 0}, {colW - 1, 0}, {0, work.height() - 1}, {colW - 1, work.height() - 1}};
            for (const QPoint &c : corners)
                FloodFill(work, c, b);
        }
    }
    QPainter p(&work);
    // The face goes on last, its key colour cleared, so the background and the inner field show
    // through wherever the face is transparent.
    p.drawImage(0, 0, Transparent(face.copy(column * colW, 0, colW, face.height())));
    return work;
}
} // namespace

// ---- nice button

void TVexlNiceButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawItem(p);
}

// Paints the strip face, the caption and the glyph. The glyph is chosen first, because its
// presence decides where the face and the caption begin.
void TVexlNiceButton::DrawItem(QPainter &p)
{
    const bool enabled = isEnabled();
    const bool pressed = PressedState();
    const bool lighted = FDrawFace;
    // Only a custom button or one with a caption starts from its own picture; a kind shown without
    // a caption takes the library's below.
    QImage glyph = (FKind == mkCustom || FCaptionV) ? FGlyph : QImage();
    // A captioned button without a picture of its own shows its kind's, so that OK, Cancel, Yes and
    // No tell themselves apart by more than their words.
    if (FKind != mkCustom && !FCaptionV && ImageLibrary)
        glyph = *ImageLibrary->BtnImg()->BtnGetImage(FKind);
    if (FKind != mkCustom && FCaptionV && FGlyph.isNull() && ImageLibrary) {
        // Only where the glyph leaves the caption its whole room on the face.
        const QImage *face = ImageLibrary->FacesImg()->FacesGetImage(faceButton);
        // A face strip holds nine pieces: left cap, middle and right cap for each of three states.
        const int capW = face && !face->isNull() ? face->width() / 9 : 0;
        // With a caption of 40 and a cap of 8 the button must be at least 35 + 40 + 8 + 6 = 89
        // wide; a narrower one is drawn without the glyph.
        if (width() >= 35 + QFontMetrics(font()).horizontalAdvance(StripAccel(text())) + capW + 6)
            glyph = *ImageLibrary->BtnImg()->BtnGetImage(FKind);
    }
    // The glyph is a strip of three cells, so anything narrower than 3 pixels counts as no glyph.
    const bool hasGlyph = !glyph.isNull() && glyph.width() >= 3;
    GlyphWidth = hasGlyph ? glyph.width() / 3 : 0;
    GlyphHeight = hasGlyph ? glyph.height() : 0;

    TColor back = FColor;
    if (FKind == mkBlueClose && hasGlyph)
        back = FromQColor(glyph.pixelColor(1, 1));
    p.fillRect(rect(), ToQColor(back));

    if (FCaptionV) {
        const QImage *face = ImageLibrary ? ImageLibrary->FacesImg()->FacesGetImage(faceButton) : nullptr;
        // The face begins at 35 because the glyph beside it is drawn with its right edge at 34.
        const int x0 = hasGlyph ? 35 : 0;
        const int fh = face && !face->isNull() ? face->height() : height();
        const int fy = (height() - fh) / 2;
        const int capW = face && !face->isNull() ? face->width() / 9 : 0;
        if (capW > 0) {
            // First piece of the state's group: a pressed button uses pieces 6, 7 and 8, a lighted
            // one 3, 4 and 5. Pressed wins when both hold.
            const int base = pressed ? 6 : lighted ? 3 : 0;
            const QImage left = Transparent(face->copy(base * capW, 0, capW, fh));
            const QImage mid = Transparent(face->copy((base + 1) * capW, 0, capW, fh));
            const QImage right = Transparent(face->copy((base + 2) * capW, 0, capW, fh));
            p.drawImage(x0, fy, left);
            for (int x = x0 + capW; x < width() - capW; x += capW)
                p.drawImage(QPoint(x, fy), mid, QRect(0, 0, qMin(capW, width() - capW - x), fh));
            p.drawImage(width() - capW, fy, right);
        }
        // The caption is centred between the middles of the two caps, so it may run a little into
        // them. Without a face capW is 0 and it gets the full width.
        const QRect tr(x0 + capW / 2, fy, width() - capW / 2 - (x0 + capW / 2), fh);
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        p.setFont(font());
        if (!enabled) {
            DrawTextInColor(p, tr, text(), DisableColor(), flags);
        } else if (lighted) {
            p.setPen(ToQColor(clRed));
            // The caption moves with the press only in this branch, so a pressed button that is
            // not lighted keeps its text in place.
            DrawTextWithAccel(p, text(), pressed ? tr.translated(1, 1) : tr, clRed, flags);
        } else {
            p.setPen(ToQColor(FontColorOf(this)));
            DrawTextWithAccel(p, text(), tr, clRed, flags);
        }
    }
    if (hasGlyph) {
        // A press has no glyph cell of its own; only being disabled or lighted changes the
        // picture.
        const int idx = !enabled ? 1 : lighted ? 2 : 0;
        // Right-aligned to 34 beside a caption: a cell of 24 starts at 10. Without a caption the
        // glyph starts at the left edge.
        const int x = FCaptionV ? 34 - GlyphWidth : 0;
        p.drawImage(x, (height() - GlyphHeight) / 2, Cell(glyph, 3, idx));
    }
}

// ---- touch button

QSize TVexlTouchButton::CaptionSize(const QString &caption) const
{
    return MeasureCaption(font(), caption);
}

// Hands the button's fields to Layout. The touch look and the glass look both come through here,
// and the touch argument selects between their placing rules.
void TVexlTouchButton::LayoutParts(const QSize &glyph, const QSize &textSize, bool touch, QPoint &glyphAt,
                                   QPoint &textAt) const
{
    LayoutIn in;
    in.button = size();
    in.glyph = glyph;
    in.text = textSize;
    in.layout = FButtonLayout;
    in.margin = FMargin;
    in.spacing = FSpacing;
    in.centered = FCentered;
    // A list button, one with a tag below -9989, has its caption in the middle whatever its
    // layout, and Layout then shifts it for the marker.
    in.captionOver = FCaptionOver || FTag < -9989;
    in.touch = touch;
    in.customNoGlyph = FKind == mkCustom && FGlyph.isNull();
    in.tag = FTag;
    Layout(in, glyphAt, textAt);
}

// Draws a small triangle pointing down, left of the caption. It takes its place from the caption's
// rectangle, so it must be called after the layout.
void TVexlTouchButton::DrawListMarker(QPainter &p, const QRect &captionRect)
{
    const int x = captionRect.left() - 7;
    const int y = captionRect.center().y();
    QPolygon tri;
    tri << QPoint(x - 4, y - 2) << QPoint(x + 4, y - 2) << QPoint(x, y + 3);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(FTag == -9990 ? QColor(Qt::red) : QColor(Qt::white));
    p.drawPolygon(tri);
    p.restore();
}

// Draws the caption for both the touch and the glass look. It first finds the colour behind the
// text, then picks the ink and the accelerator's red against it. For a glass button the state's
// cell must already be built, since its pixels are read here.
void TVexlTouchButton::DrawCaption(QPainter &p, const QString &caption, const QRect &rect, bool enabled, bool lighted,
                                   bool pressed, bool glass)
{
    const int flags = TextFlags(caption);
    const TColor font = FontColorOf(this);
    // The accelerator's red, lighter on a dark face and darker on a mid one, so that it reads.
    QColor back = ToQColor((pressed || lighted) && !IsAddKind(FKind) ? LightColor : FColor);
    // What stands behind the caption: the face's cell at the caption's middle and corners.
    QList<QColor> backs{back};
    if (auto *self = qobject_cast<TVexlGlassButton *>(this)) {
        const int idx = !enabled ? 3 : pressed ? 2 : lighted ? 1 : 0;
        // Maps a point of the button into its state's cell and clamps it there, so that a caption
        // larger than the button does not sample a neighbouring state. At width 100 and cell 2, x
        // 120 becomes 299.
        const auto faceAt = [&](const QPoint &q) {
            return QPoint(idx * width() + qBound(0, q.x(), width() - 1), qBound(0, q.y(), height() - 1));
        };
        const QPoint at = faceAt(rect.center());
        if (self->FGlifa.rect().contains(at)) {
            back = self->FGlifa.pixelColor(at);
            backs = {back};
            for (const QPoint &q : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
                if (self->FGlifa.rect().contains(faceAt(q)))
                    backs << self->FGlifa.pixelColor(faceAt(q));
        }
    }
    const TColor accel = ReadableRed(back);
    p.setFont(this->font());
    // Disabled buttons with a tag below -9899 skip the greyed text and fall through to the normal
    // ink at the end.
    if (!enabled && FTag >= -9899) {
        // The greyed colour, as dark or light as it must be to stay readable on this face.
        const QColor ink = VexlPictures::ReadableInk(ToQColor(DisableColor()), backs);
        DrawTextInColor(p, rect, caption, FromQColor(ink), Qt::AlignCenter | Qt::TextWordWrap);
        return;
    }
    if (enabled && lighted) {
        // A SelFontColor of 0 means none is set; the lighted caption then takes a colour derived
        // from the font's.
        const TColor c = SelFontColor != 0 ? SelFontColor : ContrastColor(font, 10, 5);
        p.setPen(ToQColor(c));
        DrawTextWithAccel(p, caption, pressed ? rect.translated(1, 1) : rect, accel, flags);
        return;
    }
    // A face that takes the panel's colour (a dark look's toolbar) may not carry the font's colour:
    // the caption then turns black or white, whichever reads.
    TColor ink = font;
    if (VexlPictures::ContrastRatio(ToQColor(ink), back) < 3.0)
        ink = VexlPictures::ContrastRatio(Qt::black, back) >= VexlPictures::ContrastRatio(Qt::white, back) ? clBlack : clWhite;
    p.setPen(ToQColor(ink));
    // A caption that is just "&&" stands for a plain ampersand, not an accelerator, so it gets the
    // ink instead of the red.
    const bool plainAmp = caption == QLatin1String("&&");
    // Here only the glass look moves the caption when pressed; a touch button that is pressed but
    // not lighted moves its glyph alone.
    DrawTextWithAccel(p, caption, pressed && glass ? rect.translated(1, 1) : rect, plainAmp ? ink : accel, flags);
}

// Paints from back to front: background, disc, glyph, caption, border, highlight and list marker.
// Glyph and disc are laid out as one box, so the layout has only two parts to place.
void TVexlTouchButton::DrawItem(QPainter &p)
{
    const bool enabled = isEnabled();
    const bool pressed = PressedState();
    const bool lighted = FDrawFace;
    int numGlyphs = FNumGlyphs == 0 ? 3 : FNumGlyphs;
    // These two kinds switch from the three-cell glyph to the two-glyph look, which takes a 32
    // pixel icon from a library strip and the caption without its shortcut.
    if (numGlyphs == 3 && (FKind == mkPrint || FKind == mkMail))
        numGlyphs = 2;
    const bool plain = IsAddKind(FKind);
    TColor color = plain ? ParentPanelColor(this, FColor) : FColor;
    // Comes before the first use of LightColor just below and of the other shades used for the
    // edges.
    ensureLightColors();
    p.fillRect(rect(), ToQColor((pressed || lighted) && !plain ? LightColor : color));

    QImage glyphCell, disc;
    if (numGlyphs == 2) {
        if (FKind == mkCustom) {
            glyphCell = Cell(FGlyph, 2, enabled ? 0 : 1);
        } else if (ImageLibrary) {
            const int idx = ButtonKindIconIndex(FKind);
            const QImage *strip = ImageLibrary->IconsImg(enabled ? qAbs(FBulina) : -1);
            // The strip must hold the whole icon: index 4 needs at least 5 * 32 = 160 pixels.
            // Otherwise the cell stays null and only the caption is laid out.
            if (idx >= 0 && strip && strip->width() >= (idx + 1) * 32)
                glyphCell = strip->copy(idx * 32, 0, 32, 32);
        }
    } else {
        const char *discName = nullptr;
        // Most discs have a second cell for the disabled state. Those set to one cell show the
        // same picture in both states, as Cell then clamps the index to 0.
        int discCells = 2;
        switch (FBulina) {
        case 1: discName = "TouchGreen"; break;
        case 2: discName = "TouchOrange"; break;
        case 3: discName = qFuzzyCompare(ScreenPixelsPerInch, 1.0) ? "TouchPerlMic" : "TouchPerl"; discCells = 1; break;
        case 4: discName = "TouchPerlW"; discCells = 1; break;
        case 5: discName = "TouchPerlH"; discCells = 1; break;
        case 6: discName = "TouchBLUE"; break;
        case 7: discName = "TouchPink"; break;
        case 8: discName = "TOUCHRED"; break;
        default: break;
        }
        if (discName)
            if (QImage *d = LibraryPicture(false, QString::fromLatin1(discName)))
                disc = Cell(*d, discCells, enabled ? 0 : 1);
        QImage glyph = FKind == mkCustom ? FGlyph : QImage();
        if (FKind != mkCustom && ImageLibrary)
            glyph = *ImageLibrary->BtnImg()->BtnGetImage(FKind);
        glyphCell = Cell(glyph, numGlyphs, enabled ? 0 : 1);
    }
    GlyphWidth = glyphCell.width();
    GlyphHeight = glyphCell.height();
    // The box is as large as the larger of the two pictures each way, and both are centred in it.
    // With a disc of 48 and a glyph of 32 the glyph is drawn 8 pixels in.
    const QSize box(qMax(glyphCell.width(), disc.width()), qMax(glyphCell.height(), disc.height()));

    QString caption = numGlyphs == 2 ? FCaptionNoShortcut : text();
    caption = PrepareCaption(caption);
    const bool showCaption = FCaptionV && !plain && !caption.isEmpty();
    const QSize ts = showCaption ? CaptionSize(caption) : QSize(0, 0);
    QPoint glyphAt, textAt;
    LayoutParts(box, ts, true, glyphAt, textAt);
    if (!disc.isNull())
        p.drawImage(glyphAt + QPoint((box.width() - disc.width()) / 2, (box.height() - disc.height()) / 2), disc);
    // Only the glyph moves when pressed; the disc behind it stays where it is.
    if (!glyphCell.isNull())
        p.drawImage(glyphAt + QPoint((box.width() - glyphCell.width()) / 2, (box.height() - glyphCell.height()) / 2) +
                        (pressed ? QPoint(1, 1) : QPoint()),
                    glyphCell);
    const QRect textRect(textAt, ts);
    if (showCaption)
        DrawCaption(p, caption, textRect, enabled, lighted, pressed, false);

    // Counts the border lines already drawn, so the highlight frame below lies inside them and
    // does not cover them.
    int inset = 0;
    if (FUseBorderColor) {
        if (parentWidget())
            BackColor = ParentPanelColor(this, BackColor);
        // A BackColor of 1 stands for no colour; the border is then left out and the inset stays
        // 0.
        if (BackColor != 1) {
            p.setBrush(Qt::NoBrush);
            p.setPen(ToQColor(BackColor));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            p.setPen(ToQColor(FUsedBorderColor));
            p.drawRect(rect().adjusted(1, 1, -2, -2));
            inset = 2;
        }
    }
    if ((lighted || pressed) && !plain) {
        const QRect r = rect().adjusted(inset, inset, -1 - inset, -1 - inset);
        p.setBrush(Qt::NoBrush);
        p.setPen(ToQColor(LightColor));
        p.drawRect(r);
        if (pressed) {
            // Sunken edge: dark at top and left, light at bottom and right.
            p.setPen(ToQColor(DarkenColor(ColorToRGB(color), 2)));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(ToQColor(LightColor1));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
    }
    // The shades make a strip four pixels wide at the right edge, LightColor1 outermost. It is
    // drawn after the highlight frame and so covers the frame's right side.
    if (FTag < -9989) {
        DrawListMarker(p, textRect);
        if (pressed || lighted) {
            const TColor shades[] = {LightColor1, LightColor2, LightColor3, LightColor4};
            for (int i = 0; i < 4; ++i) {
                p.setPen(ToQColor(shades[i]));
                p.drawLine(width() - 1 - i, 0, width() - 1 - i, height() - 1);
            }
        }
    }
}

// ---- glass button

void TVexlGlassButton::BuildFaceCell(int state)
{
    // Builds the picture of one state in FGlifa, which holds four cells side by side: normal,
    // lighted, pressed and disabled. The state is one bit (1, 2, 4 or 8), and FaceStatus collects
    // the bits of the cells already built, so each is built only when first needed.
    const int W = width(), H = height();
    if (FGlifa.size() != QSize(4 * W, H)) {
        FGlifa = QImage(4 * W, H, QImage::Format_ARGB32_Premultiplied);
        // A new image has undefined pixels, so all the cells must count as not built; each is
        // filled completely before its bit is set.
        FaceStatus = 0;
    }
    const int idx = state == 8 ? 3 : state == 4 ? 2 : state == 2 ? 1 : 0;
    QImage face;
    if (FBulina >= 1 && FBulina <= 19) {
        if (QImage *pic = LibraryPicture(true, QStringLiteral("BtnFace%1").arg(FBulina)))
            face = *pic;
    } else {
        face = fButtonFace;
    }
    // These styles fix the corner setting themselves; with another style fCorner keeps the value
    // it had.
    if (FBulina == 1 || FBulina == 2 || FBulina == 4 || FBulina == 5)
        fCorner = false;
    else if (FBulina == 3)
        fCorner = true;
    const int cornerSize = FBulina == 3 ? 2 : 0;
    const int margin = FBulina == 3 ? 8 : 0;
    fCornerPoints = cornerSize;
    MaskLeft = MaskRight = MaskTop = MaskBott = margin;

    QPainter p(&FGlifa);
    const QRect cell(idx * W, 0, W, H);
    // FaceColumn divides the width by three, so a face narrower than 3 is treated like none.
    if (face.isNull() || face.width() < 3) {
        // Without a face a panel's captured background shows through: its strip behind the button.
        const auto *panel = dynamic_cast<const IVexlGradientBack *>(parentWidget());
        const QImage *background = panel ? panel->CapturedBackground() : nullptr;
        p.fillRect(cell, ToQColor(BackColor));
        if (background && !background->isNull())
            p.drawImage(cell.topLeft(), *background, QRect(pos(), size()));
    } else {
        // The disabled state uses the normal column; its look differs only through the glyph and
        // the caption.
        const int column = state == 4 ? 2 : state == 2 ? 1 : 0;
        const QImage col = FaceColumn(face, column, BackColor, FUseColor, FaceColor, fCorner, cornerSize, margin);
        // Cleared to the background first, since StretchNine draws nothing for a face too small to
        // have tiles.
        p.fillRect(cell, ToQColor(BackColor));
        StretchNine(p, col, cell);
    }
    FaceStatus |= state;
}

// Settles the background colour first, then builds the state's cell if it is missing, copies it to
// the button and draws glyph and caption over it. A forced colour comes before a gradient parent's
// start colour, and that before the parent's plain colour.
void TVexlGlassButton::DrawItem(QPainter &p)
{
    TColor back = BackColor;
    if (ForcedColor > 0) {
        back = ForcedColor;
    } else if (const auto *gradient = dynamic_cast<const IVexlGradientBack *>(parentWidget())) {
        back = gradient->GradientStartColor();
    } else if (parentWidget()) {
        // The parent's colour as it is now: a panel recoloured by code or again in the designer tells
        // its children nothing.
        if (ParentPanelColor(this, BackColor) != BackColor)
            TakeParentColor();
        back = BackColor;
    }
    // 1 stands for no colour here as well, and the button's own colour takes its place.
    if (back == 1)
        back = ColorToRGB(FColor);
    // The cached cells hold for one background and one size. Clearing FaceStatus marks them all
    // stale, but only the state needed now is rebuilt below.
    if (back != BackColor || ForceRedraw || FGlifa.size() != QSize(4 * width(), height())) {
        BackColor = back;
        FaceStatus = 0;
        ForceRedraw = false;
    }
    const bool enabled = isEnabled();
    const bool pressed = FMouseDown || isDown();
    const bool lighted = FDrawFace;
    const int state = !enabled ? 8 : pressed ? 4 : lighted ? 2 : 1;
    // Must be set before BuildFaceCell, which paints the inner field of the face with it.
    FaceColor = FUseColor ? fMaskColor : BackColor;
    // Tests the state's own bit: a status of 5 means the normal and pressed cells are there, so a
    // lighted button (2) still has to build its own.
    if (!(FaceStatus & state))
        BuildFaceCell(state);
    const int idx = state == 8 ? 3 : state == 4 ? 2 : state == 2 ? 1 : 0;
    p.drawImage(QPoint(0, 0), FGlifa, QRect(idx * width(), 0, width(), height()));

    QImage glyph;
    if (IsNavBtn && ImageLibrary) {
        if (const QImage *nav = ImageLibrary->GrafSource()->NavBtn(FKind))
            glyph = *nav;
    }
    else if (!fPict.isNull())
        glyph = fPict;
    else if (FKind != mkCustom && ImageLibrary)
        glyph = *ImageLibrary->BtnGraf()->BtnGetGraphic(FKind);
    const QImage glyphCell = Cell(glyph, 3, !enabled ? 1 : lighted ? 2 : 0);
    GlyphWidth = glyphCell.width();
    GlyphHeight = glyphCell.height();

    QString caption = text();
    // Without a caption the glyph belongs in the middle; a centred layout ignores the margin and
    // spacing that would move it.
    if (caption.isEmpty())
        FCentered = true;
    caption = PrepareCaption(caption);
    // A doubled ampersand shows as one character, so one is dropped before measuring: "A&&B" is
    // measured as "A&B". Only the first pair is replaced, and the caption that is drawn keeps
    // both.
    const QString measured = caption.contains(QLatin1String("&&")) ? QString(caption).replace(caption.indexOf(QLatin1String("&&")), 2, QLatin1String("&")) : caption;
    const bool showCaption = FCaptionV && !caption.isEmpty();
    const QSize ts = showCaption ? CaptionSize(measured) : QSize(0, 0);
    QPoint glyphAt, textAt;
    LayoutParts(glyphCell.size(), ts, false, glyphAt, textAt);
    if (!glyphCell.isNull())
        p.drawImage(glyphAt, glyphCell);
    const QRect textRect(textAt, ts);
    if (showCaption)
        DrawCaption(p, caption, textRect, enabled, lighted, pressed, true);
    if (FTag < -9989)
        DrawListMarker(p, textRect);
}

// ---- speed button

void TVexlNiceSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QWidget *parent = parentWidget();
    const TColor back = parent ? ParentPanelColor(this, Color) : ColorToRGB(Color);
    const int W = width(), H = height();
    // The faces are cached as in the glass button, one cell for each state, and thrown away when
    // the parent's colour or the button's size changes.
    if (back != BackColor || FGlifa.size() != QSize(4 * W, H)) {
        BackColor = back;
        FaceStatus = 0;
        FGlifa = QImage(4 * W, H, QImage::Format_ARGB32_Premultiplied);
    }
    const bool enabled = isEnabled();
    // A checked button looks held down, so a toggled one stays in the pressed state after the
    // mouse is released.
    const bool down = isDown() || isChecked();
    const int state = !enabled ? 8 : down ? 4 : FMouseOver ? 2 : 1;
    const int idx = state == 8 ? 3 : state == 4 ? 2 : state == 2 ? 1 : 0;
    if (!(FaceStatus & state)) {
        // Style 3 and values outside 2 to 19 fall back to face 1.
        const int style = FBulina == 2 || (FBulina >= 4 && FBulina <= 19) ? FBulina : 1;
        QPainter cp(&FGlifa);
        const QRect cell(idx * W, 0, W, H);
        cp.fillRect(cell, ToQColor(BackColor));
        if (QImage *face = LibraryPicture(true, QStringLiteral("BtnFace%1").arg(style))) {
            const int column = state == 4 ? 2 : state == 2 ? 1 : 0;
            StretchNine(cp, FaceColumn(*face, column, BackColor, false, 0, false, 0, 0), cell);
        }
        // Set even when the library has no such face: the cell is then the plain background colour
        // and is kept like any other.
        FaceStatus |= state;
    }
    p.drawImage(QPoint(0, 0), FGlifa, QRect(idx * W, 0, W, H));

    QImage glyph = FPict;
    if (glyph.isNull() && FKind != mkCustom && ImageLibrary)
        glyph = *ImageLibrary->BtnGraf()->BtnGetGraphic(FKind);
    // Hovering and being down share the third glyph cell; disabled goes before both.
    const QImage glyphCell = Cell(glyph, 3, !enabled ? 1 : (FMouseOver || down) ? 2 : 0);
    GlyphWidth = glyphCell.width();
    GlyphHeight = glyphCell.height();
    const QString caption = PrepareCaption(text());
    // Measured without the accelerator marks, since they take no room in the drawn text.
    const QSize ts = MeasureCaption(font(), StripAccel(caption));
    LayoutIn in;
    in.button = size();
    in.glyph = glyphCell.size();
    in.text = ts;
    // The layout stays at its default, glyph at the left, so an uncentred button shares its free
    // room in thirds.
    in.centered = FCentered || caption.isEmpty();
    in.margin = -1;
    in.spacing = -1;
    QPoint glyphAt, textAt;
    Layout(in, glyphAt, textAt);
    if (!glyphCell.isNull())
        p.drawImage(glyphAt, glyphCell);
    if (!caption.isEmpty()) {
        // A button that is down moves its caption by one pixel; the glyph above stays in place.
        const QRect r(textAt + (down ? QPoint(1, 1) : QPoint()), ts);
        if (enabled) {
            p.setPen(ToQColor(ContrastColor(FontColorOf(this), 10, 5)));
            DrawTextWithAccel(p, caption, r, clRed, TextFlags(caption));
        } else {
            DrawTextInColor(p, r, caption, clGray, TextFlags(caption));
        }
    }
}

// ---- the older colour button

void TVexlButton::paintEvent(QPaintEvent *)
{
    // Done before the colours are read below, so that this paint already uses whatever the call
    // sets.
    if (FKind == mkRecord || FKind == mkPrint || FKind == mkFoaie)
        SetButtonPanelsParentColor(this);
    QPainter p(this);
    const bool enabled = isEnabled();
    const bool pressed = isDown() || FForcedDown;
    const bool plain = IsAddKind(FKind);
    const TColor color = plain ? ParentPanelColor(this, FColor) : FColor;

    QImage glyph = FGlyph;
    // The button's own picture goes first; one without width is replaced by the picture of its
    // kind.
    if (glyph.width() == 0 && ImageLibrary)
        glyph = *ImageLibrary->BtnImg()->BtnGetImage(FKind);
    QImage cell = Cell(glyph, FNumGlyphs > 0 ? FNumGlyphs : 3, !enabled ? 1 : pressed ? 2 : 0);
    if (!cell.isNull() && !cell.hasAlphaChannel())
        ShowTransparentOnColor(cell, color);
    // An empty picture (a button without a kind) takes no room from the caption.
    if (!cell.isNull() && cell.hasAlphaChannel()) {
        // The scan stops at the first pixel that is not fully transparent, so only a really empty
        // cell is read to its end. Dropping it makes gw 0 further down.
        bool empty = true;
        for (int y = 0; y < cell.height() && empty; ++y)
            for (int x = 0; x < cell.width() && empty; ++x)
                empty = qAlpha(cell.pixel(x, y)) == 0;
        if (empty)
            cell = QImage();
    }

    if (plain) {
        p.fillRect(rect(), ToQColor(color));
        if (!cell.isNull())
            p.drawImage((width() - cell.width()) / 2, (height() - cell.height()) / 2, cell);
        // The flat kinds end here, without bevel, caption or focus frame.
        return;
    }
    const bool drawFace = !FLightButton || FDrawFace;
    if (drawFace) {
        p.fillRect(rect(), ToQColor(color));
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // The style is to draw the bevel alone; text and icon are removed from the option because
        // both are drawn by hand below.
        opt.text.clear();
        opt.icon = QIcon();
        opt.palette.setColor(QPalette::Button, ToQColor(color));
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    } else {
        p.fillRect(rect(), ToQColor(color));
    }

    // The bold of a focused button is set before measuring, so the shrinking below works with the
    // wider letters.
    QFont f = font();
    if (FFocused && !FLightButton)
        f.setBold(true);
    const QString caption = FCaptionV ? text() : QString();
    const int gw = cell.width();
    // A caption longer than the button (a document tab's "Doc 5000000000") takes a smaller letter, down
    // to 6 points, rather than running past the edge.
    const int room = width() - gw - 6;
    while (!caption.isEmpty() && QFontMetrics(f).horizontalAdvance(StripAccel(caption)) > room) {
        // Steps down by half a point while above 6. A font set in pixels reports a point size of
        // -1, so it goes down pixel by pixel to 8 instead. At the limit the loop breaks, even if
        // the caption is still too wide.
        if (f.pointSizeF() > 6)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        else if (f.pointSizeF() <= 0 && f.pixelSize() > 8)
            f.setPixelSize(f.pixelSize() - 1);
        else
            break;
    }
    p.setFont(f);
    const int tw = caption.isEmpty() ? 0 : QFontMetrics(f).horizontalAdvance(StripAccel(caption));
    int gx, tx;
    if (FMargin == -1 && FSpacing == -1) {
        // With neither margin nor spacing set, the free width is shared in thirds: width 100,
        // glyph 16 and caption 40 give parts of 14, so the glyph is at 14 and the caption at 44.
        const int part = (width() - gw - tw) / 3;
        gx = part;
        tx = gx + gw + part;
    } else if (FMargin == -1) {
        // Only the spacing is set, so glyph and caption are centred as one group. With spacing 4
        // the group is 16 + 4 + 40 = 60, which puts the glyph at 20 and the caption at 40. An
        // empty caption adds no spacing, and the glyph is centred alone.
        const int group = gw + (tw > 0 ? FSpacing + tw : 0);
        gx = (width() - group) / 2;
        tx = gx + gw + FSpacing;
    } else if (FSpacing == -1) {
        gx = FMargin;
        // Only the margin is set, so the caption is centred in what is left of the glyph's right
        // side. With margin 5 that is 5 + 16 + 39 / 2 = 40.
        tx = gx + gw + (width() - gx - gw - tw) / 2;
    } else {
        gx = FMargin;
        tx = gx + gw + FSpacing;
    }
    if (!cell.isNull())
        p.drawImage(gx + (pressed ? 1 : 0), (height() - cell.height()) / 2 + (pressed ? 1 : 0), cell);
    if (!caption.isEmpty()) {
        // Reaches to the button's right edge but is at least the caption's width plus 2, so the
        // rectangle is wide enough even when the text starts too far right.
        const QRect r(tx, 0, qMax(tw + 2, width() - tx), height());
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (enabled) {
            p.setPen(ToQColor(FontColorOf(this)));
            DrawTextWithAccel(p, caption, r, clRed, flags);
        } else {
            DrawTextInColor(p, r, caption, DisableColor(), flags);
        }
    }
    // Drawn last, over the bevel and the text. A one-pixel outline reaches one pixel past its
    // rectangle at right and bottom, so the -4 leaves the same 3 pixels there as at left and top.
    if (FFocused && !FLightButton) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}
