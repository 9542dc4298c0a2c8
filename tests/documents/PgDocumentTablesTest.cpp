// A whole document against the throwaway PostgreSQL: the six server procedures of an invoice with its
// lines, and what the document tables do around them (clones, details read again after a post, the
// snapshots of TestNetPost, cached changes applied at a count, a zero date).
#include "../data/DbTestSupport.h"
#include "TestServer.h"

#include "ProcAnaliza.h"
#include "VXDateTimeField.h"
#include "VexlDBMasterTable.h"
#include "VexlSqlConnection.h"

#include <QFile>
#include <QScopeGuard>
#include <functional>
#include <iostream>

namespace {
// The invoice, its lines, their work tables and the procedures that move a document between them.
// POST renumbers new lines from a sequence, writes the name in capitals and recomputes the total.
const char *const Schema = R"SQL(
CREATE SCHEMA firma1;
CREATE TABLE firma1.fact (cod int primary key, nr varchar(10), den varchar(60), data timestamp, total float8);
CREATE TABLE firma1.linii (cod int primary key, codfact int not null references firma1.fact(cod), art varchar(10), cant float8);
CREATE SEQUENCE firma1.sq_linii START 100;
CREATE TABLE firma1.tmp_fact (LIKE firma1.fact);
CREATE TABLE firma1.tmp_linii (LIKE firma1.linii);
INSERT INTO firma1.fact VALUES (7, 'F7', 'Alfa', '2026-02-03 10:30', 7);
INSERT INTO firma1.linii VALUES (1, 7, 'A', 2), (2, 7, 'B', 5);
CREATE PROCEDURE firma1.sp_cleartable(p_table varchar) LANGUAGE plpgsql AS $$
BEGIN EXECUTE format('DELETE FROM firma1.%I', lower(p_table)); END $$;
CREATE PROCEDURE firma1.pkg_fact_sp_gotorecord(p_cod numeric) LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM firma1.tmp_fact; DELETE FROM firma1.tmp_linii;
  INSERT INTO firma1.tmp_fact SELECT * FROM firma1.fact WHERE cod = p_cod;
  INSERT INTO firma1.tmp_linii SELECT * FROM firma1.linii WHERE codfact = p_cod;
END $$;
CREATE PROCEDURE firma1.pkg_fact_sp_insertrecord() LANGUAGE plpgsql AS $$
BEGIN DELETE FROM firma1.tmp_fact; DELETE FROM firma1.tmp_linii; INSERT INTO firma1.tmp_fact (cod) VALUES (0); END $$;
CREATE PROCEDURE firma1.pkg_fact_sp_deleterecord(p_cod numeric) LANGUAGE plpgsql AS $$
BEGIN DELETE FROM firma1.linii WHERE codfact = p_cod; DELETE FROM firma1.fact WHERE cod = p_cod; END $$;
CREATE PROCEDURE firma1.pkg_fact_sp_lockrecord(p_cod numeric) LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;
CREATE PROCEDURE firma1.pkg_fact_sp_postrecords(p_insert numeric, INOUT p_id numeric) LANGUAGE plpgsql AS $$
DECLARE v_cod int;
BEGIN
  SELECT cod INTO v_cod FROM firma1.tmp_fact LIMIT 1;
  IF p_insert = 1 THEN
    SELECT coalesce(max(cod), 0) + 1 INTO v_cod FROM firma1.fact;
    INSERT INTO firma1.fact SELECT v_cod, nr, den, data, 0 FROM firma1.tmp_fact LIMIT 1;
  ELSE
    UPDATE firma1.fact f SET nr = t.nr, den = t.den, data = t.data FROM firma1.tmp_fact t WHERE f.cod = v_cod;
  END IF;
  DELETE FROM firma1.linii WHERE codfact = v_cod AND cod NOT IN (SELECT cod FROM firma1.tmp_linii WHERE cod > 0);
  UPDATE firma1.linii l SET art = t.art, cant = t.cant FROM firma1.tmp_linii t WHERE l.cod = t.cod;
  INSERT INTO firma1.linii SELECT nextval('firma1.sq_linii'), v_cod, art, cant FROM firma1.tmp_linii WHERE cod < 0;
  UPDATE firma1.fact SET den = upper(den), total = (SELECT coalesce(sum(cant), 0) FROM firma1.linii WHERE codfact = v_cod)
   WHERE cod = v_cod;
  p_id := v_cod;
END $$;
CREATE FUNCTION firma1.lockdoceditat(p_t text, p_f text, p_cod numeric, p_user numeric) RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE FUNCTION firma1.unlockdoceditat(p_t text, p_cod numeric, p_user numeric) RETURNS void LANGUAGE sql AS $$ SELECT $$;
)SQL";
} // namespace

// Gives each test its own database holding invoice 7 with lines A (2) and B (5), and a master and
// detail table over the work tables. Changes wait in the tables' caches, go to the work tables,
// and reach fact and linii through the POST procedure.
class PgDocumentTablesTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        // The saved driver factory has to be back before the first connection is made, so that the
        // connections below reach the real server.
        TVexlSQLConnection::SetDriverFactory(savedFactory);
        PostgresMode = true;
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs; its
        // resets accept pointers that were not filled yet.
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxdoct"));
        conn = fresh();
        conn->ExecuteDirect(QString::fromUtf8(Schema), true);
        // Lets unqualified names such as TMP_FACT be found in firma1. The setting belongs to this
        // session, so SQL sent through another connection has to name the schema.
        conn->ExecuteDirect("SET SEARCH_PATH TO PUBLIC, firma1", true);
        conn->Admin = "FIRMA1";
        MainConnection = conn.get();
        // Questions are answered from the queue (Yes when it is empty) and remembered.
        GuiApplication = true;
        // A dialog without a Yes button counts as an error message: it is kept in shown and
        // answered with OK. The others are questions, answered from the front of the queue.
        SetMessageDialogHandler([this](const QString &msg, const QString &, TMsgDlgType, TMsgDlgButtons buttons, TMsgDlgBtn, int, bool) {
            if (!hasBtn(buttons, mbYes)) {
                shown.append({msg, QString(), mtError});
                return int(mrOk);
            }
            questions << msg;
            return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
        });

        master = std::make_unique<TVexlDBMasterTable>();
        master->setObjectName("TblFact");
        master->SetConnection(conn.get());
        master->SetTableName("TMP_FACT");
        // The start of the procedure names in Schema, such as pkg_fact_sp_gotorecord and
        // pkg_fact_sp_postrecords.
        master->PackageName = "PKG_FACT";
        master->KeyFields = "cod";
        // Names the document that Open goes to: 7 is the invoice inserted by Schema.
        master->MasterRecordSource = [] { return 7; };
        masterSource.SetDataSet(master.get());
        detail = std::make_unique<TVexlDBDetailTable>();
        detail->setObjectName("TblLinii");
        detail->SetTableName("TMP_LINII");
        detail->KeyFields = "cod";
        detail->SetMasterTable(master.get());
        detail->MasterSource = &masterSource;
        // The master's cod is paired with codfact, the first index field below; the second index
        // field, cod, only orders the lines of one invoice.
        detail->MasterFields = "cod";
        detail->SetIndexFieldNames("codfact;cod"); // the master's key goes to the first
    }
    // The switches are globals that outlive the test, so they are put back for the next one. The
    // detail goes before the master it points to, and the connection before the database it is
    // open on.
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << trace.all().toStdString() << std::endl;
        TestNetPost = false;
        FastApplyUpdates = true;
        OldCommitUpdate = false;
        GuiApplication = false;
        detail.reset();
        master.reset();
        MainConnection = nullptr;
        conn.reset();
        db.reset();
        RecordingTest::TearDown();
    }
    // Opens a further session on the same database. The tests use it to change work tables behind
    // the back of the document's own connection.
    std::unique_ptr<TVexlSQLConnection> fresh() { return db->connect(); }
    // Returns the first value of the first row as text. No row and a null both give an empty
    // string, so tests that care about null ask for a count instead.
    QString scalar(const QString &sql)
    {
        auto rows = conn->OpenSQL(sql);
        return rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }
    // Posts the line only into the detail's cache. The key and codfact are left to the table,
    // which gives a new line a negative cod and the invoice's number.
    void addLine(const QString &art, double cant)
    {
        detail->Append();
        detail->FieldByName("art")->SetValue(art);
        detail->FieldByName("cant")->SetValue(cant);
        detail->Post();
    }
    // Reads the rows by number, starting from 1, in the data set's present order, so the result
    // also shows how a clone is sorted.
    QStringList column(TVexlDataSet *ds, const QString &field)
    {
        QStringList out;
        for (int r = 1; r <= ds->RecordCount(); ++r)
            out << ds->ValueAt(r, ds->FieldIndex(field)).toString();
        return out;
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> conn;
    std::unique_ptr<TVexlDBMasterTable> master;
    std::unique_ptr<TVexlDBDetailTable> detail;
    TVexlDataSource masterSource;
    QStringList questions;
    QList<int> answers;
};

TEST_F(PgDocumentTablesTest, ClonesFollowPostsCancelsAndTheDetailsReadAgainAfterAPost)
{
    master->Open();
    ASSERT_TRUE(detail->HasClone()); // a detail opens with its clone
    EXPECT_EQ(column(detail->Clone(), "art"), QStringList({"A", "B"}));
    // Sorts the clone by art descending, so the lists expected below are reversed and show that
    // the clone keeps its own order through posts, cancels and reads.
    detail->Clone()->SetIndexFieldNames("art:D");

    master->NetEdit();
    addLine("C", 3);
    // A temporary key. The POST procedure takes cod below 0 as the mark of a new line and gives it
    // a number from the sequence.
    EXPECT_EQ(detail->FieldByName("cod")->AsInteger(), -1);
    EXPECT_EQ(detail->FieldByName("codfact")->AsInteger(), 7); // keyed from the master source
    EXPECT_EQ(column(detail->Clone(), "art"), QStringList({"C", "B", "A"}));
    // The line was only in the cache, so the cancel takes it out of the clone as well and the
    // server keeps its two lines.
    master->NetCancel();
    EXPECT_EQ(column(detail->Clone(), "art"), QStringList({"B", "A"}));

    master->NetEdit();
    addLine("C", 3);
    master->Post(); // the whole document post
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_EQ(scalar("select count(*) from firma1.linii where codfact = 7"), "3");
    // The lines were read again after the post: the new one has the server's key, in the clone too,
    // which kept its order.
    detail->Locate("art", "C");
    // The sequence starts at 100 and this is the first line posted, so -1 has become 100.
    EXPECT_EQ(detail->FieldByName("cod")->AsInteger(), 100);
    EXPECT_EQ(column(detail->Clone(), "art"), QStringList({"C", "B", "A"}));
    EXPECT_EQ(column(detail->Clone(), "cod"), QStringList({"100", "2", "1"}));
    // The total is computed on the server by the POST procedure, 2 + 5 + 3 = 10, so seeing it here
    // means the master was read again too.
    EXPECT_DOUBLE_EQ(master->FieldByName("total")->AsFloat(), 10.0);
}

TEST_F(PgDocumentTablesTest, LinesWrittenThroughACloneGoWithTheTablesOwnAndUndoFromEitherSide)
{
    master->Open();
    TVexlDataSet *clone = detail->Clone();
    master->NetEdit();
    clone->Append(); // keyed as the detail keys its own new lines
    clone->FieldByName("art")->SetValue("C");
    clone->FieldByName("cant")->SetValue(3.0);
    clone->Post();
    // The clone numbers new lines as the table does; a key of its own making could collide with
    // one the table gives out.
    EXPECT_EQ(clone->FieldByName("cod")->AsInteger(), -1);
    EXPECT_EQ(clone->FieldByName("codfact")->AsInteger(), 7);
    detail->Locate("art", "A");
    detail->Edit();
    detail->FieldByName("cant")->SetValue(4.0);
    detail->Post();
    clone->Locate("art", "B");
    clone->Delete();
    // The table counts changes from either side: the clone's insert of C, its own edit of A and
    // the clone's delete of B.
    EXPECT_EQ(detail->ChangeCount(), 3);
    EXPECT_TRUE(master->GlobalChanged());

    // One apply of the table sends the clone's insert and delete with the table's edit.
    detail->ApplyCachedUpdates();
    EXPECT_EQ(clone->ChangeCount(), 0);
    // Only the work table has changed so far: A went from 2 to 4, B is gone and C is there.
    EXPECT_EQ(scalar("select string_agg(art || '=' || cant, ',' order by art) from firma1.tmp_linii"), "A=4,C=3");
    master->NetPost();
    // The procedure deletes lines whose cod is missing from the work table, which removes B,
    // updates A and inserts C under a new key.
    EXPECT_EQ(scalar("select string_agg(art || '=' || cant, ',' order by art) from firma1.linii where codfact = 7"), "A=4,C=3");
    EXPECT_EQ(column(detail->Clone(), "art").size(), 2);

    // An edit through the table, cancelled through the clone, is undone in the table and never sent.
    master->NetEdit();
    detail->Locate("art", "A");
    detail->Edit();
    detail->FieldByName("cant")->SetValue(9.0);
    detail->Post();
    // Cancelling through the clone has to reach the shared changes. If the table kept its edit,
    // the next post would still send 9.
    detail->Clone()->CancelUpdates();
    EXPECT_EQ(detail->ChangeCount(), 0);
    detail->Locate("art", "A");
    // Back to 4, the value saved by the post above, and not to the 2 the test started from.
    EXPECT_DOUBLE_EQ(detail->FieldByName("cant")->AsFloat(), 4.0);

    // A line added through the clone goes with the table's cancel.
    detail->Clone()->Append();
    detail->Clone()->FieldByName("art")->SetValue("D");
    detail->Clone()->Post();
    master->NetCancel();
    EXPECT_FALSE(detail->Locate("art", "D"));
    EXPECT_EQ(column(detail->Clone(), "art").size(), 2);
    EXPECT_EQ(scalar("select count(*) from firma1.linii where codfact = 7"), "2");
}

TEST_F(PgDocumentTablesTest, ARefreshDropsUnsentLinesUnlessOldCommitUpdateKeepsThemAndRefuses)
{
    master->Open();
    master->NetEdit();
    addLine("C", 3);
    OldCommitUpdate = true;
    // The three ways to refresh are wrapped in std::function because lambdas have distinct types
    // and could not share one list.
    for (const auto &refresh : {std::function<void()>([&] { master->NetRefresh(); }), std::function<void()>([&] { master->RefreshRows(); }),
                                std::function<void()>([&] { master->RefreshDetails(); })}) {
        try {
            refresh();
            // Records the failure without leaving the test, so the remaining refreshes are still
            // tried.
            ADD_FAILURE() << "the refresh went on";
        } catch (const VexlException &e) {
            EXPECT_TRUE(e.message().startsWith("TMP_LINII: exista modificari netrimise")) << e.message().toStdString();
        }
    }
    // Three refusals later the unsent line is still in the cache and can still be found.
    EXPECT_EQ(detail->ChangeCount(), 1);
    EXPECT_TRUE(detail->Locate("art", "C"));
    // What reached the work table leaves the cache with the flag on too, so the post's own refresh runs.
    detail->ApplyCachedUpdates();
    EXPECT_EQ(detail->ChangeCount(), 0);
    master->NetPost();
    EXPECT_EQ(scalar("select count(*) from firma1.linii where codfact = 7"), "3");

    // Without the flag the same refresh drops the unsent line and reads the work table.
    OldCommitUpdate = false;
    master->NetEdit();
    addLine("D", 1);
    master->RefreshRows();
    EXPECT_EQ(detail->ChangeCount(), 0);
    EXPECT_FALSE(detail->Locate("art", "D"));
    // A, B and the C posted before remain. D had reached neither the work table nor the server, so
    // the post that follows leaves three lines.
    EXPECT_EQ(detail->RecordCount(), 3);
    master->NetPost();
    EXPECT_EQ(scalar("select count(*) from firma1.linii where codfact = 7"), "3");
}

TEST_F(PgDocumentTablesTest, CachedLinesReachTheWorkTableWhenTheirNumberIsReached)
{
    master->Open();
    // The cache is sent when its count reaches 2: after C it holds one change and the work table
    // still has two lines; after D it is emptied and the table has four.
    detail->MaxCachedChanges = 2;
    master->NetEdit();
    addLine("C", 1);
    EXPECT_EQ(detail->ChangeCount(), 1);
    EXPECT_EQ(scalar("select count(*) from firma1.tmp_linii"), "2");
    // The sending happens inside this line's own Post, with no call to ApplyCachedUpdates.
    addLine("D", 1);
    EXPECT_EQ(detail->ChangeCount(), 0);
    EXPECT_EQ(scalar("select count(*) from firma1.tmp_linii"), "4");
    master->NetPost();
    EXPECT_EQ(scalar("select count(*) from firma1.linii where codfact = 7"), "4");
}

TEST_F(PgDocumentTablesTest, AZeroDateIsWrittenAsNull)
{
    master->Open();
    TVexlField *data = master->FieldByName("data");
    EXPECT_NE(dynamic_cast<TVXDateTimeField *>(data), nullptr);
    master->NetEdit();
    // The field turns 0 into null at once, before anything is sent. The invoice starts with a real
    // date, so the null found on the server comes from this edit.
    data->SetValue(0);
    EXPECT_TRUE(data->IsNull());
    master->NetPost();
    EXPECT_EQ(scalar("select count(*) from firma1.fact where cod = 7 and data is null"), "1");
    // The master is read again after the post, so this checks the null that came back and not the
    // one set above.
    EXPECT_TRUE(master->FieldByName("data")->IsNull());
}

TEST_F(PgDocumentTablesTest, TestNetPostSnapshotsAskAboutWhatTheServerChanged)
{
    TestNetPost = true;
    master->Open();
    master->NetEdit();
    // The first line is A. Raising it from 2 to 10 makes the server's total 10 + 5 = 15, while the
    // document still holds 7.
    detail->First();
    detail->Edit();
    detail->FieldByName("cant")->SetValue(10.0);
    detail->Post();
    answers = {mrNo, mrYes}; // the name: keep asking; the total: ignore from now on
    master->NetPost();
    EXPECT_TRUE(QFile::exists(exePath("NetPOST/FACT.FDS")));
    EXPECT_TRUE(QFile::exists(exePath("NetPOST/LINII.FDS")));
    ASSERT_EQ(questions.size(), 2) << questions.join('\n').toStdString();
    // The left value is what the document held and the right one what the server made of it; the
    // procedure writes the name in capitals.
    EXPECT_EQ(questions[0], "FACT.DEN#: [Alfa] <> [ALFA]...##IGNORE field?#");
    EXPECT_EQ(questions[1], "FACT.TOTAL#: [7] <> [15]...##IGNORE field?#");
    EXPECT_TRUE(trace.lines.contains("ErrValue: FACT.DEN: [Alfa] <> [ALFA]")) << trace.lines.join('\n').toStdString();
    // Answering Yes adds the field to the table's ignore file, while No leaves it out, so only the
    // total is listed.
    EXPECT_EQ(readExeFile("NetPOST/FACT_IGNORE.TXT").trimmed(), "FACT.total");

    // The ignored total is not asked about again.
    questions.clear();
    master->NetEdit();
    master->FieldByName("den")->SetValue("Beta");
    detail->First();
    detail->Edit();
    // The total changes again, from 15 to 16, which would bring a second question if the ignore
    // file were not read.
    detail->FieldByName("cant")->SetValue(11.0);
    detail->Post();
    master->NetPost();
    EXPECT_EQ(questions, QStringList({"FACT.DEN#: [Beta] <> [BETA]...##IGNORE field?#"}));
}

TEST_F(PgDocumentTablesTest, AFailedLineIsUndoneAndReported)
{
    // Lines that name no key fields go row by row, although the batches are on.
    detail->KeyFields.clear();
    ASSERT_TRUE(FastApplyUpdates);
    master->Open();
    master->NetEdit();
    detail->First();
    detail->Edit();
    detail->FieldByName("art")->SetValue("A2");
    detail->Post();
    detail->Append();
    // 24 characters for a column of varchar(10), so the server refuses this line while the edit of
    // A is acceptable.
    detail->FieldByName("art")->SetValue("prea lung pentru coloana");
    detail->Post();
    // The temporary key is read now because the refused line leaves the cache, and the message is
    // checked for this number.
    const int bad = detail->FieldByName("cod")->AsInteger();
    try {
        detail->ApplyCachedUpdates();
        FAIL() << "no failure";
    } catch (const VexlException &e) {
        // The exception carries a general text; which line failed and why is told in the dialog
        // kept in shown.
        EXPECT_EQ(e.message(), "NetUpdateRecord error");
    }
    FastApplyUpdates = true;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Eroare ApplyUpdates")));
    EXPECT_TRUE(shown[0].text.contains(QString::number(bad))) << shown[0].text.toStdString();
    // The refused line is gone from the cache; the good change waits for the next try.
    EXPECT_EQ(detail->RecordCount(), 2);
    // What remains is the edit of A. It was not kept in the work table either, where cod 1 still
    // reads "A", so the next post has to send it again.
    EXPECT_EQ(detail->ChangeCount(), 1);
    EXPECT_EQ(scalar("select art from firma1.tmp_linii where cod = 1"), "A");
    master->NetPost();
    EXPECT_EQ(scalar("select art from firma1.linii where cod = 1"), "A2");
}

TEST_F(PgDocumentTablesTest, ADocumentOpenThatFailsIsTimedAsAFinishedCall)
{
    TProcProfiler profiler;
    ProcProfiler = &profiler;
    // Clears the global pointer however the test ends, including an early return from an ASSERT.
    // Declared after the profiler, the guard runs before it is destroyed.
    const auto noProfiler = qScopeGuard([] { ProcProfiler = nullptr; });
    const QString label = "TVexlDBTable.Open";
    detail.reset(); // the master's own open alone: its lines would open (and be timed) with it
    // Fails after the rows came: the document's GOTO refuses it.
    conn->ExecuteDirect("CREATE OR REPLACE PROCEDURE firma1.pkg_fact_sp_gotorecord(p_cod numeric) LANGUAGE plpgsql AS $$ "
                        "BEGIN PERFORM pg_sleep(0.2); RAISE EXCEPTION 'Document blocat %', p_cod; END $$;",
                        true);
    // The procedure sleeps 0.2 seconds before refusing, so a failed open timed to its end must
    // show at least 200 ms.
    EXPECT_THROW(master->Open(), VexlException);
    ASSERT_TRUE(profiler.Items.contains(label));
    EXPECT_EQ(profiler.Items.value(label).Apeluri, 1);
    EXPECT_GE(profiler.Items.value(label).TimpMs, 200);
    // The first failure came after rows were read, so the table is closed before the next attempt
    // starts.
    master->Close();

    // Fails before any row: the work table is not there.
    conn->ExecuteDirect("ALTER TABLE firma1.tmp_fact RENAME TO tmp_fact_x", true);
    EXPECT_THROW(master->Open(), VexlException);
    EXPECT_FALSE(master->Active());
    // A failure before any row is also one finished call, which brings the count to 2.
    EXPECT_EQ(profiler.Items.value(label).Apeluri, 2);

    // Put right, the next open counts once more and is timed from its own start.
    conn->ExecuteDirect("ALTER TABLE firma1.tmp_fact_x RENAME TO tmp_fact;"
                        "CREATE OR REPLACE PROCEDURE firma1.pkg_fact_sp_gotorecord(p_cod numeric) LANGUAGE plpgsql AS $$ BEGIN "
                        "DELETE FROM firma1.tmp_fact; DELETE FROM firma1.tmp_linii; "
                        "INSERT INTO firma1.tmp_fact SELECT * FROM firma1.fact WHERE cod = p_cod; END $$;",
                        true);
    // A copy, because the profiler adds up: TimpMs already holds the 200 ms or more of the first
    // failure, so only the difference tells about the next open.
    const TProcAnaliza before = profiler.Items.value(label);
    master->Open();
    EXPECT_EQ(master->FieldByName("nr")->AsString(), "F7");
    const TProcAnaliza after = profiler.Items.value(label);
    EXPECT_EQ(after.Apeluri, before.Apeluri + 1);
    // Bounds this one open. Time running on from a start left by an earlier failed call would be
    // added here.
    EXPECT_LT(after.TimpMs - before.TimpMs, 400);
}

TEST_F(PgDocumentTablesTest, ALineChangedMeanwhileOnTheServerIsReportedAndTheEditKept)
{
    // Lines without key fields are found by every value they were read with.
    detail->KeyFields.clear();
    master->Open();
    master->NetEdit();
    ASSERT_TRUE(detail->Locate("art", "A"));
    detail->Edit();
    detail->FieldByName("cant")->SetValue(10.0);
    detail->Post();
    // Another session changes cant from 2 to 3 after the detail was read. The update still looks
    // for a line with cant 2 and finds none.
    fresh()->ExecuteDirect("UPDATE firma1.tmp_linii SET cant = 3 WHERE cod = 1", true);

    try {
        master->NetPost();
        FAIL() << "saved";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), "NetUpdateRecord error");
    }
    ASSERT_EQ(shown.size(), 1);
    // The message names the line by its cod although no key fields are set, so the user can tell
    // which one was refused.
    EXPECT_TRUE(shown[0].text.startsWith("Eroare ApplyUpdates ## cod : 1 ... ")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("nu mai este in")) << shown[0].text.toStdString();
    // Nothing was written and the user's edit waits, the document still in edit.
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetEdit);
    EXPECT_EQ(detail->ChangeCount(), 1);
    ASSERT_TRUE(detail->Locate("art", "A"));
    EXPECT_DOUBLE_EQ(detail->FieldByName("cant")->AsFloat(), 10.0);
    EXPECT_EQ(scalar("select cant from firma1.tmp_linii where cod = 1"), "3");
    // The invoice's own line still has 2, as the post stopped at the work table before the
    // procedure moved anything.
    EXPECT_EQ(scalar("select cant from firma1.linii where cod = 1"), "2");

    // Read again, the line is edited and saved.
    master->NetCancel();
    ASSERT_TRUE(detail->Locate("art", "A"));
    EXPECT_DOUBLE_EQ(detail->FieldByName("cant")->AsFloat(), 2.0);
    master->NetEdit();
    detail->Edit();
    detail->FieldByName("cant")->SetValue(10.0);
    detail->Post();
    master->NetPost();
    // Still one message, the one from the refused post, so the second attempt raised none.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_EQ(scalar("select cant from firma1.linii where cod = 1"), "10");

    // A line deleted meanwhile is said so too.
    master->NetEdit();
    ASSERT_TRUE(detail->Locate("art", "B"));
    detail->Delete();
    // The delete looks for a line whose art is "B"; with "B2" in its place nothing matches, and
    // the delete is refused as the update was.
    fresh()->ExecuteDirect("UPDATE firma1.tmp_linii SET art = 'B2' WHERE cod = 2", true);
    EXPECT_THROW(master->NetPost(), VexlException);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].text.startsWith("Eroare ApplyUpdates ## cod : 2 ... ")) << shown[1].text.toStdString();
    // The delete stays in the cache after the refusal, until the cancel drops it.
    EXPECT_EQ(detail->ChangeCount(), 1);
    master->NetCancel();
}

TEST_F(PgDocumentTablesTest, LinesWithMicrosecondTimesAreFoundAndWrittenWhole)
{
    // Both tables get the column, because the GOTO procedure copies with SELECT * and needs the
    // same columns in the same order.
    conn->ExecuteDirect("ALTER TABLE firma1.linii ADD scris timestamp; ALTER TABLE firma1.tmp_linii ADD scris timestamp;"
                        "UPDATE firma1.linii SET scris = timestamp '2026-02-03 10:30:00.123456' WHERE cod = 1;"
                        "UPDATE firma1.linii SET scris = timestamp '1969-12-31 23:59:59.999999' WHERE cod = 2;",
                        true);
    // The same edits go through both ways of sending: with no key fields a line is found by all
    // its values, with cod it is found by key.
    const struct {
        const char *how;
        const char *keyFields;
    } cases[] = {{"row by row", ""}, {"in batches", "cod"}};
    // Runs on across the cases, so each one writes new numbers: A and B get 11 and 12 in the first
    // round, 13 and 14 in the second.
    double cant = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        detail->KeyFields = c.keyFields;
        master->Open();
        master->NetEdit();
        // B was written one microsecond before 1970. It must show .999 and not be rounded up to
        // midnight.
        ASSERT_TRUE(detail->Locate("art", "B"));
        // What shows is the millisecond.
        EXPECT_EQ(detail->FieldByName("scris")->AsDateTime(), QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999)));
        // Only cant is edited. Row by row, the time is part of what finds the line, so a value cut
        // to milliseconds would match nothing.
        for (const char *art : {"A", "B"}) {
            ASSERT_TRUE(detail->Locate("art", art));
            detail->Edit();
            detail->FieldByName("cant")->SetValue(++cant);
            detail->Post();
        }
        detail->ApplyCachedUpdates();
        EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
        // An empty cache and no message mean that both lines were found; the query after it checks
        // that the microseconds were not cut on the way.
        EXPECT_EQ(detail->ChangeCount(), 0);
        EXPECT_EQ(scalar("select string_agg(cod || ' ' || cant || ' ' || to_char(scris, 'YYYY-MM-DD HH24:MI:SS.US'), ', ' "
                         "order by cod) from firma1.tmp_linii"),
                  QStringLiteral("1 %1 2026-02-03 10:30:00.123456, 2 %2 1969-12-31 23:59:59.999999").arg(cant - 1).arg(cant));
        master->NetPost();
        EXPECT_EQ(scalar("select string_agg(cant::text, ',' order by cod) from firma1.linii"), QStringLiteral("%1,%2").arg(cant - 1).arg(cant));
        // Closed so that the next case opens with its own key fields, which are set before Open.
        master->Close();
    }
}
