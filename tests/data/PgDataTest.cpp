// The database layer against the throwaway PostgreSQL server. A missing server is a failure.
#include "DbTestSupport.h"
#include "PgDriver.h"
#include "ProcAnaliza.h"
#include "TestServer.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlDBModule.h"
#include "VexlGlobalException.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

// Runs the connection, table, stored procedure, pool and profiler code against a real PostgreSQL
// database, comparing what comes back with what the server itself reports. Before each test the
// fixture restores the real driver factory, turns PostgresMode on and builds two schemas, with one
// firm, FIRMA1, on record. Tests open connections of their own through fresh() and use admin to
// create routines or rows behind their backs. PostgresMode, MainConnection, ProcProfiler,
// GuiApplication and ConnectionPool are shared global state, so a test that points one of them at
// a local object clears it before that object dies.
class PgTest : public RecordingTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the factory is put back after it, so that connect() below
        // reaches a server and not a recording driver.
        RecordingTest::SetUp();
        TVexlSQLConnection::SetDriverFactory(savedFactory); // the real drivers
        PostgresMode = true;
        // A failed assertion leaves SetUp at once and googletest skips the test body, but TearDown
        // still runs, so TearDown has to cope with db and admin being null.
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxdata"));
        admin = fresh();
        // The schemas are dropped before they are created, so leftovers cannot make the script
        // fail. The firm's row and the stub getadresa are the source of the session values checked
        // in the connect test; temps_made gets a row for each call of create_vx_temps, which makes
        // the calls countable.
        admin->ExecuteDirect(
            "DROP SCHEMA IF EXISTS firma1 CASCADE; DROP SCHEMA IF EXISTS vaduvidur CASCADE;"
            "CREATE SCHEMA firma1; CREATE SCHEMA vaduvidur;"
            "CREATE TABLE vaduvidur.ntari (codtara int primary key, simbauto varchar(5));"
            "CREATE TABLE vaduvidur.njudet (codjudet int primary key, simbauto varchar(5));"
            "CREATE TABLE vaduvidur.nlocalit (codlocalit int primary key, den_localit varchar(60), codtara int, codjudet int);"
            "CREATE TABLE vaduvidur.firma (codfirma bigint primary key, denfirma varchar(100), skemafirma varchar(30), email varchar(60),"
            " numeadmin varchar(30), prenumeadmin varchar(30), codfiscal varchar(20), nrj varchar(20), codlocalit int, capitals numeric(15,2),"
            " telefon1 varchar(20), telefon2 varchar(20), fax varchar(20), idfirma varchar(20), version int, isvxretail int,"
            " codpostal varchar(6), sector varchar(2), tiprezentant int, tipreprezentant int, codreprezentant bigint,"
            " strada varchar(60), nr1 varchar(10), nr2 varchar(10), bloc varchar(10), scara varchar(10), etaj varchar(10), ap varchar(10));"
            "CREATE FUNCTION vaduvidur.getadresa(x text, sector text, strada text, nr1 text, nr2 text, bloc text, scara text, etaj text,"
            " ap text, y text) RETURNS TABLE (vxl_result text) LANGUAGE sql AS $$ SELECT concat_ws(' ', strada, 'nr.', nr1) $$;"
            "INSERT INTO vaduvidur.ntari VALUES (1, 'RO'); INSERT INTO vaduvidur.njudet VALUES (40, 'B');"
            "INSERT INTO vaduvidur.nlocalit VALUES (1, 'Bucuresti', 1, 40);"
            "INSERT INTO vaduvidur.firma (codfirma, denfirma, skemafirma, numeadmin, prenumeadmin, codlocalit, capitals, codpostal,"
            " sector, strada, nr1) VALUES (7, 'SC Alfa SRL', 'FIRMA1', 'Pop', 'Ion', 1, 2500.5, '123', '3', 'Str. Mare', '5');"
            "CREATE TABLE firma1.temps_made (n int);"
            "CREATE PROCEDURE firma1.create_vx_temps() LANGUAGE plpgsql AS $$ BEGIN INSERT INTO firma1.temps_made VALUES (1); END $$;"
            "CREATE TABLE firma1.doc (cod int primary key, begin_date date);"
            "CREATE TABLE firma1.linii (cod int primary key, coddoc int CONSTRAINT fk_doc_linii REFERENCES firma1.doc(cod));",
            true);
    }
    void TearDown() override
    {
        // Connections are closed before the database they are open on goes away: admin first, then
        // the pooled ones, then db. Each step accepts that SetUp stopped early.
        admin.reset();
        if (ConnectionPool)
            ConnectionPool->Emptylist();
        db.reset();
        RecordingTest::TearDown();
    }
    // The caller owns the connection. Tests that need the firm's session pass FIRMA1; with no
    // argument the schema name is null and statements name their schemas themselves.
    std::unique_ptr<TVexlSQLConnection> fresh(const QString &adminSchema = QString()) { return db->connect(adminSchema); }
    // Gives the first column of the first row as text. No rows and a null value both give a null
    // string, so a test that must tell them apart cannot use this.
    QString scalar(TVexlSQLConnection &c, const QString &sql)
    {
        auto rows = c.OpenSQL(sql);
        return rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }
    // Declared before admin because members are destroyed in reverse order: the connection then
    // goes before its database even without TearDown.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> admin;
};

TEST_F(PgTest, ConnectRunsTheSessionSetUpAndLoadsTheFirm)
{
    auto c = fresh("FIRMA1");
    // The two adjacent literals join into vaduvidur. The order matters for unqualified names:
    // public is searched first, then the firm's schema, then the common one. The schema was given
    // in capitals and appears here in lower case.
    EXPECT_EQ(scalar(*c, "show search_path"), "public, firma1, vadu" "vidur");
    // One row means the connect called create_vx_temps exactly once; admin connected before the
    // table existed.
    EXPECT_EQ(scalar(*c, "select count(*) from firma1.temps_made"), "1");
    EXPECT_EQ(scalar(*c, "show datestyle"), "German, DMY");
    // The machine has ro_RO.UTF-8; the Windows name fails first and the handler takes the second.
    EXPECT_EQ(scalar(*c, "show lc_time"), "ro_RO.UTF-8");
    EXPECT_EQ(c->VS.g_FirmaCurenta, 7);
    EXPECT_EQ(c->VS.SysNumeFirma, "SC Alfa SRL");
    // The street part is the stub's concat_ws of strada, 'nr.' and nr1. The postal code 123 is
    // padded with zeros to six digits.
    EXPECT_EQ(c->VS.SysAdresa, "Str. Mare nr. 5 CP.000123");
    // Built from the locality Bucuresti, in capitals, and the firm's sector 3.
    EXPECT_EQ(c->VS.SysOras, "BUCURESTI SECTOR 3");
    EXPECT_EQ(c->VS.SysJudet, "B");
    EXPECT_EQ(c->VS.SysTara, "RO");
    EXPECT_EQ(c->VS.SysAdmin, "Pop Ion");
    // 2500.5 with a point for thousands and a comma for decimals, without padding to the two
    // decimals of the column.
    EXPECT_EQ(c->VS.SysCapitalSocial, "2.500,5");
    // Dates come back right under the German date style.
    auto rows = c->OpenSQL("select date '2026-12-17', timestamp '2026-12-17 08:09:10.25', time '23:59:58'");
    // In this style the server would write the date as 17.12.2026, so a reader that expects ISO
    // order in the text would fail here.
    EXPECT_EQ(rows->value(0, 0).toDate(), QDate(2026, 12, 17));
    // The fraction .25 is 250 milliseconds, not 25.
    EXPECT_EQ(rows->value(0, 1).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(8, 9, 10, 250)));
    EXPECT_EQ(rows->value(0, 2).toTime(), QTime(23, 59, 58));
    EXPECT_TRUE(c->GetNestedLoop());
}

// Every day around the century and leap-year edges, and scattered days over the whole range, read
// back as the dates the server names, under the session's German style and under ISO.
TEST_F(PgTest, DatesAndMomentsOfEveryCalendarEdgeComeBackAsTheServerNamesThem)
{
    // Each row holds the date, the same day at 13:14:15.5, and the day spelled by to_char. The
    // dense ranges surround 1900 and 2100, which have no 29 February, and 2000, which has one. The
    // 97-day step adds 37,651 days from year 1 to 9999.
    const char *sql = "select d::date, d::timestamp + interval '13:14:15.5', to_char(d, 'YYYY-MM-DD') from ("
                      "select generate_series(date '1899-12-01', date '1901-03-31', interval '1 day') d union all "
                      "select generate_series(date '1999-12-01', date '2001-03-31', interval '1 day') union all "
                      "select generate_series(date '2099-12-01', date '2100-03-31', interval '1 day') union all "
                      "select generate_series(date '0001-01-01', date '9999-12-31', interval '97 days') union all "
                      "select date '1970-01-01' union all select date '1969-12-31' union all select date '2400-02-29') s";
    for (const char *style : {"", "set datestyle = ISO, YMD"}) {
        SCOPED_TRACE(style);
        auto c = fresh("FIRMA1");
        if (*style)
            c->ExecuteDirect(style, true);
        auto rows = c->OpenSQL(sql);
        // Guards against a query that returns too little and lets the loop pass with nothing
        // compared. The five sources give 38,748 rows.
        ASSERT_GT(rows->rowCount(), 38000);
        for (int r = 0; r < rows->rowCount(); ++r) {
            // to_char with an explicit pattern does not depend on the date style, so this column
            // is a fixed reference in both passes.
            const QDate want = QDate::fromString(rows->value(r, 2).toString(), Qt::ISODate);
            // Two invalid dates compare equal, so the reference must be valid before it is
            // compared. ASSERT stops at the first bad row instead of reporting thousands.
            ASSERT_TRUE(want.isValid()) << rows->value(r, 2).toString().toStdString();
            ASSERT_EQ(rows->value(r, 0).toDate(), want) << rows->value(r, 2).toString().toStdString();
            ASSERT_EQ(rows->value(r, 1).toDateTime(), QDateTime(want, QTime(13, 14, 15, 500)));
        }
    }
}

// A timestamp keeps its microseconds from the server's rows back to a statement's parameter, so that
// a row is found again by what was read of it; what the program shows of it is the millisecond below.
TEST_F(PgTest, MomentsKeepTheirMicrosecondsFromTheServerAndBack)
{
    auto c = fresh("FIRMA1");
    // The second column is the server's full text, the third is cut to milliseconds. The 1969
    // value lies one microsecond before the Unix epoch: it must show as 23:59:59.999, while
    // rounding or cutting towards zero would move it to the next day. now() adds a value nobody
    // chose.
    auto rows = c->OpenSQL("select t, t::text, to_char(t, 'YYYY-MM-DD HH24:MI:SS.MS') from (values "
                           "(timestamp '2026-02-03 10:30:00.123456'), (timestamp '1969-12-31 23:59:59.999999'), "
                           "(timestamp '2026-02-03 10:30:00.5'), (timestamp '0001-01-01 00:00:00.000001'), "
                           "(timestamp '2026-02-03 10:30:00'), (now()::timestamp)) v(t)");
    ASSERT_EQ(rows->rowCount(), 6);
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QString text = rows->value(r, 1).toString();
        SCOPED_TRACE(text.toStdString());
        // value() gives the moment cut to milliseconds, for example 10:30:00.123 for
        // 10:30:00.123456; exactValue() below carries all six digits.
        EXPECT_EQ(rows->value(r, 0).toDateTime(), QDateTime::fromString(rows->value(r, 2).toString(), "yyyy-MM-dd HH:mm:ss.zzz"));
        TVexlParams p;
        p.Add("T", rows->exactValue(r, 0));
        // Both texts are written by the same session in the same date style, so they differ only
        // if the parameter lost digits on the way.
        auto back = c->OpenSQL("select :T::timestamp::text", p);
        EXPECT_EQ(back->value(0, 0).toString(), text);
        // Taken back into a row, the value is whole again.
        rows->setValue(r, 0, rows->exactValue(r, 0));
        EXPECT_EQ(rows->exactValue(r, 0), p.ParamByName("T").Value);
    }
}

TEST_F(PgTest, ExecuteDirectMarkersWrappingAndTheAutonomousRewrite)
{
    auto c = fresh("FIRMA1");
    // An anonymous block is no plain SQL statement in PostgreSQL, so it is wrapped in DO before it
    // is sent. The markers are replaced too: <owner> by the connection's schema and <PERFORM> by
    // what PL/pgSQL needs to call a function and drop its result.
    c->ExecuteDirect("BEGIN insert into <owner>.doc values (1, null); <PERFORM> pg_sleep(0); END;");
    // begin_date holds BEGIN only as part of a longer name. Taken for a block and wrapped in DO,
    // this update would be a syntax error.
    c->ExecuteDirect("update <owner>.doc set begin_date = date '2026-01-02' where cod = 1"); // not wrapped
    // The value arrives as a date and is turned to text on this side, hence ISO order and not the
    // session's 02.01.2026.
    EXPECT_EQ(scalar(*c, "select begin_date from firma1.doc"), "2026-01-02");

    c->ExecuteDirect("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN insert into firma1.doc values (2, null); COMMIT; END;");
    EXPECT_EQ(scalar(*c, "select count(*) from firma1.doc where cod = 2"), "1");
    // The count above runs on the same connection and would see uncommitted work as well; this
    // check shows that the transaction was ended.
    EXPECT_FALSE(c->InTransaction());

    // A failing autonomous block leaves nothing behind, and the server's text comes back unchanged.
    QString direct;
    try {
        admin->ExecuteDirect("insert into firma1.doc values (1, null)");
    } catch (const TDriverError &e) {
        direct = e.message();
    }
    try {
        // Row 3 goes in first, then the duplicate key 1 fails. Only a rollback of the whole block
        // gives the count of 0 for row 3 below.
        c->ExecuteDirect("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN insert into firma1.doc values (3, null); "
                         "insert into firma1.doc values (1, null); COMMIT; END;");
        FAIL() << "no failure";
    } catch (const TDriverError &e) {
        // 23505 is PostgreSQL's unique_violation.
        EXPECT_EQ(e.SqlState, "23505");
        EXPECT_TRUE(e.message().contains("doc_pkey")) << e.message().toStdString();
    }
    // A transaction left open after an error would make PostgreSQL refuse every further statement,
    // including the count on the next line.
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(scalar(*c, "select count(*) from firma1.doc where cod = 3"), "0");
    EXPECT_TRUE(trace.all().contains("ExecuteDirect "));
    EXPECT_FALSE(direct.isEmpty());
}

TEST_F(PgTest, QueriesWithParametersAndEveryType)
{
    auto c = fresh();
    TVexlDBSQLTable q;
    q.SetConnection(c.get());
    // A colon has several meanings here: :I2::int2 is a parameter followed by a cast, ':literal'
    // is plain text, and 1::int4::text has casts only. The casts also tell the server the type of
    // each parameter, which a null value could not.
    q.SetSQL("select :I2::int2 as i2, :I4::int4 as i4, :I8::int8 as i8, :N::numeric(20,4) as n, :F::float8 as f, "
             ":T::text as t, :V::varchar(10) as v, :D::date as d, :TS::timestamp as ts, :B::bytea as b, :BO::bool as bo, "
             "':literal' as lit, :NUL::int4 as nul, 1::int4::text as cast_ok");
    q.ParamByName("I2").Value = -12;
    q.ParamByName("I4").Value = 2000000000;
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through floating
    // point would give ...992.
    q.ParamByName("I8").Value = qlonglong(9007199254740993LL);
    // Given as text because its 18 digits are more than a double keeps reliably.
    q.ParamByName("N").Value = "12345678901234.5678";
    q.ParamByName("F").Value = 1.5;
    // Quotes, non-ASCII letters and a colon inside a value must pass as data: nothing in a value
    // is scanned for parameters or ends a literal.
    q.ParamByName("T").Value = QString::fromUtf8("ăîșț 'quoted' :x");
    q.ParamByName("V").Value = "short";
    q.ParamByName("D").Value = QDate(2026, 2, 28);
    q.ParamByName("TS").Value = QDateTime(QDate(2026, 2, 28), QTime(13, 14, 15, 500));
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // string at once.
    q.ParamByName("B").Value = QByteArray("\x00\x01\xfe\xff", 4);
    q.ParamByName("BO").Value = true;
    q.ParamByName("NUL").Value = QVariant();
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("i2")->DataType(), TFieldType::SmallInt);
    EXPECT_EQ(q.FieldByName("i2")->AsInteger(), -12);
    EXPECT_EQ(q.FieldByName("i4")->AsInteger(), 2000000000);
    EXPECT_EQ(q.FieldByName("i8")->AsLargeInt(), 9007199254740993LL);
    EXPECT_EQ(q.FieldByName("n")->DataType(), TFieldType::Decimal);
    EXPECT_EQ(q.FieldByName("n")->AsString(), "12345678901234.5678"); // exact
    EXPECT_EQ(q.FieldByName("n")->Scale(), 4);
    EXPECT_DOUBLE_EQ(q.FieldByName("f")->AsFloat(), 1.5);
    EXPECT_EQ(q.FieldByName("t")->AsString(), QString::fromUtf8("ăîșț 'quoted' :x"));
    // The size is the declared varchar(10), not the five characters of the value.
    EXPECT_EQ(q.FieldByName("v")->Size(), 10);
    EXPECT_EQ(q.FieldByName("d")->AsDate(), QDate(2026, 2, 28));
    EXPECT_EQ(q.FieldByName("ts")->AsDateTime(), QDateTime(QDate(2026, 2, 28), QTime(13, 14, 15, 500)));
    EXPECT_EQ(q.FieldByName("b")->AsBytes(), QByteArray("\x00\x01\xfe\xff", 4));
    EXPECT_TRUE(q.FieldByName("bo")->AsBoolean());
    EXPECT_EQ(q.FieldByName("lit")->AsString(), ":literal");
    EXPECT_TRUE(q.FieldByName("nul")->IsNull());
    EXPECT_EQ(q.FieldByName("cast_ok")->AsString(), "1");

    // A statement with parameters changes rows; the count comes back.
    admin->ExecuteDirect("insert into firma1.doc values (10, null), (11, null)");
    TVexlDBSQLTable u;
    u.SetConnection(c.get());
    u.SetSQL("update firma1.doc set begin_date = :D where cod >= :C");
    u.ParamByName("D").Value = QDate(2026, 3, 1);
    u.ParamByName("C").Value = 10;
    // Rows 10 and 11 match; the result is the number of rows changed.
    EXPECT_EQ(u.ExecSQL(), 2);

    // Batches through one prepared statement.
    QVector<TVexlParams> batch;
    // Five parameter sets, 20 to 24, each inserting one row; ExecuteArray returns the total over
    // all of them.
    for (int i = 20; i < 25; ++i) {
        TVexlParams p;
        p.Add("COD", i);
        batch << p;
    }
    EXPECT_EQ(c->ActiveDriver()->ExecuteArray("insert into firma1.doc (cod) values (:COD)", batch), 5);
    EXPECT_EQ(scalar(*c, "select count(*) from firma1.doc where cod between 20 and 24"), "5");
}

TEST_F(PgTest, StoredProcedureOnTheWorkerThreadAndItsFailure)
{
    // The 0.3 second sleep gives the timer time to fire while the call runs; a negative p_a makes
    // the same function fail. sp_split covers IN, INOUT and OUT parameters in one procedure.
    admin->ExecuteDirect(
        "CREATE FUNCTION firma1.pkg_doc_calc(p_a int, p_b int) RETURNS int LANGUAGE plpgsql AS $$ "
        "BEGIN PERFORM pg_sleep(0.3); IF p_a < 0 THEN RAISE EXCEPTION 'Stoc insuficient pentru %', p_a; END IF; "
        "RETURN p_a + p_b; END $$;"
        "CREATE PROCEDURE firma1.sp_split(IN p_in int, INOUT p_io int, OUT p_out text) LANGUAGE plpgsql AS $$ "
        "BEGIN p_io := p_io * 2; p_out := 'ok ' || p_in; END $$;",
        true);
    auto c = fresh("FIRMA1");
    TVexlDBStoredProc p;
    p.SetSqlConnection(c.get());
    // Package syntax is mapped to a plain routine: the dot becomes an underscore, the name goes to
    // capitals and the connection's schema is put in front.
    p.SetProcName("pkg_doc.calc");
    EXPECT_EQ(p.ProcName(), "FIRMA1.PKG_DOC_CALC");
    // The return value takes index 0 and the two arguments follow, so arguments are better reached
    // by name than by position.
    ASSERT_EQ(p.Params.Count(), 3);
    EXPECT_EQ(p.Params[0].ParamType, TParamType::ptResult);
    p.RunOnThread = true;
    p.ParamByName("p_a").Value = 40;
    p.ParamByName("p_b").Value = 2;
    int ticks = 0;
    QString busy;
    QTimer timer;
    // The timer can fire only if ExecProc keeps the event loop turning while it waits. The first
    // tick also tries a query on the busy connection. It catches the exception inside the slot, as
    // Qt does not support exceptions passing through its event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (busy.isEmpty()) {
            try {
                c->OpenSQL("select 1");
                busy = "ran";
            } catch (const VexlException &e) {
                busy = e.message();
            }
        }
    });
    timer.start(25);
    p.ExecProc();
    timer.stop();
    EXPECT_EQ(p.Params[0].Value.toInt(), 42);
    // At 25 ms a tick, 300 ms leaves room for about twelve; five is a lower limit that tolerates a
    // slow machine.
    EXPECT_GE(ticks, 5);
    // The busy connection turns the query away with a message; it neither waits nor mixes it with
    // the running call.
    EXPECT_TRUE(busy.startsWith("Conexiunea este ocupata")) << busy.toStdString();

    // The same failure as a direct call, with its code, raised on this thread.
    QString direct;
    try {
        c->OpenSQL("select firma1.pkg_doc_calc(-1, 0)");
    } catch (const TDriverError &e) {
        direct = e.message();
    }
    p.ParamByName("p_a").Value = -1;
    try {
        p.ExecProc();
        FAIL() << "no failure";
    } catch (const TDriverError &e) {
        // Whether the call ran on the worker or directly, the caller sees the same text and code;
        // P0001 is what RAISE EXCEPTION gives by default.
        EXPECT_EQ(e.message(), direct);
        EXPECT_EQ(e.SqlState, "P0001");
    }
    EXPECT_EQ(scalar(*c, "select 5"), "5"); // the connection is ours again

    TVexlDBStoredProc s;
    s.SetSqlConnection(c.get());
    s.SetProcName("sp_split");
    s.ParamByName("p_in").Value = 3;
    s.ParamByName("p_io").Value = 21;
    s.ExecProc();
    // The INOUT value overwrites the input in the same parameter: 21 goes in, 42 comes out.
    EXPECT_EQ(s.ParamByName("p_io").Value.toInt(), 42);
    EXPECT_EQ(s.ParamByName("p_out").Value.toString(), "ok 3");
}

TEST_F(PgTest, AFailedProcedureCallIsTimedAndItsFailureReachesTheCaller)
{
    admin->ExecuteDirect("CREATE FUNCTION firma1.pkg_doc_check(p_a int) RETURNS int LANGUAGE plpgsql AS $$ "
                         "BEGIN PERFORM pg_sleep(0.2); RAISE EXCEPTION 'Document blocat %', p_a; END $$;",
                         true);
    auto c = fresh("FIRMA1");
    TProcProfiler profiler;
    ProcProfiler = &profiler;
    // Declared after profiler, so it runs first on leaving, and also when FAIL() returns early:
    // the global never points at a dead profiler.
    const auto noProfiler = qScopeGuard([] { ProcProfiler = nullptr; });
    const QString label = "TVexlDBStoredProc.Execproc";
    for (const bool onThread : {false, true}) {
        SCOPED_TRACE(onThread ? "on the worker thread" : "direct");
        TVexlDBStoredProc p;
        p.SetSqlConnection(c.get());
        p.SetProcName("pkg_doc.check");
        p.RunOnThread = onThread;
        p.ParamByName("p_a").Value = 12;
        // The totals accumulate across both passes, so each pass compares with its own starting
        // point. On the first pass the label is not there yet and value() gives a default entry.
        const TProcAnaliza before = profiler.Items.value(label);
        try {
            p.ExecProc();
            FAIL() << "no failure";
        } catch (const TDriverError &e) {
            EXPECT_TRUE(e.message().contains("Document blocat 12")) << e.message().toStdString();
            EXPECT_EQ(e.SqlState, "P0001");
        }
        // The entry is closed: the call counts and its time is in the total.
        const TProcAnaliza after = profiler.Items.value(label);
        EXPECT_EQ(after.Apeluri, before.Apeluri + 1);
        // The function sleeps 0.2 seconds before it raises, so a failed call that was timed adds
        // at least 200 ms.
        EXPECT_GE(after.TimpMs - before.TimpMs, 200);
    }
    // A later call is timed from its own start, not from the failed one's.
    TVexlDBStoredProc ok;
    ok.SetSqlConnection(c.get());
    ok.SetProcName("create_vx_temps");
    const TProcAnaliza before = profiler.Items.value(label);
    ok.ExecProc();
    const TProcAnaliza after = profiler.Items.value(label);
    EXPECT_EQ(after.Apeluri, before.Apeluri + 1);
    // The last failed call began at least 200 ms earlier; a start time left over from it would
    // push this quick call over the limit.
    EXPECT_LT(after.TimpMs - before.TimpMs, 200);
}

TEST_F(PgTest, AProcedureOpenThatFailsIsTimedAndAClosedOneAsksTheServerForItsParametersAgain)
{
    // Sleeps in both cases, then fails for a negative p_a or returns the numbers 1 to p_a as rows.
    admin->ExecuteDirect("CREATE FUNCTION firma1.pkg_doc_lines(p_a int) RETURNS TABLE (nr int) LANGUAGE plpgsql AS $$ "
                         "BEGIN PERFORM pg_sleep(0.2); IF p_a < 0 THEN RAISE EXCEPTION 'Document inexistent %', p_a; END IF; "
                         "RETURN QUERY SELECT g FROM generate_series(1, p_a) g; END $$;",
                         true);
    auto c = fresh("FIRMA1");
    TProcProfiler profiler;
    ProcProfiler = &profiler;
    const auto noProfiler = qScopeGuard([] { ProcProfiler = nullptr; });
    const QString label = "TVexlDBStoredProc.Open";
    TVexlDBStoredProc p;
    p.SetSqlConnection(c.get());
    p.SetProcName("pkg_doc.lines");
    p.ParamByName("p_a").Value = -4;
    try {
        p.Open();
        FAIL() << "no failure";
    } catch (const TDriverError &e) {
        EXPECT_TRUE(e.message().contains("Document inexistent -4")) << e.message().toStdString();
    }
    EXPECT_FALSE(p.Active());
    // The failed open is a finished call of its own: counted, with its time.
    ASSERT_TRUE(profiler.Items.contains(label));
    EXPECT_EQ(profiler.Items.value(label).Apeluri, 1);
    EXPECT_GE(profiler.Items.value(label).TimpMs, 200);

    p.ParamByName("p_a").Value = 3;
    const TProcAnaliza before = profiler.Items.value(label);
    p.Open();
    EXPECT_EQ(p.RecordCount(), 3);
    const TProcAnaliza after = profiler.Items.value(label);
    EXPECT_EQ(after.Apeluri, before.Apeluri + 1);
    // The call itself sleeps 200 ms. Measured from the failed open's start it would have two
    // sleeps in it, at least 400 ms.
    EXPECT_LT(after.TimpMs - before.TimpMs, 400) << "timed from its own start";

    // Closed, the procedure is prepared again at its next open: the routine changed meanwhile on the server.
    p.Close();
    EXPECT_FALSE(p.Prepared());
    // The drop is needed: with another argument list, CREATE alone would add an overload and leave
    // the old function beside the new one.
    admin->ExecuteDirect("DROP FUNCTION firma1.pkg_doc_lines(int);"
                         "CREATE FUNCTION firma1.pkg_doc_lines(p_a int, p_pas int) RETURNS TABLE (nr int) LANGUAGE sql AS $$ "
                         "SELECT g FROM generate_series(1, p_a, p_pas) g $$;",
                         true);
    // Reads the parameter list anew, so that p_pas exists before it is given a value.
    p.Prepare(); // as the rights loader does before it gives the values
    p.ParamByName("p_pas").Value = 2;
    p.Open();
    EXPECT_EQ(p.ParamByName("p_a").Value.toInt(), 3) << "the value given before stays";
    // From 1 to 3 in steps of 2 gives 1 and 3.
    EXPECT_EQ(p.RecordCount(), 2);
    // The failed open, the one with three rows and this one; the separate Prepare is not counted.
    EXPECT_EQ(profiler.Items.value(label).Apeluri, 3);
}

TEST_F(PgTest, ForeignKeyViolationOfADeleteBecomesTheRomanianMessage)
{
    admin->ExecuteDirect("insert into firma1.doc values (1, null); insert into firma1.linii values (1, 1);");
    GuiApplication = true;
    // RunGuarded reports a failure through its result and a message, which the fixture collects in
    // shown, instead of letting the exception out.
    const bool ran = RunGuarded([&] { admin->ExecuteDirect("delete from firma1.doc where cod = 1"); });
    // A line of a document that does not exist is the server's own message.
    QString inserted;
    try {
        admin->ExecuteDirect("insert into firma1.linii values (2, 99)");
    } catch (const TDriverError &e) {
        EXPECT_EQ(e.SqlState, "23503");
        inserted = e.message();
    }
    const bool insertRan = RunGuarded([&] { admin->ExecuteDirect("insert into firma1.linii values (2, 99)"); });
    // Reset before the assertions, since a failing ASSERT returns at once and would leave the flag
    // on for later tests.
    GuiApplication = false;
    EXPECT_FALSE(ran);
    EXPECT_FALSE(insertRan);
    ASSERT_EQ(shown.size(), 2);
    // Both failures are foreign key violations with the same code, yet only the delete gets the
    // translated text, with the constraint's name in capitals.
    EXPECT_EQ(shown[0].text, "Exista referinte in baza de date la aceasta inregistrare !\r(FK_DOC_LINII)");
    EXPECT_EQ(shown[0].caption, "Eroare");
    QString raw = inserted;
    // The message box text uses a carriage return for each line break, so the server's text is
    // converted before comparing.
    raw.replace('\n', '\r');
    EXPECT_EQ(shown[1].text, raw);
    EXPECT_TRUE(raw.contains("fk_doc_linii")) << raw.toStdString();
}

TEST_F(PgTest, AQueryOfADataModuleTakesTheModulesConnection)
{
    auto c = fresh("");
    // The framework's connection is on a database without the firm's tables: only the module's has them.
    MainConnection = &db->server();
    TVexlDBModule module(nullptr, c.get());
    // No SetConnection here: the query must take its connection from the module it is created in.
    // Falling back to MainConnection would fail, as firma1.doc does not exist there.
    auto *q = new TVexlDBSQLTable(&module);
    q->SetSQL("select count(*) from firma1.doc");
    q->Open();
    EXPECT_EQ(q->Connection(), c.get());
    EXPECT_EQ(q->Fields(0)->AsInteger(), 0);
    MainConnection = nullptr;
}

TEST_F(PgTest, PoolConnectionsAreClonedAndReused)
{
    auto main = fresh("FIRMA1");
    MainConnection = main.get();
    GuiApplication = true;
    // Opens a second session from MainConnection's settings, and the new instance becomes
    // MainConnection itself, with the firm and search path of the first.
    TConnectionInstance *a = ConnectionPool->GetaFreeConnection(true);
    GuiApplication = false;
    EXPECT_EQ(MainConnection, a);
    EXPECT_EQ(a->VS.g_FirmaCurenta, 7);
    EXPECT_EQ(scalar(*a, "show search_path"), "public, firma1, vadu" "vidur");
    // The backend's process id identifies the server session: a different one proves a separate
    // connection, the same one later proves reuse without reconnecting.
    const QString pid = scalar(*a, "select pg_backend_pid()");
    EXPECT_NE(pid, scalar(*main, "select pg_backend_pid()"));
    // Clearing Busy is what hands the connection back; until then the pool may not give it out
    // again.
    a->Busy = false;
    TConnectionInstance *again = ConnectionPool->GetaFreeConnection(false);
    EXPECT_EQ(again, a);
    EXPECT_EQ(scalar(*again, "select pg_backend_pid()"), pid);
    // MainConnection still points to the pooled instance here, so it is cleared right after the
    // pool is emptied.
    ConnectionPool->Emptylist();
    MainConnection = nullptr;
}
