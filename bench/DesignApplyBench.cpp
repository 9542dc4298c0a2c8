// A stored design applied through the form base against the same work done in plain code, and a
// form's controls collected into design rows and written against writing the same rows directly.
// The form: 250 declared controls on 10 panels; the design: 500 rows, 250 changes of declared
// controls and 250 added controls of mixed kinds. The apply is timed on the thread's processor time;
// the collection on wall time, as both of its sides end in writing a file and wait for the disk alike.
// Each of five fresh processes warms both sides and then times them in pairs, each side first in
// turn, and reports the median of its pairs' ratios; the median of the processes counts. Prints the
// times and ratios; exits 1 when a ratio misses its goal (2). Before the clock runs, both sides' forms
// are checked to hold the same design, read back through the accessors the program reads them with
// (exit 2 when not). The short mode (BenchMode.h): one process, three pairs, three collections.
#include "BenchMode.h"
#include "DesignAlign.h"
#include "DesignCnst.h"
#include "DesignControlValues.h"
#include "DesignTool.h"
#include "DesignerInstall.h"
#include "FreshRuns.h"
#include "Globals.h"
#include "NamedProperty.h"
#include "TableFile.h"
#include "VexlColors.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlEditForm.h"
#include "VexlPanels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <time.h>

namespace {

constexpr int Panels = 10;
constexpr int PerPanel = 25;
const int Processes = bench::Sized(5, 1);
const int Repeats = bench::Sized(11, 3);
const int CollectRounds = bench::Sized(15, 3);
constexpr TColor AddedColor = 0xF0F0F0;
constexpr double Goal = 2.0;

// The declared controls cycle through four kinds; the added ones through six.
const int DeclaredKinds[] = {dkActiveEdit, dkActiveLabel, dkButton, dkActiveCheckBox};
const int AddedKinds[] = {dkActiveEdit, dkActiveLabel, dkButton, dkActiveCheckBox, dkActiveMemo, dkActiveCombo};

QWidget *declare(int kind, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (kind) {
    case dkActiveEdit: w = new TVexlActiveEdit(parent); break;
    case dkActiveLabel: w = new TVexlActiveLabel(parent); break;
    case dkButton: w = new TVexlButton(parent); break;
    case dkActiveCheckBox: w = new TVexlActiveCheckBox(parent); break;
    case dkActiveMemo: w = new TVexlActiveMemo(parent); break;
    default: w = new TVexlActiveCombo(parent); break;
    }
    SetWidgetTag(w, kind);
    return w;
}

std::unique_ptr<TVexlDBEditForm> makeForm()
{
    auto form = std::make_unique<TVexlDBEditForm>();
    form->setObjectName(QStringLiteral("FrmBench"));
    form->resize(1200, 900);
    for (int p = 0; p < Panels; ++p) {
        auto *panel = new TVexlPaintedPanel(form.get());
        panel->setObjectName(QStringLiteral("Panou%1").arg(p));
        SetWidgetTag(panel, dkPaintedPanel);
        panel->setGeometry((p % 5) * 230, (p / 5) * 440, 220, 430);
        for (int i = 0; i < PerPanel; ++i) {
            QWidget *w = declare(DeclaredKinds[i % 4], panel);
            w->setObjectName(QStringLiteral("Ctl%1_%2").arg(p).arg(i));
            w->setGeometry(5, 5 + i * 16, 100, 15);
        }
    }
    form->GetButtons(); // the controls and parents tables, as the first show fills them
    return form;
}

struct Change {
    QString name, parent;
    int kind, left, top, width;
    QString caption;
};
struct Added {
    QString name, parent;
    int kind, left, top;
    QString caption;
};

std::vector<Change> changes()
{
    std::vector<Change> v;
    for (int p = 0; p < Panels; ++p)
        for (int i = 0; i < PerPanel; ++i)
            v.push_back({QStringLiteral("Ctl%1_%2").arg(p).arg(i), QStringLiteral("Panou%1").arg(p),
                         DeclaredKinds[i % 4], 110, 5 + i * 16, 90, QStringLiteral("Eticheta %1").arg(i)});
    return v;
}

std::vector<Added> added()
{
    std::vector<Added> v;
    for (int p = 0; p < Panels; ++p)
        for (int i = 0; i < PerPanel; ++i) {
            const int kind = AddedKinds[i % 6];
            v.push_back({DesignNamePrefix(kind) + QStringLiteral("_%1_%2").arg(p).arg(i), QStringLiteral("Panou%1").arg(p),
                         kind, 5, 5 + i * 16, QStringLiteral("Nou %1").arg(i)});
        }
    return v;
}

void fillDesign(TVexlMemTable &t)
{
    TVexlDBEditForm::MakeTblDesign(t);
    const auto row = [&t](int custom, int kind, const QString &tree, const QString &name, const QString &parent,
                          int mask, int left, int top, int width, const QString &caption) {
        t.Append();
        t.Fields(dfCustom)->SetValue(custom);
        t.Fields(dfTip)->SetValue(kind);
        t.Fields(dfTree)->SetValue(tree);
        t.Fields(dfName)->SetValue(name);
        t.Fields(dfNULL)->SetValue(mask);
        t.Fields(dfParentName)->SetValue(parent);
        t.Fields(dfCaption)->SetValue(caption);
        t.Fields(dfVisible)->SetValue(true);
        t.Fields(dfLeft)->SetValue(left);
        t.Fields(dfTop)->SetValue(top);
        t.Fields(dfWidth)->SetValue(width);
        t.Fields(dfHeight)->SetValue(15);
        t.Fields(dfColor)->SetValue(AddedColor);
        t.Post();
    };
    const int changeMask = DesignNullBit(dfLeft) | DesignNullBit(dfWidth) | DesignNullBit(dfCaption);
    int n = 0;
    for (const Change &c : changes())
        row(0, c.kind, QStringLiteral("0.%1.%2").arg(n / PerPanel, 2, 10, QLatin1Char('0')).arg(n % PerPanel, 2, 10, QLatin1Char('0')),
            c.name, c.parent, changeMask, c.left, c.top, c.width, c.caption), ++n;
    n = 0;
    for (const Added &a : added())
        row(1, a.kind, QStringLiteral("0.%1.%2").arg(n / PerPanel, 2, 10, QLatin1Char('0')).arg(PerPanel + n % PerPanel),
            a.name, a.parent, DesignAllFieldsMask, a.left, a.top, 100, a.caption), ++n;
}

void setCaption(QWidget *w, const QString &caption)
{
    if (auto *b = qobject_cast<TVexlPushButtonBase *>(w))
        b->SetCaption(caption);
    else if (auto *l = qobject_cast<TVexlActiveLabel *>(w))
        l->SetCaption(caption);
    else if (auto *k = qobject_cast<TVexlCustomCheckBox *>(w))
        k->setText(caption);
}

// A colour as plain code sets it: a label's own, the colour of a control that has one, else the base
// of its palette.
void setColor(QWidget *w, TColor color)
{
    if (auto *l = qobject_cast<TVexlActiveLabel *>(w))
        l->SetLabelColor(color);
    else if (auto *colored = dynamic_cast<IVexlColored *>(w))
        colored->SetColor(color);
    else {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, ToQColor(color));
        w->setPalette(pal);
    }
}

// The same work in plain code: every change set directly, every added control made and set up
// through the members and accessors the designer's own code uses.
void plainCode(TVexlDBEditForm &form)
{
    for (const Change &c : changes()) {
        auto *w = form.findChild<QWidget *>(c.name);
        w->move(c.left, w->y());
        w->resize(c.width, w->height());
        setCaption(w, c.caption);
    }
    for (const Added &a : added()) {
        auto *parent = form.findChild<QWidget *>(a.parent);
        QWidget *w = declare(a.kind, parent);
        w->setObjectName(a.name);
        SetHelpKeywordOf(w, QStringLiteral("New"));
        SetWidgetTag(w, a.kind);
        SetDesignAlignOf(w, QStringLiteral("alNone"));
        // A design row's parent-colour flag is not a button's: it keeps its own.
        if (!qobject_cast<TVexlPushButtonBase *>(w))
            SetDesignParentColorOf(w, false);
        w->setGeometry(a.left, a.top, 100, 15);
        setColor(w, AddedColor);
        setCaption(w, a.caption);
        w->setVisible(true);
    }
}

// One control as the program reads it back.
struct Reading {
    int tag;
    QString helpKeyword, align, caption;
    QVariant parentColor;
    TColor color;
    QRect geometry;
    QString parent;
    bool hidden;
    bool operator==(const Reading &) const = default;
};

Reading readBack(const QWidget *w)
{
    return {WidgetTag(w),           HelpKeywordOf(w),   DesignAlignOf(w).toString(),
            DesignCaptionOf(w),     DesignPropertyOf(w, "ParentColor"), DesignControlColor(w),
            w->geometry(),          w->parentWidget() ? w->parentWidget()->objectName() : QString(), w->isHidden()};
}

// Where the design applied through ExecDesign and the plain code's form differ, or where the design
// did not give a control what its row says; empty when they hold the same design.
QString designMismatch(TVexlDBEditForm &designed, TVexlDBEditForm &plain)
{
    const auto what = [](const QString &name, const char *why) { return QStringLiteral("%1: %2").arg(name, QLatin1String(why)); };
    const auto compare = [&](const QString &name, int kind, const QString &caption, const QRect &place) -> QString {
        const QWidget *d = designed.findChild<QWidget *>(name), *p = plain.findChild<QWidget *>(name);
        if (!d || !p)
            return what(name, "missing");
        // Edits, memos and combo boxes take no caption from a row: their text is not the design's.
        const bool captioned = !qobject_cast<const TVexlActiveEdit *>(d) && !qobject_cast<const TVexlActiveMemo *>(d)
                               && !qobject_cast<const TVexlActiveCombo *>(d);
        Reading r = readBack(d), q = readBack(p);
        if (r.tag != kind)
            return what(name, "tag");
        if (r.geometry != place)
            return what(name, "place");
        if (captioned && r.caption != caption)
            return what(name, "caption");
        if (!captioned)
            r.caption = q.caption = QString();
        if (!(q == r))
            return what(name, "plain code gave another value");
        return {};
    };
    for (const Change &c : changes()) {
        const QWidget *d = designed.findChild<QWidget *>(c.name);
        if (const QString m = compare(c.name, c.kind, c.caption, QRect(c.left, c.top, c.width, d ? d->height() : 0)); !m.isEmpty())
            return m;
    }
    for (const Added &a : added()) {
        if (const QString m = compare(a.name, a.kind, a.caption, QRect(a.left, a.top, 100, 15)); !m.isEmpty())
            return m;
        const Reading r = readBack(designed.findChild<QWidget *>(a.name));
        if (r.helpKeyword != QLatin1String("New"))
            return what(a.name, "help keyword");
        if (r.align != QLatin1String("alNone"))
            return what(a.name, "alignment");
        if (r.color != AddedColor)
            return what(a.name, "colour");
        if (r.parent != a.parent || r.hidden)
            return what(a.name, "parent or visibility");
    }
    return {};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor milliseconds of this thread: applying a design is work in memory, and on a busy machine
// its wall time is mostly the wait for a processor.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor milliseconds of work() on a fresh form; prepare() runs outside the clock.
double timeOnFreshForm(const std::function<void(TVexlDBEditForm &)> &prepare,
                       const std::function<void(TVexlDBEditForm &)> &work)
{
    std::unique_ptr<TVexlDBEditForm> form = makeForm();
    prepare(*form);
    const double start = threadCpuMs();
    work(*form);
    return threadCpuMs() - start;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (FreshRuns::ChildSide(argc, argv).isEmpty()) {
        FreshRuns::Figures f;
        if (!FreshRuns::Run(QCoreApplication::applicationFilePath(), {QStringLiteral("both")}, Processes, f))
            return 1;
        const auto m = [&f](const char *key) { return FreshRuns::Median(f[key]); };
        std::printf("%d fresh processes; milliseconds (the apply's of processor time), median (range)\n", Processes);
        std::printf("apply 500 design rows through ExecDesign: %s; plain code: %s\n", FreshRuns::Describe(f["apply"], 1, 2).c_str(),
                    FreshRuns::Describe(f["plain"], 1, 2).c_str());
        std::printf("collect %.0f controls and write the file: %s; WriteTableFile of the same rows: %s\n", m("collected"),
                    FreshRuns::Describe(f["collect"], 1, 2).c_str(), FreshRuns::Describe(f["write"], 1, 2).c_str());
        bool ok = FreshRuns::Goal("apply through ExecDesign / plain code", m("apply_ratio"), Goal);
        ok = FreshRuns::Goal("collect and write / WriteTableFile", m("collect_ratio"), Goal) && ok;
        return bench::GoalsExit(ok);
    }
    GuiApplication = false;
    InstallDesigner();
    QTemporaryDir dir;
    const auto withDesign = [](TVexlDBEditForm &f) {
        fillDesign(*f.DesignTbl);
        TVexlDBEditForm::MakeTblDesign(*f.OrigDesignTbl);
    };
    const auto applyOnce = [&withDesign] { return timeOnFreshForm(withDesign, [](TVexlDBEditForm &f) { f.ExecDesign(); }); };
    // The plain code's form holds the same design rows, unused: loading them shapes the heap that the
    // new controls are then taken from, and both sides should start from the same one.
    const auto plainOnce = [&withDesign] { return timeOnFreshForm(withDesign, plainCode); };
    // Both sides build the same design: each value reached its control where the program reads it.
    {
        std::unique_ptr<TVexlDBEditForm> designed = makeForm(), plain = makeForm();
        withDesign(*designed);
        designed->ExecDesign();
        withDesign(*plain);
        plainCode(*plain);
        if (const QString m = designMismatch(*designed, *plain); !m.isEmpty()) {
            std::fprintf(stderr, "the two sides hold different designs: %s\n", qPrintable(m));
            return 2;
        }
    }
    // Whichever runs first pays for the heap's growth and the first use of every class: one round of
    // each goes unmeasured, then the two take turns, so that both meet the same process.
    applyOnce();
    plainOnce();
    std::vector<double> applyTimes, plainTimes, applyRatios;
    for (int r = 0; r < Repeats; ++r) {
        if (r % 2 == 0) {
            applyTimes.push_back(applyOnce());
            plainTimes.push_back(plainOnce());
        } else {
            plainTimes.push_back(plainOnce());
            applyTimes.push_back(applyOnce());
        }
        applyRatios.push_back(applyTimes.back() / plainTimes.back());
    }

    // Collecting: the form after the design (500 designable controls and the panels), into rows and a file.
    // A first round goes unmeasured (first use of the file code); then the collection and the direct
    // write of the same rows take turns at going first, and the median of the rounds' ratios counts.
    std::vector<double> collectTimes, writeTimes, collectRatios;
    int collected = 0;
    TableFileData data;
    const auto collectOnce = [&](TVexlDBEditForm &form) {
        TVexlMemTable rows;
        QElapsedTimer t;
        t.start();
        TVexlDBEditForm::MakeTblDesign(rows);
        TDesignTool tool(&form, nullptr, nullptr, &rows, false);
        tool.CollectForm();
        const bool saved = rows.SaveToFile(dir.filePath(QStringLiteral("collect.fds")));
        const double ms = t.nsecsElapsed() / 1e6;
        collected = rows.RecordCount();
        data = rows.ToTableData();
        return saved ? ms : -1.0;
    };
    const auto writeOnce = [&] {
        QElapsedTimer t;
        t.start();
        const bool written = WriteTableFile(dir.filePath(QStringLiteral("direct.fds")), data);
        return written ? t.nsecsElapsed() / 1e6 : -1.0;
    };
    for (int r = -1; r < CollectRounds; ++r) {
        std::unique_ptr<TVexlDBEditForm> form = makeForm();
        withDesign(*form);
        form->ExecDesign();
        double c = 0, w = 0;
        if (r < 0 || r % 2 == 0) {
            c = collectOnce(*form);
            w = writeOnce();
        } else {
            w = writeOnce();
            c = collectOnce(*form);
        }
        if (c < 0 || w < 0) {
            std::fprintf(stderr, "the design file could not be written\n");
            return 2;
        }
        if (r >= 0) {
            collectTimes.push_back(c);
            writeTimes.push_back(w);
            collectRatios.push_back(c / w);
        }
    }
    FreshRuns::Report("apply", median(applyTimes));
    FreshRuns::Report("plain", median(plainTimes));
    FreshRuns::Report("apply_ratio", median(applyRatios));
    FreshRuns::Report("collected", collected);
    FreshRuns::Report("collect", median(collectTimes));
    FreshRuns::Report("write", median(writeTimes));
    FreshRuns::Report("collect_ratio", median(collectRatios));
    return 0;
}
