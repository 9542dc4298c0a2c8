#pragma once
// The trace of every statement, timing line and message. The trace window fills the sink; until one
// is set (or while tracing is off) the calls cost nothing and keep nothing.
// All of it runs on the GUI thread: a worker thread hands its lines over (DbTraceSql and its kin) and
// the GUI thread decides here whether and where they go.
#include <QString>
#include <QTime>

#include <functional>

class ITraceSink {
public:
    virtual ~ITraceSink() = default;
    virtual bool Active() const = 0;                 // tracing is on
    virtual bool Quiet() const { return false; }     // single-button messages stand only in the trace (test runs)
    virtual void Line(const QString &text, bool forced) = 0;
    // Head and text as one line: only the text is the sink's to clean of label markup, the head is the
    // caller's own and keeps every character.
    virtual void HeadLine(const QString &head, const QString &text, bool forced) { Line(head + text, forced); }
    virtual void Sql(const QString &sql) = 0;
    virtual void SqlTime(const QString &text, qint64 elapsedMs) = 0;
    virtual void DialogMessage(const QString &caption, const QString &text) = 0;
    // A line of the stopwatch (CronoStart, CronoStep), already gated by the stopwatch's own rule.
    enum class TCronoLine { Plain, Start, Step };
    virtual void CronoLine(const QString &line, TCronoLine kind)
    {
        Q_UNUSED(kind);
        Line(line, true);
    }
};

void SetTraceSink(ITraceSink *sink);
ITraceSink *TraceSink();
// An outside receiver of the trace text (nothing in this program installs one): TraceLine and
// TraceSql hand it their whole text, markup included, whether or not a trace window takes it.
using TTraceTextCallback = std::function<void(const QString &text)>;
void SetOutsideTraceSink(TTraceTextCallback callback);
void NotifyOutsideTraceSink(const QString &text);

bool TracingActive();
void TraceLine(const QString &text);
// Traced even while tracing is off when the sink keeps forced lines.
void TraceLineForced(const QString &text);
// Head and text as one line; the text loses its label markup, the head (a server's message, say) does not.
void TraceLine(const QString &head, const QString &text);
void TraceLineForced(const QString &head, const QString &text);
void TraceSql(const QString &sql);
void TraceSqlTime(const QString &text, qint64 elapsedMs);
void TraceDialogMessage(const QString &caption, const QString &text);

// The trace stopwatch, the one for every caller. While a trace window takes lines and the permanent
// trace option is on: CronoStart writes "Start CRONO: hh mm:ss:zzz->" + Text (after closing a running
// one with " Total=...->Stop prev CRONO"); CronoStep writes "__ Total=...(Last step=...)->" + Label +
// " " + Text, or starts the stopwatch when none runs.
void CronoStart(const QString &Text);
void CronoStep(const QString &Label, const QString &Text = QString());
// Start and last lap of the stopwatch (milliseconds since the epoch; 0 = not running).
extern qint64 CronoStartTime;
extern qint64 CronoStepTime;
// The stopwatch's differences, "nn:ss:zzz".
QString CronoElapsedText(qint64 ms);
// Time of day at which a timed operation started, for the "crono=" lines of the callers that time
// themselves (filtering, navigator operations, rights loading).
extern QTime TraceStartTime;

// Replaces each secret by "***" (longest first) so that no password reaches a trace line or a message.
QString MaskSecrets(const QString &text, const QStringList &secrets);

// Secrets known to the whole process (passwords typed or generated): every trace line and every
// message text is masked with them.
void AddMaskedSecret(const QString &secret);
void RemoveMaskedSecret(const QString &secret);
QStringList MaskedSecrets();
QString MaskKnownSecrets(const QString &text);
