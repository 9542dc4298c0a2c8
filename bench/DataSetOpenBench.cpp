// Opening a query of 1,000,000 rows x 10 mixed columns into a data set, against a bare libpq client
// that reads every value as text in single-row mode into vectors of its own; the data set's peak
// memory against a libpq client holding the whole result; and the time per row at 3,000,000 rows
// against 1,000,000. Every open runs in a fresh process, the sides taking turns, each warmed by a
// short query first; medians are compared. Times are the client process's CPU time: the server's
// work is the same for both sides, and on a loaded machine the wall time is mostly the wait for a
// processor (it is printed beside). Exits 1 when a ratio misses its goal. The short mode
// (BenchMode.h) opens 20,000 and 60,000 rows once each.
// Needs VX_TEST_PG* (scripts/pg-test-server.sh start DIR && source DIR/env.sh).
#include "AlternatedRuns.h"
#include "BenchMode.h"

#include "Globals.h"
#include "VexlDBSQLTable.h"
#include "VexlSqlConnection.h"

#include <QCoreApplication>

#include <libpq-fe.h>

#include <cstring>
#include <ctime>
#include <fstream>

namespace {
const int Rounds = bench::Sized(5, 1);
const long Rows = bench::Sized(1000000L, 20000L);
const long Rows3 = 3 * Rows;

const char *env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

std::string query(const std::string &table)
{
    return "SELECT * FROM " + table + " ORDER BY id";
}

// kB of this process from /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0)
            return std::atol(line.c_str() + n + 1);
    return 0;
}

struct Clock {
    timespec wall{}, cpu{};
    Clock()
    {
        clock_gettime(CLOCK_MONOTONIC, &wall);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    }
    static double since(const timespec &a, clockid_t id)
    {
        timespec b{};
        clock_gettime(id, &b);
        return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
    }
    double wallSeconds() const { return since(wall, CLOCK_MONOTONIC); }
    double cpuSeconds() const { return since(cpu, CLOCK_PROCESS_CPUTIME_ID); }
};

// The child's figures: wall seconds, client CPU seconds, peak kB added by the open, rows.
void printFigures(const Clock &c, long beforeKb, long rows)
{
    const double wall = c.wallSeconds(), cpu = c.cpuSeconds();
    std::printf("%.6f %.6f %ld %ld\n", wall, cpu, statusKb("VmHWM:") - beforeKb, rows);
}

// ---- The baseline: plain libpq, independent of the project's code ----

PGconn *connectPlain()
{
    const char *keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char *values[] = {env("VX_TEST_PGHOST"), env("VX_TEST_PGPORT"), env("VX_TEST_PGUSER"), env("VX_TEST_PGPASSWORD"),
                            env("VX_TEST_PGDATABASE"), nullptr};
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(conn));
        std::exit(2);
    }
    return conn;
}

// Every value's text, column by column: the bytes laid end to end, where each ends, and null flags.
struct TextColumns {
    std::vector<std::vector<char>> bytes;
    std::vector<std::vector<unsigned>> ends;
    std::vector<std::vector<unsigned char>> nulls;
};

long readRows(PGconn *conn, const std::string &sql, TextColumns &cols)
{
    if (!PQsendQuery(conn, sql.c_str()) || !PQsetSingleRowMode(conn))
        std::exit(2);
    long rows = 0;
    while (PGresult *r = PQgetResult(conn)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_SINGLE_TUPLE) {
            const int n = PQnfields(r);
            if (cols.bytes.empty()) {
                cols.bytes.resize(size_t(n));
                cols.ends.resize(size_t(n));
                cols.nulls.resize(size_t(n));
            }
            for (int c = 0; c < n; ++c) {
                const bool null = PQgetisnull(r, 0, c);
                std::vector<char> &b = cols.bytes[size_t(c)];
                if (!null) {
                    const char *v = PQgetvalue(r, 0, c);
                    b.insert(b.end(), v, v + PQgetlength(r, 0, c));
                }
                cols.ends[size_t(c)].push_back(unsigned(b.size()));
                cols.nulls[size_t(c)].push_back(null);
            }
            ++rows;
        } else if (st != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "%s", PQresultErrorMessage(r));
            std::exit(2);
        }
        PQclear(r);
    }
    return rows;
}

int childLibpqRows(const std::string &table)
{
    PGconn *conn = connectPlain();
    {
        TextColumns warm;
        readRows(conn, query(table) + " LIMIT 10000", warm);
    }
    const long before = statusKb("VmRSS:");
    TextColumns cols;
    const Clock clock;
    const long rows = readRows(conn, query(table), cols);
    printFigures(clock, before, rows);
    PQfinish(conn);
    return 0;
}

int childLibpqWhole(const std::string &table)
{
    PGconn *conn = connectPlain();
    PQclear(PQexec(conn, (query(table) + " LIMIT 10000").c_str()));
    const long before = statusKb("VmRSS:");
    const Clock clock;
    PGresult *r = PQexec(conn, query(table).c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        std::exit(2);
    printFigures(clock, before, PQntuples(r));
    PQclear(r);
    PQfinish(conn);
    return 0;
}

// ---- The project's side: a data set opened on the query ----

void connectOurs(TVexlSQLConnection &c)
{
    PostgresMode = true;
    c.Params.SetValue("Server", QString::fromUtf8(env("VX_TEST_PGHOST")));
    c.Params.SetValue("Port", QString::fromUtf8(env("VX_TEST_PGPORT")));
    c.Params.SetValue("DataBase", QString::fromUtf8(env("VX_TEST_PGDATABASE")));
    c.Params.SetValue("User_Name", QString::fromUtf8(env("VX_TEST_PGUSER")));
    c.Params.SetValue("Password", QString::fromUtf8(env("VX_TEST_PGPASSWORD")));
    c.SetConnected(true);
}

int childOurs(int argc, char **argv, const std::string &table)
{
    QCoreApplication app(argc, argv);
    TVexlSQLConnection c;
    connectOurs(c);
    {
        TVexlDBSQLTable warm;
        warm.SetConnection(&c);
        warm.SetSQL(QString::fromStdString(query(table) + " LIMIT 10000"));
        warm.Open();
    }
    TVexlDBSQLTable q;
    q.SetConnection(&c);
    q.SetSQL(QString::fromStdString(query(table)));
    const long before = statusKb("VmRSS:");
    const Clock clock;
    q.Open();
    const double wall = clock.wallSeconds(), cpu = clock.cpuSeconds();
    std::printf("%.6f %.6f %ld %d\n", wall, cpu, statusKb("VmHWM:") - before, q.RecordCount());
    return 0;
}

void makeTable(TVexlSQLConnection &c, const char *table, int rows)
{
    c.ExecuteDirect(QStringLiteral(
                        "DROP TABLE IF EXISTS %1; "
                        "CREATE UNLOGGED TABLE %1 AS SELECT g AS id, g * 7::int8 AS big, (g %% 30000)::int2 AS small, "
                        "'Articol ' || g AS name, (g * 1.25)::numeric(14,2) AS price, g::float8 / 3 AS ratio, "
                        "date '2020-01-01' + (g %% 3000) AS day, timestamp '2020-01-01' + g * interval '1 second' AS moment, "
                        "md5(g::text) AS hash, (g %% 2 = 0) AS flag FROM generate_series(1, %2) g; "
                        "ALTER TABLE %1 ADD PRIMARY KEY (id); ANALYZE %1;")
                        .arg(QLatin1String(table))
                        .arg(rows)
                        .replace(QLatin1String("%%"), QLatin1String("%")),
                    true);
}

struct Side {
    const char *name;
    std::string table;
    std::vector<std::vector<double>> runs;
};

// Each side once to warm the server's caches, then Rounds turns of every side. The 1M and 3M opens
// take turns in the same rounds: measured minutes apart, a change in the machine's load would show
// as time per row.
void alternate(const std::string &self, std::vector<Side *> sides)
{
    for (Side *s : sides)
        bench::RunChild(self, {"--child", s->name, s->table});
    // The sides take turns at going first, so that none always follows the same neighbour.
    for (int i = 0; i < Rounds; ++i)
        for (size_t k = 0; k < sides.size(); ++k) {
            Side *s = sides[(size_t(i) + k) % sides.size()];
            s->runs.push_back(bench::RunChild(self, {"--child", s->name, s->table}));
        }
}

double median(const Side &s, size_t column)
{
    return bench::Median(bench::Column(s.runs, column));
}

void describe(const Side &s, long expectRows)
{
    const auto wall = bench::Column(s.runs, 0);
    std::printf("%-12s wall %.3f s (%.3f-%.3f), client CPU %.3f s, peak added %.1f MB, rows %.0f%s\n", s.name,
                bench::Median(wall), *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
                median(s, 1), median(s, 2) / 1024.0, median(s, 3), median(s, 3) == double(expectRows) ? "" : " (WRONG COUNT)");
}
} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        const std::string side = argv[2], table = argv[3];
        if (side == "ours")
            return childOurs(argc, argv, table);
        if (side == "libpq-rows")
            return childLibpqRows(table);
        if (side == "libpq-whole")
            return childLibpqWhole(table);
        return 2;
    }
    if (!*env("VX_TEST_PGPORT")) {
        std::fprintf(stderr, "VX_TEST_PG* not set: start the test server and source its env.sh\n");
        return 2;
    }
    {
        QCoreApplication app(argc, argv);
        TVexlSQLConnection c;
        connectOurs(c);
        makeTable(c, "vx_bench", int(Rows));
        makeTable(c, "vx_bench3", int(Rows3));
    }
    const std::string self = bench::SelfPath();
    Side ours{"ours", "vx_bench", {}}, rows{"libpq-rows", "vx_bench", {}}, whole{"libpq-whole", "vx_bench", {}};
    Side ours3{"ours", "vx_bench3", {}}, rows3{"libpq-rows", "vx_bench3", {}};
    alternate(self, {&ours, &ours3, &rows, &rows3, &whole});

    std::printf("%ld rows x 10 columns, %d fresh processes per side, medians:\n", Rows, Rounds);
    describe(ours, Rows);
    describe(rows, Rows);
    describe(whole, Rows);
    std::printf("%ld rows:\n", Rows3);
    describe(ours3, Rows3);
    describe(rows3, Rows3);

    // A wrong count is a broken run, in the short mode too.
    const bool counted = median(ours, 3) == double(Rows) && median(ours3, 3) == double(Rows3) && median(rows, 3) == double(Rows);
    bool ok = true;
    ok &= bench::Report("open 1M, data set / libpq single-row into vectors (client CPU)", median(ours, 1) / median(rows, 1), 1.2);
    // Per round, the 3M open over the 1M open of the same round; the rounds' median counts.
    std::vector<double> perRow;
    for (size_t i = 0; i < ours.runs.size() && i < ours3.runs.size(); ++i)
        perRow.push_back((ours3.runs[i][1] / 3) / ours.runs[i][1]);
    ok &= bench::Report("time per row, 3M / 1M (data set, client CPU)", bench::Median(perRow), 1.1);
    ok &= bench::Report("peak memory 1M, data set / libpq holding the whole result", median(ours, 2) / median(whole, 2), 1.0);
    {
        QCoreApplication app(argc, argv);
        TVexlSQLConnection c;
        connectOurs(c);
        c.ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS vx_bench; DROP TABLE IF EXISTS vx_bench3"), true);
    }
    if (!counted) {
        std::fprintf(stderr, "a side read a wrong number of rows\n");
        return 1;
    }
    return bench::GoalsExit(ok);
}
