#pragma once
// The look both search forms take from the module look of the user's list kind: panels in the view
// colour and its lighter shades, the grid in the view grid colours, the title bar in the view
// title font, and the filter row's two colours (local search, SQL filter).
#include "VexlColors.h"

class QAction;
class QMenu;
class QString;
class QWidget;
class TDesignObj;
class TVexlTitleBar;
class TVexlDBCustomGrid;
class TVexlStringGrid;

// A colour from its red, green and blue parts.
constexpr TColor RgbColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// The filter row while it searches locally.
constexpr TColor FilterRowLocalColor = RgbColor(248, 242, 222);
// The filter row when it cannot be used.
constexpr TColor FilterRowDisabledColor = 0x00CFCFCF;

// The module look chosen by the view options' DateSauListe (its top bit cleared); nullptr when the
// looks are not loaded. Without the options object the first look.
TDesignObj *SearchFormLook();

// A panel in a colour: a framework panel takes it as its own colour, a plain one fills its
// background; the buttons on it follow. The colour is readable back as the "Color" property.
void SetPanelColor(QWidget *panel, TColor color);

// The title bar in the view colour with the view title font.
void ApplyTitleBarLook(TVexlTitleBar *bar, const TDesignObj &look);
// The grid: fixed cells in the view grid colour lightened by 40, cells in the view grid colour,
// the selection in the view selection colour.
void ApplyGridLook(TVexlDBCustomGrid *grid, const TDesignObj &look);
// Columns still in the plain colours show the grid's: cells in the window colour take the grid's
// colour, titles in the button face colour its fixed colour. These become the columns' design
// colours, so that the layout does not store them.
void ColumnsTakeGridColor(TVexlDBCustomGrid *grid);

// The filter row in its colour for the mode: local search, else the SQL filter colour, the
// disabled colour for a row that cannot be used. Its fixed cell paints in the same colour.
void ColorFilterRow(TVexlStringGrid *row, bool localSearch, TColor filterColor);

// A popup item named, so that the translation store finds its text.
QAction *AddNamedMenuItem(QMenu *menu, const char *name, const QString &text);
