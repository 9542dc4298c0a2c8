// Tracing 100,000 statements into the open trace window (statement, its time line and the closing
// line, through TraceSql and TraceSqlTime) against appending the same lines to a bare QPlainTextEdit
// of the same size. Both are shown; the event queue is emptied after each so that painting counts.
// Prints the times and the ratio (goal: within 1.5x).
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

constexpr int Statements = 100000;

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
    for (int i = 0; i < Statements; ++i)
        for (const QString &line : linesOf(i))
            memo.appendPlainText(line);
    QCoreApplication::processEvents();
    return t.elapsed();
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
    }
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    if (w->MainLines().size() < Statements * 3)
        std::fprintf(stderr, "trace window holds %lld lines, expected at least %d\n", qlonglong(w->MainLines().size()), Statements * 3);
    w->AutoSalvare->setChecked(false);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir config;
    ConfigFolder = config.path() + QLatin1Char('/');
    GuiApplication = true;
    MessageHolderTrace = true;
    MessageHolderAutoSave = false;
    TraceSwitches[0] = true;
    InstallTraceWindow();

    // Best of three each, alternating, so that neither side gets the warm caches alone.
    qint64 base = std::numeric_limits<qint64>::max(), trace = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        base = std::min(base, baseline());
        trace = std::min(trace, traced());
    }
    QTextStream out(stdout);
    out << "statements traced: " << Statements << " (" << Statements * 3 << " lines)\n";
    out << "bare QPlainTextEdit: " << base << " ms\n";
    out << "trace window:        " << trace << " ms\n";
    out << "ratio: " << QString::number(double(trace) / double(std::max<qint64>(1, base)), 'f', 2) << "x (goal: within 1.5x)\n";
    SetTraceSink(nullptr);
    return 0;
}
