// Scanning SQL texts of N distinct dollar tags that are never closed ("$t0$ $t1$ ..."), with the
// bodies entered as code (the autonomous-transaction rewrite's scan) and as plain dollar strings,
// and the rewrite itself. Each size is timed against the smallest one in the same run: a linear
// scan gives time ratios close to the ratios of the text lengths. Goal: each time ratio at most 1.5
// times its text ratio; exits 1 when one misses it. Each kind runs in five fresh processes (the kinds
// taking turns); in each, every size is warmed by one unmeasured run and then timed seven times, the
// sizes taking turns, its best time kept; the median of the processes' ratios is compared. The
// short mode (BenchMode.h): a tenth of the sizes, one process per kind, two timings.
#include "SqlText.h"

#include "AlternatedRuns.h"
#include "BenchMode.h"

#include <QTextStream>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

namespace {

QString unclosedTags(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("$t%1$ ").arg(i);
    return s;
}

// Processor time of this thread, in microseconds: the machine may be busy with other work.
qint64 threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Processor microseconds of one run.
template <class F>
qint64 timed(F work)
{
    const qint64 start = threadMicroseconds();
    work();
    return threadMicroseconds() - start;
}

const int Rounds = bench::Sized(5, 1);
const size_t Timings = bench::Sized(7, 2); // of each size in a process

} // namespace

int main(int argc, char **argv)
{
    // Freed memory stays with the process, so that each size runs on a warm heap and the figures
    // are the scanner's, not the system's handing out of fresh pages.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    const int scale = bench::Sized(1, 10);
    const int sizes[] = {10000 / scale, 30000 / scale, 100000 / scale};
    struct Kind {
        const char *name;
        qint64 (*run)(const QString &);
    };
    const Kind kinds[] = {
        {"ScanSql, bodies entered", [](const QString &s) { return timed([&] { ScanSql(s, true); }); }},
        {"ScanSql, plain", [](const QString &s) { return timed([&] { ScanSql(s, false); }); }},
        {"autonomous rewrite", [](const QString &s) {
             const QString text = QStringLiteral("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN ") + s + QStringLiteral("COMMIT; END;");
             return timed([&] {
                 QString t = text;
                 RewriteAutonomousTransaction(t);
             });
         }},
    };
    // A child: one kind, every size, the sizes taking turns seven times so that a busy moment of the
    // machine falls on all of them alike; the best time of each size on one line. One run of each
    // size first, the largest first, so that no size pays alone for the heap's first growth.
    constexpr size_t Sizes = std::size(sizes);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        const Kind &k = kinds[std::atoi(argv[2])];
        QString texts[Sizes];
        for (size_t i = 0; i < Sizes; ++i)
            texts[i] = unclosedTags(sizes[i]);
        for (size_t i = Sizes; i-- > 0;)
            k.run(texts[i]);
        qint64 best[Sizes];
        std::fill(std::begin(best), std::end(best), std::numeric_limits<qint64>::max());
        for (size_t round = 0; round < Timings; ++round)
            for (size_t j = 0; j < Sizes; ++j) {
                const size_t i = (j + round) % Sizes;
                best[i] = std::min(best[i], k.run(texts[i]));
            }
        for (size_t i = 0; i < Sizes; ++i)
            std::printf("%lld ", (long long)std::max<qint64>(best[i], 1));
        std::printf("\n");
        return 0;
    }
    // Fresh processes, the kinds taking turns; each process's ratios to its smallest size, and
    // their medians compared.
    const std::string self = bench::SelfPath();
    std::vector<std::vector<double>> runs[std::size(kinds)];
    for (int round = 0; round < Rounds; ++round)
        for (size_t k = 0; k < std::size(kinds); ++k)
            runs[k].push_back(bench::RunChild(self, {"--child", std::to_string(k)}));
    constexpr double Slack = 1.5;
    bool ok = true;
    QTextStream out(stdout);
    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
        out << kinds[kind].name << ":\n";
        const qsizetype baseChars = unclosedTags(sizes[0]).size();
        for (size_t i = 0; i < Sizes; ++i) {
            const int n = sizes[i];
            const QString text = unclosedTags(n);
            const qint64 us = qint64(bench::Median(bench::Column(runs[kind], i)));
            std::vector<double> ratios;
            for (const std::vector<double> &r : runs[kind])
                ratios.push_back(r.at(i) / r.at(0));
            const double ratio = bench::Median(ratios);
            out << "  " << qSetFieldWidth(7) << n << qSetFieldWidth(0) << " tags (" << text.size() / 1024 << " KB): "
                << qSetFieldWidth(8) << us << qSetFieldWidth(0) << " us, ratio "
                << QString::number(ratio, 'f', 2) << "x (tags " << n / sizes[0] << "x, text "
                << QString::number(double(text.size()) / double(baseChars), 'f', 2) << "x; goal <= "
                << QString::number(Slack * double(text.size()) / double(baseChars), 'f', 2) << "x)";
            const bool met = ratio <= Slack * double(text.size()) / double(baseChars);
            out << (met ? " ok\n" : " MISSED\n");
            ok = ok && met;
        }
    }
    return bench::GoalsExit(ok);
}
