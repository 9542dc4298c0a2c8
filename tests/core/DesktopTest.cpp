// The base's desktop entry points: with the widget helpers' desktop they act on the application's
// cursor and windows; without one the base answers as a program without windows.
#include "AskFileName.h"
#include "Desktop.h"
#include "GlobalComponents.h"
#include "Globals.h"
#include "WidgetDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Switches the flag for one scope, also when an ASSERT leaves the test early. The destructor sets
// it to false rather than to its earlier value.
struct GuiFlag {
    explicit GuiFlag(bool on) { GuiApplication = on; }
    ~GuiFlag() { GuiApplication = false; }
};
} // namespace

TEST(Desktop, WaitCursorsAreTakenBackOneByOneOrAllAtOnce)
{
    // Wait cursors are refused unless this flag is on, as the end of the test shows.
    GuiFlag gui(true);
    ASSERT_TRUE(SetWaitCursor());
    ASSERT_TRUE(SetWaitCursor());
    // Fatal, because the shape is read through this pointer next.
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    RestoreCursor();
    EXPECT_TRUE(QApplication::overrideCursor());
    // One cursor is left from before, so two are stacked here and SetDefaultCursor has to remove
    // both.
    SetWaitCursor();
    SetDefaultCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    GuiApplication = false; // not interactive: no cursor at all
    EXPECT_FALSE(SetWaitCursor());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Desktop, TopLevelWindowsTakeNamesOnlyWhereThereIsADesktop)
{
    // The window is not shown or registered by hand; having an object name is enough to reserve
    // it, compared without case.
    QWidget window;
    window.setObjectName("FrmDesk");
    EXPECT_EQ(UniqueGlobalComponentName("frmdesk"), "frmdesk_1");

    // The desktop is shared by the process, so the installed one is kept here and put back at the
    // end.
    const TVexlDesktop saved = Desktop();
    SetDesktop({});
    // With the flag on, the refusals below come from the missing desktop and not from a program
    // that isn't interactive.
    GuiFlag gui(true);
    EXPECT_EQ(UniqueGlobalComponentName("FrmDesk"), "FrmDesk");
    EXPECT_FALSE(SetWaitCursor());
    EXPECT_EQ(ActiveDesktopForm(), nullptr);
    // A fixed size stands in when there is no screen to ask.
    EXPECT_EQ(DesktopScreenSize(), QSize(1024, 768));
    QString file = "Date.txt";
    EXPECT_FALSE(AskOpenFileName("Text|*.txt", file)); // no dialog to ask with: cancelled
    // A cancelled question leaves the caller's file name as it was.
    EXPECT_EQ(file, "Date.txt");
    SetDesktop(saved);
}

TEST(Desktop, TheFileDialogSpeaksRomanianOpensInTheGivenFolderAndListsItsPackagesInAnyCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two of the four names fit PGService*.zip when case is ignored. "Martor.zip" has the right
    // extension but the wrong beginning, so filtering by extension alone would show.
    for (const char *name : {"PGService.zip", "PGSERVICE2.ZIP", "note.txt", "Martor.zip"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // As the installer asks for its service package.
    const FileDialogSetup setup = MakeFileDialogSetup(QStringLiteral("SERVICE  |PGService*.zip"), dir.filePath("PGService.zip"), false);
    // The last argument of the setup chooses between opening and saving, which changes the label
    // of the accept button.
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(setup);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QStringLiteral("Cauta in:"));
    EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("Nume fisier:"));
    EXPECT_EQ(dialog->labelText(QFileDialog::FileType), QStringLiteral("Tip fisier:"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("&Deschide"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QStringLiteral("&Renunt"));
    EXPECT_EQ(MakeFileDialog(MakeFileDialogSetup(QStringLiteral("Text|*.txt"), dir.filePath("a.txt"), true))->labelText(QFileDialog::Accept),
              QStringLiteral("&Salveaza"));
    // The list shows both packages, whatever the case of their names, and nothing else.
    auto *model = dialog->findChild<QFileSystemModel *>();
    // Found among the dialog's children, so it needs Qt's own dialog; a null here would crash the
    // lines below.
    ASSERT_TRUE(model);
    const QModelIndex root = model->index(dir.path());
    QStringList listed;
    // The model reads the folder in the background and reports through events, so the loop keeps
    // processing them until two names appear. It gives up after 500 rounds of at most 10 ms, about
    // five seconds.
    for (int round = 0; round < 500 && listed.size() < 2; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The rows are gathered anew each round; names kept from the last one would be counted
        // twice.
        listed.clear();
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex i = model->index(r, 0, root);
            if (model->flags(i) & Qt::ItemIsEnabled) // filtered names are hidden or greyed out
                listed << model->fileName(i);
        }
    }
    // The model's own order is not what is tested. A plain sort puts capitals first, so
    // "PGSERVICE2.ZIP" precedes "PGService.zip".
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("PGSERVICE2.ZIP"), QStringLiteral("PGService.zip")}));
}
