// The filter row on 1,000,000 rows in storage order: Enter -> DoFiltrate until RecordCount is known,
// against an in-memory SQLite database (filled before timing) counting the equivalent WHERE.
#include "GridFilterBench.h"

#include "DataSet.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <QElapsedTimer>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
constexpr int Rows = 1000000;
constexpr int Repeats = 5;
const char *const Names[] = {"POPESCU ION", "IONESCU MARIA", "DAN POP", "ANA MARIN", "VASILE GHEORGHE"};

qint64 best(const std::function<void()> &run)
{
    qint64 b = -1;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        const qint64 ns = t.nsecsElapsed();
        b = b < 0 ? ns : std::min(b, ns);
    }
    return b;
}

int sqliteCount(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int n = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}
} // namespace

bool RunGridFilterBench()
{
    TVexlMemTable t;
    t.FieldDefs = {{"DEN", TFieldType::String, 40}, {"SUMA", TFieldType::Decimal, 0, 12, 2}, {"DATA", TFieldType::Date}};
    t.CreateDataSet();
    auto store = std::make_shared<TRowStore>(t.FieldDefs);
    store->reserve(Rows);
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t (den TEXT, suma REAL, data TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &ins, nullptr);
    const QDate epoch(2020, 1, 1);
    for (int i = 0; i < Rows; ++i) {
        const int r = store->appendRow();
        const QByteArray den = QByteArray(Names[i % 5]) + ' ' + QByteArray::number(i);
        const QByteArray suma = QByteArray::number((i % 1000) + (i % 100) / 100.0, 'f', 2);
        const QDate d = epoch.addDays(i % 1800);
        store->setText(r, 0, den.constData(), int(den.size()));
        store->setText(r, 1, suma.constData(), int(suma.size()));
        store->setValue(r, 2, d);
        const QByteArray iso = d.toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(ins, 1, den.constData(), int(den.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 2, suma.toDouble());
        sqlite3_bind_text(ins, 3, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    t.ReplaceRows(store);
    t.First();

    TVexlDataSource src;
    src.SetDataSet(&t);
    TVexlStringGrid row;
    TVexlDBGrid grid;
    grid.resize(800, 400);
    grid.SetDataSource(&src);
    grid.Column(1)->DataType = 1;
    grid.Column(2)->DataType = 2;
    grid.SkipFocus = true;
    grid.SetFilterGrid(&row);

    struct Case {
        const char *what;
        int column;
        const char *cell;
        const char *sql;
        double goal;
    } cases[] = {
        {"text containment ION / LIKE '%ION%'", 0, "ION", "SELECT count(*) FROM t WHERE den LIKE '%ION%'", 2.0},
        {"number range 100/500 / BETWEEN", 1, "100/500", "SELECT count(*) FROM t WHERE suma BETWEEN 100 AND 500", 3.0},
        {"month 5.2024 / date BETWEEN", 2, "5.2024",
         "SELECT count(*) FROM t WHERE data BETWEEN '2024-05-01' AND '2024-05-31'", 3.0},
    };
    bool ok = true;
    for (const Case &c : cases) {
        grid.ClearFilterCells(0);
        row.SetCells(grid.FilterColOfColumn(c.column), QString::fromLatin1(c.cell));
        int ours = 0, theirs = 0;
        const qint64 a = best([&] {
            grid.DoFiltrate();
            ours = t.RecordCount();
        });
        const qint64 b = best([&] { theirs = sqliteCount(db, c.sql); });
        const double ratio = double(a) / double(b);
        const bool good = ratio <= c.goal && ours == theirs;
        std::printf("filter %-48s %8.3f  (goal <= %.3g; %d rows, SQLite %d) %s\n", c.what, ratio, c.goal, ours, theirs,
                    good ? "ok" : "MISSED");
        ok &= good;
    }
    sqlite3_close(db);
    return ok;
}
