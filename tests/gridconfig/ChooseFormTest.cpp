// The shared check-list choice window: placement beside a control (the 768-pixel screen cases and
// every branch), lines sorted with ticked ones scrolled to the top, the five codes of a line, " Toate"
// for the user's clicks only, the shared instance's life, and the design tool's check-list requests.
#include "TestScreenshots.h"
#include "ChooseForm.h"
#include "DesignToolHooks.h"
#include "GridInstall.h"
#include "GridWindowFixture.h"
#include "VexlButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Tests a modal check-list window that its callers share through one global pointer. A table of
// rectangles checks the placement function alone; the fixture tests fill a window with lines, show
// it and read lines, marks and codes back. A modal call blocks until someone closes the window, so
// answer() must be called just before it: its timer fires inside that call, looks at the window
// and clicks a button. The shared window outlives a show, so the fixture frees it after each test.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}

TEST(ChooseFormPlacement, BesideTheControlWithinTheScreen)
{
    // The screen is 1024x768. Below the control a window may reach down to 740 (768 - 28), so a
    // control ending at 30 leaves 710; at 144 dpi the margin is 42 and leaves 696. When neither
    // side is high enough the roomier one is taken: a control at 400 has 400 pixels above it and
    // 320 below.
    struct Case {
        const char *name;
        QSize window;
        QRect control;
        double dpi;
        // Across the screen, a window from x 10 may reach 1019 (1024 - 5), which gives 1009. The
        // control ending at 620 offers 620 pixels leftwards against 419 from its left edge, so the
        // window starts at 0.
        QRect expected;
    } cases[] = {
        {"fits below", {350, 350}, {100, 100, 200, 20}, 96, {100, 120, 350, 350}},
        {"opens above", {350, 350}, {100, 700, 200, 20}, 96, {100, 350, 350, 350}},
        {"cut to 28 above the bottom", {350, 800}, {100, 10, 200, 20}, 96, {100, 30, 350, 710}},
        {"cut above the control", {350, 700}, {100, 400, 200, 20}, 96, {100, 0, 350, 400}},
        {"just fits", {350, 350}, {100, 370, 200, 20}, 96, {100, 390, 350, 350}},
        {"right edges lined up", {350, 350}, {900, 100, 100, 20}, 96, {650, 120, 350, 350}},
        {"cut to 5 before the right", {1100, 350}, {10, 100, 20, 20}, 96, {10, 120, 1009, 350}},
        {"cut left of the control", {1100, 350}, {600, 100, 20, 20}, 96, {0, 120, 620, 350}},
        {"margins scaled at 144 dpi", {350, 800}, {100, 10, 200, 20}, 144, {100, 30, 350, 696}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseFormBounds(c.window, c.control, QSize(1024, 768), c.dpi), c.expected) << c.name;
}

namespace {
class ChooseFormTest : public GridWindowTest {
protected:
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so the next test starts without a shared window or a
        // hook left behind by this one.
        FreeChooseForm();
        SetChooseFormHook(nullptr);
        GridWindowTest::TearDown();
    }
    // Answers the next modal window with a click on OK or close, after running look.
    void answer(bool ok, const std::function<void()> &look = {})
    {
        // A zero timer fires only when events are next processed, here inside the modal call. ok
        // and look are copied because answer() has returned by then; the locals that look refers
        // to are still alive, since the test is waiting in that call.
        QTimer::singleShot(0, [ok, look] {
            ASSERT_TRUE(ChooseForm);
            if (look)
                look();
            (ok ? ChooseForm->BOK : ChooseForm->BClose)->click();
        });
    }
};
} // namespace

TEST_F(ChooseFormTest, LinesAreSortedAndATickedLineIsScrolledToTheTop)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    TChooseFrm *form = CreateChooseForm(QStringLiteral("Campuri"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Campuri"));
    for (int i = 29; i >= 0; --i)
        form->NewLine(QStringLiteral("Linia %1").arg(i, 2, 10, QLatin1Char('0')), false, i);
    // Sorts right after "Linia 15", at row 16. The fifth code is odd and far beyond 2^53, so a
    // detour through an int or a double would change it.
    form->NewLine(QStringLiteral("Linia 15b"), true, -1, -2, -3, -4, Q_INT64_C(9000000000000000001));
    form->show();
    ASSERT_EQ(form->Count(), 31);
    for (int i = 1; i < form->Count(); ++i)
        EXPECT_LT(form->Denumirea(i - 1), form->Denumirea(i));
    const int ticked = 16;
    EXPECT_EQ(form->Denumirea(ticked), QStringLiteral("Linia 15b"));
    EXPECT_TRUE(form->Selectat(ticked));
    EXPECT_FALSE(form->Selectat(ticked - 1));
    QApplication::processEvents();
    EXPECT_EQ(form->Optiuni->indexAt(QPoint(2, 2)).row(), ticked);

    const PChooseRec rec = form->Optiunea(ticked);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Cod1, -1);
    EXPECT_EQ(rec->Cod2, -2);
    EXPECT_EQ(rec->Cod3, -3);
    EXPECT_EQ(rec->Cod4, -4);
    EXPECT_EQ(rec->Cod5, Q_INT64_C(9000000000000000001));
    // Row 3 is "Linia 03", the 27th line added, so its code has moved with it through the sorting.
    EXPECT_EQ(form->Optiunea(3)->Cod1, 3);
    EXPECT_EQ(form->Optiunea(99), nullptr);
    EXPECT_FALSE(form->Selectat(-1));

    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    form->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/choice_window.png"));
}

TEST_F(ChooseFormTest, ToateTicksTheLinesOnlyWhenTheUserClicksIt)
{
    TChooseFrm *form = CreateChooseForm();
    EXPECT_EQ(form->Caption(), QStringLiteral("Selecteaza inregistrarile dorite"));
    EXPECT_EQ(form->xToate->text(), QStringLiteral(" Toate"));
    EXPECT_TRUE(form->xToate->isChecked());
    form->NewLine(QStringLiteral("b"), true);
    form->NewLine(QStringLiteral("a"), false);
    form->show();
    const auto marks = [form] { return QList<bool>{form->Selectat(0), form->Selectat(1)}; };

    // Clicks near the left edge, on the box itself. The box starts ticked, so this click clears
    // both lines and the next one ticks both.
    QTest::mouseClick(form->xToate, Qt::LeftButton, {}, QPoint(5, form->xToate->height() / 2));
    EXPECT_FALSE(form->xToate->isChecked());
    EXPECT_EQ(marks(), QList<bool>({false, false}));
    QTest::mouseClick(form->xToate, Qt::LeftButton, {}, QPoint(5, form->xToate->height() / 2));
    EXPECT_EQ(marks(), QList<bool>({true, true}));

    // Set from code (as the show does) the box moves alone.
    form->Optiuni->item(0)->setCheckState(Qt::Unchecked);
    answer(true);
    // The cast picks the overload that takes a control, here none. The box goes from ticked to
    // unticked during the show, yet row 1 keeps its mark, which a user's click would have cleared.
    EXPECT_TRUE(ExecuteChooseForm(static_cast<QWidget *>(nullptr), true));
    EXPECT_FALSE(form->xToate->isChecked());
    EXPECT_EQ(marks(), QList<bool>({false, true}));

    // The caller's own box: the lines stay, the designed caption comes back when it is given up.
    form->SetCustomCheckbox(true);
    form->xToate->setText(QStringLiteral("Doar active"));
    // The click ticks the box, which would tick both lines in the normal mode; here row 0 must
    // stay unticked.
    QTest::mouseClick(form->xToate, Qt::LeftButton, {}, QPoint(5, form->xToate->height() / 2));
    EXPECT_TRUE(form->xToate->isChecked());
    EXPECT_EQ(marks(), QList<bool>({false, true}));
    form->SetCustomCheckbox(false);
    EXPECT_EQ(form->xToate->text(), QStringLiteral(" Toate"));
}

TEST_F(ChooseFormTest, TheSharedInstanceAndItsShow)
{
    // Without a shared window both calls return false at once. No answer is armed, so a window
    // opened here would never be closed.
    EXPECT_FALSE(ExecuteChooseForm(static_cast<QWidget *>(nullptr), false));
    EXPECT_FALSE(ExecuteChooseForm(ChooseKeepPlace, false));

    QPointer<TChooseFrm> first = CreateChooseForm(QStringLiteral("Unu"));
    first->NewLine(QStringLiteral("x"), true, 7);
    // Creating a window destroys the one before it; a QPointer turns null when its object is
    // deleted.
    QPointer<TChooseFrm> second = CreateChooseForm(QStringLiteral("Doi"));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(ChooseForm.data(), second.data());
    second->NewLine(QStringLiteral("y"), false);

    // Beside a control near the top left of the screen: right under it.
    QWidget host;
    host.setGeometry(20, 20, 300, 50);
    host.show();
    QApplication::processEvents();
    const QPoint under = host.mapToGlobal(QPoint(0, host.height()));
    QRect placed;
    answer(true, [&] { placed = ChooseForm->geometry(); });
    EXPECT_TRUE(ExecuteChooseForm(&host, false));
    EXPECT_EQ(placed.topLeft(), under);
    EXPECT_TRUE(ChooseForm->xToate->isChecked());

    ChooseForm->move(12, 34);
    answer(false, [&] { placed = ChooseForm->geometry(); });
    EXPECT_FALSE(ExecuteChooseForm(ChooseKeepPlace, false));
    EXPECT_EQ(placed.topLeft(), QPoint(12, 34));
    EXPECT_GE(placed.width(), TChooseFrm::MinSide);
    EXPECT_GE(placed.height(), TChooseFrm::MinSide);
    // The lines and their marks stay between shows.
    EXPECT_EQ(ChooseForm->Count(), 1);

    FreeChooseForm();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(ChooseForm.isNull());
    FreeChooseForm();
    EXPECT_TRUE(ChooseForm.isNull());
}

TEST_F(ChooseFormTest, DesignToolRequestsGoThroughTheWindow)
{
    InstallGrid();
    QList<TChooseItem> items{{QStringLiteral("Grila ( b.cfg )"), true},
                             {QStringLiteral("Design firma ( a.cfg )"), true},
                             {QStringLiteral("Info General ( c.cfg )"), false}};
    // Collected while the window is open, because it is already gone when the request returns.
    QStringList shownOrder;
    answer(true, [&] {
        for (int i = 0; i < ChooseForm->Count(); ++i)
            shownOrder << ChooseForm->Denumirea(i);
        EXPECT_EQ(ChooseForm->Caption(), QStringLiteral("Configurari macheta"));
        EXPECT_FALSE(ChooseForm->xToate->isChecked()); // not every line is ticked
        // Rows follow the sorted order, items the caller's: row 0 is items[1] and row 1 is
        // items[0]. The marks therefore have to return by line and not by position.
        ChooseForm->Optiuni->item(0)->setCheckState(Qt::Unchecked); // "Design firma"
        ChooseForm->Optiuni->item(1)->setCheckState(Qt::Checked);   // "Grila"... already ticked
        ChooseForm->Optiuni->item(2)->setCheckState(Qt::Checked);   // "Info General"
    });
    EXPECT_TRUE(ExecuteChooseForm(QStringLiteral("Configurari macheta"), items));
    EXPECT_EQ(shownOrder, QStringList({"Design firma ( a.cfg )", "Grila ( b.cfg )", "Info General ( c.cfg )"}));
    EXPECT_EQ(items[0].Checked, true);
    EXPECT_EQ(items[1].Checked, false);
    EXPECT_EQ(items[2].Checked, true);
    EXPECT_TRUE(ChooseForm.isNull());

    // Cancelled: the marks stay as given.
    answer(false, [] { ChooseForm->Optiuni->item(0)->setCheckState(Qt::Checked); });
    // Row 0, which belongs to items[1], was ticked before the window was closed, so an unchanged
    // false shows that the edit was dropped.
    EXPECT_FALSE(ExecuteChooseForm(QStringLiteral("Configurari macheta"), items));
    EXPECT_EQ(items[1].Checked, false);
}
