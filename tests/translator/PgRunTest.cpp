// Every fixture's PostgreSQL text on the test server, against a small schema, with Oracle's rows.
#include "Globals.h"
#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "TranslatorFixtures.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>

namespace {
const char *kSchema = R"SQL(
CREATE SCHEMA vxtr;
SET LOCAL search_path = vxtr;
CREATE TABLE documente (cod numeric PRIMARY KEY, nr_doc numeric, data_doc date, nume varchar(50),
                        valoare numeric(12,2), tip varchar(5), cod_part numeric);
INSERT INTO documente VALUES
  (1, 101, '2026-02-01', 'Ana', 10.25, 'F', 1),
  (2, 102, '2026-02-03', 'Bogdan', 20.50, 'F', 2),
  (3, 103, '2026-03-01', 'Cristi', 5.00, 'R', NULL),
  (4, 104, '2026-03-05', 'Dana', 7.75, 'F', 1),
  (5, 105, NULL, NULL, NULL, NULL, NULL);
CREATE TABLE parteneri (cod numeric PRIMARY KEY, nume varchar(50));
INSERT INTO parteneri VALUES (1, 'Alfa'), (2, 'Beta');
CREATE TABLE doc_noi (cod numeric, nume varchar(50));
INSERT INTO doc_noi VALUES (2, 'Beta nou'), (3, 'Gama');
CREATE SEQUENCE seq_doc START 100;
-- another firm's schema: the catalogue queries must not see it
CREATE SCHEMA vxtr_alt;
CREATE TABLE vxtr_alt.parteneri (x int);
CREATE SEQUENCE vxtr_alt.seq_doc;
SELECT set_config('PKG_GLOBALS.FIRMANAME', 'vxtr', true);
)SQL";

QByteArray connectionInfo()
{
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(qEnvironmentVariable("VX_TEST_PGHOST"), qEnvironmentVariable("VX_TEST_PGPORT"), qEnvironmentVariable("VX_TEST_PGUSER"),
             qEnvironmentVariable("VX_TEST_PGPASSWORD"), qEnvironmentVariable("VX_TEST_PGDATABASE"))
        .toUtf8();
}

class TranslatorPgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariable("VX_TEST_PGHOST").isEmpty()) << "the test server is not set up (VX_TEST_PGHOST)";
        m_conn = PQconnectdb(connectionInfo().constData());
        ASSERT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
        ASSERT_TRUE(exec("SET TimeZone = 'UTC'; SET client_min_messages = warning"));
    }
    void TearDown() override
    {
        if (m_conn)
            PQfinish(m_conn);
    }

    // Runs sql; on failure keeps the server's message in m_error.
    bool exec(const QString &sql, QStringList *rows = nullptr)
    {
        PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(r);
        const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        m_error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        if (ok && rows) {
            rows->clear();
            for (int i = 0; i < PQntuples(r); ++i) {
                QStringList values;
                for (int j = 0; j < PQnfields(r); ++j)
                    values << (PQgetisnull(r, i, j) ? QStringLiteral("<null>") : QString::fromUtf8(PQgetvalue(r, i, j)));
                rows->append(values.join(QLatin1Char('|')));
            }
        }
        PQclear(r);
        return ok;
    }

    // Routines go to a schema of their own, committed, so that a fresh session (package variables are
    // session settings) can call them; every created function must pass plpgsql_check.
    void runRoutine(const TranslatorFixture &f, const QString &pgText, const std::string &what)
    {
        const QString schema = QStringLiteral("vxr_") + f.name.toLower();
        const QString dropAll = QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; DROP SCHEMA IF EXISTS %1_alt CASCADE").arg(schema);
        ASSERT_TRUE(exec(dropAll)) << m_error.toStdString();
        ASSERT_TRUE(exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS plpgsql_check SCHEMA public"))) << m_error.toStdString();
        ASSERT_TRUE(exec(QStringLiteral("BEGIN"))) << m_error.toStdString();
        ASSERT_TRUE(exec(QString::fromUtf8(kSchema).replace(QStringLiteral("vxtr"), schema))) << m_error.toStdString();
        for (const QString &s : f.setup)
            ASSERT_TRUE(exec(s)) << what << ": " << m_error.toStdString();
        const bool created = exec(pgText);
        const QString createError = m_error;
        QStringList errors;
        if (created)
            EXPECT_TRUE(exec(QStringLiteral("SELECT p.proname || ': ' || c.message FROM pg_proc p "
                                            "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                            "JOIN pg_language l ON l.oid = p.prolang AND l.lanname = 'plpgsql', "
                                            "LATERAL public.plpgsql_check_function_tb(p.oid) c "
                                            "WHERE n.nspname = '%1' AND c.level = 'error'")
                                 .arg(schema),
                             &errors))
                << what << ": " << m_error.toStdString();
        if (f.mode == QLatin1String("routine-reject")) {
            EXPECT_TRUE(!created || !errors.isEmpty()) << what << ": Oracle text by design must be refused:\n" << pgText.toStdString();
            exec(QStringLiteral("ROLLBACK"));
            return;
        }
        EXPECT_TRUE(created) << what << ": " << createError.toStdString() << "\n" << pgText.toStdString();
        EXPECT_EQ(errors, QStringList()) << what << "\n" << pgText.toStdString();
        ASSERT_TRUE(exec(QStringLiteral("COMMIT"))) << m_error.toStdString();
        if (!f.check.isEmpty()) {
            PGconn *fresh = PQconnectdb(connectionInfo().constData());
            std::swap(fresh, m_conn);
            QStringList rows;
            EXPECT_TRUE(exec(QStringLiteral("SET search_path = %1; SET client_min_messages = warning").arg(schema)));
            for (const QString &check : f.check.split(QStringLiteral(" ;; ")))
                EXPECT_TRUE(exec(check, &rows)) << what << ": " << m_error.toStdString() << "\n" << pgText.toStdString();
            EXPECT_EQ(rows, f.rows) << what << "\n" << pgText.toStdString();
            std::swap(fresh, m_conn);
            PQfinish(fresh);
        }
        exec(dropAll);
    }

    // Runs one translated text the way its fixture says; false with a reason when it goes wrong.
    void runFixture(const TranslatorFixture &f, const QString &pgText, const QStringList &loopRecords, const std::string &what)
    {
        ASSERT_TRUE(exec(QStringLiteral("BEGIN"))) << m_error.toStdString();
        ASSERT_TRUE(exec(QString::fromUtf8(kSchema))) << m_error.toStdString();
        for (const QString &s : f.setup)
            ASSERT_TRUE(exec(s)) << what << ": " << m_error.toStdString();
        QString text = pgText.trimmed();
        while (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        QStringList rows;
        if (f.mode == QLatin1String("reject")) {
            EXPECT_FALSE(exec(QStringLiteral("PREPARE vx_q AS ") + text)) << what << ": Oracle text by design must be refused:\n"
                                                                            << text.toStdString();
        } else if (f.mode == QLatin1String("do")) {
            QString declare;
            for (const QString &r : loopRecords)
                declare += r + QStringLiteral(" record; ");
            const QString block = QStringLiteral("DO $vx$ DECLARE ") + declare + QStringLiteral("BEGIN\n") + pgText + QStringLiteral("\nEND $vx$");
            EXPECT_TRUE(exec(block)) << what << ": " << m_error.toStdString() << "\n" << block.toStdString();
        } else {
            EXPECT_TRUE(exec(QStringLiteral("PREPARE vx_q AS ") + text)) << what << ": " << m_error.toStdString() << "\n"
                                                                         << text.toStdString();
            EXPECT_TRUE(exec(QStringLiteral("EXECUTE vx_q"), &rows)) << what << ": " << m_error.toStdString();
        }
        if (!f.check.isEmpty()) {
            EXPECT_TRUE(exec(f.check, &rows)) << what << ": " << m_error.toStdString();
        }
        if (f.mode != QLatin1String("reject")) {
            QStringList expected = f.rows;
            if (!pgText.toUpper().contains(QLatin1String("ORDER BY")) && f.check.isEmpty()) {
                std::sort(rows.begin(), rows.end());
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(rows, expected) << what << "\n" << pgText.toStdString();
        }
        exec(QStringLiteral("ROLLBACK"));
        exec(QStringLiteral("DEALLOCATE ALL")); // prepared statements outlive the transaction
    }

    PGconn *m_conn = nullptr;
    QString m_error;
};
} // namespace

TEST_F(TranslatorPgTest, EveryFixtureRunsWithOraclesRowsOrIsRefusedByDesign)
{
    const QStringList names = FixtureNames();
    ASSERT_FALSE(names.isEmpty());
    int rejected = 0;
    for (const QString &name : names) {
        const TranslatorFixture f = LoadFixture(name);
        ASSERT_FALSE(f.mode.isEmpty()) << name.toStdString();
        TOracleToPostGre t;
        t.FXmlDoc.Text = f.xml;
        t.XmlToPostgres();
        rejected += f.mode.endsWith(QLatin1String("reject"));
        if (f.mode.startsWith(QLatin1String("routine"))) {
            runRoutine(f, t.FPGOutput.join(QStringLiteral("\r\n")), name.toStdString());
            continue;
        }
        runFixture(f, t.FPGOutput.join(QStringLiteral("\r\n")), t.CursoareLoop(), name.toStdString());
    }
    EXPECT_GT(rejected, 0);
}

TEST_F(TranslatorPgTest, OraSqlToPgThroughTheAgentGivesRunnableQueries)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    RegisterOracleToPostGre();
    for (const QString &name : FixtureNames()) {
        const TranslatorFixture f = LoadFixture(name);
        if (f.mode != QLatin1String("prepare"))
            continue;
        runFixture(f, OraSqlToPg(f.sql), {}, name.toStdString());
    }
    SetOraToPgTranslatorFactory({});
}
