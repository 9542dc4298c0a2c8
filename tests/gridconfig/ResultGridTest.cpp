// The SQL result window with the real data grid: columns, titles and formats from the result, a
// read-only grid, the filter row that narrows the rows (and its absence when the caller asks), and
// the layout each action keeps under its own name.
#include "TestScreenshots.h"
#include "DataSet.h"
#include "Globals.h"
#include "GridInstall.h"
#include "GridWindowFixture.h"
#include "TestEnterKey.h"
#include "VexlDBGrid.h"
#include "VexlResultGrid.h"
#include "VexlSqlOnGrid.h"
#include "VexlStringGrid.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TVexlMemTable *resultRows()
{
    auto *t = new TVexlMemTable();
    t->FieldDefs = {{"cod", TFieldType::Integer},
                    {"nume", TFieldType::String, 30},
                    {"pret", TFieldType::Float},
                    {"data", TFieldType::Date}};
    t->CreateDataSet();
    struct R {
        int cod;
        const char *nume;
        double pret;
        QDate data;
    } rows[] = {{1234, "Ion Popescu", 5.5, {2024, 5, 3}},
                {2, "Maria Ionescu", 1500, {2024, 6, 1}},
                {3, "Dan Pop", 7, {2023, 1, 9}}};
    for (const R &r : rows) {
        t->Append();
        t->FieldByName("cod")->SetValue(r.cod);
        t->FieldByName("nume")->SetAsString(QString::fromLatin1(r.nume));
        t->FieldByName("pret")->SetValue(r.pret);
        t->FieldByName("data")->SetValue(r.data);
        t->Post();
    }
    t->First();
    return t;
}

class ResultGridTest : public GridWindowTest {
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        TestMode = false;
        InstallGrid();
    }
    void TearDown() override
    {
        SetResultGridFactory(nullptr);
        GridWindowTest::TearDown();
    }
    // Shows fresh result rows as action aIndex of aId would; the window's data grid.
    static TVexlResultGrid *show(TFrmSQLOnGrid &frm, int aId, int aIndex, bool noFilter = false)
    {
        frm.SetInfoTbl(QStringLiteral("Stocuri"), resultRows(), aId, aIndex, noFilter);
        frm.show();
        QApplication::processEvents();
        return qobject_cast<TVexlResultGrid *>(frm.Grid());
    }
};

} // namespace

TEST_F(ResultGridTest, TheWindowShowsItsRowsInTheDataGrid)
{
    TFrmSQLOnGrid frm;
    TVexlResultGrid *rg = show(frm, 5, 2);
    ASSERT_NE(rg, nullptr);
    EXPECT_EQ(frm.ResultGrid(), static_cast<IVexlResultGrid *>(rg));
    TVexlDBGrid *grid = rg->Grid();
    EXPECT_EQ(grid->DataSet(), frm.Info());
    EXPECT_EQ(rg->ConfigName(), QStringLiteral("SQLOnGrid_5_2_Grid_0"));

    ASSERT_EQ(grid->ColumnCount(), 4);
    const char *titles[] = {"COD", "NUME", "PRET", "DATA"};
    const int kinds[] = {1, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid->Column(i)->Title()->Caption(), QLatin1String(titles[i]));
        EXPECT_EQ(grid->Column(i)->DataType, kinds[i]) << titles[i];
        EXPECT_EQ(grid->Column(i)->Alignment, kinds[i] == 1 ? Qt::Alignment(Qt::AlignRight) : Qt::Alignment(Qt::AlignLeft)) << titles[i];
    }
    EXPECT_EQ(grid->CellText(grid->Column(0), 1), FormatFloatText(QStringLiteral("#,##0"), 1234));
    EXPECT_EQ(grid->CellText(grid->Column(2), 2), FormatFloatText(QStringLiteral("#,##0.0##"), 1500));
    EXPECT_EQ(grid->CellText(grid->Column(3), 1), QStringLiteral("03.05.2024,ora 00:00"));

    // The columns share the grid's width; nothing is typed over.
    int used = 0;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        used += grid->Column(i)->Width() + 1;
    EXPECT_NEAR(used, grid->width() - grid->FFixDim, 2);
    EXPECT_TRUE(grid->ReadOnly);
    EXPECT_FALSE(grid->Options() & dgEditing);
    EXPECT_FALSE(grid->AutoAppendOnMove);
    frm.close();
}

// On show every column is sortable, light grey under a white title, 10 wide when hidden, and the
// filter row's first column is 12 wide; typing in a column sorts by it and finds the row.
TEST_F(ResultGridTest, ColumnsAreSortableAndSearchedByTyping)
{
    TFrmSQLOnGrid frm;
    TVexlResultGrid *rg = show(frm, 6, 1);
    ASSERT_NE(rg, nullptr);
    TVexlDBGrid *grid = rg->Grid();
    ASSERT_EQ(grid->ColumnCount(), 4);
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        TVexlDBColumn *c = grid->Column(i);
        EXPECT_TRUE(c->Sortable) << i;
        EXPECT_TRUE(c->DynamicWidth) << i;
        EXPECT_EQ(c->InvisibleWidth, 10) << i;
        EXPECT_EQ(c->Color, TColor(0xD3D3D3)) << i;
        EXPECT_EQ(c->Title()->Color, clWhite) << i;
    }
    ASSERT_TRUE(rg->FilterRow()->isVisible());
    EXPECT_EQ(rg->FilterRow()->columnWidth(0), 12);

    // Typing "Ma" in the name column: sorted by it, and the cursor on "Maria Ionescu".
    grid->setFocus();
    grid->SetSelectedIndex(1);
    QTest::keyClicks(grid, QStringLiteral("Ma"));
    EXPECT_EQ(frm.Info()->FieldByName(QStringLiteral("nume"))->AsString(), QStringLiteral("Maria Ionescu"));
    frm.Info()->First();
    EXPECT_EQ(frm.Info()->FieldByName(QStringLiteral("nume"))->AsString(), QStringLiteral("Dan Pop")) << "sorted by name";
    frm.close();
}

// Enter typed into the grid of rows leaves the window open: its close button is no default.
TEST_F(ResultGridTest, EnterInTheRowsKeepsTheWindowOpen)
{
    TFrmSQLOnGrid frm;
    TVexlResultGrid *rg = show(frm, 6, 3);
    ASSERT_NE(rg, nullptr);
    TVexlDBGrid *grid = rg->Grid();
    grid->SetSelectedIndex(1);
    const TEnterTyped typed = TypeEnterInto(grid);
    ASSERT_TRUE(typed.focused == grid || grid->isAncestorOf(typed.focused));
    EXPECT_TRUE(frm.isVisible());
    EXPECT_TRUE(typed.opened.isEmpty()) << typed.opened.join(',').toStdString();
    EXPECT_EQ(frm.result(), 0);
    frm.close();
}

TEST_F(ResultGridTest, TheFilterRowNarrowsTheRows)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    TFrmSQLOnGrid frm;
    TVexlResultGrid *rg = show(frm, 5, 3);
    ASSERT_NE(rg, nullptr);
    TVexlDBGrid *grid = rg->Grid();
    TVexlStringGrid *row = rg->FilterRow();
    EXPECT_TRUE(rg->FilterVisible());
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(grid->FilterGrid(), row);
    EXPECT_EQ(row->y() + row->height(), grid->y());

    row->SetCol(grid->FilterColOfColumn(1));
    row->setFocus();
    row->ShowEditor();
    ASSERT_TRUE(row->Editor());
    QTest::keyClicks(row->Editor(), QStringLiteral("ion"));
    QTest::keyClick(row->Editor(), Qt::Key_Return);
    EXPECT_EQ(frm.Info()->RecordCount(), 2);
    EXPECT_EQ(grid->FilterCaption.isEmpty(), false);

    row->SetCells(grid->FilterColOfColumn(1), QString());
    row->SetCells(grid->FilterColOfColumn(2), QStringLiteral("5/10"));
    grid->DoFiltrate();
    EXPECT_EQ(frm.Info()->RecordCount(), 2);
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    frm.grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/sql_result_window.png"));
    frm.close();

    // Asked without a filter row: none shows and the grid takes the room.
    TFrmSQLOnGrid plain;
    TVexlResultGrid *prg = show(plain, 5, 4, true);
    ASSERT_NE(prg, nullptr);
    EXPECT_FALSE(prg->FilterVisible());
    EXPECT_FALSE(prg->FilterRow()->isVisible());
    EXPECT_EQ(prg->Grid()->FilterGrid(), nullptr);
    EXPECT_EQ(prg->Grid()->y(), 0);
    plain.close();
}

TEST_F(ResultGridTest, EachActionKeepsItsOwnLayout)
{
    {
        TFrmSQLOnGrid frm;
        TVexlDBGrid *grid = show(frm, 9, 1)->Grid();
        grid->AscundeColoanaIdx(2);
        grid->Column(1)->SetTitlu(QStringLiteral("Denumire"));
        grid->WriteLayout();
        frm.close();
    }
    for (int action : {1, 2}) {
        TFrmSQLOnGrid frm;
        TVexlDBGrid *grid = show(frm, 9, action)->Grid();
        EXPECT_EQ(grid->Column(2)->Visible(), action != 1) << action;
        EXPECT_EQ(grid->Column(1)->Titlu(), action == 1 ? QStringLiteral("Denumire") : QString()) << action;
        frm.close();
    }
}
