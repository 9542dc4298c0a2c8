/*
 * Gives list forms their common base: it binds a database view to a grid, keeps the form's layout
 * in a store, and runs a separate form to edit or add records. Loaded finds the grid, SetView then
 * brings the view with its info and table, and DoShow opens it and goes to the wanted record.
 * Editing, adding and deleting set the module's tag and the table's current view first, and end by
 * closing the table and freeing the edit form. Layout values pass through a reader or writer that
 * is set only while ReadObj or WriteObj runs, around the overridable ReadChild and WriteChild.
 */
#include "VexlSearchBaseForm.h"

#include "ConnectionPool.h"
#include "DataSources.h"
#include "DbUtils.h"
#include "Desktop.h"
#include "Globals.h"
#include "ProgramFolder.h"
#include "Trace.h"
#include "UserRights.h"
#include "MessageDialog.h"
#include "MultiForms.h"
#include "DesignerHooks.h"
#include "VexlDBColumn.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "VexlButtons.h"
#include "VexlCustomizers.h"
#include "VexlDBAlphaKeys.h"
#include "VexlDBStoredProc.h"
#include "VexlDBTable.h"
#include "VexlEditForm.h"
#include "VexlEvents.h"
#include "VexlException.h"
#include "VexlMainWnd.h"
#include "VexlMsgHolder.h"
#include "VexlSqlConnection.h"
#include "VexlSearchFormLook.h"
#include "VexlTitleBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopedValueRollback>

// DoShow copies this into the form's Action. As a QPointer it becomes null when the object it
// names is destroyed.
QPointer<QObject> CurrentMenuAction;
// Called with the search form after its edit form closes, when the view is a detailed one and the
// program is not shutting down. It may stay empty.
std::function<void(QObject *searchForm)> DetailedEditDoneHandler;

namespace {
QString codeText(qint64 code)
{
    return QString::number(code);
}

void setTitleCaption(TVexlTitleForm *form, const QString &caption)
{
    if (form->TitleBar())
        form->TitleBar()->SetCaption(caption);
}
} // namespace

// Runs a stored procedure with a record code as its argument, on the main connection when none is
// given. Failures of the call reach the caller.
void CallCodeProcedure(qint64 code, const QString &procName, TVexlSQLConnection *connection)
{
    TVexlDBStoredProc p;
    p.SetSqlConnection(connection ? connection : MainConnection);
    p.SetProcName(procName);
    // A function lists its result as parameter 0, so the code goes to parameter 1. A plain
    // procedure takes it at 0, and one without parameters runs without the code.
    if (p.Params.Count() > 0)
        p.Params[p.Params[0].ParamType == TParamType::ptResult && p.Params.Count() > 1 ? 1 : 0].Value = codeText(code);
    p.ExecProc();
}

namespace {
// Tells the form of a mouse press on any of its controls (the parent notification of a form shown
// inside another window).
class TParentNotifyWatcher : public QObject {
public:
    // The form is the parent, so the watcher goes away with it, and Qt then drops it from the
    // application's filters.
    explicit TParentNotifyWatcher(TVexlDBSearchBaseForm *form) : QObject(form), m_form(form) {}
    std::function<void()> notify;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Installed on the application, the filter sees the events of all widgets, so the cheap
        // test of the event type comes first.
        if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType() && notify) {
            auto *w = static_cast<QWidget *>(watched);
            // A form that is a window of its own is left out, as is a press in a dialog opened
            // from the form, which has another window.
            if (!m_form->isWindow() && m_form->isAncestorOf(w) && w->window() == m_form->window())
                notify();
        }
        // The press is only observed: it still goes on to the control it was meant for.
        return QObject::eventFilter(watched, e);
    }

private:
    TVexlDBSearchBaseForm *m_form;
};
} // namespace

TVexlDBSearchBaseForm::TVexlDBSearchBaseForm(QWidget *owner) : TVexlTitleForm(owner)
{
    FBaseDS = new TVexlDBNotPersistentDataSource(this);
    FBaseDS->setObjectName(QStringLiteral("BaseDS"));
    // A list is no editor: no control puts the view in edit on its own.
    FBaseDS->AutoEdit = false;
    // Focus moving from one of the form's controls to another control of the same window leaves
    // the form; a window losing the activation keeps its focused control, so that is no exit.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Null counts as outside, which covers a focus that comes from no widget of this program.
        const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
        if (inside(old) && now && !inside(now) && now->window() == window())
            CMExit();
    });
    auto *watcher = new TParentNotifyWatcher(this);
    watcher->notify = [this] { ParentNotified(); };
    qApp->installEventFilter(watcher);
}

TVexlDBSearchBaseForm::~TVexlDBSearchBaseForm()
{
    // Set before anything is freed. finishEdit and the form-closed message test it, so that the
    // buttons and documents of a form being destroyed are left alone.
    m_destroying = true;
    FreeEditForm();
}

// ---- the view

void TVexlDBSearchBaseForm::Loaded()
{
    TVexlTitleForm::Loaded();
    // The grid is the first owned component tagged 101, in creation order.
    FBaseGrid = nullptr;
    // The search covers nested children as well, so the grid may sit inside panels. Without a grid
    // tagged 101, FBaseGrid stays null, which most methods here test for.
    for (TVexlDBSearchGrid *g : findChildren<TVexlDBSearchGrid *>())
        if (g->Tag() == 101) {
            FBaseGrid = g;
            break;
        }
    if (!objectName().isEmpty())
        FBaseDS->setObjectName(objectName() + QStringLiteral("_BaseDS"));
    hookGridEvents();
}

// Connects the grid's drawing events to the form's handlers. These are looked up when the event
// comes, so SetDrawEvents may be called before or after Loaded and may replace them later.
void TVexlDBSearchBaseForm::hookGridEvents()
{
    if (!FBaseGrid)
        return;
    QPointer<TVexlDBSearchBaseForm> self(this);
    FBaseGrid->OnDrawACell = [self](QObject *sender, QPainter *p, const QRect &r, int dataCol, TVexlDBColumn *c,
                                    TGridDrawState state, int, bool &painted) {
        if (self && self->OnDrawACell)
            self->OnDrawACell(sender, p, r, dataCol, c, int(state), painted);
    };
    FBaseGrid->OnCheckNodeType = [self](QObject *sender, TVexlDBColumn *c, int aCol, int recNo, bool &isLeaf,
                                        int &level) {
        if (self && self->OnCheckNodeType)
            self->OnCheckNodeType(sender, c, aCol, recNo, isLeaf, level);
    };
    // The grid hands the image by reference and the form's handler takes a pointer, so a change
    // made by the handler reaches the grid's own image.
    FBaseGrid->OnDrawTreeIcon = [self](QObject *sender, QPainter *p, QImage &image, TVexlDBColumn *c, int aCol, int recNo,
                                       bool isLeaf, int level, bool &painted) {
        if (self && self->OnDrawTreeIcon)
            self->OnDrawTreeIcon(sender, p, &image, c, aCol, recNo, isLeaf, level, painted);
    };
}

void TVexlDBSearchBaseForm::AddCustomizers()
{
    TVexlTitleForm::AddCustomizers();
    // A form that already has a customizer gets no more, so a second call does not add the same
    // ones twice.
    if (Customizer(0))
        return;
    // metaObject() is virtual and names the form's actual class, so each descendant gets the
    // customizers registered for it.
    for (TVexlCustomizerClass make : CustomizersManager.GetCustomizers(metaObject()))
        if (make)
            AddCustomizer(make());
}

void TVexlDBSearchBaseForm::SetDrawEvents(const TVexlDBDrawTreeIconEvent &treeIcon,
                                          const TVexlDBCheckNodeTypeEvent &nodeType,
                                          const TVexlDBDrawACellEvent &drawCell)
{
    OnDrawTreeIcon = treeIcon;
    OnCheckNodeType = nodeType;
    OnDrawACell = drawCell;
}

QObject *TVexlDBSearchBaseForm::SearchGrid() const
{
    return FBaseGrid;
}

TVexlDataSet *TVexlDBSearchBaseForm::_View() const
{
    return FViewProps ? FViewProps->View() : nullptr;
}

TVexlDBDataViewInfo *TVexlDBSearchBaseForm::Get_Info() const
{
    return FViewProps ? FViewProps->Info() : nullptr;
}

// Without an info or a table the state is reported as inactive, so callers need no test of their
// own.
TVexlDBNetState TVexlDBSearchBaseForm::NetState() const
{
    TVexlDBDataViewInfo *info = Get_Info();
    if (!info || !info->Table())
        return TVexlDBNetState::dsNetInactive;
    return info->Table()->NetState();
}

void TVexlDBSearchBaseForm::SetHasFocus(bool value)
{
    FHasFocus = value;
    if (TitleBar())
        TitleBar()->SetGrayed(!value);
}

void TVexlDBSearchBaseForm::SetView(TVexlDBDataViewProps *value)
{
    FViewProps = value;
    if (!value)
        return;
    FTable = value->Table();
    TVexlDBDataViewInfo *info = value->Info();
    // Columns defined by the view replace the grid's own. A view without any leaves the grid as it
    // was designed, and InitColumns does not run.
    if (FBaseGrid && info && info->Columns() && info->Columns()->Count() > 0) {
        FBaseGrid->ClearColumns();
        // Each definition is copied into a new column of the grid. The view's columns stay
        // untouched when the user later changes widths or visibility here.
        for (int i = 0; i < info->Columns()->Count(); ++i)
            if (auto *src = qobject_cast<TVexlDBColumn *>(info->Columns()->Items(i)))
                FBaseGrid->AddColumn(src->FieldName())->Assign(*src);
        FBaseGrid->DefaultDrawing = true;
        FBaseGrid->OnDrawColumnCell = nullptr;
        InitColumns();
    }
}

// Prepares freshly copied columns. The caller must have checked that the grid exists, as it is
// used here without a test.
void TVexlDBSearchBaseForm::InitColumns()
{
    FBaseGrid->SetSeparatorColumn(0);
    int selector = 0;
    for (int i = 0; i < FBaseGrid->ColumnCount(); ++i) {
        TVexlDBColumn *c = FBaseGrid->Column(i);
        c->InvisibleWidth = c->Width();
        if (c->IsSecondary)
            c->SetVisible(false);
        // Taken after secondary columns were hidden, so their remembered state is hidden too.
        c->OldVisible = c->Visible();
        if (c->IsAutoComplete())
            c->InitAutoComplete();
        if (c->IsSelector())
            selector = i; // the last one wins
    }
    FBaseGrid->SetSeparatorColumn(selector);
    // Position 0 also stands for "no selector found", so a selector is set up only from the second
    // column on. With selectors at 2 and 5 the separator ends at 5.
    if (FBaseGrid->SeparatorColumn() < FBaseGrid->ColumnCount() && selector > 0)
        FBaseGrid->InitSelector();
}

// ---- show

void TVexlDBSearchBaseForm::PrepareLayoutName()
{
    // Must run before the layout is read or saved: both depend on SaveName and on the
    // PersistanceEnabled flag set here.
    TVexlDBDataViewInfo *info = Get_Info();
    if (!info)
        return;
    info->PersistanceEnabled = !DesignModeActive && !TestMode;
    if (!info->PersistanceEnabled)
        return;
    const QString module = info->Module() ? info->Module()->objectName() : QString();
    // With plain names, a view Stocuri in a module DMStoc is kept under DMStoc_Stocuri. A custom
    // form adds the firm's short name, so each firm has its own layout.
    SaveName = PlainFileNamePart(module) + QLatin1Char('_') + PlainFileNamePart(info->Name());
    if (info->IsCustomForm)
        SaveName += QLatin1Char('_') + PlainFileNamePart(CurrentFirmShortName());
    if (FBaseGrid)
        FBaseGrid->SaveName = SaveName;
    info->SaveName = SaveName;
    // Comes last, once the info carries the SaveName just composed.
    info->LoadSQLConfig();
}

void TVexlDBSearchBaseForm::ReadLayoutTraced()
{
    TVexlDBDataViewInfo *info = Get_Info();
    if (!info || !info->PersistanceEnabled)
        return;
    // A damaged layout value must not keep the form from opening.
    try {
        TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        ReadObj(TVexlPersistenceConfig::GetReader());
    } catch (const std::exception &e) {
        // The failure is only traced. Values read before the damaged one stay applied, and the
        // later ones keep their defaults.
        TraceLine(QStringLiteral("Layout ") + SaveName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught failure alike, so the store does not stay open
    // while the form is used.
    TVexlPersistenceConfig::ReleaseReader();
}

void TVexlDBSearchBaseForm::AlignColumnsByDataType()
{
    for (int i = 0; FBaseGrid && i < FBaseGrid->ColumnCount(); ++i) {
        TVexlDBColumn *c = FBaseGrid->Column(i);
        c->DynamicWidth = true;
        // Columns copied from the view's definition bring their own font: the text takes the grid's size.
        const QFont gridFont = FBaseGrid->font();
        // A QFont sized in points reports a pixel size of -1, so the size is copied in the unit
        // the grid's font really uses.
        if (gridFont.pixelSize() > 0)
            c->Font.setPixelSize(gridFont.pixelSize());
        else
            c->Font.setPointSizeF(gridFont.pointSizeF());
        c->SetTitluLeft(1);
        // DataType 1 goes to the right and 3 to the centre; other values go to the left.
        c->Alignment = c->DataType == 1 ? Qt::AlignRight : (c->DataType == 3 ? Qt::AlignHCenter : Qt::AlignLeft);
    }
}

// Adds a column for each aliased item of the view's additional select list. Only the columns
// created in this call are returned, so a second call with the same list returns none and
// ReadChild has nothing to format twice.
QList<TVexlDBColumn *> TVexlDBSearchBaseForm::AddSuplimColumns()
{
    QList<TVexlDBColumn *> added;
    TVexlDBDataViewInfo *info = _Info();
    if (!info || !FBaseGrid)
        return added;
    QString cols = info->SuplimCols.trimmed();
    QString display = info->SuplimColsDisplay.trimmed();
    if (cols.startsWith(QLatin1String("\r\n")))
        cols.remove(0, 2);
    if (cols.endsWith(QLatin1String("\r\n")))
        cols.chop(2);
    if (cols.isEmpty())
        return added;
    // The items are parted by the marker together with its comma, so a plain comma inside an
    // expression does not split it.
    for (const QString &item : cols.split(QStringLiteral("/*lc*/,"))) {
        const int as = item.indexOf(QLatin1String(" as "));
        if (as < 0)
            break; // an item without an alias ends the list
        const QString alias = item.mid(as + 4).trimmed();
        QString caption = alias;
        // The display text holds captions between "<ALIAS " and " ALIAS>". For the alias CULOARE,
        // "<CULOARE Culoare produs CULOARE>" gives "Culoare produs". Without such a block the
        // alias itself is the caption.
        const QString open = QLatin1Char('<') + alias + QLatin1Char(' ');
        const QString close = QLatin1Char(' ') + alias + QLatin1Char('>');
        const int from = display.indexOf(open);
        if (from >= 0) {
            const int to = display.indexOf(close, from + open.size());
            if (to >= 0) {
                caption = display.mid(from + open.size(), to - from - open.size()).trimmed();
                // The used block is cut out, so a later item with the same alias does not find it
                // again.
                display.remove(from, to + close.size() - from);
            }
        }
        // An alias the grid already shows is skipped, so a column is never doubled. Its caption
        // block has been taken out by then.
        if (alias.isEmpty() || FBaseGrid->ColumnByFieldName(alias))
            continue;
        TVexlDBColumn *c = FBaseGrid->AddColumn(alias);
        c->ReadOnly = true;
        const QString lower = caption.toLower();
        // Only the first letter stays large: "CULOARE PRODUS" becomes "Culoare produs".
        c->Title()->SetCaption(lower.left(1).toUpper() + lower.mid(1));
        c->Title()->Alignment = Qt::AlignHCenter;
        c->SetWidth(50);
        c->Sortable = true;
        c->DataType = 0;
        added << c;
    }
    return added;
}

// Puts the condition typed in the filter row on the view. True means the row was empty and the
// view was given a condition that fetches nothing. False means a real condition, an allowed empty
// one, or a form not ready for filtering.
bool TVexlDBSearchBaseForm::ApplyFilterRowSql()
{
    TVexlDBDataViewInfo *info = Get_Info();
    if (!info || !FViewProps || !FBaseGrid)
        return false;
    QString where;
    FBaseGrid->ComposeFilter(false, where);
    // FiltruVid marks a view that may be fetched whole, so there the empty condition goes through.
    const bool nothing = where.isEmpty() && !info->FiltruVid;
    if (nothing)
        where = QStringLiteral("1=0"); // an empty condition would fetch the whole view
    FViewProps->SetSQLFilterText(where);
    FViewProps->SetSQLFilteringEnabled(true);
    return nothing;
}

void TVexlDBSearchBaseForm::FormatColumnsByFieldType()
{
    TVexlDataSet *view = _View();
    if (!view || !view->Active() || !FBaseGrid)
        return;
    // Goes by the fields of the open view, so columns without a matching field keep the alignment
    // they have.
    for (int i = 0; i < view->FieldCount(); ++i) {
        TVexlField *f = view->Fields(i);
        if (TVexlDBColumn *c = FBaseGrid->ColumnByFieldName(f->FieldName()))
            FormatColumnByFieldType(c, f);
    }
}

// Sets the column's alignment and DataType together with the field's own format, so both c and f
// must be valid.
void TVexlDBSearchBaseForm::FormatColumnByFieldType(TVexlDBColumn *c, TVexlField *f)
{
    switch (f->DataType()) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: // 64-bit codes are numbers too: right-aligned, never cut into the next column
        c->Alignment = Qt::AlignRight;
        c->DataType = 1;
        // Codes are shown without grouping: 12345 stays 12345, and 0 shows as 0.
        f->DisplayFormat = QStringLiteral("###0");
        break;
    case TFieldType::Float:
    case TFieldType::Decimal:
        c->Alignment = Qt::AlignRight;
        c->DataType = 1;
        // Thousands are grouped and up to three decimals are shown, so 1234.5 gives 1,234.5 and 7
        // gives 7.
        f->DisplayFormat = QStringLiteral("#,##0.###");
        break;
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        c->Alignment = Qt::AlignLeft;
        c->DataType = 2;
        f->EditMask = QStringLiteral("99.99.9999");
        break;
    default:
        c->Alignment = Qt::AlignLeft;
        break;
    }
    // The number and date cases above have just set DataType to 1 or 2, so this reaches only the
    // columns of the default case that came in with 3.
    if (c->DataType == 3)
        c->Alignment = Qt::AlignHCenter;
}

void TVexlDBSearchBaseForm::DoShow()
{
    Action = CurrentMenuAction;
    TVexlDataSet *view = _View();
    if (FViewProps)
        FBaseDS->SetDataSet(view);
    TVexlDBDataViewInfo *info = Get_Info();
    if (info && FBaseGrid) {
        TVexlDataSet *under = FBaseDS->DataSet();
        // Attaching the grid may move the view, so the record is noted before and restored after.
        // A closed view gives -1, which is never restored.
        const TBookmark bm = under && under->Active() ? under->GetBookmark() : TBookmark(-1);
        FBaseGrid->SetDataSource(FBaseDS);
        if (under && under->Active() && bm >= 0 && under->BookmarkValid(bm))
            under->GotoBookmark(bm);
        if (view) {
            view->Open();
            if (view->Active()) {
                // A plain view is fetched again only when ForceRefresh asks for it. A detailed one
                // goes to its first record.
                if (!info->Detailed && FViewProps->ForceRefresh) {
                    if (auto *sql = qobject_cast<TVexlDBSQLTable *>(view))
                        sql->Refresh();
                } else if (info->Detailed) {
                    view->First();
                }
            }
            // A code above 0 asks for one record, looked up by the view's first field. If it is
            // not among the fetched records, the filter becomes, for example, "COD=125".
            if (view->Active() && FSearchInitCode > 0) {
                const bool found = view->RecordCount() > 0 && view->FieldCount() > 0 &&
                                   view->Locate(view->Fields(0)->FieldName(), FSearchInitCode);
                if (!found && view->FieldCount() > 0)
                    FViewProps->SetSQLFilterText(view->Fields(0)->FieldName() + QLatin1Char('=') +
                                                 QString::number(FSearchInitCode));
            }
            // Code 0 also gets here, so the start text alone can set the position. A negative code
            // leaves the view where it is.
            if (view->Active() && FSearchInitCode >= 0)
                FViewProps->SetToPos(FSearchStart, FSearchInitCode);
        }
    }
    // Needs the open view, whose fields carry the types, and so follows the opening above.
    FormatColumnsByFieldType();
    TVexlTitleForm::DoShow();
    if (ShutdownUnderWay || !info)
        return;
    TVexlDBModule *module = info->Module();
    if (info->SingleDocument && MultiConnectionMode && module && module->SQLConnection() &&
        module->SQLConnection() != MainConnection) {
        const bool wasOpen = view && view->Active();
        // The view is closed while the module changes its connection and opened again only if it
        // was open, so its data then comes from the main connection.
        if (wasOpen)
            view->Close();
        module->SetSQLConnection(MainConnection);
        if (wasOpen)
            view->Open();
    }
    if (FViewProps && FViewProps->BeforeShowSearch)
        FViewProps->BeforeShowSearch(info, view);
}

// ---- edit form

TVexlDBEditForm *TVexlDBSearchBaseForm::GetEditForm()
{
    // The edit form is made on first need and kept until FreeEditForm. Without an info the result
    // is null, so callers must test it.
    TVexlDBDataViewInfo *info = Get_Info();
    if (!FEditForm && info) {
        if (!info->EditClass)
            ShowMessageAndAbort(GridText("mlNuPotCreaEditorul", "Nu pot crea editorul !"));
        // Made without a parent, so this form has to delete it, which FreeEditForm does.
        QObject *made = info->EditClass(nullptr);
        auto *form = qobject_cast<TVexlDBEditForm *>(made);
        if (!form) {
            // An object of the wrong class is deleted before the abort, since nothing else holds
            // it.
            delete made;
            ShowMessageAndAbort(GridText("mlNuPotCreaEditorul", "Nu pot crea editorul !"));
        }
        FEditForm = form;
        form->SetTag(FViewProps ? FViewProps->Tag : 0);
        form->SetSearchForm(this);
        form->FOriginalCurrentView = FViewProps.data();
        // The first control takes the focus before the data is attached, so the user starts there
        // when the form is shown.
        if (QWidget *first = form->FirstControl(false))
            first->setFocus();
        if (form->MainSource())
            form->MainSource()->SetDataSet(FTable);
    }
    return FEditForm;
}

QObject *TVexlDBSearchBaseForm::EditForm()
{
    return GetEditForm();
}

void TVexlDBSearchBaseForm::FreeEditForm()
{
    // The pointer is null when the form was already destroyed elsewhere, and deleting null does
    // nothing, so repeated calls are allowed.
    delete FEditForm.data();
    FEditForm = nullptr;
}

// The common ending of editing and adding, after success as after failure. It closes the table, so
// whatever is wanted from the record must be read before.
void TVexlDBSearchBaseForm::finishEdit()
{
    if (FTable)
        FTable->Close();
    if (!m_destroying)
        EnableButtons();
    FreeEditForm();
    SetDefaultCursor();
    HideClock();
}

void TVexlDBSearchBaseForm::runEditForm(TVexlDBEditForm *form, int helpContext)
{
    TVexlDBDataViewInfo *info = Get_Info();
    // Set again although GetEditForm did so, because an edit form made earlier may carry the tag
    // of that time.
    form->SetTag(FViewProps ? FViewProps->Tag : 0);
    if (form->EventProxy() && info)
        form->EventProxy()->SetStub(info->EventStub());
    // An edit form with a help context of its own keeps it; the caller's is only a fallback.
    if (HelpContextOf(form) == 0)
        SetHelpContextOf(form, helpContext);
    if (TVexlDBModule *m = info ? info->Module() : nullptr) {
        m->Reset_TblExtensions();
        form->Module = m;
    }
    // Blocks until the user closes the edit form, so what callers do after runEditForm happens
    // with the editing done.
    form->exec();
}

// Edits the current record in a modal form. On the ways out, the normal one and the failing ones,
// finishEdit runs exactly once.
void TVexlDBSearchBaseForm::EditRecord(int helpContext)
{
    TVexlDBDataViewInfo *info = Get_Info();
    if (FBaseGrid)
        FBaseGrid->SetSearchText(QString());
    if (info && info->Module() && FViewProps)
        info->Module()->Tag = FViewProps->Tag;
    SetWaitCursor();
    try {
        if (FTable) {
            // The table must know the view before it is opened, as it works on that view's current
            // record.
            FTable->SetCurrentView(FViewProps);
            FTable->Open();
        }
        DisableButtons();
        SetEditPos();
        TVexlDBEditForm *form = GetEditForm();
        if (form)
            runEditForm(form, helpContext);
        // During a shutdown the list closes itself too and the handler for detailed views is
        // passed over.
        if (ShutdownUnderWay)
            close();
        else if (info && info->Detailed && DetailedEditDoneHandler)
            DetailedEditDoneHandler(this);
        // The host hears of every record edited through a view.
        if (form && AfterViewRecordEdit)
            AfterViewRecordEdit();
    } catch (const EAbort &) {
        // Already told (no editor): nothing more to say.
        finishEdit();
        throw;
    } catch (const std::exception &) {
        finishEdit();
        // SkipRaise chooses what the caller learns. When it is off, the failure is told and passed
        // on. When it is on, the user only hears that the record is not saved yet, and the caller
        // goes on as after a normal end.
        if (!SkipRaise) {
            ShowErrorMessage(GridText("mlNuPotAfisaFormaDeEditare", "Nu pot afisa forma de editare!"));
            throw;
        }
        ShowErrorMessage(GridText("mlInregistrareaIncaNuEsteSalvata", "Inregistrarea inca nu este salvata !"));
        return;
    }
    finishEdit();
}

// Returns the new record's code, read from the table's first field, or 0 when there is no open
// table, no edit form or no value.
qint64 TVexlDBSearchBaseForm::AddRecord(int helpContext)
{
    TVexlDBDataViewInfo *info = Get_Info();
    qint64 result = 0;
    bool appended = false;
    if (FBaseGrid)
        FBaseGrid->SetSearchText(QString());
    if (info && info->Module() && FViewProps)
        info->Module()->Tag = FViewProps->Tag;
    SetWaitCursor();
    auto finish = [this] {
        finishEdit();
        setFocus();
    };
    // The record appended on the server's work table goes again when the add does not get through.
    auto cancelAppended = [this, &appended] {
        // Does nothing before the append has been tried, so a failure in SetCurrentView sends no
        // cancel.
        if (!appended || !FTable)
            return;
        try {
            FTable->NetCancel();
        } catch (const std::exception &) {
            // the first failure is the one that matters
        }
    };
    try {
        if (FTable) {
            FTable->SetCurrentView(FViewProps);
            // Set before the call, so that an append failing halfway on the server is cancelled as
            // well.
            appended = true;
            FTable->NetAppend();
        }
        DisableButtons();
        SetEditPos();
        if (TVexlDBEditForm *form = GetEditForm()) {
            runEditForm(form, helpContext);
            if (ShutdownUnderWay)
                close();
            else if (info && info->Detailed && DetailedEditDoneHandler)
                DetailedEditDoneHandler(this);
            // Codes are 64-bit: a 32-bit read would give another record's code.
            if (FTable && FTable->Active() && FTable->FieldCount() > 0 && !FTable->Fields(0)->IsNull())
                result = FTable->Fields(0)->AsLargeInt();
            // Runs after the code has been read and before finish closes the table, so the host
            // can still look at the new record.
            if (info && info->AfterRecordAdded)
                info->AfterRecordAdded(info);
            if (AfterViewRecordEdit)
                AfterViewRecordEdit();
        }
    } catch (const EAbort &) {
        // Already told (no editor): nothing more to say.
        cancelAppended();
        finish();
        throw;
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("Cannot edit record!\r\r") + QString::fromUtf8(e.what()));
        // The cancel must come before finish, which closes the table the appended record is in.
        cancelAppended();
        finish();
        throw;
    }
    finish();
    return result;
}

// Makes a short label for the current record from the title and the shown fields, for example
// "Stocuri/125, Surub, ". The text is cut at 70 characters, and "?" stands for a form without a
// grid or a failed read.
QString TVexlDBSearchBaseForm::GetTextFromGrid()
{
    QString result = QStringLiteral("?");
    try {
        if (!FBaseGrid)
            return result;
        result = windowTitle() + QLatin1Char('/');
        for (int i = 0; i < FBaseGrid->ColumnCount(); ++i) {
            TVexlField *f = FBaseGrid->Column(i)->Field();
            if (!f)
                continue;
            result += f->AsString() + QStringLiteral(", ");
            // Stops reading fields once the limit is passed, as the rest would be cut off anyway.
            if (result.size() > 70)
                break;
        }
        result = result.left(70);
    } catch (const std::exception &) {
        result = QStringLiteral("?");
    }
    return result;
}

void TVexlDBSearchBaseForm::MakeSpecialBtn(int ind, const QString &hint, const TClickProc &onClick, bool,
                                           TVexlButtonKind kind, int numGlyphs)
{
    // The button is found by name, so index 1 means "BSpecial1". A form without that button
    // ignores the call.
    auto *b = findChild<QAbstractButton *>(QStringLiteral("BSpecial") + QString::number(ind));
    if (!b)
        return;
    b->setVisible(true);
    b->setToolTip(hint);
    // mkCustom leaves the picture the button already has.
    if (kind != mkCustom) {
        if (auto *own = qobject_cast<TVexlPushButtonBase *>(b))
            own->SetKind(kind);
        if (auto *touch = qobject_cast<TVexlTouchButton *>(b))
            touch->SetNumGlyphs(numGlyphs);
    }
    // One handler at a time: a second call replaces the first.
    QObject::disconnect(b, &QAbstractButton::clicked, this, nullptr);
    // An empty handler leaves the button visible, but a click no longer runs an earlier one.
    if (onClick)
        OnClick(b, [b, onClick] { onClick(b); });
}

// ---- layout

void TVexlDBSearchBaseForm::WriteObj(IVexlWriter *writer)
{
    // Without a SaveName the values would have no key to stand under, so nothing is written.
    if (SaveName.isEmpty())
        return;
    CurrentWriter = writer;
    KeySaveName = QStringLiteral("Form@") + SaveName;
    try {
        WriteChild();
        writer->Flush();
    } catch (...) {
        // The writer belongs to the caller, who releases it after a failure. The pointer is
        // cleared so that a later WriteIntValue does not use it.
        CurrentWriter = nullptr;
        throw;
    }
    CurrentWriter = nullptr;
}

// The counterpart of WriteObj, with the same key. A failure in ReadChild passes on to the caller
// after the reader is cleared.
void TVexlDBSearchBaseForm::ReadObj(IVexlReader *reader)
{
    if (SaveName.isEmpty())
        return;
    CurrentReader = reader;
    KeySaveName = QStringLiteral("Form@") + SaveName;
    try {
        ReadChild();
    } catch (...) {
        CurrentReader = nullptr;
        throw;
    }
    CurrentReader = nullptr;
}

// Descendants extend this and must call it, or the form's size is not stored.
void TVexlDBSearchBaseForm::WriteChild()
{
    WriteIntValue(QStringLiteral("Width"), width());
    WriteIntValue(QStringLiteral("Height"), height());
}

void TVexlDBSearchBaseForm::ReadChild()
{
    // A missing key falls back to the present size, so a first opening changes nothing.
    resize(ReadIntValue(QStringLiteral("Width"), width()), ReadIntValue(QStringLiteral("Height"), height()));
}

void TVexlDBSearchBaseForm::WriteIntValue(const QString &prop, int value)
{
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, prop, QString::number(value));
}

void TVexlDBSearchBaseForm::WriteBoolValue(const QString &prop, bool value)
{
    // True is written as -1; ReadBoolValue accepts any number but 0 as true.
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, prop, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

QString TVexlDBSearchBaseForm::ReadStrValue(const QString &prop, const QString &defaultValue)
{
    QString value;
    if (CurrentReader)
        CurrentReader->ReadProperty(KeySaveName, prop, value);
    // An empty stored value cannot be told from a missing one, so both give the default.
    return value.isEmpty() ? defaultValue : value;
}

int TVexlDBSearchBaseForm::ReadIntValue(const QString &prop, int defaultValue)
{
    const QString text = ReadStrValue(prop, QString());
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // A missing value gets the default, but a damaged one throws: " 12 " reads as 12 and "12px"
    // ends the reading. ReadLayoutTraced turns that into a trace line.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

// Takes numbers and the words true and false in any case. "-1", "1" and "TRUE" are true, "0" is
// false, and "yes" throws. A missing value passes through the same text form as the default.
bool TVexlDBSearchBaseForm::ReadBoolValue(const QString &prop, bool defaultValue)
{
    const QString text = ReadStrValue(prop, defaultValue ? QStringLiteral("-1") : QStringLiteral("0")).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        return v != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

// Stores the layout and, after a failure, tries once more. A failure of the second try goes to the
// caller, which SaveConfigOnClose uses to trace it.
void TVexlDBSearchBaseForm::SaveConfig()
{
    TVexlDBDataViewInfo *info = Get_Info();
    if (!info || !info->PersistanceEnabled || !info->Module())
        return;
    const QString path = ConfigFolder + SaveName;
    auto write = [&] {
        TVexlPersistenceConfig::SetPersistencePath(path);
        try {
            WriteObj(TVexlPersistenceConfig::GetWriter());
        } catch (...) {
            // The shared writer is released on failure too, so that the second try can get a new
            // one.
            TVexlPersistenceConfig::ReleaseWriter();
            throw;
        }
        TVexlPersistenceConfig::ReleaseWriter();
    };
    try {
        write();
    } catch (const std::exception &) {
        // Only a store that cannot be read is set aside: a full disk or missing rights must not
        // cost the user every layout of the form.
        TVexlXMLControlReader probe;
        probe.SetFileName(path);
        // The file exists but cannot be opened as a store, which marks it as damaged. A file that
        // opens is left in place and only the writing is repeated.
        if (QFile::exists(path) && !probe.IsOpen()) {
            // QFile::rename does not overwrite, so an earlier set-aside file has to go first.
            QFile::remove(path + QStringLiteral(".bad"));
            QFile::rename(path, path + QStringLiteral(".bad"));
        }
        write();
    }
}

void TVexlDBSearchBaseForm::ExportConfig()
{
    TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
    try {
        WriteObj(TVexlPersistenceConfig::GetWriter());
    } catch (...) {
        TVexlPersistenceConfig::ReleaseWriter();
        throw;
    }
    // Released before the file is sent, so that the server gets the finished store and not one
    // still being written.
    TVexlPersistenceConfig::ReleaseWriter();
    StoreConfigFileOnServer(SaveName, 0, -1);
}

// Names the files that hold this form's design: the layout, and the view's design file without its
// folder.
QStringList TVexlDBSearchBaseForm::getDesignFileList() const
{
    QStringList list{SaveName};
    if (TVexlDBDataViewInfo *info = Get_Info())
        list << QFileInfo(info->ViewDesignFileName()).fileName();
    return list;
}

// ---- module, activation, focus

void TVexlDBSearchBaseForm::ReloadModule()
{
    // The tag and the current view are kept on the module and the table, not on the form, so they
    // are set again when the form is entered or activated.
    if (DesignModeActive)
        return;
    TVexlDBDataViewInfo *info = Get_Info();
    if (info && info->Module() && FViewProps)
        info->Module()->Tag = FViewProps->Tag;
    if (FTable)
        FTable->SetCurrentView(FViewProps);
}

TVexlDBModule *TVexlDBSearchBaseForm::ViewModule() const
{
    TVexlDBDataViewInfo *info = Get_Info();
    return info ? info->Module() : nullptr;
}

QString TVexlDBSearchBaseForm::ViewModuleName() const
{
    TVexlDBModule *module = ViewModule();
    return module ? module->objectName() : objectName();
}

// A view with a module goes by its info's name; otherwise the form's own name is used.
QString TVexlDBSearchBaseForm::ViewTextsName() const
{
    TVexlDBDataViewInfo *info = Get_Info();
    return info && info->Module() ? info->Name() : objectName();
}

void TVexlDBSearchBaseForm::ReloadMulti()
{
    TVexlDBDataViewInfo *info = Get_Info();
    // Concerns only multi-document views with a document list: these return to the list's main
    // connection and its original module.
    if (!info || info->SingleDocument || !MultiFormsObj)
        return;
    if (MainConnection != MultiFormsObj->MainConnection)
        MainConnection = MultiFormsObj->MainConnection;
    if (TVexlDBModule *m = info->Module())
        m->SetCurrentModuleVar(MultiFormsObj->OrigModul());
}

void TVexlDBSearchBaseForm::Activated_(bool entered)
{
    TVexlDBDataViewInfo *info = Get_Info();
    if (!DesignModeActive && info) {
        // An activation reloads a single-document view's module; the focus entering the form
        // reloads every view's (a multi-document one also takes its caption).
        if (info->SingleDocument || entered) {
            ReloadModule();
            raise();
        }
        if (!info->SingleDocument) {
            const QString conn = MainConnection ? MainConnection->objectName() : QString();
            const QString module = info->Module() ? info->Module()->objectName() : QString();
            // The caption is built from windowTitle() and written only to the title bar, so
            // repeated activations do not add the module part twice.
            setTitleCaption(this, windowTitle() + QStringLiteral("  ***Module: ") + conn + QLatin1Char('.') + module);
            MultiCaption();
        }
    }
}

bool TVexlDBSearchBaseForm::event(QEvent *e)
{
    // Only a form that is a window of its own is activated; one inside another window is entered.
    if (e->type() == QEvent::WindowActivate && isWindow()) {
        // The plain title is put back first; Activated_ adds the module part again for a
        // multi-document view.
        setTitleCaption(this, windowTitle());
        const bool r = TVexlTitleForm::event(e);
        if (ShutdownUnderWay)
            BlockControls();
        SetHasFocus(true);
        Activated_();
        TVexlDBDataViewInfo *info = Get_Info();
        if (info && info->IsCustomForm)
            // The server's refusal is told as any other failure is; the activation is done.
            RunGuarded([info] {
                CallCodeProcedure(info->Tag, QStringLiteral("PKG_CUSTOMFORM.SetCodCustom"),
                                  info->Module() ? info->Module()->SQLConnection() : nullptr);
            }, this);
        return r;
    }
    if (VexlMessageOf(e) == WM_VEXL_FORMCLOSED) {
        // The base class handles the message first, because DocumentClosed deletes the edit form
        // that the message names.
        const bool r = TVexlTitleForm::event(e);
        if (!m_destroying)
            DocumentClosed(reinterpret_cast<QWidget *>(static_cast<TVexlMessageEvent *>(e)->WParam));
        return r;
    }
    return TVexlTitleForm::event(e);
}

void TVexlDBSearchBaseForm::contextMenuEvent(QContextMenuEvent *e)
{
    // The request reaches the form from the control under the pointer when that control has no
    // menu of its own. While translations are edited the right press has opened the translation of
    // the control under the pointer: the request that follows it opens nothing more.
    if (TranslationEditMode) {
        // Accepting ends the request here. Left ignored, Qt would offer it to the parent widget.
        e->accept();
        return;
    }
    if (!PopupMenu) {
        e->ignore();
        return;
    }
    PopupMenu->popup(e->globalPos());
    e->accept();
}

void TVexlDBSearchBaseForm::ResortBySortedColumn()
{
    if (!FBaseGrid)
        return;
    // The sort way goes through 0 so that setting the old one counts as a change and the sorting
    // is done anew.
    if (TVexlDBColumn *c = FBaseGrid->SortedColumn()) {
        const int way = c->SortedWay();
        c->SetSortedWay(0);
        c->SetSortedWay(way);
        FBaseGrid->viewport()->update();
    }
}

void TVexlDBSearchBaseForm::BindBeforeRefreshView()
{
    if (!FBaseGrid)
        return;
    TVexlDBDataViewInfo *info = Get_Info();
    // The handler is copied at this moment, so a later change in the info needs another call. A
    // view without one clears what an earlier view had set.
    if (info && info->BeforeRefreshView)
        FBaseGrid->BeforeRefreshView = [handler = info->BeforeRefreshView](TVexlDataSet *ds) { handler(ds); };
    else
        FBaseGrid->BeforeRefreshView = nullptr;
}

void TVexlDBSearchBaseForm::SortByFirstColumn()
{
    TVexlDataSet *view = _View();
    if (!FBaseGrid || !view || FBaseGrid->ColumnCount() == 0)
        return;
    TVexlDBColumn *first = FBaseGrid->Column(0);
    // A column without a field cannot be sorted by and is left alone.
    if (first->Field())
        SortDataSetByField(view, first->FieldName(), first->SortedWay() == 2);
}

void TVexlDBSearchBaseForm::ColumnVisibilityClick(QObject *item)
{
    if (!FBaseGrid || RightDenied(QStringLiteral("CONFIGVIEW"), QStringLiteral("@")))
        return;
    FBaseGrid->AratacoloaneClick(item);
    // Stored at once and not only at closing, so the choice is kept even if the form is not closed
    // normally.
    SaveConfig();
}

// closeForm must not be empty, as the reset item calls it without a test. The items act on this
// form, so the menu must not outlive it.
void TVexlDBSearchBaseForm::AddLayoutMenuItems(QMenu *menu, std::function<void()> closeForm)
{
    QAction *columns = AddNamedMenuItem(menu, "Aratacoloane1", QStringLiteral("Vizibilitate coloane"));
    SetWidgetTag(columns, 999);
    OnTriggered(columns, [this, columns] { ColumnVisibilityClick(columns); });
    OnTriggered(AddNamedMenuItem(menu, "Importconfigurari1", QStringLiteral("Import configurari")), [this] {
        if (FBaseGrid)
            FBaseGrid->ImportconfigurariClick();
    });
    OnTriggered(AddNamedMenuItem(menu, "Resetconfigurari1", QStringLiteral("Reset configurari")),
                [this, closeForm = std::move(closeForm)] {
                    // Set before closing, so that the closing code already finds the flag.
                    DropConfig = true;
                    closeForm();
                });
}

void TVexlDBSearchBaseForm::TraceDeniedRights(bool withDelete)
{
    TVexlDBDataViewInfo *info = Get_Info();
    if (!info)
        return;
    const struct {
        unsigned mode;
        const char *name;
    } rights[] = {{eoDelete, "Delete:"}, {eoAdd, "Add:"}, {eoView, "View:"}, {eoEdit, "Edit:"}};
    // A right is denied when its bit is missing from EditMode. With only eoView and eoEdit set,
    // "Delete:" and "Add:" are traced, and the first of them only if withDelete is true.
    for (const auto &r : rights)
        if ((withDelete || r.mode != eoDelete) && !(info->EditMode & r.mode))
            TraceLineP(QLatin1String(r.name), QStringLiteral(" denied"));
}

void TVexlDBSearchBaseForm::DocumentClosed(QWidget *editWidget)
{
    // The message carries a bare pointer: the edit form may be gone by the time it arrives.
    if (!editWidget || !QApplication::allWidgets().contains(editWidget))
        return;
    auto *form = qobject_cast<TVexlDBEditForm *>(editWidget);
    auto *item = form ? qobject_cast<TMultiFormsItem *>(form->MultiFormItem.data()) : nullptr;
    if (!item)
        return;
    // The connection and the module are copied out, and the list as well further down, because the
    // item is deleted before they are used.
    TVexlSQLConnection *connection = item->Connection;
    TVexlDBModule *itemModule = item->Modul;
    // The document's own connection and module are made current, so that the closing below runs
    // with them.
    MainConnection = connection;
    TVexlDBDataViewInfo *info = Get_Info();
    if (info && info->Module())
        info->Module()->SetCurrentModuleVar(itemModule);
    TMultiFormsObj *list = item->Owner();
    delete item;
    // The data set is closed while the form that holds its source still exists.
    if (form->MainSource() && form->MainSource()->DataSet())
        form->MainSource()->DataSet()->Close();
    delete form;
    // Released only after the form that used the module is gone.
    if (itemModule)
        TVexlDBModule::ReleaseModule(itemModule);
    // Last of all the pooled connection is marked free, when no part of the document needs it any
    // more. A connection that is not from the pool is left as it is.
    if (auto *pooled = qobject_cast<TConnectionInstance *>(connection)) {
        pooled->MultiDocument = false;
        pooled->Busy = false;
    }
    if (list)
        list->SetNextForm();
}

// What a window's activation does in event is done here for a form inside another window. Passing
// true reloads the module of multi-document views as well.
void TVexlDBSearchBaseForm::CMEnter()
{
    setTitleCaption(this, windowTitle());
    TVexlTitleForm::CMEnter();
    if (ShutdownUnderWay)
        BlockControls();
    SetHasFocus(true);
    Activated_(true);
}

void TVexlDBSearchBaseForm::CMExit()
{
    SetHasFocus(false);
}

void TVexlDBSearchBaseForm::ParentNotified()
{
    QWidget *parent = parentWidget();
    if (isWindow() || !parent)
        return;
    QWidget *top = nullptr;
    // Qt keeps sibling widgets in stacking order and raise() moves one to the end, so the last
    // visible child is the one on top.
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->isVisible())
            top = w;
    if (top != this)
        raise();
    if (ShutdownUnderWay)
        BlockControls();
}

void TVexlDBSearchBaseForm::CloseBase()
{
    // The view is detached first, so that its later changes no longer reach the controls of a
    // closed form.
    FBaseDS->SetDataSet(nullptr);
    if (auto *main = qobject_cast<TVexlMainWnd *>(parentWidget()))
        main->RemoveChild(this);
}

void TVexlDBSearchBaseForm::closeEvent(QCloseEvent *e)
{
    CloseBase();
    TVexlTitleForm::closeEvent(e);
}

namespace {
// Runs its step after a mouse button is released on the watched widget while touch input is on.
class TTouchClickWatcher : public QObject {
public:
    TTouchClickWatcher(QObject *owner, std::function<void()> step) : QObject(owner), m_step(std::move(step)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The step is queued, so the widget handles the release itself before it runs. With the
        // form as its context, a step still waiting is dropped when the form is destroyed.
        if (e->type() == QEvent::MouseButtonRelease && TouchInputActive && m_step)
            QMetaObject::invokeMethod(parent(), m_step, Qt::QueuedConnection);
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_step;
};
} // namespace

void TVexlDBSearchBaseForm::OnTouchClick(QWidget *target, std::function<void()> step)
{
    // Each call installs another watcher, so it should be made once per target, or the step runs
    // several times for one touch. The watcher belongs to the form and not to the target.
    target->installEventFilter(new TTouchClickWatcher(this, [this, step] { RunGuarded(step, this); }));
}

int TVexlDBSearchBaseForm::ShowTouchPad(int aCazCuloare, QWidget *grid, QWidget *filter, bool canAdd, bool canView)
{
    // Answers -1 without opening anything when the form is not activated or the pad is already on
    // screen.
    if (!Activated || (DBAlphaKeysForm && DBAlphaKeysForm->isVisible()))
        return -1;
    // The letters tell the pad which actions to offer: "AD" for a user who may add and view, "A"
    // or "D" for one of them, and an empty text for neither.
    QString actions;
    if (canAdd)
        actions += QLatin1Char('A');
    if (canView)
        actions += QLatin1Char('D');
    return TFrmDBAlphaKeys::ExecuteDB(false, aCazCuloare, grid, filter, nullptr, QString(), actions, this, false, QString(),
                                      nullptr);
}

// Ends a delete the way finishEdit ends an edit. As a destructor it also runs when the step
// throws.
TVexlDBSearchBaseForm::TTableStepEnd::~TTableStepEnd()
{
    if (f->Table())
        f->Table()->Close();
    f->EnableButtons();
    f->FreeEditForm();
    SetDefaultCursor();
}

void TVexlDBSearchBaseForm::GridDeleteRecords()
{
    bool deleted = false;
    GridDeleteCurrentRecord(deleted);
}

// deleted stays false when the delete is refused, when the user says no and when NetDelete throws,
// so callers can rely on it even if no exception reaches them.
void TVexlDBSearchBaseForm::GridDeleteCurrentRecord(bool &deleted)
{
    deleted = false;
    TVexlDBDataViewProps *props = View();
    TVexlDBDataViewInfo *info = _Info();
    if (!props || !info)
        return;
    // CanDeleteRecord may refuse for other reasons than the right. Those are only traced, and the
    // message is shown just for a missing eoDelete.
    if (!CanDeleteRecord()) {
        TraceLine(QStringLiteral("Delete refused: ") + info->Name());
        // A user without the delete right is told so, as by the view's own delete by code.
        if (!(info->EditMode & eoDelete))
            ShowAccessDenied(QStringLiteral("?Delete? ") + info->PermissionName, QString());
        return;
    }
    // The marker lets the question remember its answer per view.
    const QString question = QStringLiteral("<UNIC") + info->Caption() + QStringLiteral("UNIC>") +
                             GridText("mlStergiInregistrareaCurentasigur", "Stergi inregistrarea curenta.##SIGUR ?");
    if (!ConfirmYesNo(question))
        return;
    if (info->Module())
        info->Module()->Tag = props->Tag;
    SetWaitCursor();
    // Declared after the refusals, so these leave the table and the buttons untouched. It stands
    // outside the try, so a failure is told before the table is closed.
    const TTableStepEnd done{this};
    try {
        if (TVexlDBTable *table = Table()) {
            table->SetCurrentView(props);
            table->NetDelete();
        }
        deleted = true;
    } catch (const EAbort &) {
        // Already told, or refused on purpose.
    } catch (const std::exception &) {
        ShowErrorMessage(GridText("mlInregistrareaNuPoateFiStearsa", "Inregistrarea nu poate fi stearsa !"));
        throw;
    }
}

void TVexlDBSearchBaseForm::SaveConfigOnClose(bool dropStore)
{
    try {
        SaveConfig();
    } catch (const std::exception &ex) {
        // A layout that cannot be stored must not stop the form from closing, so the failure is
        // traced and goes no further.
        TraceLine(QStringLiteral("Layout ") + SaveName + QStringLiteral(": ") + QString::fromUtf8(ex.what()));
    }
    // The store is removed after the saving, which would otherwise create it again. The next
    // opening then finds no layout and uses the defaults. Without a SaveName the path would be the
    // folder itself.
    if (dropStore && !SaveName.isEmpty())
        QFile::remove(ConfigFolder + SaveName);
}

// Records a click for the script in two steps, first the keys that find the record, then the
// button. The grid must not be null while a script is recorded.
void TVexlDBSearchBaseForm::RecordButtonClick(TVexlDBSearchGrid *grid, QAbstractButton *button, bool takeCode,
                                              bool dropEnter)
{
    if (!ScriptRecording)
        return;
    // Replaying types the record's code into the grid, which finds it, then clicks.
    if (takeCode && grid->ColumnCount() > 0 && grid->Column(0)->Field())
        grid->KeysBuffer = grid->Column(0)->Field()->AsString();
    // Drops a recorded Enter, so the replay types the code without it and leaves the action to the
    // button.
    if (dropEnter)
        grid->KeysBuffer.remove(QStringLiteral("[Enter]"));
    grid->AddWiz();
    if (auto *pb = qobject_cast<TVexlPushButtonBase *>(button)) {
        // The button normally keeps silent because its FaraAddWiz flag is set, as the form records
        // for it. The flag is lifted for this one call and put back at the end of the block, also
        // when AddWiz throws.
        const QScopedValueRollback<bool> own(pb->FaraAddWiz, false);
        pb->AddWiz();
    }
}
