#include "FuzzSupport.h"

#include "MessageDialog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir *scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vx_fuzz";
    static char *argv[] = {name, nullptr};
    // Never deleted: the fuzzer leaves through exit(), after which nothing may paint or measure.
    new QApplication(argc, argv);
    // A reader that warns must not wait for a person.
    SetMessageDialogHandler([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) { return int(mrOk); });
    scratch = new QTemporaryDir();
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
