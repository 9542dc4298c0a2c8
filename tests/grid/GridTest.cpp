// The data grid over memory tables: creation, width spreading, painting by pixel probes, keys,
// sorting and search, selection by 64-bit keys, the clone file, cell editing and the mouse.
#include "DialogLookup.h"
#include "TestScreenshots.h"
#include "ControlHelpers.h"
#include "DataSet.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TestFolders.h"
#include "TextModules.h"
#include "VexlEvents.h"
#include "VexlDBControls.h"
#include "Recorder.h"
#include "VexlDBGrid.h"
#include "VexlButtons.h"
#include "VexlActiveControls.h"
#include "VexlEditForm.h"
#include "VexlForms.h"
#include "VexlMsgHolder.h"
#include "ViewOptions.h"
#include "ColorNumbers.h"
#include "VexlImageSource.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <QToolTip>
#include <QHelpEvent>
#include <gtest/gtest.h>

namespace {
QString shotDir()
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    return QStringLiteral(VX_SCREENSHOT_DIR);
}

bool near(QColor a, QColor b, int tol = 12)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol && std::abs(a.blue() - b.blue()) <= tol;
}

// The working month and year for one test, given back at its end.
struct WorkingMonth {
    const int month = WorkMonth, year = WorkYear;
    WorkingMonth(int m, int y)
    {
        WorkMonth = m;
        WorkYear = y;
    }
    ~WorkingMonth()
    {
        WorkMonth = month;
        WorkYear = year;
    }
};

class GridTest : public ProgramFolderTest {
protected:
    // Loaded before any window is built: the pictures show glyphs and faces as the program does.
    ScreenshotLibrary library;
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        t.FieldDefs = {{"COD", TFieldType::LargeInt}, {"DEN", TFieldType::String, 20}, {"PRET", TFieldType::Float}};
        t.CreateDataSet();
        const QList<QPair<qint64, QString>> rows{{1, "mar"}, {5000000000LL, "para"}, {3, "prun"}, {4, "pom"},
                                                 {5, "zmeura"}, {6, "caisa"}};
        for (const auto &r : rows) {
            t.Append();
            t.FieldByName("COD")->SetValue(r.first);
            t.FieldByName("DEN")->SetAsString(r.second);
            t.FieldByName("PRET")->SetValue(double(r.first % 100));
            t.Post();
        }
        t.First();
        src.SetDataSet(&t);
        grid = new TVexlDBGrid;
        grid->setObjectName(QStringLiteral("G1"));
        grid->resize(500, 260);
        grid->SetDataSource(&src);
        grid->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete grid;
        SetMessageDialogHandler(nullptr);
        ProgramFolderTest::TearDown();
    }
    QImage shot(const char *name)
    {
        QImage img = grid->viewport()->grab().toImage();
        img.save(shotDir() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        return img;
    }
    QPoint cellCentre(int aCol, int aRow) { return grid->GetCellRect(aCol, aRow).center(); }
    TVexlMemTable t;
    TVexlDataSource src;
    TVexlDBGrid *grid = nullptr;
};
} // namespace

TEST_F(GridTest, CreationDefaults)
{
    EXPECT_TRUE(grid->AutoAppendOnMove);
    EXPECT_EQ(grid->AllowedOps, unsigned(aoInsert | aoDelete));
    EXPECT_TRUE(grid->BarSelect);
    EXPECT_EQ(grid->SelColor, 0x9FD258);
    EXPECT_EQ(grid->Prefix, QStringLiteral("VXL_DBGrid"));
    EXPECT_FALSE(grid->Options() & dgCancelOnExit);
    EXPECT_EQ(grid->FFixDim, grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * grid->ColLineWidth + 13);
    EXPECT_EQ(grid->ColumnCount(), 3); // one column per field
    EXPECT_EQ(grid->SearchColumn(), -1);
    EXPECT_EQ(grid->FindedColumn(), -1);
}

TEST_F(GridTest, ExpandToGridWidthSpreadsExactly)
{
    grid->ClearColumns();
    grid->SetOptions(grid->Options() & ~dgColLines);
    grid->resize(520, 260);
    for (int i = 0; i < 3; ++i) {
        auto *c = grid->AddColumn(QStringLiteral("DEN"));
        c->SetWidth(100);
        c->DynamicWidth = true;
    }
    grid->FFixDim = 31;
    grid->ExpandToGridWidth();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid->Column(i)->Width(), 163) << i;

    // Two counted columns of 30 and 100 with a free width of -30 (the last column takes the rest).
    grid->ClearColumns();
    auto *a = grid->AddColumn(QStringLiteral("DEN"));
    auto *b = grid->AddColumn(QStringLiteral("COD"));
    a->SetWidth(30);
    b->SetWidth(100);
    a->DynamicWidth = b->DynamicWidth = true;
    grid->FFixDim = 520 - 130 + 30;
    grid->ExpandToGridWidth();
    EXPECT_EQ(a->Width(), 29);
    EXPECT_EQ(b->Width(), 71);

    // Narrow columns widen to 20; CutExpand changes nothing.
    grid->ClearColumns();
    auto *n = grid->AddColumn(QStringLiteral("DEN"));
    n->SetWidth(5);
    grid->CutExpand = true;
    grid->ExpandToGridWidth();
    EXPECT_EQ(n->Width(), 5);
    grid->CutExpand = false;
    grid->FFixDim = 520 - 20;
    grid->ExpandToGridWidth();
    EXPECT_EQ(n->Width(), 20);
}

TEST_F(GridTest, PaintsZebraRowsRefreshLetterRemarksAndRowFrame)
{
    grid->Column(1)->SetObservatii(QStringLiteral("prima#a doua"));
    const QImage img = shot("zebra");
    const QRect r1 = grid->GetCellRect(2, 1), r2 = grid->GetCellRect(2, 2);
    const QColor window = ToQColor(ColorToRGB(clWindow));
    // The first data row is a zebra row (darker), the second is the plain colour.
    EXPECT_TRUE(near(img.pixelColor(r2.right() - 3, r2.center().y()), window));
    EXPECT_TRUE(near(img.pixelColor(r1.right() - 3, r1.center().y()),
                     ToQColor(LightenColor(DarkenColor(ColorToRGB(clWindow), 15), 10)), 20) ||
                near(img.pixelColor(r1.right() - 3, r1.center().y()), ToQColor(DarkenColor(ColorToRGB(clWindow), 15)), 20));
    // "R" of the refresh button: some red pixels in the top-left cell.
    const QRect tl = grid->GetCellRect(0, 0);
    int red = 0;
    for (int y = tl.top(); y <= tl.bottom(); ++y)
        for (int x = tl.left(); x <= tl.right(); ++x)
            if (near(img.pixelColor(x, y), QColor(255, 0, 0), 60))
                ++red;
    EXPECT_GT(red, 2);
    // The remarks triangle is white in the bottom-right corner of the title.
    const QRect title = grid->GetCellRect(2, 0);
    EXPECT_TRUE(near(img.pixelColor(title.right() - 3, title.bottom() - 3), Qt::white));
    // The current row's frame: black along its bottom.
    EXPECT_TRUE(near(img.pixelColor(r1.center().x(), r1.bottom()), Qt::black, 30));
}

TEST_F(GridTest, IndicatorPictureByStateAndSelection)
{
    grid->SetMultiSelectField(0);
    auto indicator = [&](int row) {
        const QImage img = grid->viewport()->grab().toImage();
        return img.copy(grid->GetCellRect(0, row));
    };
    auto expected = [&](int pic) {
        QImage cell(grid->GetCellRect(0, 1).size(), QImage::Format_ARGB32);
        cell.fill(ToQColor(grid->FixedColor));
        if (pic >= 0) {
            QPainter p(&cell);
            const QImage img = TVexlDBCustomGrid::IndicatorPicture(pic);
            p.drawImage(cell.width() - img.width() - 1, (cell.height() - img.height()) / 2, img);
        }
        return cell;
    };
    auto same = [&](const QImage &a, const QImage &b) {
        int diff = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!near(a.pixelColor(x, y), b.pixelColor(x, y), 40))
                    ++diff;
        return diff <= 2;
    };
    struct Case {
        const char *name;
        bool selectCurrent, selectSecond;
        TDataSetState state;
        int row1, row2;
    };
    const Case cases[] = {
        {"browse", false, false, TDataSetState::dsBrowse, 0, -1},
        {"browse, other row selected", false, true, TDataSetState::dsBrowse, 0, 3},
        {"browse, current selected", true, false, TDataSetState::dsBrowse, 4, -1},
        {"edit, current selected", true, false, TDataSetState::dsEdit, 1, -1},
        {"insert", false, false, TDataSetState::dsInsert, 2, -1},
    };
    for (const Case &c : cases) {
        grid->ClearSelection();
        t.First();
        if (c.selectSecond) {
            t.Next();
            grid->InvertRowSelected();
            t.First();
        }
        if (c.selectCurrent)
            grid->InvertRowSelected();
        if (c.state == TDataSetState::dsEdit)
            t.Edit();
        if (c.state == TDataSetState::dsInsert)
            t.Insert();
        QApplication::processEvents();
        const int row = grid->Row();
        EXPECT_TRUE(same(indicator(row), expected(c.row1))) << c.name;
        if (c.row2 >= 0) {
            EXPECT_TRUE(same(indicator(2), expected(c.row2))) << c.name;
        }
        if (c.state == TDataSetState::dsEdit)
            shot("indicator_edit");
        t.Cancel();
    }
}

TEST_F(GridTest, SameColourColumnAndMaskingHideTheText)
{
    TVexlDBColumn *c = grid->Column(1);
    c->FontColor = c->Color;
    c->UseZebraColor = false;
    const QImage img = shot("same_colour");
    const QRect r = grid->GetCellRect(2, 2);
    int ink = 0;
    for (int y = r.top() + 1; y < r.bottom() - 1; ++y)
        for (int x = r.left() + 1; x < r.right() - 1; ++x)
            if (!near(img.pixelColor(x, y), ToQColor(ColorToRGB(c->Color)), 8))
                ++ink;
    EXPECT_EQ(ink, 0);
    c->FontColor = clWindowText;
    c->SetHidden(true);
    const QImage masked = shot("masked");
    EXPECT_NE(masked, img);
}

TEST_F(GridTest, LogoBelowTheRowsAndOnlyPlainNames)
{
    QImage logo(40, 30, QImage::Format_ARGB32);
    logo.fill(QColor(0, 0, 200));
    ASSERT_TRUE(logo.save(exePath(QStringLiteral("sigla.png"))));
    grid->SetSiglaName(QStringLiteral("../sigla"));
    EXPECT_TRUE(grid->BMPSiglaFirma.isNull());
    grid->SetSiglaName(QStringLiteral("sigla"));
    ASSERT_FALSE(grid->BMPSiglaFirma.isNull());
    EXPECT_EQ(grid->BMPSiglaFirma.height(), 50);
    const QImage img = shot("logo");
    int blue = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near(img.pixelColor(x, y), QColor(0, 0, 200), 10))
                ++blue;
    EXPECT_GT(blue, 100);
}

TEST_F(GridTest, TypingInASortableColumnSortsAndSearches)
{
    TVexlDBColumn *den = grid->Column(1);
    den->Sortable = true;
    int changes = 0;
    grid->OnSortedOrderChanged = [&](QObject *) { ++changes; };
    grid->SetSelectedIndex(1);
    grid->setFocus();
    QTest::keyClicks(grid, QStringLiteral("po"));
    EXPECT_EQ(grid->SortedColumn(), den);
    EXPECT_EQ(den->SortedWay(), 1);
    EXPECT_TRUE(grid->SearchMode());
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Po"));
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("pom"));
    EXPECT_EQ(changes, 1);
    shot("search");
    QTest::keyClick(grid, Qt::Key_Down); // navigation ends the search
    EXPECT_FALSE(grid->SearchMode());
}

TEST_F(GridTest, TitleClicksCycleTheSortOrder)
{
    TVexlDBColumn *den = grid->Column(1);
    den->Sortable = true;
    int changes = 0;
    grid->OnSortedOrderChanged = [&](QObject *) { ++changes; };
    const QPoint title = cellCentre(2, 0);
    const int expected[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, title - QPoint(10, 0));
        EXPECT_EQ(den->SortedWay(), expected[i]) << i;
    }
    EXPECT_EQ(changes, 4);
    t.First();
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("caisa"));
}

TEST_F(GridTest, KeyMap)
{
    grid->setFocus();
    // Down on the last record appends only with AutoAppendOnMove.
    t.Last();
    grid->AutoAppendOnMove = false;
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    grid->AutoAppendOnMove = true;
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
    t.Cancel();
    // Insert and Ctrl+Delete follow AllowedOps.
    grid->AllowedOps = 0;
    const int before = t.RecordCount();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t.RecordCount(), before);
    // Ctrl+C copies the current cell; a -10000 Tag stays for the next copy.
    t.First();
    grid->SetSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("mar"));
    grid->SetTag(-10000);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1")); // one column to the right: PRET
    EXPECT_EQ(grid->Tag(), -10000);
}

TEST_F(GridTest, ARowAppendedByMovingIsKeptOnlyWhenSomethingWasTypedIntoIt)
{
    grid->setFocus();
    grid->AutoAppendOnMove = true;
    const int before = t.RecordCount();
    t.Last();
    // Down past the last row and straight back up: the empty row goes away.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(t.State(), TDataSetState::dsInsert);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t.RecordCount(), before);
    // Insert pressed twice leaves one new row, not an empty one behind it.
    grid->AllowedOps = aoInsert | aoDelete;
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(t.State(), TDataSetState::dsInsert);
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), before);
    // A row with a typed value is kept when the cursor leaves it.
    t.Last();
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(t.State(), TDataSetState::dsInsert);
    grid->SetSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("prune"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Up);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    ASSERT_EQ(t.RecordCount(), before + 1);
    EXPECT_TRUE(t.Locate(QStringLiteral("DEN"), QStringLiteral("prune")));
    // An edit opened and left without a change ends as it began.
    t.First();
    const QString first = t.FieldByName(QStringLiteral("DEN"))->AsString();
    t.Edit();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("DEN"))->AsString(), first);
}

// Leaving a new row nobody typed into drops it, and the arrow lands on the row next to where it stood:
// the row above for Up, the row below for Down, as when the row is kept.
TEST_F(GridTest, LeavingAnUntouchedNewRowLandsOnTheRowTheArrowPointsAt)
{
    grid->setFocus();
    grid->AutoAppendOnMove = true;
    grid->AllowedOps = aoInsert | aoDelete;
    const auto den = [&] { return t.FieldByName(QStringLiteral("DEN"))->AsString(); };
    struct Case {
        const char *name;
        bool append;     // Down past the last row, else Insert on the third row
        Qt::Key leaveBy; // the arrow that leaves the new row
        bool typed;      // something typed into the new row first
        const char *lands;
    };
    const Case cases[] = {
        {"appended, Up", true, Qt::Key_Up, false, "caisa"},
        {"appended and typed, Up", true, Qt::Key_Up, true, "caisa"},
        {"inserted, Down", false, Qt::Key_Down, false, "prun"},
        {"inserted, Up", false, Qt::Key_Up, false, "para"},
        {"inserted and typed, Down", false, Qt::Key_Down, true, "prun"},
        {"inserted and typed, Up", false, Qt::Key_Up, true, "para"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = t.RecordCount();
        if (c.append) {
            t.Last();
            QTest::keyClick(grid, Qt::Key_Down);
        } else {
            t.First();
            t.Next();
            t.Next();
            QTest::keyClick(grid, Qt::Key_Insert);
        }
        ASSERT_EQ(t.State(), TDataSetState::dsInsert);
        if (c.typed) {
            grid->SetSelectedIndex(1);
            QTest::keyClick(grid, Qt::Key_F2);
            ASSERT_TRUE(grid->EditorMode());
            QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("nou"));
            QTest::keyClick(grid->InplaceEditor(), c.leaveBy);
        } else {
            QTest::keyClick(grid, c.leaveBy);
        }
        EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(t.RecordCount(), before + (c.typed ? 1 : 0));
        EXPECT_EQ(den(), QString::fromLatin1(c.lands));
        if (c.typed && t.Locate(QStringLiteral("DEN"), QStringLiteral("nou")))
            t.Delete();
    }
}

TEST_F(GridTest, MultiSelectionByWideKeysAndDelete)
{
    grid->SetMultiSelectField(0);
    grid->setFocus();
    t.First();
    QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(grid->MultiSelectCount(), 6);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(grid->MultiSelectCount(), 0);
    // Select the rows with keys 5000000000 and 4; 705032704 (the low 32 bits) must not match.
    t.Append();
    t.FieldByName("COD")->SetValue(qint64(705032704));
    t.FieldByName("DEN")->SetAsString(QStringLiteral("alta"));
    t.Post();
    ASSERT_TRUE(t.Locate(QStringLiteral("COD"), qint64(5000000000LL)));
    grid->InvertRowSelected();
    ASSERT_TRUE(t.Locate(QStringLiteral("COD"), qint64(4)));
    grid->InvertRowSelected();
    grid->InvertRowSelected();
    grid->InvertRowSelected(); // twice more: back to selected
    EXPECT_EQ(*grid->MultiSelectColl(), (QList<qint64>{5000000000LL, 4}));
    grid->DeleteSelectedRecords();
    EXPECT_FALSE(t.Locate(QStringLiteral("COD"), qint64(5000000000LL)));
    EXPECT_FALSE(t.Locate(QStringLiteral("COD"), qint64(4)));
    EXPECT_TRUE(t.Locate(QStringLiteral("COD"), qint64(705032704)));
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_EQ(grid->MultiSelectCount(), 0);
}

TEST_F(GridTest, CloneFileCopiesSelectedRowsAndAppendsByName)
{
    ConfigFolder = m_configDir.path() + QLatin1Char('/');
    EXPECT_FALSE(grid->SaveSelectedToDataset()); // nothing selected: no file
    EXPECT_FALSE(QFile::exists(TVexlDBCustomGrid::GridCloneFile()));
    grid->SetMultiSelectField(0);
    for (qint64 key : {qint64(1), qint64(5000000000LL), qint64(6)}) {
        ASSERT_TRUE(t.Locate(QStringLiteral("COD"), key));
        grid->InvertRowSelected();
    }
    ASSERT_TRUE(grid->SaveSelectedToDataset());
    TVexlMemTable other;
    other.FieldDefs = {{"DEN", TFieldType::String, 20}, {"ALT", TFieldType::Integer}};
    other.CreateDataSet();
    TVexlDataSource os;
    os.SetDataSet(&other);
    TVexlDBGrid g2;
    g2.SetDataSource(&os);
    ASSERT_TRUE(g2.LoadSelectedFromDataset());
    EXPECT_EQ(other.RecordCount(), 3);
    QStringList names;
    for (other.First(); !other.Eof(); other.Next()) {
        names << other.FieldByName("DEN")->AsString();
        EXPECT_TRUE(other.FieldByName("ALT")->IsNull());
    }
    EXPECT_EQ(names, (QStringList{"mar", "para", "caisa"}));
    ConfigFolder.clear();
}

TEST_F(GridTest, EditorEvaluatesExpressionsAndRefusesBadDates)
{
    grid->setFocus();
    t.First();
    grid->SetSelectedIndex(2);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    grid->InplaceEditor()->clear();
    QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("12*3"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    t.Post();
    EXPECT_DOUBLE_EQ(t.FieldByName("PRET")->AsFloat(), 36.0);
    shot("edited");

    // A date the field refuses: the message, the old text back, the cell stays modified.
    TVexlMemTable d;
    d.FieldDefs = {{"ZI", TFieldType::Date}};
    d.CreateDataSet();
    d.Append();
    d.FieldByName("ZI")->SetValue(QDate(2024, 3, 1));
    d.Post();
    TVexlDataSource ds;
    ds.SetDataSet(&d);
    grid->SetDataSource(&ds);
    QStringList messages;
    GuiApplication = true;
    SetMessageDialogHandler([&](const QString &msg, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) {
        messages << msg;
        return int(mrOk);
    });
    grid->SetSelectedIndex(0);
    grid->ShowEditor();
    ASSERT_TRUE(grid->EditorMode());
    grid->InplaceEditor()->setText(QStringLiteral("99.99.9999"));
    grid->SetEditText(QStringLiteral("99.99.9999"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Data este eronata")));
    EXPECT_TRUE(grid->DataLink()->FModified_);
    EXPECT_EQ(d.FieldByName("ZI")->AsDate(), QDate(2024, 3, 1));
    grid->SetDataSource(nullptr);
    GuiApplication = false;
}

TEST_F(GridTest, MouseDoubleClickBelowRowsRefreshButtonAndWheel)
{
    QPoint got(5, 5);
    grid->OnDataDblClick = [&](QObject *, int x, int y) { got = QPoint(x, y); };
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(50, grid->viewport()->height() - 5));
    EXPECT_EQ(got, QPoint(-1, -1));

    int refreshed = 0;
    grid->OnRefreshButtonClick = [&](QObject *) { ++refreshed; };
    const QPoint tl = cellCentre(0, 0);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, tl);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    EXPECT_EQ(refreshed, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tl);
    EXPECT_EQ(refreshed, 1);

    t.First();
    QWheelEvent wheel(QPointF(50, 50), grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_EQ(t.RecNo(), 2);
}

TEST_F(GridTest, QuestionsAndMessagesComeFromTheControlTexts)
{
    CreateTextModules();
    struct Free {
        ~Free() { FreeTextModules(); }
    } free;
    EXPECT_EQ(MLCtrl32->text("mlStergetiInregistrarea"), QStringLiteral("Stergeti inregistrarea?"));
    EXPECT_EQ(MLCtrl32->text("mlValoareaDepasestePreciziaColoanei"), QStringLiteral("Valoarea depaseste precizia coloanei"));
    EXPECT_TRUE(MLCtrl32->text("mlCompletezAutomatInregistrarileCuscontinui").startsWith(QStringLiteral("Completez automat")));
    QStringList asked;
    SetMessageDialogHandler([&](const QString &msg, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) {
        asked << msg;
        return int(mrNo);
    });
    grid->setFocus();
    const int before = t.RecordCount();
    GuiApplication = true;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    GuiApplication = false;
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], MLCtrl32->text("mlStergetiInregistrarea"));
    EXPECT_EQ(t.RecordCount(), before) << "No keeps the record";
}

TEST_F(GridTest, PickListDropDownShowsTextsAndWritesCodes)
{
    TVexlDBColumn *den = grid->Column(1);
    den->SetButtonStyle(cbsComboOnly);
    den->PickList = QStringList{QStringLiteral("mar==Mar rosu"), QStringLiteral("para==Para galbena"), QStringLiteral("prun==Prun")};
    den->TranslateValue = true;
    grid->setFocus();
    t.First();
    grid->SetSelectedIndex(1);
    grid->ShowEditor();
    ASSERT_TRUE(grid->EditorMode());
    TVexlDBGridInplaceEdit *ed = grid->InplaceEditor();
    EXPECT_EQ(ed->text(), QStringLiteral("Mar rosu"));
    ScriptRecording = true;
    grid->KeysBuffer.clear();
    QTest::keyClick(ed, Qt::Key_Return); // Enter opens the list
    ASSERT_TRUE(ed->ListVisible());
    QListWidget *list = ed->PickListBox();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Para galbena"));
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    ScriptRecording = false;
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_TRUE(grid->KeysBuffer.endsWith(QStringLiteral("[Home][Down][Down][Enter]"))) << grid->KeysBuffer.toStdString();
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("prun")) << "the code is written, not the text";
    EXPECT_EQ(ed->text(), QStringLiteral("Prun"));
    // Home and Down pick without opening the list; Down stops at the last line.
    QTest::keyClick(ed, Qt::Key_Home);
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("mar"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(ed, Qt::Key_Down);
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("prun"));
    t.Post();

    // A column that does not translate takes the text itself, committed like typed text.
    den->TranslateValue = false;
    den->PickList = QStringList{QStringLiteral("alfa"), QStringLiteral("beta")};
    grid->HideEditor();
    grid->ShowEditor();
    ed->DropDown();
    ed->PickListBox()->setCurrentRow(1);
    ed->CloseUp(true);
    QTest::keyClick(ed, Qt::Key_Tab);
    t.Post();
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("beta"));
    // Escape in the list chooses nothing; the button opens the list too.
    grid->SetSelectedIndex(1);
    grid->ShowEditor();
    QTest::mouseClick(ed, Qt::LeftButton, {}, ed->ButtonRect().center());
    ASSERT_TRUE(ed->ListVisible());
    ed->PickListBox()->setCurrentRow(0);
    QTest::keyClick(ed->PickListBox(), Qt::Key_Escape);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("beta"));
    // The list goes with the editor.
    ed->DropDown();
    grid->HideEditor();
    EXPECT_FALSE(ed->ListVisible());
}

namespace {
struct Strip : QWidget, IVexlCalculatorStrip {
    using QWidget::QWidget;
    QList<double> got;
    void AddOperand(double v) override { got << v; }
};
struct Provider : IVexlObjectInfoProvider {
    QList<QPair<qint64, QString>> shown;
    void ShowRecord(qint64 code, const QString &fieldName) override { shown << qMakePair(code, fieldName); }
};
} // namespace

TEST_F(GridTest, EditorDoubleClickFeedsTheCalculatorAndTouchModeOpensTheKeyboard)
{
    TVexlForm form;
    auto *strip = new Strip(&form);
    strip->setObjectName(QStringLiteral("SComp"));
    form.SComp = strip;
    grid->SetEditForm(&form);
    ASSERT_TRUE(t.Locate(QStringLiteral("COD"), qint64(3)));
    grid->setFocus();
    grid->SetSelectedIndex(2);
    grid->ShowEditor();
    ASSERT_TRUE(grid->EditorMode());
    QTest::mouseDClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(strip->got, QList<double>{3.0});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3"));
    strip->hide(); // a hidden strip takes nothing
    QTest::mouseDClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(strip->got.size(), 1);

    // Touch input: a click on the editor opens the keyboard with the grid coloured, the text typed there is kept.
    TColor during = 0;
    VexlDBControlHooks::DBAlphaKeysExecute = [&](bool masked, QString &text, TVexlField *field, TVexlDataSource *,
                                                  bool, QWidget *) {
        during = grid->Color;
        EXPECT_FALSE(masked);
        EXPECT_EQ(field->FieldName(), QStringLiteral("PRET"));
        text = QStringLiteral("42");
        return 1;
    };
    TouchInputActive = true;
    const TColor before = grid->Color;
    QTest::mouseClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(during, TVexlDBCustomGrid::TouchEditColor);
    EXPECT_EQ(grid->Color, before);
    EXPECT_DOUBLE_EQ(t.FieldByName("PRET")->AsFloat(), 42.0);
    // A column kept out of touch mode types as usual.
    during = 0;
    grid->SelColumn()->NotTouchMode = true;
    QTest::mouseClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(during, TColor(0));
    TouchInputActive = false;
    t.Cancel();

    // The date and time pad works on one field and hands its text to another.
    bool askedTime = false;
    QString given;
    VexlDBControlHooks::DBAlphaKeysExecute = [&](bool, QString &text, TVexlField *field, TVexlDataSource *, bool cereOra,
                                                  QWidget *) {
        askedTime = cereOra;
        given = text;
        EXPECT_EQ(field->FieldName(), QStringLiteral("COD"));
        text = QStringLiteral("77");
        return 1;
    };
    grid->GetTouchScreen_DateTime(QStringLiteral("DEN"), QStringLiteral("COD"), true);
    EXPECT_TRUE(askedTime);
    EXPECT_EQ(given, QStringLiteral("prun"));
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 77);
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("77"));
    t.Cancel();
    grid->ReadOnly = true; // a read-only grid opens no pad
    given.clear();
    grid->GetTouchScreen_DateTime(QStringLiteral("DEN"), QStringLiteral("COD"), false);
    EXPECT_TRUE(given.isEmpty());
    grid->ReadOnly = false;
    VexlDBControlHooks::DBAlphaKeysExecute = nullptr;
}

TEST_F(GridTest, RightClickOnAnObjectNameShowsTheObjectAndOpensNoMenu)
{
    TVexlMemTable o;
    o.FieldDefs = {{"CodObiect", TFieldType::LargeInt}, {"DENOBIECT", TFieldType::String, 20}};
    o.CreateDataSet();
    for (qint64 k : {qint64(10), qint64(5000000001LL), qint64(30)}) {
        o.Append();
        o.FieldByName("CodObiect")->SetValue(k);
        o.FieldByName("DENOBIECT")->SetAsString(QStringLiteral("obiect %1").arg(k));
        o.Post();
    }
    o.First();
    TVexlDataSource os;
    os.SetDataSet(&o);
    grid->SetDataSource(&os);
    Provider provider;
    ObjectInfoProvider = &provider;
    int menus = 0;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [&] { ++menus; });
    const QPoint at = cellCentre(2, 2); // DENOBIECT of the second record
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &menu);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(o.RecNo(), 2) << "the click selected the row";
    ASSERT_EQ(provider.shown.size(), 1);
    EXPECT_EQ(provider.shown[0].first, 5000000001LL);
    EXPECT_EQ(provider.shown[0].second, QStringLiteral("CodObiect"));
    EXPECT_EQ(menus, 0);
    // Another column: no drill-down, the menu opens.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cellCentre(1, 1));
    QApplication::sendEvent(grid->viewport(), &menu);
    EXPECT_EQ(provider.shown.size(), 1);
    EXPECT_EQ(menus, 1);
    ObjectInfoProvider = nullptr;
    grid->SetDataSource(nullptr);
}

TEST_F(GridTest, TopLeftRightClickOffersAColourAndTranslationModeOpensTheEditor)
{
    QList<TColor> offered;
    auto saved = TVexlDBCustomGrid::ChooseColor;
    TVexlDBCustomGrid::ChooseColor = [&](TColor c) {
        offered << c;
        return TColor(0x00FFFF);
    };
    const TColor old = grid->Color;
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(0, 0));
    EXPECT_EQ(offered, QList<TColor>{old});
    EXPECT_EQ(grid->Color, TColor(0x00FFFF));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(2, 2));
    EXPECT_EQ(offered.size(), 1) << "only the top-left cell offers a colour";
    TVexlDBCustomGrid::ChooseColor = saved;

    QList<QObject *> edited;
    static QList<QObject *> *sink = nullptr;
    sink = &edited;
    SetEditControlTranslationHook([](QObject *c) { sink->append(c); });
    TranslationEditMode = true;
    t.First();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cellCentre(2, 3));
    TranslationEditMode = false;
    SetEditControlTranslationHook(nullptr);
    EXPECT_EQ(edited, QList<QObject *>{grid});
    EXPECT_EQ(t.RecNo(), 3) << "the press still moves to the cell";
}

TEST_F(GridTest, RowHeightsPerRowAndByFactor)
{
    const int d = grid->DefaultRowHeight, title = grid->TitleRowHeight();
    const int rowsAtOne = grid->VisibleDataRows();
    grid->SetHeightFactor(2);
    EXPECT_EQ(grid->RowHeights(1), 2 * d);
    EXPECT_EQ(grid->GetCellRect(1, 3).top(), title + 4 * d);
    EXPECT_EQ(grid->VisibleDataRows(), (grid->viewport()->height() - title) / (2 * d));
    EXPECT_LT(grid->VisibleDataRows(), rowsAtOne);
    // Factor 0 leaves the heights as they are; one row can differ from the others.
    grid->SetHeightFactor(0);
    EXPECT_EQ(grid->RowHeights(1), 2 * d);
    grid->SetRowHeight(2, 3 * d);
    EXPECT_EQ(grid->GetCellRect(1, 3).top(), title + 2 * d + 3 * d);
    int aCol, aRow;
    grid->MouseToCell(grid->GetCellRect(1, 2).left() + 2, title + 2 * d + 3 * d - 1, aCol, aRow);
    EXPECT_EQ(aRow, 2);
    grid->MouseToCell(grid->GetCellRect(1, 2).left() + 2, title + 2 * d + 3 * d + 1, aCol, aRow);
    EXPECT_EQ(aRow, 3);
    t.First();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->GetCellRect(2, 3).center());
    EXPECT_EQ(t.RecNo(), 3);
    shot("row-heights");
}

TEST_F(GridTest, DraggingATitleMovesTheColumn)
{
    QList<QPair<int, int>> moves;
    grid->OnColumnMoved = [&](QObject *, int from, int to) { moves << qMakePair(from, to); };
    int titleClicks = 0;
    grid->OnTitleClick = [&](QObject *, TVexlDBColumn *) { ++titleClicks; };
    grid->SetSelectedIndex(1); // DEN is current and stays current after the move
    const QPoint from = cellCentre(1, 0), to = cellCentre(3, 0);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_TRUE(grid->FIsColMoving);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(grid->FIsColMoving);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], qMakePair(0, 2));
    EXPECT_EQ(grid->Column(0)->FieldName(), QStringLiteral("DEN"));
    EXPECT_EQ(grid->Column(2)->FieldName(), QStringLiteral("COD"));
    EXPECT_EQ(grid->SelColumn()->FieldName(), QStringLiteral("DEN"));
    EXPECT_EQ(titleClicks, 0) << "a drag is no title click";
    // A click without moving stays a title click; fixed columns do not move.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    EXPECT_EQ(titleClicks, 1);
    grid->SetNewFixedCols(1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    QMouseEvent move2(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move2);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(moves.size(), 1);
    EXPECT_EQ(grid->Column(0)->FieldName(), QStringLiteral("DEN"));
}

namespace {
class MessageSink : public QWidget {
public:
    QList<int> got;
    bool event(QEvent *e) override
    {
        if (const int m = VexlMessageOf(e)) {
            got << m;
            return true;
        }
        return QWidget::event(e);
    }
};
} // namespace

TEST_F(GridTest, DesignerResizesTheSelectedGridAndTellsTheForm)
{
    MessageSink form;
    form.resize(700, 400);
    grid->setParent(&form);
    grid->setGeometry(20, 20, 300, 200);
    form.show();
    QApplication::setActiveWindow(&form);
    DesignModeActive = true;
    DesignSingleSelect = true;
    grid->SetSelectat(true);
    QApplication::processEvents();
    form.got.clear();

    EXPECT_EQ(grid->DesignHitTest(grid->mapToGlobal(QPoint(297, 100))), HTRIGHT);
    EXPECT_EQ(grid->DesignHitTest(grid->mapToGlobal(QPoint(150, 100))), HTCLIENT);
    const QPoint edge = grid->viewport()->mapFrom(grid, QPoint(297, 100));
    const QPoint further = edge + QPoint(40, 0);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, edge);
    QMouseEvent move(QEvent::MouseMove, QPointF(further), grid->viewport()->mapToGlobal(QPointF(further)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, further);
    EXPECT_EQ(grid->width(), 340);
    QApplication::processEvents();
    EXPECT_TRUE(form.got.contains(WM_VEXL_DESIGNCHANGED));

    grid->SetSelectat(false);
    form.got.clear();
    grid->move(30, 30);
    QApplication::processEvents();
    EXPECT_TRUE(form.got.isEmpty()) << "only the designer's selection reports moves";
    EXPECT_EQ(grid->DesignHitTest(grid->mapToGlobal(QPoint(337, 100))), HTCLIENT);
    DesignModeActive = false;
    grid->setParent(nullptr);
}

TEST_F(GridTest, StopConfigThroughTheFormsInterfaceActsOnlyInConfigurationMode)
{
    int stops = 0;
    grid->OnStopConfig = [&](QObject *) { ++stops; };
    IVexlFormGrid *asForm = grid;
    asForm->StopConfig();
    EXPECT_EQ(stops, 0);
    grid->ConfigState = true;
    asForm->StopConfig();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(grid->ConfigState) << "the mode stays on";
    TestMode = true;
    asForm->StopConfig();
    TestMode = false;
    EXPECT_EQ(stops, 1);
}

TEST_F(GridTest, ConfigurationButtonStaysOverTheTopLeftCell)
{
    QWidget form;
    form.resize(700, 400);
    grid->setParent(&form);
    grid->setGeometry(20, 30, 400, 200);
    auto *b = new QWidget(&form);
    b->setGeometry(0, 0, 10, 16);
    grid->SetHasRefreshButton(false);
    grid->BConfig = b;
    form.show();
    grid->viewport()->grab();
    EXPECT_EQ(b->pos(), QPoint(21, 31));
    grid->move(50, 60);
    grid->viewport()->grab();
    EXPECT_EQ(b->pos(), QPoint(51, 61));
    grid->setParent(nullptr);
}

namespace {
// A window that keeps the keys its children did not take.
class KeyCatcher : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};
} // namespace

// Keys the grid does not use go on to the window (F3, Esc while browsing, Enter where no editor may
// open, Alt shortcuts); keys it uses stay with it. The host's key events come first and may take a key.
TEST_F(GridTest, KeysTheGridDoesNotUseTravelToItsWindow)
{
    KeyCatcher window;
    grid->setParent(&window);
    grid->ReadOnly = true;
    window.show();
    QApplication::processEvents();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool reachesWindow;
    };
    const Case cases[] = {
        {Qt::Key_F3, Qt::NoModifier, true},         {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::NoModifier, true},     {Qt::Key_A, Qt::AltModifier, true},
        {Qt::Key_Down, Qt::NoModifier, false},      {Qt::Key_Up, Qt::NoModifier, false},
        {Qt::Key_P, Qt::NoModifier, false},         {Qt::Key_C, Qt::ControlModifier, false},
        {Qt::Key_Backspace, Qt::NoModifier, false},
    };
    for (const Case &k : cases) {
        window.keys.clear();
        QTest::keyClick(grid, k.key, k.mods);
        EXPECT_EQ(window.keys.contains(k.key), k.reachesWindow) << k.key;
        grid->CancelSearch();
    }

    QList<QChar> pressed;
    grid->OnKeyPress = [&](QObject *, QChar &key) {
        pressed << key;
        if (key == QChar(13))
            key = QChar(); // the host took Enter
    };
    window.keys.clear();
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(pressed, (QList<QChar>{QChar(13), QChar(27)}));
    EXPECT_EQ(window.keys, QList<int>{Qt::Key_Escape});

    t.First();
    grid->OnKeyDown = [](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down)
            key = 0;
    };
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(t.RecNo(), 1);
    grid->setParent(nullptr);
}

// Esc reaches a data-entry form from its browsing grid (the grid passes it on) and acts there only
// through a cancel button: without one the form stays open and the edit pending in its other field is
// kept; with one, the same key closes the form through that button.
TEST_F(GridTest, EscInABrowsingGridClosesItsDataEntryFormOnlyThroughACancelButton)
{
    TVexlMemTable master;
    master.FieldDefs = {{"NUME", TFieldType::String, 20}};
    master.CreateDataSet();
    master.Append();
    master.FieldByName("NUME")->SetAsString(QStringLiteral("vechi"));
    master.Post();
    TVexlDataSource masterSrc;
    masterSrc.SetDataSet(&master);

    TVexlDBEditForm form;
    form.setObjectName(QStringLiteral("FrmEsc"));
    form.resize(640, 420);
    auto *edit = new TVexlDBActiveEdit(&form);
    edit->SkipCapitalFirst = true;
    edit->setGeometry(20, 60, 200, 24);
    edit->SetDataSource(&masterSrc);
    edit->SetDataField(QStringLiteral("NUME"));
    grid->setParent(&form);
    const auto giveBack = qScopeGuard([this] { grid->setParent(nullptr); });
    grid->setGeometry(20, 100, 500, 260);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    ASSERT_EQ(t.State(), TDataSetState::dsBrowse);

    master.Edit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("nou"));
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible()) << "a form without a cancel button stays open";
    EXPECT_EQ(master.State(), TDataSetState::dsEdit);
    EXPECT_EQ(master.FieldByName("NUME")->AsString(), QStringLiteral("nou"));
    EXPECT_EQ(edit->text(), QStringLiteral("nou"));

    // A cancel button that is hidden or disabled is not there for Esc.
    auto *cancel = new TVexlNiceButton(&form);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->setGeometry(540, 380, 90, 30);
    int clicks = 0;
    cancel->OnClick = [&] { ++clicks; };
    cancel->setEnabled(false);
    cancel->show();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(form.isVisible());

    cancel->setEnabled(true);
    grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(form.isVisible()) << "Esc closes the form through its cancel button";
    EXPECT_EQ(form.result(), mrCancel);
}

// After the host's cell event: a text colour the event chose is kept (not replaced by the contrast
// colour), and the row height follows the grid's font.
TEST_F(GridTest, TheCellEventsTextColourIsKeptAndRowsFollowTheFont)
{
    grid->OnDrawACell = [](QObject *, QPainter *p, const QRect &, int dataCol, TVexlDBColumn *, TGridDrawState, int,
                           bool &) {
        if (dataCol == 1)
            p->setPen(QColor(255, 0, 0));
    };
    t.Last(); // the rows probed are not current
    const QImage img = shot("cell_event_colour");
    auto redIn = [&](const QRect &r) {
        int red = 0;
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
            for (int x = r.left() + 1; x < r.right() - 1; ++x)
                if (near(img.pixelColor(x, y), QColor(255, 0, 0), 70))
                    ++red;
        return red;
    };
    EXPECT_GT(redIn(grid->GetCellRect(2, 2)), 3); // DEN: the event's red
    EXPECT_EQ(redIn(grid->GetCellRect(3, 2)), 0); // PRET: the contrast colour

    const int before = grid->DefaultRowHeight;
    QFont f = grid->font();
    f.setPixelSize(22);
    grid->setFont(f);
    EXPECT_GT(grid->DefaultRowHeight, before + 8);
}

// A click on the hint panel, or on its text, hides it and leaves the current cell where it was.
TEST_F(GridTest, AClickOnTheHintPanelHidesItWithoutMovingTheCell)
{
    t.SetRecNo(5);
    t.Edit();
    t.FieldByName("DEN")->SetAsString(QStringLiteral("zmeura de padure"));
    t.Post();
    grid->Column(1)->SetWidth(40); // too narrow: pressing on the text shows the panel
    QApplication::processEvents();
    for (QWidget *target : {static_cast<QWidget *>(grid->WTXT), static_cast<QWidget *>(grid->MsgLabel)}) {
        t.First();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->GetCellRect(2, 5).topLeft() + QPoint(4, 4));
        ASSERT_EQ(t.RecNo(), 5);
        ASSERT_TRUE(grid->WTXT->isVisible());
        const int col = grid->SelectedIndex();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        EXPECT_FALSE(grid->WTXT->isVisible()) << target->objectName().toStdString();
        EXPECT_EQ(t.RecNo(), 5) << target->objectName().toStdString();
        EXPECT_EQ(grid->SelectedIndex(), col);
    }
}

namespace {
// A list keyed by a decimal code, as search lists are; the grid is shown but not yet painted.
struct DecimalList {
    DecimalList()
    {
        t.FieldDefs = {{"COD", TFieldType::Decimal}, {"DEN", TFieldType::String, 20}};
        t.CreateDataSet();
        for (int i = 1; i <= 5; ++i) {
            t.Append();
            t.FieldByName("COD")->SetAsString(QString::number(100 + i));
            t.FieldByName("DEN")->SetAsString(QStringLiteral("art %1").arg(i));
            t.Post();
        }
        t.First();
        src.SetDataSet(&t);
        grid.resize(400, 200);
        grid.SetDataSource(&src);
        grid.show();
    }
    TVexlMemTable t;
    TVexlDataSource src;
    TVexlDBGrid grid;
};
} // namespace

// In a freshly opened list keyed by a decimal code the first key, click or paint switches
// selection on; nothing has asked for the key field before.
TEST_F(GridTest, AFreshListKeyedByADecimalCodeSelectsFromTheFirstKeyClickOrPaint)
{
    {
        DecimalList l;
        QTest::keyClick(&l.grid, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(l.grid.MultiSelectCount(), 5) << "Shift+End";
        QTest::keyClick(&l.grid, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(l.grid.MultiSelectCount(), 4) << "Ctrl+Enter";
    }
    {
        DecimalList l;
        QTest::mouseClick(l.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, l.grid.GetCellRect(2, 3).center());
        ASSERT_EQ(l.t.RecNo(), 3);
        ASSERT_NE(l.grid.MultiSelectColl(), nullptr);
        EXPECT_EQ(*l.grid.MultiSelectColl(), (QList<qint64>{103})) << "Ctrl+click";
    }
    {
        DecimalList l;
        QTest::mouseClick(l.grid.viewport(), Qt::LeftButton, {}, l.grid.GetCellRect(2, 2).center());
        QTest::mouseClick(l.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, l.grid.GetCellRect(2, 4).center());
        ASSERT_NE(l.grid.MultiSelectColl(), nullptr);
        EXPECT_EQ(l.grid.MultiSelectCount(), 3) << "Shift+click";
        EXPECT_TRUE(l.grid.RowSelectedAt(3));
    }
    {
        DecimalList l;
        QApplication::processEvents(); // the first paint
        EXPECT_EQ(l.grid.MultiSelectField(), 0);
        ASSERT_NE(l.grid.MultiSelectColl(), nullptr);
    }
    // A list keyed otherwise stays without selection.
    TVexlDBGrid plain;
    plain.SetDataSource(&src);
    plain.show();
    QTest::keyClick(&plain, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(plain.MultiSelectField(), -1);
    EXPECT_EQ(plain.MultiSelectCount(), 0);
}

// A right click in the open cell shows the grid's popup menu, not the line edit's own one.
TEST_F(GridTest, TheOpenCellTakesTheGridsPopupMenu)
{
    QMenu menu;
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    menu.addAction(QStringLiteral("Comanda"));
    grid->PopupMenu = &menu;
    grid->setFocus();
    grid->SetSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    QLineEdit *ed = grid->InplaceEditor();
    QContextMenuEvent ev(QContextMenuEvent::Mouse, ed->rect().center(), ed->mapToGlobal(ed->rect().center()));
    QApplication::sendEvent(ed, &ev);
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ev.isAccepted());
    grid->PopupMenu = nullptr;
}

namespace {
struct DateGrid {
    explicit DateGrid(QDate value)
    {
        d.FieldDefs = {{"ZI", TFieldType::Date}};
        d.CreateDataSet();
        d.Append();
        if (value.isValid())
            d.FieldByName("ZI")->SetValue(value);
        d.Post();
        src.SetDataSet(&d);
        grid.resize(300, 120);
        grid.SetDataSource(&src);
        grid.show();
        QApplication::processEvents();
        grid.setFocus();
    }
    QLineEdit *open()
    {
        QTest::keyClick(&grid, Qt::Key_F2);
        return grid.EditorMode() ? grid.InplaceEditor() : nullptr;
    }
    TVexlMemTable d;
    TVexlDataSource src;
    TVexlDBGrid grid;
};
} // namespace

// A date cell is typed into a fixed frame: the day alone gives that day of the working month and
// year; a month-year read-only cell takes keys only in the day.
TEST_F(GridTest, DateCellsTypeTheDayIntoTheFrameOfTheWorkingMonth)
{
    const WorkingMonth working(3, 2025);
    {
        DateGrid g{QDate()};
        g.grid.Column(0)->DefaultMonthYear = true;
        QLineEdit *ed = g.open();
        ASSERT_TRUE(ed);
        EXPECT_EQ(ed->displayText(), QStringLiteral("  .  .    "));
        EXPECT_EQ(ed->cursorPosition(), 0) << "the caret in the day";
        QTest::keyClicks(ed, QStringLiteral("07"));
        EXPECT_EQ(ed->displayText(), QStringLiteral("07.03.2025"));
        QTest::keyClick(ed, Qt::Key_Return);
        g.d.Post();
        EXPECT_EQ(g.d.FieldByName("ZI")->AsDate(), QDate(2025, 3, 7));
    }
    {
        DateGrid g{QDate(2024, 5, 15)};
        g.grid.Column(0)->MonthYearReadOnly = true;
        QLineEdit *ed = g.open();
        ASSERT_TRUE(ed);
        ed->setCursorPosition(4);
        QTest::keyClick(ed, Qt::Key_9);
        QTest::keyClick(ed, Qt::Key_Backspace);
        EXPECT_EQ(ed->displayText(), QStringLiteral("15.05.2024"));
        ed->setCursorPosition(0);
        QTest::keyClick(ed, Qt::Key_2);
        EXPECT_EQ(ed->displayText(), QStringLiteral("25.05.2024"));
        QTest::keyClick(ed, Qt::Key_Return);
        g.d.Post();
        EXPECT_EQ(g.d.FieldByName("ZI")->AsDate(), QDate(2024, 5, 25));
    }
    {
        // An emptied frame empties the field.
        DateGrid g{QDate(2024, 5, 15)};
        QLineEdit *ed = g.open();
        ASSERT_TRUE(ed);
        ed->selectAll();
        QTest::keyClick(ed, Qt::Key_Delete);
        QTest::keyClick(ed, Qt::Key_Return);
        g.d.Post();
        EXPECT_TRUE(g.d.FieldByName("ZI")->IsNull());
    }
}

// A grid that always shows its editor opens it in the cell a click or a column move goes to.
TEST_F(GridTest, AnAlwaysShownEditorFollowsClicksAndColumnMoves)
{
    grid->SetOptions(grid->Options() | dgEditing | dgAlwaysShowEditor);
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    EXPECT_TRUE(grid->EditorMode()) << "a click";
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("para"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Right);
    EXPECT_TRUE(grid->EditorMode()) << "Right";
    EXPECT_EQ(grid->SelectedIndex(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 3));
    EXPECT_TRUE(grid->EditorMode()) << "a click on another row and column";
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(t.RecNo(), 3);
}

// A record reached from outside the grid (a program's Locate, a navigator) takes the open editor along:
// it stands over the new current cell, so a click on it acts on that record.
TEST_F(GridTest, AnOpenEditorFollowsARecordReachedFromOutside)
{
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->geometry(), grid->GetCellRect(2, 2));
    ASSERT_TRUE(t.Locate(QStringLiteral("DEN"), QStringLiteral("zmeura")));
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(grid->InplaceEditor()->geometry(), grid->GetCellRect(2, 5));
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("zmeura"));
    EXPECT_EQ(grid->viewport()->childAt(cellCentre(2, 5)), grid->InplaceEditor());
    EXPECT_NE(grid->viewport()->childAt(cellCentre(2, 2)), grid->InplaceEditor());
}

// The search text of a number column takes only what the field accepts.
TEST_F(GridTest, TheSearchTextTakesOnlyCharactersTheFieldAccepts)
{
    grid->Column(0)->Sortable = true;
    grid->SetSelectedIndex(0);
    grid->setFocus();
    QTest::keyClicks(grid, QStringLiteral("a5x"));
    EXPECT_TRUE(grid->SearchMode());
    EXPECT_EQ(grid->SearchText(), QStringLiteral("5"));
}

// Hiding a column hides its title control at once; so does scrolling it out of sight.
TEST_F(GridTest, AHiddenColumnTakesItsTitleControlAlong)
{
    TVexlDBColumn *den = grid->Column(1);
    den->Title()->ButtonProps().SetActive(true);
    grid->viewport()->grab();
    QWidget *b = den->Title()->CtrlIfMade();
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->isVisible());
    den->SetVisible(false);
    EXPECT_FALSE(b->isVisible());
    den->SetVisible(true);
    grid->viewport()->grab();
    EXPECT_TRUE(b->isVisible());
    for (int i = 0; i < grid->ColumnCount(); ++i)
        grid->Column(i)->SetWidth(400);
    grid->SetLeftCol(3);
    grid->viewport()->grab();
    EXPECT_FALSE(b->isVisible());
}

// A grid built in code remembers its colours when it is prepared: a reset brings them back.
TEST_F(GridTest, AGridBuiltInCodeRemembersItsColoursWhenPrepared)
{
    grid->Column(1)->Color = 0x00FFFF;
    grid->Column(1)->Title()->Color = 0xFF00FF;
    grid->InitConfig(QStringLiteral("FrmTest"), QStringLiteral("Doc"), QStringLiteral("?"));
    EXPECT_EQ(grid->Column(1)->OldColColor, 0x00FFFF);
    EXPECT_EQ(grid->Column(1)->OldTitleColor, 0xFF00FF);
    EXPECT_EQ(grid->OldFixedColor, grid->FixedColor);
    const TColor gridColour = grid->Color;
    grid->Column(0)->Color = 0x123456;
    grid->Column(1)->Color = 0x654321;
    grid->Column(1)->Title()->Color = 0x111111;
    grid->AllColorsClick();
    EXPECT_EQ(grid->Column(0)->Color, gridColour) << "not black";
    EXPECT_EQ(grid->Column(1)->Color, 0x00FFFF);
    EXPECT_EQ(grid->Column(1)->Title()->Color, 0xFF00FF);
}

// A click in the open cell starts the trace stopwatch with its label.
TEST_F(GridTest, AClickInTheOpenCellStartsTheStopwatch)
{
    // The program's own trace window takes the stopwatch lines, as start-up registers it.
    MessageHolderTrace = true;
    InstallTraceWindow();
    ShowMsgHolder();
    ASSERT_TRUE(MessageHolder);
    QStringList lines;
    MessageHolder->OnTraceMessage = [&](const QString &line) { lines << line; };
    CronoStartTime = 0;
    grid->setFocus();
    grid->SetSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    QTest::mouseClick(grid->InplaceEditor(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Start CRONO: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("->*EditButtonClick"))) << lines[0].toStdString();
    delete MessageHolder.data();
    MessageHolderActive = false;
    MessageHolderTrace = false;
    CronoStartTime = CronoStepTime = 0;
    SetTraceSink(nullptr);
}

// A grid whose width follows its columns takes the new width when its whole column set changes.
TEST_F(GridTest, AWholeNewColumnSetResizesAGridThatFollowsItsColumns)
{
    grid->GridWorkingMods = gwmAutoResizeOnColChange;
    const int frame = grid->width() - grid->viewport()->width();
    grid->ClearColumns();
    EXPECT_EQ(grid->width(), frame + grid->GridColWidth(0) + grid->ColLineWidth) << "the indicator alone";
    grid->AddColumn(QStringLiteral("DEN"))->SetWidth(90);
    grid->ClearColumns();
    EXPECT_EQ(grid->width(), frame + grid->GridColWidth(0) + grid->ColLineWidth);
}

// The library's title face shades every title from its left edge, softly: the sorted highlight
// ("clEdit") and a title's own colour still show through, and the caption stays readable.
TEST_F(GridTest, TheTitleFaceShadesTheTitlesAndKeepsTheSortedHighlightAndCaption)
{
    QImage *face = ImageLibrary->GrafSource()->Picture(QStringLiteral("TitleFace"));
    ASSERT_TRUE(face && !face->isNull());
    TVexlDBColumn *cod = grid->Column(0), *den = grid->Column(1);
    den->Sortable = true;
    cod->Title()->Color = 0x00FF80; // a green title
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 0) - QPoint(10, 0));
    ASSERT_EQ(den->SortedWay(), 1);
    const QImage img = shot("title-face");
    const auto blended = [&](TColor back, const QRect &cell, int y) {
        const QColor b = ToQColor(back);
        const QColor f = face->scaled(face->width(), cell.height()).pixelColor(0, y - cell.top());
        const auto mix = [](int a, int c) { return int(a * 0.75 + c * 0.25 + 0.5); };
        return QColor(mix(b.red(), f.red()), mix(b.green(), f.green()), mix(b.blue(), f.blue()));
    };
    struct Probe {
        const char *name;
        int aCol;
        TColor back;
    };
    for (const Probe &pr : {Probe{"sorted", 2, TextToColor(QStringLiteral("clEdit"))}, Probe{"own colour", 1, 0x00FF80}}) {
        const QRect cell = grid->GetCellRect(pr.aCol, 0);
        const int x = cell.right() - 4;
        for (const int y : {cell.top() + 1, cell.center().y(), cell.bottom() - 2}) {
            const QColor seen = img.pixelColor(x, y);
            EXPECT_TRUE(near(seen, blended(pr.back, cell, y), 6)) << pr.name << " y " << y << " " << qPrintable(seen.name());
            EXPECT_FALSE(near(seen, ToQColor(pr.back), 15)) << pr.name << ": the face shades the fill";
        }
    }
    // The top of the face is lighter than its bottom: the titles are shaded, not one flat colour.
    const QRect sorted = grid->GetCellRect(2, 0);
    EXPECT_GT(img.pixelColor(sorted.right() - 4, sorted.top() + 1).lightness(),
              img.pixelColor(sorted.right() - 4, sorted.bottom() - 2).lightness());
    // The caption "DEN" is drawn in black over the shaded highlight.
    int dark = 0;
    for (int y = sorted.top(); y <= sorted.bottom(); ++y)
        for (int x = sorted.left() + 16; x < sorted.left() + 60; ++x)
            if (near(img.pixelColor(x, y), Qt::black, 70))
                ++dark;
    EXPECT_GT(dark, 10);
}

// A sortable title shows the library's up-and-down arrow at left + 2, top + 6; with no image
// library the title has no arrow at all, only its own colour there.
TEST_F(GridTest, SortArrowsComeOnlyFromTheImageLibrary)
{
    TVexlDBColumn *den = grid->Column(1);
    den->Sortable = true;
    den->Title()->Color = 0x00FF80; // a green title
    const auto arrowPixels = [&](const char *name) {
        grid->viewport()->update();
        QApplication::processEvents();
        const QImage img = shot(name);
        const QRect cell = grid->GetCellRect(2, 0);
        int marks = 0;
        for (int y = cell.top() + 6; y < cell.top() + 16 && y <= cell.bottom(); ++y)
            for (int x = cell.left() + 2; x < cell.left() + 12; ++x)
                if (!near(img.pixelColor(x, y), QColor(0x80, 0xFF, 0x00), 60))
                    ++marks;
        return marks;
    };
    QImage *arrow = ImageLibrary->GlifeImg()->GlifeGetImage(glGridSortUpDown);
    ASSERT_TRUE(arrow && !arrow->isNull());
    EXPECT_GT(arrowPixels("sort-arrow-library"), 3);
    FreeImageLibrary();
    EXPECT_EQ(arrowPixels("sort-arrow-no-library"), 0);
    CreateImageLibrary();
}

// The day typed straight into a date-time cell of the grid (the first key opens the editor) gives
// that day of the working month and year at 00:00; Enter writes it.
TEST_F(GridTest, TheDayTypedIntoADateTimeCellTakesTheWorkingMonthAtMidnight)
{
    const WorkingMonth working(11, 2026);
    TVexlMemTable d;
    d.FieldDefs = {{"MOMENT", TFieldType::DateTime}, {"DEN", TFieldType::String, 10}};
    d.CreateDataSet();
    d.Append();
    d.FieldByName("DEN")->SetAsString(QStringLiteral("a"));
    d.Post();
    TVexlDataSource s;
    s.SetDataSet(&d);
    TVexlDBGrid g;
    g.resize(400, 120);
    g.SetDataSource(&s);
    g.Column(0)->DefaultMonthYear = true;
    g.show();
    QApplication::processEvents();
    g.setFocus();
    // Each key goes to the widget that has the focus, as the user's keys do.
    for (const QChar ch : QStringLiteral("07"))
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    ASSERT_TRUE(g.EditorMode());
    EXPECT_EQ(QApplication::focusWidget(), g.InplaceEditor());
    EXPECT_EQ(g.InplaceEditor()->displayText(), QStringLiteral("07.11.2026 00:00"));
    QTest::keyClick(g.InplaceEditor(), Qt::Key_Return);
    if (d.State() != TDataSetState::dsBrowse)
        d.Post();
    EXPECT_EQ(d.FieldByName("MOMENT")->AsDateTime(), QDateTime(QDate(2026, 11, 7), QTime(0, 0)));
}

namespace {
// A right click as the window system gives it: press and release on the widget under the pointer,
// then the menu request, passed on to the parents until one takes it. The menu it opens is closed
// by Esc.
void rightClickAndCloseTheMenu(QWidget *on, QPoint at)
{
    QWidget *under = QApplication::widgetAt(on->mapToGlobal(at));
    ASSERT_EQ(under, on) << (under ? under->metaObject()->className() : "none") << " "
                         << (under ? under->objectName().toStdString() : "") << " at " << at.x() << "," << at.y();
    QTest::mousePress(under, Qt::RightButton, {}, at);
    QTest::mouseRelease(under, Qt::RightButton, {}, at);
    for (QWidget *w = under; w; w = w->parentWidget()) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &menu);
        if (menu.isAccepted())
            break;
        at = w->mapToParent(at);
    }
    auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    QTest::keyClick(shown, Qt::Key_Escape);
    ASSERT_FALSE(QApplication::activePopupWidget());
}

// Another window is made active and then the grid's again.
void switchWindowAndBack(QWidget *grid)
{
    QWidget other;
    other.setGeometry(600, 400, 100, 80);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(grid->hasFocus());
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
}

// Row 5 gets a text too long for its narrowed column; a press on it from the first row moves there
// and shows the panel with the whole text. *cut is where it was pressed.
void pressOnACutText(TVexlDBGrid *grid, TVexlMemTable &t, QPoint *cut)
{
    t.SetRecNo(5);
    t.Edit();
    t.FieldByName("DEN")->SetAsString(QStringLiteral("zmeura de padure"));
    t.Post();
    grid->Column(1)->SetWidth(40);
    t.First();
    QApplication::processEvents();
    *cut = grid->GetCellRect(2, 5).topLeft() + QPoint(4, 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, *cut);
    ASSERT_EQ(t.RecNo(), 5);
    ASSERT_TRUE(grid->WTXT->isVisible());
}
} // namespace

// A menu opening or a switch to another window does not leave the grid: the type-ahead goes on
// with the next key, and the panel with a cell's whole text stays.
TEST_F(GridTest, ATypeAheadAndTheCellTextPanelOutliveAContextMenuAndAWindowSwitch)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Copiaza"));
    grid->PopupMenu = &menu;
    grid->Column(1)->Sortable = true;
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    grid->SetSelectedIndex(1);
    grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
    ASSERT_TRUE(grid->SearchMode());
    rightClickAndCloseTheMenu(grid->viewport(), grid->GetCellRect(grid->Col(), grid->Row()).center());
    EXPECT_TRUE(grid->SearchMode());
    ASSERT_NO_FATAL_FAILURE(switchWindowAndBack(grid));
    EXPECT_TRUE(grid->SearchMode());
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("Po"));
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("pom"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_FALSE(grid->SearchMode());

    // The panel a press on a cut text in another row shows.
    QPoint cut;
    ASSERT_NO_FATAL_FAILURE(pressOnACutText(grid, t, &cut));
    rightClickAndCloseTheMenu(grid->viewport(), cut);
    EXPECT_TRUE(grid->WTXT->isVisible());
    ASSERT_NO_FATAL_FAILURE(switchWindowAndBack(grid));
    EXPECT_TRUE(grid->WTXT->isVisible());
    // Leaving the grid for another control of its window still ends both.
    QLineEdit next(grid);
    next.show();
    next.setFocus();
    EXPECT_EQ(QApplication::focusWidget(), &next);
    EXPECT_FALSE(grid->WTXT->isVisible());
}

// The older cell event runs while the grid shows the columns made from the fields, and no longer
// once the grid has columns of its own.
TEST_F(GridTest, TheOlderCellEventPaintsOnlyOverTheColumnsMadeFromTheFields)
{
    QList<QString> fields;
    grid->OnDrawDataCell = [&](QObject *, QPainter *p, const QRect &r, TVexlField *f, TGridDrawState, int) {
        fields << (f ? f->FieldName() : QString());
        if (f && f->FieldName() == QLatin1String("PRET"))
            p->fillRect(r, Qt::magenta);
    };
    ASSERT_TRUE(grid->DefaultColumns());
    const QPoint pret = grid->GetCellRect(3, 1).center();
    QImage img = shot("older_cell_event");
    EXPECT_EQ(img.pixelColor(pret), QColor(Qt::magenta));
    EXPECT_TRUE(fields.contains(QStringLiteral("COD")) && fields.contains(QStringLiteral("DEN")));

    fields.clear();
    grid->ClearColumns();
    grid->AddColumn(QStringLiteral("COD"));
    grid->AddColumn(QStringLiteral("DEN"));
    grid->AddColumn(QStringLiteral("PRET"));
    QApplication::processEvents();
    img = shot("older_cell_event_own_columns");
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_NE(img.pixelColor(grid->GetCellRect(3, 1).center()), QColor(Qt::magenta));
}

namespace {
// A lookup list of names for the grid's codes, as a dialog-style lookup reads it.
struct Names {
    Names()
    {
        t.FieldDefs = {{"COD", TFieldType::LargeInt}, {"NUME", TFieldType::String, 20}};
        t.CreateDataSet();
        for (auto [k, n] : {std::pair{1, "Mar rosu"}, std::pair{3, "Prun"}, std::pair{4, "Pom"}}) {
            t.Append();
            t.FieldByName("COD")->SetValue(qint64(k));
            t.FieldByName("NUME")->SetAsString(QString::fromLatin1(n));
            t.Post();
        }
        src.SetDataSet(&t);
    }
    void lookUp(TVexlDBColumn *c)
    {
        MakeDialogLookup(c, &src, QStringLiteral("COD"), QStringLiteral("NUME"));
    }
    TVexlMemTable t;
    TVexlDataSource src;
};
} // namespace

// Ctrl+C and Ctrl+Insert in the open cell of a lookup-only column copy the text the cell shows, not
// its key; in a combo-only cell the pick list's text; C or Insert alone copy and type nothing.
TEST_F(GridTest, CopyInAnOpenLookupOrComboOnlyCellTakesTheTextShown)
{
    Names names;
    names.lookUp(grid->Column(0));
    TVexlDBColumn *den = grid->Column(1);
    den->SetButtonStyle(cbsComboOnly);
    den->PickList = QStringList{QStringLiteral("mar==Mar de vara"), QStringLiteral("para==Para galbena")};
    den->TranslateValue = true;
    grid->activateWindow();
    grid->setFocus();
    t.First();
    struct Case {
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *copied; // null: the clipboard keeps what it had
    } cases[] = {
        {0, Qt::Key_C, Qt::ControlModifier, "Mar rosu"},       {0, Qt::Key_Insert, Qt::ControlModifier, "Mar rosu"},
        {1, Qt::Key_C, Qt::ControlModifier, "Mar de vara"},    {1, Qt::Key_Insert, Qt::ControlModifier, "Mar de vara"},
        {0, Qt::Key_C, Qt::NoModifier, nullptr},              {1, Qt::Key_Insert, Qt::NoModifier, nullptr},
    };
    for (const Case &c : cases) {
        grid->HideEditor();
        grid->SetSelectedIndex(c.column);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(grid->EditorMode()) << c.column;
        ASSERT_EQ(QApplication::focusWidget(), grid->InplaceEditor());
        QApplication::clipboard()->setText(QStringLiteral("before"));
        const QString textBefore = grid->InplaceEditor()->text();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied ? QString::fromUtf8(c.copied) : QStringLiteral("before"))
            << "column " << c.column << " key " << c.key;
        EXPECT_EQ(grid->InplaceEditor()->text(), textBefore) << "nothing typed";
    }
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 1);
    t.Cancel();
}

// Page Up and Page Down pressed in the open cell of a combo-only or lookup-only column move the grid
// by a page, as they do in a plain cell.
TEST_F(GridTest, PageKeysPassFromComboAndLookupOnlyCellsToTheGrid)
{
    for (int i = 10; i < 50; ++i) {
        t.Append();
        t.FieldByName("COD")->SetValue(qint64(i));
        t.FieldByName("DEN")->SetAsString(QStringLiteral("mar"));
        t.Post();
    }
    Names names;
    names.lookUp(grid->Column(0));
    TVexlDBColumn *den = grid->Column(1);
    den->SetButtonStyle(cbsComboOnly);
    den->PickList = QStringList{QStringLiteral("mar"), QStringLiteral("para")};
    grid->activateWindow();
    grid->setFocus();
    for (int column : {0, 1}) {
        t.First();
        grid->HideEditor();
        grid->SetSelectedIndex(column);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(grid->EditorMode()) << column;
        ASSERT_EQ(QApplication::focusWidget(), grid->InplaceEditor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        const int paged = t.RecNo();
        EXPECT_GT(paged, 5) << "column " << column;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(grid->EditorMode()) << column;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        EXPECT_LT(t.RecNo(), paged) << "column " << column;
        t.Cancel();
    }
}

// A pick-list or ellipsis cell that takes typed text shows its selection and caret while the user
// types, on the column's colour, with its button beside them.
TEST_F(GridTest, ATypedCellWithAButtonShowsItsSelectionAndCaretOnTheColumnsColour)
{
    TVexlDBColumn *den = grid->Column(1);
    den->Color = TColor(0xC0FFFF); // light yellow
    den->PickList = QStringList{QStringLiteral("mar"), QStringLiteral("para")};
    grid->Column(1)->SetWidth(160);
    grid->activateWindow();
    grid->setFocus();
    int shot = 0;
    for (TVexlDBColumnButtonStyle style : {cbsComboEdit, cbsLookupEdit}) {
        den->SetButtonStyle(style);
        grid->HideEditor();
        t.First();
        grid->SetSelectedIndex(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(grid->EditorMode());
        TVexlDBGridInplaceEdit *ed = grid->InplaceEditor();
        ASSERT_EQ(QApplication::focusWidget(), ed);
        ASSERT_NE(ed->EditStyle, TVexlDBGridInplaceEdit::esSimple) << "the cell has its button";
        QTest::keyClick(ed, Qt::Key_End);
        for (const char k : {'a', 'b', 'c', ' ', ' ', ' '})
            QTest::keyClick(QApplication::focusWidget(), k);
        ASSERT_EQ(ed->text(), QStringLiteral("marabc   "));
        // The caret after the typed blanks, where no letter is drawn.
        QImage img = ed->grab().toImage();
        img.save(shotDir() + QStringLiteral("/typed-cell-caret-%1.png").arg(++shot));
        const QRect caret = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The caret inverts what it stands on.
        const QColor back = ToQColor(den->Color);
        bool caretSeen = false;
        for (int x = caret.center().x() - 2; x <= caret.center().x() + 2 && !caretSeen; ++x)
            for (int y = caret.top() + 2; y < caret.bottom() - 1; ++y)
                if (!near(img.pixelColor(x, y), back, 100))
                    caretSeen = true;
        EXPECT_TRUE(caretSeen) << "style " << style;
        // The text area stands on the column's colour, the button beside it.
        const QPoint free(caret.right() + 12, ed->height() / 2);
        ASSERT_LT(free.x(), ed->ButtonRect().left());
        EXPECT_TRUE(near(img.pixelColor(free), ToQColor(den->Color))) << "style " << style;
        // Shift+Home selects what was typed: the selection shows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
        ASSERT_EQ(ed->selectedText(), QStringLiteral("marabc   "));
        img = ed->grab().toImage();
        img.save(shotDir() + QStringLiteral("/typed-cell-selection-%1.png").arg(++shot));
        const QColor highlight = ed->palette().color(QPalette::Highlight);
        int selected = 0;
        for (int x = 2; x < free.x() && x < ed->ButtonRect().left(); ++x)
            if (near(img.pixelColor(x, ed->height() / 2), highlight, 20))
                ++selected;
        EXPECT_GT(selected, 10) << "style " << style;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    t.Cancel();
}

// A paint handler given to the grid after its editor was made still paints over the editor.
TEST_F(GridTest, APaintHandlerSetAfterTheEditorExistsReachesIt)
{
    grid->activateWindow();
    grid->setFocus();
    grid->SetSelectedIndex(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    TVexlDBGridInplaceEdit *ed = grid->InplaceEditor();
    int calls = 0;
    QObject *sender = nullptr;
    grid->SetOnPaintInplaceEdit([&](QObject *s, QPainter *p, const QRect &r) {
        ++calls;
        sender = s;
        p->fillRect(QRect(r.left(), r.top(), 6, r.height()), Qt::red);
    });
    const QImage img = ed->grab().toImage();
    EXPECT_GT(calls, 0);
    EXPECT_EQ(sender, ed);
    EXPECT_TRUE(near(img.pixelColor(2, ed->height() / 2), QColor(Qt::red)));
    grid->SetOnPaintInplaceEdit(nullptr);
    calls = 0;
    ed->grab();
    EXPECT_EQ(calls, 0);
}

namespace {
// The largest difference of one channel from the first pixel over a rectangle of a picture.
int spreadOf(const QImage &img, const QRect &r)
{
    const QColor first = img.pixelColor(r.topLeft());
    int spread = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            spread = std::max({spread, std::abs(c.red() - first.red()), std::abs(c.green() - first.green()),
                               std::abs(c.blue() - first.blue())});
        }
    return spread;
}
// The columns of a widget's picture where something other than the background is drawn.
std::pair<int, int> drawnColumns(const QImage &img, QColor back)
{
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (!near(img.pixelColor(x, y), back, 40)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}
} // namespace

// The controls in the titles of a grid set up as a loaded grid is: a host's title button, a host's
// check box and the separator's button all stand on the title colour, not the grid's; the buttons
// have the small glass face; the separator's content is centred; the check box puts its box on the
// side its Alignment asks for; and the controls' font takes the grid font size with the titles.
TEST_F(GridTest, TitleControlsStandOnTheTitleColourWithTheirOwnSettings)
{
    const bool wasTest = TestMode;
    TestMode = false;
    const auto restore = qScopeGuard([&] { TestMode = wasTest; });
    TVexlMemTable m;
    m.FieldDefs = {{"A", TFieldType::String, 10}, {"B", TFieldType::String, 10}, {"SEP", TFieldType::String, 1},
                   {"S1", TFieldType::String, 10}};
    m.CreateDataSet();
    m.Append();
    m.Post();
    TVexlDataSource s;
    s.SetDataSet(&m);
    TVexlDBGrid g;
    g.setObjectName(QStringLiteral("GT"));
    g.resize(420, 140);
    for (const char *n : {"A", "B", "SEP", "S1"})
        g.AddColumn(QString::fromLatin1(n))->SetWidth(70);
    g.Column(2)->SetIsSelector(true);
    g.Column(3)->IsSecondary = true;
    const TColor green = TColor(0x80FF80); // blue-green-red: a light green
    for (int i = 0; i < g.ColumnCount(); ++i)
        g.Column(i)->Title()->Color = green;
    TVexlDBColumnTitleCtrlProps &button = g.Column(0)->Title()->ButtonProps();
    QFont big = button.Font;
    big.setPointSize(14);
    button.SetFont(big);
    button.SetWidth(24);
    button.SetActive(true);
    TVexlDBColumnTitleCtrlProps &box = g.Column(1)->Title()->ButtonProps();
    box.SetCtrlType(ctctCheckbox);
    box.SetWidth(40);
    box.SetAlignLeft(true);
    box.SetActive(true);
    g.SetDataSource(&s);
    g.show();
    g.InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    ASSERT_EQ(g.SeparatorColumn(), 2);
    g.viewport()->repaint();
    QApplication::processEvents();

    auto *hostButton = g.findChild<TVexlGlassButton *>(QStringLiteral("B_GT_A"));
    auto *checkBox = g.findChild<TVexlActiveCheckBox *>(QStringLiteral("B_GT_B"));
    auto *separator = g.findChild<TVexlGlassButton *>(QStringLiteral("B_GT_SEP"));
    ASSERT_TRUE(hostButton && checkBox && separator);
    ASSERT_TRUE(hostButton->isVisible() && checkBox->isVisible() && separator->isVisible());
    QImage img = g.viewport()->grab().toImage();
    img.save(shotDir() + QStringLiteral("/title-controls-left.png"));

    // The buttons stand on the title colour, which shows at the rounded corners of their glass face;
    // the face itself is drawn, not one flat colour.
    const QColor titleRgb = ToQColor(green);
    for (TVexlGlassButton *b : {hostButton, separator}) {
        EXPECT_EQ(b->TipBulina(), 1) << b->objectName().toStdString();
        const QRect r = b->geometry();
        for (QPoint corner : {r.topLeft(), r.topRight()})
            EXPECT_TRUE(near(img.pixelColor(corner), titleRgb))
                << b->objectName().toStdString() << " " << img.pixelColor(corner).name().toStdString();
        EXPECT_GT(spreadOf(img, r.adjusted(1, 1, -1, -1)), 8) << b->objectName().toStdString() << ": the glass face";
    }
    EXPECT_TRUE(separator->Centered());
    // The check box stands on the title colour, its box on the right (caption side left).
    const QImage boxLeft = checkBox->grab().toImage();
    EXPECT_TRUE(near(boxLeft.pixelColor(1, 1), titleRgb)) << boxLeft.pixelColor(1, 1).name().toStdString();
    const auto [firstL, lastL] = drawnColumns(boxLeft, titleRgb);
    ASSERT_GE(firstL, 0);
    EXPECT_GT(firstL, boxLeft.width() / 2) << "the box at the right";
    box.SetAlignLeft(false);
    g.viewport()->repaint();
    QApplication::processEvents();
    const QImage boxRight = checkBox->grab().toImage();
    g.viewport()->grab().toImage().save(shotDir() + QStringLiteral("/title-controls-right.png"));
    const auto [firstR, lastR] = drawnColumns(boxRight, titleRgb);
    ASSERT_GE(lastR, 0);
    EXPECT_LT(lastR, boxRight.width() / 2) << "the box at the left";

    // Another title colour is taken at the next paint.
    const TColor blue = TColor(0xFFB0A0); // a light blue
    g.Column(0)->Title()->Color = blue;
    g.viewport()->repaint();
    QApplication::processEvents();
    img = g.viewport()->grab().toImage();
    img.save(shotDir() + QStringLiteral("/title-controls-blue.png"));
    EXPECT_TRUE(near(img.pixelColor(hostButton->geometry().topLeft()), ToQColor(blue)));

    // The title controls' font takes the grid's size as the titles do.
    EXPECT_EQ(button.Font.pointSize(), g.Column(0)->Title()->Font.pointSize());
    EXPECT_NE(button.Font.pointSize(), 14);
    EXPECT_EQ(hostButton->font().pointSize(), button.Font.pointSize());
    g.SetDataSource(nullptr);
}

// Leaving the grid from its open cell editor for another control of the window is leaving the grid:
// the panel with a cell's whole text goes, as it goes when the grid itself had the focus.
TEST_F(GridTest, LeavingTheGridFromItsOpenEditorHidesTheCellTextPanel)
{
    QWidget form;
    form.setGeometry(20, 20, 560, 340);
    auto *g = new TVexlDBGrid(&form);
    g->setObjectName(QStringLiteral("G2"));
    g->setGeometry(0, 0, 500, 260);
    g->SetDataSource(&src);
    auto *other = new QLineEdit(&form);
    other->setGeometry(10, 280, 200, 24);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QPoint cut;
    ASSERT_NO_FATAL_FAILURE(pressOnACutText(g, t, &cut));
    // F2 opens the cell's editor, which takes the focus inside the grid: the panel stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), g->InplaceEditor());
    EXPECT_TRUE(g->WTXT->isVisible());
    // A click on the other control of the window.
    const QPoint at = other->rect().center();
    ASSERT_EQ(QApplication::widgetAt(other->mapToGlobal(at)), other);
    QTest::mouseClick(other, Qt::LeftButton, {}, at);
    ASSERT_EQ(QApplication::focusWidget(), other);
    EXPECT_FALSE(g->WTXT->isVisible());
    g->SetDataSource(nullptr);
}

// With several rows selectable, Shift or Ctrl held with an arrow in an open combo-only or lookup-only
// cell moves the grid as the plain arrow does: the selection stays as it was. (Down in a combo cell
// with its list picks the next line instead.)
TEST_F(GridTest, ShiftOrCtrlArrowsInComboAndLookupOnlyCellsMoveWithoutSelecting)
{
    Names names;
    names.lookUp(grid->Column(0));
    TVexlDBColumn *den = grid->Column(1);
    den->SetButtonStyle(cbsComboOnly);
    den->PickList = QStringList{QStringLiteral("mar"), QStringLiteral("para")};
    grid->SetMultiSelectField(0);
    grid->activateWindow();
    grid->setFocus();
    for (int column : {0, 1}) {
        grid->HideEditor();
        grid->ClearSelection();
        t.First();
        t.Next();
        t.Next();
        grid->SetSelectedIndex(column);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier); // selects the row
        ASSERT_EQ(grid->MultiSelectCount(), 1) << column;
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int moved;
        };
        std::vector<Step> steps{{Qt::Key_Up, Qt::ControlModifier, -1}, {Qt::Key_Up, Qt::ShiftModifier, -1}};
        if (column == 0)
            steps.insert(steps.end(), {{Qt::Key_Down, Qt::ShiftModifier, 1}, {Qt::Key_Down, Qt::ControlModifier, 1}});
        for (const Step &s : steps) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            ASSERT_TRUE(grid->EditorMode()) << column;
            ASSERT_EQ(QApplication::focusWidget(), grid->InplaceEditor());
            const int before = t.RecNo();
            QTest::keyClick(QApplication::focusWidget(), s.key, s.mods);
            EXPECT_EQ(t.RecNo(), before + s.moved) << "column " << column << " key " << s.key;
            EXPECT_EQ(grid->MultiSelectCount(), 1) << "column " << column << " key " << s.key;
            t.Cancel();
        }
    }
}

// The pick-list button of an open cell is drawn pressed only while the mouse holds it: once the press
// that opened its list ends, and after a line is chosen there, it is drawn raised again.
TEST_F(GridTest, ThePickButtonComesUpWhenThePressThatOpenedItsListEnds)
{
    TVexlDBColumn *den = grid->Column(1);
    den->SetButtonStyle(cbsComboOnly);
    den->PickList = QStringList{QStringLiteral("mar"), QStringLiteral("para"), QStringLiteral("prun")};
    grid->activateWindow();
    grid->setFocus();
    t.First();
    grid->SetSelectedIndex(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    TVexlDBGridInplaceEdit *ed = grid->InplaceEditor();
    ASSERT_TRUE(ed && ed->isVisible());
    ASSERT_EQ(ed->EditStyle, TVexlDBGridInplaceEdit::esPickList);
    // A point of the button's face, away from its edges and its triangle.
    const QRect b = ed->ButtonRect();
    const QPoint face(b.center().x() + 3, b.center().y() + 3);
    const QColor raised = ed->grab().toImage().pixelColor(face);
    // Pressed and released through the window system, where the list that opens takes the release.
    QWindow *win = grid->window()->windowHandle();
    const QPoint at = win->mapFromGlobal(ed->mapToGlobal(b.center()));
    QTest::mousePress(win, Qt::LeftButton, {}, at);
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_FALSE(near(ed->grab().toImage().pixelColor(face), raised, 4)) << "pressed while held";
    QTest::mouseRelease(win, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_TRUE(ed->ListVisible()) << "the list stays open";
    QImage img = ed->grab().toImage();
    img.save(shotDir() + QStringLiteral("/pick-button-released.png"));
    EXPECT_TRUE(near(img.pixelColor(face), raised, 4)) << img.pixelColor(face).name().toStdString();
    // A line clicked in the list: chosen, the list gone, the button raised.
    QListWidget *list = ed->PickListBox();
    QWindow *lw = list->windowHandle();
    const QPoint item = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(lw, Qt::LeftButton, {}, lw->mapFromGlobal(list->viewport()->mapToGlobal(item)));
    QApplication::processEvents();
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(ed->text(), QStringLiteral("prun"));
    EXPECT_TRUE(near(ed->grab().toImage().pixelColor(face), raised, 4));
    t.Cancel();
}

// The auto-complete button in the title of a column, clicked by the user and answered Yes: without a
// selection the current value goes into the current record and every one after it, never those above;
// with selected rows, into exactly those rows.
TEST_F(GridTest, TheAutoCompleteTitleButtonFillsOnwardOrTheSelectedRows)
{
    const bool wasTest = TestMode, wasGui = GuiApplication;
    TestMode = false; // title controls show
    GuiApplication = true; // the question is asked
    const auto restore = qScopeGuard([&] {
        TestMode = wasTest;
        GuiApplication = wasGui;
    });
    QStringList asked;
    SetMessageDialogHandler([&](const QString &msg, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) {
        asked << msg;
        return int(mrYes);
    });
    grid->setObjectName(QStringLiteral("GA"));
    grid->ClearColumns();
    for (const char *n : {"COD", "DEN", "PRET"})
        grid->AddColumn(QString::fromLatin1(n))->SetWidth(90);
    grid->Column(1)->SetIsAutoComplete(true);
    grid->InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    grid->SetMultiSelectField(0);
    grid->activateWindow();
    grid->setFocus();
    grid->viewport()->repaint();
    QApplication::processEvents();
    auto *button = grid->findChild<TVexlGlassButton *>(QStringLiteral("B_GA_DEN"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    auto clickTitleButton = [&] {
        const QPoint at = button->geometry().center();
        QWidget *under = grid->viewport()->childAt(at);
        ASSERT_EQ(under, button) << "the button is what the pointer is on";
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(grid->viewport(), at));
    };
    auto names = [&] {
        QStringList out;
        for (int r = 1; r <= t.RecordCount(); ++r)
            out << t.DisplayTextAt(r, 1);
        return out;
    };

    // No selection: from the third record (prun) to the last.
    t.SetRecNo(3);
    clickTitleButton();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("<UNICAutocompleteUNIC>"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("prun")));
    EXPECT_EQ(names(), (QStringList{"mar", "para", "prun", "prun", "prun", "prun"}));
    EXPECT_EQ(t.RecNo(), 3) << "the current record comes back";

    // Two rows selected with Ctrl+Enter (the first and the fifth), the value of the second.
    t.First();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    t.SetRecNo(5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(grid->MultiSelectCount(), 2);
    t.SetRecNo(2);
    clickTitleButton();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(names(), (QStringList{"para", "para", "prun", "prun", "para", "prun"}));
}

// The separator's title button, under the pointer, tells in its tip (in three lines) which column
// group a click or F3 shows next; a click on it shows that group, and the tip moves on.
TEST_F(GridTest, TheSeparatorButtonsTipTellsTheNextGroupInLinesAndItsClickShowsIt)
{
    const bool wasTest = TestMode;
    TestMode = false;
    const auto restore = qScopeGuard([&] { TestMode = wasTest; });
    TVexlMemTable m;
    m.FieldDefs = {{"A", TFieldType::String, 10}, {"SEP", TFieldType::String, 1}, {"P1", TFieldType::String, 10},
                   {"S1", TFieldType::String, 10}, {"T1", TFieldType::String, 10}};
    m.CreateDataSet();
    m.Append();
    m.Post();
    TVexlDataSource s;
    s.SetDataSet(&m);
    TVexlDBGrid g;
    g.setObjectName(QStringLiteral("GS"));
    g.setGeometry(0, 0, 420, 140);
    for (const char *n : {"A", "SEP", "P1", "S1", "T1"})
        g.AddColumn(QString::fromLatin1(n))->SetWidth(70);
    g.Column(1)->SetIsSelector(true);
    g.Column(3)->IsSecondary = true;
    g.Column(4)->IsTertiary = true;
    g.SetDataSource(&s);
    g.show();
    g.InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("?"));
    ASSERT_EQ(g.SeparatorColumn(), 1);
    auto *button = g.findChild<TVexlGlassButton *>(QStringLiteral("B_GS_SEP"));
    ASSERT_NE(button, nullptr);
    struct Step {
        const char *tip; // null: no tip
        int shown;       // the group's column after the separator: P1, S1 or T1
    } steps[] = {{"Coloane\nSECUNDARE\n<F3>", 2},
                 {"Coloane\nTERTIARE\n<F3>", 3},
                 {"Coloane\nPRINCIPALE\n<F3>", 4},
                 {"Coloane\nSECUNDARE\n<F3>", 2}};
    for (const Step &st : steps) {
        SCOPED_TRACE(st.tip);
        g.viewport()->repaint();
        QApplication::processEvents();
        ASSERT_TRUE(button->isVisible());
        EXPECT_TRUE(g.Column(st.shown)->Visible());
        for (int other : {2, 3, 4})
            if (other != st.shown) {
                EXPECT_FALSE(g.Column(other)->Visible()) << other;
            }
        const QPoint global = button->mapToGlobal(button->rect().center());
        QWidget *under = QApplication::widgetAt(global);
        ASSERT_EQ(under, button);
        QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
        QApplication::sendEvent(under, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(st.tip));
        QToolTip::hideText();
        QTest::mouseClick(under, Qt::LeftButton, {}, under->rect().center());
    }
    g.SetDataSource(nullptr);
}

// A lookup column whose separator is "#" shows its two display values on two lines of a row tall
// enough for them, as the cell's carriage return asks, not on one line.
TEST_F(GridTest, ALookupCellWithTheHashSeparatorShowsItsValuesOnTwoLines)
{
    TVexlMemTable cities;
    cities.FieldDefs = {{"COD", TFieldType::LargeInt}, {"NUME", TFieldType::String, 20}, {"JUD", TFieldType::String, 10}};
    cities.CreateDataSet();
    cities.Append();
    cities.FieldByName("COD")->SetValue(qint64(1));
    cities.FieldByName("NUME")->SetAsString(QStringLiteral("MMMMMMMM"));
    cities.FieldByName("JUD")->SetAsString(QStringLiteral("MMMMMMMM"));
    cities.Post();
    TVexlDataSource citySrc;
    citySrc.SetDataSet(&cities);
    TVexlDBColumn *c = grid->Column(0);
    MakeDialogLookup(c, &citySrc, QStringLiteral("COD"), QStringLiteral("NUME;JUD"));
    c->Separator = QStringLiteral("#");
    c->SetWidth(300);
    grid->SetHeightFactor(3);
    t.First(); // COD 1
    t.Next();  // another row is current: the first row is painted plainly
    const QImage img = shot("lookup-two-lines");
    const QRect cell = grid->GetCellRect(grid->IndicatorOffset(), grid->TitleOffset());
    ASSERT_GT(cell.height(), 2 * grid->fontMetrics().height());
    // Dark ink in the top line and in the line under it; on one line the two values would lie side
    // by side and the second line would stay empty.
    auto inkRows = [&](int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
                if (img.pixelColor(x, y).lightness() < 100) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const int line = grid->fontMetrics().height();
    EXPECT_GT(inkRows(cell.top(), cell.top() + line + 2), 2) << "the first value";
    EXPECT_GT(inkRows(cell.top() + line + 2, cell.top() + 2 * line + 2), 2) << "the second value, on the next line";
}

// Enter in the open cell editor writes the cell and gives the focus back to the grid: the user has
// not left the grid. No other control of the window takes the focus meanwhile, the panel with the
// cell's whole text stays, and the keys are recorded in the grid's one line.
TEST_F(GridTest, EnterInTheOpenEditorKeepsTheFocusInTheGrid)
{
    struct Lines : IVexlRecorderMemo {
        void AddLine(const QString &line) override { lines << line; }
        QStringList lines;
    } memo;
    RecorderMemo = &memo;
    ScriptRecording = true;
    struct Restore {
        ~Restore()
        {
            RecorderMemo = nullptr;
            ScriptRecording = false;
        }
    } restore;
    QWidget form;
    form.setObjectName(QStringLiteral("FrmArt"));
    form.setGeometry(20, 20, 560, 340);
    // The window's first control: where the focus would go on from the editor's end.
    auto *first = new QLineEdit(&form);
    first->setObjectName(QStringLiteral("ECauta"));
    first->setGeometry(10, 280, 200, 24);
    int firstEntered = 0;
    struct Entered : QObject {
        int *n = nullptr;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusIn)
                ++*n;
            return false;
        }
    } entered;
    entered.n = &firstEntered;
    first->installEventFilter(&entered);
    auto *g = new TVexlDBGrid(&form);
    g->setObjectName(QStringLiteral("G2"));
    g->setGeometry(0, 0, 500, 260);
    g->SetDataSource(&src);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QPoint cut;
    ASSERT_NO_FATAL_FAILURE(pressOnACutText(g, t, &cut));
    ASSERT_EQ(QApplication::focusWidget(), g);
    firstEntered = 0;
    memo.lines.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), g->InplaceEditor());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(firstEntered, 0) << "another control took the focus on the way back to the grid";
    EXPECT_TRUE(g->WTXT->isVisible()) << "the grid was not left";
    // Leaving the grid: the keys are in its one line.
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), first);
    ASSERT_EQ(memo.lines.size(), 1) << memo.lines.join('|').toStdString();
    EXPECT_EQ(memo.lines[0].trimmed().toStdString(), "ExecuteForm(Aliases.VXL.FrmArt,'G2', '[F2][Enter]', '');");
    EXPECT_FALSE(g->WTXT->isVisible());
    g->SetDataSource(nullptr);
}
