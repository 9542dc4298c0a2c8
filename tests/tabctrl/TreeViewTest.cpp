// The self-drawn tree: bullet pictures, indenting and margin, the in-place button, recorded keys and
// the recorder line on leaving, the wheel, the find keys, colours and the drawn expand marks.
#include "TestPixels.h"
#include "Globals.h"
#include "Recorder.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"
#include "VexlTreeView.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

// Checks the tree by sending key, wheel, mouse and focus events to it and by reading back its
// state and its drawing. The fixture builds a form with a four-node tree and a line edit as a
// second place for the focus, and its teardown resets the recorder and hook globals. Many cases
// render the viewport and collect the text rectangle reported for each drawn node, then compare
// positions or pixels. Drawing also has an effect of its own: it places the in-place button, so
// the order of selecting, drawing and checking matters.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Collects the recorder's output so that the tests can count and compare the lines.
class MemoLines : public IVexlRecorderMemo {
public:
    void AddLine(const QString &line) override { lines << line; }
    QStringList lines;
};

class TreeViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CreateImageLibrary(); }
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->setObjectName("FrmArbore");
        form->resize(300, 300);
        tree = new TVexlTreeView(form.get());
        tree->setObjectName("Tree1");
        tree->setGeometry(0, 0, 250, 250);
        // Comes after the tree in the tab order, so pressing Tab in the tree has somewhere to go.
        other = new QLineEdit(form.get());
        other->setGeometry(0, 260, 100, 20);
        root = new QTreeWidgetItem(tree, QStringList{"Radacina"});
        child1 = new QTreeWidgetItem(root, QStringList{"Copil 1"});
        child2 = new QTreeWidgetItem(root, QStringList{"Copil 2"});
        second = new QTreeWidgetItem(tree, QStringList{"Al doilea"});
        // Expanded only after its children exist. The rows shown are then Radacina, Copil 1, Copil
        // 2 and Al doilea, the order the wheel test walks through.
        root->setExpanded(true);
    }
    void TearDown() override
    {
        form.reset();
        // Points to a local object of the key test, so it must not remain set for the next test.
        RecorderMemo = nullptr;
        ScriptRecording = false;
        VexlTreeHooks::ExecuteTree = nullptr;
        VexlTreeHooks::FindTreeNext = nullptr;
        VexlButtonHooks::ChooseColorOnRightClick = nullptr;
    }
    void showForm()
    {
        // Showing posts events for layout and painting. Processing them here gives the later lines
        // final sizes to work with.
        form->show();
        QApplication::processEvents();
    }
    // Sends a press alone, directly to the tree, so it works without showing the form or having
    // the focus.
    void key(int k, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(tree, &e);
    }
    void leaveTree()
    {
        // Only the event is sent and the real focus does not move. That is enough to trigger the
        // writing of the recorded keys.
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(tree, &e);
    }
    // Text rectangles of the nodes as last drawn.
    QMap<QString, QRect> drawnTexts()
    {
        QMap<QString, QRect> rects;
        // The map is keyed by node text, so nodes with equal texts would overwrite each other.
        tree->AfterNodeDrawn = [&](QTreeWidgetItem *node, const QRect &r) { rects[node->text(0)] = r; };
        QImage img(tree->viewport()->size(), QImage::Format_ARGB32);
        // Renders the viewport and not the whole tree, so the rectangles need no correction for
        // the frame. The pixels are thrown away.
        tree->viewport()->render(&img);
        // The callback refers to the local map, so it has to be removed before the function
        // returns.
        tree->AfterNodeDrawn = nullptr;
        return rects;
    }

    std::unique_ptr<QWidget> form;
    TVexlTreeView *tree = nullptr;
    QLineEdit *other = nullptr;
    QTreeWidgetItem *root = nullptr, *child1 = nullptr, *child2 = nullptr, *second = nullptr;
};

TEST_F(TreeViewTest, BulletPicturesByKindOfNode)
{
    EXPECT_TRUE(tree->UsesBulletImages());
    EXPECT_EQ(tree->ExpandButtonSize(), 1);
    EXPECT_FALSE(tree->ShowButtons);
    EXPECT_FALSE(tree->HasButton());
    // The bullet list has a picture for each kind: 0 for a node with children, 1 for a leaf, 2 for
    // the current node.
    EXPECT_EQ(tree->NodeImageIndex(root), 0);
    EXPECT_EQ(tree->NodeImageIndex(child1), 1);
    tree->setCurrentItem(child1);
    // Being current wins over being a leaf: the same node gave 1 before it was chosen.
    EXPECT_EQ(tree->NodeImageIndex(child1), 2);
    EXPECT_EQ(tree->NodeImageIndex(root), 0);

    // Other pictures: the node's own indexes.
    TVexlImageList own("Own", {QImage(8, 8, QImage::Format_ARGB32)}, nullptr);
    tree->SetImages(&own);
    EXPECT_FALSE(tree->UsesBulletImages());
    second->setData(0, TVexlTreeView::ImageIndexRole, 0);
    EXPECT_EQ(tree->NodeImageIndex(second), 0);
    // With other pictures the kind of node no longer counts. A node without an index of its own
    // gives -1, although root showed bullet 0 before.
    EXPECT_EQ(tree->NodeImageIndex(root), -1);
}

TEST_F(TreeViewTest, BulletsTellGroupsLeavesAndTheSelectedNodeApart)
{
    // Gives "Copil 1" a child, which turns it from a leaf into a group, so that two groups on
    // different levels can be compared.
    auto *leaf = new QTreeWidgetItem(child1, QStringList{"Nepot"});
    child1->setExpanded(true);
    showForm();
    tree->setCurrentItem(child2);
    QMap<QString, QRect> texts;
    // Does the work of drawnTexts by hand, because here the rectangles and the pixels must come
    // from the same rendering.
    tree->AfterNodeDrawn = [&](QTreeWidgetItem *node, const QRect &r) { texts[node->text(0)] = r; };
    QImage img(tree->viewport()->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    tree->viewport()->render(&img);
    tree->AfterNodeDrawn = nullptr;
    img.save(QStringLiteral(VX_SCREENSHOT_DIR) + "/TreeBullets.png");
    // The bullet lies just left of its node's text.
    const int width = tree->Images()->Frames.first().width();
    auto bullet = [&](const QString &node) {
        const QRect t = texts.value(node);
        // Half a picture width to the left of the text is about the middle of the bullet.
        return img.pixelColor(t.left() - width / 2, t.center().y());
    };
    for (const QString &group : {QStringLiteral("Radacina"), QStringLiteral("Copil 1")}) {
        const QColor c = bullet(group);
        EXPECT_GT(c.blue(), c.red() + 60) << group.toStdString() << ": a group's bullet is blue";
    }
    const QColor grey = bullet(leaf->text(0));
    // In a grey the channels are nearly equal, so the two differences together must stay under 30.
    EXPECT_LT(qAbs(grey.red() - grey.blue()) + qAbs(grey.green() - grey.blue()), 30) << "a leaf's bullet is grey";
    // The ground is near white, so the upper limit on lightness makes sure that a bullet was hit
    // and not the empty space beside it.
    EXPECT_LT(grey.lightness(), 200);
    const QColor selected = bullet("Copil 2");
    EXPECT_GT(selected.red(), selected.blue() + 80) << "the selected node's bullet is orange";
}

TEST_F(TreeViewTest, LeftMarginAndLevelsIndentTheNodes)
{
    showForm();
    const auto plain = drawnTexts();
    ASSERT_EQ(plain.size(), 4);
    // One level deeper means exactly one indent further right.
    EXPECT_EQ(plain["Copil 1"].left() - plain["Radacina"].left(), tree->Indent());
    EXPECT_EQ(plain["Al doilea"].left(), plain["Radacina"].left());
    tree->SetLeftMargin(10);
    const auto shifted = drawnTexts();
    for (const QString &name : plain.keys())
        EXPECT_EQ(shifted[name].left(), plain[name].left() + 10) << name.toStdString();
    // The scroll offset moves the drawing the other way.
    tree->Ox = 4;
    // Margin and scroll offset add up: 10 to the right less 4 to the left gives 6.
    EXPECT_EQ(drawnTexts()["Radacina"].left(), plain["Radacina"].left() + 6);
}

TEST_F(TreeViewTest, InPlaceButtonOverTheSelectedNode)
{
    tree->SetHasButton(true);
    ASSERT_NE(tree->ImplaceButton, nullptr);
    // The button's name is derived from the tree's, so the tree must be named before the button is
    // asked for.
    EXPECT_EQ(tree->ImplaceButton->objectName(), "Tree1_Btn");
    EXPECT_EQ(tree->ImplaceButton->size(), QSize(15, 15));
    EXPECT_EQ(tree->ImplaceButton->TipBulina(), 1);
    showForm();
    EXPECT_FALSE(tree->ImplaceButton->isVisible());

    bool allow = false;
    // The tree asks this callback whether the button is to be enabled. With allow false the button
    // still shows, but disabled.
    tree->OnGetImplaceButtonState = [&](QTreeWidgetItem *, bool &enabled) { enabled = allow; };
    tree->setCurrentItem(child2);
    // The drawing is what moves the button to the selected node, so it has to come before the
    // checks below.
    const QRect text = drawnTexts()["Copil 2"];
    EXPECT_TRUE(tree->ImplaceButton->isVisible());
    EXPECT_FALSE(tree->ImplaceButton->isEnabled());
    EXPECT_EQ(tree->ImplaceButton->Caption(), "Copil 2");
    EXPECT_EQ(tree->ImplaceButton->geometry().left(), text.left() - 2);
    // The height now follows the text of the node instead of the 15 pixels it was created with.
    EXPECT_EQ(tree->ImplaceButton->height(), text.height());

    QObject *sender = nullptr;
    tree->OnImplaceBtnClick = [&](QObject *s) { sender = s; };
    // Called directly, since the button is disabled at this point and would not take a mouse
    // click.
    tree->ImplaceButton->OnClick();
    // The handler receives the button as sender, not the tree.
    EXPECT_EQ(sender, tree->ImplaceButton);

    // Expanding a node hides it (until the selected node is drawn again).
    root->setExpanded(false);
    // Copil 2 has vanished with the collapsed parent, so a node still on view is chosen and drawn
    // to bring the button back.
    tree->setCurrentItem(second);
    drawnTexts();
    ASSERT_TRUE(tree->ImplaceButton->isVisible());
    root->setExpanded(true);
    EXPECT_FALSE(tree->ImplaceButton->isVisible());
    tree->SetHasButton(false);
    EXPECT_EQ(tree->ImplaceButton, nullptr);
    // Clearing the pointer would not be enough: the button itself must no longer be among the
    // viewport's children.
    EXPECT_TRUE(tree->viewport()->findChildren<TVexlGlassButton *>().isEmpty());
}

TEST_F(TreeViewTest, KeysAreRecordedAndWrittenOnLeaving)
{
    MemoLines memo;
    RecorderMemo = &memo;
    ScriptRecording = true;
    tree->setToolTip("Arbore &meniu#");
    showForm();
    key(Qt::Key_A, "a");
    // The event carries a carriage return as its text, but the record has to show the readable
    // "[Enter]".
    key(Qt::Key_Return, "\r");
    key(Qt::Key_Down);
    leaveTree();
    // Three keys make one line, because they are gathered and written together when the tree is
    // left.
    ASSERT_EQ(memo.lines.size(), 1);
    QString prefix;
    // Takes the expected beginning from the recorder's own function, so the test does not depend
    // on its exact wording.
    RecordExecuteFormLine(tree, prefix);
    EXPECT_TRUE(memo.lines[0].startsWith(prefix + "Tree1', '"));
    EXPECT_TRUE(memo.lines[0].endsWith("', 'Arbore meniu');"));
    EXPECT_TRUE(memo.lines[0].contains('a'));
    EXPECT_TRUE(memo.lines[0].contains("[Enter]"));
    // Writing empties the buffer, otherwise the next exit would repeat the same keys.
    EXPECT_TRUE(tree->RecordedKeys().isEmpty());
    leaveTree();
    EXPECT_EQ(memo.lines.size(), 1) << "an exit without keys writes nothing";

    // Through the real focus: keys typed while the tree has it, then Tab to the next control.
    form->activateWindow();
    // Qt gives the keyboard focus only within the active window, so the window is made active
    // before setFocus.
    QApplication::setActiveWindow(form.get());
    tree->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tree);
    QTest::keyClicks(QApplication::focusWidget(), "xy");
    // Tab moves the real focus to the line edit, and the resulting focus loss writes the second
    // line. The Tab itself does not appear in it: the keys are just 'xy'.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    ASSERT_EQ(memo.lines.size(), 2);
    EXPECT_TRUE(memo.lines[1].startsWith(prefix + "Tree1', 'xy', '")) << memo.lines[1].toStdString();

    // Without recording the buffer stays empty; while loading nothing is recorded either.
    ScriptRecording = false;
    key(Qt::Key_B, "b");
    EXPECT_TRUE(tree->RecordedKeys().isEmpty());
}

TEST_F(TreeViewTest, WheelMovesTheSelection)
{
    showForm();
    tree->setCurrentItem(root);
    auto wheel = [&](int delta) {
        // An angle delta of 120 is one notch of an ordinary wheel, positive when turned away from
        // the user.
        QWheelEvent e(QPointF(10, 10), tree->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, where a scroll area receives its wheel events.
        QApplication::sendEvent(tree->viewport(), &e);
    };
    wheel(120);
    EXPECT_EQ(tree->currentItem(), root) << "wheel up on the first node changes nothing";
    wheel(-120);
    EXPECT_EQ(tree->currentItem(), child1);
    wheel(-120);
    wheel(-120);
    // From Copil 1 over Copil 2 to the next root node: the wheel follows the visible rows and not
    // the siblings of one level.
    EXPECT_EQ(tree->currentItem(), second);
    wheel(120);
    EXPECT_EQ(tree->currentItem(), child2);
    // Removes the selection but leaves Copil 2 as the current item, so the wheel must go by what
    // is selected.
    tree->clearSelection();
    wheel(-120);
    EXPECT_EQ(tree->currentItem(), child2) << "nothing without a selected node";
}

TEST_F(TreeViewTest, FindKeysGoToTheFindWindow)
{
    int finds = 0, nexts = 0;
    key(Qt::Key_F4); // without the find window nothing happens
    // Adds the result of the comparison, so a call with another tree would not be counted.
    VexlTreeHooks::ExecuteTree = [&](TVexlTreeView *t) { finds += t == tree; };
    VexlTreeHooks::FindTreeNext = [&](TVexlTreeView *t) { nexts += t == tree; };
    key(Qt::Key_F4);
    key(Qt::Key_F5);
    key(Qt::Key_F5);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(nexts, 2);
}

TEST_F(TreeViewTest, ColoursOfEnablingAndRightClick)
{
    tree->setEnabled(false);
    EXPECT_EQ(tree->FontColor(), clGray);
    tree->setEnabled(true);
    EXPECT_EQ(tree->FontColor(), clBlack);
    VexlButtonHooks::ChooseColorOnRightClick = [](TColor) { return TColor(0x00ABCDEF); };
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 200), tree->viewport()->mapToGlobal(QPointF(5, 200)),
                   Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    // Only the release is sent, with no press before it: the colour is chosen when the right
    // button comes up.
    QApplication::sendEvent(tree->viewport(), &up);
    EXPECT_EQ(tree->Color(), 0x00ABCDEF);
    // The new colour must also reach the viewport's palette, not just the value the tree reports.
    EXPECT_EQ(tree->viewport()->palette().color(QPalette::Base), ToQColor(0x00ABCDEF));
}

TEST_F(TreeViewTest, DrawnMarkOpensAndClosesItsNode)
{
    new QTreeWidgetItem(child1, QStringList{"Nepot"});
    child1->setExpanded(true);
    showForm();
    tree->SetExpandButtonSize(5);
    // The roots' marks lie left of the view (level 0 draws one indent to the left), the children's inside.
    EXPECT_LT(tree->ExpandButtonRect(root).center().x(), 0);
    const QRect mark = tree->ExpandButtonRect(child1);
    ASSERT_FALSE(mark.isEmpty());
    // Copil 2 has no children and therefore no mark, which shows as an empty rectangle.
    EXPECT_TRUE(tree->ExpandButtonRect(child2).isEmpty());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(mark.center()), tree->viewport()->mapToGlobal(QPointF(mark.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The same press is sent twice. The first closes the open node and the second opens it again.
    QApplication::sendEvent(tree->viewport(), &press);
    EXPECT_FALSE(child1->isExpanded());
    QApplication::sendEvent(tree->viewport(), &press);
    EXPECT_TRUE(child1->isExpanded());

    // A custom drawing replaces the drawn button; the styles draw without failing.
    tree->ShowButtons = true;
    int custom = 0;
    tree->OnCustomDrawExpandButton = [&](const QRect &, QTreeWidgetItem *) { ++custom; };
    drawnTexts();
    EXPECT_EQ(custom, 2) << "the two nodes with children";
    tree->OnCustomDrawExpandButton = nullptr;
    // No picture list is likely to hold index 99; the drawing has to cope with it in the three
    // styles below, which are checked for not failing only.
    tree->OnGetExpandBtnImageIndex = [](QTreeWidgetItem *, int &index) { index = 99; };
    for (TExpandButtonStyle s : {ebsNormal, ebsBitmap, ebsBtnFace}) {
        tree->SetExpandButtonStyle(s);
        drawnTexts();
    }
}

TEST_F(TreeViewTest, LongNodesScrollSidewaysAndTheDrawingFollows)
{
    const QString tail = QStringLiteral("Un copil cu un nume foarte lung care nu incape in arbore");
    child2->setText(0, tail);
    tree->setGeometry(0, 0, 120, 250);
    showForm();
    QApplication::processEvents();
    QScrollBar *bar = tree->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the long node can be reached";
    const QRect start = drawnTexts()[tail];
    // Makes sure the text really is cut off at the start, or the scrolling checks would show
    // nothing.
    ASSERT_GT(start.right(), tree->viewport()->width());

    // A line, a page and the thumb: the drawing moves left by the new position each time.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_GT(bar->value(), 0);
    EXPECT_EQ(tree->Ox, bar->value());
    // Compared with the first position and not the previous one, so errors cannot add up unseen.
    EXPECT_EQ(drawnTexts()[tail].left(), start.left() - bar->value());
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(tree->Ox, bar->value());
    // Imitates dragging the thumb: pressed, moved to the end, released.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(tree->Ox, bar->maximum());
    // At the end the text's end is in view, at the right edge.
    const QRect end = drawnTexts()[tail];
    EXPECT_LE(end.right(), tree->viewport()->width());
    // Allows a gap of up to 6 pixels after the text, so the range may not run far beyond the
    // longest node.
    EXPECT_GE(end.right(), tree->viewport()->width() - 6);

    // Choosing another node keeps the sideways position.
    tree->setCurrentItem(child1);
    // Copil 1 is short and starts further left, so bringing it into view could have reset the
    // offset.
    EXPECT_EQ(tree->Ox, bar->maximum());

    // Renamed short, nothing is cut off: no range left and the drawing is back at the left.
    child2->setText(0, "Scurt");
    // Lets pending events run before the range is read, since the new text may be measured later
    // than the call.
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(tree->Ox, 0);
    // Deeper nodes reach further; a wide margin too.
    tree->SetLeftMargin(200);
    // A margin of 200 is wider than the 120 pixel tree, so even short texts lie outside. The range
    // is read without processing events, so it must be updated at once.
    EXPECT_GT(bar->maximum(), 0);
}

TEST_F(TreeViewTest, DrawnExpandButtonFramesItsOwnSquare)
{
    new QTreeWidgetItem(child1, QStringList{"Nepot"});
    // A closed node shows a plus, which the stroke checks below rely on.
    child1->setExpanded(false);
    showForm();
    tree->ShowButtons = true;
    tree->SetExpandButtonSize(5);
    const QRect mark = tree->ExpandButtonRect(child1);
    // A size of 5 is the reach on either side of the centre pixel: 5 + 1 + 5 = 11.
    ASSERT_EQ(mark.width(), 11);
    QImage img(tree->viewport()->size(), QImage::Format_ARGB32);
    tree->viewport()->render(&img);
    img.save(QStringLiteral(VX_SCREENSHOT_DIR) + "/TreeExpandButton.png");
    const QColor frame(Qt::gray), back = ToQColor(tree->Color());
    // One pixel below the top edge: inside the frame, but clear of the plus's horizontal stroke in
    // the middle.
    const int row = mark.top() + 1;
    EXPECT_EQ(img.pixelColor(mark.left(), row), frame);
    EXPECT_EQ(img.pixelColor(mark.right(), row), frame);
    EXPECT_EQ(img.pixelColor(mark.left() + 1, mark.bottom()), frame);
    EXPECT_EQ(img.pixelColor(mark.right() + 1, row), back) << "nothing right of the frame";
    EXPECT_EQ(img.pixelColor(mark.left() + 1, mark.bottom() + 1), back) << "nothing below the frame";
    EXPECT_EQ(img.pixelColor(mark.left() + 1, row), QColor(Qt::white)) << "white inside";
    // The plus: both strokes cross at the centre, 2 pixels inside the frame.
    const QPoint c = mark.center();
    EXPECT_EQ(img.pixelColor(c), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(mark.left() + 2, c.y()), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(mark.right() - 2, c.y()), QColor(Qt::black));
    // The stroke runs from left + 2 to right - 2, which is 7 of the 11 pixels. The pixel between
    // its end and the frame stays white.
    EXPECT_EQ(img.pixelColor(mark.right() - 1, c.y()), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(c.x(), mark.top() + 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(c.x(), mark.bottom() - 1), QColor(Qt::white));
}

TEST_F(TreeViewTest, PictureForTheEye)
{
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    new QTreeWidgetItem(child1, QStringList{"Nepot"});
    child1->setExpanded(true);
    tree->SetHasButton(true);
    showForm();
    tree->setCurrentItem(child2);
    // Grabs the whole tree with its frame, and by drawing Copil 2 it also puts the button in
    // place.
    const QImage shot = tree->grab().toImage();
    EXPECT_TRUE(shot.save(dir + "/TreeView.png"));
    // The selected node's button: its red caption reads on its face.
    ASSERT_TRUE(tree->ImplaceButton && tree->ImplaceButton->isVisible());
    // The button is a child of the viewport, so its position is mapped to the tree to match the
    // grabbed picture.
    const QRect button(tree->ImplaceButton->mapTo(tree, QPoint(0, 0)), tree->ImplaceButton->size());
    // The inset of 3 pixels leaves out the button's border, so the contrast is measured between
    // caption and face.
    EXPECT_GE(TextContrast(shot, button.adjusted(3, 3, -3, -3)), 3.0);
}

} // namespace
