/*
 * Keeps a typed prefix in FSearch and moves the grid to the record nearest to it. A key goes
 * through SearchKeyDown, which handles arrows and word steps, to SearchKeyPress, which edits the
 * text, searches the data set and sets FExactMatch and FOkToChoose. Painting then reads FSearch
 * and FExactMatch for the title cell. The search relies on the data being ordered by
 * SearchedColumn, so opening the data or moving a column to or from that position sorts again.
 * Closing the data, editing, a left click and the wheel drop the text.
 */
#include "VexlDBSearchGrid.h"

#include "ColorNumbers.h"
#include "ControlHelpers.h"
#include "DbUtils.h"
#include "Globals.h"
#include "Recorder.h"
#include "VexlColors.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
// What a field takes when typed: numbers only their digits and signs.
bool fieldAccepts(const TVexlField *field, QChar ch)
{
    // Characters are judged singly, not the number they form: an integer field refuses the point
    // of "1.5" and the search text becomes "15", while a float field takes all three.
    switch (field->DataType()) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-');
    case TFieldType::Float:
    case TFieldType::Decimal:
        return ch.isDigit() || QStringLiteral("+-.,eE").contains(ch);
    default:
        return true;
    }
}
} // namespace

TVexlDBSearchGrid::TVexlDBSearchGrid(QWidget *owner) : TVexlDBGrid(owner)
{
    SetOptions(Options() | dgRowSelect | dgAlwaysShowSelection);
    ReadOnly = true;
    DefaultDrawing = true;
}

void TVexlDBSearchGrid::SetSearchText(const QString &value)
{
    // Only an empty text settles FExactMatch here. A caller that sets a non-empty text must set
    // the flag itself, and must also repaint.
    FSearch = value;
    if (FSearch.isEmpty())
        FExactMatch = false;
}

void TVexlDBSearchGrid::SetNewFixedCols(int value)
{
    TVexlDBGrid::SetNewFixedCols(value);
    // The search position follows the fixed columns (SearchColumn reads them).
    repaintSearch();
}

TVexlDataSet *TVexlDBSearchGrid::SearchDataSet() const
{
    return DataSet();
}

int TVexlDBSearchGrid::SearchGridMatchPos(const QString &text) const
{
    // Without this check an empty search text would be found at index 0 and count as a match at
    // position 1. Otherwise "ana" in "Banana" has index 1 and gives 2.
    if (FSearch.isEmpty())
        return 0;
    return text.toUpper().indexOf(FSearch.toUpper()) + 1;
}

QString TVexlDBSearchGrid::currentText(bool display) const
{
    TVexlDBColumn *c = SearchedColumn();
    TVexlField *f = c ? c->Field() : nullptr;
    if (!f)
        return QString();
    // A field whose text can't be read counts as empty, so a key press or repaint goes on instead
    // of failing.
    try {
        return display ? f->DisplayText() : f->AsString();
    } catch (const std::exception &) {
        return QString();
    }
}

void TVexlDBSearchGrid::repaintSearch()
{
    const int col = SearchColumn();
    // Row 0 is the title only when titles are shown.
    if (TitleOffset())
        viewport()->update(GetCellRect(col, 0));
    viewport()->update(GetCellRect(col, Row()));
}

// ---- link and columns

void TVexlDBSearchGrid::LinkActive()
{
    TVexlDBGrid::LinkActive();
    TVexlDataSet *ds = DataSet();
    InternalLinkActive(ds && ds->Active());
}

void TVexlDBSearchGrid::InternalLinkActive(bool active)
{
    // Sorting can make the link report itself active again; the flag ends such a nested call
    // before it sorts a second time.
    if (FAlreadyInInternalLinkActive)
        return;
    FAlreadyInInternalLinkActive = true;
    // The destructor lowers the flag on every way out, an exception from the sort included; a flag
    // left up would block all later calls.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FAlreadyInInternalLinkActive};
    if (!active)
        SetSearchText(QString());
    TVexlDataSet *ds = SearchDataSet();
    TVexlDBColumn *c = SearchedColumn();
    if (!Loading && ds && ds->Active() && c && !c->FieldName().isEmpty())
        SortDataSetByField(ds, c->FieldName(), false);
}

void TVexlDBSearchGrid::MoveColumnTo(int fromIndex, int toIndex)
{
    // The source index is checked against the columns as they stand before the move; -1 marks one
    // that was out of range and suppresses the sort.
    const int before = ColumnCount() > 0 && fromIndex >= 0 && fromIndex < ColumnCount() ? fromIndex : -1;
    TVexlDBGrid::MoveColumnTo(fromIndex, toIndex);
    if (before >= 0 && fromIndex != toIndex && toIndex >= 0 && toIndex < ColumnCount())
        ResortOnColumnMove(fromIndex, toIndex);
}

void TVexlDBSearchGrid::ResortOnColumnMove(int fromIndex, int toIndex)
{
    TVexlDataSet *ds = SearchDataSet();
    // The searched column changes when either end of the move is the search position. With no
    // fixed columns, moves 2 to 0 and 0 to 2 sort again, 1 to 2 does not.
    if (!ds || !ds->Active() || (fromIndex != FixedCols() && toIndex != FixedCols()))
        return;
    if (TVexlDBColumn *c = SearchedColumn(); c && !c->FieldName().isEmpty())
        SortDataSetByField(ds, c->FieldName(), false);
}

int TVexlDBSearchGrid::InvalidateActiveIndicator()
{
    TVexlDataSet *ds = DataSet();
    // Once the record is being edited or inserted the search text no longer applies, so it is
    // dropped and its title cell repainted. The row returned is the same in every state.
    if (ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)) {
        SetSearchText(QString());
        if (TitleOffset())
            viewport()->update(GetCellRect(SearchColumn(), 0));
    }
    return Row();
}

// ---- refresh

void TVexlDBSearchGrid::DoRefreshButtonClick()
{
    if (TVexlDataSet *ds = DataSet()) {
        // The order matters: the handler sees the data set before it is reopened, and the filter
        // is applied to the reopened records. The base step follows even without a data set.
        if (BeforeRefreshView)
            BeforeRefreshView(ds);
        ReopenKeepRecNo(ds);
        if (FilterGrid())
            DoFiltrate();
    }
    TVexlDBGrid::DoRefreshButtonClick();
}

void TVexlDBSearchGrid::RefreshRecords()
{
    if (HasRefreshButton())
        DoRefreshButtonClick();
}

// ---- keyboard

void TVexlDBSearchGrid::SearchKeyPress(QChar key)
{
    // Enter with a search text leaves the flag alone, so a search that has just failed still reads
    // as not OK to choose when Enter arrives.
    if (FSearch.isEmpty() || key != QChar(13))
        FOkToChoose = true;
    TVexlDataSet *ds = SearchDataSet();
    TVexlDBColumn *c = SearchedColumn();
    TVexlField *f = c ? c->Field() : nullptr;
    if (!ds || !ds->Active()) {
        FSearch.clear();
        TVexlDBGrid::KeyPress(key);
        return;
    }
    // The grid's own character step first: a list that a title click or a stored layout sorted by
    // another column is ordered by the searched one again, so that the nearest record is found in
    // its order. The grid's own type-ahead is left out: this one searches.
    if (key != QChar(13) && c && c->Sortable && c != SortedColumn() && ds->State() == TDataSetState::dsBrowse)
        SetSortedColumn(c);
    // Date-time columns and columns without a field have no type-ahead here; the key goes to the
    // base and the search text stays as it was.
    if (!f || f->DataType() == TFieldType::DateTime) {
        TVexlDBGrid::KeyPress(key);
        return;
    }
    const QString before = FSearch;
    if (key == QChar(8)) {
        if (!FSearch.isEmpty())
            FSearch.chop(1);
    } else if (key.unicode() >= 32 && key.unicode() <= 255 && fieldAccepts(f, key)) {
        // Only a first letter from a to z is raised: typing "ion" gives "Ion".
        if (FSearch.isEmpty() && FSearchChangeCase && key >= QLatin1Char('a') && key <= QLatin1Char('z'))
            key = key.toUpper();
        FSearch += key;
    }
    // Enter, a refused character and Backspace on an empty text change nothing, so they neither
    // search nor beep.
    if (FSearch == before)
        return;
    // The search moves to the nearest record, which need not match, so the record reached is
    // compared afterwards by its stored text, not its display text. On "Ionescu", "Ion" matches
    // but "Iox" beeps. The failed text is kept, so Backspace can shorten it.
    FindNearestText(ds, FSearch);
    FExactMatch = currentText(false).toUpper().startsWith(FSearch.toUpper());
    if (!FExactMatch) {
        if (Beep)
            Beep();
        FOkToChoose = false;
    }
    repaintSearch();
}

void TVexlDBSearchGrid::SearchKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        FOkToChoose = true;
    // The keys this grid takes for its search are written for the test script as the grid writes
    // those it takes itself (the key, then the character typed), so that a replay searches the same.
    TVexlDataSet *recorded = ScriptRecording ? DataSet() : nullptr;
    const auto record = [&](QChar typed) {
        if (!recorded || !recorded->Active() || recorded->ControlsDisabled())
            return;
        AppendRecordedQtKey(key, event->modifiers(), KeysBuffer);
        if (!typed.isNull())
            AppendRecordedChar(typed, 0, KeysBuffer);
    };
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        record(QChar());
        const QString text = currentText(false);
        // With nothing typed yet, only Ctrl+Right acts: it starts a search with the first
        // character of the current record. The other arrow presses are swallowed and do not reach
        // the base.
        if (FSearch.isEmpty()) {
            if (key == Qt::Key_Right && ctrl && !text.isEmpty())
                SearchKeyPress(text[0]);
            return;
        }
        // Ctrl+Left takes off the last word and keeps the blank before it: "Ana Maria " first
        // loses its final blank, then becomes "Ana ".
        if (key == Qt::Key_Left && ctrl) {
            QString rest = FSearch;
            if (rest.endsWith(QLatin1Char(' ')))
                rest.chop(1);
            while (!rest.isEmpty() && !rest.endsWith(QLatin1Char(' ')))
                rest.chop(1);
            // If the current record still begins with the shortened text, there is no need to
            // search and the record stays.
            if (text.startsWith(rest)) {
                SetSearchText(rest);
                if (!rest.isEmpty())
                    FExactMatch = true;
            } else {
                // Otherwise the last character is removed and pressed again, so that
                // SearchKeyPress sees a change and runs the search.
                const QChar last = rest.back();
                FSearch = rest.left(rest.size() - 1);
                SearchKeyPress(last);
            }
        } else if (key == Qt::Key_Left) {
            SearchKeyPress(QChar(8));
            return;
        } else if (ctrl) {
            // Ctrl+Right takes the next word from the record. On "Ana Maria Pop", "Ana" grows to
            // "Ana ", then to "Ana Maria ", then to the whole text.
            if (SearchGridMatchPos(text) == 1) {
                int end = int(FSearch.size());
                while (end < text.size() && text[end] != QLatin1Char(' '))
                    ++end;
                if (end < text.size())
                    ++end; // one blank when more follows
                FSearch += text.mid(FSearch.size(), end - FSearch.size());
            }
        } else if (text.size() > FSearch.size() && FExactMatch) {
            // The added character comes from the record already matched, so the match holds
            // without a new search.
            FSearch += text[FSearch.size()];
        }
        repaintSearch();
        return;
    }
    const QString typed = event->text();
    if ((typed.size() == 1 && (typed[0].unicode() >= 32 || typed[0] == QChar(8))) || key == Qt::Key_Backspace) {
        // Characters typed with Ctrl or Alt are left to the base as possible shortcuts; Backspace
        // edits the search text with any modifier.
        if ((!ctrl && !(event->modifiers() & Qt::AltModifier)) || key == Qt::Key_Backspace) {
            const QChar ch = key == Qt::Key_Backspace ? QChar(8) : typed[0];
            record(ch);
            SearchKeyPress(ch);
            return;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        SearchKeyPress(QChar(13));
    // The base must move the record first, because the code below reads the text of the new
    // current record.
    TVexlDBGrid::keyPressEvent(event);
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (FSearchAlways) {
            FSearch = currentText(true);
            FExactMatch = true;
        } else {
            SetSearchText(QString());
        }
        // The whole view is repainted, as the record may have moved away from the row drawn
        // before.
        viewport()->update();
        break;
    default:
        break;
    }
}

void TVexlDBSearchGrid::keyPressEvent(QKeyEvent *event)
{
    SearchKeyDown(event);
}

// ---- mouse

void TVexlDBSearchGrid::clearOnMouse()
{
    if (FSearch.isEmpty())
        return;
    SetSearchText(QString());
    repaintSearch();
}

void TVexlDBSearchGrid::mousePressEvent(QMouseEvent *event)
{
    // The base handles the click first, so the repaint that follows covers the row that is current
    // after it.
    TVexlDBGrid::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        clearOnMouse();
}

void TVexlDBSearchGrid::wheelEvent(QWheelEvent *event)
{
    TVexlDBGrid::wheelEvent(event);
    clearOnMouse();
}

// ---- painting

void TVexlDBSearchGrid::paintEvent(QPaintEvent *event)
{
    // The search text is drawn over the title the base has just painted, so the base has to finish
    // first.
    TVexlDBGrid::paintEvent(event);
    if (FSearch.isEmpty() || !TitleOffset() || Loading)
        return;
    QPainter p(viewport());
    paintSearchTitle(p);
}

void TVexlDBSearchGrid::paintSearchTitle(QPainter &p)
{
    TVexlDBColumn *c = SearchedColumn();
    QRect r = GetCellRect(SearchColumn(), 0);
    if (!c || r.isEmpty())
        return;
    const TColor back = FExactMatch ? TColor(8551528) : clRed;
    const TColor fore = FExactMatch ? ColorToRGB(clHighlightText) : clWhite;
    p.save();
    p.setFont(TitleFont);
    p.fillRect(r, ToQColor(back));
    p.setPen(ToQColor(fore));
    p.setBrush(ToQColor(back));
    if ((Options() & dgColLines) && (Options() & dgRowLines)) {
        // With both kinds of grid lines the frame is set in by one pixel on each side: a cell of
        // 100 by 20 gets a frame of 98 by 18.
        const QRect inner = r.adjusted(1, 1, -1, -1);
        DrawCellText(p, inner, 1, 1, FSearch, c->Alignment, false);
        // A raised frame: light top and left, shadow bottom and right.
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
    } else {
        DrawCellText(p, r, 2, 2, FSearch, c->Alignment, false);
    }
    p.restore();
}

void TVexlDBSearchGrid::DrawSearchMatch(QPainter *canvas, const QRect &rect, TVexlDBColumn *column, int recNo)
{
    if (!canvas || !column)
        return;
    QPainter &p = *canvas;
    p.save();
    // A brush set by the calling handler is kept as the cell background; the grid's own colour
    // serves only when there is none.
    const QBrush brush = p.brush().style() == Qt::NoBrush ? QBrush(ToQColor(Color)) : p.brush();
    p.fillRect(rect, brush);
    const QRect area = rect.adjusted(0, 0, -2, 0);
    const QString text = CellText(column, recNo);
    const bool masked = column->Hidden();
    DrawCellText(p, area, 2, 2, text, column->Alignment, masked);
    // Only a match at the start of the text is marked, in whichever record is being drawn, not
    // just the current one.
    if (SearchGridMatchPos(text) == 1) {
        const QFontMetrics fm(p.font());
        // The prefix is cut from the cell's text, so the mark keeps the record's letter case, not
        // the typed one.
        const QString prefix = text.left(FSearch.size());
        const int whole = fm.horizontalAdvance(text);
        const int width = fm.horizontalAdvance(prefix) + 3;
        // The mark must lie where the aligned text begins. For a cell 100 wide at x 0 the area is
        // 98; with text 40 and prefix 15 wide, the mark is 18 wide and starts at 55 when
        // right-aligned, at 27 when centred.
        int left = area.left();
        if (column->Alignment & Qt::AlignRight)
            left = area.left() + area.width() - whole - 3;
        else if (column->Alignment & Qt::AlignHCenter)
            left = area.left() - 2 + (area.width() - whole) / 2;
        const QRect mark(left, rect.top(), width, rect.height());
        p.fillRect(mark, QColor(255, 0, 0));
        p.setPen(Qt::white);
        p.setBrush(QColor(255, 0, 0));
        DrawCellText(p, mark, 2, 2, prefix, column->Alignment, masked);
    }
    // Gives the caller's painter back with its own pen and brush, ready for the next cell.
    p.restore();
}
