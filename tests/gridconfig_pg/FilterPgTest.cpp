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
    // The rows of the view that the server's condition keeps, with an empty price read as 0, as the
    // in-memory filter reads an empty number (the condition alone leaves every empty value out).
    QList<qint64> serverRows(const QString &where)
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL("SELECT cod FROM (SELECT cod, den, COALESCE(pret, 0) AS pret, data FROM " + schema + ".vart) v WHERE " +
                 where + " ORDER BY cod");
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
    // What a filter row keeps: the condition sent, the rows the grid kept in memory and the rows
    // the server's condition keeps over `table` (both by the first column, id).
    struct Outcome {
        QString sent;
        QList<qint64> inMemory, fromServer;
    };
    // `from` stands for the table in the server's query when given (a sub-select).
    Outcome filterBothWays(TVexlDBGrid &g, TVexlDataSet &rows, const QString &table, const QString &from = QString())
    {
        Outcome out;
        g.OnDoFiltrare = [&](QObject *, bool &sqlFiltering) {
            g.ComposeFilter(false, out.sent);
            TVexlDBSQLTable q;
            q.SetConnection(conn.get());
            q.SetSQL("SELECT id FROM " + (from.isEmpty() ? schema + "." + table : from) + " WHERE " + out.sent + " ORDER BY id");
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                out.fromServer.append(q.Fields(0)->AsLargeInt());
            sqlFiltering = false; // the grid filters in memory as well, for the comparison
        };
        g.DoFiltrate();
        for (int r = 1; r <= rows.RecordCount(); ++r)
            out.inMemory << rows.ValueAt(r, 0).toLongLong();
        return out;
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

// Every field type under the column kinds the server can compare it with: one cell at a time, the
// rows the server's condition keeps are the rows the in-memory filter keeps. Search forms leave
// 64-bit integer and yes/no columns at kind 0, so numbers, yes/no and dates meet text cells.
TEST_F(FilterPgTest, EveryFieldTypeMatchesAsTheServerDoes)
{
    conn->SetSessionSetings(); // the program's sessions: German date style, which text cells meet
    conn->ExecuteDirect("SET search_path TO " + schema + ";"
                        "CREATE TABLE typed (id int primary key, i int, l bigint, s smallint, b boolean, f float8,"
                        " n numeric(12,2), d date, t timestamp, x varchar(20));"
                        "INSERT INTO typed VALUES"
                        " (1, 2, 6000000000, 2, true, 2.5, 12.50, '2024-05-03', '2024-05-03 10:20:30', 'Ion 2'),"
                        " (2, 12, 7, -12, false, 0.1, -3.00, '2023-12-31', '2024-05-04 00:00:00', 'Maria'),"
                        " (3, 25, 72, 5, true, 1e20, 0.00, '1969-12-31', '1969-12-31 12:00:00.5', 'pop 25');",
                        true);
    TVexlDBSQLTable typed;
    typed.SetConnection(conn.get());
    typed.SetSQL("SELECT id, i, l, s, b, f, n, d, t, x FROM " + schema + ".typed ORDER BY id");
    typed.Open();
    TVexlDataSource typedSrc;
    typedSrc.SetDataSet(&typed);
    TVexlStringGrid cells;
    TVexlDBGrid g;
    g.SetDataSource(&typedSrc);
    g.SetFilterGrid(&cells);

    struct Case {
        const char *field;
        int kind;
        const char *cell;
    } cases[] = {
        {"I", 0, "2"},       {"I", 0, "=12"},      {"I", 0, "1/"},        {"I", 1, ">5"},        {"I", 1, "2"},
        {"I", 1, "10/30"},   {"I", 3, "DA"},       {"L", 0, "6000"},      {"L", 0, "7"},         {"L", 1, ">6"},
        {"L", 1, "=72"},     {"S", 0, "-1"},       {"S", 1, "<0"},        {"B", 0, "TRU"},       {"B", 0, "=FALSE"},
        {"B", 0, "DA"},      {"F", 0, "2.5"},      {"F", 0, "E+20"},      {"F", 1, "=2,5"},      {"F", 1, "0,1"},
        {"F", 1, ">1"},      {"N", 0, "12.5"},     {"N", 0, "=0.00"},     {"N", 1, "12/13"},     {"N", 1, "<0"},
        {"N", 1, "-3"},      {"N", 1, "2,5"},      {"D", 0, "05.2024"},   {"D", 0, "31.12"},     {"D", 2, "5.2024"},
        {"D", 2, "<1.1.1970"}, {"T", 0, "10:20"},  {"T", 0, "00.5"},      {"T", 2, "4.5.2024"},  {"T", 2, "5.2024"},
        {"T", 2, "31.12.1969"}, {"X", 0, "ION"},   {"X", 1, "2"},
    };
    for (const Case &c : cases) {
        const int col = typed.FieldByName(QString::fromLatin1(c.field))->Index();
        g.Column(col)->DataType = c.kind;
        g.ClearFilterCells(0);
        cells.SetCells(g.FilterColOfColumn(col), QString::fromLatin1(c.cell));
        const Outcome o = filterBothWays(g, typed, QStringLiteral("typed"));
        const std::string label = std::string(c.field) + " kind " + std::to_string(c.kind) + " '" + c.cell + "' -> " +
                                  o.sent.toStdString();
        ASSERT_FALSE(o.sent.isEmpty()) << label;
        EXPECT_EQ(o.inMemory, o.fromServer) << label;
        g.Column(col)->DataType = 0;
    }
}

// Decimals are kept as the server's digits with their value beside them: the digits come back
// exactly (read, edited, posted and read again), and number cells keep the rows the server keeps on
// negatives, many digits and an edited row; an empty value, which the server leaves out, is 0.
TEST_F(FilterPgTest, DecimalsKeepTheirDigitsAndFilterAsTheServerDoes)
{
    conn->ExecuteDirect("SET search_path TO " + schema + ";"
                        "CREATE TABLE dec (id int primary key, v numeric(30,6));"
                        "INSERT INTO dec VALUES (1, -0.000001), (2, 123456789012345678901.123456), (3, -99999999999999.999999),"
                        " (4, NULL), (5, 0), (6, 100), (7, 99.999999), (8, 100.000001), (9, -100), (10, 4.5);",
                        true);
    TVexlDBSQLTable dec;
    dec.SetConnection(conn.get());
    dec.SetSQL("SELECT id, v FROM " + schema + ".dec ORDER BY id");
    dec.UpdateTableName = schema + ".dec";
    dec.KeyFields = QStringLiteral("ID");
    dec.Open();
    const auto serverDigits = [&] {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL("SELECT id, v::text FROM " + schema + ".dec ORDER BY id");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0)->AsString() + "=" + (q.Fields(1)->IsNull() ? QStringLiteral("null") : q.Fields(1)->AsString());
        return out;
    };
    const auto ourDigits = [&] {
        QStringList out;
        const TRowStore &s = *dec.Store();
        for (int r = 1; r <= dec.RecordCount(); ++r) {
            const int row = dec.RowIdAt(r);
            out << QString::number(s.intAt(row, 0)) + "=" + (s.isNull(row, 1) ? QStringLiteral("null") : s.textAt(row, 1));
        }
        return out;
    };
    EXPECT_EQ(ourDigits(), serverDigits());

    // An edited row posted to the server: its digits arrive as typed and the filter sees its new value.
    ASSERT_TRUE(dec.Locate(QStringLiteral("ID"), 5));
    dec.Edit();
    dec.FieldByName(QStringLiteral("V"))->SetValue(QStringLiteral("-123456789012.500000"));
    dec.Post();
    ASSERT_EQ(dec.ApplyUpdates(), 0);
    dec.CommitUpdates();
    EXPECT_EQ(ourDigits(), serverDigits());
    EXPECT_TRUE(serverDigits().contains(QStringLiteral("5=-123456789012.500000")));

    TVexlDataSource decSrc;
    decSrc.SetDataSet(&dec);
    TVexlStringGrid cells;
    TVexlDBGrid g;
    g.SetDataSource(&decSrc);
    g.SetFilterGrid(&cells);
    g.Column(1)->DataType = 1;
    for (const char *cell : {"<0", ">100", "100/", "/100", "=100", "-100/100", "<>0", ">1000000", "<-1000000",
                             "99,999999/100,000001", "=-0,000001", "4,5", "<0;>100&<1000"}) {
        g.ClearFilterCells(0);
        cells.SetCells(g.FilterColOfColumn(1), QString::fromLatin1(cell));
        // The empty row 4 is 0 in memory: the server's rows are asked for with it read as 0.
        const Outcome o = filterBothWays(g, dec, QStringLiteral("dec"),
                                         "(SELECT id, COALESCE(v, 0) AS v FROM " + schema + ".dec) d");
        const std::string label = std::string("'") + cell + "' -> " + o.sent.toStdString();
        ASSERT_FALSE(o.sent.isEmpty()) << label;
        EXPECT_EQ(o.inMemory, o.fromServer) << label;
    }
}
