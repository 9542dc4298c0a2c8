// The lookup fields of a user document on a throwaway database of the test's own: the document's table
// name comes from VADUVIDUR.MaketeProprii, and only a plain [schema.]name is ever read. A missing
// server fails.
#include "ObjInspector.h"
#include "TestFolders.h"
#include "TestServer.h"
#include "VexlDBSQLTable.h"
#include "VexlSqlConnection.h"

#include <gtest/gtest.h>

namespace {

// The ninth column holds the document's table.
const char *const kSchema = R"(
CREATE SCHEMA vaduvidur;
CREATE TABLE vaduvidur.maketeproprii (iddocument integer PRIMARY KEY, codfirma integer, caption varchar(60),
  c3 integer, c4 integer, c5 integer, c6 integer, c7 integer, tabela varchar(200));
CREATE SCHEMA vxinsp;
CREATE TABLE vxinsp.facturi (cod integer, den varchar(40), valoare numeric(12,2));
CREATE TABLE x (id integer);
INSERT INTO x VALUES (1), (2);
INSERT INTO vaduvidur.maketeproprii (iddocument, codfirma, caption, tabela) VALUES
  (1001, 1, 'Rau', 't; DROP TABLE x'), (1002, 1, 'Facturi', 'VXINSP.Facturi'), (1003, 1, 'Gol', ''),
  (1004, 1, 'Ghilimele', 'x" WHERE 1=1; DROP TABLE x; --');
)";

class ObjInspectorPgTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxinspector"));
        conn = db->connect();
        conn->ExecuteDirect(QString::fromLatin1(kSchema), true);
    }
    void TearDown() override
    {
        conn.reset();
        db.reset();
        ProgramFolderTest::TearDown();
    }
    int rowsOfX()
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL(QStringLiteral("SELECT count(*) FROM x"));
        q.Open();
        return q.Fields(0)->AsInteger();
    }
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> conn;
};

TEST_F(ObjInspectorPgTest, OnlyAPlainTableNameListsFields)
{
    struct Case {
        int document;
        QStringList fields;
    };
    const Case cases[] = {
        {1002, {"cod", "den", "valoare"}},
        {1001, {}}, // "t; DROP TABLE x"
        {1004, {}},
        {1003, {}}, // no table
        {1999, {}}, // no such document
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(DesignLookupSourceFields(conn.get(), c.document, QString()), c.fields);
        // The table named in the data survives every read.
        EXPECT_EQ(rowsOfX(), 2);
    }
}

} // namespace
