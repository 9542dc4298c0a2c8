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

// Runs one procedure call; the GUI thread waits for it while pumping messages.
class TStoreProcThread : public QThread {
    Q_OBJECT
public:
    explicit TStoreProcThread(TVexlDBStoredProc *proc) : aStoredProc(proc) {}
    TVexlDBStoredProc *aStoredProc;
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
    // One call on the current thread (the worker's body).
    void ExecuteOnce();

    // "NAME(P = value; ...)" as traced, secrets masked and long values shortened.
    QString CallTraceText() const;

protected:
    void InternalOpen() override;
    void DoAfterOpen() override;

private:
    TVexlSQLConnection *connection() const;
    TVexlSQLConnection *m_connection = nullptr;
    QString m_procName;
    bool m_prepared = false;
    TProcDescription m_desc;
    qint64 m_started = 0;
};
