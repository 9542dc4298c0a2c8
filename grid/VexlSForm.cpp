/*
 * Builds a modal search list over a database view and returns the user's choice through its result
 * code and the view's own callbacks. The constructor makes the controls and wires their events;
 * each showing then sets the controls to the view's options, reads the stored layout, fills and
 * sorts the list and places the form by the control that asked for it. Typing in the filter row
 * leads to the filter step, while Enter or a double click leads to the choice, which may close the
 * form, open an edit form or leave the list up for more choices. Button visibility, tags and
 * layout are worked out again after filtering and adding, because they depend on the user's rights
 * and on whether the view has records. A close event and a finished dialog run the same closing
 * steps, with flags that keep them from running twice or in the middle of choosing everything.
 */
#include "VexlSForm.h"
#include "DesignMarks.h"

#include "DbUtils.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "MultiForms.h"
#include "ProgramFolder.h"
#include "SearchFormRegistry.h"
#include "Trace.h"
#include "UserRights.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBColumn.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "VexlMainWnd.h"
#include "VexlMsgHolder.h"
#include "VexlMultiLangDlg.h"
#include "VexlSearchFormLook.h"
#include "VexlSqlConnection.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>

#include <cfenv>
#include <cmath>
#include <limits>

// While this is off, running the filter closes the information panel; while it is on, the panel
// stays open across filterings.
bool KeepInfoPanelOpen = false;
// Read when the form is shown: it can turn on ForteazaToate for single-document views that have
// FiltruVid set.
bool ShowAllForEmptyFilterViews = false;
// Empty until the designer's side fills it; the extra-columns button tests it first and does
// nothing while it is empty.
std::function<bool(TVexlSForm *)> TVexlSForm::RunViewColsDesigner;

// Relies on the default rounding mode for ties: at 120 dots per inch, 2 becomes 2.5 and rounds to
// 2, while 6 becomes 7.5 and rounds to 8. At 96 the value comes back unchanged.
int ScaleToScreen(int value, double pixelsPerInch)
{
    const double scaled = std::nearbyint(double(value) * pixelsPerInch / 96.0); // halves to even
    // The range is tested on the double, before the cast, because converting an out-of-range
    // double to int is undefined.
    if (scaled > std::numeric_limits<int>::max() || scaled < std::numeric_limits<int>::min())
        throw VexlException(QStringLiteral("Integer overflow"));
    return int(scaled);
}

// Height and width are settled separately, each trying four cases in order. On a 1024 x 768 screen
// at 96 dots per inch the limits are 740 and 1019. For a 700 x 450 form and a 100 x 20 control at
// (900, 700), below would end at 1170, so the form goes above with top 250; left-aligned it would
// end at 1600, so it is right-aligned with left 300. Its size is kept.
QRect PlaceUnderControl(const QSize &form, const QPoint &p, const QSize &control, const QSize &screen,
                        double pixelsPerInch)
{
    // The lowest 28 and rightmost 5 pixels, counted at 96 dots per inch, are kept free of the
    // form.
    const int bottom = screen.height() - ScaleToScreen(28, pixelsPerInch);
    const int right = screen.width() - ScaleToScreen(5, pixelsPerInch);
    int top, height = form.height();
    if (p.y() + control.height() + height <= bottom) {
        top = p.y() + control.height();
    } else if (p.y() - height > 0) {
        top = p.y() - height;
    } else if (bottom - (p.y() + control.height()) > p.y()) {
        // Neither side holds the full height, so the larger one is taken. With the limit at 740, a
        // 600-high form and a 20-high control at 300 have 420 below against 300 above: top is 320
        // and the height shrinks to 420.
        top = p.y() + control.height();
        height = bottom - top;
    } else {
        top = 0;
        height = p.y();
    }
    int left, width = form.width();
    if (p.x() + width <= right) {
        left = p.x();
    } else if (p.x() + control.width() - width > 0) {
        left = p.x() + control.width() - width;
    } else if (right - p.x() > p.x() + control.width()) {
        // Here the two rooms overlap on the control: one runs from its left edge to the limit, the
        // other from the screen's left to the control's right edge. With the limit at 1019, a
        // 900-wide form and a 100-wide control at 400 compare 619 with 500, so the form shrinks to
        // 619.
        left = p.x();
        width = right - p.x();
    } else {
        left = 0;
        width = p.x() + control.width();
    }
    return QRect(left, top, width, height);
}

namespace {
// A tag from 1 to 8 becomes the button's slot in Btn and so its place from left to right; buttons
// made with tag 0 are laid out on their own.
TVexlGlassButton *titleButton(QWidget *parent, const char *name, int tag, TVexlButtonKind kind, const char *hint)
{
    auto *b = new TVexlGlassButton(parent, kind);
    b->setObjectName(QLatin1String(name));
    b->SetTag(tag);
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

QAbstractButton *plainButton(QWidget *parent, const char *name, const QString &caption, const char *hint,
                             TVexlButtonKind kind = mkCustom)
{
    auto *b = new TVexlButton(parent, kind);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// Without a screen the result is 96, at which ScaleToScreen leaves sizes as they are.
double screenDpi(const QWidget *w)
{
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInch() : 96.0;
}
} // namespace

TVexlSForm::TVexlSForm(QWidget *owner) : TVexlDBSearchBaseForm(owner)
{
    PTitle = new QWidget(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    PSys = new QWidget(PTitle);
    PSys->setObjectName(QStringLiteral("PSys"));
    BClose = titleButton(PSys, "BClose", 8, mkXRosu, "Iesire#<Esc>");
    BEdit = titleButton(PSys, "BEdit", 7, mkBlueDetalii, "Detalii#<Alt D>");
    BAdaug = titleButton(PSys, "BAdaug", 6, mkBlueAdd, "Adauga#<Alt A>");
    SpeedB = titleButton(PSys, "SpeedB", 5, mkBlueInfo, "Informatii#<Alt i>");
    EkivB = titleButton(PSys, "EkivB", 4, mkPivot2, "Echivalente#<Alt E>");
    BObj = titleButton(PSys, "BObj", 3, mkClasif1, "Obiecte#<Alt O>");
    BPU = titleButton(PSys, "BPU", 2, mkHelp1, "Istoric preturi#<Alt U>");
    BarhivaDoc = titleButton(PSys, "BarhivaDoc", 1, mkDosare2, "ARHIVA#Documente#atasate");
    // The slots are filled once, from the tags as created. EnableButtons later changes the tags of
    // BAdaug and BEdit to block them, so the order of the row must be read from Btn and not from
    // the tags. Slot 0 stays null.
    for (QAbstractButton *b : {BClose, BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc})
        Btn[size_t(WidgetTag(b))] = b;
    // Glass buttons, as on the extended form: their picture-only kinds are drawn by the glass face.
    const auto captioned = [this](const char *name, TVexlButtonKind kind, const QString &caption) {
        TVexlGlassButton *b = titleButton(PTitle, name, 0, kind, "");
        b->SetCaption(caption);
        return static_cast<QAbstractButton *>(b);
    };
    BTestViews = captioned("BTestViews", mkTools1, QStringLiteral("AutoTest Views"));
    btnColoaneSuplimentareView = captioned("btnColoaneSuplimentareView", mkCalendar1, QStringLiteral("Coloane suplimentare"));
    BSpecial1 = captioned("BSpecial1", mkUnelte, QStringLiteral("Specific"));
    BSpecial1->hide();
    PTot = new QWidget(this);
    PTot->setObjectName(QStringLiteral("PTot"));
    PFilter = new QWidget(PTot);
    PFilter->setObjectName(QStringLiteral("PFilter"));
    PSpeedBtn = new QWidget(PFilter);
    PSpeedBtn->setObjectName(QStringLiteral("PSpeedBtn"));
    Panel4 = new QWidget(PSpeedBtn);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // The status line draws the codes of the filter's description (colours, bold, blinking).
    LAll = new TVexlActiveLabel(Panel4);
    LAll->setObjectName(QStringLiteral("LAll"));
    LAll->SetIsFormated(true);
    LAll->SetCaption(QStringLiteral("Introdu conditia FILTRU pentru inregistrarile dorite !"));
    BSelectAll = plainButton(PFilter, "BSelectAll", QStringLiteral("&Toate"), "TOATE#<Alt T>", mkLastPag);
    PFindText = new QWidget(PFilter);
    PFindText->setObjectName(QStringLiteral("PFindText"));
    BFindTextNext = plainButton(PFindText, "BFindTextNext", QString(), "Repeta cautarea#<F5>", mkFindNext);
    BFindText = plainButton(PFindText, "BFindText", QString(), "Cauta text#<F4>", mkLupa);
    BSearch = plainButton(PFilter, "BSearch", QString(), "Cautare#complexa#<Alt C>");
    BFilter = plainButton(PFilter, "BFilter", QString(), "Filtrare#inregistrari#<Alt F>");
    GFilter = new TVexlStringGrid(PTot);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    Grid = new TVexlDBSearchGrid(PTot);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetTag(101);
    Grid->SetOptions(Grid->Options() | dgIndicator | dgTitles | dgColLines | dgRowLines);
    Grid->SetFilterGrid(GFilter);
    Grid->InitForLoaded(); // the set-up of a built grid; the view's columns come with SetView
    resize(700, 450);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // PopupMenu is the pointer that the edit commands empty while an edit form is up; PopupMenu1
    // keeps pointing at the menu throughout.
    PopupMenu = PopupMenu1;
    const auto item = [this](const char *name, const QString &text) { return AddNamedMenuItem(PopupMenu1, name, text); };
    // Add and details must stay the first two entries, because EnableButtons shows and hides them
    // by their positions 0 and 1.
    OnTriggered(item("Adaug1", QStringLiteral("&Adaug")), [this] { AddClick(); });
    OnTriggered(item("Detalii1", QStringLiteral("&Detalii")), [this] { EditClick(); });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Cautare1 = item("Cautare1", QStringLiteral("&Cautare"));
    OnTriggered(Cautare1, [this] { SearchModeClick(); });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    AddLayoutMenuItems(PopupMenu1, [this] { close(); });
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Selecteazatoate1 = item("Selecteazatoate1", QStringLiteral("Selecteaza toate"));
    OnTriggered(Selecteazatoate1, [this] { ChooseAll(); });
    ShowInfoTimer.setInterval(500);
    ForceAddRec.setInterval(200);
    ForceAddRec.setSingleShot(false);

    OnClick(BClose, [this] {
        ReloadModule();
        ReloadMulti();
        CloseButtonHook();
        done(2);
    });
    OnClick(BEdit, [this] { EditClick(); });
    OnClick(BAdaug, [this] { AddClick(); });
    OnClick(BSelectAll, [this] { ChooseAll(); });
    OnClick(BFindText, [this] { Grid->FindText(); });
    OnClick(BFindTextNext, [this] { Grid->FindNext(); });
    OnClick(BTestViews, [this] {
        if (PostgresMode)
            if (auto *main = qobject_cast<TVexlMainWnd *>(parentWidget()))
                main->DoSomething(1);
        TestViews(BTestViews);
    });
    OnClick(btnColoaneSuplimentareView, [this] {
        // The next opening reads the new extra columns.
        if (RunViewColsDesigner && RunViewColsDesigner(this))
            done(2);
    });
    connect(&ForceAddRec, &QTimer::timeout, this, [this] {
        // The flag is cleared and the timer stopped before AddClick, because the edit form it
        // opens gives the activation back to this window on closing, and event() would then start
        // another add.
        ForceAddRecord = false;
        ForceAddRec.stop();
        AddClick();
    });
    makeDocumentBar();
    Grid->OnDoFiltrare = [this](QObject *, bool &sql) { DoFiltrare(sql); };
    Grid->OnDblClick = [this](QObject *) { ChooseRecord(); };
    // The filter row's cells follow the columns; what was typed under a moved column no longer
    // stands under it, so it goes.
    Grid->OnColumnMoved = [this](QObject *, int, int) {
        if (DesignModeActive)
            return;
        Grid->ResizeFilterColumns();
        Grid->ClearFilterCells(-1);
    };
    // Enter typed in the list chooses; the key then ends with the form.
    Grid->OnKeyPress = [this](QObject *, QChar &key) {
        if (key != QChar(13))
            return;
        RunGuarded([this, &key] { ChooseOnEnter(key); }, this);
        key = QChar();
    };
    Grid->OnMouseUp = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        GridMouseUpHook(b, m, x, y);
    };
    // A double click in the filter row runs the filter as typed and then closes an open
    // information panel, unless it is to be kept open.
    GFilter->OnDblClick = [this] {
        RunGuarded([this] {
            Grid->DoFiltrate();
            if (!KeepInfoPanelOpen && InfoPanelOpen())
                ShowInfoPanel(false);
        }, this);
    };
    createInfoPanel();
    EnsureLoaded();
    // The layout also places the document bar and the information panel, so both are created
    // before this first call.
    layoutControls();
    ApplyDesign();
}

TVexlSForm::~TVexlSForm() = default;

// Only the outer strip takes the given rectangle; the two widgets inside it fill their parent, in
// the parent's own coordinates.
void TVexlSForm::placeStatusStrip(const QRect &r)
{
    PSpeedBtn->setGeometry(r);
    Panel4->setGeometry(PSpeedBtn->rect());
    LAll->setGeometry(Panel4->rect());
}

// Stacks the parts from the top: a 30-pixel title, then inside PTot a 26-pixel filter strip, the
// 24-pixel filter row and the list with the information panel. In an area of 700 x 450, PTot is
// 420 high and the list starts 50 below its top. It must run again whenever a button is shown or
// hidden, since the button rows leave no gaps for hidden ones.
void TVexlSForm::layoutControls()
{
    // The full-window look of multi-document views has no frame.
    const QRect area = m_multiLook ? rect() : ClientArea();
    PTitle->setGeometry(area.left(), area.top(), area.width(), 30);
    PTot->setGeometry(area.left(), area.top() + 30, area.width(), std::max(0, area.height() - 30));
    PFilter->setGeometry(0, 0, area.width(), 26);
    placeStatusStrip(QRect(4, 4, std::max(0, area.width() - 220), 18));
    GFilter->setGeometry(0, 26, area.width(), 24);
    layoutInfoPanel(); // the list takes what the information panel leaves
    // The title-bar buttons side by side, 2 pixels apart.
    PSys->hide();
    int x = 2;
    // isHidden tells whether the button itself was hidden; isVisible would be false for all of
    // them here, as their panel is hidden during the move. With three shown buttons 26 wide, x
    // runs 2, 30, 58, 86, so in an area 700 wide the panel is 86 wide and starts at 614.
    for (int i = 1; i <= 8; ++i)
        if (QAbstractButton *b = Btn[size_t(i)]; b && !b->isHidden()) {
            b->setGeometry(x, 2, b->width(), 26);
            x += b->width() + 2;
        }
    PSys->setGeometry(std::max(0, area.width() - x), 0, x, 30);
    PSys->show();
    // The view test, extra-columns and special buttons, when shown, side by side on the title's
    // left, each as wide as its glyph and caption, never over the title-bar buttons.
    int left = 2;
    for (QAbstractButton *b : {BTestViews, btnColoaneSuplimentareView, BSpecial1})
        if (!b->isHidden()) {
            const int w = b->fontMetrics().horizontalAdvance(b->text()) + 48;
            // The width is cut to the room left before the title-bar buttons, down to 0 when none
            // remains. With those at 614 and left at 2, a button gets at most 610.
            b->setGeometry(left, 2, std::max(0, std::min(w, PSys->x() - 2 - left)), 26);
            left += b->width() + 2;
        }
    layoutBars();
}

void TVexlSForm::resizeEvent(QResizeEvent *e)
{
    TVexlDBSearchBaseForm::resizeEvent(e);
    if (Grid)
        layoutControls();
    // Columns are spread only on a visible form; DoShow spreads them itself once the layout and
    // the data are in place.
    if (Grid && isVisible())
        Grid->ExpandToGridWidth();
}

// ---- show

int TVexlSForm::ShowForm(QObject *control, int newWidth, int newHeight)
{
    // The customizers and the control are set before exec(), because showing the form runs the
    // customizers in EnableButtons and reads the control in PlaceForm. The call returns only when
    // the form is finished.
    AddCustomizers();
    AlignControl = control;
    const double dpi = screenDpi(this);
    // A view without a size of its own keeps the form's designed size.
    resize(newWidth > 0 ? ScaleToScreen(newWidth, dpi) : width(), newHeight > 0 ? ScaleToScreen(newHeight, dpi) : height());
    return exec();
}

// Three cases hang on AlignControl: a widget gets the form placed beside it, null centres the form
// unless its position is fixed, and an object that is not a widget leaves it where it is. The
// placing beside a widget may also shrink the form.
void TVexlSForm::PlaceForm()
{
    auto *control = qobject_cast<QWidget *>(AlignControl.data());
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    if (AlignControl && !control)
        return; // the special value: the form stays where it is
    if (!control) {
        if (!FixedPosition)
            move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);
        return;
    }
    if (!View())
        return;
    setGeometry(PlaceUnderControl(size(), control->mapToGlobal(QPoint(0, 0)), control->size(), screenSize, screenDpi(this)));
}

// The order matters: the view's options come first, then the base's show step and the stored
// layout, then sorting, column widths and focus, which need the columns and records. The
// remembered position is restored before PlaceForm, so a control to align with overrides it.
// EnableButtons runs late because it depends on the record count.
void TVexlSForm::DoShow()
{
    TVexlDBDataViewInfo *info = _Info();
    PrepareLayoutName();
    if (info) {
        UseInfo = info->UseInfo;
        SpeedB->setVisible(info->UseInfo);
        EkivB->setVisible(info->UseEkiv);
        BObj->setVisible(info->UseObj);
        // This button and the archive one appear only when the view supplies a handler for them.
        BPU->setVisible(bool(info->OnShowPretIntrare));
        BarhivaDoc->setVisible(bool(info->OnShowArhivaDoc));
        BSelectAll->setVisible(info->UseSelectAll);
        N2->setVisible(info->UseSelectAll);
        Selecteazatoate1->setVisible(info->UseSelectAll);
        // The two ways of filtering exclude each other: an SQL-filtered view shows the BFilter
        // button, other views use the grid's own filter.
        Grid->SetUseFilter(!info->SQLFiltered);
        BFilter->setVisible(info->SQLFiltered);
        Grid->ClearFilterCells(-1);
    }
    // The status line starts as designed; the layout read translates it with the form's texts.
    LAll->SetCaption(QStringLiteral("Introdu conditia FILTRU pentru inregistrarile dorite !"));
    BindBeforeRefreshView();
    TVexlDBSearchBaseForm::DoShow();
    ReadLayoutTraced();
    if (Grid->UseFilter())
        LAll->SetCaption(GridText("mlToateInregistrarileDisponibilePeServer", "Toate inregistrarile disponibile pe SERVER"));
    GFilter->setEnabled(true);
    // A filter row left disabled by the last showing had its editor switched off with it.
    GFilter->SetEditorOn(true);
    ColumnsTakeGridColor(Grid);
    ColorFilterRow(GFilter, Grid->UseFilter(), FilterColor);
    TVexlDataSet *view = _View();
    if (Grid->ColumnCount() > 0 && view && Grid->Column(0)->Field())
        SortDataSetByField(view, Grid->Column(0)->FieldName(), false);
    if (info) {
        // The flag lives in the view's info and is only turned on here, so it stays on for later
        // showings that use the same info.
        if (!info->ForteazaToate)
            info->ForteazaToate = info->SingleDocument && ShowAllForEmptyFilterViews && info->FiltruVid;
        // A view that opened without records is filtered at once, without waiting for the user to
        // start it.
        if (info->ForteazaToate && view && view->Active() && view->RecordCount() == 0)
            Grid->DoFiltrate();
    }
    prepareInfoPanel();
    AlignColumnsByDataType();
    Grid->ExpandToGridWidth();
    // With records the keys go to the list, ready for choosing; without them the user starts in
    // the filter row.
    if (view && view->Active() && view->RecordCount() > 0)
        Grid->setFocus();
    else
        GFilter->setFocus();
    // Where the user last moved the form.
    move(SaveLeft != -1 ? SaveLeft : x(), SaveTop != -1 ? SaveTop : y());
    // Taken before PlaceForm, so these hold the restored or centred place and not the one beside
    // the control.
    OldTop = y();
    OldLeft = x();
    ResortBySortedColumn();
    PlaceForm();
    Activated = true;
    // Queued, so the pad opens from the event loop after this show step has finished.
    if (TouchInputActive)
        QMetaObject::invokeMethod(this, [this] { openShownTouchPad(); }, Qt::QueuedConnection);
    EnableButtons();
    TraceDeniedRights(false);
    // Their edit form is modal anyway: the list stays enabled while they run.
    for (QAbstractButton *b : {BAdaug, BEdit})
        if (auto *nice = qobject_cast<TVexlNiceButton *>(b))
            nice->SkipAutoDisableParent();
    if (info) {
        if (!info->SuplimFilter.isEmpty())
            SetCaption(Caption() + QStringLiteral(" (") + info->SuplimFilter + QLatin1Char(')'));
    }
    BTestViews->setVisible(DeveloperQaMode);
    if (IsMultiDocument()) {
        if (!MultiFormsObj) {
            // Made only when there is none yet; the form becomes its parent, so it goes with the
            // form at the latest.
            MultiFormsObj = new TMultiFormsObj(info ? info->Module() : nullptr, this);
            MultiFormsObj->setParent(this);
            MultiFormsObj->ButtonPanel = PDocs;
        }
        applyMultiDocumentLook();
    }
    if (ShutdownUnderWay)
        BlockControls();
}

// Activation only starts the timer, so a pending add runs about 200 ms later from a timer tick and
// not inside the activation event.
bool TVexlSForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && ForceAddRecord)
        ForceAddRec.start();
    return TVexlDBSearchBaseForm::event(e);
}

// The call was queued, so the form may already be closed when it runs; then nothing opens.
// FocusIndex becomes 0 when the focus is on the list or a widget inside it, otherwise 1 for the
// filter row.
void TVexlSForm::openShownTouchPad()
{
    if (!isVisible())
        return;
    // The window's own focus control: the one that has the focus once the window is active (the
    // grid's hasFocus answers false until then).
    QWidget *focus = focusWidget();
    FocusIndex = focus && (focus == Grid || Grid->isAncestorOf(focus)) ? 0 : 1;
    BTouchScreen->click();
}

void TVexlSForm::MultiCaption()
{
    LAll->SetCaption(TitleBar() ? TitleBar()->Caption() : Caption());
}

// Besides visibility, the tag carries the permission: 6 or 7 allows the command and 1 blocks it.
// AddClick and EditClick test the tag, because menu items and the timer reach them without the
// button. Details also need at least one record, so the button goes when a filter leaves the view
// empty. The layout comes last, since visibility has changed.
void TVexlSForm::EnableButtons()
{
    TVexlDBDataViewInfo *info = _Info();
    TVexlDataSet *view = _View();
    // The customizers run before the edit mode and the rights are read, so anything they change
    // there takes effect in this pass.
    if (!ShutdownUnderWay)
        RunCustomizers();
    const bool hasRecords = view && view->Active() && view->RecordCount() > 0;
    const TVexlDBEditMode mode = info ? info->EditMode : 0;
    const bool canAdd = EditRightsEnabled && (mode & eoAdd);
    const bool canView = EditRightsEnabled && (mode & eoView) && hasRecords;
    BAdaug->setVisible(canAdd);
    SetWidgetTag(BAdaug, canAdd ? 6 : 1);
    BEdit->setVisible(canView);
    SetWidgetTag(BEdit, canView ? 7 : 1);
    if (PopupMenu1->actions().size() > 1) {
        PopupMenu1->actions()[0]->setVisible(canAdd);
        PopupMenu1->actions()[1]->setVisible(canView);
    }
    enableDocumentBar(canAdd, canView);
    btnColoaneSuplimentareView->setVisible(info && info->AreColoaneSuplimentare &&
                                           RightGranted(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")));
    layoutControls();
}

// Centres the edit form on the primary screen, 6 pixels above the middle: a 600-high form on a
// 768-high screen gets top 78 instead of 84.
void TVexlSForm::SetEditPos()
{
    QWidget *form = qobject_cast<QWidget *>(EditForm());
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!form || !s)
        return;
    const QSize sz = s->geometry().size();
    form->move((sz.width() - form->width()) / 2, (sz.height() - form->height() - 12) / 2);
}

// ---- choosing

QString TVexlSForm::chosenText() const
{
    // The view's fields are made with the view, so a field is known by its name.
    if (Grid->ColumnCount() == 0)
        return QStringLiteral(":?");
    TVexlDBColumn *c = Grid->Column(0);
    QString value = QStringLiteral("?");
    // A failure to read the field leaves "?", so that writing the trace cannot stop the choice
    // itself.
    try {
        if (TVexlField *f = c->Field())
            value = f->AsString();
    } catch (const std::exception &) {
    }
    return c->FieldName() + QLatin1Char(':') + value;
}

// Works on the view's current record, so callers move there first. OnChoose may refuse through
// canChoose; then nothing closes and a touch user gets the pad back. After an accepted choice a
// multi-select view stays open. Otherwise a single-document view finishes with 1, or opens the
// edit form when EditOnDblClick is set, and a multi-document view opens a document.
void TVexlSForm::ChooseRecord()
{
    if (DesignModeActive)
        return;
    TVexlDBDataViewProps *props = View();
    TVexlDBDataViewInfo *info = _Info();
    TVexlDataSet *view = _View();
    bool canChoose = true;
    if (Grid->ColumnCount() > 0 && Grid->Column(0)->Field()) {
        // The text is read before OnChoose gets the view, so it belongs to the record that was
        // current at the key press.
        Grid->KeysBuffer = Grid->Column(0)->Field()->AsString() + QStringLiteral("[Enter]");
        Grid->AddWiz();
    }
    QChar key(13);
    if (props && props->OnChoose)
        props->OnChoose(key, view, canChoose);
    Grid->SetSearchText(QString());
    if (canChoose) {
        if (props && props->AfterChoose)
            props->AfterChoose(view);
        if (!props || !props->MultiSelect) {
            if (info && !info->EditOnDblClick && info->SingleDocument) {
                CronoStart(QStringLiteral("@ales:") + chosenText());
                done(1);
            } else if (info && info->SingleDocument) {
                EditRecord(HelpContext());
            } else if (info) {
                EditMultiRecord();
            }
        }
    } else if (TouchInputActive) {
        TouchPad(0);
    }
    if (Grid->UseFilter()) {
        Grid->SetSearchText(QString());
        Grid->ClearFilterCells(-1);
    }
}

void TVexlSForm::ChooseOnEnter(QChar &key)
{
    if (key == QChar(13))
        ChooseRecord();
}

// Sends each record through ChooseRecord, so OnChoose gets them one by one. Selected records are
// used when there are some, otherwise the whole view. More than 100 records need a second
// confirmation; exactly 100 do not.
void TVexlSForm::ChooseAll()
{
    TVexlDataSet *view = _View();
    TVexlDBDataViewInfo *info = _Info();
    if (!view || !view->Active() || !info || !info->UseSelectAll)
        return;
    const int selected = Grid->MultiSelectCount();
    const int n = selected > 0 ? selected : view->RecordCount();
    if (MessageDialog(GridText("mlAlegiAutomatToateInregistrarile", "Alegi automat toate inregistrarile ?"),
                      QStringLiteral("Inregistrari: ") + QString::number(n), mtWarning, mbYesNo, mbYes) != mrYes)
        return;
    if (n > 100 &&
        MessageDialog(GridText("mlSuntSInregistrariSigurAiNevoieDeToate", "Sunt %s inregistrari. Sigur ai nevoie de toate ?")
                          .replace(QStringLiteral("%s"), QString::number(view->RecordCount())),
                      QStringLiteral("Inregistrari: ") + QString::number(n), mtWarning, mbYesNo, mbYes,
                      -1 /* no box for not asking again: the safety question is always asked */) != mrYes)
        return;
    info->InSelectAll = true;
    SetWaitCursor();
    // Each choice only sets the result: the form closes once, at the end, with Cancel.
    m_choosingAll = true;
    // The destructor cleans up on every way out, exceptions included. m_choosingAll must be
    // cleared before done(2), which would otherwise only store the result and leave the form open.
    // The selection is cleared here too, after the loop over its keys has ended.
    struct Done {
        TVexlSForm *f;
        TVexlDBDataViewInfo *info;
        ~Done()
        {
            f->Grid->ClearSelection();
            info->InSelectAll = false;
            SetDefaultCursor();
            f->m_choosingAll = false;
            f->done(2); // the choices went out through OnChoose
        }
    } done{this, info};
    const QList<qint64> *keys = Grid->MultiSelectColl();
    if (Grid->MultiSelectField() < 0 || !keys || keys->isEmpty()) {
        view->DisableControls();
        // Scoped to this branch, so the controls are enabled again before the form closes, even
        // when a choice throws.
        struct Enable {
            TVexlDataSet *v;
            ~Enable() { v->EnableControls(); }
        } enable{view};
        view->First();
        while (!view->Eof()) {
            // Rows whose first field is 0 or less are passed over and not chosen.
            if (view->Fields(0)->AsLargeInt() > 0)
                ChooseRecord();
            view->Next();
        }
    } else {
        const QString field = view->Fields(Grid->MultiSelectField())->FieldName();
        for (qint64 k : *keys)
            if (view->Locate(field, k))
                ChooseRecord();
    }
}

// ---- filtering

QString TVexlSForm::statusText() const
{
    // An inactive or missing view counts as 0 lines. Twelve records give "Filtru : 12 linii" in
    // the default texts, followed by the grid's filter caption; that caption is added after the
    // replacements, so a "%s" inside it stays as it is.
    TVexlDataSet *view = _View();
    const int n = view && view->Active() ? view->RecordCount() : 0;
    const QString lines = n == 1 ? GridText("mlOLinie", "o linie")
                                 : GridText("mlSLinii", "%s linii").replace(QStringLiteral("%s"), QString::number(n));
    return GridText("mlFiltruS", "Filtru : %s").replace(QStringLiteral("%s"), lines) + Grid->FilterCaption;
}

// sqlFiltering tells the grid which way was taken: it stays false for views the grid filters
// itself and becomes true for SQL-filtered ones. The status line and the buttons are refreshed
// after the filtering, because both depend on the new record count.
void TVexlSForm::DoFiltrare(bool &sqlFiltering)
{
    if (DesignModeActive)
        return;
    IsEkivView = false;
    sqlFiltering = false;
    TVexlDBDataViewInfo *info = _Info();
    TVexlDBDataViewProps *props = View();
    if (!info || !props)
        return;
    if (!Grid->UseFilter()) {
        // The host adjusts the SQL text before ApplyFilterRowSql uses the filter row below.
        if (info->OnCustomizeSqlText)
            info->OnCustomizeSqlText(info);
        if (!KeepInfoPanelOpen)
            ShowInfoPanel(false);
    }
    if (info->SQLFiltered) {
        sqlFiltering = true;
        if (ApplyFilterRowSql()) {
            // Nothing is shown: the user is pointed at the button.
            const QPoint at = BFilter->mapToGlobal(QPoint(BFilter->width() + 1, BFilter->height() + 1));
            ShowTimedBubble(2, BFilter, at, 140, 30, faceNoFilter);
            GFilter->setFocus();
        }
    }
    LAll->SetCaption(statusText());
    EnableButtons();
    Grid->viewport()->update();
    SortByFirstColumn();
}

// Applies a filter handed in by the caller, so the typed cells are cleared first: they would not
// describe what the list shows. An empty value is reported as the current record.
void TVexlSForm::DoFiltru(const QString &f, const QString &col, const QString &value)
{
    Grid->ClearFilterCells(-1);
    IsEkivView = false;
    if (View())
        View()->SetSQLFilterText(f);
    LAll->SetCaption(statusText() + QStringLiteral(" $5@9 ") + col + QStringLiteral("~=~@11 $1") +
                  (value.isEmpty() ? GridText("mlInregistrareaCurenta", "Inregistrarea curenta.") : value));
}

// ---- commands

void TVexlSForm::EditClick()
{
    // Tag 1 is the block set by EnableButtons; it is tested here because the menu item calls this
    // method directly.
    if (WidgetTag(BEdit) == 1)
        return;
    RecordClick(IsMultiDocument() ? BEdit1 : BEdit, true);
    if (IsMultiDocument()) {
        EditMultiRecord();
        return;
    }
    {
        // No menu over the list while its edit form is up.
        const QScopedValueRollback<QPointer<QMenu>> noMenu(PopupMenu, nullptr);
        // The menu pointer is put back when the block ends, also when the edit form throws.
        EditRecord(HelpContext());
    }
    if (Grid->isVisible() && !ShutdownUnderWay)
        Grid->setFocus();
    if (TestMode)
        MessageDialog(GridText("mlGata", "Gata!"), QString(), mtInformation, btn(mbOK), mbOK);
}

void TVexlSForm::AddClick()
{
    // Kept before the permission test and before any edit form opens, so the typed search text is
    // at hand whatever happens to the filter row meanwhile.
    Grid->LastSearchText = Grid->SearchText();
    if (WidgetTag(BAdaug) == 1)
        return;
    RecordClick(IsMultiDocument() ? BAdaug1 : BAdaug);
    if (IsMultiDocument()) {
        AddMultiRecord();
        return;
    }
    qint64 code = 0;
    {
        const QScopedValueRollback<QPointer<QMenu>> noMenu(PopupMenu, nullptr);
        code = AddRecord(HelpContext());
        // The added record may be the first one in the view, which makes the details button
        // available.
        EnableButtons();
    }
    if (Grid->isVisible() && !ShutdownUnderWay)
        Grid->setFocus();
    // A newly added record is chosen at once, as if Enter had been pressed on it, and this may
    // close the form. A code of 0 or less chooses nothing.
    if (code > 0)
        ChooseRecord();
    if (TestMode)
        MessageDialog(GridText("mlGata", "Gata!"), QString(), mtInformation, btn(mbOK), mbOK);
}

void TVexlSForm::keyPressEvent(QKeyEvent *e)
{
    // F3 ends here in all cases. A grid with a separator column toggles its secondary columns;
    // otherwise the key works as the information button, if that is shown.
    if (e->key() == Qt::Key_F3) {
        if (Grid->SeparatorColumn() > 0) {
            Grid->ShowHideSecundaryColls();
            Grid->setFocus();
        } else if (SpeedB->isVisible()) {
            SpeedB->click();
        }
        return;
    }
    // Esc is the close button's: it is the form's cancel button.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && BClose->isVisible() && BClose->isEnabled()) {
        // Going through the button runs its reload steps and hook, which the dialog's own Esc
        // handling would leave out.
        BClose->click();
        return;
    }
    TVexlDBSearchBaseForm::keyPressEvent(e);
}

// Runs once per closing: m_closing stays set until the caller has finished with the base class, so
// a close event that comes back through done() does not repeat the steps. The layout is not saved
// when everything is closed by force, and DropConfig applies to a single closing.
void TVexlSForm::closeSteps()
{
    if (m_closing)
        return;
    m_closing = true;
    infoPanelOnClose();
    Grid->AddWiz();
    RemoveAll(true);
    FormCloseHook();
    if (!ForcedCloseAll)
        SaveConfigOnClose(DropConfig);
    DropConfig = false;
}

// Open documents can refuse the closing; the event is then ignored before any closing step has
// run.
void TVexlSForm::closeEvent(QCloseEvent *e)
{
    if (!CloseQueryDocuments()) {
        e->ignore();
        return;
    }
    closeSteps();
    TVexlDBSearchBaseForm::closeEvent(e);
    m_closing = false;
}

// Ends the modal show with the given result. When the documents refuse, it returns with the form
// still open and nothing changed by the closing steps. Otherwise those steps run before the base
// finishes the dialog, and the flag is reset so that the same form can be shown and closed again.
void TVexlSForm::done(int result)
{
    if (m_choosingAll) {
        setResult(result); // choose-all closes the form once, when every record went out
        return;
    }
    // A choice or Esc ends the modal show without a close event: the same steps run.
    if (!CloseQueryDocuments())
        return;
    closeSteps();
    CloseBase();
    TVexlDBSearchBaseForm::done(result);
    m_closing = false;
}

// The data layer creates the form by this class name. An owner that is not a widget becomes null
// in the cast, and the form is then made without a parent.
void RegisterSearchForms()
{
    RegisterSearchFormClass(QStringLiteral("TVexlSForm"), [](QObject *owner) -> QObject * {
        return new TVexlSForm(qobject_cast<QWidget *>(owner));
    });
}
