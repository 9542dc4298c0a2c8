/*
 * Stands in for a database server: it writes down each call made on it and replies from a prepared
 * script. TRecordingScript holds the answers, the routine descriptions and the calls, and can be
 * shared by several drivers, so its methods work under its one lock. In TRecordingDriver the
 * statement and routine methods go through answer, which checks the connection, records the call
 * and then delays, throws or returns what the script gives. SQL is converted as for a real server
 * first, so the records and the script's matching both see the converted text.
 */
#include "RecordingDriver.h"

#include "SqlText.h"

#include <QThread>

namespace {
// Copies the values, so what CallProc later writes into the caller's parameters does not change
// the record.
QVector<QPair<QString, QVariant>> paramList(const TVexlParams *params)
{
    QVector<QPair<QString, QVariant>> out;
    if (params)
        for (const TVexlParam &p : *params)
            out.append({p.Name, p.Value});
    return out;
}
} // namespace

// The match is a part of the statement's text, compared without regard to case; an empty one fits
// any statement. Among answers of the same standing, the one added first wins.
void TRecordingScript::AddRows(const QString &match, const TableFileData &rows, bool once)
{
    QMutexLocker l(&m_lock);
    TScriptedAnswer a;
    a.Match = match;
    a.Once = once;
    a.Rows = rows;
    m_answers.append(a);
}

void TRecordingScript::AddError(const QString &match, const TDriverError &error, bool once)
{
    QMutexLocker l(&m_lock);
    TScriptedAnswer a;
    a.Match = match;
    a.Once = once;
    a.IsError = true;
    a.Error = error;
    m_answers.append(a);
}

// Only CallProc reads these values; for other calls the answer counts as an empty one.
void TRecordingScript::AddOutValues(const QString &match, const QVector<QPair<QString, QVariant>> &values, bool once)
{
    QMutexLocker l(&m_lock);
    TScriptedAnswer a;
    a.Match = match;
    a.Once = once;
    a.OutValues = values;
    m_answers.append(a);
}

// A call takes a single answer, so this one yields a delay and no rows. To delay and also fail or
// return rows, put both into one TScriptedAnswer and use AddAnswer.
void TRecordingScript::AddDelay(const QString &match, int ms, bool once)
{
    QMutexLocker l(&m_lock);
    TScriptedAnswer a;
    a.Match = match;
    a.Once = once;
    a.DelayMs = ms;
    m_answers.append(a);
}

void TRecordingScript::AddAnswer(const TScriptedAnswer &answer)
{
    QMutexLocker l(&m_lock);
    m_answers.append(answer);
}

void TRecordingScript::AddProc(const TProcDescription &proc)
{
    QMutexLocker l(&m_lock);
    // The latest description of a name is the one the server gives.
    for (TProcDescription &p : m_procs)
        if (p.QualifiedName.compare(proc.QualifiedName, Qt::CaseInsensitive) == 0) {
            p = proc;
            return;
        }
    m_procs.append(proc);
}

// Returns a copy made under the lock, so the caller can go through it while other threads go on
// recording.
QVector<TRecordedCall> TRecordingScript::Calls() const
{
    QMutexLocker l(&m_lock);
    return m_calls;
}

// An empty list of kinds selects all calls. That includes connects, whose text is the database
// name, and disconnects, whose text is empty.
QStringList TRecordingScript::Statements(const QStringList &kinds) const
{
    QMutexLocker l(&m_lock);
    QStringList out;
    for (const TRecordedCall &c : m_calls)
        if (kinds.isEmpty() || kinds.contains(c.Kind))
            out << c.Sql;
    return out;
}

// Forgets the calls only; answers and routine descriptions stay in force.
void TRecordingScript::ClearCalls()
{
    QMutexLocker l(&m_lock);
    m_calls.clear();
}

// Takes the lock itself, as take does, so the driver calls both without holding it.
void TRecordingScript::record(const TRecordedCall &call)
{
    QMutexLocker l(&m_lock);
    m_calls.append(call);
}

bool TRecordingScript::take(const QString &text, TScriptedAnswer &answer)
{
    QMutexLocker l(&m_lock);
    // A one-off answer stands before the standing ones, so a test can break one call of many.
    for (bool once : {true, false})
        for (int i = 0; i < m_answers.size(); ++i)
            if (m_answers[i].Once == once &&
                (m_answers[i].Match.isEmpty() || text.contains(m_answers[i].Match, Qt::CaseInsensitive))) {
                // Copied out before removeAt destroys the entry. When nothing matches, answer is
                // left as the caller made it.
                answer = m_answers[i];
                if (answer.Once)
                    m_answers.removeAt(i);
                return true;
            }
    return false;
}

TRecordingDriver::TRecordingDriver(TServerKind kind, std::shared_ptr<TRecordingScript> script)
    : m_kind(kind), m_script(std::move(script))
{
    // The shared counter is raised under the script's lock, so drivers created on different
    // threads get different numbers and their calls can be told apart.
    QMutexLocker l(&m_script->m_lock);
    m_number = ++m_script->m_drivers;
}

TScriptedAnswer TRecordingDriver::answer(const QString &kind, const QString &sql, const TVexlParams *params, bool scripted)
{
    // The binds noted for this call go with it, or with nothing when it fails: never with the next.
    QStringList binds;
    binds.swap(m_pendingBinds);
    if (!m_connected && kind != QLatin1String("cancel"))
        throw TDriverError(QStringLiteral("Conexiunea la server nu este deschisa"), QStringLiteral("08003"));
    // Recorded before the delay and the error, so a call that is still waiting or fails is in the
    // list too. A call refused for want of a connection is not.
    TRecordedCall call{m_number, kind, sql, paramList(params), {}};
    call.Binds = binds;
    m_script->record(call);
    TScriptedAnswer a;
    if (scripted && m_script->take(sql, a)) {
        // The script's lock is free again by now, so other drivers and Cancel can go on during the
        // sleep. The delay comes before the error, which lets one answer do both.
        if (a.DelayMs > 0)
            QThread::msleep(ulong(a.DelayMs));
        if (a.IsError)
            throw a.Error;
    }
    return a;
}

void TRecordingDriver::Connect(const TConnectionParams &params)
{
    // The parameters and the attempt are noted before the scripted failure, so a refused connect
    // can still be examined.
    LastParams = params;
    m_script->record({m_number, QStringLiteral("connect"), params.Value(QStringLiteral("DataBase")), {}, {}});
    {
        QMutexLocker l(&m_script->m_lock);
        if (m_script->m_failConnect)
            throw m_script->m_connectError;
    }
    m_connected = true;
    resetTransactions();
}

void TRecordingDriver::Disconnect()
{
    // Only a driver that was connected leaves an entry, so repeated disconnects are recorded once.
    if (m_connected)
        m_script->record({m_number, QStringLiteral("disconnect"), {}, {}, {}});
    m_connected = false;
    resetTransactions();
}

void TRecordingDriver::ExecuteDirect(const QString &sql)
{
    answer(QStringLiteral("direct"), sql, nullptr);
}

qint64 TRecordingDriver::Execute(const QString &sql, const TVexlParams &params)
{
    const TSqlParamText conv = ConvertSqlParams(sql, m_kind == TServerKind::PostgreSQL);
    TVexlParams ordered;
    for (const QString &n : conv.names) {
        const TVexlParam *p = params.FindParam(n);
        // Fails with the same message as the PostgreSQL driver's binding, and before anything is
        // recorded.
        if (!p)
            throw VexlException(QStringLiteral("Parametrul '%1' nu are valoare").arg(n));
        ordered.Add(n, p->Value);
    }
    answer(QStringLiteral("execute"), conv.sql, &ordered);
    // Always one row affected, whatever the script holds; an answer can only delay the call or
    // make it throw.
    return 1;
}

std::shared_ptr<TRowStore> TRecordingDriver::Open(const QString &sql, const TVexlParams &params)
{
    const TSqlParamText conv = ConvertSqlParams(sql, m_kind == TServerKind::PostgreSQL);
    TVexlParams ordered;
    for (const QString &n : conv.names) {
        const TVexlParam *p = params.FindParam(n);
        if (!p)
            throw VexlException(QStringLiteral("Parametrul '%1' nu are valoare").arg(n));
        ordered.Add(n, p->Value);
    }
    // Without a matching answer the rows are those of a default TScriptedAnswer.
    const TScriptedAnswer a = answer(QStringLiteral("open"), conv.sql, &ordered);
    return RowStoreFromTable(a.Rows);
}

qint64 TRecordingDriver::ExecuteArray(const QString &sql, const QVector<TVexlParams> &rows)
{
    // One call for the whole array, as the server sees it; its parameters are the row count and the first row.
    const TSqlParamText conv = ConvertSqlParams(sql, m_kind == TServerKind::PostgreSQL);
    TVexlParams shown;
    // Three rows with ID and NAME are recorded as ROWS = 3 followed by the first row's ID and
    // NAME. Later rows are not looked at, so a value missing there goes unnoticed.
    shown.Add(QStringLiteral("ROWS"), int(rows.size()));
    if (!rows.isEmpty())
        for (const QString &n : conv.names) {
            const TVexlParam *p = rows.first().FindParam(n);
            if (!p)
                throw VexlException(QStringLiteral("Parametrul '%1' nu are valoare").arg(n));
            shown.Add(n, p->Value);
        }
    answer(QStringLiteral("array"), conv.sql, &shown);
    return rows.size();
}

TProcDescription TRecordingDriver::DescribeProc(const QString &name)
{
    answer(QStringLiteral("describe"), name, nullptr, false); // descriptions come from AddProc
    // Taken only after answer has returned, since answer uses the same lock for recording. Names
    // are compared whole, so "calc" does not find a routine described as "app.calc".
    QMutexLocker l(&m_script->m_lock);
    for (const TProcDescription &p : m_script->m_procs)
        if (p.QualifiedName.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    // An undescribed routine takes any parameters: the tests then see exactly what was given.
    TProcDescription d;
    d.QualifiedName = name;
    return d;
}

std::shared_ptr<TRowStore> TRecordingDriver::CallProc(const TProcDescription &proc, TVexlParams &params)
{
    QStringList binds;
    if (m_kind == TServerKind::Oracle)
        for (const TVexlParam &d : proc.Params) {
            // The described parameter's type with the value given, as the Oracle driver binds it.
            TVexlParam p = d;
            if (const TVexlParam *given = params.FindParam(d.Name))
                p.Value = given->Value;
            // The kind is noted with the size in bytes, not characters: a text of one two-byte
            // UTF-8 letter is recorded as "TEXT:2", and a null text as "TEXT:0".
            switch (OracleBindKind(p)) {
            case TOracleBind::Blob: binds << QStringLiteral("BLOB:%1").arg(OracleLobBytes(p).size()); break;
            case TOracleBind::Clob: binds << QStringLiteral("CLOB:%1").arg(OracleLobBytes(p).size()); break;
            case TOracleBind::Date: binds << QStringLiteral("DATE:%1").arg(7); break;
            case TOracleBind::Text: binds << QStringLiteral("TEXT:%1").arg(p.IsNull() ? 0 : p.Value.toString().toUtf8().size()); break;
            }
        }
    // Handed over through the member because answer has no argument for them; it must be called
    // next, as it empties the list.
    m_pendingBinds = binds;
    const TScriptedAnswer a = answer(QStringLiteral("call"), proc.QualifiedName, &params);
    // Done after the call is recorded, so the record keeps the values that went in. Names the
    // caller did not pass are skipped.
    for (const auto &kv : a.OutValues)
        if (TVexlParam *p = params.FindParam(kv.first))
            p->Value = kv.second;
    return proc.ReturnsRows ? RowStoreFromTable(a.Rows) : nullptr;
}

void TRecordingDriver::Cancel()
{
    // Recorded directly rather than through answer, so it works without a connection and does not
    // take the binds noted for a call under way.
    m_script->record({m_number, QStringLiteral("cancel"), {}, {}, {}});
}
