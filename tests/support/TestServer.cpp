#include "TestServer.h"

#include "VexlSqlConnection.h"

QString TestServerEnv(const char *name)
{
    return qEnvironmentVariable(name);
}

std::unique_ptr<TVexlSQLConnection> ConnectTestServer(const QString &database)
{
    auto c = std::make_unique<TVexlSQLConnection>();
    c->DriverName = QStringLiteral("PG");
    c->Params.SetValue(QStringLiteral("Server"), TestServerEnv("VX_TEST_PGHOST"));
    c->Params.SetValue(QStringLiteral("Port"), TestServerEnv("VX_TEST_PGPORT"));
    c->Params.SetValue(QStringLiteral("DataBase"), database);
    c->Params.SetValue(QStringLiteral("User_Name"), TestServerEnv("VX_TEST_PGUSER"));
    c->Params.SetValue(QStringLiteral("Password"), TestServerEnv("VX_TEST_PGPASSWORD"));
    c->Params.SetValue(QStringLiteral("ApplicationName"), QStringLiteral("VXInstaller"));
    c->SkipCreateTemps = true;
    c->SetConnected(true);
    return c;
}
