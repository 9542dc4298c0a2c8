// The data grid over a 1,000,000-row, 8-column memory table against a QTableView over a trivial
// model that reads the same data set's DisplayTextAt, both 1280x800. Measured in one run: the first
// paint after the data source is attached, 500 page-downs each painted, the first paint at 1,000,000
// rows against 1,000 rows, and the heap the grid takes once attached, painted and paged against the
// data set's own memory. Prints each ratio; exits 1 when one misses its goal.
#include "DataSet.h"
#include "Globals.h"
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

// The view is shown empty first, so that its window and backing store are not part of the attach.
Times measureTable(TVexlDataSet *ds, bool paging)
{
    std::vector<qint64> first;
    qint64 paged = 0;
    int reached = 0;
    for (int r = 0; r < Repeats; ++r) {
        ds->First();
        QTableView view;
        view.resize(WindowSize);
        view.show();
        QApplication::processEvents();
        TrivialModel model(ds);
        QElapsedTimer t;
        t.start();
        view.setModel(&model);
        view.viewport()->repaint();
        first.push_back(t.nsecsElapsed());
        if (paging && r == 0) {
            view.setFocus();
            view.setCurrentIndex(model.index(0, 0));
            view.viewport()->repaint();
            t.restart();
            for (int i = 0; i < PageDowns; ++i) {
                QTest::keyClick(&view, Qt::Key_PageDown);
                view.viewport()->repaint();
            }
            paged = t.nsecsElapsed();
            reached = view.currentIndex().row() + 1;
        }
    }
    return {median(first), paged, reached};
}

Times measureGrid(TVexlDataSet *ds, bool paging)
{
    std::vector<qint64> first;
    qint64 paged = 0;
    int reached = 0;
    for (int r = 0; r < Repeats; ++r) {
        ds->First();
        TVexlDataSource src;
        src.SetDataSet(ds);
        TVexlDBGrid grid;
        grid.resize(WindowSize);
        grid.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        grid.SetDataSource(&src);
        grid.viewport()->repaint();
        first.push_back(t.nsecsElapsed());
        if (paging && r == 0) {
            grid.setFocus();
            grid.viewport()->repaint();
            t.restart();
            for (int i = 0; i < PageDowns; ++i) {
                QTest::keyClick(&grid, Qt::Key_PageDown);
                grid.viewport()->repaint();
            }
            paged = t.nsecsElapsed();
            reached = ds->RecNo();
        }
    }
    return {median(first), paged, reached};
}

// Heap taken by the grid from attaching to after painting and 500 page-downs.
qint64 gridHeapGrowth(TVexlDataSet *ds)
{
    ds->First();
    TVexlDataSource src;
    src.SetDataSet(ds);
    TVexlDBGrid grid;
    grid.resize(WindowSize);
    grid.show();
    QApplication::processEvents();
    const qint64 before = heapInUse();
    grid.SetDataSource(&src);
    grid.viewport()->repaint();
    grid.setFocus();
    for (int i = 0; i < PageDowns; ++i) {
        QTest::keyClick(&grid, Qt::Key_PageDown);
        grid.viewport()->repaint();
    }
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
    measureTable(small.get(), false);
    measureGrid(small.get(), false);

    const Times base = measureTable(big.get(), true);
    const Times grid = measureGrid(big.get(), true);
    const Times gridSmall = measureGrid(small.get(), false);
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
    return ok ? 0 : 1;
}
