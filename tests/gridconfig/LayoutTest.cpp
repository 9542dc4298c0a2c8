// Per-user grid layouts through the layout store in a temporary configuration folder: round trips
// under "Grid" and "View", malformed values, and test mode.
#include "DataSet.h"
#include "Globals.h"
#include "LayoutStore.h"
#include "TestFolders.h"
#include "VexlDBGrid.h"

#include <QApplication>
#include <gtest/gtest.h>

// Checks that a grid's column layout survives being written to the persistence store and read back
// into a new grid, and how the reader treats other contents. The fixture fills a four-row memory
// table and points the store at its own path. makeGrid builds identical three-column grids over
// that table, so a difference seen after load comes from the store. The reader and writer are
// shared through TVexlPersistenceConfig, so the helpers release them after use. Tests either save
// one grid and load another, or put raw values into the store first.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
class LayoutTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // TestMode is global and decides whether layouts are read and written, so it is set before
        // each test and put back in TearDown.
        TestMode = false;
        t.FieldDefs = {{"COD", TFieldType::Integer}, {"DEN", TFieldType::String, 20}, {"PRET", TFieldType::Float}};
        t.CreateDataSet();
        for (int i = 1; i <= 4; ++i) {
            t.Append();
            t.FieldByName("COD")->SetValue(i);
            t.FieldByName("DEN")->SetAsString(QStringLiteral("n%1").arg(i));
            t.FieldByName("PRET")->SetValue(double(i * 10));
            t.Post();
        }
        t.First();
        src.SetDataSet(&t);
        TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + QStringLiteral("FrmTest"));
    }
    void TearDown() override
    {
        // Tests that read the store directly leave their reader open, and a failed ASSERT can
        // leave more behind, so both are given back before the base fixture tears down its
        // folders.
        TVexlPersistenceConfig::ReleaseReader();
        TVexlPersistenceConfig::ReleaseWriter();
        TestMode = false;
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TVexlDBGrid> makeGrid()
    {
        auto g = std::make_unique<TVexlDBGrid>();
        g->setObjectName(QStringLiteral("GrdArt"));
        g->resize(400, 200);
        for (const char *f : {"COD", "DEN", "PRET"})
            g->AddColumn(QString::fromLatin1(f))->SetWidth(60);
        g->SetDataSource(&src);
        g->InitForLoaded();
        for (int i = 0; i < g->ColumnCount(); ++i)
            g->Column(i)->OldVisible = true; // as the form's column set-up leaves them
        return g;
    }
    void save(TVexlDBCustomGrid *g, const QString &parent = QStringLiteral("Grid"))
    {
        IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
        if (parent == QLatin1String("Grid"))
            g->WriteObj(w);
        else {
            g->WriteChildObj(parent, w);
            w->Flush();
        }
        TVexlPersistenceConfig::ReleaseWriter();
    }
    void load(TVexlDBCustomGrid *g, const QString &parent = QStringLiteral("Grid"))
    {
        // A reader still held from an earlier step is dropped first, so that GetReader starts from
        // what the store holds now.
        TVexlPersistenceConfig::ReleaseReader();
        IVexlReader *r = TVexlPersistenceConfig::GetReader();
        if (parent == QLatin1String("Grid"))
            g->ReadObj(r);
        else
            g->ReadChildObj(parent, r);
        TVexlPersistenceConfig::ReleaseReader();
    }
    // A value written straight into the store.
    void put(const QString &field, const char *prop, const QString &value)
    {
        // The key joins the parent, the grid's object name and the field with @. "COD" becomes
        // Grid@GrdArt@COD, which has to match the name set in makeGrid.
        IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
        w->WriteProperty(QStringLiteral("Grid@GrdArt@") + field, QString::fromLatin1(prop), value);
        w->Flush();
        TVexlPersistenceConfig::ReleaseWriter();
    }
    // As fixture members the table and its source outlive the grids, which are locals of the test
    // bodies.
    TVexlMemTable t;
    TVexlDataSource src;
};
} // namespace

TEST_F(LayoutTest, RoundTripRestoresOrderWidthsTitlesAndSort)
{
    {
        auto g = makeGrid();
        g->Column(2)->Sortable = true;
        g->MoveColumnTo(2, 0); // PRET, COD, DEN
        g->Column(0)->SetWidth(4);
        g->Column(1)->SetTitlu(QStringLiteral("Codul"));
        g->Column(1)->CaptureDesignValues(); // overrides count once the design values are known
        g->Column(1)->SetTitluBold(1);
        g->Column(2)->Color = 255;
        g->Column(0)->SetSortedWay(2);
        save(g.get());
    }
    auto g = makeGrid();
    // The new grid is still in COD, DEN, PRET order, so index 2 is PRET here although it was saved
    // at index 0.
    g->Column(2)->Sortable = true;
    load(g.get());
    ASSERT_EQ(g->Column(0)->FieldName(), QStringLiteral("PRET"));
    EXPECT_EQ(g->Column(1)->FieldName(), QStringLiteral("COD"));
    EXPECT_EQ(g->Column(0)->Width(), 10); // stored 4, widened
    EXPECT_EQ(g->Column(1)->Titlu(), QStringLiteral("Codul"));
    EXPECT_EQ(g->Column(1)->TitluBold(), 1);
    EXPECT_EQ(g->Column(2)->Color, TColor(255));
    EXPECT_EQ(g->SortedColumn(), g->Column(0));
    EXPECT_EQ(g->Column(0)->SortedWay(), 2);
    // PRET runs from 10 to 40, so 40 in the first record shows that the table itself was sorted
    // and not just the column marked.
    EXPECT_EQ(t.ValueAt(1, 2).toDouble(), 40.0); // ordered descending by PRET
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(g->Column(i)->DynamicWidth);
}

TEST_F(LayoutTest, WritesEmptyForDesignValuesAndInvisibleWidthWhenHidden)
{
    auto g = makeGrid();
    // makeGrid gave DEN a width of 60; reading back 77 shows that a hidden column saves
    // InvisibleWidth in its place.
    g->Column(1)->InvisibleWidth = 77;
    g->Column(1)->SetVisible(false);
    g->Column(1)->OldVisible = false;
    save(g.get());
    TVexlPersistenceConfig::ReleaseReader();
    IVexlReader *r = TVexlPersistenceConfig::GetReader();
    QString v;
    r->ReadProperty(QStringLiteral("Grid@GrdArt@DEN"), QStringLiteral("Width"), v);
    EXPECT_EQ(v, QStringLiteral("77"));
    r->ReadProperty(QStringLiteral("Grid@GrdArt@DEN"), QStringLiteral("Color"), v);
    EXPECT_TRUE(v.isEmpty());
    r->ReadProperty(QStringLiteral("Grid@GrdArt@DEN"), QStringLiteral("TitluBold"), v);
    EXPECT_TRUE(v.isEmpty()); // -1: the design value
    r->ReadProperty(QStringLiteral("Grid@GrdArt@DEN"), QStringLiteral("OldVisible"), v);
    EXPECT_EQ(v, QStringLiteral("False"));
}

TEST_F(LayoutTest, ViewIgnoresColoursAndMakesEverythingSortable)
{
    put(QStringLiteral("DEN"), "Color", QStringLiteral("255"));
    put(QStringLiteral("DEN"), "Titlu", QString());
    {
        // Both properties sit under the same View key, so the load has to tell them apart: the
        // colour is dropped while the sort is applied.
        IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
        w->WriteProperty(QStringLiteral("View@GrdArt@DEN"), QStringLiteral("Color"), QStringLiteral("255"));
        w->WriteProperty(QStringLiteral("View@GrdArt@DEN"), QStringLiteral("SortedWay"), QStringLiteral("1"));
        w->Flush();
        TVexlPersistenceConfig::ReleaseWriter();
    }
    auto g = makeGrid();
    g->Column(1)->SetTitlu(QStringLiteral("Design"));
    const TColor before = g->Column(1)->Color;
    load(g.get(), QStringLiteral("View"));
    EXPECT_EQ(g->Column(1)->Color, before);
    EXPECT_TRUE(g->Column(0)->Sortable && g->Column(2)->Sortable);
    EXPECT_EQ(g->SortedColumn(), g->Column(1));
    EXPECT_EQ(g->Column(1)->Titlu(), QStringLiteral("Design"));
}

TEST_F(LayoutTest, MalformedValuesAndTestMode)
{
    // a malformed width is skipped; a malformed colour ends the read at that column
    put(QStringLiteral("COD"), "Width", QStringLiteral("abc"));
    put(QStringLiteral("COD"), "Titlu", QStringLiteral("Cod art"));
    put(QStringLiteral("DEN"), "Color", QStringLiteral("rosu"));
    put(QStringLiteral("PRET"), "Titlu", QStringLiteral("Pret unitar"));
    auto g = makeGrid();
    load(g.get());
    // "abc" leaves the 60 from makeGrid in place, and reading goes on to the title of the same
    // column.
    EXPECT_EQ(g->Column(0)->Width(), 60);
    EXPECT_EQ(g->Column(0)->Titlu(), QStringLiteral("Cod art"));
    EXPECT_TRUE(g->Column(2)->Titlu().isEmpty()); // not reached

    auto g2 = makeGrid();
    // ReadObj, which load used above, ended quietly at the bad colour; ReadChildObj passes the
    // conversion error on to its caller.
    EXPECT_THROW(g2->ReadChildObj(QStringLiteral("Grid"), TVexlPersistenceConfig::GetReader()), EConvertError);
    TVexlPersistenceConfig::ReleaseReader();

    // Neither direction acts in test mode: g3 keeps its empty title although "Cod art" is stored,
    // and save leaves the "x" that put wrote directly.
    TestMode = true;
    auto g3 = makeGrid();
    load(g3.get());
    EXPECT_TRUE(g3->Column(0)->Titlu().isEmpty());
    put(QStringLiteral("COD"), "Titlu", QStringLiteral("x"));
    g3->Column(0)->SetTitlu(QStringLiteral("changed"));
    save(g3.get());
    TVexlPersistenceConfig::ReleaseReader();
    QString v;
    TVexlPersistenceConfig::GetReader()->ReadProperty(QStringLiteral("Grid@GrdArt@COD"), QStringLiteral("Titlu"), v);
    EXPECT_EQ(v, QStringLiteral("x"));
}

// "With column groups" is the separator mode: a separator column alone, as a search form's designed
// view sets it, still restores the visibility the user chose; in separator mode the groups are read.
TEST_F(LayoutTest, TheSeparatorModeDecidesBetweenGroupsAndTheUsersVisibility)
{
    put(QStringLiteral("DEN"), "OldVisible", QStringLiteral("False"));
    put(QStringLiteral("PRET"), "IsSecondary", QStringLiteral("True"));
    {
        auto g = makeGrid();
        g->SetSeparatorColumn(0);
        // With the mode still smsNone, the load applies DEN's stored OldVisible and passes over
        // PRET's IsSecondary.
        ASSERT_EQ(g->SeparatorMode, smsNone);
        load(g.get());
        EXPECT_FALSE(g->Column(1)->Visible());
        EXPECT_FALSE(g->Column(1)->OldVisible);
        EXPECT_FALSE(g->Column(2)->IsSecondary);
    }
    auto g = makeGrid();
    // The mode has to be set before the load, because it selects which of the stored properties
    // are taken.
    g->SeparatorMode = smsPrincipale;
    load(g.get());
    EXPECT_TRUE(g->Column(2)->IsSecondary);
}
