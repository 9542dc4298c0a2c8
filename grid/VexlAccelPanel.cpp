/*
 * Plays recorded steps by lifting the step's control out of its form into a modal panel and
 * putting it back afterwards. Execute handles plain buttons, tabs and actions at once and sends
 * the rest to runStep, which moves the control, fills in the recorded value and runs exec. After
 * the panel is shown, actOnActivation clicks the control, confirms the step or waits for the user.
 * TStepRun restores parent, layout and handlers on every way out, so it must exist before the
 * control is touched. Many pointers are guarded because the form can close while the panel waits.
 */
#include "VexlAccelPanel.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlEditForm.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// Where a control sat before a step lifted it out: parent, geometry, visibility and its place in the
// parent's layout (the stand-in for its alignment).
class TControlPlace {
public:
    // Has to be built while the control is still in its old place, since everything is read from
    // the current parent. The place kept depends on the layout: index, stretch and alignment for a
    // box, cell and spans for a grid, plain geometry when no layout holds the control.
    explicit TControlPlace(QWidget *control) : m_control(control), m_parent(control->parentWidget())
    {
        m_geometry = control->geometry();
        m_hidden = control->isHidden();
        if (m_parent && m_parent->layout())
            m_layout = layoutOf(m_parent->layout(), control);
        if (auto *box = qobject_cast<QBoxLayout *>(m_layout.data())) {
            m_index = box->indexOf(control);
            m_stretch = box->stretch(m_index);
            m_align = box->itemAt(m_index)->alignment();
        } else if (auto *grid = qobject_cast<QGridLayout *>(m_layout.data())) {
            m_index = grid->indexOf(control);
            grid->getItemPosition(m_index, &m_row, &m_col, &m_rowSpan, &m_colSpan);
            m_align = grid->itemAt(m_index)->alignment();
        } else if (m_layout) {
            m_index = m_layout->indexOf(control);
        }
    }
    // Puts the control back; nothing when it or its parent went meanwhile.
    void Restore()
    {
        if (!m_control || m_restored)
            return;
        m_restored = true;
        m_control->hide();
        // Done even when the old parent is gone, so the control leaves the panel and is not
        // destroyed with it.
        m_control->setParent(m_parent);
        if (!m_parent)
            return;
        // The index is capped at the present count because the layout may have lost items while
        // the step ran; inserting at the count appends.
        if (auto *box = qobject_cast<QBoxLayout *>(m_layout.data()))
            box->insertWidget(std::min(m_index, box->count()), m_control, m_stretch, m_align);
        else if (auto *grid = qobject_cast<QGridLayout *>(m_layout.data()))
            grid->addWidget(m_control, m_row, m_col, m_rowSpan, m_colSpan, m_align);
        else if (m_layout)
            m_layout->addWidget(m_control);
        else
            m_control->setGeometry(m_geometry);
        m_control->setVisible(!m_hidden);
    }
    QWidget *Control() const { return m_control; }

private:
    static QLayout *layoutOf(QLayout *root, QWidget *w)
    {
        // indexOf sees a layout's direct items, so nested layouts are searched one by one.
        if (root->indexOf(w) >= 0)
            return root;
        for (int i = 0; i < root->count(); ++i)
            if (QLayout *inner = root->itemAt(i)->layout())
                if (QLayout *found = layoutOf(inner, w))
                    return found;
        return nullptr;
    }
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_parent;
    QPointer<QLayout> m_layout;
    QRect m_geometry;
    bool m_hidden = false;
    bool m_restored = false;
    int m_index = -1, m_stretch = 0, m_row = 0, m_col = 0, m_rowSpan = 1, m_colSpan = 1;
    Qt::Alignment m_align;
};

bool onDefaultNavigator(const QObject *c)
{
    const QObject *p = c->parent();
    return p && (p->inherits("TVexlDBDefNavigatorToolbar") || dynamic_cast<const IVexlDefNavigatorBar *>(p));
}

// Neither a button nor an action: nothing happens. A disabled button ignores click().
void clickControl(QObject *c)
{
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        b->click();
    else if (auto *a = qobject_cast<QAction *>(c))
        a->trigger();
}

// The caption a check box, radio group or lookup shows.
QString captionOf(const QObject *c)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(c))
        return b->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(c))
        return g->title();
    return QString();
}

QString joined(const QString &caption, const QString &label)
{
    if (label.isEmpty())
        return caption;
    return caption.isEmpty() ? label : caption + QLatin1Char(' ') + label;
}

// A tab step: the page named by the value, found among the page control's parent's components.
void selectPage(QObject *tabs, const QString &pageName)
{
    // The search covers all descendants of the parent, so the name can also match something
    // elsewhere. The index test accepts an object only if it is a page of this very control.
    QObject *owner = tabs->parent();
    if (!owner || pageName.isEmpty())
        return;
    for (QObject *o : owner->findChildren<QObject *>(pageName)) {
        if (auto *ctrl = qobject_cast<TVexlTabCtrl32 *>(tabs)) {
            if (auto *sheet = qobject_cast<TVexlTabSheet *>(o); sheet && ctrl->IndexOfPage(sheet) >= 0) {
                ctrl->SetActivePage(sheet);
                return;
            }
        } else if (auto *tw = qobject_cast<QTabWidget *>(tabs)) {
            if (auto *page = qobject_cast<QWidget *>(o); page && tw->indexOf(page) >= 0) {
                tw->setCurrentWidget(page);
                return;
            }
        }
    }
    // A bare tab bar has no page objects, so here the value is compared with the text on the tabs.
    if (auto *bar = qobject_cast<QTabBar *>(tabs))
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == pageName) {
                bar->setCurrentIndex(i);
                return;
            }
}

void setEditText(QWidget *c, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(c))
        e->setText(text);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(c))
        m->setPlainText(text);
    else if (auto *t = qobject_cast<QTextEdit *>(c))
        t->setPlainText(text);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(c)) {
        // Setting the inner text alone does not update the spin box; interpretText turns it into
        // the value.
        if (auto *inner = s->findChild<QLineEdit *>())
            inner->setText(text);
        s->interpretText();
    }
}

// A data-aware check box writes its field by its own rule (a Boolean, a number, or its checked and
// unchecked texts), so the box takes the state and hands it on. Nothing is written while the record
// does not edit, as for every other field.
void writeCheckBoxField(TVexlDBActiveCheckBox *box, bool on)
{
    TVexlFieldDataLink &link = box->DataLink();
    if (!link.Editing())
        return;
    box->SetChecked(on);
    link.Modified();
    // A refused value resets the link, so no pending change stays behind, and the error goes on to
    // prepareValue, which ends it there.
    try {
        link.UpdateRecord();
    } catch (...) {
        link.Reset();
        throw;
    }
}

// The bound field of a data-aware control, else nullptr.
TVexlField *boundField(QWidget *c)
{
    if (auto *fc = dynamic_cast<TVexlDBFieldControl *>(c))
        return fc->Field();
    return nullptr;
}

QRect screenArea(const QWidget *w)
{
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// Installed on the application while the panel is visible, so it sees a key before the focused
// control does. previewKey decides whether the key belongs to the panel.
class TAccelKeyPreview : public QObject {
public:
    explicit TAccelKeyPreview(TVexlAccelPanelFrm *panel) : QObject(panel), m_panel(panel) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && m_panel->previewKey(watched, static_cast<QKeyEvent *>(event));
    }

private:
    TVexlAccelPanelFrm *m_panel;
};

// Everything a step changes around its control, undone when the step ends, whatever happens.
struct TVexlAccelPanelFrm::TStepRun {
    QPointer<TVexlAccelPanelFrm> Panel; // may go with its form while the step waits
    TControlPlace Place;
    QPointer<TVexlDBLookup> Lookup;
    bool ComeBackReplaced = false;
    QPointer<QWidget> ConfigButton; // a grid's configuration button, moved in with its grid
    QPointer<QWidget> ConfigParent;
    QRect ConfigGeometry;

    // Place reads the control's position here, so the object must be created before the control is
    // hidden or moved.
    TStepRun(TVexlAccelPanelFrm *panel, QWidget *control) : Panel(panel), Place(control) {}
    ~TStepRun()
    {
        if (Lookup && ComeBackReplaced)
            Lookup->OnComeback = OldComeBack;
        Place.Restore();
        // Changing the parent hides a widget, hence the show(). The button goes back to its own
        // former parent, which Place knows nothing about.
        if (ConfigButton && ConfigParent) {
            ConfigButton->setParent(ConfigParent);
            ConfigButton->setGeometry(ConfigGeometry);
            ConfigButton->show();
        }
        // RecObj points at the caller's step and would dangle after the run. The block is skipped
        // when the panel was destroyed during the step.
        if (Panel) {
            Panel->OldComeBack = nullptr;
            Panel->RecObj = nullptr;
            Panel->m_fillControl = nullptr;
        }
    }
    // A copy apart from the panel's own, so the lookup gets its handler back even if the panel no
    // longer exists.
    std::function<void()> OldComeBack;
};

TVexlAccelPanelFrm::TVexlAccelPanelFrm(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("VexlAccelPanelFrm"));
    SetCaption(GridText("mlWizzard", "Wizzard"));
    Sizeable = false;

    Fenta = new QLineEdit(this);
    Fenta->setObjectName(QStringLiteral("Fenta"));
    Fenta->setGeometry(-200, -200, 20, 20); // out of sight, but able to take the focus

    BLabel = new TVexlPanel(this);
    BLabel->setObjectName(QStringLiteral("BLabel"));
    BLabel->SetCaption(GridText("mlRezolvaPasulCurent", "Rezolva pasul curent:"));
    BClose = new TVexlGlassButton(BLabel, mkClose);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaptionVisible(false);
    BClose->setToolTip(GridText("mlIesireEsc", "Iesire#<Esc>"));
    BClose->setFocusPolicy(Qt::NoFocus);
    BClose->OnClick = [this] { done(mrCancel); };

    PData = new TVexlPanel(this);
    PData->setObjectName(QStringLiteral("PData"));
    PData->SetColor(DataColor);
    PData->installEventFilter(this);

    Pbuttons = new QWidget(this);
    Pbuttons->setObjectName(QStringLiteral("Pbuttons"));
    LButtons = new QLabel(GridText("mlApasaEscPentruPasulUrmator", "...apasa ESC pentru pasul urmator..."), Pbuttons);
    LButtons->setAlignment(Qt::AlignCenter);
    BInapoi = new TVexlTouchButton(Pbuttons, mkRetry);
    BInapoi->setObjectName(QStringLiteral("BInapoi"));
    BInapoi->SetCaption(GridText("mlInapoi", "Inapoi"));
    BInapoi->OnClick = [this] { done(mrRetry); };
    BStop = new TVexlTouchButton(Pbuttons, mkCustom);
    BStop->setObjectName(QStringLiteral("BStop"));
    BStop->SetCaption(GridText("mlStop", "Stop"));
    BStop->OnClick = [this] { StopPlay(); };
    BContinua = new TVexlTouchButton(Pbuttons, mkOK);
    BContinua->setObjectName(QStringLiteral("BContinua"));
    BContinua->SetCaption(GridText("mlContinua", "Continua "));
    BContinua->OnClick = [this] { done(mrOk); };
    // A click on these buttons does not take the focus from the control; ActivateNext can still
    // give it to BContinua from code.
    for (TVexlTouchButton *b : {BInapoi, BStop, BContinua})
        b->setFocusPolicy(Qt::NoFocus);

    m_keyPreview = new TAccelKeyPreview(this);
    MsgTimer = new QTimer(this);
    MsgTimer->setObjectName(QStringLiteral("MsgTimer"));
    MsgTimer->setInterval(30);
    connect(MsgTimer, &QTimer::timeout, this, [this] { BlendTick(); });

    resize(MinWidth, MinHeight);
    layoutParts();
}

TVexlAccelPanelFrm::~TVexlAccelPanelFrm()
{
    // Needed when the panel is destroyed while shown: the base class hides the window at a point
    // where this class's hideEvent can no longer run.
    if (m_filtering)
        qApp->removeEventFilter(m_keyPreview);
}

// Adds 30 to the width and 120 to the height for the parts around the control, with the minimum
// size as a floor. A 400 by 100 control asks for at least 430 by 220.
QSize TVexlAccelPanelFrm::PanelSizeFor(const QSize &control)
{
    return {std::max(MinWidth, control.width() + 30), std::max(MinHeight, control.height() + 120)};
}

void TVexlAccelPanelFrm::PaintData(qint32 color)
{
    PData->SetColor(color);
}

void TVexlAccelPanelFrm::ActivateNext()
{
    BContinua->setFocus(Qt::OtherFocusReason);
}

void TVexlAccelPanelFrm::KillWizard()
{
    if (auto *form = qobject_cast<TVexlDBEditForm *>(parentWidget()))
        form->RestoreCaption();
}

// Closes with the same result as BClose, but first lets the edit form restore its caption.
void TVexlAccelPanelFrm::StopPlay()
{
    KillWizard();
    done(mrCancel);
}

void TVexlAccelPanelFrm::pressContinua()
{
    // Moving the focus to the off-screen field makes the step's control lose it, so its focus-out
    // handling runs before the panel closes.
    Fenta->setFocus();
    BContinua->click();
}

void TVexlAccelPanelFrm::layoutParts()
{
    if (!PData)
        return;
    const QRect area = ClientArea();
    const int labelH = 28, buttonsH = 58;
    BLabel->setGeometry(area.left(), area.top(), area.width(), labelH);
    // BClose is a child of BLabel, so these are coordinates within the label and not within the
    // window.
    BClose->setGeometry(area.width() - labelH, 1, labelH - 2, labelH - 2);
    // QRect::bottom is one less than top plus height, hence the + 1.
    Pbuttons->setGeometry(area.left(), area.bottom() + 1 - buttonsH, area.width(), buttonsH);
    PData->setGeometry(area.left(), area.top() + labelH, area.width(), std::max(0, area.height() - labelH - buttonsH));
    const int w = Pbuttons->width();
    LButtons->setGeometry(0, 0, w, 20);
    if (BInapoi->isHidden()) {
        BContinua->setGeometry(2, 22, std::max(0, w - 4), 34);
    } else {
        // BInapoi and BContinua share the width evenly around BStop, with margins of 2 and gaps of
        // 3. For w = 486, half is 200: BInapoi starts at 2, BStop at 205 with width 76, and
        // BContinua at 284.
        const int half = std::max(0, (w - 86) / 2);
        BInapoi->setGeometry(2, 22, half, 34);
        BStop->setGeometry(2 + half + 3, 22, std::max(0, w - 2 * half - 10), 34);
        BContinua->setGeometry(w - 2 - half, 22, half, 34);
    }
    if (m_fillControl)
        m_fillControl->setGeometry(PData->rect());
}

void TVexlAccelPanelFrm::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    layoutParts();
    if (auto *grid = qobject_cast<TVexlDBCustomGrid *>(m_fillControl.data()))
        grid->ExpandToGridWidth();
}

void TVexlAccelPanelFrm::placeWindow()
{
    const QRect screen = screenArea(this);
    const QWidget *main = MainForm;
    const int left = main ? (main->x() + main->width() - width()) / 2 : screen.left() + (screen.width() - width()) / 2;
    move(left, (screen.height() - height()) / 2);
}

// Returns -1 when the user asks to go back a step and 1 in all other cases, including a missing
// control or a recording in progress.
int TVexlAccelPanelFrm::Execute(TRecordObj &step)
{
    if (ScriptRecording || !step.Ctrl)
        return 1;
    QObject *ctrl = step.Ctrl;
    // Such a button is clicked in place, without showing the panel.
    if (step.CtrlType == recButton && (!step.IsValueModify || onDefaultNavigator(ctrl))) {
        clickControl(ctrl);
        return 1;
    }
    if (step.CtrlType == recTab) {
        try {
            // A page that cannot be activated does not stop playback; the step still counts as
            // done.
            selectPage(ctrl, step.Value);
        } catch (...) {
        }
        return 1;
    }
    auto *control = qobject_cast<QWidget *>(ctrl);
    if (!control) {
        // An action has no place to lift it from: it runs at once.
        clickControl(ctrl);
        return 1;
    }
    return runStep(step, control, false, {});
}

// Shows one step in a panel of its own, without the back and stop buttons and without filling in a
// value. The result is 1 whatever the user answers.
int TVexlAccelPanelFrm::ExecuteSingle(TRecordObj &step, const std::function<void(QWidget *)> &onBeforeShow)
{
    auto *control = qobject_cast<QWidget *>(step.Ctrl.data());
    if (ScriptRecording || !control)
        return 1;
    std::unique_ptr<TVexlAccelPanelFrm> panel(new TVexlAccelPanelFrm(control->window()));
    panel->runStep(step, control, true, onBeforeShow);
    return 1;
}

int TVexlAccelPanelFrm::runStep(TRecordObj &step, QWidget *control, bool single,
                                const std::function<void(QWidget *)> &onBeforeShow)
{
    PData->SetColor(DataColor);
    BLabel->SetCaption(GridText("mlRezolvaPasulCurent", "Rezolva pasul curent:"));
    BInapoi->setVisible(!single);
    BStop->setVisible(!single);
    RecObj = &step;
    OldEnabled = control->isEnabled();

    TStepRun run(this, control);
    control->hide();
    control->setParent(PData);
    // A grid shown on its own fills the data area and can be resized with the window; other
    // controls keep their size and are centred.
    const bool fill = single && step.CtrlType == recGrid;
    if (fill) {
        Sizeable = true;
        if (auto *grid = qobject_cast<TVexlDBCustomGrid *>(control); grid && grid->BConfig) {
            run.ConfigButton = grid->BConfig;
            run.ConfigParent = grid->BConfig->parentWidget();
            run.ConfigGeometry = grid->BConfig->geometry();
            // The configuration button may sit outside the grid, so it is moved separately;
            // otherwise it could stay behind in the form.
            grid->BConfig->setParent(PData);
        }
    }
    control->show();

    resize(PanelSizeFor(control->size()));
    // Called directly because Qt postpones the resize event of a hidden window and sends none when
    // the size is unchanged. The placing below needs PData's final size.
    layoutParts();
    if (fill) {
        m_fillControl = control;
        control->setGeometry(PData->rect());
        if (run.ConfigButton) {
            run.ConfigButton->move(1, 1);
            run.ConfigButton->show();
            run.ConfigButton->raise();
        }
    } else {
        // With PData 430 wide and the control 400, x is 15. A control too wide for the area starts
        // at 5 instead of a negative position.
        control->move(std::max(5, (PData->width() - control->width()) / 2), std::max(0, (PData->height() - control->height()) / 2));
    }
    try {
        control->setFocus();
    } catch (...) {
    }

    switch (step.CtrlType) {
    case recLookup: BLabel->SetCaption(joined(captionOf(control), step.sLabel)); break;
    case recCheckbox:
    case recRadio: BLabel->SetCaption(joined(captionOf(control), step.sLabel)); break;
    default:
        if (!step.sLabel.isEmpty())
            BLabel->SetCaption(step.sLabel);
        break;
    }
    if (!single)
        prepareValue(step, control);

    if (auto *lookup = qobject_cast<TVexlDBLookup *>(control); lookup && step.CtrlType == recLookup) {
        run.Lookup = lookup;
        OldComeBack = lookup->OnComeback;
        run.OldComeBack = OldComeBack;
        run.ComeBackReplaced = true;
        const QPointer<TVexlAccelPanelFrm> self = this;
        const std::function<void()> previous = OldComeBack;
        // The lookup's own handler runs first, and the panel then closes as confirmed. That
        // handler may destroy the panel, so self is tested before use.
        lookup->OnComeback = [self, previous] {
            if (previous)
                previous();
            if (self && self->isVisible())
                self->done(mrOk);
        };
    }

    placeWindow();
    if (onBeforeShow)
        onBeforeShow(control);
    const QPointer<TVexlAccelPanelFrm> self = this;
    const int result = exec();
    // exec runs a nested event loop in which the owning form can go away and take the panel with
    // it. No member may be touched after that; run still restores what is left.
    if (!self)
        return 1;
    QApplication::processEvents();
    // BInapoi alone leads to -1; Escape, BStop and BContinua all give 1.
    return !single && result == mrRetry ? -1 : 1;
}

void TVexlAccelPanelFrm::prepareValue(TRecordObj &step, QWidget *control)
{
    if (!step.IsValueDefault)
        return;
    try {
        switch (step.CtrlType) {
        case recLookup: {
            bool ok = false;
            // Text that is not a whole number counts as 0. The field is written in that case too,
            // but the panel keeps its normal colour.
            qint64 code = step.Value.trimmed().toLongLong(&ok);
            if (!ok)
                code = 0;
            if (code != 0)
                PData->SetColor(FilledColor);
            if (auto *lookup = qobject_cast<TVexlDBLookup *>(control))
                if (TVexlField *f = lookup->Field())
                    f->SetValue(code);
            break;
        }
        case recEdit:
        case recCheckbox:
        case recRadio:
        case recCombobox: {
            if (!step.Value.isEmpty())
                PData->SetColor(FilledColor);
            // Tested before the general bound-field case, which would write the text "1" or "0"
            // straight into the field instead of the box's own values.
            if (auto *box = qobject_cast<TVexlDBActiveCheckBox *>(control); box && box->Field()) {
                // The step keeps "1" or "0"; the field takes what the box writes for that state.
                writeCheckBoxField(box, step.Value == QLatin1String("1"));
                break;
            }
            // A bound control is filled through its field and not through its widget; the branches
            // below serve unbound controls.
            if (TVexlField *f = boundField(control)) {
                f->SetAsString(step.Value);
                break;
            }
            if (step.CtrlType == recEdit) {
                setEditText(control, step.Value);
            } else if (step.CtrlType == recCheckbox) {
                const bool on = step.Value == QLatin1String("1");
                if (auto *box = qobject_cast<TVexlCustomCheckBox *>(control))
                    box->SetChecked(on);
                else if (auto *b = qobject_cast<QAbstractButton *>(control))
                    b->setChecked(on);
            } else if (auto *group = qobject_cast<TVexlCustomRadioGroup *>(control)) {
                // The value is an item index, and toInt gives 0 for text that is not a number.
                group->SetItemIndex(step.Value.toInt());
            } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
                combo->setCurrentIndex(step.Value.toInt());
            }
            break;
        }
        default: break;
        }
    } catch (...) {
        // A value the control refuses leaves it as it was; the user answers the step.
    }
}

void TVexlAccelPanelFrm::showEvent(QShowEvent *event)
{
    TVexlTitleForm::showEvent(event);
    // The flag pairs each installation with one removal in hideEvent, so keys are watched just
    // while the panel is visible.
    if (!m_filtering) {
        qApp->installEventFilter(m_keyPreview);
        m_filtering = true;
    }
    if (!FaraBlend) {
        Arata = true;
        m_alpha = 0;
        setWindowOpacity(0.0);
        MsgTimer->start();
    }
    m_acted = false;
    // Delayed until the event loop runs again: confirming or clicking inside showEvent would act
    // on a window that is not fully shown yet.
    QTimer::singleShot(0, this, [this] { actOnActivation(); });
}

void TVexlAccelPanelFrm::hideEvent(QHideEvent *event)
{
    MsgTimer->stop();
    if (m_filtering) {
        qApp->removeEventFilter(m_keyPreview);
        m_filtering = false;
    }
    TVexlTitleForm::hideEvent(event);
}

void TVexlAccelPanelFrm::BlendTick()
{
    // The limit keeps the sum within 255. From 0 the steps are 50, 100, 150, 200, 250, 255, so the
    // sixth tick ends the fade.
    if (m_alpha < 206) {
        m_alpha += 50;
    } else {
        m_alpha = 255;
        MsgTimer->stop();
        Arata = false;
    }
    setWindowOpacity(m_alpha / 255.0);
}

// Runs once for each showing of the panel. Types without a case below, such as check boxes and
// grids, wait for the user.
void TVexlAccelPanelFrm::actOnActivation()
{
    if (m_acted || !isVisible() || !RecObj || !RecObj->Ctrl)
        return;
    m_acted = true;
    auto *control = qobject_cast<QWidget *>(RecObj->Ctrl.data());
    if (!control)
        return;
    switch (RecObj->CtrlType) {
    case recButton:
        control->setEnabled(OldEnabled);
        clickControl(control);
        break;
    case recLookup:
        control->setEnabled(OldEnabled);
        // A lookup to be changed is clicked, and its OnComeback later closes the panel. Otherwise
        // the value filled in by prepareValue is confirmed at once.
        if (RecObj->IsValueModify)
            clickControl(control);
        else
            pressContinua();
        break;
    case recEdit:
        control->setEnabled(OldEnabled);
        // A value that is not to be modified is confirmed without waiting; otherwise the user
        // edits it and continues.
        if (!RecObj->IsValueModify)
            pressContinua();
        break;
    default: break;
    }
}

bool TVexlAccelPanelFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PData && event->type() == QEvent::MouseButtonDblClick) {
        pressContinua();
        return true;
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

bool TVexlAccelPanelFrm::previewKey(QObject *watched, QKeyEvent *key)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // Popups and dialogs opened from the step are windows of their own and keep their keys. The
    // application filter also sees events sent to objects that are not widgets, and those pass
    // through.
    if (!isVisible() || !w || w->window() != this)
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        Fenta->setFocus();
        BClose->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is consumed before the control sees it, so it confirms the step even from a
        // multi-line editor.
        pressContinua();
        return true;
    case Qt::Key_F8:
        // F8 with a modifier is left to the control.
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        StopPlay();
        return true;
    default: return false;
    }
}
