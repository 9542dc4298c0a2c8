// The data grid over a 1,000,000-row, 8-column memory table against a QTableView over a plain model
// that holds the same rows in typed vectors of its own, both showing the same rows and columns. The
// first paint after attaching, 500 painted page-downs (both sides move the same distance, checked),
// the first paint at 1,000,000 rows against 1,000 rows (both in each process, taking turns), and the heap the grid takes; then the filter
// row (GridFilterBench.cpp). Every figure comes from fresh processes, the sides taking turns, each
// warmed on a small table first; medians of the measuring thread's CPU time are compared. Exits 1
// when a ratio misses its goal. The short mode (BenchMode.h): 20,000 rows, 50 page-downs, one process
// of each side.
#include "AlternatedRuns.h"
#include "BenchMode.h"

#include "DataSet.h"
#include "Globals.h"
#include "GridFilterBench.h"
#include "VexlDBGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <malloc.h>
#include <memory>

namespace {

const int Rows = bench::Sized(1000000, 20000);
constexpr int SmallRows = 1000;
const int PageDowns = bench::Sized(500, 50);
const int Rounds = bench::Sized(3, 1);
// A first paint takes a few milliseconds: more processes and more paints in each, so that a busy
// moment of the machine does not decide the ratio.
const int PaintRounds = bench::Sized(7, 1);
const int Repeats = bench::Sized(7, 2); // first paints within one process, median taken
const int ScaleRepeats = bench::Sized(15, 2); // first paints of each size within one process
const QSize WindowSize(1280, 800);

// Row i's values, the same for both sides.
struct RowValues {
    qint64 cod;
    QByteArray den, obs;
    double pret, val;
    int cant, gest;
};
RowValues rowValues(int i)
{
    return {qint64(i) * 7, "Articol " + QByteArray::number(i), "obs " + QByteArray::number(i % 97), i * 0.25, i * 1.5, i % 1000,
            i % 13};
}

// ---- The project's side ----

std::unique_ptr<TVexlMemTable> makeTable(int rows)
{
    auto t = std::make_unique<TVexlMemTable>();
    t->FieldDefs = {{"COD", TFieldType::LargeInt},   {"DEN", TFieldType::String, 40}, {"PRET", TFieldType::Float},
                    {"CANT", TFieldType::Integer},   {"OBS", TFieldType::String, 30}, {"JUD", TFieldType::String, 5},
                    {"VAL", TFieldType::Float},      {"GEST", TFieldType::Integer}};
    t->CreateDataSet();
    // Filled through the store's fast paths: appending a million rows one by one is not what is measured.
    auto store = std::make_shared<TRowStore>(t->FieldDefs);
    store->reserve(rows);
    for (int i = 1; i <= rows; ++i) {
        const int r = store->appendRow();
        const RowValues v = rowValues(i);
        store->setInt(r, 0, v.cod);
        store->setText(r, 1, v.den.constData(), int(v.den.size()));
        store->setDouble(r, 2, v.pret);
        store->setInt(r, 3, v.cant);
        store->setText(r, 4, v.obs.constData(), int(v.obs.size()));
        store->setText(r, 5, "CJ", 2);
        store->setDouble(r, 6, v.val);
        store->setInt(r, 7, v.gest);
    }
    t->ReplaceRows(store);
    t->First();
    return t;
}

struct GridSide {
    explicit GridSide(int rows) : table(makeTable(rows)) { src.SetDataSet(table.get()); }
    void attach() { w.SetDataSource(&src); }
    void prepare() {}
    int reached() const { return table->RecNo(); }
    std::unique_ptr<TVexlMemTable> table;
    TVexlDataSource src;
    TVexlDBGrid w;
};

// ---- The baseline: plain Qt, independent of the project's code ----

class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(int rows)
    {
        for (int i = 1; i <= rows; ++i) {
            const RowValues v = rowValues(i);
            cod.push_back(v.cod);
            den.push_back(QString::fromLatin1(v.den));
            pret.push_back(v.pret);
            cant.push_back(v.cant);
            obs.push_back(QString::fromLatin1(v.obs));
            jud.push_back(QStringLiteral("CJ"));
            val.push_back(v.val);
            gest.push_back(v.gest);
        }
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(cod.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const size_t r = size_t(index.row());
        switch (index.column()) {
        case 0: return QString::number(cod[r]);
        case 1: return den[r];
        case 2: return QString::number(pret[r], 'f', 2);
        case 3: return QString::number(cant[r]);
        case 4: return obs[r];
        case 5: return jud[r];
        case 6: return QString::number(val[r], 'f', 2);
        default: return QString::number(gest[r]);
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *const names[] = {"COD", "DEN", "PRET", "CANT", "OBS", "JUD", "VAL", "GEST"};
        if (role != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? QVariant(QString::fromLatin1(names[section])) : QVariant(section + 1);
    }

private:
    std::vector<qint64> cod;
    std::vector<QString> den, obs, jud;
    std::vector<double> pret, val;
    std::vector<int> cant, gest;
};

struct TableSide {
    explicit TableSide(int rows) : model(rows) {}
    void attach() { w.setModel(&model); }
    void prepare() { w.setCurrentIndex(model.index(0, 0)); }
    int reached() const { return w.currentIndex().row() + 1; }
    PlainModel model;
    QTableView w;
};

// ---- Measuring, the same for both ----

// Shown empty first, so that the window and its backing store are not part of the attach.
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

template <class Side> qint64 firstPaint(Side &side)
{
    showEmpty(side);
    const int64_t start = bench::ThreadCpuNs();
    side.attach();
    side.w.viewport()->repaint();
    return bench::ThreadCpuNs() - start;
}

// The table view sized so that a page-down moves it rowsPerPage rows, as the grid's does.
void fitRows(TableSide &side, int rowsPerPage)
{
    const int h = side.w.verticalHeader()->defaultSectionSize();
    for (int i = 0; i < 3 && side.w.viewport()->height() != rowsPerPage * h; ++i) {
        side.w.resize(side.w.width(), side.w.height() + rowsPerPage * h - side.w.viewport()->height());
        QApplication::processEvents();
    }
}

qint64 heapInUse()
{
    malloc_trim(0);
    return qint64(mallinfo2().uordblks);
}

// A child: one side, one measurement; prints its figures on one line.
int child(const std::string &side, const std::string &what, int arg)
{
    const int rows = Rows;
    if (side == "grid") {
        { // warm the grid's code paths and fonts on a small table
            GridSide warm(SmallRows);
            firstPaint(warm);
            pageDown(warm);
        }
        GridSide s(rows);
        if (what == "page" || what == "step") {
            firstPaint(s);
            const int64_t start = bench::ThreadCpuNs();
            pageDown(s);
            std::printf("%lld %d\n", (long long)(bench::ThreadCpuNs() - start), s.reached());
            return 0;
        }
        if (what == "heap") {
            showEmpty(s);
            const qint64 before = heapInUse();
            s.attach();
            s.w.viewport()->repaint();
            pageDown(s);
            QApplication::processEvents();
            std::printf("%lld %lld\n", heapInUse() - before, s.table->Store()->memoryUsed());
            return 0;
        }
        if (what == "scale") {
            // Both sizes in one process, their first paints taking turns: only the rows the grid is
            // given differ, not the heap, the caches or a busy moment of the machine.
            std::unique_ptr<TVexlMemTable> small = makeTable(SmallRows);
            std::vector<double> big, little;
            for (int i = 0; i < 2 * ScaleRepeats; ++i) {
                TVexlMemTable *t = i % 2 == 0 ? s.table.get() : small.get();
                t->First();
                GridSide again(0);
                again.src.SetDataSet(t);
                (i % 2 == 0 ? big : little).push_back(double(firstPaint(again)));
            }
            std::printf("%.0f %.0f\n", bench::Median(big), bench::Median(little));
            return 0;
        }
        std::vector<double> times;
        for (int i = 0; i < Repeats; ++i) {
            s.table->First();
            GridSide again(0);
            again.src.SetDataSet(s.table.get());
            times.push_back(double(firstPaint(again)));
        }
        std::printf("%.0f\n", bench::Median(times));
        return 0;
    }
    {
        TableSide warm(SmallRows);
        firstPaint(warm);
        pageDown(warm);
    }
    TableSide s(rows);
    if (what == "page") {
        firstPaint(s);
        fitRows(s, arg);
        const int64_t start = bench::ThreadCpuNs();
        pageDown(s);
        std::printf("%lld %d\n", (long long)(bench::ThreadCpuNs() - start), s.reached());
        return 0;
    }
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        TableSide again(0);
        showEmpty(again);
        const int64_t start = bench::ThreadCpuNs();
        again.w.setModel(&s.model);
        again.w.viewport()->repaint();
        times.push_back(double(bench::ThreadCpuNs() - start));
    }
    std::printf("%.0f\n", bench::Median(times));
    return 0;
}

struct Runs {
    std::vector<std::vector<double>> a, b;
};

Runs alternate(const std::string &self, std::vector<std::string> argsA, std::vector<std::string> argsB, int rounds = Rounds)
{
    Runs r;
    for (int i = 0; i < rounds; ++i) {
        r.a.push_back(bench::RunChild(self, argsA));
        r.b.push_back(bench::RunChild(self, argsB));
    }
    return r;
}

double med(const std::vector<std::vector<double>> &runs, size_t col = 0)
{
    return bench::Median(bench::Column(runs, col));
}
} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GuiApplication = true;
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 0);
    if (argc >= 3 && std::strcmp(argv[1], "--filter-child") == 0)
        return RunGridFilterChild(argc - 2, argv + 2);

    const std::string self = bench::SelfPath();
    bool ok = true;

    const Runs paint = alternate(self, {"--child", "grid", "paint"}, {"--child", "table", "paint"}, PaintRounds);
    // Per process: the median first paint at 1,000,000 rows over the median at 1,000; the processes'
    // median ratio counts.
    std::vector<double> scaleRatios, smallPaints;
    for (int i = 0; i < PaintRounds; ++i) {
        const std::vector<double> f = bench::RunChild(self, {"--child", "grid", "scale"});
        smallPaints.push_back(f[1]);
        scaleRatios.push_back(f[0] / f[1]);
    }
    // The grid's page is what it is; the table view is sized to move by as many rows.
    const std::vector<double> step = bench::RunChild(self, {"--child", "grid", "step"});
    const int rowsPerPage = int((step[1] - 1) / PageDowns);
    const Runs pages = alternate(self, {"--child", "grid", "page"}, {"--child", "table", "page", std::to_string(rowsPerPage)});
    const std::vector<double> heap = bench::RunChild(self, {"--child", "grid", "heap"});

    std::printf("first paint after attach: grid %.2f ms, QTableView %.2f ms; grid at 1,000 rows %.2f ms\n",
                med(paint.a) / 1e6, med(paint.b) / 1e6, bench::Median(smallPaints) / 1e6);
    std::printf("%d painted page-downs: grid %.1f ms to record %.0f, QTableView %.1f ms to row %.0f (%d rows a page)\n",
                PageDowns, med(pages.a) / 1e6, med(pages.a, 1), med(pages.b) / 1e6, med(pages.b, 1), rowsPerPage);
    std::printf("grid heap growth %.0f bytes, data set %.0f bytes\n", heap[0], heap[1]);
    const bool sameDistance = med(pages.a, 1) == med(pages.b, 1) && med(pages.a, 1) > PageDowns;
    if (!sameDistance)
        std::printf("page-downs did not move both sides the same distance: MISSED\n");
    ok &= sameDistance;
    bool sound = sameDistance; // a broken run, in the short mode too
    ok &= bench::Report("first paint after attach, grid / QTableView", med(paint.a) / med(paint.b), 1.5);
    ok &= bench::Report("500 painted page-downs, grid / QTableView", med(pages.a) / med(pages.b), 1.5);
    ok &= bench::Report("first paint, 1,000,000 rows / 1,000 rows", bench::Median(scaleRatios), 1.2);
    ok &= bench::Report("grid heap growth / data set memoryUsed()", std::max(heap[0], 0.0) / heap[1], 0.01);
    ok &= RunGridFilterBench(self, sound);
    if (!sound)
        return 1;
    return bench::GoalsExit(ok);
}
