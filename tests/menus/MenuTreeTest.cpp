// The menu tree window: its state files, the commands of its keys, clicks and buttons, and the
// captions it writes into the main window's translation store.
#include "MessageDialog.h"
#include "Recorder.h"
#include "Globals.h"
#include "IniFile.h"
#include "TestFolders.h"
#include "TranslationStore.h"
#include "VexlActionMenuBar.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlMenuTree.h"
#include "VexlToolTipFrm.h"
#include "VexlTreeView.h"
#include "VexlTranslationEditors.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Gives each test a small menu of three actions and counts the runs of two of them. googletest
// builds a new fixture object for each test, so the connections made in SetUp do not pile up.
class MenuTreeTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateImageLibrary();
        TranslationEditMode = false;
        TranslationActive = false;
        CurrentLanguage = "RO";
        vanzariRun = stocRun = 0;
        // vanzariRun counts the runs of facturi, the command under the group "Vanzari".
        QObject::connect(&facturi, &QAction::triggered, [this] { ++vanzariRun; });
        QObject::connect(&stoc, &QAction::triggered, [this] { ++stocRun; });
    }
    void TearDown() override
    {
        TranslationEditMode = false;
        TranslationActive = false;
        CurrentLanguage = "RO";
        // The runners set by the tests capture local variables by reference, so none may remain
        // once its test has returned.
        SetTranslationDialogRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    // Groups "Vanzari" (Facturi) and "Stocuri" (Stoc, and a group "Rapoarte" with Fise).
    void build(QTreeWidget *tree)
    {
        // Group nodes get no action. That is what separates them from commands: Enter toggles a
        // node without an action and triggers the action of one that has it.
        auto *v = new QTreeWidgetItem(tree, {"Vanzari"});
        SetMenuNodeData(new QTreeWidgetItem(v, {"Facturi"}), &facturi);
        auto *s = new QTreeWidgetItem(tree, {"Stocuri"});
        SetMenuNodeData(new QTreeWidgetItem(s, {"Stoc"}), &stoc);
        auto *r = new QTreeWidgetItem(s, {"Rapoarte"});
        SetMenuNodeData(new QTreeWidgetItem(r, {"Fise"}), &fise);
    }
    // The callback has to be set before MakeTree, which calls it to fill the tree. It captures the
    // fixture, which outlives the holders.
    std::unique_ptr<TTreeHolder> holder()
    {
        auto h = std::make_unique<TTreeHolder>();
        h->OnMakeTree = [this](QTreeWidget *t) { build(t); };
        h->MakeTree();
        return h;
    }
    // Searches all levels for the exact text and returns the first match, or null if there is
    // none. Where two nodes share a text, the other one must be reached through a pointer of its
    // own.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Sends the key straight to the widget, so it needs neither focus nor a shown window.
    static void key(QWidget *w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    QAction facturi{"Facturi"}, stoc{"Stoc"}, fise{"Fise"};
    int vanzariRun = 0, stocRun = 0;
};

} // namespace

TEST_F(MenuTreeTest, StateFileNamesFollowTheWindowKindAndModule)
{
    // The flag picks the stem of the name and the number becomes its suffix.
    EXPECT_EQ(MenuTreeStateName(1, true), "VXLMenuListe_1");
    EXPECT_EQ(MenuTreeStateName(1, false), "VXLMenuDate_1");
}

TEST_F(MenuTreeTest, SavedGroupsSelectionAndWidthComeBack)
{
    {
        // The first holder is gone at the end of this block, so what the second one shows can only
        // come from the file.
        auto h = holder();
        node(h->MenuTree, "Vanzari")->setExpanded(true);
        node(h->MenuTree, "Stocuri")->setExpanded(true);
        h->MenuTree->setCurrentItem(node(h->MenuTree, "Stoc"));
        // The width saved is that of the tree's panel, not of the window.
        h->PMenuTree->resize(250, h->PMenuTree->height());
        h->SaveTree(1, false);
    }
    IniFile ini(exePath("VXLMenuDate_1.ini"));
    ASSERT_TRUE(ini.loaded());
    EXPECT_EQ(ini.readString("VisibleNodes", "Vanzari"), "1");
    EXPECT_EQ(ini.readString("VisibleNodes", "Stocuri"), "1");
    // A closed group leaves no key at all; it is not written with the value 0.
    EXPECT_FALSE(ini.hasKey("VisibleNodes", "Rapoarte"));
    EXPECT_EQ(ini.readString("MenuTree", "Selected"), "Stoc");
    // The default 0 differs from 250, so a missing key fails the check.
    EXPECT_EQ(ini.readInteger("MenuTree", "Width", 0), 250);

    auto h = holder();
    h->LoadTree(1, false);
    EXPECT_TRUE(node(h->MenuTree, "Vanzari")->isExpanded());
    EXPECT_TRUE(node(h->MenuTree, "Stocuri")->isExpanded());
    EXPECT_FALSE(node(h->MenuTree, "Rapoarte")->isExpanded());
    EXPECT_EQ(h->MenuTree->currentItem(), node(h->MenuTree, "Stoc"));
    EXPECT_EQ(h->PMenuTree->width(), 250);
}

TEST_F(MenuTreeTest, GroupsOfTheSameTextShareOneEntryAndAMissingFileChangesNothing)
{
    auto h = holder();
    h->LoadTree(7, true); // no file: the tree stays as built
    EXPECT_FALSE(node(h->MenuTree, "Vanzari")->isExpanded());
    // With no file to read, the panel keeps its initial width of 377.
    EXPECT_EQ(h->PMenuTree->width(), 377);

    // "Nimic" names no node, so the load also has to cope with a selection that it cannot find.
    writeExeFile("VXLMenuListe_7.ini", "[MenuTree]\r\nSelected=Nimic\r\n[VisibleNodes]\r\nRapoarte=1\r\n");
    // Added before the load, so two groups named "Rapoarte", under different parents, meet the
    // single key of the file.
    auto *second = new QTreeWidgetItem(node(h->MenuTree, "Vanzari"), {"Rapoarte"});
    h->LoadTree(7, true);
    // A nested group opens with the groups above it, and both groups of that text open.
    EXPECT_TRUE(node(h->MenuTree, "Stocuri")->isExpanded());
    EXPECT_TRUE(second->isExpanded());
    EXPECT_TRUE(MenuNodeVisible(second));
    EXPECT_EQ(h->PMenuTree->width(), 300) << "a file without Width gives 300";

    // Saving an empty tree writes nothing.
    TTreeHolder empty;
    // This holder has no OnMakeTree and never calls MakeTree, so its tree has no nodes.
    empty.SaveTree(8, false);
    EXPECT_FALSE(QFileInfo::exists(exePath("VXLMenuDate_8.ini")));
}

// Node texts that a settings file cannot hold as keys as they stand keep their state too, each its own.
TEST_F(MenuTreeTest, AnyGroupTextKeepsItsState)
{
    // Each text is awkward in its own way: an equals sign ends a key, outer spaces may be trimmed,
    // a semicolon starts a comment, a bracket starts a section and a line break splits the entry.
    // "Rapoarte" is what remains of the first text if it is cut at the equals sign. "%20Spatii%20"
    // would share a key with " Spatii " if spaces were escaped but percent signs were not.
    const QStringList texts = {"Rapoarte = lunare", " Spatii ", ";Punct", "[Paranteze", "%20Spatii%20", "Doua\nrânduri", "Rapoarte"};
    // Builds one group for each text with a single command below it, named after the group plus "
    // x", so that the selection can be tested with the same awkward texts.
    const auto make = [&] {
        auto h = std::make_unique<TTreeHolder>();
        h->OnMakeTree = [&](QTreeWidget *t) {
            for (const QString &text : texts)
                SetMenuNodeData(new QTreeWidgetItem(new QTreeWidgetItem(t, {text}), {text + " x"}), &fise);
        };
        h->MakeTree();
        return h;
    };
    // One group is open in each round and all rounds write the same file.
    for (int open = 0; open < texts.size(); ++open) {
        {
            auto h = make();
            node(h->MenuTree, texts[open])->setExpanded(true);
            h->MenuTree->setCurrentItem(node(h->MenuTree, texts[open] + " x"));
            h->SaveTree(3, false);
        }
        // Old files keep meaning what they meant: plain texts stand as they are.
        const IniFile ini(exePath("VXLMenuDate_3.ini"));
        // A single key also shows that the group saved in the round before has been removed.
        EXPECT_EQ(ini.keys("VisibleNodes").size(), 1);
        if (texts[open] == "Rapoarte") {
            EXPECT_EQ(ini.readString("VisibleNodes", "Rapoarte"), "1");
        }
        auto h = make();
        h->LoadTree(3, false);
        // The groups that were not saved must stay closed, which catches two texts falling on the
        // same key.
        for (const QString &text : texts)
            EXPECT_EQ(node(h->MenuTree, text)->isExpanded(), text == texts[open]) << text.toStdString() << " saved: " << texts[open].toStdString();
        EXPECT_EQ(h->MenuTree->currentItem(), node(h->MenuTree, texts[open] + " x")) << texts[open].toStdString();
    }
}

TEST_F(MenuTreeTest, EnterRunsCommandsAndTogglesGroups)
{
    auto h = holder();
    h->MenuTree->setCurrentItem(node(h->MenuTree, "Vanzari"));
    // Return and the keypad's Enter are different keys in Qt, and both have to toggle the group.
    key(h->MenuTree, Qt::Key_Return);
    EXPECT_TRUE(node(h->MenuTree, "Vanzari")->isExpanded());
    key(h->MenuTree, Qt::Key_Enter);
    EXPECT_FALSE(node(h->MenuTree, "Vanzari")->isExpanded());
    // The toggling ran no command.
    EXPECT_EQ(vanzariRun, 0);

    h->MenuTree->setCurrentItem(node(h->MenuTree, "Facturi"));
    key(h->MenuTree, Qt::Key_Return);
    EXPECT_EQ(vanzariRun, 1);

    // A double click runs it too, but not while translations are edited.
    h->MenuTreeDblClick();
    EXPECT_EQ(vanzariRun, 2);
    // Neither the double click nor Enter may run the command now, so the count stays at 2.
    TranslationEditMode = true;
    h->MenuTreeDblClick();
    key(h->MenuTree, Qt::Key_Return);
    EXPECT_EQ(vanzariRun, 2);
}

// In translation edit mode F2 opens a node's caption for editing; the Enter that ends the edit keeps
// the new caption and leaves the node open or closed as it was. The next Enter in the tree toggles it.
TEST_F(MenuTreeTest, EnterThatEndsACaptionEditLeavesTheNodeAsItWas)
{
    // Set before the holder is built, because the tree opens its groups for translation while it
    // is being made.
    TranslationEditMode = true;
    auto h = holder();
    h->show();
    // The simulated keys go to whichever widget has the focus, so the window has to be active.
    QApplication::setActiveWindow(h.get());
    // Covers a top level group and one nested inside it.
    for (const QString &caption : {QStringLiteral("Stocuri"), QStringLiteral("Rapoarte")}) {
        SCOPED_TRACE(caption.toStdString());
        QTreeWidgetItem *group = node(h->MenuTree, caption);
        ASSERT_TRUE(group);
        ASSERT_TRUE(group->isExpanded()) << "translation mode opens every group";
        h->MenuTree->setFocus();
        h->MenuTree->setCurrentItem(group);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // The editor has to have taken the focus by itself; a null here means that F2 opened
        // nothing.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "F2 opens the caption's editor";
        // With the old caption selected, the typed text replaces it and is not added to it.
        editor->selectAll();
        QTest::keyClicks(editor, caption + QStringLiteral(" EN"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the events left over from closing the editor run before the node is checked.
        QApplication::processEvents();
        EXPECT_EQ(group->text(0), caption + QStringLiteral(" EN"));
        EXPECT_TRUE(group->isExpanded()) << "the edit's Enter does not close the group";
        EXPECT_FALSE(h->MenuTree->Editing());
        key(h->MenuTree, Qt::Key_Return);
        EXPECT_FALSE(group->isExpanded()) << "Enter in the tree still toggles it";
        // Opens the group again. "Rapoarte" lies under "Stocuri", so the second round needs it
        // open to show and edit that node.
        key(h->MenuTree, Qt::Key_Return);
    }
    EXPECT_EQ(vanzariRun + stocRun, 0);
}

// While a script is recorded, the Enter that runs a command is already among the tree's keys when the
// command runs: a command that opens a window takes the focus, and the tree's line holds the Enter.
TEST_F(MenuTreeTest, TheEnterThatRunsACommandIsInTheTreesRecorderLine)
{
    // Stands in for the recorder's memo and gathers its lines in order.
    struct Lines : IVexlRecorderMemo {
        void AddLine(const QString &line) override { lines << line; }
        QStringList lines;
    } memo;
    RecorderMemo = &memo;
    ScriptRecording = true;
    auto h = holder();
    h->resize(400, 500);
    // The host's search box beside the tree, where Tab goes.
    auto *search = new QLineEdit(h->PTop);
    search->setObjectName("ECauta");
    h->PTop->show();
    h->show();
    h->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.get()));
    h->MenuTree->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), h->MenuTree);
    h->MenuTree->setCurrentItem(node(h->MenuTree, "Facturi"));
    // Drops what focusing and selecting have recorded, so the lines checked later start with the
    // Enter.
    memo.lines.clear();
    QString keysWhenRun;
    QWidget invoices;
    auto *field = new QLineEdit(&invoices);
    // A second connection beside the counter from SetUp. It reads the tree's keys first and moves
    // the focus afterwards, so the text shows what was recorded at the moment the command ran.
    QObject::connect(&facturi, &QAction::triggered, [&] {
        keysWhenRun = h->MenuTree->RecordedKeys();
        invoices.show();
        invoices.activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(vanzariRun, 1);
    EXPECT_TRUE(keysWhenRun.contains("[Enter]")) << keysWhenRun.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&invoices));
    // Back in the holder, leaving the tree for the search box writes the tree's one line.
    h->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), search);
    // Picks the lines in which the tree's name closes one quoted argument and another follows.
    const QStringList treeLines = memo.lines.filter(h->MenuTree->objectName() + "', '");
    // The focus left the tree twice, first for the invoices window and then for the search box,
    // yet one line is expected.
    ASSERT_EQ(treeLines.size(), 1) << memo.lines.join('|').toStdString();
    EXPECT_TRUE(treeLines[0].contains("[Enter]")) << treeLines[0].toStdString();
    RecorderMemo = nullptr;
    ScriptRecording = false;
}

TEST_F(MenuTreeTest, RightClickSelectsAndActsWithoutAPopup)
{
    auto h = holder();
    h->resize(400, 400);
    h->show();
    // A node inside a closed group has no rectangle on screen, so the group must be open before
    // the click point is worked out.
    node(h->MenuTree, "Stocuri")->setExpanded(true);
    QTreeWidgetItem *stocNode = node(h->MenuTree, "Stoc");
    const QPoint at = h->MenuTree->visualItemRect(stocNode).center();
    QMouseEvent e(QEvent::MouseButtonPress, at, h->MenuTree->viewport()->mapToGlobal(at), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    // An item view receives its mouse events through the viewport, and visualItemRect gives
    // viewport coordinates too.
    QApplication::sendEvent(h->MenuTree->viewport(), &e);
    EXPECT_EQ(h->MenuTree->currentItem(), stocNode);
    // The press alone runs the command, with no release and no menu in between.
    EXPECT_EQ(stocRun, 1);

    const QPoint g = h->MenuTree->visualItemRect(node(h->MenuTree, "Stocuri")).center();
    // On a group the same handler toggles it, so "Stocuri" closes and the command count stays at
    // 1.
    h->MenuTreeRightClick(g);
    EXPECT_FALSE(node(h->MenuTree, "Stocuri")->isExpanded());
    EXPECT_EQ(stocRun, 1);
}

TEST_F(MenuTreeTest, ButtonsOpenAndCloseABranchAndFindActionSelects)
{
    auto h = holder();
    QTreeWidgetItem *stocuri = node(h->MenuTree, "Stocuri");
    h->MenuTree->setCurrentItem(stocuri);
    // Go by the effect and not by the button names: BCollapse opens the selected branch with its
    // nested groups, and BExpand closes it.
    h->BCollapseClick(h->BCollapse);
    EXPECT_TRUE(stocuri->isExpanded());
    EXPECT_TRUE(node(h->MenuTree, "Rapoarte")->isExpanded());
    h->BCollapseClick(h->BExpand);
    EXPECT_FALSE(stocuri->isExpanded());

    // "Stocuri" has just been closed, so selecting "Fise" also has to open the groups above it.
    h->FindAction(&fise);
    EXPECT_EQ(h->MenuTree->currentItem(), node(h->MenuTree, "Fise"));
    EXPECT_TRUE(MenuNodeVisible(node(h->MenuTree, "Fise")));
    // A null action leaves the selection where it was.
    h->FindAction(nullptr);
    EXPECT_EQ(h->MenuTree->currentItem(), node(h->MenuTree, "Fise"));

    // A group gives image 0 and a command gives 1; with the flag true the group gives 2.
    EXPECT_EQ(TTreeHolder::NodeImageIndex(stocuri, false), 0);
    EXPECT_EQ(TTreeHolder::NodeImageIndex(node(h->MenuTree, "Stoc"), false), 1);
    EXPECT_EQ(TTreeHolder::NodeImageIndex(stocuri, true), 2);

    // Double clicks on the title raise the see-through value by 50, never below 50.
    h->SetAlphaBlendValue(150);
    h->TitleDblClick();
    EXPECT_EQ(h->AlphaBlendValue(), 200);
    h->TitleDblClick();
    EXPECT_EQ(h->AlphaBlendValue(), 250);
    // 250 plus 50 is 300, beyond the 0 to 255 range of the value, and the result is 50.
    h->TitleDblClick();
    EXPECT_EQ(h->AlphaBlendValue(), 50);
}

TEST_F(MenuTreeTest, TheTreePanelKeepsTheScrollBarOutside)
{
    auto h = holder();
    h->show();
    h->PMenuTree->resize(200, 300);
    // The tree is wider than its panel by the scroll bar and one pixel, so the bar falls outside
    // the panel's edge and is clipped.
    EXPECT_EQ(h->MenuTree->width(), 200 + h->WScroll + 1);
}

TEST_F(MenuTreeTest, OkWritesTheMenuCaptionsUnderTheDesignedItemKeys)
{
    TranslationActive = true;
    TranslationEditMode = true;
    CurrentLanguage = "EN";
    TVexlMainWnd main(nullptr, mDate);
    // The object name becomes the name of the translation file read back below, FrmMainTest.FDS.
    main.setObjectName("FrmMainTest");
    auto *manager = new TVexlActionManager(&main);
    QAction *fact = manager->AddAction("actFacturi", "Facturi");
    TVexlActionBarItem *bar = manager->AddActionBar();
    TVexlActionClientItem *vanzari = bar->AddItem("&Vanzari");
    vanzari->AddItem("Facturi", fact);
    TVexlActionClientItem *rap = vanzari->AddItem("Rapoarte vanzari");
    // This is where the window finds its action manager, which the lexicon tree and the captions
    // depend on.
    main.SolveComponents(true, nullptr);
    ASSERT_EQ(main.MainActionManager, manager);

    TTreeHolder h(&main);
    int shown = 0;
    // The runner takes the place of the modal loop: it gets the dialog, acts as the translator and
    // returns the dialog's result.
    SetTranslationDialogRunner([&](QDialog *d) {
        ++shown;
        auto *holder = static_cast<TTreeHolder *>(d);
        // Translation mode shows the translation panel and opens every group.
        EXPECT_TRUE(holder->PTrad->isVisible());
        EXPECT_TRUE(holder->MenuTree->ShowButtons);
        EXPECT_TRUE(holder->MenuTree->HasButton()) << "the in-place button of translators";
        QTreeWidgetItem *n = holder->MenuTree->findItems("Rapoarte vanzari", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        // An ASSERT cannot be used in a lambda that returns a value, so the check is an EXPECT
        // followed by a null test.
        EXPECT_NE(n, nullptr);
        if (n)
            n->setText(0, "&Sales reports");
        // OK stores the captions and gives the result 1 that ShowTreeHolder hands back.
        holder->BOkClick();
        return holder->result();
    });
    EXPECT_EQ(h.ShowTreeHolder([&](QTreeWidget *t) { main.MakeMenuTreeLexicon(t); }), 1);
    EXPECT_EQ(shown, 1);

    TVexlXMLControlReaderT reader;
    reader.SetFileName(exePath("Multilang/EN/FrmMainTest.FDS"));
    ASSERT_TRUE(reader.IsOpen());
    // The key keeps the designed caption while the value holds the edited one. The ampersand typed
    // in "&Sales reports" is gone from the stored text.
    EXPECT_EQ(reader.ReadValue("Item.Rapoarte vanzari", 1, "?"), "Sales reports");
    // A caption that was not edited is written too, with the ampersand left out of both key and
    // value.
    EXPECT_EQ(reader.ReadValue("Item.Vanzari", 1, "?"), "Vanzari");
    // The window took its translation again.
    EXPECT_EQ(rap->Caption(), "Sales reports");
}

TEST_F(MenuTreeTest, TranslatorsRightClickOnTheMenuBarShowsTheMenusForTranslation)
{
    TranslationActive = true;
    TranslationEditMode = true;
    CurrentLanguage = "EN";
    InstallTranslationEditors();
    TVexlMainWnd main(nullptr, mDate);
    main.setObjectName("FrmMainTest");
    auto *manager = new TVexlActionManager(&main);
    TVexlActionBarItem *barItem = manager->AddActionBar();
    TVexlActionClientItem *vanzari = barItem->AddItem("&Vanzari");
    vanzari->AddItem("Rapoarte");
    auto *bar = new TVexlActionMainMenuBar(&main);
    bar->SetActionClient(barItem);
    QStringList shown;
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *holder = qobject_cast<TTreeHolder *>(d);
        EXPECT_NE(holder, nullptr);
        if (!holder)
            return 0;
        // The iterator goes depth first, each node before its children, which fixes the order of
        // the expected list.
        for (QTreeWidgetItemIterator it(holder->MenuTree); *it; ++it)
            shown << (*it)->text(0);
        holder->done(2);
        return holder->result();
    });
    // Calls the entry point directly with the bar as the control, so no mouse event is needed
    // here.
    EditControlTranslation(bar);
    // "Page 0" heads the items of the action bar, and the captions come without their ampersands.
    EXPECT_EQ(shown, (QStringList{"Page 0", "Vanzari", "Rapoarte"}));
    // The fixture's TearDown does not clear this hook, so the test does it itself.
    SetEditControlTranslationHook(nullptr);
}

// A translator right-clicks the menu bar and clicks the tree's in-place button over the selected node:
// the translation editor opens with the item's designed caption as its key, and every node with the
// old caption takes the answer.
TEST_F(MenuTreeTest, TheInPlaceButtonRenamesEveryNodeWithTheOldCaption)
{
    TranslationActive = true;
    TranslationEditMode = true;
    CurrentLanguage = "EN";
    TVexlMainWnd main(nullptr, mDate);
    main.setObjectName("FrmMainTest");
    auto *manager = new TVexlActionManager(&main);
    TVexlActionBarItem *bar = manager->AddActionBar();
    // The two items share a caption but sit under different parents, which is the case that the
    // renaming has to cover.
    bar->AddItem("&Vanzari")->AddItem("Rapoarte");
    bar->AddItem("Stocuri")->AddItem("Rapoarte");
    auto *menuBar = new TVexlActionMainMenuBar(&main);
    menuBar->SetActionClient(bar);
    menuBar->resize(300, 24);
    main.SolveComponents(true, nullptr);
    InstallTranslationEditors();
    QStringList keys, afterwards;
    bool buttonShown = false;
    // Runs twice, one call inside the other: first for the tree window, then for the editor that
    // the button click opens while the tree window is still being handled.
    SetTranslationDialogRunner([&](QDialog *d) {
        if (auto *holder = qobject_cast<TTreeHolder *>(d)) {
            // Going through the base class first makes this a check of the tree's real type at run
            // time.
            EXPECT_NE(qobject_cast<TVexlTreeView *>(static_cast<QTreeWidget *>(holder->MenuTree)), nullptr);
            QTreeWidgetItem *n = node(holder->MenuTree, "Rapoarte");
            holder->MenuTree->setCurrentItem(n);
            QApplication::processEvents();
            // grab renders the viewport at once, without waiting for a paint event.
            holder->MenuTree->viewport()->grab(); // the drawing places the button over the selection
            TVexlGlassButton *b = holder->MenuTree->ImplaceButton;
            buttonShown = b && b->isVisible();
            if (b)
                QTest::mouseClick(b, Qt::LeftButton); // the translator clicks it
            // The click returns after the nested editor has been answered, so the captions read
            // here already include the renaming.
            for (QTreeWidgetItemIterator it(holder->MenuTree); *it; ++it)
                afterwards << (*it)->text(0);
            holder->done(2);
            return holder->result();
        }
        auto *trad = qobject_cast<TFrmVexlTrad *>(d);
        EXPECT_NE(trad, nullptr);
        if (!trad)
            return 0;
        keys << trad->PName->text();
        trad->MemoT->setPlainText("&Reports");
        // Accepts the edit; the answer "&Reports" reaches the tree without its ampersand.
        trad->done(mrOk);
        return int(mrOk);
    });
    // The translator's right click on the menu bar shows the menus for translation.
    QTest::mouseClick(menuBar, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    SetEditControlTranslationHook(nullptr);
    EXPECT_TRUE(buttonShown);
    ASSERT_EQ(keys.size(), 1);
    // Compares just the beginning, so the key may carry more after the caption.
    EXPECT_TRUE(keys[0].startsWith("Item.Rapoarte")) << keys[0].toStdString();
    // Both nodes changed although one editor was opened, for one of them.
    EXPECT_EQ(afterwards.count("Reports"), 2) << afterwards.join("|").toStdString();
    EXPECT_EQ(afterwards.count("Rapoarte"), 0);
}

// The tree's tooltip is the framework's tooltip window: it belongs to the holder's owner, its master
// is the tree, it closes two seconds after it shows and hands typed keys to the tree.
TEST_F(MenuTreeTest, TheTreesTooltipIsTheToolTipWindowWithTheTreeAsMaster)
{
    // Declared before the holder and still alive when the holder is deleted at the end. The
    // tooltip is a child of this widget and not of the holder.
    QWidget owner;
    auto *h = new TTreeHolder(&owner);
    h->OnMakeTree = [this](QTreeWidget *t) { build(t); };
    h->MakeTree();
    TToolTipFrm *tip = h->WTXT;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parentWidget(), &owner);
    // The cast gives both sides the same pointer type for the comparison.
    EXPECT_EQ(tip->Master.data(), static_cast<QWidget *>(h->MenuTree));
    EXPECT_EQ(h->MsgLabel.data(), tip->MsgLabel);
    // The window is two pixels higher than its label.
    EXPECT_EQ(tip->height(), tip->MsgLabel->height() + 2);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->TClose->interval(), 2000);
    // A double click on it acts as the tree's: the selected command runs.
    h->MenuTree->setCurrentItem(node(h->MenuTree, "Stoc"));
    tip->show();
    // The double click lands on the tooltip's label and has to reach the tree, where "Stoc" is
    // selected.
    QTest::mouseDClick(tip->MsgLabel, Qt::LeftButton);
    EXPECT_EQ(stocRun, 1);
    EXPECT_FALSE(tip->isVisible()) << "the double click hides it";
    delete h;
}

TEST_F(MenuTreeTest, WidthAndSeeThroughValueAreKeptInTheLayout)
{
    {
        TTreeHolder h;
        // Both holders use the same SaveName, which has to be set before the layout is written or
        // read, since it ties the two together.
        h.SaveName = "MenuTreeLayout";
        h.SetAlphaBlendValue(120);
        h.resize(333, 400);
        h.WriteLayout();
    }
    // A new holder, built after the first is gone, so 120 and 333 can only come from the stored
    // layout.
    TTreeHolder h;
    h.SaveName = "MenuTreeLayout";
    h.ReadLayout();
    EXPECT_EQ(h.AlphaBlendValue(), 120);
    EXPECT_EQ(h.width(), 333);
}
