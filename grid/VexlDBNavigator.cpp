/*
 * Drives a row of record buttons from the state of a data source and turns clicks into operations
 * on the dataset behind it. A data link forwards activity, record and edit-state changes to the
 * toolbar, which enables buttons from the navigate options, the view's edit mode and the record
 * position, and swaps button sets between viewing and editing. Clicks go through ClickMe to
 * DoOperation, which works only on a TVexlDBMasterTable and may close the parent form. While
 * ShutdownUnderWay is set, every refresh ends in a restricted state. The default toolbar adds
 * concrete buttons, their layout and painting.
 */
#include "VexlDBNavigator.h"

#include "Desktop.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "MultiForms.h"
#include "Trace.h"
#include "VexlDBColumn.h"
#include "VexlDBDataView.h"
#include "VexlDBMasterTable.h"
#include "VexlPanels.h"
#include "VexlDrawText.h"
#include "VexlEditForm.h"
#include "VexlImageSource.h"

#include <QPainter>
#include <QPointer>
#include <QShortcut>

#include <climits>

// ---------------------------------------------------------------- data link

void TVexlDBParentDataLink::ActiveChanged()
{
    // The callbacks may be empty: the toolbar clears them in its destructor, so each notification
    // tests its own before calling.
    if (OnActiveChanged)
        OnActiveChanged();
}

void TVexlDBParentDataLink::DataSetChanged()
{
    if (OnDataSetChanged)
        OnDataSetChanged();
}

void TVexlDBParentDataLink::EditingChanged()
{
    if (OnEditingChanged)
        OnEditingChanged();
}

// ---------------------------------------------------------------- navigator

namespace {
// Reads the flag Qt sets when this widget itself was disabled. isEnabled() would also be false
// under a disabled ancestor, and the buttons would then be computed wrongly for the time the
// ancestor is enabled again.
bool ownEnabled(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// A field's integer value; a missing or unreadable field counts as 0.
qint64 flagValue(TVexlDataSet *ds, const char *name)
{
    // The swallowed exception makes an unreadable field equal to 0, so for editAllowed a dataset
    // without such a field counts as neither cancelled nor locked.
    try {
        if (TVexlField *f = ds->FindField(QString::fromLatin1(name)))
            return f->IsNull() ? 0 : f->AsLargeInt();
    } catch (...) {
    }
    return 0;
}

QString recordNotAvailable()
{
    return GridText("mlInregistrareaCurentaNuEsteDisponibilaPentruEditare",
                    "Inregistrarea curenta nu este disponibila pentru editare");
}

// The wait cursor for one operation, taken back however it ends.
struct HourGlass {
    // Remembers whether the cursor was really set, so that only a successful call is undone. The
    // destructor also covers the early returns in DoOperation and exceptions.
    bool set = SetWaitCursor();
    ~HourGlass()
    {
        if (set)
            RestoreCursor();
    }
};
} // namespace

// The class is passed in as a meta-object because the virtual metaObject() still answers for the
// base class while a base constructor runs; a derived toolbar hands over its own to get its own
// customizers.
TVexlDBNavigatorToolbar::TVexlDBNavigatorToolbar(QWidget *owner) : TVexlDBNavigatorToolbar(owner, &staticMetaObject) {}

TVexlDBNavigatorToolbar::TVexlDBNavigatorToolbar(QWidget *owner, const QMetaObject *barClass) : TVexlBtnToolbar(owner)
{
    FDataLink.OnActiveChanged = [this] { ActiveChanged(); };
    FDataLink.OnDataSetChanged = [this] { DataChanged(); };
    FDataLink.OnEditingChanged = [this] { EditingChanged(); };
    FCustomizers.CreateRegistered(barClass);
    // Stays disabled until the link reports an active source; ActiveChanged then enables it.
    setEnabled(false);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window scope lets Escape work wherever the focus is in the window, not just inside the
    // toolbar.
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { escapePressed(); });
}

TVexlDBNavigatorToolbar::~TVexlDBNavigatorToolbar()
{
    FCustomizers.RemoveAll(true);
    // The callbacks capture this, so they are cleared before the source is detached; otherwise
    // detaching could call back into a toolbar that is being destroyed.
    FDataLink.OnActiveChanged = nullptr;
    FDataLink.OnDataSetChanged = nullptr;
    FDataLink.OnEditingChanged = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TVexlDBNavigatorToolbar::SetDataSource(TVexlDataSource *source)
{
    FDataLink.SetDataSource(source); // the link reports the change of its activity
}

void TVexlDBNavigatorToolbar::SetNavigateOptions(TVexlDBNavigateOptions value)
{
    FNavigateOptions = value;
    ApplyOptions();
}

void TVexlDBNavigatorToolbar::SetColor(TColor value)
{
    FColor = value;
    update();
}

void TVexlDBNavigatorToolbar::paintEvent(QPaintEvent *event)
{
    // The background goes first, since the base class paints over it.
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FColor));
    TVexlBtnToolbar::paintEvent(event);
}

TVexlDBMasterTable *TVexlDBNavigatorToolbar::MasterTable() const
{
    // Null both without a dataset and with a dataset of another class. Callers use that to fall
    // back to plain dataset behaviour or to do nothing.
    return qobject_cast<TVexlDBMasterTable *>(FDataLink.DataSet());
}

// Asks the table's current view first, then the properties belonging to the current view dataset.
// The result is a set of eo flags; 0 means no right at all, so the buttons that depend on it go
// off.
TVexlDBEditMode TVexlDBNavigatorToolbar::EditMode() const
{
    TVexlDBMasterTable *t = MasterTable();
    if (!t)
        return 0;
    if (auto *props = qobject_cast<TVexlDBDataViewProps *>(t->CurrentView()))
        return props->GetEditMode();
    if (TVexlDBDataViewProps *props = DataViewPropsOf(t->CurrentViewDataset))
        return props->GetEditMode();
    return 0;
}

QWidget *TVexlDBNavigatorToolbar::ParentForm() const
{
    QWidget *w = window();
    // window() returns the widget itself when it is top level, which would make the toolbar its
    // own form; null stands for no form.
    return w == this ? nullptr : w;
}

// No dataset counts as being at the first record, and in atLast at the last one too, so both
// directions are off.
bool TVexlDBNavigatorToolbar::atFirst() const
{
    if (TVexlDBMasterTable *t = MasterTable())
        return t->IsBOF();
    TVexlDataSet *ds = FDataLink.DataSet();
    return !ds || ds->Bof();
}

bool TVexlDBNavigatorToolbar::atLast() const
{
    if (TVexlDBMasterTable *t = MasterTable())
        return t->IsEOF();
    TVexlDataSet *ds = FDataLink.DataSet();
    return !ds || ds->Eof();
}

bool TVexlDBNavigatorToolbar::skipNavigate() const
{
    auto *form = qobject_cast<TVexlForm *>(ParentForm());
    return form && form->SkipNavigate;
}

void TVexlDBNavigatorToolbar::RunCustomizers()
{
    FCustomizers.RunCustomizers(this);
}

void TVexlDBNavigatorToolbar::ForceShutdownState()
{
    // Enables the toolbar itself first, because Close could not be clicked inside a disabled
    // parent. Save depends on eMesagerie, which Edit works out from the form's class.
    setEnabled(true);
    SetButtonEnabled(mkClose, true);
    SetButtonEnabled(mkEdit, false);
    SetButtonEnabled(mkSave, eMesagerie);
}

void TVexlDBNavigatorToolbar::ActiveChanged()
{
    const bool active = FDataLink.Active();
    // Has to come before ApplyOptions and EditingChanged, as both read this widget's own enabled
    // flag through ownEnabled.
    setEnabled(active);
    if (active) {
        SetButtonIsCancel(mkCancel, true);
        ApplyOptions();
        EditingChanged();
    }
    // Customizers run after the defaults so they can change them, but before the shutdown block,
    // which has the last word.
    RunCustomizers();
    setFrameShape(QFrame::NoFrame);
    if (ShutdownUnderWay) {
        ForceShutdownState();
        BlockViewControls();
    }
}

// Works in two passes: the options alone decide first, and that result stands when there is no
// master table. With one, the same buttons are narrowed by the edit mode, the record position and
// the toolbar's own state.
void TVexlDBNavigatorToolbar::ApplyOptions()
{
    const TVexlDBNavigateOptions o = FNavigateOptions;
    SetButtonEnabled(mkAdd, o & noInsert);
    SetButtonEnabled(mkPlus, o & noInsert);
    SetButtonEnabled(mkEdit, o & noEdit);
    SetButtonEnabled(mkPrev, o & noNavigate);
    SetButtonEnabled(mkNext, o & noNavigate);
    TVexlDBMasterTable *t = MasterTable();
    if (!t)
        return;
    const bool on = ownEnabled(this);
    const TVexlDBEditMode mode = EditMode();
    const bool first = atFirst(), last = atLast();
    // All three must agree: with noInsert in the options but no eoAdd in the mode, the button
    // enabled a few lines above is turned off again.
    const bool add = on && (mode & eoAdd) && (o & noInsert);
    SetButtonEnabled(mkAdd, add);
    SetButtonEnabled(mkPlus, add);
    SetButtonEnabled(mkEdit, on && editAllowed());
    SetButtonEnabled(mkPrev, on && (mode & eoView) && (o & noNavigate) && !first);
    SetButtonEnabled(mkNext, on && (mode & eoView) && (o & noNavigate) && !last);
    // First and Last depend on the position alone, not on the mode or the options.
    SetButtonEnabled(mkFirst, !first);
    SetButtonEnabled(mkLast, !last);
}

bool TVexlDBNavigatorToolbar::editAllowed() const
{
    if (!(EditMode() & eoEdit) || !(FNavigateOptions & noEdit))
        return false;
    // A cancelled or locked document is not edited, whichever change enables the button.
    TVexlDBMasterTable *t = MasterTable();
    // The fields are read only from an open table, and one non-zero flag is enough to refuse:
    // Anulat 0 with Blocat 1 still blocks editing.
    return !(t && t->Active() && (flagValue(t, "Anulat") != 0 || flagValue(t, "Blocat") != 0));
}

// Runs on record changes and recomputes what depends on the current record. Nothing is recomputed
// for an inactive source or a toolbar disabled by itself, yet the shutdown state is still imposed.
void TVexlDBNavigatorToolbar::DataChanged()
{
    if (FDataLink.Active() && ownEnabled(this)) {
        const TVexlDBNavigateOptions o = FNavigateOptions;
        const TVexlDBEditMode mode = EditMode();
        const bool first = atFirst(), last = atLast();
        SetButtonEnabled(mkEdit, DataSource() && editAllowed());
        SetButtonEnabled(mkFirst, !first);
        SetButtonEnabled(mkLast, !last);
        SetButtonEnabled(mkPrev, !first && (mode & eoView) && (o & noNavigate));
        SetButtonEnabled(mkNext, !last && (mode & eoView) && (o & noNavigate));
        // Delete is off only when both ends are reported at once; at the first of several records,
        // first is true and last false, so it stays available to a mode with eoDelete.
        SetButtonEnabled(mkDelete, (mode & eoDelete) && !(first && last));
        RunCustomizers();
    }
    if (ShutdownUnderWay)
        ForceShutdownState();
}

void TVexlDBNavigatorToolbar::EditingChanged()
{
    if (FDataLink.Active() && ownEnabled(this)) {
        const TDataSetState state = FDataLink.DataSet()->State();
        // A record being inserted counts as editing too, so it gets Save and Cancel just like an
        // existing one.
        const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
        SetButtonEnabled(mkSave, editing);
        SetButtonEnabled(mkCancel, editing);
        // Enabled state is settled here; Edit and View below mainly decide which buttons are
        // visible.
        SetButtonEnabled(mkEdit, !editing && editAllowed());
        if (editing)
            Edit();
        else
            View();
    }
    if (ShutdownUnderWay)
        ForceShutdownState();
}

void TVexlDBNavigatorToolbar::Edit()
{
    SetButtonVisible(mkSave, true);
    // Matches the start of the class name regardless of case. Without a form the earlier value is
    // kept. The result decides whether Save still works during shutdown.
    if (QWidget *form = ParentForm())
        eMesagerie = QString::fromLatin1(form->metaObject()->className()).toUpper().startsWith(QLatin1String("TFRMMESAJE"));
    showNavigation();
    SetButtonVisible(mkClose, false);
    SetButtonVisible(mkEdit, false);
    SetButtonVisible(mkCancel, true);
}

// Shared by both states. A form with SkipNavigate hides the three buttons, while the right to add
// is recomputed either way, which overrides what was set before.
void TVexlDBNavigatorToolbar::showNavigation()
{
    const bool skip = skipNavigate();
    SetButtonVisible(mkPlus, !skip);
    SetButtonEnabled(mkPlus, (EditMode() & eoAdd) && (FNavigateOptions & noInsert));
    SetButtonVisible(mkPrev, !skip);
    SetButtonVisible(mkNext, !skip);
}

// Counterpart of Edit: Close replaces Save and Edit replaces Cancel. In the default toolbar each
// of these pairs occupies the same place, so one of the two must be hidden.
void TVexlDBNavigatorToolbar::View()
{
    showNavigation();
    SetButtonVisible(mkClose, true);
    SetButtonVisible(mkSave, false);
    SetButtonVisible(mkCancel, false);
    SetButtonVisible(mkEdit, FNavigateOptions & noEdit);
}

void TVexlDBNavigatorToolbar::escapePressed()
{
    // Clicks the first direct child that is flagged as cancel, visible and enabled. In the default
    // toolbar both Cancel and Close carry the flag, so visibility decides: Escape cancels while
    // editing and closes while viewing.
    for (QObject *c : children())
        if (auto *b = qobject_cast<TVexlPushButtonBase *>(c); b && b->Cancel() && b->isVisible() && b->isEnabled()) {
            b->Click();
            // Stops at once, because the click may close the form and alter the child list being
            // walked.
            return;
        }
}

// Maps a button kind to an operation. With an inactive source only Close has an effect; OnClick is
// called afterwards in both cases.
void TVexlDBNavigatorToolbar::ClickMe(int kind)
{
    if (FDataLink.Active()) {
        using namespace VexlButtonHooks;
        if (ScriptRecording && !FaraAddWiz && RecorderFormLine && RecorderAppend) {
            const QString formLine = RecorderFormLine(window());
            if (!formLine.isEmpty()) {
                TVexlPushButtonBase *b = Button(kind);
                const QString name = b && !b->objectName().isEmpty() ? b->objectName() : ButtonKindName(kind);
                // Completes the line begun by formLine. For a toolbar named Toolbar and a button
                // BEdit it appends Toolbar.BEdit', 'Click', 'BEdit'); so formLine has to leave its
                // quote open.
                RecorderAppend(formLine + objectName() + QLatin1Char('.') + name + QStringLiteral("', 'Click', '") + name +
                               QStringLiteral("');"));
            }
        }
        switch (kind) {
        case mkPrev:
            if (!ShutdownUnderWay)
                DoOperation(nopPrev);
            break;
        case mkNext:
            if (!ShutdownUnderWay)
                DoOperation(nopNext);
            break;
        case mkDelete: DoOperation(nopDelete); break;
        case mkCancel: DoOperation(nopCancel); break;
        case mkClose:
            // A modal form is not closed from here; the default toolbar's Close button carries the
            // mrCancel result instead.
            if (QWidget *form = ParentForm(); form && !form->isModal())
                CloseForm();
            break;
        case mkEdit:
            // The button may still look enabled from before the shutdown began, so the click is
            // refused here, and the button and the list's controls are brought up to date.
            if (ShutdownUnderWay) {
                SetButtonEnabled(mkEdit, false);
                BlockViewControls();
            } else
                DoOperation(nopEdit);
            break;
        case mkSave:
            if (ShutdownUnderWay) {
                SetButtonEnabled(mkSave, eMesagerie);
                // During shutdown a save goes through only for the forms recognised in Edit.
                if (eMesagerie)
                    DoOperation(nopPost);
            } else
                DoOperation(nopPost);
            break;
        case mkPlus:
            if (!ShutdownUnderWay)
                DoOperation(nopAppend);
            break;
        // mkAdd, mkFirst and mkLast end up here: they start no operation and reach only OnClick.
        default: break;
        }
    } else if (kind == mkClose)
        CloseForm();
    if (OnClick)
        OnClick(this);
}

// Runs one operation between the BeforeOperation and AfterOperation hooks. Without a master table
// only the hooks and the form preparation run. The early returns for a lost record skip
// AfterOperation.
void TVexlDBNavigatorToolbar::DoOperation(TVexlDBNavigatorOperation op)
{
    if (ShutdownUnderWay)
        BlockViewControls();
    CancelAborted = false;
    // Lets CloseForm act once more in this operation; its flag otherwise blocks a second close.
    WasCloseForm = false;
    HourGlass hourGlass;
    TraceStartTime = QTime::currentTime();
    // A guarded pointer, because the operation may destroy the form; the test after the switch
    // then skips the closing message and AfterOperation.
    QPointer<QWidget> form = ParentForm();
    if (auto *f = qobject_cast<TVexlForm *>(form.data()))
        try {
            // Failures in this preparation are dropped so that they do not stop the operation
            // itself.
            f->ClearGridsSelections();
            if (auto *titled = qobject_cast<TVexlTitleForm *>(f))
                titled->SetCommonInfo();
        } catch (...) {
        }
    if (!SkipAfterBeforOp && BeforeOperation)
        BeforeOperation(this, op);
    TVexlDBMasterTable *t = MasterTable();
    // Taken before the switch, since posting or cancelling changes the state, and the later steps
    // need to know how the record started.
    const bool isNew = t && t->NetState() == TVexlDBNetState::dsNetInsert;
    // Used only where t is set. A refusal sets CancelAborted and leaves the form open; an accepted
    // cancel closes the form only for a new record, while an existing record stays on view.
    const auto cancel = [&] {
        if (TestMode)
            t->SkipCancelMess = true;
        if (!AskCancelMasterChanges(t))
            CancelAborted = true;
        else if (isNew)
            CloseForm();
    };
    if (t) {
        switch (op) {
        case nopCancel: cancel(); break;
        case nopDelete:
            // A record still being inserted has nothing on the server to delete.
            if (isNew || t->State() == TDataSetState::dsInsert)
                cancel();
            else {
                t->NetDelete();
                CloseForm();
            }
            break;
        case nopAppend:
            // A false answer means the pending changes were not settled, so the move is dropped
            // and the current record stays. Next and Prev follow the same rule.
            if (AskSaveMasterChanges(t))
                t->NetAppend();
            break;
        case nopEdit: {
            // The first field serves as the record's code and is compared across the refresh. If
            // it was 57 and reads 58 or 0 afterwards, the refresh did not bring back the same
            // record, so the user is warned and the form closes before NetEdit.
            const qint64 code = t->FieldCount() > 0 ? t->Fields(0)->AsLargeInt() : 0;
            t->NetRefresh();
            const qint64 now = t->FieldCount() > 0 ? t->Fields(0)->AsLargeInt() : 0;
            if (now != code) {
                MessageDialog(recordNotAvailable(), QString(), mtWarning, btn(mbOK), mbOK);
                CloseForm();
                return;
            }
            t->NetEdit();
            break;
        }
        case nopPost:
            t->NetPost();
            // Checked straight after posting: with the code lost there is no record to show or to
            // refresh in the list, so the form closes.
            if (t->CurrCodeIsLost) {
                MessageDialog(recordNotAvailable(), QString(), mtWarning, btn(mbOK), mbOK);
                CloseForm();
                return;
            }
            UpdateViewIF_MultiDocument(isNew);
            break;
        case nopNext:
            if (AskSaveMasterChanges(t))
                t->NetNext();
            break;
        case nopPrev:
            if (AskSaveMasterChanges(t))
                t->NetPrev();
            break;
        case nopCancelAppend: break;
        }
    }
    if (form) {
        if (TestMode)
            MessageDialog(GridText("mlGata", "Gata!"), QString(), mtInformation, btn(mbOK), mbOK);
        // Cancelling a new record is reported as nopCancelAppend, so a handler can tell it from
        // cancelling changes to an existing one.
        if (!SkipAfterBeforOp && AfterOperation)
            AfterOperation(this, op == nopCancel && isNew ? nopCancelAppend : op);
    }
}

// Cancels without the question that nopCancel asks, and leaves the form open.
void TVexlDBNavigatorToolbar::ForceCancel()
{
    if (TVexlDBMasterTable *t = MasterTable())
        t->NetCancel();
}

void TVexlDBNavigatorToolbar::CloseForm()
{
    // Guards against closing twice within one operation; DoOperation resets the flag.
    if (WasCloseForm)
        return;
    QWidget *form = ParentForm();
    if (!form)
        return;
    WasCloseForm = true;
    if (TVexlDBMasterTable *t = MasterTable())
        t->CloseDetails();
    // Puts the buttons back into the viewing set before the form goes away.
    View();
    // A dialog that ended with its result is closed already.
    if (form->isVisible())
        form->close();
}

namespace {
// The search form of the open-documents list that the form belongs to, when it is one.
QObject *multiDocumentSearchForm(QWidget *form, TMultiFormsItem **itemOut = nullptr)
{
    // Each link in the chain may be absent, and the result is then null. itemOut is written only
    // once an item with an owner is found, so callers test the returned form before using the
    // item.
    auto *edit = qobject_cast<TVexlDBEditForm *>(form);
    if (!edit || !edit->MultiFormItem)
        return nullptr;
    auto *item = qobject_cast<TMultiFormsItem *>(edit->MultiFormItem.data());
    if (!item || !item->Owner())
        return nullptr;
    if (itemOut)
        *itemOut = item;
    return item->Owner()->SearchForm();
}
} // namespace

void TVexlDBNavigatorToolbar::BlockViewControls()
{
    QWidget *form = ParentForm();
    if (!form || form->isModal())
        return;
    if (auto *search = qobject_cast<TVexlTitleForm *>(multiDocumentSearchForm(form)))
        search->BlockControls();
}

// After a save, brings the record up to date in the list the form was opened from. Modal forms and
// forms outside such a list are left out, as is everything during shutdown.
void TVexlDBNavigatorToolbar::UpdateViewIF_MultiDocument(bool isNewRecord)
{
    QWidget *form = ParentForm();
    if (ShutdownUnderWay || !form || form->isModal())
        return;
    TMultiFormsItem *item = nullptr;
    QObject *search = multiDocumentSearchForm(form, &item);
    if (!search)
        return;
    // The item's view may be the properties object itself or a dataset that has one; the master
    // table's current view is the last resort.
    TVexlDBDataViewProps *props = qobject_cast<TVexlDBDataViewProps *>(item->View.data());
    if (!props)
        props = DataViewPropsOf(qobject_cast<TVexlDataSet *>(item->View.data()));
    if (!props)
        if (TVexlDBMasterTable *t = MasterTable())
            props = qobject_cast<TVexlDBDataViewProps *>(t->CurrentView());
    if (props) {
        qint64 code = 0;
        // The static cast holds because multiDocumentSearchForm returns a form only after its own
        // checked cast to TVexlDBEditForm succeeded.
        auto *edit = static_cast<TVexlDBEditForm *>(form);
        // The code stays 0 when there is no main source, dataset or field, and the refresh is
        // still requested with it.
        if (TVexlDataSet *ds = edit->MainSource() ? edit->MainSource()->DataSet() : nullptr; ds && ds->FieldCount() > 0)
            code = ds->Fields(0)->AsLargeInt();
        props->RefreshCrtRecord(code, isNewRecord);
    }
    // Done even when no view properties were found.
    if (auto *s = dynamic_cast<IVexlSearchForm *>(search))
        s->EnableButtons();
}

// ---------------------------------------------------------------- default navigator

TVexlDBDefNavigatorToolbar::TVexlDBDefNavigatorToolbar(QWidget *owner) : TVexlDBNavigatorToolbar(owner, &staticMetaObject)
{
    setObjectName(QStringLiteral("Toolbar"));
    SetColor(0xCFCFCF); // cl3
    setFrameShape(QFrame::NoFrame);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    resize(152, 66);
    // Keeps 10 pixels free at the owner's right edge: an owner 800 wide puts the toolbar at x =
    // 638.
    if (owner)
        move(owner->width() - 152 - 10, 25);
    // Save shares its rectangle with Close, and Edit shares its own with Cancel; View and Edit
    // show one of each pair.
    FBtnSave = makeButton(mkSave, "BSave", GridText("mlSalvez", "Salve&z"), QRect(4, 4, 116, 28));
    FBtnSave->lower();
    FBtnEdit = makeButton(mkEdit, "BEdit", GridText("mlModific", "&Modific"), QRect(4, 35, 116, 28));
    FBtnIesire = makeButton(mkClose, "BClose", GridText("mlIesire", "I&esire"), QRect(4, 4, 116, 28));
    // Must follow makeButton, which gives every button mrNone.
    FBtnIesire->SetModalResult(mrCancel);
    FBtnIesire->SetCancel(true);
    FBtnRenunt = makeButton(mkCancel, "BCancel", GridText("mlRenunt", "&Renunt"), QRect(4, 35, 116, 28));
    FBtnRenunt->SetCancel(true);
    FBtnRenunt->lower();
    FBtnPrev = makeButton(mkPrev, "BPrev", QStringLiteral("&p"), QRect(123, 4, 21, 19));
    FBtnAdd = makeButton(mkPlus, "BAdd", QStringLiteral("&a"), QRect(123, 24, 21, 19));
    FBtnNext = makeButton(mkNext, "BNext", QStringLiteral("&u"), QRect(123, 44, 21, 19));
    for (TVexlGlassButton *b : {FBtnPrev, FBtnAdd, FBtnNext})
        b->SetCaptionVisible(false);
    FBtnPrev->setToolTip(GridText("mlPrecedentaAltP", "Precedenta#<Alt P>"));
    FBtnAdd->setToolTip(GridText("mlAdaugaAltA", "Adauga#<Alt A>"));
    FBtnNext->setToolTip(GridText("mlUrmatoareaAltU", "Urmatoarea#<Alt U>"));
}

void TVexlDBDefNavigatorToolbar::paintEvent(QPaintEvent *event)
{
    TVexlDBNavigatorToolbar::paintEvent(event);
    // The lowered outer bevel: shadow above and left, highlight below and right.
    constexpr TColor btnShadow = static_cast<TColor>(0xFF000010), btnHighlight = static_cast<TColor>(0xFF000014);
    QPainter p(this);
    const QRect r = rect();
    p.setPen(ToQColor(ColorToRGB(btnShadow)));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the highlight takes the two corners that both pairs of lines share, bottom
    // left and top right.
    p.setPen(ToQColor(ColorToRGB(btnHighlight)));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

QAbstractButton *TVexlDBDefNavigatorToolbar::CancelButton() const { return FBtnRenunt; }

QAbstractButton *TVexlDBDefNavigatorToolbar::EditButton() const { return FBtnEdit; }

TVexlGlassButton *TVexlDBDefNavigatorToolbar::makeButton(TVexlButtonKind kind, const char *name, const QString &caption,
                                                         const QRect &place)
{
    auto *b = new TVexlGlassButton(this, kind);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(font());
    b->SetIsBold(true);
    b->FaraAddWiz = true;
    b->IsNavBtn = true;
    b->SetModalResult(mrNone);
    b->SetCaption(caption);
    b->setGeometry(place);
    // Files the button under its kind, the same number the base class uses to enable and show it.
    SetChildAt(b, kind);
    return b;
}

int TVexlDBDefNavigatorToolbar::FaceButtonHeight()
{
    // Without an image library, or with an empty face, the height falls back to the 28 used when
    // the buttons are created.
    const QImage *face = ImageLibrary && ImageLibrary->FacesImg() ? ImageLibrary->FacesImg()->FacesGetImage(faceButton) : nullptr;
    return face && !face->isNull() ? face->height() : 28;
}

// Centres two rows with a gap of 3. For a height of 66 and h = 28, top is (66 - 56 - 3) / 2 = 3
// and the second row starts at 34. The small buttons stand 95 right of Save's left edge: Prev at
// 3, Add at 23 and Next at 43, ending level with the second row.
void TVexlDBDefNavigatorToolbar::ArrangeButtons()
{
    const int h = FaceButtonHeight();
    const int top = (height() - 2 * h - 3) / 2;
    FBtnIesire->setGeometry(FBtnIesire->x(), top, 90, h);
    FBtnEdit->setGeometry(FBtnEdit->x(), top + h + 3, 90, h);
    // Save and Cancel copy the positions of Close and Edit, so those two must be placed first.
    FBtnSave->setGeometry(FBtnSave->x(), FBtnIesire->y(), 90, h);
    FBtnRenunt->setGeometry(FBtnRenunt->x(), FBtnEdit->y(), 90, h);
    const int x = FBtnSave->x() + 95;
    FBtnAdd->setGeometry(x, (height() - 19) / 2, FBtnAdd->width(), 19);
    FBtnPrev->setGeometry(x, FBtnIesire->y(), FBtnPrev->width(), 19);
    FBtnNext->setGeometry(x, FBtnRenunt->y() + h - 19, FBtnNext->width(), 19);
    for (TVexlGlassButton *b : {FBtnSave, FBtnEdit, FBtnIesire, FBtnRenunt, FBtnPrev, FBtnAdd, FBtnNext}) {
        b->SetCentered(true);
        b->SkipAutoDisableParent();
    }
}

void TVexlDBDefNavigatorToolbar::Loaded()
{
    ArrangeButtons();
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const auto colorOf = [](const QWidget *w) {
        const auto *colored = dynamic_cast<const IVexlColored *>(w);
        return colored ? colored->Color() : FromQColor(w->palette().color(QPalette::Window));
    };
    // The panel takes the colour of its own parent first, because the toolbar then copies the
    // panel's colour; the other way round it would keep the old one.
    if (auto *panel = qobject_cast<TVexlPanel *>(parent); panel && parent->parentWidget())
        panel->SetColor(colorOf(parent->parentWidget()));
    SetColor(colorOf(parent));
}

void TVexlDBDefNavigatorToolbar::resizeEvent(QResizeEvent *event)
{
    TVexlDBNavigatorToolbar::resizeEvent(event);
    // Needs the buttons to exist. The resize in the constructor comes before them, but Qt holds
    // back resize events until a widget is shown.
    ArrangeButtons();
}

void TVexlDBDefNavigatorToolbar::showEvent(QShowEvent *event)
{
    // Show events repeat, so the flag limits the colours and the first arrangement to the first
    // show, when the parents are in place.
    if (!m_loaded) {
        m_loaded = true;
        Loaded();
    }
    TVexlDBNavigatorToolbar::showEvent(event);
}

void TVexlDBDefNavigatorToolbar::ClickMe(int kind)
{
    // Both steps must precede the base call: a value handed over after the post would be missing
    // from the saved record. A hidden or disabled Save button is not given the focus.
    if (kind == mkSave) {
        if (VX_ForceKeepAlive)
            VX_ForceKeepAlive();
        // The control being edited hands over its value when it loses the focus.
        if (FBtnSave->isVisible() && FBtnSave->isEnabled())
            FBtnSave->setFocus();
    }
    TVexlDBNavigatorToolbar::ClickMe(kind);
}

// Replaces the built-in texts with the ones given, unchanged; any & mark for a caption has to be
// in the argument already.
void TVexlDBDefNavigatorToolbar::SetDefaultTexts(const QString &saveCaption, const QString &modifyCaption,
                                                 const QString &exitCaption, const QString &cancelCaption,
                                                 const QString &priorHint, const QString &addHint, const QString &nextHint)
{
    FBtnSave->SetCaption(saveCaption);
    FBtnEdit->SetCaption(modifyCaption);
    FBtnIesire->SetCaption(exitCaption);
    FBtnRenunt->SetCaption(cancelCaption);
    FBtnPrev->setToolTip(priorHint);
    FBtnAdd->setToolTip(addHint);
    FBtnNext->setToolTip(nextHint);
}
