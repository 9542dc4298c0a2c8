#pragma once
// PostgreSQL through libpq: connection by named parameters, simple protocol for whole texts,
// bound parameters for everything that carries values, rows fetched one by one into the store.
#include "Driver.h"

#include <atomic>
#include <functional>

struct pg_conn;
struct pg_result;

class TPgDriver : public Driver {
public:
    TPgDriver();
    ~TPgDriver() override;

    TServerKind Kind() const override { return TServerKind::PostgreSQL; }
    void Connect(const TConnectionParams &params) override;
    void Disconnect() override;
    bool Connected() const override;
    void ExecuteDirect(const QString &sql) override;
    qint64 Execute(const QString &sql, const TVexlParams &params) override;
    std::shared_ptr<TRowStore> Open(const QString &sql, const TVexlParams &params) override;
    qint64 ExecuteArray(const QString &sql, const QVector<TVexlParams> &rows) override;
    TProcDescription DescribeProc(const QString &name) override;
    std::shared_ptr<TRowStore> CallProc(const TProcDescription &proc, TVexlParams &params) override;
    void Cancel() override;

    // The SCRAM-SHA-256 verifier of a password, made by the client library (the server's own rules for
    // the text): a role's password can then be set without the clear password leaving this machine.
    QString EncryptPassword(const QString &password, const QString &user);

    // A new large object written piece by piece from `read` (called until it gives 0, or -1 for a
    // failure), inside the transaction the caller opened: a value of any size reaches the server
    // without being held whole here. Returns its oid.
    quint32 WriteLargeObject(const std::function<qint64(char *buffer, qint64 size)> &read);

    // Fills one store value from the server's text form of a column (public for the tests).
    static void StoreText(TRowStore &store, int row, int col, const char *text, int len);

private:
    void checkConnected() const;
    [[noreturn]] void raise(pg_result *res);
    pg_result *execParams(const QString &sql, const TVexlParams &params, QStringList *names = nullptr);
    void drain();

    pg_conn *m_conn = nullptr;
};
