// The filter row against the throwaway PostgreSQL server: the composed condition sent to a view
// gives the same rows as the in-memory matcher for the same cells. A missing server is a failure.
#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestServer.h"
#include "TextModules.h"
#include "VexlDBGrid.h"
#include "VexlDBSQLTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"
#include "VexlStringGrid.h"

#include <QApplication>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
class FilterPgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        PostgresMode = true;
        ASSERT_FALSE(TestServerEnv("VX_TEST_PGPORT").isEmpty()) << "VX_TEST_PG* not set: start the test server first";
        SetMessageDialogHandler([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) { return 1; });
        schema = QStringLiteral("vxgcfg_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        conn = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        conn->ExecuteDirect("CREATE SCHEMA " + schema + "; SET search_path TO " + schema + ";"
                            "CREATE TABLE art (cod bigint primary key, den varchar(40), pret numeric(12,2), data date);"
                            "INSERT INTO art VALUES (1,'Ion Popescu',5,'2024-05-03'), (2,'Maria Ionescu',150.5,'2024-06-01'),"
                            "(3,'Pop Xenia',500,'2023-05-09'), (4,'Dan Pop',100,'2024-05-31'), (5,'Ana',120,'2024-01-01'),"
                            "(6000000000,'Ionel',300,'2022-02-02'), (7,NULL,NULL,NULL);"
                            "CREATE VIEW vart AS SELECT cod, den, pret, data FROM art;",
                            true);
        view = std::make_unique<TVexlDBSQLTable>();
        view->SetConnection(conn.get());
        view->SetSQL("SELECT cod, den, pret, data FROM " + schema + ".vart ORDER BY cod");
        view->Open();
        src.SetDataSet(view.get());
        row = new TVexlStringGrid;
        grid = new TVexlDBGrid;
        grid->SetDataSource(&src);
        grid->Column(2)->DataType = 1;
        grid->Column(3)->DataType = 2;
        grid->SetFilterGrid(row);
    }
    void TearDown() override
    {
        delete grid;
        delete row;
        view.reset();
        if (conn) {
            try {
                conn->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE", true);
            } catch (const VexlException &) {
            }
        }
        conn.reset();
        SetMessageDialogHandler(nullptr);
        PostgresMode = false;
    }
    QList<qint64> serverRows(const QString &where)
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL("SELECT cod FROM " + schema + ".vart WHERE " + where + " ORDER BY cod");
        q.Open();
        QList<qint64> keys;
        for (q.First(); !q.Eof(); q.Next())
            keys.append(q.Fields(0)->AsLargeInt());
        return keys;
    }
    QList<qint64> memoryRows()
    {
        QList<qint64> keys;
        for (int r = 1; r <= view->RecordCount(); ++r)
            keys << view->ValueAt(r, 0).toLongLong();
        return keys;
    }
    QString schema;
    std::unique_ptr<TVexlSQLConnection> conn;
    std::unique_ptr<TVexlDBSQLTable> view;
    TVexlDataSource src;
    TVexlStringGrid *row = nullptr;
    TVexlDBGrid *grid = nullptr;
};
} // namespace

TEST_F(FilterPgTest, ServerConditionGivesTheInMemoryRows)
{
    struct Cells {
        const char *den, *pret, *data;
    } cases[] = {
        {"ION", "", ""},           {"", "100/500", ""},      {"", "", "5.2024"},        {"POP", ">=120", ""},
        {"ION&POP", "", ""},       {"", "=100;=300", ""},    {"", "", "2024"},          {"", "<150", "5.2024"},
        {"ANA", ";=300", ""},      {"", "", ">15.5.2024"},   {"=ANA", "", ""},          {"", "/120", ""},
    };
    for (const Cells &c : cases) {
        row->SetCells(grid->FilterColOfColumn(1), QString::fromLatin1(c.den));
        row->SetCells(grid->FilterColOfColumn(2), QString::fromLatin1(c.pret));
        row->SetCells(grid->FilterColOfColumn(3), QString::fromLatin1(c.data));
        QList<qint64> fromServer;
        QString sent;
        grid->OnDoFiltrare = [&](QObject *, bool &sqlFiltering) {
            grid->ComposeFilter(false, sent);
            fromServer = serverRows(sent);
            sqlFiltering = false; // the grid filters in memory as well, for the comparison
        };
        grid->DoFiltrate();
        const std::string label = std::string(c.den) + "|" + c.pret + "|" + c.data + " -> " + sent.toStdString();
        ASSERT_FALSE(sent.isEmpty()) << label;
        EXPECT_EQ(memoryRows(), fromServer) << label;
        EXPECT_TRUE(!fromServer.isEmpty() && fromServer.size() < 7) << label; // every case narrows
    }
}
