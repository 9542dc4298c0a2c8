/*
 * A table of one row that serves as a line of editable cells above a grid. It scrolls by hiding
 * columns between the frozen ones and a left column, while the real scroll bar is held at zero.
 * Keys arrive either at the grid or, through the delegate's event filter, at the open cell editor,
 * and both ways meet in handleKey, which asks the owner's callbacks first. While a cell is being
 * edited its current text is in the editor, so reading and writing cells looks there as well as at
 * the item.
 */
#include "VexlStringGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {
// Ties the cell editors to the row. The view installs its delegate as event filter on each editor,
// so keys and double clicks made inside an editor, which the grid itself does not receive, are
// passed to the row from here.
class FilterCellDelegate : public QStyledItemDelegate {
public:
    explicit FilterCellDelegate(TVexlStringGrid *row) : QStyledItemDelegate(row), m_row(row) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // No editor is made for a fixed cell, whatever trigger asked for it.
        if (index.column() < m_row->FixedCols())
            return nullptr;
        auto *e = new TVexlSGridInplaceEdit(m_row, parent);
        m_row->editorMade(e);
        return e;
    }
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        // A key the row has handled stops here and reaches neither the line edit nor the
        // delegate's own treatment of Enter, Escape and Tab.
        if (event->type() == QEvent::KeyPress && m_row->handleKey(static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::MouseButtonDblClick)
            m_row->dblClicked();
        return QStyledItemDelegate::eventFilter(obj, event);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        // An owner's draw callback replaces the whole painting of the cell, background and text
        // included.
        if (m_row->OnDrawCell) {
            m_row->OnDrawCell(p, opt.rect, index.column());
            return;
        }
        QStyledItemDelegate::paint(p, opt, index);
    }

private:
    TVexlStringGrid *m_row;
};
} // namespace

TVexlSGridInplaceEdit::TVexlSGridInplaceEdit(TVexlStringGrid *row, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("Inplace_") + row->objectName());
    setFrame(false);
}

TVexlStringGrid::TVexlStringGrid(QWidget *parent) : QTableWidget(1, 1, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setItemDelegate(new FilterCellDelegate(this));
    connect(qApp, &QApplication::focusChanged, this, &TVexlStringGrid::focusMoved);
    verticalHeader()->setDefaultSectionSize(20);
    // The fixed first cell sits over the grid's 11-pixel indicator: no wider minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    // Nothing scrolls the row's contents: a scroll that slips through (a drag at the edge) is
    // turned into a left column.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // Setting the bar back to 0 below emits valueChanged again, and this test ends that second
        // call. Scrolling is per item, so the value counts columns and can be compared with the
        // left column.
        if (v == 0)
            return;
        horizontalScrollBar()->setValue(0);
        if (v > m_leftCol)
            SetLeftCol(v);
    });
    setFixedHeight(22);
}

void TVexlStringGrid::SetFixedCols(int n)
{
    m_fixedCols = std::max(0, n);
    applyLeftCol();
}

void TVexlStringGrid::SetColCount(int n)
{
    // Keeps at least one column beyond the fixed ones: with one fixed column, a request for 0
    // gives 2.
    n = std::max(n, m_fixedCols + 1);
    if (n != columnCount())
        setColumnCount(n);
    applyLeftCol();
}

void TVexlStringGrid::SetColWidth(int col, int width)
{
    if (col < 0)
        return;
    // Widths are remembered apart from the header, which reports 0 for a hidden column. Gaps are
    // filled with -1 for "not set": a first call for column 3 with width 50 stores -1, -1, -1, 50.
    if (col >= m_widths.size())
        m_widths.resize(col + 1, -1);
    m_widths[col] = width;
    setColumnWidth(col, width);
}

int TVexlStringGrid::cellWidth(int col) const
{
    if (!isColumnHidden(col))
        return columnWidth(col);
    // A hidden column gives the width it would have when shown, or the header's default if none
    // was set.
    return col < m_widths.size() && m_widths[col] >= 0 ? m_widths[col] : horizontalHeader()->defaultSectionSize();
}

void TVexlStringGrid::SetFrozenCols(int n)
{
    m_frozenCols = std::max(0, n);
    applyLeftCol();
}

void TVexlStringGrid::applyLeftCol()
{
    const int first = FrozenCols();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With 2 frozen columns out of 8, a left column of 0 becomes 2 and one of 20 becomes
    // 7. A left column of 5 hides columns 2, 3 and 4.
    m_leftCol = std::clamp(m_leftCol, first, std::max(first, columnCount() - 1));
    for (int c = 0; c < columnCount(); ++c) {
        const bool hide = c >= first && c < m_leftCol;
        if (isColumnHidden(c) != hide)
            setColumnHidden(c, hide);
    }
    horizontalScrollBar()->setValue(0);
}

QString TVexlStringGrid::Cells(int col) const
{
    // During editing the item still holds the text from before, so the editor is asked instead. A
    // cell that has no item reads as empty.
    if (m_editor && currentColumn() == col && state() == QAbstractItemView::EditingState)
        return m_editor->text();
    const QTableWidgetItem *it = item(0, col);
    return it ? it->text() : QString();
}

void TVexlStringGrid::SetCells(int col, const QString &text)
{
    if (col < 0 || col >= columnCount())
        return;
    // The open editor is changed along with the item, since its text would otherwise overwrite the
    // new one when it is committed.
    if (m_editor && currentColumn() == col && state() == QAbstractItemView::EditingState)
        m_editor->setText(text);
    QTableWidgetItem *it = item(0, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(0, col, it);
    }
    it->setText(text);
}

void TVexlStringGrid::SetCol(int col)
{
    if (col >= 0 && col < columnCount())
        setCurrentCell(0, col);
}

void TVexlStringGrid::SetLeftCol(int col)
{
    const int old = m_leftCol;
    m_leftCol = col;
    applyLeftCol();
    // Compared after clamping, so a request beyond either end that changes nothing is not
    // reported. The other setters call applyLeftCol directly and do not report a shift.
    if (m_leftCol != old && OnLeftColChanged)
        OnLeftColChanged();
}

// Replaces the toolkit's scrolling: it picks the smallest move of the left column that shows the
// cell, and ignores the hint.
void TVexlStringGrid::scrollTo(const QModelIndex &index, ScrollHint)
{
    if (!index.isValid())
        return;
    const int col = index.column();
    const int first = FrozenCols();
    if (col < first) {
        SetLeftCol(first);
        return;
    }
    int frozen = 0;
    for (int c = 0; c < first && c < columnCount(); ++c)
        frozen += columnWidth(c);
    // Right edge of the target cell if the given column were the left one. It uses cellWidth
    // because some of these columns may be hidden now and would otherwise count as 0.
    const auto rightEdge = [&](int left) {
        int x = frozen;
        for (int c = left; c <= col; ++c)
            x += cellWidth(c);
        return x;
    };
    int left = std::min(m_leftCol, col);
    // With a viewport of 200, 20 for the frozen cells and columns of 60, going from left column 2
    // to cell 6 tries edges 320, 260 and 200 and stops at left column 4. A cell wider than the
    // room left ends as the left column itself.
    while (left < col && rightEdge(left) > viewport()->width())
        ++left;
    SetLeftCol(left);
}

QModelIndex TVexlStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The toolkit steps over hidden cells; the cell left of the left column is the one to go to.
    const int cur = currentColumn();
    // Only this direction needs help, because the columns applyLeftCol hides lie to the left of
    // the left column. With no current cell the column is -1 and the test fails.
    if ((action == MoveLeft || action == MovePrevious) && cur - 1 >= FrozenCols() && isColumnHidden(cur - 1))
        return model()->index(0, cur - 1);
    return QTableWidget::moveCursor(action, modifiers);
}

void TVexlStringGrid::wheelEvent(QWheelEvent *event)
{
    const QPoint d = event->angleDelta();
    // Only a mainly sideways turn moves the row, by one column per event whatever its size. A
    // vertical one goes on to the base class.
    if (d.x() != 0 && std::abs(d.x()) >= std::abs(d.y())) {
        SetLeftCol(m_leftCol + (d.x() < 0 ? 1 : -1));
        event->accept();
        return;
    }
    QTableWidget::wheelEvent(event);
}

void TVexlStringGrid::SetEditorOn(bool on)
{
    m_editorOn = on;
    // Two locks are needed: the triggers stop the toolkit from opening an editor on clicks and
    // keys, and m_editorOn stops ShowEditor, which does not depend on them.
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    if (!on && state() == QAbstractItemView::EditingState && m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::SubmitModelCache);
}

void TVexlStringGrid::ShowEditor()
{
    if (!m_editorOn || currentColumn() < m_fixedCols)
        return;
    // editItem needs an item to work on, and an untouched cell has none.
    if (!item(0, currentColumn()))
        setItem(0, currentColumn(), new QTableWidgetItem);
    if (state() != QAbstractItemView::EditingState)
        editItem(item(0, currentColumn()));
}

// Called by the delegate for each new editor. The custom policy replaces the line edit's standard
// menu with the owner's callback.
void TVexlStringGrid::editorMade(TVexlSGridInplaceEdit *editor)
{
    m_editor = editor;
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this] {
        if (OnEditorContextMenu)
            OnEditorContextMenu();
    });
}

// Returns true when the key is used up and must go no further. OnKeyDown sees every key first.
// OnKeyPress gets only keys that carry text, plus Enter and Escape, so arrow keys go back to the
// toolkit.
bool TVexlStringGrid::handleKey(QKeyEvent *event)
{
    if (OnKeyDown && OnKeyDown(event))
        return true;
    // Tab and Shift+Tab move between the cells; they are no characters for the cell's key check.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_editor &&
        state() == QAbstractItemView::EditingState) {
        // The typed text is put into the item before OnKeyPress runs, so it is kept even if that
        // handler closes the editor.
        if (QTableWidgetItem *it = item(0, currentColumn()))
            it->setText(m_editor->text());
    }
    if (!event->text().isEmpty() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
        return OnKeyPress && OnKeyPress(event);
    return false;
}

void TVexlStringGrid::keyPressEvent(QKeyEvent *event)
{
    // A character typed on a closed cell opens its editor and goes there, so that it is checked once.
    const QString text = event->text();
    if (!text.isEmpty() && text[0].isPrint() && m_editorOn && currentColumn() >= m_fixedCols &&
        state() != QAbstractItemView::EditingState && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        ShowEditor();
        if (m_editor) {
            // The typed character replaces the old content: "abc" and the key x give "x". Sent to
            // the editor, the event passes the delegate's filter and so reaches handleKey there,
            // which is why this method returns without calling it.
            m_editor->clear();
            QApplication::sendEvent(m_editor, event);
            return;
        }
    }
    if (handleKey(event))
        return;
    QTableWidget::keyPressEvent(event);
}


void TVexlStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (OnMousePress)
        OnMousePress(event);
    // A right click goes to OnMousePress alone. The toolkit does not see it, so it neither changes
    // the current cell nor opens an editor.
    if (event->button() == Qt::RightButton)
        return;
    QTableWidget::mousePressEvent(event);
    // A click on the cell already current opens its editor at once: the toolkit would wait out the
    // double-click interval first and drop the keys typed meanwhile.
    if (event->button() == Qt::LeftButton && state() != QAbstractItemView::EditingState) {
        const QModelIndex at = indexAt(event->position().toPoint());
        // The base call above has already made the clicked cell current, so a first click on
        // another cell can pass this test too.
        if (at.isValid() && at == currentIndex())
            ShowEditor();
    }
}

void TVexlStringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // With a press callback the right click has been dealt with there, and accepting the event
    // keeps it from travelling on to the parent.
    if (OnMousePress)
        event->accept();
    else
        QTableWidget::contextMenuEvent(event);
}

void TVexlStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    dblClicked();
}

// Reached from the grid's own double click and, through the delegate, from one inside the open
// editor. The text is saved to the item first, because the queued handler runs later, when the
// editor may be closed.
void TVexlStringGrid::dblClicked()
{
    if (!OnDblClick)
        return;
    if (m_editor && state() == QAbstractItemView::EditingState)
        if (QTableWidgetItem *it = item(0, currentColumn()))
            it->setText(m_editor->text());
    // After the click: the handler may reopen the view and the editor with it.
    QMetaObject::invokeMethod(this, OnDblClick, Qt::QueuedConnection);
}

void TVexlStringGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
}

// OnExit is not raised here: opening a cell editor also takes the focus from the grid, and that is
// no exit. focusMoved makes the distinction.
void TVexlStringGrid::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
}

// Qt would drop this connection only in the QObject destructor, which runs after QWidget's. By
// then focusMoved would use an OnExit that is already destroyed.
TVexlStringGrid::~TVexlStringGrid()
{
    // QWidget's own destructor moves the focus away, after this part of the object is gone
    disconnect(qApp, &QApplication::focusChanged, this, &TVexlStringGrid::focusMoved);
}

void TVexlStringGrid::focusMoved(QWidget *old, QWidget *now)
{
    // The row is left when the focus goes from it or its cell editor to anything outside.
    const bool wasIn = old && (old == this || isAncestorOf(old));
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (wasIn && !isIn && OnExit)
        OnExit();
}
