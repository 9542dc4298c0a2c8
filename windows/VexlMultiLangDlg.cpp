/*
 * Builds and runs three kinds of window: the modal message form of a plan, a small timed
 * elliptical bubble, and OK/Cancel input forms around a prompt and an edit. A plan goes through
 * CreateMessageForm to exec(), with its auto-close timer working through the shared
 * AutoClosingDialog. The bubble counts ticks from a timer or a substituted clock, then hides and
 * may click a button; ActiveBubble keeps it single. The input dialogs build a panel, hand it to a
 * form that takes ownership, run it through a replaceable runner, and change the caller's value
 * only when the answer is accepted.
 */
#include "VexlMultiLangDlg.h"

#include "ControlHelpers.h"
#include "DbUtils.h"
#include "Globals.h"
#include "MessageForm.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDesignObj.h"
#include "VexlGridServices.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"
#include "ViewOptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>

// Indexed directly by a TMsgDlgBtn value in inputButton, so the order of the entries has to follow
// that enumeration.
const TVexlButtonKind DialogButtonKinds[12] = {mkYes,   mkNo,  mkOK,      mkCancel,   mkAbort, mkRetry,
                                               mkIgnore, mkAll, mkNoToAll, mkYesToAll, mkHelp,  mkClose};
// Being a QPointer, it turns null when the form is destroyed, and a late tick or a second disarm
// then finds nothing to act on.
QPointer<TMessageForm> AutoClosingDialog;
QPointer<TVexlTimeMessageForm> ActiveBubble;
int DialogMinTextWidth = 250;

namespace {
constexpr TColor cl3 = 0x00CFCFCF;

QRect screenRect()
{
    // Without a primary screen a 1024 x 768 area at the origin stands in, so the measuring and
    // centring below still have numbers to work with.
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QString ctrlText(const char *name, const char *fallback)
{
    // The fallback covers both a missing text table and a table that lacks the name.
    return MLCtrl32 && MLCtrl32->contains(QLatin1String(name)) ? MLCtrl32->text(QLatin1String(name))
                                                              : QString::fromUtf8(fallback);
}
} // namespace

// ---------------------------------------------------------------- message dialog

TMessageForm *CreateMessageForm(const TMessagePlan &plan)
{
    // The titled form's owner rule: the main form while it is visible, else none.
    auto *form = new TMessageForm(nullptr);
    form->UserName = plan.UserName;
    form->CurrentMess = plan.DisplayText;
    form->useActiveLabel = plan.UseActiveLabel;
    form->Tip = plan.Type;
    form->CheckNuMaiAfisa->setVisible(plan.ShowDontShowAgain);
    form->CheckNuMaiAfisa->setEnabled(plan.DontShowAgainEnabled);
    form->LCheckNuMaiAfisa->setVisible(plan.ShowDontShowAgain);

    // The text is fitted into half the screen's width, word-wrapped, with the form's font.
    const QFontMetrics fm(form->MsgLAbel->font());
    // The pair goes first: "a\n\rb" becomes one break, while replacing the lone '\r' first would
    // make two and measure a line too many. Only this measured copy changes; the form received the
    // text as planned.
    const QString shown = QString(plan.DisplayText).replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only the width limits the wrapping; the height of 0 is no limit, as the returned rectangle
    // grows with the lines. On a 1024 pixel wide screen the text wraps at 512.
    const QRect measured = fm.boundingRect(QRect(0, 0, screenRect().width() / 2, 0), Qt::TextWordWrap, shown);
    // The margin counts on both sides, so a text measured at 300 x 40 asks for 300 and 40 plus two
    // margins each.
    form->InfoSize = QPoint(measured.width() + 2 * DialogMargin, measured.height() + 2 * DialogMargin);

    // Only the four buttons exist; other members of the set count but get none.
    const struct {
        bool show;
        TMsgDlgBtn kind;
        TVexlNiceButton *button;
    } rows[] = {{plan.ShowYes, mbYes, form->BtnDa},
                {plan.ShowNo, mbNo, form->BtnNu},
                {plan.ShowOk, mbOK, form->BtnOk},
                {plan.ShowCancel, mbCancel, form->BtnRenunt}};
    for (const auto &r : rows) {
        r.button->setVisible(r.show);
        // A hidden button never answers Escape, even when the plan names it as the Escape button.
        r.button->SetCancel(r.show && int(r.kind) == plan.EscapeButton);
        if (!r.show)
            continue;
        r.button->resize(95, r.button->height());
        const bool isDefault = r.kind == plan.DefaultButton;
        // Set to false as well as true, so exactly the planned button is default among those
        // shown; that button also becomes the form's ActiveControl.
        r.button->setDefault(isDefault);
        if (isDefault)
            form->ActiveControl = r.button;
    }
    // Zero or a negative value leaves the form's own MinBaza in place.
    if (plan.MinBaza > 0)
        form->MinBaza = plan.MinBaza;
    form->Titlu->setText(plan.Title);
    form->SetCaption(plan.Title);
    form->HelpContext = plan.HelpContext;
    return form;
}

QTimer *AutoCloseTimerOf(QWidget *form)
{
    // Looks by object name among direct children only, so a timer of that name deeper inside the
    // form is not mistaken for this one.
    return form ? form->findChild<QTimer *>(QStringLiteral("AutoCloseTimer"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Arming again reuses the timer already on the form, so there is one connection and one tick per
// period. A null form or a period of 0 or less arms nothing.
void ArmAutoClose(TMessageForm *form, int periodMs)
{
    if (!form || periodMs <= 0)
        return;
    QTimer *timer = AutoCloseTimerOf(form);
    if (!timer) {
        timer = new QTimer(form);
        timer->setObjectName(QStringLiteral("AutoCloseTimer"));
        // The tick takes its form from AutoClosingDialog instead of capturing it, so clearing that
        // pointer is enough to make a tick harmless.
        QObject::connect(timer, &QTimer::timeout, timer, [] { AutoCloseTick(); });
    }
    timer->setInterval(periodMs);
    // With Tag 1 and a period of 3000 ms, the tick at 3 s lowers Tag to 0 and the one at 6 s
    // closes the form.
    form->SetTag(1);
    AutoClosingDialog = form;
    timer->start();
}

void DisarmAutoClose()
{
    // The timer is only stopped, not deleted; it stays a child of the form and goes with it.
    if (QTimer *timer = AutoCloseTimerOf(AutoClosingDialog))
        timer->stop();
    AutoClosingDialog = nullptr;
}

void AutoCloseTick()
{
    TMessageForm *form = AutoClosingDialog;
    if (!form)
        return;
    if (form->Tag() != 0) {
        form->SetTag(form->Tag() - 1);
        return;
    }
    // Stopped before the close, so no further tick can reach a form that is already closing.
    if (QTimer *timer = AutoCloseTimerOf(form))
        timer->stop();
    form->close();
}

TMessageOutcome ShowMessagePlan(const TMessagePlan &plan)
{
    // Override cursors form a stack, so this push needs the one matching restore that the guard
    // makes.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    std::unique_ptr<TMessageForm> form(CreateMessageForm(plan));
    // The guard: timer stopped, no auto-closing form, cursor back; also when the dialog throws.
    struct Guard {
        // The guard is declared after the form and so is destroyed before it: the timer is
        // disarmed while the form still exists.
        ~Guard()
        {
            DisarmAutoClose();
            QApplication::restoreOverrideCursor();
        }
    } guard;
    if (plan.AutoCloseMs > 0)
        ArmAutoClose(form.get(), plan.AutoCloseMs);
    TMessageOutcome outcome;
    outcome.Result = form->exec();
    // After exec() the form itself is hidden, so isVisible() would give false; isVisibleTo asks
    // whether the box was offered within the form. A box that was not offered counts as unchecked.
    outcome.DontShowAgain = form->CheckNuMaiAfisa->isVisibleTo(form.get()) && form->CheckNuMaiAfisa->Checked();
    return outcome;
}

void InstallMessageDialogForm()
{
    RefreshMessageTypeCaptions();
    SetMessagePresenter(ShowMessagePlan);
    // An error ends the form-filling playback of the titled form that was active.
    SetMessageAfterHook([](QObject *active, TMsgDlgType type, int) {
        if (type == mtError)
            if (auto *form = qobject_cast<TVexlTitleForm *>(active))
                form->KillWizard();
    });
}

void UninstallMessageDialogForm()
{
    SetMessagePresenter({});
    SetMessageAfterHook({});
}

// ---------------------------------------------------------------- timed bubble

namespace {
IVexlTickClock *bubbleClock = nullptr;
}

void SetBubbleClock(IVexlTickClock *clock)
{
    // Affects bubbles started later. A running bubble keeps in m_clock the clock it started with
    // and stops that one.
    bubbleClock = clock;
}

TVexlTimeMessageForm::TVexlTimeMessageForm(QWidget *owner, QAbstractButton *editbtn, TVexlFacesKindType aFace)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), btn(editbtn), Face(aFace)
{
    setObjectName(QStringLiteral("VexlTimeMessageForm"));
    // Showing the bubble must not take the focus from the form the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Alpha blending 180 of 255.
    setWindowOpacity(180.0 / 255.0);
}

TVexlTimeMessageForm::~TVexlTimeMessageForm()
{
    // Needed when the bubble is destroyed before its last tick, since a substituted clock is not a
    // child of the bubble and would go on ticking.
    stopClock();
    if (ActiveBubble == this)
        ActiveBubble = nullptr;
}

QColor TVexlTimeMessageForm::FillColor() const
{
    // Pixel (1, 1) exists only in a picture at least 2 x 2 in size, hence the checks on both
    // sides. Without a library or a usable picture the pale colour is returned.
    if (ImageLibrary && ImageLibrary->FacesImg())
        if (const QImage *img = ImageLibrary->FacesImg()->FacesGetImage(Face); img && img->width() > 1 && img->height() > 1) {
            // Our pictures are drawn on a see-through ground: a clear pixel gives the pale bubble colour.
            const QColor c = img->pixelColor(1, 1);
            if (c.alpha() >= 128)
                return c;
        }
    return QColor(0xFF, 0xFF, 0xE1);
}

void TVexlTimeMessageForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = FillColor();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    // Half a pixel is taken off at every edge so that the one-pixel outline stays inside the
    // widget: 140 x 30 gives an ellipse of 139 x 29.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (ImageLibrary && ImageLibrary->FacesImg())
        if (const QImage *img = ImageLibrary->FacesImg()->FacesGetImage(Face); img && !img->isNull())
            p.drawImage(QPoint((width() - img->width()) / 2, (height() - img->height()) / 2), *img);
}

void TVexlTimeMessageForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask depends on the size and is rebuilt at every resize; it cuts the window, and the
    // area that takes the mouse, down to the ellipse.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

// Does not click at once: it zeroes the count, so the next tick closes the bubble and makes the
// click. Without a button a touch changes nothing and the count runs on.
void TVexlTimeMessageForm::touched()
{
    if (btn) {
        DoEditClick = true;
        contor = 0;
    }
}

void TVexlTimeMessageForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        touched();
    else
        QWidget::keyPressEvent(event);
}

void TVexlTimeMessageForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        touched();
    QWidget::mousePressEvent(event);
}

void TVexlTimeMessageForm::StartClock(int periodMs)
{
    PeriodMs = periodMs;
    if (bubbleClock) {
        m_clock = bubbleClock;
        // The clock can outlive the bubble, so the callback holds a guarded pointer and a tick
        // after the bubble's end does nothing.
        QPointer<TVexlTimeMessageForm> self(this);
        m_clock->Start(periodMs, [self] {
            if (self)
                self->TimerTick();
        });
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("BubbleTimer"));
    connect(m_timer, &QTimer::timeout, this, &TVexlTimeMessageForm::TimerTick);
    m_timer->start(periodMs);
}

void TVexlTimeMessageForm::stopClock()
{
    // Forgetting the clock makes a second call harmless. TimerTick stops it first and the
    // destructor runs later, when a new bubble may already be using the same clock.
    if (m_clock) {
        m_clock->Stop();
        m_clock = nullptr;
    }
    if (m_timer)
        m_timer->stop();
}

void TVexlTimeMessageForm::TimerTick()
{
    // From a count of 3, three ticks only count down and the fourth closes. At 200 ms a tick the
    // bubble lasts about 800 ms; once touched, it goes at the next tick.
    if (contor > 0) {
        --contor;
        return;
    }
    stopClock();
    hide();
    // Lets the windows beneath repaint before the click below, which may keep the program busy or
    // open another dialog.
    QCoreApplication::processEvents();
    // Copied out so that the click at the end needs nothing from the bubble.
    const QPointer<QAbstractButton> button = btn;
    const bool click = DoEditClick;
    // Released before the click, because ShowTimedBubble drops requests while this is set and the
    // clicked action may want a bubble of its own.
    if (ActiveBubble == this)
        ActiveBubble = nullptr;
    deleteLater();
    // The button may have been destroyed or disabled while the bubble was up, so both are checked
    // at the last moment.
    if (click && button && button->isEnabled())
        button->click();
}

void ShowTimedBubble(int Ticks, QAbstractButton *Button, const QPoint &Pos, int Width, int Height,
                     TVexlFacesKindType Face)
{
    // One bubble at a time: a second request is dropped.
    if (ActiveBubble)
        return;
    auto *bubble = new TVexlTimeMessageForm(nullptr, Button, Face);
    bubble->contor = 3;
    bubble->DoEditClick = false;
    // The requested size is only a lower limit to grow from: a 100 x 22 control with the stop mark
    // gets a bubble of 140 x 70, with another face 140 x 30.
    const int w = qMax(Width, 140);
    const int h = qMax(Height, Face == faceStopMark ? 70 : 30);
    bubble->setGeometry(Pos.x(), Pos.y(), w, h);
    ActiveBubble = bubble;
    // Not topmost, yet over its form: the bubble belongs to the form that runs modally (the toolkit
    // would block the touch of a window that no modal form owns), else to the form of its button,
    // else to the active window; it then stands above that form and under other programs' windows.
    QWidget *over = QApplication::activeModalWidget();
    if (!over && Button)
        over = Button->window();
    if (!over)
        over = QApplication::activeWindow();
    if (over && over->window()->windowHandle()) {
        // Called for its side effect: it creates the native window, without which windowHandle()
        // would be null and no transient parent could be set before the first show.
        bubble->winId();
        if (QWindow *own = bubble->windowHandle())
            own->setTransientParent(over->window()->windowHandle());
    }
    bubble->show();
    // At least one step is used, so 0 or a negative Ticks still gives a period of 200 ms.
    bubble->StartClock(qMax(1, Ticks) * 200);
}

void ShowEditRefusedBubble(QObject *control)
{
    auto *w = qobject_cast<QWidget *>(control);
    if (!w)
        return;
    QWidget *form = w->window();
    QAbstractButton *edit = nullptr;
    // The cast is tried on every child object because findChildren searches by QObject type, not
    // by this interface. The search ends at the first bar, even if that bar has no edit button;
    // the name lookup below then takes over.
    for (QObject *o : form->findChildren<QObject *>())
        if (auto *bar = dynamic_cast<IVexlDefNavigatorBar *>(o)) {
            edit = bar->EditButton();
            break;
        }
    if (!edit)
        edit = form->findChild<QAbstractButton *>(QStringLiteral("BEdit"));
    // The button may still be null here; the bubble is shown all the same, but touching it then
    // does nothing.
    ShowTimedBubble(1, edit, w->mapToGlobal(QPoint(0, 0)), w->width(), w->height(), faceStopMark);
}

void InstallEditRefusedBubble()
{
    EditRefusedHook = [](TVexlField *, QObject *control, const QString &) { ShowEditRefusedBubble(control); };
}

// ---------------------------------------------------------------- input dialogs

QChar TEditIntegerObj::OnKeyPress(QChar key)
{
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        return FormatSettings.DecimalSeparator;
    if (key == QChar(8) || key.isDigit() || key == FormatSettings.DecimalSeparator)
        return key;
    return QChar();
}

bool TEditIntegerObj::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    // Only typed characters are filtered: Enter, Escape, Tab, arrows and deleting keep their work.
    const QString text = ke->text();
    // False passes the event on to the edit. Keys without text, such as arrows, and control
    // characters, such as those of Ctrl shortcuts, leave here unfiltered.
    if (text.size() != 1 || ke->key() == Qt::Key_Backspace || !text.at(0).isPrint())
        return false;
    const QChar out = OnKeyPress(text.at(0));
    if (out.isNull())
        return true;
    // A replaced character is inserted by hand and the event swallowed; passing it on would add
    // the typed one too. With "," as separator, typing "." inserts ",".
    if (out != text.at(0)) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            edit->insert(QString(out));
        return true;
    }
    return false;
}

namespace {
InputFormRunner &inputRunner()
{
    // A static inside the function is built on first use, so it does not depend on the
    // initialisation order of other source files.
    static InputFormRunner r;
    return r;
}

int runInputForm(TVexlMessageForm *form)
{
    if (inputRunner())
        return inputRunner()(form);
    return form->exec();
}

TVexlNiceButton *inputButton(QWidget *panel, TMsgDlgBtn b)
{
    auto *button = new TVexlNiceButton(panel, DialogButtonKinds[b]);
    button->setFixedHeight(35);
    QString name = ButtonKindCaption(DialogButtonKinds[b]);
    // The accelerator mark and blanks are dropped to give a plain object name: a caption "No to
    // &All" would give "BtnNotoAll".
    name.remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    button->setObjectName(QStringLiteral("Btn") + name);
    button->SetModalResult(ButtonKindModalResult(DialogButtonKinds[b]));
    return button;
}

TVexlActiveLabel *promptLabel(TVexlPanel *panel, const QString &prompt)
{
    auto *label = new TVexlActiveLabel(panel);
    label->setObjectName(QStringLiteral("MsgLabel"));
    label->move(DialogMargin, DialogMargin);
    label->SetCaption(prompt);
    // The callers place the edit and size the panel from the label's width and height, so it must
    // have its final size before it is returned.
    label->adjustSize();
    return label;
}

TVexlPanel *inputPanel()
{
    // Has no parent, so the caller owns it until CreateMessageFormFor puts it into a form.
    auto *panel = new TVexlPanel(nullptr);
    panel->setObjectName(QStringLiteral("InputPanel"));
    QFont f = panel->font();
    f.setBold(true);
    panel->setFont(f);
    panel->SetColor(clPaper);
    panel->setFrameShape(QFrame::NoFrame);
    panel->move(DialogMargin, panel->y());
    return panel;
}
} // namespace

void SetInputFormRunner(InputFormRunner runner)
{
    inputRunner() = std::move(runner);
}

// Panel may be null, which leaves just the buttons. A given panel must already have its final
// size, since the form is measured from it, and it becomes a child that is freed with the form.
TVexlMessageForm *CreateMessageFormFor(const QString &Caption, TVexlPanel *Panel, int HelpCtx)
{
    auto *form = new TVexlMessageForm(nullptr, 0);
    form->setObjectName(QStringLiteral("MsgDialog"));
    form->SkipAutoClose = true;
    form->setMinimumWidth(600);
    form->SetColor(clBlack);
    form->Sizeable = false;
    form->setWindowFlags((form->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                         Qt::WindowSystemMenuHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(qFuzzyCompare(ScreenPixelsPerInch, 1.25) ? 15 : 11);
    f.setBold(true);
    form->setFont(f);

    // Title bar in the colours of the current module kind.
    TVexlTitleBar *bar = form->TitleBar();
    bar->SetTag(2);
    bar->SetIconStyle(isVert);
    // Clamped to the range of ModuleDesigns, so an odd option value cannot index past the table;
    // without options the first design is used.
    const int kind = OptionsObject ? qBound(0, OptionsObject->DateSauListe, ModuleKindCount - 1) : 0;
    if (const TDesignObj *look = ModuleDesigns[kind]) {
        if (!look->VTitleFontName.isEmpty())
            bar->FontName = look->VTitleFontName;
        bar->FontSize = look->VTitleFontSIZE;
        bar->FontStyle = look->VTitleFontBold ? TVexlTitleBar::fsBold : 0;
    }
    QWidget *active = QApplication::activeWindow();
    auto *activeForm = qobject_cast<TVexlForm *>(active);
    // An active form tagged 1234 gets a white bar with black text in place of the module's
    // colours; the font chosen above stays.
    if (activeForm && activeForm->Tag() == 1234) {
        bar->SetStartColor(clWhite);
        bar->SetEndColor(clWhite);
        bar->SetTitleColor(clBlack);
    } else if (const TDesignObj *look = ModuleDesigns[kind]) {
        bar->SetStartColor(look->ViewColor);
        bar->SetEndColor(look->ViewColor);
        bar->SetTitleColor(look->VTitleFontColor);
    }

    // Panels.
    auto *bott = new TVexlPanel(form);
    bott->setObjectName(QStringLiteral("BottPanel"));
    bott->SetColor(clPaper);
    form->BottPanel = bott;
    form->WatchMouse(bott); // its double click chooses the bottom font
    auto *msg = new TVexlPanel(bott);
    msg->setObjectName(QStringLiteral("Panel"));
    msg->SetColor(cl3);
    msg->move(0, 0);
    form->MsgPanel = msg;
    form->WatchMouse(msg);
    auto *decor = new TVexlTitleBar(msg);
    decor->setObjectName(QStringLiteral("DecorBar"));
    decor->AllowGrayed = false;
    decor->SetGrayed(false);
    decor->AlignTop = false;
    decor->SetIconStyle(isVert);
    decor->SetCaption(QString());
    decor->SetStartColor(cl3);
    decor->SetEndColor(clPaper);
    auto *btnPanel = new TVexlPanel(bott);
    btnPanel->setObjectName(QStringLiteral("BtnPanel"));
    btnPanel->SetColor(clPaper);
    form->BtnPanel = btnPanel;
    form->WatchMouse(btnPanel);

    // OK and Cancel, OK by default.
    const TMsgDlgBtn set[] = {mbOK, mbCancel};
    int x = DialogMargin;
    for (TMsgDlgBtn b : set) {
        TVexlNiceButton *button = inputButton(btnPanel, b);
        button->setGeometry(x, DialogMargin / 2, 110, 35);
        // Buttons are 110 wide and start 120 apart, which leaves a gap of 10; the button panel's
        // width below counts the same 120 for each.
        x += 120;
        if (b == mbOK) {
            button->setDefault(true);
            button->setFocus();
        }
        if (b == mbCancel)
            button->SetCancel(true);
    }

    // Sizes.
    const int n = int(std::size(set));
    btnPanel->resize(n * 120 + 2 * DialogMargin, 2 * DialogMargin + 30);
    const int panelW = Panel ? Panel->width() : 0, panelH = Panel ? Panel->height() : 0;
    // The widest of the caller's panel with its margins, the button row and the minimum decides,
    // so neither panel nor buttons are cut off.
    const int msgW = qMax(qMax(panelW + 2 * DialogMargin, btnPanel->width()), DialogMinTextWidth);
    const int msgH = qMax(2 * DialogMargin, panelH + 2 * DialogMargin);
    msg->resize(msgW, msgH);
    const int titleH = bar->height();
    form->resize(qMax(form->minimumWidth(), msgW + 2 * DialogMargin), msgH + btnPanel->height() + 2 * DialogMargin + titleH);
    // Read after the resize, because the positions that follow are derived from the area left
    // inside the form.
    const QRect area = form->ClientArea();
    bott->setGeometry(area);
    const int below = bott->height() - msgH;
    // Centred in the strip under the message height: with 60 pixels below and a button panel 50
    // high, it starts 5 pixels down. The message panel is then stretched to the buttons' top.
    btnPanel->move((bott->width() - btnPanel->width()) / 2, msgH + (below - btnPanel->height()) / 2);
    msg->setGeometry(0, 0, bott->width(), btnPanel->y());
    decor->setGeometry(0, msg->height() - 40, msg->width(), 40);

    // The caller's panel.
    if (Panel) {
        Panel->setParent(form);
        Panel->SetColor(clGrid);
        // The button panel's position is relative to the bottom panel, so both offsets are added
        // to get form coordinates.
        const int btnTop = bott->y() + btnPanel->y();
        Panel->move((form->width() - Panel->width()) / 2, btnTop / 2);
        // setParent hides a widget, so it has to be shown again, and raised because it lies over
        // the bottom panel as its sibling.
        Panel->show();
        Panel->raise();
    }
    const QRect screen = screenRect();
    form->move(screen.center() - QPoint(form->width() / 2, form->height() / 2));
    form->SetCaption(Caption);
    // The sign is dropped, and 1 counts as no help context: -5 gives 5, while 1 and -1 give 0.
    const int ctx = qAbs(HelpCtx);
    SetHelpContextOf(form, ctx == 1 ? 0 : ctx);
    return form;
}

bool InputInt64Dialog(const QString &Caption, const QString &Prompt, qint64 &Value, qint64 Min, qint64 Max)
{
    std::unique_ptr<TVexlPanel> panel(inputPanel());
    TVexlActiveLabel *label = promptLabel(panel.get(), Prompt);
    auto *edit = new TVexlActiveEdit(panel.get());
    edit->setObjectName(QStringLiteral("MsgEdit"));
    edit->setGeometry(label->width() + DialogMargin + 5, label->y() - 3, 120, edit->sizeHint().height());
    edit->SetBorderStyle(bsNone);
    edit->setText(QString::number(Value));
    label->SetFocusControl(edit);
    auto holder = std::make_unique<TEditIntegerObj>();
    // The filter is not owned by the edit, so it has to live as long as the edit can receive keys;
    // the clean-up at the end keeps that order.
    edit->installEventFilter(holder.get());
    panel->resize(label->width() + edit->width() + 2 * DialogMargin + 5, label->height() + 2 * DialogMargin);

    std::unique_ptr<TVexlMessageForm> form(CreateMessageFormFor(Caption, panel.release(), 0));
    edit->setFocus();
    bool accepted = false;
    // The same form is run again after a wrong entry, with the typed text still in it, until the
    // value fits or the user gives up. Value is written only on success.
    for (;;) {
        edit->setFocus();
        if (runInputForm(form.get()) != mrOk)
            break;
        bool ok = false;
        const qint64 v = edit->text().trimmed().toLongLong(&ok);
        // Conversion fails for empty text, a decimal separator or a number too large for 64 bits.
        // Both limits are allowed values: with 1 to 10, "10" is taken and "12" brings the error
        // and another round.
        if (ok && v >= Min && v <= Max) {
            Value = v;
            accepted = true;
            break;
        }
        MessageDialog(ctrlText("mlValoareEronata", "Valoare eronata  !"), QString(), mtError, btn(mbOK), mbOK);
    }
    // The edit belongs to the form through its panel, so the filter is detached first, then the
    // form freed, and the filter object last.
    edit->removeEventFilter(holder.get());
    form.reset();
    holder.reset();
    QCoreApplication::processEvents();
    return accepted;
}

bool InputIntegerDialog(const QString &Caption, const QString &Prompt, int &Value, int Min, int Max)
{
    qint64 v = Value;
    const bool ok = InputInt64Dialog(Caption, Prompt, v, Min, Max);
    if (ok)
        Value = int(v);
    return ok;
}

bool InputTextDialog(const QString &Caption, const QString &Prompt, QString &Value, bool Password, bool Base64)
{
    std::unique_ptr<TVexlPanel> panel(inputPanel());
    TVexlActiveLabel *label = promptLabel(panel.get(), Prompt);
    auto *edit = new TVexlActiveEdit(panel.get());
    edit->setObjectName(QStringLiteral("MsgEdit"));
    edit->setGeometry(label->width() + DialogMargin + 5, label->y() - 1, 200, 18);
    edit->SetBorderStyle(bsNone);
    // The prompt turns red while the edit has the focus.
    edit->SetLabelColor(0xFF);
    edit->SetAssocLabel(label);
    if (Password) {
        edit->setEchoMode(QLineEdit::Password);
        // 42 is the character code of the asterisk, shown in place of what is typed.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    // With Base64 the caller's string is encoded while the edit shows plain text: "YWJj" appears
    // as "abc" and is encoded again on OK.
    edit->setText(Base64 ? QString::fromUtf8(QByteArray::fromBase64(Value.toLatin1())) : Value);
    panel->resize(label->width() + edit->width() + 2 * DialogMargin + 5, label->height() + 2 * DialogMargin);

    std::unique_ptr<TVexlMessageForm> form(CreateMessageFormFor(Caption, panel.release(), 0));
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    edit->setFocus();
    const bool accepted = runInputForm(form.get()) == mrOk;
    // The text is read before the form is freed, as the edit goes with it. Any result other than
    // mrOk leaves Value untouched.
    if (accepted)
        Value = Base64 ? QString::fromLatin1(edit->text().toUtf8().toBase64()) : edit->text();
    form.reset();
    QCoreApplication::processEvents();
    return accepted;
}
