// What a main window does with its menus: designed captions and their translation, the menu trees
// built from its action bars, the side tree switch with its saved state, the look of its bars, the
// speed-button panels and the developers' checking marks.
#include "Globals.h"
#include "IniFile.h"
#include "PgActions.h"
#include "TestFolders.h"
#include "TranslationStore.h"
#include "ViewOptions.h"
#include "VexlActionMenuBar.h"
#include "VexlButtons.h"
#include "VexlDesignObj.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlMainWndActions.h"
#include "VexlMenuTree.h"
#include "VexlTabCtrl32.h"

#include "VexlTreeView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A main window with two menu pages, each with its bar.
class TestMainWnd : public TVexlMainWnd {
public:
    // Builds the fixed menu that the tests' expected captions and counts refer to: page "Vanzari"
    // with nested, separator and hidden items, and page "Stocuri" with one direct command. Adding,
    // renaming or reordering an item here changes what the tree tests must expect. EnsureLoaded
    // comes last, when the bars are already attached to their pages.
    explicit TestMainWnd(TVexlModuleKind kind = mDate) : TVexlMainWnd(nullptr, kind)
    {
        setObjectName("FrmMainTest");
        manager = new TVexlActionManager(this);
        manager->setObjectName("MainActions");
        // The last argument ends up as the action's tag: the lists window test finds actFacturi
        // through the key "[12]".
        actFacturi = manager->AddAction("actFacturi", "&Facturi", 12);
        actStoc = manager->AddAction("actStoc", "Stoc...", 13);
        tabs = new TVexlMenuTabCtrl32(this);
        tabs->setGeometry(0, 50, 1000, 80);
        page1 = new TVexlTabSheet(tabs);
        page1->SetCaption("Vanzari");
        page2 = new TVexlTabSheet(tabs);
        page2->SetCaption("Stocuri");

        TVexlActionBarItem *b1 = manager->AddActionBar();
        vanzari = b1->AddItem("&Documente");
        // This item repeats its action's caption, whereas the items on actStoc ("Fise", "Ascuns",
        // "Stoc curent") differ from "Stoc...". The translation and lexicon tests depend on that
        // difference.
        subFacturi = vanzari->AddItem("&Facturi", actFacturi);
        vanzari->AddItem("-");
        rapoarte = vanzari->AddItem("Rapoarte");
        fise = rapoarte->AddItem("Fise", actStoc);
        ascuns = vanzari->AddItem("Ascuns", actStoc);
        ascuns->SetVisible(false);
        TVexlActionBarItem *b2 = manager->AddActionBar();
        b2->AddItem("Stoc curent", actStoc);
        bar1 = new TVexlActionMainMenuBar(page1);
        bar1->SetActionClient(b1);
        bar2 = new TVexlActionMainMenuBar(page2);
        bar2->SetActionClient(b2);
        EnsureLoaded();
    }
    QAction *GetActionByName(const QString &name) override { return manager->findChild<QAction *>(name); }
    // The first action with the tag wins. An action without a "Tag" property reads as 0, so asking
    // for 0 can return an untagged action rather than null.
    QAction *GetActionByTag(int tag) override
    {
        for (QAction *a : manager->Actions())
            if (a->property("Tag").toInt() == tag)
                return a;
        return nullptr;
    }
    // The base runs first, then the test's own controls replace whatever it put in these fields.
    // FBMenu becomes null unless menuButton was set before this call.
    void InitVariables() override
    {
        TVexlMainWnd::InitVariables();
        FMenuTabCtrl = tabs;
        FBMenu = menuButton;
    }

    TVexlActionManager *manager;
    QAction *actFacturi, *actStoc;
    TVexlMenuTabCtrl32 *tabs;
    TVexlTabSheet *page1, *page2;
    TVexlActionClientItem *vanzari, *subFacturi, *rapoarte, *fise, *ascuns;
    TVexlActionMainMenuBar *bar1, *bar2;
    QToolButton *menuButton = nullptr;
};

// Gives each test the same process-wide settings: screen size, language, translation and developer
// switches. SetUp assigns them anew, so a test may change them freely without affecting the next
// one in this fixture.
class MainWndActionsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateImageLibrary();
        TVexlMainWnd::ScreenOverride = QRect(0, 0, 1280, 1024);
        TranslationActive = false;
        TranslationEditMode = false;
        CurrentLanguage = "RO";
        DeveloperQaMode = false;
        EditionType = 3;
    }
    void TearDown() override
    {
        TVexlMainWnd::ScreenOverride = QRect();
        TranslationActive = false;
        CurrentLanguage = "RO";
        DeveloperQaMode = false;
        // Tests that need options allocate them and leave the freeing to this point. Their windows
        // are locals and already gone by now, so a window still has its options while it closes.
        delete OptionsObject;
        OptionsObject = nullptr;
        ProgramFolderTest::TearDown();
    }

    // Writes a translation store of (key, property number, value) rows to
    // Multilang/<language>/<name>.FDS. The name has to equal the window's object name, here
    // "FrmMainTest", and the file must exist before the pass that reads it.
    void writeStore(const QString &language, const QString &name, const QList<std::tuple<QString, int, QString>> &rows)
    {
        QDir().mkpath(exePath("Multilang/" + language));
        TVexlXMLControlWriterT w;
        w.SetFileName(exePath("Multilang/" + language + "/" + name + ".FDS"));
        for (const auto &[k, p, v] : rows)
            w.WriteProperty(k, p, v);
        w.Flush();
    }
    // The main window's design with the button that opens the side tree.
    static void applyDesignWithMenuButton(TestMainWnd &w)
    {
        // The button has to exist before InitVariables, which copies the pointer into FBMenu.
        // ApplyDesign comes after both because it may open the side tree and press that button.
        w.menuButton = new QToolButton(&w);
        w.InitVariables();
        w.ApplyDesign(true);
    }
    // Captions of the direct children in tree order; grandchildren are left out, so "Fise" does
    // not show up in the list for "Documente".
    static QStringList texts(QTreeWidgetItem *parent)
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }
};

} // namespace

TEST_F(MainWndActionsTest, InRomanianNothingIsTranslatedButCaptionsAndButtonsAreRecorded)
{
    TestMainWnd w;
    auto *b = new QPushButton("Start", &w);
    b->setObjectName("BStart");
    // A decoy row: it would turn "Documente" into "Altceva" if the store were applied, which the
    // unchanged caption below rules out.
    writeStore("RO", "FrmMainTest", {{"Item.Documente", 1, "Altceva"}});
    w.GetButtons();
    EXPECT_FALSE(w.PrimaData);
    EXPECT_EQ(w.MainActionManager, w.manager);
    EXPECT_EQ(w.MenuOrigCaption(w.vanzari), "Documente");
    // Original captions are kept as "identity=caption" with the "&" removed, so "&Facturi" is
    // recorded as "Facturi" while the item itself keeps its "&".
    EXPECT_TRUE(w.MenuOrigItems.contains(w.subFacturi->Identity() + "=Facturi"));
    EXPECT_EQ(w.vanzari->Caption(), "&Documente");
    EXPECT_EQ(w.Botoane.Count(), 1);
    // With translation off the caller's default comes back, not the action's own text "&Facturi".
    EXPECT_EQ(w.GetCaptionFromAction(w.actFacturi, "implicit"), "implicit");
    // The first pass runs once.
    w.GetButtons();
    EXPECT_EQ(w.Botoane.Count(), 1);
}

TEST_F(MainWndActionsTest, ItemsTakeTheirStoredTranslationAndSubItemsFollowTheirActions)
{
    TranslationActive = true;
    CurrentLanguage = "EN";
    // Item rows are keyed by "Item." plus the designed caption without "&", action rows by the
    // action's name. "Facturi" has both kinds on purpose, to show that the item row is not applied
    // to an item that shares its action's caption.
    writeStore("EN", "FrmMainTest", {{"Item.Documente", 1, "Documents"},
                                     {"Item.Facturi", 1, "Invoices (item)"},
                                     {"actFacturi", 1, "&Invoices"},
                                     {"Item.Rapoarte", 1, "Reports"}});
    TestMainWnd w;
    w.SolveComponents(true, nullptr);
    EXPECT_EQ(w.vanzari->Caption(), "Documents");
    EXPECT_EQ(w.rapoarte->Caption(), "Reports");
    EXPECT_EQ(w.actFacturi->text(), "&Invoices");
    EXPECT_EQ(w.subFacturi->Caption(), "&Facturi") << "a sub-item showing its action's caption is the action's";
    // Without a stored row an item keeps its designed caption, "&" removed.
    EXPECT_EQ(w.fise->Caption(), "Fise");
    EXPECT_EQ(w.GetCaptionFromAction(w.actFacturi, "implicit"), "&Invoices");
    // A second pass keeps the designed captions, not the translated ones.
    w.SolveComponents(true, nullptr);
    EXPECT_EQ(w.MenuOrigCaption(w.vanzari), "Documente");
}

// The tree is built from the tab pages: page captions in capitals, item captions without "&",
// separators and hidden items dropped. A command's node carries its action and a submenu's node
// carries null, which is how the two are told apart.
TEST_F(MainWndActionsTest, MenuTreeHoldsPagesItemsAndVisibleCommands)
{
    TestMainWnd w;
    w.SolveComponents(true, nullptr);
    QTreeWidget tree;
    w.MakeMenuTree(&tree);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "VANZARI");
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "STOCURI");
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    QTreeWidgetItem *doc = tree.topLevelItem(0)->child(0);
    EXPECT_EQ(doc->text(0), "Documente");
    EXPECT_EQ(texts(doc), (QStringList{"Facturi", "Rapoarte"}));
    EXPECT_EQ(MenuNodeData(doc->child(0)), w.actFacturi);
    EXPECT_EQ(MenuNodeData(doc->child(1)), nullptr);
    EXPECT_EQ(MenuNodeData(doc->child(1)->child(0)), w.actStoc);
    // "Stoc curent" sits directly on its bar, so its node is a command at the first level under
    // the page.
    EXPECT_EQ(MenuNodeData(tree.topLevelItem(1)->child(0)), w.actStoc);

    // Without an action manager there is no tree.
    TVexlMainWnd bare(nullptr, mDate);
    QTreeWidget empty;
    bare.MakeMenuTree(&empty);
    EXPECT_EQ(empty.topLevelItemCount(), 0);
}

// Unlike the menu tree, the lexicon tree keeps page captions as designed, includes hidden items,
// and its nodes carry the menu item instead of the action.
TEST_F(MainWndActionsTest, LexiconTreeLeavesActionCaptionsToTheirActionsWhileTranslating)
{
    TestMainWnd w;
    w.SolveComponents(true, nullptr);
    QTreeWidget plain;
    w.MakeMenuTreeLexicon(&plain);
    ASSERT_EQ(plain.topLevelItemCount(), 2);
    EXPECT_EQ(plain.topLevelItem(0)->text(0), "Vanzari");
    QTreeWidgetItem *doc = plain.topLevelItem(0)->child(0);
    EXPECT_EQ(MenuNodeData(doc), w.vanzari);
    EXPECT_EQ(texts(doc), (QStringList{"Facturi", "Rapoarte", "Ascuns"}));

    TranslationEditMode = true;
    w.subFacturi->AddItem("Facturi externe"); // the item's own sub-items move to the top
    QTreeWidget editing;
    w.MakeMenuTreeLexicon(&editing);
    doc = editing.topLevelItem(0)->child(0);
    // "Facturi" is gone because its caption is its action's, while "Ascuns" stays although it has
    // an action too, since "Ascuns" differs from "Stoc...".
    EXPECT_EQ(texts(doc), (QStringList{"Rapoarte", "Ascuns"}));
    ASSERT_EQ(editing.topLevelItemCount(), 3);
    // The moved sub-item is a top-level node at index 1, between the two pages, which makes three
    // with them.
    EXPECT_EQ(editing.topLevelItem(1)->text(0), "Facturi externe");
}

TEST_F(MainWndActionsTest, SideTreeOpensByItselfOnlyOnWideScreensAndSavesItsStateOnce)
{
    OptionsObject = new TOptObj();
    // The value 2 asks for the side tree; releasing the button further down turns it into 1. The
    // screen's shape can still prevent the tree from opening: 1280/1024 is 1.25, 1920/1080 about
    // 1.78.
    OptionsObject->TipMenuD = 2;
    {
        TestMainWnd w;
        applyDesignWithMenuButton(w);
        EXPECT_EQ(w.MenuTreeHolder, nullptr) << "1280 x 1024 is too square";
        EXPECT_FALSE(w.menuButton->isChecked());
    }
    TVexlMainWnd::ScreenOverride = QRect(0, 0, 1920, 1080);
    {
        TestMainWnd w;
        applyDesignWithMenuButton(w);
        ASSERT_NE(w.MenuTreeHolder, nullptr);
        EXPECT_TRUE(w.menuButton->isChecked());
        // isHidden is used because the window is never shown: isVisible would be false for the
        // tabs in either case and prove nothing.
        EXPECT_TRUE(w.tabs->isHidden());
        EXPECT_EQ(w.PMenuTree, w.MenuTreeHolder->PMenuTree);
        EXPECT_EQ(w.MenuTreeHolder->PMenuTree->parentWidget(), &w);
        EXPECT_EQ(w.MenuTreeHolder->MenuTree->topLevelItemCount(), 2);
        EXPECT_EQ(w.GetChildrenLeft(), w.PMenuTree->x() + w.PMenuTree->width() + 4);
        w.MenuTreeHolder->MenuTree->topLevelItem(1)->setExpanded(true);
        // Expanding a node writes nothing yet; the state reaches the file when the window is
        // destroyed at the end of this block.
        EXPECT_FALSE(QFileInfo::exists(exePath("VXLMenuDate_3.ini")));
    }
    // Closing the window saved the tree.
    IniFile ini(exePath("VXLMenuDate_3.ini"));
    // The node's capitalised caption is the key, and "1" stands for the node expanded above.
    EXPECT_EQ(ini.readString("VisibleNodes", "STOCURI"), "1");

    // Releasing the button saves, frees the tree and shows the tabs again.
    QFile::remove(exePath("VXLMenuDate_3.ini"));
    TestMainWnd w;
    applyDesignWithMenuButton(w);
    ASSERT_NE(w.MenuTreeHolder, nullptr);
    // setChecked does not emit clicked, so the handler is called by hand, after the state it acts
    // on has changed.
    w.menuButton->setChecked(false);
    w.BMenuClick();
    EXPECT_EQ(w.MenuTreeHolder, nullptr);
    EXPECT_EQ(w.PMenuTree, nullptr);
    EXPECT_FALSE(w.tabs->isHidden());
    EXPECT_EQ(OptionsObject->TipMenuD, 1);
    EXPECT_TRUE(QFileInfo::exists(exePath("VXLMenuDate_3.ini")));
    EXPECT_TRUE(ScreenTooSquareForSideTree(1280, 1024));
    EXPECT_FALSE(ScreenTooSquareForSideTree(1920, 1080));
}

TEST_F(MainWndActionsTest, ALongMenuCaptionInTheSideTreeCanBeScrolledTo)
{
    OptionsObject = new TOptObj();
    OptionsObject->TipMenuD = 2;
    TVexlMainWnd::ScreenOverride = QRect(0, 0, 1920, 1080);
    TestMainWnd w;
    const QString longCaption = QStringLiteral("Situatia detaliata a facturilor emise si neincasate pe clienti si agenti");
    // Added before the design is applied, because the side tree is filled from the menu at that
    // moment.
    w.vanzari->AddItem(longCaption, w.actFacturi);
    applyDesignWithMenuButton(w);
    ASSERT_NE(w.MenuTreeHolder, nullptr);
    w.show();
    TVexlTreeView *tree = w.MenuTreeHolder->MenuTree;
    // Panel and tree are both narrowed to 150 pixels, less than the caption needs. The events
    // processed afterwards let the pending layout settle, so the scroll bar's range is up to date
    // when it is read.
    w.MenuTreeHolder->PMenuTree->resize(150, w.MenuTreeHolder->PMenuTree->height());
    tree->resize(150, tree->height());
    tree->expandAll();
    QApplication::processEvents();
    QScrollBar *bar = tree->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the caption is wider than the tree";
    // Moves the bar the way a user's action does, emitting actionTriggered, which a plain setValue
    // would not.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(tree->Ox, bar->maximum());
    // The caption's end is drawn inside the tree now.
    QRect drawn;
    tree->AfterNodeDrawn = [&](QTreeWidgetItem *node, const QRect &r) {
        if (node->text(0) == longCaption)
            drawn = r;
    };
    // Rendering into an image paints at once, so the callback has filled the rectangle by the next
    // line. It stays null if the long node was not painted at all.
    QImage img(tree->viewport()->size(), QImage::Format_ARGB32);
    tree->viewport()->render(&img);
    // The callback holds a reference to a local that dies before the window does, so it must be
    // detached before a later paint could call it.
    tree->AfterNodeDrawn = nullptr;
    ASSERT_FALSE(drawn.isNull());
    EXPECT_LE(drawn.right(), tree->viewport()->width());
}

TEST_F(MainWndActionsTest, ASecondOpenReplacesTheSideTreeAndLeavesNoPanelBehind)
{
    OptionsObject = new TOptObj();
    OptionsObject->TipMenuD = 2;
    TVexlMainWnd::ScreenOverride = QRect(0, 0, 1920, 1080);
    TestMainWnd w;
    applyDesignWithMenuButton(w);
    ASSERT_NE(w.MenuTreeHolder, nullptr);
    // A guarded pointer, since it turns null when the first holder is deleted, even if the new one
    // were to get the same address.
    QPointer<TTreeHolder> first = w.MenuTreeHolder.data();
    ASSERT_TRUE(w.menuButton->isChecked());
    w.BMenuClick(); // pressed again while the tree is open
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(w.MenuTreeHolder, nullptr);
    EXPECT_EQ(w.PMenuTree, w.MenuTreeHolder->PMenuTree);
    // The first tree's panels went with it.
    for (const char *name : {"PMenuTree", "Split", "PTop", "PTopX"})
        EXPECT_EQ(w.findChildren<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly).size(), 1) << name;
}

// The expected colours are read from the design entry of the window's module kind, not written out
// here, so changing a design's colours does not break the test. The second page's bar is checked
// too, and the window takes the size of the overridden screen.
TEST_F(MainWndActionsTest, BarsTakeTheModuleLook)
{
    TestMainWnd w(mService);
    const TDesignObj *d = ModuleDesigns[mService];
    ASSERT_NE(d, nullptr);
    w.ApplyDesign(false);
    EXPECT_EQ(w.tabs->height(), 80);
    EXPECT_EQ(w.bar1->Color, d->EndTabColor);
    EXPECT_EQ(w.bar1->OldColor, d->EndTabColor);
    EXPECT_EQ(w.bar1->ColorMap.FontColor, d->MainMenuFontColor);
    EXPECT_EQ(w.bar1->ColorMap.SelectedFontColor, d->MainMenuSelFontColor);
    EXPECT_EQ(w.bar1->ColorMap.SelectedColor, d->SubMenuSelColor);
    EXPECT_EQ(w.bar1->ColorMap.DisabledFontShadow, d->SubMenuColor);
    EXPECT_EQ(w.bar1->VerticalMargin, -1);
    EXPECT_EQ(w.bar2->Color, d->EndTabColor);
    EXPECT_EQ(w.size(), QSize(1280, 1024));
}

// The handlers receive just the popup menu and reach the panel through the button it was opened
// on. A button counts as inactive here when it has neither an action nor Tag -1.
TEST_F(MainWndActionsTest, SpeedButtonPanelsShowAndHideTheirInactiveButtons)
{
    TVexlMainWnd w(nullptr, mDate);
    auto *panel = new TVexlPanel(&w);
    panel->setProperty("Align", "alLeft");
    panel->setGeometry(0, 0, 50, 400);
    QAction act("Facturi");
    auto *withAction = new TVexlTouchButton(panel);
    withAction->SetTag(-1);
    SetButtonAction(withAction, &act);
    withAction->setGeometry(0, 0, 60, 40);
    auto *inactive = new TVexlTouchButton(panel);
    inactive->SetColor(0x123456);
    inactive->setGeometry(0, 50, 90, 40);
    auto *noAction = new TVexlTouchButton(panel);
    noAction->SetTag(-1);
    noAction->setGeometry(0, 100, 40, 40);

    QMenu popup;
    SetPopupComponent(&popup, withAction);
    w.ArataBtnInactive(&popup);
    EXPECT_TRUE(inactive->isEnabled());
    EXPECT_EQ(inactive->Color(), 0xAFB1E2);
    // The highlight replaces the button's colour, so the former one is kept in the tooltip as a
    // decimal number: 0x123456 becomes "1193046".
    EXPECT_EQ(inactive->toolTip(), QString::number(0x123456));
    // The panel grows from 50 to 90, the width of its widest button, which is the inactive one
    // just shown.
    EXPECT_EQ(panel->width(), 90);

    withAction->setProperty("Align", "alLeft");
    w.AscundeBtnInactive(&popup);
    EXPECT_TRUE(withAction->isEnabled());
    EXPECT_FALSE(inactive->isEnabled());
    EXPECT_TRUE(noAction->isEnabled()) << "Tag -1 stays usable";
    EXPECT_EQ(withAction->width(), 44);
    EXPECT_EQ(withAction->toolTip(), "Facturi");

    w.EnableSpeedBtns(panel, false, 1);
    // Here even a button with an action is disabled, unlike in the hiding pass above.
    EXPECT_FALSE(withAction->isEnabled());
    EXPECT_EQ(withAction->height(), 44);
}

TEST_F(MainWndActionsTest, CheckingMarksComeFromTheTrackingList)
{
    TestMainWnd w;
    w.SolveComponents(true, nullptr);
    w.actFacturi->setEnabled(false);
    w.RezolvaActiuniPG();
    EXPECT_EQ(w.actFacturi->text(), "&Facturi") << "only in the developers' mode";

    DeveloperQaMode = true;
    PgActionsFolder = exePath("") + "/";
    // Text before the bracket goes in front of the caption and text after it goes behind.
    // "Stoc..." first loses its own dots, giving "Stoc...Done" and not six dots. "[nimic]" matches
    // no action and is passed over.
    writeExeFile("PGActions.txt", "ion.[actFacturi]\n[actStoc]...Done\n[nimic]\n");
    w.RezolvaActiuniPG();
    EXPECT_TRUE(w.actFacturi->isEnabled());
    EXPECT_EQ(w.actFacturi->text(), "ion.&Facturi");
    EXPECT_EQ(w.actStoc->text(), "Stoc...Done");

    // The lists window keys its actions by tag; a key that is not a number names none.
    TestMainWnd l(mListe);
    l.SolveComponents(true, nullptr);
    writeExeFile("PGActionsLST.txt", "maria.[12]\n[1x3]\n");
    l.RezolvaActiuniPG();
    EXPECT_EQ(l.actFacturi->text(), "maria.&Facturi");
    // "[1x3]" is not read as 1, 3 or 13, so actStoc counts as unlisted: it gets the general mark
    // in front, and its trailing dots are dropped.
    EXPECT_EQ(l.actStoc->text(), PgActionsMark + "Stoc");
    // The folder is a global that the fixture does not reset, so the test puts it back itself.
    PgActionsFolder = QStringLiteral("Z:\\PostGre\\");
}
