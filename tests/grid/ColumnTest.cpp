// Grid columns: design values captured before overrides, the lookup text and its cache, copying.
#include "DataSet.h"
#include "Globals.h"
#include "VexlDBGrid.h"

#include <gtest/gtest.h>

namespace {
struct Lookup : ::testing::Test {
    void SetUp() override
    {
        city.FieldDefs = {{"COD", TFieldType::LargeInt}, {"DEN", TFieldType::String, 20}, {"JUD", TFieldType::String, 5}};
        city.CreateDataSet();
        for (auto [k, d, j] : {std::tuple{3, "Cluj", "CJ"}, std::tuple{7, "Arad", "AR"}}) {
            city.Append();
            city.FieldByName("COD")->SetValue(qint64(k));
            city.FieldByName("DEN")->SetAsString(QString::fromLatin1(d));
            city.FieldByName("JUD")->SetAsString(QString::fromLatin1(j));
            city.Post();
        }
        citySrc.SetDataSet(&city);
        c = grid.AddColumn(QStringLiteral("COD"));
        c->SetButtonStyle(cbsLookupOnly);
        c->LookupStyle = lcsDialog;
        c->SetLookupSource(&citySrc);
        c->SetLookupField(QStringLiteral("cod"));
        c->SetLookupDisplay(QStringLiteral(" den ; jud "));
    }
    TVexlMemTable city;
    TVexlDataSource citySrc;
    TVexlDBGrid grid;
    TVexlDBColumn *c = nullptr;
};
} // namespace

TEST(Column, BoldAndTitleOverridesWaitForTheCapturedDesign)
{
    TVexlDBGrid grid;
    TVexlDBColumn *c = grid.AddColumn(QStringLiteral("X"));
    c->SetColBold(1);
    EXPECT_FALSE(c->Font.bold());
    c->Title()->Font.setBold(true); // designed bold
    c->CaptureDesignValues();
    c->SetColBold(1);
    EXPECT_TRUE(c->Font.bold());
    c->SetColBold(-1);
    EXPECT_FALSE(c->Font.bold());
    c->SetTitluBold(0);
    EXPECT_FALSE(c->Title()->Font.bold());
    c->SetTitluBold(-1); // the design value returns
    EXPECT_TRUE(c->Title()->Font.bold());
    c->SetTitlu(QStringLiteral("Altul"));
    EXPECT_EQ(c->Title()->PatchCaption(), QStringLiteral("Altul"));
    c->SetTitlu(QString());
    EXPECT_EQ(c->Title()->PatchCaption(), QStringLiteral("X"));
}

TEST(Column, TestModeReadsLookupEditAsNoneAndNoTitleControl)
{
    TestMode = true;
    TVexlDBGrid grid;
    TVexlDBColumn *c = grid.AddColumn(QStringLiteral("X"));
    c->SetButtonStyle(cbsLookupEdit);
    EXPECT_EQ(c->ButtonStyle(), cbsNone);
    c->Title()->ButtonProps().SetActive(true);
    EXPECT_FALSE(c->Title()->ButtonProps().Active());
    TestMode = false;
}

TEST(Column, TitleControlRectangles)
{
    TVexlDBColumnTitleCtrlProps p;
    p.Width = 14;
    p.Height = 10;
    const QRect cell(QPoint(100, 0), QPoint(199, 19));
    struct Case {
        TVexlTitleAlign align;
        QRect expected;
    } cases[] = {
        {alRight, QRect(QPoint(186, 0), QPoint(199, 19))},
        {alLeft, QRect(QPoint(100, 0), QPoint(114, 19))},
        {alTop, QRect(QPoint(100, 0), QPoint(199, 9))},
        {alBottom, QRect(QPoint(100, 10), QPoint(199, 19))},
        {alNone, QRect(100, 0, 14, 10)},
        {alClient, QRect(100, 0, 92, 18)}, // narrower by 8 for the remarks mark, as high as the title row
    };
    for (const Case &k : cases) {
        p.Align = k.align;
        EXPECT_EQ(TitleCtrlAlignRect(p, cell, 100, true, 18), k.expected) << k.align;
    }
}

TEST_F(Lookup, TextsSeparatorsAndTheCache)
{
    EXPECT_EQ(c->GetLookupText(3), QStringLiteral("Cluj;CJ"));
    c->Separator = QStringLiteral("#");
    EXPECT_EQ(c->GetLookupText(7), QStringLiteral("Arad\rAR"));
    EXPECT_EQ(c->GetLookupText(12), QStringLiteral("Cod inexistent: 12"));
    EXPECT_EQ(c->GetLookupText(0), QString());

    c->LookupStyle = lcsView;
    c->ExternalMemTable = &city;
    c->SetLookupSource(nullptr);
    EXPECT_EQ(c->CachedLookupText(3, false), QStringLiteral("Cluj\rCJ"));
    EXPECT_EQ(c->LookupCacheCount(), 1);
    EXPECT_EQ(c->CachedLookupText(12, false), QStringLiteral("Cod inexistent: 12"));
    EXPECT_EQ(c->LookupCacheCount(), 1); // missing keys are looked up again next time

    // Copies own their cache: freeing one column leaves the other's entries intact.
    auto *copy = grid.AddColumn(QStringLiteral("COD"));
    copy->Assign(*c);
    EXPECT_EQ(copy->LookupCacheCount(), 1);
    c->ClearLookupCache();
    EXPECT_EQ(copy->LookupCacheCount(), 1);
    EXPECT_EQ(copy->CachedLookupText(3, false), QStringLiteral("Cluj\rCJ"));
}

TEST_F(Lookup, SortedWayZeroKeepsTheOrder)
{
    TVexlMemTable t;
    t.FieldDefs = {{"N", TFieldType::Integer}};
    t.CreateDataSet();
    for (int v : {3, 1, 2}) {
        t.Append();
        t.FieldByName("N")->SetValue(v);
        t.Post();
    }
    TVexlDataSource s;
    s.SetDataSet(&t);
    TVexlDBGrid g;
    g.SetDataSource(&s);
    TVexlDBColumn *n = g.Column(0);
    n->Sortable = true;
    g.SetSortedColumn(n);
    g.SetSortedColumn(n); // descending
    g.SetSortedColumn(n); // unsorted: the last order stays
    EXPECT_EQ(n->SortedWay(), 0);
    t.First();
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 3);
    t.Last();
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 1);
}
