// The search grid over a memory table: its order, the type-ahead and its title, the arrow keys,
// what clears the search, the match painting and the refresh; and the data set keeping its view
// when asked again for the order in force.
#include "TestScreenshots.h"
#include "ColorNumbers.h"
#include "DataSet.h"
#include "TestFolders.h"
#include "TestPixels.h"
#include "VexlColors.h"
#include "VexlDBColumn.h"
#include "VexlDBSearchGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QString shotDir()
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    return QStringLiteral(VX_SCREENSHOT_DIR);
}

// A memory table that keeps its rows when closed, as a server view would read them again.
class KeptTable : public TVexlMemTable {
public:
    std::shared_ptr<TRowStore> kept;

protected:
    void InternalClose() override { kept = Store(); }
    void InternalOpen() override
    {
        if (kept)
            SetStore(kept);
        TVexlMemTable::InternalOpen();
    }
};

class ChangeCounter : public TVexlDataLink {
public:
    int changes = 0;
    void DataSetChanged() override { ++changes; }
};

void fill(TVexlMemTable &t, const QList<QPair<QString, qint64>> &rows)
{
    t.FieldDefs = {{"DEN", TFieldType::String, 30}, {"COD", TFieldType::LargeInt}, {"WHEN", TFieldType::DateTime}};
    t.CreateDataSet();
    for (const auto &r : rows) {
        t.Append();
        t.FieldByName("DEN")->SetAsString(r.first);
        t.FieldByName("COD")->SetValue(r.second);
        t.FieldByName("WHEN")->SetValue(QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
        t.Post();
    }
    t.First();
}

QStringList order(TVexlDataSet &t, const char *field)
{
    QStringList out;
    for (int r = 1; r <= t.RecordCount(); ++r)
        out << t.DisplayTextAt(r, t.FieldByName(QLatin1String(field))->Index());
    return out;
}

class SearchGridTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        fill(t, {{"zmeura", 5}, {"mar", 1}, {"abc def", 40}, {"para", 5000000000LL}, {"abd", 3}, {"prun", 2}});
        beeps = 0;
        savedBeep = TVexlDBCustomGrid::Beep;
        TVexlDBCustomGrid::Beep = [this] { ++beeps; };
        src.SetDataSet(&t);
        grid = new TVexlDBSearchGrid;
        grid->SetOptions(grid->Options() | dgIndicator | dgTitles | dgColLines | dgRowLines);
        grid->resize(520, 240);
        grid->SetDataSource(&src);
        grid->show();
        grid->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete grid;
        TVexlDBCustomGrid::Beep = savedBeep;
        ProgramFolderTest::TearDown();
    }
    QString den() { return t.FieldByName("DEN")->AsString(); }
    QImage shot(const char *name)
    {
        QImage img = grid->viewport()->grab().toImage();
        img.save(shotDir() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        return img;
    }
    QColor titleColour(const QImage &img)
    {
        // Near the title cell's right edge, away from the text and the frame.
        const QRect r = grid->GetCellRect(grid->SearchColumn(), 0);
        return img.pixelColor(r.right() - 4, r.center().y());
    }
    KeptTable t;
    TVexlDataSource src;
    TVexlDBSearchGrid *grid = nullptr;
    int beeps = 0;
    std::function<void()> savedBeep;
};
} // namespace

TEST(DataSetSameOrder, KeepsTheViewAndStillSortsAnotherOrder)
{
    TVexlMemTable t;
    fill(t, {{"c", 3}, {"a", 1}, {"b", 2}});
    TVexlDataSource src;
    src.SetDataSet(&t);
    ChangeCounter link;
    link.SetDataSource(&src);
    t.SetIndexFieldNames(QStringLiteral("DEN"));
    EXPECT_EQ(order(t, "DEN"), QStringList({"a", "b", "c"}));
    t.Locate(QStringLiteral("DEN"), QStringLiteral("b"));
    const int before = link.changes;
    t.SetIndexFieldNames(QStringLiteral("den")); // the same order, spelled otherwise
    EXPECT_EQ(link.changes, before) << "no rebuild, no notice";
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("b"));
    EXPECT_EQ(t.IndexFieldNames(), QStringLiteral("den"));

    // A posted row takes its place in the order in force, so the kept view is still in order.
    t.Append();
    t.FieldByName("DEN")->SetAsString(QStringLiteral("aa"));
    t.FieldByName("COD")->SetValue(9);
    t.Post();
    t.SetIndexFieldNames(QStringLiteral("DEN"));
    EXPECT_EQ(order(t, "DEN"), QStringList({"a", "aa", "b", "c"}));

    // Another order, and the same field descending, still sort.
    t.SetIndexFieldNames(QStringLiteral("COD"));
    EXPECT_EQ(order(t, "DEN"), QStringList({"a", "b", "c", "aa"}));
    t.SetIndexFieldNames(QStringLiteral("COD:D"));
    EXPECT_EQ(order(t, "DEN"), QStringList({"aa", "c", "b", "a"}));

    // An unknown field is refused and leaves the order as it was.
    EXPECT_ANY_THROW(t.SetIndexFieldNames(QStringLiteral("NOPE")));
    EXPECT_EQ(t.IndexFieldNames(), QStringLiteral("COD:D"));
    EXPECT_EQ(order(t, "DEN"), QStringList({"aa", "c", "b", "a"}));
}

TEST_F(SearchGridTest, OrderedByTheSearchColumnAndReorderedWhenAnotherColumnMovesThere)
{
    EXPECT_EQ(grid->SearchColumn(), 1);
    EXPECT_EQ(order(t, "DEN"), QStringList({"abc def", "abd", "mar", "para", "prun", "zmeura"}));
    EXPECT_TRUE(grid->ReadOnly);
    EXPECT_TRUE(grid->Options() & dgRowSelect);
    EXPECT_TRUE(grid->Options() & dgAlwaysShowSelection);
    EXPECT_FALSE(grid->OkToChoose());

    grid->MoveColumnTo(1, 0); // COD to the search position
    EXPECT_EQ(grid->SearchedColumn()->FieldName(), QStringLiteral("COD"));
    EXPECT_EQ(order(t, "DEN"), QStringList({"mar", "prun", "abd", "zmeura", "abc def", "para"}));

    // A move away from the search position reorders too; one between other columns does not.
    grid->MoveColumnTo(2, 1);
    EXPECT_EQ(order(t, "DEN"), QStringList({"mar", "prun", "abd", "zmeura", "abc def", "para"}));
    grid->MoveColumnTo(0, 2);
    EXPECT_EQ(grid->SearchedColumn()->FieldName(), QStringLiteral("WHEN"));

    // With one fixed column the search position moves right.
    grid->SetNewFixedCols(1);
    EXPECT_EQ(grid->SearchColumn(), 2);
}

TEST_F(SearchGridTest, NumbersStandRightAlignedAndAWideCodeShowsWhole)
{
    TVexlDBColumn *cod = grid->GetColumnByFieldName(QStringLiteral("COD"));
    TVexlDBColumn *den = grid->GetColumnByFieldName(QStringLiteral("DEN"));
    ASSERT_TRUE(cod && den);
    EXPECT_EQ(cod->Alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(den->Alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The cell's text is drawn 2 pixels in from its edge, in the column's font.
    EXPECT_GE(cod->Width(), QFontMetrics(cod->Font).horizontalAdvance(QStringLiteral("5000000000")) + 4);
}

TEST_F(SearchGridTest, TypeAheadFindsNearestPaintsTheTitleAndBeepsOnMismatch)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    QTest::keyClicks(grid, QStringLiteral("ab"));
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Ab")); // first letter upper-cased
    EXPECT_EQ(den(), QStringLiteral("abc def"));
    EXPECT_TRUE(grid->ExactMatch());
    EXPECT_TRUE(grid->OkToChoose());
    EXPECT_EQ(beeps, 0);
    QImage img = shot("searchgrid_match");
    EXPECT_LE(ColorDistance(titleColour(img), ToQColor(TColor(8551528))), 12);

    QTest::keyClicks(grid, QStringLiteral("q"));
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Abq"));
    EXPECT_FALSE(grid->ExactMatch());
    EXPECT_FALSE(grid->OkToChoose());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(den(), QStringLiteral("mar")); // the nearest record at or after the text
    img = shot("searchgrid_mismatch");
    EXPECT_LE(ColorDistance(titleColour(img), QColor(255, 0, 0)), 12);

    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Ab"));
    EXPECT_TRUE(grid->OkToChoose());
    EXPECT_EQ(beeps, 1);

    // Without the case change the letter stays as typed.
    grid->SetSearchText(QString());
    grid->SetChangeCase(false);
    QTest::keyClicks(grid, QStringLiteral("pr"));
    EXPECT_EQ(grid->SearchText(), QStringLiteral("pr"));
    EXPECT_EQ(den(), QStringLiteral("prun"));
}

// Title clicks sort the searched column downwards (and a third leaves it in that order): a name typed
// into the list is still found, the title slate grey with no beep, and the list keeps the user's order.
TEST_F(SearchGridTest, TypeAheadFindsTheNameInAListSortedDownwardsByTitleClicks)
{
    QApplication::setActiveWindow(grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    ASSERT_EQ(grid->SearchedColumn()->FieldName(), QStringLiteral("DEN"));
    grid->SearchedColumn()->Sortable = true; // as the search forms make their columns
    auto clickTitle = [&] {
        const QRect cell = grid->GetCellRect(grid->SearchColumn(), 0);
        const QPoint global = grid->viewport()->mapToGlobal(cell.center());
        QWidget *under = QApplication::widgetAt(global);
        ASSERT_EQ(under, grid->viewport()) << "the title cell is what the pointer is on";
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
    };
    ASSERT_NO_FATAL_FAILURE(clickTitle());
    ASSERT_NO_FATAL_FAILURE(clickTitle());
    ASSERT_EQ(grid->SearchedColumn()->SortedWay(), 2);
    const QStringList downwards{"zmeura", "prun", "para", "mar", "abd", "abc def"};
    ASSERT_EQ(order(t, "DEN"), downwards);

    const struct {
        bool thirdClick; // the column unsorted, the list in its last order
        const char *typed, *found;
        bool match;
    } cases[] = {
        {false, "m", "mar", true},    {false, "p", "para", true},  {false, "pr", "prun", true},
        {false, "z", "zmeura", true}, {false, "abd", "abd", true}, {false, "ab", "abc def", true},
        {false, "n", "mar", false},   {true, "pa", "para", true},  {true, "abc", "abc def", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.thirdClick && grid->SearchedColumn()->SortedWay() == 2) {
            ASSERT_NO_FATAL_FAILURE(clickTitle());
        }
        grid->SetSearchText(QString());
        beeps = 0;
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(den(), QString::fromLatin1(c.found));
        EXPECT_EQ(grid->ExactMatch(), c.match) << "the title is red only when no name begins so";
        EXPECT_EQ(beeps, c.match ? 0 : 1);
        EXPECT_EQ(order(t, "DEN"), downwards) << "the order the user chose stays";
    }
    EXPECT_EQ(grid->SearchedColumn()->SortedWay(), 0);
}

TEST_F(SearchGridTest, ArrowKeysGrowAndShrinkTheSearchText)
{
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *text;
    };
    QTest::keyClicks(grid, QStringLiteral("ab"));
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, "Abc"},           // next letter of the current record
        {Qt::Key_Right, Qt::ControlModifier, "Abc "},     // the rest of the word, then one blank
        {Qt::Key_Right, Qt::ControlModifier, "Abc def"},  // the last word: no blank after it
        {Qt::Key_Right, Qt::NoModifier, "Abc def"},       // nothing more to add
        {Qt::Key_Left, Qt::ControlModifier, "Abc "},      // "abc " is not "Abc ": the blank typed again
        {Qt::Key_Left, Qt::NoModifier, "Abc"},            // a Backspace
        {Qt::Key_Left, Qt::ControlModifier, ""},          // the only word goes
        {Qt::Key_Left, Qt::NoModifier, ""},               // nothing to do
        {Qt::Key_Right, Qt::ControlModifier, "A"},        // empty: the record's first letter, typed
    };
    for (const Step &s : steps) {
        QTest::keyClick(grid, s.key, s.mods);
        EXPECT_EQ(grid->SearchText(), QString::fromUtf8(s.text)) << s.key << " " << int(s.mods);
    }
    EXPECT_EQ(den(), QStringLiteral("abc def"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(SearchGridTest, NavigationClearsOrWithSearchAlwaysTakesTheWholeText)
{
    QTest::keyClicks(grid, QStringLiteral("m"));
    EXPECT_EQ(den(), QStringLiteral("mar"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->SearchText(), QString());
    EXPECT_EQ(den(), QStringLiteral("para"));

    grid->SetSearchAlways(true);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(den(), QStringLiteral("prun"));
    EXPECT_EQ(grid->SearchText(), QStringLiteral("prun"));
    EXPECT_TRUE(grid->ExactMatch());
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("para"));
}

TEST_F(SearchGridTest, ClickWheelAndEditingClearTheSearch)
{
    const QPoint cell = grid->GetCellRect(2, 3).center();
    const std::function<void()> clearers[] = {
        [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell); },
        [&] {
            QWheelEvent wheel(QPointF(cell), QPointF(grid->viewport()->mapToGlobal(cell)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
        },
        [&] {
            t.Edit();
            t.Cancel();
        },
    };
    int i = 0;
    for (const auto &clear : clearers) {
        QTest::keyClicks(grid, QStringLiteral("pa"));
        ASSERT_EQ(grid->SearchText(), QStringLiteral("Pa")) << i;
        clear();
        EXPECT_EQ(grid->SearchText(), QString()) << i;
        EXPECT_FALSE(grid->ExactMatch()) << i;
        ++i;
    }
}

TEST_F(SearchGridTest, DateTimeAndNumberColumnsTakeOnlyWhatTheyAccept)
{
    grid->MoveColumnTo(2, 0); // WHEN
    QTest::keyClicks(grid, QStringLiteral("1"));
    EXPECT_EQ(grid->SearchText(), QString());
    EXPECT_EQ(beeps, 0);

    grid->MoveColumnTo(2, 0); // COD
    ASSERT_EQ(grid->SearchedColumn()->FieldName(), QStringLiteral("COD"));
    QTest::keyClicks(grid, QStringLiteral("x4"));
    EXPECT_EQ(grid->SearchText(), QStringLiteral("4"));
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 5); // nearest at or after 4
    EXPECT_FALSE(grid->ExactMatch());
    EXPECT_EQ(beeps, 1);
}

TEST_F(SearchGridTest, DrawSearchMatchMarksThePrefixByAlignment)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    QTest::keyClicks(grid, QStringLiteral("ab"));
    TVexlDBColumn *c = grid->SearchedColumn();
    struct Case {
        Qt::Alignment align;
        const char *name;
    };
    const Case cases[] = {{Qt::AlignLeft, "left"}, {Qt::AlignRight, "right"}, {Qt::AlignHCenter, "centre"}};
    for (const Case &k : cases) {
        c->Alignment = k.align;
        QImage img(200, 20, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setBrush(Qt::white);
        grid->DrawSearchMatch(&p, QRect(0, 0, 200, 20), c, 1);
        p.end();
        img.save(shotDir() + QStringLiteral("/searchmatch_") + QLatin1String(k.name) + QStringLiteral(".png"));
        int reds = 0, first = -1;
        for (int x = 0; x < 200; ++x)
            if (ColorDistance(img.pixelColor(x, 1), QColor(255, 0, 0)) < 30) {
                ++reds;
                if (first < 0)
                    first = x;
            }
        EXPECT_GT(reds, 6) << k.name;
        EXPECT_LT(reds, 60) << k.name; // the prefix only, not the cell
        if (k.align == Qt::AlignLeft)
            EXPECT_EQ(first, 0) << k.name;
        else if (k.align == Qt::AlignRight)
            EXPECT_GT(first, 100) << k.name;
        else
            EXPECT_TRUE(first > 40 && first < 120) << k.name << first;
    }
    // A record that does not begin with the search text gets no mark.
    QImage img(200, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    grid->DrawSearchMatch(&p, QRect(0, 0, 200, 20), c, 3);
    p.end();
    for (int x = 0; x < 200; ++x)
        ASSERT_GT(ColorDistance(img.pixelColor(x, 1), QColor(255, 0, 0)), 30) << x;
}

TEST_F(SearchGridTest, RefreshRecordsReopensKeepingTheRecordOnlyWithTheRefreshButton)
{
    int before = 0, after = 0;
    grid->BeforeRefreshView = [&](TVexlDataSet *ds) {
        EXPECT_EQ(ds, &t);
        ++before;
    };
    grid->OnRefreshButtonClick = [&](QObject *) { ++after; };
    t.MoveBy(3);
    const int recNo = t.RecNo();
    grid->RefreshRecords();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecNo(), recNo);
    EXPECT_EQ(order(t, "DEN"), QStringList({"abc def", "abd", "mar", "para", "prun", "zmeura"}));

    grid->SetHasRefreshButton(false);
    grid->RefreshRecords();
    EXPECT_EQ(before, 1);
}
