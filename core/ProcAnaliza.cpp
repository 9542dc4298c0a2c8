#include "ProcAnaliza.h"

TProcProfiler *ProcProfiler = nullptr;

void StartProcTiming(TProcProfiler *profiler, const QString &name)
{
    if (!profiler)
        return;
    auto it = profiler->Items.find(name);
    if (it == profiler->Items.end())
        it = profiler->Items.insert(name, TProcAnaliza{});
    it->Start = QDateTime::currentDateTime();
}

void StopProcTiming(TProcProfiler *profiler, const QString &name)
{
    if (!profiler)
        return;
    auto it = profiler->Items.find(name);
    if (it == profiler->Items.end())
        return;
    ++it->Apeluri;
    it->TimpMs += it->Start.msecsTo(QDateTime::currentDateTime());
}
