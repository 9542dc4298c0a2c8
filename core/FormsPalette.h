#pragma once
// The 3 x 3 palette of form colours offered by the title bars of data-entry forms. Indexed row first,
// then column, both here and in the look settings file: key "row.column" (1-based) of section
// VXL_FORMS_PALETTE in "DESIGN.INI" beside the program, so a colour saved in a cell comes back there.
#include "ColorNumbers.h"

#include <QString>

extern const TColor DefaultFormsPalette[3][3];
extern TColor FormsPalette[3][3]; // [row - 1][column - 1]

inline const char *FormsPaletteSection() { return "VXL_FORMS_PALETTE"; }
// "row.column", 1-based.
QString FormsPaletteKey(int row, int column);
// Puts the colour in the cell and writes it to the look settings file as a decimal integer; false when
// the cell is outside the palette or the file could not be written (the cell keeps the colour).
bool SaveFormsPaletteColor(int row, int column, TColor color);
