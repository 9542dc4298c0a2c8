// Tracing 100,000 statements into the open trace window (statement, its time line and the closing
// line, through TraceSql and TraceSqlTime) against appending the same lines to a bare QPlainTextEdit
// of the same size in batches, one append per batch of 1,000 statements. Both are shown, and both
// let the event queue run after every 1,000 statements and at the end, so that painting counts.
// Each side runs in fresh processes taking turns, warmed by one unmeasured run first; the medians
// count. Prints the times and the ratio (goal: within 1.5x); exits 1 when it is missed. The short
// mode (BenchMode.h): 5,000 statements, one process of each side.
#include "BenchMode.h"
#include "FreshRuns.h"
#include "Globals.h"
#include "Trace.h"
#include "VexlMsgHolder.h"
#include "ViewOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

const int Statements = bench::Sized(100000, 5000);
constexpr int Batch = 1000;
const int Rounds = bench::Sized(5, 1);
constexpr double Goal = 1.5;

QString statement(int i)
{
    return QStringLiteral("INSERT INTO VADUVIDUR.VXLCFG (ID, COD, VALOARE) VALUES (%1, 'CFG_%1', 'valoare de configurare %1')").arg(i);
}

// The lines the trace window writes for one statement and its time.
QStringList linesOf(int i)
{
    return {statement(i), QStringLiteral("TIME=00:00:%1 ").arg(i % 1000, 3, 10, QLatin1Char('0')),
            QString(30, QChar(0x00AF))};
}

qint64 baseline()
{
    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.setUndoRedoEnabled(false);
    memo.resize(600, 200);
    memo.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    QString batch;
    for (int i = 0; i < Statements; ++i) {
        for (const QString &line : linesOf(i)) {
            if (!batch.isEmpty())
                batch += QLatin1Char('\n');
            batch += line;
        }
        if ((i + 1) % Batch == 0) {
            memo.appendPlainText(batch);
            batch.clear();
            QCoreApplication::processEvents();
        }
    }
    if (!batch.isEmpty())
        memo.appendPlainText(batch);
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    if (memo.blockCount() < Statements * 3)
        std::fprintf(stderr, "the memo holds %d lines, expected at least %d\n", memo.blockCount(), Statements * 3);
    return ms;
}

qint64 traced()
{
    ShowMsgHolder();
    TMsgHolder *w = MessageHolder;
    w->resize(600 + 170, 200 + 60); // the memo gets about the baseline's size beside the right-hand column
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Statements; ++i) {
        TraceSql(statement(i));
        TraceSqlTime(QString(), i % 1000);
        if ((i + 1) % Batch == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    if (w->MainLines().size() < Statements * 3)
        std::fprintf(stderr, "trace window holds %lld lines, expected at least %d\n", qlonglong(w->MainLines().size()), Statements * 3);
    w->AutoSalvare->SetChecked(false);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString side = FreshRuns::ChildSide(argc, argv);
    QApplication app(argc, argv);
    if (side.isEmpty()) {
        FreshRuns::Figures figures;
        if (!FreshRuns::Run(QCoreApplication::applicationFilePath(), {QStringLiteral("baseline"), QStringLiteral("trace")}, Rounds, figures))
            return 1;
        const std::vector<double> &base = figures["baseline_ms"], &trace = figures["trace_ms"];
        std::printf("statements traced: %d (%d lines); %d fresh processes of each side, taking turns\n", Statements, Statements * 3, Rounds);
        std::printf("QPlainTextEdit, batches of %d: %s ms\n", Batch, FreshRuns::Describe(base).c_str());
        std::printf("trace window:                 %s ms\n", FreshRuns::Describe(trace).c_str());
        return bench::GoalsExit(FreshRuns::Goal("trace window / QPlainTextEdit", FreshRuns::Median(trace) / std::max(1.0, FreshRuns::Median(base)), Goal));
    }
    QTemporaryDir config;
    ConfigFolder = config.path() + QLatin1Char('/');
    GuiApplication = true;
    MessageHolderTrace = true;
    MessageHolderAutoSave = false;
    TraceSwitches[0] = true;
    InstallTraceWindow();
    // One unmeasured run warms the side up; the second counts.
    const auto run = side == QLatin1String("trace") ? traced : baseline;
    run();
    FreshRuns::Report(side == QLatin1String("trace") ? "trace_ms" : "baseline_ms", double(run()));
    SetTraceSink(nullptr);
    return 0;
}
