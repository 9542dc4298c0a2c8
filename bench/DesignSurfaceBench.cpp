// The design surface opened on a form of 500 controls (mirrors and snapshot) and saved, against
// creating 500 controls of the mirrors' classes and writing 500 design rows with WriteTableFile.
// Then one Ctrl+Right in the object inspector with 500 controls selected, against setGeometry on 500
// widgets. Prints the times and ratios; exits 1 when a ratio misses its goal (2, and 1.5 for the key).
#include "DesignCnst.h"
#include "DesignSurface.h"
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
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Panels = 10;
constexpr int PerPanel = 50;
constexpr int Repeats = 3;
constexpr int Rounds = 7;
constexpr double Goal = 2.0;
constexpr double KeyGoal = 1.5;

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

double elapsedMs(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::function<void()> &run)
{
    double b = 1e99;
    for (int r = 0; r < Repeats; ++r) {
        QElapsedTimer t;
        t.start();
        run();
        b = std::min(b, double(t.nsecsElapsed()) / 1e6);
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ConfigFolder = dir.path() + QLatin1Char('/');
    TVexlSQLConnection connection;
    connection.VS.g_DenFirmaPresc = QStringLiteral("BENCH");
    MainConnection = &connection;
    InstallDesigner();
    auto form = makeForm();
    form->MainSource()->SetDataSet(nullptr);

    DesignSurfaceModalHook = [](TDesignForm *s) {
        // One control moved, so that the save writes a row.
        if (QWidget *w = s->findChild<QWidget *>(QStringLiteral("Ctl0_0")))
            w->move(w->x() + 1, w->y());
        s->BSaveClick();
    };
    const auto openAndSave = [&] { RunDesignForm(form.get()); };
    const auto createAndWrite = [&] {
        QWidget host;
        for (int p = 0; p < Panels; ++p) {
            auto *panel = new TVexlPaintedPanel(&host);
            for (int i = 0; i < PerPanel; ++i)
                make(i, panel, true)->setGeometry(5, 5 + (i % 25) * 16, 100, 15);
        }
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
    };
    // Whichever runs first meets a colder process: one round of each goes unmeasured, then the two
    // take turns at going first, and the medians of the rounds count.
    openAndSave();
    createAndWrite();
    std::vector<double> surfaceTimes, baselineTimes;
    for (int r = 0; r < Rounds; ++r) {
        if (r % 2 == 0) {
            surfaceTimes.push_back(elapsedMs(openAndSave));
            baselineTimes.push_back(elapsedMs(createAndWrite));
        } else {
            baselineTimes.push_back(elapsedMs(createAndWrite));
            surfaceTimes.push_back(elapsedMs(openAndSave));
        }
    }
    const double surface = median(surfaceTimes), baseline = median(baselineTimes);

    const double ratio = surface / baseline;
    std::printf("surface open + save, %d controls: %.1f ms\n", Panels * PerPanel, surface);
    std::printf("create %d controls + write %d rows: %.1f ms\n", Panels * PerPanel, Panels * PerPanel, baseline);
    std::printf("ratio %.2f (goal <= %.1f)\n", ratio, Goal);

    // One Ctrl+Right with every control selected, against moving the same number of widgets.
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
        key = best([&] { inspector->HandleKey(Qt::Key_Right, Qt::ControlModifier); });
    };
    RunDesignForm(flat.get());
    DesignSingleSelect = true;
    QWidget host;
    host.resize(1400, 900);
    for (int i = 0; i < Panels * PerPanel; ++i)
        make(i, &host, true)->setGeometry(5 + (i / 50) * 105, 40 + (i % 50) * 16, 100, 15);
    host.show();
    QApplication::processEvents();
    const QList<QWidget *> widgets = host.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    const double moves = best([&] {
        for (QWidget *w : widgets)
            w->setGeometry(w->geometry().translated(5, 0));
    });
    const double keyRatio = key / moves;
    std::printf("Ctrl+Right, %d selected: %.2f ms\n", selected, key);
    std::printf("setGeometry on %d widgets: %.2f ms\n", int(widgets.size()), moves);
    std::printf("ratio %.2f (goal <= %.1f)\n", keyRatio, KeyGoal);
    DesignSurfaceModalHook = nullptr;
    MainConnection = nullptr;
    return ratio <= Goal && keyRatio <= KeyGoal ? 0 : 1;
}
