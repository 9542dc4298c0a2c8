#pragma once
// The data grid of the palette dialog. The dialog stands on the windows layer, below the grid
// library, so it reaches the grid through this interface; the grid library registers its grid at
// start-up (InstallGrid).
#include "VexlColors.h"

#include <QRect>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;
class TVexlDataSource;

class IVexlPaletteGrid {
public:
    virtual ~IVexlPaletteGrid() = default;
    virtual void SetDataSource(TVexlDataSource *source) = 0;
    // One column per colour field, bold grey on black, without titles or indicator; the rows are the
    // table's (none appended, none deleted) and the cells are not typed into. The cell-drawing event
    // paints every cell in the colour its value holds; with sameColor its text takes that colour too.
    virtual void ShowColorFields(const QStringList &fieldNames, bool sameColor) = 0;
    virtual bool ForceSameColor() const = 0;
    // The columns spread over the grid's width.
    virtual void ExpandToGridWidth() = 0;
    virtual int ColumnCount() const = 0;
    virtual int ColumnWidth(int column) const = 0;
    virtual int SelectedColumn() const = 0;
    virtual void SetSelectedColumn(int column) = 0;
    // The rectangle of a cell on the grid's viewport (record numbers from 1); empty when not shown.
    virtual QRect CellRect(int column, int recNo) const = 0;
    virtual QWidget *Viewport() const = 0;
    virtual void SetPopupMenu(QMenu *menu) = 0;
    // Entering a column (key, click, or the program choosing one).
    virtual void SetOnColumnEnter(std::function<void(int column)> handler) = 0;
    // A double click on a data cell, after the cursor went there.
    virtual void SetOnCellDblClick(std::function<void()> handler) = 0;
};

// Makes the palette's data grid on parent (the widget implements IVexlPaletteGrid).
extern std::function<QWidget *(QWidget *parent)> PaletteGridFactory;

// The palette's grid from the factory; fails with a message when the grid library did not register one.
QWidget *CreatePaletteGrid(QWidget *parent);
IVexlPaletteGrid *PaletteGrid(QWidget *grid);
