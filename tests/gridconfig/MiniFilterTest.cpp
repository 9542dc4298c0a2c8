// The filter-cell editor: the composed text per kind, operator, values and null choice, and the
// dialog driven by keys from a timer, its result appended to the filter cell.
#include "TestScreenshots.h"
#include "DataSet.h"
#include "EditMiniFilterForm.h"
#include "GridInstall.h"
#include "TestFolders.h"
#include "TextModules.h"
#include "RecorderHook.h"
#include "VexlActiveControls.h"
#include "VexlAlphaKeys.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"
#include "WizardReplay.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

TEST(MiniFilter, ComposedTexts)
{
    struct C {
        int kind, op;
        const char *v, *e;
        int nullChoice;
        const char *expected;
    } cases[] = {
        {1, 0, "", "", 1, "!?"},      {1, 0, "5", "", 0, "?;=5"},   {1, 4, "1", "10", 1, "1/10"}, {1, 4, "1", "", 1, "1/"},
        {2, 3, "31.12.2024", "", 1, "/31.12.2024"},                  {3, 0, "", "", 1, "d"},       {3, 1, "", "", 0, "?;n"},
        {0, 2, "ION", "", 1, "!ION"}, {0, 1, "AB", "", -1, "AB/"},  {1, 1, "5", "", 1, "!=5"},    {0, 0, "", "", -1, ""},
    };
    for (const C &c : cases)
        EXPECT_EQ(TEditMiniFilterForm::ComposeText(c.kind, c.op, QString::fromLatin1(c.v), QString::fromLatin1(c.e), c.nullChoice),
                  QString::fromLatin1(c.expected))
            << c.kind << "/" << c.op << "/" << c.v;
}

namespace {
class MiniFilterDialogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        InstallGrid();
        t.FieldDefs = {{"DEN", TFieldType::String, 20}, {"PRET", TFieldType::Float}};
        t.CreateDataSet();
        src.SetDataSet(&t);
        form = new QWidget;
        auto *lay = new QVBoxLayout(form);
        row = new TVexlStringGrid(form);
        grid = new TVexlDBGrid(form);
        lay->addWidget(row);
        lay->addWidget(grid);
        grid->SetDataSource(&src);
        grid->Column(1)->DataType = 1;
        grid->Column(1)->Title()->SetCaption(QStringLiteral("Pret"));
        form->resize(400, 250);
        form->show();
        grid->SetFilterGrid(row);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete form;
        ProgramFolderTest::TearDown();
    }
    TVexlMemTable t;
    TVexlDataSource src;
    QWidget *form = nullptr;
    TVexlStringGrid *row = nullptr;
    TVexlDBGrid *grid = nullptr;
};
} // namespace

TEST_F(MiniFilterDialogTest, KeysBuildTheTextAndItIsAppended)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    row->SetCells(grid->FilterColOfColumn(1), QStringLiteral("=5"));
    row->SetCol(grid->FilterColOfColumn(1));
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        seen = true;
        EXPECT_EQ(dlg->Pozitie->count(), 5);
        EXPECT_TRUE(dlg->EEgal->isVisible());
        EXPECT_FALSE(dlg->EEnd->isVisible());
        QTest::keyClicks(dlg->EEgal, QStringLiteral("7x"));
        EXPECT_EQ(dlg->EEgal->text(), QStringLiteral("7"));
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
        dlg->grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + QStringLiteral("/filter_editor.png"));
        QTest::keyClick(dlg->EEgal, Qt::Key_Return);
    });
    grid->FilterPopupPopup();
    EXPECT_TRUE(seen);
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(1)), QStringLiteral("=5;=7"));

    // a range: Enter in the start edit moves on to the end edit
    row->SetCells(grid->FilterColOfColumn(1), QString());
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->Pozitie->setCurrentRow(4);
        QTest::keyClicks(dlg->EStart, QStringLiteral("1"));
        QTest::keyClick(dlg->EStart, Qt::Key_Return);
        QTest::keyClicks(dlg->EEnd, QStringLiteral("10"));
        QTest::keyClick(dlg->EEnd, Qt::Key_Return);
    });
    grid->FilterPopupPopup();
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(1)), QStringLiteral("1/10"));

    // Esc: nothing appended
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        QTest::keyClicks(dlg->EEgal, QStringLiteral("3"));
        QTest::keyClick(dlg->EEgal, Qt::Key_Escape);
    });
    grid->FilterPopupPopup();
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(1)), QStringLiteral("1/10"));
}

namespace {
struct ScriptLines : IVexlRecorderMemo {
    QStringList lines;
    void AddLine(const QString &line) override { lines << line; }
};
} // namespace

// The operator list and the value edits are the framework's: a click on an operator and Enter
// write the list's script line, Enter in the start edit writes its value, and under touch input a
// tap on a value edit opens the on-screen keyboard, whose Enter confirms the dialog.
TEST_F(MiniFilterDialogTest, TheFrameworkControlsRecordAndOpenTheTouchKeyboard)
{
    ScriptLines script;
    InstallRecorderHooks();
    RecorderMemo = &script;
    ScriptRecording = true;
    InstallOnScreenKeyboards();
    auto restore = qScopeGuard([] {
        ScriptRecording = false;
        RecorderMemo = nullptr;
        UninstallRecorderHooks();
        FreeOnScreenKeyboards();
        VexlActiveHooks::AlphaKeysExecute = nullptr;
        TouchInputActive = false;
    });
    const int fc = grid->FilterColOfColumn(1);
    // A right press on the filter cell, on the widget under the pointer, opens the editor.
    const auto rightPressOnCell = [&] {
        const QPoint at = row->visualRect(row->model()->index(0, fc)).center();
        QWidget *under = QApplication::widgetAt(row->viewport()->mapToGlobal(at));
        ASSERT_EQ(under, row->viewport());
        QTest::mousePress(under, Qt::RightButton, {}, at);
        QTest::mouseRelease(under, Qt::RightButton, {}, at);
    };

    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        seen = true;
        auto *list = qobject_cast<TVexlActiveListBox *>(dlg->findChild<QWidget *>(QStringLiteral("Pozitie")));
        ASSERT_TRUE(list);
        for (const char *name : {"EEgal", "EDiferit", "EMaiMare", "EMaiMic", "EStart", "EEnd"})
            EXPECT_TRUE(qobject_cast<TVexlActiveEdit *>(dlg->findChild<QWidget *>(QLatin1String(name)))) << name;
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 18);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
        ASSERT_EQ(QApplication::focusWidget(), list);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dlg->EStart);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dlg->EEnd);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    rightPressOnCell();
    ASSERT_TRUE(seen);
    EXPECT_EQ(row->Cells(fc), QStringLiteral("1/10"));
    const QString lines = script.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("EditMiniFilterForm,'Pozitie', '4', ' ..in intervalul '"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("EditMiniFilterForm,'EStart', '1', ''"))) << lines.toStdString();

    // Under touch input a tap on the value edit opens the keyboard; its Enter confirms the dialog.
    TouchInputActive = true;
    seen = false;
    bool keyboardShown = false;
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        seen = true;
        ASSERT_TRUE(dlg->EEgal->isVisible());
        QTimer::singleShot(50, [&] {
            keyboardShown = AlphaKeysForm && AlphaKeysForm->isVisible();
            ASSERT_TRUE(keyboardShown);
            for (const char *key : {"b7", "benter"})
                AlphaKeysForm->Key(QLatin1String(key))->Click();
        });
        QTest::mouseClick(dlg->EEgal, Qt::LeftButton, {}, dlg->EEgal->rect().center());
    });
    rightPressOnCell();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(keyboardShown);
    EXPECT_EQ(row->Cells(fc), QStringLiteral("1/10;=7"));
}

// The filter row's cell editor is the framework's, named after the row; a right click in it opens
// the filter-cell editor as the row's menu.
TEST_F(MiniFilterDialogTest, TheRowsCellEditorIsNamedAfterTheRowAndItsRightClickOpensTheCellEditor)
{
    row->setObjectName(QStringLiteral("GFilter"));
    const int fc = grid->FilterColOfColumn(1);
    const QPoint cell = row->visualRect(row->model()->index(0, fc)).center();
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, cell);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    auto *ed = qobject_cast<TVexlSGridInplaceEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed, row->Editor());
    EXPECT_EQ(ed->objectName(), QStringLiteral("Inplace_GFilter"));
    EXPECT_EQ(ed->text(), QStringLiteral("3"));

    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        seen = true;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // The press, the release and the menu request the window system sends, to the widget under the
    // pointer and on to its parents until one takes it.
    const QPoint at = ed->rect().center();
    QWidget *under = QApplication::widgetAt(ed->mapToGlobal(at));
    ASSERT_EQ(under, ed);
    QTest::mousePress(under, Qt::RightButton, {}, at);
    QTest::mouseRelease(under, Qt::RightButton, {}, at);
    QPoint local = at;
    for (QWidget *w = under; w; w = w->parentWidget()) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, local, w->mapToGlobal(local));
        QApplication::sendEvent(w, &menu);
        if (menu.isAccepted())
            break;
        local = w->mapToParent(local);
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(row->Cells(fc), QStringLiteral("3;=8"));
}

// The arrows as the user presses them, to whatever has the focus: Up and Down in a value edit move
// the operator and give its value edit the focus, Left in the first four edits goes back to the
// operator list, Right and Left move between the two bounds of a range.
TEST_F(MiniFilterDialogTest, ArrowsMoveBetweenTheOperatorsAndTheirValueEdits)
{
    const int fc = grid->FilterColOfColumn(1);
    row->SetCol(fc);
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        seen = true;
        const auto focused = [] { return QApplication::focusWidget(); };
        ASSERT_EQ(focused(), dlg->EEgal);
        QTest::keyClick(focused(), Qt::Key_Down);
        EXPECT_EQ(dlg->Pozitie->currentRow(), 1);
        ASSERT_EQ(focused(), dlg->EDiferit);
        EXPECT_TRUE(dlg->EDiferit->isVisible());
        EXPECT_FALSE(dlg->EEgal->isVisible());
        QTest::keyClick(focused(), Qt::Key_Up);
        ASSERT_EQ(focused(), dlg->EEgal);
        QTest::keyClick(focused(), Qt::Key_Left);
        ASSERT_EQ(focused(), dlg->Pozitie);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(focused(), Qt::Key_Down);
        EXPECT_EQ(dlg->Pozitie->currentRow(), 4);
        QTest::keyClick(focused(), Qt::Key_Return);
        ASSERT_EQ(focused(), dlg->EStart);
        EXPECT_TRUE(dlg->EEnd->isVisible());
        QTest::keyClicks(focused(), QStringLiteral("2"));
        QTest::keyClick(focused(), Qt::Key_Right);
        ASSERT_EQ(focused(), dlg->EEnd);
        QTest::keyClicks(focused(), QStringLiteral("9"));
        QTest::keyClick(focused(), Qt::Key_Left);
        ASSERT_EQ(focused(), dlg->EStart);
        QTest::keyClick(focused(), Qt::Key_Return);
        ASSERT_EQ(focused(), dlg->EEnd);
        QTest::keyClick(focused(), Qt::Key_Return);
    });
    // Alt+F1 in the filter cell opens the dialog.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    row->setFocus();
    ASSERT_TRUE(QApplication::focusWidget() == row || row->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::AltModifier);
    ASSERT_TRUE(seen);
    EXPECT_EQ(row->Cells(fc), QStringLiteral("2/9"));
}
