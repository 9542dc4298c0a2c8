#pragma once
// "Coloane suplimentare VIEW": the window where a user adds left joins, extra columns and one filter
// to a data view of a search form; the result goes to the view's design file.
#include "VexlEditForm.h"
#include "ViewColsStruct.h"
#include "ViewDesignFile.h"

#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TSQLCompletionProposal;
class TSQLEditorX;
class TSQLMemo;
class TVexlDBDataViewInfo;
class TVexlDBGrid;
class TVexlMemTable;
class TVexlSQLConnection;

// The panel sizes of the window, as stored under its layout keys (-1: the designed size).
struct TViewColsLayout {
    int PTop = 0, PJoinuri = 0, PExp = 0, PFilter = 0, PS2 = 0;
};
// The stored sizes made to fit a client area of the given height.
TViewColsLayout FitViewColsLayout(TViewColsLayout sizes, int wholeHeight);

class TFrmViewCols : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmViewCols(QWidget *owner = nullptr);
    ~TFrmViewCols() override;

    // Set by the opener before the window shows.
    TVexlSQLConnection *FConnection = nullptr;
    QString FViewName;
    bool IscustomForm = false;

    bool FromButon = false;
    bool Err = false;
    bool existaFisier = false;

    // The in-memory tables the grids and memos edit: the columns (coloana, Alias, Display), the joins
    // (Cod, Alias, TableName, JoinCond, SQL) with a second cursor for look-ups, and the one filter row.
    TVexlMemTable *FDataSet = nullptr;
    TVexlMemTable *FDataSetJoin = nullptr;
    TVexlMemTable *FDatasetFilter = nullptr;
    TVexlDataSet *FDataSetJoinClone = nullptr;
    TVexlDataSource *DSCols = nullptr, *DSJoin = nullptr, *DSFilter = nullptr;

    // The rows as posted, in the order the grids show them.
    QVector<TViewJoinRow> Joins() const;
    QVector<TViewColRow> Cols() const;
    QString Filtru() const;
    // Posts what is being typed in any of the three tables.
    void PostPending();
    // The design as the tables hold it, pending input posted first.
    TViewDesign Design();
    // Empties the three tables and fills them with the design.
    void SetDesign(const TViewDesign &design);
    TViewColsCatalog &Catalog() { return m_catalog; }

    // The opening steps (import list, design file, catalogue, layout); run once by the first show.
    void Opening();
    void AddJoin();
    void DeleteJoin();
    // Swaps the current join row with the one above (-1) or below (+1); the cursor follows it.
    void MoveJoin(int delta);
    int CurrentJoin() const;
    void SetCurrentJoin(int row);
    void AddColumn();
    void DeleteColumn();
    int CurrentColumn() const;
    void SetCurrentColumn(int row);
    // A double click on a column node of the catalogue adds a column row.
    void TreeDoubleClick(QTreeWidgetItem *item);
    // The OK button: checks, saves and closes, or keeps the window open.
    void OkClick();
    // The checks of the column rows; sets Err, one message per failure.
    void CheckColumns();
    void FillImportList();
    void ImportClick();
    void SetAutocomplete(bool on);
    // Rebuilds the catalogue (refresh button: failures of sub-queries pass on).
    void RefreshCatalog(bool fromButton);
    void RebuildAliases();

    QTreeWidget *Tree = nullptr;
    TVexlDBGrid *GridJoin = nullptr, *GridCols = nullptr;
    QPlainTextEdit *MemoJoinCond = nullptr;
    TSQLMemo *MemoSQL = nullptr, *MemoExpr = nullptr, *MemoFilter = nullptr;
    QLabel *LExpr = nullptr;
    QComboBox *CbImport = nullptr;
    QPushButton *BImport = nullptr, *BOK = nullptr, *BClose = nullptr;
    QPushButton *BJoinAdd = nullptr, *BJoinDel = nullptr, *BJoinUp = nullptr, *BJoinDown = nullptr, *BRefresh = nullptr;
    QPushButton *BColAdd = nullptr, *BColDel = nullptr;
    QCheckBox *CbAutocomplete = nullptr;
    TSQLEditorX *SQLEditorS = nullptr, *SQLEditorE = nullptr;
    TSQLCompletionProposal *ProposalS = nullptr, *ProposalE = nullptr, *ProposalF = nullptr;
    QSplitter *SplitMain = nullptr, *SplitVert = nullptr, *SplitJoin = nullptr, *SplitCols = nullptr;

    TViewColsLayout CurrentLayout() const;
    void ApplyLayout(const TViewColsLayout &sizes);

protected:
    void ReadChild() override;
    void WriteChild() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct TableLink;
    void joinRowChanged();
    void colRowChanged();
    void emptyTables();
    void readDesign(const QString &fileName);
    QString designFile() const;

    std::vector<std::unique_ptr<TableLink>> m_links;
    TViewColsCatalog m_catalog;
    QWidget *m_body = nullptr;
    bool m_opened = false;
    TViewColsLayout m_stored{-1, -1, -1, -1, -1}; // as read from the layout store
};

// Opens the designer for a view of a search form when the user holds the right "COLSUPLIMVIEW".
// True when a new design was saved; the view's supplementary texts are then read again.
bool ExecuteViewColsDesigner(TVexlDBDataViewInfo *view);
