#include "Trace.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>

namespace {
ITraceSink *g_sink = nullptr;
QElapsedTimer g_crono;
} // namespace

void SetTraceSink(ITraceSink *sink)
{
    g_sink = sink;
}

ITraceSink *TraceSink()
{
    return g_sink;
}

bool TracingActive()
{
    return g_sink && g_sink->Active();
}

void TraceLine(const QString &text)
{
    if (TracingActive())
        g_sink->Line(text, false);
}

void TraceLineForced(const QString &text)
{
    if (g_sink)
        g_sink->Line(text, true);
}

void TraceSql(const QString &sql)
{
    if (TracingActive())
        g_sink->Sql(sql);
}

void TraceSqlTime(const QString &text, qint64 elapsedMs)
{
    if (TracingActive())
        g_sink->SqlTime(text, elapsedMs);
}

void TraceDialogMessage(const QString &caption, const QString &text)
{
    if (TracingActive())
        g_sink->DialogMessage(caption, text);
}

void CronoStart()
{
    g_crono.start();
}

void CronoStep(const QString &text)
{
    const qint64 ms = g_crono.isValid() ? g_crono.elapsed() : 0;
    TraceLine(QStringLiteral("crono=%1 ms %2").arg(ms).arg(text));
}

QString MaskSecrets(const QString &text, const QStringList &secrets)
{
    QStringList sorted = secrets;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString out = text;
    for (const QString &s : sorted)
        if (!s.isEmpty())
            out.replace(s, QStringLiteral("***"));
    return out;
}
