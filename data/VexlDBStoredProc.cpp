/*
 * Calls stored procedures through the connection's driver, either as a plain call or as a data set
 * opened on the rows returned. A call needs a qualified name and a parameter description first:
 * setting the name or the connection marks the old description stale, and Prepare reads it again
 * while keeping values by parameter name. ExecuteOnce and the worker thread meet in executeCall,
 * which traces, masks and times the call. Opening has its own path, split between InternalOpen and
 * DoAfterOpen, which share the start time and the profiler flag.
 */
#include "VexlDBStoredProc.h"

#include "Globals.h"
#include "ProcAnaliza.h"
#include "SqlText.h"
#include "Trace.h"
#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QScopeGuard>

void TStoreProcThread::run()
{
    try {
        // An exception that left run() would end the whole program, so failures are stored here
        // and ExecProcOnThread raises them again after the wait.
        if (aStoredProc)
            aStoredProc->executeOnWorker(FDriver, FSecrets);
    } catch (const std::exception &e) {
        FException = std::current_exception();
        FErrorMessage = QString::fromUtf8(e.what());
    } catch (...) {
        FException = std::current_exception();
        FErrorMessage = QStringLiteral("Eroare necunoscuta");
    }
    // Must stay last: the release store pairs with the acquire in Terminated(), so a thread that
    // sees 1 also sees the failure fields written above.
    m_done.storeRelease(1);
}

// A procedure owned by the application object gets no parent at all, so whoever created it must
// delete it.
TVexlDBStoredProc::TVexlDBStoredProc(QObject *owner)
    : TVexlDataSet(owner == QCoreApplication::instance() ? nullptr : owner)
{
}

// Close is called here because, once the base destructor runs, a virtual call no longer reaches
// this class's InternalClose.
TVexlDBStoredProc::~TVexlDBStoredProc()
{
    Unprepare();
    Close();
}

TVexlSQLConnection *TVexlDBStoredProc::connection() const
{
    if (!m_connection)
        throw VexlException(QStringLiteral("%1: procedura nu are conexiune").arg(objectName()));
    return m_connection;
}

// With a connection the name is upper-cased and given its schema: for Admin VEXL, "doc.sp_x"
// becomes "VEXL.DOC.SP_X", and a name already starting with "VEXL." is left alone. Setting a name
// on a connected procedure also prepares it at once, so this call can reach the server and throw.
void TVexlDBStoredProc::SetProcName(const QString &value)
{
    if (RestServerMode && m_connection && m_connection == MainConnection)
        DbTraceLine(QStringLiteral("Atentie, apel din RestServer pe conexiunea principala : SetProcName ") + value);
    QString name = value;
    // Without a connection the global mode decides whether the name takes its PostgreSQL form.
    const bool pg = m_connection ? m_connection->IsPostgres() : PostgresMode;
    if (m_connection) {
        name = name.toUpper().trimmed();
        const QString prefix = m_connection->Admin.toUpper() + QLatin1Char('.');
        if (!name.contains(QLatin1String("VADUVIDUR")) && !ForceSkema && !name.startsWith(prefix))
            name = prefix + name;
    }
    if (pg)
        name = PackageNameToPg(name);
    // Compared after the rewriting, so setting the same name again in another case keeps the
    // description and costs no new one.
    if (name != m_procName)
        Unprepare();
    m_procName = name;
    if (m_connection && !m_prepared)
        Prepare();
}

// Drops the description, since it came from the former connection, and qualifies a name set
// earlier. Unlike SetProcName it does not prepare; the next call or open does.
void TVexlDBStoredProc::SetSqlConnection(TVexlSQLConnection *c)
{
    m_connection = c;
    Unprepare();
    if (c && !m_procName.isEmpty()) {
        const QString admin = c->Admin.toUpper();
        m_procName = m_procName.toUpper();
        if (!m_procName.contains(QLatin1String("VADUVIDUR")) && !ForceSkema && !m_procName.contains(admin))
            m_procName = admin + QLatin1Char('.') + m_procName;
    }
}

// Does nothing while the description is current. If the driver throws, m_prepared stays false and
// Params keeps its old content, so a later call tries again.
void TVexlDBStoredProc::Prepare()
{
    if (m_prepared)
        return;
    TVexlSQLConnection *c = connection();
    m_desc = c->ActiveDriver()->DescribeProc(m_procName);
    // Values already given survive: callers may set parameters before the name is final.
    TVexlParams next = m_desc.Params;
    for (TVexlParam &p : next)
        if (const TVexlParam *old = Params.FindParam(p.Name))
            p.Value = old->Value;
    // Params is replaced as a whole: parameters the server does not list disappear, and references
    // taken from ParamByName before this must be fetched again.
    Params = next;
    m_prepared = true;
}

void TVexlDBStoredProc::Unprepare()
{
    m_prepared = false;
}

QString TVexlDBStoredProc::callTraceText(const QStringList &secrets) const
{
    QString text = m_procName + QLatin1Char('(');
    for (const TVexlParam &p : Params) {
        QString value;
        if (p.Value.typeId() == QMetaType::QByteArray) {
            // Bytes are cut before they become text: a large payload is never copied whole for the trace.
            const QByteArray bytes = p.Value.toByteArray();
            // A payload of 5000 bytes shows its first 200 followed by "... (5000 octeti)".
            value = bytes.size() <= 200 ? QString::fromUtf8(bytes)
                                        : QString::fromUtf8(bytes.left(200)) + QStringLiteral("... (%1 octeti)").arg(bytes.size());
        } else {
            value = ShortenForTrace(p.Value.toString());
        }
        text += p.Name + QStringLiteral(" = ") + value + QStringLiteral("; ");
    }
    text += QLatin1Char(')');
    return MaskSecrets(text, secrets);
}

QString TVexlDBStoredProc::CallTraceText() const
{
    return callTraceText(CallSecrets());
}

QStringList TVexlDBStoredProc::CallSecrets() const
{
    QStringList secrets = SecretValues;
    if (m_connection)
        secrets += m_connection->Secrets();
    return secrets;
}

void TVexlDBStoredProc::ExecuteOnce()
{
    TVexlSQLConnection *c = connection();
    Prepare();
    executeCall(c->ActiveDriver(), CallSecrets(), TracingActive());
}

void TVexlDBStoredProc::executeOnWorker(Driver *driver, const QStringList &secrets)
{
    executeCall(driver, secrets, true);
}

// Shared by the direct call and the worker. It works from m_desc and Params as they stand, so
// Prepare must have run before; on the worker nothing else may touch them meanwhile.
void TVexlDBStoredProc::executeCall(Driver *driver, const QStringList &secrets, bool trace)
{
    if (trace)
        DbTraceSql(callTraceText(secrets));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    try {
        driver->CallProc(m_desc, Params);
    } catch (const TDriverError &e) {
        // When masking changes nothing the original exception goes on untouched; otherwise a copy
        // with the masked text replaces it.
        const QString m = MaskSecrets(e.message(), secrets);
        if (m == e.message())
            throw;
        throw e.withMessage(m);
    }
    if (trace) {
        // A function's return value is traced only when it is the first parameter and is named
        // RESULT in either case.
        const QString result = Params.Count() > 0 && Params[0].Name.compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("RESULT = ") + MaskSecrets(ShortenForTrace(Params[0].Value.toString()), secrets)
                                   : QString();
        DbTraceSqlTime(result, QDateTime::currentMSecsSinceEpoch() - start);
    }
}

void TVexlDBStoredProc::ExecProc()
{
    static const QString label = QStringLiteral("TVexlDBStoredProc.Execproc");
    StartProcTiming(ProcProfiler, label);
    // A failed call is timed too: its failure goes on to the caller as it came.
    const auto stop = qScopeGuard([] { StopProcTiming(ProcProfiler, label); });
    if (RunOnThread)
        ExecProcOnThread();
    else
        ExecuteOnce();
}

// Keeps the GUI alive during a long call: the worker makes the call while this thread pumps
// messages about every 10 ms. Event handlers can therefore run before this returns, and callers
// must expect state to have changed.
void TVexlDBStoredProc::ExecProcOnThread()
{
    TVexlSQLConnection *c = connection();
    Driver *driver = c->ActiveDriver(); // connects here when needed, not on the worker
    Prepare();                          // on this thread: the description may need the server too
    TStoreProcThread thread(this, driver, CallSecrets());
    // While the worker runs, any other use of this connection fails instead of reaching the
    // client library from two threads.
    c->BeginWorker(&thread);
    // The pool may free the connection while we pump messages, once its worker has left it.
    QPointer<TVexlSQLConnection> held(c);
    thread.start();
    {
        // Whatever leaves the pump, the worker ends before the thread object goes and the
        // connection is given back.
        auto done = qScopeGuard([&] {
            thread.wait();
            if (held)
                held->EndWorker();
        });
        do {
            // The pause keeps the loop from taking a full processor core while it waits.
            QThread::msleep(10);
            QCoreApplication::processEvents();
        } while (!thread.Terminated());
    }
    thread.aStoredProc = nullptr;
    if (thread.FException)
        std::rethrow_exception(thread.FException); // same class, same server code, same text
}

// Opens on the calling thread even when RunOnThread is set.
void TVexlDBStoredProc::InternalOpen()
{
    StartProcTiming(ProcProfiler, QStringLiteral("TVexlDBStoredProc.Open"));
    m_openTimed = true;
    TVexlSQLConnection *c = connection();
    if (RestServerMode && !RestServerSkipQueryWarning && c == MainConnection)
        DbTraceLine(QStringLiteral("Atentie, apel din RestServer pe conexiunea principala"));
    Prepare();
    if (TracingActive())
        DbTraceSql(CallTraceText());
    m_started = QDateTime::currentMSecsSinceEpoch();
    // The copy asks for rows without changing m_desc, so a later ExecProc still makes a plain
    // call.
    TProcDescription d = m_desc;
    d.ReturnsRows = true;
    std::shared_ptr<TRowStore> rows = c->ActiveDriver()->CallProc(d, Params);
    // A routine that returns no row set opens as an empty data set without columns rather than
    // with a null store.
    SetStore(rows ? rows : std::make_shared<TRowStore>(QVector<TFieldDef>{}));
}

void TVexlDBStoredProc::DoAfterOpen()
{
    if (TracingActive()) {
        const QString result = Params.Count() > 0 && Params[0].Name.compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("RESULT = ") + MaskSecrets(Params[0].Value.toString(), CallSecrets())
                                   : QString();
        DbTraceSqlTime(result, QDateTime::currentMSecsSinceEpoch() - m_started);
    }
    stopOpenTiming();
}

void TVexlDBStoredProc::DoOpenFailed()
{
    // A failed open is a call too: its time counts, and the entry is not left running.
    stopOpenTiming();
}

// The flag pairs each stop with one start, so a second call, or one for an open that never started
// its timing, does nothing.
void TVexlDBStoredProc::stopOpenTiming()
{
    if (!m_openTimed)
        return;
    m_openTimed = false;
    StopProcTiming(ProcProfiler, QStringLiteral("TVexlDBStoredProc.Open"));
}

void TVexlDBStoredProc::InternalClose()
{
    Unprepare();
}
