/*
 * Checks helpers for widgets: resize zones, numbered menu captions, a list of buttons, unique
 * component names, scaled pixels, grid fonts and the place of a popup menu. Several of them work
 * on state shared by the whole process, namely the component registry, the scaled pixel table and
 * the large font settings. The tests that change this state set it back before they end, since a
 * later test may rely on the starting values.
 */
#include "ControlHelpers.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ResizeHitTest, Zones)
{
    // The rectangle covers x 100 to 399 and y 200 to 223. Point (395, 210) is in the last 10
    // columns but below the top 8 rows and above the bottom 8, so it is the right edge and no
    // corner. A point outside counts as client area.
    const QRect r(100, 200, 300, 24); // zones 8 high, 10 wide
    struct {
        QPoint p;
        int code;
    } cases[] = {
        {{200, 205}, HTTOP},         {{101, 201}, HTTOPLEFT},     {{395, 201}, HTTOPRIGHT},
        {{101, 220}, HTBOTTOMLEFT},  {{395, 220}, HTBOTTOMRIGHT}, {{200, 220}, HTBOTTOM},
        {{395, 210}, HTRIGHT},       {{102, 210}, HTLEFT},        {{200, 210}, HTCLIENT},
        {{50, 50}, HTCLIENT},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResizeHitTestAt(r, c.p), c.code) << c.p.x() << "," << c.p.y();
    // A big control has 10-pixel zones.
    EXPECT_EQ(ResizeHitTestAt(QRect(0, 0, 300, 300), QPoint(150, 9)), HTTOP);
    // Row 9 is the last of the top zone and row 10 the first past it.
    EXPECT_EQ(ResizeHitTestAt(QRect(0, 0, 300, 300), QPoint(150, 10)), HTCLIENT);

    QWidget w;
    w.setGeometry(10, 10, 300, 24);
    // This form takes a point in screen coordinates, unlike ResizeHitTestAt, whose point shares
    // the rectangle's system.
    EXPECT_EQ(ResizeHitTest(&w, w.mapToGlobal(QPoint(100, 5))), HTTOP);
}

TEST(NumberMenuCaptions, NumbersTaggedLeavesRecursively)
{
    // The number comes from the dynamic property "Tag" and is padded to two places; an action
    // without it keeps its text.
    QMenu menu;
    QAction *seven = menu.addAction("Salvare");
    seven->setProperty("Tag", 7);
    QAction *untagged = menu.addAction("Iesire");
    QMenu *sub = menu.addMenu("Mai mult");
    QAction *twelve = sub->addAction("Export");
    twelve->setProperty("Tag", 12);
    NumberMenuCaptions(&menu);
    EXPECT_EQ(seven->text(), " 7 - Salvare");
    EXPECT_EQ(untagged->text(), "Iesire");
    EXPECT_EQ(twelve->text(), "12 - Export");
    // The helper does not notice an existing number, so a menu should go through it once.
    NumberMenuCaptions(&menu); // twice numbers twice
    EXPECT_EQ(seven->text(), " 7 -  7 - Salvare");
}

TEST(ButtonList, GrowsBySixteenAndAnswersOutOfRange)
{
    TVexlButtonList list;
    QPushButton buttons[17];
    for (int i = 0; i < 16; ++i)
        list.Add(&buttons[i], i % 2 == 0);
    EXPECT_EQ(list.Capacity(), 16);
    list.Add(&buttons[16], true);
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(list.Count(), 17);
    // Count() is one past the last index: the answer is null or false, not a failure.
    EXPECT_EQ(list.GetButton(list.Count()), nullptr);
    EXPECT_FALSE(list.GetEnabled(list.Count()));
    EXPECT_TRUE(list.GetEnabled(0));
    EXPECT_FALSE(list.GetEnabled(1));
    list.SetEnabled(1, true);
    EXPECT_TRUE(list.GetEnabled(1));
    // Deleting empties the slot without closing the gap, so the indexes of later buttons stay
    // valid.
    list.Delete(3);
    EXPECT_EQ(list.GetButton(3), nullptr);
    EXPECT_EQ(list.Count(), 17);
    EXPECT_EQ(list.GetButton(4), &buttons[4]);
}

TEST(ButtonList, ForgetsAButtonThatWasFreed)
{
    TVexlButtonList list;
    auto *b = new QPushButton;
    list.Add(b, true);
    // The list is not told; it has to notice the destruction by itself and not hand out a dangling
    // pointer.
    delete b;
    EXPECT_EQ(list.GetButton(0), nullptr);
}

TEST(UniqueGlobalComponentName, SkipsTakenNames)
{
    QObject a, b;
    a.setObjectName("FrmDoc");
    b.setObjectName("FrmDoc_1");
    RegisterGlobalComponent(&a);
    RegisterGlobalComponent(&b);
    EXPECT_EQ(UniqueGlobalComponentName("FrmDoc"), "FrmDoc_2");
    EXPECT_EQ(UniqueGlobalComponentName("FrmOther"), "FrmOther");
    UnregisterGlobalComponent(&a);
    // The plain name is free again and is preferred, although "FrmDoc_1" is still taken.
    EXPECT_EQ(UniqueGlobalComponentName("FrmDoc"), "FrmDoc");
    UnregisterGlobalComponent(&b);
}

TEST(ScaledPixels, StartAsIdentityAndScale)
{
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(ScaledPixel[i], i);
    SetScaledPixels(1.5);
    EXPECT_EQ(ScaledPixel[10], 15);
    // The factor applies to the original values, not to the scaled ones: 10 goes back to 10
    // instead of staying at 15.
    SetScaledPixels(1.0);
    EXPECT_EQ(ScaledPixel[10], 10);
}

TEST(GridFont, LargeFontsOnlyWhenOn)
{
    QFont f;
    f.setPointSize(12);
    // With large fonts off the size becomes 8, whatever the font had before.
    SetGridFontSize(f);
    EXPECT_EQ(f.pointSize(), 8);
    LargeFontMode = true;
    LargeFontSize = 10;
    SetGridFontSize(f);
    EXPECT_EQ(f.pointSize(), 10);
    LargeFontMode = false;
    LargeFontSize = 9;
}

TEST(PopupMenuBelow, PointIsUnderTheControl)
{
    QWidget parent;
    parent.setGeometry(0, 0, 400, 300);
    QWidget child(&parent);
    child.setGeometry(20, 30, 80, 25);
    // The point is the child's lower left corner: x 20, y 30 + 25 = 55.
    EXPECT_EQ(MenuPointBelow(&child), parent.mapToGlobal(QPoint(20, 55)));
}
