#pragma once
// A trace sink that keeps what it is told, for tests that read what was traced.
#include "Trace.h"

#include <QStringList>

struct TraceRecorder : ITraceSink {
    bool active = true;
    bool quiet = false;
    QStringList lines;   // lines, statements, timings and messages, in the order traced (empty timings left out)
    QStringList sql;     // the statements alone
    QStringList dialogs; // the messages alone, "caption|text"
    bool Active() const override { return active; }
    bool Quiet() const override { return quiet; }
    void Line(const QString &t, bool) override { lines << t; }
    void Sql(const QString &t) override
    {
        lines << t;
        sql << t;
    }
    void SqlTime(const QString &t, qint64) override
    {
        if (!t.isEmpty())
            lines << t;
    }
    void DialogMessage(const QString &c, const QString &t) override
    {
        lines << c + QLatin1Char('|') + t;
        dialogs << lines.last();
    }
    QString all() const { return lines.join(QLatin1Char('\n')); }
    bool contains(const QString &part) const { return all().contains(part); }
};

// Forgets the secrets a test made known to the whole process.
inline void ForgetMaskedSecrets()
{
    for (const QString &s : MaskedSecrets())
        RemoveMaskedSecret(s);
}

// A recorder that is the process's trace sink while it lives.
struct ScopedTraceRecorder : TraceRecorder {
    ScopedTraceRecorder() { SetTraceSink(this); }
    ~ScopedTraceRecorder() override { SetTraceSink(nullptr); }
    ScopedTraceRecorder(const ScopedTraceRecorder &) = delete;
    ScopedTraceRecorder &operator=(const ScopedTraceRecorder &) = delete;
};
