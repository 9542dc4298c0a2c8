// The installer's executable.
#include "InstallerMain.h"
#include "LaterModule.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The browser window's web engine, loaded later with its module, needs this before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    InstallerStartUp();
    InstallWebView();
    const int code = InstallerMainBlock();
    InstallerShutDown();
    return code;
}
