#pragma once
// The SQL result window's grid: the data grid with its filter row above it, read-only, its columns
// spread over the width and its layout kept under the window's save name.
#include "VexlSqlOnGrid.h"

#include <QWidget>

class TVexlDBGrid;
class TVexlStringGrid;

class TVexlResultGrid : public QWidget, public IVexlResultGrid {
    Q_OBJECT
public:
    static constexpr TColor ResultColumnColor = 0xD3D3D3;
    static constexpr int ResultFilterFirstColWidth = 12;

    explicit TVexlResultGrid(QWidget *parent = nullptr);

    TVexlDBGrid *Grid() const { return m_grid; }
    TVexlStringGrid *FilterRow() const { return m_filter; }

    void SetDataSource(TVexlDataSource *source) override;
    void SetColumns(const QVector<TSqlGridColumn> &columns) override;
    void InitConfig(const QString &frmName, const QString &docName, const QString &masterName) override;
    QString ConfigName() const override;
    void ExpandToGridWidth() override;
    void SetFilterVisible(bool visible) override;
    bool FilterVisible() const override { return m_filterVisible; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    // The filter row follows the columns; its first column is 12 wide.
    void resizeFilterRow();
    TVexlDBGrid *m_grid = nullptr;
    TVexlStringGrid *m_filter = nullptr;
    bool m_filterVisible = true;
};

// Registers the grid with the SQL result window.
void InstallResultGrid();
