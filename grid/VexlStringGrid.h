#pragma once
// The filter row a form places above a data grid: one row of cells, a fixed first cell above the
// grid's indicator, an editor per cell. The grid wires itself to it and handles its keys and clicks.
#include "VexlColors.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include <functional>

class TVexlStringGrid;

// The row's cell editor, named "Inplace_" + the row's name; a right click in it opens the row's menu.
class TVexlSGridInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    TVexlSGridInplaceEdit(TVexlStringGrid *row, QWidget *parent);
};

class TVexlStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TVexlStringGrid(QWidget *parent = nullptr);
    ~TVexlStringGrid() override;

    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int n);
    int ColCount() const { return columnCount(); }
    void SetColCount(int n);
    // Cell text; the open editor's text for the cell being edited.
    QString Cells(int col) const;
    void SetCells(int col, const QString &text);
    int Col() const { return currentColumn(); }
    void SetCol(int col);
    // The first cell shown after the frozen ones. The row never scrolls: the cells between the
    // frozen ones and the left column are hidden, so that the frozen cells stay over the grid's
    // indicator and fixed columns while the others follow the grid's left column.
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    int FrozenCols() const { return std::max(m_frozenCols, m_fixedCols); }
    void SetFrozenCols(int n);
    void SetColWidth(int col, int width);

    // The editor switched on opens on the current cell when the row takes the focus.
    bool EditorOn() const { return m_editorOn; }
    void SetEditorOn(bool on);
    void ShowEditor();
    TVexlSGridInplaceEdit *Editor() const { return m_editor; }
    TColor RowColor = clWindow;

    // Handlers of the grid that owns the wiring. Key handlers return true when they consumed the key.
    std::function<bool(QKeyEvent *)> OnKeyDown;
    std::function<bool(QKeyEvent *)> OnKeyPress;
    std::function<void(QMouseEvent *)> OnMousePress;
    std::function<void()> OnLeftColChanged, OnExit, OnProcessCodBare;
    // A right click inside the open cell editor (the row's popup instead of the editor's own menu).
    std::function<void()> OnEditorContextMenu;
    // A double click on a cell or in its editor, once the editor's text is in the cell.
    std::function<void()> OnDblClick;
    // The owning grid's cell painter; without one the row paints its cells plainly.
    std::function<void(QPainter *, const QRect &, int col)> OnDrawCell;

    // For the editor's delegate.
    void editorMade(TVexlSGridInplaceEdit *editor);
    bool handleKey(QKeyEvent *event);
    void dblClicked();

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The row wired to a grid has a menu of its own (the right press opened its cell editor): the
    // request ends here and the form's menu does not open over it.
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void focusMoved(QWidget *old, QWidget *now);
    void applyLeftCol();
    int cellWidth(int col) const;
    int m_fixedCols = 1;
    int m_frozenCols = 0;
    int m_leftCol = 1;
    QList<int> m_widths;
    bool m_editorOn = true;
    QPointer<TVexlSGridInplaceEdit> m_editor;
};
