/*
 * Logs the calls that open, set, step and close the progress window as text, and lets a test
 * cancel the work after a chosen number of steps.
 */
#pragma once
// A progress window that keeps every call, and is cancelled on demand.
#include "Progress.h"

#include <QStringList>

struct FakeProgress : IProgressSink {
    bool open = false;
    bool cancelled = false;
    int steps = 0;
    int cancelAfter = 1000; // the step after this many is cancelled
    QStringList calls;
    void Open(QWidget *, QWidget *, QWidget *, const QString &caption, bool cancel) override
    {
        open = true;
        calls << QStringLiteral("open ") + caption + (cancel ? QStringLiteral(" cancel") : QString());
    }
    void Set(const QString &message, int min, int max, const QString &caption) override
    {
        calls << QStringLiteral("set %1 %2..%3 [%4]").arg(message).arg(min).arg(max).arg(caption);
    }
    bool Step(const QString &message) override
    {
        calls << QStringLiteral("step ") + message;
        // Counted before comparing: with cancelAfter at 2, steps 1 and 2 pass and step 3 cancels.
        // Neither Open() nor Close() resets the count or the cancellation.
        if (++steps > cancelAfter)
            cancelled = true;
        return open && !cancelled;
    }
    void Close() override
    {
        open = false;
        calls << QStringLiteral("close");
    }
    bool IsOpen() const override { return open; }
};
