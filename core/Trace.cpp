#include "Trace.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>

namespace {
ITraceSink *g_sink = nullptr;
QElapsedTimer g_crono;
QStringList &secrets()
{
    static QStringList list;
    return list;
}
} // namespace

void AddMaskedSecret(const QString &secret)
{
    // Very short values would mask ordinary words; passwords here are never that short.
    if (secret.size() >= 3 && !secrets().contains(secret))
        secrets().append(secret);
}

void RemoveMaskedSecret(const QString &secret)
{
    secrets().removeAll(secret);
}

QStringList MaskedSecrets()
{
    return secrets();
}

QString MaskKnownSecrets(const QString &text)
{
    return secrets().isEmpty() ? text : MaskSecrets(text, secrets());
}

static TTraceTextCallback &outsideSink()
{
    static TTraceTextCallback callback;
    return callback;
}

void SetOutsideTraceSink(TTraceTextCallback callback)
{
    outsideSink() = std::move(callback);
}

void NotifyOutsideTraceSink(const QString &text)
{
    if (outsideSink())
        outsideSink()(text);
}

void SetTraceSink(ITraceSink *sink)
{
    g_sink = sink;
}

ITraceSink *TraceSink()
{
    return g_sink;
}

namespace {
// The sink is read once per call: one cleared between a test and a use is never called.
ITraceSink *activeSink()
{
    ITraceSink *s = g_sink;
    return s && s->Active() ? s : nullptr;
}
} // namespace

bool TracingActive()
{
    return activeSink() != nullptr;
}

void TraceLine(const QString &text)
{
    const QString masked = MaskKnownSecrets(text);
    NotifyOutsideTraceSink(masked);
    if (ITraceSink *s = activeSink())
        s->Line(masked, false);
}

void TraceLineForced(const QString &text)
{
    if (ITraceSink *s = g_sink)
        s->Line(MaskKnownSecrets(text), true);
}

void TraceLine(const QString &head, const QString &text)
{
    NotifyOutsideTraceSink(MaskKnownSecrets(head + text));
    if (ITraceSink *s = activeSink())
        s->HeadLine(MaskKnownSecrets(head), MaskKnownSecrets(text), false);
}

void TraceLineForced(const QString &head, const QString &text)
{
    if (ITraceSink *s = g_sink)
        s->HeadLine(MaskKnownSecrets(head), MaskKnownSecrets(text), true);
}

void TraceSql(const QString &sql)
{
    const QString masked = MaskKnownSecrets(sql);
    NotifyOutsideTraceSink(masked);
    if (ITraceSink *s = activeSink())
        s->Sql(masked);
}

void TraceSqlTime(const QString &text, qint64 elapsedMs)
{
    if (ITraceSink *s = activeSink())
        s->SqlTime(MaskKnownSecrets(text), elapsedMs);
}

void TraceDialogMessage(const QString &caption, const QString &text)
{
    if (ITraceSink *s = activeSink())
        s->DialogMessage(MaskKnownSecrets(caption), MaskKnownSecrets(text));
}

QTime TraceStartTime;

void CronoStart()
{
    TraceStartTime = QTime::currentTime();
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
