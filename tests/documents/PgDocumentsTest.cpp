// Document validation, design queries and SQL on change against the throwaway PostgreSQL: the
// document's values reach the server as bound parameters of the right kinds, and a value that looks
// like SQL stays a value.
#include "DocTestSupport.h"

#include "DataSources.h"
#include "TestServer.h"
#include "VexlException.h"

// SetUp seeds a new database with one document, cod 1, and its three lines, and opens a master and
// detail pair over them. Tests add check or dictionary rows, drive the master, and compare texts
// worked out from the seeded values.
class PgDocumentsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        TVexlSQLConnection::SetDriverFactory(savedFactory);
        PostgresMode = true;
        // A failed ASSERT leaves SetUp at once and the test body is skipped, yet TearDown still
        // runs; its resets do nothing on pointers never filled.
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxdoc"));
        conn = db->connect();
        MainConnection = conn.get();
        // Doubled quotes stand for one, so den holds O'Neil and nota starts with a single quote.
        // Only article A has a q that covers its line: 10 against 2, while B has 1 against 5 and C
        // has 3 against 7.5.
        conn->ExecuteDirect(
            "CREATE TABLE tmp_doc (cod int, nr varchar(10), den varchar(60), val float8, data timestamp, nota varchar(60));"
            "INSERT INTO tmp_doc VALUES (1, 'F1', 'O''Neil', 12.5, '2026-02-03 10:30', '''; drop table tmp_lin; --');"
            "CREATE TABLE tmp_lin (cod int, coddoc int, art varchar(10), cant float8);"
            "INSERT INTO tmp_lin VALUES (1, 1, 'A', 2), (2, 1, 'B', 5), (3, 1, 'C', 7.5);"
            "CREATE TABLE art (cod varchar(10), den varchar(30), q numeric(10,2));"
            "INSERT INTO art VALUES ('A', 'Ace', 10), ('B', 'Bolt', 1), ('C', 'Cui', 3);"
            "CREATE TABLE cfgactions (cod int, tipdoc int, motor int, tip int, idactiune int, sqltext text, mesaj varchar(200));"
            // The schema's CLEAR, made ready by every work table that opens; here it leaves the rows put above.
            "CREATE PROCEDURE public.sp_cleartable(p_table varchar) LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;",
            true);
        conn->Admin = "public";
        cfg = std::make_unique<TVexlDBSQLTable>();
        cfg->SetConnection(conn.get());
        cfg->SetSQL("select * from cfgactions");
        cfg->Open();
        cfg->SetIndexFieldNames("TIPDOC;MOTOR;TIP");

        master = std::make_unique<TVexlDBMasterTable>();
        master->SetConnection(conn.get());
        master->SetTableName("TMP_DOC");
        master->PackageName = "PKG_DOC";
        master->TipDocTbl = 1005;
        detail = std::make_unique<TVexlDBDetailTable>();
        detail->SetTableName("TMP_LIN");
        detail->SetMasterTable(master.get());
        master->OpenForAppend();
    }
    void TearDown() override
    {
        // Dependents go first: the detail points at the master, the tables use conn, and conn is a
        // connection to the database held by db.
        detail.reset();
        master.reset();
        cfg.reset();
        conn.reset();
        db.reset();
        DocumentFixture::TearDown();
    }
    std::unique_ptr<TVexlSQLConnection> fresh() { return db->connect(); }
    // Reads the first cell on conn itself, so it also sees that connection's uncommitted work. No
    // row and NULL both give an empty string.
    QString scalar(const QString &sql)
    {
        auto rows = conn->OpenSQL(sql);
        return rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }
    std::unique_ptr<TestDatabase> db;
};

TEST_F(PgDocumentsTest, ServerChecksMatchTheDocumentsValuesOfEveryKind)
{
    // Text (upper-cased as the configured texts expect), float, date-time and a value that looks like SQL.
    addCfg(2, 2, 1,
           "select den as NUME from tmp_doc where upper(den) = <<DOC.DEN>> and val = <<DOC.VAL>> "
           "and data = <<DOC.DATA>> and upper(nota) = <<DOC.NOTA>> and cod = <<DOC.COD>>",
           "Gasit <NUME>");
    // The query returns its row only if all five bound values equal the stored ones; that row
    // fills NUME in the message and makes validation abort.
    EXPECT_THROW(master->ValidateExtensii(), EAbort);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].first, "\r\nGasit O'Neil");
    // Pasted into the SQL as text, nota's leading quote would have closed the literal and let the
    // drop run; three rows show tmp_lin untouched.
    EXPECT_EQ(scalar("select count(*) from tmp_lin"), "3");
}

TEST_F(PgDocumentsTest, LineChecksAndImportQueriesRunOncePerLine)
{
    addCfg(2, 1, 1, "select a.den as DEN from art a where a.cod = <LIN.ART> and a.q >= <LIN.CANT>", "Stoc ajunge: <DEN>");
    // Only line A passes the query, so one question is asked, and the Yes lets validation finish
    // without EAbort.
    nextAnswer = mrYes;
    EXPECT_NO_THROW(master->ValidateExtensii());
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].first, "\r\nStoc ajunge: Ace");
    ASSERT_EQ(questions.size(), 1);

    // The line's own values in the select list come back as text and numbers.
    master->MainDetail = detail.get();
    addCfg(2, 4, 7, "select <LIN.ART> as ART, <LIN.CANT> * 2 as DUBLU, a.q from art a where a.cod = <LIN.ART>", "Import");
    QString mesaj;
    // The 7 matches the row added above, mesaj receives its message, and the caller owns the
    // returned table. The last of its three rows is line C, where 7.5 doubled gives 15.
    std::unique_ptr<TVexlMemTable> rows(master->CursorFromDesignSQL(7, mesaj));
    EXPECT_EQ(mesaj, "Import");
    ASSERT_EQ(rows->RecordCount(), 3);
    rows->Last();
    EXPECT_EQ(rows->FieldByName("ART")->AsString(), "C");
    EXPECT_DOUBLE_EQ(rows->FieldByName("DUBLU")->AsFloat(), 15.0);
    EXPECT_DOUBLE_EQ(rows->FieldByName("Q")->AsFloat(), 3.0);
}

TEST_F(PgDocumentsTest, SqlOnChangeFillsTheRecordFromTheServer)
{
    // With VAL at 3 the query finds article C. The bound value prints as 3, while q is
    // numeric(10,2) and keeps its decimals as 3.00; the aliases DEN and NR name the master fields
    // to fill.
    dictRow("DOC", "VAL", 0, "Valoare", "N", 1005, 0, "select 'Den ' || <FIELD> as DEN, q::varchar as NR from art where q = <FIELD>");
    TVexlDBDataSource source;
    source.SetDataSet(master.get());
    source.SetActiv_SQLonChange(true);
    ASSERT_TRUE(source.Activ_SQLonChange());
    master->Edit();
    master->FieldByName("VAL")->SetValue(3.0);
    EXPECT_EQ(master->FieldByName("DEN")->AsString(), "Den 3");
    EXPECT_EQ(master->FieldByName("NR")->AsString(), "3.00");
    master->Cancel();
}

TEST_F(PgDocumentsTest, ASavedDocumentsWholeNumbersReachItsChecksAsWholeNumbers)
{
    // The document is saved through its own procedures; a check stops the save with what the server saw.
    conn->ExecuteDirect(
        "ALTER TABLE tmp_doc ADD mare bigint; UPDATE tmp_doc SET mare = 5000000000;"
        "CREATE TABLE doc (cod int, den varchar(60));"
        "CREATE FUNCTION paritate(p integer) RETURNS integer LANGUAGE sql AS $$ SELECT p % 2 $$;"
        "CREATE PROCEDURE pkg_doc_sp_gotorecord(p_cod numeric) LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;"
        "CREATE PROCEDURE pkg_doc_sp_postrecords(p_insert numeric, INOUT p_id numeric) LANGUAGE plpgsql AS $$ "
        "BEGIN INSERT INTO doc SELECT cod, den FROM tmp_doc; p_id := 1; END $$;"
        "CREATE FUNCTION lockdoceditat(p_t text, p_f text, p_cod numeric, p_user numeric) RETURNS void LANGUAGE sql AS $$ SELECT $$;"
        "CREATE FUNCTION unlockdoceditat(p_t text, p_cod numeric, p_user numeric) RETURNS void LANGUAGE sql AS $$ SELECT $$;",
        true);
    // Reopened so that the fields take in MARE, a column added after SetUp opened the table.
    master->Close();
    master->OpenForAppend();
    master->OnValidatePost = [](TVexlDBMasterTable *, bool &) {};

    // Cod 1 must arrive as an integer: 1 / 2 is then 0, and paritate(integer) would not accept a
    // numeric argument. 5000000000 is past the integer limit of 2147483647 and needs bigint, while
    // 12.5 goes as numeric.
    addCfg(2, 2, 1,
           "select pg_typeof(<<DOC.COD>>)::text || ' ' || pg_typeof(<<DOC.MARE>>)::text || ' ' || pg_typeof(<<DOC.VAL>>)::text "
           "as TIPURI, (<<DOC.COD>> / 2)::text as CAT, paritate(<<DOC.COD>>) as PAR",
           "<TIPURI>; <CAT>; <PAR>");
    master->NetEdit();
    master->FieldByName("DEN")->SetValue("Beta");
    EXPECT_THROW(master->NetPost(), EAbort);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].first, "\r\ninteger bigint numeric; 0; 1");
    // A stopped save leaves the master in edit and doc empty, so the second NetPost below needs no
    // new NetEdit.
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetEdit);
    EXPECT_EQ(scalar("select count(*) from doc"), "0");

    // A check that finds nothing when one divided by two is nought lets the save go on.
    ASSERT_TRUE(cfg->Locate("COD", 1));
    cfg->Delete();
    master->ResetReplaceFldList();
    // From left to right 1 / 2 * 2 is 0, not 1, so no row comes back. A fractional division would
    // give 0.5 * 2 = 1, a row, and a stopped save.
    addCfg(2, 2, 1, "select 'cod par' as M where <<DOC.COD>> / 2 * 2 = <<DOC.COD>>", "<M>");
    windows.clear();
    master->NetPost();
    EXPECT_TRUE(windows.isEmpty()) << windows.value(0).first.toStdString();
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    // The procedure copies tmp_doc into doc, so Beta here shows that the edit had reached tmp_doc
    // before it ran.
    EXPECT_EQ(scalar("select cod || ' ' || den from doc"), "1 Beta");
}
