// The plain search form on a 1,000,000-row view of the test server: ShowSearch to the grid's first
// paint against opening the same query into a framework query and ordering it by its first column;
// and one type-ahead keystroke at 1,000,000 rows against 1,000 rows. Each side is measured over
// several rounds, taking turns with the other after one unmeasured round, and the medians count.
// Exits 1 when a goal is missed.
// Needs VX_TEST_PG* (scripts/pg-test-server.sh start DIR && source DIR/env.sh).
#include "DbUtils.h"
#include "Globals.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlDBSearchGrid.h"
#include "VexlSForm.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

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
constexpr int Rounds = 5;
constexpr int KeyBatches = 31;
constexpr int KeyPairs = 18;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds from ShowSearch to the end of the grid's first paint.
double showSearch(TVexlDBModule *module, const QString &table, TVexlSForm **kept)
{
    auto *info = new TVexlDBDataViewInfo(module);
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
    GuiApplication = true;
    PostgresMode = true;
    TestMode = true; // no layouts read or written
    app.setProperty("Tag", 999); // a host without rights: every view may be searched
    TVexlSQLConnection c;
    c.Params.SetValue("Server", env("VX_TEST_PGHOST"));
    c.Params.SetValue("Port", env("VX_TEST_PGPORT"));
    c.Params.SetValue("DataBase", env("VX_TEST_PGDATABASE"));
    c.Params.SetValue("User_Name", env("VX_TEST_PGUSER"));
    c.Params.SetValue("Password", env("VX_TEST_PGPASSWORD"));
    c.SetConnected(true);
    MainConnection = &c;
    c.ExecuteDirect("DROP TABLE IF EXISTS vx_sfbench, vx_sfbench_small; "
                    "CREATE UNLOGGED TABLE vx_sfbench AS SELECT (g::int8 * 7919) % 1000003 AS cod, "
                    "'articol ' || md5(g::text) AS den FROM generate_series(1, 1000000) g; "
                    "CREATE UNLOGGED TABLE vx_sfbench_small AS SELECT * FROM vx_sfbench LIMIT 1000; "
                    "ANALYZE vx_sfbench; ANALYZE vx_sfbench_small;",
                    true);
    RegisterSearchForms();
    auto *module = new TVexlDBModule(nullptr, &c);
    module->setObjectName(QStringLiteral("DmBench"));

    // Baseline: the query opened into a framework query and ordered by its first column.
    const auto baseOnce = [&c] {
        TVexlDBSQLTable q;
        q.SetConnection(&c);
        q.SetSQL(Sql.arg(QStringLiteral("vx_sfbench")));
        QElapsedTimer t;
        t.start();
        q.Open();
        SortDataSetByField(&q, QStringLiteral("cod"), false);
        return t.elapsed() / 1000.0;
    };
    TVexlSForm *big = nullptr;
    const auto formOnce = [&] { return showSearch(module, QStringLiteral("vx_sfbench"), &big); };
    // Both sides are measured alike: one round of each goes unmeasured (the server's cache, the first
    // use of every class), then the two take turns at going first, so that both meet the same load on
    // the machine and the server, and the medians of the rounds count.
    baseOnce();
    formOnce();
    std::vector<double> baseTimes, formTimes;
    for (int r = 0; r < Rounds; ++r) {
        if (r % 2 == 0) {
            baseTimes.push_back(baseOnce());
            formTimes.push_back(formOnce());
        } else {
            formTimes.push_back(formOnce());
            baseTimes.push_back(baseOnce());
        }
    }
    const double base = median(baseTimes), form = median(formTimes);
    TVexlSForm *small = nullptr;
    showSearch(module, QStringLiteral("vx_sfbench_small"), &small);
    // The keystrokes alike: both forms shown, short batches of each size taking turns (every digit
    // twice a batch), so that a change in the machine's load falls on both; the medians count.
    std::vector<double> bigKeys, smallKeys;
    if (big && small) {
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
    }
    const double keyBig = bigKeys.empty() ? 1e9 : median(bigKeys);
    const double keySmall = smallKeys.empty() ? 1 : median(smallKeys);
    const double showRatio = form / base, keyRatio = keyBig / keySmall;
    std::printf("baseline open + order, 1,000,000 rows: %.3f s\n", base);
    std::printf("ShowSearch to first paint:             %.3f s  ratio %.2f (goal <= 1.25)\n", form, showRatio);
    std::printf("type-ahead keystroke 1,000,000 rows:    %.1f us\n", keyBig * 1e6);
    std::printf("type-ahead keystroke 1,000 rows:        %.1f us  ratio %.2f (goal <= 1.5)\n", keySmall * 1e6, keyRatio);
    delete module;
    c.ExecuteDirect("DROP TABLE IF EXISTS vx_sfbench, vx_sfbench_small", true);
    return showRatio <= 1.25 && keyRatio <= 1.5 ? 0 : 1;
}
