// The connection, queries, procedures, error translation and pool on the recording driver: every
// statement that would reach either server, exactly.
#include "DbTestSupport.h"
#include "OracleDriver.h"
#include "ProcAnaliza.h"
#include "SqlText.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlGlobalException.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// Builds a scripted result set from parallel lists. The loop is bounded by names, so types needs
// at least as many entries; surplus types are ignored. The rows are stored unchecked, so each must
// list its values in the same column order as names.
TableFileData table(const QStringList &names, const QVector<TableFieldType> &types, const QVector<QVariantList> &rows)
{
    TableFileData t;
    for (int i = 0; i < names.size(); ++i)
        t.fields.append({names[i], types[i], 0});
    t.rows = rows;
    return t;
}
} // namespace

// Adds nothing to the fixture, whose helpers all tests here share: script plans the server's
// answers and records the calls, statements() gives back their SQL, optionally by kind of call,
// and trace holds what was logged. An answer has to be scripted before the step that triggers it.
// Recorded calls pile up, so a test calls ClearCalls before a step whose statements it compares as
// a whole list. After connect() that list holds none of the session set-up.
class ConnectionTest : public RecordingTest {};

TEST_F(ConnectionTest, PostgresExecuteDirectMarkersWrappingAndSkipTranslation)
{
    auto c = connect();
    // On PostgreSQL the null marker brings its own comma, so "g(<NULL> 1)" leaves as "g(Null, 1)".
    // <PERFORM> is replaced with a space on either side, which explains the doubled space in the
    // expected text.
    c->ExecuteDirect("select <OWNER>.f(), <PERFORM>, g(<NULL> 1)");
    // An anonymous block is wrapped in DO for plpgsql, and the package call becomes a flat name:
    // pkg_stoc.get_pret turns into PKG_stoc_get_pret.
    c->ExecuteDirect("BEGIN pkg_stoc.get_pret(1); END;");
    // With true as the second argument the text goes out as it stands, without the DO wrapper.
    c->ExecuteDirect("BEGIN x := 1; END;", true);
    // BEGIN as the start of a column name or inside a quoted literal must not be taken for a
    // block; otherwise this update would be wrapped or altered.
    c->ExecuteDirect("update t set BEGIN_DATE = now() where n = 'BEGIN'");
    EXPECT_EQ(statements(), QStringList({"select FIRMA1.f(),  PERFORM , g(Null, 1)",
                                         " DO LANGUAGE plpgsql $$ \rBEGIN PKG_stoc_get_pret(1); END;\r $$; ",
                                         "BEGIN x := 1; END;", "update t set BEGIN_DATE = now() where n = 'BEGIN'"}));
    // Oracle syntax switch: only the schema marker is filled.
    c->_Ora_Syntax = true;
    script->ClearCalls();
    // The marker is recognised in lower case too. The block also goes out without the DO wrapper
    // and <NULL> stays as written, unlike in the first part of the test.
    c->ExecuteDirect("BEGIN <owner>.p; <NULL> END;");
    EXPECT_EQ(statements(), QStringList({"BEGIN FIRMA1.p; <NULL> END;"}));
}

TEST_F(ConnectionTest, AutonomousBlockRunsInItsOwnTransactionAndRollsBackOnFailure)
{
    auto c = connect();
    const QString block = "DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN insert into t values (1); COMMIT; END;";
    c->ExecuteDirect(block);
    EXPECT_EQ(statements(), QStringList({"BEGIN", " DO LANGUAGE plpgsql $$ \r BEGIN insert into t values (1);  END;\r $$; ", "COMMIT"}));

    script->ClearCalls();
    // The error is tied to a fragment of the statement, so the opening BEGIN succeeds and only the
    // DO block fails. That is the case in which a transaction is already open and has to be
    // closed.
    script->AddError("insert into t", TDriverError("ERROR:  duplicate key value", "23505"));
    try {
        c->ExecuteDirect(block);
        FAIL() << "no failure";
    } catch (const TDriverError &e) {
        // Code and text must survive the rollback unchanged, because the global handler chooses
        // its message by the code.
        EXPECT_EQ(e.SqlState, "23505");
        EXPECT_EQ(e.message(), "ERROR:  duplicate key value");
    }
    // Without the ROLLBACK, PostgreSQL would refuse every further statement on this session until
    // the failed transaction ended.
    EXPECT_EQ(statements().last(), "ROLLBACK");
    EXPECT_FALSE(c->InTransaction());
    EXPECT_TRUE(trace.lines.contains("ERROR:  duplicate key valueExecuteDirect ")); // the message, then the step

    // A malformed block fails before anything reaches the server.
    script->ClearCalls();
    // Unlike the accepted block, this one has no COMMIT. The refusal comes before BEGIN is sent,
    // so there is no transaction to undo.
    EXPECT_THROW(c->ExecuteDirect("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN null; END;"), ERangeError);
    EXPECT_TRUE(statements().isEmpty());
}

TEST_F(ConnectionTest, SecretsAreMaskedInTraceAndFailureText)
{
    auto c = connect();
    // The server's text repeats two secrets: the new password, which the caller lists below, and
    // the connection's own, which the caller never passes. Both have to come out as ***.
    script->AddError("ALTER USER", TDriverError("ERROR:  role \"x\" rejects password 'Nou#Parola1' and S3cr3t!pw", "42000"));
    try {
        // The third argument lists the values to mask. It affects the trace and the error text
        // only, not what is sent.
        c->ExecuteDirect("ALTER USER x PASSWORD 'Nou#Parola1'", true, {"Nou#Parola1"});
        FAIL() << "no failure";
    } catch (const TDriverError &e) {
        EXPECT_EQ(e.message(), "ERROR:  role \"x\" rejects password '***' and ***");
        EXPECT_EQ(e.SqlState, "42000");
    }
    EXPECT_FALSE(trace.all().contains("Nou#Parola1"));
    EXPECT_FALSE(trace.all().contains("S3cr3t!pw"));
    // Only the value is replaced and its quotes stay, so the traced statement can still be read.
    EXPECT_TRUE(trace.sql.contains("ALTER USER x PASSWORD '***'"));
    // The statement itself reached the server unmasked.
    EXPECT_EQ(statements().first(), "ALTER USER x PASSWORD 'Nou#Parola1'");
}

TEST_F(ConnectionTest, PostgresSessionSetUpGoesOnWhenNoRomanianLocaleExists)
{
    // Built by hand because the error has to be scripted before SetConnected runs the session
    // set-up, and because the set-up statements themselves are compared here.
    auto c = std::make_unique<TVexlSQLConnection>();
    c->Admin = "FIRMA1";
    c->SkipGetDateSkema = true;
    // Matches only the third set-up statement. Its failure ends up as a warning in the trace, the
    // date style is still set afterwards and the connection stays open.
    script->AddError("LC_MESSAGES", TDriverError("ERROR:  invalid value for parameter \"lc_messages\"", "22023"));
    c->SetConnected(true);
    // Keeps only calls of kind "direct"; other kinds seen in these tests are "describe" and
    // "call".
    const QStringList s = statements({"direct"});
    // Has to stop the test on a mismatch, since s[0] to s[3] are indexed below.
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], "SET SEARCH_PATH TO PUBLIC, FIRMA1,VaduVidur");
    EXPECT_EQ(s[1], "CALL FIRMA1.CREATE_VX_TEMPS()");
    // The block tries the Windows locale name first and falls back to the Unix one inside the
    // server. An error from the whole statement therefore means that neither exists.
    EXPECT_TRUE(s[2].startsWith("DO $$ BEGIN SET LC_MESSAGES TO 'Romanian_Romania.1250';"));
    EXPECT_TRUE(s[2].contains("EXCEPTION WHEN OTHERS THEN SET LC_MESSAGES TO 'ro_RO.UTF-8';"));
    EXPECT_TRUE(s[2].endsWith("END$$;"));
    EXPECT_EQ(s[3], "SET datestyle TO GERMAN");
    EXPECT_TRUE(c->Connected());
    EXPECT_TRUE(trace.all().contains("Atentie: setarile regionale romanesti"));

    // With a user the plan cache mode follows.
    c->VS.g_sUser = "ion";
    script->ClearCalls();
    // The set-up can be run again on an open connection and picks up the user assigned just
    // before.
    c->SetSessionSetings();
    EXPECT_EQ(statements().last(), "SET plan_cache_mode TO force_custom_plan");
}

TEST_F(ConnectionTest, OracleSessionSetUpAndMarkers)
{
    // The server kind is chosen before the connection is created, since it decides both the set-up
    // statements and the translation of markers.
    useServer(TServerKind::Oracle);
    // Read during the session set-up: TRACEFILE_EXT ends up in TRACEFILE_IDENTIFIER and TRACE_SQL
    // as the level of event 10046, both after the NLS settings.
    writeExeFile("DBParams.ini", "[ORACLE]\nTRACE_SQL=12\nTRACEFILE_EXT=vxt\n");
    auto c = std::make_unique<TVexlSQLConnection>();
    c->Admin = "FIRMA1";
    c->SkipGetDateSkema = true;
    c->SetConnected(true);
    // The order counts. In Oracle, setting the territory resets the numeric characters and the
    // date format, and setting the language resets the date language and the sort, so the specific
    // settings must follow the general ones.
    EXPECT_EQ(statements({"direct"}), QStringList({
                                          "ALTER SESSION SET CURRENT_SCHEMA = FIRMA1",
                                          "ALTER SESSION SET NLS_TERRITORY          = \"ROMANIA\"",
                                          "ALTER SESSION SET NLS_LANGUAGE           = \"ROMANIAN\"",
                                          "ALTER SESSION SET NLS_DATE_LANGUAGE      = \"ROMANIAN\"",
                                          "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = \".,\"",
                                          "ALTER SESSION SET NLS_DATE_FORMAT        = \"DD.MM.YYYY\"",
                                          "ALTER SESSION SET NLS_SORT               = \"BINARY\"",
                                          "ALTER SESSION SET TRACEFILE_IDENTIFIER = 'vxt'",
                                          "ALTER SESSION SET TIMED_STATISTICS = TRUE ",
                                          "ALTER SESSION SET EVENTS ' 10046 trace name context forever, level 12'",
                                      }));
    script->ClearCalls();
    // On Oracle <PERFORM> and <NULL> are replaced by nothing, so "x(<NULL> 1)" becomes "x( 1)"
    // with the blank left over. PostgreSQL gets PERFORM and "Null," in the same places.
    c->ExecuteDirect("BEGIN <PERFORM>x(<NULL> 1); <owner>.p; END;");
    EXPECT_EQ(statements(), QStringList({"BEGIN x( 1); FIRMA1.p; END;"}));

    // A trace level that is no number never reaches a statement.
    writeExeFile("DBParams.ini", "[ORACLE]\nTRACE_SQL=1' ; drop\n");
    script->ClearCalls();
    // The file is read again on each set-up, so the changed level takes effect here. Statements
    // sent before the level is checked are allowed, so only the absence of its text is asserted.
    EXPECT_THROW(c->SetSessionSetings(), VexlException);
    EXPECT_FALSE(statements().join('\n').contains("drop"));
}

TEST_F(ConnectionTest, GetDateSkemaFillsTheSessionRecord)
{
    // The lower-case schema name is deliberate: it is bound as typed, and the query compares with
    // UPPER on both sides.
    auto c = connect("firma1");
    script->AddRows("VADUVIDUR.FIRMA",
                    table({"CODFIRMA", "DENFIRMA", "SKEMAFIRMA", "EMAIL", "ADMINISTRATOR", "CODFISCAL", "NRREGCOM", "ADRESA",
                           "ORAS", "JUDET", "CAPITALS", "TELEFON1", "TELEFON2", "FAX", "IDFIRMA", "CODPOSTAL", "SECTOR",
                           "TIPREPREZENTANT", "CODREPREZENTANT", "TARA"},
                          {TableFieldType::LargeInt, TableFieldType::String, TableFieldType::String, TableFieldType::String,
                           TableFieldType::String, TableFieldType::String, TableFieldType::String, TableFieldType::String,
                           TableFieldType::String, TableFieldType::String, TableFieldType::Float, TableFieldType::String,
                           TableFieldType::String, TableFieldType::String, TableFieldType::String, TableFieldType::String,
                           TableFieldType::String, TableFieldType::LargeInt, TableFieldType::LargeInt, TableFieldType::String},
                          {{7, "SC Alfa SRL", "FIRMA1", "a@b.ro", "Pop Ion", "RO1", "J40/1", "Str. X 1", "Bucuresti", "B",
                            1234567.5, "021", "", "", "ID7", "123", "3", 1, 2, QVariant()}}));
    c->GetDateSkema();
    const QVector<TRecordedCall> calls = script->Calls();
    // One query fills the whole session record. The assertion guards the indexing of calls[0]
    // below.
    ASSERT_EQ(calls.size(), 1);
    // On PostgreSQL the address function is read through a subselect on its VXL_Result column.
    EXPECT_TRUE(calls[0].Sql.contains("(Select GetAdresa.VXL_Result from  VaduVIDUR.GetAdresa (Null,f.sector,f.strada"));
    EXPECT_TRUE(calls[0].Sql.endsWith("WHERE UPPER(f.SKEMAFIRMA) = UPPER($1)"));
    EXPECT_EQ(calls[0].Params[0].second.toString(), "firma1");
    EXPECT_EQ(c->VS.g_FirmaCurenta, 7);
    EXPECT_EQ(c->VS.g_sUser, "?");
    // The postal code is padded with zeros to six digits, "123" to "000123", and the padded form
    // is also what the address gets after "CP.".
    EXPECT_EQ(c->VS.SysCodPostal, "000123");
    EXPECT_EQ(c->VS.SysAdresa, "Str. X 1 CP.000123");
    // TARA is null in the scripted row, and a missing country is read as RO.
    EXPECT_EQ(c->VS.SysTara, "RO");
    // City "Bucuresti" and sector "3" are joined into one upper-cased text.
    EXPECT_EQ(c->VS.SysOras, "BUCURESTI SECTOR 3");
    // The float 1234567.5 is stored as text, with dots between thousands and a decimal comma.
    EXPECT_EQ(c->VS.SysCapitalSocial, "1.234.567,5");
    // The scripted row has no bank column, and the entry holds "?" rather than an empty text.
    EXPECT_EQ(c->VS.SysBanca, "?");
    EXPECT_EQ(CurrentFirmId(c.get()), 7);
    // The short name is the schema, not the company name from DENFIRMA.
    EXPECT_EQ(CurrentFirmShortName(c.get()), "FIRMA1");

    // The administration schema in any case loads nothing.
    c->Admin = "VaduVidur";
    script->ClearCalls();
    c->GetDateSkema();
    EXPECT_TRUE(statements().isEmpty());
}

TEST_F(ConnectionTest, QueryTextFollowsTheServer)
{
    auto c = connect();
    script->AddRows("TMP_DOC", table({"COD"}, {TableFieldType::Integer}, {{1}, {2}}), false);
    TVexlDBSQLTable q;
    q.SetConnection(c.get());
    // On PostgreSQL the <owner>. prefix is dropped and :COD becomes $1. The colon inside the
    // quoted ':x' is text, so it must not count as a parameter.
    q.SetSQL("select * from <owner>.TMP_DOC where cod > :COD and den <> ':x'");
    // Parameters are found regardless of case: "cod" reaches :COD.
    q.ParamByName("cod").Value = 0;
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(statements().last(), "select * from TMP_DOC where cod > $1 and den <> ':x'");
    // Oracle syntax is kept on PostgreSQL whatever a caller set: the text goes out untranslated.
    q.Close();
    q.SetSQL("select nvl(cod, 0) cod from <owner>.TMP_DOC where rownum < 3");
    // Open puts the flag back to true, so this assignment has no effect on the text sent: nvl and
    // rownum go out unchanged.
    q.KeepOracleSyntax = false;
    q.Open();
    EXPECT_TRUE(q.KeepOracleSyntax);
    EXPECT_EQ(statements().last(), "select nvl(cod, 0) cod from TMP_DOC where rownum < 3");

    // Connections made from here on are Oracle ones. Oracle binds by name, so :COD stays in the
    // text, and <owner> is filled with the schema instead of being dropped.
    useServer(TServerKind::Oracle);
    script->AddRows("TMP_DOC", table({"COD"}, {TableFieldType::Integer}, {{1}}));
    auto o = connect();
    TVexlDBSQLTable qo;
    qo.SetConnection(o.get());
    qo.SetSQL("select * from <owner>.TMP_DOC where cod > :COD");
    qo.ParamByName("COD").Value = 0;
    qo.Open();
    EXPECT_EQ(statements().last(), "select * from FIRMA1.TMP_DOC where cod > :COD");

    // The clone is made once and goes with the close.
    TVexlDataSet *clone = qo.Clone();
    EXPECT_EQ(qo.Clone(), clone);
    EXPECT_EQ(clone->RecordCount(), 1);
    qo.Close();
    // A closed query returns null instead of making a new clone. The pointer obtained earlier must
    // not be used after the close.
    EXPECT_EQ(qo.Clone(), nullptr);
}

TEST_F(ConnectionTest, TransactionalOpenAndCachedUpdatesApplied)
{
    auto c = connect();
    script->AddRows("from t", table({"cod", "den"}, {TableFieldType::Integer, TableFieldType::String}, {{1, "a"}, {2, "b"}}));
    TVexlDBSQLTable q;
    q.SetConnection(c.get());
    // Wraps the select in a transaction of its own. The COMMIT has already been sent when Open
    // returns, so the edits below hold no transaction open on the server.
    q.Tranzactional = true;
    q.SetSQL("select cod, den from t");
    q.Open();
    EXPECT_EQ(statements(), QStringList({"BEGIN", "select cod, den from t", "COMMIT"}));

    script->ClearCalls();
    q.UpdateTableName = "<owner>.t";
    // Key names are matched regardless of case, while the generated SQL quotes the field name as
    // the data set spells it, here "cod".
    q.KeyFields = "COD";
    q.Locate("cod", 1);
    q.Edit();
    // The quote and the semicolons show that the value travels as bound parameter $1 and never
    // becomes part of the statement.
    q.FieldByName("den")->SetAsString("x'; drop table t; --");
    q.Post();
    // Only cod is set on the new row, and the INSERT names only that column; den is left out
    // instead of being sent as null.
    q.Append();
    q.FieldByName("cod")->SetValue(3);
    q.Post();
    q.Locate("cod", 2);
    q.Delete();
    EXPECT_EQ(statements(), QStringList()); // nothing leaves before ApplyUpdates
    // The three waiting changes go out in the order they were made, inside one transaction. The
    // UPDATE sets only the changed column and finds its row by the key. Once the changes are
    // applied the log is empty.
    q.ApplyUpdates(-1);
    EXPECT_EQ(statements(), QStringList({"BEGIN", "UPDATE t SET \"den\" = $1 WHERE \"cod\" = $2",
                                         "INSERT INTO t (\"cod\") VALUES ($1)", "DELETE FROM t WHERE \"cod\" = $1", "COMMIT"}));
    // Index 1, because call 0 is the BEGIN.
    EXPECT_EQ(script->Calls()[1].Params[0].second.toString(), "x'; drop table t; --");
    EXPECT_EQ(q.ChangeCount(), 0);
}

TEST_F(ConnectionTest, ProcedureNamesAreQualifiedAndConverted)
{
    // A bare name gets the connection's schema unless force is set; one that already begins with a
    // schema keeps it. On PostgreSQL only the dot between package and routine becomes an
    // underscore: VADUVIDUR.PKG_X.Y turns into VADUVIDUR.PKG_X_Y. Names are trimmed and
    // upper-cased on both servers.
    struct { bool pg; const char *name; bool force; const char *out; } cases[] = {
        {false, "pkg_doc.sp_post", false, "FIRMA1.PKG_DOC.SP_POST"},
        {true, "pkg_doc.sp_post", false, "FIRMA1.PKG_DOC_SP_POST"},
        {true, "VADUVIDUR.PKG_X.Y", false, "VADUVIDUR.PKG_X_Y"},
        {false, "VADUVIDUR.PKG_X.Y", false, "VADUVIDUR.PKG_X.Y"},
        {false, "sp_x", true, "SP_X"},
        {true, " firma1.sp_x ", false, "FIRMA1.SP_X"},
    };
    for (const auto &cs : cases) {
        useServer(cs.pg ? TServerKind::PostgreSQL : TServerKind::Oracle);
        auto c = connect("firma1");
        TVexlDBStoredProc p;
        // Set before the name, because SetProcName already qualifies it and asks the server for
        // the description.
        p.ForceSkema = cs.force;
        p.SetSqlConnection(c.get());
        p.SetProcName(cs.name);
        EXPECT_EQ(p.ProcName(), cs.out) << cs.name;
        // Exactly one describe call is expected, so the raw name must never be looked up first.
        EXPECT_EQ(statements({"describe"}), QStringList({cs.out})) << "prepared with the final name";
    }
}

TEST_F(ConnectionTest, ProcedureOnTheWorkerThreadKeepsTheLoopRunningAndHoldsTheConnection)
{
    auto c = connect();
    TProcDescription d;
    d.QualifiedName = "FIRMA1.SP_LUNG";
    d.Params.Add("RESULT", {}, TParamType::ptResult);
    d.Params.Add("P_PAROLA", {}, TParamType::ptInput);
    script->AddProc(d);
    TScriptedAnswer slow;
    slow.Match = "FIRMA1.SP_LUNG";
    slow.DelayMs = 500; // long enough for several ticks even on a machine busy with other work
    slow.OutValues = {{"RESULT", 42}};
    script->AddAnswer(slow);

    TVexlDBStoredProc p;
    p.SetSqlConnection(c.get());
    p.SetProcName("sp_lung");
    p.RunOnThread = true;
    // Values listed here are masked in the traced parameter list, where P_PAROLA appears as ***.
    p.SecretValues << "Parola#Noua";
    p.ParamByName("P_PAROLA").Value = "Parola#Noua";
    int ticks = 0;
    QString busyError;
    QTimer timer;
    // Runs on the GUI thread while the procedure is still working. The first tick tries a
    // statement on the held connection and keeps the outcome; "ran" would fail the check below.
    // The exception is caught here because Qt does not support exceptions leaving a slot.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (busyError.isEmpty()) {
            try {
                c->ExecuteDirect("select 1");
                busyError = "ran";
            } catch (const VexlException &e) {
                busyError = e.message();
            }
        }
    });
    timer.start(20);
    // Returns only when the worker is done, but events are handled in the meantime. Timers and
    // other handlers can therefore run in the middle of this call, and the busy check is what
    // keeps them off the connection.
    p.ExecProc();
    timer.stop();
    EXPECT_GE(ticks, 2); // the event loop kept running while the server worked
    EXPECT_TRUE(busyError.startsWith("Conexiunea este ocupata")) << busyError.toStdString();
    EXPECT_EQ(p.ParamByName("RESULT").Value.toInt(), 42);
    EXPECT_FALSE(c->Busy());
    QCoreApplication::processEvents();
    EXPECT_TRUE(trace.sql.contains("FIRMA1.SP_LUNG(RESULT = ; P_PAROLA = ***; )")) << trace.all().toStdString();

    // A failure on the worker comes back on the GUI thread, same text and code.
    script->AddError("FIRMA1.SP_LUNG", TDriverError("ORA-20999: |Stoc insuficient| at line 3", QString(), 20999));
    try {
        p.ExecProc();
        FAIL() << "no failure";
    } catch (const TDriverError &e) {
        EXPECT_EQ(e.message(), "ORA-20999: |Stoc insuficient| at line 3");
        EXPECT_EQ(e.OraCode, 20999);
    }
    // Would throw the busy error if the failed run had not released the connection.
    c->ExecuteDirect("select 2"); // usable again
}

TEST_F(ConnectionTest, OracleProcedureCallGoesByTheDescription)
{
    useServer(TServerKind::Oracle);
    auto c = connect();
    TProcDescription d;
    d.QualifiedName = "FIRMA1.PKG_DOC.SP_POST";
    d.Params.Add("P_COD", {}, TParamType::ptInput);
    d.Params.Add("P_MESAJ", {}, TParamType::ptOutput);
    // Must be scripted before SetProcName, since the procedure's parameters come from this
    // description. ParamByName would otherwise have no P_COD to find.
    script->AddProc(d);
    script->AddOutValues("SP_POST", {{"P_MESAJ", "ok"}});
    TVexlDBStoredProc p;
    p.SetSqlConnection(c.get());
    p.SetProcName("PKG_DOC.SP_POST");
    p.ParamByName("P_COD").Value = 5;
    p.ExecProc();
    EXPECT_EQ(p.ParamByName("P_MESAJ").Value.toString(), "ok");
    const QVector<TRecordedCall> calls = script->Calls();
    // On Oracle the call is recorded with the plain procedure name, not as a block of text around
    // it.
    EXPECT_EQ(calls.last().Kind, "call");
    EXPECT_EQ(calls.last().Sql, "FIRMA1.PKG_DOC.SP_POST");
}

// A call refused because the connection is closed takes its large-object binds with it: the next
// call the driver records carries only its own.
TEST_F(ConnectionTest, ACallRefusedAsNotConnectedLeavesNoBindsForTheNext)
{
    // The driver is used directly and left unconnected, so that the first call is refused after
    // its parameters were handed over.
    TRecordingDriver driver(TServerKind::Oracle, script);
    TProcDescription load;
    load.QualifiedName = "FIRMA1.PKG_DOC.SP_INCARCA";
    load.Params.Add("P_FISIER", QByteArray(40, 'x'), TParamType::ptInput);
    // Marks the 40 bytes as a large object, the kind of bind this test is about.
    load.Params.FindParam("P_FISIER")->DataType = TFieldType::Blob;
    TVexlParams given = load.Params;
    EXPECT_THROW(driver.CallProc(load, given), TDriverError);

    driver.Connect({});
    // A statement without parameters between the two calls shows leftovers at once: its list of
    // binds has to be empty.
    driver.Execute("update t set a = 1", {});
    TProcDescription post;
    post.QualifiedName = "FIRMA1.PKG_DOC.SP_POST";
    post.Params.Add("P_COD", QString("12"), TParamType::ptInput);
    TVexlParams postGiven = post.Params;
    driver.CallProc(post, postGiven);
    const QVector<TRecordedCall> calls = script->Calls();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[calls.size() - 2].Sql, "update t set a = 1");
    EXPECT_TRUE(calls[calls.size() - 2].Binds.isEmpty()) << calls[calls.size() - 2].Binds.join(' ').toStdString();
    EXPECT_EQ(calls.last().Sql, "FIRMA1.PKG_DOC.SP_POST");
    // The bind is recorded as kind and length, so "12" gives TEXT:2. A second entry would be the
    // blob of the refused call.
    EXPECT_EQ(calls.last().Binds, QStringList{"TEXT:2"});
}

TEST_F(ConnectionTest, GlobalHandlerTranslatesByCode)
{
    // Oracle errors are chosen by their number, PostgreSQL ones by SQLSTATE. Code 54 has two
    // messages, depending on whether a document is being posted. A constraint name in parentheses
    // is repeated on a second line, and line feeds in server text come out as carriage returns.
    struct { TDriverError err; bool posting; const char *shown; } cases[] = {
        {TDriverError("ORA-02292: integrity constraint (FIRMA1.FK_X) violated - child record found", {}, 2292), false,
         "Exista referinte in baza de date la aceasta inregistrare !\r(FIRMA1.FK_X)"},
        {TDriverError("ORA-00060: deadlock detected", {}, 60), false,
         "A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou"},
        {TDriverError("ORA-00054: resource busy and acquire with NOWAIT specified", {}, 54), true,
         "Aceasta salvare incearca sa actualizeze unele documente care acum sunt blocate pentru editare"},
        {TDriverError("ORA-00054: resource busy and acquire with NOWAIT specified", {}, 54), false,
         "Aceasta inregistrare este blocata si nu poate fi editata "},
        {TDriverError("ORA-20200: voucher", {}, 20200), false, "Exista voucher generat! Nu se poate sterge documentul."},
        {TDriverError("ORA-20999: |Stoc insuficient| ORA-06512: at line 3", {}, 20999), false, "toc insuficient"},
        {TDriverError("ORA-01017: invalid username/password", {}, 1017), false, "Oracle Error: 1017 -  invalid username/password"},
        // Only a delete (or key update) with referencing rows is the references message; a line
        // inserted without its document is shown as the server says it.
        {TDriverError("ERROR:  update or delete on table \"doc\" violates foreign key constraint", "23503"), false,
         "Exista referinte in baza de date la aceasta inregistrare !"},
        {TDriverError("ERROR:  insert or update on table \"linii\" violates foreign key constraint \"fk_doc_linii\"\nDETAIL: x", "23503"),
         false, "ERROR:  insert or update on table \"linii\" violates foreign key constraint \"fk_doc_linii\"\rDETAIL: x"},
        // The code decides, not the text: the same words under another code are shown as they are.
        {TDriverError("ERROR:  update or delete denied by a trigger", "P0001"), false, "ERROR:  update or delete denied by a trigger"},
        {TDriverError("ERROR: text that says ORA-00054 but comes from PostgreSQL\nline 2", "P0001"), false,
         "ERROR: text that says ORA-00054 but comes from PostgreSQL\rline 2"},
    };
    GuiApplication = true;
    for (auto &cs : cases) {
        // Set for each case, because handling code 54 clears the flag; the last check in the loop
        // relies on that.
        DocumentPostInProgress = cs.posting;
        clearMessages();
        TVexlGlobalException::Instance()->OnException(nullptr, cs.err);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, cs.shown) << cs.err.message().toStdString();
        EXPECT_EQ(shown[0].caption, "Eroare");
        EXPECT_EQ(shown[0].type, mtError);
        EXPECT_FALSE(DocumentPostInProgress && cs.err.OraCode == 54);
    }
    TDriverError fk("ERROR:  update or delete on table \"doc\" violates foreign key constraint \"fk_doc_linii\" on table \"linii\"", "23503");
    // PostgreSQL may report the constraint separately from the text. When the field is filled, the
    // name is upper-cased and added on its own line; the table's case without it shows the message
    // alone.
    fk.ConstraintName = "fk_doc_linii";
    EXPECT_EQ(TVexlGlobalException::MessageFor(fk), "Exista referinte in baza de date la aceasta inregistrare !\r(FK_DOC_LINII)");
    EXPECT_EQ(TVexlGlobalException::MessageFor(VexlException("Fisier\nlipsa")), "Fisier\rlipsa");
    // A guarded call reports the exception to the user and returns false instead of letting it
    // through.
    EXPECT_FALSE(RunGuarded([] { throw VexlException("x"); }));
    EXPECT_EQ(shown.last().text, "x");
}

TEST_F(ConnectionTest, RoutinesAreTimedUnderTheirNamesWhileAProfilerIsSet)
{
    auto c = connect();
    TProcDescription d;
    d.QualifiedName = "FIRMA1.SP_X";
    script->AddProc(d);
    TProcProfiler profiler;
    // A global pointer to a local object, so it has to be reset before the profiler goes out of
    // scope.
    ProcProfiler = &profiler;
    c->ExecuteDirect("select 1");
    script->AddError("FAIL", TDriverError("ERROR:  x"));
    EXPECT_THROW(c->ExecuteDirect("FAIL"), TDriverError);
    TVexlDBStoredProc p;
    p.SetSqlConnection(c.get());
    p.SetProcName("sp_x");
    p.ExecProc();
    ProcProfiler = nullptr;
    EXPECT_EQ(profiler.Items.value("TVexlSQLConnection.Execute").Apeluri, 1); // a failed run is not counted
    EXPECT_EQ(profiler.Items.value("TVexlDBStoredProc.Execproc").Apeluri, 1);

    c->SetMacrosProps(false);
    // One call switches all three flags. Joined with || here and && below, the checks fail if even
    // one flag is left behind.
    EXPECT_FALSE(c->EscapeExpand || c->MacroCreate || c->MacroExpand);
    c->SetMacrosProps(true);
    EXPECT_TRUE(c->EscapeExpand && c->MacroCreate && c->MacroExpand);
}

TEST_F(ConnectionTest, PoolClonesReusesAndReleases)
{
    auto main = connect();
    main->VS.g_FirmaCurenta = 9;
    // The pool copies its new connections from this one, so it must be set before the first
    // request.
    MainConnection = main.get();
    int added = 0, reused = 0;
    ConnectionPool->OnNewConnectioAdded = [&](TConnectionInstance *) { ++added; };
    ConnectionPool->OnGetAFreeConnection = [&](TConnectionInstance *) { ++reused; };
    GuiApplication = true; // new connections copy the session record of the main one
    TConnectionInstance *a = ConnectionPool->GetaFreeConnection(true);
    // The first instance is still busy, so the pool has to create a second one instead of sharing
    // it.
    TConnectionInstance *b = ConnectionPool->GetaFreeConnection(true);
    GuiApplication = false;
    EXPECT_EQ(a->objectName(), "VexlConn_1");
    EXPECT_EQ(b->objectName(), "VexlConn_2");
    EXPECT_EQ(a->VX_ConnectionIndex, 0);
    EXPECT_EQ(b->VX_ConnectionIndex, 1);
    // Both requests passed true, and the main connection is now the instance handed out last.
    EXPECT_EQ(MainConnection, b);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(a->VS.g_FirmaCurenta, 9);
    EXPECT_TRUE(a->Busy && a->UserChanged && a->FirmaChanged);
    // The copy carries the password as well, since it has to log in on its own.
    EXPECT_EQ(a->Params.Value("Password"), "S3cr3t!pw");
    const QVector<TRecordedCall> calls = script->Calls();
    QStringList ofA;
    // All connections write to the same script. Number 2 is the first pooled one, opened after the
    // main connection.
    for (const TRecordedCall &call : calls)
        if (call.Connection == 2 && call.Kind == "direct")
            ofA << call.Sql;
    EXPECT_EQ(ofA.first(), "SET SEARCH_PATH TO PUBLIC, FIRMA1,VaduVidur");
    EXPECT_EQ(ofA.last(), "SET SEARCH_PATH TO PUBLIC, FIRMA1, VADUVIDUR");

    // Clearing Busy is how a caller gives a connection back. The next request gets the same
    // instance, with no new set-up statements sent.
    a->Busy = false;
    script->ClearCalls();
    EXPECT_EQ(ConnectionPool->GetaFreeConnection(false), a);
    EXPECT_EQ(reused, 1);
    EXPECT_TRUE(statements().isEmpty());

    TVexlSQLConnection stranger;
    // A connection the pool did not create is ignored, and the count stays at 2.
    ConnectionPool->ReleaseConection(&stranger);
    EXPECT_EQ(ConnectionPool->Count(), 2);
    // Releasing removes the instance from the pool, unlike clearing Busy, which keeps it for
    // reuse.
    ConnectionPool->ReleaseConection(a);
    EXPECT_EQ(ConnectionPool->Count(), 1);
    ConnectionPool->Emptylist();
    EXPECT_TRUE(ConnectionPool->IsEmpty());
    // Has to cope with a pool that has just been emptied.
    ConnectionPool->ResetFirmaChanged();
    // The local connection ends with this test, so the global pointer must not outlive it.
    MainConnection = nullptr;
}

TEST(OracleClient, MissingLibraryFailsWithAClearMessage)
{
    // Points the client library at a path that does not exist, before the driver is built. This
    // makes the result independent of any Oracle client installed on the machine.
    qputenv("VX_ORACLE_CLIENT", "/nonexistent/libclntsh.so");
    TOracleDriver d;
    TConnectionParams p;
    p.SetValue("User_Name", "system");
    try {
        d.Connect(p);
        FAIL() << "connected without a client";
    } catch (const TDriverError &e) {
        // The message names the path that was tried, which tells the user which setting to
        // correct.
        EXPECT_TRUE(e.message().startsWith("Clientul Oracle nu a fost gasit (/nonexistent/libclntsh.so)")) << e.message().toStdString();
    }
    EXPECT_FALSE(d.Connected());
    // The variable belongs to the whole process and would otherwise reach tests that run later.
    qunsetenv("VX_ORACLE_CLIENT");
}
