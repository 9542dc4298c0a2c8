/*
 * Runs a search window over a database view, with toolbar, filter row and grid, inside another
 * widget or as a modal dialog. The constructor wires buttons, menu and grid to shared handlers;
 * ShowForm picks the mode, DoShow reads the layout, and EnableButtons derives the commands from
 * edit flags, rights and the current row. HasFocus keeps commands from nesting, while
 * m_buttonsHeld marks buttons held by DisableButtons. UseFilter decides whether filtering is local
 * or done in SQL. Both ways of closing run closeSteps, and a non-modal form finally releases its
 * view.
 */
#include "VexlSFormExt.h"
#include "DesignMarks.h"

#include "BrowserFrm.h"
#include "DbUtils.h"
#include "DesignerHooks.h"
#include "FrmViewCols.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "PgActions.h"
#include "ProgramFolder.h"
#include "SearchFormRegistry.h"
#include "SettingsFiles.h"
#include "Trace.h"
#include "TranslationStore.h"
#include "UserRights.h"
#include "VexlButtons.h"
#include "VexlDBColumn.h"
#include "VexlDBEventProxy.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "VexlDBTable.h"
#include "VexlDesignObj.h"
#include "VexlEditForm.h"
#include "VexlMainWnd.h"
#include "VexlMsgHolder.h"
#include "VexlActiveLabel.h"
#include "VexlScrollBox.h"
#include "VexlSearchFormLook.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QUrl>

// This handler and the next may be empty; NavClick and LogClick test them and then do nothing
// more.
std::function<void(TVexlDBDataViewProps *)> NavigatorHandler;
std::function<void(QObject *, const QString &, qint64, int, int)> ChangeLogHandler;

// Compares exactly, so the name must come in upper case: CODTASK is found, CodTask is not.
// EnableButtons converts the field name first.
bool IsNavigatorField(const QString &upperName)
{
    static const QStringList names = {
        "CODNCREDIT", "CODCOMANDA", "CODIES",     "CODINTR",         "CODTRANSF",   "CODCOMPENS",  "CODTREZOR",
        "CODRECLAMATIE", "CODTASK", "CODRAPORTP", "CODEMULARE",      "CODBCAR",     "CODCANTAR",   "CODPLATA",
        "CODLANSARE", "CODOPORTUNITATE", "CODCONTRACT", "CODOFERTA", "CODSERTAR",   "CODPACHETE"};
    return names.contains(upperName);
}

// Builds the page address from the settings file. An empty result means refusal, with the reason
// in *error when the caller passed a pointer.
QString SenseTaskUrl(QString *error)
{
    const QString file = QString::fromLatin1(SettingsFileNames::Defaults);
    const QString address = ReadIniString(QStringLiteral("SENSETASK"), QStringLiteral("Address"), QString(), file).trimmed();
    const QString key = ReadIniString(QStringLiteral("SENSETASK"), QStringLiteral("AccessKey"), QString(), file).trimmed();
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (address.isEmpty() || key.isEmpty())
        return refuse(QStringLiteral("SenseTask nu este configurat (Defaults.Ini [SENSETASK] Address, AccessKey) !"));
    // Registered for masking before the first text containing the key is built, and before the
    // refusals below.
    AddMaskedSecret(key);
    // Strict parsing rejects a malformed address, where the tolerant mode would try to repair it.
    const QUrl url(address, QUrl::StrictMode);
    // An address with a query or fragment of its own is refused because the path and query are
    // appended as plain text below.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("Adresa SenseTask trebuie sa fie https !"));
    // The key goes into the query encoded, so no character of it can change the address; the
    // encoded form is as secret as the key itself.
    const QString encodedKey = QString::fromLatin1(QUrl::toPercentEncoding(key));
    // Encoding can give a different text, for example a&b becomes a%26b, and masking the plain key
    // would not cover that form.
    AddMaskedSecret(encodedKey);
    QString base = url.toString();
    // Trailing slashes are cut so that the appended path does not double them: a base ending in
    // /api// becomes /api and then /api/files.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/files?filters={}&accessKey=") + encodedKey;
}

namespace {
QAbstractButton *toolButton(QWidget *parent, const char *name, TVexlButtonKind kind, const QString &caption,
                            const char *hint)
{
    auto *b = new TVexlGlassButton(parent, kind);
    b->setObjectName(QLatin1String(name));
    // A button left without a caption is laid out as a narrow glyph button by layoutControls.
    if (!caption.isEmpty())
        b->SetCaption(caption);
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

QRect screenRect(const QWidget *w)
{
    // Falls back to the primary screen, and to 1024 by 768 when there is no screen at all.
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// The area a maximised form takes inside its parent (the screen without one).
QRect maximizedArea(QWidget *form)
{
    QWidget *parent = form->parentWidget();
    if (auto *main = qobject_cast<TVexlMainWnd *>(parent))
        return main->GetChildrenRect();
    if (parent)
        return parent->rect();
    return screenRect(form);
}
} // namespace

// Creates the controls, connects them and then loads, colours and lays out the form. The view
// comes later through SetView, so nothing here may count on a view or its columns.
TVexlSFormExt::TVexlSFormExt(QWidget *owner) : TVexlDBSearchBaseForm(owner)
{
    // Remembered apart from the parent, because ShowForm may put the form into another widget;
    // OwnerMainWnd asks this one first.
    m_owner = parentWidget(); // the main form when made without an owner
    setObjectName(QStringLiteral("VexlSFormExt"));
    PTitle = new QWidget(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    Panel2 = new QWidget(PTitle);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BMAx = toolButton(Panel2, "BMAx", mkSagUp, QString(), "Maximizare");
    BMin = toolButton(Panel2, "BMin", mkSagDown, QString(), "Dimensiunea initiala");
    BMin->hide();
    BClose = toolButton(Panel2, "BClose", mkXRosu, QString(), "Iesire#<Esc>");
    SetWidgetTag(BClose, 8);

    Toolbar = new QWidget(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BAdaug = toolButton(Toolbar, "BAdaug", mkAddMic, QString(), "Adaugare#<Alt A>");
    BEdit = toolButton(Toolbar, "BEdit", mkDetalii, QString(), "Detalii#<Alt D>");
    BNav = toolButton(Toolbar, "BNav", mkPivot1, QString(), "Navigator");
    BNav->hide();
    BLog = toolButton(Toolbar, "BLog", mkCeas2, QString(), "Istoric modificare#document");
    SetWidgetTag(BLog, 14);
    BDelete = toolButton(Toolbar, "BDelete", mkXRosu, QString(), "Stergere#<Alt S>");
    BSpecial3 = toolButton(Toolbar, "BSpecial3", mkFoaie1, QStringLiteral("Specific"), "");
    BSpecial2 = toolButton(Toolbar, "BSpecial2", mkDosare2, QStringLiteral("Special"), "");
    BSpecial1 = toolButton(Toolbar, "BSpecial1", mkUnelte, QStringLiteral("Specific"), "");
    for (QAbstractButton *b : {BSpecial1, BSpecial2, BSpecial3})
        b->hide();
    BTestViews = toolButton(Toolbar, "BTestViews", mkTools, QStringLiteral("AutoTest Views"), "");
    PTester = new QWidget(Toolbar);
    PTester->setObjectName(QStringLiteral("PTester"));
    BQA = new QCheckBox(QStringLiteral("QA?"), PTester);
    BQA->setObjectName(QStringLiteral("BQA"));
    BMark = toolButton(PTester, "BMark", mkYes, QStringLiteral("Mark TESTED"), "");
    BUnmark = toolButton(PTester, "BUnmark", mkCancel, QStringLiteral("Mark Untested"), "");
    btnColoaneSuplimentareView =
        toolButton(Toolbar, "btnColoaneSuplimentareView", mkCalendar1, QStringLiteral("Coloane suplimentare"), "");
    BSenseTask = toolButton(Toolbar, "BSenseTask", mkDosare2, QStringLiteral("SenseTask"), "Import din SenseTask");
    BSenseTask->hide();

    PFilter = new QWidget(this);
    PFilter->setObjectName(QStringLiteral("PFilter"));
    PSpeedBtn = new QWidget(PFilter);
    PSpeedBtn->setObjectName(QStringLiteral("PSpeedBtn"));
    PAll = new QWidget(PSpeedBtn);
    PAll->setObjectName(QStringLiteral("PAll"));
    // The status line draws the codes of the filter's description (colours, bold, blinking).
    LAll = new TVexlActiveLabel(PAll);
    LAll->setObjectName(QStringLiteral("LAll"));
    LAll->SetIsFormated(true);
    LAll->SetCaption(QStringLiteral("Introdu conditia FILTRU pentru inregistrarile dorite !"));
    PFindText = new QWidget(PFilter);
    PFindText->setObjectName(QStringLiteral("PFindText"));
    BFindTextNext = toolButton(PFindText, "BFindTextNext", mkFindNext, QString(), "Repeta cautarea#<F5>");
    BFindText = toolButton(PFindText, "BFindText", mkLupa, QString(), "Cauta text#<F4>");
    BSearch = toolButton(PFilter, "BSearch", mkSagLeft, QString(), "Cautare#complexa#<Alt C>");
    BFilter = toolButton(PFilter, "BFilter", mkSagRight, QString(), "Filtrare#inregistrari#<Alt F>");
    GFilter = new TVexlStringGrid(this);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    // The left margin: hidden, 22 pixels wide, a strip of paper inside.
    PLeft = new TVexlPanel(this);
    PLeft->setObjectName(QStringLiteral("PLeft"));
    PLeft->resize(22, PLeft->height());
    PLeft->hide();
    VexlPaperPanel1 = new TVexlPaperPanel(PLeft);
    VexlPaperPanel1->setObjectName(QStringLiteral("VexlPaperPanel1"));
    Grid = new TVexlDBSearchGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetTag(101);
    Grid->SetOptions(Grid->Options() | dgTitles | dgColLines | dgRowLines);
    Grid->SetFilterGrid(GFilter);
    Grid->InitForLoaded(); // the set-up of a built grid; the view's columns come with SetView

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu = PopupMenu1;
    const auto item = [this](const char *name, const QString &text) { return AddNamedMenuItem(PopupMenu1, name, text); };
    const auto separator = [this](const char *name) { PopupMenu1->addSeparator()->setObjectName(QLatin1String(name)); };
    Adaug1 = item("Adaug1", QStringLiteral("&Adaug"));
    OnTriggered(Adaug1, [this] { AddClick(); });
    Detalii1 = item("Detalii1", QStringLiteral("&Detalii"));
    OnTriggered(Detalii1, [this] { EditClick(); });
    NAvigator1 = item("NAvigator1", QStringLiteral("Navigator"));
    OnTriggered(NAvigator1, [this] { NavClick(); });
    Log1 = item("Log1", QStringLiteral("Log"));
    OnTriggered(Log1, [this] { LogClick(); });
    separator("N1");
    OnTriggered(item("Cautare1", QStringLiteral("&Cautare")), [this] { SearchModeClick(); });
    separator("N2");
    Sterg1 = item("Sterg1", QStringLiteral("&Sterg"));
    OnTriggered(Sterg1, [this] { DeleteClick(); });
    separator("N3");
    item("Anulare1", QStringLiteral("A&nulare"))->setVisible(false);
    separator("N4");
    // The layout items close the form through BClose, the same path as the button.
    AddLayoutMenuItems(PopupMenu1, [this] { BClose->click(); });
    separator("N5");
    OnTriggered(item("Iesire1", QStringLiteral("I&esire")), [this] { CloseTraced(); });

    OnClick(BClose, [this] { CloseTraced(); });
    OnClick(BMAx, [this] { Maximize(); });
    OnClick(BMin, [this] { Restore(); });
    OnClick(BAdaug, [this] { AddClick(); });
    OnClick(BEdit, [this] { EditClick(); });
    OnClick(BDelete, [this] { DeleteClick(); });
    OnClick(BNav, [this] { NavClick(); });
    OnClick(BLog, [this] { LogClick(); });
    OnClick(BSearch, [this] { SearchModeClick(); });
    OnClick(BFilter, [this] { FilterModeClick(); });
    OnClick(BFindText, [this] { Grid->FindText(); });
    OnClick(BFindTextNext, [this] { Grid->FindNext(); });
    OnTouchClick(Grid->viewport(), [this] { TouchPad(0); });
    OnTouchClick(GFilter->viewport(), [this] { TouchPad(1); });
    OnClick(BTestViews, [this] { TestViewsClick(); });
    // MarkClick passes PGTester on, so the box must be ticked before marking for it to count.
    connect(BQA, &QCheckBox::toggled, this, [this](bool on) { PGTester = on; });
    OnClick(BMark, [this] { MarkClick(true); });
    OnClick(BUnmark, [this] { MarkClick(false); });
    OnClick(btnColoaneSuplimentareView, [this] { ViewColsClick(); });
    OnClick(BSenseTask, [this] { SenseTaskClick(); });

    Grid->OnDoFiltrare = [this](QObject *, bool &sql) { DoFiltrare(sql); };
    Grid->OnCreateFiltered = [this](QObject *, const QString &) {
        // Only local filtering reports here; in SQL mode DoFiltrare sets the status line and the
        // buttons itself.
        if (Grid->UseFilter()) {
            setStatusLine();
            EnableButtons();
        }
    };
    Grid->OnDblClickInPoint = [this](QObject *, QPoint &p) { AddOrEditAtPoint(p); };
    Grid->OnColumnMoved = [this](QObject *, int, int) {
        // After a move the filter cells are fitted to the new column order and emptied, since a
        // typed condition would otherwise stand over another column.
        Grid->ResizeFilterColumns();
        Grid->ClearFilterCells(-1);
    };
    Grid->OnDeleteSelected = [this] { GridDeleteRecords(); };
    // Enter typed in the list opens the record (or adds one past the last).
    Grid->OnKeyPress = [this](QObject *, QChar &key) {
        if (key != QChar(13))
            return;
        RunGuarded([this, &key] { EnterKeyAction(key); }, this);
        // The Enter has been used up, so it is blanked for whoever reads the key after this
        // handler.
        key = QChar();
    };
    Grid->OnMouseUp = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        GridMouseUpHook(b, m, x, y);
    };
    // Each change of the current row comes through here, because the right to delete depends on
    // the row.
    connect(BaseDS(), &TVexlDataSource::DataChange, this, [this](TVexlField *) { _BaseDSRecordChanged(); });
    // These widgets have no double-click hook of their own in use here; eventFilter catches their
    // double clicks.
    for (QWidget *w : {PTitle, Panel2, PLeft, static_cast<QWidget *>(VexlPaperPanel1), PSpeedBtn,
                       static_cast<QWidget *>(LAll)})
        w->installEventFilter(this);
    GFilter->OnDblClick = [this] { RunGuarded([this] { Grid->DoFiltrate(); }, this); };
    // The command handlers record these clicks themselves, after the grid's pending keys.
    for (QAbstractButton *b : {BDelete, BAdaug, BEdit, BNav, BLog, BSpecial1, BSpecial2, BSpecial3})
        if (auto *own = qobject_cast<TVexlPushButtonBase *>(b))
            own->FaraAddWiz = true;
    resize(700, 450);
    EnsureLoaded();
    ApplyDesign();
    layoutControls();
}

// Derives the colours from one base: ViewColor for the form, 40 lighter for the status and find
// panels, and 20 lighter again for the filter panel. FilterColor is kept because colorFilterRow
// needs it on each mode change. Without a look the form keeps its colours.
void TVexlSFormExt::ApplyDesign()
{
    const TDesignObj *look = SearchFormLook();
    if (!look)
        return;
    SetColor(look->ViewColor);
    SetPanelColor(PTitle, look->ViewColor);
    SetPanelColor(Toolbar, look->ViewColor);
    if (auto *b = qobject_cast<TVexlPushButtonBase *>(BDelete))
        b->SetColor(look->ViewColor);
    const TColor lighter = LightenColor(look->ViewColor, 40);
    SetPanelColor(PAll, lighter);
    SetPanelColor(PFindText, lighter);
    FilterColor = LightenColor(lighter, 20);
    SetPanelColor(PFilter, FilterColor);
    ColorFilterRow(GFilter, false, FilterColor);
    ApplyGridLook(Grid, *look);
    ApplyTitleBarLook(TitleBar(), *look);
}

TVexlSFormExt::~TVexlSFormExt()
{
    if (!FIsRuntime)
        return;
    BeforeLog = nullptr;
    TVexlDBDataViewProps *props = View();
    if (!props)
        return;
    // The view may already point at another form; only a link to this one is cut.
    if (props->SearchForm() == this)
        props->SetSearchForm(nullptr);
    // A form that lived beside the others takes its view with it, so that the next opening reads a
    // fresh one. The view frees its companion (and, on a module's last use, the module): nothing of
    // them is touched afterwards.
    TVexlDBDataViewInfo *info = props->Info();
    TVexlDBSQLTable *view = props->View();
    // A modal form leaves its view in place for the next opening, and a definition that is itself
    // being destroyed frees its own views.
    if (FModalShow || !info || !view || info->Destroying())
        return;
    const int ident = props->FormIdent();
    // Releases by identifier, so it first makes sure that this identifier still leads to the same
    // view and not to a newer one.
    if (info->FindView(ident) != view)
        return;
    // The data source must let go of the view before ReleaseView frees it.
    BaseDS()->SetDataSet(nullptr);
    info->ReleaseView(ident);
}

// Stacks title, toolbar, filter panel and filter row from the top, and gives the rest to the grid.
// It only reads which buttons are hidden, so it must run again after a button is shown or hidden.
void TVexlSFormExt::layoutControls()
{
    const QRect area = ClientArea();
    PTitle->setGeometry(area.left(), area.top(), area.width(), 30);
    int x = 2;
    for (QAbstractButton *b : {BMAx, BMin, BClose})
        if (!b->isHidden()) {
            b->setGeometry(x, 2, 26, 26);
            // With BMAx and BClose shown, x goes 2, 30, 58, and the panel then takes the last 58
            // pixels of the title.
            x += 28;
        }
    Panel2->setGeometry(std::max(0, area.width() - x), 0, x, 30);
    Toolbar->setGeometry(area.left(), area.top() + 30, area.width(), 30);
    x = 2;
    for (QAbstractButton *b : {BAdaug, BEdit, BNav, BLog, BDelete, BSpecial3, BSpecial2, BSpecial1, BTestViews,
                               btnColoaneSuplimentareView, BSenseTask})
        if (!b->isHidden()) {
            const auto *captioned = dynamic_cast<const IVexlCaptioned *>(b);
            // A glyph alone takes 28 pixels and a captioned button 110; each is followed by a gap
            // of 2.
            const int w = !captioned || captioned->Caption().isEmpty() ? 28 : 110;
            b->setGeometry(x, 2, w, 26);
            x += w + 2;
        }
    PTester->setGeometry(x, 0, 260, 30);
    BQA->setGeometry(0, 4, 50, 22);
    BMark->setGeometry(52, 2, 100, 26);
    BUnmark->setGeometry(154, 2, 100, 26);
    // The left margin, when shown, runs beside the filter and the grid.
    const int margin = PLeft->isHidden() ? 0 : PLeft->width();
    PLeft->setGeometry(area.left(), area.top() + 60, PLeft->width(), std::max(0, area.height() - 60));
    VexlPaperPanel1->setGeometry(PLeft->rect());
    const int left = area.left() + margin, width = std::max(0, area.width() - margin);
    PFilter->setGeometry(left, area.top() + 60, width, 28);
    BSearch->setGeometry(2, 1, 26, 26);
    BFilter->setGeometry(30, 1, 26, 26);
    // Leaves 58 pixels for the mode buttons and 60 for the find panel with its gap: a width of 700
    // gives a status strip of 582.
    PSpeedBtn->setGeometry(58, 0, std::max(0, width - 58 - 60), 28);
    PAll->setGeometry(PSpeedBtn->rect());
    LAll->setGeometry(4, 5, std::max(0, PSpeedBtn->width() - 8), 18);
    PFindText->setGeometry(std::max(0, width - 58), 0, 58, 28);
    BFindTextNext->setGeometry(0, 1, 26, 26);
    BFindText->setGeometry(28, 1, 26, 26);
    GFilter->setGeometry(left, area.top() + 88, width, 24);
    // The strips above add up to 30 + 30 + 28 + 24 = 112 pixels; a lower form gives the grid zero
    // height, not a negative one.
    Grid->setGeometry(left, area.top() + 112, width, std::max(0, area.height() - 112));
}

void TVexlSFormExt::resizeEvent(QResizeEvent *e)
{
    TVexlDBSearchBaseForm::resizeEvent(e);
    // Grid is the last of the controls that layoutControls places to be created, so once it exists
    // the others do too.
    if (Grid)
        layoutControls();
}

// ---- show

int TVexlSFormExt::ShowForm(QObject *control, int newWidth, int newHeight)
{
    // Shows the form in one of two ways. A widget as control becomes the parent, and the call
    // returns 0 at once with the form still open; with anything else the form runs modally and the
    // result of exec() is returned.
    AddCustomizers();
    // The width is raised to at least 450, and a height of zero or less keeps the present one:
    // (300, 0) gives 450 by the old height.
    resize(std::max(newWidth, 450), newHeight > 0 ? newHeight : height());
    m_restorePos = pos(); // not gone back to on show: the main window's cascade places a child form
    FModalShow = false;
    SetVisibleTitleBar(true);
    TVexlDBDataViewInfo *info = _Info();
    if (info)
        TraceLine(QStringLiteral("View name: ") + (info->Module() ? info->Module()->objectName() : QString()) +
                  QLatin1Char('.') + info->Name());
    AlignControl = control;
    int result = 0;
    if (auto *parent = qobject_cast<QWidget *>(control)) {
        // setParent hides the widget, so the form appears only with the show() below.
        setParent(parent, Qt::Widget);
        if (auto *main = qobject_cast<TVexlMainWnd *>(parent))
            main->AddChild(this);
        if (TestMode && GenerateMode) {
            DumpEditForm();
            // Closing frees the form through deleteLater, not on the spot, so the rest of this
            // method can still use it.
            close();
        } else {
            show();
        }
        EnableButtons();
    } else {
        FModalShow = true; // the show step spreads it over the screen's width
        // Makes this the cancel button, the one that Esc presses in a modal form.
        if (auto *close = qobject_cast<TVexlPushButtonBase *>(BClose))
            close->SetCancel(true);
        SetPanelColor(PSpeedBtn, RgbColor(226, 216, 203));
        SetPanelColor(Toolbar, RgbColor(188, 194, 197));
        Grid->Color = RgbColor(118, 146, 163);
        ColumnsTakeGridColor(Grid);
        result = exec();
        EnableButtons();
    }
    TraceDeniedRights(true);
    // These commands keep the form enabled while they run: their edit form is modal anyway.
    for (QAbstractButton *b : {BAdaug, BEdit, BDelete})
        if (auto *nice = qobject_cast<TVexlNiceButton *>(b))
            nice->SkipAutoDisableParent();
    return result;
}

// Opens the edit form on a new, empty record, has it write out its controls and cancels the record
// again. Used instead of showing the list when test files are generated.
void TVexlSFormExt::DumpEditForm()
{
    TVexlDBDataViewInfo *info = _Info();
    TVexlDBDataViewProps *props = View();
    Grid->SetSearchText(QString());
    if (info && info->Module() && props)
        info->Module()->Tag = props->Tag;
    SetWaitCursor();
    const TTableStepEnd done{this};
    TVexlDBTable *table = Table();
    if (table && props) {
        table->SetCurrentView(props);
        table->NetAppend();
    }
    // The buttons stay held after the dump; EnableButtons in ShowForm gives them back.
    DisableButtons();
    SetEditPos();
    // A view without an edit form has no controls to dump.
    if (TVexlDBEditForm *form = info && info->EditClass ? GetEditForm() : nullptr) {
        form->SetTag(props ? props->Tag : 0);
        if (form->EventProxy())
            form->EventProxy()->SetStub(info->EventStub());
        form->VomitaControale();
    }
    // Must match the NetAppend above, or the empty record would stay pending in the table.
    if (table && props)
        table->NetCancel();
}

// Prepares the list for each showing. The filter mode is set before the base class shows the form,
// the stored layout is read after it, and the width and focus come last, when columns and data are
// known.
void TVexlSFormExt::DoShow()
{
    TVexlDBDataViewInfo *info = _Info();
    PrepareLayoutName();
    if (info) {
        // A view that can filter by SQL starts in SQL mode, with BFilter visible; others start
        // with local search.
        Grid->SetUseFilter(!info->SQLFiltered);
        BFilter->setVisible(info->SQLFiltered);
    }
    GFilter->setEnabled(true);
    BindBeforeRefreshView();
    // The status line starts as designed; the layout read translates it with the form's texts.
    LAll->SetCaption(QStringLiteral("Introdu conditia FILTRU pentru inregistrarile dorite !"));
    TVexlDBSearchBaseForm::DoShow();
    // Reading the layout may add columns, so alignment, colours, sorting and the Sortable flags
    // are applied after it.
    ReadLayoutTraced();
    AlignColumnsByDataType();
    ColumnsTakeGridColor(Grid);
    ResortBySortedColumn();
    for (int i = 0; i < Grid->ColumnCount(); ++i)
        Grid->Column(i)->Sortable = true;
    if (Grid->UseFilter())
        LAll->SetCaption(GridText("mlToateInregistrarileDisponibilePeServer", "Toate inregistrarile disponibile pe SERVER"));
    colorFilterRow();
    Activated = true;
    // Showing a separate window also activates it. This flag makes event() skip that first
    // activation, so the focus chosen below is not moved.
    m_showActivation = isWindow();
    const QRect s = screenRect(this);
    if (FModalShow) {
        setGeometry(0, 0, s.width(), height());
    } else {
        // Narrowed to end inside what holds it: the screen, or the parent of a form shown inside one
        // (a stored or designed width plus the main window's cascade would hide its right end).
        const int limit = isWindow() || !parentWidget() ? s.x() + s.width() : parentWidget()->width();
        // In a parent 1000 wide, a form at x 400 and 700 wide would end at 1100 and is cut to 600.
        // A form starting beyond the limit is left alone, since no positive width would help.
        if (x() + width() > limit && x() < limit)
            resize(std::max(minimumWidth(), limit - x()), height());
    }
    // Done after the form's width is settled, as the columns are stretched to it.
    Grid->ExpandToGridWidth();
    TVexlDataSet *view = _View();
    // With rows to walk through the focus goes to the grid, with an empty list to the filter row.
    if (view && view->Active() && view->RecordCount() > 0)
        Grid->setFocus();
    else
        GFilter->setFocus();
    // A filter row left disabled by the last showing had its editor switched off with it.
    GFilter->SetEditorOn(true);
    if (ShutdownUnderWay)
        BlockControls();
    PTester->setVisible(DeveloperQaMode && PostgresMode);
    // Each showing starts as not tested.
    BQA->setChecked(false);
    // toggled() comes only when the box really changes, so the flag is cleared here as well.
    PGTester = false;
    BTestViews->setVisible(DeveloperQaMode);
    if (info && !info->SuplimFilter.isEmpty())
        SetCaption(Caption() + QStringLiteral(" (") + info->SuplimFilter + QLatin1Char(')'));
    BSenseTask->setVisible(View() && View()->Tag == 19);
    // click() does nothing on a disabled button, so a user without the right to add gets no new
    // record here.
    if (info && info->ForceAddRecord && !ShutdownUnderWay)
        BAdaug->click();
    layoutControls();
}

void TVexlSFormExt::BlockControls()
{
    PFilter->hide();
    Toolbar->hide();
    Grid->hide();
}

// ---- buttons

bool TVexlSFormExt::CanDeleteCurrent() const
{
    // A row can be deleted only if the view allows it and its first field, the code, is above 100:
    // 100 is refused, 101 passes. The one package named below is exempt from the code rule, but a
    // CannotBeDeleted value of 1 still blocks it.
    TVexlDBDataViewInfo *info = _Info();
    TVexlDataSet *view = _View();
    if (!info || !view || !view->Active() || view->RecordCount() == 0 || !(info->EditMode & eoDelete))
        return false;
    const bool byCode = view->FieldCount() > 0 && view->Fields(0)->AsLargeInt() > 100;
    if (!byCode && info->Package.toUpper() != QLatin1String("PKG_CHELTAVANS"))
        return false;
    // Most views need not have this field; a missing one means no block.
    TVexlField *guard = view->FindField(QStringLiteral("CannotBeDeleted"));
    return !(guard && guard->AsInteger() == 1);
}

void TVexlSFormExt::_BaseDSRecordChanged()
{
    // While a command holds the buttons, the end of the command sets them.
    if (!Activated || m_buttonsHeld || ShutdownUnderWay)
        return;
    BDelete->setEnabled(false);
    BDelete->setEnabled(CanDeleteCurrent());
    Sterg1->setEnabled(BDelete->isEnabled());
}

bool TVexlSFormExt::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !isWindow()) {
        // The window around the form was activated, and each form inside it raises itself on that:
        // none of them came to the front, and the focus stays where it was.
        const QScopedValueRollback<bool> activating(m_windowActivating, true);
        return TVexlDBSearchBaseForm::event(e);
    }
    const bool result = TVexlDBSearchBaseForm::event(e);
    switch (e->type()) {
    // Qt keeps siblings in stacking order in children(), so the last entry is the one on top.
    case QEvent::ZOrderChange:
        // A form inside another window came to the top of its siblings.
        if (!m_windowActivating && !isWindow() && parentWidget() && parentWidget()->children().constLast() == this)
            broughtToFront();
        break;
    case QEvent::WindowActivate:
        if (isWindow()) {
            // The activation caused by showing the form is used up here; later ones count as the
            // user coming back.
            if (m_showActivation)
                m_showActivation = false;
            else
                broughtToFront();
        }
        break;
    case QEvent::WindowDeactivate:
        // If the window lost activation, the next one is a real return, even if the first was not
        // seen.
        m_showActivation = false;
        break;
    default:
        break;
    }
    return result;
}

// Gives the grid the focus when the user comes back to the form, except during shutdown or while
// the form is not visible.
void TVexlSFormExt::broughtToFront()
{
    if (ShutdownUnderWay || !Grid || !isVisible())
        return;
    // A form raised because the user clicked into one of its controls keeps the focus there.
    QWidget *focus = QApplication::focusWidget();
    if (!isWindow() && focus && isAncestorOf(focus))
        return;
    Grid->setFocus();
}

// The owner given at construction goes first; the present parent is asked only if that is gone or
// is no main window.
TVexlMainWnd *TVexlSFormExt::OwnerMainWnd() const
{
    if (auto *main = qobject_cast<TVexlMainWnd *>(m_owner.data()))
        return main;
    return qobject_cast<TVexlMainWnd *>(parentWidget());
}

void TVexlSFormExt::keyPressEvent(QKeyEvent *e)
{
    // Esc is the close button's only while the form is modal (then its cancel button); a form
    // inside the main window leaves it to the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (FModalShow && BClose->isEnabled())
            BClose->click();
        else
            e->ignore();
        return;
    }
    TVexlDBSearchBaseForm::keyPressEvent(e);
}

void TVexlSFormExt::DisableButtons()
{
    // A modal form does not hold its buttons.
    if (FModalShow)
        return;
    if (TitleBar())
        TitleBar()->SetGrayed(true);
    // Each button's own state is remembered once, so that EnableButtons gives it back.
    for (int i = 0; i < Botoane->Count(); ++i)
        if (QAbstractButton *b = Botoane->GetButton(i)) {
            // Only the first of nested calls stores the states; a second one would store buttons
            // already disabled here. WA_ForceDisabled tells a button disabled itself from one that
            // is grey because its parent is.
            if (!m_buttonsHeld)
                Botoane->SetEnabled(i, !b->testAttribute(Qt::WA_ForceDisabled));
            b->setEnabled(false);
        }
    m_buttonsHeld = true;
}

void TVexlSFormExt::EnabledChanged(bool enabled)
{
    // While the buttons are held their stored states must survive, so the flag is raised for the
    // base call and then put back to its former value.
    const bool skip = SkipBotoane;
    SkipBotoane = skip || m_buttonsHeld;
    TVexlDBSearchBaseForm::EnabledChanged(enabled);
    SkipBotoane = skip;
}

void TVexlSFormExt::ShowDisabledLook(bool disabled)
{
    // Held buttons keep the title greyed until EnableButtons gives them back.
    TVexlDBSearchBaseForm::ShowDisabledLook(disabled || m_buttonsHeld);
}

// Ends a hold and works out the command states anew. Stored states come first, then the
// customizers, then the rules for the standard commands, which therefore win; the special buttons
// keep what the customizers gave them.
void TVexlSFormExt::EnableButtons()
{
    if (ShutdownUnderWay)
        return;
    if (TitleBar())
        TitleBar()->SetGrayed(false);
    m_buttonsHeld = false;
    for (int i = 0; i < Botoane->Count(); ++i)
        if (QAbstractButton *b = Botoane->GetButton(i))
            b->setEnabled(Botoane->GetEnabled(i));
    RunCustomizers();
    TVexlDBDataViewInfo *info = _Info();
    TVexlDataSet *view = _View();
    BDelete->setEnabled(false);
    BAdaug->setEnabled(false);
    BEdit->setEnabled(false);
    BNav->setEnabled(false);
    // Cleared first, so a closed view leaves no field name of the former one behind.
    FldZero.clear();
    btnColoaneSuplimentareView->setVisible(info && info->AreColoaneSuplimentare &&
                                           RightGranted(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")));
    if (info && view) {
        const bool hasRecords = view->Active() && view->RecordCount() > 0;
        BDelete->setEnabled(EditRightsEnabled && CanDeleteCurrent());
        // Adding needs no row, so it stays possible in an empty list; viewing needs at least one.
        BAdaug->setEnabled(EditRightsEnabled && (info->EditMode & eoAdd));
        BEdit->setEnabled(EditRightsEnabled && (info->EditMode & eoView) && hasRecords);
        if (view->Active() && view->FieldCount() > 0)
            FldZero = view->Fields(0)->FieldName().toUpper();
        // The navigator appears only for lists whose first field is one of the known codes, such
        // as CODTASK.
        BNav->setVisible(IsNavigatorField(FldZero));
        BNav->setEnabled(BEdit->isEnabled());
    }
    BLog->setEnabled(BEdit->isEnabled());
    Adaug1->setEnabled(BAdaug->isEnabled());
    Detalii1->setEnabled(BEdit->isEnabled());
    Sterg1->setEnabled(BDelete->isEnabled());
    NAvigator1->setEnabled(BNav->isEnabled());
    // Asks isHidden() because isVisible() is also false while the form itself is not on screen.
    NAvigator1->setVisible(!BNav->isHidden());
    for (QAbstractButton *b : {BDelete, BAdaug, BEdit, BNav, BLog, BSpecial1, BSpecial2, BSpecial3})
        if (auto *own = qobject_cast<TVexlPushButtonBase *>(b))
            own->FaraAddWiz = true;
    // Buttons may have appeared or gone above, so the toolbar is laid out again.
    layoutControls();
}

// Places the edit form by screen width: in the corner below 1000 pixels, centred up to 1024, and
// over the list on wider screens.
void TVexlSFormExt::SetEditPos()
{
    auto *form = qobject_cast<QWidget *>(EditForm());
    if (!form)
        return;
    const QRect s = screenRect(this);
    if (s.width() < 1000) {
        form->move(0, 0);
    } else if (s.width() <= 1024) {
        // On a 1024 by 768 screen, a form of 800 by 600 goes to x 112 and y (768 - 600 - 12) / 2 =
        // 78.
        form->move((s.width() - form->width()) / 2, (s.height() - form->height() - 12) / 2);
    } else {
        QPoint p = mapToGlobal(QPoint(PLeft->width(), 0));
        // Held back so that the right end stays on the screen: with 1920 pixels and a form 900
        // wide, x is at most 1020. The next line does the same for the bottom.
        p.setX(std::min(p.x(), s.width() - form->width()));
        p.setY(std::min(p.y(), s.height() - form->height() - ScaledPixel[1]));
        form->move(p);
        if (TitleBar())
            TitleBar()->SetGrayed(true);
    }
}

// Besides the button it can add a menu item, named after the hint without its spaces. An item of
// that name is not added twice, so the method may run on each customizing.
void TVexlSFormExt::MakeSpecialBtn(int ind, const QString &hint, const TClickProc &onClick, bool addToMenu,
                                   TVexlButtonKind kind, int numGlyphs)
{
    TVexlDBSearchBaseForm::MakeSpecialBtn(ind, hint, onClick, addToMenu, kind, numGlyphs);
    if (!addToMenu)
        return;
    const QString name = QString(hint).remove(QLatin1Char(' '));
    for (QAction *a : PopupMenu1->actions())
        if (a->objectName() == name)
            return;
    auto *item = new QAction(hint, PopupMenu1);
    item->setObjectName(name);
    // The handler is copied into the lambda, since the parameter is gone by the time the item is
    // chosen.
    OnTriggered(item, [onClick, item] {
        if (onClick)
            onClick(item);
    });
    // New items go to the top. On an empty menu value(0) is null, and insertAction then appends.
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), item);
    layoutControls();
}

// ---- commands

void TVexlSFormExt::CloseTraced()
{
    CronoStep(QStringLiteral("0 "), QStringLiteral("Close"));
    if (FModalShow)
        endModal(2);
    else
        close();
    CronoStep(QStringLiteral("1 "), QStringLiteral("Close"));
}

void TVexlSFormExt::endModal(int result)
{
    // A modal end has no close event: the same steps run here.
    closeSteps();
    CloseBase();
    done(result);
    // Reset only after done(), so a repeated call of closeSteps on the way does nothing; the same
    // form can then be shown and closed again.
    m_closing = false;
}

void TVexlSFormExt::AddOrEditAtPoint(const QPoint &point)
{
    // A point with negative x means adding, any other editing; the click goes through the button,
    // so its enabled state decides.
    QAbstractButton *b = point.x() < 0 ? BAdaug : BEdit;
    if (b->isEnabled())
        b->click();
}

void TVexlSFormExt::TouchPad(int aCazCuloare)
{
    switch (ShowTouchPad(aCazCuloare, Grid, GFilter, BAdaug->isEnabled(), BEdit->isEnabled())) {
    case -1:
        break;
    case 1: {
        QChar key(13);
        EnterKeyAction(key);
        break;
    }
    case 6:
        if (BAdaug->isEnabled())
            BAdaug->click();
        break;
    case 14:
        if (BEdit->isEnabled())
            BEdit->click();
        break;
    default:
        // Cancel: it ends a modal show; a form beside the others stays.
        if (FModalShow)
            endModal(2);
    }
}

void TVexlSFormExt::EnterKeyAction(QChar &key)
{
    if (key != QChar(13))
        return;
    TVexlDataSet *view = _View();
    // Past the last row, or in an empty list, Enter adds a record instead of opening one.
    QAbstractButton *b = view && view->Active() && !view->Eof() && view->RecordCount() > 0 ? BEdit : BAdaug;
    if (b->isEnabled())
        b->click();
}

void TVexlSFormExt::AddClick()
{
    // HasFocus serves as the busy flag: it is false while a command runs, so a second click during
    // that time is dropped.
    if (!HasFocus)
        return;
    // Saved now because SearchModeClick clears the search text.
    Grid->LastSearchText = Grid->SearchText();
    // For a view with SQL filtering this goes back to SQL mode; other views stay in local search
    // and only have their filter cells emptied.
    if (Grid->UseFilter())
        SearchModeClick();
    {
        const QScopedValueRollback<bool> busy(HasFocus, false);
        recordClick(BAdaug);
        AddRecord(HelpContext());
    }
    // Outside the block above, so the busy flag is already back when the buttons are worked out.
    EnableButtons();
    // A form disabled or shutting down after the command must not pull the focus to itself.
    if (!ScriptRecording && !ShutdownUnderWay && isEnabled())
        Grid->setFocus();
}

void TVexlSFormExt::EditClick()
{
    if (!HasFocus)
        return;
    const QScopedValueRollback<bool> busy(HasFocus, false);
    QString line = QStringLiteral("==edit:");
    if (Grid->ColumnCount() > 0 && !Grid->Column(0)->FieldName().isEmpty()) {
        TVexlDBColumn *c = Grid->Column(0);
        QString value = QStringLiteral("?");
        // Reading the value serves only the trace, for example ==edit:COD:125. If it fails, the
        // line keeps the question mark and the record still opens.
        try {
            if (c->Field())
                value = c->Field()->AsString();
        } catch (const std::exception &) {
        }
        line += c->FieldName() + QLatin1Char(':') + value;
    }
    TraceLine(line);
    recordClick(BEdit, true);
    EditRecord(HelpContext());
    if (!ScriptRecording && !ShutdownUnderWay && isEnabled())
        Grid->setFocus();
}

void TVexlSFormExt::DeleteClick()
{
    if (!HasFocus)
        return;
    const QScopedValueRollback<bool> busy(HasFocus, false);
    recordClick(BDelete);
    // Set again so that the deletion goes through GridDeleteRecords, whatever was assigned since
    // construction.
    Grid->OnDeleteSelected = [this] { GridDeleteRecords(); };
    Grid->DeleteSelectedRecords();
    if (TestMode)
        MessageDialog(GridText("mlGata", "Gata!"), QString(), mtInformation, btn(mbOK), mbOK);
}

void TVexlSFormExt::NavClick()
{
    recordClick(BNav);
    if (NavigatorHandler)
        NavigatorHandler(View());
}

void TVexlSFormExt::LogClick()
{
    recordClick(BLog);
    // The log is looked up by the first field unless BeforeLog chooses another; an index outside
    // the fields ends the command without an error.
    int index = 0;
    if (BeforeLog)
        BeforeLog(index);
    TVexlDBDataViewInfo *info = _Info();
    TVexlDataSet *ds = Grid->DataSet();
    if (!ChangeLogHandler || !info || !ds || !ds->Active() || index < 0 || index >= ds->FieldCount())
        return;
    ChangeLogHandler(info->Module(), info->Table() ? info->Table()->TableName() : QString(),
                     ds->Fields(index)->AsLargeInt(), 0, 0);
}

void TVexlSFormExt::SearchModeClick()
{
    TVexlDBDataViewInfo *info = _Info();
    Grid->SetSearchText(QString());
    Grid->ClearFilterCells(-1);
    bool on = true;
    if (info && info->SQLFiltered) {
        // Only a view that can filter by SQL has a second mode to go back to; for the others the
        // button keeps local search on.
        on = !Grid->UseFilter();
        Grid->ClearFilterCells(-1);
    }
    Grid->SetUseFilter(on);
    GFilter->setEnabled(true);
    colorFilterRow();
    if (on) {
        GFilter->setFocus();
        // Valid columns are 1 to ColCount() - 1: with a count of 6, column 6 goes back to 1.
        if (GFilter->Col() < 1 || GFilter->Col() >= GFilter->ColCount())
            GFilter->SetCol(1);
    } else {
        if (TVexlDataSet *ds = Grid->DataSet())
            ds->SetFiltered(false);
        Grid->setFocus();
    }
}

void TVexlSFormExt::FilterModeClick()
{
    TVexlDBDataViewInfo *info = _Info();
    Grid->SetSearchText(QString());
    if (!Grid->UseFilter())
        Grid->ClearFilterCells(-1);
    Grid->SetUseFilter(false);
    // Without this the rows hidden by local search would stay hidden in SQL mode.
    if (TVexlDataSet *ds = Grid->DataSet())
        ds->SetFiltered(false);
    GFilter->setEnabled(info && info->SQLFiltered);
    colorFilterRow();
    if (GFilter->isEnabled()) {
        if (GFilter->Col() < 1 || GFilter->Col() >= GFilter->ColCount())
            GFilter->SetCol(1);
        GFilter->setFocus();
    } else {
        Grid->setFocus();
    }
}

void TVexlSFormExt::colorFilterRow()
{
    ColorFilterRow(GFilter, Grid->UseFilter(), FilterColor);
}

void TVexlSFormExt::Maximize()
{
    if (FMaximized)
        return;
    // Taken before the size changes, as Restore goes back to it.
    m_restore = geometry();
    setGeometry(maximizedArea(this));
    FMaximized = true;
    BMAx->hide();
    BMin->show();
    layoutControls();
}

// Only sets the state and the buttons; the geometry is not touched. Since it stores the present
// geometry for Restore, it must run before the form is enlarged. The buttons are tested because it
// may run before they exist.
void TVexlSFormExt::MarkMaximized()
{
    if (FMaximized)
        return;
    m_restore = geometry();
    FMaximized = true;
    if (BMAx)
        BMAx->hide();
    if (BMin)
        BMin->show();
}

void TVexlSFormExt::Restore()
{
    if (!FMaximized)
        return;
    QRect r = m_restore;
    // A size equal to the maximised one would not show that anything happened.
    if (r.width() == width())
        r.setWidth(r.width() - 100);
    // A stored height of 800 on a form now 800 high becomes 700, so the change can be seen.
    if (r.height() == height())
        r.setHeight(r.height() - 100);
    setGeometry(r);
    FMaximized = false;
    BMAx->show();
    BMin->hide();
    layoutControls();
}

void TVexlSFormExt::ViewColsClick()
{
    TVexlDBDataViewInfo *info = _Info();
    if (!info || !ExecuteViewColsDesigner(info))
        return;
    // The next opening of the view shows the new columns.
    if (TVexlDataSet *view = _View())
        view->Close();
    info->LoadSQLConfig();
}

void TVexlSFormExt::recordClick(QAbstractButton *button, bool dropEnter)
{
    // The grid's key buffer already holds what the user typed.
    RecordButtonClick(Grid, button, false, dropEnter);
}

void TVexlSFormExt::TestViewsClick()
{
    if (PostgresMode)
        if (TVexlMainWnd *main = OwnerMainWnd())
            main->DoSomething(1);
    TestViews(BTestViews);
}

void TVexlSFormExt::MarkClick(bool tested)
{
    TVexlMainWnd *main = OwnerMainWnd();
    if (!PostgresMode || !main)
        return;
    PgTrackedAction action;
    // Stays null when the form was not opened from an action, and the tracking calls then get no
    // action.
    PgTrackedAction *tracked = nullptr;
    if (Action) {
        action.Name = Action->objectName();
        // Other kinds of objects have no text here, so their caption stays empty.
        auto *command = qobject_cast<QAction *>(Action.data());
        action.Caption = command ? command->text() : QString();
        action.Tag = WidgetTag(Action);
        tracked = &action;
    }
    try {
        if (tested)
            TrackPgAction(int(main->Kind()), tracked, PGTester);
        else
            UntrackPgAction(int(main->Kind()), tracked, PGTester);
    } catch (const EPgActionsError &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when the tracking succeeded; after an error the main window is left as it was.
    main->RezolvaActiuniPG();
}

void TVexlSFormExt::TitleDblClick()
{
    if (FMaximized)
        Restore();
    else
        Maximize();
}

void TVexlSFormExt::PaperDblClick()
{
    // Two pixels remain when the margin is folded, enough to double-click it open again.
    PLeft->resize(PLeft->width() == 2 ? 22 : 2, PLeft->height());
    layoutControls();
}

bool TVexlSFormExt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The double click ends here: nothing else (the window's own maximising) follows.
        if (watched == PTitle || watched == Panel2 || watched == TitleBar()) {
            TitleDblClick();
            return true;
        }
        if (watched == PLeft || watched == VexlPaperPanel1) {
            PaperDblClick();
            return true;
        }
        if (watched == PSpeedBtn || watched == LAll) {
            // Guarded because an exception must not pass through Qt's event handling.
            RunGuarded([this] { Grid->DoFiltrate(); }, this);
            return true;
        }
    }
    return TVexlDBSearchBaseForm::eventFilter(watched, event);
}

void TVexlSFormExt::SenseTaskClick()
{
    QString error;
    const QString url = SenseTaskUrl(&error);
    // An empty address is the only sign of failure, and the reason is then in error.
    if (url.isEmpty()) {
        ShowErrorMessage(error);
        return;
    }
    ShowModalBrowser(QStringLiteral("SenseTask"), url);
}

// ---- filtering

void TVexlSFormExt::setStatusLine()
{
    TVexlDataSet *view = _View();
    // A closed view counts as 0 lines. With the default texts, 1 gives "Filtru : o linie" and 25
    // gives "Filtru : 25 linii", followed by the grid's filter description.
    const int n = view && view->Active() ? view->RecordCount() : 0;
    const QString lines = n == 1 ? GridText("mlOLinie", "o linie")
                                 : GridText("mlSLinii", "%s linii").replace(QStringLiteral("%s"), QString::number(n));
    LAll->SetCaption(GridText("mlFiltruS", "Filtru : %s").replace(QStringLiteral("%s"), lines) + Grid->FilterCaption);
}

// Carries out the filter. In local mode the data set is only reopened at its present record; in
// SQL mode the condition from the filter row is applied, then status, buttons and sorting follow.
// sqlFiltering tells the grid which way was taken.
void TVexlSFormExt::DoFiltrare(bool &sqlFiltering)
{
    sqlFiltering = false;
    if (Grid->UseFilter()) {
        ReopenKeepRecNo(Grid->DataSet());
        return;
    }
    TVexlDBDataViewInfo *info = _Info();
    TVexlDBDataViewProps *props = View();
    if (!info || !props)
        return;
    if (info->Module())
        info->Module()->Tag = props->Tag;
    // Called before the filter is applied, so that its changes to the view definition take part in
    // it.
    if (info->OnCustomizeSqlText)
        info->OnCustomizeSqlText(info);
    if (info->SQLFiltered) {
        sqlFiltering = true;
        if (ApplyFilterRowSql() && isEnabled())
            GFilter->setFocus();
    }
    setStatusLine();
    EnableButtons();
    TraceLine(QStringLiteral("##") + LAll->text());
    SortByFirstColumn();
    TVexlDataSet *view = _View();
    // After a new filter the list starts at its first row.
    if (view && view->Active())
        view->First();
}

// ---- layout

void TVexlSFormExt::WriteChild()
{
    // Test runs neither write nor read layouts, so a stored one cannot influence their results;
    // ReadChild has the same check.
    if (TestMode)
        return;
    TVexlDBSearchBaseForm::WriteChild();
    if (CurrentWriter)
        Grid->WriteChildObj(QStringLiteral("View"), CurrentWriter);
}

void TVexlSFormExt::ReadChild()
{
    if (TestMode)
        return;
    TVexlDBSearchBaseForm::ReadChild();
    TranslateForm();
    if (TVexlDBDataViewInfo *info = _Info(); info && info->OnAddConfigColumns)
        info->OnAddConfigColumns(Grid);
    // Configured and supplementary columns must exist before the grid reads its stored layout, or
    // their saved settings would find no column.
    AddSuplimColumns();
    if (CurrentReader)
        Grid->ReadChildObj(QStringLiteral("View"), CurrentReader);
}

// ---- close

void TVexlSFormExt::closeSteps()
{
    // A close can arrive here twice; the flag keeps the layout from being saved a second time.
    // Both callers clear it when they are through.
    if (m_closing)
        return;
    m_closing = true;
    RemoveAll(true);
    SaveConfigOnClose(DropConfig);
    // The wish to drop the stored layout holds for one close only.
    DropConfig = false;
    SetDefaultCursor();
}

void TVexlSFormExt::closeEvent(QCloseEvent *e)
{
    closeSteps();
    TVexlDBSearchBaseForm::closeEvent(e);
    // Cleared also when the close was refused, so that the next attempt runs the steps again.
    m_closing = false;
    // A form living beside the others is nobody's to free but its own.
    if (e->isAccepted() && FIsRuntime && !FModalShow)
        deleteLater();
}

// Makes the form available by class name. An owner that is not a widget becomes null in the cast,
// and the form is then made without an owner.
void RegisterExtSearchForm()
{
    RegisterSearchFormClass(QStringLiteral("TVexlSFormExt"), [](QObject *owner) -> QObject * {
        return new TVexlSFormExt(qobject_cast<QWidget *>(owner));
    });
}
