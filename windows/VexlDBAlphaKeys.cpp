/*
 * Opens the on-screen keyboards for database fields and carries the typed text back. ExecuteDB
 * picks one of three kept forms by the field's type, puts a hidden field edit in place of a bound
 * edit or grid editor, and runs the form modally. AcceptBufferText writes the buffer's text to the
 * field, and a refused value is reported to the user. In search style the step methods move the
 * output between a primary and a secondary control, and the touch colour shows which one receives
 * the keys. InstallDBOnScreenKeyboards makes all this reachable through a hook of the data-aware
 * controls.
 */
#include "VexlDBAlphaKeys.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlException.h"
#include "VexlGridServices.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>

QPointer<TFrmDBAlphaKeys> DBAlphaKeysForm;
QPointer<TFrmDBAlphaKeys> DBNumPadKeysForm;
QPointer<TFrmDBAlphaKeys> DBDateKeysForm;

namespace {

// A null data set counts as not editing, so callers need no test of their own.
bool editingState(const TVexlDataSet *ds)
{
    return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

// A grid's in-place editor: the grid's own class, or any line edit that sits inside an item view.
bool isGridEditor(QWidget *w)
{
    if (!w)
        return false;
    if (w->inherits("TVexlDBGridInplaceEdit"))
        return true;
    if (!qobject_cast<QLineEdit *>(w))
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p))
            return true;
    return false;
}

// Builds the form on first use, and again if it was deleted meanwhile, since the QPointer is then
// null. The save name is set only when the form is built.
TFrmDBAlphaKeys *instance(QPointer<TFrmDBAlphaKeys> &ref, const QString &saveName)
{
    if (!ref) {
        ref = new TFrmDBAlphaKeys(nullptr);
        ref->SaveName = saveName;
    }
    return ref;
}

} // namespace

TVexlKeysFieldEdit::TVexlKeysFieldEdit(TVexlDataSource *source, const QString &field) : TVexlDBActiveEdit(nullptr)
{
    setObjectName(QStringLiteral("DBAlphaKeysBuffer"));
    isAlphaKeyEditor = true;
    isAlphaEditor = true;
    SetDataSource(source);
    SetDataField(field);
}

// With a masked echo mode the TVexlDBActiveEdit handler is bypassed: QLineEdit's own runs instead,
// and LabelExit follows only when LeavesControl says that the focus really leaves.
void TVexlKeysFieldEdit::focusOutEvent(QFocusEvent *event)
{
    if (echoMode() == QLineEdit::Normal) {
        TVexlDBActiveEdit::focusOutEvent(event);
        return;
    }
    QLineEdit::focusOutEvent(event);
    if (LeavesControl(this, event))
        LabelExit();
}

TFrmDBAlphaKeys::TFrmDBAlphaKeys(QWidget *owner) : TFrmAlphaKeys(owner)
{
    setObjectName(QStringLiteral("FrmDBAlphaKeys"));
}

// Returns mrNone without opening anything when the source's data set is missing or not in edit or
// insert state, or when the chosen form is already visible. Otherwise it returns the form's modal
// result; aDataText is changed only on OK and only when a buffer was used.
int TFrmDBAlphaKeys::ExecuteDB(bool Parola, int aCazCuloare, QWidget *aAlignControl, QWidget *aFilterControl,
                               TVexlDataSource *aDataSource, const QString &aDataField, QString &aDataText,
                               TVexlForm *aForm, bool CereOra, const QString &Capt,
                               std::function<void(QObject *)> OnSelectProc)
{
    const bool savedTouch = TouchInputActive;
    QPointer<TVexlKeysFieldEdit> buffer;
    // Runs on every way out, early returns and exceptions included: it deletes the buffer and
    // restores TouchInputActive. Declared after buffer, it is destroyed first, so its reference is
    // still valid then. If MainForm has already deleted the buffer, the QPointer is null and the
    // delete does nothing.
    struct Cleanup {
        QPointer<TVexlKeysFieldEdit> &buffer;
        bool touch;
        ~Cleanup()
        {
            delete buffer.data();
            TouchInputActive = touch;
        }
    } cleanup{buffer, savedTouch};

    QWidget *target = aAlignControl;
    TFrmDBAlphaKeys *form = nullptr;
    if (aDataSource) {
        TVexlDataSet *ds = aDataSource->DataSet();
        if (!editingState(ds))
            return mrNone;
        auto *boundEdit = qobject_cast<TVexlDBActiveEdit *>(target);
        // Only bound edits and grid editors are replaced by a buffer; other targets receive the
        // keys themselves.
        if (target && (boundEdit || isGridEditor(target))) {
            buffer = new TVexlKeysFieldEdit(aDataSource, aDataField);
            buffer->hide();
            if (MainForm)
                buffer->setParent(MainForm);
            buffer->move(0, 0);
            SetKeysControlColor(buffer, KeysTouchColor);
            // A grid editor is not a TVexlDBActiveEdit, so it gets no month restriction.
            buffer->MonthYearReadOnly = boundEdit && boundEdit->MonthYearReadOnly;
            if (Parola) {
                buffer->setEchoMode(QLineEdit::Password);
                buffer->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
            }
            target = buffer;
        }
        TVexlField *f = ds->FindField(aDataField);
        // An unknown field is treated as text and gets the full keyboard.
        const TFieldType type = f ? f->DataType() : TFieldType::String;
        switch (type) {
        case TFieldType::SmallInt:
        case TFieldType::Integer:
        case TFieldType::LargeInt:
        case TFieldType::Float:
        case TFieldType::Decimal:
            form = instance(DBNumPadKeysForm, QStringLiteral("FrmNumPad"));
            form->SetTag(1);
            break;
        case TFieldType::Date:
        case TFieldType::DateTime: {
            form = instance(DBDateKeysForm, QStringLiteral("FrmDateKeys"));
            form->SetTag(2);
            // The form is kept between calls, so the range is set each time; otherwise the month
            // limit of one field would carry over to the next.
            QDate minDate(1899, 12, 30);
            QDate maxDate = QDate::currentDate().addDays(1000);
            if (buffer && buffer->MonthYearReadOnly) {
                // Without a work month there is no month to keep to: the usual range stays.
                const QDate first(WorkYear, WorkMonth, 1);
                if (first.isValid()) {
                    // For work month 2 of 2024 the range is 1 to 29 February: one month on is 1
                    // March, and a day less is the month's last day.
                    minDate = first;
                    maxDate = first.addMonths(1).addDays(-1);
                }
            }
            form->DatePad->setDateRange(minDate, maxDate);
            form->XD->setDateRange(minDate, maxDate);
            form->TimeVisible = CereOra;
            // Setting the range pulls the date of XD inside it, and the calendar then takes that
            // same date, so both start equal.
            form->DatePad->setSelectedDate(form->XD->date());
            break;
        }
        default:
            form = instance(DBAlphaKeysForm, QStringLiteral("FrmAlphaKeys"));
            form->SetTag(0);
            break;
        }
    } else {
        form = instance(DBAlphaKeysForm, QStringLiteral("FrmAlphaKeys"));
        form->OnSelectItem = OnSelectProc;
        form->SetTag(0);
    }
    // The form is shared by all calls for its kind of field, so one that is already open cannot be
    // run a second time.
    if (form->isVisible())
        return mrNone;

    if (buffer)
        buffer->installEventFilter(form);
    // The caption falls back from the given text to the control's tooltip, then to the field name.
    QString caption = Capt;
    if (caption.isEmpty() && aAlignControl)
        caption = aAlignControl->toolTip();
    if (caption.isEmpty())
        caption = aDataField;
    form->SetCaption(caption);
    form->DBStyle = true;
    form->Clona = buffer != nullptr;
    form->FIsDate = false;
    form->Centrat = false;
    if (buffer) {
        QPalette pal = buffer->palette();
        pal.setColor(QPalette::Text, Qt::white);
        buffer->setPalette(pal);
    }
    form->SearchStyle = aFilterControl != nullptr;
    // In search style aDataText carries option letters on the way in: "AD" enables both buttons,
    // "A" only the first.
    form->BAdaug->setEnabled(form->SearchStyle && aDataText.contains(QLatin1Char('A')));
    form->BEdit->setEnabled(form->SearchStyle && aDataText.contains(QLatin1Char('D')));
    form->PasswordStyle = Parola;
    form->AlignControl = target;
    form->FilterControl = aFilterControl;
    form->DataSource = aDataSource;
    form->DataField = aDataField;
    form->CazCuloare = aCazCuloare;
    form->ClientForm = aForm;
    // The caller's controls may be deleted while the keyboard is open; these pointers then become
    // null instead of dangling.
    QPointer<QWidget> alignGuard(target), filterGuard(aFilterControl);
    if (form->SearchStyle) {
        // The old colours must be read before the touch colour is set below, or the touch colour
        // would be restored at the end. Colour case 0 marks the target, 1 the filter control, and
        // other values such as -1 neither.
        if (target)
            form->OldAlignColor = KeysControlColor(target);
        form->OldFilterColor = KeysControlColor(aFilterControl);
        if (aCazCuloare == 0)
            SetKeysControlColor(target, KeysTouchColor);
        else if (aCazCuloare == 1)
            SetKeysControlColor(aFilterControl, KeysTouchColor);
    }

    QPointer<TFrmDBAlphaKeys> guard(form);
    // Copied before exec, so restoring the colours does not depend on the form or on what its
    // fields hold afterwards.
    const TColor oldAlign = form->OldAlignColor, oldFilter = form->OldFilterColor;
    const bool search = form->SearchStyle;
    const int result = form->exec();
    // The buffer follows its field: after the date pad it holds the date the pad wrote.
    if (buffer && result == mrOk)
        aDataText = buffer->EditText();
    if (search) {
        SetKeysControlColor(filterGuard, oldFilter);
        SetKeysControlColor(alignGuard, oldAlign);
    }
    // The buffer has no form; a control of the caller's does.
    if (alignGuard && !buffer)
        if (auto *owner = qobject_cast<TVexlForm *>(alignGuard->window()))
            owner->SetBackgroundMoveEnabled(false);
    return result;
}

// True means that typing may end, also when there is nothing to write here: no field buffer, no
// field, or the date pad, which has tag 2. Only a VexlException raised while writing gives False,
// after its message has been shown; other exceptions pass through.
bool TFrmDBAlphaKeys::AcceptBufferText()
{
    auto *edit = qobject_cast<TVexlKeysFieldEdit *>(AlignControl.data());
    if (!edit || !DBStyle || Tag() == 2)
        return true;
    TVexlField *f = edit->Field();
    if (!f)
        return true;
    try {
        TVexlDataSet *ds = f->DataSet();
        // The data set may have left its edit state while the keyboard was open, so it is put back
        // before the field is written.
        if (!editingState(ds))
            ds->Edit();
        f->SetAsString(edit->EditText());
    } catch (const VexlException &e) {
        MessageDialog(e.message(), QString(), mtError, btn(mbOK), mbOK);
        return false;
    }
    return true;
}

void TFrmDBAlphaKeys::repaintOutputs()
{
    if (OutPutControlPrim)
        OutPutControlPrim->update();
    if (OutPutControlSec)
        OutPutControlSec->update();
}

void TFrmDBAlphaKeys::focusOutput()
{
    if (OutPutControl && OutPutControl->isEnabled())
        OutPutControl->setFocus(Qt::OtherFocusReason);
}

// Unlike SelectPrimaryOutput this leaves the focus where it is. Without a secondary output no
// colour was swapped, so there is none to put back.
void TFrmDBAlphaKeys::ReturnToPrimaryOutput()
{
    OutPutControl = OutPutControlPrim;
    if (!OutPutControlSec)
        return;
    SetKeysControlColor(OutPutControlPrim, KeysTouchColor);
    SetKeysControlColor(OutPutControlSec, OldFilterColor);
    repaintOutputs();
}

void TFrmDBAlphaKeys::SelectPrimaryOutput()
{
    if (OutPutControlSec) {
        SetKeysControlColor(OutPutControlPrim, KeysTouchColor);
        SetKeysControlColor(OutPutControlSec, OldFilterColor);
        repaintOutputs();
    }
    // Must come before focusOutput, which focuses whatever OutPutControl holds at that moment.
    OutPutControl = OutPutControlPrim;
    focusOutput();
}

// Without a secondary output the current one stays and only gets the focus again.
void TFrmDBAlphaKeys::SelectSecondaryOutput()
{
    if (OutPutControlSec) {
        SetKeysControlColor(OutPutControlPrim, OldAlignColor);
        SetKeysControlColor(OutPutControlSec, KeysTouchColor);
        repaintOutputs();
        OutPutControl = OutPutControlSec;
    }
    focusOutput();
}

void TFrmDBAlphaKeys::FindInPrimary()
{
    // The cast gives null for a primary control that does not implement IVexlSearchGrid; the key
    // then only returns the focus.
    if (OutPutControlSec)
        if (auto *grid = dynamic_cast<IVexlSearchGrid *>(OutPutControlPrim.data()))
            grid->FindText();
    focusOutput();
}

void TFrmDBAlphaKeys::SortPrimaryByFilter()
{
    if (OutPutControlSec) {
        // The Up key goes to the current output, which may be either control, before the grid
        // builds its sort column.
        SendKeyDown(Qt::Key_Up);
        if (auto *grid = dynamic_cast<IVexlSearchGrid *>(OutPutControlPrim.data()))
            grid->MakeSortColumnFromFilter();
    }
    focusOutput();
}

void FreeDBOnScreenKeyboards()
{
    // Deleting a null pointer does nothing, so forms that were never opened need no test, and a
    // later call builds new ones.
    for (QPointer<TFrmDBAlphaKeys> *ref : {&DBAlphaKeysForm, &DBNumPadKeysForm, &DBDateKeysForm}) {
        delete ref->data();
        *ref = nullptr;
    }
}

void InstallDBOnScreenKeyboards()
{
    // The hook passes no filter control and colour case -1, so keyboards opened this way are never
    // in search style. A window that is not a TVexlForm is passed on as null.
    VexlDBControlHooks::DBAlphaKeysExecute = [](bool masked, QString &text, TVexlField *field, TVexlDataSource *source,
                                                bool withTime, QWidget *alignControl) {
        return TFrmDBAlphaKeys::ExecuteDB(masked, -1, alignControl, nullptr, source,
                                          field ? field->FieldName() : QString(), text,
                                          qobject_cast<TVexlForm *>(alignControl ? alignControl->window() : nullptr),
                                          withTime, QString(), nullptr);
    };
}
