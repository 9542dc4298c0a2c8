// The data grid over a 1,000,000-row, 8-column memory table against a QTableView over a trivial
// model that reads the same data set's DisplayTextAt, both 1280x800. Measured in one run: the first
// paint after the data source is attached, 500 page-downs each painted, the first paint at 1,000,000
// rows against 1,000 rows, and the heap the grid takes once attached, painted and paged against the
// data set's own memory. Prints each ratio; exits 1 when one misses its goal.
#include "DataSet.h"
#include "Globals.h"
#include "GridFilterBench.h"
#include "VexlDBGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int Columns = 8;
constexpr int PageDowns = 500;
constexpr int Repeats = 7;
const QSize WindowSize(1280, 800);

std::unique_ptr<TVexlMemTable> makeTable(int rows)
{
    auto t = std::make_unique<TVexlMemTable>();
    t->FieldDefs = {{"COD", TFieldType::LargeInt},     {"DEN", TFieldType::String, 40},
                    {"PRET", TFieldType::Float},       {"CANT", TFieldType::Integer},
                    {"OBS", TFieldType::String, 30},   {"JUD", TFieldType::String, 5},
                    {"VAL", TFieldType::Float},        {"GEST", TFieldType::Integer}};
    t->CreateDataSet();
    // Filled through the store's fast paths: appending a million rows one by one is not what is measured.
    auto store = std::make_shared<TRowStore>(t->FieldDefs);
    store->reserve(rows);
    for (int i = 1; i <= rows; ++i) {
        const int r = store->appendRow();
        const QByteArray den = "Articol " + QByteArray::number(i);
        const QByteArray obs = "obs " + QByteArray::number(i % 97);
        store->setInt(r, 0, qint64(i) * 7);
        store->setText(r, 1, den.constData(), int(den.size()));
        store->setDouble(r, 2, i * 0.25);
        store->setInt(r, 3, i % 1000);
        store->setText(r, 4, obs.constData(), int(obs.size()));
        store->setText(r, 5, "CJ", 2);
        store->setDouble(r, 6, i * 1.5);
        store->setInt(r, 7, i % 13);
    }
    t->ReplaceRows(store);
    t->First();
    return t;
}

class TrivialModel : public QAbstractTableModel {
public:
    explicit TrivialModel(TVexlDataSet *ds) : m_ds(ds) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_ds->RecordCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_ds->FieldCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_ds->DisplayTextAt(index.row() + 1, index.column());
    }

private:
    TVexlDataSet *m_ds;
};

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 heapInUse()
{
    malloc_trim(0);
    return qint64(mallinfo2().uordblks);
}

struct Times {
    qint64 firstPaint = 0; // nanoseconds, median of the repeats
    qint64 pageDowns = 0;
    int reached = 0; // the record the page-downs ended on: both must have moved as far
};

// One side of the comparison: the widget, what it reads through, and how it is attached.
struct TableSide {
    explicit TableSide(TVexlDataSet *ds) : model(ds) {}
    void attach() { w.setModel(&model); }
    void prepare() { w.setCurrentIndex(model.index(0, 0)); }
    int reached() const { return w.currentIndex().row() + 1; }
    TrivialModel model;
    QTableView w;
};

struct GridSide {
    explicit GridSide(TVexlDataSet *data) : ds(data) { src.SetDataSet(ds); }
    void attach() { w.SetDataSource(&src); }
    void prepare() {}
    int reached() const { return ds->RecNo(); }
    TVexlDataSet *ds;
    TVexlDataSource src;
    TVexlDBGrid w;
};

// The widget is shown empty first, so that its window and backing store are not part of the attach.
template <class Side> void showEmpty(Side &side)
{
    side.w.resize(WindowSize);
    side.w.show();
    QApplication::processEvents();
}

template <class Side> void pageDown(Side &side)
{
    side.w.setFocus();
    side.prepare();
    side.w.viewport()->repaint();
    for (int i = 0; i < PageDowns; ++i) {
        QTest::keyClick(&side.w, Qt::Key_PageDown);
        side.w.viewport()->repaint();
    }
}

template <class Side> Times measure(TVexlDataSet *ds, bool paging)
{
    std::vector<qint64> first;
    Times result;
    for (int r = 0; r < Repeats; ++r) {
        ds->First();
        Side side(ds);
        showEmpty(side);
        QElapsedTimer t;
        t.start();
        side.attach();
        side.w.viewport()->repaint();
        first.push_back(t.nsecsElapsed());
        if (paging && r == 0) {
            t.restart();
            pageDown(side);
            result.pageDowns = t.nsecsElapsed();
            result.reached = side.reached();
        }
    }
    result.firstPaint = median(first);
    return result;
}

// Heap taken by the grid from attaching to after painting and 500 page-downs.
qint64 gridHeapGrowth(TVexlDataSet *ds)
{
    ds->First();
    GridSide side(ds);
    showEmpty(side);
    const qint64 before = heapInUse();
    side.attach();
    side.w.viewport()->repaint();
    pageDown(side);
    QApplication::processEvents();
    return heapInUse() - before;
}

bool report(const char *what, double ratio, double goal)
{
    const bool ok = ratio <= goal;
    std::printf("%-58s %8.3f  (goal <= %.3g) %s\n", what, ratio, goal, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GuiApplication = true;

    QElapsedTimer build;
    build.start();
    auto big = makeTable(1000000);
    auto small = makeTable(1000);
    std::printf("data sets built in %lld ms; 1,000,000 rows use %lld bytes\n", build.elapsed(),
                big->Store()->memoryUsed());

    // Warm up both widgets' code paths and fonts once.
    measure<TableSide>(small.get(), false);
    measure<GridSide>(small.get(), false);

    const Times base = measure<TableSide>(big.get(), true);
    const Times grid = measure<GridSide>(big.get(), true);
    const Times gridSmall = measure<GridSide>(small.get(), false);
    const qint64 growth = gridHeapGrowth(big.get());

    std::printf("first paint after attach: grid %.2f ms, QTableView %.2f ms; grid at 1,000 rows %.2f ms\n",
                grid.firstPaint / 1e6, base.firstPaint / 1e6, gridSmall.firstPaint / 1e6);
    std::printf("%d painted page-downs: grid %.1f ms to record %d, QTableView %.1f ms to row %d\n", PageDowns,
                grid.pageDowns / 1e6, grid.reached, base.pageDowns / 1e6, base.reached);
    std::printf("grid heap growth %lld bytes\n", growth);

    bool ok = true;
    ok &= report("first paint after attach, grid / QTableView", double(grid.firstPaint) / base.firstPaint, 1.5);
    ok &= report("500 painted page-downs, grid / QTableView", double(grid.pageDowns) / base.pageDowns, 1.5);
    ok &= report("first paint, 1,000,000 rows / 1,000 rows", double(grid.firstPaint) / gridSmall.firstPaint, 1.2);
    ok &= report("grid heap growth / data set memoryUsed()", double(std::max<qint64>(growth, 0)) / big->Store()->memoryUsed(),
                 0.01);
    ok &= RunGridFilterBench();
    return ok ? 0 : 1;
}
