/*
 * Builds the common behaviour of the program's forms in three layers: TVexlForm keeps the lists of
 * controls and buttons, translation and blocking, TVexlPaintedForm adds a hatched background, and
 * TVexlTitleForm adds its own title bar, frame, dragging and maximising. The first show drives the
 * set-up: colours are settled first, then a sweep over the child objects translates them and fills
 * the lists. Enabling, disabling and modal blocking later work on the button list which that sweep
 * made. Filters installed once on the application handle right clicks and Enter for the forms
 * together.
 */
#include "VexlForms.h"

#include "DataSet.h"
#include "Globals.h"
#include "RecorderHook.h"
#include "TextModules.h"
#include "Trace.h"
#include "TranslationStore.h"
#include "UserRights.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlEvents.h"
#include "VexlGridServices.h"
#include "VexlMainWnd.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"
#include "VexlTitleBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QScopedValueRollback>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <cmath>
#include <utility>

// Both pointers turn null by themselves when their form is destroyed, so they are tested before
// use. MainForm is the default owner of title forms, gives maximised forms their size, and is a
// fallback area when a window lies on no known screen.
QPointer<QWidget> MainForm;
QPointer<TVexlTitleForm> CurrentTitleForm;

namespace {
// Marker that DoShow puts at the end of the caption in TestMode. It is cut off again before the
// caption goes to the recorder.
const QString ReadyToGo = QStringLiteral("**ReadyToGo");

// Every right button press in a framework form goes to the active form: message forms and list
// dialogs close on it, every other form gets the framework's right-click message.
class RightClickFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The toolkit gives the focus to the pressed control before any filter sees the press. A right
        // press that a message form or a list dialog answers leaves the focus where it was: the form
        // answers with the control that had it, as the window system there lets a right press be.
        if (event->type() == QEvent::FocusAboutToChange || event->type() == QEvent::FocusIn) {
            // mouseButtons() must equal the right button exactly, so a focus change made while
            // another button is held as well is not recorded.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason &&
                QGuiApplication::mouseButtons() == Qt::RightButton && watched->isWidgetType()) {
                if (event->type() == QEvent::FocusAboutToChange)
                    m_focusBefore = static_cast<QWidget *>(watched);
                else
                    m_focusTaken = static_cast<QWidget *>(watched);
            }
            // Focus events are observed here and passed on; returning true would keep the controls
            // from learning about their focus.
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        // Both records are taken and cleared at this press, whichever button it is, so that a
        // later press cannot restore a focus noted for an earlier one.
        const QPointer<QWidget> before = std::exchange(m_focusBefore, nullptr);
        const QPointer<QWidget> taken = std::exchange(m_focusTaken, nullptr);
        auto *w = qobject_cast<QWidget *>(watched);
        if (me->button() != Qt::RightButton || !w || !qobject_cast<TVexlForm *>(w->window()))
            return false;
        // A press that travels up to the parents is answered once.
        const QPoint global = me->globalPosition().toPoint();
        // The toolkit offers an unhandled press to the parent next, with the same point and
        // timestamp. A press on a label inside a panel comes here for the label and then for the
        // panel; the second is recognised because the panel is an ancestor of the last receiver.
        if (m_lastReceiver && m_lastReceiver != w && w->isAncestorOf(m_lastReceiver) && global == m_lastGlobal &&
            me->timestamp() == m_lastTime)
            return false;
        m_lastReceiver = w;
        m_lastGlobal = global;
        m_lastTime = me->timestamp();
        // The answer comes from the active window, which need not be the window that was pressed.
        QWidget *active = QApplication::activeWindow();
        if (auto *closer = dynamic_cast<IVexlRightClickCloser *>(active)) {
            // A key of 0 means that the form does not close on a right click now; control then
            // falls through to the framework's message below.
            if (const int key = closer->RightClickKey()) {
                // The focus goes back only if the pressed control, or a parent of it, took it and
                // still has it, and the former control is in the active form and can be used.
                // OtherFocusReason keeps this change from being recorded above as a mouse focus.
                // It must come before the Enter is posted, which goes to whichever control has the
                // focus then.
                if (before && taken && taken == QApplication::focusWidget() && (taken == w || taken->isAncestorOf(w)) &&
                    before->window() == active && before->isVisible() && before->isEnabled())
                    before->setFocus(Qt::OtherFocusReason);
                if (w->window() == active)
                    closer->RightPressOnForm();
                if (key == Qt::Key_Return) {
                    PostEnterToForm(active);
                } else {
                    // Other keys go to the form itself, not to its focused control. They are
                    // posted, so the form handles them after this press has been dealt with; the
                    // event queue owns and deletes the events.
                    QCoreApplication::postEvent(active, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
                    QCoreApplication::postEvent(active, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
                }
                // Returning true stops the press here, so the control under the pointer does not
                // react to it as well.
                return true;
            }
        }
        // The pointer's own screen point: the receivers find the control under it by the controls'
        // screen rectangles, which the toolkit gives in the same desktop coordinates wherever the main
        // window stands (also maximised at the screen's left edge), so no shift is ever needed.
        if (active)
            PostVexlMessage(active, WM_VEXL_RIGHTCLICK, global.x(), global.y());
        else
            QApplication::beep();
        // The press goes on to the control, which can still react to it in its own way; the posted
        // message arrives later.
        return false;
    }

private:
    QPointer<QWidget> m_focusBefore; // the focus that a right press took away, and where it went
    QPointer<QWidget> m_focusTaken;
    // Receiver, point and timestamp together identify the press answered last.
    QPointer<QWidget> m_lastReceiver;
    QPoint m_lastGlobal;
    quint64 m_lastTime = 0;
};

// The static pointer keeps it to one filter however many forms are made; a second one would answer
// the same press twice. Without an application object nothing is installed, and the next call
// tries again. The application owns the filter.
void installRightClickFilter()
{
    static RightClickFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new RightClickFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

// Enter presses the focused button, else the button a form makes its default (setDefault), else
// none. The toolkit would make every push button of a dialog stand in as its default: the first one
// in the tab order when the dialog shows, or the last one that had the focus. The framework's own
// buttons are built without that; the plain push buttons of a framework form lose it here.
bool standsInAsDefault(const QPushButton *b)
{
    // A button the form made its default by setDefault is left out, so that it goes on answering
    // Enter. A null button gives false, which the callers rely on after their casts.
    return b && !b->isDefault() && b->autoDefault() && qobject_cast<const TVexlForm *>(b->window());
}

// findChildren also reaches into other windows that have this form as their parent; the window()
// test leaves their buttons to them.
void stopAutoDefaults(QWidget *form)
{
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (b->window() == form && standsInAsDefault(b))
            b->setAutoDefault(false);
}

// Accepts Return without modifiers, and Enter without modifiers or with the keypad modifier, which
// the numeric pad's Enter carries. Shift+Enter or Ctrl+Return are no plain Enter and stay with the
// control.
bool isEnterKey(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() == Qt::NoModifier || (e->modifiers() == Qt::KeypadModifier && e->key() == Qt::Key_Enter));
}

// A push button made after its form showed loses it before its first focus. A plain push button
// that the key reaches (it has the focus, or the key was posted to it) is pressed by its Enter, as
// the framework's buttons are: without the stand-in the toolkit would pass the key on to the form.
class AutoDefaultFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto *b = qobject_cast<QPushButton *>(watched); standsInAsDefault(b))
                b->setAutoDefault(false);
        } else if (event->type() == QEvent::KeyPress) {
            auto *b = qobject_cast<QPushButton *>(watched);
            // Default and auto-default buttons are left to the toolkit, and buttons derived from
            // TVexlPushButtonBase are not handled here either, so one Enter does not press a
            // button twice. The button must also be visible and enabled, as a key can be posted to
            // one that is not.
            if (b && !b->autoDefault() && !b->isDefault() && !qobject_cast<TVexlPushButtonBase *>(b) &&
                isEnterKey(static_cast<QKeyEvent *>(event)) && qobject_cast<TVexlForm *>(b->window()) &&
                b->isVisible() && b->isEnabled()) {
                b->click();
                // The key is used up; passed on, it could reach the form and press its default
                // button too.
                return true;
            }
        }
        return false;
    }
};

// Works like installRightClickFilter: one filter for the application, owned by it, with a new try
// at the next call if there was no application object yet.
void installAutoDefaultFilter()
{
    static AutoDefaultFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new AutoDefaultFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

// A plain frame is recognised by its exact class, because labels and many other toolkit widgets
// derive from QFrame and would otherwise count as panels.
bool isPanel(const QObject *o)
{
    return qobject_cast<const TVexlPanel *>(o) || qobject_cast<const QGroupBox *>(o) ||
           (o->metaObject() == &QFrame::staticMetaObject);
}

// Falls back to the built-in text when the text module is not there or does not know the name, so
// the navigator bars get a caption in either case.
QString ctrlText(const char *name, const char *fallback)
{
    return MLCtrl32 && MLCtrl32->contains(QLatin1String(name)) ? MLCtrl32->text(QLatin1String(name))
                                                              : QString::fromUtf8(fallback);
}

} // namespace

// The widget's address is stored as a number, so a row says nothing about whether the widget still
// exists; check that before turning the number back into a pointer. A null parent gives 0 and an
// empty name. The field names must match the definitions in InitDesignTables.
void AppendControlsRow(TVexlDataSet *t, QWidget *control, const QString &name, int custom, int visible, QWidget *parent)
{
    t->Append();
    t->FieldByName(QStringLiteral("Control"))->SetValue(qint64(reinterpret_cast<quintptr>(control)));
    t->FieldByName(QStringLiteral("ControlName"))->SetValue(name);
    t->FieldByName(QStringLiteral("Custom"))->SetValue(custom);
    t->FieldByName(QStringLiteral("Visible"))->SetValue(visible);
    t->FieldByName(QStringLiteral("Parent"))->SetValue(qint64(reinterpret_cast<quintptr>(parent)));
    t->FieldByName(QStringLiteral("ParentName"))->SetValue(parent ? parent->objectName() : QString());
    t->Post();
}

// Turns a stored pick list into lines. Line breaks become '|' first, then codes of '#' and up to
// three digits become the character with that number, and at the end each '|' becomes a line
// break. "Da#44 Nu|Poate" gives the digits 44, hence a comma, and so the two lines "Da, Nu" and
// "Poate". A '|' that itself came from a code also ends a line.
QString DecodePickListCodes(const QString &source)
{
    QString text = source;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|'));
    int i = text.indexOf(QLatin1Char('#'));
    while (i >= 0) {
        QString digits;
        for (int j = i + 1; j < text.size() - 1 && digits.size() < 3 && text[j].isDigit(); ++j)
            digits += text[j];
        bool ok = false;
        const int code = digits.toInt(&ok);
        if (digits.isEmpty() || !ok) {
            // A '#' without digits after it is dropped. The search goes on at the same index,
            // where the next character now stands.
            text.remove(i, 1);
            i = text.indexOf(QLatin1Char('#'), i);
        } else {
            text.replace(QLatin1Char('#') + digits, QString(QChar(code)));
            // The search resumes after the new character, so a '#' produced by code 35 at this
            // place is not read as the start of another code.
            i = text.indexOf(QLatin1Char('#'), i + 1);
        }
    }
    return text.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

// ---------------------------------------------------------------- TVexlForm

TVexlForm::TVexlForm(QWidget *owner) : QDialog(owner)
{
    // The tables and the button list must exist before the first show, since GetButtons writes to
    // them and gives up without a button list.
    InitDesignTables();
    Botoane = std::make_unique<TVexlButtonList>();
    installRightClickFilter();
    installAutoDefaultFilter();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The last control focused in this form is remembered for holdButtons, which needs it when the
    // form has no focus widget at that moment.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && now->window() == this)
            m_lastFocus = now;
        // The focus came in from outside: the form (also one shown inside another) comes to the front.
        const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
        // Moves of the focus within the form do not raise it again; only an entry from outside
        // does.
        if (inside(now) && !inside(old))
            CMEnter();
    });
}

void TVexlForm::CMEnter()
{
    raise();
}

TVexlForm::~TVexlForm()
{
    // What the form's controls signal while they are taken down (an edit's focus leaving it, a list's
    // selection emptied) no longer reaches the form: its own parts are already gone.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // The rights status labels of the main window no longer speak of this form's options.
    try {
        // Setting a property by name may fail, and an exception leaving a destructor would end the
        // program, so failures here are swallowed.
        if (RightsModuleLabel)
            SetNamedProperty(RightsModuleLabel, "text", QString());
        if (RightsOptionLabel)
            SetNamedProperty(RightsOptionLabel, "text", QStringLiteral("Optiuni pe module"));
    } catch (...) {
    }
    // If SComp is a child of the form the toolkit deletes it with the form; one with another
    // parent, or none, has to be deleted here.
    if (SComp && SComp->parent() != this)
        delete SComp.data();
}

void TVexlForm::SetColor(TColor value)
{
    FColor = value;
    update();
}

void TVexlForm::InitDesignTables()
{
    // The same columns serve both tables, and AppendControlsRow fills them by these names. Control
    // and Parent are large integers because they hold widget addresses. Of the six tables made
    // below, ParentsTbl and ControlsTbl get these fields and are opened here; the others are just
    // created.
    const QVector<TFieldDef> defs = {
        {QStringLiteral("Control"), TFieldType::LargeInt},      {QStringLiteral("ControlName"), TFieldType::String, 100},
        {QStringLiteral("Custom"), TFieldType::SmallInt},       {QStringLiteral("Visible"), TFieldType::SmallInt},
        {QStringLiteral("Parent"), TFieldType::LargeInt},       {QStringLiteral("ParentName"), TFieldType::String, 100}};
    DesignTbl = std::make_unique<TVexlMemTable>();
    DesignTblACT = std::make_unique<TVexlMemTable>();
    DesignTblAll = std::make_unique<TVexlMemTable>();
    OrigDesignTbl = std::make_unique<TVexlMemTable>();
    ParentsTbl = std::make_unique<TVexlMemTable>();
    ControlsTbl = std::make_unique<TVexlMemTable>();
    ParentsTbl->FieldDefs = defs;
    ControlsTbl->FieldDefs = defs;
    ParentsTbl->SetIndexFieldNames(QStringLiteral("ControlName"));
    ControlsTbl->SetIndexFieldNames(QStringLiteral("ControlName"));
    ParentsTbl->CreateDataSet();
    ControlsTbl->CreateDataSet();
}

// Runs Loaded once in the life of the form. The flag is set before the call, so a show caused by
// Loaded itself would not start it again.
void TVexlForm::EnsureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Loaded();
}

// Settles the form's colour first, because title bars without an icon style take it as both ends
// of their gradient. The settled colour is also kept in FOldColor, so that one and not the
// designed value is remembered.
void TVexlForm::Loaded()
{
    if (FColor == clBtnFace || FColor == 0x909090)
        FColor = clGray;
    FOldColor = FColor;
    for (TVexlTitleBar *bar : findChildren<TVexlTitleBar *>()) {
        bar->SetGrayed(false);
        bar->SetTitleColor(clWhite);
        if (bar->IconStyle() == isNone) {
            bar->SetStartColor(FColor);
            bar->SetEndColor(FColor);
        }
        if (bar->EndColor() == static_cast<TColor>(0x80000000))
            bar->SetEndColor(0x909090);
    }
}

// Without a calculator strip in SComp the number is dropped silently.
void TVexlForm::AddOperand(double x)
{
    if (auto *strip = dynamic_cast<IVexlCalculatorStrip *>(SComp.data()))
        strip->AddOperand(x);
}

// The argument has no influence here, and the result is null when no child of the form has been
// given the focus.
QWidget *TVexlForm::FirstControl(bool) { return focusWidget(); }

// Switches the buttons directly and leaves the states kept in Botoane alone. As it does not set
// m_settingButtons, a button whose state changes while a modal window blocks the form is taken by
// eventFilter as changed by the program, and its new state is the one given back later.
void TVexlForm::EnableBotoane(bool enabled)
{
    if (SkipBotoane)
        return;
    for (int i = 0; i < Botoane->Count(); ++i)
        if (QAbstractButton *b = Botoane->GetButton(i)) {
            b->setEnabled(enabled);
            b->update();
        }
}

// Gives 1 for a control whose help keyword is "New" and 0 for others, also for null.
int TVexlForm::DesignCustom(const QObject *control) const
{
    return control && HelpKeywordOf(control) == QLatin1String("New") ? 1 : 0;
}

// Sorts a control into the two tables. A tab sheet is listed as a parent only, the form, painted
// panels and tab controls go into both tables, and an ordinary control into ControlsTbl only. The
// form itself is written without a parent, even if it is shown inside another window.
void TVexlForm::ControlToTables(QWidget *control)
{
    // The program has no data-aware text label, the other class kept out of the controls' table.
    const bool tabSheet = qobject_cast<TVexlTabSheet *>(control);
    if (!tabSheet) {
        QWidget *parent = control == this ? nullptr : control->parentWidget();
        AppendControlsRow(ControlsTbl.get(), control, control->objectName(), DesignCustom(control), 1, parent);
    }
    if (control == this || qobject_cast<TVexlPaintedPanel *>(control) || qobject_cast<TVexlTabCtrl32 *>(control) || tabSheet)
        AppendControlsRow(ParentsTbl.get(), control, control->objectName(), DesignCustom(control), 1,
                  control == this ? nullptr : control->parentWidget());
}

// Sweeps the form's objects once: it works while PrimaData is set and clears it at the end, so a
// second call returns at once instead of adding the controls twice. Texts are translated before an
// object is collected. The reader is open during the sweep only.
void TVexlForm::GetButtons()
{
    if (!PrimaData || !Botoane)
        return;
    CurrentReaderT = nullptr;
    // For the language RO, in either letter case, no store is opened; without a reader
    // SolveTraducere leaves the texts as they are.
    if (TranslationActive && CurrentLanguage.compare(QStringLiteral("RO"), Qt::CaseInsensitive) != 0) {
        try {
            TVexlPersistenceTrad::SetPersistencePath(objectName());
            CurrentReaderT = TVexlPersistenceTrad::GetReader();
        } catch (const std::exception &) {
            CurrentReaderT = nullptr; // an unreadable store leaves the texts as designed
        }
    }
    if (TranslationActive)
        SolveTraducere(this);

    const QString name = objectName();
    const int cut = name.indexOf(QLatin1Char('_'));
    // The part of the name before the first underscore is the form's name in the tables:
    // "Clienti_2" is listed as "Clienti", while a name without an underscore is used whole.
    SelfName = cut >= 0 ? name.left(cut) : name;
    AppendControlsRow(ControlsTbl.get(), this, SelfName, 0, 1, nullptr);
    AppendControlsRow(ParentsTbl.get(), this, SelfName, 0, 1, nullptr);

    // The sweep takes QObject and not QWidget, because actions have texts to translate too;
    // collect then skips what is not a widget.
    for (QObject *c : findChildren<QObject *>()) {
        if (TranslationActive)
            SolveTraducere(c);
        collect(c);
    }
    if (CurrentReaderT)
        TVexlPersistenceTrad::ReleaseReader();
    CurrentReaderT = nullptr;
    PrimaData = false;
}

// Files one widget under what it is: tab control, tree, grid, button bar or single button. The
// branches exclude each other and their order counts, since a widget is filed under the first that
// fits.
void TVexlForm::collect(QObject *c)
{
    auto *w = qobject_cast<QWidget *>(c);
    if (!w)
        return;
    const QString n = w->objectName();
    // Unnamed controls cannot be found by name and are not listed. The two names left out are the
    // title bar and info label that TVexlTitleForm makes for itself.
    if (!n.isEmpty() && n != QLatin1String("FmtLabelInfo1") && n != QLatin1String("VexlTitleBar1"))
        ControlToTables(w);
    if (isPanel(w)) {
        if (auto *panel = qobject_cast<TVexlPanel *>(w))
            panel->ParentBackground = false;
        // The form watches its panels for the right click that opens their translation. The filter
        // may stay on outside translation mode, because eventFilter tests TranslationEditMode
        // again.
        w->installEventFilter(this);
    }
    if (w->inherits("TVexlTabCtrl32"))
        Taburi.append({n, w});
    else if (w->inherits("TVexlTreeView"))
        Treeuri.append({n, w});
    else if (auto *grid = dynamic_cast<IVexlFormGrid *>(w)) {
        Griduri.append({n, w});
        if (Sizeable)
            grid->SetEditForm(this);
    } else if (auto *bar = qobject_cast<TVexlBtnToolbar *>(w); bar && !dynamic_cast<IVexlDefNavigatorBar *>(w)) {
        bar->ExportButtons(*Botoane);
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        // Navigator bars keep their buttons' states themselves; button bars exported theirs above.
        bool skip = false;
        // Looks through the parents up to the form, since a button may sit several levels deep
        // inside a bar. Adding it here again would put it in the list twice or take its state away
        // from the navigator.
        for (QWidget *p = w->parentWidget(); p && p != this; p = p->parentWidget())
            skip = skip || dynamic_cast<IVexlDefNavigatorBar *>(p) || qobject_cast<TVexlBtnToolbar *>(p);
        // WA_ForceDisabled tells whether the button itself was disabled. isEnabled() would also be
        // false when just a parent is disabled, and the button would then stay disabled after the
        // parent came back.
        if (!skip)
            Botoane->Add(b, !b->testAttribute(Qt::WA_ForceDisabled));
        if (!skip && !IsColorForm)
            if (auto *fb = qobject_cast<TVexlPushButtonBase *>(b))
                fb->IsColorButton = false;
    }
}

void TVexlForm::RefreshBotoane()
{
    Taburi.clear();
    Treeuri.clear();
    Griduri.clear();
    Botoane = std::make_unique<TVexlButtonList>();
    GetButtons();
    ButtonsRefreshed();
}

// Translates titles, title buttons and pick lists column by column, with keys made of the grid's
// name, the kind of text and the field: column PRET of Grid1 is looked up as "Grid1.Title.PRET".
// The caller must have checked that the object is a grid and that a reader is open. An empty
// answer leaves the title, caption or hint as it is.
void TVexlForm::translateGrid(QObject *object)
{
    auto *grid = dynamic_cast<IVexlFormGrid *>(object);
    const QString name = object->objectName();
    for (int col = 0; col < grid->TranslatableColumnCount(); ++col) {
        const QString field = grid->ColumnFieldName(col);
        if (grid->ColumnTitleControlActive(col)) {
            const QString key = name + QStringLiteral(".Button.") + field;
            const QString caption = CurrentReaderT->ReadValue(key, 1, QString());
            if (!caption.isEmpty())
                grid->SetColumnButtonCaption(col, caption);
            const QString hint = CurrentReaderT->ReadValue(key, 2, QString());
            if (!hint.isEmpty())
                grid->SetColumnButtonHint(col, hint);
        } else {
            const QString title = CurrentReaderT->ReadValue(name + QStringLiteral(".Title.") + field, 1, QString());
            if (!title.isEmpty())
                grid->SetColumnTitleCaption(col, title);
        }
        const QString pick = grid->ColumnPickList(col);
        // Empty lists have nothing to translate, and a list with the [SHOWRECORD] mark is left
        // untouched.
        if (pick.isEmpty() || pick.contains(QLatin1String("[SHOWRECORD]")))
            continue;
        // The present list is the default, so a list without a stored translation still passes
        // through DecodePickListCodes and has its codes turned into characters.
        grid->SetColumnPickList(col, DecodePickListCodes(
                                         CurrentReaderT->ReadValue(name + QStringLiteral(".PickList.") + field, 3, pick)));
    }
}

// Translates one object by its class, with its object name as the key; property 1 is the caption,
// 2 the hint and 3 a list or value. The present text is given as the default, so a missing entry
// changes nothing. Special classes have to be tried before general ones: a check box is also a
// QAbstractButton and would otherwise be handled in the button branch. Without a reader nothing
// happens.
void TVexlForm::SolveTraducere(QObject *c)
{
    IVexlReader *r = CurrentReaderT;
    if (!r || !c)
        return;
    const QString name = c->objectName();
    auto read = [&](const QString &key, int prop, const QString &def) { return r->ReadValue(key, prop, def); };

    if (c == this) {
        SetCaption(read(name, 1, Caption()));
    } else if (auto *dbCombo = qobject_cast<TVexlDBActiveCombo *>(c)) {
        const QString items = read(name + QStringLiteral(".PickList"), 3, dbCombo->OrigItemsText());
        if (!items.contains(QLatin1String("[SHOWRECORD]"))) {
            dbCombo->SetOrigItemsText(QString());
            dbCombo->clear();
            dbCombo->addItems(items.split(QLatin1Char('\n')));
            // The combo rebuilds its shown texts from the new lines and its field's value.
            dbCombo->RefreshFromField();
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        QStringList current;
        for (int i = 0; i < combo->count(); ++i)
            current << combo->itemText(i);
        if (!current.join(QLatin1Char('\n')).contains(QLatin1String("[SHOWRECORD]"))) {
            const QString items = read(name + QStringLiteral(".PickList"), 3, current.join(QLatin1Char('\n')));
            // A new list keeps what the box showed: the typed text, or the line chosen in it.
            const QString shownText = combo->currentText();
            const int shownIndex = combo->currentIndex();
            combo->clear();
            combo->addItems(items.split(QLatin1Char('\n')));
            if (combo->isEditable())
                combo->setEditText(shownText);
            else
                combo->setCurrentIndex(shownIndex < combo->count() ? shownIndex : -1);
        }
        combo->setCurrentText(read(name, 3, combo->currentText()));
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        check->setText(read(name, 1, check->text()));
    } else if (auto *radios = qobject_cast<TVexlCustomRadioGroup *>(c)) {
        radios->SetItems(read(name, 3, radios->Items().join(QLatin1Char('\n'))).split(QLatin1Char('\n')));
    } else if (auto *action = qobject_cast<QAction *>(c)) {
        action->setText(read(name, 1, action->text()));
    } else if (auto *bar = qobject_cast<TVexlTitleBar *>(c)) {
        auto *form = qobject_cast<TVexlTitleForm *>(bar->parentWidget());
        // The bar's text is looked up under the form's name, not the bar's own. A title form's
        // main bar is set through SetCaption, which keeps the window title and the bar the same;
        // other bars get the text directly.
        const QString text = read(objectName(), 1, Caption());
        if (form && form->TitleBar() == bar)
            form->SetCaption(text);
        else
            bar->SetCaption(text);
    } else if (auto *active = qobject_cast<TVexlActiveLabel *>(c)) {
        active->SetCaption(read(name, 1, active->Caption()));
    } else if (auto *info = qobject_cast<TVexlFmtLabel *>(c)) {
        info->SetCaption(read(name, 1, info->text()));
    } else if (auto *label = qobject_cast<QLabel *>(c)) {
        // Plain text keeps the toolkit from taking characters such as '<' in a translation for
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(read(name, 1, label->text()));
    } else if (dynamic_cast<IVexlFormGrid *>(c)) {
        translateGrid(c);
    } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        if (auto *captioned = dynamic_cast<IVexlCaptioned *>(button))
            captioned->SetCaption(read(name, 1, captioned->Caption()));
        else
            button->setText(read(name, 1, button->text()));
        button->setToolTip(read(name, 2, button->toolTip()));
    } else if (auto *nav = dynamic_cast<IVexlDefNavigatorBar *>(c)) {
        // The navigator's texts come from the shared text module and not from the form's own
        // translation store.
        nav->SetDefaultTexts(ctrlText("mlSalvez", "Salve&z"), ctrlText("mlModific", "&Modific"),
                             ctrlText("mlIesire", "I&esire"), ctrlText("mlRenunt", "&Renunt"),
                             ctrlText("mlPrecedentaAltP", "Precedenta#<Alt P>"), ctrlText("mlAdaugaAltA", "Adauga#<Alt A>"),
                             ctrlText("mlUrmatoareaAltU", "Urmatoarea#<Alt U>"));
    } else if (auto *group = qobject_cast<QGroupBox *>(c)) {
        group->setTitle(read(name, 1, group->title()));
    } else if (auto *captioned = dynamic_cast<IVexlCaptioned *>(c); captioned && (qobject_cast<TVexlPanel *>(c) || qobject_cast<TVexlTabSheet *>(c))) {
        captioned->SetCaption(read(name, 1, captioned->Caption()));
    }
}

// Repeats the translation on a form that is already set up, without collecting its controls again
// and without asking for TranslationActive or the language. The texts shown now are the defaults,
// so what the store does not contain stays as it is. If the store cannot be read the form is left
// unchanged.
void TVexlForm::Retranslate()
{
    CurrentReaderT = nullptr;
    try {
        TVexlPersistenceTrad::SetPersistencePath(objectName());
        CurrentReaderT = TVexlPersistenceTrad::GetReader();
    } catch (const std::exception &) {
        return;
    }
    SolveTraducere(this);
    for (QObject *c : findChildren<QObject *>())
        SolveTraducere(c);
    // The pointer is cleared together with the release, so a later SolveTraducere finds no reader
    // and returns instead of using a released one.
    TVexlPersistenceTrad::ReleaseReader();
    CurrentReaderT = nullptr;
}

// Brings the panels' filters in line with TranslationEditMode. Installing a filter that is already
// there does not double it, so repeated calls do no harm.
void TVexlForm::PreparaTrad()
{
    for (QWidget *w : findChildren<QWidget *>())
        if (isPanel(w)) {
            if (TranslationEditMode)
                w->installEventFilter(this);
            else
                w->removeEventFilter(this);
        }
}

bool TVexlForm::eventFilter(QObject *watched, QEvent *event)
{
    // A button the program enables or disables while a modal window holds it keeps that state when it goes.
    if (event->type() == QEvent::EnabledChange && m_buttonsBlocked && !m_settingButtons && Botoane)
        for (int i = 0; i < Botoane->Count(); ++i)
            if (QAbstractButton *b = Botoane->GetButton(i); b && b == watched) {
                Botoane->SetEnabled(i, !b->testAttribute(Qt::WA_ForceDisabled));
                break;
            }
    // The translation hook of the panels: a right click opens the panel's translation entry.
    if (event->type() == QEvent::MouseButtonRelease && TranslationEditMode && isPanel(watched) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        EditControlTranslation(watched);
    return QDialog::eventFilter(watched, event);
}

// Cuts the window down to its border and its visible direct children; the surface between them is
// masked away. Children that are windows are left out, as their geometry is in screen coordinates.
// The mask is worked out at this moment, so a child moved or shown later needs another call.
void TVexlForm::DoTransparent()
{
    QRegion region = QRegion(rect()) - QRegion(contentsRect());
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow())
            region += child->geometry();
    setMask(region);
    IsTransparent = true;
}

void TVexlForm::DoOpac()
{
    if (!IsTransparent)
        return;
    clearMask();
    IsTransparent = false;
}

// Makes the panel at the first call and reuses it after that. The size, the blend and the captured
// background are refreshed at this call only, so a form that is resized afterwards needs a new
// one.
void TVexlForm::CreateTransparentPanel(bool withShow)
{
    if (!BackGroundPanel) {
        BackGroundPanel = new TVexlTransparentPanel(this);
        BackGroundPanel->setObjectName(QStringLiteral("BackGroundPanel"));
        BackGroundPanel->hide();
    }
    BackGroundPanel->setGeometry(rect());
    BackGroundPanel->SetBlendColor(clBlack);
    BackGroundPanel->SetBlendAlpha(150);
    BackGroundPanel->CaptureBackground();
    if (withShow)
        ShowTransparentPanel();
}

void TVexlForm::ShowTransparentPanel()
{
    // CreateTransparentPanel calls back into this method once the panel exists, so the two do not
    // go round in a circle.
    if (!BackGroundPanel)
        return CreateTransparentPanel(true);
    BackGroundPanel->raise();
    BackGroundPanel->show();
}

void TVexlForm::HideTransparentPanel()
{
    if (BackGroundPanel)
        BackGroundPanel->hide();
}

void TVexlForm::BlocDisabledFromButtons()
{
    for (TVexlNiceButton *b : findChildren<TVexlNiceButton *>())
        b->SkipAutoDisableParent();
}

// The controls are collected and translated first, so the caption the recorder gets below is the
// translated one.
void TVexlForm::DoShow()
{
    GetButtons();
    // The endsWith test keeps the marker from being added again when the form is shown a second
    // time.
    if (TestMode && TransparentColorValue != 999 && !Caption().endsWith(ReadyToGo))
        SetCaption(Caption() + ReadyToGo);
    ShowStart = QDateTime::currentDateTime();
    IsTransparent = false;
    if (FTransparentMode)
        DoTransparent();
    raise();
    // While a script is recorded the line is a WaitFor call with the form's alias, object name and
    // caption; otherwise just the caption is noted.
    if (TestMode && RecorderMemo && !VX_SkipWiz) {
        QString caption = Caption();
        if (caption.endsWith(ReadyToGo))
            caption.chop(ReadyToGo.size());
        if (ScriptRecording)
            RecorderMemo->AddLine(QStringLiteral("  WaitFor(") + RecorderAlias(this) + QStringLiteral(",'") + objectName() +
                                  QStringLiteral("', '") + caption + QStringLiteral("');"));
        else
            RecorderMemo->AddLine(caption);
    }
}

void TVexlForm::showEvent(QShowEvent *event)
{
    // Has to come before the dialog's own show handling, so the form is painted with its settled
    // colours from the start.
    EnsureLoaded();
    QDialog::showEvent(event);
    DoShow();
    // After the show's own steps (they may bring in parts of other windows) and before the dialog
    // picks a default of its own, which it does once the show is through.
    if (isWindow())
        stopAutoDefaults(this);
}

void TVexlForm::EnabledChanged(bool enabled)
{
    // While a modal window blocks the form its buttons are held already; they come back when it goes.
    if (!m_buttonsBlocked)
        holdButtons(!enabled);
}

// The buttons are held before the flag and the filters are set, and given back after both are
// gone, so the form's own switching does not count as the program's. If the form is disabled
// during the block, EnabledChanged ignores that, and here the buttons stay held at the end;
// enabling the form later releases them. If it is enabled during the block, the end of the block
// releases them.
void TVexlForm::SetBlockedByModal(bool blocked)
{
    if (blocked == m_buttonsBlocked)
        return;
    // A disabled form holds its buttons already: its own enable gives them back.
    const bool own = isEnabled();
    if (blocked && own)
        holdButtons(true);
    m_buttonsBlocked = blocked;
    for (int i = 0; Botoane && i < Botoane->Count(); ++i)
        if (QAbstractButton *b = Botoane->GetButton(i)) {
            if (blocked)
                b->installEventFilter(this);
            else
                b->removeEventFilter(this);
        }
    if (!blocked && own)
        holdButtons(false);
}

// Holding notes each button's own state in Botoane and disables it; releasing sets the noted
// states again. Holds and releases must alternate: a second hold in a row would note the forced
// disabled state as the button's own, and the buttons would not come back.
void TVexlForm::holdButtons(bool hold)
{
    const bool enabled = !hold;
    QScopedValueRollback<bool> setting(m_settingButtons, true);
    if (!enabled)
        FocusButton = nullptr;
    if (Botoane && Botoane->Count() > 0 && !SkipBotoane) {
        // The focused button has to be found before the loop, because disabling a control moves
        // the focus away from it.
        QWidget *focused = focusWidget() ? focusWidget() : m_lastFocus.data();
        for (int i = 0; i < Botoane->Count(); ++i) {
            QAbstractButton *b = Botoane->GetButton(i);
            if (!b)
                continue;
            try {
                if (!enabled) {
                    Botoane->SetEnabled(i, !b->testAttribute(Qt::WA_ForceDisabled));
                    if (b == focused)
                        FocusButton = b;
                    b->setEnabled(false);
                } else {
                    b->setEnabled(Botoane->GetEnabled(i));
                }
                b->update();
            } catch (...) {
                // one button's trouble must not keep the others in the wrong state
            }
        }
    }
    // The focus returns to the button that had it only if that button came back enabled, can be
    // seen in the form and accepts the focus.
    if (enabled && FocusButton && FocusButton->isEnabled() && FocusButton->isVisibleTo(this) &&
        FocusButton->focusPolicy() != Qt::NoFocus)
        FocusButton->setFocus();
}

void TVexlForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        EnabledChanged(isEnabled());
}

bool TVexlForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && isVisible())
        Activated = true;
    return QDialog::event(event);
}

// Shrinks the frame to the area if it is larger, then shifts it the least distance that puts it
// inside. For an area of 1920 x 1040 at 0,0 and a 400 x 300 frame at 1800,100, the largest left is
// 1919 + 1 - 400 = 1520, so the frame moves to 1520,100. An empty area means that none is known,
// and the frame stays.
QRect KeepRectOnArea(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(area.size());
    const int left = qBound(area.left(), frame.left(), area.right() + 1 - size.width());
    const int top = qBound(area.top(), frame.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

// Picks the area that shares the most surface with the frame; with equal shares the first wins.
// ScreenOverride replaces the platform's screens when it is set. A frame that touches no area
// falls back to the main form, then the override, then the primary screen, and to an empty
// rectangle if there is none.
QRect AvailableScreenArea(const QRect &frame)
{
    const auto overlap = [&](const QRect &r) {
        const QRect common = r.intersected(frame);
        // Computed in 64 bits so the surface of very large rectangles cannot overflow an int.
        return qint64(common.width()) * common.height();
    };
    QList<QRect> areas;
    if (!TVexlMainWnd::ScreenOverride.isEmpty())
        areas << TVexlMainWnd::ScreenOverride;
    else
        for (QScreen *s : QGuiApplication::screens())
            areas << s->availableGeometry();
    QRect best;
    qint64 most = 0;
    for (const QRect &r : areas)
        if (overlap(r) > most) {
            most = overlap(r);
            best = r;
        }
    if (most > 0)
        return best;
    // The main form lies on a screen of the desktop, even one that the platform does not report.
    if (MainForm && MainForm->isWindow() && overlap(MainForm->frameGeometry()) > 0)
        return MainForm->frameGeometry();
    if (!TVexlMainWnd::ScreenOverride.isEmpty())
        return TVexlMainWnd::ScreenOverride;
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}

// A window shown beside an active modal form is tied to it, so that it is kept above that form. A
// window that is already showing is left with the parent it has.
void ShowOverModalForm(QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (window->isHidden() && modal && modal != window) {
        // winId() forces the native window into being; before that windowHandle() can be null and
        // there would be nothing to tie. The parent must be set before the show.
        window->winId();
        if (QWindow *own = window->windowHandle())
            own->setTransientParent(modal->window()->windowHandle());
    }
    window->show();
}

// Moves a window back onto the screen, its frame included. Controls inside another window are left
// alone.
void KeepWindowOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    const QRect inner = window->geometry();
    const QRect frame = window->frameGeometry(); // the inner rectangle until the window has a frame
    const QRect kept = KeepRectOnArea(frame, AvailableScreenArea(frame));
    if (kept == frame)
        return;
    // setGeometry takes the rectangle without the frame, so the frame's widths are taken off
    // again. With a 30 pixel title above the contents, a frame kept at top 0 puts the contents at
    // top 30.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    window->setGeometry(kept.marginsRemoved(margins));
}

// Sends Enter to the control that has the focus in the form, or to the form if there is none. The
// target is chosen now but the key is handled later, so the focus has to be right before the call.
void PostEnterToForm(QWidget *form)
{
    QWidget *target = form->focusWidget() ? form->focusWidget() : form;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
}

// Returns the first usable cancel button, or null. The window() test skips buttons in separate
// windows that merely have the form as a parent, and isVisibleTo skips those hidden within the
// form, for example on a hidden page.
TVexlPushButtonBase *CancelButtonOf(QWidget *form)
{
    for (TVexlPushButtonBase *b : form->findChildren<TVexlPushButtonBase *>())
        if (b->Cancel() && b->window() == form->window() && b->isVisibleTo(form) && b->isEnabled())
            return b;
    return nullptr;
}

void TVexlForm::keyPressEvent(QKeyEvent *event)
{
    // The dialog's own Esc would close any form, also from a key that a browsing grid passes on.
    if (event->key() == Qt::Key_Escape) {
        if (event->modifiers() == Qt::NoModifier) {
            // A cancel button comes before EscapeButton. The event is accepted before the click,
            // because the click runs the button's own actions, which may close the form.
            if (TVexlPushButtonBase *cancel = CancelButtonOf(this)) {
                event->accept();
                cancel->Click();
                return;
            }
            if (EscapeButton && EscapeButton->isVisibleTo(this) && EscapeButton->isEnabled()) {
                event->accept();
                EscapeButton->click();
                return;
            }
        }
        event->ignore(); // a form inside another window leaves it to that window
        return;
    }
    // An Enter that no control took presses the form's default button, if it has one.
    QDialog::keyPressEvent(event);
}

void TVexlForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FColor));
}

// ---------------------------------------------------------------- TVexlPaintedForm

TVexlPaintedForm::TVexlPaintedForm(QWidget *owner) : TVexlForm(owner) {}

// An 8 x 8 chessboard of the colour and white: 0,0 gets the colour as 0 + 0 is even, and 1,0 is
// white. As the side is even, the pattern continues without a seam when the tile is repeated.
QImage TVexlPaintedForm::HatchTile(TColor color)
{
    QImage tile(8, 8, QImage::Format_RGB32);
    const QRgb c = ToQColor(color).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (x + y) % 2 == 0 ? c : qRgb(255, 255, 255));
    return tile;
}

void TVexlPaintedForm::paintEvent(QPaintEvent *event)
{
    if (!MustPaint)
        return TVexlForm::paintEvent(event);
    QPainter p(this);
    // A brush made from an image repeats it over the whole area.
    p.fillRect(rect(), QBrush(HatchTile(Color())));
}

// ---------------------------------------------------------------- TVexlTitleForm

namespace {
// A title form made without an owner belongs to the main form while that is visible; before it
// shows, the new form stands alone.
QWidget *titleFormOwner(QWidget *owner)
{
    if (!owner && MainForm && MainForm->isVisible())
        return MainForm;
    return owner;
}

// Turns a hit code into the edges that move in a resize. Codes that are no edge or corner, such as
// the caption, give no edges.
Qt::Edges edgesOf(int code)
{
    switch (code) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}
} // namespace

TVexlTitleForm::TVexlTitleForm(QWidget *owner) : TVexlPaintedForm(titleFormOwner(owner))
{
    // The system's frame is switched off because the form draws its own frame and title bar and
    // handles moving and sizing itself.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(30, 10);

    FTitleBar = new TVexlTitleBar(this);
    FTitleBar->setObjectName(QStringLiteral("VexlTitleBar1"));
    FTitleBar->SetGrayed(false);
    FTitleBar->SetTitleColor(clWhite);
    // The bar covers the top of the form and gets the mouse there, so the form watches it to start
    // and follow drags.
    FTitleBar->installEventFilter(this);

    FLabelInfo = new TVexlFmtLabel(this);
    FLabelInfo->setObjectName(QStringLiteral("FmtLabelInfo1"));
    const double scale = ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 1.0;
    FLabelInfo->setGeometry(60, int(std::lround(5 * scale)), 100, 18);
    FLabelInfo->setAlignment(Qt::AlignRight | Qt::AlignTop);
    FLabelInfo->Transparent = true;
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    FLabelInfo->setFont(f);
    FLabelInfo->FontColor = clWhite;
    FLabelInfo->SetShadowColor(clBlack);
    // The label lies over the title bar; mouse events have to pass through it or the bar could not
    // be dragged there.
    FLabelInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    // Alt+Space is the window's key wherever the focus stands inside it; a form inside another
    // window leaves it to that window.
    FSystemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    FSystemMenuKey->setContext(Qt::WindowShortcut);
    FSystemMenuKey->setEnabled(isWindow());
    connect(FSystemMenuKey, &QShortcut::activated, this, &TVexlTitleForm::ShowSystemMenu);
    // Comes last because it places the bar and the label made above. During construction
    // metaObject() still names this class, so the exceptions for derived classes in DrawsFrame do
    // not apply yet; the next layout, at a resize for instance, sets the right margins.
    layoutChrome();
}

TVexlTitleForm::~TVexlTitleForm()
{
    // Cleared before the base destructors run, so that nothing they set off can find a
    // half-destroyed form through the global.
    if (CurrentTitleForm == this)
        CurrentTitleForm = nullptr;
    FCustomizers.RemoveAll(true);
}

void TVexlTitleForm::Loaded()
{
    TVexlPaintedForm::Loaded();
    if (Color() == clDefault || Color() == clBtnFace) {
        SetColor(0x909090);
        // The colour a reset goes back to is the one the form shows, not the undefined default.
        SetOldFrmColor(Color());
    }
}

// The wish is kept in FVisibleTitleBar, which the layout and hit tests ask. The bar's own
// isVisible() would be false as long as the form is not shown.
void TVexlTitleForm::SetVisibleTitleBar(bool value)
{
    FVisibleTitleBar = value;
    if (FTitleBar)
        FTitleBar->setVisible(value);
    layoutChrome();
}

void TVexlTitleForm::SetVisibleLabelInfo(bool value)
{
    FVisibleLabelInfo = value;
    if (FLabelInfo)
        FLabelInfo->setVisible(value);
}

// The bar's text is the one read back. SetCaption writes the bar as well as the window title, and
// changeEvent copies a title set directly on the window into the bar.
QString TVexlTitleForm::Caption() const
{
    return FTitleBar ? FTitleBar->Caption() : windowTitle();
}

void TVexlTitleForm::SetCaption(const QString &value)
{
    setWindowTitle(value);
    if (FTitleBar)
        FTitleBar->SetCaption(value);
}

// The label is right-aligned to a fixed spot, so a new text with another width means placing it
// again.
void TVexlTitleForm::SetInfo(const QString &text)
{
    if (!FLabelInfo)
        return;
    FLabelInfo->SetCaption(text);
    PlaceLabelInfo();
}

// Creates the customizers registered for the form's class, once. It needs the finished object: in
// the constructor metaObject() would name the base class, which is why the first show or a button
// refresh calls it.
void TVexlTitleForm::AddCustomizers()
{
    if (m_customizersMade)
        return;
    m_customizersMade = true;
    FCustomizers.CreateRegistered(metaObject());
}

void TVexlTitleForm::SetCommonInfo() { CurrentTitleForm = this; }

void TVexlTitleForm::DoMouse(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

// Asked by layoutChrome for the margins and by paintEvent for the drawing, so the space kept free
// and the painted frame agree.
bool TVexlTitleForm::DrawsFrame() const
{
    return Tag() != 1234 && !inherits("TVexlMessageForm") && qstrcmp(metaObject()->className(), "TMessageForm") != 0;
}

// Sets the margins first, since the contents rectangle they leave decides where the bar goes and
// how wide it is; the bar keeps its height.
void TVexlTitleForm::layoutChrome()
{
    // A form maximised at the main form's size keeps its frame in view; the toolkit's own maximised
    // state (no main form) puts the frame beyond the screen's edges.
    const int m = DrawsFrame() && !isMaximized() ? FrameWidth : 0;
    // Margins that are already right are not set again, which spares a needless round of layout
    // events.
    if (contentsMargins() != QMargins(m, m, m, m))
        setContentsMargins(m, m, m, m);
    const QRect cr = contentsRect();
    if (FTitleBar) {
        FTitleBar->setGeometry(cr.left(), cr.top(), cr.width(), FTitleBar->height());
        FTitleBar->setVisible(FVisibleTitleBar);
    }
    PlaceLabelInfo();
}

QRect TVexlTitleForm::ClientArea() const
{
    QRect r = contentsRect();
    // bottom() is the last row of the bar itself, hence the + 1: a bar at top 4 that is 24 high
    // ends at row 27, and the client area starts at 28.
    if (FTitleBar && FVisibleTitleBar)
        r.setTop(FTitleBar->geometry().bottom() + 1);
    return r;
}

void TVexlTitleForm::PlaceLabelInfo()
{
    if (!FLabelInfo)
        return;
    const double scale = ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 1.0;
    // Shrunk before the text is laid out, so the width read below does not carry over from a
    // longer former text.
    FLabelInfo->resize(1, 18);
    FLabelInfo->LayoutText();
    // ScreenPixelsPerInch is used as a scale factor here, with 1.0 in place of a value that is not
    // positive. In a form 400 wide at scale 1 the right edge is 370, so a label 100 wide starts at
    // 270.
    const int right = width() - int(std::lround(30 * scale));
    FLabelInfo->move(right - FLabelInfo->width(), 1);
    FLabelInfo->raise();
}

// Tells what a screen point means for the mouse: an edge or corner to resize by, the caption to
// drag by, or the client area. Edges count only in the margin of a sizeable form that is not
// maximised. The caption is tested last and so wins over an edge. With touch input the caption
// does not drag, unless the Tag is 990. The call also places the info label again.
int TVexlTitleForm::NcHitTest(const QPoint &screenPoint)
{
    int code = HTCLIENT;
    const QPoint local = mapFromGlobal(screenPoint);
    if (Sizeable && !Zoomed() && rect().contains(local) && !contentsRect().contains(local))
        code = ResizeHitTestAt(QRect(mapToGlobal(QPoint(0, 0)), size()), screenPoint);
    if ((!TouchInputActive || Tag() == 990) && FTitleBar && FVisibleTitleBar) {
        // The icon area at the bar's left does not drag.
        const QRect bar = QRect(FTitleBar->mapToGlobal(QPoint(0, 0)), FTitleBar->size()).translated(32, 0);
        if (bar.contains(screenPoint))
            code = HTVEXLCAPTION;
    }
    PlaceLabelInfo();
    return code;
}

// Built at the first use and kept as a child of the form. The object names of the actions are what
// updateSystemMenu looks them up by, so both places must change together.
QMenu *TVexlTitleForm::SystemMenu()
{
    if (FSystemMenu)
        return FSystemMenu;
    FSystemMenu = new QMenu(this);
    FSystemMenu->setObjectName(QStringLiteral("SystemMenu"));
    auto add = [this](const QString &text, const char *name, std::function<void()> run) {
        QAction *a = FSystemMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    add(QStringLiteral("&Restaureaza"), "SysRestore", [this] {
        // A minimised form is first brought back as it was, so a form that is also zoomed stays
        // zoomed. Otherwise the form's own zoom is undone, and showNormal serves when there was
        // none.
        if (isMinimized() || !RestoreFromZoom())
            showNormal();
    });
    add(QStringLiteral("&Muta"), "SysMove", [this] {
        if (windowHandle())
            windowHandle()->startSystemMove();
    });
    add(QStringLiteral("&Dimensioneaza"), "SysSize", [this] {
        if (windowHandle())
            windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    });
    add(QStringLiteral("Mi&nimizeaza"), "SysMinimize", [this] { showMinimized(); });
    add(QStringLiteral("Ma&ximizeaza"), "SysMaximize", [this] { showMaximized(); });
    FSystemMenu->addSeparator();
    // The entry is made disabled, and updateSystemMenu does not change that.
    add(QStringLiteral("&Inchide    ALT+F4"), "SysClose", [this] { close(); })->setEnabled(false);
    return FSystemMenu;
}

void TVexlTitleForm::updateSystemMenu()
{
    QMenu *m = SystemMenu();
    const bool normal = !Zoomed() && !isMinimized();
    // The results of findChild are used without a test, so a missing or renamed action would crash
    // here.
    m->findChild<QAction *>(QStringLiteral("SysRestore"))->setEnabled(!normal);
    m->findChild<QAction *>(QStringLiteral("SysMove"))->setEnabled(normal);
    m->findChild<QAction *>(QStringLiteral("SysSize"))->setEnabled(normal && Sizeable);
    m->findChild<QAction *>(QStringLiteral("SysMaximize"))->setEnabled(!Zoomed());
}

void TVexlTitleForm::ShowSystemMenu()
{
    // The entries depend on the window's state at this moment, so they are set before each
    // opening.
    updateSystemMenu();
    const QPoint at = FTitleBar && FVisibleTitleBar ? FTitleBar->mapToGlobal(QPoint(0, FTitleBar->height()))
                                                    : mapToGlobal(contentsRect().topLeft());
    SystemMenu()->popup(at);
}

void TVexlTitleForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier)
        return ShowSystemMenu();
    TVexlPaintedForm::keyPressEvent(event);
}

// Undoes what applies, in order: the toolkit's minimised or maximised state, then the form's own
// zoom. If neither is there it maximises, and changeEvent then turns that into the form's own zoom
// where a main form exists.
void TVexlTitleForm::ToggleMaximized()
{
    if (isMinimized() || (windowState() & Qt::WindowMaximized))
        showNormal();
    else if (!RestoreFromZoom())
        showMaximized();
}

// A null rectangle means there is no other main form to measure by, and the toolkit's maximised
// state is kept. Otherwise the size is the main form's: on a screen that begins at 1920,0, with a
// main form of 1600 x 900, the result is 1600 x 900 at 1920,0.
QRect TVexlTitleForm::MaximizedBounds() const
{
    QWidget *main = MainForm;
    if (!main || main == this)
        return QRect();
    // A child form is maximised inside its parent; a window on its screen.
    QPoint origin(0, 0);
    if (isWindow())
        if (QScreen *s = screen())
            origin = s->geometry().topLeft();
    return QRect(origin, main->size());
}

// Replaces the toolkit's maximised state by an ordinary window of the main form's size, marked by
// FZoomed.
void TVexlTitleForm::zoomFromMaximized(Qt::WindowStates oldState)
{
    const QRect bounds = MaximizedBounds();
    if (bounds.isNull())
        return;
    // The rectangle to restore is noted only on entering the zoom; maximising a form that is
    // zoomed already would otherwise store the zoomed size. The last normal frame is preferred,
    // because geometry() may already be the maximised one.
    if (!FZoomed)
        m_zoomRestore = m_lastNormal.isValid() && !(oldState & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? m_lastNormal : geometry();
    FZoomed = true;
    // Clearing the state raises another state change; the flag makes changeEvent and
    // noteNormalFrame ignore it.
    m_zoomSwitching = true;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    m_zoomSwitching = false;
    setGeometry(bounds);
    layoutChrome();
    update();
}

bool TVexlTitleForm::RestoreFromZoom()
{
    if (!FZoomed)
        return false;
    // Cleared before the geometry is set, so that noteNormalFrame accepts the restored rectangle
    // as the normal one. The result tells the callers whether there was a zoom to undo.
    FZoomed = false;
    setGeometry(m_zoomRestore);
    layoutChrome();
    update();
    return true;
}

// Returns true when the press belongs to the form's frame or caption, even if no drag starts, so
// the callers do not pass it on as a click.
bool TVexlTitleForm::beginDrag(const QPoint &screenPoint)
{
    const int code = NcHitTest(screenPoint);
    if (code == HTCLIENT)
        return false;
    if (FZoomed) // a maximised form stays where it is
        return true;
    QWindow *handle = windowHandle();
    // The window system is asked to do the move or resize. If it cannot, or on the offscreen
    // platform, m_dragCode stays set and dragTo follows the mouse itself; after a system drag it
    // is 0 and dragTo does nothing.
    const bool systemDone = handle && QGuiApplication::platformName() != QLatin1String("offscreen") &&
                            (code == HTVEXLCAPTION ? handle->startSystemMove() : handle->startSystemResize(edgesOf(code)));
    m_dragCode = systemDone ? 0 : code;
    m_dragStart = screenPoint;
    m_dragGeometry = geometry();
    return true;
}

bool TVexlTitleForm::dragTo(const QPoint &screenPoint)
{
    if (!m_dragCode)
        return false;
    // Distances are measured from the start of the drag and applied to the geometry of that time,
    // so limits reached on the way do not add up to an offset.
    const QPoint d = screenPoint - m_dragStart;
    if (m_dragCode == HTVEXLCAPTION) {
        move(m_dragGeometry.topLeft() + d);
        return true;
    }
    QRect g = m_dragGeometry;
    const Qt::Edges e = edgesOf(m_dragCode);
    if (e & Qt::LeftEdge)
        g.setLeft(qMin(g.left() + d.x(), g.right() - minimumWidth()));
    if (e & Qt::RightEdge)
        g.setRight(g.right() + d.x());
    if (e & Qt::TopEdge)
        g.setTop(qMin(g.top() + d.y(), g.bottom() - minimumHeight()));
    if (e & Qt::BottomEdge)
        g.setBottom(g.bottom() + d.y());
    setGeometry(g);
    return true;
}

void TVexlTitleForm::endDrag() { m_dragCode = 0; }

// Lets the title bar act as the window's caption. Events used for a drag or for maximising return
// true and do not reach the bar; presses outside the caption zone, such as on the icon area, go on
// to it.
bool TVexlTitleForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FTitleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton && NcHitTest(me->globalPosition().toPoint()) == HTVEXLCAPTION) {
                beginDrag(me->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (dragTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragCode) {
                endDrag();
                return true;
            }
            break;
        case QEvent::MouseButtonDblClick: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton && NcHitTest(me->globalPosition().toPoint()) == HTVEXLCAPTION) {
                // The first press of the double click may have started a drag, which has to end
                // before the size changes.
                endDrag();
                ToggleMaximized();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return TVexlPaintedForm::eventFilter(watched, event);
}

void TVexlTitleForm::mousePressEvent(QMouseEvent *event)
{
    // A press on the frame is used up here. DoMouse hears of the other presses, with the point in
    // the form's coordinates.
    if (event->button() == Qt::LeftButton && beginDrag(event->globalPosition().toPoint()))
        return;
    TVexlPaintedForm::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    DoMouse(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TVexlTitleForm::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragTo(event->globalPosition().toPoint()))
        TVexlPaintedForm::mouseMoveEvent(event);
}

void TVexlTitleForm::mouseReleaseEvent(QMouseEvent *event)
{
    endDrag();
    TVexlPaintedForm::mouseReleaseEvent(event);
}

void TVexlTitleForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (NcHitTest(event->globalPosition().toPoint()) == HTVEXLCAPTION)
        return ToggleMaximized();
    TVexlPaintedForm::mouseDoubleClickEvent(event);
}

void TVexlTitleForm::DoShow()
{
    // Read before the base call, because GetButtons clears PrimaData in it. The customizers run
    // after it, when the controls have been collected and translated.
    const bool first = PrimaData;
    TVexlPaintedForm::DoShow();
    if (first) {
        AddCustomizers();
        RunCustomizers();
    }
    CronoStep(Caption());
}

void TVexlTitleForm::ButtonsRefreshed()
{
    AddCustomizers();
    RunCustomizers();
}

void TVexlTitleForm::EnabledChanged(bool enabled)
{
    TVexlPaintedForm::EnabledChanged(enabled);
    // Being disabled and being blocked both give the grey look, so enabling a form behind a modal
    // window does not make it look active.
    ShowDisabledLook(!enabled || m_blockedByModal);
}

void TVexlTitleForm::ShowDisabledLook(bool disabled)
{
    if (FTitleBar)
        FTitleBar->SetGrayed(disabled);
    if (FLabelInfo)
        FLabelInfo->update();
    RunCustomizers();
}

// Follows the modal windows in front of the form. The flag lets a repeated blocked or unblocked
// event pass without effect, so holds and releases of the buttons stay paired.
bool TVexlTitleForm::event(QEvent *event)
{
    const bool r = TVexlPaintedForm::event(event);
    // Blocked forms look disabled until the modal window goes; a form that is really disabled keeps
    // the look it has.
    if (event->type() == QEvent::WindowBlocked && !m_blockedByModal) {
        m_blockedByModal = true;
        SetBlockedByModal(true);
        if (isEnabled())
            ShowDisabledLook(true);
    } else if (event->type() == QEvent::WindowUnblocked && m_blockedByModal) {
        m_blockedByModal = false;
        SetBlockedByModal(false);
        if (isEnabled())
            ShowDisabledLook(false);
    }
    return r;
}

// The ParavanFrm window lives no longer than this form is shown: it is taken down and deleted at
// the hide, so no plain pointer to it should be kept beyond that.
void TVexlTitleForm::hideEvent(QHideEvent *event)
{
    TVexlPaintedForm::hideEvent(event);
    if (ParavanFrm) {
        ParavanFrm->setWindowOpacity(0);
        ParavanFrm->hide();
        delete ParavanFrm.data();
    }
}

void TVexlTitleForm::changeEvent(QEvent *event)
{
    TVexlPaintedForm::changeEvent(event);
    // Moving the form into or out of another window changes whether it is a window itself, and
    // with it the right to Alt+Space.
    if (event->type() == QEvent::ParentChange && FSystemMenuKey)
        FSystemMenuKey->setEnabled(isWindow());
    if (event->type() == QEvent::WindowTitleChange && FTitleBar)
        FTitleBar->SetCaption(windowTitle());
    else if (event->type() == QEvent::WindowStateChange && !m_zoomSwitching) {
        if (windowState() & Qt::WindowMaximized)
            zoomFromMaximized(static_cast<QWindowStateChangeEvent *>(event)->oldState());
        layoutChrome();
    }
}

// Remembers the last ordinary rectangle, the one zoomFromMaximized restores to. Both the widget's
// state and the native window's are asked, since either may be the first to know of a change.
void TVexlTitleForm::noteNormalFrame()
{
    // The window system may report the maximised frame before it reports the state.
    const Qt::WindowStates states = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (FZoomed || m_zoomSwitching || (windowState() & states) || (windowHandle() && (windowHandle()->windowStates() & states)))
        return;
    m_lastNormal = geometry();
}

void TVexlTitleForm::resizeEvent(QResizeEvent *event)
{
    TVexlPaintedForm::resizeEvent(event);
    noteNormalFrame();
    layoutChrome();
}

void TVexlTitleForm::moveEvent(QMoveEvent *event)
{
    TVexlPaintedForm::moveEvent(event);
    noteNormalFrame();
}

void TVexlTitleForm::paintEvent(QPaintEvent *event)
{
    TVexlPaintedForm::paintEvent(event);
    if (!DrawsFrame() || isMinimized() || isMaximized())
        return;
    QPainter p(this);
    const QRect r = rect();
    for (int i = 0; i < FrameWidth; ++i) {
        p.setPen(ToQColor(i == 0 ? 0x404040 : Color()));
        // A one pixel pen draws an outline one pixel larger than the rectangle, hence the extra -
        // 1: in a form 200 wide the first ring is 199 wide and covers pixels 0 to 199. The outer
        // ring is dark, the inner ones have the form's colour.
        p.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
    }
    if (Sizeable) {
        // The sizing grip's mark: a black L in the frame's bottom-right corner, along the client
        // area's outer edge, 34 pixels each way.
        const QRect client = contentsRect();
        // One pixel beyond the client area, so the mark lies in the frame and not over the
        // contents. With the client's last column at 195 the horizontal line runs from 163 to 196,
        // which is 34 pixels with both ends.
        const int right = client.right() + 1, bottom = client.bottom() + 1;
        p.setPen(Qt::black);
        p.drawLine(right - 33, bottom, right, bottom);
        p.drawLine(right, bottom - 33, right, bottom);
    }
}
