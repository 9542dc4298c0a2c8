// The base's desktop entry points: with the widget helpers' desktop they act on the application's
// cursor and windows; without one the base answers as a program without windows.
#include "AskFileName.h"
#include "Desktop.h"
#include "GlobalComponents.h"
#include "Globals.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
struct GuiFlag {
    explicit GuiFlag(bool on) { GuiApplication = on; }
    ~GuiFlag() { GuiApplication = false; }
};
} // namespace

TEST(Desktop, WaitCursorsAreTakenBackOneByOneOrAllAtOnce)
{
    GuiFlag gui(true);
    ASSERT_TRUE(SetWaitCursor());
    ASSERT_TRUE(SetWaitCursor());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    RestoreCursor();
    EXPECT_TRUE(QApplication::overrideCursor());
    SetWaitCursor();
    SetDefaultCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    GuiApplication = false; // not interactive: no cursor at all
    EXPECT_FALSE(SetWaitCursor());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Desktop, TopLevelWindowsTakeNamesOnlyWhereThereIsADesktop)
{
    QWidget window;
    window.setObjectName("FrmDesk");
    EXPECT_EQ(UniqueGlobalComponentName("frmdesk"), "frmdesk_1");

    const TVexlDesktop saved = Desktop();
    SetDesktop({});
    GuiFlag gui(true);
    EXPECT_EQ(UniqueGlobalComponentName("FrmDesk"), "FrmDesk");
    EXPECT_FALSE(SetWaitCursor());
    EXPECT_EQ(ActiveDesktopForm(), nullptr);
    EXPECT_EQ(DesktopScreenSize(), QSize(1024, 768));
    QString file = "Date.txt";
    EXPECT_FALSE(AskOpenFileName("Text|*.txt", file)); // no dialog to ask with: cancelled
    EXPECT_EQ(file, "Date.txt");
    SetDesktop(saved);
}
