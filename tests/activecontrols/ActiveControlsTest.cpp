// The plain designable controls: check box states and events, radio buttons and groups, the list
// box's moves, the test-script lines, the designer's grips and markers, the caption label, the
// on-screen keyboard hook and the translation right click.
#include "ControlHelpers.h"
#include "LayoutStore.h"
#include "TestDoubleClick.h"
#include "TestFolders.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlEvents.h"
#include "VexlImageSource.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QMenu>
#include <QContextMenuEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// GoogleTest finds PrintTo through the argument's namespace, so it stands beside QString in the
// global namespace and not in the anonymous one below. With it a failed comparison prints the
// readable text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Gives each test a fresh form named FrmTest and collects the recorder's lines. The hooks and mode
// flags touched here are process-wide, so TearDown puts them back and a test may switch a mode on
// without undoing it by hand.
class ActiveControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->setObjectName("FrmTest");
        form->resize(400, 300);
        // The prefix ends inside an open quote, and the control's name comes next: for FrmTest it
        // is Form('FrmTest').Set(' and the rest of the line follows. A form without a name gives
        // an empty string, which suppresses the line.
        VexlButtonHooks::RecorderFormLine = [](QWidget *w) {
            return w && !w->objectName().isEmpty() ? QStringLiteral("Form('%1').Set('").arg(w->objectName()) : QString();
        };
        // The lambda holds this, so TearDown must clear the hook before the fixture goes away.
        VexlButtonHooks::RecorderAppend = [this](const QString &line) { lines << line; };
        ScriptRecording = true;
    }
    void TearDown() override
    {
        // The form goes first, so its controls are destroyed while the hooks and flags the test
        // worked with are still in place.
        form.reset();
        VexlButtonHooks::RecorderFormLine = nullptr;
        VexlButtonHooks::RecorderAppend = nullptr;
        VexlActiveHooks::AlphaKeysExecute = nullptr;
        ScriptRecording = false;
        TouchInputActive = false;
        TranslationEditMode = false;
        DesignModeActive = false;
        DesignSingleSelect = true;
        SetEditControlTranslationHook(nullptr);
    }
    // The form owns the control as its parent, so tests hold raw pointers and delete nothing. The
    // parent is whatever form holds at the time of the call: a test that swaps the form must do so
    // before its first make.
    template <class T> T *make(const QString &name)
    {
        auto *c = new T(form.get());
        c->setObjectName(name);
        return c;
    }
    // ASSERT_TRUE needs a void function and on failure returns from this helper alone: the test is
    // marked failed but its body goes on.
    void showActive()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    std::unique_ptr<QWidget> form;
    // Recorder lines in the order they were written; tests clear it between steps to judge one
    // step by itself.
    QStringList lines;
};

// ---- check box

TEST_F(ActiveControlsTest, CheckBoxCyclesThroughItsStates)
{
    auto *box = make<TVexlActiveCheckBox>("CbA");
    EXPECT_EQ(box->Prefix, "VXL_CheckBox");
    EXPECT_EQ(box->size(), QSize(97, 18));
    std::vector<TCheckBoxState> seen;
    // Four toggles run the two-state cycle twice and end unchecked, so the three-state cycle below
    // starts from a known state.
    for (int i = 0; i < 4; ++i) {
        box->Toggle();
        seen.push_back(box->State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbChecked, cbUnchecked}));

    // With grayed allowed the state after unchecked is grayed, not checked: three clicks give
    // grayed, checked, unchecked. Checked() is false again at the end of that round.
    box->SetAllowGrayed(true);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        box->click(); // the user's click
        seen.push_back(box->State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
    EXPECT_FALSE(box->Checked());
    box->SetChecked(true);
    EXPECT_EQ(box->State(), cbChecked);
    // The published property must agree with the getter after a change made from code, since code
    // that works by property name sees this value.
    EXPECT_EQ(box->property("State").toInt(), int(cbChecked));
}

// The two events split the causes. A state set from code raises OnClick, a click by the user
// raises AfterChange, and neither cause raises the other event.
TEST_F(ActiveControlsTest, CheckBoxEventsTellCodeFromUserClicks)
{
    auto *box = make<TVexlActiveCheckBox>("CbB");
    int clicks = 0, afterChanges = 0;
    box->OnClick = [&] { ++clicks; };
    box->AfterChange = [&] { ++afterChanges; };

    box->SetState(cbChecked);
    EXPECT_EQ(clicks, 1);
    box->SetState(cbChecked); // unchanged: nothing
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(afterChanges, 0);

    // Code left the box checked, so this click unchecks it. OnClick stays at 1, the count from
    // SetState, and AfterChange gets its first call.
    box->click();
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(afterChanges, 1);
}

// A handler of OnChanging may veto the change through its reference argument. The box then keeps
// its state, yet the line is still written, with the value the box really has: 'False' and not the
// 'True' that was asked for.
TEST_F(ActiveControlsTest, RefusedCheckBoxChangeStillRecordsItsLine)
{
    auto *box = make<TVexlActiveCheckBox>("CbPlata");
    // The caption carries both characters that the recorder drops: "&Plata #cash" appears on the
    // line as 'Plata cash'.
    box->setText("&Plata #cash");
    std::vector<std::pair<TCheckBoxState, TCheckBoxState>> asked;
    box->OnChanging = [&](TCheckBoxState o, TCheckBoxState n, bool &allow) {
        asked.push_back({o, n});
        allow = false;
    };
    box->click();
    EXPECT_EQ(box->State(), cbUnchecked);
    ASSERT_EQ(asked.size(), 1u);
    // The second value is the state asked for, handed over before it is applied; the box itself
    // still says unchecked.
    EXPECT_EQ(asked[0].second, cbChecked);
    EXPECT_EQ(lines, QStringList{"Form('FrmTest').Set('CbPlata', 'False', 'Plata cash');"});

    box->OnChanging = nullptr;
    box->click();
    EXPECT_EQ(lines.last(), "Form('FrmTest').Set('CbPlata', 'True', 'Plata cash');");
}

TEST_F(ActiveControlsTest, CheckBoxPaintsEveryStateAndBothAlignments)
{
    // The image library is created before the first grab, so the box paints with the library in
    // place.
    CreateImageLibrary();
    auto *box = make<TVexlActiveCheckBox>("CbPaint");
    box->setText("Te&st");
    // Two alignments times three states make six paintings. The grayed one is also disabled, and
    // that painting is what makes the box work out FDisableColor, tested after the loop.
    for (int align : {taLeftJustify, taRightJustify})
        for (TCheckBoxState s : {cbUnchecked, cbChecked, cbGrayed}) {
            box->SetAlignment(align);
            box->SetState(s);
            box->setEnabled(s != cbGrayed);
            const QImage img = box->grab().toImage();
            // grab() returns device pixels while size() is in logical ones. On a screen with ratio
            // 2 a box of 97 by 18 gives an image of 194 by 36.
            EXPECT_EQ(img.size(), box->size() * img.devicePixelRatio());
        }
    EXPECT_NE(box->FDisableColor, -1); // the disabled colour is computed once, when first drawn
}

// ---- radio buttons and groups

TEST_F(ActiveControlsTest, CheckingARadioButtonUnchecksItsFamilySiblingsOnly)
{
    // Four buttons mark the edges of the family rule: a and b share class and parent, plain shares
    // the parent alone, and elsewhere shares the class alone. Checking b may uncheck a and nothing
    // else.
    auto *a = make<TVexlRadioButton>("RbA");
    auto *b = make<TVexlRadioButton>("RbB");
    auto *plain = make<QRadioButton>("Plain");
    // Qt's own exclusivity is switched off here, otherwise Qt could uncheck plain and hide what
    // the framework's rule does.
    plain->setAutoExclusive(false);
    QWidget other;
    auto *elsewhere = new TVexlRadioButton(&other);

    plain->setChecked(true);
    elsewhere->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(plain->isChecked());
    EXPECT_TRUE(elsewhere->Checked());
    EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus); // the checked button is the tab stop
    EXPECT_EQ(a->focusPolicy(), Qt::ClickFocus);

    // The handler is attached after the calls from code, so the count covers the one click. Unlike
    // the check box, a radio button does raise OnClick for the user's click.
    int clicks = 0;
    a->OnClick = [&] { ++clicks; };
    a->click();
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(clicks, 1);
}

// Items fill one column before the next begins. Five items in two columns need three rows, so a
// group of 200 by 90 is cut into cells of 100 by 30, and the fourth item starts the second column
// at x = 100.
TEST_F(ActiveControlsTest, RadioGroupArrangesItemsInColumnsTopToBottom)
{
    auto *group = make<TVexlRadioGroup>("RgTip");
    group->setGeometry(0, 0, 200, 90);
    group->SetItems({"a", "b", "c", "d", "e"});
    group->SetColumns(2);
    ASSERT_EQ(group->Buttons().size(), 5);
    const QList<QRect> expected{QRect(0, 0, 100, 30), QRect(0, 30, 100, 30), QRect(0, 60, 100, 30),
                                QRect(100, 0, 100, 30), QRect(100, 30, 100, 30)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(group->Buttons()[i]->geometry(), expected[i]) << i;
        EXPECT_EQ(group->Buttons()[i]->text(), group->Items()[i]);
        // Button names count from 1 while the indices count from 0: the button at index 0 is
        // RgTip1 and the one at index 4 is RgTip5.
        EXPECT_EQ(group->Buttons()[i]->objectName(), QStringLiteral("RgTip%1").arg(i + 1));
    }

    // The column count is held within 1 and 16: 20 becomes 16, while 0 and -3 become 1. The ends
    // themselves and values between them pass unchanged.
    const std::vector<std::pair<int, int>> columns{{0, 1}, {20, 16}, {16, 16}, {-3, 1}, {3, 3}};
    for (const auto &[in, out] : columns) {
        group->SetColumns(in);
        EXPECT_EQ(group->Columns(), out) << in;
    }
}

// An index is held between -1, meaning no selection, and the last item. With three items 7 becomes
// 2 and -5 becomes -1. The checked button moves along with the index, so the two must agree after
// each step.
TEST_F(ActiveControlsTest, RadioGroupItemIndexIsClampedAndMovesTheCheck)
{
    auto *group = make<TVexlRadioGroup>("RgIdx");
    int afterChanges = 0;
    group->AfterChange = [&] { ++afterChanges; };
    group->SetItems({"unu", "doi", "trei"});
    EXPECT_EQ(group->ItemIndex(), -1);

    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_TRUE(group->Buttons()[2]->Checked());
    group->SetItemIndex(0);
    EXPECT_TRUE(group->Buttons()[0]->Checked());
    EXPECT_FALSE(group->Buttons()[2]->Checked());
    // Setting the index it already has raises nothing. The two AfterChange calls counted next come
    // from 7 and from the first 0, so SetItems raised none either.
    group->SetItemIndex(0);
    EXPECT_EQ(afterChanges, 2);
    group->SetItemIndex(-5);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->Buttons()[0]->Checked());

    // Fewer items than the selection: the selection becomes the last item.
    group->SetItemIndex(2);
    // Index 2 no longer exists among two items. It falls back to 1 instead of to no selection, and
    // the button of item "y" must show the check.
    group->SetItems({"x", "y"});
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Buttons()[1]->Checked());
    EXPECT_EQ(group->Buttons().size(), 2);
}

// A click on a button is handled by its group: the index moves, OnClick and AfterChange are raised
// once each, and one line is written.
TEST_F(ActiveControlsTest, ClickOnAGroupButtonSelectsItAndRecordsIt)
{
    auto *group = make<TVexlRadioGroup>("RgPlata");
    group->resize(200, 60);
    group->SetItems({"&Numerar", "Card#1"});
    int clicks = 0, afterChanges = 0;
    group->OnClick = [&] { ++clicks; };
    group->AfterChange = [&] { ++afterChanges; };

    group->Buttons()[1]->click();
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(afterChanges, 1);
    // The line holds the item's text without & and #, so "Card#1" is written as 'Card1', followed
    // by the index counted from 0.
    EXPECT_EQ(lines, QStringList{"Form('FrmTest').Set('RgPlata', 'Card1', '1');"});

    // A group that may not be modified ignores its buttons.
    bool asked = false;
    // The answer travels back through the reference. A refusal here stops the click before the
    // index, the events and the line, whereas a refused check box change still writes its line.
    group->OnModify = [&](bool &can) {
        asked = true;
        can = false;
    };
    group->Buttons()[0]->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_FALSE(group->Buttons()[0]->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lines.size(), 1);

    // Without a selection the line carries the caption, else the hint.
    group->OnModify = nullptr;
    group->SetItemIndex(-1);
    group->setTitle("Mod &plata");
    // AddWiz writes the line on demand, without a click. With index -1 there is no item text to
    // show, so the name shown to the reader has to come from elsewhere.
    group->AddWiz();
    EXPECT_EQ(lines.last(), "Form('FrmTest').Set('RgPlata', 'Mod plata', '-1');");
    group->setTitle("");
    group->setToolTip("Alege modul");
    group->AddWiz();
    EXPECT_EQ(lines.last(), "Form('FrmTest').Set('RgPlata', 'Alege modul', '-1');");
}

// A double click, as the window system sends it, is one click on the framework's boxes and buttons:
// a check box toggles once, a group's button chooses once and then reports the double click, a
// glass button clicks once. The older colour button takes no double clicks, so both presses click.
TEST_F(ActiveControlsTest, ADoubleClickIsOneClickOnBoxesAndButtons)
{
    auto *box = make<TVexlActiveCheckBox>("CbDbl");
    box->setText("&Activ");
    box->setGeometry(10, 10, 97, 18);
    int boxChanges = 0, boxClicks = 0;
    box->AfterChange = [&] { ++boxChanges; };
    box->OnClick = [&] { ++boxClicks; };

    auto *group = make<TVexlRadioGroup>("RgDbl");
    group->setGeometry(10, 40, 200, 60);
    group->SetItems({"Numerar", "Card"});
    int groupClicks = 0, groupChanges = 0, buttonDblClicks = 0;
    group->OnClick = [&] { ++groupClicks; };
    group->AfterChange = [&] { ++groupChanges; };
    // The button is fetched after SetItems, which creates the buttons; a handler set on it would
    // not carry over to buttons made by a later SetItems.
    TVexlGroupButton *card = group->Buttons()[1];
    card->OnDblClick = [&] { ++buttonDblClicks; };

    auto *glass = new TVexlGlassButton(form.get());
    glass->setGeometry(10, 110, 120, 30);
    auto *older = new TVexlButton(form.get());
    older->setGeometry(10, 150, 120, 40);
    int glassClicks = 0, olderClicks = 0;
    glass->OnClick = [&] { ++glassClicks; };
    older->OnClick = [&] { ++olderClicks; };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // DoubleClickAt's result is compared with the expected control, so a press that landed on
    // another widget stops the test instead of showing up as a wrong count.
    ASSERT_EQ(DoubleClickAt(box, box->rect().center()), box);
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_EQ(boxChanges, 1);
    // OnClick stays at 0 because the user's clicks on a check box raise AfterChange.
    EXPECT_EQ(boxClicks, 0);
    EXPECT_EQ(lines, QStringList{"Form('FrmTest').Set('CbDbl', 'True', 'Activ');"});

    // The check box has left its own line here; clearing it lets the next comparison expect the
    // group's line alone.
    lines.clear();
    ASSERT_EQ(DoubleClickAt(card, card->rect().center()), card);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(groupClicks, 1);
    EXPECT_EQ(groupChanges, 1);
    EXPECT_EQ(buttonDblClicks, 1);
    EXPECT_EQ(lines, QStringList{"Form('FrmTest').Set('RgDbl', 'Card', '1');"});

    const QPoint onGlass = glass->rect().center();
    // The glass button has its own test for points that belong to it. Checking the point first
    // keeps a miss there from looking like a lost click.
    ASSERT_TRUE(glass->IsPointOverButton(glass->mapToGlobal(onGlass)));
    ASSERT_EQ(DoubleClickAt(glass, onGlass), glass);
    EXPECT_EQ(glassClicks, 1);
    ASSERT_EQ(DoubleClickAt(older, older->rect().center()), older);
    EXPECT_EQ(olderClicks, 2);

    // A second double click is one more click each: nothing was left half pressed.
    DoubleClickAt(box, box->rect().center());
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(boxChanges, 2);
    DoubleClickAt(glass, onGlass);
    EXPECT_EQ(glassClicks, 2);
}

// The edit and the memo click once on a double click too: the double click's release ends no press.
// The memo takes its presses on its viewport, where the pointer is.
TEST_F(ActiveControlsTest, ADoubleClickOnAnEditOrAMemoIsOneClick)
{
    auto *edit = make<TVexlActiveEdit>("EdDbl");
    edit->setGeometry(10, 10, 150, 20);
    edit->setText("Ion Popescu");
    auto *memo = make<TVexlActiveMemo>("MeDbl");
    memo->setGeometry(10, 40, 150, 60);
    memo->setPlainText("Ion Popescu");
    int editClicks = 0, memoClicks = 0;
    edit->OnClick = [&] { ++editClicks; };
    memo->OnClick = [&] { ++memoClicks; };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // control is the widget whose OnClick is counted and under is the one that receives the press.
    // For the edit they are the same; for the memo they differ.
    struct Case {
        QWidget *control;
        QWidget *under;
        int *clicks;
    } cases[] = {{edit, edit, &editClicks}, {memo, memo->viewport(), &memoClicks}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // One point has to serve both controls: (20, 8) lies inside the edit of 150 by 20 and
        // inside the memo's text area.
        const QPoint at(20, 8);
        ASSERT_EQ(ClickAt(c.control, at), c.under);
        EXPECT_EQ(*c.clicks, 1);
        ASSERT_EQ(DoubleClickAt(c.control, at), c.under);
        EXPECT_EQ(*c.clicks, 2);
        // The closing single click shows that the double click left no press open. The count must
        // go 1, 2, 3; a leftover press would swallow this click or add one.
        ClickAt(c.control, at);
        EXPECT_EQ(*c.clicks, 3);
    }
}

TEST_F(ActiveControlsTest, RadioGroupPassesEnabledToItsButtonsAndFreesThem)
{
    auto *group = make<TVexlRadioGroup>("RgEn");
    group->SetItems({"a", "b"});
    // A QPointer turns null when its object is destroyed. That lets the last check see that
    // deleting the group deleted its buttons, where a raw pointer would be left dangling.
    QPointer<TVexlGroupButton> first = group->Buttons()[0];
    group->setEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    group->setEnabled(true);
    EXPECT_TRUE(first->isEnabled());
    delete group;
    EXPECT_TRUE(first.isNull());
}

// ---- list box

TEST_F(ActiveControlsTest, ListBoxMovesItemsOnlyWhenAllowed)
{
    auto *list = make<TVexlActiveListBox>("LbCol");
    list->addItems({"a", "b", "c"});
    // Before any row change OldItemIndex is -2, which cannot be confused with -1, the row Qt
    // reports when nothing is current.
    EXPECT_EQ(list->OldItemIndex, -2);
    std::vector<std::pair<int, int>> moves;
    list->OnItemMove = [&](int from, int to) { moves.push_back({from, to}); };
    int changes = 0;
    list->OnChange = [&] { ++changes; };
    auto itemsOf = [list] {
        QStringList s;
        for (int i = 0; i < list->count(); ++i)
            s << list->item(i)->text();
        return s;
    };

    // While moving is not allowed, neither the Shift+Down key nor a direct MoveItem call may
    // change the order or raise OnItemMove.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(itemsOf(), QStringList({"a", "b", "c"}));
    list->MoveItem(2);
    EXPECT_EQ(itemsOf(), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(moves.empty());

    list->SetAllowMove(true);
    // Row 0 is made current again, so the sequence below starts from a known place whatever the
    // refused moves did.
    list->setCurrentRow(0);
    // The moved item stays current, so repeated keys carry "a" along: a b c becomes b a c and then
    // b c a. At the end the key does nothing, and Shift+Up brings back b a c with row 1 current.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(itemsOf(), QStringList({"b", "a", "c"}));
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(itemsOf(), QStringList({"b", "c", "a"}));
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier); // the last item stays last
    EXPECT_EQ(itemsOf(), QStringList({"b", "c", "a"}));
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(itemsOf(), QStringList({"b", "a", "c"}));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->OldItemIndex, 1);
    // Three pairs for five Shift keys and one MoveItem call: the refused ones and the one at the
    // end of the list report nothing.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 1}}));
    // A move changes the current row without raising OnChange. The plain Down below changes the
    // row without moving an item, and that one does raise it.
    EXPECT_EQ(changes, 0);

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ActiveControlsTest, ListBoxDragMovesTheItemUnderTheMouse)
{
    auto *list = make<TVexlActiveListBox>("LbDrag");
    list->setGeometry(0, 0, 120, 200);
    list->addItems({"a", "b", "c", "d"});
    list->SetAllowMove(true);
    showActive();
    int changes = 0;
    list->OnChange = [&] { ++changes; };
    // The item rectangles are in viewport coordinates and depend on the layout, so they are read
    // after the list is on screen.
    const QPoint first = list->visualItemRect(list->item(0)).center();
    const QPoint third = list->visualItemRect(list->item(2)).center();
    // Row 3 is made current so that the press on row 0 is a real change of row. OldItemIndex then
    // holds 3, the row left, and DragIndex holds 0, the row grabbed.
    list->setCurrentRow(3);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(list->DragIndex(), 0);
    EXPECT_EQ(list->OldItemIndex, 3);
    EXPECT_EQ(changes, 1);
    // The event is built by hand so that it names the left button as held. A move event has no
    // button that caused it, hence NoButton; the set of held buttons is what tells a drag from a
    // passing pointer.
    QMouseEvent move(QEvent::MouseMove, third, list->viewport()->mapToGlobal(third), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, third);
    // A single move event that skips row 1 still takes "a" from row 0 to row 2. DragIndex follows
    // the item and keeps its new row after the release.
    EXPECT_EQ(list->item(2)->text(), "a");
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(list->DragIndex(), 2);
}

// ---- recorder lines

TEST_F(ActiveControlsTest, LinesOfEditMemoComboAndListBox)
{
    auto *label = make<TVexlActiveLabel>("LblData");
    label->SetCaption("&Data #doc");

    auto *edit = make<TVexlActiveEdit>("EData");
    edit->SetAssocLabel(label);
    edit->SetEditMask("99/99/9999 99:99;1;_");
    // The keys are the digits alone: the mask puts in the dots, the space and the colon, so twelve
    // digits show as 12.03.2024 10:15.
    QTest::keyClicks(edit, "120320241015");
    EXPECT_EQ(edit->text(), "12.03.2024 10:15");
    edit->AddWiz();
    // The same text is then recorded without a mask. With one, the line leaves out the dots and
    // the colon but keeps the space, '12032024 1015'; without one the text goes in as it stands.
    edit->SetEditMask("");
    edit->setText("12.03.2024 10:15");
    edit->AddWiz();
    // With no label the last field comes from the tool tip. Removing the & from "Data & ora"
    // leaves both spaces around it, so the line has two in a row.
    edit->SetAssocLabel(nullptr);
    edit->setToolTip("Data & ora");
    edit->AddWiz();

    auto *memo = make<TVexlActiveMemo>("MObs");
    // The apostrophe is written twice on the line, it''s, so it does not end the quoted value.
    memo->setPlainText("it's");
    memo->setToolTip("Obs");
    memo->AddWiz();
    // FaraAddWiz silences the control: the second AddWiz adds nothing, and the memo has one line
    // in the expected list.
    memo->FaraAddWiz = true;
    memo->AddWiz();

    auto *combo = make<TVexlActiveCombo>("CbTip");
    combo->addItems({"Factura", "Aviz"});
    combo->setCurrentIndex(1);
    combo->AddWiz();
    // Made editable, the combo still records index 1, but the last field is empty instead of
    // holding the item's text.
    combo->setEditable(true);
    combo->AddWiz();

    auto *list = make<TVexlActiveListBox>("LbOp");
    list->addItems({"egal", "diferit"});
    list->setToolTip("Operator");
    list->setCurrentRow(1);
    list->AddWiz();
    // With a current row the last field is the item's text; with none the index is -1 and the tool
    // tip takes its place.
    list->setCurrentRow(-1);
    list->AddWiz();

    auto *password = make<TVexlActiveEdit>("EParola");
    // In password mode the line carries five stars for a text of eight characters, so neither the
    // text nor its length reaches the script.
    password->setEchoMode(QLineEdit::Password);
    password->setText("Secret#1");
    password->setToolTip("Parola");
    password->AddWiz();

    EXPECT_EQ(lines, QStringList({
                         "Form('FrmTest').Set('EData', '12032024 1015', 'Data doc');",
                         "Form('FrmTest').Set('EData', '12.03.2024 10:15', 'Data doc');",
                         "Form('FrmTest').Set('EData', '12.03.2024 10:15', 'Data  ora');",
                         "Form('FrmTest').Set('MObs', 'it''s', 'Obs');",
                         "Form('FrmTest').Set('CbTip', '1', 'Aviz');",
                         "Form('FrmTest').Set('CbTip', '1', '');",
                         "Form('FrmTest').Set('LbOp', '1', 'diferit');",
                         "Form('FrmTest').Set('LbOp', '-1', 'Operator');",
                         "Form('FrmTest').Set('EParola', '*****', 'Parola');",
                     }));
}

// An edit mask has up to three parts split by semicolons. The first is translated, the middle one
// is dropped, and the last becomes Qt's blank character, with an underscore when it is absent. The
// property keeps the mask as it was given, while inputMask holds the translation.
TEST_F(ActiveControlsTest, EditMasksBecomeInputMasks)
{
    // The digits trade places: 9, an optional digit in the edit mask, is 0 in Qt, and a required 0
    // is 9 in Qt. The slash becomes a dot, a leading ! is dropped, and <> turns into Qt's !, which
    // ends case conversion. Plain text that Qt would read as a mask character is escaped, so the N
    // of "Nr. 000" gets a backslash; characters already escaped stay as they are.
    const std::vector<std::pair<QString, QString>> cases{
        {"", ""},
        {"99/99/9999;1;_", "00.00.0000;_"},
        {"!99/99/0000 99:99;0; ", "00.00.9999 00:00; "},
        {">LL-l<a;1;*", ">AA-a<n;*"},
        {"<>CcA\\9\\;;1;_", "!XxN\\9\\;;_"},
        {"#9 kg", "#0 kg;_"},
        {"Nr. 000", "\\Nr. 999;_"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(EditMaskToInputMask(in), out) << in.toStdString();
    auto *edit = make<TVexlActiveEdit>("EMask");
    edit->SetEditMask("99/99/9999;1;_");
    EXPECT_EQ(edit->inputMask(), "00.00.0000;_");
    EXPECT_EQ(edit->property("EditMask").toString(), "99/99/9999;1;_");
}

// Three conditions each stop the line by themselves: recording off, a form without a name, and no
// append hook. Each is put right before the next AddWiz but for the hook, which is the last one
// tried.
TEST_F(ActiveControlsTest, NoLinesWithoutRecordingOrAFormName)
{
    auto *edit = make<TVexlActiveEdit>("EX");
    ScriptRecording = false;
    edit->AddWiz();
    ScriptRecording = true;
    form->setObjectName("");
    edit->AddWiz();
    VexlButtonHooks::RecorderAppend = nullptr;
    form->setObjectName("FrmTest");
    edit->AddWiz();
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ActiveControlsTest, LeavingAControlRestoresItsLabelAndRecords)
{
    auto *label = make<TVexlActiveLabel>("LblNume");
    label->SetCaption("Nume");
    label->SetFontColor(clBlack);
    // An italic font makes the restore visible: putting back the label's own font keeps the
    // italics, while a reset to a default font would lose them.
    QFont italic = label->font();
    italic.setItalic(true);
    label->setFont(italic);
    auto *edit = make<TVexlActiveEdit>("ENume");
    edit->SetAssocLabel(label);
    edit->SetLabelColor(clRed);
    // The link goes both ways: giving the edit its label also makes the edit the label's
    // FocusControl.
    EXPECT_EQ(label->FocusControl, edit);
    auto *list = make<TVexlActiveListBox>("LbNume");
    list->SetAssocLabel(label);
    list->addItems({"x"});
    auto *other = make<QLineEdit>("Other");
    showActive();

    edit->setFocus();
    // The event loop turns after each change of focus, so whatever the controls do in answer to it
    // is finished before the checks.
    QApplication::processEvents();
    EXPECT_EQ(label->FontColor(), clRed);
    edit->setText("Ion");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(label->FontColor(), clBlack);
    EXPECT_TRUE(label->font().italic());
    EXPECT_EQ(lines, QStringList{"Form('FrmTest').Set('ENume', 'Ion', 'Nume');"});

    list->setFocus();
    QApplication::processEvents();
    // The edit above brought its own red; the list was given no label colour and uses white. The
    // label is also bold while the list has the focus, and both changes must go when it leaves.
    EXPECT_EQ(label->FontColor(), clWhite);
    EXPECT_TRUE(label->font().bold());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(label->font().bold());
    EXPECT_EQ(lines.size(), 2);

    // The edit still refers to the label. Its pointer must become null here, or the next change of
    // focus would recolour a destroyed label.
    delete label;
    EXPECT_EQ(edit->AssocLabel(), nullptr);
}

// Leaving is the focus going to another control of the form. The user clicking another window and
// coming back writes no line and keeps the label's colour; the Tab that then moves on writes the
// control's one line and gives the label its colour back.
TEST_F(ActiveControlsTest, AnotherWindowTakingTheActivationIsNotLeavingTheControl)
{
    auto *label = make<TVexlActiveLabel>("LblCamp");
    label->SetCaption("Camp");
    label->SetFontColor(clBlack);
    auto *edit = make<TVexlActiveEdit>("ENume");
    auto *memo = make<TVexlActiveMemo>("MObs");
    auto *combo = make<TVexlActiveCombo>("CbTip");
    combo->addItems({"Factura", "Aviz"});
    auto *list = make<TVexlActiveListBox>("LbOp");
    list->addItems({"egal", "diferit"});
    auto *next = make<QLineEdit>("Urmatorul");
    // type changes the value the way a user does and line is the one line that leaving must write.
    // The keys go to the focused widget and not to a named one, so they also prove that the click
    // before them gave the control the focus.
    struct Case {
        QWidget *control;
        std::function<void()> type;
        QString line;
    } cases[] = {
        {edit, [&] { QTest::keyClicks(QApplication::focusWidget(), "Ion"); }, "Form('FrmTest').Set('ENume', 'Ion', 'Camp');"},
        {memo, [&] { QTest::keyClicks(QApplication::focusWidget(), "nota"); }, "Form('FrmTest').Set('MObs', 'nota', 'Camp');"},
        {combo, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); }, "Form('FrmTest').Set('CbTip', '1', 'Aviz');"},
        {list, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); }, "Form('FrmTest').Set('LbOp', '1', 'diferit');"},
    };
    // Rows start 50 apart and controls are 40 high, so none covers another and the search for the
    // widget under a point finds the right one.
    int y = 10;
    for (const Case &c : cases) {
        c.control->setGeometry(10, y, 150, 40);
        y += 50;
    }
    next->setGeometry(200, 10, 100, 24);
    showActive();
    QWidget other;
    other.setGeometry(500, 300, 200, 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // The label is shared, and each control gets it when its turn comes. The setter is called
        // through the concrete class, hence the choice by type.
        if (c.control == edit)
            edit->SetAssocLabel(label);
        else if (auto *m = qobject_cast<TVexlActiveMemo *>(c.control))
            m->SetAssocLabel(label);
        else if (auto *cb = qobject_cast<TVexlActiveCombo *>(c.control))
            cb->SetAssocLabel(label);
        else
            list->SetAssocLabel(label);
        next->setFocus(Qt::OtherFocusReason);
        // The click goes to the widget that lies under the point, which may be a child of the
        // control, such as the viewport of the memo or the list.
        const QPoint at = c.control->mapToGlobal(QPoint(20, 12));
        QWidget *under = QApplication::widgetAt(at);
        ASSERT_TRUE(under == c.control || c.control->isAncestorOf(under));
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
        if (c.control == combo && combo->view()->isVisible()) // the click opened the list: Esc closes it
            QTest::keyClick(combo->view(), Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), c.control);
        lines.clear();
        c.type();
        // Anything that the click and the typing recorded is dropped here. From now on a line in
        // the list can come from the change of window or from leaving the control.
        lines.clear();
        // The colour is read while the control has the focus, so the later check does not depend
        // on which colour the control's class uses.
        const TColor focused = label->FontColor();

        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_TRUE(lines.isEmpty()) << lines.join('|').toStdString();
        // Coming back must find the same control focused, with no line written on the way out or
        // on the way in.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(QApplication::focusWidget(), c.control);
        EXPECT_TRUE(lines.isEmpty()) << lines.join('|').toStdString();
        EXPECT_EQ(label->FontColor(), focused);

        // This is a change of focus inside the form, so it counts as leaving. setFocus delivers
        // its events before it returns, which is why the checks follow without turning the event
        // loop.
        next->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(lines, QStringList{c.line});
        EXPECT_EQ(label->FontColor(), clBlack);
        // Hidden again, so that the next round's show and activation take the focus away from the
        // form anew.
        other.hide();
    }
}

// ---- designer

TEST_F(ActiveControlsTest, SelectionGripsAndHiddenMarkerFollowTheFlags)
{
    auto *edit = make<TVexlActiveEdit>("EDesign");
    edit->setGeometry(50, 50, 100, 20);
    // The controls whose grips the form draws, and the markers it shows.
    auto gripsInForm = [this] {
        // The second argument is false, and the result may be null when the form has no overlay;
        // that counts as no grips.
        TVexlSelectionOverlay *overlay = TVexlSelectionOverlay::Of(form.get(), false);
        return overlay ? overlay->Controls() : QList<QWidget *>();
    };
    // The form is not shown in this test, so isVisible would be false for all its labels.
    // isVisibleTo asks instead whether a label would show once the form does.
    auto markersInForm = [this] {
        int n = 0;
        for (QLabel *w : form->findChildren<QLabel *>())
            if (IsSelectionGrip(w) && w->isVisibleTo(form.get()))
                ++n;
        return n;
    };
    // The selection is set by property name and taken back by the setter, so both ways must lead
    // to the same state.
    edit->setProperty("Selectat", true);
    EXPECT_TRUE(edit->Selectat());
    EXPECT_EQ(gripsInForm(), QList<QWidget *>{edit});
    edit->SetInvisible(true);
    EXPECT_FALSE(edit->InvisibleMarker().isNull());
    EXPECT_EQ(markersInForm(), 1);
    edit->SetSelectat(false);
    // Grips and marker are independent: ending the selection removes the grips, and the marker
    // stays until Invisible itself is cleared.
    EXPECT_TRUE(gripsInForm().isEmpty());
    EXPECT_EQ(markersInForm(), 1);
    edit->SetInvisible(false);
    EXPECT_TRUE(edit->InvisibleMarker().isNull());
    EXPECT_EQ(markersInForm(), 0);

    edit->SetIsBold(true);
    EXPECT_TRUE(edit->font().bold());
    edit->SetIsBold(false);
    EXPECT_FALSE(edit->font().bold());
}

// Counts the framework's "moved while selected" messages.
class DesignChangeCounter : public QWidget {
public:
    int count = 0;

protected:
    bool event(QEvent *e) override
    {
        // The framework's message is counted and ends here. Everything else must go on to QWidget,
        // which handles showing, painting and the rest of the widget's life.
        if (VexlMessageOf(e) == WM_VEXL_DESIGNCHANGED) {
            ++count;
            return true;
        }
        return QWidget::event(e);
    }
};

TEST_F(ActiveControlsTest, MovingTheSelectedControlMovesItsGripsAndTellsTheForm)
{
    auto *surface = new DesignChangeCounter;
    // reset destroys the old form, so it comes before the first make, and the new one needs its
    // name and size again. The form owns the object; surface is a second pointer to it that gives
    // access to the count.
    form.reset(surface);
    form->setObjectName("FrmTest");
    form->resize(400, 300);
    auto *combo = make<TVexlActiveCombo>("CbDesign");
    combo->setGeometry(50, 50, 100, 22);
    showActive();
    combo->SetSelectat(true);
    const QRect gripsBefore = combo->SelectionGrips().Drawn;

    combo->move(80, 90); // not designing: nothing
    // The queue is emptied before the count is read, so a message that was merely posted would be
    // seen too.
    QApplication::processEvents();
    EXPECT_EQ(surface->count, 0);

    DesignModeActive = true;
    combo->move(120, 100);
    QApplication::processEvents();
    EXPECT_EQ(surface->count, 1);
    // The grips were noted with the combo at (50, 50), and it is now at (120, 100). The shift is
    // therefore 70 and 50 over both moves, not the 40 and 10 of the last one.
    EXPECT_EQ(combo->SelectionGrips().Drawn, gripsBefore.translated(70, 50));
    EXPECT_EQ(combo->DesignHitTest(combo->mapToGlobal(QPoint(combo->width() / 2, combo->height() / 2))), HTCLIENT);

    // A drag on the right border resizes it.
    const QPoint edge(combo->width() - 1, combo->height() / 2);
    // The last pixel column, x = 99 of a width of 100, counts as the right border, while the
    // middle tested above is plain client area.
    ASSERT_EQ(combo->DesignHitTest(combo->mapToGlobal(edge)), HTRIGHT);
    QTest::mousePress(combo, Qt::LeftButton, {}, edge);
    // The drag is sent by hand with the left button held. It goes 30 to the right of the border,
    // so the width grows from 100 to 130.
    QMouseEvent drag(QEvent::MouseMove, edge + QPoint(30, 0), combo->mapToGlobal(edge + QPoint(30, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(combo, &drag);
    QTest::mouseRelease(combo, Qt::LeftButton, {}, edge + QPoint(30, 0));
    EXPECT_EQ(combo->width(), 130);
}

// Buttons carry the designer's marks as the designable controls do: grips when selected, the "!"
// marker when hidden, the border resize, and grips that follow with the message to the form.
TEST_F(ActiveControlsTest, ButtonsShowGripsAndMarkersAndResizeByTheirBorder)
{
    auto *surface = new DesignChangeCounter;
    form.reset(surface);
    form->setObjectName("FrmTest");
    form->resize(400, 300);
    auto *glass = make<TVexlGlassButton>("BGlass");
    glass->setGeometry(40, 40, 100, 30);
    auto *plain = make<TVexlButton>("BPlain");
    plain->setGeometry(40, 120, 100, 30);
    showActive();
    // The casts give both entries the base type, as a braced list in a range loop needs one common
    // type. One body then covers both kinds of button.
    for (TVexlPushButtonBase *b : {static_cast<TVexlPushButtonBase *>(glass), static_cast<TVexlPushButtonBase *>(plain)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        // The first round ends with design mode on for its second half, so the flag is lowered
        // before the next button is selected and marked.
        DesignModeActive = false;
        // The counter runs on across both buttons, so each round compares with the count it
        // started from.
        const int before = surface->count;
        b->SetSelectat(true);
        EXPECT_TRUE(bool(b->SelectionGrips()));
        EXPECT_EQ(b->SelectionGrips().Drawn, SelectionGripBounds(b->geometry()));
        b->SetInvisible(true);
        ASSERT_TRUE(b->InvisibleMarker());
        EXPECT_TRUE(b->InvisibleMarker()->isVisible());
        // The marker sits two pixels above and to the left of the button: at (40, 40) the button
        // has its marker at (38, 38). The same offset must hold again after the move.
        EXPECT_EQ(b->InvisibleMarker()->pos(), b->pos() - QPoint(2, 2));

        DesignModeActive = true;
        b->move(b->x() + 10, b->y());
        QApplication::processEvents();
        EXPECT_EQ(surface->count, before + 1);
        EXPECT_EQ(b->SelectionGrips().Drawn, SelectionGripBounds(b->geometry()));
        EXPECT_EQ(b->InvisibleMarker()->pos(), b->pos() - QPoint(2, 2));

        const QPoint edge(b->width() - 1, b->height() / 2);
        ASSERT_EQ(b->DesignHitTest(b->mapToGlobal(edge)), HTRIGHT);
        EXPECT_EQ(b->DesignHitTest(b->mapToGlobal(QPoint(b->width() / 2, b->height() / 2))), HTCLIENT);
        int clicks = 0;
        b->OnClick = [&] { ++clicks; };
        // The press starts on the border, so it begins a resize. Press and release are both on the
        // button all the same, which is why the test makes sure that OnClick stays silent.
        QTest::mousePress(b, Qt::LeftButton, {}, edge);
        QMouseEvent drag(QEvent::MouseMove, edge + QPoint(30, 0), b->mapToGlobal(edge + QPoint(30, 0)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &drag);
        QTest::mouseRelease(b, Qt::LeftButton, {}, edge + QPoint(30, 0));
        QApplication::processEvents();
        EXPECT_EQ(b->width(), 130);
        EXPECT_EQ(clicks, 0) << "a resize is no click";
        EXPECT_EQ(b->SelectionGrips().Drawn, SelectionGripBounds(b->geometry()));
        // At least one message for the resize comes on top of the one for the move. The exact
        // number is left open, since a drag may report more than once.
        EXPECT_GE(surface->count, before + 2);

        b->SetSelectat(false);
        EXPECT_FALSE(bool(b->SelectionGrips()));
        EXPECT_EQ(b->DesignHitTest(b->mapToGlobal(edge)), HTCLIENT) << "only a selected button resizes";
        b->SetInvisible(false);
        EXPECT_FALSE(b->InvisibleMarker());
    }
    DesignModeActive = false;
}

TEST_F(ActiveControlsTest, PublishedPropertiesAreFoundByName)
{
    auto *label = make<TVexlActiveLabel>("L1");
    struct Case {
        QWidget *control;
        const char *prop;
        QVariant value;
    };
    auto *edit = make<TVexlActiveEdit>("E1");
    auto *memo = make<TVexlActiveMemo>("M1");
    auto *combo = make<TVexlActiveCombo>("C1");
    auto *check = make<TVexlActiveCheckBox>("K1");
    auto *group = make<TVexlRadioGroup>("G1");
    auto *list = make<TVexlActiveListBox>("LB1");
    // The items go in first, as ItemIndex 1 below can hold only if that row exists.
    list->addItems({"a", "b"});
    // The order of the entries counts: the group gets Items before ItemIndex, because an index is
    // held to the items present. For the check box, Checked comes before State, and each value is
    // read back before the next one is set.
    const std::vector<Case> cases{
        {edit, "Selectat", true},        {edit, "Invisible", true},     {edit, "IsBold", true},
        {edit, "LabelColor", 255},       {edit, "BorderStyle", 0},      {edit, "Text", "abc"},
        {edit, "EditMask", "99/99/9999"}, {memo, "Text", "rand"},        {memo, "LabelColor", 65280},
        {combo, "IsBold", true},         {check, "Checked", true},      {check, "State", 2},
        {check, "AllowGrayed", true},    {check, "Alignment", 0},       {check, "Caption", "&Da"},
        {group, "Items", QStringList{"x", "y", "z"}},                   {group, "ItemIndex", 1},
        {group, "Columns", 3},           {group, "Caption", "Tip"},     {list, "AllowMove", true},
        {list, "ItemIndex", 1},
    };
    for (const Case &c : cases) {
        // setProperty returns false for a name the class does not declare, because Qt then just
        // adds a dynamic property. The ASSERT thus catches a missing or misspelt property, which
        // reading the value back alone would not.
        ASSERT_TRUE(c.control->setProperty(c.prop, c.value)) << c.prop;
        EXPECT_EQ(c.control->property(c.prop), c.value) << c.prop;
    }
    // A pointer to a widget class has no direct conversion to QVariant, so it is wrapped with
    // fromValue.
    ASSERT_TRUE(edit->setProperty("AssocLabel", QVariant::fromValue(label)));
    EXPECT_EQ(edit->AssocLabel(), label);
    EXPECT_EQ(edit->Prefix, "VXL_Edit");
    EXPECT_EQ(memo->Prefix, "VXL_Memo");
    EXPECT_EQ(combo->Prefix, "VXL_Combo");
    EXPECT_EQ(group->Prefix, "VXL_RadioGroup");
    EXPECT_EQ(edit->LabelColor(), 255);
    // A fresh edit shows the default, white; the one above already holds the 255 set through its
    // property.
    EXPECT_EQ(TVexlActiveEdit(nullptr).LabelColor(), clWhite);
}

// ---- touch input and translation

TEST_F(ActiveControlsTest, TouchKeyboardTypesIntoTheEdit)
{
    auto *edit = make<TVexlActiveEdit>("ECant");
    edit->setText("5");
    edit->Numeric = true;
    // The colour from before is kept, because the field is tinted while the keyboard is open and
    // must get this colour back.
    const QColor base = edit->palette().color(QPalette::Base);
    QSignalSpy returns(edit, &QLineEdit::returnPressed);
    int clicks = 0;
    edit->OnClick = [&] { ++clicks; };

    edit->Click(); // touch input off: only the click
    EXPECT_EQ(clicks, 1);

    TouchInputActive = true;
    edit->Click(); // no keyboard yet: only the click
    EXPECT_EQ(clicks, 2);

    struct Call {
        bool numeric;
        QWidget *target;
        QColor colour;
    };
    std::vector<Call> calls;
    int answer = 1;
    // This keyboard types 42 into its target at once and returns answer, where 1 accepts and 2
    // cancels. It reads the target's colour during the call, since the tint is gone again when
    // Click returns.
    VexlActiveHooks::AlphaKeysExecute = [&](const QString &, bool, bool numeric, QWidget *target, QWidget *,
                                            QString &, QWidget *, const QString &, bool) {
        calls.push_back({numeric, target, target->palette().color(QPalette::Base)});
        static_cast<QLineEdit *>(target)->setText("42");
        return answer;
    };
    edit->Click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].numeric);
    EXPECT_EQ(calls[0].target, edit);
    EXPECT_EQ(calls[0].colour, ToQColor(TouchInputColor));
    EXPECT_EQ(edit->palette().color(QPalette::Base), base);
    EXPECT_EQ(edit->text(), "42");
    // Accepting the keyboard's text counts as pressing Enter, so returnPressed is emitted once.
    // The cancelled call below leaves the count at 1.
    EXPECT_EQ(returns.count(), 1);

    answer = 2; // cancelled: the text from before comes back
    edit->Click();
    EXPECT_EQ(edit->text(), "42");
    EXPECT_EQ(returns.count(), 1);

    // An edit marked this way opens no keyboard even in touch mode, so the calls stay at 2. Its
    // click still counts: five calls of Click make five OnClick.
    edit->isAlphaKeyEditor = true;
    edit->Click();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(clicks, 5);
}

TEST_F(ActiveControlsTest, ComboDropDownCloseUpAndDesignerSilence)
{
    auto *combo = make<TVexlActiveCombo>("CbDrop");
    combo->addItems({"a", "b"});
    showActive();
    int closeUps = 0, clicks = 0;
    combo->OnCloseUp = [&] { ++closeUps; };
    combo->OnClick = [&] { ++clicks; };

    // SkipDrop turns DropDown into a call that opens nothing; cleared, the same call shows the
    // list.
    combo->SkipDrop = true;
    combo->DropDown();
    EXPECT_FALSE(combo->view()->isVisible());
    combo->SkipDrop = false;
    combo->DropDown();
    EXPECT_TRUE(combo->view()->isVisible());
    // This Escape goes to the open list and closes it, which raises OnCloseUp once. WasDroppedDown
    // stays true until a second Escape reaches the combo itself.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(closeUps, 1);
    EXPECT_TRUE(combo->WasDroppedDown());
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(combo->WasDroppedDown());

    // The signal is emitted directly, as Qt does when the user picks an item. In design mode the
    // same signal must not reach OnClick, so the count stays at 1.
    emit combo->activated(1);
    EXPECT_EQ(clicks, 1);
    DesignModeActive = true;
    emit combo->activated(0);
    EXPECT_EQ(clicks, 1);
}

QObject *g_translated = nullptr;
// A plain function cannot capture, so the control it is told about goes into a global. Tests set
// that to null before a step, or an earlier result would pass for a new one.
void recordTranslation(QObject *control) { g_translated = control; }

TEST_F(ActiveControlsTest, RightClickWhileTranslatingOpensTheTranslation)
{
    SetEditControlTranslationHook(&recordTranslation);
    auto *box = make<TVexlActiveCheckBox>("CbTr");
    auto *group = make<TVexlRadioGroup>("RgTr");
    group->resize(100, 40);
    group->SetItems({"a"});
    showActive();

    // The hook is already installed, but translation mode is off, so the right click reports
    // nothing. Both are needed.
    g_translated = nullptr;
    QTest::mouseClick(box, Qt::RightButton);
    EXPECT_EQ(g_translated, nullptr);

    TranslationEditMode = true;
    QTest::mouseClick(box, Qt::RightButton);
    EXPECT_EQ(g_translated, box);
    EXPECT_EQ(box->State(), cbUnchecked);
    g_translated = nullptr;
    // The button hands the right click on, and the control reported is its group. The group's
    // index stays at -1, as the check box stayed unchecked: a translating click selects nothing.
    QTest::mouseClick(group->Buttons()[0], Qt::RightButton);
    EXPECT_EQ(g_translated, group);
    EXPECT_EQ(group->ItemIndex(), -1);
}


// The text of an editable combo is an edit of its own. A press on it, delivered to the widget under
// the pointer, reaches the combo's rules: a right press opens the translation editor in translation
// mode (and no edit menu), a press opens the on-screen keyboard in touch mode; otherwise the text
// takes the press as an edit does.
TEST_F(ActiveControlsTest, APressOnAnEditableCombosTextReachesTheCombosRules)
{
    SetEditControlTranslationHook(&recordTranslation);
    auto *combo = make<TVexlActiveCombo>("CbEditabil");
    combo->setEditable(true);
    combo->addItems({"a", "b"});
    combo->setGeometry(10, 10, 150, 22);
    showActive();
    std::vector<QWidget *> keyboards;
    VexlActiveHooks::AlphaKeysExecute = [&](const QString &, bool, bool, QWidget *target, QWidget *, QString &,
                                            QWidget *, const QString &, bool) {
        keyboards.push_back(target);
        // The keyboard answers 2, a cancel, so the combo takes over no text and each round starts
        // alike.
        return 2;
    };
    // The point lies 10 pixels from the left edge, on the text and not on the arrow. The checks
    // below make sure that the widget found there is the combo's own edit.
    const QPoint onText = combo->mapToGlobal(QPoint(10, combo->height() / 2));
    QWidget *under = QApplication::widgetAt(onText);
    ASSERT_NE(under, nullptr);
    ASSERT_EQ(under, combo->lineEdit());
    const QPoint local = under->mapFromGlobal(onText);
    // The first two fields are the modes to switch on, button is the one pressed, and the last two
    // say whether the translation editor and the keyboard must open.
    struct Case {
        bool translating, touch;
        Qt::MouseButton button;
        bool translated, keyboard;
    };
    // A mode alone is not enough: translation answers the right button but not the left, and
    // without a mode neither button opens anything. Touch mode is tried with the left button.
    const Case cases[] = {
        {false, false, Qt::RightButton, false, false}, {true, false, Qt::RightButton, true, false},
        {true, false, Qt::LeftButton, false, false},   {false, true, Qt::LeftButton, false, true},
        {false, false, Qt::LeftButton, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.translating << c.touch << int(c.button));
        TranslationEditMode = c.translating;
        TouchInputActive = c.touch;
        g_translated = nullptr;
        keyboards.clear();
        QTest::mousePress(under, c.button, {}, local);
        QTest::mouseRelease(under, c.button, {}, local);
        // QTest's press on a widget brings no context menu event with it, so a right click is
        // completed by sending that event here.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, local, onText);
        if (c.button == Qt::RightButton)
            QApplication::sendEvent(under, &menu);
        EXPECT_EQ(g_translated, c.translated ? combo : nullptr);
        EXPECT_EQ(keyboards, c.keyboard ? std::vector<QWidget *>{combo} : std::vector<QWidget *>{});
        EXPECT_FALSE(combo->view()->isVisible()) << "a press on the text never drops the list";
        // An edit menu is a top-level window of its own, so it is looked for among the
        // application's windows and not among the combo's children.
        QMenu *open = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                open = m;
        if (c.translated) {
            EXPECT_EQ(open, nullptr) << "no edit menu over the translation editor";
        }
        // A plain right click may leave the edit menu open. It is closed so that the next round's
        // search does not find it again.
        if (open)
            open->close();
    }
}

TEST_F(ActiveControlsTest, LoadedControlsFollowTheLargeFontRule)
{
    auto *edit = make<TVexlActiveEdit>("EF");
    auto *memo = make<TVexlActiveMemo>("MF");
    auto *combo = make<TVexlActiveCombo>("CF");
    auto *check = make<TVexlActiveCheckBox>("KF");
    auto *group = make<TVexlRadioGroup>("GF");
    auto *list = make<TVexlActiveListBox>("LF");
    auto *big = make<TVexlActiveEdit>("EBig");
    QFont f = big->font();
    // A size of 12 is already above the large font's 11, so Loaded must leave this edit as it is.
    f.setPointSize(12);
    big->setFont(f);
    // The height starts far too small on purpose, so the check at the end can tell that Loaded
    // raised it.
    check->resize(97, 4);
    CreateImageLibrary();
    // TearDown does not touch the large font settings, so the test saves the size and puts both
    // values back before the first check can fail.
    const int savedSize = LargeFontSize;
    LargeFontMode = true;
    LargeFontSize = 11;
    edit->Loaded();
    memo->Loaded();
    combo->Loaded();
    check->Loaded();
    group->Loaded();
    list->Loaded();
    big->Loaded();
    LargeFontMode = false;
    LargeFontSize = savedSize;
    // Of the controls left at their first font, the edit grows to 11 and the others end at 9.
    const std::vector<std::pair<QWidget *, int>> expected{{edit, 11}, {memo, 9}, {combo, 9}, {check, 9},
                                                          {group, 9}, {list, 9}, {big, 12}};
    for (const auto &[w, size] : expected)
        EXPECT_EQ(w->font().pointSize(), size) << w->objectName().toStdString();
    EXPECT_GE(check->height(), 16); // tall enough for the check glyph once the library exists
}

TEST_F(ActiveControlsTest, TouchInputOnMemoAndCombo)
{
    auto *memo = make<TVexlActiveMemo>("MTouch");
    auto *combo = make<TVexlActiveCombo>("CTouch");
    combo->addItems({"a", "b"});
    showActive();
    std::vector<QWidget *> targets;
    std::vector<QColor> colours;
    VexlActiveHooks::AlphaKeysExecute = [&](const QString &, bool, bool, QWidget *target, QWidget *, QString &,
                                            QWidget *, const QString &, bool) {
        targets.push_back(target);
        colours.push_back(target->palette().color(QPalette::Base));
        return 1;
    };
    // With touch input off the memo's click and the press on the combo open no keyboard, although
    // the hook is set, and the combo drops its list as usual.
    memo->Click();
    QTest::mouseClick(combo, Qt::LeftButton);
    EXPECT_TRUE(targets.empty());
    EXPECT_TRUE(combo->view()->isVisible());
    // The list is closed first, so that finding it hidden further down is the work of touch mode
    // and not a leftover.
    combo->hidePopup();

    TouchInputActive = true;
    memo->Click();
    QTest::mouseClick(combo, Qt::LeftButton); // instead of dropping the list down
    EXPECT_FALSE(combo->view()->isVisible());
    // The targets come in the order of the clicks, and for the combo the target is the combo
    // itself. The colours were taken during the calls, when both fields had the touch tint.
    ASSERT_EQ(targets, (std::vector<QWidget *>{memo, combo}));
    EXPECT_EQ(colours[0], ToQColor(TouchInputColor));
    EXPECT_EQ(colours[1], ToQColor(TouchInputColor));
    EXPECT_NE(memo->palette().color(QPalette::Base), ToQColor(TouchInputColor));
    // A read-only memo cannot take typed text, so its click opens no keyboard and the count stays
    // at 2.
    memo->setReadOnly(true);
    memo->Click();
    EXPECT_EQ(targets.size(), 2u);
}

TEST_F(ActiveControlsTest, KeysOfAGroupThatMayNotChange)
{
    auto *group = make<TVexlRadioGroup>("RgKeys");
    group->resize(100, 40);
    group->SetItems({"a", "b"});
    showActive();
    bool can = false;
    // The handler reads can by reference, so one handler refuses the first key and allows the
    // second once the variable changes.
    group->OnModify = [&](bool &c) { c = can; };
    TVexlGroupButton *b = group->Buttons()[1];
    // The focus goes to the button so that the Space key presses it. The refused key leaves the
    // index at -1, which shows that focusing alone selects nothing either.
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(group->ItemIndex(), -1);
    can = true;
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(ActiveControlsTest, AcceleratorFocusesTheCheckBoxAndToggles)
{
    auto *box = make<TVexlActiveCheckBox>("CbAcc");
    box->setText("&Zilnic");
    auto *other = make<QLineEdit>("Other");
    showActive();
    other->setFocus();
    int afterChanges = 0;
    box->AfterChange = [&] { ++afterChanges; };
    // The key is sent to the form while another control has the focus, so the box can only be
    // reached through the & in its caption.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->State(), cbChecked);
    // The accelerator changes the state without raising AfterChange, unlike a click with the
    // mouse, yet it writes the box's line as a click does.
    EXPECT_EQ(afterChanges, 0);
    EXPECT_EQ(lines, QStringList{"Form('FrmTest').Set('CbAcc', 'True', 'Zilnic');"});
}

// The controls' published values saved in a layout store and read back into new controls by name.
class ActiveControlsLayoutTest : public ProgramFolderTest {};

TEST_F(ActiveControlsLayoutTest, PublishedValuesRoundTripThroughTheLayoutStore)
{
    QWidget form;
    auto *edit = new TVexlActiveEdit(&form);
    auto *check = new TVexlActiveCheckBox(&form);
    auto *group = new TVexlRadioGroup(&form);
    auto *list = new TVexlActiveListBox(&form);
    edit->setText("Ion Popescu");
    // The values differ from what a new control has, green in place of the default white here, so
    // a value that was not restored shows up in the checks at the end.
    edit->SetLabelColor(0x00FF00);
    check->SetChecked(true);
    check->SetAlignment(taLeftJustify);
    group->SetItems({"a", "b", "c"});
    group->SetColumns(3);
    group->SetItemIndex(2);
    list->addItems({"x", "y"});
    list->SetAllowMove(true);
    list->SetItemIndex(1);
    const std::vector<std::pair<QWidget *, QString>> saved{
        {edit, "Text"}, {edit, "LabelColor"}, {check, "Checked"}, {check, "Alignment"}, {group, "Columns"},
        {group, "ItemIndex"}, {list, "AllowMove"}, {list, "ItemIndex"}};
    // keys, saved and restored below run side by side: entry i of each speaks of the same control
    // and property. Adding a property means adding an entry to all three at the same place.
    const QStringList keys{"FRMCLIENT.ENUME", "FRMCLIENT.ENUME", "FRMCLIENT.CBACTIV", "FRMCLIENT.CBACTIV",
                           "FRMCLIENT.RGTIP", "FRMCLIENT.RGTIP", "FRMCLIENT.LBCOL", "FRMCLIENT.LBCOL"};

    TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + "FrmClient");
    IVexlWriter *writer = TVexlPersistenceConfig::GetWriter();
    for (size_t i = 0; i < saved.size(); ++i)
        writer->WriteProperty(keys[int(i)], saved[i].first, saved[i].second);
    // The values are flushed before the writer is released, so they are in the store when the
    // reader opens the same path.
    writer->Flush();
    TVexlPersistenceConfig::ReleaseWriter();

    QWidget form2;
    auto *edit2 = new TVexlActiveEdit(&form2);
    auto *check2 = new TVexlActiveCheckBox(&form2);
    auto *group2 = new TVexlRadioGroup(&form2);
    auto *list2 = new TVexlActiveListBox(&form2);
    // Items are not among the saved values, so the new controls get them first. An index is held
    // to the items present, and without them the stored 2 and 1 could not be taken over.
    group2->SetItems({"a", "b", "c"});
    list2->addItems({"x", "y"});
    const std::vector<QWidget *> restored{edit2, edit2, check2, check2, group2, group2, list2, list2};
    TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + "FrmClient");
    IVexlReader *reader = TVexlPersistenceConfig::GetReader();
    for (size_t i = 0; i < saved.size(); ++i) {
        // Declared inside the loop, so the string starts empty in each round and an empty result
        // means that this property was not found.
        QString value;
        reader->ReadProperty(keys[int(i)], saved[i].second, value);
        ASSERT_FALSE(value.isEmpty()) << saved[i].second.toStdString();
        // The store hands values back as text. setProperty relies on Qt to convert the text to the
        // property's own type, a number or a boolean, and returns false where that fails.
        EXPECT_TRUE(restored[i]->setProperty(saved[i].second.toLatin1().constData(), value));
    }
    TVexlPersistenceConfig::ReleaseReader();
    // The path is shared by the whole process, so it is cleared before a later test can read or
    // write this one's layout.
    TVexlPersistenceConfig::SetPersistencePath(QString());

    EXPECT_EQ(edit2->text(), "Ion Popescu");
    EXPECT_EQ(edit2->LabelColor(), 0x00FF00);
    EXPECT_TRUE(check2->Checked());
    EXPECT_EQ(check2->Alignment(), taLeftJustify);
    EXPECT_EQ(group2->Columns(), 3);
    EXPECT_EQ(group2->ItemIndex(), 2);
    EXPECT_TRUE(list2->AllowMove());
    EXPECT_EQ(list2->ItemIndex(), 1);
}

} // namespace
