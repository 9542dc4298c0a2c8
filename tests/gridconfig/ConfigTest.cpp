// Configuration mode and column groups on real grids: save names, the mode's menu by right, the
// layout written and read back when the mode ends, colour reset, the group cycle, the spreading of
// the free width and drags across the separator.
#include "DataSet.h"
#include "Globals.h"
#include "LayoutStore.h"
#include "TableFile.h"
#include "TestFolders.h"
#include "UserRights.h"
#include "VexlDBGrid.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Drives a real grid of seven columns over a one-row table and checks what configuration mode and
// the column groups do to it. The fixture builds the table, the form and the grid, and each test
// then calls InitRunTimeConfig, which sets the save name, before it uses the mode, the colours or
// the groups. Columns up to the separator are always in view, while those behind it belong to
// groups shown one at a time. User rights, the layout reader and writer and the test flag are
// global, so they are reset after each test.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
class ConfigTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TestMode = false;
        QVector<TFieldDef> defs;
        // The tests address columns by these positions: 2 becomes the separator, 4 and 5 secondary
        // and 6 tertiary. Column 3 gets no flag, which makes it the principal group.
        for (const char *n : {"A", "B", "SEP", "P1", "S1", "S2", "T1"})
            defs.push_back({QString::fromLatin1(n), TFieldType::String, 10});
        t.FieldDefs = defs;
        t.CreateDataSet();
        t.Append();
        t.Fields(0)->SetAsString(QStringLiteral("x"));
        t.Post();
        src.SetDataSet(&t);
        form = new QWidget;
        form->resize(600, 300);
        grid = new TVexlDBGrid(form);
        grid->setObjectName(QStringLiteral("GrdDoc"));
        grid->setGeometry(0, 0, 600, 300);
        for (int i = 0; i < defs.size(); ++i)
            grid->AddColumn(defs[i].name)->SetWidth(50);
        grid->Column(2)->SetIsSelector(true);
        grid->Column(4)->IsSecondary = true;
        grid->Column(5)->IsSecondary = true;
        grid->Column(6)->IsTertiary = true;
        grid->SetHasRefreshButton(false);
        grid->SetDataSource(&src);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The form takes the grids parented to it along, while the table and the source they read
        // are members and still alive. The lines after it reset globals that the next test would
        // inherit.
        delete form;
        FreeUserRights();
        SetUserRightsLoader(nullptr);
        CurrentUserCode = 0;
        TVexlPersistenceConfig::ReleaseReader();
        TVexlPersistenceConfig::ReleaseWriter();
        TestMode = false;
        ProgramFolderTest::TearDown();
    }
    QStringList shown()
    {
        QStringList out;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            if (grid->Column(i)->Visible())
                out << grid->Column(i)->FieldName();
        return out;
    }
    TVexlMemTable t;
    TVexlDataSource src;
    QWidget *form = nullptr;
    TVexlDBGrid *grid = nullptr;
};
} // namespace

TEST_F(ConfigTest, SaveNameButtonAndMenuByRight)
{
    // With "?" the name is joined from the first argument, the grid's object name and the second
    // argument. Another text is taken as it stands, as "Master1" shows below.
    grid->InitRunTimeConfig(QStringLiteral("FrmFact"), QStringLiteral("Doc"), QStringLiteral("?"));
    EXPECT_EQ(grid->SaveName, QStringLiteral("FrmFact_GrdDoc_Doc"));
    ASSERT_TRUE(grid->BConfig);
    EXPECT_TRUE(grid->BConfig->toolTip().startsWith(QStringLiteral("START#")));
    grid->BConfigClick();
    EXPECT_TRUE(grid->InConfig());
    EXPECT_EQ(grid->PopupMenu, grid->PopupConfig); // no user: every right
    ASSERT_TRUE(grid->PopupConfig);
    EXPECT_EQ(grid->PopupConfig->actions().size(), 6);
    EXPECT_TRUE(grid->Options() & dgColumnResize);
    grid->BConfigClick();
    EXPECT_FALSE(grid->Options() & dgColumnResize);

    CurrentUserCode = 9;
    SetUserRightsLoader([](int) {
        TableFileData d;
        d.fields = {{"CodExternFunctie", TableFieldType::String, 30}, {"Acces", TableFieldType::Integer, 0}};
        d.rows = {{"CONFIGVIEW", 1}};
        FillRightsTable(d);
    });
    // Comes before the click, so that rights held from before do not answer for user 9, whose only
    // right is "CONFIGVIEW".
    FreeUserRights();
    grid->BConfigClick();
    EXPECT_FALSE(grid->PopupMenu); // without "CONFIGGRILE" no menu at all

    // The unique_ptr deletes this grid at the end of the test, before the form goes. A deleted
    // child leaves its parent's list, so the form does not delete it again.
    auto g2 = std::make_unique<TVexlDBGrid>(form);
    g2->setObjectName(QStringLiteral("G2"));
    g2->InitConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("Master1"));
    EXPECT_EQ(g2->SaveName, QStringLiteral("Master1"));
    EXPECT_FALSE(g2->BConfig); // a refresh button: no configuration button
}

TEST_F(ConfigTest, LeavingTheModeWritesAndReadsBack)
{
    grid->InitRunTimeConfig(QStringLiteral("FrmFact"), QStringLiteral("Doc"), QStringLiteral("?"));
    grid->BConfigClick();
    grid->Column(0)->SetWidth(77);
    grid->Column(1)->SetTitlu(QStringLiteral("Bee"));
    grid->StopConfig(); // the form closes: written, the mode stays
    EXPECT_TRUE(grid->InConfig());
    EXPECT_TRUE(QFile::exists(ConfigFolder + grid->SaveName));
    grid->BConfigClick();

    // The same object name and arguments give the same save name, so this grid reads the file just
    // written. Its columns are created 50 wide, so a 77 can come only from that file.
    auto g2 = new TVexlDBGrid(form);
    g2->setObjectName(QStringLiteral("GrdDoc"));
    g2->setGeometry(0, 0, 600, 300);
    for (int i = 0; i < grid->ColumnCount(); ++i)
        g2->AddColumn(grid->Column(i)->FieldName())->SetWidth(50);
    g2->SetDataSource(&src);
    g2->InitRunTimeConfig(QStringLiteral("FrmFact"), QStringLiteral("Doc"), QStringLiteral("?"));
    EXPECT_EQ(g2->Column(1)->Titlu(), QStringLiteral("Bee"));
    EXPECT_EQ(g2->Column(0)->InvisibleWidth, 77); // stored, then spread with the others

    g2->DelconfigurariClick();
    EXPECT_FALSE(QFile::exists(ConfigFolder + g2->SaveName));
}

TEST_F(ConfigTest, ColourResetRestoresExactlyEveryTime)
{
    grid->InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    const TColor design = grid->Column(3)->Color, gridDesign = grid->Color;
    // The second round shows that a reset leaves the remembered design colours intact, so it can
    // be repeated after new changes.
    for (int round = 0; round < 2; ++round) {
        grid->Column(3)->Color = 255;
        grid->Column(5)->Title()->Color = 0;
        grid->Color = 0x00FF00;
        grid->AllColorsClick();
        EXPECT_EQ(grid->Column(3)->Color, design) << round;
        EXPECT_EQ(grid->Column(5)->Title()->Color, grid->Column(5)->OldTitleColor) << round;
        EXPECT_EQ(grid->Color, gridDesign) << round;
    }
}

TEST_F(ConfigTest, GroupsCycleAndWidthSpreads)
{
    grid->InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    grid->ResetVisibleColls();
    EXPECT_EQ(grid->SeparatorColumn(), 2);
    EXPECT_EQ(grid->SeparatorMode, smsPrincipale);
    EXPECT_EQ(shown(), (QStringList{"A", "B", "SEP", "P1"}));
    const char *groups[][5] = {{"A", "B", "SEP", "S1", "S2"}, {"A", "B", "SEP", "T1", nullptr}, {"A", "B", "SEP", "P1", nullptr}};
    for (auto &g : groups) {
        // Each call moves on by one group: secondary, tertiary, then principal again. The null
        // entries only pad the shorter groups to the array's width.
        grid->ShowHideSecundaryColls();
        QStringList expected;
        for (const char *n : g)
            if (n)
                expected << QString::fromLatin1(n);
        EXPECT_EQ(shown(), expected);
    }

    // 7 free pixels over three dynamic columns: 2 each, the remaining one to the first
    for (int i = 3; i < 7; ++i) {
        // All four columns behind the separator become secondary, but the last has OldVisible
        // false and stays out, hence the SecondaryCount of 3 below. The counts are set by hand
        // because the flags are changed directly here.
        grid->Column(i)->IsSecondary = true;
        grid->Column(i)->IsTertiary = false;
        grid->Column(i)->InvisibleWidth = 50;
        grid->Column(i)->OldVisible = i != 6;
    }
    grid->SeparatorMode = smsPrincipale;
    grid->PrincipalCount = 0;
    grid->SecondaryCount = 3;
    grid->TertiaryCount = 0;
    grid->FShowSecundary = true;
    int fixedPart = 0;
    for (int i = 0; i <= 2; ++i)
        fixedPart += grid->Column(i)->Width() + grid->ColLineWidth;
    const int used = 3 * (50 + grid->ColLineWidth);
    // The width adds up the grid's fixed part, the columns up to the separator and three columns
    // of 50, each with its line, plus the 7 to spread. The first column ends at 50 + 2 + 1 = 53,
    // the others at 52.
    grid->resize(grid->FFixDim + fixedPart + used + 7, grid->height());
    for (int i = 3; i < 6; ++i)
        grid->Column(i)->DynamicWidth = true;
    grid->ShowHideSecundaryColls();
    EXPECT_EQ(grid->Column(3)->Width(), 53);
    EXPECT_EQ(grid->Column(4)->Width(), 52);
    EXPECT_EQ(grid->Column(5)->Width(), 52);
    EXPECT_TRUE(grid->FShowSecundary); // no principals, no tertiaries: secondary again

    // too narrow: a share that would leave a column below 5 pixels is not taken from it
    for (int i = 3; i < 6; ++i)
        grid->Column(i)->InvisibleWidth = 6;
    // The grid is now 30 pixels short, which is 10 for each of the three columns. Taking that from
    // a width of 6 would give -4, below the limit of 5.
    grid->resize(grid->FFixDim + fixedPart + 3 * (6 + grid->ColLineWidth) - 30, grid->height());
    const int lastBefore = grid->Column(6)->Width();
    grid->ShowHideSecundaryColls();
    for (int i = 3; i < 6; ++i)
        EXPECT_GE(grid->Column(i)->Width(), 5) << i;
    EXPECT_LT(grid->Column(6)->Width(), lastBefore); // the rest went to the last column
}

TEST_F(ConfigTest, DragAcrossTheSeparatorTakesTheShownGroup)
{
    grid->InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    grid->ResetVisibleColls();
    grid->ShowHideSecundaryColls(); // secondary shown
    ASSERT_EQ(grid->SeparatorMode, smsSecundare);
    // The order becomes B, SEP, P1, S1, A, S2, T1. The separator slides to 1, and A joins the
    // group on show at that moment, which is why the secondary one was switched on first.
    grid->MoveColumnTo(0, 4); // A goes behind the separator
    TVexlDBColumn *a = grid->Column(4);
    EXPECT_EQ(a->FieldName(), QStringLiteral("A"));
    EXPECT_TRUE(a->IsSecondary);
    EXPECT_TRUE(a->DynamicWidth);
    EXPECT_EQ(grid->SeparatorColumn(), 1);
    grid->MoveColumnTo(4, 0); // and back
    EXPECT_FALSE(grid->Column(0)->IsSecondary);
    EXPECT_EQ(grid->SeparatorColumn(), 2);

    // The lower-case name finds column "B", so case does not matter. A hidden column can no longer
    // be selected either.
    grid->AscundeColoana(QStringLiteral("b"));
    EXPECT_FALSE(grid->Column(1)->Visible());
    EXPECT_FALSE(grid->Column(1)->CanSelect());
    grid->ArataColoana(QStringLiteral("B"));
    EXPECT_TRUE(grid->Column(1)->OldVisible);
    EXPECT_THROW(grid->ArataColoanaIdx(99), ERangeError);
}

// Switching the column group empties only the filter cells behind the separator, also when the
// separator column itself is hidden for want of room.
TEST_F(ConfigTest, SwitchingGroupsClearsOnlyTheCellsBehindAHiddenSeparator)
{
    auto *row = new TVexlStringGrid(form);
    grid->SetFilterGrid(row);
    grid->InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    grid->ResetVisibleColls();
    // Only 40 pixels remain beside the fixed part, less than one column's designed width of 50.
    // The ASSERT below stops the test if the separator is still visible, as the case would then
    // not be tested.
    grid->resize(grid->FFixDim + 40, grid->height()); // no room left for the separator
    grid->ShowHideSeparatorCol();
    ASSERT_FALSE(grid->Column(2)->Visible());
    grid->ShowFilterColumns();
    for (int i = 1; i < row->ColCount(); ++i)
        row->SetCells(i, QStringLiteral("x"));
    // A filter cell's position is looked up and not assumed equal to the column's index. Both are
    // read before the switch, and afterwards only these two cells, in front of the separator, may
    // still hold their text.
    const int a = grid->FilterColOfColumn(0), b = grid->FilterColOfColumn(1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    grid->ShowHideSecundaryColls();
    for (int i = 1; i < row->ColCount(); ++i)
        EXPECT_EQ(row->Cells(i), i == a || i == b ? QStringLiteral("x") : QString()) << i;
}
