#pragma once
// The framework's stored procedure: the name qualified with the connection's schema (Oracle package
// procedures become PostgreSQL functions), parameters read from the server, the call and its result
// traced, and a run on the one worker thread while the GUI thread keeps painting.
#include "DataSet.h"
#include "Driver.h"

#include <QThread>

#include <exception>

class TVexlSQLConnection;
class TVexlDBStoredProc;

// Runs one procedure call; the GUI thread waits for it while pumping messages. What the call needs of
// its connection is handed over when it starts, so that the worker reads nothing that the GUI thread
// may change meanwhile (the connection's secrets and password, the trace state).
class TStoreProcThread : public QThread {
    Q_OBJECT
public:
    TStoreProcThread(TVexlDBStoredProc *proc, Driver *driver, QStringList secrets)
        : aStoredProc(proc), FDriver(driver), FSecrets(std::move(secrets))
    {
    }
    TVexlDBStoredProc *aStoredProc;
    Driver *FDriver;                // the connection's driver, connected
    QStringList FSecrets;           // values masked in the call's trace and in its failure
    QString FErrorMessage;          // empty unless the run failed
    std::exception_ptr FException;  // the failure itself, re-raised on the GUI thread
    bool Terminated() const { return m_done.loadAcquire() != 0; }

protected:
    void run() override;

private:
    QAtomicInt m_done;
};

class TVexlDBStoredProc : public TVexlDataSet {
    Q_OBJECT
public:
    explicit TVexlDBStoredProc(QObject *owner = nullptr);
    ~TVexlDBStoredProc() override;

    QString ProcName() const { return m_procName; }
    void SetProcName(const QString &name);
    TVexlSQLConnection *SqlConnection() const { return m_connection; }
    void SetSqlConnection(TVexlSQLConnection *connection);
    bool RunOnThread = false;
    // The name already holds its schema: the connection's Admin is not put in front of it.
    bool ForceSkema = false;
    // Values written as "***" in the trace of the call (passwords handed to server routines).
    QStringList SecretValues;

    TVexlParams Params;
    TVexlParam &ParamByName(const QString &name) { return Params.ParamByName(name); }
    bool Prepared() const { return m_prepared; }
    void Prepare();
    void Unprepare();

    // Runs the routine: on the worker thread when RunOnThread is set.
    void ExecProc();
    void ExecProcOnThread();
    // One call on this thread.
    void ExecuteOnce();

    // "NAME(P = value; ...)" as traced, secrets masked and long values shortened.
    QString CallTraceText() const;
    // The procedure's secret values and its connection's (password included), as they stand now.
    QStringList CallSecrets() const;

protected:
    void InternalOpen() override;
    void DoAfterOpen() override;
    void DoOpenFailed() override;
    // A closed procedure is prepared again at its next use: the server's parameter list may have changed.
    void InternalClose() override;

private:
    friend class TStoreProcThread;
    TVexlSQLConnection *connection() const;
    // The worker's body: one call through the driver, masking with the secrets it was given. Its
    // trace lines are always queued for the GUI thread, which decides whether and where they go.
    void executeOnWorker(Driver *driver, const QStringList &secrets);
    QString callTraceText(const QStringList &secrets) const;
    void executeCall(Driver *driver, const QStringList &secrets, bool trace);
    TVexlSQLConnection *m_connection = nullptr;
    QString m_procName;
    bool m_prepared = false;
    TProcDescription m_desc;
    qint64 m_started = 0;
    bool m_openTimed = false; // the profiler's "Open" entry is running for this open
    void stopOpenTiming();
};
