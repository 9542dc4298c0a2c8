#pragma once
// The SQL result window: the rows of a document's SQL action, of a data set that a caller hands over,
// or of a query the user typed, in a read-only grid. Each action keeps its own column layout under
// its save name. Charts of the rows are not offered here.
#include "VexlEditForm.h"

#include <QVector>
#include <functional>
#include <memory>

class QLabel;
class TVexlGlassButton;
class TVexlDBGlassButton;
class TVexlPaintedPanel;

// How a column of the result shows its field: data type 0 text, 1 number, 2 date; -1 and an empty
// format keep the grid's defaults.
struct TSqlGridColumn {
    QString FieldName;
    QString Title; // the field name in upper case
    int DataType = -1;
    QString DisplayFormat;
};
QVector<TSqlGridColumn> SqlGridColumns(TVexlDataSet *info);

// What the window needs of its data grid. The data grid registers a factory; until it does, a plain
// read-only table stands in.
class IVexlResultGrid {
public:
    virtual ~IVexlResultGrid() = default;
    virtual void SetDataSource(TVexlDataSource *source) = 0;
    virtual void SetColumns(const QVector<TSqlGridColumn> &columns) = 0;
    // Gives the grid its layout name and reads its stored columns.
    virtual void InitConfig(const QString &frmName, const QString &docName, const QString &masterName) = 0;
    virtual QString ConfigName() const = 0;
    virtual void ExpandToGridWidth() = 0;
    virtual void SetFilterVisible(bool visible) = 0;
    virtual bool FilterVisible() const = 0;
};
using ResultGridFactory = std::function<QWidget *(QWidget *parent)>; // the widget implements IVexlResultGrid
void SetResultGridFactory(ResultGridFactory factory);

class TFrmSQLOnGrid : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmSQLOnGrid(QWidget *owner = nullptr);
    ~TFrmSQLOnGrid() override;

    // The rows of the action: SaveName "SQLOnGrid_" + document type + "_" + action.
    void DoSQL(TVexlDataSet *aMasterTbl, int aActionID);
    // Shows aTbl (the window takes it); SaveName "SQLOnGrid_" + aId + "_" + aIndex.
    void SetInfoTbl(const QString &aTitlu, TVexlDataSet *aTbl, int aId, int aIndex, bool NoFilterGrid);

    TVexlDataSet *Info() const { return m_info.get(); }
    QString Titlu() const { return m_titlu; }
    QWidget *Grid() const { return m_grid; }
    IVexlResultGrid *ResultGrid() const;
    TVexlPaintedPanel *PTitlu = nullptr;
    QLabel *pnl2 = nullptr;
    TVexlGlassButton *BClose = nullptr;
    TVexlDBGlassButton *BPrint = nullptr;
    QWidget *PLeft = nullptr;
    TVexlDataSource *DSBaza = nullptr;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPanels();
    std::unique_ptr<TVexlDataSet> m_info;
    QString m_titlu;
    QWidget *m_grid = nullptr;
    bool m_noFilterGrid = false;
};

// The window while ShowDesignSQLResult shows it.
extern QPointer<TFrmSQLOnGrid> FrmSQLOnGrid;

// The rows of the action in the window, modally; "Nu sunt date de afisat.." when there are none.
void ShowDesignSQLResult(TVexlDataSet *aMasterTbl, int aActionID);
// Runs a query the user wrote on MainConnection and shows its rows; a server error is shown with the
// server's text. False when it did not run.
bool ShowSqlOnGrid(const QString &sqlText, const QString &title, int aId = 0, int aIndex = 0);
