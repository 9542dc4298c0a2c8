// The action menu bar: the look it takes from its window, the colour rules of its buttons and
// entries, the painted entries, the items it shows and the translators' right click.
#include "ControlHelpers.h"
#include "Globals.h"
#include "TestFolders.h"
#include "VexlActionMenuBar.h"
#include "VexlDesignObj.h"
#include "VexlDrawText.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Colours, translation editing and the right click hook are process-wide, so set up and tear down
// both put them back. Each test here starts with module colours on and translation editing off,
// whatever an earlier test left behind.
class MenuBarTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateImageLibrary();
        UseModuleColors = true;
        TranslationEditMode = false;
    }
    void TearDown() override
    {
        UseModuleColors = true;
        TranslationEditMode = false;
        // The right click test installs a hook that would otherwise stay in place for the tests
        // that follow.
        SetEditControlTranslationHook(nullptr);
        ProgramFolderTest::TearDown();
    }
};

// Sits at namespace scope so that the hook lambda can write it without capturing anything.
QObject *g_editedControl = nullptr;

} // namespace

TEST_F(MenuBarTest, EachObjectTakesTheKindOfItsOwnerOrTheDataLook)
{
    // The bar's direct parent is a plain widget, so mService can only come from the window above
    // it. Children are declared after their parents throughout: they are destroyed first and
    // detach themselves, and no parent deletes a stack object.
    TVexlMainWnd service(nullptr, mService);
    QWidget page(&service);
    TVexlActionMainMenuBar onMain(&page);
    EXPECT_EQ(onMain.Kind, mService);
    EXPECT_EQ(onMain.Color, 0x727272);

    // There is no main window above this form, so the objects placed on it fall back to mDate.
    QWidget plainForm;
    TVexlActionMainMenuBar onPlain(&plainForm);
    EXPECT_EQ(onPlain.Kind, mDate);

    // The kind passes down a chain: window to bar, bar to popup, popup to item.
    TVexlCustomActionPopupMenu popup(&onMain);
    EXPECT_EQ(popup.Kind, mService);
    EXPECT_EQ(popup.Color, MenuLookOf(mService).SubMenuColor);
    TVexlCustomActionPopupMenu loose(&plainForm);
    EXPECT_EQ(loose.Kind, mDate);

    TVexlMenuItem item(&popup);
    EXPECT_EQ(item.Kind, mService);
    TVexlMenuItem looseItem(&plainForm);
    EXPECT_EQ(looseItem.Kind, mDate);

    TVexlCustomMenuButton button(&onMain);
    EXPECT_EQ(button.Kind, mService);
    EXPECT_EQ(button.Color, 0x000009);
    EXPECT_EQ(button.FMenuTrackingColor, clMenuTracking);
}

TEST_F(MenuBarTest, ButtonTextAndFrameRules)
{
    TMenuLook look;
    look.MainMenuSelFontColor = 0x112233;
    const TColor normal = 0x445566, tracking = clMenuTracking;
    struct Case {
        bool hot, pressed, module;
        TColor expected;
    };
    // Hot and pressed count alike. With module colours they give the look's selected font colour,
    // without them the tracking colour; a button in neither state keeps its normal colour in both
    // cases.
    const Case cases[] = {
        {false, false, true, normal},        {true, false, true, 0x112233},  {false, true, true, 0x112233},
        {true, false, false, tracking},      {false, true, false, tracking}, {false, false, false, normal},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuButtonTextColor(look, c.hot, c.pressed, normal, tracking, c.module), c.expected)
            << c.hot << c.pressed << c.module;

    // The first argument is required. After it, one of four is enough: the second true, the third
    // false, the fourth true or the fifth true. With true, false, true, false, false none of them
    // holds, so there is no line.
    EXPECT_TRUE(MenuButtonDrawsFrameLine(true, true, true, false, false));
    EXPECT_TRUE(MenuButtonDrawsFrameLine(true, false, false, false, false));
    EXPECT_TRUE(MenuButtonDrawsFrameLine(true, false, true, true, false));
    EXPECT_TRUE(MenuButtonDrawsFrameLine(true, false, true, false, true));
    EXPECT_FALSE(MenuButtonDrawsFrameLine(true, false, true, false, false));
    EXPECT_FALSE(MenuButtonDrawsFrameLine(false, true, false, true, true));
}

TEST_F(MenuBarTest, EntryPaintRules)
{
    // Each field gets its own colour, so a rule that reads the wrong field shows up in the
    // comparison.
    TMenuLook look;
    look.SubMenuColor = 0x101010;
    look.SubMenuSelColor = 0x202020;
    look.SubMenuFontColor = 0x303030;
    look.SubMenuSelFontColor = 0x404040;
    look.MainMenuSelFontColor = 0x505050;

    TMenuItemState s;
    s.Selected = true;
    TMenuItemPaint p = MenuItemPaintRules(look, s, true);
    EXPECT_EQ(p.Background, 0x202020);
    EXPECT_TRUE(p.ShrinkRight);
    EXPECT_TRUE(p.EdgeLines);
    EXPECT_EQ(p.Text, 0x404040);
    EXPECT_FALSE(p.Arrow);
    // Without module colours the selection background is clNavy and the look's 0x202020 is
    // ignored.
    EXPECT_EQ(MenuItemPaintRules(look, s, false).Background, clNavy);

    s.HasSubMenu = true;
    p = MenuItemPaintRules(look, s, true);
    EXPECT_TRUE(p.Arrow);
    // The arrow of a selected entry takes the main menu's selected font colour, not the submenu's
    // 0x404040.
    EXPECT_EQ(p.ArrowColor, 0x505050);

    // A disabled entry is written in the menu's own colours.
    TMenuItemState d;
    d.Enabled = false;
    EXPECT_EQ(MenuItemPaintRules(look, d, true).Text, 0x101010);
    // Selecting a disabled entry changes its text from 0x101010 to the selection colour 0x202020,
    // while the background stays as it was.
    d.Selected = true;
    p = MenuItemPaintRules(look, d, true);
    EXPECT_EQ(p.Text, 0x202020);
    EXPECT_EQ(p.Background, 0x101010) << "a disabled entry is not filled as selected";

    TMenuItemState u;
    u.Unused = true;
    EXPECT_EQ(MenuItemPaintRules(look, u, true).Background, HighLightColor(0x101010, 19));
    TMenuItemState t;
    t.Transparent = true;
    EXPECT_FALSE(MenuItemPaintRules(look, t, true).Fill);

    // The check outline and the glyph box take the colour opposite to the entry's background:
    // 0x202020 on an unselected entry, 0x101010 on a selected one.
    TMenuItemState c;
    c.Checked = true;
    p = MenuItemPaintRules(look, c, true);
    EXPECT_TRUE(p.CheckSquare);
    EXPECT_EQ(p.CheckOutline, 0x202020);
    EXPECT_TRUE(p.GlyphBox);
    EXPECT_EQ(p.GlyphBoxColor, 0x202020);
    c.Selected = true;
    p = MenuItemPaintRules(look, c, true);
    EXPECT_EQ(p.CheckOutline, 0x101010);
    EXPECT_EQ(p.GlyphBoxColor, 0x101010);
    // Unused outranks selected for the glyph box. Only the temporary sees this flag; p still holds
    // the selected, checked result that the separator check below reads.
    c.Unused = true;
    EXPECT_EQ(MenuItemPaintRules(look, c, true).GlyphBoxColor, clRed);
    EXPECT_EQ(p.SeparatorColor, ContrastColor(0x101010, 10, 2));

    // Just the first ampersand goes, so the second one stays in the drawn text. With the flag true
    // the caption is left whole.
    EXPECT_EQ(MenuItemDrawnCaption("&Fac&turi", false), "Fac&turi");
    EXPECT_EQ(MenuItemDrawnCaption("&Facturi", true), "&Facturi");
    // In a rectangle 19 wide and 20 high the tip lies at x 17, one column inside the last one, at
    // the middle row 10. The base lies 6 columns to the left and reaches 6 rows up and down.
    const QList<QPoint> pts = MenuArrowPoints(QRect(0, 0, 19, 20));
    EXPECT_EQ(pts, (QList<QPoint>{QPoint(11, 4), QPoint(17, 10), QPoint(11, 16)}));
}

TEST_F(MenuBarTest, SelectedEntryIsPaintedInTheSelectionColourWithoutItsLastColumn)
{
    TVexlMainWnd main(nullptr, mDate);
    TVexlActionMainMenuBar bar(&main);
    TVexlCustomActionPopupMenu popup(&bar);
    QAction a(QStringLiteral("Facturi"));
    QImage img(120, 24, QImage::Format_RGB32);
    // Magenta marks the pixels that the painting leaves alone.
    img.fill(Qt::magenta);
    {
        // The inner block ends the painter before the image is read or filled again.
        QPainter p(&img);
        popup.PaintEntry(p, &a, QRect(0, 0, 120, 24), true);
    }
    const TMenuLook look = MenuLookOf(mDate);
    EXPECT_EQ(FromQColor(img.pixelColor(100, 12)), ColorToRGB(look.SubMenuSelColor));
    // Column 119 is the last of 120 and keeps the marker, while row 0 carries the grey edge line
    // of a selected entry.
    EXPECT_EQ(img.pixelColor(119, 12), QColor(Qt::magenta));
    EXPECT_EQ(FromQColor(img.pixelColor(60, 0)), clGray);

    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        popup.PaintEntry(p, &a, QRect(0, 0, 120, 24), false);
    }
    // An unselected entry fills its whole width, the last column included.
    EXPECT_EQ(FromQColor(img.pixelColor(119, 12)), ColorToRGB(look.SubMenuColor));

    // A separator is one line of the contrast colour across the middle.
    QAction sep;
    sep.setSeparator(true);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        popup.PaintEntry(p, &sep, QRect(0, 0, 120, 24), false);
    }
    EXPECT_EQ(FromQColor(img.pixelColor(60, 12)), ColorToRGB(ContrastColor(look.SubMenuColor, 10, 2)));
}

TEST_F(MenuBarTest, BarShowsItsItemsAndFollowsTheirCaptions)
{
    TVexlActionManager manager;
    QAction *fact = manager.AddAction("actFacturi", "&Facturi");
    QAction *stoc = manager.AddAction("actStoc", "Stoc");
    int facturi = 0;
    QObject::connect(fact, &QAction::triggered, [&] { ++facturi; });
    TVexlActionBarItem *barItem = manager.AddActionBar();
    TVexlActionClientItem *vanzari = barItem->AddItem("&Vanzari");
    // The empty caption makes the item take the text of its action, "&Facturi".
    TVexlActionClientItem *sub = vanzari->AddItem(QString(), fact);
    vanzari->AddItem("-");
    // A hidden item keeps its place in the popup, which therefore counts three actions: the
    // command, the separator and this one.
    TVexlActionClientItem *hidden = vanzari->AddItem("Ascuns", stoc);
    hidden->SetVisible(false);
    barItem->AddItem("Iesire", stoc);

    QWidget form;
    TVexlActionMainMenuBar bar(&form);
    bar.SetActionClient(barItem);
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(bar.actions()[0]->text(), "&Vanzari");
    TVexlCustomActionPopupMenu *popup = bar.PopupOf(vanzari);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 3);
    EXPECT_EQ(sub->Caption(), "&Facturi");
    EXPECT_TRUE(popup->actions()[1]->isSeparator());
    EXPECT_FALSE(popup->actions()[2]->isVisible());
    EXPECT_NE(bar.ButtonOf(bar.actions()[1]), nullptr);

    // The shown action forwards its trigger to the manager's action, and follows that action's
    // enabled state in return.
    sub->Shown->trigger();
    EXPECT_EQ(facturi, 1);
    fact->setEnabled(false);
    EXPECT_FALSE(sub->Shown->isEnabled());

    // The bar picks up the new caption without being given its items again.
    vanzari->SetCaption("&Sales");
    EXPECT_EQ(bar.actions()[0]->text(), "&Sales");
    // The identity is the item's address as a decimal number, so it does not change with the
    // caption.
    EXPECT_EQ(vanzari->Identity(), QString::number(quintptr(vanzari)));

    QImage img(300, 30, QImage::Format_RGB32);
    bar.resize(300, 30);
    bar.render(&img); // paints without a look error
}

TEST_F(MenuBarTest, RightClickOpensTheTranslationEntryOnlyWhileTranslationsAreEdited)
{
    SetEditControlTranslationHook([](QObject *c) { g_editedControl = c; });
    QWidget form;
    TVexlActionMainMenuBar bar(&form);
    bar.resize(200, 24);
    const auto rightClick = [&] {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&bar, &e);
    };
    // The first click has the hook installed but editing off, so a null here proves that the mode
    // alone holds the call back.
    g_editedControl = nullptr;
    rightClick();
    EXPECT_EQ(g_editedControl, nullptr);
    TranslationEditMode = true;
    rightClick();
    EXPECT_EQ(g_editedControl, &bar);
}
