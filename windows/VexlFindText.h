#pragma once
// The framework's find window "Cauta text": one shared dialog that searches the rows of a data grid,
// the rows of a string grid, the text of a rich edit, the nodes of a tree and the columns of a data
// grid by field name. Each kind has a dialog call and a find-next call that repeats the last search
// without the dialog. Data grids are reached through IVexlSearchGrid (VexlGridServices.h).
#include "VexlForms.h"

#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

class QPushButton;
class TVexlActiveCombo;
class TVexlActiveLabel;
class TVexlDataSet;
class TVexlGlassButton;
class TVexlPanel;
class IVexlSearchGrid;

// A pending default text: a search that is given none takes it and clears it.
extern QString LastFindText;

class TFrmFindText : public TVexlTitleForm {
    Q_OBJECT
public:
    enum TFindKind { fkNone, fkGrid, fkString, fkRich, fkTree, fkCol };

    explicit TFrmFindText(QWidget *owner = nullptr);
    ~TFrmFindText() override;

    // The dialog calls return the dialog's modal result (0 when it was not shown); the find-next
    // calls return True on a hit. A data grid is a widget that implements IVexlSearchGrid.
    static int Execute(QObject *ParentFrm, QWidget *grid, const QString &DefText);
    static bool FindNext(QObject *ParentFrm, QWidget *grid);
    static int ExecuteString(QObject *ParentFrm, QTableWidget *grid, const QString &DefText);
    static bool FindStringNext(QObject *ParentFrm, QTableWidget *grid);
    static int ExecuteRich(QObject *ParentFrm, QTextEdit *rich, const QString &DefText);
    static bool FindRichNext(QObject *ParentFrm, QTextEdit *rich);
    static int ExecuteTree(QObject *ParentFrm, QTreeWidget *tree, const QString &DefText);
    static bool FindTreeNext(QObject *ParentFrm, QTreeWidget *tree);
    static int ExecuteCol(QObject *ParentFrm, QWidget *grid, const QString &DefText);
    static bool FindNextCol(QObject *ParentFrm, QWidget *grid);

    // The shared dialog, nullptr until the first dialog call.
    static TFrmFindText *Instance();
    static void FreeInstance();

    // Where the dialog stands over a target (screen rectangle).
    static QPoint Placement(TFindKind kind, const QRect &target, const QSize &dialog, const QRect &screen,
                            int mainFormHeight);

    // ---- buttons (public: the tests press them)
    void bFindClick();
    void bFindNextAllClick();
    void BFindNextClick() { bFindNextAllClick(); }
    void bHomeClick();
    // After a call: no target is kept.
    void ClearTargets();

    // ---- state
    QString FText;
    QString FLastText;
    TVexlDataSet *FDataSet = nullptr;
    int FCurrentCol = 0;
    int FCurrentPos = 0;
    bool FTextFound = false;
    QPointer<QTextEdit> FRich;
    QString FRichSec; // the rich edit's text in upper case
    QPointer<QWidget> FColGrid, FGrid;
    QPointer<QTreeWidget> FTree;
    QPointer<QTableWidget> FSGrid;
    bool FCursorCloned = false;
    QStringList Suplimentare;
    bool SearchTextMode = false;

    QWidget *SearchColGrid() const { return FColGrid; }
    void SetSearchColGrid(QWidget *g) { FColGrid = g; }
    QWidget *SearchGrid() const { return FGrid; }
    void SetSearchGrid(QWidget *g) { FGrid = g; }
    QTableWidget *SearchSGrid() const { return FSGrid; }
    void SetSearchSGrid(QTableWidget *g) { FSGrid = g; }
    QTreeWidget *SearchTree() const { return FTree; }
    void SetSearchTree(QTreeWidget *t) { FTree = t; }
    QTextEdit *SearchRich() const { return FRich; }
    void SetSearchRich(QTextEdit *r) { FRich = r; }

    // ---- the form
    TVexlPanel *PAll = nullptr, *PText = nullptr, *Panel1 = nullptr, *PButt = nullptr, *PEOF = nullptr;
    TVexlActiveCombo *Combo = nullptr;
    TVexlActiveLabel *LEOF = nullptr;
    TVexlGlassButton *bHome = nullptr, *bFindNextAll = nullptr, *BFindNext = nullptr, *bFind = nullptr, *bclose = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void DoShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TFindKind kind() const;
    // The search box's text becomes the search text and heads the history; False when empty.
    bool TakeText();
    bool Search(bool fromStart);
    bool SearchGridRows(bool fromStart);
    bool SearchStringRows(bool fromStart);
    bool SearchRichText(bool fromStart);
    bool SearchTreeNodes(bool fromStart);
    bool SearchColumns(bool fromStart);
    IVexlSearchGrid *grid() const;
    void layoutPanels();

    // After a hit in an extra field the row is done: the next search starts on the next row.
    qint64 m_extraHitBookmark = -1;
    const TVexlDataSet *m_extraHitDataSet = nullptr;
    // Home asked for the next search to start at the first cell itself.
    bool m_fromFirst = false;
};

// Frees the shared dialog (end of the program; tests between cases).
void FreeFindText();
// The framework's tree opens this window on F4 and finds the next node on F5.
void InstallFindText();
