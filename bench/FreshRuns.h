#pragma once
// Fresh-process rounds for the benchmarks: the benchmark starts itself again once per side and
// round ("--side NAME"), the sides taking turns at going first, so that no side inherits the other's
// warm heap or caches and a busy moment of the machine falls on both alike. A child measures its
// side (after warming it up itself) and reports its figures as "figure KEY VALUE" lines; the parent
// gathers them and compares medians against goals.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace FreshRuns {

// The side this process measures ("--side NAME" on the command line); empty in the parent.
inline QString ChildSide(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--side") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

// A child's figure for the parent.
inline void Report(const char *key, double value)
{
    std::printf("figure %s %.9g\n", key, value);
    std::fflush(stdout);
}

using Figures = std::map<std::string, std::vector<double>>;

// Runs every side once per round in a fresh process, the order turning each round; adds what the
// children report to figures. False (with the reason on standard error) when a child fails.
inline bool Run(const QString &program, const QStringList &sides, int rounds, Figures &figures, int timeoutMs = 900000)
{
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < sides.size(); ++i) {
            const QString side = sides[(i + round) % sides.size()];
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(program, {QStringLiteral("--side"), side});
            if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                std::fprintf(stderr, "the %s side failed (exit %d)\n", qPrintable(side), child.exitCode());
                return false;
            }
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.trimmed().split(' ');
                if (parts.size() == 3 && parts[0] == "figure")
                    figures[parts[1].toStdString()].push_back(parts[2].toDouble());
            }
        }
    }
    return true;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the rounds' ratios of figure a to figure b: each round's two processes ran one after
// the other, so a change in the machine's load between rounds falls on both sides of a ratio.
inline double MedianOfRatios(const Figures &figures, const std::string &a, const std::string &b)
{
    const auto x = figures.find(a), y = figures.find(b);
    if (x == figures.end() || y == figures.end())
        return 0;
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(x->second.size(), y->second.size()); ++i)
        ratios.push_back(x->second[i] / y->second[i]);
    return Median(ratios);
}

// "median (lowest-highest)" of one figure, scaled (1e3 for seconds shown as milliseconds, say).
inline std::string Describe(const std::vector<double> &v, double scale = 1, int decimals = 1)
{
    if (v.empty())
        return "no figures";
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f (%.*f-%.*f)", decimals, Median(v) * scale, decimals, *lo * scale, decimals, *hi * scale);
    return buf;
}

// Prints a ratio beside its goal (at most goal); whether it is met.
inline bool Goal(const char *what, double ratio, double goal)
{
    const bool met = ratio <= goal;
    std::printf("%s: ratio %.2f (goal <= %.2f) %s\n", what, ratio, goal, met ? "ok" : "MISSED");
    return met;
}

} // namespace FreshRuns
