// Every fixture's PostgreSQL text on the test server, against a small schema, with Oracle's rows.
#include "Globals.h"
#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "ProgramFolder.h"
#include "RecordingDriver.h"
#include "TableFile.h"
#include "TranslatorFixtures.h"
#include "VexlSqlConnection.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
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
        if (runRoutineKept(f, pgText, what) && !f.check.isEmpty()) {
            const QVector<QStringList> rows = inFreshSession(QStringLiteral("vxr_") + f.name.toLower(), f.check.split(QStringLiteral(" ;; ")), what);
            EXPECT_EQ(rows.value(rows.size() - 1), f.rows) << what << "\n" << pgText.toStdString();
        }
        dropKept(QStringLiteral("vxr_") + f.name.toLower());
    }

    // The translator's catalogue run over the Oracle answers the script holds.
    static bool runCatalogue(TOracleToPostGre &t, const std::shared_ptr<TRecordingScript> &script)
    {
        TVexlSQLConnection::SetDriverFactory([script](TServerKind kind) { return std::make_shared<TRecordingDriver>(kind, script); });
        t.DataBaseOra = QStringLiteral("ORA_MARTOR");
        const bool ran = t.GetInfoFunctiiVXL(QStringLiteral("VXTR"), QStringLiteral("parola"));
        TVexlSQLConnection::SetDriverFactory({});
        return ran;
    }

    // Drops what runRoutineKept committed for a schema.
    void dropKept(const QString &schema) { exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; DROP SCHEMA IF EXISTS %1_alt CASCADE").arg(schema)); }

    // Creates and checks the routines, committed in their schema; true when they may be called.
    bool runRoutineKept(const TranslatorFixture &f, const QString &pgText, const std::string &what = "package")
    {
        const QString schema = QStringLiteral("vxr_") + f.name.toLower();
        const QString dropAll = QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; DROP SCHEMA IF EXISTS %1_alt CASCADE").arg(schema);
        if (!exec(dropAll)) {
            ADD_FAILURE() << m_error.toStdString();
            return false;
        }
        // Test binaries run side by side on one database: IF NOT EXISTS alone still races, so the
        // creation waits for a lock of its own.
        if (!exec(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(hashtext('vx plpgsql_check')); "
                                 "CREATE EXTENSION IF NOT EXISTS plpgsql_check SCHEMA public; COMMIT"))) {
            ADD_FAILURE() << m_error.toStdString();
            exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        if (!exec(QStringLiteral("BEGIN"))) {
            ADD_FAILURE() << m_error.toStdString();
            return false;
        }
        if (!exec(QString::fromUtf8(kSchema).replace(QStringLiteral("vxtr"), schema))) {
            ADD_FAILURE() << m_error.toStdString();
            return false;
        }
        for (const QString &s : f.setup)
            if (!exec(s)) {
            ADD_FAILURE() << what << ": " << m_error.toStdString();
            return false;
        }
        const bool created = exec(pgText);
        const QString createError = m_error;
        QStringList errors;
        if (created) {
            EXPECT_TRUE(exec(QStringLiteral("SELECT p.proname || ': ' || c.message FROM pg_proc p "
                                            "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                            "JOIN pg_language l ON l.oid = p.prolang AND l.lanname = 'plpgsql', "
                                            "LATERAL public.plpgsql_check_function_tb(p.oid) c "
                                            "WHERE n.nspname = '%1' AND c.level = 'error'")
                                 .arg(schema),
                             &errors))
                << what << ": " << m_error.toStdString();
        }
        if (f.mode == QLatin1String("routine-reject")) {
            EXPECT_TRUE(!created || !errors.isEmpty()) << what << ": Oracle text by design must be refused:\n" << pgText.toStdString();
            exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        EXPECT_TRUE(created) << what << ": " << createError.toStdString() << "\n" << pgText.toStdString();
        EXPECT_EQ(errors, QStringList()) << what << "\n" << pgText.toStdString();
        if (!exec(QStringLiteral("COMMIT"))) {
            ADD_FAILURE() << m_error.toStdString();
            return false;
        }
        return created && errors.isEmpty();
    }

    // Converts the package from its two fixtures and keeps its routines in the schema vxr_<name>;
    // true when they may be called.
    bool keepPackage(TOracleToPostGre &t, const char *package, const char *specFixture, const char *bodyFixture, const QString &name)
    {
        auto spec = std::make_unique<QStringList>(FixtureSourceLines(QString::fromLatin1(specFixture)));
        auto body = std::make_unique<QStringList>(FixtureSourceLines(QString::fromLatin1(bodyFixture)));
        if (!t.OraPackageToPGFunctions(QString::fromLatin1(package), QStringLiteral("VXTR"), spec, body)) {
            ADD_FAILURE() << package << ": not converted";
            return false;
        }
        TranslatorFixture f;
        f.name = name;
        f.mode = QStringLiteral("routine");
        return runRoutineKept(f, t.FPGOutput.join(QStringLiteral("\r\n")));
    }

    // Runs steps on a new connection of their own (exec goes to it meanwhile), then closes it.
    template <class Steps> void inNewConnection(Steps &&steps)
    {
        PGconn *fresh = PQconnectdb(connectionInfo().constData());
        std::swap(fresh, m_conn);
        steps();
        std::swap(fresh, m_conn);
        PQfinish(fresh);
    }

    // Package variables are session settings: a new connection starts with none set.
    QVector<QStringList> inFreshSession(const QString &schema, const QStringList &statements, const std::string &what)
    {
        QVector<QStringList> out;
        inNewConnection([&] {
            EXPECT_TRUE(exec(QStringLiteral("SET search_path = %1; SET client_min_messages = warning").arg(schema)));
            for (const QString &sql : statements) {
                QStringList rows;
                EXPECT_TRUE(exec(sql, &rows)) << what << ": " << sql.toStdString() << ": " << m_error.toStdString();
                out << rows;
            }
        });
        return out;
    }

    // A VARCHAR2(20) package variable set through setter, in a new session: Oracle raises VALUE_ERROR
    // (ORA-06502) for 21 characters, and keeps 20.
    void expectTwentyCharactersKept(const QString &schema, const QString &setter)
    {
        inNewConnection([&] {
            EXPECT_TRUE(exec(QStringLiteral("SET search_path = %1").arg(schema)));
            EXPECT_FALSE(exec(QStringLiteral("SELECT %1(repeat('x', 21))").arg(setter)));
            EXPECT_TRUE(m_error.contains(QStringLiteral("too long"))) << m_error.toStdString();
            QStringList rows;
            EXPECT_TRUE(exec(QStringLiteral("SELECT %1(repeat('x', 20))").arg(setter))) << m_error.toStdString();
            EXPECT_TRUE(exec(QStringLiteral("SELECT length(vxl_result) FROM pkg_t_getv_txt(NULL, NULL)"), &rows));
            EXPECT_EQ(rows, QStringList{QStringLiteral("20")});
        });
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
        WalkFixture(t, f);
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

TEST_F(TranslatorPgTest, PackageVariablesBehaveAsInOracleInEachSession)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    ASSERT_TRUE(keepPackage(t, "PKG_T", "package_spec", "package_body", QStringLiteral("package_pkg_t")));
    const QString schema = QStringLiteral("vxr_package_pkg_t");
    const QString nr = QStringLiteral("SELECT vxl_result FROM pkg_t_getv_nr(NULL, NULL)");
    // default 0; 5 after the setter; NULL after NULL
    EXPECT_EQ(inFreshSession(schema, {nr, QStringLiteral("SELECT pkg_t_setv_nr(5)"), nr, QStringLiteral("SELECT pkg_t_setv_nr(NULL)"), nr,
                                      QStringLiteral("SELECT vxl_result FROM pkg_t_v_nr(NULL, NULL)")},
                             "setter and getters"),
              (QVector<QStringList>{{"0"}, {""}, {"5"}, {""}, {"<null>"}, {"<null>"}}));
    // V := V + 1 on a fresh session reads the default first
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT pkg_t_inc()"), nr}, "increment").value(1), QStringList{"1"});
    // SELECT INTO a package variable, then RETURN: the setting is already updated
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT vxl_result FROM pkg_t_get_nume(NULL, 2)"),
                                      QStringLiteral("SELECT vxl_result FROM pkg_t_getv_txt(NULL, NULL)")},
                             "select into"),
              (QVector<QStringList>{{"Beta"}, {"Beta"}}));
    // the body variable's default is PostgreSQL text, so its getter runs
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT vxl_result = current_date FROM pkg_t_getv_zi(NULL, NULL)")}, "date default")
                  .value(0),
              QStringList{"t"});
    dropKept(schema);
}

TEST_F(TranslatorPgTest, APackagesOutArgumentsTextVariablesAndDefaultsKeepOraclesMeaning)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    // The function table knows the package's routines, as the catalogue run or its file leaves it.
    const struct {
        const char *name;
        int oraParams, pgParams;
        const char *kind;
    } routines[] = {{"CITESTE", 3, 3, "PROCEDURE"}, {"DESCRIERE", 1, 2, "FUNCTION"}, {"PRAG_DUBLU", 0, 2, "FUNCTION"}};
    for (const auto &r : routines) {
        TFunctieVXL row;
        row.NumeSkema = QStringLiteral("VXTR");
        row.NumePacket = QStringLiteral("PKG_OUT");
        row.NumeFunctie = row.NumeOriginal = QString::fromLatin1(r.name);
        row.OraParams = r.oraParams;
        row.PGParams = r.pgParams;
        row.TipObiect = QString::fromLatin1(r.kind);
        t.AddFunctie(row);
    }
    ASSERT_TRUE(keepPackage(t, "PKG_OUT", "package_out_spec", "package_out_body", QStringLiteral("package_pkg_out")));
    const QString schema = QStringLiteral("vxr_package_pkg_out");
    const QString ultim = QStringLiteral("SELECT coalesce(vxl_result, '<is null>') FROM pkg_out_getv_ultim(NULL, NULL)");
    // Oracle, in a new session: V_ULTIM is 'nimic' and V_DUBLU twice V_PRAG, 20.
    EXPECT_EQ(inFreshSession(schema, {ultim, QStringLiteral("SELECT vxl_result FROM pkg_out_prag_dublu(NULL, NULL)")}, "defaults"),
              (QVector<QStringList>{{"nimic"}, {"20"}}));
    // DESCRIERE(2) = 'Bogdan!': CITESTE filled its OUT argument, the package variable, which then reads 'Bogdan'.
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT vxl_result FROM pkg_out_descriere(NULL, 2)"), ultim}, "out arguments"),
              (QVector<QStringList>{{"Bogdan!"}, {"Bogdan"}}));
    // DESCRIERE(NULL) sets V_ULTIM to NULL and returns it: NULL, and the getter reads NULL too.
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT coalesce(vxl_result, '<is null>') FROM pkg_out_descriere(NULL, NULL)"), ultim},
                             "text set to NULL"),
              (QVector<QStringList>{{"<is null>"}, {"<is null>"}}));
    dropKept(schema);
}

// Oracle rounds what a NUMBER(10,2) package variable holds to two decimals, whichever way it is set.
TEST_F(TranslatorPgTest, APackageVariableWithAScaleHoldsItsValueRounded)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    ASSERT_TRUE(keepPackage(t, "PKG_R", "package_scale_spec", "package_scale_body", QStringLiteral("package_pkg_r")));
    const QString schema = QStringLiteral("vxr_package_pkg_r");
    const QString suma = QStringLiteral("SELECT vxl_result FROM pkg_r_getv_suma(NULL, NULL)");
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT pkg_r_adauga(10)"), suma, QStringLiteral("SELECT pkg_r_setv_suma(2.005)"), suma},
                             "rounded"),
              (QVector<QStringList>{{""}, {"3.33"}, {""}, {"2.01"}}));
    // its default too: 2.25 kept in NUMBER(5,1) is 2.3
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT vxl_result FROM pkg_r_getv_prag(NULL, NULL)")}, "default").value(0),
              QStringList{"2.3"});
    dropKept(schema);
}

// The catalogue run converts a package, then the standalone routines: a routine reads the names of
// its own tables, never the variables of the package converted before it.
TEST_F(TranslatorPgTest, AStandaloneRoutineAfterAPackageReadsItsOwnColumns)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    auto script = std::make_shared<TRecordingScript>();
    script->AddRows("'PACKAGE BODY' AND object_name", TextColumn("OBJECT_NAME", {"PKG_T"}));
    script->AddRows("TYPE in ('PACKAGE')", TextColumn("TEXT", FixtureSourceLines("package_spec")));
    script->AddRows("TYPE in ('PACKAGE BODY')", TextColumn("TEXT", FixtureSourceLines("package_body")));
    script->AddRows("='FUNCTION' OR", TextColumn("OBJECT_NAME", {"F_NOTA"}));
    script->AddRows("TYPE in ('FUNCTION','PROCEDURE')", TextColumn("TEXT", FixtureSourceLines("routine_standalone_names")));
    TOracleToPostGre t;
    ASSERT_TRUE(runCatalogue(t, script));
    const QString pg = t.FPGOutput.join(QStringLiteral("\r\n"));
    // PKG_T declares V_TXT; the standalone F_NOTA reads its table's column of that name.
    EXPECT_FALSE(pg.contains(QStringLiteral("'.V_TXT'"))) << pg.toStdString();
    TranslatorFixture f = LoadFixture(QStringLiteral("routine_standalone_names"));
    f.name = QStringLiteral("catalogue_standalone");
    ASSERT_TRUE(runRoutineKept(f, pg));
    const QString schema = QStringLiteral("vxr_catalogue_standalone");
    EXPECT_EQ(inFreshSession(schema, {f.check}, "standalone after a package").value(0), f.rows);
    dropKept(schema);
}

// A call of a procedure with OUT parameters gets their values back when the procedure is known from the
// function table only: in the catalogue run, listed after its caller; through VXL_Functions.fds, in
// a fresh translator as OraSqlToPg makes.
TEST_F(TranslatorPgTest, OutValuesComeBackFromAProcedureKnownOnlyFromTheFunctionTable)
{
    // Oracle: F_DESCRIERE(2) = 20.5 (P_CITESTE filled V_V), F_DESCRIERE(99) = -1 (V_N = 'lipsa')
    const QString check = QStringLiteral("SELECT (SELECT vxl_result FROM f_descriere(NULL, 2)), (SELECT vxl_result FROM f_descriere(NULL, 99))");
    const QStringList oracle{QStringLiteral("20.50|-1")};
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    auto script = std::make_shared<TRecordingScript>();
    script->AddRows("'PACKAGE BODY' AND object_name", TextColumn("OBJECT_NAME", {}));
    script->AddRows("='FUNCTION' OR", TextColumn("OBJECT_NAME", {"F_DESCRIERE", "P_CITESTE"})); // ORDER BY OBJECT_NAME
    script->AddRows("TYPE in ('FUNCTION','PROCEDURE')", TextColumn("TEXT", FixtureSourceLines("standalone_out_caller")));
    script->AddRows("TYPE in ('FUNCTION','PROCEDURE')", TextColumn("TEXT", FixtureSourceLines("standalone_out_proc")));
    TOracleToPostGre t;
    ASSERT_TRUE(runCatalogue(t, script));
    const QString pg = t.FPGOutput.join(QStringLiteral("\r\n"));
    EXPECT_TRUE(pg.contains(QStringLiteral("INTO V_N, V_V FROM P_CITESTE("))) << pg.toStdString();
    TranslatorFixture f;
    f.name = QStringLiteral("catalogue_out");
    f.mode = QStringLiteral("routine");
    f.check = check;
    f.rows = oracle;
    runRoutine(f, pg, "catalogue run");

    // The function table of a file: the procedure's modes are in it.
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    WriteFunctionFile(QDir(dir.path()).filePath(QStringLiteral("VXL_Functions.fds")),
                      {{"P_CITESTE", "MARTOR", "", "P_CITESTE", 3, 3, "PROCEDURE", 1, "", "", "P_COD:IN,P_NUME:OUT,P_VAL:OUT"}});
    RegisterOracleToPostGre();
    QStringList left;
    const QString caller = OraSqlToPg(ReadFixtureFile(QStringLiteral("standalone_out_caller.sql")), &left);
    SetOraToPgTranslatorFactory({});
    SetProgramFolder(QString());
    EXPECT_EQ(left, QStringList());
    TOracleToPostGre procedure;
    const QString called = WalkToPg(procedure, ReadFixtureFile(QStringLiteral("standalone_out_proc.xml")));
    f.name = QStringLiteral("function_file_out");
    runRoutine(f, called + QStringLiteral("\n") + caller, "function file");
}

// A package's call of a standalone procedure with OUT parameters gets their values back in the
// catalogue run, although the packages are converted before the standalone routines.
TEST_F(TranslatorPgTest, APackagesCallOfAStandaloneProcedureGetsItsOutValuesInTheCatalogueRun)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    auto script = std::make_shared<TRecordingScript>();
    script->AddRows("'PACKAGE BODY' AND object_name", TextColumn("OBJECT_NAME", {"PKG_DESC"}));
    script->AddRows("TYPE in ('PACKAGE')", TextColumn("TEXT", FixtureSourceLines("package_desc_spec")));
    script->AddRows("TYPE in ('PACKAGE BODY')", TextColumn("TEXT", FixtureSourceLines("package_desc_body")));
    script->AddRows("='FUNCTION' OR", TextColumn("OBJECT_NAME", {"P_CITESTE"}));
    script->AddRows("TYPE in ('FUNCTION','PROCEDURE')", TextColumn("TEXT", FixtureSourceLines("standalone_out_proc")));
    TOracleToPostGre t;
    ASSERT_TRUE(runCatalogue(t, script));
    // Oracle: PKG_DESC.DESCRIERE(2) = 20.5 (P_CITESTE filled V_V), DESCRIERE(99) = -1 (V_N = 'lipsa')
    TranslatorFixture f;
    f.name = QStringLiteral("catalogue_package_out");
    f.mode = QStringLiteral("routine");
    f.check = QStringLiteral("SELECT (SELECT vxl_result FROM pkg_desc_descriere(NULL, 2)), (SELECT vxl_result FROM pkg_desc_descriere(NULL, 99))");
    f.rows = QStringList{QStringLiteral("20.50|-1")};
    runRoutine(f, t.FPGOutput.join(QStringLiteral("\r\n")), "package calling a standalone procedure");
}

// What the walk leaves out is said: a numeric FOR loop, EXECUTE IMMEDIATE ... USING and ROLLBACK are
// marked and listed, and OraSqlToPg gives the statement back instead of a routine that runs without them.
TEST_F(TranslatorPgTest, ARoutineWithStatementsLeftOutIsNotHandedOnAsTranslated)
{
    const QStringList kinds{QStringLiteral("sst_loopstmt"), QStringLiteral("execute_using"), QStringLiteral("sstrollback")};
    TOracleToPostGre t;
    const QString walked = WalkToPg(t, ReadFixtureFile(QStringLiteral("routine_untranslated.xml")));
    QStringList listed;
    for (const TUntranslatedConstruct &u : t.Untranslated)
        listed << u.kind;
    EXPECT_EQ(listed, kinds);
    for (const QString &k : kinds)
        EXPECT_TRUE(walked.contains(KindMarker(k))) << walked.toStdString();
    // Oracle (called from a block): F_SUMA(3) = 6. The walk's text alone is taken by PostgreSQL and answers 0: that is why it
    // is not handed on.
    ASSERT_TRUE(exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(exec(QString::fromUtf8(kSchema))) << m_error.toStdString();
    EXPECT_TRUE(exec(walked)) << m_error.toStdString();
    QStringList rows;
    EXPECT_TRUE(exec(QStringLiteral("SELECT vxl_result FROM f_suma(NULL, 3)"), &rows)) << m_error.toStdString();
    EXPECT_EQ(rows, QStringList{QStringLiteral("0")});
    exec(QStringLiteral("ROLLBACK"));

    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    RegisterOracleToPostGre();
    const QString sql = ReadFixtureFile(QStringLiteral("routine_untranslated.sql"));
    QStringList left;
    const QString got = OraSqlToPg(sql, &left);
    SetOraToPgTranslatorFactory({});
    EXPECT_EQ(got, sql);
    EXPECT_EQ(left, kinds);
    // The Oracle text it gives back is refused by PostgreSQL: no function that answers 0 instead of 6.
    ASSERT_TRUE(exec(QStringLiteral("BEGIN")));
    EXPECT_FALSE(exec(got));
    exec(QStringLiteral("ROLLBACK"));
}

// Package variables are connection settings: on PostgreSQL a ROLLBACK, or the block of a caught
// exception, undoes what they were set to (Oracle keeps it; the README says so). A VARCHAR2(n)
// variable refuses a longer text, as Oracle does.
TEST_F(TranslatorPgTest, PackageVariablesRollBackWithTheTransactionAndKeepTheirLength)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    ASSERT_TRUE(keepPackage(t, "PKG_T", "package_spec", "package_body", QStringLiteral("package_rollback")));
    const QString schema = QStringLiteral("vxr_package_rollback");
    const QString nr = QStringLiteral("SELECT vxl_result FROM pkg_t_getv_nr(NULL, NULL)");
    // Oracle reads 7 after the rollback and 9 after the caught error; PostgreSQL reads 5 both times.
    EXPECT_EQ(inFreshSession(schema,
                             {QStringLiteral("SELECT pkg_t_setv_nr(5)"), QStringLiteral("BEGIN"), QStringLiteral("SELECT pkg_t_setv_nr(7)"),
                              QStringLiteral("ROLLBACK"), nr,
                              QStringLiteral("DO $$ BEGIN PERFORM pkg_t_setv_nr(9); PERFORM 1 / 0; "
                                             "EXCEPTION WHEN division_by_zero THEN NULL; END $$"),
                              nr},
                             "rollback"),
              (QVector<QStringList>{{""}, {}, {""}, {}, {"5"}, {}, {"5"}}));
    // V_TXT VARCHAR2(20), through its setter.
    expectTwentyCharactersKept(schema, QStringLiteral("pkg_t_setv_txt"));
    dropKept(schema);
}

// A function that reaches its end without RETURN fails as in Oracle, also when a handler of its own
// ran, instead of answering NULL.
TEST_F(TranslatorPgTest, AFunctionEndingWithoutReturnFailsAsInOracle)
{
    TOracleToPostGre t;
    const QString pg = WalkToPg(t, ReadFixtureFile(QStringLiteral("routine_no_return.xml")));
    TranslatorFixture f;
    f.name = QStringLiteral("routine_no_return");
    f.mode = QStringLiteral("routine");
    ASSERT_TRUE(runRoutineKept(f, pg));
    const QString schema = QStringLiteral("vxr_routine_no_return");
    inNewConnection([&] {
        EXPECT_TRUE(exec(QStringLiteral("SET search_path = %1").arg(schema)));
        // Oracle: F_SEMN(1) = 'pozitiv', F_IMPARTE(2) = 10; F_SEMN(-1) and F_IMPARTE(0) (its handler ran
        // and returned nothing) raise ORA-06503: PL/SQL: Function returned without value.
        QStringList rows;
        EXPECT_TRUE(exec(QStringLiteral("SELECT (SELECT vxl_result FROM f_semn(NULL, 1)), (SELECT vxl_result FROM f_imparte(NULL, 2))"), &rows))
            << m_error.toStdString();
        EXPECT_EQ(rows, QStringList{QStringLiteral("pozitiv|10")});
        for (const char *call : {"SELECT vxl_result FROM f_semn(NULL, -1)", "SELECT vxl_result FROM f_imparte(NULL, 0)"}) {
            EXPECT_FALSE(exec(QString::fromLatin1(call))) << call;
            EXPECT_TRUE(m_error.contains(QStringLiteral("ORA-06503: PL/SQL: Function returned without value"))) << m_error.toStdString();
        }
    });
    dropKept(schema);
}

// A routine of the package that assigns its VARCHAR2(n) variable is refused a longer text as the
// setter is: the assignment does not cut it, nor keep it whole.
TEST_F(TranslatorPgTest, AnAssignmentToAPackageTextVariableKeepsItsLength)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    ASSERT_TRUE(keepPackage(t, "PKG_T", "package_spec", "package_length_body", QStringLiteral("package_length")));
    const QString schema = QStringLiteral("vxr_package_length");
    // Oracle: PKG_T.SET_TXT(RPAD('x', 21, 'x')) raises VALUE_ERROR (ORA-06502); with 20 characters
    // PKG_T.V_TXT then holds all 20.
    expectTwentyCharactersKept(schema, QStringLiteral("pkg_t_set_txt"));
    dropKept(schema);
}

// A package reads another package's variables as Oracle does: the declared default until it is set;
// a getter the package writes itself runs its own body.
TEST_F(TranslatorPgTest, AnotherPackagesVariableReadsItsDefaultAndItsOwnGetterRuns)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    // The function table as the catalogue run leaves it in its file.
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    WriteFunctionFile(QDir(folder.path()).filePath("VXL_Functions.fds"),
                      {{"SETV_PRAG", "VXTR", "PKG_B", "SETV_PRAG", 1, 1, "FUNCTION", 0, "NUMBER", "V_PRAG"},
                       {"V_PRAG", "VXTR", "PKG_B", "V_PRAG", 0, 2, "FUNCTION", 0, "NUMBER", "V_PRAG"},
                       {"GETV_PRAG", "VXTR", "PKG_B", "GETV_PRAG", 0, 2, "FUNCTION", 0, "NUMBER", "V_PRAG"},
                       {"GETCURS", "VXTR", "PKG_C", "GETCURS", 0, 2, "FUNCTION", 1, "", ""},
                       {"SETCURS", "VXTR", "PKG_C", "SETCURS", 1, 1, "FUNCTION", 0, "NUMBER", "CURS"},
                       {"CURS", "VXTR", "PKG_C", "CURS", 0, 2, "FUNCTION", 0, "NUMBER", "CURS"},
                       {"PRAG", "VXTR", "PKG_A", "PRAG", 0, 2, "FUNCTION", 1, "", ""},
                       {"PRAG_GET", "VXTR", "PKG_A", "PRAG_GET", 0, 2, "FUNCTION", 1, "", ""},
                       {"CURS_GET", "VXTR", "PKG_A", "CURS_GET", 0, 2, "FUNCTION", 1, "", ""}});
    TOracleToPostGre t;
    QStringList pg;
    const struct {
        const char *package, *spec, *body;
    } packages[] = {{"PKG_B", "package_other_spec", "package_other_body"},
                    {"PKG_C", "package_own_getter_spec", "package_own_getter_body"},
                    {"PKG_A", "package_reader_spec", "package_reader_body"}};
    for (const auto &p : packages) {
        auto spec = std::make_unique<QStringList>(FixtureSourceLines(QString::fromLatin1(p.spec)));
        auto body = std::make_unique<QStringList>(FixtureSourceLines(QString::fromLatin1(p.body)));
        ASSERT_TRUE(t.OraPackageToPGFunctions(QString::fromLatin1(p.package), QStringLiteral("VXTR"), spec, body)) << p.package;
        pg << t.FPGOutput;
    }
    SetProgramFolder(QString());
    TranslatorFixture f;
    f.name = QStringLiteral("package_reader");
    f.mode = QStringLiteral("routine");
    ASSERT_TRUE(runRoutineKept(f, pg.join(QStringLiteral("\r\n"))));
    const QString schema = QStringLiteral("vxr_package_reader");
    // Oracle, in a new session: PKG_B.V_PRAG and PKG_B.GETV_PRAG are 10 (its default), 3 once set;
    // PKG_C.GETCURS sets CURS up to 5 on its first call.
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SELECT vxl_result FROM pkg_a_prag(NULL, NULL)"),
                                      QStringLiteral("SELECT vxl_result FROM pkg_a_prag_get(NULL, NULL)"),
                                      QStringLiteral("SELECT vxl_result FROM pkg_a_curs_get(NULL, NULL)"), QStringLiteral("SELECT pkg_b_setv_prag(3)"),
                                      QStringLiteral("SELECT vxl_result FROM pkg_a_prag(NULL, NULL)"),
                                      QStringLiteral("SELECT vxl_result FROM pkg_a_prag_get(NULL, NULL)")},
                             "another package"),
              (QVector<QStringList>{{"10"}, {"10"}, {"5"}, {""}, {"3"}, {"3"}}))
        << pg.join('\n').toStdString();
    dropKept(schema);
}

// Oracle's FOR UPDATE waits for a row another session holds; only NOWAIT gives up at once.
TEST_F(TranslatorPgTest, ForUpdateWaitsForALockedRowUnlessTheSourceSaysNowait)
{
    const QString schema = QStringLiteral("vxr_for_update");
    ASSERT_TRUE(exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1; "
                                    "CREATE TABLE %1.documente (cod numeric PRIMARY KEY, nume varchar(50)); "
                                    "INSERT INTO %1.documente VALUES (1, 'Ana')")
                         .arg(schema)))
        << m_error.toStdString();
    // This session holds the row; the fresh one runs the translated query with a short lock timeout.
    ASSERT_TRUE(exec(QStringLiteral("BEGIN; SELECT * FROM %1.documente WHERE cod = 1 FOR UPDATE").arg(schema))) << m_error.toStdString();
    const struct {
        const char *fixture;
        const char *message; // what the server answers: the wait ran out, or no wait at all
    } cases[] = {{"for_update_wait", "lock timeout"}, {"for_update_nowait", "could not obtain lock"}};
    for (const auto &c : cases) {
        const TranslatorFixture f = LoadFixture(QString::fromLatin1(c.fixture));
        TOracleToPostGre t;
        WalkFixture(t, f);
        inNewConnection([&] {
            EXPECT_TRUE(exec(QStringLiteral("SET search_path = %1; SET lock_timeout = '300ms'").arg(schema)));
            EXPECT_FALSE(exec(t.FPGOutput.join(QStringLiteral("\r\n")))) << c.fixture;
            EXPECT_TRUE(m_error.contains(QLatin1String(c.message))) << c.fixture << ": " << m_error.toStdString();
        });
    }
    exec(QStringLiteral("ROLLBACK"));
    exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
}

// Two source rows that update one target row: Oracle stops the MERGE (ORA-30926), and so does the server.
TEST_F(TranslatorPgTest, AMergeWhoseSourceRowsUpdateOneTargetRowTwiceFails)
{
    const TranslatorFixture f = LoadFixture(QStringLiteral("merge_duplicate_keys"));
    TOracleToPostGre t;
    WalkFixture(t, f);
    ASSERT_TRUE(exec(QStringLiteral("BEGIN; SET LOCAL search_path = pg_temp; "
                                    "CREATE TEMP TABLE tinta (cod numeric, nume varchar(20)); INSERT INTO tinta VALUES (1, 'Alfa'); "
                                    "CREATE TEMP TABLE surse (cod numeric, nume varchar(20)); INSERT INTO surse VALUES (1, 'A2'), (1, 'A3')")))
        << m_error.toStdString();
    EXPECT_FALSE(exec(QStringLiteral("DO $vx$ BEGIN\n") + t.FPGOutput.join(QStringLiteral("\r\n")) + QStringLiteral("\nEND $vx$")));
    EXPECT_TRUE(m_error.contains(QLatin1String("cannot affect row a second time"))) << m_error.toStdString();
    exec(QStringLiteral("ROLLBACK"));
}

// FOR UPDATE WAIT 1 on a row another session holds: Oracle gives up after the second and the routine's
// handler answers; the next row is locked as usual and the session keeps its own lock timeout.
TEST_F(TranslatorPgTest, ForUpdateWaitGivesUpAfterItsSecondsAsOnOracle)
{
    TranslatorFixture f = LoadFixture(QStringLiteral("routine_for_update_wait"));
    // A schema of its own: the run of every fixture keeps this routine in vxr_<fixture> at the same time.
    f.name = QStringLiteral("routine_for_update_held");
    TOracleToPostGre t;
    WalkFixture(t, f);
    ASSERT_TRUE(runRoutineKept(f, t.FPGOutput.join(QStringLiteral("\r\n"))));
    const QString schema = QStringLiteral("vxr_routine_for_update_held");
    PGconn *holder = PQconnectdb(connectionInfo().constData());
    std::swap(holder, m_conn);
    EXPECT_TRUE(exec(QStringLiteral("SET search_path = %1; BEGIN; SELECT 1 FROM documente WHERE cod = 1 FOR UPDATE").arg(schema))) << m_error.toStdString();
    std::swap(holder, m_conn);
    // Waiting without a limit would end here, at the statement timeout, which no handler catches.
    EXPECT_EQ(inFreshSession(schema, {QStringLiteral("SET statement_timeout = '20s'"), QStringLiteral("SELECT vxl_result FROM f_blocheaza(NULL, 1)"),
                                      QStringLiteral("SELECT vxl_result FROM f_blocheaza(NULL, 2)"), QStringLiteral("SHOW lock_timeout")},
                             "for update wait"),
              (QVector<QStringList>{{}, {"blocat"}, {"Bogdan"}, {"0"}}));
    PQfinish(holder);
    dropKept(schema);
}
