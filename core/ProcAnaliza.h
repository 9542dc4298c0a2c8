#pragma once
// Per-routine timing: the data layer times its statement routines by name while a profiler is set.
#include <QDateTime>
#include <QHash>
#include <QString>

struct TProcAnaliza {
    int Apeluri = 0;       // completed calls
    QDateTime Start;       // start of the running call
    qint64 TimpMs = 0;     // total time of completed calls, in milliseconds
};

struct TProcProfiler {
    QHash<QString, TProcAnaliza> Items;
};

// None in the installer; set by a host that wants the figures.
extern TProcProfiler *ProcProfiler;

void StartProcTiming(TProcProfiler *profiler, const QString &name);
void StopProcTiming(TProcProfiler *profiler, const QString &name);
