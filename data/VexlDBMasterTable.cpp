/*
 * Keeps a master record and its detail tables in step: opening, editing, refreshing and clearing
 * the master fans out to the details, and closing it closes them too. Details join through
 * SetMasterTable and refuse row edits unless the master is inserting or editing. Changes still
 * cached are settled before rows are read again or the master moves, so a reload cannot silently
 * drop them. With TestNetPost on, NetPost also writes the values to files beforehand and compares
 * them with the tables afterwards. The two questions at the end decide whether a changed document
 * is posted, cancelled or left open.
 */
#include "VexlDBMasterTable.h"

#include "DbUtils.h"
#include "Desktop.h"
#include "Globals.h"
#include "VexlException.h"
#include "LocalSql.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlDBDataView.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTextStream>

// ---------------------------------------------------------------- master

TVexlDBMasterTable::TVexlDBMasterTable(QObject *owner) : TVexlDBTable(owner) {}

TVexlDBMasterTable::~TVexlDBMasterTable()
{
    // Closed here because virtual calls still reach this class's overrides; in the base destructor
    // they no longer would.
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
    // A detail is listed once, so the loops below never treat the same table twice. Calling this
    // directly lists the table without giving it a master; SetMasterTable does both.
    for (const auto &d : m_details)
        if (d == item)
            return;
    m_details.append(item);
}

void TVexlDBMasterTable::ReleaseDetail(int index)
{
    if (TVexlDBDetailTable *d = GetDetail(index)) {
        // The slot is emptied before the delete, so the detail's destructor, which asks the master
        // to remove it, finds no match. The list keeps its length and the other indexes stay
        // valid, which is why the loops over m_details test for null. RemoveDetail, by contrast,
        // shortens the list and leaves the table alive.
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
    // Built on first use from the tables that are active at that moment. A detail opened later is
    // not added to an existing module; call FreeLocalSQLMod so that the next call builds it again.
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
    // Selection sort, highest level first: levels 1, 3, 0, 2 become 3, 1, 0, 2 and then 3, 2, 1,
    // 0. Equal levels keep their order because the comparison is strict and move shifts the rest
    // along. Empty slots and levels of 0 or less are never picked, so they drift to the end.
    for (int p = 0; p + 1 < m_details.size(); ++p) {
        int best = -1, bestLevel = 0;
        for (int i = p; i < m_details.size(); ++i)
            if (m_details[i] && m_details[i]->Level() > bestLevel) {
                bestLevel = m_details[i]->Level();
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
            // Package and connection are handed down before the open, so a detail works on the
            // same connection as its master.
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
    // The details are sorted and opened before the base step, so whatever that step triggers
    // already finds them open. AfterOpenDetails comes last, once every listed detail has been
    // opened.
    orderDetailsByLevel();
    OpenDetails();
    TVexlDBTable::DoAfterOpen();
    AfterOpenDetails();
}

void TVexlDBMasterTable::AfterOpenDetails()
{
    for (const auto &d : m_details)
        if (d)
            d->AfterOpenDetails();
}

void TVexlDBMasterTable::RefreshDetailsClone()
{
    for (const auto &d : m_details)
        if (d)
            d->RefreshClone();
}

QVector<TVexlDBTable *> TVexlDBMasterTable::withActiveDetails()
{
    QVector<TVexlDBTable *> tables{this};
    for (const auto &d : m_details)
        if (d && d->Active())
            tables << d;
    return tables;
}

void TVexlDBMasterTable::settleChangesBeforeRead(const QVector<TVexlDBTable *> &tables)
{
    // OldCommitUpdate picks one of two policies. When set, a single active table with pending
    // changes raises an exception and nothing is committed; when clear, this loop has no effect
    // and the one below calls CommitUpdates on each table given.
    for (TVexlDBTable *t : tables) {
        if (!t->Active() || !t->UpdatesPending())
            continue;
        if (OldCommitUpdate)
            throw VexlException(QStringLiteral("%1: exista modificari netrimise in tabela de lucru; salvati documentul sau renuntati "
                                               "la modificari inainte de reincarcare")
                                    .arg(t->TableName()));
    }
    if (!OldCommitUpdate)
        for (TVexlDBTable *t : tables)
            t->CommitUpdates();
}

void TVexlDBMasterTable::RefreshRows()
{
    // Master and active details are all settled before the first read, so a refusal comes while
    // every table still holds its old rows.
    settleChangesBeforeRead(withActiveDetails());
    TVexlDBTable::RefreshRows();
    RefreshDetails();
}

void TVexlDBMasterTable::RefreshDetails()
{
    for (const auto &d : m_details) {
        if (!d || !d->Active())
            continue;
        // Settled again for each detail, because this method can also be called without
        // RefreshRows. It stands outside the try, so a refusal stops the whole refresh instead of
        // being traced and skipped.
        settleChangesBeforeRead({d.data()});
        try {
            d->RefreshRows();
        } catch (const VexlException &e) {
            // A detail whose cursor lost its place is read again with the next document; the others go on.
            if (!e.message().contains(QLatin1String("Bookmark is not found")) && !e.message().contains(QLatin1String("Inregistrarea nu mai exista")))
                throw;
            DbTraceLine(d->objectName() + QStringLiteral(" : ") + e.message(), QStringLiteral("Eroare RefreshDetails"));
        }
    }
}

void TVexlDBMasterTable::settleOutsideEdit()
{
    // A pending edit is posted first by the step itself; changes cached outside one are settled
    // before the server or the view moves on.
    if (NetState() != TVexlDBNetState::dsNetInsert && NetState() != TVexlDBNetState::dsNetEdit)
        settleChangesBeforeRead(withActiveDetails());
}

void TVexlDBMasterTable::NetDelete()
{
    settleOutsideEdit();
    TVexlDBTable::NetDelete();
}

void TVexlDBMasterTable::NetAppend()
{
    settleOutsideEdit();
    TVexlDBTable::NetAppend();
}

void TVexlDBMasterTable::withHourglass(const std::function<void()> &move)
{
    // Settling comes before the cursor changes, so an exception from it leaves the normal cursor
    // in place.
    settleOutsideEdit();
    const bool shown = GuiApplication;
    SetWaitCursor();
    // The guard also runs when the move throws. It uses the value of GuiApplication read at the
    // start, so a change of that flag during the move cannot unbalance the cursor.
    const auto restore = qScopeGuard([shown] {
        if (shown)
            RestoreCursor();
    });
    move();
}

void TVexlDBMasterTable::NetFirst()
{
    // The base name must stay qualified: a plain NetFirst() would come back to this override and
    // recurse without end. The same holds for the three moves below.
    withHourglass([this] { TVexlDBTable::NetFirst(); });
}

void TVexlDBMasterTable::NetLast()
{
    withHourglass([this] { TVexlDBTable::NetLast(); });
}

void TVexlDBMasterTable::NetNext()
{
    withHourglass([this] { TVexlDBTable::NetNext(); });
}

void TVexlDBMasterTable::NetPrev()
{
    withHourglass([this] { TVexlDBTable::NetPrev(); });
}

void TVexlDBMasterTable::InternalClose()
{
    TVexlDBTable::InternalClose();
    CloseDetails();
}

bool TVexlDBMasterTable::GetObjectChanged()
{
    // Asks for modifications only: a new record that nobody has touched does not count by itself,
    // unlike in GetChanged. Details are asked whether or not they are active.
    if (Modified())
        return true;
    for (const auto &d : m_details)
        if (d && d->GetObjectChanged())
            return true;
    return false;
}

bool TVexlDBMasterTable::GetChanged()
{
    // A record being inserted counts as changed even before a field is filled in, so GlobalChanged
    // is true for it and both questions at the end of the file are asked.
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
    // A plain Post during an insert or edit is widened to NetPost, so validation and the other
    // document steps are not bypassed. With m_insidePost set it stays a row post; otherwise a Post
    // made from within NetPost would start NetPost again.
    if (m_insidePost || (NetState() != TVexlDBNetState::dsNetInsert && NetState() != TVexlDBNetState::dsNetEdit))
        TVexlDBTable::Post();
    else
        NetPost();
}

void TVexlDBMasterTable::SetNetState(TVexlDBNetState value)
{
    // The old state is read before the base call overwrites it. TablesInEdit then holds the
    // upper-case name while the table is in insert or edit; going from insert to edit does not add
    // it twice, and any other state removes it.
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
    // The details follow only on a real change into edit. A repeated call, or a base step that did
    // not reach the edit state, leaves them as they are; this matters because a detail's NetEdit
    // resets m_pkValue.
    if (before != TVexlDBNetState::dsNetEdit && NetState() == TVexlDBNetState::dsNetEdit)
        EditDetails();
}

void TVexlDBMasterTable::NetRefresh()
{
    settleChangesBeforeRead(withActiveDetails()); // before GOTO replaces the work tables' rows
    TVexlDBTable::NetRefresh();
    // Without a current record there is no code to announce. Otherwise the first field is taken as
    // the record's code and passed to each active detail's OnMasterChange.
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
    // When a clearing procedure is named, it replaces the delete script altogether. On Postgres it
    // runs in its own transaction, rolled back on failure; a VexlException ends here, so the
    // caller goes on as if the call had returned normally.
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
    // Without such a procedure the deletes travel as one block: details A and B give "Begin",
    // "Delete FROM A;", "Delete FROM B;", "End;" separated by carriage returns. Closed details are
    // included, and an error here does reach the caller.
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
    // Detail rows go before the master's own, so no detail row outlives its master row.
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
    // The snapshot has to be taken before the base post, since the later comparison looks for
    // values that the post changed.
    if (TestNetPost)
        writeNetPostSnapshot();
    const bool wasInsert = NetState() == TVexlDBNetState::dsNetInsert;
    QVariant viewCode;
    // Remembers which code the view stands on. If it stood on 120 and stands on 121 after the
    // post, the edited record is no longer the current one and CurrCodeIsLost becomes true. After
    // an insert the flag stays false, as a move to another code is then expected.
    if (CurrentViewDataset && CurrentViewDataset->Active() && CurrentViewDataset->FieldCount() > 0)
        viewCode = CurrentViewDataset->Fields(0)->Value();
    TVexlDBTable::NetPost();
    if (TestNetPost)
        compareNetPostSnapshot();
    if (!wasInsert && CurrentViewDataset && CurrentViewDataset->Active() && CurrentViewDataset->FieldCount() > 0)
        CurrCodeIsLost = CurrentViewDataset->Fields(0)->Value() != viewCode;
    // The record is already posted here, so a VexlException while dropping cached texts is ignored
    // rather than reported as a failed save.
    try {
        const QString upper = TableName().toUpper();
        // The cache is keyed by the name behind the prefix: in "ADM.TMP_DOC" the prefix starts at
        // 4, so mid(8) gives "DOC". A table without "TMP_" in its name skips both resets.
        const int tmp = upper.indexOf(QLatin1String("TMP_"));
        if (tmp >= 0) {
            if (FieldCount() > 0)
                ClearServerTextCacheFor(upper.mid(tmp + 4), Fields(0)->AsLargeInt());
            if (auto *props = qobject_cast<TVexlDBDataViewProps *>(CurrentView()))
                props->MustResetCache = true;
        }
    } catch (const VexlException &) {
    }
}

// ---------------------------------------------------------------- test snapshots

namespace {
const QString NetPostFolder = QStringLiteral("NetPOST");

// The table's name after "TMP_" (the whole name when there is none).
QString snapshotName(const TVexlDBTable *t)
{
    const QString name = t->TableName();
    // Searching an upper-case copy finds the prefix in any case while the result keeps its own
    // spelling: "Adm.tmp_Doc" gives "Doc".
    const int p = name.toUpper().indexOf(QLatin1String("TMP_"));
    return p >= 0 ? name.mid(p + 4) : name;
}

QString snapshotPath(const QString &name)
{
    return ProgramFolder() + QLatin1Char('/') + NetPostFolder + QLatin1Char('/') + name + QStringLiteral(".FDS");
}

// One (field, value) row per field of the current record.
void addRecord(TVexlMemTable &snap, TVexlDataSet *ds)
{
    for (int f = 0; f < ds->FieldCount(); ++f) {
        snap.Append();
        snap.Fields(0)->SetValue(ds->Fields(f)->FieldName());
        snap.Fields(1)->SetValue(ds->Fields(f)->AsString());
        snap.Post();
    }
}

void makeSnapshotTable(TVexlMemTable &snap)
{
    snap.FieldDefs = {{QStringLiteral("FN"), TFieldType::String, 50}, {QStringLiteral("FV"), TFieldType::String, 500}};
    snap.CreateDataSet();
}

bool sameSnapshotValue(const QString &a, const QString &b)
{
    // An empty text equals "0" or "?" in either direction, so a blank that the post turned into a
    // default is not reported. "0" against "?" still counts as a difference.
    const auto blankish = [](const QString &x, const QString &y) {
        return x.isEmpty() && (y == QLatin1String("0") || y == QLatin1String("?"));
    };
    return a == b || blankish(a, b) || blankish(b, a);
}
} // namespace

void TVexlDBMasterTable::writeNetPostSnapshot()
{
    QDir().mkpath(ProgramFolder() + QLatin1Char('/') + NetPostFolder);
    TVexlMemTable snap;
    makeSnapshotTable(snap);
    // Only the master's current record is written, but the file is saved even with no record;
    // otherwise an older file would be compared with this post.
    if (Active() && !IsEmpty())
        addRecord(snap, this);
    snap.SaveToFile(snapshotPath(snapshotName(this)));
    for (const auto &d : m_details) {
        if (!d || !d->Active())
            continue;
        // One memory table serves all the files, so the previous table's rows must go first.
        // Unlike the master, a detail is written with all the rows its cursor walks, and then put
        // back on its place.
        snap.EmptyDataSet();
        d->CheckBrowseMode();
        const TBookmark bm = d->GetBookmark();
        d->DisableControls();
        for (d->First(); !d->Eof(); d->Next())
            addRecord(snap, d);
        if (bm >= 0 && d->BookmarkValid(bm))
            d->GotoBookmark(bm);
        d->EnableControls();
        snap.SaveToFile(snapshotPath(snapshotName(d)));
    }
}

void TVexlDBMasterTable::compareNetPostSnapshot()
{
    const QString ignorePath = ProgramFolder() + QLatin1Char('/') + NetPostFolder + QLatin1Char('/') + snapshotName(this) +
                               QStringLiteral("_IGNORE.TXT");
    QStringList ignored;
    {
        QFile f(ignorePath);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            ignored = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &line : ignored)
            line = line.trimmed();
    }
    // Kept to see at the end whether answers added entries; the ignore file is rewritten only if
    // the list grew.
    const int loaded = ignored.size();
    const auto isIgnored = [&ignored](const QString &entry) {
        return ignored.contains(entry, Qt::CaseInsensitive);
    };
    // Walks a table's snapshot beside its rows now; skip leading fields of every record.
    const auto compare = [&](TVexlDBTable *t, int skip, bool allRows) {
        const QString table = snapshotName(t);
        TVexlMemTable snap;
        // A table without a snapshot file, such as a detail opened during the post, is left out of
        // the comparison.
        if (!snap.LoadFromFile(snapshotPath(table)))
            return;
        QStringList now;
        QStringList names;
        if (allRows) {
            const TBookmark bm = t->GetBookmark();
            t->DisableControls();
            for (t->First(); !t->Eof(); t->Next())
                for (int f = 0; f < t->FieldCount(); ++f) {
                    names << t->Fields(f)->FieldName();
                    now << t->Fields(f)->AsString();
                }
            if (bm >= 0 && t->BookmarkValid(bm))
                t->GotoBookmark(bm);
            t->EnableControls();
        } else if (t->Active() && !t->IsEmpty()) {
            for (int f = 0; f < t->FieldCount(); ++f) {
                names << t->Fields(f)->FieldName();
                now << t->Fields(f)->AsString();
            }
        }
        QStringList before, beforeNames;
        for (snap.First(); !snap.Eof(); snap.Next()) {
            beforeNames << snap.Fields(0)->AsString();
            before << snap.Fields(1)->AsString();
        }
        // Values lie in one flat list, record after record, so the remainder gives the field's
        // place. With 5 fields and skip 2, positions 0, 1, 5 and 6 are passed over and 2 to 4 and
        // 7 to 9 compared. The minimum of 1 avoids a division by zero.
        const int perRecord = qMax(1, t->FieldCount());
        // The longer list sets the range and the missing side reads as empty. Records are paired
        // by position, not by key, so a row inserted in the middle makes the rows after it differ
        // too.
        const int total = qMax(before.size(), now.size());
        for (int i = 0; i < total; ++i) {
            if (i % perRecord < skip)
                continue;
            const QString field = i < names.size() ? names[i] : beforeNames.value(i);
            const QString entry = table + QLatin1Char('.') + field;
            const QString oldValue = before.value(i), newValue = now.value(i);
            if (sameSnapshotValue(oldValue, newValue) || isIgnored(entry))
                continue;
            const QString diff = QStringLiteral("[") + oldValue + QStringLiteral("] <> [") + newValue + QLatin1Char(']');
            const int answer = MessageDialog(entry.toUpper() + QStringLiteral("#: ") + diff + QStringLiteral("...##IGNORE field?#"),
                                             QString(), mtConfirmation, mbYesNoCancel, mbYes);
            // Yes takes effect at once, so the same field in later rows does not ask again. No and
            // Cancel both only trace the difference, and the comparison goes on.
            if (answer == mrYes)
                ignored << entry;
            else
                TraceLineForced(QStringLiteral("ErrValue: ") + entry.toUpper() + QStringLiteral(": ") + diff);
        }
    };
    compare(this, 1, false);
    for (const auto &d : m_details) {
        if (!d || !d->Active())
            continue;
        const QString table = snapshotName(d);
        // A whole detail can be left out by its name or by a line such as "DOC_ROWS.IGNORE" in the
        // ignore file.
        if (table.contains(QLatin1String("INITIAL"), Qt::CaseInsensitive) || isIgnored(table + QStringLiteral(".IGNORE")))
            continue;
        compare(d, 2, true);
    }
    if (ignored.size() > loaded) {
        ignored.sort(Qt::CaseInsensitive);
        ignored.removeDuplicates();
        QFile f(ignorePath);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            f.write(ignored.join(QLatin1Char('\n')).toUtf8() + '\n');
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
    // The one place that keeps both sides of the link in step: the table leaves the old master's
    // list before it joins the new one. Null only detaches it.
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
    // -1 stands for no open master, which keeps it apart from the 0 that NetRefresh treats as no
    // record.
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
    // A detail without a master passes this check and can be edited freely; the two hooks below
    // then leave its net state alone.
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
    InitCloneKeys(this);
}

void TVexlDBDetailTable::InitCloneKeys(TVexlDataSet *dataSet)
{
    if (!dataSet || dataSet->FieldCount() == 0)
        return;
    // The key is set before the link is looked at, so a row gets one even without a master. Taking
    // the dataset as a parameter lets the same code fill a row added through a clone.
    dataSet->Fields(0)->SetValue(NextPKValue());
    TVexlDataSet *master = MasterSource ? MasterSource->DataSet() : nullptr;
    if (!master || !master->Active() || MasterFields.isEmpty() || IndexFieldNames().isEmpty())
        return;
    const QStringList index = IndexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList masterFields = MasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Index and master fields are paired by position, and a surplus on either side is ignored.
    // With index "CODDOC:D;POZ" and master fields "COD", section cuts off ":D", CODDOC receives
    // COD and POZ stays untouched. Values are copied as whole numbers, so link fields must be
    // integers.
    for (int i = 0; i < index.size() && i < masterFields.size(); ++i) {
        TVexlField *to = dataSet->FindField(index[i].section(QLatin1Char(':'), 0, 0).trimmed());
        TVexlField *from = master->FindField(masterFields[i].trimmed());
        if (to && from)
            to->SetValue(from->AsLargeInt());
    }
}

void TVexlDBDetailTable::RefreshClone()
{
    SetFiltered(false);
    // The Has tests keep this from asking for a clone that does not exist yet. All filters are off
    // before SyncClones runs.
    if (HasClone())
        Clone()->SetFiltered(false);
    if (HasClone1())
        Clone1()->SetFiltered(false);
    SyncClones();
}

void TVexlDBDetailTable::DoAfterOpen()
{
    TVexlDBTable::DoAfterOpen();
    // The result is dropped: the call is made so that the clone exists from the moment the table
    // is open.
    Clone();
}

void TVexlDBDetailTable::RefreshRows()
{
    // The clones are made again on the new rows, with their order and filter.
    SaveStateClone();
    ReleaseClone();
    TVexlDBTable::RefreshRows();
    RealocaClone();
    RestoreStateClone();
}

void TVexlDBDetailTable::InternalClose()
{
    TVexlDBTable::InternalClose();
    m_pkValue = 0;
}

void TVexlDBDetailTable::NetEdit()
{
    // The base step is not called: the master holds the record being edited, and a detail only
    // resets m_pkValue and takes over the state.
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
    // The index is switched off for the walk; if the numbered field were part of it, each post
    // could move the row and the walk would skip or repeat rows. Rows numbered 1, 2, 4 after a
    // deletion become 1, 2, 3.
    SetIndexFieldNames(QString());
    DisableControls();
    First();
    for (int r = 1; !Eof(); ++r) {
        Edit();
        FieldByName(name)->SetValue(r);
        // The qualified call posts just this row and passes by the overrides of Post in the
        // classes between.
        TVexlDataSet::Post();
        Next();
    }
    // Returning to the old row is a convenience; if its bookmark is gone, the new numbers stand
    // and the index still has to be restored.
    try {
        GotoBookmark(bm);
    } catch (const VexlException &) {
    }
    SetIndexFieldNames(index);
    EnableControls();
}

void TVexlDBDetailTable::NetPost()
{
    // The order matters. The open row is posted first so that it is numbered too, and the
    // numbering comes before ApplyCachedUpdates so that it is sent along. The browse state is set
    // after renumber, whose row edits go through DoBeforeEdit and need the master still in insert
    // or edit.
    postOwnRow();
    renumber();
    SetNetState(TVexlDBNetState::dsNetBrowse);
    ApplyCachedUpdates();
}

void TVexlDBDetailTable::NetCancel()
{
    // The row being typed is dropped first, then the changes already cached from earlier rows.
    Cancel();
    CancelUpdates();
    SetNetState(TVexlDBNetState::dsNetBrowse);
}

void TVexlDBDetailTable::NetRefresh()
{
    try {
        if (Active())
            RefreshRows();
    } catch (const VexlException &) {
        // a detail that cannot be read again keeps what it shows
    }
}

// ---------------------------------------------------------------- questions

bool AskSaveMasterChanges(TVexlDataSet *table)
{
    // True means the caller may go on: nothing had changed, or the changes were posted or
    // cancelled. Cancel, or a dataset that is not a master, gives false. If validation refuses the
    // post, EAbort leaves this function instead of a result.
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
    // An unchanged record is cancelled without a question, so that the tables still leave the edit
    // state.
    if (!m->GlobalChanged()) {
        m->NetCancel();
        return true;
    }
    // No question is asked during shutdown. SkipCancelMess suppresses it for one call only and is
    // cleared here; during shutdown it is not consulted and keeps its value.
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
