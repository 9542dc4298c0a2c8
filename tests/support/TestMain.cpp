// One QApplication per test binary, headless.
#include <QApplication>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build: undefined behaviour is reported with its whole stack, whether the binary runs
// under ctest, for the test discovery or by hand.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
