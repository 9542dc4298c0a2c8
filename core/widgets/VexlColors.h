#pragma once
// The framework's colours: the numbers (ColorNumbers.h, in the base) and, on the screen, the conversion
// for painting, the colour dialog and the parent colour of button panels.
#include "ColorNumbers.h"

#include <QColor>

class QWidget;

// For painting.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);
// The colour dialog with the custom colours of "MyColors.dat" beside the program.
TColor ExecuteColorDialog(TColor color);
// Makes the panel(s) that hold a button take their parent's colour.
void SetButtonPanelsParentColor(QWidget *button);
