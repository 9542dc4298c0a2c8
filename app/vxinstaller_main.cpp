// The installer's executable.
#include "InstallerMain.h"
#include "LaterModule.h"

#include "VexlApplication.h"

int main(int argc, char **argv)
{
    // The browser window's web engine, loaded later with its module, needs this before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Failures that escape an event handler reach the global handler that start-up sets.
    TVexlApplication app(argc, argv);
    InstallerStartUp();
    InstallWebView();
    const int code = InstallerMainBlock();
    InstallerShutDown();
    return code;
}
