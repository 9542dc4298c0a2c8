/*
 * Hands out grids from a registered factory, throwing while it is empty, and finds a widget's grid
 * interface by dynamic cast.
 */
#include "VexlEditorGrid.h"

#include "VexlException.h"

#include <QWidget>

std::function<QWidget *(QWidget *parent)> EditorGridFactory;

QWidget *CreateEditorGrid(QWidget *parent)
{
    if (!EditorGridFactory)
        throw VexlException(QStringLiteral("No data grid is registered for the editors"));
    return EditorGridFactory(parent);
}

IVexlEditorGrid *EditorGrid(QWidget *grid) { return dynamic_cast<IVexlEditorGrid *>(grid); }
