#include "VexlDBMasterTable.h"

#include "DbUtils.h"
#include "VexlException.h"
#include "LocalSql.h"
#include "MessageDialog.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

// ---------------------------------------------------------------- master

TVexlDBMasterTable::TVexlDBMasterTable(QObject *owner) : TVexlDBTable(owner) {}

TVexlDBMasterTable::~TVexlDBMasterTable()
{
    Close();
    for (const auto &d : m_details)
        if (d)
            d->SetMasterTable(nullptr);
}

TVexlDBDetailTable *TVexlDBMasterTable::GetDetail(int index) const
{
    return index >= 0 && index < m_details.size() ? m_details[index].data() : nullptr;
}

void TVexlDBMasterTable::AddDetail(TVexlDBDetailTable *item)
{
    if (!item)
        return;
    for (const auto &d : m_details)
        if (d == item)
            return;
    m_details.append(item);
}

void TVexlDBMasterTable::ReleaseDetail(int index)
{
    if (TVexlDBDetailTable *d = GetDetail(index)) {
        m_details[index] = nullptr;
        delete d;
    }
}

void TVexlDBMasterTable::ReleaseDetail(TVexlDBDetailTable *detail)
{
    for (int i = 0; i < m_details.size(); ++i)
        if (m_details[i] == detail) {
            ReleaseDetail(i);
            return;
        }
}

void TVexlDBMasterTable::RemoveDetail(int index)
{
    if (index >= 0 && index < m_details.size())
        m_details.removeAt(index);
}

void TVexlDBMasterTable::RemoveDetail(TVexlDBDetailTable *detail)
{
    for (int i = 0; i < m_details.size(); ++i)
        if (m_details[i] == detail) {
            m_details.removeAt(i);
            return;
        }
}

TLocalSQLMod *TVexlDBMasterTable::LocalSQLMod()
{
    if (!m_localSql) {
        m_localSql = new TLocalSQLMod(this);
        if (Active())
            m_localSql->CloneCursor(this, NumeTabla());
        for (const auto &d : m_details)
            if (d && d->Active())
                m_localSql->AddCursor(d, d->NumeTabla());
    }
    return m_localSql;
}

void TVexlDBMasterTable::FreeLocalSQLMod()
{
    delete m_localSql;
    m_localSql = nullptr;
}

void TVexlDBMasterTable::orderDetailsByLevel()
{
    for (int p = 0; p + 1 < m_details.size(); ++p) {
        int best = -1, bestLevel = 0;
        for (int i = p; i < m_details.size(); ++i)
            if (m_details[i] && m_details[i]->Level > bestLevel) {
                bestLevel = m_details[i]->Level;
                best = i;
            }
        if (best > p)
            m_details.move(best, p);
    }
}

void TVexlDBMasterTable::OpenDetails()
{
    for (const auto &d : m_details)
        if (d) {
            d->PackageName = PackageName;
            d->SetConnection(Connection());
            d->OpenForAppend();
        }
}

void TVexlDBMasterTable::CloseDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->Close();
}

void TVexlDBMasterTable::EditDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->NetEdit();
}

void TVexlDBMasterTable::NetPostDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->NetPost();
}

void TVexlDBMasterTable::NetDeleteDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->NetDelete();
}

void TVexlDBMasterTable::NetCancelDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->NetCancel();
}

void TVexlDBMasterTable::NetLockDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->LockRecord(false);
}

void TVexlDBMasterTable::NetUnlockDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->UnlockRecord();
}

void TVexlDBMasterTable::DoAfterOpen()
{
    orderDetailsByLevel();
    OpenDetails();
    TVexlDBTable::DoAfterOpen();
}

void TVexlDBMasterTable::InternalClose()
{
    TVexlDBTable::InternalClose();
    CloseDetails();
}

bool TVexlDBMasterTable::GetObjectChanged()
{
    if (Modified())
        return true;
    for (const auto &d : m_details)
        if (d && d->GetObjectChanged())
            return true;
    return false;
}

bool TVexlDBMasterTable::GetChanged()
{
    return TVexlDBTable::GetChanged() || NetState() == TVexlDBNetState::dsNetInsert;
}

bool TVexlDBMasterTable::GlobalChanged()
{
    if (GetChanged())
        return true;
    for (const auto &d : m_details)
        if (d && d->Active() && d->GetChanged())
            return true;
    return false;
}

void TVexlDBMasterTable::Post()
{
    if (m_insidePost || (NetState() != TVexlDBNetState::dsNetInsert && NetState() != TVexlDBNetState::dsNetEdit))
        TVexlDBTable::Post();
    else
        NetPost();
}

void TVexlDBMasterTable::SetNetState(TVexlDBNetState value)
{
    const TVexlDBNetState old = NetState();
    TVexlDBTable::SetNetState(value);
    if (!TablesInEdit || old == value)
        return;
    const QString name = TableName().toUpper();
    const bool editing = value == TVexlDBNetState::dsNetInsert || value == TVexlDBNetState::dsNetEdit;
    if (editing && !TablesInEdit->contains(name))
        TablesInEdit->append(name);
    else if (!editing)
        TablesInEdit->removeAll(name);
}

void TVexlDBMasterTable::NetEdit()
{
    const TVexlDBNetState before = NetState();
    TVexlDBTable::NetEdit();
    if (before != TVexlDBNetState::dsNetEdit && NetState() == TVexlDBNetState::dsNetEdit)
        EditDetails();
}

void TVexlDBMasterTable::NetRefresh()
{
    TVexlDBTable::NetRefresh();
    if (GetMasterRecord() == 0 || FieldCount() == 0)
        return;
    const qint64 cod = Fields(0)->AsLargeInt();
    for (const auto &d : m_details)
        if (d && d->Active())
            d->MasterChanged(cod);
}

void TVexlDBMasterTable::ClearDetails()
{
    TVexlSQLConnection *c = Connection() ? Connection() : MainConnection;
    if (!c)
        return;
    if (!ClearTempsName.isEmpty()) {
        try {
            if (c->IsPostgres())
                c->StartTransaction();
            TVexlDBStoredProc p;
            p.SetSqlConnection(c);
            p.SetProcName(ApplyOwnerPrefix(c->Admin + QLatin1Char('.'), PackageName) + QLatin1Char('.') + ClearTempsName);
            p.ExecProc();
            if (c->IsPostgres())
                c->Commit();
        } catch (const VexlException &) {
            if (c->IsPostgres())
                try {
                    c->Rollback();
                } catch (const VexlException &) {
                }
        }
        return;
    }
    QString script;
    for (const auto &d : m_details)
        if (d)
            script += QStringLiteral("Delete FROM ") + d->TableName() + QStringLiteral(";\r");
    if (script.isEmpty())
        return;
    c->ExecuteDirect(QStringLiteral("Begin\r") + script + QStringLiteral("End;"));
}

void TVexlDBMasterTable::ClearTable()
{
    ClearDetails();
    TVexlDBTable::ClearTable();
}

void TVexlDBMasterTable::NetPost()
{
    CurrCodeIsLost = false;
    bool canPost = true;
    if (!SuppressNetEvents && OnValidatePost) {
        OnValidatePost(this, canPost);
        // A refusal stops the caller too (a form that asked to save and close stays open), silently.
        if (!canPost)
            throw EAbort();
        ValidateExtensii();
    }
    const bool wasInsert = NetState() == TVexlDBNetState::dsNetInsert;
    QVariant viewCode;
    if (CurrentViewDataset && CurrentViewDataset->Active() && CurrentViewDataset->FieldCount() > 0)
        viewCode = CurrentViewDataset->Fields(0)->Value();
    TVexlDBTable::NetPost();
    if (!wasInsert && CurrentViewDataset && CurrentViewDataset->Active() && CurrentViewDataset->FieldCount() > 0)
        CurrCodeIsLost = CurrentViewDataset->Fields(0)->Value() != viewCode;
    try {
        const QString upper = TableName().toUpper();
        const int tmp = upper.indexOf(QLatin1String("TMP_"));
        if (tmp >= 0 && FieldCount() > 0)
            ClearServerTextCacheFor(upper.mid(tmp + 4), Fields(0)->AsLargeInt());
    } catch (const VexlException &) {
    }
}

// ---------------------------------------------------------------- detail

TVexlDBDetailTable::TVexlDBDetailTable(QObject *owner) : TVexlDBTable(owner) {}

TVexlDBDetailTable::~TVexlDBDetailTable()
{
    SetMasterTable(nullptr);
}

void TVexlDBDetailTable::SetMasterTable(TVexlDBMasterTable *value)
{
    if (m_master == value)
        return;
    if (m_master)
        m_master->RemoveDetail(this);
    m_master = value;
    if (m_master)
        m_master->AddDetail(this);
}

void TVexlDBDetailTable::MasterChanged(qint64 cod)
{
    if (OnMasterChange)
        OnMasterChange(this, cod);
}

qint64 TVexlDBDetailTable::GetMasterRecord()
{
    if (m_master && m_master->Active() && m_master->FieldCount() > 0)
        return m_master->Fields(0)->AsLargeInt();
    return -1;
}

void TVexlDBDetailTable::LoadProcParams()
{
    TVexlSQLConnection *c = Connection() ? Connection() : MainConnection;
    if (!c)
        throw VexlException(QStringLiteral("DBConnection not initialized!"));
    SetStoredProcName(tspCLEAR, ApplyOwnerPrefix(c->Admin + QLatin1Char('.'), QStringLiteral("SP_CLEARTABLE")));
    StoredProc(tspCLEAR)->SetSqlConnection(c);
}

void TVexlDBDetailTable::checkMasterEditing()
{
    if (m_master && m_master->NetState() != TVexlDBNetState::dsNetInsert && m_master->NetState() != TVexlDBNetState::dsNetEdit)
        throw VexlException(QStringLiteral("Master table not in edit/insert mode!"));
}

void TVexlDBDetailTable::DoBeforeEdit()
{
    checkMasterEditing();
    if (m_master)
        SetNetState(TVexlDBNetState::dsNetEdit);
}

void TVexlDBDetailTable::DoBeforeInsert()
{
    checkMasterEditing();
    if (m_master)
        SetNetState(TVexlDBNetState::dsNetInsert);
}

void TVexlDBDetailTable::DoNewRecord()
{
    if (FieldCount() == 0)
        return;
    Fields(0)->SetValue(NextPKValue());
    if (!MasterKeyField.isEmpty() && m_master && m_master->Active() && m_master->FieldCount() > 0)
        if (TVexlField *f = FindField(MasterKeyField))
            f->SetValue(m_master->Fields(0)->AsLargeInt());
}

void TVexlDBDetailTable::InternalClose()
{
    TVexlDBTable::InternalClose();
    m_pkValue = 0;
}

void TVexlDBDetailTable::NetEdit()
{
    m_pkValue = 0;
    SetNetState(TVexlDBNetState::dsNetEdit);
}

void TVexlDBDetailTable::renumber()
{
    const QString name = AutoNumberingFieldName();
    if (name.isEmpty() || name.compare(QLatin1String("AutoNumbering"), Qt::CaseInsensitive) == 0 || !FindField(name))
        return;
    const QString index = IndexFieldNames();
    const TBookmark bm = GetBookmark();
    SetIndexFieldNames(QString());
    DisableControls();
    First();
    for (int r = 1; !Eof(); ++r) {
        Edit();
        FieldByName(name)->SetValue(r);
        TVexlDataSet::Post();
        Next();
    }
    try {
        GotoBookmark(bm);
    } catch (const VexlException &) {
    }
    SetIndexFieldNames(index);
    EnableControls();
}

void TVexlDBDetailTable::NetPost()
{
    postOwnRow();
    renumber();
    SetNetState(TVexlDBNetState::dsNetBrowse);
    ApplyCachedUpdates();
}

void TVexlDBDetailTable::NetCancel()
{
    Cancel();
    CancelUpdates();
    SetNetState(TVexlDBNetState::dsNetBrowse);
}

void TVexlDBDetailTable::NetRefresh()
{
    try {
        if (Active())
            ReadRowsAgain();
    } catch (const VexlException &) {
        // a detail that cannot be read again keeps what it shows
    }
}

// ---------------------------------------------------------------- questions

bool AskSaveMasterChanges(TVexlDataSet *table)
{
    auto *m = qobject_cast<TVexlDBMasterTable *>(table);
    if (!m)
        return false;
    if (!m->GlobalChanged())
        return true;
    const int answer = MessageDialog(DbText("mlObiectulAFostModificatScriemModificarileInBazaDeDate"), QString(), mtConfirmation,
                                     mbYesNoCancel, mbYes);
    if (answer == mrYes) {
        m->NetPost();
        return true;
    }
    if (answer == mrNo) {
        m->NetCancel();
        return true;
    }
    return false;
}

bool AskCancelMasterChanges(TVexlDataSet *table)
{
    auto *m = qobject_cast<TVexlDBMasterTable *>(table);
    if (!m)
        return false;
    if (!m->GlobalChanged()) {
        m->NetCancel();
        return true;
    }
    bool yes = ShutdownUnderWay;
    if (!yes && m->SkipCancelMess) {
        m->SkipCancelMess = false;
        yes = true;
    }
    if (!yes)
        yes = MessageDialog(DbText("mlObiectulAFostModificatRenuntiLaModificarileFacute"), QString(), mtConfirmation, mbYesNo, mbYes) == mrYes;
    if (!yes)
        return false;
    m->NetCancel();
    return true;
}
