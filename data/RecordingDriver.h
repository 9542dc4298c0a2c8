#pragma once
// A driver for tests: set to either server kind, it records every call with its final SQL text and
// parameters and answers from scripted results or errors. Several drivers may share one script, so
// that the statements of pooled connections land in one log.
#include "Driver.h"

#include <QMutex>

struct TRecordedCall {
    int Connection = 0;    // which driver of the script made the call (1, 2, ...)
    QString Kind;          // "connect", "direct", "execute", "open", "array", "describe", "call", "cancel", "disconnect"
    QString Sql;           // final text (or routine name)
    QVector<QPair<QString, QVariant>> Params;
    // On Oracle, how each parameter of a call is bound, as the real client binds it: "BLOB", "CLOB",
    // "DATE" or "TEXT", then ":" and the bytes it carries ("BLOB:40000").
    QStringList Binds;
};

struct TScriptedAnswer {
    QString Match;          // answers calls whose text contains this (case-blind); empty answers all
    bool Once = true;       // used up by the first call it answers; one-off answers go before standing ones
    bool IsError = false;
    TDriverError Error{QString()};
    TableFileData Rows;     // for open and call
    QVector<QPair<QString, QVariant>> OutValues; // for call
    int DelayMs = 0;        // the call takes this long (worker-thread tests)
};

class TRecordingScript {
public:
    void AddRows(const QString &match, const TableFileData &rows, bool once = true);
    void AddError(const QString &match, const TDriverError &error, bool once = true);
    void AddOutValues(const QString &match, const QVector<QPair<QString, QVariant>> &values, bool once = true);
    void AddDelay(const QString &match, int ms, bool once = true);
    void AddAnswer(const TScriptedAnswer &answer);
    void AddProc(const TProcDescription &proc); // what DescribeProc answers for its name (the latest one)
    void FailConnect(const TDriverError &error) { m_connectError = error; m_failConnect = true; }

    QVector<TRecordedCall> Calls() const;
    // The texts of the recorded calls of the given kinds (all kinds when empty).
    QStringList Statements(const QStringList &kinds = {}) const;
    void ClearCalls();

private:
    friend class TRecordingDriver;
    void record(const TRecordedCall &call);
    bool take(const QString &text, TScriptedAnswer &answer);
    mutable QMutex m_lock;
    QVector<TRecordedCall> m_calls;
    QVector<TScriptedAnswer> m_answers;
    QVector<TProcDescription> m_procs;
    bool m_failConnect = false;
    TDriverError m_connectError{QString()};
    int m_drivers = 0;
};

class TRecordingDriver : public Driver {
public:
    explicit TRecordingDriver(TServerKind kind, std::shared_ptr<TRecordingScript> script = std::make_shared<TRecordingScript>());

    std::shared_ptr<TRecordingScript> Script() const { return m_script; }
    int Number() const { return m_number; }
    TConnectionParams LastParams;

    TServerKind Kind() const override { return m_kind; }
    void Connect(const TConnectionParams &params) override;
    void Disconnect() override;
    bool Connected() const override { return m_connected; }
    void ExecuteDirect(const QString &sql) override;
    qint64 Execute(const QString &sql, const TVexlParams &params) override;
    std::shared_ptr<TRowStore> Open(const QString &sql, const TVexlParams &params) override;
    qint64 ExecuteArray(const QString &sql, const QVector<TVexlParams> &rows) override;
    TProcDescription DescribeProc(const QString &name) override;
    std::shared_ptr<TRowStore> CallProc(const TProcDescription &proc, TVexlParams &params) override;
    void Cancel() override;

private:
    TScriptedAnswer answer(const QString &kind, const QString &sql, const TVexlParams *params, bool scripted = true);
    TServerKind m_kind;
    std::shared_ptr<TRecordingScript> m_script;
    int m_number;
    bool m_connected = false;
    QStringList m_pendingBinds; // for the call being recorded
};
