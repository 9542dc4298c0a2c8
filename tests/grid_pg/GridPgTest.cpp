// The data grid over views read from the throwaway PostgreSQL server: a lookup column's texts and
// their cache, and a multi-select delete by 64-bit keys carried back to the server. Each test works
// in a schema of its own. A missing server is a failure.
#include "DataSet.h"
#include "Globals.h"
#include "TestServer.h"
#include "TextModules.h"
#include "VexlDBDataConnection.h"
#include "VexlDBDataView.h"
#include "VexlDBGrid.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class GridPgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        PostgresMode = true;
        ASSERT_FALSE(TestServerEnv("VX_TEST_PGPORT").isEmpty()) << "VX_TEST_PG* not set: start the test server first";
        schema = QStringLiteral("vxgrid_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        conn = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        conn->Admin = schema;
        conn->ExecuteDirect("CREATE SCHEMA " + schema + "; SET search_path TO " + schema + ";"
                            "CREATE TABLE oras (cod bigint primary key, den varchar(40), jud varchar(5));"
                            "INSERT INTO oras VALUES (3, 'Cluj', 'CJ'), (7, 'Arad', 'AR'), (5000000000, 'Iasi', 'IS');"
                            "CREATE VIEW voras AS SELECT cod, den, jud FROM oras;",
                            true);
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmOras");
    }
    void TearDown() override
    {
        grid.reset();
        lookupSource.reset();
        view.reset();
        delete module;
        module = nullptr;
        MainConnection = nullptr;
        if (conn) {
            try {
                conn->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE", true);
            } catch (const VexlException &) {
            }
        }
        conn.reset();
    }
    QList<qint64> serverKeys(const QString &table)
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL("SELECT cod FROM " + schema + "." + table + " ORDER BY cod");
        q.Open();
        QList<qint64> keys;
        for (q.First(); !q.Eof(); q.Next())
            keys.append(q.Fields(0)->AsLargeInt());
        return keys;
    }

    QString schema;
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    std::unique_ptr<TVexlDBSQLTable> view;
    std::unique_ptr<TVexlDBDataConnection> lookupSource;
    std::unique_ptr<TVexlDBGrid> grid;
};

TEST_F(GridPgTest, LookupColumnOverAServerViewCachesOnlyFoundTexts)
{
    auto *info = new TVexlDBDataViewInfo(module);
    info->setObjectName("VwOras");
    info->ViewMode = vmQuery;
    info->SQL()->SetText("SELECT cod, den, jud FROM <owner>.voras ORDER BY cod");
    // The data connection owns the view it binds and frees it with itself.
    TVexlDBSQLTable *view = info->GetView(1);
    ASSERT_TRUE(view);
    if (!view->Active())
        view->Open();
    lookupSource = std::make_unique<TVexlDBDataConnection>();
    lookupSource->SetDataSet(view);
    ASSERT_EQ(lookupSource->DataSet(), view);

    grid = std::make_unique<TVexlDBGrid>();
    TVexlDBColumn *c = grid->AddColumn(QStringLiteral("COD_ORAS"));
    c->SetButtonStyle(cbsLookupOnly);
    c->LookupStyle = lcsView;
    c->SetLookupSource(lookupSource.get());
    c->SetLookupField(QStringLiteral("COD"));
    c->SetLookupDisplay(QStringLiteral("DEN;JUD"));

    EXPECT_EQ(c->CachedLookupText(7, false), QStringLiteral("Arad;AR"));
    EXPECT_EQ(c->CachedLookupText(3, false), QStringLiteral("Cluj;CJ"));
    EXPECT_EQ(c->LookupCacheCount(), 2);
    // A missing key says so and is never kept: it is looked up again each time.
    EXPECT_EQ(c->CachedLookupText(12, false), QStringLiteral("Cod inexistent: 12"));
    EXPECT_EQ(c->LookupCacheCount(), 2);

    // Once the key exists on the server and the view is read again, its text appears.
    conn->ExecuteDirect("INSERT INTO " + schema + ".oras VALUES (12, 'Brasov', 'BV');"
                        "UPDATE " + schema + ".oras SET den = 'Arad Nou' WHERE cod = 7",
                        true);
    view->Refresh();
    EXPECT_EQ(c->CachedLookupText(12, false), QStringLiteral("Brasov;BV"));
    EXPECT_EQ(c->LookupCacheCount(), 3);
    // A found text comes from the cache, not from the view read again.
    EXPECT_EQ(c->CachedLookupText(7, false), QStringLiteral("Arad;AR"));
    c->ClearLookupCache();
    EXPECT_EQ(c->CachedLookupText(7, false), QStringLiteral("Arad Nou;AR"));
    // A key above 2^31 is not taken for its low 32 bits.
    EXPECT_EQ(c->CachedLookupText(5000000000LL, false), QStringLiteral("Iasi;IS"));
    EXPECT_EQ(c->CachedLookupText(705032704, false), QStringLiteral("Cod inexistent: 705032704"));
}

TEST_F(GridPgTest, MultiSelectDeleteRemovesExactlyTheSelectedKeys)
{
    conn->ExecuteDirect("CREATE TABLE art (cod bigint primary key, den varchar(40));"
                        "INSERT INTO " + schema + ".art VALUES (1, 'mar'), (4, 'para'), (705032704, 'prun'),"
                        " (5000000000, 'pom'), (9000000000, 'caisa');",
                        true);
    view = std::make_unique<TVexlDBSQLTable>();
    view->SetConnection(conn.get());
    view->SetSQL("SELECT cod, den FROM " + schema + ".art ORDER BY cod");
    view->UpdateTableName = schema + ".art";
    view->KeyFields = QStringLiteral("COD");
    view->Open();
    ASSERT_EQ(view->RecordCount(), 5);
    TVexlDataSource src;
    src.SetDataSet(view.get());
    grid = std::make_unique<TVexlDBGrid>();
    grid->resize(500, 260);
    grid->SetDataSource(&src);
    grid->show();
    QApplication::processEvents();
    grid->SetMultiSelectField(0);
    for (qint64 key : {qint64(5000000000LL), qint64(4)}) {
        ASSERT_TRUE(view->Locate(QStringLiteral("COD"), key));
        grid->InvertRowSelected();
    }
    ASSERT_EQ(*grid->MultiSelectColl(), (QList<qint64>{5000000000LL, 4}));
    grid->DeleteSelectedRecords();
    EXPECT_EQ(grid->MultiSelectCount(), 0);
    EXPECT_EQ(view->ApplyUpdates(), 0);
    EXPECT_EQ(serverKeys("art"), (QList<qint64>{1, 705032704, 9000000000LL}));
    grid.reset();
}

} // namespace
