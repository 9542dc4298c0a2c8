// The installer's executable.
#include "InstallerMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallerStartUp();
    const int code = InstallerMainBlock();
    InstallerShutDown();
    return code;
}
