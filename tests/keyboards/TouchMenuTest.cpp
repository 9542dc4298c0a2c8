// The touch menu: buttons from a menu with submenus, hidden, disabled and separator items left out,
// commands with and without actions, the placement, the form's growth, and PopupMenuBelow in test mode.
#include "KeysTestSupport.h"

#include "ControlHelpers.h"
#include "VexlMainWndActions.h"
#include "VexlForms.h"
#include "VexlTouchMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

namespace {

// Checks the touch menu, which turns a QMenu into a modal form of large buttons and runs the
// command of the one chosen. The sample menu here holds one item of each kind that matters: plain,
// separator, hidden, disabled, inside a submenu, and linked to a separate action. Its counters
// show which signal was fired and when. As with the keyboards, a step is queued with whenShown
// before the blocking ExecuteMenu; it finds the form with openTouchMenu and must close it by a
// button, a key or done().
struct Menu {
    QMenu menu;
    QAction *open, *hidden, *disabled, *print, *runAction;
    QAction command{QStringLiteral("linked")};
    int openClicks = 0, printClicks = 0, commandRuns = 0, runActionClicks = 0;
    Menu()
    {
        menu.setObjectName(QStringLiteral("PopupDoc"));
        open = menu.addAction(QStringLiteral("&Deschide"));
        open->setObjectName(QStringLiteral("MDeschide"));
        menu.addSeparator();
        hidden = menu.addAction(QStringLiteral("Ascuns"));
        hidden->setObjectName(QStringLiteral("MAscuns"));
        hidden->setVisible(false);
        disabled = menu.addAction(QStringLiteral("Inactiv"));
        disabled->setObjectName(QStringLiteral("MInactiv"));
        disabled->setEnabled(false);
        QMenu *sub = menu.addMenu(QStringLiteral("Rapoarte"));
        print = sub->addAction(QStringLiteral("&Tipareste"));
        print->setObjectName(QStringLiteral("MTipareste"));
        runAction = sub->addAction(QStringLiteral("Trimite"));
        runAction->setObjectName(QStringLiteral("MTrimite"));
        // Links the item to command. Pressing its button is expected to trigger command and not
        // the item itself, so the two have separate counters.
        SetButtonAction(runAction, &command);
        QObject::connect(open, &QAction::triggered, [this] { ++openClicks; });
        QObject::connect(print, &QAction::triggered, [this] { ++printClicks; });
        QObject::connect(runAction, &QAction::triggered, [this] { ++runActionClicks; });
        QObject::connect(&command, &QAction::triggered, [this] { ++commandRuns; });
    }
};

// ExecuteMenu is static and does not hand out its form, so the step looks for it among the
// top-level windows. Only a visible one counts, since a closed form from an earlier call may still
// exist. Returns null when no menu is open.
TFrmTouchMenu *openTouchMenu()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TFrmTouchMenu *>(w))
            if (f->isVisible())
                return f;
    return nullptr;
}

} // namespace

TEST_F(KeysTest, TouchMenuButtonsFollowTheMenu)
{
    Menu m;
    QStringList captions, names;
    // Starts as true and is joined with each button, so one button that is not bold turns it
    // false. An empty menu would leave it true, but the caption list catches that.
    bool bold = true;
    QString caption;
    whenShown([&] {
        TFrmTouchMenu *f = openTouchMenu();
        ASSERT_NE(f, nullptr);
        caption = f->Caption();
        for (TVexlTouchButton *b : f->Buttons()) {
            captions << b->Caption();
            names << b->objectName();
            bold = bold && b->IsBold();
        }
        // Ends the loop without choosing anything, so all the counters have to stay at 0.
        f->done(mrCancel);
    });
    EXPECT_EQ(TFrmTouchMenu::ExecuteMenu(10, 10, &m.menu), mrCancel);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Alege:")));
    // The separator, hidden and disabled items give no button. Items of a submenu are set in the
    // same flat list with the submenu's title in front, and the "&" of the shortcut letter is
    // dropped.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Deschide"), QStringLiteral("Rapoarte - Tipareste"),
                                     QStringLiteral("Rapoarte - Trimite")}));
    // The numbers count the buttons made, not the menu's items, so the items left out leave no
    // gaps.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Touch1"), QStringLiteral("Touch2"), QStringLiteral("Touch3")}));
    EXPECT_TRUE(bold);
    EXPECT_EQ(m.openClicks + m.printClicks + m.commandRuns, 0);
}

TEST_F(KeysTest, TouchMenuRunsTheChosenCommand)
{
    Menu m;
    // Starts at -1 so that a step that never ran cannot pass for the expected 0.
    int printsWhileOpen = -1;
    whenShown([&] {
        TFrmTouchMenu *f = openTouchMenu();
        // Index 1 is the first item of the submenu, as the left-out items have no place in the
        // list.
        f->Buttons().at(1)->Click();
        printsWhileOpen = m.printClicks;
    });
    EXPECT_EQ(TFrmTouchMenu::ExecuteMenu(10, 10, &m.menu), mrOk);
    // The item without an action is clicked after the form has closed.
    EXPECT_EQ(printsWhileOpen, 0);
    EXPECT_EQ(m.printClicks, 1);
    EXPECT_EQ(m.openClicks, 0);

    int runsWhileOpen = -1;
    whenShown([&] {
        openTouchMenu()->Buttons().at(2)->Click();
        runsWhileOpen = m.commandRuns;
    });
    EXPECT_EQ(TFrmTouchMenu::ExecuteMenu(10, 10, &m.menu), mrOk);
    // The item with an action runs the action when its button is pressed, and nothing else runs.
    EXPECT_EQ(runsWhileOpen, 1);
    EXPECT_EQ(m.commandRuns, 1);
    EXPECT_EQ(m.runActionClicks, 0);
    // Still 1 from the first opening: both parts use the same menu, so a second click on that item
    // would show here.
    EXPECT_EQ(m.printClicks, 1);
}

TEST_F(KeysTest, TouchMenuItemsWithoutNamesRunTheirOwnCommand)
{
    // Neither item has an object name. If the chosen item were looked up by name, both would match
    // the same empty one and "Unu" could run instead of "Doi".
    QMenu menu;
    int first = 0, second = 0;
    QObject::connect(menu.addAction(QStringLiteral("Unu")), &QAction::triggered, [&] { ++first; });
    QObject::connect(menu.addAction(QStringLiteral("Doi")), &QAction::triggered, [&] { ++second; });
    whenShown([&] { openTouchMenu()->Buttons().at(1)->Click(); });
    TFrmTouchMenu::ExecuteMenu(0, 0, &menu);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The commands take the focus in the order of their items: the first one has it when the menu opens,
// Tab goes to the next, and Enter or Space chooses the focused one.
TEST_F(KeysTest, TouchMenuCommandsAreChosenWithTheKeys)
{
    QMenu menu;
    int unu = 0, doi = 0, trei = 0;
    QObject::connect(menu.addAction(QStringLiteral("Unu")), &QAction::triggered, [&] { ++unu; });
    // The separator and the hidden item stand between the first two commands, so one Tab has to
    // pass over both.
    menu.addSeparator();
    menu.addAction(QStringLiteral("Ascuns"))->setVisible(false);
    QObject::connect(menu.addAction(QStringLiteral("Doi")), &QAction::triggered, [&] { ++doi; });
    QObject::connect(menu.addAction(QStringLiteral("Trei")), &QAction::triggered, [&] { ++trei; });
    QStringList focused;
    // Writes "-" when the focus is on no touch button, so a wrong focus shows up in the list
    // compared below and does not crash the step.
    const auto focusedCaption = [&] {
        auto *b = qobject_cast<TVexlTouchButton *>(QApplication::focusWidget());
        focused << (b ? b->Caption() : QStringLiteral("-"));
    };
    whenShown([&] {
        TFrmTouchMenu *f = openTouchMenu();
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        // There is no reliable focus widget until the window is active, and the key clicks below
        // need one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        focusedCaption();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focusedCaption();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(TFrmTouchMenu::ExecuteMenu(10, 10, &menu), mrOk);
    EXPECT_EQ(focused, (QStringList{QStringLiteral("Unu"), QStringLiteral("Doi")}));
    EXPECT_EQ(doi, 1);
    EXPECT_EQ(unu + trei, 0);

    // A new opening starts at the first command again, whatever was focused last time: two Tabs
    // from "Unu" reach "Trei".
    whenShown([&] {
        TFrmTouchMenu *f = openTouchMenu();
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    EXPECT_EQ(TFrmTouchMenu::ExecuteMenu(10, 10, &menu), mrOk);
    EXPECT_EQ(trei, 1);
    EXPECT_EQ(unu, 0);
}

TEST_F(KeysTest, TouchMenuPlacementAndGrowth)
{
    QMenu menu;
    for (int i = 0; i < 12; ++i)
        menu.addAction(QStringLiteral("Comanda %1").arg(i))->setObjectName(QStringLiteral("M%1").arg(i));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect shown;
    int panelH = 0, buttonH = 0;
    whenShown([&] {
        TFrmTouchMenu *f = openTouchMenu();
        shown = f->geometry();
        panelH = f->PBut->height();
        buttonH = f->Buttons().first()->height();
        f->done(mrCancel);
    });
    // The position lies outside the screen on two sides at once. On a screen 1920 wide, a form 300
    // wide asked for at 1870 has to start at 1620.
    TFrmTouchMenu::ExecuteMenu(screen.width() - 50, -40, &menu);
    // Above the screen: top 0; past the right edge: moved left to end there.
    EXPECT_EQ(shown.top(), 0);
    EXPECT_EQ(shown.left() + shown.width(), screen.width());
    // Twelve buttons of at least 40 made the form grow; each takes its share of the panel.
    EXPECT_GE(panelH, qMin(12 * 40, screen.height() - 100));
    // Integer division, so a panel 480 high gives buttons of exactly 40, and a remainder would
    // stay unused at the bottom.
    EXPECT_EQ(buttonH, (panelH) / 12);
}

TEST_F(KeysTest, PopupMenuBelowShowsTheTouchMenuInTestMode)
{
    InstallTouchMenu();
    Menu m;
    TVexlForm owner;
    owner.resize(200, 100);
    owner.show();
    // The menu is asked for relative to this child control, so the control needs a parent form
    // that is shown.
    QWidget control(&owner);
    control.setGeometry(10, 20, 50, 10);
    // Set only around the call, which blocks until the step has chosen the first button.
    TestMode = true;
    bool touchShown = false;
    whenShown([&] {
        TFrmTouchMenu *f = openTouchMenu();
        touchShown = f != nullptr;
        if (f)
            f->Buttons().at(0)->Click();
    });
    PopupMenuBelow(&control, &m.menu);
    TestMode = false;
    // The hook is global, so it is taken out again before other tests open menus.
    SetTouchMenuHook(nullptr);
    EXPECT_TRUE(touchShown);
    EXPECT_EQ(m.openClicks, 1);
}
