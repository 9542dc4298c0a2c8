/*
 * Picks contrasting colours and paints captions whose accelerator mark is either dropped or shown
 * as one coloured letter. PrepareCaption splits a caption into lines, StripAccel removes the
 * marks, and DrawTextWithAccel falls back on StripAccel when the text cannot be cut into three
 * parts. Brightness is the plain sum of the three channels, shared by both contrast rules. The
 * drawing routines hand the painter back with its pen and clipping unchanged.
 */
#include "VexlDrawText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {
int RgbSum(TColor c)
{
    return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
}
} // namespace

TColor ContrastColor(TColor color, int lightDiv, int darkDiv)
{
    // The limit below is half of 3 * 255: grey 0x808080 (sum 384) counts as light, 0x7F7F7F (sum
    // 381) as dark.
    if (color < 0)
        return color;
    return RgbSum(color) > 382.5 ? LightenColor(color, lightDiv) : DarkenColor(color, darkDiv);
}

TColor BlackOrWhiteTextColor(TColor color)
{
    if (color < 0 || RgbSum(color) > 382.5)
        return clBlack;
    return clWhite;
}

void DrawTextInColor(QPainter &painter, const QRect &rect, const QString &text, TColor color, int flags)
{
    painter.save();
    painter.setPen(ToQColor(color));
    painter.drawText(rect, flags | Qt::TextHideMnemonic, text);
    painter.restore();
}

QString StripAccel(const QString &caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        // A pair yields one "&" and uses up both characters, while a single mark vanishes, even at
        // the very end: "Save && E&xit" becomes "Save & Exit".
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

QString PrepareCaption(const QString &caption)
{
    if (caption == QLatin1String("#"))
        return caption;
    QString s = caption;
    s.replace(QLatin1Char('#'), QLatin1Char('\n'));
    return s;
}

void DrawTextWithAccel(QPainter &painter, const QString &text, const QRect &rect, TColor accelColor, int flags)
{
    const int amp = text.indexOf(QLatin1Char('&'));
    // A line break needs multi-line drawing, and a missing or final "&" leaves no letter to
    // colour, so such texts are drawn whole.
    if (amp < 0 || amp + 1 >= text.size() || text.contains(QLatin1Char('\n'))) {
        painter.drawText(rect, flags | Qt::TextHideMnemonic, amp >= 0 ? StripAccel(text) : text);
        return;
    }
    const QString before = text.left(amp);
    const QString letter = text.mid(amp + 1, 1);
    const QString after = text.mid(amp + 2);
    const QFontMetrics fm(painter.font());
    // The full width plus 2 spare pixels places the three parts as one block; within it each part
    // is drawn left-aligned from x.
    const int width = fm.horizontalAdvance(before + letter + after) + 2;
    QRect r = rect;
    if (flags & Qt::AlignHCenter)
        r.setLeft(rect.left() + (rect.width() - width) / 2);
    else if (flags & Qt::AlignRight)
        r.setLeft(rect.right() - width);
    r.setWidth(width);
    const int vflags = (flags & Qt::AlignVertical_Mask) | Qt::AlignLeft | Qt::TextSingleLine;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const QColor normal = painter.pen().color();
    int x = r.left();
    painter.drawText(QRect(x, r.top(), r.width(), r.height()), vflags, before);
    x += fm.horizontalAdvance(before);
    painter.setPen(ToQColor(accelColor));
    painter.drawText(QRect(x, r.top(), r.right() - x + 1, r.height()), vflags, letter);
    x += fm.horizontalAdvance(letter);
    painter.setPen(normal);
    // The last part may run to the edge of the full rectangle, so widths measured part by part do
    // not cut its end.
    painter.drawText(QRect(x, r.top(), rect.right() - x + 1, r.height()), vflags, after);
    painter.restore();
}

void ShowTransparentOnColor(QImage &bitmap, TColor color)
{
    if (bitmap.isNull())
        return;
    QImage src = bitmap.convertToFormat(QImage::Format_ARGB32);
    // The comparison includes alpha and covers the whole picture, so inner pixels of the corner's
    // exact value turn into the field too.
    const QRgb key = src.pixel(0, 0);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(ToQColor(color));
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb px = src.pixel(x, y);
            if (px != key && qAlpha(px) == 255)
                out.setPixel(x, y, px);
            else if (px != key && qAlpha(px) > 0) {
                // Soft edges blend onto the field.
                const QColor f = ToQColor(color);
                // With alpha 128, red 255 over a field of red 0 gives (255 * 128 + 0) / 255 = 128.
                const int a = qAlpha(px);
                out.setPixel(x, y, qRgb((qRed(px) * a + f.red() * (255 - a)) / 255, (qGreen(px) * a + f.green() * (255 - a)) / 255,
                                        (qBlue(px) * a + f.blue() * (255 - a)) / 255));
            }
        }
    bitmap = out;
}
