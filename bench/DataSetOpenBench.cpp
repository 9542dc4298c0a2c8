// Opening a 1,000,000-row, 10-column query into a data set, against psql's COPY of the same rows.
// Prints time and peak memory as ratios to psql, and the data set's memory against the rows' raw text.
// Needs VX_TEST_PG* (scripts/pg-test-server.sh start DIR && source DIR/env.sh).
#include "Globals.h"
#include "VexlDBSQLTable.h"
#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
const char *const Query = "SELECT * FROM vx_bench ORDER BY id";

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// kB of the process from /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toLong();
    return 0;
}

void resetPeak()
{
    // Writing 5 to clear_refs resets the peak (VmHWM) to the current size.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct PsqlRun {
    double seconds = 0;
    long peakKb = 0;
    qint64 bytes = 0;
};

PsqlRun runPsql()
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(2);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        setenv("PGPASSWORD", qPrintable(env("VX_TEST_PGPASSWORD")), 1);
        const QByteArray copy = QByteArray("COPY (") + Query + ") TO STDOUT";
        execlp("psql", "psql", "-X", "-q", "-h", qPrintable(env("VX_TEST_PGHOST")), "-p", qPrintable(env("VX_TEST_PGPORT")), "-U",
               qPrintable(env("VX_TEST_PGUSER")), "-d", qPrintable(env("VX_TEST_PGDATABASE")), "-c", copy.constData(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    PsqlRun r;
    char buf[1 << 16];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        r.bytes += n;
    close(fds[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    r.seconds = t.elapsed() / 1000.0;
    r.peakKb = ru.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "psql failed\n");
        std::exit(2);
    }
    return r;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (env("VX_TEST_PGPORT").isEmpty()) {
        std::fprintf(stderr, "VX_TEST_PG* not set: start the test server and source its env.sh\n");
        return 2;
    }
    PostgresMode = true;
    TVexlSQLConnection c;
    c.Params.SetValue("Server", env("VX_TEST_PGHOST"));
    c.Params.SetValue("Port", env("VX_TEST_PGPORT"));
    c.Params.SetValue("DataBase", env("VX_TEST_PGDATABASE"));
    c.Params.SetValue("User_Name", env("VX_TEST_PGUSER"));
    c.Params.SetValue("Password", env("VX_TEST_PGPASSWORD"));
    c.SetConnected(true);
    c.ExecuteDirect(
        "DROP TABLE IF EXISTS vx_bench; "
        "CREATE UNLOGGED TABLE vx_bench AS SELECT g AS id, g * 7::int8 AS big, (g % 30000)::int2 AS small, "
        "'Articol ' || g AS name, (g * 1.25)::numeric(14,2) AS price, g::float8 / 3 AS ratio, "
        "date '2020-01-01' + (g % 3000) AS day, timestamp '2020-01-01' + g * interval '1 second' AS moment, "
        "md5(g::text) AS hash, (g % 2 = 0) AS flag FROM generate_series(1, 1000000) g; ANALYZE vx_bench;",
        true);

    const int rounds = 3;
    PsqlRun best;
    best.seconds = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const PsqlRun r = runPsql();
        if (r.seconds < best.seconds)
            best.seconds = r.seconds;
        best.peakKb = qMax(best.peakKb, r.peakKb);
        best.bytes = r.bytes;
    }

    double ours = 1e9;
    long ourPeakKb = 0;
    qint64 storeBytes = 0;
    int rows = 0;
    for (int i = 0; i < rounds; ++i) {
        TVexlDBSQLTable q;
        q.SetConnection(&c);
        q.SetSQL(QString::fromLatin1(Query));
        resetPeak();
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        q.Open();
        ours = qMin(ours, t.elapsed() / 1000.0);
        ourPeakKb = qMax(ourPeakKb, statusKb("VmHWM:") - before);
        storeBytes = q.Store()->memoryUsed();
        rows = q.RecordCount();
    }

    std::printf("rows: %d, columns: 10, raw text: %.1f MB\n", rows, best.bytes / 1e6);
    std::printf("psql COPY: %.3f s, peak %.1f MB\n", best.seconds, best.peakKb / 1024.0);
    std::printf("data set open: %.3f s, peak added %.1f MB, data set %.1f MB\n", ours, ourPeakKb / 1024.0, storeBytes / 1e6);
    std::printf("time ratio (data set / psql): %.2f (goal <= 1.5)\n", ours / best.seconds);
    std::printf("peak memory ratio (data set / psql): %.2f\n", double(ourPeakKb) / double(qMax(1L, best.peakKb)));
    std::printf("memory ratio (data set / raw text): %.2f (goal <= 3)\n", double(storeBytes) / double(best.bytes));
    c.ExecuteDirect("DROP TABLE IF EXISTS vx_bench", true);
    return 0;
}
