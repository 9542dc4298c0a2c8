#pragma once
// Text and colour routines of the button painting: captions with a coloured accelerator letter and
// the contrast rules of the looks.
#include "VexlColors.h"

#include <QRect>
#include <QString>

class QPainter;

// A colour whose R + G + B exceeds 382.5 is lightened by lightDiv, any other darkened by darkDiv;
// a system colour passes unchanged.
TColor ContrastColor(TColor color, int lightDiv, int darkDiv);
// Black on light colours and on system colours, white on dark ones.
TColor BlackOrWhiteTextColor(TColor color);

// Draws the text in the colour with the flags, accelerator underlines hidden.
void DrawTextInColor(QPainter &painter, const QRect &rect, const QString &text, TColor color, int flags);
// Draws the text in the painter's pen colour with the letter after the first "&" in accelColor.
void DrawTextWithAccel(QPainter &painter, const QString &text, const QRect &rect, TColor accelColor, int flags);
// Redraws the picture on a solid field of the colour, its top-left colour transparent.
class QImage;
void ShowTransparentOnColor(QImage &bitmap, TColor color);
// "#" becomes a line break, except in a caption that is exactly "#".
QString PrepareCaption(const QString &caption);
// Removes every "&" that marks an accelerator ("&&" keeps one "&").
QString StripAccel(const QString &caption);
