// The filter row wired to a data grid over a memory table: keys per column kind, Enter filtering in
// memory or through the host, the composed condition and its readable text, and the operations that
// set, clear and reuse filter cells.
#include "TestScreenshots.h"
#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "RecorderHook.h"
#include "TestFolders.h"
#include "TextModules.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDir>
#include <QRegularExpression>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
QString shotDir()
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    return QStringLiteral(VX_SCREENSHOT_DIR);
}

class FilterRowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        SetMessageDialogHandler([this](const QString &msg, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                                       bool) {
            messages << msg;
            return 1;
        });
        t.FieldDefs = {{"COD", TFieldType::LargeInt},
                       {"DEN", TFieldType::String, 30},
                       {"PRET", TFieldType::Float},
                       {"DATA", TFieldType::Date}};
        t.CreateDataSet();
        struct R {
            qint64 cod;
            const char *den;
            double pret;
            QDate data;
        };
        const R rows[] = {{1, "Ion Popescu", 5, {2024, 5, 3}},   {2, "Maria Ionescu", 15, {2024, 6, 1}},
                          {3, "Pop Xenia", 57, {2023, 5, 9}},    {4, "Dan Pop", 7, {2024, 5, 31}},
                          {5, "Ana", 120, {2024, 1, 1}},         {6000000000LL, "Ionel", 300, {2022, 2, 2}}};
        for (const R &r : rows) {
            t.Append();
            t.FieldByName("COD")->SetValue(r.cod);
            t.FieldByName("DEN")->SetAsString(QString::fromUtf8(r.den));
            t.FieldByName("PRET")->SetValue(r.pret);
            t.FieldByName("DATA")->SetValue(r.data);
            t.Post();
        }
        t.First();
        src.SetDataSet(&t);
        form = new QWidget;
        form->resize(520, 300);
        auto *lay = new QVBoxLayout(form);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        row = new TVexlStringGrid(form);
        grid = new TVexlDBGrid(form);
        lay->addWidget(row);
        lay->addWidget(grid);
        grid->SetDataSource(&src);
        grid->Column(2)->DataType = 1;
        grid->Column(3)->DataType = 2;
        form->show();
        QApplication::processEvents();
        grid->SetFilterGrid(row);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete form;
        SetMessageDialogHandler(nullptr);
        ProgramFolderTest::TearDown();
    }
    // Types into the filter cell of a data column, as a person would.
    void typeInto(int column, const QString &keys)
    {
        row->SetCol(grid->FilterColOfColumn(column));
        row->setFocus();
        row->ShowEditor();
        ASSERT_TRUE(row->Editor());
        QTest::keyClicks(row->Editor(), keys);
    }
    void enter() { QTest::keyClick(row->Editor() ? static_cast<QWidget *>(row->Editor()) : row, Qt::Key_Return); }
    QList<qint64> codes()
    {
        QList<qint64> out;
        for (int r = 1; r <= t.RecordCount(); ++r)
            out << t.ValueAt(r, 0).toLongLong();
        return out;
    }
    TVexlMemTable t;
    TVexlDataSource src;
    QWidget *form = nullptr;
    TVexlStringGrid *row = nullptr;
    TVexlDBGrid *grid = nullptr;
    QStringList messages;
};
} // namespace

TEST_F(FilterRowTest, MappingFollowsVisibleColumns)
{
    EXPECT_EQ(grid->GFilterStartCol(), 0);
    EXPECT_EQ(row->ColCount(), 5);
    EXPECT_EQ(grid->FilterColOfColumn(0), 1);
    grid->Column(1)->SetVisible(false);
    grid->ResizeFilterColumns();
    EXPECT_EQ(row->ColCount(), 4);
    EXPECT_EQ(grid->FilterColOfColumn(1), -1);
    EXPECT_EQ(grid->FilterColOfColumn(2), 2);
    EXPECT_EQ(grid->ColumnOfFilterCol(2), 2);
    EXPECT_EQ(grid->ColumnOfFilterCol(0), -1);
}

// A column made wider or hidden takes its filter cell along, without being asked to.
TEST_F(FilterRowTest, CellsFollowTheColumnsWidths)
{
    grid->Column(2)->SetWidth(137);
    EXPECT_EQ(row->columnWidth(grid->FilterColOfColumn(2)), 137 + std::max(0, grid->GFilterStartCol()) + grid->ColLineWidth);
    grid->Column(1)->SetVisible(false);
    EXPECT_EQ(row->ColCount(), 4);
    EXPECT_EQ(row->columnWidth(grid->FilterColOfColumn(2)), 137 + std::max(0, grid->GFilterStartCol()) + grid->ColLineWidth);
}

TEST_F(FilterRowTest, EnterFiltersInMemoryAndTraces)
{
    typeInto(1, QStringLiteral("ion"));
    EXPECT_EQ(row->Editor()->text(), QStringLiteral("ION")); // text cells take upper case
    enter();
    EXPECT_EQ(codes(), (QList<qint64>{1, 2, 6000000000LL}));
    EXPECT_TRUE(grid->HasFilterList());
    EXPECT_TRUE(grid->IsFieldInFilterList(QStringLiteral("den")));
    EXPECT_FALSE(grid->IsFieldInFilterList(QStringLiteral("PRET")));
    // a second cell: AND
    typeInto(2, QStringLiteral("<=15"));
    enter();
    EXPECT_EQ(codes(), (QList<qint64>{1, 2}));
    grid->CalcelAllFilters();
    EXPECT_EQ(t.RecordCount(), 6);
    EXPECT_FALSE(grid->HasFilterList());
    EXPECT_TRUE(row->Cells(2).isEmpty());
}

// A condition typed after "@" is the user's own, for the server: it is closed as a built one, so that
// rows without a value in the column stay out, and a joiner typed at its end is cut.
TEST_F(FilterRowTest, ARawConditionKeepsToRowsWithAValueAndLosesATrailingJoiner)
{
    typeInto(1, QStringLiteral("@cod > 2 and "));
    enter();
    QString cond;
    grid->ComposeFilter(false, cond);
    EXPECT_EQ(cond, QStringLiteral("(DEN is not null and (COD > 2))"));
}

TEST_F(FilterRowTest, NumberAndDateKeys)
{
    struct K {
        int column;
        const char *typed;
        const char *kept;
    } cases[] = {{2, "<=5", "<=5"}, {2, "!=5", "!=5"}, {2, "5=", "5"}, {2, "a1.5", "1,5"}, {2, "=5;=7", "=5;7"},
                 {3, "5.2024x", "5.2024"}, {3, "-1", "1"}};
    for (const K &k : cases) {
        row->SetCells(grid->FilterColOfColumn(k.column), QString());
        typeInto(k.column, QString::fromLatin1(k.typed));
        EXPECT_EQ(row->Editor()->text(), QString::fromLatin1(k.kept)) << k.typed;
        row->Editor()->clear();
    }
}

TEST_F(FilterRowTest, LeadingSemicolonJoinsWithOrEverywhere)
{
    row->SetCells(grid->FilterColOfColumn(1), QStringLiteral("ANA"));
    row->SetCells(grid->FilterColOfColumn(2), QStringLiteral(";=300"));
    QString cond;
    grid->ComposeFilter(false, cond);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(.+\\)or\\(.+\\)$")).match(cond).hasMatch()) << cond.toStdString();
    EXPECT_TRUE(grid->FilterCaption.contains(QStringLiteral(" sau "))) << grid->FilterCaption.toStdString();
    grid->DoFiltrate();
    // in memory the rows are those the condition states: ANA or 300
    EXPECT_EQ(codes(), (QList<qint64>{5, 6000000000LL}));

    row->SetCells(grid->FilterColOfColumn(2), QStringLiteral("=300"));
    grid->ComposeFilter(false, cond);
    EXPECT_TRUE(cond.contains(QStringLiteral(")and("))) << cond.toStdString();
    EXPECT_TRUE(grid->FilterCaption.contains(QStringLiteral(" si ")));
}

TEST_F(FilterRowTest, CellOfUnfilteredColumnIsEmptiedAndHostFilters)
{
    grid->Column(1)->IsFiltered = false;
    row->SetCells(grid->FilterColOfColumn(1), QStringLiteral("ION"));
    grid->DoFiltrate();
    EXPECT_TRUE(row->Cells(grid->FilterColOfColumn(1)).isEmpty());
    EXPECT_EQ(t.RecordCount(), 6);

    grid->Column(1)->IsFiltered = true;
    QString created = QStringLiteral("unset");
    int hostCalls = 0;
    grid->OnDoFiltrare = [&](QObject *, bool &sql) {
        ++hostCalls;
        sql = true;
    };
    grid->OnCreateFiltered = [&](QObject *, const QString &w) { created = w; };
    row->SetCells(grid->FilterColOfColumn(1), QStringLiteral("ION"));
    grid->DoFiltrate();
    EXPECT_EQ(hostCalls, 1);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(t.RecordCount(), 6); // the in-memory filter is left untouched
    EXPECT_FALSE(grid->HasFilterList());

    grid->OnDoFiltrare = nullptr;
    grid->DoFiltrate();
    EXPECT_FALSE(created.isEmpty());
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(FilterRowTest, EmptyDataSetRemovesTheFilter)
{
    row->SetCells(grid->FilterColOfColumn(1), QStringLiteral("ION"));
    grid->DoFiltrate();
    ASSERT_EQ(t.RecordCount(), 3);
    ASSERT_TRUE(grid->HasFilterList());
    t.SetFiltered(false);
    t.First();
    while (!t.IsEmpty())
        t.Delete();
    QString created = QStringLiteral("unset");
    grid->OnCreateFiltered = [&](QObject *, const QString &w) { created = w; };
    grid->DoFiltrate();
    EXPECT_FALSE(grid->HasFilterList());
    EXPECT_FALSE(t.FilterRecord());
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(FilterRowTest, SetByFieldNameSortAndMove)
{
    grid->SetFilterByFieldName(QStringLiteral("pret"), QStringLiteral(">100"), true);
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(2)), QStringLiteral(">100"));
    EXPECT_EQ(t.RecordCount(), 6); // NoAction: no filtering
    grid->SetFilterByFieldName(QStringLiteral("DEN"), QStringLiteral("POP"), false);
    EXPECT_TRUE(row->Cells(grid->FilterColOfColumn(2)).isEmpty());
    EXPECT_EQ(codes(), (QList<qint64>{1, 3, 4}));

    grid->SetColFilterValue(QStringLiteral("DATA"), QStringLiteral("5.2024"));
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(3)), QStringLiteral("5.2024"));

    TVexlDBColumn *pret = grid->Column(2);
    pret->Sortable = true;
    row->SetCol(grid->FilterColOfColumn(2));
    EXPECT_EQ(grid->GetColumnFromFilter(), 2);
    for (int expected : {1, 2, 0}) {
        grid->MakeSortColumnFromFilter();
        EXPECT_EQ(pret->SortedWay(), expected);
    }
    grid->MakeFirstColumnFromFilter();
    EXPECT_EQ(grid->Column(0), pret);
}

TEST_F(FilterRowTest, DownGoesToGridAndRightClickOpensEditor)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    int opened = 0;
    TVexlDBCustomGrid::FilterCellEditor = [&](TVexlDBCustomGrid *, const QString &caption, int kind) {
        ++opened;
        EXPECT_EQ(kind, 1);
        return QStringLiteral(">=100");
    };
    row->SetCells(grid->FilterColOfColumn(2), QStringLiteral("5"));
    row->SetCol(grid->FilterColOfColumn(2));
    const QRect r = row->visualRect(row->model()->index(0, grid->FilterColOfColumn(2)));
    QTest::mouseClick(row->viewport(), Qt::RightButton, {}, r.center());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(2)), QStringLiteral("5;>=100"));
    QTest::keyClick(row, Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(opened, 2);
    TVexlDBCustomGrid::FilterCellEditor = nullptr;

    form->activateWindow();
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Down);
    EXPECT_TRUE(grid->hasFocus());

    typeInto(1, QStringLiteral("pop"));
    enter();
    QApplication::processEvents();
    form->grab().save(shotDir() + QStringLiteral("/filter_row.png"));
}

// A click on a filter cell, the one already current or another, opens its editor at once: what the user
// types right after the click is in the cell, and Enter filters with it.
TEST_F(FilterRowTest, KeysTypedRightAfterAClickOnACellGoIntoIt)
{
    struct Case {
        const char *name;
        int current, clicked; // data columns
    } cases[] = {{"the current cell", 1, 1}, {"another cell", 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->CalcelAllFilters();
        ASSERT_EQ(t.RecordCount(), 6);
        row->SetCol(grid->FilterColOfColumn(c.current));
        // The row is left for the grid: its editor closes.
        form->activateWindow();
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, grid->mapTo(form, grid->rect().center()));
        QApplication::processEvents();
        ASSERT_FALSE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        const QRect cell = row->visualRect(row->model()->index(0, grid->FilterColOfColumn(c.clicked)));
        const QPoint at = row->viewport()->mapTo(form, cell.center());
        ASSERT_EQ(form->childAt(at), row->viewport());
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
        for (const char key : {'i', 'o', 'n'})
            QTest::keyClick(form->windowHandle(), key);
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(row->Cells(grid->FilterColOfColumn(c.clicked)), QStringLiteral("ION"));
        EXPECT_EQ(codes(), (QList<qint64>{1, 2, 6000000000LL}));
    }
}

TEST_F(FilterRowTest, GridGoneLeavesNoFilterBehind)
{
    row->SetCells(grid->FilterColOfColumn(1), QStringLiteral("ION"));
    grid->DoFiltrate();
    ASSERT_EQ(t.RecordCount(), 3);
    form->activateWindow();
    grid->setFocus();
    t.First();
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_TRUE(row->hasFocus() || row->isAncestorOf(QApplication::focusWidget()));
    delete grid;
    grid = nullptr;
    t.Refilter();
    EXPECT_EQ(t.RecordCount(), 6); // the matcher went with the grid
}

namespace {
struct MemoLines : IVexlRecorderMemo {
    QStringList lines;
    void AddLine(const QString &line) override { lines << line; }
};
// A form with an information panel that is open or not; it keeps the keys it gets.
class PanelForm : public QWidget, public IVexlInfoPanelHost {
public:
    bool panelOpen = false;
    QList<int> keys;
    bool InfoPanelShown() const override { return panelOpen; }

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};
} // namespace

// Keys typed in the filter row reach the recorded script when the row is left, under the row's name;
// a right click inside the open cell opens the filter-cell editor instead of the editor's own menu.
TEST_F(FilterRowTest, TypedKeysAreRecordedOnLeavingAndARightClickInTheOpenCellOpensTheCellEditor)
{
    MemoLines memo;
    RecorderMemo = &memo;
    ScriptRecording = true;
    form->setObjectName(QStringLiteral("FrmArt"));
    row->setObjectName(QStringLiteral("GFilter"));
    form->activateWindow();
    typeInto(1, QStringLiteral("pop"));
    grid->setFocus();
    QApplication::processEvents();
    ScriptRecording = false;
    RecorderMemo = nullptr;
    ASSERT_EQ(memo.lines.size(), 1) << memo.lines.join('\n').toStdString();
    EXPECT_TRUE(memo.lines[0].contains(QStringLiteral("GFilter', 'pop', '"))) << memo.lines[0].toStdString();
    EXPECT_TRUE(grid->fKeysBuffer.isEmpty());

    int opened = 0;
    TVexlDBCustomGrid::FilterCellEditor = [&](TVexlDBCustomGrid *, const QString &, int) {
        ++opened;
        return QStringLiteral("ION");
    };
    typeInto(1, QStringLiteral("x"));
    QLineEdit *ed = row->Editor();
    ASSERT_TRUE(ed);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, ed->rect().center(), ed->mapToGlobal(ed->rect().center()));
    QApplication::sendEvent(ed, &menu);
    TVexlDBCustomGrid::FilterCellEditor = nullptr;
    EXPECT_EQ(opened, 1);
}

// F3 in the filter row goes on to the form, unless the form's information panel is open; the focus
// comes back to the row either way.
TEST_F(FilterRowTest, F3InTheRowGoesToTheFormUnlessItsPanelIsOpen)
{
    PanelForm host;
    host.resize(520, 300);
    auto *lay = new QVBoxLayout(&host);
    row->setParent(&host);
    grid->setParent(&host);
    lay->addWidget(row);
    lay->addWidget(grid);
    row->show();
    grid->show();
    host.show();
    QApplication::setActiveWindow(&host);
    QApplication::processEvents();
    for (bool open : {false, true}) {
        host.panelOpen = open;
        host.keys.clear();
        grid->setFocus();
        QTest::keyClick(row, Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_EQ(host.keys.contains(Qt::Key_F3), !open) << open;
        EXPECT_TRUE(row->hasFocus() || row->isAncestorOf(QApplication::focusWidget())) << open;
    }
    row->setParent(form);
    grid->setParent(form);
}

// The in-memory filter gives what the server's condition for the same cell gives on set values, for
// every field type under every column kind: a text kind compares the value's text as the server
// writes it (German date style, "true"/"false" on PostgreSQL), a number kind numbers, a date kind
// days. An empty number or flag (row 3) is 0 to number and yes/no cells.
// Search forms leave 64-bit integer and yes/no columns at kind 0, so those meet text cells.
TEST_F(FilterRowTest, EveryFieldTypeUnderEveryColumnKind)
{
    TVexlMemTable m;
    m.FieldDefs = {{"ID", TFieldType::Integer},     {"I", TFieldType::Integer},  {"L", TFieldType::LargeInt},
                   {"B", TFieldType::Boolean},      {"F", TFieldType::Float},    {"N", TFieldType::Decimal, 0, 12, 2},
                   {"D", TFieldType::Date},         {"T", TFieldType::DateTime}, {"S", TFieldType::String, 20},
                   {"SM", TFieldType::SmallInt}};
    m.CreateDataSet();
    const auto add = [&m](const QVariantList &values) {
        m.Append();
        for (int i = 0; i < values.size(); ++i)
            if (!values[i].isNull())
                m.Fields(i)->SetValue(values[i]);
        m.Post();
    };
    add({1, 2, 6000000000LL, true, 2.5, QStringLiteral("12.50"), QDate(2024, 5, 3),
         QDateTime(QDate(2024, 5, 3), QTime(10, 20, 30)), QStringLiteral("Ion 2"), 2});
    add({2, 12, 7, false, 0.1, QStringLiteral("-3.00"), QDate(2023, 12, 31), QDateTime(QDate(2024, 5, 4), QTime(0, 0)),
         QStringLiteral("Maria"), -12});
    add({3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    TVexlDataSource s;
    s.SetDataSet(&m);
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    auto *cells = new TVexlStringGrid(&w);
    auto *g = new TVexlDBGrid(&w);
    lay->addWidget(cells);
    lay->addWidget(g);
    g->SetDataSource(&s);
    g->SkipFocus = true;
    g->SetFilterGrid(cells);

    const bool wasPg = PostgresMode;
    PostgresMode = true;
    struct Case {
        const char *field;
        int kind;
        const char *cell;
        const char *ids; // the rows kept, by ID
    } cases[] = {
        {"I", 0, "2", "12"}, // found only when the grid also asked for the row's text
        {"I", 0, "=2", "1"},
        {"I", 0, "1/", "2"},
        {"SM", 0, "-1", "2"},
        {"L", 0, "6000", "1"},
        {"L", 0, "7", "2"},
        {"L", 1, ">6", "12"},
        {"B", 0, "TRU", "1"}, // boolean::text is 'true' / 'false'
        {"B", 0, "=FALSE", "2"},
        {"B", 0, "DA", ""},
        {"B", 3, "DA", "1"},
        {"B", 3, "NU", "23"}, // an empty flag is "no": the field reads it as 0
        {"F", 0, "2.5", "1"},
        {"F", 0, "0.1", "2"},
        {"F", 1, "=2,5", "1"},
        {"F", 1, "2,5", "1"},
        {"N", 0, "12.5", "1"}, // numeric::text keeps its scale
        {"N", 0, "=12.50", "1"},
        {"N", 1, "12/13", "1"},
        {"N", 1, "<0", "2"},
        {"N", 1, "-3", "2"},
        {"N", 3, "NU", "3"}, // an empty amount reads as 0, which is "no"
        {"D", 0, "05.2024", "1"},
        {"D", 0, "31.12", "2"},
        {"D", 2, "5.2024", "1"},
        {"T", 0, "10:20", "1"},
        {"T", 0, "=04.05.2024 00:00:00", "2"},
        {"T", 2, "4.5.2024", "2"},
        {"T", 2, "5.2024", "12"},
        {"S", 0, "2", "1"},
        {"S", 1, "2", "1"}, // field::VARCHAR LIKE '%2%'
    };
    for (const Case &c : cases) {
        const int col = m.FieldByName(QString::fromLatin1(c.field))->Index();
        g->Column(col)->DataType = c.kind;
        g->ClearFilterCells(0);
        cells->SetCells(g->FilterColOfColumn(col), QString::fromLatin1(c.cell));
        g->DoFiltrate();
        QString ids;
        for (int r = 1; r <= m.RecordCount(); ++r)
            ids += QString::number(m.ValueAt(r, 0).toInt());
        EXPECT_EQ(ids, QString::fromLatin1(c.ids)) << c.field << " kind " << c.kind << " cell " << c.cell;
        g->Column(col)->DataType = 0;
    }
    PostgresMode = wasPg;
}

// Columns wider than the grid: every sideways move of the grid (arrow keys, Tab, a click, the scroll
// bar) takes the filter row along cell for cell, and moving in the row takes the grid along; a
// condition typed above a column after a scroll filters that column.
TEST_F(FilterRowTest, TheRowFollowsEverySidewaysMoveCellForCell)
{
    for (int i = 0; i < grid->ColumnCount(); ++i)
        grid->Column(i)->SetWidth(260);
    QApplication::processEvents();
    // Left edges in the form's coordinates; -1 for a column scrolled away.
    const auto gridX = [&](int column) {
        const QRect r = grid->GetCellRect(column + grid->IndicatorOffset(), 0);
        return r.isEmpty() ? -1 : grid->viewport()->mapTo(form, r.topLeft()).x();
    };
    const auto rowX = [&](int column) {
        const int fc = grid->FilterColOfColumn(column);
        return fc < 0 || row->isColumnHidden(fc) ? -1 : row->viewport()->mapTo(form, QPoint(row->columnViewportPosition(fc), 0)).x();
    };
    const int offset = rowX(0) - gridX(0); // the two frames may differ; the cells must not
    const auto aligned = [&](const char *what) {
        const int left = grid->LeftCol() - grid->IndicatorOffset();
        EXPECT_EQ(row->LeftCol(), grid->FilterColOfColumn(left)) << what;
        EXPECT_FALSE(row->isColumnHidden(0)) << what;
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            EXPECT_EQ(gridX(c) < 0, rowX(c) < 0) << what << ", column " << c;
            if (gridX(c) >= 0) {
                EXPECT_EQ(rowX(c) - gridX(c), offset) << what << ", column " << c;
            }
        }
    };
    aligned("at the start");

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_GT(grid->LeftCol(), grid->FixedColsCount()) << "the grid scrolled";
    aligned("arrow keys");
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left);
    ASSERT_EQ(grid->LeftCol(), grid->FixedColsCount());
    aligned("back with arrow keys");
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Tab);
    ASSERT_EQ(grid->SelectedIndex(), 3);
    aligned("Tab");
    QTest::keyClick(grid, Qt::Key_Home);
    aligned("Home");

    // A click on the column cut at the right edge brings it in.
    const int before = grid->LeftCol();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(grid->viewport()->width() - 4, grid->GetCellRect(1, 2).center().y()));
    ASSERT_GT(grid->LeftCol(), before);
    aligned("click");
    QTest::keyClick(grid, Qt::Key_Home);

    // The scroll bar, clicked in its groove on the right.
    QScrollBar *bar = grid->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - bar->height() - 4, bar->height() / 2));
    QApplication::processEvents();
    ASSERT_GT(grid->LeftCol(), grid->FixedColsCount());
    aligned("scroll bar");

    // The scroll bar moved to PRET; typed above PRET: PRET is filtered.
    bar->setValue(2 + grid->IndicatorOffset());
    QApplication::processEvents();
    aligned("scroll bar moved");
    const int x = gridX(2) + 20;
    ASSERT_GE(gridX(2), 0);
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, row->viewport()->mapFrom(form, QPoint(x + offset, 0)) + QPoint(0, 5));
    QApplication::processEvents();
    ASSERT_EQ(grid->ColumnOfFilterCol(row->Col()), 2);
    QWidget *ed = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(ed));
    QTest::keyClicks(ed, QStringLiteral("=300"));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(codes(), (QList<qint64>{6000000000LL}));
    grid->CalcelAllFilters();

    // Moving in the row takes the grid along: Tab to the last cell, Shift+Tab back to the first.
    grid->SetLeftCol(grid->FixedColsCount());
    row->setFocus();
    row->SetCol(grid->FilterColOfColumn(0));
    row->ShowEditor();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(grid->ColumnOfFilterCol(row->Col()), 3);
    EXPECT_GT(grid->LeftCol(), grid->FixedColsCount());
    aligned("Tab in the row");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(grid->ColumnOfFilterCol(row->Col()), 0);
    EXPECT_EQ(grid->LeftCol(), grid->FixedColsCount());
    aligned("Shift+Tab in the row");

    // A hidden column has no cell; the others stay aligned.
    grid->Column(1)->SetVisible(false);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End);
    aligned("End with a hidden column");
}

// Every key pressed in the row is recorded, so that the script line replays the moves too.
TEST_F(FilterRowTest, EveryKeyOfTheRowIsRecorded)
{
    MemoLines memo;
    RecorderMemo = &memo;
    ScriptRecording = true;
    form->setObjectName(QStringLiteral("FrmArt"));
    row->setObjectName(QStringLiteral("GFilter"));
    form->activateWindow();
    typeInto(1, QStringLiteral("po"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    grid->setFocus();
    QApplication::processEvents();
    ScriptRecording = false;
    RecorderMemo = nullptr;
    ASSERT_EQ(memo.lines.size(), 1) << memo.lines.join('\n').toStdString();
    EXPECT_TRUE(memo.lines[0].contains(QStringLiteral("GFilter', 'po[Home][Del][Tab]"))) << memo.lines[0].toStdString();
    EXPECT_TRUE(memo.lines[0].contains(QStringLiteral("[Left]', '"))) << memo.lines[0].toStdString();
}

// What can be typed into a number cell and is not a number ("@>100", "5-5") errs and accepts every
// record, also negated; a number still filters beside it.
TEST_F(FilterRowTest, ATypedTermThatIsNoNumberAcceptsEveryRecordOfANumberColumn)
{
    for (const char *typed : {"@>100", "5-5", "!5-5"}) {
        row->SetCells(grid->FilterColOfColumn(2), QString());
        typeInto(2, QString::fromLatin1(typed));
        ASSERT_EQ(row->Editor()->text(), QString::fromLatin1(typed)) << "the key filter lets it in";
        enter();
        EXPECT_EQ(t.RecordCount(), 6) << typed;
    }
    row->SetCells(grid->FilterColOfColumn(2), QString());
    typeInto(2, QStringLiteral("=7;5-5"));
    enter();
    EXPECT_EQ(codes(), (QList<qint64>{1, 2, 3, 4, 5, 6000000000LL})) << "OR with a term that errs";
    row->SetCells(grid->FilterColOfColumn(2), QString());
    typeInto(2, QStringLiteral("=7"));
    enter();
    EXPECT_EQ(codes(), (QList<qint64>{4}));
}

// An empty amount or yes/no flag is 0 to every number and yes/no cell typed into the filter row, as
// the field reads it: "<5", "=0", "0/5", "<>3" and "N" keep the rows without a value, ">5", "=3",
// "1/5" and "D" do not.
TEST_F(FilterRowTest, AnEmptyAmountOrFlagIsZeroToEveryNumberAndYesNoCell)
{
    TVexlMemTable m;
    m.FieldDefs = {{"ID", TFieldType::Integer}, {"SUMA", TFieldType::Float}, {"VAL", TFieldType::Decimal, 0, 12, 2},
                   {"ACTIV", TFieldType::Integer}};
    m.CreateDataSet();
    const auto add = [&m](int id, const QVariant &suma, const QVariant &val, const QVariant &activ) {
        m.Append();
        m.FieldByName("ID")->SetValue(id);
        for (auto [name, v] : {std::pair{"SUMA", suma}, std::pair{"VAL", val}, std::pair{"ACTIV", activ}})
            if (!v.isNull())
                m.FieldByName(QString::fromLatin1(name))->SetValue(v);
        m.Post();
    };
    add(1, 3.0, QStringLiteral("3.00"), 1);
    add(2, 9.0, QStringLiteral("9.00"), 0);
    add(3, QVariant(), QVariant(), QVariant());
    TVexlDataSource s;
    s.SetDataSet(&m);
    QWidget w;
    w.resize(520, 260);
    auto *lay = new QVBoxLayout(&w);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *cells = new TVexlStringGrid(&w);
    auto *g = new TVexlDBGrid(&w);
    lay->addWidget(cells);
    lay->addWidget(g);
    g->SetDataSource(&s);
    g->Column(1)->DataType = 1;
    g->Column(2)->DataType = 1;
    g->Column(3)->DataType = 3;
    w.show();
    QApplication::processEvents();
    g->SetFilterGrid(cells);
    w.activateWindow();
    QApplication::processEvents();
    struct Case {
        int column;
        const char *typed;
        const char *ids; // the rows kept, by ID
    } cases[] = {
        {1, "<5", "13"}, {1, "<=0", "3"}, {1, ">5", "2"}, {1, ">=0", "123"}, {1, "!<5", "2"},
        {2, "<5", "13"}, {2, ">5", "2"},
        {1, "=0", "3"}, {1, "=3", "1"}, {1, "0/5", "13"}, {1, "1/5", "1"}, {1, "/5", "13"}, {1, "<>3", "23"},
        {1, "!=3", "23"}, {2, "=0", "3"}, {2, "0/5", "13"}, {2, "<>3", "23"},
        {3, "n", "23"}, {3, "d", "1"}, {3, "!d", "23"},
    };
    for (const Case &c : cases) {
        g->CalcelAllFilters();
        // A click on the column's filter cell, then the keys, to whatever has the focus.
        const int fc = g->FilterColOfColumn(c.column);
        const QRect cell = cells->visualItemRect(cells->item(0, fc) ? cells->item(0, fc) : nullptr);
        QPoint at = cell.isValid() ? cell.center()
                                   : QPoint(cells->columnViewportPosition(fc) + cells->columnWidth(fc) / 2, cells->rowHeight(0) / 2);
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(cells->currentColumn(), fc) << c.typed;
        for (const QChar ch : QString::fromLatin1(c.typed))
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QString ids;
        for (int r = 1; r <= m.RecordCount(); ++r)
            ids += QString::number(m.ValueAt(r, 0).toInt());
        EXPECT_EQ(ids, QString::fromLatin1(c.ids)) << "column " << c.column << " typed " << c.typed;
    }
    g->CalcelAllFilters();
}
