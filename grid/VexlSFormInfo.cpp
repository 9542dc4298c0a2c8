// The information panel of the search form (below the list, in which the host writes the details of
// the current record), the title-bar buttons that hand the current record to the host, bar-code
// scanning in the filter row, and the layout keys of the form.
#include "VexlSForm.h"

#include "Desktop.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "UserRights.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlDBColumn.h"
#include "VexlDBSearchGrid.h"
#include "VexlMenuTree.h"
#include "VexlPanels.h"
#include "VexlStringGrid.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {
// The panel's lists are pick-only: typed characters are dropped (arrows and the drop-down still work).
class PickOnlyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key before the list sees it. The letter "a" carries printable
    // text and is dropped, as is the space. An arrow key carries no text, and Enter or Tab carries
    // a control character, so these go through.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(e)->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }
};

// The hourglass for the length of a host call, taken back also when the host fails.
struct WaitCursor {
    // The answer of SetWaitCursor is kept because only an instance that really set the hourglass
    // may take it back. One that got false leaves the cursor to whoever set it earlier.
    bool set = SetWaitCursor();
    ~WaitCursor()
    {
        if (set)
            RestoreCursor();
    }
};

TVexlActiveCheckBox *checkBox(QWidget *parent, const char *name, const char *caption)
{
    auto *c = new TVexlActiveCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setText(QString::fromUtf8(caption));
    // The width is measured from the caption, so the text has to be set first. A caption 40 pixels
    // wide gives a box of 64. layoutInfoPanel relies on this width when it lines the boxes up.
    c->resize(c->fontMetrics().horizontalAdvance(c->text()) + 24, 18);
    return c;
}

// The list starts hidden and appears when its restriction is ticked. The filter is not owned here,
// so the caller must keep it alive as long as the list.
TVexlActiveCombo *pickList(QWidget *parent, const char *name, QObject *filter)
{
    auto *c = new TVexlActiveCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(false);
    c->installEventFilter(filter);
    c->resize(120, 22);
    c->hide();
    return c;
}

QAbstractButton *panelButton(QWidget *parent, const char *name, TVexlButtonKind kind, const char *hint)
{
    auto *b = new TVexlGlassButton(parent, kind);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->resize(26, 26);
    return b;
}

// Turns the program's short date format into Qt's notation, where "mm" means minutes and "MM" the
// month. With "." as separator, "dd/mm/yyyy" becomes "dd.MM.yyyy".
QString dateFormat()
{
    QString f = FormatSettings.ShortDateFormat;
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    f.replace(QLatin1Char('/'), FormatSettings.DateSeparator);
    return f;
}

// The code of the chosen item when its restriction is ticked, else 0.
int restrictionCode(const TVexlActiveCheckBox *only, const TVexlActiveCombo *list)
{
    // A list with nothing chosen has index -1 and counts as no restriction, even when its box is
    // ticked.
    if (!only->Checked() || list->currentIndex() < 0)
        return 0;
    // An item whose data is missing or is no number also gives 0, which callers read as no
    // restriction.
    return list->currentData().toInt();
}
} // namespace

// ---- building

void TVexlSForm::createInfoPanel()
{
    // PTot and PFilter must exist before this runs, as they become the parents of what is built
    // here. The widgets belong to their Qt parents, so nothing has to be deleted by hand.
    Splitter = new TVexlSplitter(PTot);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->SetBottomAligned();
    PInfo = new TVexlPanel(PTot);
    PInfo->setObjectName(QStringLiteral("PInfo"));
    PInfo->resize(PInfo->width(), 100);
    Splitter->Control = PInfo;
    PTopInfo = new TVexlPanel(PInfo);
    PTopInfo->setObjectName(QStringLiteral("PTopInfo"));
    PTopInfo->resize(PTopInfo->width(), 28);
    PDate = new TVexlPanel(PTopInfo);
    PDate->setObjectName(QStringLiteral("PDate"));
    XD = new QDateEdit(PDate);
    XD->setObjectName(QStringLiteral("XD"));
    XD->setDisplayFormat(dateFormat());
    XD->setCalendarPopup(true);
    XD->resize(100, 22);
    Label1 = new QLabel(QStringLiteral("Detaliere: "), PDate);
    Label1->setObjectName(QStringLiteral("Label1"));
    DetaliatStoc = checkBox(PDate, "DetaliatStoc", "Stoc");
    DetaliatRezervari = checkBox(PDate, "DetaliatRezervari", "Rezervari");
    AlteSubunitati = checkBox(PDate, "AlteSubunitati", "Alte subunitati");
    DetaliuPrevizionat = checkBox(PDate, "DetaliuPrevizionat", "Previzionat la data");
    Panel1 = new TVexlPanel(PDate);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label2 = new QLabel(QStringLiteral("Detaliere: "), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    // One filter serves both lists, since it keeps no state. It belongs to the form and so lasts
    // as long as they do.
    auto *pickOnly = new PickOnlyFilter(this);
    CDoarGestiunea = checkBox(Panel1, "CDoarGestiunea", " Doar gestiunea");
    CmbDoarGestiunea = pickList(Panel1, "CmbDoarGestiunea", pickOnly);
    CDoarContul = checkBox(Panel1, "CDoarContul", " Doar contul");
    CmbDoarContul = pickList(Panel1, "CmbDoarContul", pickOnly);
    BPromise = panelButton(PInfo, "BPromise", mkIes, "Stocuri promise");
    BNesosite = panelButton(PInfo, "BNesosite", mkIntr, "Stocuri nesosite");
    bInfoProd = panelButton(PInfo, "bInfoProd", mkAngrenaj, "Info stocuri materiale");
    InfoText = new QTextEdit(PInfo);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setReadOnly(true);
    // The panel is built closed. ShowInfoPanel opens it later, from the SpeedB click or from
    // prepareInfoPanel.
    Splitter->hide();
    PInfo->hide();

    PScanare = new QWidget(PFilter);
    PScanare->setObjectName(QStringLiteral("PScanare"));
    CScanare = checkBox(PScanare, "CScanare", "cod de bare");
    PScanare->hide();

    // The form records these clicks itself, after the current record.
    for (QAbstractButton *b : {SpeedB, EkivB, BObj, BPU, BarhivaDoc})
        if (auto *pb = qobject_cast<TVexlPushButtonBase *>(b))
            pb->FaraAddWiz = true;

    connect(&ShowInfoTimer, &QTimer::timeout, this, [this] { infoTimerTick(); });
    // The panel is laid out before the host is told, so OnResizeInfo finds the final sizes of the
    // panel and its text.
    Splitter->OnMoved = [this] {
        layoutInfoPanel();
        if (TVexlDBDataViewInfo *info = _Info(); info && info->OnResizeInfo)
            info->OnResizeInfo(PInfo);
    };

    // Option changes ask the host again; a detail box passes the state it is about to take.
    connect(XD, &QDateEdit::dateChanged, this, [this] { infoOptionChanged(); });
    CmbDoarGestiunea->OnClick = [this] { infoOptionChanged(); };
    CmbDoarContul->OnClick = [this] { infoOptionChanged(); };
    // The pointers are copied into locals so that each handler captures its own pair by value. The
    // pair list itself is gone once the loop ends.
    for (const auto &restriction : {std::pair{CDoarGestiunea, CmbDoarGestiunea}, std::pair{CDoarContul, CmbDoarContul}}) {
        TVexlActiveCheckBox *only = restriction.first;
        TVexlActiveCombo *list = restriction.second;
        // The order matters: the layout skips hidden controls, so the list must be shown or hidden
        // first. The host is asked last, when GetGestInfoStoc and GetContInfoStoc already give the
        // new restriction.
        const auto changed = [this, only, list] {
            list->setVisible(only->Checked());
            layoutInfoPanel();
            infoOptionChanged();
        };
        only->AfterChange = changed; // the user's click
        only->OnClick = changed;     // the state set by code (the layout)
    }
    // These four boxes use OnChanging, which runs while Checked() still gives the old state.
    // Ticking DetaliatStoc arrives here with next equal to cbChecked, and infoOptionChanged puts
    // that true in place of the box's own false.
    for (TVexlActiveCheckBox *box : {DetaliatStoc, DetaliatRezervari, DetaliuPrevizionat, AlteSubunitati})
        box->OnChanging = [this, box](TCheckBoxState, TCheckBoxState next, bool &) {
            infoOptionChanged(box, next == cbChecked);
        };

    // Without DetaliuPrevizionat the host gets an invalid QDateTime, so it can tell "no date" from
    // a chosen one. A chosen date is passed as the start of that day.
    OnClick(BPromise, [this] {
        TVexlDBDataViewInfo *info = _Info();
        if (info && info->OnShowInfoPromise)
            info->OnShowInfoPromise(_View(), DetaliuPrevizionat->Checked() ? XD->date().startOfDay() : QDateTime(),
                                    AlteSubunitati->Checked());
    });
    OnClick(BNesosite, [this] {
        TVexlDBDataViewInfo *info = _Info();
        if (info && info->OnShowInfoNesosite)
            info->OnShowInfoNesosite(_View(), DetaliuPrevizionat->Checked() ? XD->date().startOfDay() : QDateTime(),
                                     AlteSubunitati->Checked());
    });
    OnClick(bInfoProd, [this] {
        if (TVexlDBDataViewInfo *info = _Info(); info && info->OnShowInfoProd)
            info->OnShowInfoProd(_View());
    });

    // The title-bar buttons that hand the current record to the host.
    OnClick(SpeedB, [this] { infoPanelClick(); });
    OnClick(EkivB, [this] {
        RecordClick(EkivB);
        // Declared before the design-mode check and the host call, the hourglass is taken back at
        // whichever point the handler ends.
        WaitCursor wait;
        Grid->setFocus();
        if (DesignModeActive)
            return;
        IsEkivView = true;
        if (TVexlDBDataViewInfo *info = _Info(); info && info->OnEkiv)
            info->OnEkiv(_View());
    });
    OnClick(BObj, [this] {
        RecordClick(BObj);
        WaitCursor wait;
        Grid->setFocus();
        if (DesignModeActive)
            return;
        if (TVexlDBDataViewInfo *info = _Info(); info && info->OnObj)
            info->OnObj(_View());
    });
    // The click is recorded before the right is checked, so RecordClick also runs for a user who
    // is then refused.
    OnClick(BPU, [this] {
        RecordClick(BPU);
        if (RightDenied(QStringLiteral("ISTORICPRETURI"), QStringLiteral("@")))
            return;
        if (TVexlDBDataViewInfo *info = _Info(); info && info->OnShowPretIntrare)
            info->OnShowPretIntrare(_View());
    });
    OnClick(BarhivaDoc, [this] {
        RecordClick(BarhivaDoc);
        if (TVexlDBDataViewInfo *info = _Info(); info && info->OnShowArhivaDoc)
            info->OnShowArhivaDoc(_View());
    });

    // Checked, the filter row hands scanned codes to the view's handler.
    const auto scanning = [this] {
        // The view's info is looked up at each change of the box, not once at building time,
        // because the form may get its view later.
        TVexlDBDataViewInfo *info = _Info();
        // The filter row keeps this handler for as long as the box is ticked. The info is
        // therefore held by a QPointer, and its handler is tested again at each scan, as either
        // may be gone by then.
        if (CScanare->Checked() && info && info->OnProcessCodBare)
            GFilter->OnProcessCodBare = [this, info = QPointer<TVexlDBDataViewInfo>(info)] {
                if (info && info->OnProcessCodBare)
                    info->OnProcessCodBare(GFilter);
            };
        else
            GFilter->OnProcessCodBare = nullptr;
    };
    CScanare->AfterChange = scanning;
    CScanare->OnClick = scanning;
}

// Places the list, the splitter and the panel inside PTot, then the controls inside the panel. It
// works only from current sizes and visibility, so it can be called again after any change of
// these.
void TVexlSForm::layoutInfoPanel()
{
    if (!PTot || !Grid)
        return;
    const int w = PTot->width();
    const int top = GFilter->y() + GFilter->height();
    if (PScanare)
        PScanare->setGeometry(std::max(0, PFilter->width() - CScanare->width() - 4), 4, CScanare->width(), 18);
    // Until createInfoPanel has run, the list takes the whole room under the filter row.
    if (!PInfo) {
        Grid->setGeometry(0, top, w, std::max(0, PTot->height() - top));
        return;
    }

    // Inside the panel: the options in one row on top (the restrictions on a second one when the
    // form is too narrow), the three buttons at the top row's right end, the text under them over
    // the whole width. Without the date the row is a thin margin and the buttons sit beside the text.
    const int rowH = ScaleToScreen(PDate->isHidden() ? 7 : 28, logicalDpiY());
    // With buttons 26 pixels wide, side is 28 and the three together need 86.
    const int side = BPromise->width() + 2;
    const int buttons = 3 * side + 2;
    int x = 4;
    // Puts a control at the given x, centred in the row, and moves x past it with a gap of 4. A
    // control 22 high in a row of 28 lands at y 3. A hidden one takes no room, so the next closes
    // up.
    const auto place = [rowH](QWidget *c, int &at) {
        if (c->isHidden())
            return;
        c->move(at, std::max(0, (rowH - c->height()) / 2));
        at += c->width() + 4;
    };
    place(XD, x);
    Label1->adjustSize();
    place(Label1, x);
    for (QWidget *c : {DetaliatStoc, DetaliatRezervari, AlteSubunitati, DetaliuPrevizionat})
        place(c, x);
    Label2->adjustSize();
    // The restrictions are laid out in Panel1's own coordinates, starting from 0. The final value
    // of inner is the width the panel needs, and the wrap decision below depends on it.
    int inner = 0;
    for (QWidget *c : std::initializer_list<QWidget *>{Label2, CDoarGestiunea, CmbDoarGestiunea, CDoarContul, CmbDoarContul})
        place(c, inner);
    const bool dated = !PDate->isHidden();
    // With w 800, options ending at x 600, restrictions 150 wide and buttons 86, the sum is 836,
    // so the restrictions go to the second row. At w 840 they would stay on the first.
    const bool wrap = dated && x + inner + buttons > w;
    Panel1->setGeometry(wrap ? 4 : x, wrap ? rowH : 0, inner, rowH);
    PTopInfo->setGeometry(0, 0, w, wrap ? 2 * rowH : rowH);
    PDate->setGeometry(0, 0, w, PTopInfo->height());
    const int textTop = PTopInfo->height();

    // The panel keeps the height the splitter or the stored layout gave it, but never less than its
    // rows and three lines of text: the splitter stops at the same height, so neither undoes the
    // other. A form too small for that leaves the list its 100 pixels first.
    const int frame = 2 * InfoText->frameWidth() + 2 * int(InfoText->document()->documentMargin());
    // For a top row of 28, a frame of 10 and a line spacing of 15 this gives 28 + 10 + 45 + 2 = 85
    // pixels.
    int readable = textTop + frame + 3 * InfoText->fontMetrics().lineSpacing() + 2;
    if (!dated) // the buttons' column beside the text
        readable = std::max(readable, textTop + 3 * (BPromise->height() + 2) + 2);
    Splitter->MinSize = std::max(30, readable);
    if (InfoPanelOpen()) {
        // In a PTot 600 high, with the filter ending at 60 and a splitter of 5, room is 435. When
        // room is less than readable, it limits only the growth: a panel that is already higher
        // keeps its height.
        const int room = PTot->height() - top - Splitter->height() - 100;
        const int height = std::max(PInfo->height(), std::min(readable, room));
        PInfo->setGeometry(0, PTot->height() - height, w, height);
        // The splitter follows the panel's new place before the list is sized, because the list's
        // height is taken from the splitter's y.
        Splitter->FollowControl();
        Grid->setGeometry(0, top, w, std::max(0, Splitter->y() - top));
    } else {
        Grid->setGeometry(0, top, w, std::max(0, PTot->height() - top));
    }

    // With the date shown the buttons stand in a row. At w 800 they start at 716, 744 and 772,
    // which leaves 2 pixels at the right edge. Without it they form a column beginning 2 pixels
    // under the top margin.
    int bx = w - buttons + 2, by = dated ? std::max(0, (rowH - BPromise->height()) / 2) : textTop + 2;
    if (!dated) {
        bx = w - side;
        InfoText->setGeometry(0, textTop, std::max(0, bx - 2), std::max(0, PInfo->height() - textTop));
    } else {
        InfoText->setGeometry(0, textTop, w, std::max(0, PInfo->height() - textTop));
    }
    for (QAbstractButton *b : {BPromise, BNesosite, bInfoProd}) {
        b->move(bx, by);
        if (dated)
            bx += side;
        else
            by += b->height() + 2;
    }
}

// ---- opening, closing and showing

bool TVexlSForm::InfoPanelOpen() const
{
    // Asks isHidden and not isVisible: a panel that is switched on inside a form not yet on screen
    // must already count as open.
    return PInfo && !PInfo->isHidden();
}

// Opens or closes the panel, gives it its room and starts or stops the timer behind the delayed
// host calls. The inner block ends before the focus is set, so the view's controls are enabled
// again by then.
void TVexlSForm::ShowInfoPanel(bool value)
{
    {
        // The list is not redrawn while the panel takes its room (and also not when the host fails).
        struct Suspend {
            // May be null when the form has no view; both ends of the guard test for it.
            TVexlDataSet *view;
            explicit Suspend(TVexlDataSet *v) : view(v)
            {
                if (view)
                    view->DisableControls();
            }
            ~Suspend()
            {
                if (view)
                    view->EnableControls();
            }
        } suspend(_View());
        Splitter->setVisible(value);
        PInfo->setVisible(value);
        layoutInfoPanel(); // the splitter right above the panel
        if (value) {
            ShowInfoTimer.start();
            if (TVexlDBDataViewInfo *info = _Info(); info && info->BeforeShowInfo)
                info->BeforeShowInfo(this);
        } else {
            ShowInfoTimer.stop();
            // A scroll still waiting for its text is forgotten, so reopening the panel does not
            // start with a leftover request.
            NeedShowInfo = false;
        }
    }
    if (Grid->isVisible())
        Grid->setFocus();
}

// Asks the host for the text with the options as they stand. Unlike DoOnInfo it does not check
// that the panel is open and does not move the focus, so a timer tick leaves the focus where the
// user has it.
void TVexlSForm::showInfo()
{
    TVexlDBDataViewInfo *info = _Info();
    if (!info || !info->OnInfo)
        return;
    info->OnInfo(_View(), InfoText, XD->date().startOfDay(), DetaliatStoc->Checked(), DetaliatRezervari->Checked(),
                 DetaliuPrevizionat->Checked(), AlteSubunitati->Checked(), GetGestInfoStoc(), GetContInfoStoc());
}

// The four options come as arguments because a box in the middle of a change still reports its old
// state. The date and the restrictions are read from the controls.
void TVexlSForm::DoOnInfo(bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat, bool alteSubunitati)
{
    TVexlDBDataViewInfo *info = _Info();
    if (DesignModeActive || !InfoPanelOpen() || !info || !info->OnInfo)
        return;
    WaitCursor wait;
    Grid->setFocus();
    info->OnInfo(_View(), InfoText, XD->date().startOfDay(), detaliatStoc, detaliatRezervari, detaliuPrevizionat,
                 alteSubunitati, GetGestInfoStoc(), GetContInfoStoc());
}

void TVexlSForm::infoOptionChanged(const TVexlActiveCheckBox *changing, bool newState)
{
    // The box being changed answers with its coming state, the other three with their present one.
    const auto state = [&](const TVexlActiveCheckBox *box) { return box == changing ? newState : box->Checked(); };
    DoOnInfo(state(DetaliatStoc), state(DetaliatRezervari), state(DetaliuPrevizionat), state(AlteSubunitati));
}

int TVexlSForm::GetGestInfoStoc() const
{
    return restrictionCode(CDoarGestiunea, CmbDoarGestiunea);
}

int TVexlSForm::GetContInfoStoc() const
{
    return restrictionCode(CDoarContul, CmbDoarContul);
}

// Only notes the scroll and restarts the stopwatch. Running through the list with a held arrow key
// thus does not call the host for each record passed.
void TVexlSForm::ViewAfterScroll()
{
    NeedShowInfo = InfoPanelOpen();
    if (NeedShowInfo)
        LastAfterScroll.start();
}

void TVexlSForm::infoTimerTick()
{
    // With scrolls at 0, 100 and 200 ms the stopwatch last restarted at 200, so the host is asked
    // at the first tick from 450 ms on, once, for the record reached last.
    if (!NeedShowInfo || !LastAfterScroll.isValid() || LastAfterScroll.elapsed() < 250)
        return;
    // Cleared before the call: a host that fails is not asked again at each tick, and a scroll
    // made during the call can set it anew.
    NeedShowInfo = false;
    showInfo();
}

void TVexlSForm::infoPanelClick()
{
    RecordClick(SpeedB);
    WaitCursor wait;
    Grid->setFocus();
    if (DesignModeActive)
        return;
    ShowInfoPanel(!InfoPanelOpen());
    // A panel just opened is filled at once, without the quarter of a second that scrolling waits.
    if (InfoPanelOpen())
        showInfo();
}

void TVexlSForm::prepareInfoPanel()
{
    TVexlDBDataViewInfo *info = _Info();
    TVexlDataSet *view = _View();
    const bool useDate = info && info->UseDate;
    // The date's visibility must be settled before the panel is opened below, since
    // layoutInfoPanel chooses between its two arrangements by it.
    PDate->setVisible(useDate);
    {
        // Setting the day is no change of the user's.
        const QSignalBlocker quiet(XD);
        const QDate today = QDate::currentDate();
        // Days before today cannot be chosen. The limit is renewed at each preparation, so a form
        // kept over midnight moves on with the calendar.
        XD->setMinimumDate(today);
        XD->setDate(today);
    }
    if (view) {
        // The view may outlive the form (the companion keeps it): the hook checks the form is there.
        view->AfterScroll = [form = QPointer<TVexlSForm>(this)](TVexlDataSet *) {
            if (form)
                form->ViewAfterScroll();
        };
    }
    // A form whose SpeedB is hidden does not open the panel here, as the user would have no button
    // to close it. An empty or closed view leaves the text unasked.
    if (KeepInfoPanelOpen && !SpeedB->isHidden()) {
        ShowInfoPanel(true);
        if (view && view->Active() && view->RecordCount() > 0)
            showInfo();
    }
    PScanare->setVisible(info && info->ScanareCodBare);
    layoutInfoPanel();
}

void TVexlSForm::infoPanelOnClose()
{
    if (!KeepInfoPanelOpen && InfoPanelOpen())
        ShowInfoPanel(false);
    // In a forced close of everything the view is not touched. Its hook may then stay set, and the
    // QPointer inside it keeps it from reaching the form.
    if (!ForcedCloseAll)
        if (TVexlDataSet *view = _View())
            view->AfterScroll = nullptr;
}

// ---- layout keys

namespace {
// Ties a layout key to the form's box through a pointer to member, so that one table serves every
// form object.
struct InfoOption {
    const char *key;
    TVexlActiveCheckBox *TVexlSForm::*box;
};
// WriteChild and ReadChild both walk this table, so an option added here is stored and read back
// without further code. Keys are what stored layouts contain: after a renaming the old value is no
// longer found.
constexpr InfoOption infoOptions[] = {
    {"DetaliatStoc", &TVexlSForm::DetaliatStoc},       {"DetaliatRezervari", &TVexlSForm::DetaliatRezervari},
    {"DetaliuPrevizionat", &TVexlSForm::DetaliuPrevizionat}, {"AlteSubunitati", &TVexlSForm::AlteSubunitati},
    {"DoarGestiunea", &TVexlSForm::CDoarGestiunea},     {"DoarContul", &TVexlSForm::CDoarContul},
};
} // namespace

// Leaves the list at least 100 pixels. A stored height of 400 in a form of 500 with a filter of 60
// becomes 340, while 0 or less keeps the current height. A form too small for both gives 0, never
// a negative height.
int TVexlSForm::InfoHeightFromLayout(int stored, int current, int totHeight, int filterHeight)
{
    if (stored <= 0)
        return current;
    return std::max(0, std::min(stored, totHeight - filterHeight - 100));
}

void TVexlSForm::WriteChild()
{
    if (TestMode)
        return;
    TVexlDBSearchBaseForm::WriteChild();
    // The grid writes its own part straight to the writer, which is set only while WriteObj runs.
    // The WriteIntValue and WriteBoolValue calls below test for the writer themselves.
    if (CurrentWriter)
        Grid->WriteChildObj(QStringLiteral("View"), CurrentWriter);
    WriteIntValue(QStringLiteral("InfoHeight"), PInfo->height());
    for (const InfoOption &o : infoOptions)
        WriteBoolValue(QLatin1String(o.key), (this->*o.box)->Checked());
}

void TVexlSForm::ReadChild()
{
    if (!TestMode) {
        TVexlDBSearchBaseForm::ReadChild();
        layoutControls(); // the heights below are those of the size just read
        TranslateForm();
        TVexlDBDataViewInfo *info = _Info();
        // The host's columns and the additional ones are added before the grid reads its stored
        // part, so that they already exist when it does.
        if (info && info->OnAddConfigColumns)
            info->OnAddConfigColumns(Grid);
        TVexlDataSet *view = _View();
        for (TVexlDBColumn *c : AddSuplimColumns())
            if (TVexlField *f = view && view->Active() ? view->FindField(c->FieldName()) : nullptr)
                FormatColumnByFieldType(c, f);
        if (CurrentReader)
            Grid->ReadChildObj(QStringLiteral("View"), CurrentReader);
        const int filterHeight = GFilter->y() + GFilter->height(); // the filter panel and its row
        PInfo->resize(PInfo->width(), InfoHeightFromLayout(ReadIntValue(QStringLiteral("InfoHeight"), 100),
                                                           PInfo->height(), PTot->height(), filterHeight));
        for (const InfoOption &o : infoOptions) {
            TVexlActiveCheckBox *box = this->*o.box;
            // A missing key leaves the box as it is. For a restriction, setting the state can also
            // show or hide its list, so the panel is laid out only after this loop.
            box->SetChecked(ReadBoolValue(QLatin1String(o.key), box->Checked()));
        }
        layoutInfoPanel();
    }
    EnableButtons();
}
