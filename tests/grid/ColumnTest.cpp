// Grid columns: design values captured before overrides, the lookup text and its cache, copying.
#include "DataSet.h"
#include "DataSources.h"
#include "DialogLookup.h"
#include "Globals.h"
#include "GridInstall.h"
#include "Recorder.h"
#include "TestFolders.h"
#include "TranslationStore.h"
#include "VexlActiveControls.h"
#include "VexlDBGrid.h"
#include "VexlEditForm.h"

#include "GridInstall.h"
#include "Recorder.h"
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>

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
        MakeDialogLookup(c, &citySrc, QStringLiteral("cod"), QStringLiteral(" den ; jud "));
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

// A script line of a column's title button names the form that holds the grid (start-up's recorder
// hook).
TEST(Column, TheRecorderNamesTheGridsFormForATitleButton)
{
    InstallGrid();
    QWidget form;
    form.setObjectName(QStringLiteral("FrmArt"));
    auto *grid = new TVexlDBGrid(&form);
    grid->setObjectName(QStringLiteral("Grid1"));
    TVexlDBColumn *c = grid->AddColumn(QStringLiteral("X"));
    c->Title()->ButtonProps().SetActive(true);
    QWidget *button = c->Title()->Ctrl();
    ASSERT_NE(button, nullptr);
    QString line;
    RecordExecuteFormLine(button, line);
    EXPECT_EQ(line, QStringLiteral("  ExecuteForm(Aliases.VXL.FrmArt,'"));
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

namespace {
struct ShownGrid : ::testing::Test {
    void SetUp() override
    {
        t.FieldDefs = {{"COD", TFieldType::LargeInt}, {"DEN", TFieldType::String, 20}};
        t.CreateDataSet();
        t.Append();
        t.FieldByName("COD")->SetValue(qint64(1));
        t.FieldByName("DEN")->SetAsString(QStringLiteral("mar"));
        t.Post();
        src.SetDataSet(&t);
        grid.setObjectName(QStringLiteral("G"));
        grid.resize(400, 200);
        c = grid.AddColumn(QStringLiteral("COD"));
        c->SetWidth(120);
        grid.SetDataSource(&src);
        grid.show();
        QApplication::processEvents();
    }
    // Paint events of the viewport since the last call.
    int paints()
    {
        QApplication::processEvents();
        return std::exchange(counter.count, 0);
    }
    struct Counter : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } counter;
    TVexlMemTable t;
    TVexlDataSource src;
    TVexlDBGrid grid;
    TVexlDBColumn *c = nullptr;
};
} // namespace

TEST_F(ShownGrid, TreeIconSettersRepaintAndAnEmptyIconForgetsItsPoint)
{
    grid.viewport()->installEventFilter(&counter);
    paints();
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    c->SetTreeColumn(true);
    EXPECT_GT(paints(), 0);
    red.setPixelColor(0, 0, Qt::white);
    c->SetTreeIconLeaf(red);
    EXPECT_GT(paints(), 0);
    const QRect cell = grid.GetCellRect(1, 1);
    const QPoint probe(cell.left() + 2 + 4, cell.center().y());
    EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(probe), QColor(Qt::red));
    c->SetTreeIconLeafTransp(QPoint(3, 3)); // red is the transparent colour now
    EXPECT_GT(paints(), 0);
    EXPECT_EQ(c->TreeIconLeafTransp(), QPoint(3, 3));
    EXPECT_NE(grid.viewport()->grab().toImage().pixelColor(probe), QColor(Qt::red));
    c->SetTreeIconLeaf(QImage());
    EXPECT_EQ(c->TreeIconLeafTransp(), QPoint(0, 0));
    EXPECT_GT(paints(), 0);
    grid.Loading = true;
    c->SetTreeIconNode(red);
    EXPECT_EQ(paints(), 0) << "no repaint while loading";
    grid.Loading = false;
}

TEST_F(ShownGrid, TitleButtonFollowsItsSettingsAndChangesKind)
{
    TVexlDBColumnTitleCtrlProps &p = c->Title()->ButtonProps();
    p.SetActive(true);
    p.SetWidth(16);
    grid.viewport()->grab(); // painting places the control
    auto *b = qobject_cast<TVexlGlassButton *>(c->Title()->CtrlIfMade());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->objectName(), QStringLiteral("B_G_COD"));
    EXPECT_EQ(b->Kind(), mkCustom);
    EXPECT_EQ(b->Tag(), -9999) << "a custom-kind title button";
    p.SetKind(mkFind);
    p.SetButtonLayout(blGlyphRight);
    EXPECT_EQ(b->Kind(), mkFind);
    EXPECT_EQ(b->ButtonLayout(), blGlyphRight);
    EXPECT_EQ(b->Tag(), -9900);
    QFont f = p.Font;
    f.setBold(true);
    f.setPixelSize(13);
    p.SetFont(f);
    EXPECT_TRUE(b->font().bold());
    EXPECT_EQ(b->font().pixelSize(), 13);
    p.SetCaption(QStringLiteral("X"));
    EXPECT_EQ(b->Caption(), QStringLiteral("X"));
    TVexlDBColumnTitleCtrlProps copy = p; // a copy belongs to no title
    copy.SetCaption(QStringLiteral("Y"));
    EXPECT_EQ(b->Caption(), QStringLiteral("X"));
    // Another kind of control: made again at once, under the same name.
    p.SetCtrlType(ctctCheckbox);
    auto *box = qobject_cast<TVexlActiveCheckBox *>(c->Title()->CtrlIfMade());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("B_G_COD"));
    box->click();
    EXPECT_TRUE(p.Checked) << "the toggle is written back";
}

// The lookup column's key follows the current record of the grid's data set, painting other rows
// leaves it alone, a dialog-style lookup opens and closes with the grid's data, and the cell button
// tells the host and edits only where the grid's source lets controls edit.
TEST_F(Lookup, KeyValueFollowsTheRecordAndTheDialogLookupFollowsTheGridsData)
{
    TVexlMemTable orders;
    orders.FieldDefs = {{"COD", TFieldType::LargeInt}, {"NR", TFieldType::Integer}};
    orders.CreateDataSet();
    for (int k : {7, 3, 12}) {
        orders.Append();
        orders.FieldByName("COD")->SetValue(qint64(k));
        orders.FieldByName("NR")->SetValue(k * 10);
        orders.Post();
    }
    orders.First();
    TVexlDBDataSource src;
    src.SetDataSet(&orders);
    grid.SetDataSource(&src);
    EXPECT_EQ(c->KeyValue(), 7);
    orders.Next();
    EXPECT_EQ(c->KeyValue(), 3);
    EXPECT_EQ(c->CachedLookupText(7, false), QStringLiteral("Arad;AR"));
    EXPECT_EQ(c->KeyValue(), 3); // a painted row is not the current one

    std::vector<TVexlDBColumn *> told;
    TVexlDBCustomGrid::LookupButtonHook = [&](TVexlDBColumn *col) { told.push_back(col); };
    src.AutoEdit = false;
    grid.SetSelectedIndex(c->Index());
    grid.EditButtonClick();
    TVexlDBCustomGrid::LookupButtonHook = nullptr;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], c);
    EXPECT_EQ(orders.State(), TDataSetState::dsBrowse); // no editing started

    orders.Close();
    EXPECT_FALSE(city.Active()); // closed with the grid's data
    EXPECT_EQ(c->KeyValue(), 0);
}

TEST_F(Lookup, NoChooserOpensWhileTheLookupSourceIsClosed)
{
    // A record whose city is chosen from the list of cities.
    TVexlMemTable rec;
    rec.FieldDefs = {{"COD", TFieldType::LargeInt}};
    rec.CreateDataSet();
    rec.Append();
    rec.FieldByName("COD")->SetValue(qint64(3));
    rec.Post();
    TVexlDataSource recSource;
    recSource.SetDataSet(&rec);
    TVexlDBGrid g;
    g.SetDataSource(&recSource);
    g.resize(300, 150);
    g.show();
    TVexlDBColumn *col = g.Column(0);
    ASSERT_TRUE(col);
    MakeDialogLookup(col, &citySrc, QStringLiteral("COD"), QStringLiteral("DEN"));
    ASSERT_TRUE(col->IsLookupBtn());
    // Any chooser that opens is counted and closed.
    int choosers = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
            ++choosers;
            d->reject();
        }
    });
    poll.start(5);

    // A source switched off is as closed as a closed data set.
    citySrc.SetEnabled(false);
    col->Edit();
    QApplication::processEvents();
    EXPECT_EQ(choosers, 0);
    EXPECT_EQ(rec.State(), TDataSetState::dsBrowse) << "the record is not put in edit";

    // Open, the chooser is shown and the record goes into edit.
    citySrc.SetEnabled(true);
    col->Edit();
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(rec.State(), TDataSetState::dsEdit);
    rec.Cancel();
}

// A grid bound to a data-entry form's main source: Return on a lookup cell opens nothing and leaves
// the record as it is until the form puts it in edit. The same grid on a plain source edits on its own.
TEST_F(Lookup, TheFormsMainSourceLetsNoLookupStartAnEdit)
{
    TVexlMemTable rec;
    rec.FieldDefs = {{"COD", TFieldType::LargeInt}};
    rec.CreateDataSet();
    rec.Append();
    rec.FieldByName("COD")->SetValue(qint64(3));
    rec.Post();
    TVexlDBEditForm form(nullptr);
    form.resize(400, 250);
    auto *g = new TVexlDBGrid(&form);
    g->setGeometry(10, 60, 300, 150);
    ASSERT_EQ(form.MainSource()->objectName(), QStringLiteral("BaseDS"));
    EXPECT_FALSE(form.MainSource()->AutoEdit);
    form.MainSource()->SetDataSet(&rec);
    g->SetDataSource(form.MainSource());
    form.show();
    QApplication::processEvents();
    TVexlDBColumn *col = g->Column(0);
    ASSERT_TRUE(col);
    MakeDialogLookup(col, &citySrc, QStringLiteral("COD"), QStringLiteral("DEN"));
    int choosers = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
            ++choosers;
            d->reject();
        }
    });
    poll.start(5);
    const auto pressReturnOnTheCell = [&](TVexlDBGrid *grid) {
        grid->setFocus();
        grid->SetSelectedIndex(col->Index());
        grid->ShowEditor();
        ASSERT_TRUE(grid->EditorMode());
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
        QApplication::processEvents();
    };
    pressReturnOnTheCell(g);
    EXPECT_EQ(choosers, 0);
    EXPECT_EQ(rec.State(), TDataSetState::dsBrowse) << "the record is not put in edit";

    TVexlDBDataSource plain;
    plain.SetDataSet(&rec);
    g->SetDataSource(&plain);
    col = g->Column(0);
    MakeDialogLookup(col, &citySrc, QStringLiteral("COD"), QStringLiteral("DEN"));
    pressReturnOnTheCell(g);
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(rec.State(), TDataSetState::dsEdit);
    rec.Cancel();
    g->SetDataSource(nullptr);
}

// A titled form shown for the first time in another language takes its grid's column texts from the
// form's translation store: a title button's caption and hint, a plain title, and a pick list whose
// "#" codes become characters.
class ColumnTranslation : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        TranslationActive = false;
        CurrentLanguage = QStringLiteral("RO");
        ProgramFolderTest::TearDown();
    }
};

TEST_F(ColumnTranslation, FirstShowTranslatesTheRealGridsColumns)
{
    CurrentLanguage = QStringLiteral("EN");
    ASSERT_TRUE(EnsureMultilangFolders());
    TVexlPersistenceTrad::SetPersistencePath(QStringLiteral("FrmGridTrad"));
    IVexlWriter *w = TVexlPersistenceTrad::GetWriter();
    w->WriteProperty(QStringLiteral("Grid1.Button.COD"), 1, QStringLiteral("Code"));
    w->WriteProperty(QStringLiteral("Grid1.Button.COD"), 2, QStringLiteral("Sort by code"));
    w->WriteProperty(QStringLiteral("Grid1.Title.NUME"), 1, QStringLiteral("Name"));
    w->WriteProperty(QStringLiteral("Grid1.PickList.NUME"), 3, QStringLiteral("Yes\n#78o"));
    w->Flush();
    TVexlPersistenceTrad::ReleaseWriter();

    TranslationActive = true;
    {
        TVexlTitleForm form;
        form.setObjectName(QStringLiteral("FrmGridTrad"));
        auto *grid = new TVexlDBGrid(&form);
        grid->setObjectName(QStringLiteral("Grid1"));
        TVexlDBColumn *cod = grid->AddColumn(QStringLiteral("COD"));
        cod->Title()->ButtonProps().SetActive(true);
        cod->Title()->ButtonProps().Caption = QStringLiteral("Cod");
        TVexlDBColumn *nume = grid->AddColumn(QStringLiteral("NUME"));
        nume->Title()->SetCaption(QStringLiteral("Nume"));
        nume->PickList = QStringList{QStringLiteral("Da"), QStringLiteral("Nu")};
        form.show();

        EXPECT_EQ(cod->Title()->ButtonProps().Caption, QStringLiteral("Code"));
        EXPECT_EQ(cod->Title()->ButtonProps().Hint, QStringLiteral("Sort by code"));
        EXPECT_EQ(nume->Title()->Caption(), QStringLiteral("Name"));
        EXPECT_EQ(nume->PickList, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        EXPECT_EQ(form.Griduri.size(), 1);
    }
}
