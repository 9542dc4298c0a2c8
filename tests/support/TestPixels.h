#pragma once
// Pixel probes of the screenshots, with tolerances.
#include <QColor>
#include <QtGlobal>

// Distance between two colours, channel by channel.
inline int ColorDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

#include <QHash>
#include <QImage>
#include <QRect>
#include <cmath>

// The contrast of two colours as readers perceive it (1 to 21); text reads from about 3 on.
inline double ContrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The text in a part of a picture: its commonest colour is the background, the pixel farthest from
// it the ink (both the background's colour when the part holds one colour only).
struct TextColors {
    QColor back, ink;
};
inline TextColors TextColorsIn(const QImage &img, const QRect &part)
{
    QHash<QRgb, int> counts;
    const QRect r = part.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return {};
    QRgb back = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(back))
            back = it.key();
    QColor ink = QColor(back);
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (ColorDistance(QColor(it.key()), QColor(back)) > ColorDistance(ink, QColor(back)))
            ink = QColor(it.key());
    return {QColor(back), ink};
}

// The contrast of the text in a part of a picture (1 when the part holds one colour only).
inline double TextContrast(const QImage &img, const QRect &part)
{
    const TextColors c = TextColorsIn(img, part);
    return c.back.isValid() ? ContrastRatio(c.ink, c.back) : 1;
}
