#pragma once
// Oracle through its client library, loaded at run time. Without the library a connect fails with a
// message in the system's words; nothing else of the program needs the client.
#include "Driver.h"

namespace oci {
struct Api;
struct Handle;
} // namespace oci

class TOracleDriver : public Driver {
public:
    TOracleDriver();
    ~TOracleDriver() override;

    TServerKind Kind() const override { return TServerKind::Oracle; }
    void Connect(const TConnectionParams &params) override;
    void Disconnect() override;
    bool Connected() const override { return m_svc != nullptr; }
    void ExecuteDirect(const QString &sql) override;
    qint64 Execute(const QString &sql, const TVexlParams &params) override;
    std::shared_ptr<TRowStore> Open(const QString &sql, const TVexlParams &params) override;
    qint64 ExecuteArray(const QString &sql, const QVector<TVexlParams> &rows) override;
    TProcDescription DescribeProc(const QString &name) override;
    std::shared_ptr<TRowStore> CallProc(const TProcDescription &proc, TVexlParams &params) override;
    void Cancel() override;

private:
    void check(int status);
    void checkConnected() const;
    oci::Handle *prepare(const QString &sql);
    void release(oci::Handle *stmt);
    void writeLob(void *lob, const QByteArray &bytes, bool characters);
    qint64 run(const QString &sql, TVexlParams *params, std::shared_ptr<TRowStore> *rows);

    const oci::Api *m_api = nullptr;
    oci::Handle *m_env = nullptr;
    oci::Handle *m_err = nullptr;
    oci::Handle *m_svc = nullptr;
};
