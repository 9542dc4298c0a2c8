#pragma once
// A trace sink that keeps every line, for tests that read what was traced.
#include "Trace.h"

#include <QStringList>

struct TraceRecorder : ITraceSink {
    bool active = true;
    bool quiet = false;
    QStringList lines;
    bool Active() const override { return active; }
    bool Quiet() const override { return quiet; }
    void Line(const QString &t, bool) override { lines << t; }
    void Sql(const QString &t) override { lines << t; }
    void SqlTime(const QString &t, qint64) override { lines << t; }
    void DialogMessage(const QString &c, const QString &t) override { lines << c + ": " + t; }
    QString all() const { return lines.join(QLatin1Char('\n')); }
};
