// The board stored in the administration table of a throwaway database: a save replaces the rows of
// the group and module in one go, a failing row keeps the old ones, a load reads them back through
// the server routine, and a missing routine falls back to the board file. A missing server fails.
#include "BoardTestSupport.h"

#include "Globals.h"
#include "TableFile.h"
#include "TestServer.h"
#include "TextModules.h"
#include "VexlDBSQLTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The width check gives a test a way to make a single row fail: 100 is accepted, 6000 is refused.
// The column name left is quoted because it is a reserved word in PostgreSQL.
const char *const kTable =
    "CREATE SCHEMA vaduvidur;"
    "CREATE TABLE vaduvidur.activeboard (codgrup varchar(20), modul integer, indexlocal integer,"
    " actionname varchar(150), text varchar(150), command varchar(150), \"left\" integer, color integer,"
    " top integer, width integer check (width < 5000), height integer, fontname varchar(150), fontstyle integer,"
    " fontsize integer, fontcolor integer, is3d integer, shape integer, txtshadow integer, istxtbottom integer,"
    " istxttop integer, primary key (codgrup, modul, indexlocal));";
// The group is built from the user number, so user 7 reads the rows of 'G7', the same group SetUp
// puts in CurrentUserGroup. The cast to integer keeps decimals of a numeric argument out of that
// text.
const char *const kRoutine =
    "CREATE FUNCTION vaduvidur.pkg_userfirme_get_abo_user(p_cursor integer, p_user numeric, p_modul numeric)"
    " RETURNS TABLE (indexlocal integer, actionname varchar, text varchar, command varchar, \"left\" integer,"
    " color integer, top integer, width integer, height integer, fontname varchar, fontstyle integer,"
    " fontsize integer, fontcolor integer, is3d integer, shape integer, txtshadow integer, istxtbottom integer,"
    " istxttop integer) LANGUAGE sql AS $$"
    " SELECT a.indexlocal, a.actionname, a.text, a.command, a.\"left\", a.color, a.top, a.width, a.height,"
    " a.fontname, a.fontstyle, a.fontsize, a.fontcolor, a.is3d, a.shape, a.txtshadow, a.istxtbottom, a.istxttop"
    " FROM vaduvidur.activeboard a WHERE a.codgrup = 'G' || p_user::integer::text AND a.modul = p_modul$$;";

// Each test gets a database with the table but without the routine; a test that loads through the
// routine creates it itself.
class ActionBoardPgTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        PostgresMode = true;
        // A fatal failure here leaves SetUp early and skips the test body, but TearDown still
        // runs, with conn and db empty.
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxboard"));
        conn = db->connect();
        conn->ExecuteDirect(QString::fromLatin1(kTable), true);
        // The global only borrows the connection; conn keeps owning it.
        MainConnection = conn.get();
        CurrentUserCode = 7;
        CurrentUserGroup = QStringLiteral("G7");
        CurrentModule = 3; // module index: kind + 24
    }
    void TearDown() override
    {
        // The global is cleared before the connection is freed, and the connection goes before the
        // database object that made it.
        MainConnection = nullptr;
        CurrentUserCode = 0;
        CurrentUserGroup.clear();
        CurrentModule = 0;
        conn.reset();
        db.reset();
        ProgramFolderTest::TearDown();
    }
    // The condition is pasted into the statement as it stands. A count without grouping returns
    // exactly one row, even when nothing matches, so the field can be read without checking for an
    // empty result.
    int count(const QString &where)
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL(QStringLiteral("SELECT count(*) FROM vaduvidur.activeboard WHERE ") + where);
        q.Open();
        return q.Fields(0)->AsInteger();
    }
    // Tiles start 120 apart, so three of them have left edges 20, 140 and 260, with a gap of 20 at
    // the default width.
    static void addTiles(TABO_Obj &b, int n, int width = 100)
    {
        for (int i = 0; i < n; ++i) {
            TVexlGraph *t = b.AddNodeAt(QPoint(20 + 120 * i, 40));
            t->resize(width, 50);
            t->SetText(QStringLiteral("T%1").arg(i));
        }
    }
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> conn;
};

TEST_F(ActionBoardPgTest, SaveReplacesTheGroupsRowsAndLoadReadsThemThroughTheRoutine)
{
    conn->ExecuteDirect(QString::fromLatin1(kRoutine), true);
    // Two old rows that the save must remove, and two neighbours that differ in only the group or
    // only the module. A delete with too wide a condition would take a neighbour along.
    conn->ExecuteDirect("INSERT INTO vaduvidur.activeboard (codgrup, modul, indexlocal, text) VALUES"
                        " ('G7', 24, 50, 'vechi'), ('G7', 24, 51, 'vechi2'), ('G8', 24, 1, 'alt grup'), ('G7', 2, 1, 'alt modul')",
                        true);
    const QString file = exePath(QStringLiteral("VXL_BoardHost.ABO"));
    {
        // This host is gone before the second one is made, so the tiles checked below cannot be
        // left over in memory.
        BoardHost h;
        addTiles(*h.board, 3);
        h.board->SaveIcons(aboOracle, file, true);
    }
    EXPECT_EQ(count("codgrup = 'G7' AND modul = 24"), 3);
    EXPECT_EQ(count("text LIKE 'vechi%'"), 0);
    EXPECT_EQ(count("codgrup = 'G8'"), 1);
    EXPECT_EQ(count("modul = 2"), 1);
    ASSERT_TRUE(QFile::exists(file));
    QFile::remove(file); // the board now comes from the table only

    BoardHost h;
    h.board->LoadIcons(aboOracle, file, true);
    // Stops the test on a wrong count, before index 2 is read from a shorter list.
    ASSERT_EQ(h.board->IconsColl.size(), 3);
    EXPECT_EQ(h.board->IconsColl[2]->Text(), QStringLiteral("T2"));
    // The third tile has i = 2, so its left edge is 20 + 120 * 2 = 260.
    EXPECT_EQ(h.board->IconsColl[2]->geometry(), QRect(260, 40, 100, 50));
}

TEST_F(ActionBoardPgTest, AFailingRowKeepsTheOldBoard)
{
    conn->ExecuteDirect("INSERT INTO vaduvidur.activeboard (codgrup, modul, indexlocal, text) VALUES"
                        " ('G7', 24, 50, 'vechi'), ('G7', 24, 51, 'vechi2')",
                        true);
    BoardHost h;
    addTiles(*h.board, 2);
    // Only one of the two new rows is refused; the other, 100 wide, would be accepted on its own.
    h.board->IconsColl[1]->resize(6000, 50); // refused by the table's check
    EXPECT_THROW(h.board->SaveIcons(aboOracle, exePath(QStringLiteral("b.ABO")), true), VexlException);
    EXPECT_EQ(count("codgrup = 'G7' AND modul = 24 AND text LIKE 'vechi%'"), 2);
    // Together with the count above this shows that nothing new stayed: had the valid tile's row
    // been kept beside the two old ones, the total would be 3.
    EXPECT_EQ(count("codgrup = 'G7' AND modul = 24"), 2);
}

TEST_F(ActionBoardPgTest, AMissingRoutineFallsBackToTheFile)
{
    const QString file = exePath(QStringLiteral("VXL_BoardHost.ABO"));
    {
        BoardHost h;
        addTiles(*h.board, 2);
        // Local mode writes the board file that the load below has to fall back to.
        h.board->SaveIcons(aboLocal, file, true);
    }
    BoardHost h;
    // The table exists but the routine was never created in this test, so the load must get past
    // that failure without throwing and still deliver both tiles.
    h.board->LoadIcons(aboOracle, file, true);
    EXPECT_EQ(h.board->IconsColl.size(), 2);
}

} // namespace
