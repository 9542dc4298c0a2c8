#pragma once
// Pixel probes of the screenshots, with tolerances.
#include <QColor>
#include <QtGlobal>

// Distance between two colours, channel by channel.
inline int ColorDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}
