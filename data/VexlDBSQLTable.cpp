/*
 * Runs one SQL text against Oracle or PostgreSQL, loads the rows into the data set, and writes
 * cached edits back as INSERT, UPDATE and DELETE statements. The stored text keeps its markers;
 * textForServer() builds the server's form anew for an open, a reread or an ExecSQL. InternalOpen
 * and DoAfterOpen are two halves of one operation: the first may start a transaction and notes the
 * time, the second ends that transaction and traces the duration. InternalClose keeps the chosen
 * index definition for the next InternalOpen to put back.
 */
#include "VexlDBSQLTable.h"

#include "Globals.h"
#include "SqlText.h"
#include "Trace.h"
#include "VexlDBModule.h"
#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QDateTime>

// The application object is not accepted as parent, so Qt does not delete such a table along with
// the application; whoever created it must free it.
TVexlDBSQLTable::TVexlDBSQLTable(QObject *owner)
    : TVexlDataSet(owner == QCoreApplication::instance() ? nullptr : owner)
{
    CachedUpdates = true;
    KeepOracleSyntax = PostgresMode;
}

TVexlDBSQLTable::~TVexlDBSQLTable()
{
    // Closing has to happen here: once this destructor ends, a virtual call to InternalClose would
    // no longer reach this class.
    delete m_clone;
    m_clone = nullptr;
    Close();
}

void TVexlDBSQLTable::SetSQL(const QString &sql)
{
    // Rows of the old text must not stay open under the new one. Params then takes its names from
    // the new text, so values are to be set after SetSQL.
    if (Active())
        Close();
    m_sql = sql;
    Params.SetNames(SqlParamNames(sql));
}

TVexlSQLConnection *TVexlDBSQLTable::connection() const
{
    TVexlSQLConnection *c = m_connection ? m_connection : MainConnection;
    if (!c)
        throw VexlException(QStringLiteral("%1: nu exista o conexiune la baza de date").arg(objectName()));
    return c;
}

QString TVexlDBSQLTable::PrepareSqlText(const QString &text) const
{
    TVexlSQLConnection *c = connection();
    // The marker goes together with its dot on PostgreSQL: "<owner>.DOC" becomes "DOC". On Oracle
    // only the marker is replaced, so with schema ABC the result is "ABC.DOC".
    if (c->IsPostgres())
        return ReplaceMarker(text, QStringLiteral("<owner>."), QString()); // the schema is on the search path
    return ReplaceMarker(text, QStringLiteral("<owner>"), c->Admin);
}

QString TVexlDBSQLTable::textForServer()
{
    // Texts reach PostgreSQL as the program wrote them: the query keeps its Oracle syntax flag on
    // there, so nothing is ever translated on the way.
    if (connection()->IsPostgres())
        KeepOracleSyntax = true;
    return PrepareSqlText(m_sql);
}

void TVexlDBSQLTable::AdoptModuleConnection()
{
    if (m_connection)
        return;
    if (auto *module = qobject_cast<TVexlDBModule *>(parent()))
        m_connection = module->SQLConnection();
}

void TVexlDBSQLTable::InternalOpen()
{
    // The order matters: the index definition must be back before the rows arrive, and both hooks
    // run before the text is built, so that what they change in the SQL or the parameters still
    // reaches the server.
    RestoreChosenIndexDef();
    AdoptModuleConnection();
    TVexlSQLConnection *c = connection();
    if (RestServerMode && !RestServerSkipQueryWarning && c == MainConnection)
        DbTraceLine(QStringLiteral("Atentie, apel din RestServer pe conexiunea principala"));
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    if (OnBindParams)
        OnBindParams(this, Params);
    const QString text = textForServer();
    if (TracingActive())
        DbTraceSql(c->Mask(text));
    m_openStarted = QDateTime::currentMSecsSinceEpoch();
    Driver *d = c->ActiveDriver();
    m_txStarted = false;
    if (c->IsPostgres() && Tranzactional) {
        d->StartTransaction();
        m_txStarted = true;
    }
    try {
        SetStore(AdaptRows(c->OpenSQL(text, Params)));
    } catch (...) {
        // The flag is cleared before the rollback, and a VexlException from the rollback is
        // swallowed, so the caller gets the error that made the open fail.
        if (m_txStarted) {
            m_txStarted = false;
            try {
                d->Rollback();
            } catch (const VexlException &) {
            }
        }
        throw;
    }
}

void TVexlDBSQLTable::DoAfterOpen()
{
    if (TracingActive())
        DbTraceSqlTime(QString(), QDateTime::currentMSecsSinceEpoch() - m_openStarted);
    // This lookup does not throw as connection() does; with no connection at all, PostgresMode
    // decides whether the Required flags are dropped.
    TVexlSQLConnection *c = m_connection ? m_connection : MainConnection;
    const bool pg = c ? c->IsPostgres() : PostgresMode;
    for (int i = 0; i < FieldCount(); ++i) {
        Fields(i)->ReadOnly = false;
        if (pg)
            Fields(i)->Required = false;
    }
    if (m_txStarted) {
        m_txStarted = false;
        Driver *d = connection()->CurrentDriver();
        try {
            d->Commit();
        } catch (const VexlException &) {
            // The rows are here: a failed commit of a read is rolled back and forgotten.
            try {
                d->Rollback();
            } catch (const VexlException &) {
            }
        }
    }
}

void TVexlDBSQLTable::InternalClose()
{
    delete m_clone;
    m_clone = nullptr;
    // The index definitions and the built order go with the rows; the order the caller chose
    // (IndexFieldNames, IndexName) stays and is built again when the query opens.
    const int chosen = IndexName().isEmpty() ? -1 : FindIndexDef(IndexName());
    // The definition is copied before IndexDefs is cleared. With no named order, or a name without
    // a definition, an empty one is kept, which RestoreChosenIndexDef takes as nothing to restore.
    m_keptIndexDef = chosen >= 0 ? IndexDefs.at(chosen) : TIndexDef();
    IndexDefs.clear();
    ClearIndexes();
}

void TVexlDBSQLTable::RestoreChosenIndexDef()
{
    if (m_keptIndexDef.Name.isEmpty())
        return;
    // The definition returns only if the same name is still chosen and nobody has defined it again
    // meanwhile. In either case the kept copy is then used up.
    if (IndexName().compare(m_keptIndexDef.Name, Qt::CaseInsensitive) == 0 && FindIndexDef(IndexName()) < 0)
        IndexDefs.append(m_keptIndexDef);
    m_keptIndexDef = TIndexDef();
}

void TVexlDBSQLTable::Refresh()
{
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    // The place is restored by record number; the bookmark only tells whether there was one. From
    // row 7, a reopen that brings 5 rows leaves the cursor where Open put it. A closed table is
    // simply opened.
    const TBookmark bm = Active() ? GetBookmark() : -1;
    const int recNo = Active() ? RecNo() : 0;
    Close();
    Open();
    if (bm >= 0 && recNo > 0 && recNo <= RecordCount())
        SetRecNo(recNo);
}

// Runs the current text with the current parameter values: neither hook is called and no
// transaction is started. AdaptRows is applied as in an open, so that the new rows have the same
// columns.
void TVexlDBSQLTable::ReadRowsAgain()
{
    TVexlSQLConnection *c = connection();
    const QString text = textForServer();
    if (TracingActive())
        DbTraceSql(c->Mask(text));
    ReplaceRows(AdaptRows(c->OpenSQL(text, Params)));
}

qint64 TVexlDBSQLTable::ExecSQL()
{
    // Unlike an open, this does not take over the module's connection and does not call
    // OnBindParams; parameter values must be in place before the call.
    TVexlSQLConnection *c = connection();
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    const QString text = textForServer();
    if (TracingActive())
        DbTraceSql(c->Mask(text));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    m_rowsAffected = c->ExecSQL(text, Params);
    if (TracingActive())
        DbTraceSqlTime(QString(), QDateTime::currentMSecsSinceEpoch() - start);
    return m_rowsAffected;
}

TVexlDataSet *TVexlDBSQLTable::Clone()
{
    // Returns null while the table is closed. The clone belongs to this table and is deleted on
    // close, so callers must neither free it nor hold it past that point.
    if (!m_clone && Active()) {
        m_clone = CloneCursor(nullptr);
        m_clone->CachedUpdates = true;
    }
    return m_clone;
}

int TVexlDBSQLTable::ApplyUpdates(int maxErrors)
{
    CheckBrowseMode();
    if (ChangeLog().isEmpty())
        return 0;
    if (UpdateTableName.isEmpty())
        throw VexlException(QStringLiteral("%1: nu se stie in ce tabel se salveaza modificarile").arg(objectName()));
    TVexlSQLConnection *c = connection();
    const bool pg = c->IsPostgres();
    // Quoted names are case-sensitive. Oracle stores unquoted names in upper case, so cod must be
    // sent as "COD"; on PostgreSQL the field name is used as it stands.
    const auto quote = [&](const QString &n) { return pg ? QuoteIdentifier(n) : QuoteIdentifier(n.toUpper()); };
    const QString table = PrepareSqlText(UpdateTableName);
    QVector<int> keys;
    for (const QString &k : KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys << FieldByName(k.trimmed())->Index();
    if (keys.isEmpty()) // without a key every old value (but large ones) finds the row
        for (int f = 0; f < UpdatableFieldCount(); ++f)
            if (Fields(f)->DataType() != TFieldType::Blob && Fields(f)->DataType() != TFieldType::Memo)
                keys << f;
    std::shared_ptr<TRowStore> store = Store();
    const int updatable = UpdatableFieldCount();
    int errors = 0;
    QString firstError;
    QVector<int> reverted;
    // The loop walks its own copy of the log, so a reconcile handler that touches the table cannot
    // change the list under it.
    const QVector<TChangeLogEntry> changes = ChangeLog();
    c->StartTransaction();
    for (const TChangeLogEntry &e : changes) {
        TVexlParams p;
        QString sql;
        const auto keyWhere = [&]() {
            QStringList w;
            for (int k : keys) {
                const QVariant old = e.kind == TUpdateKind::Inserted ? store->exactValue(e.row, k) : e.oldValues.value(k);
                if (old.isNull()) {
                    // In SQL a comparison "= NULL" is not true for any row, so a null old value is
                    // tested with IS NULL and binds no parameter.
                    w << quote(Fields(k)->FieldName()) + QStringLiteral(" IS NULL");
                    continue;
                }
                // K and V prefixes keep old and new values of one column apart. Changing COD
                // (field 0) from 5 to 7 gives SET "COD" = :V0 WHERE "COD" = :K0, with V0 = 7 and
                // K0 = 5.
                p.Add(QStringLiteral("K%1").arg(k), old);
                // Oracle's client reads and binds a moment to the second: a TIMESTAMP's fraction is
                // compared at the precision the row was read with, or the row would never be found.
                const QString column = !pg && Fields(k)->DataType() == TFieldType::DateTime
                    ? QStringLiteral("CAST(") + quote(Fields(k)->FieldName()) + QStringLiteral(" AS DATE)")
                    : quote(Fields(k)->FieldName());
                w << column + QStringLiteral(" = :K%1").arg(k);
            }
            return w.join(QStringLiteral(" AND "));
        };
        if (e.kind == TUpdateKind::Inserted) {
            QStringList cols, vals;
            // Null fields are left out of the INSERT, so the column defaults of the database can
            // apply.
            for (int f = 0; f < updatable; ++f) {
                if (store->isNull(e.row, f))
                    continue;
                cols << quote(Fields(f)->FieldName());
                vals << QStringLiteral(":V%1").arg(f);
                p.Add(QStringLiteral("V%1").arg(f), store->exactValue(e.row, f));
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
        } else if (e.kind == TUpdateKind::Modified) {
            QStringList sets;
            for (int f = 0; f < updatable; ++f) {
                const QVariant now = store->exactValue(e.row, f), old = e.oldValues.value(f);
                // A null and a non-null QVariant may compare equal, so nullness is compared as
                // well; otherwise such an edit would be dropped.
                if (now == old && now.isNull() == old.isNull())
                    continue;
                sets << quote(Fields(f)->FieldName()) + QStringLiteral(" = :V%1").arg(f);
                p.Add(QStringLiteral("V%1").arg(f), now);
            }
            if (sets.isEmpty())
                continue;
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), keyWhere());
        } else {
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, keyWhere());
        }
        // With a handler each change has its own savepoint, so that a refused one leaves the
        // transaction usable for the next.
        const bool ownSavepoint = bool(OnReconcileError);
        try {
            if (TracingActive())
                DbTraceSql(sql);
            if (ownSavepoint)
                c->StartTransaction();
            // A change or delete that reached no row did not happen: the row was changed or taken
            // away since it was read (it counts as refused, and stays to be seen to).
            if (c->ExecSQL(sql, p) == 0 && e.kind != TUpdateKind::Inserted)
                throw ERowNotReached(QStringLiteral("Inregistrarea nu mai este in %1 asa cum a fost citita "
                                                    "(a fost modificata sau stearsa intre timp)")
                                         .arg(table));
            if (ownSavepoint)
                c->Commit();
        } catch (const VexlException &ex) {
            if (ownSavepoint)
                c->Rollback();
            // Only the first message is kept. Without savepoints PostgreSQL refuses the statements
            // that follow a failed one, and their errors would hide the cause.
            if (firstError.isEmpty())
                firstError = ex.message();
            ++errors;
            if (OnReconcileError) {
                TReconcileAction action = TReconcileAction::Skip;
                OnReconcileError(this, e, ex, action);
                if (action == TReconcileAction::Cancel)
                    reverted << e.row;
            }
            // A negative maxErrors goes through the whole log; 0 stops at the first refusal, 2 at
            // the third.
            if (maxErrors >= 0 && errors > maxErrors)
                break;
        }
    }
    // Reverting waits until the loop is over, because the loop still reads rows from the store by
    // their number.
    for (int row : reverted)
        RevertChange(row);
    // A single refusal undoes the whole batch on the server. CommitUpdates is not reached, so
    // changes that were not reverted stay in the log for another attempt.
    if (errors > 0) {
        c->Rollback();
        if (OnReconcileError)
            return errors;
        throw VexlException(firstError);
    }
    // The log is settled only after the server has committed; if Commit throws, the changes are
    // still pending.
    c->Commit();
    CommitUpdates();
    return 0;
}
