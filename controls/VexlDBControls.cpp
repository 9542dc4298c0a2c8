/*
 * Binds an edit, a memo, a combo box, a radio group and a check box to a dataset field. A link
 * object finds the field by name and calls back into the control: a data change loads the field
 * into the widget, an update writes the widget to the field. Typing and clicks go through
 * CanEditLink, which asks for edit mode, and then mark the link modified. Combo, radio group and
 * check box write at once; edit and memo write when the focus leaves, with CommitOnExit catching
 * failures. Flags raised during loads and writes keep one direction from setting off the other.
 */
#include "VexlDBControls.h"

#include "CalcExpression.h"
#include "ControlHelpers.h"
#include "DbUtils.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "StringRoutines.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlException.h"
#include "VexlGlobalException.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QTextCursor>

namespace VexlDBControlHooks {
// Edit and memo test this hook before they call it, so a program that leaves it unset has no touch
// keyboard.
DBAlphaKeysExecuteHook DBAlphaKeysExecute;
} // namespace VexlDBControlHooks

// SendNotice puts the file name straight behind this text, so it must end with a path separator.
// Empty switches the notices off.
QString NoticeFolder;

namespace {

// Callers save the old palette first and put it back once the touch keyboard has closed.
void setTouchColor(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(TouchInputColor));
    pal.setColor(QPalette::Window, ToQColor(TouchInputColor));
    w->setPalette(pal);
}

// A failure that leaves an event handler goes to the program's last stop.
void passOn(QObject *sender)
{
    // The callers here are inside catch blocks, so there is a current exception when this runs.
    TVexlGlobalException::Instance()->HandleCurrentException(sender);
}

bool isCharKey(const QKeyEvent *e)
{
    if (e->text().isEmpty())
        return false;
    const QChar c = e->text().at(0);
    // Only the first character is looked at, and it must lie in 32 to 255. Ctrl and Alt
    // combinations are commands, not text, even when they carry a character.
    return c.unicode() >= 32 && c.unicode() <= 255 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// What the standard data-aware key check lets into a field.
bool fieldAcceptsChar(const TVexlField *field, QChar c)
{
    if (!field)
        return true;
    // A field given its own characters accepts those only.
    if (!field->ValidChars.isEmpty())
        return field->IsValidChar(c);
    // A sign is let in at any position, because the check sees one character and not the text
    // around it. In Decimal fields it also serves as plus or minus of a calculation.
    const bool sign = c == QLatin1Char('+') || c == QLatin1Char('-');
    switch (field->DataType()) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: return sign || c.isDigit();
    case TFieldType::Float:
        return sign || c.isDigit() || c == FormatSettings.DecimalSeparator || c == QLatin1Char('E') ||
               c == QLatin1Char('e');
    case TFieldType::Decimal: return sign || c.isDigit() || c == FormatSettings.DecimalSeparator;
    default: return true;
    }
}

// A date text with an empty time part ("15.03.2024   :  ") is the date alone.
QString withoutBlankTime(const QString &text)
{
    // Ten characters are the length of a bare date such as "15.03.2024", so there is no time part
    // to look at.
    if (text.size() <= 10)
        return text;
    // For "15.03.2024   :  " the tail is "   :  "; without the colon only blanks remain and the
    // first ten characters are returned. A tail such as " 12:30" keeps the text whole.
    QString time = text.mid(10);
    time.remove(QLatin1Char(':'));
    return time.trimmed().isEmpty() ? text.left(10) : text;
}

} // namespace

bool FieldAcceptsChar(const TVexlField *field, QChar c)
{
    return fieldAcceptsChar(field, c);
}

// ---------------------------------------------------------------- field link

TVexlFieldDataLink::~TVexlFieldDataLink()
{
    // The handlers go first: detaching from the source may report a change, and that must not call
    // into a control that is already being destroyed.
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    OnEditingChange = nullptr;
    OnActiveChange = nullptr;
    SetDataSource(nullptr);
}

void TVexlFieldDataLink::SetFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    // A new field is treated like a newly opened dataset: ActiveChanged drops the modified mark
    // and loads the control again.
    m_fieldName = name;
    ActiveChanged();
}

TVexlField *TVexlFieldDataLink::Field() const
{
    // The field is looked up on each call and not stored, so no pointer outlives a closed dataset.
    // Callers must be ready for null.
    if (m_fieldName.isEmpty() || !Active())
        return nullptr;
    return DataSet()->FindField(m_fieldName);
}

void TVexlFieldDataLink::SetReadOnly(bool value)
{
    if (m_readOnly == value)
        return;
    m_readOnly = value;
    // The control has to hear of it, since Editing() depends on the read-only flag through
    // CanModify().
    EditingChanged();
}

bool TVexlFieldDataLink::CanModify() const
{
    const TVexlField *f = Field();
    return !m_readOnly && f && !f->ReadOnly && f->DataSet()->CanModify();
}

bool TVexlFieldDataLink::Editing() const
{
    // Stricter than LinkInEditingState: the dataset may be in edit mode while this field or this
    // link is still read-only.
    return LinkInEditingState(*this) && CanModify();
}

void TVexlFieldDataLink::Reset()
{
    // Null stands for the whole record and passes the field test in RecordChanged, so the control
    // reloads and its unsaved input is forgotten. Escape works this way in the controls below.
    RecordChanged(nullptr);
}

void TVexlFieldDataLink::UpdateRecord()
{
    // While this is set, RecordChanged ignores the echo of the control's own write. It has to be
    // lowered on the failure path too, or the control would no longer follow the data.
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void TVexlFieldDataLink::ActiveChanged()
{
    // Input not yet written belongs to the former field or dataset state, so its mark is dropped
    // before the control is told anything. The editing state follows, and the data is loaded last.
    m_modified = false;
    if (OnActiveChange)
        OnActiveChange();
    EditingChanged();
    if (OnDataChange)
        OnDataChange();
}

void TVexlFieldDataLink::RecordChanged(TVexlField *field)
{
    // The control's own write does not come back to it.
    if (m_updating)
        return;
    // Changes to other fields of the record are of no interest; null means that any of them may
    // have changed.
    if (!field || field == Field()) {
        if (OnDataChange)
            OnDataChange();
        // Cleared after the reload, so a mark set by the reload itself does not survive.
        m_modified = false;
    }
}

void TVexlFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TVexlFieldDataLink::UpdateData()
{
    // Untouched controls write nothing, so leaving a control without typing does not change the
    // record.
    if (!m_modified)
        return;
    if (Field() && OnUpdateData)
        OnUpdateData();
    // Reached only when the handler did not throw. After a failure the mark stays, and the next
    // UpdateRecord tries the write again.
    m_modified = false;
}

bool CanEditLink(TVexlFieldDataLink &link, QWidget *control)
{
    // This is more than a test: when the link can be modified it goes on to ask for edit mode.
    // Call it right before a change, not to find out about a state.
    if (DesignModeActive || !link.CanModify())
        return false;
    return TryEditFieldLink(link, link.Field(), control);
}

// Runs a control's exit step and keeps its exceptions inside the event handler. The recover step,
// mostly taking the focus back, comes before the failure is reported. False tells the caller to
// skip what belongs to a completed exit.
bool TVexlDBFieldControl::CommitOnExit(const std::function<void()> &exit, const std::function<void()> &recover)
{
    try {
        exit();
        return true;
    } catch (...) {
        if (recover)
            recover();
        passOn(FDataLink.Control);
        return false;
    }
}

bool LinkInEditingState(const TVexlFieldDataLink &link)
{
    if (!link.Active())
        return false;
    const TDataSetState s = link.DataSet()->State();
    // Other dataset states, browsing among them, do not count as editing.
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

bool IsDateFieldType(TFieldType type)
{
    return type == TFieldType::Date || type == TFieldType::DateTime;
}

bool IsNumericEditType(TFieldType type)
{
    // These types get the small calculator in the edit. Whole-number types are left out, so there
    // Enter and '=' do not start a calculation.
    return type == TFieldType::Float || type == TFieldType::Decimal;
}

void ApplyLargeFontSize(QWidget *control)
{
    if (!LargeFontMode)
        return;
    QFont f = control->font();
    // A font set in pixels reports a point size of -1, so its size is worked out at 96 dots per
    // inch: 11 pixels give 8.25, rounded to 8.
    const int points = f.pointSize() > 0 ? f.pointSize() : qRound(f.pixelSize() * 72.0 / 96.0);
    // Only the standard size of 8 is enlarged; a control that was given another size keeps it.
    if (points == 8) {
        f.setPointSize(LargeFontSize);
        control->setFont(f);
    }
}

// ---------------------------------------------------------------- edit

TVexlDBActiveEdit::TVexlDBActiveEdit(QWidget *owner) : TVexlActiveEdit(owner), TVexlDBFieldControl(this)
{
    Prefix = QStringLiteral("VXL_DBEdit");
    SetBorderStyle(bsNone);
    resize(width(), 17);
    // The edit starts locked and EditingChange unlocks it once the link is in edit mode.
    setReadOnly(true);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { EditingChange(); };
    // The link's own writer stays as the previous handler of the edit's update.
    FOldOnUpdateData = [this] { WriteFieldText(EditText()); };
    // A write runs from UpdateRecord through UpdateData to UpdateFieldText, which prepares the
    // text and then calls the handler stored above to put it into the field.
    FDataLink.OnUpdateData = [this] { UpdateFieldText(); };
    // textEdited comes from the user's editing and not from setText, so loading a field value does
    // not mark the link modified. Code that changes the text with setText has to call Modified()
    // itself.
    connect(this, &QLineEdit::textEdited, this, [this] { FDataLink.Modified(); });
}

// In a password mode displayText() would return the masking characters, so text() is used there
// even when a mask is set.
QString TVexlDBActiveEdit::EditText() const
{
    // With a mask the blanks count: "  .  .    " is an empty date.
    return inputMask().isEmpty() || echoMode() != QLineEdit::Normal ? text() : displayText();
}

// With '.' as separator this gives "  .  .    ", ten characters, the same length as a full date.
// UpdateFieldText and WriteFieldText compare against it to recognise an empty date.
QString TVexlDBActiveEdit::EmptyDateMask() const
{
    const QString sep(FormatSettings.DateSeparator);
    return QStringLiteral("  ") + sep + QStringLiteral("  ") + sep + QStringLiteral("    ");
}

void TVexlDBActiveEdit::SetEditText(const QString &value)
{
    // setText moves the caret and drops the undo history, so a text that is already there is left
    // alone.
    if (EditText() != value || text() != value)
        setText(value);
}

void TVexlDBActiveEdit::ApplyFieldMask(TVexlField *field)
{
    // The field's own mask wins. Without one, a Date field gets a frame of ten places and a
    // DateTime field one of sixteen; other types stay free of a mask.
    QString mask = field ? field->EditMask : QString();
    // Dates are typed into a fixed frame even when the field names none.
    if (mask.isEmpty() && field && field->DataType() == TFieldType::Date)
        mask = QStringLiteral("!99/99/9999;1; ");
    else if (mask.isEmpty() && field && field->DataType() == TFieldType::DateTime)
        mask = QStringLiteral("!99/99/9999 99:99;1; ");
    // Setting a mask lays the text out afresh, so it is done only when the mask differs, not on
    // each record change.
    if (mask != EditMask())
        SetEditMask(mask);
}

void TVexlDBActiveEdit::DataChange()
{
    TVexlField *f = Field();
    if (DesignModeActive) {
        SetEditMask(QString());
        SetEditText(GetDataField());
        return;
    }
    if (!f) {
        SetEditMask(QString());
        SetEditText(QString());
        return;
    }
    // The mask comes before the text, so that the new value is laid into the right frame.
    ApplyFieldMask(f);
    // The keyboard's buffer always holds the text to type over: the one handed back to the caller.
    SetEditText((FFocused || isAlphaEditor) && FDataLink.CanModify() ? f->EditText() : f->DisplayText());
}

void TVexlDBActiveEdit::EditingChange()
{
    // Typing asks for edit mode first, which lifts this.
    setReadOnly(!FDataLink.Editing());
}

void TVexlDBActiveEdit::WriteFieldText(const QString &value)
{
    // Last step of a write. Failures of the field are not caught here; UpdateFieldText deals with
    // them.
    TVexlField *f = Field();
    if (!f)
        return;
    QString t = value;
    if (IsDateFieldType(f->DataType())) {
        t = withoutBlankTime(t);
        // Three forms count as no date: the blank frame, a text of blanks, and the two separators
        // alone, such as "..". They set the field to null, where SetAsString would have to read
        // them as a date.
        if (t == EmptyDateMask() || t.trimmed().isEmpty() || t.trimmed() == QString(FormatSettings.DateSeparator).repeated(2)) {
            f->Clear();
            return;
        }
    }
    f->SetAsString(t);
}

// Replaces the typed expression by its result, but does not write the field; that waits for the
// exit. On an error the text stays as typed, so the user can correct it.
bool TVexlDBActiveEdit::EvaluateInto(TVexlField *)
{
    bool err = false, mulDiv = false;
    double v = EvaluateExpression(EditText(), err, mulDiv);
    if (err)
        return false;
    // Only a multiplication or division can bring in more decimals than were typed. 10/3 is cut to
    // the default number of decimals, while 1.25+1.25 is left as it comes out.
    if (mulDiv)
        v = RoundToDecimals(DefaultDecimals, v);
    SetEditText(FormatCalcResult(v));
    // SetEditText does not raise textEdited, so without this the result would not be written on
    // exit.
    FDataLink.Modified();
    return true;
}

// The steps build on one another: complete the date, work out the calculation, let
// OnBeforeUpdateData change the text, normalise it, put it in the edit, write it. A failure is
// handled here and not thrown further, so the link then takes the update as done and clears its
// modified mark.
void TVexlDBActiveEdit::UpdateFieldText()
{
    TVexlField *f = Field();
    if (!f)
        return;
    const bool isDate = IsDateFieldType(f->DataType());
    try {
        // A password typed into the edit never reaches the trace.
        TraceLine(QStringLiteral("--") + f->FieldName() + QLatin1Char(':') +
                  (echoMode() == QLineEdit::Normal ? EditText() : QStringLiteral("***")));
        QString t = EditText();
        if (isDate && DefaultMonthYear)
            CompleteDateText(t, WorkYear, WorkMonth);
        // A date without a day counts as no date: "  .03.2024" becomes empty, and WriteFieldText
        // then clears the field.
        if (isDate && t.startsWith(QLatin1String("  ")))
            t.clear();
        // A Decimal text with an operator is worked out here, for users who leave without pressing
        // Enter. "-5" takes this way too and comes back as the number. When the evaluation fails,
        // the text goes on unchanged.
        if (f->DataType() == TFieldType::Decimal &&
            (t.contains(QLatin1Char('+')) || t.contains(QLatin1Char('-')) || t.contains(QLatin1Char('*')) ||
             t.contains(QLatin1Char('/')))) {
            bool err = false, mulDiv = false;
            double v = EvaluateExpression(t, err, mulDiv);
            if (!err) {
                if (mulDiv)
                    v = RoundToDecimals(DefaultDecimals, v);
                t = FormatCalcResult(v);
            }
        }
        if (OnBeforeUpdateData)
            OnBeforeUpdateData(this, t);
        NormalizeFieldEditText(f, t);
        // The stored writer reads the edit again and knows nothing of t, so the prepared text must
        // be in the edit before it runs.
        if (EditText() != t)
            SetEditText(t);
        FOldOnUpdateData();
        if (OnAfterUpdateData) {
            QString shown = EditText();
            OnAfterUpdateData(this, shown);
        }
    } catch (...) {
        // An empty date frame that fails to write needs no message.
        if (isDate && EditText() == EmptyDateMask())
            return;
        if (DesignModeActive)
            return;
        if (isDate)
            MessageDialog(ModuleText(MLCtrl32, "mlDataEsteEronata"), QString(), mtError, btn(mbOK), mbOK);
        if (OnErrorUpdateData) {
            QString shown = EditText();
            OnErrorUpdateData(this, shown);
        }
        // The field is looked up anew, because the message and the error handler have run since
        // the start. The edit then shows what the field holds, not the rejected text.
        if (TVexlField *again = Field())
            SetEditText(again->EditText());
    }
}

// Fills in the working month and year behind a typed day. With month 3 and year 2024, "15.  .    "
// becomes "15.03.2024".
void TVexlDBActiveEdit::CompleteMonthYear()
{
    const QString t = EditText();
    if (t.size() < 10)
        return;
    const QString sep(FormatSettings.DateSeparator);
    // Places 3 to 9 hold month, separator and year. Anything typed there stops the completion, so
    // the user's own month or year is not overwritten.
    if (t.mid(3, 7) != QStringLiteral("  ") + sep + QStringLiteral("    "))
        return;
    QString time;
    if (t.size() > 10) {
        // The time of a DateTime text is the blank at place 10 and five characters after it. An
        // empty one becomes midnight, a started one is kept.
        time = t.mid(10, 6);
        QString probe = time;
        probe.remove(QLatin1Char(':'));
        if (probe.trimmed().isEmpty())
            time = QStringLiteral(" 00:00");
    }
    // This already runs after the first digit: "1 .  .    " becomes "1 .03.2024". setText moves
    // the caret to the end, so it is put back for the second digit to land next to the first.
    const int caret = cursorPosition();
    setText(t.left(2) + sep + QStringLiteral("%1").arg(WorkMonth, 2, 10, QLatin1Char('0')) + sep +
            QString::number(WorkYear) + time);
    setCursorPosition(caret);
    FDataLink.Modified();
}

// The order of the branches matters: deleting, clipboard keys, Escape, calculation, then plain
// characters. Each way that changes the text passes CanEditLink before the key reaches QLineEdit,
// because the edit stays read-only until edit mode is granted.
void TVexlDBActiveEdit::keyPressEvent(QKeyEvent *e)
{
    if (DesignModeActive) {
        e->accept();
        return;
    }
    TVexlField *f = Field();
    const int key = e->key();
    const bool isDate = f && IsDateFieldType(f->DataType());
    const bool numeric = f && IsNumericEditType(f->DataType());

    // Keys that change the text without typing a character.
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        if (isDate) {
            // Places 0 and 1 are the day. With the month and year locked, clearing is possible
            // only from there.
            if (MonthYearReadOnly && cursorPosition() > 1) {
                e->accept();
                return;
            }
            // A date is cleared whole.
            if (CanEditLink(FDataLink, this)) {
                const QString mask = EditMask();
                SetEditMask(QString());
                try {
                    f->Clear();
                } catch (...) {
                }
                // Errors of Clear are ignored. The mask returns and the field's text is read back,
                // so the edit shows the value the field really has.
                SetEditMask(mask);
                if (TVexlField *again = Field())
                    SetEditText(again->EditText());
            }
            e->accept();
            return;
        }
        if (!CanEditLink(FDataLink, this)) {
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if ((key == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier)) || e->matches(QKeySequence::Paste) ||
        e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        if (!CanEditLink(FDataLink, this)) {
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Escape gives up the typed text and shows the field's value again; the dataset itself
        // stays in its state.
        FDataLink.Reset();
        selectAll();
        e->accept();
        return;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
    // Typing 12*3 and then Enter or '=' leaves 36 in the edit. The key does not go to QLineEdit,
    // so no returnPressed signal comes from a numeric field.
    if (numeric && (enter || ch == QLatin1Char('='))) {
        // The text is a small calculation; the key is consumed either way.
        if (CanEditLink(FDataLink, this))
            EvaluateInto(f);
        e->accept();
        return;
    }
    // Navigation, shortcuts and Enter change no text here and need no edit mode.
    if (enter || !isCharKey(e)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (!CanEditLink(FDataLink, this)) {
        e->accept();
        return;
    }
    if (isDate && MonthYearReadOnly) {
        const int pos = cursorPosition();
        // Places 2 to 10 cover the separators, the month, the year and the place right behind it.
        // The day at 0 and 1 and the time from 11 on can still be typed.
        if (pos >= 2 && pos <= 10) {
            e->accept();
            return;
        }
    }
    QString typed = e->text();
    if (numeric) {
        // The point of the number pad serves as decimal separator: where that is a comma, typing
        // 1.5 gives "1,5".
        if (ch == QLatin1Char('.'))
            typed = QString(FormatSettings.DecimalSeparator);
        // Inserted directly, because the character check below refuses these two in Float and
        // Decimal fields. Plus and minus pass it as signs.
        if (ch == QLatin1Char('*') || ch == QLatin1Char('/')) {
            insert(typed);
            FDataLink.Modified();
            e->accept();
            return;
        }
    }
    if (!fieldAcceptsChar(f, typed.at(0))) {
        e->accept();
        return;
    }
    // The first letter is capitalised when the typing starts a new text, that is, when the edit is
    // empty or wholly selected. Letters outside a to z are left as typed.
    if (!SkipCapitalFirst && ch >= QLatin1Char('a') && ch <= QLatin1Char('z') &&
        (text().isEmpty() || (hasSelectedText() && selectedText() == text())))
        typed = typed.toUpper();
    // A key event's text cannot be changed, so a second event carries the adjusted one. Its
    // accepted state is copied back, since Qt looks at the first event to decide whether the
    // parent gets the key.
    QKeyEvent changed(QEvent::KeyPress, key, e->modifiers(), typed, e->isAutoRepeat(), ushort(e->count()));
    QLineEdit::keyPressEvent(&changed);
    e->setAccepted(changed.isAccepted());
    if (isDate && DefaultMonthYear)
        CompleteMonthYear();
}

void TVexlDBActiveEdit::focusInEvent(QFocusEvent *event)
{
    LabelEnter();
    QLineEdit::focusInEvent(event);
    // Focus that returns from a closed popup, such as the context menu, is no new entry, and the
    // text stays as it is.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // Set before the reload, because DataChange chooses between editing text and display text by
    // it. Input not yet written blocks the reload, which would overwrite it.
    FFocused = true;
    // Focused, the edit shows the text for typing over.
    if (Field() && FDataLink.CanModify() && !FDataLink.IsModified())
        DataChange();
}

void TVexlDBActiveEdit::DoExit()
{
    if (DesignModeActive || !Field()) {
        FFocused = false;
        LabelExit();
        return;
    }
    TVexlField *f = Field();
    // An emptied Decimal becomes null before the normal update runs, so the empty text is not the
    // first thing the field is given.
    if (f->DataType() == TFieldType::Decimal && EditText().trimmed().isEmpty() && LinkInEditingState(FDataLink))
        f->Clear();
    FDataLink.UpdateRecord();
    // Lowered before the reload, so DataChange now picks the display text. If something above
    // throws, the flag stays up, which fits the focus being taken back.
    FFocused = false;
    if (!FDataLink.IsModified())
        DataChange();
    if (LinkInEditingState(FDataLink))
        AddWiz(false);
    LabelExit();
}

void TVexlDBActiveEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Not each loss of focus is an exit; where LeavesControl says no, nothing is written and the
    // typed text waits.
    if (!LeavesControl(this, event))
        return;
    CommitOnExit([this] { DoExit(); }, [this] {
        selectAll();
        setFocus(Qt::OtherFocusReason);
    });
}

void TVexlDBActiveEdit::AddWiz(bool WithEnter)
{
    TVexlActiveEdit::AddWiz();
    if (WithEnter)
        WriteActiveRecorderLine(this, QStringLiteral("[Enter]"), LabelCaptionOrHint());
}

void TVexlDBActiveEdit::DoTouchScreen()
{
    // The keyboard needs a dataset that is already in edit mode; unlike typing, a click does not
    // ask for it. The isAlphaEditor test keeps the keyboard's own edit from opening another
    // keyboard.
    if (!TouchInputActive || ReadOnly() || !isEnabled() || !LinkInEditingState(FDataLink) || isAlphaEditor ||
        !VexlDBControlHooks::DBAlphaKeysExecute)
        return;
    // The keyboard may run for a long time and the edit can be destroyed meanwhile, so the pointer
    // is tested before any member is used again.
    QPointer<TVexlDBActiveEdit> self(this);
    const QPalette old = palette();
    setTouchColor(this);
    QString t = EditText();
    const int result = VexlDBControlHooks::DBAlphaKeysExecute(echoMode() == QLineEdit::Password, t, Field(),
                                                              GetDataSource(), t.size() > 10, this);
    if (!self)
        return;
    // Only result 1 takes the text over, straight into the field and not by way of the edit. The
    // field's change notice then brings it back to the display.
    if (result == 1) {
        try {
            if (TVexlField *f = Field())
                f->SetAsString(t);
        } catch (...) {
        }
    }
    setPalette(old);
}

void TVexlDBActiveEdit::Click()
{
    if (DesignModeActive)
        return;
    // The touch keyboard may have ended this edit, so OnClick is called only if it still exists.
    QPointer<TVexlDBActiveEdit> self(this);
    DoTouchScreen();
    if (self && OnClick)
        OnClick();
}

void TVexlDBActiveEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click opens the keyboard for date fields even when touch input is off. The global
    // switch is turned on for just this call and put back on both ways out; if it was on before,
    // it stays on.
    const bool wasOff = !TouchInputActive;
    if (wasOff)
        TouchInputActive = true;
    try {
        QLineEdit::mouseDoubleClickEvent(event);
        if (TVexlField *f = Field(); f && IsDateFieldType(f->DataType()))
            DoTouchScreen();
    } catch (...) {
        if (wasOff)
            TouchInputActive = false;
        passOn(this);
        return;
    }
    if (wasOff)
        TouchInputActive = false;
}

void TVexlDBActiveEdit::paintEvent(QPaintEvent *event)
{
    // While designing the edit shows the name of its field.
    if (DesignModeActive && text() != GetDataField()) {
        SetEditMask(QString());
        setText(GetDataField());
    }
    QLineEdit::paintEvent(event);
}

// ---------------------------------------------------------------- memo

TVexlDBActiveMemo::TVexlDBActiveMemo(QWidget *owner) : TVexlActiveMemo(owner), TVexlDBFieldControl(this)
{
    Prefix = QStringLiteral("VXL_DBMemo");
    setReadOnly(true);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { setReadOnly(!FDataLink.Editing()); };
    FDataLink.OnUpdateData = [this] {
        if (TVexlField *f = Field())
            f->SetAsString(toPlainText());
    };
    // textChanged also fires for setPlainText, unlike textEdited of a line edit. FSettingText
    // tells a load from typing, so a loaded value is not taken for input.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FSettingText)
            FDataLink.Modified();
    });
}

void TVexlDBActiveMemo::DataChange()
{
    QString t;
    if (DesignModeActive)
        t = GetDataField();
    else if (TVexlField *f = Field())
        t = f->AsString();
    // An equal text is not set again, which keeps the caret, the scroll position and the undo
    // history.
    if (toPlainText() == t)
        return;
    FSettingText = true;
    setPlainText(t);
    FSettingText = false;
}

void TVexlDBActiveMemo::keyPressEvent(QKeyEvent *e)
{
    if (DesignModeActive) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        FDataLink.Reset();
        e->accept();
        return;
    }
    // Keys that only move or select pass without edit mode, so a read-only memo can still be
    // browsed and copied from.
    const bool changes = isCharKey(e) || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                         e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->matches(QKeySequence::Paste) ||
                         e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
                         e->matches(QKeySequence::Redo);
    if (changes && !CanEditLink(FDataLink, this)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// Pasting from the context menu and dropping text come here without a key press, so edit mode has
// to be asked for in this place too.
void TVexlDBActiveMemo::insertFromMimeData(const QMimeData *source)
{
    if (CanEditLink(FDataLink, this))
        QPlainTextEdit::insertFromMimeData(source);
}

void TVexlDBActiveMemo::DoExit()
{
    if (DesignModeActive)
        return;
    // The memo's write has no catch of its own: an exception goes to CommitOnExit, which puts the
    // focus back, and the link stays modified for the next try.
    FDataLink.UpdateRecord();
    if (LinkInEditingState(FDataLink))
        AddWiz();
    LabelExit();
}

void TVexlDBActiveMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!LeavesControl(this, event))
        return;
    CommitOnExit([this] { DoExit(); }, [this] { setFocus(Qt::OtherFocusReason); });
}

void TVexlDBActiveMemo::Click()
{
    if (TouchInputActive && !ReadOnly() && isEnabled() && LinkInEditingState(FDataLink) &&
        VexlDBControlHooks::DBAlphaKeysExecute) {
        // The keyboard can outlive the memo, so nothing of it is touched afterwards without this
        // test.
        QPointer<TVexlDBActiveMemo> self(this);
        const QPalette old = palette();
        setTouchColor(this);
        QString t = toPlainText();
        VexlDBControlHooks::DBAlphaKeysExecute(false, t, Field(), GetDataSource(), false, this);
        if (!self)
            return;
        setPalette(old);
    }
    if (OnClick)
        OnClick();
}

void TVexlDBActiveMemo::Loaded()
{
    ApplyLargeFontSize(this);
}

void TVexlDBActiveMemo::SendNotice()
{
    if (NoticeFolder.isEmpty())
        return;
    if (MessageDialog(ModuleText(MLCtrl32, "mlTrimitTextulCaNotificare"), QString(), mtInformation, mbYesNo, mbYes) !=
        mrYes)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The stamp becomes part of a file name, so characters that are awkward in paths are taken
    // out. "15.03.2024 14:05:09" ends as "15032024_14_05_09".
    QString stamp = FormatDateTimeText(FormatSettings.ShortDateFormat, now) + QLatin1Char(' ') +
                    now.time().toString(QStringLiteral("hh:mm:ss"));
    stamp.remove(QLatin1Char('/'));
    stamp.remove(QLatin1Char('.'));
    stamp.replace(QLatin1Char(':'), QLatin1Char('_'));
    stamp.replace(QLatin1Char(' '), QLatin1Char('_'));
    // QSaveFile writes to a temporary file and commit() moves it into place, so no half-written
    // notice appears under the final name. If it cannot be opened, nothing is written and no
    // message is shown.
    QSaveFile file(NoticeFolder + QStringLiteral("Notice") + stamp + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    file.write(toPlainText().toUtf8());
    file.write("\n");
    file.commit();
}

void TVexlDBActiveMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    SendNotice();
}

void TVexlDBActiveMemo::paintEvent(QPaintEvent *event)
{
    if (DesignModeActive && toPlainText() != GetDataField()) {
        // Without the flag, showing the field name would count as typing and mark the link
        // modified.
        FSettingText = true;
        setPlainText(GetDataField());
        FSettingText = false;
    }
    QPlainTextEdit::paintEvent(event);
}

// ---------------------------------------------------------------- combo

TVexlDBActiveCombo::TVexlDBActiveCombo(QWidget *owner) : TVexlActiveCombo(owner), TVexlDBFieldControl(this)
{
    Prefix = QStringLiteral("VXL_DBCombo");
    // The plain handlers are kept aside; DataChange and UpdateData call them when the list is not
    // translated.
    FOldOnDataChange = [this] { DefaultDataChange(); };
    FOldOnUpdateData = [this] { DefaultUpdateData(); };
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    // With touch input the combo is a pure list without a text part. The choice is made once, at
    // construction.
    SetStyle(TouchInputActive ? csDropDownList : csDropDown);
    // activated comes from the user's choice and not from setCurrentIndex, so loading a record
    // does not run Change.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { Change(); });
}

TVexlDBActiveCombo::~TVexlDBActiveCombo()
{
    delete FOrigItems;
}

void TVexlDBActiveCombo::SetStyle(int value)
{
    FStyle = value;
    setEditable(value != csDropDownList);
    // A combo made editable again gets a new line edit, so filter and connection are set up on
    // each call. UniqueConnection prevents a doubled Change when the line edit is still the same.
    if (QLineEdit *le = lineEdit()) {
        le->installEventFilter(this);
        connect(le, &QLineEdit::textEdited, this, &TVexlDBActiveCombo::Change, Qt::UniqueConnection);
    }
}

QStringList *TVexlDBActiveCombo::OrigItems()
{
    // Created on first use and deleted by the destructor. Code that only reads must allow for
    // FOrigItems being null.
    if (!FOrigItems)
        FOrigItems = new QStringList;
    return FOrigItems;
}

// An empty text must give an empty list; split alone would return one empty line, and the list
// would then count as filled.
void TVexlDBActiveCombo::SetOrigItemsText(const QString &text)
{
    *OrigItems() = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TVexlDBActiveCombo::RefreshFromField()
{
    // The shown lines are saved as originals once and then replaced by their display texts. With
    // originals already present this is skipped, or the display texts would be stored in their
    // place and the full lines lost.
    if (FTranslateValue && !DesignModeActive && count() > 0 && OrigItems()->isEmpty()) {
        FSettingText = true;
        *OrigItems() = Items();
        for (int i = 0; i < count(); ++i)
            if (!itemText(i).isEmpty())
                setItemText(i, PickListText(itemText(i)));
        FSettingText = false;
    }
    DataChange();
}

QStringList TVexlDBActiveCombo::Items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void TVexlDBActiveCombo::SetItems(const QStringList &items)
{
    FSettingText = true;
    clear();
    // InsertItem adds to the originals, so old ones must go first or the two lists would no longer
    // match.
    if (FTranslateValue && !DesignModeActive)
        OrigItems()->clear();
    for (const QString &line : items)
        AddItem(line);
    FSettingText = false;
    // clear() also removed the current item, so the field's value is looked up again in the new
    // list.
    DataChange();
}

void TVexlDBActiveCombo::AddItem(const QString &line)
{
    InsertItem(count(), line);
}

void TVexlDBActiveCombo::InsertItem(int index, const QString &line)
{
    // SetItems calls this with the flag already up. Restoring the former state instead of lowering
    // it keeps the rest of the fill covered.
    const bool keep = FSettingText;
    FSettingText = true;
    if (FTranslateValue && !DesignModeActive) {
        // The full line goes to the end of the originals; the combo shows its text where asked.
        OrigItems()->append(line);
        insertItem(index, PickListText(line));
    } else {
        insertItem(index, line);
    }
    FSettingText = keep;
}

void TVexlDBActiveCombo::SetTranslateValue(bool value)
{
    if (value == FTranslateValue)
        return;
    FTranslateValue = value;
    if (DesignModeActive)
        return;
    FSettingText = true;
    if (value) {
        if (count() > 0 && OrigItems()->isEmpty()) {
            *OrigItems() = Items();
            for (int i = 0; i < count(); ++i)
                if (!itemText(i).isEmpty())
                    setItemText(i, PickListText(itemText(i)));
        }
    } else if (FOrigItems && !FOrigItems->isEmpty()) {
        // Switching off goes the other way: each shown text is searched in the originals and
        // replaced by its full line. A text that is not found stays as shown.
        for (int i = 0; i < count(); ++i) {
            const int o = IndexOfPickListText(itemText(i), *FOrigItems);
            if (o >= 0)
                setItemText(i, FOrigItems->at(o));
        }
    }
    FSettingText = false;
    DataChange();
}

QString TVexlDBActiveCombo::ComboText() const
{
    if (FStyle == csDropDownList)
        return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    return currentText();
}

void TVexlDBActiveCombo::DefaultDataChange()
{
    // While the list is open, a data change must not move the selection under the user. hidePopup
    // catches up afterwards.
    if (FStyle != csSimple && FPopup)
        return;
    QString t;
    if (TVexlField *f = Field())
        t = f->AsString();
    else if (DesignModeActive)
        t = objectName();
    FSettingText = true;
    const int i = findText(t);
    // A value missing from the list gives index -1: a pure list then shows nothing, while an
    // editable combo still shows the value as text.
    if (FStyle == csDropDownList)
        setCurrentIndex(i);
    else {
        if (i >= 0)
            setCurrentIndex(i);
        setEditText(t);
    }
    FSettingText = false;
}

void TVexlDBActiveCombo::DefaultUpdateData()
{
    if (TVexlField *f = Field())
        f->SetAsString(ComboText());
}

void TVexlDBActiveCombo::DataChange()
{
    if (!FTranslateValue) {
        FOldOnDataChange();
        return;
    }
    if (FStyle != csSimple && FPopup)
        return;
    TVexlField *f = Field();
    FSettingText = true;
    if (f) {
        QString t;
        // The field's code is turned into its display text by way of the originals, and that text
        // is then searched in the list.
        FieldToPickListText(f, t, FOrigItems ? *FOrigItems : QStringList());
        const int i = findText(t.trimmed());
        if (i >= 0 || FStyle == csDropDownList) {
            setCurrentIndex(i);
            if (i < 0 && isEditable())
                setEditText(QString());
        } else {
            setCurrentIndex(-1);
            setEditText(t);
        }
    } else {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(DesignModeActive ? objectName() : QString());
    }
    FSettingText = false;
}

void TVexlDBActiveCombo::UpdateData()
{
    TVexlField *f = Field();
    if (!f)
        return;
    if (FTranslateValue) {
        const QString t = ComboText();
        TraceLine(QStringLiteral("--combo-") + f->FieldName() + QLatin1Char(':') + t);
        // The position is counted from 1 here: the first item goes as 1, and no selection, index
        // -1, as 0.
        PickListTextToField(f, t, currentIndex() + 1, FOrigItems ? *FOrigItems : QStringList());
        return;
    }
    TraceLine(QStringLiteral("--combo-") + f->FieldName() + QLatin1Char(':') + f->AsString());
    FOldOnUpdateData();
}

void TVexlDBActiveCombo::Change()
{
    if (FSettingText)
        return;
    // When edit mode is refused, the widget has already changed, so Reset brings back the field's
    // value.
    if (!CanEditLink(FDataLink, this)) {
        FDataLink.Reset();
        return;
    }
    FDataLink.Modified();
    try {
        // The field is written at once, also for each typed character. The link ignores the echo
        // meanwhile, so the half-typed text is not replaced.
        FDataLink.UpdateRecord();
    } catch (...) {
        passOn(this);
        return;
    }
    // Recorded only after a write that succeeded. An editable drop-down is recorded by its index
    // alone.
    if (LinkInEditingState(FDataLink))
        WriteActiveRecorderLine(this, QString::number(currentIndex()),
                                FStyle == csDropDown ? QString() : RecorderCaption(ComboText()));
}

void TVexlDBActiveCombo::Click()
{
    if (!CanEditLink(FDataLink, this))
        return;
    TVexlActiveCombo::Click();
}

void TVexlDBActiveCombo::showPopup()
{
    if (DesignModeActive || SkipDrop || !CanEditLink(FDataLink, this))
        return;
    // Set before the base opens the list, so a data change during the opening already finds it.
    FPopup = true;
    TVexlActiveCombo::showPopup();
}

void TVexlDBActiveCombo::hidePopup()
{
    // Must be lowered before DataChange, which returns early as long as the list counts as open.
    FPopup = false;
    TVexlActiveCombo::hidePopup();
    if (!FDataLink.Editing())
        DataChange();
}

void TVexlDBActiveCombo::Loaded()
{
    ApplyLargeFontSize(this);
}

void TVexlDBActiveCombo::RegripAfterMove()
{
    // The selection is dropped and made again after a move or resize, but only when this is the
    // single selected control.
    if (DesignModeActive && DesignSingleSelect && Selectat()) {
        SetSelectat(false);
        SetSelectat(true);
    }
}

void TVexlDBActiveCombo::moveEvent(QMoveEvent *event)
{
    QComboBox::moveEvent(event);
    RegripAfterMove();
}

void TVexlDBActiveCombo::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    RegripAfterMove();
}

bool TVexlDBActiveCombo::AcceptsChar(QChar c) const
{
    return fieldAcceptsChar(Field(), c);
}

void TVexlDBActiveCombo::keyPressEvent(QKeyEvent *e)
{
    if (DesignModeActive) {
        e->accept();
        return;
    }
    const int key = e->key();
    // In a closed combo these keys change the current item, so they count as edits.
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                       key == Qt::Key_Home || key == Qt::Key_End;
    if (moves && !CanEditLink(FDataLink, this)) {
        e->accept();
        return;
    }
    if (key == Qt::Key_Backspace || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || isCharKey(e)) {
        if (!CanEditLink(FDataLink, this)) {
            e->accept();
            return;
        }
        // A list that shows texts in place of codes is not searched by typing.
        if (FStyle == csDropDownList && FTranslateValue) {
            e->accept();
            return;
        }
        if (isCharKey(e) && !AcceptsChar(e->text().at(0))) {
            e->accept();
            return;
        }
    }
    // With the list open, Escape is left to the base to close it; otherwise it restores the
    // field's value.
    if (key == Qt::Key_Escape && !FPopup) {
        FDataLink.Reset();
        e->accept();
        return;
    }
    TVexlActiveCombo::keyPressEvent(e);
}

bool TVexlDBActiveCombo::eventFilter(QObject *watched, QEvent *event)
{
    // In an editable combo the keys go to the inner line edit first, so the checks of
    // keyPressEvent are repeated here. Returning true swallows the event.
    if (watched == lineEdit() && lineEdit()) {
        if (DesignModeActive && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::MouseButtonDblClick))
            return true;
        if (event->type() == QEvent::KeyPress) {
            auto *e = static_cast<QKeyEvent *>(event);
            if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste) ||
                e->matches(QKeySequence::Cut) || isCharKey(e)) {
                if (!CanEditLink(FDataLink, this))
                    return true;
                if (isCharKey(e) && !AcceptsChar(e->text().at(0)))
                    return true;
            }
        }
    }
    return TVexlActiveCombo::eventFilter(watched, event);
}

void TVexlDBActiveCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (!LeavesControl(this, event) || DesignModeActive)
        return;
    // The exit is completed only after a successful write; otherwise the focus comes back.
    if (CommitOnExit([this] { FDataLink.UpdateRecord(); }, [this] { setFocus(Qt::OtherFocusReason); }))
        LabelExit();
}

bool TVexlDBActiveCombo::MouseDownRules(QMouseEvent *event)
{
    if (OnMouseDown)
        OnMouseDown(event);
    if (DesignModeActive) {
        if (!DesignMousePress(event))
            event->accept();
        // True means handled, so mousePressEvent does not pass the click on and the list stays
        // closed while designing.
        return true;
    }
    return TVexlActiveCombo::MouseDownRules(event);
}

void TVexlDBActiveCombo::mousePressEvent(QMouseEvent *event)
{
    if (!MouseDownRules(event))
        QComboBox::mousePressEvent(event);
}

// ---------------------------------------------------------------- radio group

TVexlDBActiveRadioGroup::TVexlDBActiveRadioGroup(QWidget *owner) : TVexlCustomRadioGroup(owner), TVexlDBFieldControl(this)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] {
        if (TVexlField *f = Field())
            f->SetAsString(FValue);
    };
    // The base's click event is the group's own step; OnClick above is the standard click.
    TVexlCustomRadioGroup::OnClick = [this] { GroupClick(); };
    // The buttons hold the focus themselves, so the group gets no focus-out event when one of them
    // loses it. The application-wide signal is watched instead.
    connect(qApp, &QApplication::focusChanged, this, &TVexlDBActiveRadioGroup::FocusChanged);
}

TVexlDBActiveRadioGroup::~TVexlDBActiveRadioGroup()
{
    // The buttons go with the base: a focus change then must not reach this part any more.
    disconnect(qApp, nullptr, this, nullptr);
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TVexlDBActiveRadioGroup::SetItems(const QStringList &items)
{
    TVexlCustomRadioGroup::SetItems(items);
    DataChange();
}

void TVexlDBActiveRadioGroup::SetValues(const QStringList &values)
{
    FValues = values;
    DataChange();
}

QString TVexlDBActiveRadioGroup::ItemValue(int i) const
{
    // A missing or empty value falls back to the caption: with items A, B and values "1" and "",
    // the second button stands for "B".
    if (i >= 0 && i < FValues.size() && !FValues[i].isEmpty())
        return FValues[i];
    return Items().value(i);
}

void TVexlDBActiveRadioGroup::DataChange()
{
    TVexlField *f = Field();
    const QString v = f ? f->AsString() : QString();
    // A different value goes through SetValue, which also reports the change through OnChange.
    if (v != FValue) {
        SetValue(v);
        return;
    }
    // The same value after new items or values: its item is found again, without a change event.
    FInSetValue = true;
    SetItemIndex(IndexOfValue(v));
    FInSetValue = false;
}

int TVexlDBActiveRadioGroup::IndexOfValue(const QString &value) const
{
    for (int i = 0; i < Buttons().size(); ++i)
        if (ItemValue(i) == value)
            return i;
    return -1;
}

void TVexlDBActiveRadioGroup::SetValue(const QString &value)
{
    if (value == FValue)
        return;
    // Selecting a button in code may raise the click event; with the flag up, GroupClick ignores
    // it and writes nothing.
    FInSetValue = true;
    SetItemIndex(IndexOfValue(value));
    FInSetValue = false;
    // Stored before OnChange, so the handler sees the new value. A value without a button is kept
    // as well, with no button selected.
    FValue = value;
    if (OnChange)
        OnChange();
}

TVexlGroupButton *TVexlDBActiveRadioGroup::RadioByValue(int V) const
{
    // Compares with the decimal text of the number, so 1 finds "1" but not "01". Captions are not
    // searched, unlike in ItemValue.
    const QString v = QString::number(V);
    for (int i = 0; i < Buttons().size() && i < FValues.size(); ++i)
        if (FValues[i] == v)
            return Buttons()[i];
    return nullptr;
}

TVexlGroupButton *TVexlDBActiveRadioGroup::RadioByIndex(int I) const
{
    if (I < 0 || I >= Buttons().size())
        return nullptr;
    return Buttons()[I];
}

bool TVexlDBActiveRadioGroup::CanModify()
{
    return CanEditLink(FDataLink, this);
}

void TVexlDBActiveRadioGroup::GroupClick()
{
    if (FInSetValue)
        return;
    // The click handler may destroy the group, so this is tested before the value is taken and
    // written.
    QPointer<TVexlDBActiveRadioGroup> self(this);
    if (OnClick)
        OnClick();
    if (!self)
        return;
    if (ItemIndex() >= 0)
        SetValue(ItemValue(ItemIndex()));
    if (CanEditLink(FDataLink, this)) {
        FDataLink.Modified();
        try {
            FDataLink.UpdateRecord();
        } catch (...) {
            passOn(this);
        }
    }
}

void TVexlDBActiveRadioGroup::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Space:
        if (CanEditLink(FDataLink, this)) {
            FDataLink.Modified();
            try {
                FDataLink.UpdateRecord();
            } catch (...) {
                passOn(this);
            }
        }
        e->accept();
        return;
    case Qt::Key_Escape:
        FDataLink.Reset();
        e->accept();
        return;
    default: TVexlCustomRadioGroup::keyPressEvent(e);
    }
}

void TVexlDBActiveRadioGroup::DoExit()
{
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        // The selected button gets the focus back, or the first one if none is selected. The
        // exception goes on to CommitOnExit, which therefore needs no recover step here.
        TVexlGroupButton *b = RadioByIndex(ItemIndex() >= 0 ? ItemIndex() : 0);
        if (b && b->isVisible() && b->isEnabled())
            b->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

void TVexlDBActiveRadioGroup::FocusChanged(QWidget *old, QWidget *now)
{
    // Leaving: the focus goes from the group or one of its buttons to something outside it.
    const bool wasIn = old && (old == this || isAncestorOf(old));
    // A move between two buttons of the group has both ends inside and is not an exit.
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (!wasIn || isIn || DesignModeActive)
        return;
    // Another window taking the activation, or a popup, is not leaving the group: its button keeps
    // the focus for when the user comes back. Its own window closing is.
    if (QApplication::activePopupWidget() ||
        (window() != QApplication::activeWindow() && !(now && now->window() == window()) && !WindowGoing(this)))
        return;
    CommitOnExit([this] { DoExit(); });
}

// ---------------------------------------------------------------- check box

TVexlDBActiveCheckBox::TVexlDBActiveCheckBox(QWidget *owner) : TVexlCustomCheckBox(owner), TVexlDBFieldControl(this)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
}

void TVexlDBActiveCheckBox::SetValueChecked(const QString &value)
{
    FValueCheck = value;
    DataChange();
}

void TVexlDBActiveCheckBox::SetValueUnchecked(const QString &value)
{
    FValueUncheck = value;
    DataChange();
}

TCheckBoxState TVexlDBActiveCheckBox::GetFieldState() const
{
    TVexlField *f = Field();
    if (!f)
        return cbUnchecked;
    // Null is shown as grayed, apart from a missing field, which is shown as unchecked.
    if (f->IsNull())
        return cbGrayed;
    switch (f->DataType()) {
    case TFieldType::Boolean: return f->AsBoolean() ? cbChecked : cbUnchecked;
    case TFieldType::Decimal: return f->AsLargeInt() != 0 ? cbChecked : cbUnchecked;
    default: break;
    }
    const QString text = f->AsString();
    // The value text is a list: with "Y;1", the field texts "Y", "y" and "1" are all checked. This
    // list is searched first, so a text found in both counts as checked; one found in neither is
    // grayed.
    for (const QString &alt : FValueCheck.split(QLatin1Char(';')))
        if (text.compare(alt, Qt::CaseInsensitive) == 0)
            return cbChecked;
    for (const QString &alt : FValueUncheck.split(QLatin1Char(';')))
        if (text.compare(alt, Qt::CaseInsensitive) == 0)
            return cbUnchecked;
    return cbGrayed;
}

void TVexlDBActiveCheckBox::PaintCopy(QPainter &p, const QRect &r)
{
    if (r.isEmpty())
        return;
    // A second check box, made once and kept, draws the copy, so the real control's state is not
    // disturbed.
    if (!FPaintControl)
        FPaintControl = std::make_unique<TVexlCustomCheckBox>();
    TVexlCustomCheckBox *c = FPaintControl.get();
    c->resize(r.size());
    c->setFont(font());
    c->setText(text());
    c->SetColor(Color());
    c->SetAlignment(Alignment());
    c->setEnabled(isEnabled());
    // Has to be allowed before the state is set, so that a null field can be drawn grayed.
    c->SetAllowGrayed(true);
    c->SetState(GetFieldState());
    QPixmap copy(r.size());
    // The transparent ground lets what lies beneath show where the check box paints nothing.
    copy.fill(Qt::transparent);
    c->render(&copy);
    p.drawPixmap(r.topLeft(), copy);
}

void TVexlDBActiveCheckBox::DataChange()
{
    SetState(GetFieldState());
}

void TVexlDBActiveCheckBox::UpdateData()
{
    TVexlField *f = Field();
    if (!f)
        return;
    // The counterpart of GetFieldState: grayed is written as null.
    if (State() == cbGrayed) {
        f->Clear();
        return;
    }
    switch (f->DataType()) {
    case TFieldType::Boolean: f->SetValue(Checked()); return;
    case TFieldType::Decimal: f->SetAsString(Checked() ? QStringLiteral("1") : QStringLiteral("0")); return;
    default: break;
    }
    const QString alternatives = Checked() ? FValueCheck : FValueUncheck;
    // Reading accepts any of the alternatives, but writing uses the first: with "Y;1", a checked
    // box stores "Y".
    f->SetAsString(alternatives.section(QLatin1Char(';'), 0, 0));
}

void TVexlDBActiveCheckBox::Toggle()
{
    if (!CanEditLink(FDataLink, this))
        return;
    // Remembered before the base changes it, to undo the click if the write fails.
    const TCheckBoxState before = State();
    TVexlCustomCheckBox::Toggle();
    FDataLink.Modified();
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        // The field keeps its value; so does the box.
        SetState(before);
    }
}

void TVexlDBActiveCheckBox::keyPressEvent(QKeyEvent *e)
{
    // Keys that toggle are swallowed when edit mode is refused, so the box cannot drift away from
    // the field.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Backspace) && !CanEditLink(FDataLink, this)) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        FDataLink.Reset();
        e->accept();
        return;
    }
    TVexlCustomCheckBox::keyPressEvent(e);
}

void TVexlDBActiveCheckBox::DoExit()
{
    if (DesignModeActive)
        return;
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        // A hidden or disabled box cannot take the focus, so it is asked first. The exception
        // still goes on to CommitOnExit to be reported.
        if (isVisible() && isEnabled())
            setFocus(Qt::OtherFocusReason);
        throw;
    }
}

void TVexlDBActiveCheckBox::focusOutEvent(QFocusEvent *event)
{
    TVexlCustomCheckBox::focusOutEvent(event);
    if (!LeavesControl(this, event))
        return;
    CommitOnExit([this] { DoExit(); });
}
