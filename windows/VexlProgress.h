#pragma once
// The one progress window of long operations on the GUI thread: a title, a message, a gauge with a
// step counter and, when the caller allows it, a cancel button. The operation drives it through
// OpenProgress, SetProgress, StepProgress and CloseProgress (core Progress.h); the routines pump the
// event queue between steps so the window repaints and cancel can be pressed. Nothing is shown in
// test mode or in a program without windows. The "Stiva" button opens or closes the trace window.
#include "Progress.h"
#include "VexlForms.h"

#include <QPointer>
#include <array>

class QLabel;
class QProgressBar;
class TVexlPanel;
class TVexlGlassButton;

class TVexlProgres : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TVexlProgres(QWidget *owner = nullptr);

    QString OrigMess;            // message last given to SetProgress, trimmed
    bool CancelPressed = false;
    double ProgressStep = 0;     // how far the counter runs ahead before the gauge is redrawn
    int ProgressCounter = 0;
    std::array<bool, 3> OldEnabled{true, true, true};
    std::array<QPointer<QWidget>, 3> Ctrl;

    TVexlPanel *PBack = nullptr;
    QProgressBar *gauge = nullptr;
    QLabel *Mesaj = nullptr;
    TVexlGlassButton *VexlNiceButton1 = nullptr; // "Stiva"
    TVexlGlassButton *oBtCancel = nullptr;

    // The cancel button's work: the operation stops at its next step.
    void CancelClick();
    // The "Stiva" button's work: closes an open trace window or opens one.
    void StivaClick();

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();
};

// The open progress window, or null.
TVexlProgres *ProgressWindow();
// Registers the progress window as the process's progress sink; the main routine calls it at start.
void InstallProgressWindow();
IProgressSink *ProgressWindowSink();
// Pumps the event queue (tests may replace it; null restores the default).
using TProgressPump = void (*)();
void SetProgressPump(TProgressPump pump);
