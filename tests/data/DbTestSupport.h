#pragma once
// Shared by the database tests: a trace sink that keeps what it is told, a message-dialog handler
// that answers without showing, and connections on the recording driver.
#include "ConnectionPool.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "RecordingDriver.h"
#include "TestFolders.h"
#include "Trace.h"
#include "VexlSqlConnection.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[" << l.join(QStringLiteral(" | ")).toStdString() << "]";
}

struct TraceRecorder : ITraceSink {
    QStringList lines, sql;
    bool Active() const override { return true; }
    void Line(const QString &text, bool) override { lines << text; }
    void Sql(const QString &text) override { sql << text; }
    void SqlTime(const QString &text, qint64) override { if (!text.isEmpty()) lines << text; }
    void DialogMessage(const QString &, const QString &) override {}
    QString all() const { return (lines + sql).join(QLatin1Char('\n')); }
};

// A connection to the throwaway PostgreSQL of the test run (VX_TEST_PG*): to the database named, or
// to the server's own when none is; with an admin schema the session set-up runs as it connects.
inline std::unique_ptr<TVexlSQLConnection> ConnectTestServer(const QString &database, const QString &application,
                                                             const QString &admin = QString())
{
    auto c = std::make_unique<TVexlSQLConnection>();
    c->Params.SetValue(QStringLiteral("Server"), qEnvironmentVariable("VX_TEST_PGHOST"));
    c->Params.SetValue(QStringLiteral("Port"), qEnvironmentVariable("VX_TEST_PGPORT"));
    c->Params.SetValue(QStringLiteral("DataBase"), database.isEmpty() ? qEnvironmentVariable("VX_TEST_PGDATABASE") : database);
    c->Params.SetValue(QStringLiteral("User_Name"), qEnvironmentVariable("VX_TEST_PGUSER"));
    c->Params.SetValue(QStringLiteral("Password"), qEnvironmentVariable("VX_TEST_PGPASSWORD"));
    c->Params.SetValue(QStringLiteral("ApplicationName"), application);
    c->Admin = admin;
    c->SetConnected(true);
    return c;
}

struct ShownMessage {
    QString text, caption;
    TMsgDlgType type;
};

// A recording-driver world: PostgresMode as asked, every new connection on a driver of the shared script.
class RecordingTest : public ProgramFolderTest {
protected:
    void useServer(TServerKind kind)
    {
        PostgresMode = kind == TServerKind::PostgreSQL;
        script = std::make_shared<TRecordingScript>();
        auto s = script;
        TVexlSQLConnection::SetDriverFactory([s](TServerKind k) { return std::make_shared<TRecordingDriver>(k, s); });
    }
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetTraceSink(&trace);
        SetMessageDialogHandler([this](const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons,
                                       TMsgDlgBtn, int, bool) {
            shown.append({msg, caption, type});
            return int(mrOk);
        });
        savedFactory = TVexlSQLConnection::DriverFactory();
        useServer(TServerKind::PostgreSQL);
        GuiApplication = false;
    }
    void TearDown() override
    {
        if (ConnectionPool)
            ConnectionPool->Emptylist();
        MainConnection = nullptr;
        TVexlSQLConnection::SetDriverFactory(savedFactory);
        SetMessageDialogHandler(nullptr);
        SetTraceSink(nullptr);
        PostgresMode = true;
        ProgramFolderTest::TearDown();
    }
    // A connection with an account, connected without session set-up (Admin set afterwards).
    std::unique_ptr<TVexlSQLConnection> connect(const QString &admin = QStringLiteral("FIRMA1"))
    {
        auto c = std::make_unique<TVexlSQLConnection>();
        c->Params.SetValue(QStringLiteral("DataBase"), QStringLiteral("vx"));
        c->Params.SetValue(QStringLiteral("User_Name"), QStringLiteral("admin"));
        c->Params.SetValue(QStringLiteral("Password"), QStringLiteral("S3cr3t!pw"));
        c->SetConnected(true);
        c->Admin = admin;
        script->ClearCalls();
        return c;
    }
    QStringList statements(const QStringList &kinds = {}) const { return script->Statements(kinds); }

    TraceRecorder trace;
    QVector<ShownMessage> shown;
    std::shared_ptr<TRecordingScript> script;
    TDriverFactory savedFactory;
};
