// Scanning SQL texts of N distinct dollar tags that are never closed ("$t0$ $t1$ ..."), with the
// bodies entered as code (the autonomous-transaction rewrite's scan) and as plain dollar strings,
// and the rewrite itself. Each size is timed against the smallest one in the same run: a linear
// scan gives time ratios close to the ratios of the text lengths. Goal: each time ratio at most 1.5
// times its text ratio; exits 1 when one misses it. Every kind and size is measured in fresh
// processes (five of each, the sizes taking turns), each warmed by one unmeasured run and timed as
// the best of seven; the medians of the processes are compared.
#include "SqlText.h"

#include "AlternatedRuns.h"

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

// One unmeasured run, then the best of seven: the scan's own cost, without the moments when other
// work on the machine took the caches from it (the processes' medians are compared).
template <class F>
qint64 best(F work)
{
    work();
    qint64 us = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 7; ++round) {
        const qint64 start = threadMicroseconds();
        work();
        us = std::min(us, threadMicroseconds() - start);
    }
    return std::max<qint64>(us, 1);
}

constexpr int Rounds = 5;

} // namespace

int main(int argc, char **argv)
{
    // Freed memory stays with the process, so that each size runs on a warm heap and the figures
    // are the scanner's, not the system's handing out of fresh pages.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    const int sizes[] = {10000, 30000, 100000};
    struct Kind {
        const char *name;
        qint64 (*run)(const QString &);
    };
    const Kind kinds[] = {
        {"ScanSql, bodies entered", [](const QString &s) { return best([&] { ScanSql(s, true); }); }},
        {"ScanSql, plain", [](const QString &s) { return best([&] { ScanSql(s, false); }); }},
        {"autonomous rewrite", [](const QString &s) {
             const QString text = QStringLiteral("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN ") + s + QStringLiteral("COMMIT; END;");
             return best([&] {
                 QString t = text;
                 RewriteAutonomousTransaction(t);
             });
         }},
    };
    // A child: one kind, one size; its time on one line. One run of the largest size first, so
    // that no size pays alone for the heap's first growth.
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        const Kind &k = kinds[std::atoi(argv[2])];
        k.run(unclosedTags(sizes[std::size(sizes) - 1]));
        std::printf("%lld\n", (long long)k.run(unclosedTags(std::atoi(argv[3]))));
        return 0;
    }
    const std::string self = bench::SelfPath();
    std::vector<double> times[std::size(kinds)][std::size(sizes)];
    for (int round = 0; round < Rounds; ++round)
        for (size_t k = 0; k < std::size(kinds); ++k)
            for (size_t i = 0; i < std::size(sizes); ++i) {
                const size_t at = (i + size_t(round)) % std::size(sizes);
                times[k][at].push_back(bench::RunChild(self, {"--child", std::to_string(k), std::to_string(sizes[at])}).at(0));
            }
    constexpr double Slack = 1.5;
    bool ok = true;
    QTextStream out(stdout);
    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
        out << kinds[kind].name << ":\n";
        qint64 base = 0;
        qsizetype baseChars = 1;
        for (size_t i = 0; i < std::size(sizes); ++i) {
            const int n = sizes[i];
            const QString text = unclosedTags(n);
            const qint64 us = std::max<qint64>(qint64(bench::Median(times[kind][i])), 1);
            if (base == 0)
                base = us;
            if (base == us)
                baseChars = text.size();
            out << "  " << qSetFieldWidth(7) << n << qSetFieldWidth(0) << " tags (" << text.size() / 1024 << " KB): "
                << qSetFieldWidth(8) << us << qSetFieldWidth(0) << " us, ratio "
                << QString::number(double(us) / double(base), 'f', 2) << "x (tags " << n / sizes[0] << "x, text "
                << QString::number(double(text.size()) / double(baseChars), 'f', 2) << "x; goal <= "
                << QString::number(Slack * double(text.size()) / double(baseChars), 'f', 2) << "x)";
            const bool met = double(us) / double(base) <= Slack * double(text.size()) / double(baseChars);
            out << (met ? " ok\n" : " MISSED\n");
            ok = ok && met;
        }
    }
    return ok ? 0 : 1;
}
