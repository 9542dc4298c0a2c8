#pragma once
// The one progress window of long operations on the GUI thread. The progress window registers its
// implementation; until it does, the calls do nothing and a step always goes on.
#include <QString>

class QWidget;

class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void Open(QWidget *ctrl1, QWidget *ctrl2, QWidget *ctrl3, const QString &caption, bool showCancel) = 0;
    virtual void Set(const QString &message, int min, int max, const QString &caption) = 0;
    virtual bool Step(const QString &message) = 0;
    virtual void Close() = 0;
    // A progress window is open (a cancelled one stays open until Close).
    virtual bool IsOpen() const = 0;
};

void SetProgressSink(IProgressSink *sink);
IProgressSink *ProgressSink();

// Disables up to three controls (null entries allowed) for the operation and opens the window.
void OpenProgress(QWidget *ctrl1, QWidget *ctrl2, QWidget *ctrl3, const QString &caption, bool showCancel);
// Message, range and caption of a phase; a caption of a single blank " " keeps the title.
void SetProgress(const QString &message, int min, int max, const QString &caption);
// One unit of work; False once cancel was pressed (or, with a window implementation, when none is open).
bool StepProgress(const QString &message);
void CloseProgress();
// True while a progress window is open; tells a cancel apart from a run that shows no window.
bool ProgressWindowOpen();
