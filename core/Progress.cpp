#include "Progress.h"

namespace {
IProgressSink *g_progress = nullptr;
}

void SetProgressSink(IProgressSink *sink)
{
    g_progress = sink;
}

IProgressSink *ProgressSink()
{
    return g_progress;
}

void OpenProgress(QWidget *ctrl1, QWidget *ctrl2, QWidget *ctrl3, const QString &caption, bool showCancel)
{
    if (g_progress)
        g_progress->Open(ctrl1, ctrl2, ctrl3, caption, showCancel);
}

void SetProgress(const QString &message, int min, int max, const QString &caption)
{
    if (g_progress)
        g_progress->Set(message, min, max, caption);
}

bool StepProgress(const QString &message)
{
    return g_progress ? g_progress->Step(message) : true;
}

void CloseProgress()
{
    if (g_progress)
        g_progress->Close();
}

bool ProgressWindowOpen()
{
    return g_progress && g_progress->IsOpen();
}
