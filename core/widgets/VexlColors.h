#pragma once
// The framework's colours: the numbers (ColorNumbers.h, in the base) and, on the screen, the conversion
// for painting, the colour dialog and the parent colour of button panels.
#include "ColorNumbers.h"

#include <QColor>

class QWidget;

// A control with a colour of its own, its "Color": panels, title bars, forms, buttons, check boxes,
// radio buttons and groups, tab controls and sheets, trees and navigator bars. Code that meets a
// control of any class asks it through this.
class IVexlColored {
public:
    virtual ~IVexlColored() = default;
    virtual TColor Color() const = 0;
    virtual void SetColor(TColor value) = 0;
};

// For painting.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);
// The colour dialog with the custom colours of "MyColors.dat" beside the program.
TColor ExecuteColorDialog(TColor color);
// Makes the panel(s) that hold a button take their parent's colour.
void SetButtonPanelsParentColor(QWidget *button);
