// One QApplication per test binary, headless, with the desktop the program installs at start-up.
#include "WidgetDesktop.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InstallCoreWidgets();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
