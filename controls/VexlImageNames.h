#pragma once
// The fixed name tables by which the image providers find their pictures (matched without case).
#include "VexlCtrl32Global.h"

#include <QString>

// Graphic name of a button kind: the kind's name without "mk", but for the kinds whose picture
// carries another name.
QString ButtonKindGlyphNames(int kind);
// Bitmap name of a button kind: the graphic names in capitals for mkFirst .. mkX1, three named
// menu pictures for mkPrint1 .. mkPrint3 and "?" (no picture) for every later kind.
QString ButtonKindGlyphNamesUpper(int kind);
QString GlifeKindName(int kind);
QString DlgIconName(int icon);
QString FacesKindName(int kind);
QString AnimatedKindName(int kind);
