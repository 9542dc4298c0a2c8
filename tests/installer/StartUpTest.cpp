// The program's start-up as the windows see it afterwards: the version the build gives it.
#include "DocValidation.h"
#include "InstallerMain.h"
#include "TestFolders.h"
#include "VexlVersionWnd.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

class StartUpTest : public ProgramFolderTest {};

// The start-up gives the application the build's version; the version window, opened as the document
// checks open it for a long text, reads the edition's name and that version in its header.
TEST_F(StartUpTest, TheVersionWindowReadsTheBuildsVersion)
{
    InstallerStartUp();
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(VX_EXPECTED_VERSION));
    QString header;
    QTimer::singleShot(0, [&header] {
        if (!VersionWindow)
            return;
        header = VersionWindow->LVer->text();
        VersionWindow->reject();
    });
    ShowValidationText(QStringLiteral("Master: ( DOC ) Nu ai completat campurile:\nData"), QStringLiteral("Atentie"), true);
    InstallerShutDown();
    EXPECT_EQ(header, QStringLiteral("VXEnterprise " VX_EXPECTED_VERSION));
}
