/*
 * Masks known secrets in trace text and passes it to two receivers: one trace sink, which may be
 * off, and an optional outside callback. TraceLine and TraceSql serve both, the callback first;
 * forced lines, statement times and dialog messages go to the sink alone. The stopwatch writes to
 * the same sink and keeps its start and last step in two globals, so one run is shared by its
 * callers. The sink is held as a plain pointer and is not deleted here.
 */
#include "Trace.h"

#include "ViewOptions.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

namespace {
ITraceSink *g_sink = nullptr;
QStringList &secrets()
{
    static QStringList list;
    return list;
}
} // namespace

// The list keeps no count: adding a secret twice stores it once, and a single RemoveMaskedSecret
// ends its masking.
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

// Passes the text on unchanged, so callers mask it first, as TraceLine and TraceSql do.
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

// Skips the Active() test and passes forced as true, leaving it to the sink whether a line is kept
// while tracing is off.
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
qint64 CronoStartTime = 0;
qint64 CronoStepTime = 0;

QString CronoElapsedText(qint64 ms)
{
    // The times come from the system clock, which can be set back between two readings; a negative
    // difference shows as zero.
    if (ms < 0)
        ms = 0;
    // Whole hours are dropped: 3725042 ms is 62 minutes, 5 seconds and 42 ms and reads 02:05:042.
    return QStringLiteral("%1:%2:%3")
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

namespace {
// The stopwatch writes while a window takes lines and the permanent trace option is on.
ITraceSink *cronoSink()
{
    ITraceSink *s = g_sink;
    return s && s->Active() && MessageHolderTrace ? s : nullptr;
}

QString startLine(qint64 now, const QString &text)
{
    return QStringLiteral("Start CRONO: ") +
           QDateTime::fromMSecsSinceEpoch(now).time().toString(QStringLiteral("hh mm:ss:zzz")) + QStringLiteral("->") +
           text;
}
} // namespace

void CronoStart(const QString &Text)
{
    ITraceSink *s = cronoSink();
    if (!s)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The closing line needs the old start time, so it is written before both times are reset.
    if (CronoStartTime > 0)
        s->CronoLine(QStringLiteral(" Total=") + CronoElapsedText(now - CronoStartTime) + QStringLiteral("->Stop prev CRONO"),
                     ITraceSink::TCronoLine::Plain);
    CronoStartTime = now;
    CronoStepTime = now;
    s->CronoLine(startLine(now, MaskKnownSecrets(Text)), ITraceSink::TCronoLine::Start);
}

void CronoStep(const QString &Label, const QString &Text)
{
    ITraceSink *s = cronoSink();
    if (!s)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString what = MaskKnownSecrets(Label + QLatin1Char(' ') + Text);
    // While running, the start stays and only the last step moves: started at 1000, with steps at
    // 1250 and 1400, the second step shows a total of 00:00:400 and a last step of 00:00:150.
    if (CronoStartTime != 0) {
        s->CronoLine(QStringLiteral("__ Total=") + CronoElapsedText(now - CronoStartTime) + QStringLiteral("(Last step=") +
                         CronoElapsedText(now - CronoStepTime) + QStringLiteral(")->") + what,
                     ITraceSink::TCronoLine::Step);
        CronoStepTime = now;
    } else {
        CronoStartTime = now;
        CronoStepTime = now;
        s->CronoLine(startLine(now, what), ITraceSink::TCronoLine::Step);
    }
}

QString MaskSecrets(const QString &text, const QStringList &secrets)
{
    QStringList sorted = secrets;
    // Longest first: with the secrets abc and abcdef, masking abc first would turn abcdef into
    // ***def.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString out = text;
    // An empty search string would match between all characters, so it is skipped.
    for (const QString &s : sorted)
        if (!s.isEmpty())
            out.replace(s, QStringLiteral("***"));
    return out;
}
