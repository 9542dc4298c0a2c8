// The plain search form on a 1,000,000-row view of the test server: ShowSearch to the grid's first
// paint, against a plain libpq client that runs the same query, reads every row into its own typed
// vectors, orders them by the first column and shows them in a QTableView up to its first paint.
// And one type-ahead keystroke at 1,000,000 rows against 1,000 rows. Each side runs in fresh
// processes taking turns, warmed by one unmeasured run (the server's cache, the first use of every
// class), then timed three times, the median kept. ShowSearch counts as the median of the rounds'
// ratios of the two sides, the keystrokes as the ratio of the processes' medians. Exits 1 when a goal
// is missed. The short mode (BenchMode.h): 20,000 and 1,000 rows, one process of each side, one
// timed show and a few keystrokes.
// Needs VX_TEST_PG* (scripts/pg-test-server.sh start DIR && source DIR/env.sh).
#include "BenchMode.h"
#include "DbUtils.h"
#include "FreshRuns.h"
#include "Globals.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlDBSearchGrid.h"
#include "VexlSForm.h"
#include "VexlSqlConnection.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

const QString Sql = QStringLiteral("SELECT cod, den FROM %1");
const int Rounds = bench::Sized(9, 1);
const int Timed = bench::Sized(3, 1); // measured runs of a side in each process, after one warming run
constexpr double ShowGoal = 1.25, KeyGoal = 1.5;
const int KeyBatches = bench::Sized(31, 3);
const int KeyPairs = bench::Sized(18, 3);
const int BigRows = bench::Sized(1000000, 20000);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The baseline's rows: the query's columns in typed vectors, shown in the order of an index.
class TPlainRowsModel : public QAbstractTableModel {
public:
    std::vector<qint64> cod;
    std::vector<QByteArray> den;
    std::vector<int> order;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(order.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int r = order[size_t(index.row())];
        return index.column() == 0 ? QVariant(QString::number(cod[size_t(r)])) : QVariant(QString::fromUtf8(den[size_t(r)]));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole && o == Qt::Horizontal)
            return section == 0 ? QStringLiteral("cod") : QStringLiteral("den");
        return QAbstractTableModel::headerData(section, o, role);
    }
};

// Seconds from running the query to the end of the table view's first paint; negative on failure.
// With keep, the rows stay in memory afterwards, as the search form's first view keeps its own.
double plainClient(PGconn *pg, std::unique_ptr<TPlainRowsModel> *keep = nullptr)
{
    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } watch;
    QElapsedTimer t;
    t.start();
    auto held = std::make_unique<TPlainRowsModel>();
    TPlainRowsModel &model = *held;
    // Single-row mode: every row read as it arrives, no whole result held by the client library.
    if (!PQsendQuery(pg, Sql.arg(QStringLiteral("vx_sfbench")).toUtf8().constData()) || !PQsetSingleRowMode(pg)) {
        std::fprintf(stderr, "%s", PQerrorMessage(pg));
        return -1;
    }
    bool failed = false;
    while (PGresult *res = PQgetResult(pg)) {
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_SINGLE_TUPLE) {
            model.cod.push_back(std::strtoll(PQgetvalue(res, 0, 0), nullptr, 10));
            model.den.emplace_back(PQgetvalue(res, 0, 1), PQgetlength(res, 0, 1));
        } else if (status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "%s", PQerrorMessage(pg));
            failed = true;
        }
        PQclear(res);
    }
    if (failed)
        return -1;
    const int rows = int(model.cod.size());
    model.order.resize(size_t(rows));
    for (int r = 0; r < rows; ++r)
        model.order[size_t(r)] = r;
    std::stable_sort(model.order.begin(), model.order.end(), [&model](int a, int b) { return model.cod[size_t(a)] < model.cod[size_t(b)]; });
    QTableView view;
    view.resize(700, 450);
    view.setModel(&model);
    view.viewport()->installEventFilter(&watch);
    view.show();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const double seconds = t.elapsed() / 1000.0;
    view.viewport()->removeEventFilter(&watch);
    view.setModel(nullptr);
    if (keep)
        *keep = std::move(held);
    return seconds;
}

// Seconds from ShowSearch to the end of the grid's first paint. The form and its view are left to
// the caller.
double showSearch(TVexlDBModule *module, const QString &table, TVexlSForm **kept, TVexlDBDataViewInfo **made = nullptr)
{
    auto *info = new TVexlDBDataViewInfo(module);
    if (made)
        *made = info;
    info->setObjectName(QStringLiteral("Vw_") + table);
    info->ViewMode = vmQuery;
    info->SQL()->SetText(Sql.arg(table));
    info->SetCaption(QStringLiteral("Articole"));
    info->Width = 700;
    info->Height = 450;
    TVexlDBSQLTable *view = info->GetView(1);
    view->Close(); // the form opens it: its fetch is part of the time
    TVexlDBDataViewProps *props = DataViewPropsOf(view);
    QElapsedTimer t;
    double seconds = 0;
    // The grid's first paint ends the modal show.
    struct PaintWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && onPaint) {
                QTimer::singleShot(0, [f = onPaint] { f(); });
                onPaint = nullptr;
            }
            return false;
        }
    } watch;
    // The form is made before the clock starts (once per view, as the companion keeps it).
    props->CreateSearchForm();
    auto *form = qobject_cast<TVexlSForm *>(props->SearchForm());
    if (!form)
        return 1e9;
    form->Grid->viewport()->installEventFilter(&watch);
    watch.onPaint = [&, form] {
        seconds = t.elapsed() / 1000.0;
        form->hide(); // leaves the modal loop; the form stays for the keystrokes
    };
    QTimer::singleShot(120000, form, [form] { form->hide(); }); // never wait for ever
    *kept = form;
    QChar key(13);
    t.start();
    props->ShowSearch(key, nullptr, -1, -1, -1);
    form->Grid->viewport()->removeEventFilter(&watch);
    return seconds > 0 ? seconds : t.elapsed() / 1000.0;
}

// Seconds per type-ahead keystroke as the user sees it: a digit typed (or taken back), the nearest
// record found and the grid painted again. The form is shown.
double keystrokes(TVexlSForm *form, int pairs)
{
    TVexlDBSearchGrid *g = form->Grid;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < pairs; ++i) {
        g->SearchKeyPress(QChar('1' + i % 9));
        g->viewport()->repaint();
        g->SearchKeyPress(QChar(8));
        g->viewport()->repaint();
    }
    return t.nsecsElapsed() / 1e9 / (2.0 * pairs);
}

// One child: the plain client, or the search form and its keystrokes.
int measureSide(const QString &side)
{
    if (side == QLatin1String("plain")) {
        const QByteArray conninfo = QStringLiteral("host='%1' port='%2' dbname='%3' user='%4' password='%5'")
                                        .arg(env("VX_TEST_PGHOST"), env("VX_TEST_PGPORT"), env("VX_TEST_PGDATABASE"),
                                             env("VX_TEST_PGUSER"), env("VX_TEST_PGPASSWORD"))
                                        .toUtf8();
        PGconn *pg = PQconnectdb(conninfo.constData());
        if (PQstatus(pg) != CONNECTION_OK) {
            std::fprintf(stderr, "%s", PQerrorMessage(pg));
            PQfinish(pg);
            return 1;
        }
        // The warming run's rows stay, as the form's do; the timed runs free theirs, as the form's do.
        std::unique_ptr<TPlainRowsModel> warm;
        std::vector<double> seconds{plainClient(pg, &warm)};
        for (int i = 0; i < Timed; ++i)
            seconds.push_back(plainClient(pg));
        PQfinish(pg);
        if (*std::min_element(seconds.begin(), seconds.end()) < 0)
            return 1;
        seconds.erase(seconds.begin());
        FreshRuns::Report("plain", median(seconds));
        return 0;
    }
    GuiApplication = true;
    PostgresMode = true;
    TestMode = true; // no layouts read or written
    ApplicationTag = 999; // a host without rights: every view may be searched
    TVexlSQLConnection c;
    c.Params.SetValue("Server", env("VX_TEST_PGHOST"));
    c.Params.SetValue("Port", env("VX_TEST_PGPORT"));
    c.Params.SetValue("DataBase", env("VX_TEST_PGDATABASE"));
    c.Params.SetValue("User_Name", env("VX_TEST_PGUSER"));
    c.Params.SetValue("Password", env("VX_TEST_PGPASSWORD"));
    c.SetConnected(true);
    MainConnection = &c;
    RegisterSearchForms();
    auto *module = new TVexlDBModule(nullptr, &c);
    module->setObjectName(QStringLiteral("DmBench"));
    TVexlSForm *big = nullptr, *small = nullptr;
    showSearch(module, QStringLiteral("vx_sfbench"), &big);
    std::vector<double> shows;
    for (int i = 0; i < Timed; ++i) {
        TVexlSForm *shown = nullptr;
        TVexlDBDataViewInfo *info = nullptr;
        shows.push_back(showSearch(module, QStringLiteral("vx_sfbench"), &shown, &info));
        delete shown; // the warming run's form stays for the keystrokes; these are freed
        delete info;
    }
    FreshRuns::Report("form", median(shows));
    showSearch(module, QStringLiteral("vx_sfbench_small"), &small);
    // The keystrokes: both forms shown, short batches of each size taking turns (every digit twice a
    // batch), so that a change in the machine's load falls on both; the medians count.
    std::vector<double> bigKeys, smallKeys;
    if (!big || !small)
        return 1;
    big->show();
    small->show();
    QApplication::processEvents();
    keystrokes(big, KeyPairs);
    keystrokes(small, KeyPairs);
    for (int r = 0; r < KeyBatches; ++r) {
        if (r % 2 == 0) {
            bigKeys.push_back(keystrokes(big, KeyPairs));
            smallKeys.push_back(keystrokes(small, KeyPairs));
        } else {
            smallKeys.push_back(keystrokes(small, KeyPairs));
            bigKeys.push_back(keystrokes(big, KeyPairs));
        }
    }
    big->hide();
    small->hide();
    FreshRuns::Report("key_big", median(bigKeys));
    FreshRuns::Report("key_small", median(smallKeys));
    delete module;
    MainConnection = nullptr;
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (env("VX_TEST_PGHOST").isEmpty()) {
        std::fprintf(stderr, "VX_TEST_PG* not set: start the test server first\n");
        return 2;
    }
    const QString side = FreshRuns::ChildSide(argc, argv);
    if (!side.isEmpty())
        return measureSide(side);

    PostgresMode = true;
    TVexlSQLConnection c;
    c.Params.SetValue("Server", env("VX_TEST_PGHOST"));
    c.Params.SetValue("Port", env("VX_TEST_PGPORT"));
    c.Params.SetValue("DataBase", env("VX_TEST_PGDATABASE"));
    c.Params.SetValue("User_Name", env("VX_TEST_PGUSER"));
    c.Params.SetValue("Password", env("VX_TEST_PGPASSWORD"));
    c.SetConnected(true);
    c.ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS vx_sfbench, vx_sfbench_small; "
                                   "CREATE UNLOGGED TABLE vx_sfbench AS SELECT (g::int8 * 7919) % 1000003 AS cod, "
                                   "'articol ' || md5(g::text) AS den FROM generate_series(1, %1) g; "
                                   "CREATE UNLOGGED TABLE vx_sfbench_small AS SELECT * FROM vx_sfbench LIMIT 1000; "
                                   "ANALYZE vx_sfbench; ANALYZE vx_sfbench_small;")
                        .arg(BigRows),
                    true);
    FreshRuns::Figures f;
    const bool ran = FreshRuns::Run(QCoreApplication::applicationFilePath(), {QStringLiteral("plain"), QStringLiteral("form")}, Rounds, f);
    c.ExecuteDirect("DROP TABLE IF EXISTS vx_sfbench, vx_sfbench_small", true);
    if (!ran)
        return 1;
    const auto m = [&f](const char *key) { return FreshRuns::Median(f[key]); };
    std::printf("%d fresh processes of each side, taking turns; median (range)\n", Rounds);
    std::printf("libpq, typed vectors, ordered, QTableView first paint, %d rows: %s s\n", BigRows, FreshRuns::Describe(f["plain"], 1, 3).c_str());
    std::printf("ShowSearch to the grid's first paint, %d rows:                  %s s\n", BigRows, FreshRuns::Describe(f["form"], 1, 3).c_str());
    std::printf("type-ahead keystroke, %d rows: %s us\n", BigRows, FreshRuns::Describe(f["key_big"], 1e6).c_str());
    std::printf("type-ahead keystroke, 1,000 rows:     %s us\n", FreshRuns::Describe(f["key_small"], 1e6).c_str());
    bool ok = FreshRuns::Goal("ShowSearch / plain client", FreshRuns::MedianOfRatios(f, "form", "plain"), ShowGoal);
    ok = FreshRuns::Goal("keystroke 1,000,000 / 1,000 rows", m("key_big") / m("key_small"), KeyGoal) && ok;
    return bench::GoalsExit(ok);
}
