#include "FuzzSupport.h"

#include "MessageDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir *scratch = nullptr;
}

// Fontconfig's caches, filled by Qt's font database at the first text measured, are never freed.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings (fonts without OpenType tables, runtime folder) would bury the fuzzer's own lines.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", msg.toUtf8().constData());
            std::abort();
        }
    });
    static int argc = 1;
    static char name[] = "vx_fuzz";
    static char *argv[] = {name, nullptr};
    // Never deleted: the fuzzer leaves through exit(), after which nothing may paint or measure.
    new QApplication(argc, argv);
    // A reader that warns must not wait for a person.
    SetMessageDialogHandler([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) { return int(mrOk); });
    // Settings files are saved through a synced temporary file: in memory that costs nothing.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    scratch = shm.isDir() && shm.isWritable() ? new QTemporaryDir(QStringLiteral("/dev/shm/vx_fuzz-XXXXXX")) : new QTemporaryDir();
    std::atexit([] { delete scratch; });
    return 0;
}

QString FuzzScratchFolder()
{
    return scratch->path();
}

void FuzzFail(const char *check, const QString &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", check, detail.toUtf8().constData());
    std::abort();
}
