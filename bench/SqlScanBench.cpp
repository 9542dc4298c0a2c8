// Scanning SQL texts of N distinct dollar tags that are never closed ("$t0$ $t1$ ..."), with the
// bodies entered as code (the autonomous-transaction rewrite's scan) and as plain dollar strings,
// and the rewrite itself. Each size is timed against the smallest one in the same run: a linear
// scan gives time ratios close to the ratios of the text lengths. Goal: each time ratio at most 1.5
// times its text ratio; exits 1 when one misses it.
#include "SqlText.h"

#include <QTextStream>

#include <algorithm>
#include <iterator>
#include <limits>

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

// Best of seven.
template <class F>
qint64 best(F work)
{
    qint64 us = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 7; ++round) {
        const qint64 start = threadMicroseconds();
        work();
        us = std::min(us, threadMicroseconds() - start);
    }
    return std::max<qint64>(us, 1);
}

} // namespace

int main()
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
    // One run of the largest size first, so that no size pays alone for the heap's first growth.
    for (const Kind &k : kinds)
        k.run(unclosedTags(sizes[std::size(sizes) - 1]));
    constexpr double Slack = 1.5;
    bool ok = true;
    QTextStream out(stdout);
    for (const Kind &k : kinds) {
        out << k.name << ":\n";
        qint64 base = 0;
        qsizetype baseChars = 1;
        for (const int n : sizes) {
            const QString text = unclosedTags(n);
            const qint64 us = k.run(text);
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
