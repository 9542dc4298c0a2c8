/*
 * Edits one document at a time through a server work table. SP_GOTORECORD fills that table for the
 * master record, its rows are read and edited with cached updates, ApplyCachedUpdates writes the
 * changes back, and SP_POSTRECORDS turns the work rows into the stored document. The Net methods
 * drive this cycle and move m_netState between inactive, browse, edit and insert, which decides
 * what saving, cancelling and moving do. Transactions are opened through begin and commit on
 * PostgreSQL only; on Oracle those calls do nothing. The clones share the table's row store, so
 * they must be synchronised whenever rows are read again.
 */
#include "VexlDBTable.h"

#include "VexlDBDataView.h"

#include <QScopeGuard>

#include <climits>

#include "DbUtils.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProcAnaliza.h"
#include "SettingsFiles.h"
#include "SqlProperty.h"
#include "SqlText.h"
#include "StringRoutines.h"
#include "Trace.h"
#include "VexlDBStoredProc.h"
#include "VexlGlobalException.h"
#include "VexlSqlConnection.h"

// The position in this array is also the index into m_procs and m_procNames, which the tsp
// constants address; reordering entries would make a call run another procedure.
const std::array<TVexlDBTableSPStruc, 6> VexlDBTableSPs = {{{"SP_GOTORECORD", 1},
                                                            {"SP_CLEARTABLE", 1},
                                                            {"SP_LOCKRECORD", 1},
                                                            {"SP_DELETERECORD", 1},
                                                            {"SP_INSERTRECORD", 0},
                                                            {"SP_POSTRECORDS", 2}}};
bool SuppressNetEvents = false;
QStringList *TablesInEdit = nullptr;
std::function<void()> AfterViewRecordEdit;
bool OldCommitUpdate = false;
bool FastApplyUpdates = true;
bool TestNetPost = false;
// The change audit of the framework, unless a host puts its own writer here.
std::function<void(const QString &, qint64)> NotifyModif = WriteAuditRows;

// Switches are read from the presence of files beside the executable. FastApplyUpdates is
// inverted: batches are on unless its file exists.
void ReadApplyUpdatesMarkers()
{
    OldCommitUpdate = FileExistsInExeDir(QStringLiteral("OldCommitUpdate.dat"));
    FastApplyUpdates = !FileExistsInExeDir(QStringLiteral("SkipFastApplyUpdates.dat"));
    TestNetPost = FileExistsInExeDir(QStringLiteral("TestNetPost.dat"));
}

void TFieldDefList::AddField(const QString &FieldName, TFieldType FieldType, int Size, int Precision)
{
    TFieldDef d;
    d.name = FieldName;
    d.type = FieldType;
    d.size = Size;
    d.precision = Precision;
    m_items.append(d);
}

// Works on copies, so the list itself keeps the types it was given. SmallInt is widened to Integer
// and Date to DateTime; a type not named in the switch is left out without an error.
QVector<TFieldDef> TFieldDefList::FieldsToAdd() const
{
    QVector<TFieldDef> out;
    for (TFieldDef d : m_items) {
        switch (d.type) {
        case TFieldType::String: break;
        case TFieldType::SmallInt:
        case TFieldType::Integer: d.type = TFieldType::Integer; break;
        case TFieldType::Float: break;
        case TFieldType::Date:
        case TFieldType::DateTime: d.type = TFieldType::DateTime; break;
        case TFieldType::Decimal: break;
        default: continue;
        }
        out << d;
    }
    return out;
}

// Cached updates are what let edits gather in the change log until ApplyCachedUpdates sends them.
// The six procedures are children of the table and live as long as it does.
TVexlDBTable::TVexlDBTable(QObject *owner) : TVexlDBSQLTable(owner)
{
    CachedUpdates = true;
    for (int k = 0; k < 6; ++k) {
        m_procs[k] = new TVexlDBStoredProc(this);
        m_procNames[k] = QLatin1String(VexlDBTableSPs[k].SPName);
    }
    OnReconcileError = [this](TVexlDBSQLTable *, const TChangeLogEntry &change, const VexlException &error, TReconcileAction &action) {
        reconcileError(change, error, action);
    };
}

TVexlDBTable::~TVexlDBTable()
{
    // Whoever listened may be gone already: a table being destroyed tells nobody.
    OnNetStateChange = nullptr;
    Close();
    // Harmless after a close that already released them: the guarded pointers are then null, and
    // deleting null does nothing.
    delete m_clone.data();
    delete m_clone1.data();
}

// Without a view the form identifier falls back to 1.
int TVexlDBTable::ParentFormIdent() const
{
    if (auto *props = qobject_cast<TVexlDBDataViewProps *>(m_currentView.data()))
        return props->FormIdent();
    return 1;
}

QObject *TVexlDBTable::CurrentEditForm() const
{
    if (auto *props = qobject_cast<TVexlDBDataViewProps *>(m_currentView.data()))
        return props->EditForm();
    return nullptr;
}

// A level set explicitly wins; -1 means unset. Otherwise it is the master's level plus one: a root
// without a level gives -1, its detail 0 and the detail's own detail 1. A table that is its own
// master is excluded, as it would recurse forever.
int TVexlDBTable::Level() const
{
    if (m_level != -1)
        return m_level;
    if (MasterSource)
        if (auto *master = qobject_cast<TVexlDBTable *>(MasterSource->DataSet()); master && master != this)
            return master->Level() + 1;
    return -1;
}

namespace {
// The table that leaves the slot serves no more as an extension; the one that takes it does.
void setExtension(QPointer<TVexlDBTable> &slot, TVexlDBTable *value)
{
    // Cleared before the new value is marked, so putting the same table in the slot again leaves
    // it marked.
    if (slot)
        slot->isCustomTable = false;
    slot = value;
    if (value)
        value->isCustomTable = true;
}
} // namespace

void TVexlDBTable::SetTblExtensie(TVexlDBTable *value)
{
    setExtension(m_tblExtensie, value);
}

void TVexlDBTable::SetTblExtensieSec(TVexlDBTable *value)
{
    setExtension(m_tblExtensieSec, value);
}

// During an open the net state is still inactive, so m_opening exempts that phase from the check.
void TVexlDBTable::checkActive() const
{
    // A work table is no use before its first document is loaded or after it closed.
    if (!Active() || (m_netState == TVexlDBNetState::dsNetInactive && !m_opening))
        throw VexlException(QStringLiteral("NetDatasetClosed"));
}

// Only a clone made with keys has InitCloneKeys run on the rows inserted through it.
TVexlDataSet *TVexlDBTable::makeClone(bool withKeys)
{
    TVexlDataSet *c = CloneCursor(this);
    c->CachedUpdates = true;
    if (withKeys)
        c->AfterInsert = [this](TVexlDataSet *ds) { InitCloneKeys(ds); };
    return c;
}

// Created at first use and kept until ReleaseClone. While the table is closed and no clone exists
// the result is null, so callers must check it.
TVexlDataSet *TVexlDBTable::Clone()
{
    if (!m_clone && Active())
        m_clone = makeClone(true);
    return m_clone;
}

// The second clone, whose inserted rows get no keys from this table.
TVexlDataSet *TVexlDBTable::Clone1()
{
    if (!m_clone1 && Active())
        m_clone1 = makeClone(false);
    return m_clone1;
}

// Needed after each re-read or apply; otherwise a clone would go on showing the former store or a
// stale filter result.
void TVexlDBTable::SyncClones()
{
    if (!Active())
        return;
    for (TVexlDataSet *c : {m_clone.data(), m_clone1.data()}) {
        if (!c)
            continue;
        // Rows read again are a new store: the clone moves onto it; otherwise it only looks again.
        if (c->Store() != Store())
            c->ReplaceRows(Store());
        else
            c->Refilter();
    }
}

// First of four steps for carrying clones over a rebuild: save, ReleaseClone, RealocaClone,
// RestoreStateClone. It reads the live clones, so it has to come before the release. A clone that
// does not exist is recorded as such, which stops the later steps from making one.
void TVexlDBTable::SaveStateClone()
{
    const auto save = [](TVexlDataSet *c, TCloneState &st) {
        st = TCloneState();
        if (!c)
            return;
        st.exists = true;
        st.indexDefs = c->IndexDefs;
        st.indexName = c->IndexName();
        st.indexFieldNames = c->IndexFieldNames();
        st.filter = c->FilterRecord();
        st.filtered = c->Filtered();
    };
    save(m_clone, m_cloneState);
    save(m_clone1, m_clone1State);
}

void TVexlDBTable::ReleaseClone()
{
    delete m_clone.data();
    delete m_clone1.data();
}

// Recreates just the clones that existed when the state was saved. The table must be open, or
// nothing is created.
void TVexlDBTable::RealocaClone()
{
    if (m_cloneState.exists)
        Clone();
    if (m_clone1State.exists)
        Clone1();
}

void TVexlDBTable::RestoreStateClone()
{
    const auto restore = [](TVexlDataSet *c, const TCloneState &st) {
        if (!c || !st.exists)
            return;
        // Definitions go in first, since the index name set next refers to one of them.
        c->IndexDefs = st.indexDefs;
        // A named index takes precedence; the field list is applied only when no name was saved.
        if (!st.indexName.isEmpty())
            c->SetIndexName(st.indexName);
        else
            c->SetIndexFieldNames(st.indexFieldNames);
        c->SetFilterRecord(st.filter);
        c->SetFiltered(st.filtered);
    };
    restore(m_clone, m_cloneState);
    restore(m_clone1, m_clone1State);
}

void TVexlDBTable::RefreshRows()
{
    ReadRowsAgain();
    SyncClones();
}

// Widens the server's rows with the columns the host asked for and remembers how many came from
// the server. With 10 server columns and 2 added ones the store has 12, and m_serverFields stays
// 10.
std::shared_ptr<TRowStore> TVexlDBTable::AdaptRows(std::shared_ptr<TRowStore> rows)
{
    m_serverFields = rows ? rows->columnCount() : -1;
    if (!rows || m_addedFields.isEmpty())
        return rows;
    // The added fields are columns of the data set only: null in every row read, never sent back.
    QVector<TFieldDef> defs = rows->defs();
    defs += m_addedFields;
    auto wide = std::make_shared<TRowStore>(defs);
    wide->reserve(rows->rowCount());
    for (int r = 0; r < rows->rowCount(); ++r) {
        const int row = wide->appendRow();
        for (int c = 0; c < rows->columnCount(); ++c)
            if (!rows->isNull(r, c))
                wide->setValue(row, c, rows->value(r, c));
        // The deleted mark is stored apart from the values, so it must be copied too or a deleted
        // row would reappear.
        if (rows->isDeleted(r))
            wide->setDeleted(row, true);
    }
    return wide;
}

// The number of leading fields that exist on the server. Added columns sit behind them, so 10 of
// 12 fields are written; when the server count is unknown (-1) every field counts.
int TVexlDBTable::UpdatableFieldCount() const
{
    return m_serverFields >= 0 && m_serverFields < FieldCount() ? m_serverFields : FieldCount();
}

// Limits how many changes wait in memory: with MaxCachedChanges at 500, the post that brings the
// log to 500 sends them. Zero or a negative value turns this off.
void TVexlDBTable::Post()
{
    TVexlDBSQLTable::Post();
    if (MaxCachedChanges > 0 && ChangeCount() >= MaxCachedChanges)
        ApplyCachedUpdates();
}

void TVexlDBTable::reconcileError(const TChangeLogEntry &change, const VexlException &error, TReconcileAction &action)
{
    // A row the server refused is undone; one that was changed meanwhile on the server keeps the
    // user's change, told so, until the document is read again.
    action = dynamic_cast<const ERowNotReached *>(&error) ? TReconcileAction::Skip : TReconcileAction::Cancel;
    QString key;
    // A deleted row is identified by its old values; the others by the first column as it stands
    // in the store.
    if (change.kind == TUpdateKind::Deleted)
        key = change.oldValues.value(0).toString();
    else if (Store() && Store()->columnCount() > 0)
        key = Store()->value(change.row, 0).toString();
    MessageDialog(FormatText(DbText("mlEroareApplyupdatesSSS"),
                             {FieldCount() > 0 ? Fields(0)->FieldName() : QString(), key, conn()->Mask(error.message())}),
                  QString(), mtError, btn(mbOK), mbOK, -1);
}

void TVexlDBTable::SetCurrentView(QObject *value)
{
    if (!value) {
        // The hooks are cleared only when a view was attached, so hooks installed by other code
        // without a view stay in place.
        if (m_currentView) {
            MasterRecordSource = nullptr;
            RefreshViewRecord = nullptr;
        }
        m_currentView = nullptr;
        CurrentViewDataset = nullptr;
        return;
    }
    // Checked before anything is assigned, so a wrong object throws and leaves the current view as
    // it was.
    auto *props = qobject_cast<TVexlDBDataViewProps *>(value);
    if (!props)
        throw VexlException(QStringLiteral("Dataset is not a TVexlDBDataViewProps!"));
    m_currentView = props;
    CurrentViewDataset = props->View();
    if (props->Info())
        PackageName = props->Info()->Package;
    // The hooks hold a guarded pointer because the view may be destroyed before the table. The
    // record code is then -1 and a refresh does nothing.
    QPointer<TVexlDBDataViewProps> p(props);
    MasterRecordSource = [p]() -> qint64 { return p ? p->CrtRecCod() : -1; };
    RefreshViewRecord = [p](qint64 recId, bool add) {
        if (p)
            p->RefreshCrtRecord(recId, add);
    };
}

// Closing comes first because InternalClose puts back the name held before the open, which would
// overwrite the new one.
void TVexlDBTable::SetTableName(const QString &name)
{
    if (Active())
        Close();
    m_tableName = name;
}

// Gives the document table behind a work table: "VEXL.TMP_DOC" yields "DOC". A name without the
// TMP_ prefix after its schema yields an empty string.
QString TVexlDBTable::NumeTabla() const
{
    QString n = m_tableName.toUpper();
    const int dot = n.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        n = n.mid(dot + 1);
    return n.startsWith(QLatin1String("TMP_")) ? n.mid(4) : QString();
}

// The table's own connection if it has one, else the main one; it never returns null.
TVexlSQLConnection *TVexlDBTable::conn() const
{
    TVexlSQLConnection *c = Connection() ? Connection() : MainConnection;
    if (!c)
        throw VexlException(QStringLiteral("DBConnection not initialized!"));
    return c;
}

bool TVexlDBTable::pg() const
{
    return conn()->IsPostgres();
}

// Only PostgreSQL gets an explicit transaction here. On Oracle begin, commit and rollback send
// nothing, so code that must undo work there needs its own means, as the savepoints in
// applyBatches show.
void TVexlDBTable::begin()
{
    if (pg())
        conn()->StartTransaction();
}

void TVexlDBTable::commit()
{
    if (pg())
        conn()->Commit();
}

void TVexlDBTable::rollback()
{
    if (!pg())
        return;
    try {
        conn()->Rollback();
    } catch (const VexlException &) {
        // the failure that made us roll back is the one to report
    }
}

// Suppressible events stay silent while SuppressNetEvents is set; the others fire regardless.
void TVexlDBTable::netEvent(const TDataSetNotify &e, bool suppressible)
{
    if (e && !(suppressible && SuppressNetEvents))
        e(this);
}

// The new state is stored before the listener runs, so a listener that asks the table sees the new
// value. Setting the same state again notifies nobody.
void TVexlDBTable::SetNetState(TVexlDBNetState value)
{
    if (value == m_netState)
        return;
    const TVexlDBNetState old = m_netState;
    m_netState = value;
    if (OnNetStateChange)
        OnNetStateChange(this, old, value);
}

// Posts the current row only if it is being edited or inserted. The guard resets m_insidePost even
// when Post throws.
void TVexlDBTable::postOwnRow()
{
    if (State() != TDataSetState::dsEdit && State() != TDataSetState::dsInsert)
        return;
    m_insidePost = true;
    const auto reset = qScopeGuard([this] { m_insidePost = false; });
    Post();
}

bool TVexlDBTable::GetChanged()
{
    // Asking is no post: the row's checks and events stay for the save, and a new row nobody typed
    // into is no change.
    UpdateRecord();
    // The first test covers rows already posted to the change log, the second the row still being
    // edited.
    return UpdatesPending() || Modified();
}

QString TVexlDBTable::GetStoredProcName(TVexlDBTableSPTypes kind) const
{
    return m_procNames[kind];
}

// Ignored while that procedure is open. The name holds until LoadProcParams next builds all the
// names from PackageName.
void TVexlDBTable::SetStoredProcName(TVexlDBTableSPTypes kind, const QString &name)
{
    if (!m_procs[kind]->Active())
        m_procNames[kind] = name;
}

// Builds the procedure names and binds the procedures to the connection. For package DOC the name
// ends in "DOC.SP_LOCKRECORD" on Oracle and "DOC_SP_LOCKRECORD" on PostgreSQL; SP_CLEARTABLE
// belongs to no package and takes the owner alone.
void TVexlDBTable::LoadProcParams()
{
    TVexlSQLConnection *c = conn();
    const QString owner = c->Admin + QLatin1Char('.');
    for (int k = 0; k < 6; ++k) {
        if (k == tspCLEAR)
            m_procNames[k] = ApplyOwnerPrefix(owner, QStringLiteral("SP_CLEARTABLE"));
        else
            m_procNames[k] = ApplyOwnerPrefix(owner, PackageName) + (c->IsPostgres() ? QStringLiteral("_") : QStringLiteral(".")) +
                             QLatin1String(VexlDBTableSPs[k].SPName);
    }
    // One binding is enough with a single connection; in multi-connection mode it is renewed at
    // each call, since the connection may differ.
    if (!m_loaded || MultiConnectionMode) {
        for (TVexlDBStoredProc *p : m_procs) {
            p->Close();
            p->SetSqlConnection(c);
            p->Unprepare();
        }
        m_loaded = true;
    }
    // CLEAR is ready before a document is read: a work table without it fails here, not later.
    SetClearParams();
}

// Brings a procedure to a callable state whatever changed since its last use. If the names differ
// only through the rewriting in SetProcName, the rewritten name equals the one held and the
// description is kept.
void TVexlDBTable::prepareProc(TVexlDBTableSPTypes kind)
{
    TVexlDBStoredProc *p = m_procs[kind];
    if (p->SqlConnection() != conn())
        p->SetSqlConnection(conn());
    if (p->ProcName() != m_procNames[kind].toUpper().trimmed() || !p->Prepared())
        p->SetProcName(m_procNames[kind]);
    p->Prepare();
}

// Finds the i-th argument while passing over the function result: with parameters RESULT, A and B,
// index 0 is A and index 1 is B. The pointer refers into Params, so it must not be kept across
// another Prepare.
TVexlParam *TVexlDBTable::arg(TVexlDBTableSPTypes kind, int i)
{
    int n = 0;
    for (TVexlParam &p : m_procs[kind]->Params) {
        if (p.ParamType == TParamType::ptResult)
            continue;
        if (n++ == i)
            return &p;
    }
    throw VexlException(QStringLiteral("Procedura %1 nu are parametrul %2").arg(m_procs[kind]->ProcName()).arg(i));
}

void TVexlDBTable::runProc(TVexlDBTableSPTypes kind)
{
    m_procs[kind]->ExecProc();
}

void TVexlDBTable::SetGotoParams()
{
    prepareProc(tspGOTO);
    arg(tspGOTO, 0)->Value = GetMasterRecord();
}

// This procedure takes the work table's name, where GOTO, LOCK and DELETE take the master record.
void TVexlDBTable::SetClearParams()
{
    prepareProc(tspCLEAR);
    arg(tspCLEAR, 0)->Value = m_tableName;
}

void TVexlDBTable::SetLockParams()
{
    prepareProc(tspLOCK);
    arg(tspLOCK, 0)->Value = GetMasterRecord();
}

void TVexlDBTable::SetDeleteParams()
{
    prepareProc(tspDELETE);
    arg(tspDELETE, 0)->Value = GetMasterRecord();
}

// The first argument tells the server whether the document is new (1) or edited (0). The second
// starts at 0 and comes back from the call holding the record's id, which PostRecord reads.
void TVexlDBTable::SetPostParams()
{
    prepareProc(tspPOST);
    if (m_netState == TVexlDBNetState::dsNetInsert)
        arg(tspPOST, 0)->Value = 1;
    else if (m_netState == TVexlDBNetState::dsNetEdit)
        arg(tspPOST, 0)->Value = 0;
    arg(tspPOST, 1)->Value = 0;
}

// Opens without the usual NetRefresh, as NewRecord fills the work table right afterwards. The flag
// is dropped even when the open fails, or the next plain open would load no document.
void TVexlDBTable::OpenForAppend()
{
    if (Active())
        return;
    m_openForAppend = true;
    const auto reset = qScopeGuard([this] { m_openForAppend = false; });
    Open();
}

void TVexlDBTable::InternalOpen()
{
    StartProcTiming(ProcProfiler, QStringLiteral("TVexlDBTable.Open"));
    m_openTimed = true;
    AdoptModuleConnection();
    TVexlSQLConnection *c = conn();
    // The open rewrites m_tableName with the owner, so the name as configured is kept for a failed
    // open and for InternalClose to put back.
    m_tableNameBeforeOpen = m_tableName;
    m_tableName = ReplaceMarker(m_tableName, QStringLiteral("<owner>"), c->Admin);
    // Balanced by the catch block below when this method fails, and by DoAfterOpen when it
    // succeeds.
    DisableControls();
    m_opening = true;
    try {
        PrepareOpen();
        // On Oracle a bare "TMP_DOC" becomes "VEXL.TMP_DOC" for Admin VEXL; on PostgreSQL it stays
        // unqualified.
        if (!c->IsPostgres() && !m_tableName.contains(QLatin1Char('.')))
            m_tableName = c->Admin + QLatin1Char('.') + m_tableName;
        UpdateTableName = m_tableName;
        SetSQL(QStringLiteral("SELECT * FROM ") + m_tableName);
        if (!c->Connected())
            c->SetConnected(true);
        LoadProcParams();
        // The fields the host adds (in-memory, writable) are asked for before the rows arrive.
        m_addedFields.clear();
        // AdaptRows uses m_addedFields to widen the rows, so the list must be complete before the
        // base class opens.
        if (OnAddFields) {
            TFieldDefList list;
            OnAddFields(list);
            m_addedFields = list.FieldsToAdd();
        }
        TVexlDBSQLTable::InternalOpen();
        netEvent(OnCreateIndex, false);
    } catch (...) {
        m_opening = false;
        m_tableName = m_tableNameBeforeOpen;
        EnableControls();
        throw;
    }
}

void TVexlDBTable::DoAfterOpen()
{
    TVexlDBSQLTable::DoAfterOpen();
    IndexDefs.clear();
    // Set before m_opening is cleared, and before NetRefresh, whose checkActive would otherwise
    // refuse an inactive table.
    SetNetState(TVexlDBNetState::dsNetBrowse);
    m_opening = false;
    try {
        // The open so far has read whatever the work table held; this loads the current document
        // into it and reads the rows again.
        if (!m_openForAppend)
            NetRefresh();
        FinishOpen();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    // The recorded time thus includes loading the document, not just the first select.
    stopOpenTiming();
}

void TVexlDBTable::DoOpenFailed()
{
    TVexlDBSQLTable::DoOpenFailed();
    // A failed open is timed too: its time counts and the entry is not left running.
    stopOpenTiming();
}

void TVexlDBTable::stopOpenTiming()
{
    if (!m_openTimed)
        return;
    m_openTimed = false;
    StopProcTiming(ProcProfiler, QStringLiteral("TVexlDBTable.Open"));
}

// Undoes what the open set up: extensions, the qualified name, clones and procedure descriptions.
// The state changes last, so a listener finds the table already taken down.
void TVexlDBTable::InternalClose()
{
    TVexlDBSQLTable::InternalClose();
    IndexDefs.clear();
    SetTblExtensie(nullptr);
    SetTblExtensieSec(nullptr);
    if (!m_tableNameBeforeOpen.isEmpty())
        m_tableName = m_tableNameBeforeOpen;
    ReleaseClone();
    for (TVexlDBStoredProc *p : m_procs)
        p->Unprepare();
    SetNetState(TVexlDBNetState::dsNetInactive);
}

// Empties the work table as best it can: a database failure is swallowed and the caller goes on.
// Do not rely on it to report that the table is empty.
void TVexlDBTable::ClearTable()
{
    try {
        SetClearParams();
        begin();
        runProc(tspCLEAR);
        commit();
    } catch (const VexlException &) {
        rollback(); // an old work table is cleared by the next GOTO anyway
    }
}

// Loads the master record's document: clear the work table, let SP_GOTORECORD fill it, commit,
// then read the rows. The clear must precede the fill, or it would remove the rows just loaded.
// inNetRefresh is set for the whole load and reset on both ways out.
void TVexlDBTable::NetRefresh()
{
    netEvent(BeforeNetRefresh, false);
    inNetRefresh = true;
    try {
        begin();
        if (RemotePostRecord && OnRemoteRefreshRecord)
            OnRemoteRefreshRecord(this, GetMasterRecord());
        ClearTable();
        SetGotoParams();
        runProc(tspGOTO);
        commit();
        // With RunOnThread set the call above pumps messages, so a handler may have closed the
        // table; this stops the refresh before it reads rows.
        checkActive();
        RefreshRows();
    } catch (...) {
        inNetRefresh = false;
        rollback();
        throw;
    }
    inNetRefresh = false;
    netEvent(AfterNetRefresh, false);
}

// Lets the server create the new document's rows in the emptied work table and then reads them, so
// its defaults and keys arrive as ordinary rows.
void TVexlDBTable::NewRecord()
{
    ClearTable();
    try {
        begin();
        SetInsertParams();
        // Prepare carries values over by parameter name, so what SetInsertParams may have put in
        // this procedure's Params is not lost here.
        prepareProc(tspINSERT);
        runProc(tspINSERT);
        commit();
        inNetRefresh = true;
        RefreshRows();
        inNetRefresh = false;
    } catch (...) {
        inNetRefresh = false;
        rollback();
        throw;
    }
}

// Turns the work table into the stored document. The changes must have been applied before,
// because the server routine sees only what is in that table.
void TVexlDBTable::PostRecord()
{
    m_lastRecId = 0;
    try {
        begin();
        DocumentPostInProgress = true;
        SetPostParams();
        if (RemotePostRecord && OnRemotePostRecord) {
            OnRemotePostRecord(this, m_procs[tspPOST], m_lastRecId);
        } else {
            runProc(tspPOST);
            m_lastRecId = arg(tspPOST, 1)->Value.toLongLong();
            // Runs before the commit, so on PostgreSQL an audit that throws rolls the post back
            // with it.
            if (NotifyModif)
                NotifyModif(m_tableName, m_lastRecId);
        }
        DocumentPostInProgress = false;
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// Details go before the document itself and in the same PostgreSQL transaction, so a failure there
// leaves both in place.
void TVexlDBTable::DeleteRecord()
{
    try {
        begin();
        NetDeleteDetails();
        SetDeleteParams();
        runProc(tspDELETE);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

void TVexlDBTable::LockRecord(bool fakeLock)
{
    // A new record is passed here as a fake lock: it is marked locked without asking the server.
    if (fakeLock || SkipLockRecord) {
        IsLocked = true;
        return;
    }
    TVexlSQLConnection *c = conn();
    if (c->IsPostgres()) {
        QString t = m_tableName.toUpper();
        const int tmp = t.indexOf(QLatin1String("TMP_"));
        // The lock is registered under the document table, not the work table: "TMP_DOC" becomes
        // "DOC". NPARTTR_2 shares the lock of NPARTTR. UnlockRecord derives the name by the same
        // steps, and the two must stay alike or a lock would not be found again.
        if (tmp >= 0)
            t.remove(tmp, 4);
        if (t == QLatin1String("NPARTTR_2"))
            t = QStringLiteral("NPARTTR");
        QString first = FieldCount() > 0 ? Fields(0)->FieldName() : QString();
        // A quote in the field name is doubled so that it does not end the SQL literal.
        first.replace(QLatin1Char('\''), QStringLiteral("''"));
        try {
            c->StartTransaction();
            c->ExecuteDirect(QStringLiteral("BEGIN PERFORM LOCKDOCEDITAT( '%1','%2',%3,%4); END;")
                                 .arg(t, first)
                                 .arg(GetMasterRecord())
                                 .arg(CurrentUserCode));
            c->Commit();
        } catch (const TDriverError &e) {
            rollback();
            // The user reads a plain message, while the exception remains a driver error for
            // handlers that look for one.
            throw e.withMessage(QStringLiteral("Inregistrarea este editata de un alt utilizator"));
        } catch (const VexlException &) {
            rollback();
            throw VexlException(QStringLiteral("Inregistrarea este editata de un alt utilizator"));
        }
        IsLocked = true;
        return;
    }
    // On Oracle the details are locked first, then the document through its own procedure.
    // IsLocked is set only once both have passed.
    NetLockDetails();
    SetLockParams();
    runProc(tspLOCK);
    IsLocked = true;
}

// Does nothing unless a lock is held. When the server call fails IsLocked stays true, so the
// unlock can be tried again.
void TVexlDBTable::UnlockRecord()
{
    if (!IsLocked)
        return;
    TVexlSQLConnection *c = conn();
    if (c->IsPostgres()) {
        QString t = m_tableName.toUpper();
        const int tmp = t.indexOf(QLatin1String("TMP_"));
        if (tmp >= 0)
            t.remove(tmp, 4);
        if (t == QLatin1String("NPARTTR_2"))
            t = QStringLiteral("NPARTTR");
        try {
            c->StartTransaction();
            c->ExecuteDirect(QStringLiteral("BEGIN PERFORM UNLOCKDOCEDITAT('%1',%2,%3); END;").arg(t).arg(GetMasterRecord()).arg(CurrentUserCode));
            c->Commit();
        } catch (...) {
            rollback();
            throw;
        }
    } else {
        NetUnlockDetails();
    }
    IsLocked = false;
}

// Saves an open edit or insert before the table moves to another document. In other states it does
// nothing; a failed save is thrown to the caller, which then stays where it is.
void TVexlDBTable::FinishPendingEdit()
{
    if (m_netState == TVexlDBNetState::dsNetInsert || m_netState == TVexlDBNetState::dsNetEdit) {
        ApplyCachedUpdates();
        NetPost();
    }
}

// Removes the owner from the name, in either case: "VEXL.TMP_DOC" gives "TMP_DOC". The test for an
// empty Admin matters because the prefix would then be a lone dot, and removing it would turn
// "A.B" into "AB".
QString TVexlDBTable::workName() const
{
    QString n = m_tableName;
    const QString prefix = conn()->Admin + QLatin1Char('.');
    const int p = n.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (!conn()->Admin.isEmpty() && p >= 0)
        n.remove(p, int(prefix.size()));
    return n;
}

// Sends the change log as array statements and stops at the first batch that fails, returning
// false. The rows of each batch that succeeded are added to written, which the caller needs on
// Oracle to know what has already been sent.
bool TVexlDBTable::applyBatches(QSet<int> &written)
{
    TVexlSQLConnection *c = conn();
    const bool isPg = c->IsPostgres();
    // With 2500 inserted rows PostgreSQL gets batches of 1000, 1000 and 500, while Oracle gets a
    // single one.
    const int batch = isPg ? 1000 : 10000;
    const QString name = workName();
    const QString qualified = isPg ? name : (name.contains(QLatin1Char('.')) ? name : c->Admin + QLatin1Char('.') + name);
    // Added in-memory columns are excluded; they do not exist in the server's table.
    const int n = UpdatableFieldCount();
    QStringList names, marks;
    for (int i = 0; i < n; ++i) {
        names << Fields(i)->FieldName();
        marks << QStringLiteral(":P%1").arg(i);
    }
    const QString first = names.value(0);
    const QString delSql = QStringLiteral("DELETE FROM ") + (isPg ? name : c->Admin + QLatin1Char('.') + name) +
                           QStringLiteral(" WHERE ") + first + QStringLiteral(" = :P0");
    // No column names are listed, so the values must follow the table's column order. They do
    // because the rows came from SELECT * and added fields stand at the end.
    const QString insSql = QStringLiteral("INSERT INTO ") + (isPg ? name : c->Admin + QLatin1Char('.') + name) + QStringLiteral(" VALUES (") +
                           marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // With fields A, B and C this reads SET (A,B,C) = (SELECT :P0,:P1,:P2 ...) WHERE A=:P3. The
    // key gets a parameter of its own after the values, hence the number n. Oracle needs FROM DUAL
    // for a select without a table.
    const QString updSql = QStringLiteral("UPDATE ") + qualified + QStringLiteral(" SET ") + QStringLiteral("  (  ") +
                           names.join(QLatin1Char(',')) + QLatin1Char(')') + QStringLiteral(" = (SELECT ") + marks.join(QLatin1Char(',')) +
                           (isPg ? QStringLiteral(" )") : QStringLiteral(" FROM DUAL)")) + QLatin1Char('\r') + QStringLiteral("WHERE ") +
                           QLatin1Char('\r') + first + QStringLiteral("=:P%1").arg(n);
    std::shared_ptr<TRowStore> store = Store();
    // Deletions go first so that a new row may reuse the key of a deleted one without meeting it
    // on the server.
    const TUpdateKind phases[] = {TUpdateKind::Deleted, TUpdateKind::Inserted, TUpdateKind::Modified};
    DisableControls();
    bool ok = true;
    for (TUpdateKind kind : phases) {
        // These point into the change log itself, so the log must not change until the loop ends.
        QVector<const TChangeLogEntry *> rows;
        for (const TChangeLogEntry &e : ChangeLog())
            if (e.kind == kind)
                rows << &e;
        for (int from = 0; ok && from < rows.size(); from += batch) {
            QVector<TVexlParams> values;
            for (int r = from; r < qMin(int(rows.size()), from + batch); ++r) {
                const TChangeLogEntry &e = *rows[r];
                // Each parameter has the data type of its field.
                TVexlParams p;
                if (kind == TUpdateKind::Deleted) {
                    // A deleted row is addressed by the key it had when it was read.
                    p.Add(QStringLiteral("P0"), e.oldValues.value(0)).DataType = Fields(0)->DataType();
                } else {
                    for (int i = 0; i < n; ++i)
                        p.Add(QStringLiteral("P%1").arg(i), store->exactValue(e.row, i)).DataType = Fields(i)->DataType();
                    if (kind == TUpdateKind::Modified)
                        p.Add(QStringLiteral("P%1").arg(n), store->exactValue(e.row, 0)).DataType = Fields(0)->DataType();
                }
                values << p;
            }
            const QString &sql = kind == TUpdateKind::Deleted ? delSql : (kind == TUpdateKind::Inserted ? insSql : updSql);
            // Insert batches on PostgreSQL get a transaction level of their own on top of the one
            // opened by ApplyCachedUpdates.
            const bool ownTx = isPg && kind == TUpdateKind::Inserted;
            // Oracle writes an array row by row and keeps what it wrote: a batch that fails is taken
            // back to where it began, so that the rows before it are all it leaves.
            const bool ownSavepoint = !isPg;
            try {
                if (TracingActive())
                    DbTraceSql(sql);
                if (ownTx)
                    c->StartTransaction();
                if (ownSavepoint)
                    c->ActiveDriver()->ExecuteDirect(QStringLiteral("SAVEPOINT VX_APPLY_BATCH"));
                c->ActiveDriver()->ExecuteArray(sql, values);
                if (ownTx)
                    c->Commit();
                // Recorded only after the batch went through, so a row in written has certainly
                // been sent.
                for (int r = from; r < qMin(int(rows.size()), from + batch); ++r)
                    written << rows[r]->row;
            } catch (const VexlException &e) {
                if (ownTx)
                    rollback();
                if (ownSavepoint) {
                    try {
                        c->ActiveDriver()->ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT VX_APPLY_BATCH"));
                    } catch (const VexlException &) {
                        // the batch's own failure is the one to report
                    }
                }
                // Only the batch's first row is named in the trace; the refused row may be a later
                // one.
                const TChangeLogEntry &firstRow = *rows[from];
                const QVariant key = kind == TUpdateKind::Deleted ? firstRow.oldValues.value(0) : store->value(firstRow.row, 0);
                DbTraceLine(first + QStringLiteral(" : ") + key.toString() + QStringLiteral("...") + c->Mask(e.message()) +
                            QStringLiteral(" Eroare Apply updates"));
                ok = false;
            }
        }
        if (!ok)
            break;
    }
    EnableControls();
    return ok;
}

// Sends the pending changes to the work table, in batches or row by row, and throws if some were
// refused. Without pending changes it returns before a transaction is opened.
void TVexlDBTable::ApplyCachedUpdates()
{
    if (!UpdatesPending())
        return;
    begin();
    bool ok = true;
    // A table that names its key fields goes in batches keyed on its first field; one without them,
    // or every table while the batches are switched off, row by row.
    if (!KeyFields.isEmpty() && FastApplyUpdates) {
        QSet<int> written;
        ok = applyBatches(written);
        if (!ok && !pg()) {
            // Oracle keeps the batches that went before the failure (nothing is rolled back there):
            // they leave the change log, or the next save would send them again and double the rows.
            QVector<TChangeLogEntry> &log = Store()->changeLog();
            // On PostgreSQL the rollback further down takes the batches back, so there the log
            // stays whole and the next save sends everything again.
            log.erase(std::remove_if(log.begin(), log.end(), [&](const TChangeLogEntry &e) { return written.contains(e.row); }),
                      log.end());
        }
    } else {
        // Row by row: every refused row goes to the reconcile handler, which undoes it and says so.
        const QString saved = UpdateTableName;
        // The base class writes to the table named here, so the name without its owner is lent for
        // the apply and put back on both ways out.
        UpdateTableName = workName();
        // Oracle keeps the session's work pending (the details written just before, the earlier
        // saves): an apply that fails there takes back only its own rows, from a savepoint, never
        // the whole session's work, whose rows have left the change logs already.
        TVexlSQLConnection *c = conn();
        // Needed only when no transaction is open yet; inside one, the apply is already nested.
        const bool oracleLevel = !pg() && !c->InTransaction();
        if (oracleLevel)
            c->StartTransaction(); // nothing is sent: the apply's own transaction becomes a savepoint
        const auto endOracleLevel = [&] {
            if (oracleLevel && c->InTransaction())
                c->Commit(); // as a successful apply commits: what this apply wrote is taken back already
        };
        try {
            ok = TVexlDBSQLTable::ApplyUpdates(-1) == 0;
        } catch (...) {
            UpdateTableName = saved;
            try {
                endOracleLevel();
            } catch (const VexlException &) {
                // the apply's own failure is the one to report
            }
            rollback();
            throw;
        }
        UpdateTableName = saved;
        endOracleLevel();
    }
    if (!ok) {
        rollback();
        // The document must not be posted from an incomplete work table, so one refused row fails
        // the whole save.
        throw VexlException(QStringLiteral("NetUpdateRecord error"));
    }
    // What reached the work table leaves the change log on both servers: sent twice, rows would double.
    CommitUpdates();
    commit();
    SyncClones();
}

// Starts editing the loaded document; already editing or inserting, it does nothing beyond the
// first event. The lock comes before Edit, so a record held by someone else throws here and the
// table stays in browse.
void TVexlDBTable::NetEdit()
{
    netEvent(BeforeNetEdit, true);
    if (m_netState == TVexlDBNetState::dsNetInsert || m_netState == TVexlDBNetState::dsNetEdit)
        return;
    try {
        FinishPendingEdit();
    } catch (const VexlException &) {
        return;
    }
    LockRecord(false);
    Edit();
    SetNetState(TVexlDBNetState::dsNetEdit);
    netEvent(AfterNetEdit, true);
}

// Saves the document in a fixed order: details, the current row, the cached changes, then the
// server's post. Each step relies on the one before, since the post reads the work table.
// Afterwards the document is loaded again, which brings in what the server computed.
void TVexlDBTable::NetPost()
{
    netEvent(BeforeNetPost, true);
    if (m_netState != TVexlDBNetState::dsNetInsert && m_netState != TVexlDBNetState::dsNetEdit)
        throw VexlException(QStringLiteral("Database not in edit/insert mode"));
    NetPostDetails();
    // A save that fails leaves the record in edit with what the user typed, so that it can be saved
    // again or given up; a change that did not reach the work table fails it as much as the post.
    const auto backToEdit = [this] {
        // An empty table or one still in edit is left alone; Edit is called only when the failed
        // step had already posted the row.
        if (State() == TDataSetState::dsBrowse && !IsEmpty())
            Edit();
    };
    try {
        postOwnRow();
        ApplyCachedUpdates();
    } catch (...) {
        backToEdit();
        throw;
    }
    if (IsLocked)
        UnlockRecord();
    try {
        PostRecord();
    } catch (...) {
        backToEdit();
        throw;
    }
    // Done while m_lastRecId still names the record just saved, so the view can show its new
    // values.
    if (RefreshViewRecord)
        RefreshViewRecord(m_lastRecId, false);
    SetNetState(TVexlDBNetState::dsNetBrowse);
    NetRefresh();
    // The event is skipped when no master record is selected, as there is no saved document to
    // point at.
    if (GetMasterRecord() != 0)
        netEvent(AfterNetPost, true);
}

// Deletes the current document on the server and then takes it out of the work table and the view.
// It refuses while this table holds the lock, that is, during an edit.
void TVexlDBTable::NetDelete()
{
    netEvent(BeforeNetDelete, false);
    if (IsLocked)
        throw VexlException(QStringLiteral("Record Locked"));
    // The table may never have been opened, so the procedures may still lack names and a
    // connection.
    LoadProcParams();
    DeleteRecord();
    if (m_netState != TVexlDBNetState::dsNetInactive)
        ClearTable();
    if (Active())
        RefreshRows();
    if (CurrentViewDataset && CurrentViewDataset->Active() && !CurrentViewDataset->IsEmpty()) {
        // An SQL view is read-only to its user, yet the document is gone from the server: its row
        // leaves the view's own rows all the same (nothing is sent for it).
        TVexlDataSet *view = CurrentViewDataset;
        const bool readOnly = view->ReadOnly;
        view->ReadOnly = false;
        const auto restore = qScopeGuard([view, readOnly] { view->ReadOnly = readOnly; });
        view->Delete();
    } else if (RefreshViewRecord)
        RefreshViewRecord(m_lastRecId, false);
    netEvent(AfterNetDelete, false);
}

// Gives up an edit or insert; in other states it stops after the first event.
void TVexlDBTable::NetCancel()
{
    netEvent(BeforeNetCancel, false);
    if (m_netState != TVexlDBNetState::dsNetInsert && m_netState != TVexlDBNetState::dsNetEdit)
        return;
    NetCancelDetails();
    // Cancel drops only the row being typed; the rows already posted to the change log go with
    // CancelUpdates below.
    Cancel();
    if (NotifyModif && FieldCount() > 0)
        NotifyModif(m_tableName, Fields(0)->AsLargeInt());
    CancelUpdates();
    if (IsLocked)
        UnlockRecord();
    const TVexlDBNetState old = m_netState;
    SetNetState(TVexlDBNetState::dsNetBrowse);
    // An edited document still exists on the server and is loaded again. After an abandoned insert
    // there is none to load.
    if (old == TVexlDBNetState::dsNetEdit)
        NetRefresh();
    netEvent(AfterNetCancel, false);
}

// Starts a new document. If the pending edit cannot be saved it returns quietly and the user stays
// on that record. Otherwise the table is opened without loading a document, the server creates the
// new rows, and editing begins on them.
void TVexlDBTable::NetAppend()
{
    inAppend = true;
    netEvent(BeforeNetAppend, false);
    try {
        try {
            FinishPendingEdit();
        } catch (const VexlException &) {
            inAppend = false;
            return;
        }
        OpenForAppend();
        NewRecord();
        LockRecord(true);
        // The new row already exists in the work table, so the data set edits it rather than
        // inserting another. The net state is what marks the document as new, and SetPostParams
        // later sends 1 because of it.
        Edit();
        SetNetState(TVexlDBNetState::dsNetInsert);
        fire(OnNewRecord);
        netEvent(AfterNetAppend, false);
    } catch (...) {
        inAppend = false;
        inNetRefresh = false;
        throw;
    }
    inNetRefresh = false;
    inAppend = false;
}

// Shared by the four moves, which pass the step as a member pointer. The pending edit is saved
// first, and a failed save cancels the move. The view's cursor then moves, and NetRefresh loads
// the document it now points at.
void TVexlDBTable::netMove(void (TVexlDataSet::*step)())
{
    try {
        FinishPendingEdit();
    } catch (const VexlException &) {
        return;
    }
    if (CurrentViewDataset)
        (CurrentViewDataset->*step)();
    NetRefresh();
}

void TVexlDBTable::NetFirst()
{
    netMove(&TVexlDataSet::First);
}

void TVexlDBTable::NetLast()
{
    netMove(&TVexlDataSet::Last);
}

void TVexlDBTable::NetNext()
{
    netMove(&TVexlDataSet::Next);
}

void TVexlDBTable::NetPrev()
{
    netMove(&TVexlDataSet::Prior);
}
