/*
 * Connects tests to the PostgreSQL server named by the VX_TEST_PG* environment variables, through
 * the program's own connection class or, for login checks, straight through libpq. TestDatabase
 * keeps one connection to the server's own database, creates and drops its database over it, and
 * opens separate connections to the new one on request. The document routines are only built as
 * SQL text here; running them is left to the caller.
 */
#include "TestServer.h"

#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <libpq-fe.h>

QString TestServerEnv(const char *name)
{
    return qEnvironmentVariable(name);
}

::testing::AssertionResult TestServerIsSet()
{
    if (TestServerEnv("VX_TEST_PGPORT").isEmpty())
        return ::testing::AssertionFailure() << "VX_TEST_PG* not set: run the tests through scripts/test.sh";
    return ::testing::AssertionSuccess();
}

std::unique_ptr<TVexlSQLConnection> ConnectTestServer(const QString &database, const QString &adminSchema)
{
    auto c = std::make_unique<TVexlSQLConnection>();
    c->DriverName = QStringLiteral("PG");
    c->Params.SetValue(QStringLiteral("Server"), TestServerEnv("VX_TEST_PGHOST"));
    c->Params.SetValue(QStringLiteral("Port"), TestServerEnv("VX_TEST_PGPORT"));
    c->Params.SetValue(QStringLiteral("DataBase"), database);
    c->Params.SetValue(QStringLiteral("User_Name"), TestServerEnv("VX_TEST_PGUSER"));
    c->Params.SetValue(QStringLiteral("Password"), TestServerEnv("VX_TEST_PGPASSWORD"));
    // The test binary's name, for a look at pg_stat_activity while a run hangs.
    c->Params.SetValue(QStringLiteral("ApplicationName"), QCoreApplication::applicationName());
    // Set before connecting, since the session set-up for this schema goes with opening the
    // connection.
    c->Admin = adminSchema;
    c->SetConnected(true);
    return c;
}

bool CanLogIn(const QString &database, const QString &user, const QString &password)
{
    // The values array below points into these byte arrays, so they must stay alive until the
    // connect call returns.
    const QByteArray h = TestServerEnv("VX_TEST_PGHOST").toUtf8(), p = TestServerEnv("VX_TEST_PGPORT").toUtf8(),
                     d = database.toUtf8(), u = user.toUtf8(), w = password.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char *values[] = {h.constData(), p.constData(), d.constData(), u.constData(), w.constData(), "10", nullptr};
    PGconn *c = PQconnectdbParams(keys, values, 0);
    const bool ok = PQstatus(c) == CONNECTION_OK;
    // libpq wants this call after a failed connection too, as the connection object exists either
    // way.
    PQfinish(c);
    return ok;
}

// The name is the prefix, an underscore and a random number in hexadecimal: "doc" and 255 would
// give doc_ff. It goes unquoted into the SQL, where PostgreSQL folds capitals, while connect()
// uses it as it stands, so the prefix must be a plain lower-case identifier.
TestDatabase::TestDatabase(const QString &prefix)
    : m_server(ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"))),
      m_name(QStringLiteral("%1_%2").arg(prefix).arg(QRandomGenerator::global()->generate64(), 0, 16))
{
    m_server->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + m_name, true);
}

TestDatabase::~TestDatabase()
{
    try {
        Drop();
    } catch (...) {
        // the cluster is thrown away at the end of the run
    }
}

std::unique_ptr<TVexlSQLConnection> TestDatabase::connect(const QString &adminSchema) const
{
    return ConnectTestServer(m_name, adminSchema);
}

void TestDatabase::Drop()
{
    if (m_dropped)
        return;
    // Set before the statement runs, so that after a failed drop the destructor does not try
    // again.
    m_dropped = true;
    // PostgreSQL cannot drop the database a session is connected to, hence the server connection;
    // FORCE ends the sessions still open on it.
    m_server->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"), true);
}

QString OneTableDocumentRoutines(const QString &table)
{
    return QStringLiteral(R"SQL(
CREATE PROCEDURE firma1.sp_cleartable(p_table varchar) LANGUAGE plpgsql AS $$
BEGIN EXECUTE format('DELETE FROM firma1.%I', lower(p_table)); END $$;
CREATE PROCEDURE firma1.pkg_%1_sp_gotorecord(p_cod numeric) LANGUAGE plpgsql AS $$
BEGIN DELETE FROM firma1.tmp_%1; INSERT INTO firma1.tmp_%1 SELECT * FROM firma1.%1 WHERE cod = p_cod; END $$;
CREATE PROCEDURE firma1.pkg_%1_sp_insertrecord() LANGUAGE plpgsql AS $$
BEGIN DELETE FROM firma1.tmp_%1; INSERT INTO firma1.tmp_%1 (cod) VALUES (0); END $$;
CREATE PROCEDURE firma1.pkg_%1_sp_deleterecord(p_cod numeric) LANGUAGE plpgsql AS $$
BEGIN DELETE FROM firma1.%1 WHERE cod = p_cod; END $$;
CREATE PROCEDURE firma1.pkg_%1_sp_lockrecord(p_cod numeric) LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;
CREATE FUNCTION firma1.lockdoceditat(p_t text, p_f text, p_cod numeric, p_user numeric) RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE FUNCTION firma1.unlockdoceditat(p_t text, p_cod numeric, p_user numeric) RETURNS void LANGUAGE sql AS $$ SELECT $$;
)SQL")
        .arg(table);
}
