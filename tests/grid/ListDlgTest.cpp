// The list dialog: sorted adding, placement, type-ahead, multiple choice and the data-aware filling.
#include "DataSet.h"
#include "DataSources.h"
#include "DialogLookup.h"
#include "VexlDBGrid.h"
#include "FormTemplates.h"
#include "Globals.h"
#include "GridInstall.h"
#include "MessageDialog.h"
#include "PgActions.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlListDlg.h"
#include "VexlMainWnd.h"
#include "VexlTitleBar.h"
#include "VexlDesignObj.h"
#include "VexlSearchFormLook.h"
#include "ViewOptions.h"
#include "TestX11Press.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Reads the texts through Count and GetItem in the dialog's own item order, so comparing the
// result with a literal list checks the sorting as well as the contents.
QStringList displays(const TVexlListDlg &dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.Count(); ++i)
        out << dlg.GetItem(i)->Display;
    return out;
}

// Puts a function in the place of the modal loop for one scope: Execute calls it with the form and
// takes its return value as the modal result. ModalRunner is static, so it serves whichever dialog
// runs meanwhile. The destructor sets it to null and does not bring back an earlier runner, so
// after an inner guard ends, an outer one no longer has its runner installed.
struct RunnerGuard {
    explicit RunnerGuard(std::function<int(TVexlListDialogFrm *)> r) { TVexlListDlg::ModalRunner = std::move(r); }
    ~RunnerGuard() { TVexlListDlg::ModalRunner = nullptr; }
};
} // namespace

TEST(ListDlg, SortedAddInsertsBeforeEqualTextsByCodeUnits)
{
    TVexlListDlg dlg;
    // A sorted list, which is the default, answers -1 from Add instead of a position.
    EXPECT_EQ(dlg.Add(QStringLiteral("b")), -1);
    EXPECT_EQ(dlg.Add(QStringLiteral("B")), -1);
    // Two items show "b", so only the hint tells them apart. Finding "new" at index 1 proves that
    // the later item went in front of its equal. "B" comes first because its code unit, 0x42, is
    // below 0x62 of "b"; the order is not alphabetical without case.
    auto *second = new TVexlListDlgItem;
    second->Display = QStringLiteral("b");
    second->Hint = QStringLiteral("new");
    dlg.Add(second);
    EXPECT_EQ(displays(dlg), (QStringList{"B", "b", "b"}));
    EXPECT_EQ(dlg.GetItem(1)->Hint, QStringLiteral("new"));

    TVexlListDlg plain;
    plain.Sorted = false;
    EXPECT_EQ(plain.Add(QStringLiteral("z")), 0);
    EXPECT_EQ(plain.Add(QStringLiteral("a")), 1);
    EXPECT_EQ(plain.Contains(QStringLiteral("Z")), 1);
    // Deleting by text ignores case: "Z" takes out "z" and leaves "a".
    plain.Del(QStringLiteral("Z"));
    EXPECT_EQ(displays(plain), QStringList{"a"});
    // An index of -1 is accepted and empties this list of one item. The checks after it fix what
    // an empty list answers: -1 for a text that is not found and null for an item out of range.
    plain.Del(-1);
    EXPECT_EQ(plain.Count(), 0);
    EXPECT_EQ(plain.Contains(QStringLiteral("a")), -1);
    EXPECT_EQ(plain.GetItem(0), nullptr);
}

TEST(ListDlg, ItemOwningItsObjectFreesTheOldOne)
{
    // A QPointer turns null when its object is destroyed. The check stands inside the block, while
    // the item still lives, so it proves that SetObj itself freed the old object and not the
    // item's destructor.
    QPointer<QObject> first = new QObject;
    {
        TVexlListDlgItem item;
        item.FreeObjOnDestroy = true;
        item.SetObj(first);
        item.SetObj(new QObject);
        EXPECT_TRUE(first.isNull());
    }
}

TEST(ListDlg, Placement)
{
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char *name;
        TListDlgPlacementInput in;
        QRect expected;
    };
    // Left and Top give the point just under the control: the plain case returns them unchanged,
    // and only a window placed above the control subtracts ControlHeight. VisibleItems and
    // TextWidth keep their defaults here, which give a height of 164 and a width of 192.
    auto base = [&](int left, int top) {
        TListDlgPlacementInput in;
        in.Left = left;
        in.Top = top;
        in.Screen = screen;
        in.ControlHeight = 22;
        in.ControlWidth = 100;
        return in;
    };
    std::vector<Case> cases;
    // (5+1) * 21 + 38
    cases.push_back({"under the control", base(100, 100), QRect(100, 100, 192, 164)});
    {
        auto in = base(100, 100);
        in.VisibleItems = 0;
        cases.push_back({"no visible items: three rows", in, QRect(100, 100, 192, 3 * 21 + 38)});
    }
    {
        // A hundred rows would need (100+1) * 21 + 38 = 2159 pixels. The height is cut to the 680
        // that remain from Top 100 down to 20 above the bottom, and the window stays under the
        // control.
        auto in = base(100, 100);
        in.VisibleItems = 100;
        cases.push_back({"taller than the screen: 20 px above the bottom", in, QRect(100, 100, 192, 800 - 100 - 20)});
    }
    {
        // Below 700 only 800 - 700 - 20 = 80 pixels remain, less than the 101 that three rows
        // take. The height therefore becomes 101 and the window moves to 700 - 101 - 22 = 577, so
        // that it ends where the control begins.
        auto in = base(100, 700);
        cases.push_back({"low on the screen: at least three rows, above the control", in,
                         QRect(100, 700 - 101 - 22, 192, 3 * 21 + 38)});
    }
    {
        // The window is 50 pixels wider than the longest text: 300 gives 350, where the default
        // case keeps 192.
        auto in = base(100, 100);
        in.TextWidth = 300;
        cases.push_back({"wide texts widen the window", in, QRect(100, 100, 350, 164)});
    }
    {
        // At 1200 a window 192 wide would end at 1392, past 1280, so it moves left by its own
        // width and the control's: 1200 - 192 - 100 = 908.
        auto in = base(1200, 100);
        cases.push_back({"past the right edge: left of the control", in, QRect(1200 - 192 - 100, 100, 192, 164)});
    }
    {
        // With a control 1100 wide the place on the left would be 1200 - 192 - 1100 = -92, off the
        // screen, so both coordinates fall back to the centre: 544 and 318.
        auto in = base(1200, 100);
        in.ControlWidth = 1100;
        cases.push_back({"no room left or right: centred", in, QRect((1280 - 192) / 2, (800 - 164) / 2, 192, 164)});
    }
    for (const Case &c : cases)
        EXPECT_EQ(ListDlgPlacement(c.in), c.expected) << c.name;
}

// The dialog's own caption comes from the control texts: the window shown is titled "Alege".
TEST(ListDlg, ItsDefaultCaptionIsTheControlTextsAlege)
{
    // The caption is read from the text modules, so they are created before the dialog. The inner
    // block ends the dialog and its guard before the modules are freed.
    CreateTextModules();
    {
        TVexlListDlg dlg;
        dlg.Add(QStringLiteral("Alfa"));
        EXPECT_EQ(dlg.Caption(), QStringLiteral("Alege"));
        QString title;
        RunnerGuard guard([&](TVexlListDialogFrm *f) {
            title = f->Caption();
            return int(mrCancel);
        });
        dlg.Execute();
        EXPECT_EQ(title, QStringLiteral("Alege"));
    }
    FreeTextModules();
}

TEST(ListDlg, TypeAheadUpperCasesTheFirstLetterAndTellsExactPrefix)
{
    TVexlListDlg dlg;
    for (const char *t : {"Alfa", "PARIS", "Palat", "Zeta"})
        dlg.Add(QString::fromLatin1(t));
    QString search;
    // Starts as true because the first run must turn it to false; otherwise a runner that never
    // read the form would go unnoticed.
    bool exact = true;
    int row = -1;
    RunnerGuard guard([&](TVexlListDialogFrm *f) {
        QTest::keyClick(f->Grid, Qt::Key_P);
        QTest::keyClick(f->Grid, Qt::Key_A);
        search = f->SText;
        exact = f->ExactMatch;
        row = f->Grid->currentRow();
        QTest::keyClick(f->Grid, Qt::Key_Q); // "PaQ": the row stays on the first not smaller
        // Three Backspaces take "PaQ" back to an empty search text, so the X that follows begins a
        // new search instead of making "PaQX".
        QTest::keyClick(f->Grid, Qt::Key_Backspace);
        QTest::keyClick(f->Grid, Qt::Key_Backspace);
        QTest::keyClick(f->Grid, Qt::Key_Backspace);
        QTest::keyClick(f->Grid, Qt::Key_X); // no row starts with X: selection stays
        // Execute returns the form's Selection when the runner answers mrOk, so the runner has to
        // set it; moving the current row alone is not shown to be enough here. With mrCancel the
        // result is -1, as in the second dialog below.
        f->Selection = f->Grid->currentRow();
        return int(mrOk);
    });
    // Sorted: Alfa, PARIS, Palat, Zeta. "PA" upper-cased finds PARIS first (PA <= PARIS).
    const int chosen = dlg.Execute();
    EXPECT_EQ(search, QStringLiteral("Pa"));
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(exact); // PARIS starts with "PA", not with "Pa"
    EXPECT_EQ(chosen, 1);

    // The same two keys now meet a row spelled exactly "Pa", so ExactMatch is true. The variable
    // was just checked to be false, so the value must come from this run. The second guard
    // replaces the runner of the first, which is still in scope.
    TVexlListDlg dlg2;
    dlg2.Add(QStringLiteral("Pa"));
    dlg2.Add(QStringLiteral("Pb"));
    RunnerGuard guard2([&](TVexlListDialogFrm *f) {
        QTest::keyClick(f->Grid, Qt::Key_P);
        QTest::keyClick(f->Grid, Qt::Key_A);
        exact = f->ExactMatch;
        return int(mrCancel);
    });
    EXPECT_EQ(dlg2.Execute(), -1);
    EXPECT_TRUE(exact);
}

// A click on the main window while the list dialog is up closes it, as Escape does; the dialog
// runs modally as the program runs it.
TEST(ListDlg, AClickOnTheMainWindowClosesTheOpenListDialog)
{
    TVexlMainWnd main(nullptr, mService);
    main.setGeometry(0, 0, 900, 600);
    main.show();
    const QPoint client = main.contentsRect().center();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        TVexlListDlg dlg;
        dlg.Add(QStringLiteral("Alfa"));
        dlg.Add(QStringLiteral("Beta"));
        QStringList seen;
        // No ModalRunner is set, so Execute blocks in a real modal loop and the click has to come
        // from inside it. The timer is started beforehand and its ticks are delivered by that
        // loop.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *f = qobject_cast<TVexlListDialogFrm *>(QApplication::activeModalWidget());
            // Ticks may come before the dialog is up, or again after the click. Both are ignored:
            // the first by the checks on the form, the second because seen is no longer empty, so
            // one click is sent for each showing.
            if (!f || !f->isVisible() || !seen.isEmpty())
                return;
            seen << QStringLiteral("open");
            QTest::mouseClick(&main, button, Qt::NoModifier, client);
        });
        poll.start();
        EXPECT_EQ(dlg.Execute(), -1) << "closed without a choice, button " << int(button);
        EXPECT_EQ(seen, QStringList{QStringLiteral("open")});
    }
}

// The list dialog is modal, so the toolkit keeps the main window's presses from the widgets; the
// program sees them as the X11 server reports them: a left or a right press on the main window, on its
// client area or its title bar, closes the dialog as Escape does.
TEST(ListDlg, APressOnTheBlockedMainWindowClosesTheOpenListDialog)
{
    TVexlMainWnd main(nullptr, mService);
    main.setGeometry(0, 0, 900, 600);
    main.show();
    // These are X11 button numbers, where 1 is left and 3 is right, not Qt::MouseButton values.
    // Each combination of button and place gets a dialog of its own, since a taken press closes
    // it.
    for (int button : {1, 3}) {
        for (const QPoint at : {main.contentsRect().center(), QPoint(300, 10)}) {
            TVexlListDlg dlg;
            dlg.Add(QStringLiteral("Alfa"));
            dlg.Add(QStringLiteral("Beta"));
            QStringList seen;
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *f = qobject_cast<TVexlListDialogFrm *>(QApplication::activeModalWidget());
                if (!f || !f->isVisible() || !seen.isEmpty())
                    return;
                // The answer tells whether the program took the press. It is recorded before the
                // Escape below, because Escape also makes Execute return -1: only "taken" in the
                // list shows that the press closed the dialog.
                const bool taken = DeliverX11Press(&main, button, at);
                seen << (taken ? QStringLiteral("taken") : QStringLiteral("left"));
                if (!taken)
                    QTest::keyClick(f, Qt::Key_Escape); // the test goes on
            });
            poll.start();
            EXPECT_EQ(dlg.Execute(), -1) << "closed without a choice, button " << button;
            EXPECT_EQ(seen, QStringList{QStringLiteral("taken")}) << "button " << button;
        }
    }
}

// A dialog that keeps its window on right clicks also stays open when the main window is clicked;
// Escape still closes it.
TEST(ListDlg, ADialogThatSkipsClosingOnRightClicksStaysOpenOnAClickOfTheMainWindow)
{
    TVexlMainWnd main(nullptr, mService);
    main.setGeometry(0, 0, 900, 600);
    main.show();
    const QPoint client = main.contentsRect().center();
    TVexlListDlg dlg;
    dlg.SkipCloseOnRightClick = true;
    dlg.Add(QStringLiteral("Alfa"));
    dlg.Add(QStringLiteral("Beta"));
    QStringList seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *f = qobject_cast<TVexlListDialogFrm *>(QApplication::activeModalWidget());
        if (!f || !f->isVisible())
            return;
        // The length of seen is the step counter: 0 sends the presses, 1 finds the dialog still
        // visible on a later tick and ends it, and at 2 further ticks do nothing. Checking in the
        // same tick would prove little, since a close that was only posted would not have happened
        // yet.
        if (seen.isEmpty()) {
            seen << QStringLiteral("open");
            for (int button : {1, 3})
                EXPECT_TRUE(DeliverX11Press(&main, button, client)) << "the press is swallowed, button " << button;
            // A right click on the dialog itself must not close it either, so the later tick
            // covers both kinds of click.
            QTest::mouseClick(f, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        } else if (seen.size() == 1) {
            // A later tick: the posted keys, had there been any, are delivered by now.
            seen << QStringLiteral("still open");
            QWidget *target = f->focusWidget() ? f->focusWidget() : f;
            QTest::keyClick(target, Qt::Key_Escape);
        }
    });
    poll.start();
    EXPECT_EQ(dlg.Execute(), -1);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("open"), QStringLiteral("still open")}));
}

TEST(ListDlg, MultiSelectWithAutoRemoveClosesWhenEmpty)
{
    TVexlListDlg dlg;
    dlg.Sorted = false;
    dlg.MultiSelect = true;
    dlg.AutoRemoveOnSelect = true;
    for (const char *t : {"a", "b", "c"})
        dlg.Add(QString::fromLatin1(t));
    QStringList chosen;
    // The handler runs while the chosen item is still in the list, since it reads the text by
    // index. Removal before the call would make it report the next row or find none.
    dlg.OnItemSelect = [&](TVexlListDlg *d, int index) { chosen << d->GetItem(index)->Display; };
    // A real modal run, chosen by a timer: double-click each row in turn.
    QTimer::singleShot(0, [&] {
        auto *f = dlg.DlgForm();
        ASSERT_NE(f, nullptr);
        // Row 0 is chosen each time because the removal moves the next item up: a, then b, then c.
        // No key or button ends the run; Execute returns because the list has become empty. Its
        // result is -1 even so, as multiple choices are reported through OnItemSelect alone.
        while (f && dlg.Count() > 0) {
            f->Grid->setCurrentCell(0, 1);
            emit f->Grid->cellDoubleClicked(0, 1);
        }
    });
    EXPECT_EQ(dlg.Execute(), -1);
    EXPECT_EQ(chosen, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(dlg.Count(), 0);
}

TEST(ListDlg, SingleChoiceWithAutoRemoveStillReturnsTheIndex)
{
    TVexlListDlg dlg;
    dlg.AutoRemoveOnSelect = true;
    dlg.Add(QStringLiteral("only"));
    // Posted before Execute, the call waits until the modal loop runs, when the form exists.
    // Return then chooses the current row, and a single choice gives its index, unlike the -1 of
    // the multiple choice above.
    QTimer::singleShot(0, [&] {
        auto *f = dlg.DlgForm();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f->Grid, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.Execute(), 0);
    EXPECT_EQ(dlg.SelectedIndex(), 0);
}

TEST(ListDlg, DataAwareFillsFromTheLookupSource)
{
    TVexlMemTable t;
    t.FieldDefs = {{"COD", TFieldType::LargeInt}, {"DEN", TFieldType::String, 20}};
    t.CreateDataSet();
    // The code 5000000000 does not fit in 32 bits; cut to them it would be 705032704. It belongs
    // to "Arad", the second record but the first row after sorting, so the test also shows that
    // the code travels with its text and not with the record's position.
    const QList<QPair<qint64, QString>> rows{{3, "Cluj"}, {5000000000LL, "Arad"}, {7, "Brasov"}};
    for (const auto &r : rows) {
        t.Append();
        t.FieldByName("COD")->SetValue(r.first);
        t.FieldByName("DEN")->SetAsString(r.second);
        t.Post();
    }
    TVexlDataSource src;
    src.SetDataSet(&t);
    TVexlDBListDlg dlg;
    dlg.Add(QStringLiteral("kept"));
    dlg.SetLookupSource(&src);
    dlg.FillFromSource(); // no LookupField: the items stay
    EXPECT_EQ(displays(dlg), QStringList{"kept"});
    // With LookupField set, Execute fills the list from the source by itself and the items added
    // by hand are replaced: "kept" is gone from the final texts.
    dlg.LookupField = QStringLiteral("COD");
    dlg.LookupDisplay = QStringLiteral("DEN");
    qint64 code = 0;
    RunnerGuard guard([&](TVexlListDialogFrm *f) {
        f->Grid->setCurrentCell(0, 1);
        f->ChooseCurrent();
        // The rows filled from the source are TVexlDBListDlgItem objects, which carry the 64-bit
        // code next to the text; the cast relies on that. ChooseCurrent has to come first, because
        // it sets the Selection used as the index.
        code = static_cast<TVexlDBListDlgItem *>(dlg.GetItem(f->Selection))->FCod;
        return int(mrOk);
    });
    EXPECT_EQ(dlg.Execute(), 0);
    EXPECT_EQ(displays(dlg), (QStringList{"Arad", "Brasov", "Cluj"}));
    EXPECT_EQ(code, 5000000000LL);
}

TEST(ListDlg, InstalledAsTheWizardChooser)
{
    InstallGrid();
    ASSERT_TRUE(bool(WizardHooks::ChooseFromList));
    WizardHooks::TListRequest req;
    // The request lists "zeta" first, but the window shows it in row 1. The hook must translate
    // the chosen row back, so the caller gets 0, an index into its own unsorted list.
    req.Items = {"zeta", "alfa"};
    req.Sorted = true;
    RunnerGuard guard([](TVexlListDialogFrm *f) {
        f->Grid->setCurrentCell(1, 1); // "zeta" after sorting
        f->ChooseCurrent();
        return int(mrOk);
    });
    EXPECT_EQ(WizardHooks::ChooseFromList(req), 0); // the caller's index of "zeta"
    // The hook is global and would otherwise stay installed for the tests that run after this one.
    WizardHooks::ChooseFromList = nullptr;
}

TEST(ListDlg, TitleStripSearchesAndCloses)
{
    TVexlListDlg dlg;
    for (const char *t : {"mar", "para", "prun"})
        dlg.Add(QString::fromLatin1(t));
    QStringList tips;
    RunnerGuard guard([&](TVexlListDialogFrm *f) {
        // The runner takes the place of the modal loop, so it has to show the form and let the
        // pending events run; before that, visibility and positions in the title strip mean
        // nothing.
        f->show();
        QApplication::processEvents();
        for (QWidget *b : {static_cast<QWidget *>(f->BFind), static_cast<QWidget *>(f->BFindNext)}) {
            // The tip a hint request on the button shows.
            const QPoint at = b->rect().center();
            QHelpEvent help(QEvent::ToolTip, at, b->mapToGlobal(at));
            QApplication::sendEvent(b, &help);
            tips << (QToolTip::isVisible() ? QToolTip::text() : QString());
            QToolTip::hideText();
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(f->TitleBar()->geometry().contains(b->mapTo(f, QPoint(0, 0)))) << "in the title strip";
        }
        f->BClose->Click();
        // Returns the result that the close button left in the form, not a fixed mrCancel, so the
        // -1 from Execute really depends on the button.
        return f->result();
    });
    EXPECT_EQ(dlg.Execute(), -1) << "the close button cancels";
    EXPECT_EQ(tips, (QStringList{"Cautare\n<F4>", "Repeta cautare\n<F5>"}));
}

TEST(ListDlg, TouchInputSearchesWithTheKeyboardAtOnce)
{
    TVexlListDlg dlg;
    for (const char *t : {"mar", "para", "prun"})
        dlg.Add(QString::fromLatin1(t));
    int answer = mrOk;
    int asked = 0;
    // With touch input on, Execute calls this hook, and its answer ends the run: mrOk returns the
    // row it left current, here 2, and mrCancel gives -1 although the row was moved just the same.
    // The answer is captured by reference, so the second run can change it.
    TVexlListDialogFrm::SearchKeyboard = [&](TVexlListDialogFrm *f) {
        ++asked;
        f->Grid->setCurrentCell(2, 1); // the keyboard's search moved the row
        return answer;
    };
    TouchInputActive = true;
    EXPECT_EQ(dlg.Execute(), 2);
    answer = mrCancel;
    EXPECT_EQ(dlg.Execute(), -1);
    TouchInputActive = false;
    EXPECT_EQ(asked, 2);
    // Without touch input nothing answers for the user, so an Escape posted beforehand ends the
    // modal loop.
    QTimer::singleShot(0, [&] { QTest::keyClick(dlg.DlgForm()->Grid, Qt::Key_Escape); });
    EXPECT_EQ(dlg.Execute(), -1);
    EXPECT_EQ(asked, 2) << "no keyboard without touch input";
}

namespace {
// A main window that knows one action, found by its object name and not by its caption, and counts
// the calls to RezolvaActiuniPG, so a test can tell whether a click on the strip reached its
// owner.
class QaMainWnd : public TVexlMainWnd {
public:
    QaMainWnd()
    {
        act = new QAction(QStringLiteral("Facturi [FACT]"), this);
        act->setObjectName(QStringLiteral("AFacturi"));
    }
    QAction *GetActionByName(const QString &name) override { return name == act->objectName() ? act : nullptr; }
    void RezolvaActiuniPG() override { ++resolved; }
    QAction *act;
    int resolved = 0;
};
} // namespace

TEST(ListDlg, QaStripMarksTheActionNamedByTheRow)
{
    QTemporaryDir dir;
    // The test changes several process-wide settings. The folder and the user name are kept to be
    // put back at the end; the switches are simply turned off again.
    const QString oldFolder = PgActionsFolder, oldUser = CurrentUserName;
    PgActionsFolder = dir.path() + QLatin1Char('/');
    CurrentUserName = QStringLiteral("ana");
    GuiApplication = true;
    // Answers every message box with Yes, so no question can block the run.
    SetMessageDialogHandler([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) {
        return int(mrYes);
    });
    PostgresMode = true;
    DeveloperQaMode = true;
    QaMainWnd main;
    TVexlListDlg dlg(&main);
    auto *item = new TVexlListDlgItem;
    item->Display = QStringLiteral("Facturi");
    // The hint holds the action's object name, and that is what gets marked: the list file ends up
    // with "ana.[AFacturi]", the user followed by the action, while the displayed "Facturi" does
    // not appear in it.
    item->Hint = QStringLiteral("AFacturi");
    dlg.Add(item);
    bool stripShown = false;
    RunnerGuard guard([&](TVexlListDialogFrm *f) {
        f->show();
        stripShown = f->PQA->isVisible();
        f->BTested->click();
        return int(mrCancel);
    });
    dlg.Execute();
    QFile list(PgActionsListFile(0));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(list.readAll()).trimmed(), QStringLiteral("ana.[AFacturi]"));
    list.close();
    EXPECT_TRUE(stripShown);
    EXPECT_EQ(main.resolved, 1);
    // Without a main window as owner the buttons do nothing.
    TVexlListDlg loose;
    auto *other = new TVexlListDlgItem;
    other->Hint = QStringLiteral("AFacturi");
    loose.Add(other);
    RunnerGuard guard2([&](TVexlListDialogFrm *f) {
        f->BUntested->click();
        return int(mrCancel);
    });
    loose.Execute();
    EXPECT_EQ(main.resolved, 1);
    PostgresMode = false;
    DeveloperQaMode = false;
    SetMessageDialogHandler(nullptr);
    GuiApplication = false;
    PgActionsFolder = oldFolder;
    CurrentUserName = oldUser;
}

// The window takes the module look the view options select: the form in the view colour, the list
// (and its fixed colour) in the view grid colour lightened by 40, the title in the view title font's
// colour and name. Without the options object it keeps its own colours.
TEST(ListDlg, TheWindowTakesTheModuleLookOfTheViewOptions)
{
    // ModuleDesigns is about to hold a pointer to a local object, so the whole array is copied
    // here and put back before that object goes out of scope. Clearing the other entries leaves
    // mListe as the only design that can supply colours.
    const auto saved = ModuleDesigns;
    TDesignObj lists;
    lists.ViewColor = RgbColor(10, 120, 60);
    lists.ViewGColor = RgbColor(120, 60, 160);
    lists.VTitleFontColor = RgbColor(255, 230, 0);
    lists.VTitleFontName = QStringLiteral("DejaVu Serif");
    ModuleDesigns.fill(nullptr);
    ModuleDesigns[mListe] = &lists;
    TVexlListDlg dlg;
    dlg.Sorted = false;
    for (const char *t : {"mar", "para", "prun"})
        dlg.Add(QString::fromLatin1(t));
    struct Seen {
        TColor form = 0, grid = 0, fixed = 0, titleColor = 0;
        QString titleFont;
        QColor rowPixel;
    };
    // Shows the same dialog once and returns what it looked like. Both calls use one dialog, so
    // the second also proves that the look is taken anew at each showing and not fixed when the
    // dialog is created.
    const auto showOnce = [&] {
        Seen seen;
        RunnerGuard guard([&](TVexlListDialogFrm *f) {
            f->show();
            QApplication::processEvents();
            seen.form = f->Color();
            seen.grid = f->GridColor;
            seen.fixed = f->FixedColor;
            seen.titleColor = f->TitleBar()->FontColor;
            seen.titleFont = f->TitleBar()->FontName;
            // A row that is not the current one, as painted.
            const QImage shot = f->Grid->viewport()->grab().toImage();
            const QRect r = f->Grid->visualRect(f->Grid->model()->index(2, 1));
            // Three pixels from the right edge and halfway down, the point lies on the row's
            // background, clear of the short text and of the cell's border.
            seen.rowPixel = shot.pixelColor(r.right() - 3, r.center().y());
            return int(mrCancel);
        });
        dlg.Execute();
        return seen;
    };

    // The design is already in ModuleDesigns here, yet the list stays white: it has no effect
    // until the options object selects it through DateSauListe.
    const Seen plain = showOnce();
    EXPECT_EQ(plain.grid, clWhite) << "no options object: the list stays white";
    EXPECT_EQ(plain.rowPixel, QColor(Qt::white));

    TOptObj options;
    options.DateSauListe = mListe;
    OptionsObject = &options;
    const Seen themed = showOnce();
    // Both globals refer to locals of this test, so they are reset as soon as the colours are
    // collected and before the checks.
    OptionsObject = nullptr;
    ModuleDesigns = saved;
    EXPECT_EQ(themed.form, lists.ViewColor);
    EXPECT_EQ(themed.grid, LightenColor(lists.ViewGColor, 40));
    EXPECT_EQ(themed.fixed, LightenColor(lists.ViewGColor, 40));
    EXPECT_EQ(themed.titleColor, lists.VTitleFontColor);
    EXPECT_EQ(themed.titleFont, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(themed.rowPixel, ToQColor(ColorToRGB(LightenColor(lists.ViewGColor, 40))));
}

namespace {
// Runs a modal showing of the dialog with steps that act on the widget holding the focus, as keys
// from a person do; Escape ends the showing if a step left it open.
int runWithKeys(TVexlListDlg &dlg, const std::function<void(TVexlListDialogFrm *, QWidget *focused)> &steps,
                QWidget *control = nullptr)
{
    // The lambda captures the parameters by reference, which holds because it runs inside the
    // Execute call below, before this function returns.
    QTimer::singleShot(0, [&] {
        TVexlListDialogFrm *f = dlg.DlgForm();
        ASSERT_NE(f, nullptr);
        // The focus moves only once activation has been handled, so the events are processed
        // before the focused widget is read.
        f->activateWindow();
        QApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused, f->Grid) << "the list has the focus";
        steps(f, focused ? focused : f->Grid);
        // The form is asked for again instead of using f, since a step such as Return may already
        // have closed it.
        if (dlg.DlgForm() && dlg.DlgForm()->isVisible())
            QTest::keyClick(dlg.DlgForm()->Grid, Qt::Key_Escape);
    });
    return control ? dlg.Execute(control) : dlg.Execute();
}
} // namespace

// Type-ahead takes only typed characters and Backspace: on a sorted list (the default) Page Up,
// Page Down, Home, End and Tab move in the list, and a character typed after them searches again.
TEST(ListDlg, NavigationKeysReachASortedListAndCharactersStillSearch)
{
    TVexlListDlg dlg;
    ASSERT_TRUE(dlg.Sorted);
    // The numbers are padded to two digits, so the code-unit order equals the numeric order and
    // row n shows item n: "Item 00" to "Item 29" fill rows 0 to 29 and "Zeta" is row 30, the last.
    for (int i = 0; i < 30; ++i)
        dlg.Add(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
    dlg.Add(QStringLiteral("Zeta"));
    // Each step gets the row after the key and the row before it. The page keys must move by more
    // than one row, which tells them from plain arrow steps, while End, Home and Tab have exact
    // targets; Tab starts from row 0, where Home left it.
    struct Step {
        int key;
        const char *what;
        std::function<bool(int row, int before)> expect;
    };
    QStringList failures;
    const int chosen = runWithKeys(dlg, [&](TVexlListDialogFrm *f, QWidget *w) {
        const int last = f->Grid->rowCount() - 1;
        const std::vector<Step> steps{
            {Qt::Key_PageDown, "PageDown", [](int r, int) { return r > 1; }},
            {Qt::Key_PageDown, "PageDown again", [](int r, int before) { return r > before + 1; }},
            {Qt::Key_PageUp, "PageUp", [](int r, int before) { return r < before - 1; }},
            {Qt::Key_End, "End", [&](int r, int) { return r == last; }},
            {Qt::Key_Home, "Home", [](int r, int) { return r == 0; }},
            {Qt::Key_Tab, "Tab", [](int r, int) { return r == 1; }},
        };
        for (const Step &s : steps) {
            const int before = f->Grid->currentRow();
            QTest::keyClick(w, Qt::Key(s.key));
            if (!s.expect(f->Grid->currentRow(), before))
                failures << QStringLiteral("%1 went from row %2 to %3").arg(QLatin1String(s.what)).arg(before).arg(f->Grid->currentRow());
            EXPECT_EQ(f->Grid->currentColumn(), 1) << s.what << ": the texts' column stays current";
        }
        EXPECT_TRUE(f->isVisible()) << "no key closed the list";
        // Typed characters and Backspace still go to the search only.
        QTest::keyClick(w, Qt::Key_Z);
        EXPECT_EQ(f->SText, QStringLiteral("Z"));
        EXPECT_EQ(f->Grid->currentRow(), last);
        QTest::keyClick(w, Qt::Key_Backspace);
        EXPECT_TRUE(f->SText.isEmpty());
        EXPECT_EQ(f->Grid->currentRow(), last) << "Backspace moves nothing";
        // Typed in lower case, the text becomes "Item 1", and the first row that begins with it is
        // "Item 10" in row 10. Page Down then has to go beyond that row, and Return chooses the
        // row it reached.
        QTest::keyClicks(w, QStringLiteral("item 1"));
        EXPECT_EQ(f->Grid->item(f->Grid->currentRow(), 1)->text(), QStringLiteral("Item 10"));
        QTest::keyClick(w, Qt::Key_PageDown); // the search text stays: only Up and Down clear it
        EXPECT_EQ(f->SText, QStringLiteral("Item 1"));
        EXPECT_GT(f->Grid->currentRow(), 10);
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
    EXPECT_GT(chosen, 10);
}

// The list that a lookup cell of a real grid opens: Page Down and End, pressed in the list that the
// cell's Enter opened, choose a row further down, and the cell takes its code.
TEST(ListDlg, TheLookupListOfAGridCellPagesDown)
{
    TVexlMemTable clients;
    clients.FieldDefs = {{"COD", TFieldType::LargeInt}, {"NUME", TFieldType::String, 20}};
    clients.CreateDataSet();
    // Codes run from 101 to 140 and the padded names sort in the same order, so the first row is
    // code 101, the one the document holds, and the last is 140.
    for (int i = 1; i <= 40; ++i) {
        clients.Append();
        clients.FieldByName("COD")->SetValue(qint64(100 + i));
        clients.FieldByName("NUME")->SetAsString(QStringLiteral("Client %1").arg(i, 2, 10, QLatin1Char('0')));
        clients.Post();
    }
    TVexlDataSource clientSrc;
    clientSrc.SetDataSet(&clients);
    TVexlMemTable doc;
    doc.FieldDefs = {{"CLIENT", TFieldType::LargeInt}};
    doc.CreateDataSet();
    doc.Append();
    doc.FieldByName("CLIENT")->SetValue(qint64(101));
    doc.Post();
    TVexlDBDataSource docSrc;
    docSrc.SetDataSet(&doc);
    TVexlDBGrid grid;
    grid.resize(300, 150);
    grid.SetDataSource(&docSrc);
    TVexlDBColumn *col = grid.Column(0);
    ASSERT_TRUE(col);
    MakeDialogLookup(col, &clientSrc, QStringLiteral("COD"), QStringLiteral("NUME"));
    ASSERT_TRUE(col->IsLookupBtn());
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    int rowBefore = -1, rowAfterPage = -1;
    // Queued before the Enter below, because that key press does not return until the list has
    // closed: the list runs its modal loop inside the key handling, and this call is delivered
    // there.
    QTimer::singleShot(0, [&] {
        TVexlListDlg *dlg = col->LookupListDialog();
        TVexlListDialogFrm *f = dlg->DlgForm();
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        QApplication::processEvents();
        QWidget *w = QApplication::focusWidget();
        ASSERT_EQ(w, f->Grid);
        rowBefore = f->Grid->currentRow();
        QTest::keyClick(w, Qt::Key_PageDown);
        rowAfterPage = f->Grid->currentRow();
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the open cell's Enter opens its list
    EXPECT_EQ(rowBefore, 0);
    EXPECT_GT(rowAfterPage, rowBefore);
    EXPECT_EQ(doc.FieldByName("CLIENT")->AsLargeInt(), 140) << "End chose the last client";
    // Drops the pending edit after its value has been checked, so the record is not left in edit
    // state when the grid and the sources are destroyed.
    doc.Cancel();
}
