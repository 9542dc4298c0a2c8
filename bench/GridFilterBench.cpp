// The filter row on 1,000,000 rows in storage order: Enter -> DoFiltrate until RecordCount is known.
// Baselines, built apart from the project's code: a QSortFilterProxyModel whose filterAcceptsRow reads
// the rows from typed vectors of its model, and an in-memory SQLite database counting the equivalent
// WHERE. Each side builds its rows untimed, filters once to warm, then times a few filters (CPU time
// of the thread that filters). The short mode (BenchMode.h): 20,000 rows, one process of each side.
#include "GridFilterBench.h"

#include "AlternatedRuns.h"
#include "BenchMode.h"

#include "DataSet.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <sqlite3.h>

#include <memory>

namespace {
const int Rows = bench::Sized(1000000, 20000);
const int Repeats = bench::Sized(5, 1);
const int Rounds = bench::Sized(3, 1);
const char *const Names[] = {"POPESCU ION", "IONESCU MARIA", "DAN POP", "ANA MARIN", "VASILE GHEORGHE"};
const QDate Epoch(2020, 1, 1);

// The five names repeat with the row number behind them, so row 7 is "DAN POP 7". ION occurs in
// two of the five names, which makes the text case keep 2 rows in 5: 400,000 of 1,000,000.
QByteArray nameOf(int i)
{
    return QByteArray(Names[i % 5]) + ' ' + QByteArray::number(i);
}
// Row 1234 gives 234 + 0.34 = 234.34; the values run from 0 to 999.99. The range case keeps the
// remainders 100 to 500, because row 500 gives exactly 500.00 and row 501 gives 501.01: 401 rows
// in each 1,000.
double sumOf(int i)
{
    return (i % 1000) + (i % 100) / 100.0;
}

// One filter put three ways: the text for the grid's filter cell, the SQL count, and the position
// in Cases, by which TypedFilter picks its test. Reordering or adding cases means changing that
// switch too, or the counts stop agreeing. The goals are limits for the grid's time divided by
// each baseline's.
struct Case {
    const char *what;
    int column;
    const char *cell;
    const char *sql;
    double goalProxy, goalSqlite;
} const Cases[] = {
    {"text containment ION", 0, "ION", "SELECT count(*) FROM t WHERE den LIKE '%ION%'", 1.5, 1.0},
    {"number range 100/500", 1, "100/500", "SELECT count(*) FROM t WHERE suma BETWEEN 100 AND 500", 1.5, 1.0},
    {"month 5.2024", 2, "5.2024", "SELECT count(*) FROM t WHERE data BETWEEN '2024-05-01' AND '2024-05-31'", 1.5, 1.0},
};
constexpr int CaseCount = int(sizeof Cases / sizeof Cases[0]);

// Median time of Repeats runs after one warming run; the count the last run gave.
template <class Run> void timeRuns(Run run)
{
    int count = run();
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        const int64_t start = bench::ThreadCpuNs();
        count = run();
        times.push_back(double(bench::ThreadCpuNs() - start));
    }
    // RunGridFilterBench reads these by position: column 0 is the time in nanoseconds, column 1
    // the row count.
    std::printf("%.0f %d\n", bench::Median(times), count);
}

int gridChild(const Case &c)
{
    TVexlMemTable t;
    t.FieldDefs = {{"DEN", TFieldType::String, 40}, {"SUMA", TFieldType::Decimal, 0, 12, 2}, {"DATA", TFieldType::Date}};
    t.CreateDataSet();
    auto store = std::make_shared<TRowStore>(t.FieldDefs);
    store->reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        const int r = store->appendRow();
        const QByteArray den = nameOf(i), suma = QByteArray::number(sumOf(i), 'f', 2);
        store->setText(r, 0, den.constData(), int(den.size()));
        // The decimal column is filled from text with two decimals, which holds each sum in full,
        // since sumOf goes no finer than hundredths.
        store->setText(r, 1, suma.constData(), int(suma.size()));
        store->setValue(r, 2, Epoch.addDays(i % 1800));
    }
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
    // The cell is filled once, before the timing; the runs then differ in nothing but the call of
    // DoFiltrate.
    row.SetCells(grid.FilterColOfColumn(c.column), QString::fromLatin1(c.cell));
    timeRuns([&] {
        grid.DoFiltrate();
        // Reading the count inside the run keeps any work needed to know it within the measured
        // time.
        return t.RecordCount();
    });
    return 0;
}

// ---- Baselines: plain Qt and plain SQLite ----

class TypedModel : public QAbstractTableModel {
public:
    // Built from the same nameOf, sumOf and date formula over the same row numbers as the other
    // two sides, so that their counts can be compared.
    TypedModel()
    {
        for (int i = 0; i < Rows; ++i) {
            den.push_back(QString::fromLatin1(nameOf(i)));
            suma.push_back(sumOf(i));
            data_.push_back(Epoch.addDays(i % 1800));
        }
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(den.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const size_t r = size_t(index.row());
        return index.column() == 0 ? QVariant(den[r]) : index.column() == 1 ? QVariant(suma[r]) : QVariant(data_[r]);
    }
    // Public so that TypedFilter reads the values directly, without a QVariant made by data() for
    // each row.
    std::vector<QString> den;
    std::vector<double> suma;
    std::vector<QDate> data_;
};

class TypedFilter : public QSortFilterProxyModel {
public:
    // Keeps a reference, so the model has to outlive the filter; proxyChild declares the model
    // first for that reason.
    explicit TypedFilter(const TypedModel &m, int which) : m_model(m), m_which(which) {}
    int refilter()
    {
        // Without this, rowCount() would return the count of the mapping already built by the
        // warming run, and no row would be tested again.
        invalidateFilter();
        return rowCount();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        const size_t r = size_t(row);
        switch (m_which) {
        case 0: return m_model.den[r].contains(QLatin1String("ION"), Qt::CaseInsensitive);
        case 1: return m_model.suma[r] >= 100 && m_model.suma[r] <= 500;
        // Both ends count, as with BETWEEN. The dates repeat every 1,800 days from Epoch, and May
        // 2024 is days 1582 to 1612 of that cycle: 31 rows in each 1,800.
        default: return m_model.data_[r] >= QDate(2024, 5, 1) && m_model.data_[r] <= QDate(2024, 5, 31);
        }
    }

private:
    const TypedModel &m_model;
    int m_which;
};

int proxyChild(int which)
{
    TypedModel model;
    TypedFilter proxy(model, which);
    proxy.setSourceModel(&model);
    timeRuns([&] { return proxy.refilter(); });
    return 0;
}

int sqliteChild(const Case &c)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    // The open transaction spans all the inserts, so they are not committed one by one.
    sqlite3_exec(db, "CREATE TABLE t (den TEXT, suma REAL, data TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < Rows; ++i) {
        // ISO dates sort as text in calendar order, which is what lets the month case use BETWEEN
        // on a TEXT column.
        const QByteArray den = nameOf(i), iso = Epoch.addDays(i % 1800).toString(Qt::ISODate).toLatin1();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes; den and iso are gone at
        // the end of each pass.
        sqlite3_bind_text(ins, 1, den.constData(), int(den.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 2, sumOf(i));
        sqlite3_bind_text(ins, 3, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    // Prepared once, outside the timing, so the runs measure the counting and not the parsing of
    // the SQL.
    sqlite3_prepare_v2(db, c.sql, -1, &st, nullptr);
    timeRuns([&] {
        int n = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        // Puts the statement back at its start. Without it the next step would find the single
        // result row already used up and the run would return 0.
        sqlite3_reset(st);
        return n;
    });
    // Finalized before the close, because sqlite3_close refuses to close a connection that still
    // has statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}
} // namespace

// The arguments start after "--filter-child": the side, then the index into Cases. Too few
// arguments or an index out of range give exit code 2.
int RunGridFilterChild(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string side = argv[0];
    const int which = std::atoi(argv[1]);
    if (which < 0 || which >= CaseCount)
        return 2;
    if (side == "grid")
        return gridChild(Cases[which]);
    if (side == "proxy")
        return proxyChild(which);
    return sqliteChild(Cases[which]);
}

// Returns whether the goals were met and the counts agreed. sound is only ever lowered here, so
// the caller's earlier verdict stands; a difference in counts makes main exit 1 in the short mode
// too.
bool RunGridFilterBench(const std::string &self, bool &sound)
{
    bool ok = true;
    for (int which = 0; which < CaseCount; ++which) {
        const Case &c = Cases[which];
        const std::string n = std::to_string(which);
        std::vector<std::vector<double>> grid, proxy, sqlite;
        // The sides take turns at going first, so that none always follows the same neighbour.
        const char *const sides[] = {"grid", "proxy", "sqlite"};
        std::vector<std::vector<double>> *runs[] = {&grid, &proxy, &sqlite};
        for (int i = 0; i < Rounds; ++i)
            for (int k = 0; k < 3; ++k) {
                // Round 0 runs grid, proxy, sqlite; round 1 proxy, sqlite, grid. The index picks
                // from sides and runs alike, so the two arrays must keep the same order.
                const int side = (i + k) % 3;
                runs[side]->push_back(bench::RunChild(self, {"--filter-child", sides[side], n}));
            }
        const double g = bench::Median(bench::Column(grid, 0)), p = bench::Median(bench::Column(proxy, 0)),
                     s = bench::Median(bench::Column(sqlite, 0));
        const double gc = bench::Median(bench::Column(grid, 1)), pc = bench::Median(bench::Column(proxy, 1)),
                     sc = bench::Median(bench::Column(sqlite, 1));
        std::printf("filter %s: grid %.2f ms (%.0f rows), proxy %.2f ms (%.0f), SQLite %.2f ms (%.0f)\n", c.what, g / 1e6, gc,
                    p / 1e6, pc, s / 1e6, sc);
        // The times are comparable only if the three sides kept the same number of rows.
        if (gc != pc || gc != sc) {
            std::printf("filter %s: the sides kept different rows: MISSED\n", c.what);
            ok = false;
            sound = false;
        }
        ok &= bench::Report((std::string("filter ") + c.what + ", grid / QSortFilterProxyModel").c_str(), g / p, c.goalProxy);
        ok &= bench::Report((std::string("filter ") + c.what + ", grid / SQLite count").c_str(), g / s, c.goalSqlite);
    }
    return ok;
}
