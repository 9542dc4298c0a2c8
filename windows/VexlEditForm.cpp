#include "VexlEditForm.h"

#include "DesignMarks.h"
#include "DesignerHooks.h"
#include "FormTemplates.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "MultiForms.h"
#include "RecorderHook.h"
#include "VexlButtons.h"
#include "VexlDBDataView.h"
#include "VexlDBEventProxy.h"
#include "VexlEvents.h"
#include "VexlException.h"
#include "VexlGridServices.h"
#include "VexlMainWnd.h"
#include "VexlMsgHolder.h"
#include "VexlPanels.h"
#include "VexlSmartComp.h"
#include "VexlSqlConnection.h"
#include "VexlTitleBar.h"
#include "WizardReplay.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>

int ParavanCount = 0;

namespace {
const QString ReadyToGo = QStringLiteral("**ReadyToGo");

QRect screenRect()
{
    if (!TVexlMainWnd::ScreenOverride.isEmpty())
        return TVexlMainWnd::ScreenOverride;
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1024, 768);
}

// The calculator strip's collapsed state (a collapsible bar's), or its visibility when it is none.
bool stripHiddenOf(const QWidget *strip)
{
    if (const auto *bar = qobject_cast<const TVexlNetscapeToolbar *>(strip))
        return bar->Hidden();
    return strip->isHidden();
}

void setStripHidden(QWidget *strip, bool hidden)
{
    if (auto *bar = qobject_cast<TVexlNetscapeToolbar *>(strip))
        bar->SetHidden(hidden);
    else
        strip->setHidden(hidden);
}

// The main form's span, or the screen's when there is none.
QRect mainFormRect()
{
    return MainForm ? MainForm->geometry() : screenRect();
}

// The program's short date format in Qt's notation ("dd/mm/yyyy" with "/" as the separator).
QString qtShortDateFormat()
{
    QString f = FormatSettings.ShortDateFormat;
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    f.replace(QLatin1Char('/'), FormatSettings.DateSeparator);
    return f;
}
} // namespace

int WrapStoredFormLeft(int left, int mainLeft, int mainWidth, int screenWidth)
{
    if (mainLeft <= left && left < mainLeft + mainWidth)
        return left;
    if (mainLeft < 0)
        return left + mainLeft;
    if (left < 0)
        return left + screenWidth;
    if (mainLeft < screenWidth)
        return left - screenWidth;
    return left + screenWidth;
}

QPoint KeepFormOnScreen(const QRect &form, int screenHeight, int mainRight)
{
    int top = form.top(), left = form.left();
    if (top + form.height() > screenHeight)
        top = qMax(0, screenHeight - form.height());
    if (left + form.width() > mainRight)
        left = qMax(0, mainRight - form.width());
    return QPoint(left, top);
}

QRect OwnMaximizedBounds(const QRect &owner, bool ownerIsMainWindow, const QRect &screen)
{
    if (ownerIsMainWindow) {
        const int top = owner.top() + 45;
        return QRect(0, top, screen.width(), owner.top() + owner.height() - 22 - top);
    }
    return QRect(0, 0, screen.width(), screen.height());
}

// ---------------------------------------------------------------- main data source

TVexlDBLocalNotPersistentDataSource::TVexlDBLocalNotPersistentDataSource(TVexlDBEditForm *form)
    : TVexlDBNotPersistentDataSource(form)
{
    // The form's handlers are read at each call, so that setting them on the form is enough.
    QPointer<TVexlDBEditForm> f(form);
    OnRecordChanged = [f](TVexlDBDataSource *ds) {
        if (f && f->OnRecordChanged)
            f->OnRecordChanged(ds);
    };
    OnStateChange = [f](TVexlDBDataSource *ds) {
        if (f && f->OnStateChange)
            f->OnStateChange(ds);
    };
    OnDataChange = [f](TVexlDBDataSource *ds, TVexlField *field) {
        if (f && f->OnDataChange)
            f->OnDataChange(ds, field);
    };
    OnUpdateData = [f](TVexlDBDataSource *ds) {
        if (f && f->OnUpdateData)
            f->OnUpdateData(ds);
    };
}

// ---------------------------------------------------------------- form

TVexlDBEditForm::TVexlDBEditForm(QWidget *owner) : TVexlTitleForm(owner)
{
    FMainSource = new TVexlDBLocalNotPersistentDataSource(this);
    FEventProxy = new TNotPersistentEventProxy(this);
    FEventProxy->setObjectName(QStringLiteral("TMP_EventProxy"));
    FMainSource->setObjectName(QStringLiteral("BaseDS"));
    // The form decides when its record is edited: a grid's lookup button does not start an edit.
    FMainSource->AutoEdit = false;
    IsColorForm = true;
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    if (TitleBar()) {
        TitleBar()->SetEditForm(this);
        // Installed again so that the own maximise sees the title bar's double click first.
        TitleBar()->installEventFilter(this);
    }
    HideWiz = true;
    // The record and play panel over the title bar, with its two stop buttons (the wizard drives them).
    RecPanel = new TVexlPanel(this);
    RecPanel->setObjectName(QStringLiteral("RecPanel"));
    RecPanel->hide();
    if (TitleBar())
        RecPanel->setGeometry(TitleBar()->geometry());
    const auto stopButton = [this](const char *name, const char *caption, const char *hint) {
        auto *b = new TVexlTouchButton(RecPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaption(QString::fromLatin1(caption));
        b->setToolTip(QString::fromLatin1(hint));
        b->setFocusPolicy(Qt::NoFocus);
        b->FaraAddWiz = true;
        b->setGeometry(RecPanel->width() - 200, 0, 200, RecPanel->height());
        b->hide();
        return b;
    };
    BRecord = stopButton("BRecord", "STOP RecordMode", "STOP WIZZARD RECORD#< F7 >");
    BWizzard = stopButton("BWizzard", "STOP PlayMode", "STOP WIZZARD PLAY#< F8 >");
    SkipChangeColors = false;
}

TVexlDBEditForm::~TVexlDBEditForm()
{
    WizardFormDestroying(this);
    if (CurrentTitleForm == this)
        CurrentTitleForm = nullptr;
}

void TVexlDBEditForm::Loaded()
{
    TVexlTitleForm::Loaded();
    if (TitleBar() && TitleBar()->IconStyle() == isMain && TitleBar()->height() != 46) {
        TitleBar()->resize(TitleBar()->width(), 46);
        SetVisibleTitleBar(VisibleTitleBar()); // lays the chrome out again
        if (RecPanel)
            RecPanel->setGeometry(TitleBar()->geometry());
    }
    // A resizable form that is no dialog of its own kind gets the calculator strip (collapsed).
    const bool stayOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (!SComp && DynamicWidth() && Sizeable && !stayOnTop && Tag() >= 0 && Tag() != 990 && Tag() != 991)
        if (TFrmSmartComp *strip = AttachSmartComp(this))
            strip->hide(); // only its bar shows, on the form; the rest keeps the calculator's state
}

QRect TVexlDBEditForm::StackCalculatorStrip(QRect area)
{
    if (!SComp || SComp->parentWidget() != this || SComp->isHidden())
        return area;
    SComp->installEventFilter(this); // once: a filter installed again is not doubled
    SComp->setGeometry(area.left(), area.top(), area.width(), SComp->height());
    area.setTop(area.top() + SComp->height());
    return area;
}

TAccellObj *TVexlDBEditForm::AccelObj()
{
    return GetAccelObj(this);
}

IVexlAccelPanel *TVexlDBEditForm::AccelPanel()
{
    return GetAccelPanel(this);
}

bool TVexlDBEditForm::IsAccelPanel()
{
    return ::IsAccelPanel(this);
}

void TVexlDBEditForm::VomitaControale()
{
    WizardVomitaControale(this);
}

void TVexlDBEditForm::RestoreCaption()
{
    WizardRestoreCaption(this);
}

void TVexlDBEditForm::KillWizard()
{
    WizardKillWizard(this);
}

TVexlDBNetState TVexlDBEditForm::NetState() const
{
    const auto *form = dynamic_cast<const IVexlSearchForm *>(FSearchForm.data());
    return form ? form->NetState() : TVexlDBNetState::dsNetInactive;
}

// ---------------------------------------------------------------- layout values

void TVexlDBEditForm::SaveString(const QString &name, const QString &value)
{
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, name, value);
}

void TVexlDBEditForm::SaveInteger(const QString &name, int value, int defValue)
{
    if (defValue == -1 || value != defValue)
        SaveString(name, QString::number(value));
}

void TVexlDBEditForm::SaveBoolean(const QString &name, bool value)
{
    SaveString(name, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TVexlDBEditForm::SaveDate(const QString &name, const QDateTime &value)
{
    SaveString(name, value.date().toString(qtShortDateFormat()));
}

QString TVexlDBEditForm::LoadString(const QString &name, const QString &defVal)
{
    QString value;
    if (CurrentReader)
        CurrentReader->ReadProperty(KeySaveName, name, value);
    return value.isEmpty() ? defVal : value;
}

// A stored value that cannot be read keeps the default: the rest of the layout is still read.
int TVexlDBEditForm::LoadInteger(const QString &name, int defVal)
{
    const QString text = LoadString(name, QString());
    if (text.isEmpty())
        return defVal;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return defVal;
    ++LoadedCount;
    return value;
}

bool TVexlDBEditForm::LoadBoolean(const QString &name, bool defVal)
{
    const QString text = LoadString(name, defVal ? QStringLiteral("-1") : QStringLiteral("0")).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v != 0 : defVal;
}

QDateTime TVexlDBEditForm::LoadDate(const QString &name, const QDateTime &defVal)
{
    const QString text = LoadString(name, defVal.date().toString(qtShortDateFormat()));
    const QDate d = QDate::fromString(text, qtShortDateFormat());
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : defVal;
}

void TVexlDBEditForm::ReadObj(IVexlReader *reader)
{
    if (TestMode || DesignModeActive || SaveName.isEmpty())
        return;
    CurrentReader = reader;
    try {
        ReadMasterObj();
        ReadChild();
    } catch (...) {
        // a layout that cannot be read leaves the form as designed
    }
    CurrentReader = nullptr;
}

void TVexlDBEditForm::WriteObj(IVexlWriter *writer)
{
    if (TestMode || DesignModeActive || SaveName.isEmpty())
        return;
    CurrentWriter = writer;
    try {
        WriteMasterObj();
        WriteChild();
        if (writer)
            writer->Flush();
    } catch (...) {
        // the layout is a convenience: closing goes on
    }
    CurrentWriter = nullptr;
}

void TVexlDBEditForm::ReadLayout()
{
    try {
        TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        ReadObj(TVexlPersistenceConfig::GetReader());
    } catch (...) {
    }
    TVexlPersistenceConfig::ReleaseReader();
}

void TVexlDBEditForm::WriteLayout()
{
    try {
        TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        WriteObj(TVexlPersistenceConfig::GetWriter());
    } catch (...) {
    }
    TVexlPersistenceConfig::ReleaseWriter();
}

void TVexlDBEditForm::ReadMasterObj()
{
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    // The titled base's own tiny minimum counts as none.
    if (minimumWidth() <= 30)
        setMinimumWidth(400);
    if (minimumHeight() <= 10)
        setMinimumHeight(200);
    if (TestMode || DesignModeActive || Tag() == 991)
        return;
    SetOldFrmColor(Color());
    SavedWidth = LoadInteger(QStringLiteral("Width"), width());
    SavedHeight = LoadInteger(QStringLiteral("Height"), height());
    int top = -1000, left = -1000;
    if (DynamicWidth()) {
        resize(LoadInteger(QStringLiteral("Width"), width()), LoadInteger(QStringLiteral("Height"), height()));
        top = LoadInteger(QStringLiteral("Top"), -1000);
        left = LoadInteger(QStringLiteral("Left"), -1000);
        if (ScriptRecording) {
            top = 200;
            left = 0;
        }
        const QRect main = mainFormRect();
        left = WrapStoredFormLeft(left, main.left(), main.width(), screenRect().width());
    }
    if (SComp)
        setStripHidden(SComp, LoadBoolean(QStringLiteral("SComp_Hidden"), stripHiddenOf(SComp)));
    FixedPosition = top != -1000 && left != -1000;
    SetColor(LoadInteger(QStringLiteral("Color"), Color()));
    // The form's left edge never stays off the left of the screen: it goes to the main form's.
    if (DynamicWidth() && FixedPosition)
        move(left < 0 ? mainFormRect().left() : left, top);
    else if (x() < 0)
        move(mainFormRect().left(), y());
}

void TVexlDBEditForm::WriteMasterObj()
{
    if (TestMode || DesignModeActive)
        return;
    if (Sizeable) {
        SaveInteger(QStringLiteral("Width"), width(), -1);
        SaveInteger(QStringLiteral("Height"), height(), -1);
    }
    if (!isModal())
        return;
    if (!ScriptRecording) {
        SaveInteger(QStringLiteral("Top"), y(), -1);
        SaveInteger(QStringLiteral("Left"), x(), -1);
    }
    if (Color() != OldFrmColor())
        SaveInteger(QStringLiteral("Color"), Color(), -1);
    if (SComp)
        SaveBoolean(QStringLiteral("SComp_Hidden"), stripHiddenOf(SComp));
}

// ---------------------------------------------------------------- show, close, maximise

void TVexlDBEditForm::DoShow()
{
    // The whole sequence runs once per form object.
    if (HasBeenShown)
        return;
    EnsureLoaded(); // the calculator strip exists before its state is read
    const QString name = objectName();
    const int cut = name.indexOf(QLatin1Char('_'));
    SelfName = cut >= 0 ? name.left(cut) : name;
    if (SaveName.isEmpty())
        SaveName = SelfName + QLatin1Char('_') + QString::number(Tag());
    KeySaveName = QStringLiteral("Form@") + SaveName;
    const QSize designed = size();
    ReadLayout();
    const QRect main = mainFormRect();
    if (!FixedPosition)
        move((main.left() + main.width() - width()) / 2, int(std::lround(120 * ScreenPixelsPerInch)));
    move(KeepFormOnScreen(geometry(), screenRect().height(), main.left() + main.width()));
    // A place or size saved on a larger or another screen.
    if (FixedPosition || size() != designed)
        KeepWindowOnScreen(this);

    CurrentTitleForm = this;
    if (TestMode)
        TransparentColorValue = 999;
    TVexlTitleForm::DoShow();
    PlaceLabelInfo();
    if (RecPanel) {
        RecPanel->hide();
        RecPanel->lower();
    }
    SetDefaultCursor();
    if (!SkipDesign)
        SkipDesign = MainConnection == nullptr;
    if (!SkipDesign) {
        ApplyDesignRows();
        SkipDesign = true;
    }
    if (TestMode && GenerateMode && RecorderMemo) {
        for (QObject *c : findChildren<QObject *>())
            if (dynamic_cast<IVexlDefNavigatorBar *>(c))
                return; // the navigator's form dumps itself later
        VomitaControale();
    }
    if (TestMode && !Caption().endsWith(ReadyToGo))
        SetCaption(Caption() + ReadyToGo);
    HasBeenShown = true;
}

void TVexlDBEditForm::DoCloseSteps()
{
    if (!SkipDesignSaveOnClose) {
        for (const auto &g : Griduri)
            if (auto *grid = dynamic_cast<IVexlFormGrid *>(g.second.data()))
                grid->StopConfig();
        WriteLayout();
    }
    SkipDesignSaveOnClose = false;
    if (!isModal() && MultiFormItem) {
        // The window of the open-documents list (its search form) learns that the document closed.
        QObject *target = FSearchForm ? static_cast<QObject *>(FSearchForm.data()) : MultiFormItem.data();
        if (auto *item = qobject_cast<TMultiFormsItem *>(MultiFormItem.data()); item && item->Owner() && item->Owner()->SearchForm())
            target = item->Owner()->SearchForm();
        PostVexlMessage(target, WM_VEXL_FORMCLOSED, reinterpret_cast<qintptr>(this));
    }
    NormalRightClick = true;
}

void TVexlDBEditForm::hideEvent(QHideEvent *event)
{
    if (VX_RecordMODE && FindAccelObj(this))
        RestoreCaption(); // ends record mode without saving
    const bool curtain = ParavanFrm;
    TVexlTitleForm::hideEvent(event); // frees the dimming form
    if (curtain && !ParavanFrm)
        --ParavanCount;
}

void TVexlDBEditForm::FormActivated()
{
    CurrentTitleForm = this;
    if (isModal() && FOriginalCurrentView && FSearchForm) {
        if (auto *form = dynamic_cast<IVexlSearchForm *>(FSearchForm.data()))
            form->ReloadModule();
        return;
    }
    if (SkipActivate || isModal())
        return;
    if (auto *item = qobject_cast<TMultiFormsItem *>(MultiFormItem.data()); item && item->Owner())
        item->Owner()->SelectItem(item, false);
}

void TVexlDBEditForm::closeEvent(QCloseEvent *event)
{
    const bool nested = m_closing;
    m_closing = true;
    if (!nested)
        DoCloseSteps();
    TVexlTitleForm::closeEvent(event);
    m_closing = nested;
}

void TVexlDBEditForm::done(int result)
{
    // A dialog that ends with a result closes too, without a close event.
    if (!m_closing && isVisible()) {
        m_closing = true;
        DoCloseSteps();
        TVexlTitleForm::done(result);
        m_closing = false;
        return;
    }
    TVexlTitleForm::done(result);
}

void TVexlDBEditForm::changeEvent(QEvent *event)
{
    TVexlTitleForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivated();
        // The open trace window is opened again once, so that it stands over this form. Not inside the
        // activation: the window going may be the one the activation comes from.
        if (GuiApplication && Tag() != -555 && !MsgHolderActivated && MessageHolderActive) {
            MsgHolderActivated = true;
            QMetaObject::invokeMethod(this, [] { ReopenMsgHolder(); }, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::WindowStateChange)
        FMinimized = isMinimized();
}

void TVexlDBEditForm::ToggleOwnMaximize()
{
    if (FMaximized) {
        setGeometry(BufLeft, BufTop, BufMaxWidth, BufMaxHeight);
        FMaximized = false;
        return;
    }
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    auto *owner = qobject_cast<TVexlMainWnd *>(parentWidget());
    setGeometry(OwnMaximizedBounds(owner ? owner->geometry() : QRect(), owner != nullptr, screenRect()));
    FMaximized = true;
}

bool TVexlDBEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TitleBar() && event->type() == QEvent::MouseButtonDblClick && DynamicWidth()) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && NcHitTest(me->globalPosition().toPoint()) == HTVEXLCAPTION) {
            ToggleOwnMaximize();
            return true;
        }
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

void TVexlDBEditForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (DynamicWidth() && NcHitTest(event->globalPosition().toPoint()) == HTVEXLCAPTION)
        return ToggleOwnMaximize();
    TVexlTitleForm::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------- small services

namespace {
// A button of the navigator bar by its published name (the bar's property), else a child of that name.
QWidget *navigatorButton(QObject *bar, const char *name)
{
    if (auto *b = qobject_cast<QWidget *>(bar->property(name).value<QObject *>()))
        return b;
    return bar->findChild<QWidget *>(QString::fromLatin1(name));
}
} // namespace

bool TVexlDBEditForm::HasBtnAdd() const
{
    try {
        for (QObject *c : findChildren<QObject *>())
            if (dynamic_cast<IVexlDefNavigatorBar *>(c)) {
                if (QWidget *add = navigatorButton(c, "BtnAdd"))
                    return add->isEnabled();
                return true;
            }
    } catch (...) {
    }
    return true;
}

void TVexlDBEditForm::EnableBtnIesire()
{
    if (!ShutdownUnderWay)
        return;
    try {
        for (QObject *c : findChildren<QObject *>())
            if (dynamic_cast<IVexlDefNavigatorBar *>(c)) {
                if (QWidget *exit = navigatorButton(c, "BtnIesire"))
                    exit->setEnabled(true);
                return;
            }
    } catch (...) {
    }
}

void TVexlDBEditForm::HideWizButtons()
{
    HideWiz = true;
    if (BWizzard)
        BWizzard->hide();
    if (BRecord)
        BRecord->hide();
}

void TVexlDBEditForm::ClearGridsSelections()
{
    for (const auto &g : Griduri)
        if (auto *grid = dynamic_cast<IVexlFormGrid *>(g.second.data()))
            grid->ClearSelection();
}
