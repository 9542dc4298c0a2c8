// Start-up: from starting vxinstaller to the end of its login dialog's first paint, against a bare Qt
// dialog with the same four fields (user, password, server, OK) built by this program. Each run is a
// fresh process on the offscreen platform; the runs of the two are taken in pairs, each first in
// turn. Prints the median processor time of each to its first paint, the median of the pairs'
// ratios (goal: at most 1.3; exits 1 when missed), the median wall-clock times and the peak memory
// of each.
//
// The child says "painted" and the processor time it has used on standard output after its first
// paint (vxinstaller does so when VX_QUIT_AFTER_FIRST_PAINT is set), so the children's shutdown is
// not counted. The ratio is taken on processor time (loading the libraries, the program's own
// start-up and the paint): on a machine busy with other work the wall-clock time is mostly waiting
// for a turn on a processor, and it is printed beside only.
//
// Usage: vx_startup_bench [vxinstaller to measure]
// The short mode (BenchMode.h): three pairs.
#include "BenchMode.h"
#include "LaterModule.h"
#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
// Enough runs for steady medians on a busy machine.
const int Runs = bench::Sized(41, 3);
constexpr double Goal = 1.3;

// The baseline's child: the login's fields on a plain dialog of the same size, closed after its first paint.
int bareDialog(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Login"));
    dialog.setFixedSize(600, 370);
    auto *user = new QLineEdit(QStringLiteral("SYSTEM"), &dialog);
    user->setGeometry(76, 169, 163, 22);
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(76, 205, 163, 22);
    auto *server = new QLabel(QStringLiteral("SERVER_ADDR"), &dialog);
    server->setGeometry(245, 242, 300, 20);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(244, 203, 35, 25);
    password->setFocus();
    new TQuitAfterFirstPaint(&dialog);
    dialog.exec();
    return 0;
}

struct Run {
    double ms = 0;
    double cpuMs = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Starts the program, waits for its "painted" line and then for its end.
Run runOnce(const std::vector<std::string> &args, const std::vector<std::string> &env)
{
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The children's warnings would only clutter the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char *> argv, envp;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string seen;
    char buf[256];
    while (seen.find("painted") == std::string::npos || seen.find('\n', seen.find("painted")) == std::string::npos) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, size_t(n));
    }
    const auto painted = std::chrono::steady_clock::now();
    // Drain whatever else it writes so that it never blocks on a full pipe.
    while (read(out[0], buf, sizeof buf) > 0) {
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const size_t at = seen.find("painted ");
    run.ok = at != std::string::npos;
    if (run.ok)
        run.cpuMs = std::atof(seen.c_str() + at + 8) / 1000.0;
    run.ms = std::chrono::duration<double, std::milli>(painted - start).count();
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long medianKb(std::vector<long> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The children's environment: offscreen, and a configuration folder of their own.
std::vector<std::string> childEnvironment(const QString &configDir)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const char *s = *e;
        if (!std::strncmp(s, "QT_QPA_PLATFORM=", 16) || !std::strncmp(s, "XDG_CONFIG_HOME=", 16) ||
            !std::strncmp(s, "VX_QUIT_AFTER_FIRST_PAINT=", 26))
            continue;
        env.emplace_back(s);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.emplace_back("XDG_CONFIG_HOME=" + configDir.toStdString());
    env.emplace_back("VX_QUIT_AFTER_FIRST_PAINT=1");
    return env;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return bareDialog(argc, argv);

    // The installer measured is the build's own unless another one is named (an older build, say).
    // It runs from a program folder of its own, so that no settings beside it change what it does.
    const QString measured = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VX_INSTALLER_PATH);
    QTemporaryDir folder;
    const QString installer = folder.filePath(QStringLiteral("vxinstaller"));
    if (!folder.isValid() || !QFile::copy(measured, installer)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(measured));
        return 1;
    }
    // The module that the installer loads when a later window opens goes with it (an older build has none).
    const QString module = QFileInfo(measured).dir().filePath(QStringLiteral(VX_LATER_MODULE_FILE));
    if (QFile::exists(module) && !QFile::copy(module, folder.filePath(QStringLiteral(VX_LATER_MODULE_FILE)))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(module));
        return 1;
    }
    QDir(folder.path()).mkdir(QStringLiteral("config"));
    const std::vector<std::string> env = childEnvironment(folder.filePath(QStringLiteral("config")));
    const std::vector<std::string> bareArgs = {argv[0], "--bare"};
    const std::vector<std::string> installerArgs = {installer.toStdString()};

    // One run of each first, not counted: the files are in the page cache afterwards.
    runOnce(bareArgs, env);
    runOnce(installerArgs, env);
    std::vector<double> bareMs, installerMs, bareCpu, installerCpu;
    std::vector<long> bareKb, installerKb;
    std::vector<double> ratios;
    for (int i = 0; i < Runs; ++i) {
        // The two of a pair run one after the other, each first in turn; a pair's ratio is taken.
        Run b, v;
        if (i % 2 == 0) {
            b = runOnce(bareArgs, env);
            v = runOnce(installerArgs, env);
        } else {
            v = runOnce(installerArgs, env);
            b = runOnce(bareArgs, env);
        }
        if (!b.ok || !v.ok) {
            std::fprintf(stderr, "a run did not reach its first paint (bare %d, vxinstaller %d)\n", b.ok, v.ok);
            return 1;
        }
        bareMs.push_back(b.ms);
        installerMs.push_back(v.ms);
        bareCpu.push_back(b.cpuMs);
        installerCpu.push_back(v.cpuMs);
        bareKb.push_back(b.maxRssKb);
        installerKb.push_back(v.maxRssKb);
        ratios.push_back(v.cpuMs / b.cpuMs);
    }
    const auto range = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::to_string(int(v.front() + 0.5)) + "-" + std::to_string(int(v.back() + 0.5));
    };
    const double bare = median(bareCpu), vx = median(installerCpu);
    std::printf("runs: %d of each, fresh processes taking turns, offscreen; %s\n", Runs, qPrintable(measured));
    std::printf("bare Qt dialog : processor %6.1f ms (%s), wall %7.1f ms (%s), peak memory %6.1f MB\n", bare,
                range(bareCpu).c_str(), median(bareMs), range(bareMs).c_str(), medianKb(bareKb) / 1024.0);
    std::printf("vxinstaller    : processor %6.1f ms (%s), wall %7.1f ms (%s), peak memory %6.1f MB\n", vx,
                range(installerCpu).c_str(), median(installerMs), range(installerMs).c_str(), medianKb(installerKb) / 1024.0);
    const double ratio = median(ratios);
    std::printf("ratio (processor time to the first paint, median of the pairs' ratios): %.2f (goal <= %.1f) %s\n", ratio, Goal, ratio <= Goal ? "ok" : "MISSED");
    return bench::GoalsExit(ratio <= Goal);
}
