// One application object per test binary, the program's own, headless, with the desktop the program
// installs at start-up.
#include "NamedProperty.h"
#include "VexlApplication.h"
#include "WidgetDesktop.h"

#include <QApplication>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build: undefined behaviour is reported with its whole stack, whether the binary runs
// under ctest, for the test discovery or by hand.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

// Leaks that are not ours:
// - a failure that escapes an event handler is caught in the application's notify, above the
//   toolkit's own event delivery, whose libraries are built without exception cleanups: the weak
//   reference that delivery holds on its receiver is never released. That one counter block is all
//   such a failure leaves behind; any object lost with it is still reported on its own;
// - the browser window's engine keeps its singletons and fontconfig's caches until the process ends;
// - on a real X server the toolkit's desktop link keeps a D-Bus message buffer until the process ends.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    TVexlApplication app(argc, argv);
    InstallCoreWidgets();
    ::testing::InitGoogleTest(&argc, argv);
    // A property asked of an object by a name its class does not have fails the test that asked.
    SetNamedPropertyMissHandler([](const char *cls, const char *name, bool write) {
        ADD_FAILURE() << cls << (write ? " cannot take" : " has no") << " property " << name;
    });
    return RUN_ALL_TESTS();
}
