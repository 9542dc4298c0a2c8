// The design surface opened on a form of 500 controls (mirrors and snapshot) and saved, against
// creating 500 controls of the mirrors' classes and writing 500 design rows with WriteTableFile.
// Then one Ctrl+Right in the object inspector with 500 controls selected, against setGeometry on 500
// widgets; on both sides the events that follow (moves, paints) are processed before the clock stops.
// Each side runs in fresh processes taking turns, warmed by one unmeasured run and timed (processor
// time of the process) as the median of several; each round's ratio of the two sides is taken, and the
// median of the rounds' ratios counts. Prints the times and ratios; exits 1 when a ratio misses its
// goal (2, and 1.5 for the key). The short mode (BenchMode.h): one process of each side, each step
// timed once or twice.
#include "DesignCnst.h"
#include "DesignSurface.h"
#include "BenchMode.h"
#include "FreshRuns.h"
#include "DesignerInstall.h"
#include "ObjInspector.h"
#include "Globals.h"
#include "TableFile.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlEditForm.h"
#include "VexlEditFormDesign.h"
#include "VexlPanels.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <time.h>

namespace {

constexpr int Panels = 10;
constexpr int PerPanel = 50;
const int Rounds = bench::Sized(11, 1);
constexpr double Goal = 2.0;
constexpr double KeyGoal = 1.5;
const int StepTimes = bench::Sized(15, 2); // timings of one keystroke or one round of moves in each process
const int Timed = bench::Sized(5, 1);      // timings of an open and save, or of creating and writing

// The form's controls; with asMirror, the classes the surface makes of them (a label's mirror is a
// borderless memo).
QWidget *make(int i, QWidget *parent, bool asMirror = false)
{
    switch (i % 4) {
    case 0: return new TVexlActiveEdit(parent);
    case 1: return asMirror ? static_cast<QWidget *>(new TVexlActiveMemo(parent)) : new TVexlActiveLabel(parent);
    case 2: return new TVexlButton(parent);
    default: return new TVexlActiveCheckBox(parent);
    }
}

std::unique_ptr<TVexlDBEditForm> makeForm()
{
    auto form = std::make_unique<TVexlDBEditForm>();
    form->setObjectName(QStringLiteral("FrmBench"));
    form->SaveName = QStringLiteral("FrmBench");
    form->resize(1200, 900);
    for (int p = 0; p < Panels; ++p) {
        auto *panel = new TVexlPaintedPanel(form.get());
        panel->setObjectName(QStringLiteral("Panou%1").arg(p));
        panel->setGeometry((p % 5) * 230, (p / 5) * 440, 220, 430);
        for (int i = 0; i < PerPanel; ++i) {
            QWidget *w = make(i, panel);
            w->setObjectName(QStringLiteral("Ctl%1_%2").arg(p).arg(i));
            w->setGeometry(5 + (i / 25) * 105, 5 + (i % 25) * 16, 100, 15);
        }
    }
    form->show();
    QApplication::processEvents();
    return form;
}

// 500 controls straight on the form: one rubber band selects them all.
std::unique_ptr<TVexlDBEditForm> makeFlatForm()
{
    auto form = std::make_unique<TVexlDBEditForm>();
    form->setObjectName(QStringLiteral("FrmBenchFlat"));
    form->SaveName = QStringLiteral("FrmBenchFlat");
    form->resize(1400, 900);
    for (int i = 0; i < Panels * PerPanel; ++i) {
        QWidget *w = make(i, form.get());
        w->setObjectName(QStringLiteral("Flat%1").arg(i));
        w->setGeometry(5 + (i / 50) * 105, 40 + (i % 50) * 16, 100, 15);
    }
    form->show();
    QApplication::processEvents();
    return form;
}

// The processor time of the process (every thread of it) in milliseconds: on a machine busy with other
// work the wall-clock time is mostly the wait for a turn on a processor, which no code changes.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double elapsedMs(const std::function<void()> &run)
{
    const double start = processCpuMs();
    run();
    return processCpuMs() - start;
}

// One unmeasured run, then the median of `times` (a short step is timed more often, so that a busy
// moment of the machine does not decide it).
double warmedMedian(const std::function<void()> &run, int times = Timed)
{
    run();
    std::vector<double> ms;
    for (int r = 0; r < times; ++r)
        ms.push_back(elapsedMs(run));
    return FreshRuns::Median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString side = FreshRuns::ChildSide(argc, argv);
    QApplication app(argc, argv);
    if (side.isEmpty()) {
        FreshRuns::Figures f;
        if (!FreshRuns::Run(QCoreApplication::applicationFilePath(), {QStringLiteral("surface"), QStringLiteral("baseline")}, Rounds, f))
            return 1;
        const auto m = [&f](const char *key) { return FreshRuns::Median(f[key]); };
        std::printf("%d fresh processes of each side, taking turns; processor milliseconds, median (range)\n", Rounds);
        std::printf("surface open + save, %d controls: %s\n", Panels * PerPanel, FreshRuns::Describe(f["surface"]).c_str());
        std::printf("create %d controls + write %d rows: %s\n", Panels * PerPanel, Panels * PerPanel, FreshRuns::Describe(f["create"]).c_str());
        std::printf("Ctrl+Right, %.0f selected, events processed: %s\n", m("selected"), FreshRuns::Describe(f["key"], 1, 2).c_str());
        std::printf("setGeometry on %d widgets, events processed: %s\n", Panels * PerPanel, FreshRuns::Describe(f["moves"], 1, 2).c_str());
        bool ok = FreshRuns::Goal("surface open + save / create + write", FreshRuns::MedianOfRatios(f, "surface", "create"), Goal);
        ok = FreshRuns::Goal("Ctrl+Right / setGeometry", FreshRuns::MedianOfRatios(f, "key", "moves"), KeyGoal) && ok;
        if (m("selected") != Panels * PerPanel) {
            std::fprintf(stderr, "the rubber band selected %.0f controls of %d\n", m("selected"), Panels * PerPanel);
            return 1;
        }
        return bench::GoalsExit(ok);
    }
    QTemporaryDir dir;
    ConfigFolder = dir.path() + QLatin1Char('/');
    TVexlSQLConnection connection;
    connection.VS.g_DenFirmaPresc = QStringLiteral("BENCH");
    MainConnection = &connection;
    InstallDesigner();

    if (side == QLatin1String("surface")) {
        auto form = makeForm();
        form->MainSource()->SetDataSet(nullptr);
        DesignSurfaceModalHook = [](TDesignForm *s) {
            // One control moved, so that the save writes a row.
            if (QWidget *w = s->findChild<QWidget *>(QStringLiteral("Ctl0_0")))
                w->move(w->x() + 1, w->y());
            s->BSaveClick();
        };
        FreshRuns::Report("surface", warmedMedian([&] { RunDesignForm(form.get()); }));

        // One Ctrl+Right with every control selected, its events processed.
        auto flat = makeFlatForm();
        flat->MainSource()->SetDataSet(nullptr);
        double key = 0;
        int selected = 0;
        DesignSurfaceModalHook = [&](TDesignForm *s) {
            TFrmObjInspector *inspector = InspectorForm();
            if (!inspector)
                return;
            inspector->SwitchToMultiSelect();
            s->SelectItems(s, 0, 0, 10000, 10000, false);
            selected = int(s->Selected().size());
            QApplication::processEvents();
            key = warmedMedian([&] {
                inspector->HandleKey(Qt::Key_Right, Qt::ControlModifier);
                QApplication::processEvents();
            }, StepTimes);
        };
        RunDesignForm(flat.get());
        DesignSingleSelect = true;
        DesignSurfaceModalHook = nullptr;
        FreshRuns::Report("key", key);
        FreshRuns::Report("selected", selected);
    } else {
        FreshRuns::Report("create", warmedMedian([&] {
            // The controls laid out as the form's and shown, as the surface shows its mirrors.
            QWidget host;
            host.resize(1200, 900);
            for (int p = 0; p < Panels; ++p) {
                auto *panel = new TVexlPaintedPanel(&host);
                panel->setGeometry((p % 5) * 230, (p / 5) * 440, 220, 430);
                for (int i = 0; i < PerPanel; ++i)
                    make(i, panel, true)->setGeometry(5 + (i / 25) * 105, 5 + (i % 25) * 16, 100, 15);
            }
            host.show();
            TableFileData data;
            for (const TDesignFields &f : DesignFieldList)
                data.fields << TableFileField{QLatin1String(f.N),
                                              f.T == TFieldType::String ? TableFieldType::String : TableFieldType::Integer, f.S};
            for (int r = 0; r < Panels * PerPanel; ++r) {
                QVariantList row;
                for (int c = 0; c < int(DesignFieldList.size()); ++c)
                    row << (DesignFieldList[size_t(c)].T == TFieldType::String ? QVariant(QStringLiteral("x%1").arg(r)) : QVariant(r));
                data.rows << row;
            }
            WriteTableFile(dir.path() + QStringLiteral("/baseline.fds"), data);
        }));
        // The same number of widgets moved on a shown window, their events processed.
        QWidget host;
        host.resize(1400, 900);
        for (int i = 0; i < Panels * PerPanel; ++i)
            make(i, &host, true)->setGeometry(5 + (i / 50) * 105, 40 + (i % 50) * 16, 100, 15);
        host.show();
        QApplication::processEvents();
        const QList<QWidget *> widgets = host.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        FreshRuns::Report("moves", warmedMedian([&] {
            for (QWidget *w : widgets)
                w->setGeometry(w->geometry().translated(5, 0));
            QApplication::processEvents();
        }, StepTimes));
    }
    MainConnection = nullptr;
    return 0;
}
