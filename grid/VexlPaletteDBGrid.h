#pragma once
// The data grid as the palette dialog uses it: one column per colour field, every cell painted in
// the colour it holds.
#include "VexlDBGrid.h"
#include "VexlPaletteGrid.h"

class TVexlPaletteDBGrid : public TVexlDBGrid, public IVexlPaletteGrid {
    Q_OBJECT
public:
    explicit TVexlPaletteDBGrid(QWidget *parent = nullptr);

    void SetDataSource(TVexlDataSource *source) override { TVexlDBGrid::SetDataSource(source); }
    void ShowColorFields(const QStringList &fieldNames, bool sameColor) override;
    bool ForceSameColor() const override { return TVexlDBGrid::ForceSameColor; }
    void ExpandToGridWidth() override;
    int ColumnCount() const override { return TVexlDBGrid::ColumnCount(); }
    int ColumnWidth(int column) const override { return TVexlDBGrid::ColumnWidth(column); }
    int SelectedColumn() const override { return SelectedIndex(); }
    void SetSelectedColumn(int column) override;
    QRect CellRect(int column, int recNo) const override;
    QWidget *Viewport() const override { return viewport(); }
    void SetPopupMenu(QMenu *menu) override;
    void SetOnColumnEnter(std::function<void(int column)> handler) override;
    void SetOnCellDblClick(std::function<void()> handler) override;
};

// Registers the grid with the palette dialog.
void InstallPaletteGrid();
