#pragma once
// The benchmarks' short mode (VX_BENCH_SHORT=1, as CTest runs them): fewer rounds and smaller sizes,
// so that a run takes seconds and shows only that the benchmark still runs and prints its figures. A
// shared or busy machine says nothing about the goals, so in the short mode a missed goal is printed
// but does not fail the run; a run that breaks (a side that fails, a wrong count, a crash) still does.
// The children a benchmark starts inherit the variable and measure the short sizes too.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

inline bool Short()
{
    static const bool on = [] {
        const char *v = std::getenv("VX_BENCH_SHORT");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

// The full run's value, or the short mode's.
template <class T>
T Sized(T full, T brief)
{
    return Short() ? brief : full;
}

// The exit code for whether the goals were met: always 0 in the short mode.
inline int GoalsExit(bool met)
{
    if (Short()) {
        std::printf("short mode (VX_BENCH_SHORT): figures only, goals not checked\n");
        std::fflush(stdout);
        return 0;
    }
    return met ? 0 : 1;
}

} // namespace bench
