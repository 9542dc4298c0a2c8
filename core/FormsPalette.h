#pragma once
// The 3 x 3 palette of form colours offered by the title bars of data-entry forms. The first index
// is the column, the second the row (1-based in the settings file keys "column.row").
#include "VexlColors.h"

extern const TColor DefaultFormsPalette[3][3];
extern TColor FormsPalette[3][3];
