// The grid's filter row: wiring, column mapping, keys and clicks in the row, composing the condition
// and filtering in memory or through the host.
#include "FilterCellScan.h"
#include "FilterCondition.h"
#include "FilterRows.h"
#include "Recorder.h"
#include "Trace.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>

// Runs the filter row above the grid: its cells hold one text per visible column, and those texts
// become both a condition string and an in-memory row filter. SetFilterGrid hooks the row's keys
// and mouse to the grid, and Enter leads to DoFiltrate unless the host applies the filter itself.
// DoFiltrate lets the host filter first, otherwise calls ComposeFilter, fills FFilterList from the
// cells, compiles it once and hands the matchers to the data set. Row cells and grid columns are
// numbered differently because hidden columns have no cell, so every step goes through the mapping
// functions between the two.
std::function<QString(TVexlDBCustomGrid *, const QString &, int)> TVexlDBCustomGrid::FilterCellEditor;

namespace {
QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("hh mm:ss:zzz"));
}

// Formats a duration by adding it to midnight, so 65250 ms gives "01:05:250". Hours are not
// printed, so an hour or more shows only its minutes and seconds.
QString elapsedText(qint64 ms)
{
    return QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("mm:ss:zzz"));
}

// The filter list's cells, each parsed once, with how it joins the cells before it: left to right,
// a cell that begins with ";" OR-joined (as the composed condition says), any other AND-joined.
struct CompiledCell {
    int fieldIndex;
    TFilterCellScan::TJoin join;
    std::unique_ptr<TFilterCellScan> scan;
};
using CompiledCells = std::vector<CompiledCell>;

// The order of the entries matters, as each cell is joined to the result of those before it. The
// first one is joined with Set even if it begins with ";", because there is nothing before it to
// OR with. An entry whose column is gone is still compiled, with type 0 and an empty pick list.
CompiledCells compileFilterList(const TVexlDBCustomGrid &grid)
{
    CompiledCells cells;
    for (const auto &e : grid.FilterList()) {
        const TVexlDBColumn *c = grid.Column(e.Column);
        const bool orJoin = e.Text.startsWith(QLatin1Char(';'));
        using J = TFilterCellScan::TJoin;
        cells.push_back({e.FieldIndex, cells.empty() ? J::Set : (orJoin ? J::Or : J::And),
                         std::make_unique<TFilterCellScan>(orJoin ? e.Text.mid(1) : e.Text, c ? c->DataType : 0,
                                                           c && c->TranslateValue, c ? c->PickList : QStringList())});
    }
    return cells;
}

// Folds the cells strictly left to right, without AND binding tighter than OR: false, then AND
// true, then OR true gives (false and true) or true, which accepts the row. An empty list accepts
// every row, and a cell without a field (negative index) counts as a match. It must give the same
// answer as filterRows.
bool matchRow(const CompiledCells &cells, TVexlDataSet *ds, int row)
{
    bool result = true;
    for (const CompiledCell &c : cells) {
        if (c.join == TFilterCellScan::TJoin::And && !result)
            continue; // AND with false stays false; a later OR may still accept
        const bool r = c.fieldIndex < 0 || c.scan->MatchRow(*ds->Store(), c.fieldIndex, row);
        result = c.join == TFilterCellScan::TJoin::Set ? r : (c.join == TFilterCellScan::TJoin::Or ? (result || r) : (result && r));
    }
    return result;
}

// The same over many rows: one cell at a time over all of them, each column read in place.
void filterRows(const CompiledCells &cells, TVexlDataSet *ds, std::vector<int> &rows)
{
    const TRowStore &store = *ds->Store();
    // Every row starts as kept, so an empty cell list leaves rows unchanged.
    std::vector<unsigned char> keep(rows.size(), 1);
    for (const CompiledCell &c : cells) {
        // A cell without a field counts as true, as in matchRow: with Set or OR that makes every
        // row kept, while with AND it changes nothing and is skipped.
        if (c.fieldIndex >= 0)
            c.scan->Scan(store, c.fieldIndex, rows.data(), rows.size(), keep.data(), c.join);
        else if (c.join != TFilterCellScan::TJoin::And)
            std::fill(keep.begin(), keep.end(), 1);
    }
    // Without a branch per row: kept and dropped rows come in no order a branch could guess.
    size_t out = 0;
    // Each row is written at out, and out advances only if the row is kept: rows 4, 7, 9 with keep
    // 1, 0, 1 write 7 to slot 1 and then 9 over it, leaving 4, 9. Since out never passes i, no
    // unread row is overwritten. The keep values must be exactly 0 or 1, because they are added to
    // the index.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[out] = rows[i];
        out += keep[i];
    }
    rows.resize(out);
}
} // namespace

int TVexlDBCustomGrid::GFilterStartCol() const
{
    return FFilterGrid ? FFilterGrid->FixedCols() - 1 : 0;
}

// Gives the row's cell for a grid column, or -1 for a missing or hidden one. With one fixed cell
// and columns A, hidden B and C, the start is 0 and C is the second visible column, so its cell is
// 2. Callers must check for -1 before using the result as a cell index.
int TVexlDBCustomGrid::FilterColOfColumn(int index) const
{
    TVexlDBColumn *c = Column(index);
    if (!c || !c->Visible())
        return -1;
    int k = 0;
    for (int i = 0; i <= index; ++i)
        if (Column(i)->Visible())
            ++k;
    return GFilterStartCol() + k;
}

// Unlike FilterColOfColumn this also answers for a hidden column: it counts the visible columns up
// to and including index and gives the cell that follows them.
int TVexlDBCustomGrid::FilterColAfterColumn(int index) const
{
    int k = 0;
    for (int i = 0; i <= index && i < ColumnCount(); ++i)
        if (Column(i)->Visible())
            ++k;
    return GFilterStartCol() + k + 1;
}

// The inverse of FilterColOfColumn; fixed cells and cells past the last visible column give -1.
int TVexlDBCustomGrid::ColumnOfFilterCol(int filterCol) const
{
    int k = filterCol - GFilterStartCol();
    if (k < 1)
        return -1;
    // The count goes down only on visible columns, because the && stops before --k for a hidden
    // one. For cell 2 with A, hidden B and C, k goes 2, 1, stays 1, then 0 at C.
    for (int i = 0; i < ColumnCount(); ++i)
        if (Column(i)->Visible() && --k == 0)
            return i;
    return -1;
}

void TVexlDBCustomGrid::SetFilterGrid(TVexlStringGrid *row)
{
    if (row == FFilterGrid)
        return;
    FFilterGrid = row;
    if (!row)
        return;
    // Returning true ends the key here, returning false leaves it to the row's own editing. The
    // steps depend on their order: the column is checked first, then the key is converted and
    // filtered, and after that Enter, Esc and changed characters are dealt with.
    row->OnKeyPress = [this](QKeyEvent *e) {
        if (fSelectat)
            return false;
        if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste))
            return false;
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const bool esc = e->key() == Qt::Key_Escape;
        QChar key = enter ? QChar(13) : esc ? QChar(27) : (e->text().isEmpty() ? QChar() : e->text()[0]);
        if (key.isNull())
            return false;
        // Recorded before the checks below, so characters that are then refused are in the
        // recording too.
        AppendRecordedChar(key, 0, fKeysBuffer);
        const int ci = ColumnOfFilterCol(FFilterGrid->Col());
        TVexlDBColumn *c = Column(ci);
        if (!c)
            return true;
        if (!c->IsFiltered || (SeparatorMode != smsNone && ci == FSeparatorColumn))
            return true;
        const QChar typed = key;
        if (c->DataType == 0 || c->DataType == 3)
            key = key.toUpper(); // cells are matched in upper case
        // FilterEditKey may replace the character or set it to null to refuse it. Enter and Esc
        // pass through it as well and must come back non-null to reach their branches below.
        FilterEditKey(c->DataType, key);
        if (key.isNull())
            return true;
        // In a column of type 1 "=" is taken only at the start or as the second character of !=,
        // <= or >=. With the caret at 1, ">" lets it in and "5" does not.
        if (c->DataType == 1 && key == QLatin1Char('=')) {
            QLineEdit *ed = FFilterGrid->Editor();
            const int pos = ed ? ed->cursorPosition() : 0;
            const QString text = ed ? ed->text() : QString();
            const bool ok = pos == 0 || (pos == 1 && QStringLiteral("!<>").contains(text.at(0)));
            if (!ok)
                return true;
        }
        if (enter) {
            // OnProcessCodBare runs before the filter is applied, so whatever it changes in the
            // cells is seen by the filtering. A host that sets OnApplyLocalFilter takes the place
            // of DoFiltrate.
            if (FFilterGrid->OnProcessCodBare)
                FFilterGrid->OnProcessCodBare();
            if (OnApplyLocalFilter)
                OnApplyLocalFilter(this);
            else
                DoFiltrate();
            return true;
        }
        if (esc) {
            // Esc is posted to the active window instead of being handled in the row. The event is
            // created with new because postEvent takes ownership of it.
            if (QWidget *w = QApplication::activeWindow())
                QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            return true;
        }
        if (key != typed) {
            // the key changed (upper case, decimal separator): the editor gets the changed one
            if (QLineEdit *ed = FFilterGrid->Editor())
                ed->insert(QString(key));
            return true;
        }
        return false;
    };
    row->OnKeyDown = [this](QKeyEvent *e) {
        TVexlDataSet *ds = DataSet();
        if (Loading || !isVisible() || fSelectat || (ds && ds->ControlsDisabled()))
            return false;
        // Every key is recorded, so that the script line replays what was done in the row.
        AppendRecordedQtKey(e->key(), e->modifiers(), fKeysBuffer);
        if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier) {
            setFocus();
            return true;
        }
        if (e->key() == Qt::Key_F1 && (e->modifiers() & Qt::AltModifier)) {
            FilterPopupPopup();
            return true;
        }
        if (e->key() == Qt::Key_F3) {
            // F3 goes on to the form, except to one whose information panel is open; the focus
            // comes back to the row in both cases.
            QWidget *w = QApplication::activeWindow();
            auto *host = dynamic_cast<IVexlInfoPanelHost *>(w);
            if (w && !(host && host->InfoPanelShown()))
                QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier));
            // Queued after the posted F3, so the focus returns once the form has dealt with the
            // key. The row is captured by its guarded pointer, as it may be destroyed in between.
            QMetaObject::invokeMethod(FFilterGrid.data(), [row = FFilterGrid] {
                if (row)
                    row->setFocus();
            }, Qt::QueuedConnection);
            return true;
        }
        return false;
    };
    row->OnMousePress = [this](QMouseEvent *e) {
        TVexlDataSet *ds = DataSet();
        if (ds && ds->ControlsDisabled())
            return;
        // The fixed cell 0 cannot be edited, so a press on it goes to cell 1. For a right click
        // the cell under the mouse becomes current first, because FilterPopupPopup works on the
        // current cell.
        const QModelIndex at = FFilterGrid->indexAt(e->pos());
        if (at.isValid() && at.column() == 0)
            FFilterGrid->SetCol(1);
        if (e->button() == Qt::RightButton) {
            if (at.isValid() && at.column() > 0)
                FFilterGrid->SetCol(at.column());
            FilterPopupPopup();
        }
    };
    row->OnExit = [this] { AddWizFilter(); };
    row->OnEditorContextMenu = [this] {
        TVexlDataSet *ds = DataSet();
        if (!(ds && ds->ControlsDisabled()))
            FilterPopupPopup();
    };
    // Keeps the grid scrolled to the same column as the row. SkipLeftChangeF is set around
    // SetLeftCol so that a scroll of the row caused by it does not start this again.
    row->OnLeftColChanged = [this] {
        if (SkipLeftChangeF || !FFilterGrid)
            return;
        SkipLeftChangeF = true;
        const int ci = ColumnOfFilterCol(FFilterGrid->LeftCol());
        if (ci >= 0)
            SetLeftCol(ci + IndicatorOffset());
        SkipLeftChangeF = false;
    };
    row->OnDrawCell = [this](QPainter *p, const QRect &r, int col) {
        p->fillRect(r, ToQColor(FFilterGrid->RowColor));
        p->setPen(ToQColor(FontColor));
        p->drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, FFilterGrid->Cells(col));
    };
    ShowFilterColumns();
    ActivateFilterRow();
}

void TVexlDBCustomGrid::SetUseFilter(bool on)
{
    FUseFilter = on;
    InitFilter();
}

// The row must be enabled or disabled before ShowFilterColumns, because ActivateFilterRow reads
// isEnabled to decide where the editor and the focus go.
void TVexlDBCustomGrid::InitFilter()
{
    if (fSelectat || !FFilterGrid)
        return;
    FFilterGrid->setEnabled(FUseFilter);
    ShowFilterColumns();
}

void TVexlDBCustomGrid::ShowFilterColumns()
{
    if (fSelectat)
        return;
    ResizeFilterColumns();
    ActivateFilterRow();
}

void TVexlDBCustomGrid::ResizeFilterColumns()
{
    if (fSelectat || Loading || !FFilterGrid)
        return;
    // One cell for each visible column plus the fixed ones: 6 columns with 2 hidden and 1 fixed
    // cell give 5.
    int n = ColumnCount() + FFilterGrid->FixedCols();
    for (int i = 0; i < ColumnCount(); ++i)
        if (!Column(i)->Visible())
            --n;
    FFilterGrid->SetColCount(n);
    // The fixed cell takes the width of the indicator column so that the cells stand over their
    // columns; a grid without an indicator uses 11 pixels.
    if (FFilterGrid->FixedCols() > 0)
        FFilterGrid->SetColWidth(0, IndicatorOffset() ? GridColWidth(0) : 11);
    for (int i = 0; i < ColumnCount(); ++i) {
        const int fc = FilterColOfColumn(i);
        if (fc >= 0 && fc < FFilterGrid->ColCount())
            FFilterGrid->SetColWidth(fc, Column(i)->Width() + std::max(0, GFilterStartCol()) + ColLineWidth);
    }
    FilterRowFollowLeftCol();
}

// Leaves search mode, then puts the row on its first editable cell. The focus is taken only when
// the grid is loaded, the row is visible and focusable and SkipFocus is off; a disabled row passes
// the focus back to the grid.
void TVexlDBCustomGrid::ActivateFilterRow()
{
    if (!FFilterGrid)
        return;
    SetSearchMode(false);
    FFilterGrid->viewport()->update();
    if (FFilterGrid->ColCount() > FFilterGrid->FixedCols())
        FFilterGrid->SetCol(FFilterGrid->FixedCols());
    if (FFilterGrid->isEnabled()) {
        FFilterGrid->SetEditorOn(true);
        if (!Loading && FFilterGrid->isVisible() && FFilterGrid->focusPolicy() != Qt::NoFocus && !SkipFocus) {
            FFilterGrid->setFocus();
            FFilterGrid->ShowEditor();
        }
    } else {
        FFilterGrid->SetEditorOn(false);
        if (!fSelectat && !SkipFocus)
            setFocus();
    }
}

// Builds the condition from the row's cells in column order, each in brackets, such as
// "(first)or(second)", and at the same time the readable text in FilterCaption. Both are cleared
// first, so an early return leaves them empty.
void TVexlDBCustomGrid::ComposeFilter(bool firedacSyntax, QString &result)
{
    FilterCaption.clear();
    result.clear();
    if (fSelectat || !FFilterGrid)
        return;
    bool anyCaption = false;
    for (int i = 0; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        const int fc = FilterColOfColumn(i);
        if (fc < 0 || fc >= FFilterGrid->ColCount())
            continue;
        // The cell of a column that is not filtered is emptied here. DoFiltrate reads the cells
        // again after this call and relies on it to keep such columns out of its list.
        if (!c->IsFiltered)
            FFilterGrid->SetCells(fc, QString());
        QString text = FFilterGrid->Cells(fc).toUpper();
        if (text.isEmpty())
            continue;
        bool orJoin = false;
        if (text.startsWith(QLatin1Char(';'))) {
            orJoin = true;
            text.remove(0, 1);
        }
        QString condition, description;
        const QStringList pick = c->TranslateValue ? c->PickList : QStringList();
        BuildFilterCondition(c->Title()->Caption(), c->FieldName(), text, condition, firedacSyntax,
                             c->TranslateValue ? &pick : nullptr, description, c->DataType);
        if (condition.isEmpty())
            continue;
        // A cell's own leading ";" decides how it joins what came before. The first condition gets
        // no join word, so its ";" has no effect.
        if (!result.isEmpty())
            result += orJoin ? QStringLiteral("or") : QStringLiteral("and");
        result += QLatin1Char('(') + condition + QLatin1Char(')');
        if (!description.isEmpty()) {
            // Tracked apart from result, because a condition can come without a description; the
            // join word belongs only between two descriptions.
            if (anyCaption)
                FilterCaption += orJoin ? QStringLiteral(" sau ") : QStringLiteral(" si ");
            FilterCaption += description;
            anyCaption = true;
        }
    }
    if (!FilterCaption.isEmpty())
        FilterCaption.remove(0, 1);
}

// Compiles the whole list on each call, which suits a single row. For many rows DoFiltrate
// compiles once and hands over the shared result.
bool TVexlDBCustomGrid::MatchFilterRecord(TVexlDataSet *ds, int row)
{
    return matchRow(compileFilterList(*this), ds, row);
}

// Applies the row's cells as the grid's filter. The host's OnDoFiltrare goes first and may set
// sqlFiltering to say it has filtered; the in-memory part is then skipped and CreateFiltered gets
// an empty condition. In both cases CreateFiltered is told at the end, and the focus goes to the
// grid if it has records to show.
void TVexlDBCustomGrid::DoFiltrate()
{
    ClearSelection();
    bool sqlFiltering = false;
    if (OnDoFiltrare) {
        QElapsedTimer clock;
        clock.start();
        TraceStartTime = QTime::currentTime();
        TraceLine(timeOfDay() + QStringLiteral(" Start filtrare "));
        OnDoFiltrare(this, sqlFiltering);
        TraceLine(QStringLiteral("crono=") + elapsedText(clock.elapsed()) + QStringLiteral(" End filtrare "));
    }
    QString condition;
    TVexlDataSet *ds = DataSet();
    if (ds && ds->Active() && !sqlFiltering) {
        ds->DisableControls();
        try {
            const bool wasFiltered = ds->Filtered();
            // The old filter is taken off before the new one is built, so that the emptiness test
            // below does not count the rows it left. Filtered is put back if it was on, since the
            // data set may be filtered by other means than the record filter.
            ds->SetFiltered(false);
            ClearFilterList();
            ds->SetFilterRecord(nullptr);
            if (wasFiltered)
                ds->SetFiltered(true);
            if (!ds->IsEmpty()) {
                ComposeFilter(false, condition);
                if (!condition.isEmpty()) {
                    FFilterListMade = true;
                    for (int i = 0; i < ColumnCount(); ++i) {
                        TVexlDBColumn *c = Column(i);
                        const int fc = FilterColOfColumn(i);
                        if (fc < 0 || !c->Field())
                            continue;
                        const QString text = FFilterGrid->Cells(fc).toUpper();
                        if (text.isEmpty())
                            continue;
                        // The text goes in with its leading ";", which compileFilterList needs to
                        // choose the join. Columns without a field are left out, though their
                        // condition stays in the composed text.
                        FFilterList.push_back({text, i, c->Field()->Index()});
                    }
                    // The cells are parsed once; the data set filters its whole view with one call.
                    auto cells = std::make_shared<const CompiledCells>(compileFilterList(*this));
                    // Both functions share one compiled list and hold it by value, so it lives as
                    // long as the data set keeps the filter, whatever happens to FFilterList. The
                    // first answers for a single row, the second narrows a whole list of rows.
                    ds->SetFilterRecord(TRowsFilter{[cells](TVexlDataSet *d, int row) { return matchRow(*cells, d, row); },
                                                    [cells](TVexlDataSet *d, std::vector<int> &rows) {
                                                        filterRows(*cells, d, rows);
                                                    }});
                    QElapsedTimer clock;
                    clock.start();
                    TraceLine(timeOfDay() + QStringLiteral(" Start filtrare ") + condition);
                    ds->SetFiltered(true); // filters now, or the new filter already did when it was on
                    ds->First();
                    TraceLine(QStringLiteral("crono=") + elapsedText(clock.elapsed()) + QStringLiteral(" End filtrare ") +
                              condition);
                } else
                    viewport()->update();
            }
        } catch (...) {
            // The controls must be enabled again before the exception goes on, or the grid would
            // stay deaf to keys and clicks, which check ControlsDisabled.
            ds->EnableControls();
            throw;
        }
        ds->EnableControls();
    }
    CreateFiltered(sqlFiltering ? QString() : condition);
    if (focusPolicy() != Qt::NoFocus && ds && ds->Active() && !ds->IsEmpty() && !fSelectat && !SkipFocus)
        setFocus();
}

void TVexlDBCustomGrid::CreateFiltered(const QString &whereBuf)
{
    if (OnCreateFiltered)
        OnCreateFiltered(this, whereBuf);
}

// Empties the cells from index to the end; a negative index counts as 0.
void TVexlDBCustomGrid::ClearFilterCells(int index)
{
    if (!FFilterGrid)
        return;
    for (int i = std::max(0, index); i < FFilterGrid->ColCount(); ++i)
        FFilterGrid->SetCells(i, QString());
}

void TVexlDBCustomGrid::ClearFilterList()
{
    // Read before the reset below, because the data set's filter is removed only if this list had
    // been made.
    const bool made = FFilterListMade;
    FFilterList.clear();
    FFilterListMade = false;
    // The data set matched its records against the list (parsed once): without it every record passes.
    if (TVexlDataSet *ds = made ? DataSet() : nullptr; ds && ds->FilterRecord())
        ds->SetFilterRecord(nullptr);
}

void TVexlDBCustomGrid::CalcelAllFilters()
{
    ClearFilterCells(0);
    ClearFilterList();
    DoFiltrate();
}

bool TVexlDBCustomGrid::IsFieldInFilterList(const QString &fieldName) const
{
    if (!FFilterListMade)
        return false;
    for (const TFilterEntry &e : FFilterList)
        if (TVexlDBColumn *c = Column(e.Column); c && c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Only writes the text into the cells of the visible columns with that field name, compared
// without case; no filtering starts until DoFiltrate is called.
void TVexlDBCustomGrid::SetColFilterValue(const QString &fldName, const QString &filterValue)
{
    if (fSelectat || Loading || !FFilterGrid)
        return;
    FFilterGrid->SetColCount(ColumnCount() + FFilterGrid->FixedCols());
    for (int i = 0; i < ColumnCount(); ++i)
        if (Column(i)->Visible() && Column(i)->FieldName().compare(fldName, Qt::CaseInsensitive) == 0)
            FFilterGrid->SetCells(FilterColOfColumn(i), filterValue);
}

// With noAction the value is just placed beside the other cells. Without it the row is emptied
// first and filtered at once, so this value becomes the only condition. The first visible column
// of that name ends the search.
void TVexlDBCustomGrid::SetFilterByFieldName(const QString &fieldName, const QString &fltrValue, bool noAction)
{
    if (fSelectat || !FFilterGrid)
        return;
    for (int i = 0; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        if (!c->Visible() || c->FieldName().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        if (!noAction)
            ClearFilterCells(0);
        // A column that takes no filter keeps its cell as it is, yet the clearing above and the
        // filtering below still happen.
        if (c->IsFiltered && !(SeparatorMode != smsNone && i == FSeparatorColumn)) {
            FFilterGrid->SetCol(FilterColOfColumn(i));
            FFilterGrid->SetCells(FilterColOfColumn(i), fltrValue);
        }
        if (!noAction)
            DoFiltrate();
        return;
    }
}

// Gives the column of the row's current cell, or 1 when there is no row or the cell belongs to no
// column.
int TVexlDBCustomGrid::GetColumnFromFilter() const
{
    if (!FFilterGrid)
        return 1;
    const int ci = ColumnOfFilterCol(FFilterGrid->Col());
    return ci < 0 ? 1 : ci;
}

void TVexlDBCustomGrid::MakeFirstColumnFromFilter()
{
    const int ci = GetColumnFromFilter();
    if (ci <= 0 || ci >= ColumnCount())
        return;
    MoveColumnTo(ci, 0); // tells OnColumnMoved
}

void TVexlDBCustomGrid::MakeSortColumnFromFilter()
{
    SetSortedColumn(Column(GetColumnFromFilter()));
}

void TVexlDBCustomGrid::FilterPopupPopup()
{
    if (!FFilterGrid)
        return;
    const int ci = ColumnOfFilterCol(FFilterGrid->Col());
    TVexlDBColumn *c = Column(ci);
    if (!c || (SeparatorMode != smsNone && ci == FSeparatorColumn) || !FilterCellEditor)
        return;
    const QString add = FilterCellEditor(this, c->Title()->Caption(), c->DataType);
    if (add.isEmpty())
        return;
    const int fc = FFilterGrid->Col();
    const QString cell = FFilterGrid->Cells(fc);
    // one more alternative of what the cell held
    FFilterGrid->SetCells(fc, cell.isEmpty() ? add : cell + QLatin1Char(';') + add);
}
