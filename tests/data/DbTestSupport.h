#pragma once
// Shared by the database tests: the trace and the message dialogs recorded, and connections on the
// recording driver.
#include "ConnectionPool.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "RecordingDriver.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestTrace.h"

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

// A recording-driver world: PostgresMode as asked, every new connection on a driver of the shared script.
class RecordingTest : public ProgramFolderTest, protected MessageRecorder {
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
        RecordMessages();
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
        StopRecordingMessages();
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
    std::shared_ptr<TRecordingScript> script;
    TDriverFactory savedFactory;
};
