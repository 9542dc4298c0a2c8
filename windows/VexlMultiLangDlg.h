#pragma once
// The window side of the central message dialog (MessageDialog, core/MessageDialog.h): the message
// form built from the dialog's plan, shown modally with its auto-close timer, and the presenter that
// the main routine registers at start. Beside it the timed bubble and the framework's input dialogs.
#include "MessageDialog.h"
#include "VexlButtonKind.h"
#include "VexlColors.h"
#include "VexlCtrl32Global.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QTimer;
class TMessageForm;
class TVexlMessageForm;
class TVexlPanel;

// ---------------------------------------------------------------- message dialog

// The framework button kind that stands for each dialog button (the kind of the same name).
extern const TVexlButtonKind DialogButtonKinds[12];

// Makes the message form the face of MessageDialog (presenter, the after-error rule of the active
// titled form) and takes the dialog titles from the control texts. The main routine calls it at start.
void InstallMessageDialogForm();
// Back to no window (tests).
void UninstallMessageDialogForm();

// Builds (does not show) the message form of a plan: text, kind, title, user, box, the four buttons
// with default and Escape, the measured text size.
TMessageForm *CreateMessageForm(const TMessagePlan &plan);
// Shows the form of the plan modally (arrow cursor, auto-close when planned) and gives the answer.
TMessageOutcome ShowMessagePlan(const TMessagePlan &plan);

// The message form whose auto-close timer runs (nullptr when none).
extern QPointer<TMessageForm> AutoClosingDialog;
// Arms the auto-close timer of the form: period ms, Tag 1, so the form closes at the second tick.
void ArmAutoClose(TMessageForm *form, int periodMs);
// Stops the timer of the auto-closing form (the guard after the dialog).
void DisarmAutoClose();
// The timer's procedure: decrements the form's Tag, at 0 stops the timer and closes the form.
void AutoCloseTick();
// The auto-close timer of a form (nullptr when not armed).
QTimer *AutoCloseTimerOf(QWidget *form);

// ---------------------------------------------------------------- timed bubble

// Ticks of the bubble; tests put a clock of their own in its place.
class IVexlTickClock {
public:
    virtual ~IVexlTickClock() = default;
    virtual void Start(int periodMs, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
};
// nullptr: a QTimer of the bubble's own. The clock is not owned.
void SetBubbleClock(IVexlTickClock *clock);

class TVexlTimeMessageForm : public QWidget {
    Q_OBJECT
public:
    // MyCreate: owner, the button to click when the bubble is touched, the picture.
    TVexlTimeMessageForm(QWidget *owner, QAbstractButton *editbtn, TVexlFacesKindType aFace);
    ~TVexlTimeMessageForm() override;

    int contor = 3;
    bool DoEditClick = false;
    QPointer<QAbstractButton> btn;
    TVexlFacesKindType Face;
    int PeriodMs = 0;

    // Starts the ticks (the bubble's own timer, or the clock put in its place).
    void StartClock(int periodMs);
    // One tick of the bubble's timer.
    void TimerTick();
    // The fill colour: pixel (1, 1) of the face picture.
    QColor FillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void touched();
    void stopClock();
    QTimer *m_timer = nullptr;
    IVexlTickClock *m_clock = nullptr;
};

// The bubble on screen, nullptr when none.
extern QPointer<TVexlTimeMessageForm> ActiveBubble;
// Shows a bubble at pos (screen, top-left) for Ticks x 200 ms per tick; a bubble already shown wins.
void ShowTimedBubble(int Ticks, QAbstractButton *Button, const QPoint &Pos, int Width, int Height,
                     TVexlFacesKindType Face);
// A refused edit: one step of the stop-mark bubble over the control, pointing at its form's edit
// button (the navigator bar's, else the form's "BEdit").
void ShowEditRefusedBubble(QObject *control);
// Makes the data layer's refused edits show that bubble (start-up).
void InstallEditRefusedBubble();

// ---------------------------------------------------------------- input dialogs

// Minimum client width of the message panel of a custom-panel form.
extern int DialogMinTextWidth;

// The typing filter of the integer input: "," and "." become the decimal separator; only backspace,
// the digits and the separator pass.
class TEditIntegerObj : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The character as the edit should receive it, or a null QChar when it is dropped.
    static QChar OnKeyPress(QChar key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Builds, but does not show, a message form around a caller-made panel with OK and Cancel; the caller
// shows it modally and frees it.
TVexlMessageForm *CreateMessageFormFor(const QString &Caption, TVexlPanel *Panel, int HelpCtx);

// A hook that answers the input forms instead of a person (tests): called with the form when it would
// be shown modally; returns the modal result. nullptr: the form is shown.
using InputFormRunner = std::function<int(TVexlMessageForm *form)>;
void SetInputFormRunner(InputFormRunner runner);

bool InputInt64Dialog(const QString &Caption, const QString &Prompt, qint64 &Value, qint64 Min, qint64 Max);
bool InputIntegerDialog(const QString &Caption, const QString &Prompt, int &Value, int Min, int Max);
bool InputTextDialog(const QString &Caption, const QString &Prompt, QString &Value, bool Password, bool Base64);
