#pragma once
// The data grid as the framework's own editors use it (translators' lists and grids, the wizard's
// steps): the real grid with its layout kept under the editor form's name.
#include "VexlDBGrid.h"
#include "VexlEditorGrid.h"

class TVexlEditorDBGrid : public TVexlDBGrid, public IVexlEditorGrid {
    Q_OBJECT
public:
    explicit TVexlEditorDBGrid(QWidget *parent = nullptr);

    void SetDataSource(TVexlDataSource *source) override { TVexlDBGrid::SetDataSource(source); }
    void SetFixedRows() override;
    void ClearColumns() override { TVexlDBGrid::ClearColumns(); }
    int AddColumn(const QString &fieldName, const QString &title) override;
    int ColumnCount() const override { return TVexlDBGrid::ColumnCount(); }
    void SetColumnReadOnly(int column, bool readOnly) override;
    void SetColumnWidth(int column, int width) override;
    int ColumnWidth(int column) const override { return TVexlDBGrid::ColumnWidth(column); }
    void SetColumnPickList(int column, const QStringList &items) override;
    void SetColumnEditButton(int column) override;
    bool CopyColumnSettings(int column, const QObject *sourceGrid, int sourceColumn) override;
    void InitConfig(const QString &formName) override;
    QString ConfigName() const override { return SaveName; }
    void ExpandToGridWidth() override { TVexlDBGrid::ExpandToGridWidth(); }
    int ColumnsWidth() const override;
    int SelectedColumn() const override { return SelectedIndex(); }
    void SetSelectedColumn(int column) override { SetSelectedIndex(column); }
    void SetOnEditButton(std::function<void(int column)> handler) override;
    void SetOnColumnEnter(std::function<void(int column)> handler) override;
};

// Registers the grid with the editors.
void InstallEditorGrid();
