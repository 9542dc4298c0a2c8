// Keyboard, type-ahead search, sorting, mouse and the in-place editor of the data grid.
#include "VexlDBGrid.h"

#include "CalcExpression.h"
#include "ControlHelpers.h"
#include "DbUtils.h"
#include "DesignMarks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "Recorder.h"
#include "Trace.h"
#include "VexlDBControls.h"
#include "VexlDBDataConnection.h"
#include "VexlDBDataView.h"
#include "VexlDBMasterTable.h"
#include "VexlDBModule.h"
#include "VexlForms.h"
#include "VexlMsgHolder.h"
#include "VexlPaletteDialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
// Turns keys, mouse and the in-place editor into moves, edits, searches and sorting on the grid's
// data set. A key goes through the host's hook, then KeyDown for the grid's own commands, then
// toolkitKey for plain movement, and a typed character ends in KeyPress, which either searches or
// opens the editor. The editor keeps the keys it needs, passes its text on through SetEditText and
// sends the others back to the grid after committing the cell. Search and editing exclude each
// other through SetSearchMode, and most entry points do nothing while the data set's controls are
// disabled. Drill-down, the calculator strip and the on-screen keyboard hang on the same clicks.
bool isDateType(TFieldType t)
{
    return t == TFieldType::Date || t == TFieldType::DateTime || t == TFieldType::Time;
}
// Integers, LargeInt included, are not numeric here, so the typed comma, the "=" evaluation and
// the calculator are for Float and Decimal fields.
bool isNumeric(TFieldType t)
{
    return t == TFieldType::Float || t == TFieldType::Decimal;
}

// The module that holds a data set, or nullptr.
TVexlDBModule *moduleOf(const QObject *o)
{
    // Starts at the object itself and climbs its parents until one is a module.
    for (; o; o = o->parent())
        if (auto *m = qobject_cast<TVexlDBModule *>(const_cast<QObject *>(o)))
            return m;
    return nullptr;
}

// Tells whether the module's master table may be moved. No module or no master table counts as
// browsing, as there is no edit to disturb.
bool masterBrowsing(TVexlDBModule *m)
{
    TVexlDBMasterTable *t = m ? m->MasterTable() : nullptr;
    return !t || t->State() == TDataSetState::dsBrowse;
}

// A field that carries a record code: exact decimals and 64-bit integers.
bool isCodeField(TVexlField *f)
{
    return f && (f->DataType() == TFieldType::Decimal || f->DataType() == TFieldType::LargeInt);
}

// Reads a record code, with 0 standing for "no code": that is the result for another field type, a
// null value or a failed conversion.
qint64 codeOf(TVexlField *f)
{
    try {
        return isCodeField(f) && !f->IsNull() ? f->AsLargeInt() : 0;
    } catch (...) {
        return 0;
    }
}

// One key of one section of a settings text held in lines (a pick list read as settings).
QString settingsValue(const QStringList &lines, const QString &section, const QString &key)
{
    // The section and key are compared without case and with their spaces trimmed. With the lines
    // "[ShowRecord]" and "CodeField = COD", asking for "codefield" in "showrecord" gives "COD".
    // The first hit wins, and a line that begins with "=" is passed over because its key would be
    // empty.
    bool inSection = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = QString::compare(line.mid(1, line.size() - 2).trimmed(), section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0 && QString::compare(line.left(eq).trimmed(), key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

bool editingState(TVexlDataSet *ds)
{
    return ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert;
}

// Runs a step of the data set; a silent abort (a refused cell) ends it quietly.
template <typename F> void guarded(F &&f)
{
    // Only EAbort is held back; any other exception reaches the caller. Whatever stands after the
    // failing call inside f is skipped, and several callers rely on that.
    try {
        f();
    } catch (const EAbort &) {
    }
}
} // namespace

// ---- keyboard

void TVexlDBCustomGrid::KeyDown(QKeyEvent *event, bool &handled)
{
    // On return, handled says that the key is finished; left false, it goes on to OnKeyPress and
    // toolkitKey. With no usable data set the key is swallowed.
    handled = false;
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active() || ds->ControlsDisabled()) {
        handled = true;
        return;
    }
    const int key = event->key();
    // Reduced to Shift, Ctrl and Alt, because an arrow on the numeric keypad carries a keypad
    // modifier and would fail the comparisons with NoModifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    if (ScriptRecording)
        AppendRecordedQtKey(key, event->modifiers(), KeysBuffer);
    // Up on the first record climbs into the filter row when it can be used. Without one the key
    // continues below, and the search has been ended already.
    if (key == Qt::Key_Up && mods == Qt::NoModifier && ds->RecNo() <= 1) {
        if (FSearchMode) {
            CancelSearch();
            viewport()->update();
        }
        if (FFilterGrid && FFilterGrid->isEnabled() && FFilterGrid->isVisible()) {
            FFilterGrid->setFocus();
            handled = true;
            return;
        }
    }
    if (FSearchMode) {
        // With nothing typed yet, Ctrl+Right starts the search with the first character of the
        // current cell.
        if (FSearchText.isEmpty() && key == Qt::Key_Right && ctrl) {
            const QString cur = ColumnSearchText(FSearchColumn);
            if (!cur.isEmpty())
                SearchKey(cur[0]);
            handled = true;
            return;
        }
        // Ctrl+Left takes the last word off the search text: "abc def" becomes "abc ", and from
        // "abc " the space goes first and then the word, which leaves nothing.
        if (key == Qt::Key_Left && ctrl) {
            QString t = FSearchText;
            if (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            while (!t.isEmpty() && !t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            const QString cur = ColumnSearchText(FSearchColumn);
            // If the current cell still begins with the shorter text, the record stays where it
            // is. Otherwise the last character is taken off and typed again through SearchKey,
            // because SearchKey looks for a record only when the text changes.
            if (cur.startsWith(t, Qt::CaseInsensitive)) {
                FSearchText = t;
            } else if (!t.isEmpty()) {
                const QChar last = t.back();
                FSearchText = t.left(t.size() - 1);
                SearchKey(last);
            }
            viewport()->update();
            handled = true;
            return;
        }
        if (key == Qt::Key_Right && ctrl) {
            const QString cur = ColumnSearchText(FSearchColumn);
            // Ctrl+Right adds the cell's next word if the cell begins with the search text: for
            // the cell "abc def", "a" becomes "abc " and then "abc def". The space is taken along
            // so that the next press starts at the following word.
            if (SearchTextPos(cur) == 1) {
                int i = FSearchText.size();
                while (i < cur.size() && cur[i] != QLatin1Char(' '))
                    ++i;
                QString next = cur.left(i);
                if (i < cur.size())
                    next += QLatin1Char(' ');
                FSearchText = next;
            }
            viewport()->update();
            handled = true;
            return;
        }
        // Movement keys and Enter end the search and then do their normal work, as handled stays
        // false.
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            CancelSearch();
            viewport()->update();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                AddWiz();
            return; // the toolkit's handling follows
        default:
            // Keys without text, such as the function keys, are swallowed during a search.
            // Characters and Backspace go on to KeyPress, which changes the search text.
            if (event->text().isEmpty() || key == Qt::Key_Backspace)
                handled = key != Qt::Key_Backspace;
            return;
        }
    }
    // Down on the last record stops here, unless the grid appends a record on such a move;
    // toolkitKey does that.
    if (key == Qt::Key_Down && !ctrl && ds->RecNo() >= ds->RecordCount() && !AutoAppendOnMove) {
        handled = true;
        return;
    }
    if ((key == Qt::Key_Insert || key == Qt::Key_C) && mods == Qt::ControlModifier) {
        // The grid's Tag keeps its shift: it tells every copy, not only the first.
        CopyCellToClipboard(m_tag == -10000 ? m_col : m_col - 1);
        handled = true;
        return;
    }
    if ((key == Qt::Key_Insert || key == Qt::Key_C) && mods == Qt::ShiftModifier) {
        handled = true;
        return;
    }
    // An operation missing from AllowedOps is stopped here, before toolkitKey could carry it out.
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && !(AllowedOps & aoInsert)) {
        handled = true;
        return;
    }
    if (key == Qt::Key_Delete && ctrl && !(AllowedOps & aoDelete)) {
        handled = true;
        return;
    }
    if (key == Qt::Key_F3 && SeparatorMode != smsNone) {
        AddWiz();
        ShowHideSecundaryColls();
        handled = true;
        return;
    }
    if (key == Qt::Key_F4) {
        FindText();
        handled = true;
        return;
    }
    if (key == Qt::Key_F5) {
        FindNext();
        handled = true;
        return;
    }
    if (MultiSelectField() != -1 && FMultiSelectColl) {
        const bool shiftOnly = mods == Qt::ShiftModifier, ctrlOnly = mods == Qt::ControlModifier;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (shiftOnly || ctrlOnly)) {
            InvertRowSelected();
            handled = true;
            return;
        }
        if (shiftOnly && (key == Qt::Key_End || key == Qt::Key_Home)) {
            const int from = ds->RecNo();
            const int to = key == Qt::Key_End ? ds->RecordCount() : 1;
            const int step = to >= from ? 1 : -1;
            // Flips the mark of every row from the current one to the end, both included, without
            // moving the record: on record 3 of 5, Shift+End flips 3, 4 and 5. Rows marked before
            // lose their mark.
            for (int r = from;; r += step) {
                toggleKey(keyAt(ds, r));
                if (r == to)
                    break;
            }
            viewport()->update();
            handled = true;
            return;
        }
        // The row being left is marked or unmarked, and handled stays false so that toolkitKey
        // makes the move afterwards.
        if (shiftOnly && key == Qt::Key_Up)
            DelRowSelected();
        if (shiftOnly && key == Qt::Key_Down)
            AddRowSelected();
        if (ctrlOnly && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down))
            ClearSelection();
    }
}

void TVexlDBCustomGrid::moveBy(int distance)
{
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    guarded([&] { ds->MoveBy(distance); });
}

namespace {
// The character a key press stands for, null for keys without one.
QChar keyChar(const QKeyEvent *event)
{
    // Enter, Esc and Backspace are mapped by key code to their fixed characters, whatever text the
    // event carries. Text of more than one character gives null.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    default:
        break;
    }
    const QString text = event->text();
    return text.size() == 1 && text[0].unicode() >= 32 ? text[0] : QChar();
}
} // namespace

// Keys the grid does not use are ignored, so that they travel on to the form (Esc, F3, Enter
// without an editor to open); keys the grid uses stay with it.
void TVexlDBCustomGrid::keyPressEvent(QKeyEvent *event)
{
    // The host sees the key before anything else and ends it by setting it to 0. Any other value
    // it sets is not used, since the steps below read the event itself.
    if (OnKeyDown) {
        int key = event->key();
        OnKeyDown(this, key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active() || ds->ControlsDisabled()) {
        event->ignore();
        return;
    }
    bool handled = false;
    KeyDown(event, handled);
    if (handled) {
        event->accept();
        return;
    }
    QChar typed = keyChar(event);
    // OnKeyPress can stop the character by setting it to null; toolkitKey takes its character from
    // the event, so a replacement does not go further.
    if (!typed.isNull() && OnKeyPress) {
        OnKeyPress(this, typed);
        if (typed.isNull()) {
            event->accept();
            return;
        }
    }
    if (toolkitKey(event))
        event->accept();
    else
        event->ignore();
}

// Carries out the plain grid movements and returns true when the grid used the key. False makes
// keyPressEvent ignore the event, which lets it travel to the form.
bool TVexlDBCustomGrid::toolkitKey(QKeyEvent *event)
{
    TVexlDataSet *ds = DataSet();
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Up:
        moveBy(-1);
        Click();
        return true;
    case Qt::Key_Down:
        // On the last record a new one is appended only from browse state, so a record still being
        // edited is not followed by another; in the other cases the step is an ordinary move.
        if (ds->RecNo() >= ds->RecordCount() && AutoAppendOnMove && !ReadOnly && ds->CanModify() &&
            ds->State() == TDataSetState::dsBrowse) {
            guarded([&] { ds->Append(); });
        } else {
            moveBy(1);
        }
        Click();
        return true;
    case Qt::Key_PageUp:
        moveBy(-VisibleDataRows());
        return true;
    case Qt::Key_PageDown:
        moveBy(VisibleDataRows());
        return true;
    case Qt::Key_Home:
        if (ctrl)
            guarded([&] { ds->First(); });
        else
            MoveToColumn(FixedColsCount(), 1);
        return true;
    case Qt::Key_End:
        if (ctrl)
            guarded([&] { ds->Last(); });
        else
            MoveToColumn(GridColCount() - 1, -1);
        return true;
    case Qt::Key_Left:
        MoveToColumn(m_col - 1, -1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Tab:
        MoveToColumn(m_col + 1, 1);
        return true;
    case Qt::Key_Backtab:
        MoveToColumn(m_col - 1, -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // If no editor may open, Enter is left to the form.
        if (!CanEditShow())
            return false;
        ShowEditor();
        return true;
    case Qt::Key_Escape:
        // Esc cancels an edit in progress; with nothing to cancel it is left to the form.
        if (ds->State() == TDataSetState::dsBrowse)
            return false;
        ds->Cancel();
        return true;
    case Qt::Key_Insert:
        if (!ReadOnly && ds->CanModify())
            guarded([&] { ds->Insert(); });
        return true;
    case Qt::Key_Delete:
        // The question comes last in the test, so it is asked only when the deletion is really
        // possible. Delete without Ctrl is not used by the grid and returns false.
        if (ctrl && !ReadOnly && ds->RecordCount() > 0 &&
            (!(m_options & dgConfirmDelete) || ConfirmYesNo(GridText("mlStergetiInregistrarea", "Stergeti inregistrarea?"))))
            guarded([&] { ds->Delete(); });
        return ctrl;
    default:
        break;
    }
    // A Ctrl or Alt combination not dealt with above is a shortcut, not typed text.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    if (text.size() == 1 && (text[0].unicode() >= 32 || text[0] == QChar(8))) {
        KeyPress(text[0]);
        return true;
    }
    if (key == Qt::Key_Backspace) {
        KeyPress(QChar(8));
        return true;
    }
    return false;
}

// Takes one typed character, either into the type-ahead search or as the start of an edit. The
// search is tried first, so typing in a sortable column searches and the editor is opened from
// there by other keys.
void TVexlDBCustomGrid::KeyPress(QChar key)
{
    TVexlDataSet *ds = DataSet();
    TVexlDBColumn *c = SelColumn();
    if (!ds || !ds->Active() || !c) {
        FSearchText.clear();
        return;
    }
    if (ScriptRecording)
        AppendRecordedChar(key, 0, KeysBuffer);
    const bool editing = ds->State() != TDataSetState::dsBrowse;
    if (key != QChar(13) && (key == QChar(8) || (key.unicode() >= 32 && key.unicode() <= 127))) {
        // Typing in a sortable column that is not the sorted one sorts by it and starts the search
        // there, but not while a record is being edited. Date columns are sorted without starting
        // a search.
        if (!editing && c->Sortable && c != FSortedColumn) {
            SetSortedColumn(c);
            TVexlField *f = c->Field();
            if (f && !isDateType(f->DataType())) {
                SetSearchMode(true);
                FSearchColumn = SelectedIndex();
            }
        } else if (!editing && !FSearchMode && c == FSortedColumn && c->Sortable) {
            TVexlField *f = c->Field();
            if (f && !isDateType(f->DataType())) {
                SetSearchMode(true);
                FSearchColumn = SelectedIndex();
            }
        }
        if (FSearchMode) {
            SearchKey(key);
            return;
        }
    }
    // Typing over the cell opens the editor with that character, one the field accepts.
    if (key.unicode() >= 32 && c->Field() && !c->Field()->IsValidChar(key)) {
        QApplication::beep();
        return;
    }
    if (key.unicode() >= 32 && !c->ReadOnly && CanEditShow()) {
        ShowEditor();
        // ShowEditor may decline, so the editor is checked before it gets the text.
        if (EditorMode() && !m_editor->isReadOnly()) {
            if (m_editor->inputMask().isEmpty()) {
                m_editor->setText(QString(key));
            } else {
                // into an empty date frame, at its start
                m_editor->setText(QString());
                m_editor->setCursorPosition(0);
                m_editor->insert(QString(key));
            }
            // setText does not emit textEdited, so the grid has to be given the new text here or
            // it would not be written to the field.
            SetEditText(m_editor->FieldText());
        }
    }
}

// Adds a character to the search text or, on Backspace, takes the last one off, then goes to the
// nearest record. A character the field does not accept leaves the text as it was, and no search
// is made.
void TVexlDBCustomGrid::SearchKey(QChar key)
{
    TVexlDBColumn *c = Column(FSearchColumn);
    if (!FSearchMode || FSearchColumn < 0 || !c || !c->Field())
        return;
    const QString before = FSearchText;
    if (key == QChar(8)) {
        if (!FSearchText.isEmpty())
            FSearchText.chop(1);
    } else if (key.unicode() >= 32 && key.unicode() <= 255 && FieldAcceptsChar(c->Field(), key)) {
        // With FChangeCase the first letter is made upper case: typing "pop" gives "Pop". Later
        // letters are kept as typed.
        if (FSearchText.isEmpty() && FChangeCase && key >= QLatin1Char('a') && key <= QLatin1Char('z'))
            key = key.toUpper();
        FSearchText += key;
    }
    if (FSearchText != before) {
        try {
            // An error while looking for the record is dropped; the text stays as typed and the
            // grid is still repainted.
            FindNearestText(DataSet(), FSearchText);
        } catch (...) {
        }
        viewport()->update();
    }
}

// Gives the position counted from 1, or 0 when the text is absent, without regard to case: "esc"
// in "Popescu" gives 4. An empty search text gives 1.
int TVexlDBCustomGrid::SearchTextPos(const QString &text) const
{
    return text.toUpper().indexOf(FSearchText.toUpper()) + 1;
}

// Editing is switched off for the length of the search, so that typed characters go to the search
// and not into the cell. The search text is left alone; CancelSearch or the caller clears it.
void TVexlDBCustomGrid::SetSearchMode(bool on)
{
    if (on == FSearchMode)
        return;
    FSearchMode = on;
    if (on) {
        HideEditor();
        // FgoEditingExcluded remembers that the option was removed here. Without it, leaving the
        // search would turn editing on in a grid that never had it.
        if (m_options & dgEditing) {
            m_options &= ~dgEditing;
            FgoEditingExcluded = true;
        }
    } else if (FgoEditingExcluded) {
        m_options |= dgEditing;
        FgoEditingExcluded = false;
    }
}

void TVexlDBCustomGrid::CancelSearch()
{
    FSearchText.clear();
    SetSearchMode(false);
    FFindedColumn = -1;
    viewport()->update();
}

// A new search column starts with an empty text, as the old one was typed for another column's
// values.
void TVexlDBCustomGrid::SetSearchColumn(int value)
{
    if (value == FSearchColumn)
        return;
    FSearchColumn = value;
    FSearchText.clear();
    FFindedColumn = -1;
}

void TVexlDBCustomGrid::SetFindedColumn(int value)
{
    if (value == FFindedColumn)
        return;
    FFindedColumn = value;
    viewport()->update();
}

// Picks the sorted column, or steps its order when it is the sorted one already. A column that is
// not sortable changes nothing and fires nothing.
void TVexlDBCustomGrid::SetSortedColumn(TVexlDBColumn *value)
{
    if (!value || !value->Sortable)
        return;
    // The destructor fires the event when the function ends, after the column and its order are
    // both set, so the handler sees the new state.
    struct Fire {
        TVexlDBCustomGrid *g;
        ~Fire()
        {
            if (g->OnSortedOrderChanged)
                g->OnSortedOrderChanged(g);
        }
    } fire{this};
    // The old column's mark is taken off before the new one gets its own. With SkipSortedWay the
    // new column starts at 0 instead of 1, and a repeated choice leaves the order as it is, though
    // the event still fires.
    if (value != FSortedColumn) {
        if (FSortedColumn)
            FSortedColumn->SetSortedWay(0);
        FSortedColumn = value;
        value->SetSortedWay(SkipSortedWay ? 0 : 1);
    } else if (!SkipSortedWay) {
        // Repeated choices go round 0, 1, 2 and back to 0.
        const int next = value->SortedWay() == 0 ? 1 : (value->SortedWay() == 1 ? 2 : 0);
        value->SetSortedWay(next);
    }
    viewport()->update();
}

void TVexlDBCustomGrid::CopyCellToClipboard(int index)
{
    try {
        TVexlDBColumn *c = Column(index);
        TVexlDataSet *ds = DataSet();
        if (!c || !ds || !ds->Active() || ds->RecordCount() == 0 || !c->Field())
            return;
        QString text;
        // A column that translates its values copies the pick list text the user sees, not the
        // stored code. Any failure leaves the clipboard as it was.
        if (c->TranslateValue)
            FieldToPickListText(c->Field(), text, c->PickList);
        else
            text = c->Field()->DisplayText();
        QApplication::clipboard()->setText(text);
    } catch (...) {
    }
}

// Makes an empty grid read-only and gives the former setting back once records appear. It can be
// called after every change of the data.
void TVexlDBCustomGrid::ApplyReadOnlyOnEmpty()
{
    TVexlDataSet *ds = DataSet();
    if (!(GridWorkingMods & gwmROOnEmptyDS) || !ds || !ds->Active())
        return;
    if (ds->RecordCount() == 0) {
        // Saved on the first empty pass only: a second pass would find ReadOnly already forced to
        // true and lose the original setting.
        if (!FOriginalROSet) {
            FOriginalRO = ReadOnly;
            FOriginalROSet = true;
        }
        ReadOnly = true;
        FBlockShowEditor = true;
        HideEditor();
    } else if (FOriginalROSet) {
        ReadOnly = FOriginalRO;
        FOriginalROSet = false;
        FBlockShowEditor = false;
    }
}

// Takes the grouping dots out of a decimal shown for editing, so "1.234,50" becomes "1234,50". The
// decimal comma stays.
void TVexlDBCustomGrid::StripThousandsInEditor()
{
    TVexlField *f = SelectedField();
    if (m_editor && f && f->DataType() == TFieldType::Decimal)
        m_editor->setText(m_editor->text().remove(QLatin1Char('.')));
}

// Asks the column, then the host, whether the cell may become current; the host's handler has the
// last word. A position without a column is allowed unless it is the indicator.
bool TVexlDBCustomGrid::SelectCell(int aCol, int aRow)
{
    const int dataCol = aCol - IndicatorOffset();
    TVexlDBColumn *c = Column(dataCol);
    if (!c)
        return aCol >= IndicatorOffset();
    bool can = c->CanSelect();
    if (OnSelectCell)
        OnSelectCell(this, dataCol, aRow, can);
    // The search belongs to one column, so going to another one ends it and clears its text.
    if (can && FSearchMode && dataCol != FSearchColumn) {
        SetSearchMode(false);
        FSearchText.clear();
        viewport()->update();
    }
    return can;
}

// Selects the text in the open editor, or opens it in a grid that always shows its editor.
// FAlreadyInClick stops a second run while ShowEditor is at work.
void TVexlDBCustomGrid::Click()
{
    if (FAlreadyInClick)
        return;
    FAlreadyInClick = true;
    if (EditorMode()) {
        StripThousandsInEditor();
        m_editor->selectAll();
    } else if ((m_options & dgEditing) && (m_options & dgAlwaysShowEditor)) {
        TVexlDBColumn *c = SelColumn();
        // The first column always goes on to ShowEditor. From index 1 on, the editor stays shut
        // for a column that shows none, hides its text or has this cell locked.
        if (!(SelectedIndex() >= 1 && c && (!ColumnShowsEditor(c) || c->Hidden() || c->IsCellLocked(m_col, Row())))) {
            ShowEditor();
            StripThousandsInEditor();
            if (m_editor)
                m_editor->selectAll();
        }
    }
    FAlreadyInClick = false;
}

void TVexlDBCustomGrid::TitleClick(TVexlDBColumn *column)
{
    // It counts as a click on the title when the press was on the same column. Another column
    // reaches OnTitleClick without sorting or showing a note.
    if (column && column == FLastMouseDownColumn) {
        HideCellHint();
        // A click in the title's right-hand zone, as set by mouseReleaseEvent, shows the column's
        // note if it has one; elsewhere it sorts. The host is told after either.
        if (FLastMouseDownColumnIsObs && !column->Observatii().isEmpty())
            ShowTitleHint(true, FLastMouseDownX, column->Index() + IndicatorOffset(), 0);
        else if (column->Sortable)
            SetSortedColumn(column);
        FLastMouseDownColumnIsObs = false;
        if (OnTitleClick)
            OnTitleClick(this, column);
        if (GridWorkingMods & gwmFocusOnTitleClick) {
            SetSelectedIndex(column->Index());
            columnEntered();
        }
        return;
    }
    if (OnTitleClick)
        OnTitleClick(this, column);
}

void TVexlDBCustomGrid::columnEntered()
{
    if (OnColEnter)
        OnColEnter(this);
}

// ---- mouse

void TVexlDBCustomGrid::MoveToColumn(int aCol, int direction)
{
    // Tells scrollTimerTick that a move is under way; the Reset object clears it on every way out,
    // exceptions included.
    FAllreadyMoveCol = true;
    struct Reset {
        bool &f;
        ~Reset() { f = false; }
    } reset{FAllreadyMoveCol};
    // The cell's text is committed before the column changes, while the editor still belongs to
    // the old one.
    guarded([&] { FDataLink.UpdateData(); });
    const int first = FirstFreeCol();
    aCol = std::clamp(aCol, first, std::max(first, GridColCount() - 1));
    if (direction != 0) {
        // Steps in the given direction over columns of zero width or ones SelectCell refuses. If
        // column 4 has no width, moving right from 3 tries 4 and lands on 5; when no column is
        // left, the current one stays. With direction 0 the asked column is taken as it is, so the
        // caller must have checked it.
        while (aCol >= first && aCol < GridColCount() && (GridColWidth(aCol) == 0 || !SelectCell(aCol, Row())))
            aCol += direction > 0 ? 1 : -1;
        if (aCol < first || aCol >= GridColCount())
            return;
    }
    if (aCol == m_col)
        return;
    // FInColExit keeps a move made by the handler from firing OnColExit again. If the handler has
    // moved the column itself, its choice stands and this move is dropped.
    if (!FInColExit && OnColExit) {
        FInColExit = true;
        const int before = m_col;
        OnColExit(this);
        FInColExit = false;
        if (m_col != before)
            return;
    }
    if (!(m_options & dgAlwaysShowEditor))
        HideEditor();
    SetCol(aCol);
    columnEntered();
    // As after a row move: a grid that always shows its editor opens it in the new column.
    Click();
}

int TVexlDBCustomGrid::hitColumnBorder(int x, int y) const
{
    if (y >= TitleRowHeight() || !((m_options & dgColumnResize) || ConfigState))
        return -1;
    for (int c = IndicatorOffset(); c < GridColCount(); ++c) {
        // QRect::right() is the last pixel inside, so the border is one further: a cell ending at
        // 99 has its border at 100 and can be gripped from 98 to 102. Empty rectangles, such as
        // columns scrolled out of view, are passed over.
        const QRect r = GetCellRect(c, 0);
        if (!r.isEmpty() && std::abs(x - (r.right() + 1)) <= 2)
            return c;
    }
    return -1;
}

// The toolkit's press: the clicked cell becomes current, a second click on it opens the editor.
void TVexlDBCustomGrid::toolkitPress(QMouseEvent *event, int aCol, int aRow)
{
    TVexlDataSet *ds = DataSet();
    // The record before the press is kept to tell a first click, which only selects the row, from
    // a second one on the same cell, which opens the editor.
    const int oldRec = ds && ds->Active() ? ds->RecNo() : 0;
    if (ds && ds->Active() && aRow >= TitleOffset() && aRow >= 0) {
        const int rec = RecNoOfDataRow(aRow - TitleOffset());
        // The record moves before the column does, so that SelectCell and the editor work on the
        // row that was clicked.
        if (rec > 0 && rec != ds->RecNo())
            guarded([&] { ds->SetRecNo(rec); });
        if (aCol >= FixedColsCount() && aCol != m_col && SelectCell(aCol, aRow))
            MoveToColumn(aCol, 0); // its click opens the editor where the grid always shows it
        else if (rec > 0 && ds->RecNo() != oldRec && event->button() == Qt::LeftButton)
            Click();
        else if (aCol == m_col && event->button() == Qt::LeftButton && rec == oldRec && CanEditShow() &&
                 (m_options & dgEditing) && !EditorMode())
            ShowEditor();
    }
    if (!hasFocus() && !SkipFocus && !EditorMode())
        setFocus(Qt::MouseFocusReason);
}

void TVexlDBCustomGrid::mousePressEvent(QMouseEvent *event)
{
    TVexlDataSet *ds = DataSet();
    if (ds && ds->ControlsDisabled())
        return;
    // Cleared at every press, so that a menu held back by an earlier drill-down does not hold back
    // this one.
    FSkipContextMenu = false;
    if (m_designResize.Press(event, fSelectat))
        return;
    const QPoint pos = event->position().toPoint();
    int aCol, aRow;
    MouseToCell(pos.x(), pos.y(), aCol, aRow);
    const int oldRec = ds && ds->Active() ? ds->RecNo() : 0;
    if (event->button() == Qt::RightButton && TranslationEditMode) {
        EditControlTranslation(this);
        toolkitPress(event, aCol, aRow);
        return;
    }
    // A press on the rows ends the search, one on the titles does not. With whole-row selection it
    // also starts the timer that scrolls while the button is held.
    if (event->button() == Qt::LeftButton && pos.y() >= TitleRowHeight()) {
        CancelSearch();
        if (m_options & dgRowSelect) {
            FStartScrolling = true;
            m_scrollTimer.start();
        }
    }
    if ((event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) && !ConfigState && ds &&
        aCol >= IndicatorOffset()) {
        // The code is read in the row clicked, so the press reaches that row first.
        bool pressed = false;
        if (aRow >= TitleOffset()) {
            toolkitPress(event, aCol, aRow);
            pressed = true;
        }
        // Result 2 means that the object's record was asked for and the press was carried out, so
        // nothing is left to do. With 1 or 0 the normal press below still follows. The callback
        // does nothing if the row was pressed already.
        if (DrillDown(Column(aCol - IndicatorOffset()),
                      {QStringLiteral("DENOBIECT"), QStringLiteral("DEN_OBIECT"), QStringLiteral("ARTICOL")}, [&] {
                          if (!pressed)
                              toolkitPress(event, aCol, aRow);
                      }) == 2)
            return;
    }
    const bool topLeft = aCol == 0 && aRow == 0 && IndicatorOffset() && TitleOffset();
    if (FHasRefreshButton && event->button() == Qt::LeftButton && topLeft) {
        FRefreshButtonState = rbsDown;
        viewport()->update(GetCellRect(0, 0));
    }
    // Remembered for TitleClick, which compares it with the column under the release.
    if (event->button() == Qt::LeftButton && aRow == 0 && TitleOffset() && aCol >= IndicatorOffset())
        FLastMouseDownColumn = Column(aCol - IndicatorOffset());
    const int border = hitColumnBorder(pos.x(), pos.y());
    // A press on a border starts a resize from the mouse position and width noted here, and goes
    // no further, so it neither selects a cell nor starts a column move.
    if (event->button() == Qt::LeftButton && border >= 0) {
        m_resizeCol = border;
        m_resizeStartX = pos.x();
        m_resizeStartW = GridColWidth(border);
        return;
    }
    // A title may be dragged to another place (the move starts once the mouse leaves the press point).
    m_moveCol = event->button() == Qt::LeftButton && aRow == 0 && TitleOffset() && aCol >= FixedColsCount() &&
                        (m_options & dgColumnResize)
                    ? aCol
                    : -1;
    m_moveStartX = pos.x();
    toolkitPress(event, aCol, aRow);
    if (MultiSelectField() != -1 && FMultiSelectColl && ds && ds->Active()) {
        const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (event->button() == Qt::RightButton && mods == Qt::NoModifier) {
            ClearSelection();
        } else if (event->button() == Qt::LeftButton && mods == Qt::ControlModifier) {
            InvertRowSelected();
        } else if (event->button() == Qt::LeftButton && mods == Qt::ShiftModifier && oldRec > 0) {
            // Shift+click flips every row between the clicked one and the row that was current
            // before, both included: from 3 to 6 it takes 6, 5, 4 and 3. oldRec has to be read
            // before toolkitPress moves the record.
            const int now = ds->RecNo();
            const int step = now >= oldRec ? -1 : 1;
            for (int r = now;; r += step) {
                toggleKey(keyAt(ds, r));
                if (r == oldRec)
                    break;
            }
            viewport()->update();
        }
    }
    ShowTitleHint(false, pos.x(), aCol, aRow);
}

void TVexlDBCustomGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_designResize.Release())
        return;
    const QPoint pos = event->position().toPoint();
    // The host hears of every release, after the grid's own steps.
    struct MouseUp {
        // The destructor runs on every return below, including the ones that end a move or a
        // resize.
        TVexlDBCustomGrid *g;
        QMouseEvent *e;
        QPoint at;
        ~MouseUp()
        {
            if (g->OnMouseUp)
                g->OnMouseUp(g, e->button(), e->modifiers(), at.x(), at.y());
        }
    } mouseUp{this, event, pos};
    if (event->button() == Qt::LeftButton) {
        m_scrollTimer.stop();
        FStartScrolling = false;
    }
    // Taken out and cleared at once, so that no return below leaves an old column ready to be
    // dragged.
    const int moved = m_moveCol;
    m_moveCol = -1;
    if (FIsColMoving && event->button() == Qt::LeftButton) {
        FIsColMoving = false;
        viewport()->setCursor(Qt::ArrowCursor);
        int toCol, toRow;
        // The row is fixed at the middle of the titles, so the drop counts by its horizontal place
        // even if the mouse has slipped off them. Outside all columns the target is the first free
        // column on the left or the last one on the right.
        MouseToCell(pos.x(), TitleRowHeight() / 2, toCol, toRow);
        if (toCol < 0)
            toCol = pos.x() < 0 ? FixedColsCount() : GridColCount() - 1;
        toCol = std::max(toCol, FixedColsCount());
        FLastMouseDownColumn = nullptr; // a drag is no title click
        if (toCol != moved)
            MoveColumnTo(moved - IndicatorOffset(), toCol - IndicatorOffset());
        return;
    }
    // The release that ends a resize is not a click on the title, so it returns before the sorting
    // below.
    if (m_resizeCol >= 0) {
        m_resizeCol = -1;
        return;
    }
    int aCol, aRow;
    MouseToCell(pos.x(), pos.y(), aCol, aRow);
    const bool topLeft = aCol == 0 && aRow == 0 && IndicatorOffset() && TitleOffset();
    // The button comes up wherever the mouse is released, but acts only if the release is still on
    // the corner cell.
    if (FHasRefreshButton && event->button() == Qt::LeftButton && FRefreshButtonState == rbsDown) {
        FRefreshButtonState = rbsUp;
        viewport()->update(GetCellRect(0, 0));
        if (topLeft)
            DoRefreshButtonClick();
    }
    if (event->button() == Qt::RightButton && topLeft && ChooseColor) {
        const TColor chosen = ChooseColor(Color);
        if (chosen != Color) {
            Color = chosen;
            viewport()->update();
        }
    }
    FLastMouseDownCell = QPoint(aCol, aRow);
    FLastMouseDownX = pos.x();
    const QRect cell = GetCellRect(aCol, aRow);
    // The last 30 pixels of a cell are its note zone: a title whose right border is at 200 answers
    // from 170 on. TitleClick then shows the note instead of sorting.
    FLastMouseDownColumnIsObs = !cell.isEmpty() && pos.x() >= cell.right() + 1 - 30;
    if (FLastMouseDownColumnIsObs)
        HideCellHint();
    if (event->button() == Qt::LeftButton && aRow == 0 && TitleOffset() && aCol >= IndicatorOffset() &&
        (m_options & dgTitleClick))
        TitleClick(Column(aCol - IndicatorOffset()));
    FLastMouseDownColumnIsObs = false;
}

void TVexlDBCustomGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_designResize.Move(event))
        return;
    const QPoint pos = event->position().toPoint();
    if (m_moveCol >= 0 && (event->buttons() & Qt::LeftButton)) {
        // The mouse has to travel more than 4 pixels before a drag starts, so a slightly shaky
        // click still sorts.
        if (!FIsColMoving && std::abs(pos.x() - m_moveStartX) > 4) {
            FIsColMoving = true;
            HideCellHint();
            viewport()->setCursor(Qt::SizeHorCursor);
        }
        if (FIsColMoving)
            return;
    }
    if (m_resizeCol >= 0) {
        // The width is worked out from the start of the drag, not from the last event, so no error
        // builds up: 80 wide, pressed at 200 and now at 150 gives 30. It never goes under 1, as a
        // column of zero width is skipped by the moves and could not be gripped.
        if (TVexlDBColumn *c = Column(m_resizeCol - IndicatorOffset()))
            c->SetWidth(std::max(1, m_resizeStartW + pos.x() - m_resizeStartX));
        return;
    }
    viewport()->setCursor(hitColumnBorder(pos.x(), pos.y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    int aCol, aRow;
    MouseToCell(pos.x(), pos.y(), aCol, aRow);
    if (aRow != Row() || aCol != m_col)
        HideCellHint(aCol, aRow);
    if (FStartScrolling) {
        // While the button is held in a row-select grid, the current cell follows the mouse. Shift
        // holds back the row part here, as in scrollTimerTick.
        if (aCol >= 0 && aCol != m_col && aCol >= FFixedCols)
            MoveToColumn(aCol, 0);
        TVexlDataSet *ds = DataSet();
        if (!FIsColMoving && ds && ds->Active() && aRow >= TitleOffset() && aRow != Row() &&
            !(event->modifiers() & Qt::ShiftModifier))
            moveBy(aRow - Row());
    }
}

// Keeps scrolling while the button is held and the mouse rests outside the rows, when no move
// events arrive. It stops itself if the button was released without the grid hearing of it.
void TVexlDBCustomGrid::scrollTimerTick()
{
    if (!FStartScrolling || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        FStartScrolling = false;
        m_scrollTimer.stop();
        return;
    }
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    const QRect cells(0, TitleRowHeight(), viewport()->width(), VisibleDataRows() * RowHeightOf());
    TVexlDataSet *ds = DataSet();
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    if (!shift && !FIsColMoving && ds && ds->Active()) {
        const int page = VisibleDataRows();
        // Over the titles it goes up one record at a time, and above the grid a page at a time.
        // Below the rows it does the same, with a page once the mouse is under the viewport.
        if (pos.y() < cells.top())
            moveBy(pos.y() < 0 ? -page : -1);
        else if (pos.y() > cells.bottom())
            moveBy(pos.y() > viewport()->height() ? page : 1);
    }
    // A move may run handlers that take time, and this check keeps a tick that arrives meanwhile
    // from starting a second one.
    if (!FAllreadyMoveCol) {
        if (pos.x() < cells.left() && m_col >= FFixedCols)
            MoveToColumn(m_col - 1, 0);
        else if (pos.x() > cells.right())
            MoveToColumn(m_col + 1, 0);
    }
}

void TVexlDBCustomGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    int aCol, aRow;
    MouseToCell(pos.x(), pos.y(), aCol, aRow);
    // A double click on the empty space under the rows is reported as -1, -1. The data hook comes
    // first, then OnDblClick, then the title or cell hook, and last the one that gets the point.
    if (aCol >= IndicatorOffset() && aRow >= TitleOffset())
        DataDblClick(aCol - IndicatorOffset(), aRow - TitleOffset());
    else if (aRow < 0 && pos.y() >= TitleRowHeight())
        DataDblClick(-1, -1);
    if (OnDblClick)
        OnDblClick(this);
    if (aCol >= IndicatorOffset()) {
        if (aRow == 0 && TitleOffset())
            DoTitleDblClick(Column(aCol - IndicatorOffset()));
        else if (aRow > 0)
            DoCellDblClick(SelColumn());
    }
    if (OnDblClickInPoint) {
        QPoint pt = pos;
        OnDblClickInPoint(this, pt);
    }
}

void TVexlDBCustomGrid::DataDblClick(int dataCol, int dataRow)
{
    if (TVexlForm *form = CalculatorForm(); form && dataCol >= 0 && dataRow >= 0) {
        try {
            // With this Tag the columns are counted one to the left, as for the copy in KeyDown.
            const int col = m_tag == -10000 ? dataCol - 1 : dataCol;
            TVexlDBColumn *c = Column(col);
            TVexlField *f = c ? c->Field() : nullptr;
            if (f && isNumeric(f->DataType())) {
                QString text;
                if (c->TranslateValue)
                    FieldToPickListText(f, text, c->PickList);
                else
                    text = f->AsString();
                // The value is on the clipboard even if the calculator does not take it; in that
                // case the host's handler or the plain copy below still has its turn.
                QApplication::clipboard()->setText(text);
                if (dataCol > 0 && AddToCalculator(form, text))
                    return;
            }
        } catch (...) {
        }
    }
    if (OnDataDblClick) {
        OnDataDblClick(this, dataCol, dataRow);
        return;
    }
    // The default copy is made only when the host handles no kind of double click.
    if (!OnDblClickInPoint && !OnDblClick)
        CopyCellToClipboard(dataCol);
}

void TVexlDBCustomGrid::wheelEvent(QWheelEvent *event)
{
    TVexlDataSet *ds = DataSet();
    // One record per wheel event, whatever the size of the turn.
    if (ds && ds->Active() && event->angleDelta().y() != 0)
        moveBy(event->angleDelta().y() > 0 ? -1 : 1);
    event->accept();
}

void TVexlDBCustomGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The editor is part of the grid, so the focus going into it does not count as leaving.
    if (m_editor && m_editor->hasFocus())
        return;
    m_scrollTimer.stop();
    FStartScrolling = false;
    FocusLeft(event->reason());
    viewport()->update();
}

// The shared end of a visit to the grid, reached from the grid's own focus loss and from the
// editor's.
void TVexlDBCustomGrid::FocusLeft(Qt::FocusReason reason)
{
    // A menu or another window takes the focus only for a while: the grid is not left.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    if (FSearchMode)
        CancelSearch();
    if (!SkipHideText)
        HideCellHint();
    AddWiz();
}

namespace {
// Tab has to be caught in event(), because QWidget::event uses it to change the focus before
// keyPressEvent would see it. Shift+Tab arrives as Backtab, hence both keys.
bool isPlainTab(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    return (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
} // namespace

bool TVexlDBCustomGrid::event(QEvent *event)
{
    // With tabs on, Tab moves between the columns instead of leaving the grid.
    if ((m_options & dgTabs) && isPlainTab(event)) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TVexlDBGridInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The focus going back to the grid stays inside it; any other control leaves the grid.
    QWidget *now = QApplication::focusWidget();
    if (now != m_grid && !(now && m_grid->isAncestorOf(now)))
        m_grid->FocusLeft(event->reason());
}

bool TVexlDBGridInplaceEdit::event(QEvent *event)
{
    // Tab commits the cell and goes on to the grid's key map, as the editor's other moves do.
    if (isPlainTab(event) && (m_grid->Options() & dgTabs)) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QLineEdit::event(event);
}

bool TVexlDBCustomGrid::viewportEvent(QEvent *event)
{
    // Set by DrillDown on a right click; it holds back a single menu and is cleared as it is used.
    if (event->type() == QEvent::ContextMenu && FSkipContextMenu) {
        FSkipContextMenu = false;
        return true;
    }
    if (event->type() == QEvent::ContextMenu && PopupMenu) {
        PopupMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // In configuration mode the grid's menu is the only one: without the right for it there is
    // none, and the form's menu does not stand in.
    if (event->type() == QEvent::ContextMenu && ConfigState)
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- in-place editor

TVexlDBGridInplaceEdit::TVexlDBGridInplaceEdit(TVexlDBCustomGrid *grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setObjectName(QStringLiteral("Inplace_") + grid->objectName());
    setFrame(false);
    hide();
    // textEdited comes from the user's typing and not from setText. Code that sets the text must
    // therefore call SetEditText itself when the cell is to be written.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!FInUpdateContents)
            m_grid->SetEditText(FieldText());
    });
    // The text of lookup-only and read-only cells cannot be selected.
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        TVexlDBColumn *c = m_grid->SelColumn();
        if (c && (c->ButtonStyle() == cbsLookupOnly || c->ReadOnly) && hasSelectedText())
            deselect();
    });
}

// A lookup-only cell is a button over its whole width, so a click anywhere in it counts as a press
// on the button.
int TVexlDBGridInplaceEdit::ButtonWidth() const
{
    if (EditStyle == esSimple)
        return 0;
    TVexlDBColumn *c = m_grid->SelColumn();
    if (c && c->ButtonStyle() == cbsLookupOnly)
        return width();
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QRect TVexlDBGridInplaceEdit::ButtonRect() const
{
    const int w = ButtonWidth();
    return w ? QRect(width() - w, 0, w, height()) : QRect();
}

void TVexlDBGridInplaceEdit::UpdateContents()
{
    // Held while the cell's text is loaded, so that loading is not passed to the grid as an edit.
    FInUpdateContents = true;
    EditStyle = m_grid->GetEditStyle();
    TVexlDBColumn *c = m_grid->SelColumn();
    // Dates are typed into a fixed frame, as in the form's edits: the day alone can be typed.
    TVexlField *f = c ? c->Field() : nullptr;
    QString mask;
    if (f && isDateType(f->DataType())) {
        mask = f->EditMask;
        if (mask.isEmpty())
            mask = f->DataType() == TFieldType::Date ? QStringLiteral("!99/99/9999;1; ") : QStringLiteral("!99/99/9999 99:99;1; ");
    }
    // The mask goes in before the text, so that the text is laid into the frame.
    setInputMask(EditMaskToInputMask(mask));
    // A text field takes no more characters than it holds: more would be refused when the cell is
    // written, and the cell would silently go back to its old text.
    const bool sized = f && !c->TranslateValue && (f->DataType() == TFieldType::String || f->DataType() == TFieldType::Memo) &&
                       f->Size() > 0;
    // Size limits plain text only: a translated cell shows its pick list text, which may be longer
    // than the stored code. 32767 is the line edit's own default.
    setMaxLength(sized ? f->Size() : 32767);
    setText(m_grid->GetEditText());
    if (!mask.isEmpty())
        setCursorPosition(0); // typing starts with the day
    if (c) {
        setReadOnly(c->ReadOnly || c->ButtonStyle() == cbsLookupOnly || c->ButtonStyle() == cbsComboOnly);
        setFont(c->Font);
        setAlignment(c->Alignment);
    }
    // The right margin keeps the text from running under the button.
    setTextMargins(0, 0, EditStyle == esSimple ? 0 : std::min(ButtonWidth(), width()), 0);
    // A cell with a button that is typed into shows the column's colours under its own text.
    if (TypedIntoWithButton()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, ToQColor(BackColor()));
        pal.setColor(QPalette::Text, ToQColor(c->FontColor));
        setPalette(pal);
    } else {
        setPalette(QPalette());
    }
    FInUpdateContents = false;
    update();
}

// Gives the text as the field should get it, without the empty parts of a date frame. A frame with
// no digit gives an empty text, and "15.03.2024" followed by a blank time gives just its first 10
// characters.
QString TVexlDBGridInplaceEdit::FieldText() const
{
    if (inputMask().isEmpty())
        return text();
    const QString shown = displayText();
    if (!shown.contains(QRegularExpression(QStringLiteral("\\d"))))
        return QString();
    if (shown.size() > 10 && !shown.mid(10).contains(QRegularExpression(QStringLiteral("\\d"))))
        return shown.left(10);
    return shown;
}

void TVexlDBGridInplaceEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The editor takes the grid's popup menu (the configuration menu in configuration mode); the
    // line edit's own menu only when the grid has none.
    if (!m_grid->PopupMenu) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // Sent to the grid's viewport with the position converted, so that viewportEvent decides about
    // the menu exactly as for a click on the grid.
    QContextMenuEvent onGrid(event->reason(), mapTo(m_grid->viewport(), event->pos()), event->globalPos(),
                             event->modifiers());
    QApplication::sendEvent(m_grid->viewport(), &onGrid);
    event->accept();
}

void TVexlDBGridInplaceEdit::DoEditButtonClick()
{
    TVexlDataSet *ds = m_grid->DataSet();
    if (ds && ds->ControlsDisabled())
        return;
    m_grid->EditButtonClick();
}

void TVexlDBGridInplaceEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
}

// Handles the characters with a special meaning for the field's type and returns true when the key
// is finished. False lets keyPressEvent go on.
bool TVexlDBGridInplaceEdit::keyPress(QKeyEvent *event)
{
    TVexlDBColumn *c = m_grid->SelColumn();
    TVexlField *f = c ? c->Field() : nullptr;
    const QString t = event->text();
    if (!f || t.size() != 1)
        return false;
    const QChar ch = t[0];
    const TFieldType type = f->DataType();
    if (isNumeric(type)) {
        // The dot is entered as the decimal comma, so the dot of the numeric keypad can be used.
        if (ch == QLatin1Char('.')) {
            insert(QStringLiteral(","));
            m_grid->SetEditText(text());
            return true;
        }
        // "=" replaces the typed expression with its value: "2+3" becomes 5. Only a real
        // calculation is rounded to DefaultDecimals, so a plain number keeps its decimals. An
        // expression with an error stays as it is, and "=" itself never gets into the text.
        if (ch == QLatin1Char('=')) {
            bool error = false, hasOp = false;
            double v = EvaluateExpression(text(), error, hasOp);
            if (!error) {
                if (hasOp)
                    v = RoundToDecimals(DefaultDecimals, v);
                setText(FormatCalcResult(v));
                m_grid->SetEditText(text());
            }
            return true;
        }
        if (ch == QLatin1Char('*') || ch == QLatin1Char('/')) {
            insert(QString(ch));
            m_grid->SetEditText(text());
            return true;
        }
    }
    // The caret is where a selection starts (the editor opens with its text selected).
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // In a dd/mm/yyyy frame carets 0 and 1 are in the day, and 2 to 10 cover the rest of the date.
    // There characters and Backspace are swallowed, so only the day can be changed.
    if (isDateType(type) && c->MonthYearReadOnly && caret >= 2 && caret <= 10 && (ch.unicode() >= 32 || ch == QChar(8)))
        return true;
    // A character the field refuses never reaches the text.
    if (ch.unicode() >= 32 && !f->IsValidChar(ch)) {
        QApplication::beep();
        return true;
    }
    return false;
}

void TVexlDBGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    TVexlDataSet *ds = m_grid->DataSet();
    if (ds && ds->ControlsDisabled())
        return;
    if (ScriptRecording && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        m_grid->KeysBuffer += QStringLiteral("[Enter]");
    const int key = event->key();
    TVexlDBColumn *c = m_grid->SelColumn();
    const TVexlDBColumnButtonStyle bs = c ? c->ButtonStyle() : cbsNone;
    // The focus moves first, so the grid already has it when the key arrives. The key is sent as a
    // copy and handled before toGrid returns.
    auto toGrid = [&] {
        QKeyEvent copy(QEvent::KeyPress, key, event->modifiers(), event->text());
        m_grid->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(m_grid, &copy);
    };
    if (key == Qt::Key_F4 || key == Qt::Key_F5) {
        toGrid();
        return;
    }
    // These cells are not typed into, so the keys choose from the list, press the button or move
    // the grid; whatever is not named here is dropped.
    if (bs == cbsComboOnly || bs == cbsLookupOnly) {
        if (key == Qt::Key_Tab || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Delete) {
            toGrid();
            return;
        }
        const bool withList = bs == cbsComboOnly && EditStyle == esPickList;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (withList)
                DropDown();
            else
                DoEditButtonClick();
            return;
        }
        if (key == Qt::Key_Home) {
            if (withList)
                choosePickItem(0);
            else
                toGrid();
            return;
        }
        if (key == Qt::Key_Down && withList) {
            QStringList texts;
            for (const QString &line : c->PickList)
                texts << PickListText(line);
            // Goes to the line after the current one and stops at the last. A text that is not in
            // the list gives -1 + 1, so Down starts at the first line.
            choosePickItem(std::min(int(texts.indexOf(text())) + 1, int(texts.size()) - 1));
            return;
        }
        if ((key == Qt::Key_Insert || key == Qt::Key_C) && (event->modifiers() & Qt::ControlModifier)) {
            // What the cell shows: a lookup's text, not its key.
            try {
                if (c->Field())
                    QApplication::clipboard()->setText(ShownText());
            } catch (...) {
            }
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
            key == Qt::Key_Escape) {
            // Handed on as the plain key: Shift or Ctrl held here neither selects rows nor jumps.
            QKeyEvent plain(QEvent::KeyPress, key, Qt::NoModifier, event->text());
            m_grid->setFocus(Qt::OtherFocusReason);
            QApplication::sendEvent(m_grid, &plain);
            return;
        }
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && EditStyle == esEllipsis &&
        event->modifiers() == Qt::ControlModifier) {
        DoEditButtonClick();
        return;
    }
    if (keyPress(event))
        return;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        TVexlField *f = c ? c->Field() : nullptr;
        // An expression left in the cell is worked out before the commit, as "=" would do: "12*3"
        // is stored as 36. A plain number is left as typed.
        if (f && isNumeric(f->DataType())) {
            bool error = false, hasOp = false;
            double v = EvaluateExpression(text(), error, hasOp);
            if (!error && hasOp) {
                setText(FormatCalcResult(RoundToDecimals(DefaultDecimals, v)));
                m_grid->SetEditText(text());
            }
        }
        // If the commit is aborted, HideEditor is skipped, so the editor stays open with the
        // refused text.
        guarded([&] {
            m_grid->DataLink()->UpdateData();
            m_grid->HideEditor();
        });
        return;
    }
    case Qt::Key_Escape:
        // Marked as unmodified before the editor closes, so that the abandoned text is not taken
        // as something to commit. The record's edit is cancelled after that.
        m_grid->DataLink()->FModified_ = false;
        m_grid->HideEditor();
        if (ds && ds->State() != TDataSetState::dsBrowse)
            ds->Cancel();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The key reaches the grid only after a successful commit; if that is aborted, the cursor
        // stays in the cell.
        guarded([&] {
            m_grid->DataLink()->UpdateData();
            toGrid();
        });
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With the whole text selected, as when the editor has just opened, these keys leave the
        // cell. Once the caret has been placed in the text they move within it.
        if (bs == cbsNone && selectedText() == text() && !text().isEmpty()) {
            guarded([&] {
                m_grid->DataLink()->UpdateData();
                toGrid();
            });
            return;
        }
        break;
    default:
        break;
    }
    // Compared after the key to see whether it changed the text; a mere caret move must not
    // complete the date.
    const QString before = MaskedText();
    QLineEdit::keyPressEvent(event);
    // Month and year completed from the working period when only the day was typed.
    if (c && c->DefaultMonthYear && c->Field() && isDateType(c->Field()->DataType()) && MaskedText() != before) {
        const QString t = MaskedText();
        // Positions 3 to 9 are month, dot and year, all blank here, so just the day was typed:
        // "15" with work month 3 and year 2024 gives "15.03.2024".
        if (t.size() >= 10 && t.mid(3, 7) == QLatin1String("  .    ")) {
            const int pos = cursorPosition();
            QString done = t.left(2) + QLatin1Char('.') + QStringLiteral("%1").arg(WorkMonth, 2, 10, QLatin1Char('0')) +
                           QLatin1Char('.') + QString::number(WorkYear);
            // Characters 10 to 15 are the space and the time. A blank time becomes " 00:00", so
            // that the value is complete, while digits already typed are kept.
            if (t.size() > 10) {
                const QString time = t.mid(10, 6);
                done += time.trimmed().remove(QLatin1Char(':')).isEmpty() ? QStringLiteral(" 00:00") : time;
            }
            setText(done);
            // setText moves the caret to the end; it goes back so that the user can type over the
            // completed month.
            setCursorPosition(pos);
            m_grid->SetEditText(done);
        }
    }
}

// Cells that can be typed into give the editor's own text, the others the text that stands for the
// field's value: the lookup's text, the pick list's or the field's display text.
QString TVexlDBGridInplaceEdit::ShownText() const
{
    TVexlDBColumn *c = m_grid->SelColumn();
    const TVexlDBColumnButtonStyle bs = c ? c->ButtonStyle() : cbsNone;
    QString shown;
    if (!c || bs == cbsNone || bs == cbsComboEdit || bs == cbsLookupEdit)
        shown = text();
    else if (c->IsLookupBtn() && c->Field())
        shown = c->CachedLookupText(c->Field()->AsLargeInt(), c->Field()->IsNull());
    else if (c->Field()) {
        if (c->TranslateValue)
            FieldToPickListText(c->Field(), shown, c->PickList);
        else
            shown = c->Field()->DisplayText();
    }
    return shown;
}

// A column with a colour field takes its background from the record's value there, lightened,
// instead of its own colour.
TColor TVexlDBGridInplaceEdit::BackColor() const
{
    TVexlDBColumn *c = m_grid->SelColumn();
    if (!c)
        return clWindow;
    return c->FieldForColor ? LightenColor(TColor(c->FieldForColor->AsInteger()), 20) : c->Color;
}

bool TVexlDBGridInplaceEdit::TypedIntoWithButton() const
{
    TVexlDBColumn *c = m_grid->SelColumn();
    return c && !isReadOnly() && (c->ButtonStyle() == cbsComboEdit || c->ButtonStyle() == cbsLookupEdit);
}

void TVexlDBGridInplaceEdit::paintEvent(QPaintEvent *event)
{
    TVexlDBColumn *c = m_grid->SelColumn();
    const TVexlDBColumnButtonStyle bs = c ? c->ButtonStyle() : cbsNone;
    // Equal text and background colours mean that the value is not to be seen, so a blank is drawn
    // in its place.
    const bool same = c && (m_grid->ForceSameColor || ColorToRGB(c->Color) == ColorToRGB(c->FontColor));
    // A cell typed into draws its text itself, so that its caret and selection show; a cell with a
    // button does so in the column's colours (set when it takes the cell).
    if (!c || (!same && ((bs == cbsNone && !c->ReadOnly) || TypedIntoWithButton()))) {
        QLineEdit::paintEvent(event);
    } else {
        QPainter p(this);
        QString shown = ShownText();
        if (same)
            shown = QStringLiteral(" ");
        const TColor back = BackColor();
        QRect area = rect().adjusted(2, 2, -2, -2);
        if (EditStyle != esSimple && bs != cbsLookupOnly)
            area.setRight(area.right() - ButtonWidth());
        p.fillRect(rect(), ToQColor(bs == cbsNone && c->ReadOnly ? clWhite : back));
        if (bs == cbsNone && c->ReadOnly) {
            p.setPen(QColor(128, 128, 128));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        p.setFont(c->Font);
        p.setPen(ToQColor(same ? back : c->FontColor));
        p.setBrush(ToQColor(back));
        DrawCellText(p, area, 0, 0, shown, c->Alignment, c->Hidden());
    }
    // Drawn after the text and with a painter of its own, because the line edit's paintEvent has
    // finished with its painter by then.
    if (EditStyle != esSimple && bs != cbsLookupOnly) {
        QPainter p(this);
        const QRect b = ButtonRect();
        const QColor face = ToQColor(c ? c->Color : clBtnFace);
        p.fillRect(b, FButtonDown ? face.darker(120) : face);
        // Raised: light top-left, dark bottom-right; pressed the other way round.
        const QColor light(255, 255, 255), dark(128, 128, 128);
        p.setPen(FButtonDown ? dark : light);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(FButtonDown ? light : dark);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const QPoint ctr = b.center();
        // A pick list shows a small triangle pointing down, any other button three dots centred 4
        // pixels apart.
        if (EditStyle == esPickList)
            p.drawPolygon(QPolygon({QPoint(ctr.x() - 3, ctr.y() - 1), QPoint(ctr.x() + 3, ctr.y() - 1), QPoint(ctr.x(), ctr.y() + 2)}));
        else
            for (int dx : {-4, 0, 4})
                p.drawRect(ctr.x() + dx - 1, ctr.y(), 2, 2);
    }
    if (OnPaintInplaceEdit) {
        QPainter p(this);
        OnPaintInplaceEdit(this, &p, rect());
    }
}

void TVexlDBGridInplaceEdit::mousePressEvent(QMouseEvent *event)
{
    TVexlDataSet *ds = m_grid->DataSet();
    if (ds && ds->ControlsDisabled())
        return;
    const QPoint pos = event->position().toPoint();
    TVexlDBColumn *c = m_grid->SelColumn();
    const bool onButton = EditStyle != esSimple && ButtonRect().contains(pos);
    if (event->button() == Qt::RightButton && onButton && EditStyle == esEllipsis && !m_grid->ConfigState && c &&
        c->ButtonStyle() == cbsLookupOnly && moduleOf(ds)) {
        // 0 means that the drill-down found nothing to show and did not do the press, so the
        // normal press is made here.
        if (m_grid->DrillDown(c, {QStringLiteral("DENOBIECT")}, [&] { QLineEdit::mousePressEvent(event); }) == 0)
            QLineEdit::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton && onButton) {
        FButtonDown = true;
        update();
        // A pick list opens or closes on the press; the ellipsis button acts on the release, in
        // mouseReleaseEvent.
        if (EditStyle == esPickList) {
            if (ListVisible())
                CloseUp(false);
            else
                DropDown();
        }
        return;
    }
    if (event->button() == Qt::LeftButton)
        Click();
    QLineEdit::mousePressEvent(event);
}

void TVexlDBGridInplaceEdit::mouseMoveEvent(QMouseEvent *event)
{
    // A lookup-only cell's text is not selected by dragging.
    TVexlDBColumn *c = m_grid->SelColumn();
    if (c && c->ButtonStyle() == cbsLookupOnly)
        return;
    QLineEdit::mouseMoveEvent(event);
}

void TVexlDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = FButtonDown;
    // Cleared before the button's action, which may open a window, so that the button is not left
    // drawn as pressed.
    FButtonDown = false;
    if (wasDown)
        update();
    if (event->button() == Qt::LeftButton && EditStyle == esEllipsis && ButtonRect().contains(event->position().toPoint())) {
        DoEditButtonClick();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TVexlDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The normal word selection happens only when the calculator did not take the value.
    if (!DblClick())
        QLineEdit::mouseDoubleClickEvent(event);
}

void TVexlDBGridInplaceEdit::Click()
{
    CronoStart(QStringLiteral("*EditButtonClick"));
    TVexlDataSet *ds = m_grid->DataSet();
    if (ds && ds->ControlsDisabled())
        return;
    TVexlDBColumn *c = m_grid->SelColumn();
    // With touch input, clicking a cell that can be written opens the on-screen keyboard. Cells
    // with an ellipsis button are left to that button.
    if (TouchInputActive && c && !c->NotTouchMode && !c->ReadOnly && isEnabled() &&
        (EditStyle == esSimple || EditStyle == esPickList))
        m_grid->DoLikeTouchScreen();
}

bool TVexlDBGridInplaceEdit::DblClick()
{
    TVexlForm *form = m_grid->CalculatorForm();
    TVexlField *f = m_grid->SelectedField();
    if (!form || !f)
        return false;
    try {
        const QString t = f->AsString();
        QApplication::clipboard()->setText(t);
        return m_grid->AddToCalculator(form, t);
    } catch (...) {
        return false;
    }
}

bool TVexlDBGridInplaceEdit::ListVisible() const
{
    return FPickList && FPickList->isVisible();
}

void TVexlDBGridInplaceEdit::DropDown()
{
    TVexlDBColumn *c = m_grid->SelColumn();
    if (EditStyle != esPickList || !c)
        return;
    // The list is made once, as a popup window owned by the editor, and filled again at each
    // opening. Its keys come through eventFilter.
    if (!FPickList) {
        FPickList = new QListWidget(this);
        FPickList->setObjectName(QStringLiteral("PickList"));
        FPickList->setWindowFlags(Qt::Popup);
        FPickList->installEventFilter(this);
        connect(FPickList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
    }
    FPickList->clear();
    for (const QString &line : c->PickList)
        FPickList->addItem(PickListText(line));
    // The line equal to the cell's text is made current, or the first one if there is none.
    const QList<QListWidgetItem *> current = FPickList->findItems(text(), Qt::MatchExactly);
    FPickList->setCurrentRow(current.isEmpty() ? 0 : FPickList->row(current.first()));
    // The list is as high as its lines, up to DropDownRows and at least one: 3 lines with a limit
    // of 8 and a row height of 16 give 3 * 16 + 4 = 52 pixels.
    const int rows = std::max(1, std::min(c->DropDownRows, FPickList->count()));
    const int rowH = std::max(FPickList->sizeHintForRow(0), fontMetrics().height());
    FPickList->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), rows * rowH + 4)));
    FPickList->show();
    FPickList->setFocus(Qt::PopupFocusReason);
}

void TVexlDBGridInplaceEdit::CloseUp(bool accept)
{
    if (!FPickList)
        return;
    const int index = FPickList->currentRow();
    FPickList->hide();
    if (ScriptRecording) {
        m_grid->KeysBuffer += QStringLiteral("[Home]");
        for (int i = 0; i < index; ++i)
            m_grid->KeysBuffer += QStringLiteral("[Down]");
        m_grid->KeysBuffer += QStringLiteral("[Enter]");
    }
    if (accept)
        choosePickItem(index);
}

// Puts a pick list line into the cell. An index outside the list, or a column without a field,
// changes nothing, so callers may pass -1.
void TVexlDBGridInplaceEdit::choosePickItem(int index)
{
    TVexlDBColumn *c = m_grid->SelColumn();
    TVexlField *f = c ? c->Field() : nullptr;
    if (!f || index < 0 || index >= c->PickList.size())
        return;
    const QString chosen = PickListText(c->PickList[index]);
    guarded([&] {
        // Asked before any change, because the data set must be brought into editing first and may
        // refuse.
        if (!m_grid->CanEditModify())
            return;
        if (c->TranslateValue) {
            // The code goes straight into the field; the cell has nothing left to commit.
            PickListTextToField(f, chosen, QVariant(index), c->PickList);
            m_grid->DataLink()->FModified_ = false;
            setText(chosen);
        } else {
            setText(chosen);
            // setText does not report the change by itself, so the grid is told here.
            m_grid->SetEditText(chosen);
        }
        selectAll();
    });
}

bool TVexlDBGridInplaceEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The press on the button opened the list, which takes the release: the button comes up then,
    // or when the list goes.
    if (watched == FPickList && FButtonDown &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Hide)) {
        FButtonDown = false;
        update();
    }
    // Enter and Esc are taken before the list widget can act on them; returning true ends them
    // here.
    if (watched == FPickList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CloseUp(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            CloseUp(false);
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

// ---- drill-down, calculator strip, on-screen keyboard

int TVexlDBCustomGrid::DrillDown(TVexlDBColumn *c, const QStringList &objectNames, const std::function<void()> &toolkitPress)
{
    // Opens the record behind a cell. The result tells the caller how far it went: 0 for nothing
    // shown, 1 for a lookup's record shown with the press still to be done, 2 for the object's
    // record asked for and the press already made through the callback.
    TVexlDataSet *ds = DataSet();
    if (!c || !ds || !ds->Active())
        return 0;
    // The field name is made upper case for the comparison, so the names passed in must be upper
    // case.
    if (objectNames.contains(c->FieldName().toUpper())) {
        TVexlField *obj = ds->FindField(QStringLiteral("CodObiect"));
        if (!obj)
            return 0;
        // The click selects the row; the menu stays shut for it.
        FSkipContextMenu = true;
        toolkitPress();
        try {
            auto *own = dynamic_cast<TVexlDBModule *>(ObjectInfoProvider);
            // If the provider is the very module that holds this data set, its record is shown
            // only while its master table is browsing, so that an edit in progress is not left.
            // Another provider is asked at once.
            if (ObjectInfoProvider && (!own || own != moduleOf(ds) || masterBrowsing(own)))
                ObjectInfoProvider->ShowRecord(obj->AsLargeInt(), obj->FieldName());
        } catch (...) {
        }
        return 2;
    }
    if (c->ButtonStyle() != cbsLookupOnly || !c->LookupSource())
        return 0;
    auto *conn = qobject_cast<TVexlDBDataConnection *>(c->LookupSource());
    TVexlDBModule *mod = conn ? conn->Module() : nullptr;
    if (!mod)
        return 0;
    TVexlField *f = c->Field();
    // Without a code in the cell itself the search goes on only if the pick list may hold
    // settings, that is, if it is not empty and is not used for translation.
    if (codeOf(f) == 0 && (c->TranslateValue || c->PickList.isEmpty()))
        return 0;
    // Showing a record in the grid's own module would move its master table, which must not happen
    // during an edit.
    if (mod == moduleOf(ds) && !masterBrowsing(mod))
        return 0;
    QString keyName;
    qint64 code = 0;
    // A column with both lookup names set uses its own value as the code. Otherwise the pick
    // list's ShowRecord section names the field holding the code and the one to look it up by,
    // which falls back to the same name.
    if (!c->LookupField().isEmpty() && !c->LookupDisplay().isEmpty()) {
        keyName = c->LookupField();
        try {
            code = f && !f->IsNull() ? f->AsLargeInt() : 0;
        } catch (...) {
        }
    } else {
        const QString codeName = settingsValue(c->PickList, QStringLiteral("ShowRecord"), QStringLiteral("CodeField"));
        keyName = settingsValue(c->PickList, QStringLiteral("ShowRecord"), QStringLiteral("LookupField"));
        if (keyName.isEmpty())
            keyName = codeName;
        code = codeName.isEmpty() ? 0 : codeOf(ds->FindField(codeName));
    }
    if (code == 0)
        return 0;
    mod->ShowRecord(code, keyName);
    return 1;
}

// Gives the form only if its calculator strip is there and not hidden, so callers can take a null
// result as "no calculator open".
TVexlForm *TVexlDBCustomGrid::CalculatorForm() const
{
    auto *form = qobject_cast<TVexlForm *>(EditForm.data());
    if (!form)
        return nullptr;
    QWidget *strip = form->SComp.data(); // the form's own strip; the edit inside it is named alike
    return strip && !strip->isHidden() && dynamic_cast<IVexlCalculatorStrip *>(strip) ? form : nullptr;
}

// Spaces are removed and the comma becomes a dot before the conversion: "1 234,5" adds 1234.5. A
// text that is still no number returns false and adds nothing.
bool TVexlDBCustomGrid::AddToCalculator(TVexlForm *form, QString text)
{
    if (!form || text.isEmpty())
        return false;
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return false;
    form->AddOperand(v);
    return true;
}

int TVexlDBCustomGrid::runTouchKeys(TVexlField *field, QString &text, bool masked, bool cereOra)
{
    TVexlDataSet *ds = DataSet();
    // The record is put into editing before the keyboard opens, so that its result can be written
    // to the field.
    if (!editingState(ds))
        guarded([&] { ds->Edit(); });
    // The grid shows its colour of touch editing while the keyboard is open.
    QPointer<TVexlDBCustomGrid> self(this);
    const TColor old = Color;
    Color = TouchEditColor;
    viewport()->update();
    const int result = VexlDBControlHooks::DBAlphaKeysExecute(masked, text, field, DataSource(), cereOra,
                                                              m_editor ? static_cast<QWidget *>(m_editor) : this);
    // The grid may be destroyed while the keyboard is open. -1 tells the callers that, and they
    // must not touch the grid's members after it.
    if (!self)
        return -1;
    Color = old;
    viewport()->update();
    return result;
}

void TVexlDBCustomGrid::DoLikeTouchScreen()
{
    TVexlDataSet *ds = DataSet();
    TVexlDBColumn *c = SelColumn();
    TVexlField *f = c ? c->Field() : nullptr;
    if (!ds || !f || !VexlDBControlHooks::DBAlphaKeysExecute)
        return;
    QString text = f->EditText();
    const int result = runTouchKeys(f, text, c->Hidden(), false);
    // 1 means that the text was accepted; a value the field refuses is dropped and the field keeps
    // its old one.
    if (result == 1)
        try {
            f->SetAsString(text);
        } catch (...) {
        }
    // The editor is loaded again from the field for every result but -1, so it shows what was
    // really stored.
    if (result != -1 && EditorMode())
        m_editor->UpdateContents();
}

// The keyboard starts with the text of dataField but works on originalDataField, which gets the
// accepted text. The first field then takes its value from the second, so both hold the same.
void TVexlDBCustomGrid::GetTouchScreen_DateTime(const QString &dataField, const QString &originalDataField, bool cereOra)
{
    TVexlDataSet *ds = DataSet();
    if (ReadOnly || !isEnabled() || !ds || !ds->Active() || !VexlDBControlHooks::DBAlphaKeysExecute)
        return;
    TVexlField *target = ds->FindField(dataField), *original = ds->FindField(originalDataField);
    if (!target || !original)
        return;
    QString text = target->EditText();
    const int result = runTouchKeys(original, text, false, cereOra);
    if (result == -1)
        return;
    try {
        if (result == 1)
            original->SetAsString(text);
        // Copied even if the input was not accepted, which brings the shown field back in line
        // with the original. When both names give the same field there is nothing to copy.
        if (target != original)
            target->SetAsString(original->AsString());
    } catch (...) {
    }
}
