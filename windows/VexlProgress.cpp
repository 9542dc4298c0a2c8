/*
 * Shows a single progress window while a long operation runs on the GUI thread, and lets the
 * person ask for it to stop. The sink receives the operation's calls: Open or the first Set
 * creates the window, Step advances the counter and reports a pressed cancel, and Close deletes
 * the window and gives the disabled controls their state back. They share g_window, so an Open
 * while a window is up does nothing. After its work each of the four pumps the event queue, which
 * lets clicks and repaints through while the operation holds the thread.
 */
#include "VexlProgress.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlMsgHolder.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

// Turns null by itself if the window is destroyed elsewhere, so the sink tests it on every call
// instead of trusting a plain pointer.
QPointer<TVexlProgres> g_window;

void defaultPump()
{
    // Pending handlers run inside the sink call that pumps, so code reached from here may call the
    // sink again or destroy widgets.
    QCoreApplication::processEvents();
}

TProgressPump g_pump = defaultPump;

void pump()
{
    g_pump();
}

bool progressAllowed()
{
    return GuiApplication && !TestMode;
}

// Characters below 33 go from both ends.
QString trimmed(const QString &s)
{
    // The range from b up to but not including e is kept: a tab, a space, "ab" and a line feed
    // give b = 2 and e = 4. A blank text ends with b equal to e and comes back empty.
    int b = 0, e = int(s.size());
    while (b < e && s.at(b).unicode() < 33)
        ++b;
    while (e > b && s.at(e - 1).unicode() < 33)
        --e;
    return s.mid(b, e - b);
}

// Reads whether the widget itself was disabled, which isEnabled() cannot tell because it is also
// false under a disabled parent. Saving that inherited state would leave the control disabled for
// good after Close.
bool ownEnabled(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

class TProgressSink : public IProgressSink {
public:
    void Open(QWidget *ctrl1, QWidget *ctrl2, QWidget *ctrl3, const QString &caption, bool showCancel) override
    {
        if (!progressAllowed() || g_window)
            return;
        const std::array<QWidget *, 3> ctrls{ctrl1, ctrl2, ctrl3};
        std::array<bool, 3> old{true, true, true};
        for (int i = 0; i < 3; ++i) {
            if (!ctrls[i])
                continue;
            // The state is saved before the control is disabled, since Close compares against it.
            // A control that was already disabled is left as it is and stays so afterwards.
            old[i] = ownEnabled(ctrls[i]);
            if (old[i])
                ctrls[i]->setEnabled(false);
        }
        auto *w = new TVexlProgres(nullptr);
        g_window = w;
        for (int i = 0; i < 3; ++i) {
            w->Ctrl[i] = ctrls[i];
            w->OldEnabled[i] = old[i];
        }
        w->oBtCancel->setVisible(showCancel);
        w->SetCaption(caption);
        w->CancelPressed = false;
        if (w->isHidden())
            ShowOverModalForm(w);
        w->activateWindow();
        w->repaint();
        pump();
    }

    void Set(const QString &message, int min, int max, const QString &caption) override
    {
        if (!progressAllowed())
            return;
        if (!g_window) {
            auto *w = new TVexlProgres(nullptr);
            g_window = w;
            w->oBtCancel->hide();
        }
        TVexlProgres *w = g_window;
        if (w->isHidden())
            ShowOverModalForm(w);
        w->ProgressCounter = min;
        w->activateWindow();
        w->OrigMess = trimmed(message);
        // The total is shown only above 2: "Copy" with max 50 reads "Copy(50)". OrigMess keeps the
        // bare text so that Step can append its own count.
        w->Mesaj->setText(max > 2 ? w->OrigMess + QStringLiteral("(%1)").arg(max) : w->OrigMess);
        if (caption != QLatin1String(" "))
            w->SetCaption(caption);
        // A negative bound leaves the gauge and its step as they were. The range is set before the
        // value because QProgressBar ignores a value outside its range.
        if (min >= 0 && max >= 0) {
            w->gauge->setRange(min, qMax(min, max));
            w->gauge->setValue(min);
            // The counter distance that moves the gauge about 5 pixels when min is 0: max 1000 on
            // a 400 pixel gauge gives 12.5, so it is redrawn on every 13th step.
            w->ProgressStep = double(max) * 5.0 / double(qMax(1, w->gauge->width()));
        }
        pump();
    }

    bool Step(const QString &message) override
    {
        TVexlProgres *w = g_window;
        if (!w)
            return false;
        ++w->ProgressCounter;
        const int max = w->gauge->maximum();
        const bool ahead = w->ProgressCounter - w->gauge->value() > w->ProgressStep;
        // A message of one space means keep the text from Set; its count is then refreshed only
        // together with the gauge, which spares repainting the label on each step.
        if (message != QLatin1String(" ")) {
            QString text = trimmed(message);
            if (max > 2)
                text += QStringLiteral("(%1/%2)").arg(w->ProgressCounter).arg(max);
            w->Mesaj->setText(text);
            // The counter may run past the maximum; without the limit the gauge would ignore the
            // value and stop short of full.
            if (ahead)
                w->gauge->setValue(qMin(w->ProgressCounter, max));
        } else if (ahead) {
            w->gauge->setValue(qMin(w->ProgressCounter, max));
            if (max > 2)
                w->Mesaj->setText(w->OrigMess + QStringLiteral("(%1/%2)").arg(w->ProgressCounter).arg(max));
        }
        w->gauge->repaint();
        // A cancel pressed while the queue is pumped is told by the next step.
        const bool cancelled = w->CancelPressed;
        // The window is not touched after this call, because a pumped handler may close and delete
        // it; the answer was already copied to a local.
        pump();
        return !cancelled;
    }

    void Close() override
    {
        if (TestMode || !g_window)
            return;
        TVexlProgres *w = g_window;
        // Cleared before the deletion, so that code running meanwhile finds no open window. The
        // control lists are copied first because they are members of the window being deleted.
        g_window = nullptr;
        const auto ctrls = w->Ctrl;
        const auto old = w->OldEnabled;
        w->hide();
        delete w;
        // A control destroyed during the operation has become null in its QPointer and is skipped.
        for (int i = 0; i < 3; ++i)
            if (ctrls[i] && ownEnabled(ctrls[i]) != old[i])
                ctrls[i]->setEnabled(old[i]);
        pump();
    }

    bool IsOpen() const override { return g_window != nullptr; }
};

TProgressSink &sink()
{
    // Created on first use and kept until the program ends, so the pointer handed to
    // SetProgressSink stays valid.
    static TProgressSink s;
    return s;
}

} // namespace

TVexlProgres::TVexlProgres(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("VexlProgres"));
    SetCaption(QStringLiteral("MProgres"));
    if (TitleBar())
        TitleBar()->SetCaption(QStringLiteral("Actiune ..."));
    // A window of its own: the operation disables its controls (often the whole main window), never
    // the window that offers the cancel.
    setParent(nullptr, windowFlags());
    SetVisibleLabelInfo(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    PBack = new TVexlPanel(this);
    PBack->setObjectName(QStringLiteral("PBack"));
    gauge = new QProgressBar(PBack);
    gauge->setObjectName(QStringLiteral("gauge"));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    Mesaj = new QLabel(QStringLiteral("Engage..."), PBack);
    Mesaj->setObjectName(QStringLiteral("Mesaj"));
    // Light glass faces with a glyph each: the trace is a journal, cancelling a cross.
    VexlNiceButton1 = new TVexlGlassButton(PBack, mkRecord);
    VexlNiceButton1->setObjectName(QStringLiteral("VexlNiceButton1"));
    VexlNiceButton1->SetCaption(QStringLiteral("Stiva"));
    VexlNiceButton1->setToolTip(QStringLiteral("Stiva"));
    oBtCancel = new TVexlGlassButton(PBack, mkCancel);
    oBtCancel->setObjectName(QStringLiteral("oBtCancel"));
    oBtCancel->SetCaption(QStringLiteral("&Renunt"));
    for (TVexlGlassButton *b : {VexlNiceButton1, oBtCancel}) {
        b->SetModalResult(mrNone); // the window is not a dialog: a click never closes it
        b->SetTipBulina(14); // a light glass face
    }
    // The buttons never disable the window: the operation keeps running while they are pressed.
    VexlNiceButton1->SkipAutoDisableParent();
    oBtCancel->SkipAutoDisableParent();
    oBtCancel->OnClick = [this] { CancelClick(); };
    VexlNiceButton1->OnClick = [this] { StivaClick(); };
    resize(420, 130);
    EnsureLoaded();
    // Qt holds back the resize event of a hidden widget until it is shown, so the parts are placed
    // here directly.
    placeControls();
}

void TVexlProgres::placeControls()
{
    // A resize can arrive before the constructor has made PBack, hence the test. With a 400 pixel
    // panel the cancel button starts at 300 and ends 10 pixels from the right edge.
    const QRect area = ClientArea();
    if (area.isEmpty() || !PBack)
        return;
    PBack->setGeometry(area);
    const int w = PBack->width();
    Mesaj->setGeometry(10, 6, w - 20, 20);
    gauge->setGeometry(10, 30, w - 20, 20);
    VexlNiceButton1->setGeometry(10, 56, 80, 24);
    oBtCancel->setGeometry(w - 100, 56, 90, 24);
}

void TVexlProgres::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    placeControls();
}

void TVexlProgres::DoShow()
{
    TVexlTitleForm::DoShow();
    oBtCancel->setFixedHeight(24);
}

void TVexlProgres::CancelClick()
{
    // The kept controls stay disabled until CloseProgress: the request is still running and must not
    // be started a second time.
    CancelPressed = true;
}

void TVexlProgres::StivaClick()
{
    try {
        if (MessageHolderActive) {
            HideMsgHolder();
            MessageHolderActive = false;
        } else {
            ShowMsgHolder();
        }
    } catch (...) {
        // the trace window is a help for watching; the operation goes on without it
    }
}

TVexlProgres *ProgressWindow()
{
    return g_window;
}

IProgressSink *ProgressWindowSink()
{
    return &sink();
}

void InstallProgressWindow()
{
    SetProgressSink(&sink());
}

void SetProgressPump(TProgressPump p)
{
    g_pump = p ? p : defaultPump;
}
