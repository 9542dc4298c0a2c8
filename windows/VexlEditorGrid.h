#pragma once
// The data grid of the framework's own editors (the translators' lists and grids, the wizard's
// steps). The editors stand on the windows layer, below the grid library, so they reach the grid
// through this interface; the grid library registers its grid at start-up (InstallGrid).
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;
class TVexlDataSource;

class IVexlEditorGrid {
public:
    virtual ~IVexlEditorGrid() = default;
    virtual void SetDataSource(TVexlDataSource *source) = 0;
    // The rows are the editor's: the grid appends and deletes none.
    virtual void SetFixedRows() = 0;
    virtual void ClearColumns() = 0;
    // A column of the data set's field under the title; returns its index.
    virtual int AddColumn(const QString &fieldName, const QString &title) = 0;
    virtual int ColumnCount() const = 0;
    virtual void SetColumnReadOnly(int column, bool readOnly) = 0;
    virtual void SetColumnWidth(int column, int width) = 0;
    virtual int ColumnWidth(int column) const = 0;
    // Coded values shown as their texts and chosen from them, one "code==text" a line.
    virtual void SetColumnPickList(int column, const QStringList &items) = 0;
    // The cells of the column show an edit button; pressing it calls the edit-button handler.
    virtual void SetColumnEditButton(int column) = 0;
    // Takes over the settings of a column of another data grid of the program: sortable, hidden,
    // selectable, width, colour, visibility, the title's caption and colour and its button. False when
    // the source is not a data grid.
    virtual bool CopyColumnSettings(int column, const QObject *sourceGrid, int sourceColumn) = 0;
    // Names the layout after the form (form + "_" + the grid's name + "_0") and reads the layout the
    // user saved under it.
    virtual void InitConfig(const QString &formName) = 0;
    virtual QString ConfigName() const = 0;
    // The columns spread over the grid's width.
    virtual void ExpandToGridWidth() = 0;
    // The width that shows every visible column with the grid's own margins.
    virtual int ColumnsWidth() const = 0;
    virtual int SelectedColumn() const = 0;
    virtual void SetSelectedColumn(int column) = 0;
    virtual void SetOnEditButton(std::function<void(int column)> handler) = 0;
    virtual void SetOnColumnEnter(std::function<void(int column)> handler) = 0;
};

// Makes the editors' data grid on parent (the widget implements IVexlEditorGrid).
extern std::function<QWidget *(QWidget *parent)> EditorGridFactory;

// The editors' grid from the factory; fails with a message when the grid library did not register one.
QWidget *CreateEditorGrid(QWidget *parent);
IVexlEditorGrid *EditorGrid(QWidget *grid);
