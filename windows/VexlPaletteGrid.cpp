/*
 * Makes the palette's grid widget through a factory registered from outside, and throws a
 * VexlException while that factory is still empty.
 */
#include "VexlPaletteGrid.h"

#include "VexlException.h"

#include <QWidget>

std::function<QWidget *(QWidget *parent)> PaletteGridFactory;

QWidget *CreatePaletteGrid(QWidget *parent)
{
    if (!PaletteGridFactory)
        throw VexlException(QStringLiteral("No data grid is registered for the palette"));
    return PaletteGridFactory(parent);
}

IVexlPaletteGrid *PaletteGrid(QWidget *grid) { return dynamic_cast<IVexlPaletteGrid *>(grid); }
