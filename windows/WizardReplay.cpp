/*
 * Records how a data-entry form is filled in as a template and plays it back, driven by F7, F8,
 * right clicks and the form's two stop buttons. InstallWizardReplay() puts a filter on the
 * application that finds the form an event belongs to and calls the matching Wizard function. Each
 * form carries a TWizardState child with its template holder and panel, while VX_RecordMODE and
 * VX_PlayMODE on the form tell the current mode. Saving, loading and running the steps is left to
 * the holder, and since those calls can outlast the form, they are made through a shared pointer.
 * Besides this, the code dumps a form's controls as script text in test mode and masks password
 * text in recorded lines.
 */
#include "WizardReplay.h"

#include "FormTemplates.h"
#include "ControlHelpers.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "Recorder.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlEditForm.h"
#include "VexlEvents.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <memory>

TSortedNameList DumpedFormNames;
TSortedNameList DumpedToolbarLines;
// Counts the full dumps skipped because a form of the same name was already written.
int VomitRepeats = 0;
bool VomitNamesOnly = false;
QString VomitNavButtonName;

// Relies on m_items being sorted by this same comparison. lower_bound() gives the first item not
// less than the text, which is either its equal or the place to insert it. With "Abc" in the list,
// "ABC" is refused and the first spelling stays.
bool TSortedNameList::Add(const QString &text)
{
    const auto less = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), text, less);
    if (it != m_items.end() && it->compare(text, Qt::CaseInsensitive) == 0)
        return false;
    m_items.insert(it, text);
    return true;
}

bool TSortedNameList::Contains(const QString &text) const
{
    return m_items.contains(text, Qt::CaseInsensitive);
}

namespace {

// What a form keeps of its wizard: the template holder and the panel, freed with the form.
class TWizardState : public QObject {
    Q_OBJECT
public:
    explicit TWizardState(QWidget *form) : QObject(form) { setObjectName(QStringLiteral("VexlWizardState")); }
    // Shared so that a playback or recording in progress outlives a form that goes meanwhile.
    std::shared_ptr<TAccellObj> Accel;
    // Becomes null by itself when the panel is deleted elsewhere, and GetAccelPanel() then makes a
    // new one.
    QPointer<QObject> Panel;
    // Set at the first activation while visible, so that later ones do not start the playback
    // again.
    bool Activated = false;
    // Set once the stop buttons are connected, because every Show event of the form leads to
    // wireStopButtons() again.
    bool Wired = false;
};

// Searches direct children only, so the state of a form nested inside this one is not mistaken for
// its own. Callers that merely ask pass make as false and leave the form without a state.
TWizardState *stateOf(QWidget *form, bool make)
{
    if (!form)
        return nullptr;
    auto *state = form->findChild<TWizardState *>(QString(), Qt::FindDirectChildrenOnly);
    if (!state && make)
        state = new TWizardState(form);
    return state;
}

// Creates the holder on first use; the result is null only for a null form. Callers keep the
// returned pointer in a local while they load, save or play, because the form and its state may be
// deleted before the call returns.
std::shared_ptr<TAccellObj> accelOf(QWidget *form)
{
    TWizardState *state = stateOf(form, true);
    if (!state)
        return nullptr;
    if (!state->Accel)
        state->Accel = std::make_shared<TAccellObj>(form);
    return state->Accel;
}

bool isNavigatorBar(const QObject *o)
{
    return o && (o->inherits("TVexlDBDefNavigatorToolbar") || dynamic_cast<const IVexlDefNavigatorBar *>(o));
}

// Inner widgets of compound controls (a combo box's line edit, a spin box's editor) are no controls
// of their own for the recorder.
bool isOwnControl(const QWidget *w)
{
    // Qt leaves some inner widgets unnamed and names others with this prefix, such as
    // qt_spinbox_lineedit in a spin box; both sorts are turned down.
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

bool canFocus(const QWidget *w)
{
    return w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisible();
}

QRect screenRect(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The application's focus counts when it lies inside this form. Otherwise the form's own last
// focused child is used, which may be null if nothing in it has had the focus.
QWidget *focusedControl(QWidget *form)
{
    QWidget *f = QApplication::focusWidget();
    if (f && form->isAncestorOf(f))
        return f;
    return form->focusWidget();
}

void setButtonCaption(QAbstractButton *b, const QString &caption)
{
    if (auto *captioned = dynamic_cast<IVexlCaptioned *>(b))
        captioned->SetCaption(caption);
    else
        b->setText(caption);
}

// Does nothing on a form without RecPanel. With a title bar the panel becomes 5 pixels narrower
// than the bar and keeps its height; without one its size is left alone.
void placePanel(TVexlDBEditForm *form, int color, const QString &text)
{
    TVexlPanel *panel = form->RecPanel;
    if (!panel)
        return;
    panel->SetCaption(text);
    panel->SetColor(color);
    if (form->TitleBar())
        panel->resize(form->TitleBar()->width() - 5, panel->height());
    panel->raise();
    panel->show();
}

// The steps may close and free the form, so guard is tested before the form is used again. When
// Load() fails no step runs, yet the caption is still restored, which also clears a VX_PlayMODE
// that was set beforehand to request the playback.
void playBack(TVexlDBEditForm *form)
{
    const QPointer<TVexlDBEditForm> guard = form;
    const std::shared_ptr<TAccellObj> accel = accelOf(form);
    if (accel->Load()) {
        ShowPlayMode(form);
        accel->Execute(form->VX_PlayMODE);
    }
    if (guard)
        WizardRestoreCaption(guard);
}

// The data-entry form of a widget; a key in another window the form owns (a dialog, the wizard
// panel) is not the form's.
TVexlDBEditForm *editFormOf(QObject *o)
{
    // Climbs the parents from the widget itself and stops at the first window, so a form owning
    // that window is not reached.
    for (QWidget *w = qobject_cast<QWidget *>(o); w; w = w->parentWidget()) {
        if (auto *f = qobject_cast<TVexlDBEditForm *>(w))
            return f;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// A click is passed on as the key it stands for, BRecord as F7 and BWizzard as F8, so buttons and
// keys go through the same checks in WizardKeyDown().
void wireStopButtons(TVexlDBEditForm *form)
{
    TWizardState *state = stateOf(form, true);
    if (state->Wired)
        return;
    state->Wired = true;
    const QPointer<TVexlDBEditForm> f = form;
    if (form->BRecord)
        QObject::connect(form->BRecord, &QAbstractButton::clicked, form, [f] {
            if (f)
                WizardKeyDown(f, Qt::Key_F7, Qt::NoModifier);
        });
    if (form->BWizzard)
        QObject::connect(form->BWizzard, &QAbstractButton::clicked, form, [f] {
            if (f)
                WizardKeyDown(f, Qt::Key_F8, Qt::NoModifier);
        });
}

} // namespace

// ---------------------------------------------------------------- holder and panel

TAccellObj *GetAccelObj(QWidget *form) { return accelOf(form).get(); }

// Creates nothing, unlike GetAccelObj(). The pointer still belongs to the form's state, so it must
// not be kept beyond the form.
TAccellObj *FindAccelObj(QWidget *form)
{
    TWizardState *state = stateOf(form, false);
    return state ? state->Accel.get() : nullptr;
}

// Makes the panel on the first call and again if the earlier one has gone. The result is null for
// a null form, when the MakeAccelPanel hook is unset, or when the object does not offer the
// interface.
IVexlAccelPanel *GetAccelPanel(QWidget *form)
{
    TWizardState *state = stateOf(form, true);
    if (!state)
        return nullptr;
    if (!state->Panel && WizardHooks::MakeAccelPanel)
        state->Panel = WizardHooks::MakeAccelPanel(form);
    return dynamic_cast<IVexlAccelPanel *>(state->Panel.data());
}

// Asks without creating anything: a form whose panel was not made yet answers false.
bool IsAccelPanel(QWidget *form)
{
    TWizardState *state = stateOf(form, false);
    const auto *panel = state ? dynamic_cast<IVexlAccelPanel *>(state->Panel.data()) : nullptr;
    return panel && panel->PanelVisible();
}

// ---------------------------------------------------------------- modes

void ShowRecMode(TVexlDBEditForm *form)
{
    const QString name = GetAccelObj(form)->TableName;
    if (form->BRecord) {
        form->BRecord->setToolTip(QStringLiteral("STOP WIZZARD RECORD#< F7 >"));
        setButtonCaption(form->BRecord, QStringLiteral("STOP RecordMode"));
        form->BRecord->show();
    }
    placePanel(form, RecModeColor,
               QStringLiteral("RecordMode: WIZZARD = ") + name + QStringLiteral(";   Inregistreaza controlul cu < F8 >"));
}

void ShowPlayMode(TVexlDBEditForm *form)
{
    // Switched off so that a right press on the panel does not open the translation editor during
    // a playback; see WizardPanelMouseDown().
    TranslationEditMode = false;
    form->VX_PlayMODE = true;
    const QString name = GetAccelObj(form)->TableName;
    // F7 is refused while a template plays, so the button that stands for it goes too.
    if (form->BRecord)
        form->BRecord->hide();
    placePanel(form, PlayModeColor, QStringLiteral("PlayMode: WIZZARD = ") + name);
}

// Leaves both modes at once, whichever was on, and hides the panel. It saves nothing; a caller
// that wants the steps kept calls Save() on the holder first.
void WizardRestoreCaption(TVexlDBEditForm *form)
{
    if (!form)
        return;
    if (form->RecPanel)
        form->RecPanel->hide();
    form->VX_PlayMODE = false;
    form->VX_RecordMODE = false;
}

void WizardKillWizard(TVexlDBEditForm *form)
{
    if (form && form->VX_PlayMODE)
        WizardRestoreCaption(form);
}

// Returns true when the key is used up and must go no further. F7 starts a recording or ends the
// one in progress; F8 records the focused control during a recording and otherwise plays the
// template. While a template plays both keys are passed on, as they are with a modifier held or on
// a form tagged -999999, such as the wizard records editor.
bool WizardKeyDown(TVexlDBEditForm *form, int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!form || form->Tag() == -999999)
        return false;
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QPointer<TVexlDBEditForm> guard = form;
    if (qtKey == Qt::Key_F7) {
        if (form->VX_PlayMODE)
            return false;
        if (!form->VX_RecordMODE) {
            const std::shared_ptr<TAccellObj> accel = accelOf(form);
            const bool on = accel->MakeStruct();
            // The form can be freed while MakeStruct() runs. The key still counts as used, but the
            // form's flags must not be touched any more.
            if (!guard)
                return true;
            form->VX_RecordMODE = on;
        } else {
            TWizardState *state = stateOf(form, false);
            const std::shared_ptr<TAccellObj> accel = state ? state->Accel : nullptr;
            // Recording goes on only when Save() returns mrOk; any other result, or a form without
            // a holder, ends it.
            const bool on = accel && accel->Save() == mrOk;
            if (!guard)
                return true;
            form->VX_RecordMODE = on;
        }
        if (form->VX_RecordMODE)
            ShowRecMode(form);
        else
            WizardRestoreCaption(form);
        return true;
    }
    if (qtKey == Qt::Key_F8) {
        if (form->VX_RecordMODE) {
            const std::shared_ptr<TAccellObj> accel = accelOf(form);
            accel->DoRec(focusedControl(form));
            return true;
        }
        if (form->VX_PlayMODE)
            return false;
        playBack(form);
        return true;
    }
    return false;
}

// Compares in screen coordinates and goes through the list backwards: findChildren() puts a
// container before its contents, so the inner control is met before the one around it. Hidden,
// disabled and unfocusable widgets are passed over. Returns null when nothing suitable lies under
// the point.
QWidget *WizardControlAt(TVexlDBEditForm *form, const QPoint &screenPoint)
{
    const QList<QWidget *> all = form->findChildren<QWidget *>();
    for (int i = all.size() - 1; i >= 0; --i) {
        QWidget *w = all[i];
        if (IsRecorderForm(w) || !isOwnControl(w) || !canFocus(w) || !screenRect(w).contains(screenPoint))
            continue;
        // A radio button stands for its group.
        if (w->inherits("TVexlRadioButton"))
            return w->parentWidget();
        if (isNavigatorBar(w)) {
            // A navigator bar answers with its button under the point, or with itself when the
            // point falls between the buttons.
            const QList<QWidget *> buttons = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (int j = buttons.size() - 1; j >= 0; --j)
                if (isOwnControl(buttons[j]) && canFocus(buttons[j]) && screenRect(buttons[j]).contains(screenPoint))
                    return buttons[j];
        }
        return w;
    }
    return nullptr;
}

// Does for the control under the mouse what F8 does for the focused one, and gives it the focus
// before its step is recorded. Outside a recording the click has no effect here.
void WizardRightClick(TVexlDBEditForm *form, const QPoint &screenPoint)
{
    if (!form || !form->VX_RecordMODE)
        return;
    QWidget *target = WizardControlAt(form, screenPoint);
    if (!target)
        return;
    target->setFocus();
    const std::shared_ptr<TAccellObj> accel = accelOf(form);
    accel->DoRec(target);
}

void WizardFirstActivation(TVexlDBEditForm *form)
{
    TWizardState *state = stateOf(form, true);
    if (!state || state->Activated || !form->isVisible())
        return;
    // Set before playing, because the playback can activate the form again while it is still
    // running.
    state->Activated = true;
    if (form->VX_PlayMODE)
        playBack(form);
}

void WizardPanelMouseDown(QObject *sender, Qt::MouseButton button)
{
    if (TranslationEditMode && button == Qt::RightButton)
        EditControlTranslation(sender);
}

void WizardFormHidden(TVexlDBEditForm *form)
{
    // FindAccelObj() is used so that hiding a form does not create a holder for it.
    if (form && form->VX_RecordMODE && FindAccelObj(form))
        WizardRestoreCaption(form);
}

void WizardFormDestroying(TVexlDBEditForm *form)
{
    TWizardState *state = stateOf(form, false);
    if (!state || !state->Accel)
        return;
    // This copy keeps the holder alive until Save() returns, even if the form's state goes in the
    // meantime. No state is created for a form on its way out, and a null form has already
    // returned above.
    const std::shared_ptr<TAccellObj> accel = state->Accel;
    if (form->VX_RecordMODE)
        accel->Save();
}

// ---------------------------------------------------------------- test-mode dump

namespace {
bool isDumpedKind(const QObject *o)
{
    return qobject_cast<const QListWidget *>(o) || o->inherits("TVexlTreeView") || qobject_cast<const QTreeView *>(o) ||
           qobject_cast<const QLineEdit *>(o) || qobject_cast<const QPlainTextEdit *>(o) ||
           qobject_cast<const QTextEdit *>(o) || o->inherits("TVexlRadioGroup") || qobject_cast<const QComboBox *>(o) ||
           qobject_cast<const QTableWidget *>(o) || o->inherits("TVexlDBGrid") ||
           dynamic_cast<const IVexlFormGrid *>(o) || o->inherits("TVexlActiveCheckBox") || isNavigatorBar(o) ||
           qobject_cast<const QPushButton *>(o);
}
} // namespace

// Writes one Pascal-like procedure per form to the recorder memo, with a Case line for each
// control of a dumped kind, and does so only when TestMode and GenerateMode are both on. Forms are
// told apart by object name. With VomitNamesOnly just the name is written and not remembered, so a
// full dump of the same form remains possible later.
void WizardVomitaControale(TVexlDBEditForm *form)
{
    if (!form || !TestMode || !GenerateMode || !RecorderMemo)
        return;
    const QString name = form->objectName();
    if (VomitNamesOnly) {
        RecorderMemo->AddLine(QStringLiteral("= ") + name);
        return;
    }
    if (!DumpedFormNames.Add(name)) {
        ++VomitRepeats;
        return;
    }
    RecorderMemo->AddLine(QStringLiteral(" "));
    RecorderMemo->AddLine(QStringLiteral("Procedure ") + name + QStringLiteral("(ObjName, Valoare, Obs : String);"));
    RecorderMemo->AddLine(QStringLiteral("Var Obj: OBjects;"));
    RecorderMemo->AddLine(QStringLiteral("begin "));
    RecorderMemo->AddLine(QStringLiteral("  Case ObjName of "));
    QStringList lines;
    for (QObject *o : form->findChildren<QObject *>())
        if (isDumpedKind(o) && !o->objectName().startsWith(QLatin1String("qt_")))
            RecordObjectLine(o, &lines, false);
    // A sorted list keeps one of equal lines.
    lines.sort(Qt::CaseInsensitive);
    // Equal lines are neighbours after the sort. Going from the end means a removal does not shift
    // the lines still to be compared.
    for (int i = lines.size() - 1; i > 0; --i)
        if (lines[i].compare(lines[i - 1], Qt::CaseInsensitive) == 0)
            lines.removeAt(i);
    for (const QString &line : lines)
        RecorderMemo->AddLine(line);
    RecorderMemo->AddLine(QStringLiteral("  end;"));
    RecorderMemo->AddLine(QStringLiteral("  SolveObj(Obj, Obj.ClassName, Valoare, Obs);"));
    RecorderMemo->AddLine(QStringLiteral("end; "));
    for (QObject *o : form->findChildren<QObject *>())
        if (isNavigatorBar(o)) {
            // Built from the bar outwards by putting each parent in front: a bar Nav on Panel1 of
            // Form1 gives ".Form1.Panel1.Nav;". The loop ends after the first navigator bar, so a
            // form adds at most one toolbar line.
            QString path = QLatin1Char('.') + o->objectName() + QLatin1Char(';');
            if (auto *w = qobject_cast<QWidget *>(o))
                for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                    path.prepend(QLatin1Char('.') + p->objectName());
            DumpedToolbarLines.Add(QStringLiteral("    '") + VomitNavButtonName + QStringLiteral("': MyBtn := Aliases.VXL") + path);
            break;
        }
}

// ---------------------------------------------------------------- recorder hooks

namespace {
// The form and line start that RecorderFormLine last gave out. RecorderAppend needs them to find
// the control a line speaks of, so the form line has to be asked for before the line is appended.
QPointer<QWidget> g_lastForm;
QString g_lastFormLine;
} // namespace

// Expects the form line, then the control name, the value and the rest, parted by "', '". If
// edPwd', 'abc', 'x follows the form line, nameEnd is 5, the value runs from 9 up to 12, and the
// result is edPwd', '*****', 'x. Lines of another shape, and those of ordinary edits, come back
// unchanged.
QString MaskRecordedPassword(QWidget *form, const QString &formLine, const QString &line)
{
    if (!form || formLine.isEmpty() || !line.startsWith(formLine))
        return line;
    const QString sep = QStringLiteral("', '");
    const QString rest = line.mid(formLine.size());
    const int nameEnd = rest.indexOf(sep);
    if (nameEnd <= 0)
        return line;
    const QString name = rest.left(nameEnd);
    bool password = false;
    // Any echo mode but Normal counts as a password, so an edit that shows nothing at all is
    // covered too. One such edit is enough when several share the name.
    for (const QLineEdit *e : form->findChildren<QLineEdit *>(name))
        password = password || e->echoMode() != QLineEdit::Normal;
    if (!password)
        return line;
    const int valueStart = nameEnd + sep.size();
    // The last separator is taken as the end, so a value that contains the separator itself is
    // still replaced as a whole.
    const int valueEnd = rest.lastIndexOf(sep);
    if (valueEnd < valueStart)
        return line;
    return formLine + rest.left(valueStart) + QStringLiteral("*****") + rest.mid(valueEnd);
}

void InstallRecorderHooks()
{
    VexlButtonHooks::RecorderFormLine = [](QWidget *form) -> QString {
        if (!RecorderMemo || !form || form->objectName().isEmpty())
            return QString();
        g_lastForm = form;
        g_lastFormLine = RecordExecuteFormLineOfForm(form);
        return g_lastFormLine;
    };
    // A password edit's text never reaches the script.
    VexlButtonHooks::RecorderAppend = [](const QString &line) {
        AppendRecorderLine(MaskRecordedPassword(g_lastForm, g_lastFormLine, line));
    };
    // A titled form's controls write their lines once its first activation ran.
    VexlActiveHooks::FormActivated = [](QWidget *form) {
        // A widget that is not a TVexlForm has no first activation to wait for and may write its
        // lines at once.
        auto *f = qobject_cast<TVexlForm *>(form);
        return !f || f->Activated;
    };
}

void UninstallRecorderHooks()
{
    VexlButtonHooks::RecorderFormLine = nullptr;
    VexlButtonHooks::RecorderAppend = nullptr;
    VexlActiveHooks::FormActivated = nullptr;
    g_lastForm = nullptr;
    g_lastFormLine.clear();
}

// ---------------------------------------------------------------- application filter

namespace {
// Sits on the application and therefore sees events before the objects they are meant for. It
// holds back the F7 and F8 presses that were used and the context menu of a click that records;
// the rest is observed and passed on.
class TWizardAppFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (ke->key() != Qt::Key_F7 && ke->key() != Qt::Key_F8)
                break;
            if (TVexlDBEditForm *form = editFormOf(watched))
                if (WizardKeyDown(form, ke->key(), ke->modifiers()))
                    return true;
            break;
        }
        case QEvent::ContextMenu: {
            // The right press that records a control asks its question before the button comes up, so
            // the control's own menu (an edit's) never opens over the question nor stays after it.
            auto *ce = static_cast<QContextMenuEvent *>(event);
            // A menu opened from the keyboard is not part of a recording click and still comes up.
            if (ce->reason() == QContextMenuEvent::Mouse)
                if (TVexlDBEditForm *form = editFormOf(watched);
                    form && form->VX_RecordMODE && WizardControlAt(form, ce->globalPos())) {
                    ce->accept();
                    return true;
                }
            break;
        }
        case QEvent::Show:
            if (auto *form = qobject_cast<TVexlDBEditForm *>(watched))
                wireStopButtons(form);
            break;
        case QEvent::Hide:
            // A spontaneous hide comes from the window system, for example when the window is
            // minimised, and leaves the recording on.
            if (auto *form = qobject_cast<TVexlDBEditForm *>(watched); form && !event->spontaneous())
                WizardFormHidden(form);
            break;
        case QEvent::WindowActivate:
            if (auto *form = qobject_cast<TVexlDBEditForm *>(watched)) {
                // Several activations may be queued before the first call runs; Activated is
                // checked again in WizardFirstActivation(), so just one of them plays.
                TWizardState *state = stateOf(form, true);
                if (!state->Activated && form->isVisible()) {
                    // Played after the activation is through, not inside it.
                    const QPointer<TVexlDBEditForm> f = form;
                    QMetaObject::invokeMethod(form, [f] { if (f) WizardFirstActivation(f); }, Qt::QueuedConnection);
                }
            }
            break;
        default:
            if (VexlMessageOf(event) == WM_VEXL_RIGHTCLICK)
                if (auto *form = qobject_cast<TVexlDBEditForm *>(watched)) {
                    // WParam and LParam carry the x and y of the click in screen coordinates, as
                    // WizardControlAt() expects them.
                    auto *m = static_cast<TVexlMessageEvent *>(event);
                    WizardRightClick(form, QPoint(int(m->WParam), int(m->LParam)));
                }
            break;
        }
        return false;
    }
};

// Null while no filter is installed, which keeps a repeated InstallWizardReplay() from adding a
// second one.
TWizardAppFilter *g_filter = nullptr;
} // namespace

namespace {
// The shown wizard panel of the data-entry form that plays a template back, from the window of the
// clicked control: the form, or the panel itself while the control stands in it.
QWidget *playbackPanel(QWidget *window)
{
    auto *form = qobject_cast<TVexlDBEditForm *>(window);
    if (!form && window && dynamic_cast<IVexlAccelPanel *>(window) && window->parentWidget())
        form = qobject_cast<TVexlDBEditForm *>(window->parentWidget()->window());
    // IsAccelPanel() is asked first, so GetAccelPanel() below finds an existing, visible panel and
    // does not create one.
    if (!form || !form->VX_PlayMODE || !IsAccelPanel(form))
        return nullptr;
    return dynamic_cast<QWidget *>(GetAccelPanel(form));
}
} // namespace

// The application object should exist by now. Without it the hooks are set but no filter is made,
// and a later call can still add it.
void InstallWizardReplay()
{
    InstallRecorderHooks();
    // Data-aware buttons and lookups colour the panel of a playback around their clicks.
    VexlPlaybackHooks::PlaybackPanel = playbackPanel;
    VexlPlaybackHooks::PaintPanelData = [](QWidget *panel, TColor color) {
        if (auto *p = dynamic_cast<IVexlAccelPanel *>(panel))
            p->PaintData(color);
    };
    VexlPlaybackHooks::ActivatePanelNext = [](QWidget *panel) {
        if (auto *p = dynamic_cast<IVexlAccelPanel *>(panel))
            p->ActivateNext();
    };
    if (!g_filter && qApp) {
        g_filter = new TWizardAppFilter;
        qApp->installEventFilter(g_filter);
    }
}

// May be called without a preceding install or more than once. The filter has no parent, so it is
// deleted here even when the application object has already gone.
void UninstallWizardReplay()
{
    UninstallRecorderHooks();
    VexlPlaybackHooks::PlaybackPanel = nullptr;
    VexlPlaybackHooks::PaintPanelData = nullptr;
    VexlPlaybackHooks::ActivatePanelNext = nullptr;
    if (g_filter) {
        if (qApp)
            qApp->removeEventFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
    }
}

#include "WizardReplay.moc"
