#pragma once
// Both sides of a benchmark run in fresh processes taking turns, so that neither inherits the other's
// freed pages, caches or warmed allocator. The program runs itself with a side's arguments; the child
// prints its figures as numbers on one line, the parent takes medians. Plain POSIX: no project code.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// Runs `self args...` and returns the numbers of the last line it printed; exits when the child fails.
inline std::vector<double> RunChild(const std::string &self, const std::vector<std::string> &args)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(self.c_str()));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string &a : args)
            line += ' ' + a;
        std::fprintf(stderr, "child run failed:%s\n%s\n", line.c_str(), out.c_str());
        std::exit(2);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    const size_t last = out.rfind('\n');
    std::istringstream in(last == std::string::npos ? out : out.substr(last + 1));
    std::vector<double> values;
    double v;
    while (in >> v)
        values.push_back(v);
    return values;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Column i of every run.
inline std::vector<double> Column(const std::vector<std::vector<double>> &runs, size_t i)
{
    std::vector<double> out;
    for (const auto &r : runs)
        out.push_back(i < r.size() ? r[i] : 0);
    return out;
}

// Prints the ratio beside its goal; false when it misses.
inline bool Report(const char *what, double ratio, double goal)
{
    const bool ok = ratio <= goal;
    std::printf("%-62s %7.3f  (goal <= %.3g) %s\n", what, ratio, goal, ok ? "ok" : "MISSED");
    std::fflush(stdout);
    return ok;
}

// CPU time of the calling thread in nanoseconds. Both sides of a timed region run on one thread; on
// a loaded machine their wall time is mostly the wait for a processor, which no code changes.
inline int64_t ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Where this program is, for running itself again.
inline std::string SelfPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        std::exit(2);
    return std::string(buf, size_t(n));
}

} // namespace bench
