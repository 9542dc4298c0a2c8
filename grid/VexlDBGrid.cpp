/*
 * Runs a scrolling grid over a data set: geometry, current cell, in-place editing, key-based row
 * selection, column widths and the services other controls call. Data set events arrive through
 * TVexlDBGridDataLink, whose handlers pass them to the grid's Link methods; these rebuild columns,
 * pull the current record into view and refresh the editor. Typed text goes the other way, from
 * SetEditText into FEditText_ and, when the link asks for it, through UpdateData into the field.
 * Grid column numbers include the indicator, so they equal a data column's index plus
 * IndicatorOffset(), while m_topRec is the 1-based record drawn in the first data row.
 */
#include "VexlDBGrid.h"

#include "CalcExpression.h"
#include "DataSources.h"
#include "DbUtils.h"
#include "FieldKeys.h"
#include "DesignMarks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "Recorder.h"
#include "StringRoutines.h"
#include "VexlException.h"
#include "VexlFindText.h"
#include "VexlGlobalException.h"
#include "VexlPaletteDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

// These hooks are shared by every grid in the process and can be replaced at run time.
// LookupButtonHook starts empty, so EditButtonClick tests it before calling.
std::function<void()> TVexlDBCustomGrid::Beep = [] { QApplication::beep(); };
std::function<void(TVexlDBColumn *)> TVexlDBCustomGrid::LookupButtonHook;
std::function<TColor(TColor)> TVexlDBCustomGrid::ChooseColor = ColorFromRightClick;

namespace {
class StateLink : public TVexlDataLink {
};

// Time counts as a date here, so time fields too get the month and year completion in
// DoBeforeUpdateData and the date message in DoErrorUpdateData.
bool isDateType(TFieldType t)
{
    return t == TFieldType::Date || t == TFieldType::DateTime || t == TFieldType::Time;
}
} // namespace

// ---- data link

void TVexlDBGridDataLink::ActiveChanged()
{
    // Text typed for the previous state of the data set must not be written into the new one, so
    // the pending mark goes before the grid reacts.
    FModified_ = false;
    m_grid->LinkActive();
}

void TVexlDBGridDataLink::DataSetChanged()
{
    FModified_ = false;
    m_grid->LinkDataChanged();
    m_grid->UpdateGridWidth();
}

void TVexlDBGridDataLink::DataSetScrolled(int)
{
    m_grid->LinkScrolled();
}

// A changed value moves no records, so a repaint is enough. The field now holds its own new value,
// and the text in the editor no longer counts as pending.
void TVexlDBGridDataLink::RecordChanged(TVexlField *)
{
    m_grid->viewport()->update();
    FModified_ = false;
}

void TVexlDBGridDataLink::EditingChanged()
{
    m_grid->LinkEditingChanged();
}

void TVexlDBGridDataLink::LayoutChanged()
{
    m_grid->LinkDataChanged();
}

void TVexlDBGridDataLink::UpdateData()
{
    // Writing the field can notify the links and lead back here, so a call made during an update
    // returns at once. Without a pending change nothing is written, which keeps an untouched cell
    // from rewriting its field.
    if (FInUpdateData_ || !FModified_)
        return;
    FInUpdateData_ = true;
    // A working copy: the before-update step may complete, calculate or normalize it, and that
    // result, not the raw typing, goes into the field.
    QString text = m_grid->FEditText_;
    try {
        m_grid->DoBeforeUpdateData(text);
        if (TVexlField *f = m_grid->SelectedField())
            f->SetAsString(text);
        m_grid->DoAfterUpdateData(text);
        // Reached once the write and the after-update handler have both succeeded; an exception
        // from either jumps over it to the error path.
        FModified_ = false;
        FInUpdateData_ = false;
    } catch (...) {
        // The guard is released first because DoErrorUpdateData leaves by throwing. Set after that
        // call, it would stay raised and block every later update.
        FInUpdateData_ = false;
        m_grid->DoErrorUpdateData(text); // ends in a silent abort: the cell stays modified
    }
}

// ---- grid

TVexlDBCustomGrid::TVexlDBCustomGrid(QWidget *owner) : QAbstractScrollArea(owner)
{
    // 1
    SetSeparatorColumn(-1);
    AutoAppendOnMove = true;
    AllowedOps = aoInsert | aoDelete;
    FHeightFactor = 0;
    // 2-3
    m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                dgConfirmDelete | dgCancelOnExit | dgTitleClick | dgTitleHotTrack;
    // A grid inside a window with a font of its own keeps that font; any other starts at 11 pixels.
    bool parentFont = false;
    // Climbs the parents until one has a font set explicitly; the search ends there or at the top
    // of the chain.
    for (QWidget *w = owner; w && !parentFont; w = w->parentWidget())
        parentFont = w->testAttribute(Qt::WA_SetFont);
    QFont f = font();
    if (!parentFont) {
        f.setPixelSize(11);
        setFont(f);
    }
    TitleFont = f;
    // 6
    FStateDataLink = std::make_unique<StateLink>();
    AcquireCellBitmap();
    // Text height plus four pixels of room: a 13-pixel font gives 17-pixel rows. changeEvent
    // repeats the same sum when the font changes.
    DefaultRowHeight = QFontMetrics(f).height() + 4;
    // 8
    OldGridColor = Color;
    // 9: the hint panel
    WTXT = new QFrame(viewport());
    WTXT->setObjectName(QStringLiteral("WTXT"));
    WTXT->setAutoFillBackground(true);
    QPalette pal = WTXT->palette();
    pal.setColor(QPalette::Window, QColor(128, 255, 128));
    WTXT->setPalette(pal);
    WTXT->setFrameShape(QFrame::Box);
    WTXT->hide();
    MsgLabel = new QLabel(WTXT);
    MsgLabel->setObjectName(QStringLiteral("Message"));
    MsgLabel->setTextFormat(Qt::PlainText); // cell texts and remarks as they stand, never as markup
    QFont bold = MsgLabel->font();
    bold.setBold(true);
    MsgLabel->setFont(bold);
    MsgLabel->move(12, 12);
    // The label lies on top of the frame and receives the events over its own area, so both have
    // to be watched for the grid to see everything that happens on the panel.
    WTXT->installEventFilter(this);
    MsgLabel->installEventFilter(this);
    // 10
    BarSelect = true;
    LinesColor = 0xAAAAAA;
    SelColor = 0x9FD258; // RGB(88, 210, 159)
    // 11
    m_options &= ~dgCancelOnExit;
    // 12
    ColLineWidth = (m_options & dgColLines) ? GridLineWidth : 0;
    // FFixDim is the part of the grid's width that data columns cannot use: scroll bar, four line
    // widths, indicator and border. With a 17-pixel bar, 1-pixel lines and the indicator it is 17
    // + 4 + 11 + 2 = 34. ExpandToGridWidth and ShowHideSeparatorCol subtract it from the width.
    FFixDim = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * ColLineWidth;
    FFix0 = 0;
    if (m_options & dgIndicator) {
        FFixDim += 11;
        FFix0 = 11;
    }
    FFixDim += 2; // single border
    // 13
    Prefix = QStringLiteral("VXL_DBGrid");

    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The bar stays even when all records fit, because FFixDim counts its width unconditionally.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollTimer.setInterval(50);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { scrollTimerTick(); });
    // Both are grid column numbers, indicator included: the current cell starts on the first data
    // column, and scrolling starts after the fixed ones.
    m_col = IndicatorOffset();
    m_leftCol = FixedColsCount();
}

TVexlDBCustomGrid::~TVexlDBCustomGrid()
{
    FMultiSelectColl.reset();
    // the data set outlives the grid: its filter must not call back into it
    if (FFilterListMade && DataSet() && DataSet()->FilterRecord()) {
        // Done only when the grid itself made the filter. Refiltering afterwards brings back the
        // records that filter was holding out.
        DataSet()->SetFilterRecord(nullptr);
        DataSet()->Refilter();
    }
    if (ColumnEditorCallBack)
        ColumnEditorCallBack(this, cemFree);
    // the filter row may outlive the grid: its hooks call back into it
    if (FFilterGrid) {
        FFilterGrid->OnKeyPress = nullptr;
        FFilterGrid->OnKeyDown = nullptr;
        FFilterGrid->OnMousePress = nullptr;
        FFilterGrid->OnExit = nullptr;
        FFilterGrid->OnEditorContextMenu = nullptr;
        FFilterGrid->OnLeftColChanged = nullptr;
        FFilterGrid->OnDrawCell = nullptr;
    }
    // The links let go of their sources while the columns still exist, since link notifications
    // end in LinkActive, which walks the columns.
    FStateDataLink->SetDataSource(nullptr);
    FDataLink.SetDataSource(nullptr);
    m_columns.clear();
    ReleaseCellBitmap();
}

void TVexlDBCustomGrid::SetDataSource(TVexlDataSource *source)
{
    FDataLink.SetDataSource(source);
    LinkActive();
}

void TVexlDBCustomGrid::SetOptions(TDBGridOptions options)
{
    // Read before the options change: m_col and m_leftCol include the indicator and must shift
    // with it. If the offset drops from 1 to 0, a current column 3 becomes 2 and is still the same
    // data column.
    const int oldInd = IndicatorOffset();
    m_options = options;
    ColLineWidth = (m_options & dgColLines) ? GridLineWidth : 0;
    m_col = std::max(IndicatorOffset(), m_col - oldInd + IndicatorOffset());
    m_leftCol = std::max(m_leftCol - oldInd + IndicatorOffset(), FixedColsCount());
    syncScrollBars();
    viewport()->update();
    FilterRowFollowLeftCol();
}

// Answers null for an index out of range, including the -1 that stands for no separator column;
// callers test the pointer instead of checking the range themselves.
TVexlDBColumn *TVexlDBCustomGrid::Column(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_columns[size_t(index)].get() : nullptr;
}

TVexlDBColumn *TVexlDBCustomGrid::AddColumn(const QString &fieldName)
{
    // Columns generated from the fields give way to the first one added by hand. From then on the
    // set is explicit and buildDefaultColumns leaves it alone.
    if (m_defaultColumns) {
        m_columns.clear();
        m_defaultColumns = false;
    }
    // The grid owns the column through m_columns; the returned pointer is for use and must not be
    // deleted by the caller.
    auto *c = new TVexlDBColumn(this);
    m_columns.emplace_back(c);
    if (!fieldName.isEmpty())
        c->SetFieldName(fieldName);
    if (TVexlField *f = c->Field()) {
        // Room for at least 8 characters plus 6 pixels, held between 40 and 200. At 6 pixels a
        // character, a field of size 20 gets 126 pixels, one of size 0 gets 54 and one of size 50
        // stops at 200.
        c->SetWidth(std::max(40, std::min(200, QFontMetrics(c->Font).averageCharWidth() * std::max(f->Size(), 8) + 6)));
        c->ReadOnly = f->ReadOnly;
    }
    syncScrollBars();
    viewport()->update();
    return c;
}

void TVexlDBCustomGrid::ClearColumns()
{
    HideEditor();
    // Both point into the collection about to be destroyed, so they are dropped before it.
    FSortedColumn = nullptr;
    FLastMouseDownColumn = nullptr;
    m_columns.clear();
    m_defaultColumns = false;
    syncScrollBars();
    UpdateGridWidth(); // the whole collection changed
}

void TVexlDBCustomGrid::buildDefaultColumns()
{
    TVexlDataSet *ds = DataSet();
    // Needs an open data set, and never touches columns added by hand. An empty collection does
    // qualify, so after ClearColumns the next data notification generates columns again.
    if (!ds || !ds->Active() || (!m_columns.empty() && !m_defaultColumns))
        return;
    if (m_defaultColumns && ColumnCount() == ds->FieldCount())
        return;
    m_columns.clear();
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TVexlField *f = ds->Fields(i);
        if (!f->Visible)
            continue;
        auto *c = new TVexlDBColumn(this);
        m_columns.emplace_back(c);
        c->SetFieldName(f->FieldName());
        // An explicit display width wins. Otherwise the field size is used, 10 when it is zero,
        // held to 4 through 30: size 50 gives 30 characters, which at 6 pixels each plus 8 makes a
        // column of 188.
        const int chars = f->DisplayWidth ? f->DisplayWidth : std::clamp(f->Size() ? f->Size() : 10, 4, 30);
        const QFontMetrics fm(c->Font);
        // Numbers stand right-aligned as the toolkit's numeric fields do, in a column measured in
        // digits, which are wider than the average letter: a ten-digit code shows whole.
        const TFieldType type = f->DataType();
        const bool number = type == TFieldType::SmallInt || type == TFieldType::Integer || type == TFieldType::LargeInt ||
                            type == TFieldType::Float || type == TFieldType::Decimal;
        if (number)
            c->Alignment = Qt::AlignRight;
        const int charWidth = number ? std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0'))) : fm.averageCharWidth();
        c->SetWidth(charWidth * chars + 8);
        c->ReadOnly = f->ReadOnly;
    }
    m_defaultColumns = true;
    UpdateGridWidth(); // the whole collection changed
}

// Field names compare without regard to case; with two columns on one field the leftmost is
// returned, and null when there is none.
TVexlDBColumn *TVexlDBCustomGrid::GetColumnByFieldName(const QString &fieldName) const
{
    for (const auto &c : m_columns)
        if (QString::compare(c->FieldName(), fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

void TVexlDBCustomGrid::MoveColumnTo(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || fromIndex >= ColumnCount() || toIndex < 0 || toIndex >= ColumnCount() || fromIndex == toIndex)
        return;
    // Kept as a pointer because the index is about to change; moving the owning pointer inside the
    // vector leaves the column object at the same address.
    TVexlDBColumn *current = SelColumn();
    auto c = std::move(m_columns[size_t(fromIndex)]);
    m_columns.erase(m_columns.begin() + fromIndex);
    // The target index counts after the removal. Moving 1 to 3 in A B C D first leaves A C D and
    // then gives A C D B.
    m_columns.insert(m_columns.begin() + toIndex, std::move(c));
    // The current cell stays on the column it was on.
    if (current)
        m_col = current->Index() + IndicatorOffset();
    HideEditor();
    viewport()->update();
    if (OnColumnMoved)
        OnColumnMoved(this, fromIndex, toIndex);
}

void TVexlDBCustomGrid::ColumnChanged(TVexlDBColumn *)
{
    // While the grid is loading, columns change one after another; the filter row, scroll bars and
    // painting are left alone until that is over.
    if (Loading)
        return;
    // The filter row's cells keep to the columns below them, whatever changed their widths.
    ResizeFilterColumns();
    syncScrollBars();
    viewport()->update();
}

// ---- geometry

int TVexlDBCustomGrid::GridColWidth(int aCol) const
{
    if (aCol < IndicatorOffset())
        return 11;
    // A column that is not showing keeps its number but has width 0. GetCellRect and its callers
    // read that as no cell at all, with no separating line either.
    TVexlDBColumn *c = Column(aCol - IndicatorOffset());
    return c && c->Showing() ? c->Width() : 0;
}

int TVexlDBCustomGrid::RowHeightOf() const
{
    return RowHeights(TitleOffset());
}

int TVexlDBCustomGrid::TitleRowHeight() const
{
    return TitleOffset() ? DefaultRowHeight + 2 : 0;
}

// m_rowHeights is indexed by grid row, title included. An index past its end or a stored 0 means
// the default height.
int TVexlDBCustomGrid::RowHeights(int aRow) const
{
    if (aRow < TitleOffset())
        return TitleRowHeight();
    return size_t(aRow) < m_rowHeights.size() && m_rowHeights[size_t(aRow)] > 0 ? m_rowHeights[size_t(aRow)]
                                                                                : DefaultRowHeight;
}

// The title row cannot be resized here, and heights of zero or less are ignored, which keeps the
// loops that add up row heights moving forward. Growing the table fills the skipped rows with 0,
// the default.
void TVexlDBCustomGrid::SetRowHeight(int aRow, int height)
{
    if (aRow < TitleOffset() || height <= 0 || RowHeights(aRow) == height)
        return;
    if (m_rowHeights.size() <= size_t(aRow))
        m_rowHeights.resize(size_t(aRow) + 1, 0);
    m_rowHeights[size_t(aRow)] = height;
    viewport()->update();
}

// With uniform rows the position is a plain product. For a title of 19, rows of 17 and a title
// offset of 1, row 3 starts at 19 + 2 * 17 = 53. Once a row has its own height, the rows above are
// added up one by one.
int TVexlDBCustomGrid::RowTop(int aRow) const
{
    if (aRow < TitleOffset())
        return 0;
    int y = TitleRowHeight();
    if (m_rowHeights.empty())
        return y + (aRow - TitleOffset()) * DefaultRowHeight;
    for (int r = TitleOffset(); r < aRow; ++r)
        y += RowHeights(r);
    return y;
}

// Only rows that fit completely are counted: 200 pixels less a 19-pixel title leave 181, which
// holds 10 rows of 17. The answer is at least 1, so paging and the scroll range still work in a
// very low grid.
int TVexlDBCustomGrid::VisibleDataRows() const
{
    const int bottom = viewport()->height();
    if (m_rowHeights.empty())
        return std::max(1, (bottom - TitleRowHeight()) / std::max(1, DefaultRowHeight));
    int rows = 0;
    for (int r = TitleOffset(), y = TitleRowHeight(); y + RowHeights(r) <= bottom; y += RowHeights(r), ++r)
        ++rows;
    return std::max(1, rows);
}

// Turns a 0-based row of the window into a 1-based record number, with 0 for no record. With
// m_topRec at 5, data row 2 is record 7, or 0 if the data set holds only 6.
int TVexlDBCustomGrid::RecNoOfDataRow(int dataRow) const
{
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active() || dataRow < 0)
        return 0;
    const int rec = m_topRec + dataRow;
    return rec <= const_cast<TVexlDataSet *>(ds)->RecordCount() ? rec : 0;
}

int TVexlDBCustomGrid::Row() const
{
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return TitleOffset();
    // A current record above the window is reported as the first data row. One below it gives a
    // row number past the visible ones, whose rectangle lies under the viewport.
    return TitleOffset() + std::max(0, ds->RecNo() - m_topRec);
}

QRect TVexlDBCustomGrid::GetCellRect(int aCol, int aRow) const
{
    if (aCol < 0 || aCol >= GridColCount() || aRow < 0)
        return QRect();
    int x = 0;
    const int fixed = FixedColsCount();
    if (aCol < fixed) {
        for (int c = 0; c < aCol; ++c)
            if (int w = GridColWidth(c))
                x += w + ColLineWidth;
    } else {
        // Scrolled out to the left, behind the fixed columns. The empty rectangle is also the
        // answer for a hidden column or a number out of range, so callers test isEmpty() before
        // using it.
        if (aCol < m_leftCol)
            return QRect();
        // The scrolled part begins after the fixed columns. With an 11-pixel indicator as the only
        // fixed column, 1-pixel lines and a 50-pixel left column, that column starts at 12 and the
        // next one at 63.
        for (int c = 0; c < fixed; ++c)
            if (int w = GridColWidth(c))
                x += w + ColLineWidth;
        for (int c = m_leftCol; c < aCol; ++c)
            if (int w = GridColWidth(c))
                x += w + ColLineWidth;
    }
    const int w = GridColWidth(aCol);
    if (w <= 0)
        return QRect();
    int y, h;
    if (aRow < TitleOffset()) {
        y = 0;
        h = TitleRowHeight();
    } else {
        y = RowTop(aRow);
        h = RowHeights(aRow);
    }
    return QRect(x, y, w, h);
}

void TVexlDBCustomGrid::MouseToCell(int x, int y, int &aCol, int &aRow) const
{
    aCol = -1;
    aRow = -1;
    for (int c = 0; c < GridColCount(); ++c) {
        const QRect r = GetCellRect(c, TitleOffset() ? 0 : TitleOffset());
        // The line to the right of a cell belongs to it: a cell at 12 that is 50 wide, with a
        // 1-pixel line, takes x from 12 to 62.
        if (!r.isEmpty() && x >= r.left() && x < r.right() + 1 + ColLineWidth) {
            aCol = c;
            break;
        }
    }
    if (y < TitleRowHeight())
        aRow = 0;
    else {
        int dataRow = (y - TitleRowHeight()) / std::max(1, DefaultRowHeight);
        if (!m_rowHeights.empty()) {
            dataRow = 0;
            // With individual heights the row is found by walking down from the title until the
            // next row would begin below y.
            for (int top = TitleRowHeight(); y >= top + RowHeights(dataRow + TitleOffset()); ++dataRow)
                top += RowHeights(dataRow + TitleOffset());
        }
        // Below the last record aRow stays -1 while aCol may still be set, so callers have to
        // check both.
        if (RecNoOfDataRow(dataRow) > 0)
            aRow = dataRow + TitleOffset();
    }
    if (aCol < 0)
        aRow = -1;
}

void TVexlDBCustomGrid::SetLeftCol(int col)
{
    // The inner max keeps the upper bound from falling under the lower one when every column is
    // fixed; std::clamp is undefined for crossed bounds.
    col = std::clamp(col, FixedColsCount(), std::max(FixedColsCount(), GridColCount() - 1));
    if (col == m_leftCol)
        return;
    m_leftCol = col;
    syncScrollBars();
    viewport()->update();
    FilterRowFollowLeftCol();
}

void TVexlDBCustomGrid::FilterRowFollowLeftCol()
{
    if (!FFilterGrid || SkipLeftChangeF)
        return;
    // The filter row's own left-column hook leads back to the grid, and this mark stops the two
    // from scrolling each other in a circle.
    SkipLeftChangeF = true;
    // The row keeps its first cell and the cells over the grid's fixed data columns in place.
    FFilterGrid->SetFrozenCols(FFixedCols > 0 ? FilterColAfterColumn(FFixedCols - 1) : FFilterGrid->FixedCols());
    const int index = m_leftCol - IndicatorOffset();
    TVexlDBColumn *c = Column(index);
    // A hidden left column has no cell of its own: the row starts at the next shown one.
    const int fc = c && c->Visible() ? FilterColOfColumn(index) : FilterColAfterColumn(index);
    FFilterGrid->SetLeftCol(fc);
    SkipLeftChangeF = false;
}

// The first column after the fixed ones, or the last column if all are fixed: with 4 grid columns
// and a fixed count of 4 the answer is 3. It never falls on the indicator.
int TVexlDBCustomGrid::FirstFreeCol() const
{
    return std::min(FixedColsCount(), std::max(IndicatorOffset(), GridColCount() - 1));
}

void TVexlDBCustomGrid::SetCol(int col)
{
    // A fixed column is never the current cell: the first one after them is.
    col = std::clamp(col, FirstFreeCol(), std::max(FirstFreeCol(), GridColCount() - 1));
    if (col == m_col)
        return;
    // Hidden while m_col still names the old column, because SelColumn and SelectedField depend on
    // it and anything set off by closing the editor must still reach the cell being left.
    HideEditor();
    m_col = col;
    const int oldLeft = m_leftCol;
    if (m_col >= FixedColsCount()) {
        if (m_col < m_leftCol)
            m_leftCol = m_col;
        // Scrolls one column at a time until the right edge of the current cell fits. It stops
        // when the cell is itself the leftmost, so a column wider than the viewport shows from its
        // left edge.
        while (m_leftCol < m_col && GetCellRect(m_col, TitleOffset()).right() > viewport()->width())
            ++m_leftCol;
        // A hidden column has an empty rectangle, which the loop above takes as fitting; the
        // scroll position then goes straight to its number.
        if (GetCellRect(m_col, TitleOffset()).isEmpty() && m_leftCol < m_col)
            m_leftCol = m_col;
    }
    syncScrollBars();
    viewport()->update();
    if (m_leftCol != oldLeft)
        FilterRowFollowLeftCol();
}

void TVexlDBCustomGrid::SetCurCol(int v)
{
    if (v == m_col)
        return;
    // An exception raised while leaving the cell goes no further. SetCol hides the editor before
    // it assigns m_col, so a failure there leaves the current column as it was.
    try {
        SetCol(v);
    } catch (...) {
    }
}

TVexlField *TVexlDBCustomGrid::SelectedField() const
{
    TVexlDBColumn *c = SelColumn();
    return c ? c->Field() : nullptr;
}

void TVexlDBCustomGrid::syncScrollBars()
{
    TVexlDataSet *ds = DataSet();
    const int count = ds && ds->Active() ? ds->RecordCount() : 0;
    const int vis = VisibleDataRows();
    QScrollBar *v = verticalScrollBar();
    // Setting a bar's value would otherwise signal into scrollContentsBy, which hides the editor.
    // The vertical bar holds m_topRec itself: 100 records with 10 visible rows give a range of 1
    // to 91. The horizontal bar holds a grid column number.
    const QSignalBlocker b1(v);
    v->setRange(1, std::max(1, count - vis + 1));
    v->setPageStep(vis);
    v->setValue(m_topRec);
    QScrollBar *h = horizontalScrollBar();
    const QSignalBlocker b2(h);
    h->setRange(FixedColsCount(), std::max(FixedColsCount(), GridColCount() - 1));
    h->setValue(m_leftCol);
}

// The pixel deltas are ignored, since the bars already hold a record and a column number. Only the
// window moves, not the data set's current record; the editor is hidden because its cell no longer
// lies under it.
void TVexlDBCustomGrid::scrollContentsBy(int, int)
{
    const int oldLeft = m_leftCol;
    m_topRec = std::max(1, verticalScrollBar()->value());
    m_leftCol = std::max(FixedColsCount(), horizontalScrollBar()->value());
    HideEditor();
    viewport()->update();
    if (m_leftCol != oldLeft)
        FilterRowFollowLeftCol();
}

void TVexlDBCustomGrid::makeCurrentVisible()
{
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    const int rec = ds->RecNo();
    const int count = ds->RecordCount();
    const int vis = VisibleDataRows();
    // Moves the window by the least that shows the record. With 10 visible rows and the top at 1,
    // record 15 puts the top at 6.
    if (rec < m_topRec)
        m_topRec = std::max(1, rec);
    else if (rec >= m_topRec + vis)
        m_topRec = rec - vis + 1;
    // Rows past the end are not left empty while records above are hidden.
    m_topRec = std::max(1, std::min(m_topRec, count - vis + 1));
    syncScrollBars();
}

void TVexlDBCustomGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Row heights come first, because the number of visible rows, and with it the scroll position,
    // is worked out from them.
    SetRowHeights();
    makeCurrentVisible();
    syncScrollBars();
    DesignSelectionMoved(this, fSelectat, m_grips, m_marker);
}

void TVexlDBCustomGrid::moveEvent(QMoveEvent *event)
{
    QAbstractScrollArea::moveEvent(event);
    DesignSelectionMoved(this, fSelectat, m_grips, m_marker);
}

int TVexlDBCustomGrid::DesignHitTest(const QPoint &screenPoint) const
{
    return m_designResize.HitTest(screenPoint, fSelectat);
}


// ---- link steps

void TVexlDBCustomGrid::LinkActive()
{
    TVexlDataSet *ds = DataSet();
    if (ds && ds->Active())
        buildDefaultColumns();
    else
        HideEditor();
    // The old position means nothing in a newly opened or closed data set; makeCurrentVisible
    // below moves on from 1 to the current record.
    m_topRec = 1;
    ApplyReadOnlyOnEmpty();
    for (int i = 0; i < ColumnCount(); ++i)
        Column(i)->UpdateFieldLink();
    // The limit on fixed columns depends on the columns that exist and is applied only with an
    // open data set, so the wanted number is checked again here.
    if (FFixedCols > 0)
        SetNewFixedCols(FFixedCols);
    makeCurrentVisible();
    viewport()->update();
}

void TVexlDBCustomGrid::LinkDataChanged()
{
    TVexlDataSet *ds = DataSet();
    if (ds && ds->Active())
        buildDefaultColumns();
    ApplyReadOnlyOnEmpty();
    makeCurrentVisible();
    editorFollowsCurrentCell();
    // Text typed but not yet written stays in the editor. m_settingEditText covers the moment
    // before the typing is marked as modified, when going into edit already sends this
    // notification.
    if (EditorMode() && !FDataLink.FModified_ && !m_settingEditText)
        m_editor->UpdateContents();
    viewport()->update();
}

void TVexlDBCustomGrid::LinkScrolled()
{
    makeCurrentVisible();
    editorFollowsCurrentCell();
    // Unlike LinkDataChanged, this does not look at the modified mark: another record is current
    // now, and the editor has to show its value.
    if (EditorMode() && !m_settingEditText)
        m_editor->UpdateContents();
    viewport()->update();
}

void TVexlDBCustomGrid::editorFollowsCurrentCell()
{
    // A record reached from outside the grid moves the open editor to its cell: a click on the editor
    // acts on the record it stands over.
    if (!EditorMode())
        return;
    const QRect r = GetCellRect(m_col, Row());
    if (r.isEmpty())
        HideEditor();
    else if (m_editor->geometry() != r)
        m_editor->setGeometry(r);
}

void TVexlDBCustomGrid::LinkEditingChanged()
{
    InvalidateActiveIndicator();
    TVexlDataSet *ds = DataSet();
    // Back in browse state after a post or a cancel, the editor drops its own text and shows what
    // the field holds.
    if (ds && ds->State() == TDataSetState::dsBrowse && EditorMode() && !m_settingEditText)
        m_editor->UpdateContents();
}

int TVexlDBCustomGrid::InvalidateActiveIndicator()
{
    const int row = Row();
    if (m_options & dgIndicator)
        viewport()->update(GetCellRect(0, row));
    return row;
}

// ---- sizing

void TVexlDBCustomGrid::SetHeightFactor(int value)
{
    FHeightFactor = value;
    SetRowHeights();
    viewport()->update();
}

void TVexlDBCustomGrid::SetRowHeights()
{
    // Without a factor the rows keep the heights they have.
    if (FHeightFactor != 0) {
        // The factor multiplies the default height, so 2 turns 17 into 34, and is given to the
        // rows that begin inside the viewport. The test on h ends the loop for a negative factor,
        // with which y would never reach the bottom.
        const int h = DefaultRowHeight * FHeightFactor;
        for (int r = TitleOffset(), y = TitleRowHeight(); y < viewport()->height() && h > 0; y += h, ++r)
            SetRowHeight(r, h);
    }
    makeCurrentVisible();
}

void TVexlDBCustomGrid::SetNewFixedCols(int value)
{
    value = std::max(value, 0);
    int n = value + IndicatorOffset();
    TVexlDataSet *ds = DataSet();
    // With open data at least one column stays free to scroll. With an offset of 1 and 5 grid
    // columns, a request for 9 gives n = 10, cut to 4, and so 3 fixed columns.
    if (ds && ds->Active() && !Loading && GridColCount() > IndicatorOffset() + 1)
        n = std::min(n, GridColCount() - 1);
    FFixedCols = n - IndicatorOffset();
    if (ds && ds->Active() && FFixedCols > 0) {
        m_col = std::min(std::max(FixedColsCount(), m_col), GridColCount() - 1);
        m_leftCol = std::max(m_leftCol, FixedColsCount());
    }
    syncScrollBars();
    viewport()->update();
    FilterRowFollowLeftCol();
}

void TVexlDBCustomGrid::UpdateGridWidth()
{
    if (!(GridWorkingMods & gwmAutoResizeOnColChange))
        return;
    int needed = 0;
    for (int c = 0; c < GridColCount(); ++c)
        needed += std::max(0, GridColWidth(c)) + ColLineWidth;
    // Adds what lies outside the viewport, such as frame and scroll bar. Columns totalling 300 in
    // a grid 250 wide with a 230 viewport make the grid 320 wide.
    needed += width() - viewport()->width();
    if (needed != width() && needed > 0) {
        resize(needed, height());
        viewport()->update();
    }
}

void TVexlDBCustomGrid::SetZebraColor(TColor c)
{
    FZebraColor = c;
    if (!Loading)
        viewport()->update();
}

void TVexlDBCustomGrid::SetSelectat(bool on)
{
    fSelectat = on;
    if (on)
        ShowSelectionGrips(this, m_grips, m_marker);
    else
        HideSelectionGrips(m_grips);
    update();
}

void TVexlDBCustomGrid::SetInvisible(bool on)
{
    FInvisible = on;
    if (on)
        ShowInvisibleMarker(this, m_marker);
    else
        HideInvisibleMarker(m_marker);
    update();
}

// ---- editor

TVexlDBGridInplaceEdit::TEditStyle TVexlDBCustomGrid::GetEditStyle() const
{
    TVexlDBColumn *c = SelColumn();
    if (!c)
        return TVexlDBGridInplaceEdit::esSimple;
    switch (c->ButtonStyle()) {
    case cbsComboOnly:
    case cbsComboEdit:
        // A combo column without a field, without list entries or set read-only has nothing to
        // choose, so it gets the plain editor.
        return c->Field() && !c->PickList.isEmpty() && !c->ReadOnly ? TVexlDBGridInplaceEdit::esPickList
                                                                     : TVexlDBGridInplaceEdit::esSimple;
    case cbsLookupOnly:
    case cbsLookupEdit:
        return TVexlDBGridInplaceEdit::esEllipsis;
    default:
        return TVexlDBGridInplaceEdit::esSimple;
    }
}

// A read-only column with an edit button still shows its editor, for the button: the text in it
// cannot be typed into (the editor is read-only), but the button can be pressed.
bool TVexlDBCustomGrid::ColumnShowsEditor(const TVexlDBColumn *c)
{
    return c && (!c->ReadOnly || c->ButtonStyle() == cbsLookupOnly || c->ButtonStyle() == cbsLookupEdit);
}

bool TVexlDBCustomGrid::CanEditShow()
{
    if (ColumnCount() == 0 || !(m_options & dgEditing) || ReadOnly || FBlockShowEditor || FSearchMode)
        return false;
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active() || ds->RecordCount() == 0 || (m_options & dgRowSelect))
        return false;
    if (m_col < FixedColsCount())
        return false;
    bool result = true;
    try {
        TVexlDBColumn *c = SelColumn();
        if (!ColumnShowsEditor(c))
            result = false;
        else if (c->Hidden() && c->ButtonStyle() != cbsLookupOnly)
            result = false;
        else if (c->IsCellLocked(m_col, Row()))
            result = false;
    } catch (...) {
    }
    return result;
}

void TVexlDBCustomGrid::ShowEditor()
{
    // Also the way an open editor disappears when the current cell turns out not to be editable.
    if (!CanEditShow()) {
        HideEditor();
        return;
    }
    // Created on first use and then kept for every cell. The paint handler is handed over here,
    // and SetOnPaintInplaceEdit passes on later changes.
    if (!m_editor) {
        m_editor = new TVexlDBGridInplaceEdit(this);
        m_editor->OnPaintInplaceEdit = FOnPaintInplaceEdit;
    }
    const QRect r = GetCellRect(m_col, Row());
    if (r.isEmpty())
        return;
    m_editor->setGeometry(r);
    m_editor->UpdateContents();
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TVexlDBCustomGrid::SetOnPaintInplaceEdit(TPaintInplaceEvent handler)
{
    FOnPaintInplaceEdit = std::move(handler);
    if (m_editor) {
        m_editor->OnPaintInplaceEdit = FOnPaintInplaceEdit;
        m_editor->update();
    }
}

void TVexlDBCustomGrid::HideEditor()
{
    if (m_editor && m_editor->ListVisible())
        m_editor->CloseUp(false);
    if (m_editor && m_editor->isVisible()) {
        // The focus comes back to the grid before the editor goes: hidden with the focus, the editor
        // would hand it on to the window's next control, which would take it as the grid being left.
        if (m_editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_editor->hide();
    }
}

// The text shown is also stored in FEditText_, the value UpdateData writes, so editor and pending
// text start out equal. Columns with TranslateValue show the pick list's text in place of the
// field's.
QString TVexlDBCustomGrid::GetEditText()
{
    TVexlDBColumn *c = SelColumn();
    TVexlField *f = c ? c->Field() : nullptr;
    QString text;
    if (f) {
        if (c->TranslateValue)
            FieldToPickListText(f, text, c->PickList);
        else
            text = f->EditText();
    }
    FEditText_ = text;
    return text;
}

void TVexlDBCustomGrid::SetEditText(const QString &text)
{
    // Putting the data set in edit notifies the links; the editor keeps what was typed meanwhile.
    m_settingEditText = true;
    try {
        // Comes before FEditText_ is assigned, so that nothing triggered by going into edit can
        // replace the new text. A refusal is not reported here: the text is stored, but the link
        // is not marked as modified, so UpdateData does not write it.
        CanEditModify();
    } catch (...) {
        m_settingEditText = false;
        throw;
    }
    m_settingEditText = false;
    FEditText_ = text;
}

bool TVexlDBCustomGrid::CanEditModify()
{
    TVexlField *f = SelectedField();
    if (!f || ReadOnly || f->ReadOnly)
        return false;
    if (!TryEditField(f, m_editor))
        return false;
    // Marked only after the field's data set has accepted the edit.
    FDataLink.Modified();
    return true;
}

namespace {
// A plain data source always lets controls edit; the framework's own says so by AutoEdit.
bool autoEdit(TVexlDataSource *source)
{
    auto *own = qobject_cast<TVexlDBDataSource *>(source);
    return !own || own->AutoEdit;
}
} // namespace

void TVexlDBCustomGrid::EditButtonClick()
{
    TVexlDBColumn *c = SelColumn();
    if (!c)
        return;
    if (c->IsLookupBtn() && LookupButtonHook)
        LookupButtonHook(c);
    if ((c->IsLookupBtn() || c->ButtonStyle() == cbsLookupOnly) && autoEdit(DataSource()))
        c->Edit();
    HideCellHint();
    // Keys recorded so far are written out before the button's handler runs, which keeps the
    // recorded steps in the order they happened.
    AddWiz();
    if (OnEditButtonClick)
        OnEditButtonClick(c);
    // Recorded after the handler, so the comparison line holds the value the click produced.
    if (ScriptRecording)
        if (TVexlField *f = c->Field()) {
            QString value;
            if (c->TranslateValue)
                FieldToPickListText(f, value, c->PickList);
            else if (f->DataType() == TFieldType::Float || f->DataType() == TFieldType::Decimal)
                value = f->DisplayText();
            else
                value = f->AsString();
            AppendRecorderLine(QStringLiteral("  Compara(") + RecorderObjectPath(this) + QStringLiteral(".InplaceEditor.Text, '") +
                               value + QStringLiteral("');"));
        }
    if (EditorMode())
        m_editor->UpdateContents();
    viewport()->update();
}

void TVexlDBCustomGrid::EditButtonClick(int columnIndex, QWidget *showAlignControl)
{
    if (columnIndex >= ColumnCount())
        return;
    setFocus(Qt::OtherFocusReason);
    SetSelectedIndex(columnIndex);
    TVexlDBColumn *c = SelColumn();
    // The alignment control is replaced for this one call and restored whether Edit returns or
    // throws. As a QPointer, the saved one turns null if that widget is destroyed meanwhile.
    QPointer<QWidget> saved = c->LookupControl;
    c->LookupControl = showAlignControl;
    try {
        c->Edit();
    } catch (...) {
        c->LookupControl = saved;
        throw;
    }
    c->LookupControl = saved;
}

void TVexlDBCustomGrid::DoBeforeUpdateData(QString &text)
{
    TVexlDBColumn *c = SelColumn();
    TVexlField *f = c ? c->Field() : nullptr;
    if (!f)
        return;
    AddWiz();
    // The order matters: dates are completed and sums worked out first, so the handler sees the
    // finished text, and normalization comes last, so it also covers what the handler changed.
    if (isDateType(f->DataType()) && c->DefaultMonthYear)
        CompleteDateText(text, qint16(WorkYear), qint16(WorkMonth));
    // A minus sign also matches, so a plain negative number passes through the evaluator too, but
    // rounding needs a real operator. With DefaultDecimals at 2, "10/3" becomes 3.33. The
    // evaluator gets a copy, so on an error the text goes on as typed.
    if ((f->DataType() == TFieldType::Float || f->DataType() == TFieldType::Decimal) &&
        text.contains(QRegularExpression(QStringLiteral("[-+*/]")))) {
        bool error = false, hasOp = false;
        QString expr = text;
        double v = EvaluateExpression(expr, error, hasOp);
        if (!error) {
            if (hasOp)
                v = RoundToDecimals(DefaultDecimals, v);
            text = FormatCalcResult(v);
        }
    }
    if (OnBeforeUpdateData)
        OnBeforeUpdateData(this, text);
    NormalizeFieldEditText(f, text);
    FEditText_ = text;
}

void TVexlDBCustomGrid::DoAfterUpdateData(QString &text)
{
    if (OnAfterUpdateData)
        OnAfterUpdateData(this, text);
}

void TVexlDBCustomGrid::DoErrorUpdateData(QString &text)
{
    // The handler comes before any message. Of the field types only dates, times and decimals have
    // a message here; the others fail without one from this method.
    if (OnErrorUpdateData)
        OnErrorUpdateData(this, text);
    TVexlField *f = SelectedField();
    if (f && isDateType(f->DataType()))
        MessageDialog(GridText("mlDataEsteEronata", "Data este eronata !!"), QString(), mtError, btn(mbOK), mbOK);
    else if (f && f->DataType() == TFieldType::Decimal)
        MessageDialog(GridText("mlValoareaDepasestePreciziaColoanei", "Valoarea depaseste precizia coloanei"), QString(),
                      mtError, btn(mbOK), mbOK);
    // The rejected text is replaced by the field's own value. For dates it is selected whole, so
    // the next typing replaces it.
    if (f) {
        FEditText_ = f->EditText();
        if (m_editor) {
            m_editor->setText(FEditText_);
            if (isDateType(f->DataType()))
                m_editor->selectAll();
        }
    }
    throw EAbort();
}

void TVexlDBCustomGrid::DoRefreshButtonClick()
{
    if (OnRefreshButtonClick)
        OnRefreshButtonClick(this);
}

// ---- selection by key

qint64 TVexlDBCustomGrid::keyAt(TVexlDataSet *ds, int recNo) const
{
    // 64-bit keys read by the field itself, as the current row's (a decimal stored as "2.00" is 2).
    try {
        return FieldLargeIntOf(ds->Fields(FMultiSelectField), ds->ValueAt(recNo, FMultiSelectField));
    } catch (const std::exception &) {
        // A value that cannot be read as a number counts as key 0, here and in currentKey.
        return 0;
    }
}

qint64 TVexlDBCustomGrid::currentKey(TVexlDataSet *ds) const
{
    try {
        return ds->Fields(FMultiSelectField)->AsLargeInt();
    } catch (const std::exception &) {
        return 0;
    }
}

int TVexlDBCustomGrid::MultiSelectField()
{
    // Probes once, at the first call with open data: if the first field is a decimal, it becomes
    // the key. The mark is set whatever the outcome, so a data set opened later is not probed
    // again.
    if (FMultiSelectField == -1 && !FMultiSelectFieldTested && FDataLink.Active()) {
        FMultiSelectFieldTested = true;
        TVexlDataSet *ds = DataSet();
        if (ds->FieldCount() > 0 && ds->Fields(0)->DataType() == TFieldType::Decimal)
            SetMultiSelectField(0);
    }
    return FMultiSelectField;
}

void TVexlDBCustomGrid::SetMultiSelectField(int value)
{
    FMultiSelectField = value;
    // Keys belong to one field, so choosing a field starts with an empty selection. A null
    // collection means that selecting rows is switched off, and the other selection methods test
    // for that.
    if (value == -1)
        FMultiSelectColl.reset();
    else
        FMultiSelectColl = std::make_unique<QList<qint64>>();
    viewport()->update();
}

void TVexlDBCustomGrid::ClearSelection()
{
    if (FMultiSelectColl)
        FMultiSelectColl->clear();
    viewport()->update();
}

bool TVexlDBCustomGrid::RowSelectedAt(int recNo)
{
    // Painting asks for the key field, so the first paint of a list keyed by a code switches it on.
    MultiSelectField();
    if (!FMultiSelectColl || FMultiSelectColl->isEmpty() || recNo <= 0)
        return false;
    return FMultiSelectColl->contains(keyAt(DataSet(), recNo));
}

bool TVexlDBCustomGrid::FindRowSelected()
{
    if (!FMultiSelectColl || FMultiSelectColl->isEmpty() || !FDataLink.Active())
        return false;
    return FMultiSelectColl->contains(currentKey(DataSet()));
}

// With nothing selected every row passes, whereas FindRowSelected answers false in that case. This
// suits loops that handle the selected rows, or all rows if there are none.
bool TVexlDBCustomGrid::SelectieValida()
{
    if (MultiSelectField() == -1 || !FMultiSelectColl || FMultiSelectColl->isEmpty())
        return true;
    return FDataLink.Active() && FMultiSelectColl->contains(currentKey(DataSet()));
}

void TVexlDBCustomGrid::toggleKey(qint64 key)
{
    if (!FMultiSelectColl)
        return;
    // removeOne answers false when the key was not there, and exactly then it is added, so a key
    // appears at most once.
    if (!FMultiSelectColl->removeOne(key))
        FMultiSelectColl->append(key);
}

void TVexlDBCustomGrid::InvertRowSelected(TVexlDataSource *aDatasource)
{
    // Works on the given source's data set if there is one; AddRowSelected and DelRowSelected
    // ignore their argument and use the grid's own. The key field's number must therefore mean the
    // same field in both data sets.
    TVexlDataSet *ds = aDatasource ? aDatasource->DataSet() : DataSet();
    if (!FMultiSelectColl || !ds || !ds->Active() || ds->RecordCount() == 0)
        return;
    toggleKey(currentKey(ds));
    viewport()->update();
}

void TVexlDBCustomGrid::AddRowSelected(TVexlDataSource *)
{
    TVexlDataSet *ds = DataSet();
    if (!FMultiSelectColl || !ds || !ds->Active() || ds->RecordCount() == 0)
        return;
    const qint64 k = currentKey(ds);
    if (!FMultiSelectColl->contains(k))
        FMultiSelectColl->append(k);
    viewport()->update();
}

void TVexlDBCustomGrid::DelRowSelected(TVexlDataSource *)
{
    TVexlDataSet *ds = DataSet();
    if (!FMultiSelectColl || FMultiSelectColl->isEmpty() || !ds || !ds->Active() || ds->RecordCount() == 0)
        return;
    FMultiSelectColl->removeOne(currentKey(ds));
    viewport()->update();
}

QString TVexlDBCustomGrid::GridCloneFile()
{
    return ConfigFolder + QStringLiteral("Clona.dat");
}

bool TVexlDBCustomGrid::SaveSelectedToDataset()
{
    TVexlDataSet *ds = DataSet();
    // An empty selection has to be refused here, because SelectieValida would then let every
    // record through.
    if (MultiSelectField() == -1 || !FMultiSelectColl || FMultiSelectColl->isEmpty() || !ds || !ds->Active())
        return false;
    TVexlMemTable mem;
    mem.CopyStructure(*ds);
    mem.CreateDataSet();
    mem.CachedUpdates = false;
    // The controls come back on every way out; a failure is shown and no file is written.
    bool ok = false;
    RunGuarded([&] {
        ds->DisableControls();
        // Its destructor switches the controls on again even when copying throws. It is created
        // after DisableControls so that the two calls stay paired.
        struct Enable {
            TVexlDataSet *ds;
            ~Enable() { ds->EnableControls(); }
        } enable{ds};
        ds->First();
        while (!ds->Eof()) {
            if (SelectieValida()) {
                mem.Append();
                for (int i = 0; i < ds->FieldCount(); ++i)
                    mem.Fields(i)->SetValue(ds->Fields(i)->Value());
                mem.Post();
            }
            ds->Next();
        }
        // The last step, so an exception anywhere above leaves ok false and the file is not
        // written.
        ok = true;
    }, this);
    return ok && mem.SaveToFile(GridCloneFile());
}

bool TVexlDBCustomGrid::LoadSelectedFromDataset()
{
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active() || !QFileInfo::exists(GridCloneFile()))
        return false;
    // Unsaved changes in the current record are dropped before records are appended.
    if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)
        ds->Cancel();
    TVexlMemTable mem;
    QString error;
    if (!mem.LoadFromFile(GridCloneFile(), &error)) {
        ShowErrorMessage(error);
        return false;
    }
    // Fields are paired by name, so the file may come from a grid with another field order. Fields
    // without a partner are skipped, and with no pair at all nothing is appended.
    QVector<QPair<int, int>> map; // file field -> grid field
    for (int i = 0; i < mem.FieldCount(); ++i) {
        const int j = ds->FieldIndex(mem.Fields(i)->FieldName());
        if (j >= 0)
            map.append({i, j});
    }
    if (map.isEmpty())
        return false;
    mem.First();
    while (!mem.Eof()) {
        ds->Append();
        for (const auto &m : map)
            ds->Fields(m.second)->SetValue(mem.Fields(m.first)->Value());
        ds->Post();
        mem.Next();
    }
    return true;
}

void TVexlDBCustomGrid::TryDeleteSelected(TVexlDataSource *aDatasource)
{
    // A handler replaces the built-in deletion completely and has to remove the record itself.
    if (OnDeleteSelected) {
        OnDeleteSelected();
        return;
    }
    TVexlDataSet *ds = aDatasource && aDatasource->DataSet() ? aDatasource->DataSet() : DataSet();
    if (ds && ds->Active() && ds->RecordCount() > 0)
        ds->Delete();
}

void TVexlDBCustomGrid::DeleteSelectedRecords()
{
    // With a state source attached, deletion goes ahead only while that data set is in edit or
    // insert.
    if (TVexlDataSet *sds = StateDataSource() ? StateDataSource()->DataSet() : nullptr)
        if (sds->State() != TDataSetState::dsEdit && sds->State() != TDataSetState::dsInsert)
            return;
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    PostIfEditing(ds);
    if (MultiSelectField() == -1) {
        TryDeleteSelected(DataSource());
        return;
    }
    if (!FMultiSelectColl || FMultiSelectColl->isEmpty()) {
        TryDeleteSelected(DataSource());
    } else {
        const QString keyName = ds->Fields(FMultiSelectField)->FieldName();
        // A copy, because the delete handler may change the selection during the loop. A key that
        // no record carries any more is passed over.
        const QList<qint64> keys = *FMultiSelectColl;
        for (qint64 key : keys)
            if (ds->Locate(keyName, key))
                TryDeleteSelected(DataSource());
    }
    ClearSelection();
}

// ---- width spreading and column groups

bool TVexlDBCustomGrid::ColumnInShownGroup(const TVexlDBColumn *c) const
{
    // Principal columns are those marked neither secondary nor tertiary. With no grouping every
    // column belongs to the shown group, whatever its marks.
    switch (SeparatorMode) {
    case smsNone:
        return true;
    case smsSecundare:
        return c->IsSecondary;
    case smsTertiare:
        return c->IsTertiary;
    default:
        return !c->IsSecondary && !c->IsTertiary;
    }
}

void TVexlDBCustomGrid::RememberLoadedColours()
{
    OldGridColor = Color;
    OldFixedColor = FixedColor;
    for (int i = 0; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        c->OldColColor = c->Color ? c->Color : Color;
        c->OldTitleColor = c->Title()->Color;
    }
}

void TVexlDBCustomGrid::InitForLoaded()
{
    FLoadedSetUp = true;
    FSeparatorColumn = -1;
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    SeparatorMode = smsNone;
    ForceSameColor = ColorToRGB(FontColor) == ColorToRGB(Color);
    if (!ForceSameColor) {
        QFont f = font();
        SetGridFontSize(f);
        setFont(f);
        SetGridFontSize(TitleFont);
    }
    m_options &= ~dgCancelOnExit;
    ColLineWidth = (m_options & dgColLines) ? GridLineWidth : 0;
    // Worked out again because the options may have changed since the constructor; the sum is the
    // same as there.
    FFixDim = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * ColLineWidth + ((m_options & dgIndicator) ? 11 : 0) + 2;
    RememberLoadedColours();
    for (int i = 0; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        SetGridFontSize(c->Font);
        SetGridFontSize(c->Title()->Font);
        QFont ctrlFont = c->Title()->ButtonProps().Font;
        SetGridFontSize(ctrlFont);
        c->Title()->ButtonProps().SetFont(ctrlFont);
        c->FOriginalFieldName = c->FieldName();
        // The width is noted before a secondary or tertiary column is hidden. A width of 0 is not
        // noted and leaves the earlier value in place.
        if (c->Width() > 0)
            c->InvisibleWidth = c->Width();
        if (c->IsSecondary) {
            ++SecondaryCount;
            c->SetVisible(false);
        } else if (c->IsTertiary) {
            ++TertiaryCount;
            c->SetVisible(false);
        } else {
            ++PrincipalCount;
        }
        if (c->IsAutoComplete())
            c->InitAutoComplete();
        if (c->IsSelector()) {
            FSeparatorColumn = i;
            // Set before InitSelector, which does nothing while the mode is smsNone. If several
            // columns are selectors, the last one becomes the separator.
            SeparatorMode = smsPrincipale;
            InitSelector();
        }
    }
}

void TVexlDBCustomGrid::SetSeparatorColumn(int value)
{
    if (value == FSeparatorColumn)
        return;
    FSeparatorColumn = value;
    if (TVexlDBColumn *c = Column(value)) {
        c->DynamicWidth = false;
        InitSelector();
    }
}

void TVexlDBCustomGrid::InitSelector()
{
    TVexlDBColumn *c = Column(FSeparatorColumn);
    if (!c || SeparatorMode == smsNone)
        return;
    c->SetCanSelect(true);
    c->SetVisible(true);
    c->OldVisible = true;
    c->Alignment = Qt::AlignHCenter;
    c->SetButtonStyle(cbsNone);
    c->DynamicWidth = false;
    c->ReadOnly = true;
    c->Title()->Alignment = Qt::AlignHCenter;
    c->Title()->SetCaption(QString());
    TVexlDBColumnTitleCtrlProps &p = c->Title()->ButtonProps();
    p.SetActive(true);
    p.Align = alRight;
    p.Font.setBold(true);
    p.AlignLeft = false;
    p.Caption.clear();
    p.Left = 0;
    p.Top = 0;
    p.Width = 14;
    p.Height = 10;
    p.ShowHint = true;
    // Matches the width ExpandToGridWidth gives the separator, which is also kept out of the
    // sharing of free space by DynamicWidth.
    c->InvisibleWidth = 14;
    c->SetWidth(14);
    c->OnTitleButtonClick = [this](QObject *) { ShowHideSecundaryColls(); };
    InitSeparatorHint();
}

void TVexlDBCustomGrid::InitSeparatorHint()
{
    TVexlDBColumn *c = Column(FSeparatorColumn);
    if (!c || SeparatorMode == smsNone)
        return;
    QString hint;
    // Names a group to switch to: secondary if available and not shown, else tertiary on the same
    // terms, else principal. In secondary mode without tertiary columns the hint is the principal
    // one; with only principal columns it stays empty.
    if (FShowSecundary && SeparatorMode != smsSecundare)
        hint = QStringLiteral("Coloane#SECUNDARE#<F3>");
    else if (FShowTertiary && SeparatorMode != smsTertiare)
        hint = QStringLiteral("Coloane#TERTIARE#<F3>");
    else if (SeparatorMode == smsPrincipale)
        hint.clear();
    else
        hint = QStringLiteral("Coloane#PRINCIPALE#<F3>");
    c->Title()->ButtonProps().Hint = hint;
    c->Title()->UpdateCtrl();
}

void TVexlDBCustomGrid::HideSecondaryColls()
{
    if (SeparatorMode == smsSecundare || SeparatorMode == smsTertiare) {
        SeparatorMode = smsPrincipale;
        FShowSecundary = FShowTertiary = false;
        ShowHideSecundaryColls();
    }
}

void TVexlDBCustomGrid::ShowHideSeparatorCol()
{
    if (FSeparatorColumn <= 0 || FSeparatorColumn >= ColumnCount())
        return;
    int room = width() - FFixDim;
    for (int i = 0; i <= FSeparatorColumn; ++i) {
        TVexlDBColumn *c = Column(i);
        // The separator's own width is counted even while it is hidden, since the question is
        // whether it would fit. With 366 pixels free and 360 taken before it, a 14-pixel separator
        // with its line leaves -9 and is hidden.
        if (c->Visible() || i == FSeparatorColumn)
            room -= c->Width() + ColLineWidth;
    }
    Column(FSeparatorColumn)->SetVisible(room > 0);
}

void TVexlDBCustomGrid::ExpandToGridWidth()
{
    if (CutExpand || (GridWorkingMods & gwmAutoResizeOnColChange))
        return;
    int free = width() - FFixDim;
    std::vector<TVexlDBColumn *> counted;
    for (int i = 0; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        if (!c->Visible())
            continue;
        if (i == FSeparatorColumn)
            c->SetWidth(14);
        else if (c->Width() < 20)
            c->SetWidth(20);
        free -= c->Width() + ColLineWidth;
        if (c->DynamicWidth && ColumnInShownGroup(c))
            counted.push_back(c);
    }
    int rest = 0;
    if (!counted.empty()) {
        const int n = int(counted.size());
        // Columns share the free pixels equally and the rounding difference goes into rest: 100
        // over 3 columns is 33 each with 1 left, and -50 over 4 is -12 each with -2 left.
        const int share = int(std::nearbyint(double(free) / n)); // halves to even
        rest = free - share * n;
        if (share > 0) {
            SpreadColumnWidths(counted, share, rest);
        } else {
            for (TVexlDBColumn *c : counted) {
                // A column that would shrink to 20 pixels or less keeps its width and its share
                // goes back into rest.
                if (c->Width() + share > 20)
                    c->SetWidth(c->Width() + share);
                else
                    rest += share;
            }
            // Hands out what is left one pixel per column, in a single pass and only to columns
            // wider than 20.
            for (TVexlDBColumn *c : counted) {
                if (rest == 0)
                    break;
                if (c->Width() > 20) {
                    if (rest > 0) {
                        c->SetWidth(c->Width() + 1);
                        --rest;
                    } else {
                        c->SetWidth(c->Width() - 1);
                        ++rest;
                    }
                }
            }
        }
        // Whatever one pass could not place goes to the last column in one piece.
        if (rest != 0 && ColumnCount() > 0)
            Column(ColumnCount() - 1)->SetWidth(Column(ColumnCount() - 1)->Width() + rest);
    }
    // Comes last because whether the separator fits depends on the widths just set.
    ShowHideSeparatorCol();
}

void TVexlDBCustomGrid::ZebraForAll(bool how)
{
    for (const auto &c : m_columns)
        c->UseZebraColor = how;
    viewport()->update();
}

void TVexlDBCustomGrid::SetSiglaName(const QString &value)
{
    // The name is kept even if no picture can be loaded for it; the earlier picture then stays.
    FSiglaName = value;
    if (value.isEmpty())
        return;
    // A plain file name only: the picture stays inside the program folder.
    if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\')) || value.contains(QLatin1String("..")))
        return;
    const QString path = ExeDirFile(value + QStringLiteral(".png"));
    if (!QFileInfo::exists(path))
        return;
    QImage pic;
    if (!pic.load(path))
        return;
    // Leaves a strip 20 pixels high under the picture, filled with the parent's background, or
    // with the grid's colour if there is no parent.
    QImage out(pic.width(), pic.height() + 20, QImage::Format_ARGB32);
    QColor back = ToQColor(Color);
    if (QWidget *p = parentWidget())
        back = p->palette().color(QPalette::Window);
    out.fill(back);
    QPainter painter(&out);
    painter.drawImage(0, 0, pic);
    painter.end();
    BMPSiglaFirma = out;
    viewport()->update();
}

// ---- IVexl* services

QString TVexlDBCustomGrid::ColumnFieldName(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c ? c->FieldName() : QString();
}

bool TVexlDBCustomGrid::ColumnTitleControlActive(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c && c->Title()->ButtonProps().Active();
}

void TVexlDBCustomGrid::SetColumnTitleCaption(int column, const QString &caption)
{
    if (TVexlDBColumn *c = Column(column)) {
        c->Title()->SetCaption(caption);
        viewport()->update();
    }
}

void TVexlDBCustomGrid::SetColumnButtonCaption(int column, const QString &caption)
{
    if (TVexlDBColumn *c = Column(column)) {
        c->Title()->ButtonProps().Caption = caption;
        c->Title()->UpdateCtrl();
    }
}

void TVexlDBCustomGrid::SetColumnButtonHint(int column, const QString &hint)
{
    if (TVexlDBColumn *c = Column(column)) {
        c->Title()->ButtonProps().Hint = hint;
        c->Title()->UpdateCtrl();
    }
}

QString TVexlDBCustomGrid::ColumnPickList(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c ? c->PickList.join(QLatin1Char('\n')) : QString();
}

void TVexlDBCustomGrid::SetColumnPickList(int column, const QString &items)
{
    // Splitting an empty text would give a list with one blank entry, so it is turned into an
    // empty list instead.
    if (TVexlDBColumn *c = Column(column))
        c->PickList = items.isEmpty() ? QStringList() : items.split(QLatin1Char('\n'));
}

bool TVexlDBCustomGrid::ColumnIsSelector(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c && c->IsSelector();
}

int TVexlDBCustomGrid::ColumnWidth(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c ? c->Width() : 0;
}

QString TVexlDBCustomGrid::ColumnTitleCaption(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c ? c->Title()->PatchCaption() : QString();
}

QString TVexlDBCustomGrid::ColumnTitleButtonCaption(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c ? c->Title()->ButtonProps().Caption : QString();
}

bool TVexlDBCustomGrid::ColumnSearchable(int column) const
{
    TVexlDBColumn *c = Column(column);
    return c && c->Visible() && column != FSeparatorColumn;
}

QString TVexlDBCustomGrid::ColumnSearchText(int column) const
{
    TVexlDBColumn *c = Column(column);
    TVexlDataSet *ds = DataSet();
    if (!c || !ds || !ds->Active() || ds->RecordCount() == 0)
        return QString();
    return const_cast<TVexlDBCustomGrid *>(this)->CellText(c, ds->RecNo());
}

void TVexlDBCustomGrid::ScrollColumnToLeft(int column)
{
    SetLeftCol(column + IndicatorOffset());
}

void TVexlDBCustomGrid::FindText()
{
    FFindedColumn = 0;
    TFrmFindText::Execute(parentWidget(), this, QString());
}

void TVexlDBCustomGrid::FindNext()
{
    // Goes on from the column after the last hit and wraps round: with 5 columns, index 4 is
    // followed by 0. The value -1 also starts at 0.
    if (FFindedColumn == -1 || FFindedColumn >= ColumnCount() - 1)
        FFindedColumn = 0;
    else
        ++FFindedColumn;
    TFrmFindText::FindNext(parentWidget(), this);
}

void TVexlDBCustomGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // The rows' height follows the grid's font.
    if (event->type() == QEvent::FontChange) {
        // Changes only the default; rows given a height of their own through SetRowHeight keep it.
        DefaultRowHeight = QFontMetrics(font()).height() + 4;
        syncScrollBars();
        viewport()->update();
    }
}

void TVexlDBCustomGrid::AddWizFilter()
{
    if (Loading || fKeysBuffer.isEmpty())
        return;
    // Empties the buffer however the method ends, recording or not, so the same keys are not
    // written twice.
    struct Empty {
        QString &buffer;
        ~Empty() { buffer.clear(); }
    } empty{fKeysBuffer};
    if (ScriptRecording && FFilterGrid && !OwnerFormName(this).isEmpty()) {
        QString line;
        RecordExecuteFormLine(this, line);
        QString hint = FFilterGrid->toolTip();
        hint.remove(QLatin1Char('&')).remove(QLatin1Char('#'));
        AppendRecorderLine(line + FFilterGrid->objectName() + QStringLiteral("', '") + fKeysBuffer +
                           QStringLiteral("', '") + hint + QStringLiteral("');"));
    }
}

void TVexlDBCustomGrid::AddWiz()
{
    if (Loading || KeysBuffer.isEmpty())
        return;
    if (ScriptRecording && !OwnerFormName(this).isEmpty()) {
        QString line;
        RecordExecuteFormLine(this, line);
        QString hint = toolTip();
        hint.remove(QLatin1Char('&')).remove(QLatin1Char('#'));
        AppendRecorderLine(line + objectName() + QStringLiteral("', '") + KeysBuffer + QStringLiteral("', '") + hint +
                           QStringLiteral("');"));
    }
    // Cleared even when nothing is being recorded; otherwise old keys would turn up in a recording
    // started later.
    KeysBuffer.clear();
}
