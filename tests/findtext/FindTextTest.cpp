// The find window: data-grid rows with extra fields and the end marker, columns by field-name
// pattern, string grids, rich edits, trees, the running flag, the history and the placement.
#include "DataSet.h"
#include "Globals.h"
#include "TestFolders.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlFindText.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlImageSource.h"
#include "VexlTreeView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// A data grid over a memory table: columns COD, NUME, a separator, PRET (hidden) and LOC; the extra
// search field is NOTA.
class TestGrid : public QWidget, public IVexlSearchGrid {
public:
    TVexlMemTable table;
    // NOTA is left out on purpose: it is a table field without a grid column, reachable only
    // through AddSuplimentare.
    QStringList columns{QStringLiteral("COD"), QStringLiteral("NUME"), QStringLiteral("SEP"), QStringLiteral("PRET"),
                        QStringLiteral("LOC")};
    // These record what the search did to the grid; scrolledTo stays at -1 until a column is
    // scrolled to.
    int finded = 0, selected = 0, scrolledTo = -1;
    bool withExtra = true;

    TestGrid()
    {
        resize(300, 200);
        table.FieldDefs = {{QStringLiteral("COD"), TFieldType::Integer}, {QStringLiteral("NUME"), TFieldType::String, 30},
                           {QStringLiteral("SEP"), TFieldType::String, 5},  {QStringLiteral("PRET"), TFieldType::String, 10},
                           {QStringLiteral("LOC"), TFieldType::String, 20}, {QStringLiteral("NOTA"), TFieldType::String, 40}};
        table.Open();
    }
    // SEP holds "beta" in every row, so a search that wrongly looked there would hit at once.
    // Tests that depend on the starting row call First() after adding.
    void add(int cod, const char *nume, const char *pret, const char *loc, const char *nota)
    {
        table.Append();
        table.FieldByName(QStringLiteral("COD"))->SetValue(cod);
        table.FieldByName(QStringLiteral("NUME"))->SetValue(QString::fromUtf8(nume));
        table.FieldByName(QStringLiteral("SEP"))->SetValue(QStringLiteral("beta"));
        table.FieldByName(QStringLiteral("PRET"))->SetValue(QString::fromUtf8(pret));
        table.FieldByName(QStringLiteral("LOC"))->SetValue(QString::fromUtf8(loc));
        table.FieldByName(QStringLiteral("NOTA"))->SetValue(QString::fromUtf8(nota));
        table.Post();
    }
    // The interface method is const but hands out a dataset whose cursor the search has to move,
    // hence the cast.
    TVexlDataSet *GridDataSet() const override { return const_cast<TVexlMemTable *>(&table); }
    int GridColumnCount() const override { return columns.size(); }
    // The separator and the hidden column are never searched.
    bool ColumnSearchable(int c) const override { return c != 2 && c != 3; }
    QString SearchColumnFieldName(int c) const override { return columns.value(c); }
    // Reads the table's current record, so the answer changes as the cursor moves. The index must
    // be within columns, unlike in SearchColumnFieldName, where value() gives an empty name
    // outside the range.
    QString ColumnSearchText(int c) const override { return table.FieldByName(columns[c])->DisplayText(); }
    void AddSuplimentare(QStringList &fields) override
    {
        if (withExtra)
            fields << QStringLiteral("NOTA");
    }
    int FindedColumn() const override { return finded; }
    void SetFindedColumn(int c) override { finded = c; }
    int SelectedColumn() const override { return selected; }
    void SetSelectedColumn(int c) override { selected = c; }
    void ScrollColumnToLeft(int c) override { scrolledTo = c; }
    void FindText() override {}
    void MakeSortColumnFromFilter() override {}
};

// The find window is one shared instance that outlives each dialog run, so a test can close it and
// then use find-next or read its history. TearDown frees it to keep texts and marker from reaching
// the next test.
class FindTextTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        GuiApplication = true;
        // A text left here would fill the search box of the next dialog.
        LastFindText.clear();
    }
    void TearDown() override
    {
        TFrmFindText::FreeInstance();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    // Execute blocks until the dialog ends, so the step is queued first and runs from the dialog's
    // own event loop. Each step must end by closing the dialog, or Execute would not return; until
    // then the locals it captures by reference stay alive.
    static void whenShown(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }
    // Types into the search box as a user would.
    static void typeText(const QString &text)
    {
        QLineEdit *le = TFrmFindText::Instance()->Combo->lineEdit();
        le->clear();
        for (QChar c : text) {
            // Real key presses go through the box's own key handling, which setText would bypass.
            // For letters the upper-case code equals the Qt key code, while the event's text keeps
            // the case as given.
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(le, &press);
        }
    }
    // isHidden() reads the marker's own flag, so the answer also holds when the window itself is
    // not on screen.
    static bool eof() { return !TFrmFindText::Instance()->PEOF->isHidden(); }
};

} // namespace

TEST_F(FindTextTest, GridSearchFindsAnyCaseSkipsHiddenColumnsAndShowsTheEndMarker)
{
    TestGrid grid;
    grid.add(1, "Alfa", "beta", "Cluj", "");
    grid.add(2, "Gama", "", "Alba Iulia", "");
    grid.add(3, "Beta", "", "Arad", "");
    grid.table.First();
    QList<QPair<int, int>> hits; // record number, column
    // The flags start opposite to the expected values, so a step that never ran fails the test.
    bool markerAfterEnd = false, markerAfterHome = true;
    QString boxText;
    whenShown([&] {
        TFrmFindText *f = TFrmFindText::Instance();
        typeText(QStringLiteral("be"));
        boxText = f->Combo->currentText();
        f->bFind->Click();
        hits << qMakePair(grid.table.RecNo(), grid.finded);
        f->BFindNext->Click();
        hits << qMakePair(grid.table.RecNo(), grid.finded);
        markerAfterEnd = eof();
        f->bHome->Click();
        markerAfterHome = eof();
        f->bFindNextAll->Click();
        hits << qMakePair(grid.table.RecNo(), grid.finded);
        f->bclose->Click();
    });
    // The close button ends the dialog with 2, which Execute returns.
    EXPECT_EQ(TFrmFindText::Execute(nullptr, &grid, QString()), 2);
    EXPECT_EQ(boxText, QStringLiteral("BE"));
    // "beta" in the separator and the hidden column of row 1 is never a hit.
    EXPECT_EQ(hits.value(0), qMakePair(3, 1));
    // Nothing after row 3: the cursor stays there and the marker shows.
    EXPECT_EQ(hits.value(1), qMakePair(3, 1));
    EXPECT_TRUE(markerAfterEnd);
    EXPECT_FALSE(markerAfterHome);
    // After Home the first row counts again; it holds no hit, row 3 does.
    EXPECT_EQ(hits.value(2), qMakePair(3, 1));
    // The running flag is down again once the dialog has closed.
    EXPECT_FALSE(TFrmFindText::Instance()->SearchTextMode);
}

TEST_F(FindTextTest, ExtraFieldHitThenFindNextMovesOnToTheNextRow)
{
    TestGrid grid;
    grid.add(1, "Unu", "", "Cluj", "mere");
    grid.add(2, "Doi", "", "Mereni", "");
    grid.add(3, "Trei", "", "Iasi", "mere");
    grid.table.First();
    whenShown([&] {
        typeText(QStringLiteral("mere"));
        TFrmFindText::Instance()->bFind->Click();
        TFrmFindText::Instance()->done(1);
    });
    TFrmFindText::Execute(nullptr, &grid, QString());
    EXPECT_EQ(grid.table.RecNo(), 1);
    // The hit is in NOTA, which has no column of its own, so the found column is 0.
    EXPECT_EQ(grid.finded, 0);
    QList<int> rows;
    for (int i = 0; i < 3; ++i) {
        // FindNext is given no text and goes on with what the dialog left. Row 2 matches through
        // "Mereni" in LOC and row 3 through NOTA; the third call finds nothing and stays on row 3.
        TFrmFindText::FindNext(nullptr, &grid);
        rows << grid.table.RecNo();
    }
    EXPECT_EQ(rows, (QList<int>{2, 3, 3}));
}

TEST_F(FindTextTest, DefaultTextAndPendingTextStartTheBox)
{
    TestGrid grid;
    grid.add(1, "Alfa", "", "Cluj", "");
    LastFindText = QStringLiteral("cluj");
    QString shown;
    whenShown([&] {
        shown = TFrmFindText::Instance()->Combo->currentText();
        TFrmFindText::Instance()->done(2);
    });
    TFrmFindText::Execute(nullptr, &grid, QString());
    EXPECT_EQ(shown, QStringLiteral("CLUJ"));
    // The pending text is used up by the opening, so a later dialog does not start with it again.
    EXPECT_TRUE(LastFindText.isEmpty());
}

TEST_F(FindTextTest, FindNextWhileTheDialogRunsOnlyClearsTheFlag)
{
    TestGrid grid;
    grid.add(1, "Alfa", "", "Cluj", "");
    grid.add(2, "Alfa", "", "Cluj", "");
    grid.table.First();
    bool found = true, flagAfter = true;
    int recNo = 0;
    whenShown([&] {
        typeText(QStringLiteral("alfa"));
        // Row 2 also holds "alfa", so an ordinary find-next would have moved there; during the
        // dialog the call returns false and the cursor stays on row 1.
        found = TFrmFindText::FindNext(nullptr, &grid);
        flagAfter = TFrmFindText::Instance()->SearchTextMode;
        recNo = grid.table.RecNo();
        TFrmFindText::Instance()->done(2);
    });
    TFrmFindText::Execute(nullptr, &grid, QString());
    EXPECT_FALSE(found);
    EXPECT_FALSE(flagAfter);
    EXPECT_EQ(recNo, 1);
    // Without a dialog ever made, find-next does nothing.
    TFrmFindText::FreeInstance();
    // The call must not create the window as a side effect, which the null Instance() below
    // confirms.
    EXPECT_FALSE(TFrmFindText::FindNext(nullptr, &grid));
    EXPECT_EQ(TFrmFindText::Instance(), nullptr);
}

TEST_F(FindTextTest, ColumnSearchByFieldNamePattern)
{
    struct Case {
        const char *pattern;
        int start;    // the selected column; the search starts after it
        int expected; // -1: no column, the marker shows
    } cases[] = {{"%me", -1, 1}, {"pr%", -1, 3}, {"%o%", -1, 0}, {"%o%", 0, 4}, {"loc", -1, 4}, {"lo", -1, -1}};
    // The pattern must match the whole field name in any case, with % standing for any run of
    // characters, so "loc" finds LOC but "lo" finds nothing. "%o%" gives COD at 0, and LOC at 4
    // when started after 0. PRET is found although ColumnSearchable refuses column 3: that limit
    // does not hold for searches by name.
    for (const Case &c : cases) {
        // Each case gets a new grid, while the find window is carried over from one case to the
        // next.
        TestGrid grid;
        grid.selected = c.start;
        grid.scrolledTo = -1;
        bool marker = false;
        whenShown([&] {
            typeText(QLatin1String(c.pattern));
            TFrmFindText::Instance()->bFindNextAll->Click();
            marker = eof();
            TFrmFindText::Instance()->done(2);
        });
        TFrmFindText::ExecuteCol(nullptr, &grid, QString());
        if (c.expected < 0) {
            EXPECT_TRUE(marker) << c.pattern;
            EXPECT_EQ(grid.scrolledTo, -1) << c.pattern;
        } else {
            EXPECT_EQ(grid.selected, c.expected) << c.pattern;
            EXPECT_EQ(grid.finded, c.expected) << c.pattern;
            EXPECT_EQ(grid.scrolledTo, c.expected) << c.pattern;
        }
    }
}

TEST_F(FindTextTest, StringGridSearchesTheSecondColumnFromTheCurrentRow)
{
    QTableWidget grid(4, 2);
    const char *texts[] = {"mar", "para", "Marar", "prun"};
    for (int r = 0; r < 4; ++r) {
        // The first column matches in every row, so landing on row 2 proves that only the second
        // column is searched. The table takes ownership of the items.
        grid.setItem(r, 0, new QTableWidgetItem(QStringLiteral("mar")));
        grid.setItem(r, 1, new QTableWidgetItem(QLatin1String(texts[r])));
    }
    grid.setCurrentCell(0, 0);
    whenShown([&] {
        typeText(QStringLiteral("mar"));
        // Starts after the current row: row 0 also holds "mar" in the second column but is passed
        // over, "para" does not match, and "Marar" in row 2 does.
        TFrmFindText::Instance()->bFindNextAll->Click();
        TFrmFindText::Instance()->done(1);
    });
    TFrmFindText::ExecuteString(nullptr, &grid, QString());
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_FALSE(TFrmFindText::FindStringNext(nullptr, &grid));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_TRUE(eof());
    // Back on row 0 the same text finds row 2 again, so a search that ran out does not block the
    // next one.
    grid.setCurrentCell(0, 0);
    EXPECT_TRUE(TFrmFindText::FindStringNext(nullptr, &grid));
    EXPECT_EQ(grid.currentRow(), 2);
}

TEST_F(FindTextTest, RichEditHitsAreSelectedOneAfterAnother)
{
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("Ana are mere. ANA nu are pere."));
    QStringList selections;
    bool nextHidden = false, marker = false;
    whenShown([&] {
        TFrmFindText *f = TFrmFindText::Instance();
        // With a rich edit both next buttons are hidden, and pressing Enter in the box repeats the
        // find instead.
        nextHidden = f->BFindNext->isHidden() && f->bFindNextAll->isHidden();
        typeText(QStringLiteral("ana"));
        f->bFind->Click();
        selections << QString::number(rich.textCursor().selectionStart());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(f->Combo->lineEdit(), &enter);
        selections << QString::number(rich.textCursor().selectionStart());
        // The third search has no match left, so only the marker is checked. The two hits start at
        // 0 and at 14, the length of "Ana are mere. " with its trailing space.
        QCoreApplication::sendEvent(f->Combo->lineEdit(), &enter);
        marker = eof();
        f->done(2);
    });
    TFrmFindText::ExecuteRich(nullptr, &rich, QString());
    EXPECT_TRUE(nextHidden);
    EXPECT_EQ(selections, (QStringList{QStringLiteral("0"), QStringLiteral("14")}));
    EXPECT_TRUE(marker);
    // The window is shared with the grid searches, so the buttons hidden for the rich edit must be
    // back afterwards.
    EXPECT_FALSE(TFrmFindText::Instance()->BFindNext->isHidden());
}

TEST_F(FindTextTest, TreeSearchWithADefaultTextSelectsAtOnceAndFindNextGoesOn)
{
    QTreeWidget tree;
    auto *a = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Clienti")});
    auto *a1 = new QTreeWidgetItem(a, QStringList{QStringLiteral("Facturi clienti")});
    auto *b = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Furnizori")});
    auto *b1 = new QTreeWidgetItem(b, QStringList{QStringLiteral("Facturi furnizori")});
    // The current item is placed past the first match: landing on a1 shows that a search with a
    // default text starts from the top of the tree, as going on from b would have reached b1.
    tree.setCurrentItem(b);
    // No dialog is shown: the call returns at once.
    EXPECT_EQ(TFrmFindText::ExecuteTree(nullptr, &tree, QStringLiteral("facturi")), 0);
    EXPECT_EQ(tree.currentItem(), a1);
    // The hit is a child item, so its parent has to be opened for it to be seen.
    EXPECT_TRUE(a->isExpanded());
    EXPECT_TRUE(TFrmFindText::FindTreeNext(nullptr, &tree));
    EXPECT_EQ(tree.currentItem(), b1);
    EXPECT_FALSE(TFrmFindText::FindTreeNext(nullptr, &tree));
    EXPECT_TRUE(eof());
}

TEST_F(FindTextTest, HistoryKeepsEachTextOnceWithTheLatestOnTop)
{
    TestGrid grid;
    grid.add(1, "Alfa", "", "Cluj", "");
    whenShown([&] {
        TFrmFindText *f = TFrmFindText::Instance();
        // The second "alfa" moves the existing entry to the top instead of adding a third one.
        // Entries are kept in upper case, as the box shows them.
        for (const char *t : {"alfa", "cluj", "alfa"}) {
            typeText(QLatin1String(t));
            f->bFind->Click();
        }
        f->done(2);
    });
    TFrmFindText::Execute(nullptr, &grid, QString());
    TVexlActiveCombo *combo = TFrmFindText::Instance()->Combo;
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("ALFA"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("CLUJ"));
}

TEST(FindTextPlacement, AboveBelowAndInsideTheScreen)
{
    const QRect screen(0, 0, 1000, 700);
    // Above the target, y is its top less the dialog's height and a gap of 30: 300 - 100 - 30 =
    // 170. With the top at 50 that is negative, so the dialog goes 30 over the bottom edge: 50 +
    // 200 - 30 = 220. With a target 790 high this gives 770, and 100 more would pass 700, so the
    // target's top, 10, is used.
    const QSize dialog(400, 100);
    struct Case {
        TFrmFindText::TFindKind kind;
        QRect target;
        QPoint expected;
    } cases[] = {
        {TFrmFindText::fkGrid, QRect(100, 300, 500, 200), QPoint(100, 170)},
        {TFrmFindText::fkGrid, QRect(100, 50, 500, 200), QPoint(100, 220)},   // no room above: over its bottom
        {TFrmFindText::fkGrid, QRect(800, 300, 150, 200), QPoint(600, 170)},  // kept inside at the right
        {TFrmFindText::fkString, QRect(800, 300, 150, 200), QPoint(650, 170)},// moved left by the target's width
        {TFrmFindText::fkGrid, QRect(100, 10, 500, 790), QPoint(100, 10)},    // too low below: the target's top
        {TFrmFindText::fkRich, QRect(500, 10, 100, 790), QPoint(100, 500)},   // the main form's bottom, left of it
    };
    // The last argument, 600, is the main form's bottom: for the rich edit y is 600 - 100 = 500
    // and x is 500 - 400 = 100. A grid at 800 is held to 1000 - 400 = 600, while the string grid
    // moves by its own width to 800 - 150 = 650.
    for (const Case &c : cases)
        EXPECT_EQ(TFrmFindText::Placement(c.kind, c.target, dialog, screen, 600), c.expected) << c.target.top();
}

TEST_F(FindTextTest, TheFrameworkTreeFindsWithF4AndF5)
{
    // Connects the tree's find keys to the find window through VexlTreeHooks.
    InstallFindText();
    TVexlTreeView tree;
    auto *a = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Stoc marfa")});
    auto *b = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Stoc materiale")});
    tree.setCurrentItem(a);
    tree.show();
    whenShown([&] {
        ASSERT_TRUE(TFrmFindText::Instance() && TFrmFindText::Instance()->isVisible());
        typeText(QStringLiteral("stoc"));
        TFrmFindText::Instance()->bFind->Click();
        TFrmFindText::Instance()->done(1);
    });
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    // Sending F4 opens the dialog and returns only after the queued step has closed it. The search
    // hits a itself, so the current item does not change.
    QCoreApplication::sendEvent(&tree, &f4);
    EXPECT_EQ(tree.currentItem(), a);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // F5 repeats the search without a dialog and moves past a to the next match.
    QCoreApplication::sendEvent(&tree, &f5);
    EXPECT_EQ(tree.currentItem(), b);
    // The hooks are global, so they are cleared to keep trees in later tests from opening the find
    // window.
    VexlTreeHooks::ExecuteTree = nullptr;
    VexlTreeHooks::FindTreeNext = nullptr;
}
