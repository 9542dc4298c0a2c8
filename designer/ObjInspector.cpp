// The object inspector: its window, the controls grid, the selection modes, the move, size, align,
// space and delete commands, the show-hidden switch, save, close and the form's actions.
#include "ObjInspector.h"

#include "DataSet.h"
#include "DbUtils.h"
#include "DesignAlign.h"
#include "DesignCnst.h"
#include "DesignMarks.h"
#include "DesignSurface.h"
#include "FrmCfgActions.h"
#include "LayoutStore.h"
#include "MessageDialog.h"
#include "OpenFiles.h"
#include "PropertyGrid.h"
#include "SettingsFiles.h"
#include "UserRights.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlGlobalException.h"
#include "VexlMainWnd.h"
#include "VexlStringGrid.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"
#include "VexlTitleBar.h"
#include "VexlColors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Set at the very end of the constructor and cleared by the destructor, so InspectorForm() gives
// null while no inspector has been fully built. The QPointer also drops to null if the window goes
// by another way.
QPointer<TFrmObjInspector> g_inspector;

// The position in this table is the id of the radio button in eWidth, and Step() turns the checked
// id back into pixels. A value put in the middle shifts the ids after it, so the default chosen by
// index in buildEditPanel has to be looked at again.
const int Increments[] = {1, 2, 5, 10, 20, 50, 100};

struct PaletteEntry {
    const char *caption;
    int kind;
};
// The order decides more than the look: entry i gets the object name B(i+1), the cell at row 1 +
// i/4, column i%4, and the soft colour (i*5)%48. The fifth entry (i = 4) is B5, stands in row 2,
// column 0 and takes colour 20. Its kind is what PaletteClick later puts into DesignDropKind.
const PaletteEntry PaletteKinds[] = {
    {"Panel", dkPaintedPanel}, {"Label", dkActiveLabel},    {"Edit", dkDBActiveEdit},  {"Memo", dkDBActiveMemo},
    {"LookupButton", dkDBLookup}, {"Button", dkDBGlassButton}, {"RadioGroup", dkDBActiveRadioGroup},
    {"CheckBox", dkDBActiveCheckBox}, {"ComboBox", dkDBActiveCombo}, {"Grid", dkDBGrid}, {"Tab", dkTabCtrl32},
    {"TabSheet", dkTabSheet},
};

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // A click on an inspector button must not take the focus: HandleKey decides by the focused
    // widget whether a key is typed text or a command.
    b->setFocusPolicy(Qt::NoFocus);
    // Never narrower than its words: the layouts share the rest of the room.
    int widest = 0;
    // The ampersands go because they mark shortcuts and are not drawn, and a two-line caption
    // counts by its wider line: "Single\nselect" needs the room of the longer word, not of both.
    for (const QString &line : QString(caption).remove(QLatin1Char('&')).split(QLatin1Char('\n')))
        widest = qMax(widest, b->fontMetrics().horizontalAdvance(line));
    b->setMinimumWidth(widest + 10);
    return b;
}

// The designed controls directly on w (grips, markers and inner parts are none).
QList<QWidget *> designedChildren(const QWidget *w)
{
    QList<QWidget *> list;
    for (QObject *o : w->children())
        if (o->isWidgetType() && !IsDesignerMark(o) && WidgetTag(o) != 0)
            list << static_cast<QWidget *>(o);
    // The list is a snapshot, so callers may delete the controls in it or give them another parent
    // while they walk it; a walk over children() itself would not bear that.
    return list;
}

// A radio group counts as one piece when deleting: what stands inside it is neither warned about
// nor dropped on its own.
bool isRadioGroup(const QWidget *w) { return WidgetTag(w) == dkRadioGroup || WidgetTag(w) == dkDBActiveRadioGroup; }

QWidget *navigatorOf(QWidget *form)
{
    if (!form)
        return nullptr;
    // The bar is known by its interface, not by a widget class, hence the dynamic_cast. The first
    // match wins, and a form without a bar gives null, which attach passes on to
    // NavigatorDataSource.
    for (QWidget *w : form->findChildren<QWidget *>())
        if (dynamic_cast<IVexlDefNavigatorBar *>(w))
            return w;
    return nullptr;
}

// The tab sheets between the surface and w become the active pages of their tab controls.
void activatePagesTo(QWidget *w, QWidget *surface)
{
    // The walk begins at w itself, so a w that is a tab sheet becomes active too, and nested tab
    // controls are all switched on the way up. It ends at the surface, or at the top when w is not
    // inside it.
    for (QWidget *p = w; p && p != surface; p = p->parentWidget())
        if (auto *sheet = qobject_cast<TVexlTabSheet *>(p); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
}
} // namespace

// The inspector sees the keys typed into any of its controls before that control does, so that Ctrl and
// Shift with the arrows move and size the selection wherever the focus stands.
class TInspectorKeyPreview : public QObject {
public:
    explicit TInspectorKeyPreview(TFrmObjInspector *inspector) : QObject(inspector), m_inspector(inspector)
    {
        // Installed on the application, because a filter on the inspector alone would not see the
        // events sent to its children. Being a child of the inspector, the filter is destroyed and
        // thereby removed together with it, so m_inspector needs no check.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The widget test guards the cast below: an application-wide filter also gets key presses
        // addressed to objects that are no widgets, such as QWindow.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // Only where the key starts, at the focused control (the inspector's own keys take their usual way).
        if (w == m_inspector || w != QApplication::focusWidget() || w->window() != m_inspector)
            return false;
        // A true result ends the delivery, so the focused control does not get the key at all;
        // false lets it travel on as usual.
        return m_inspector->PreviewKey(static_cast<QKeyEvent *>(event));
    }

private:
    TFrmObjInspector *m_inspector;
};

TFrmObjInspector *InspectorForm() { return g_inspector; }

TDesignForm *TFrmObjInspector::DesignForm() const { return m_surface; }

// Called when the surface's destroyed signal arrives. The TDesignForm part of the object is gone
// by then, so the inspector's destructor must find a null m_surface and leave the callbacks alone.
void TFrmObjInspector::SurfaceGone() { m_surface.clear(); }

void CreateObjectInspector(TDesignForm *surface)
{
    // The inspector has no parent to free it, so the handler below does. The inspector is also the
    // context of that connection: if it is deleted first, the connection ends with it and nothing
    // is freed twice.
    auto *inspector = new TFrmObjInspector(surface);
    // Freed with the surface.
    QObject::connect(surface, &QObject::destroyed, inspector, [inspector] {
        inspector->SurfaceGone();
        delete inspector;
    });
    // The surface runs modally: the toolkit would block every window but the surface and its own, so
    // the inspector is made one of the surface's own windows before it shows.
    surface->winId();
    // windowHandle() is null until a native window exists; asking for winId() creates it, and both
    // windows need theirs before one can be made transient for the other.
    inspector->winId();
    if (QWindow *own = inspector->windowHandle())
        own->setTransientParent(surface->windowHandle());
    inspector->show();
    // Placed once it has shown: its show would put it where forms open.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                       : QRect(0, 0, 1280, 1024);
    // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 an
    // inspector 360 wide starts at 1919 + 1 - 360 = 1560. The height leaves 40 pixels free at the
    // bottom.
    inspector->setGeometry(screen.right() + 1 - inspector->width(), 0, inspector->width(), screen.height() - 40);
    // Comes after the geometry is set, because ReadChild shares out the splitter's height and
    // needs the final one.
    inspector->ReadOwnLayout();
}

// The form base reads and writes no layout while the designer is open, which is the inspector's whole
// life: its list's height is kept by the inspector itself, read once it stands in place.
void TFrmObjInspector::ReadOwnLayout()
{
    if (TestMode || SaveName.isEmpty())
        return;
    try {
        TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        // Whatever is thrown here is swallowed, so the reset of CurrentReader and the release
        // after the catch are reached with or without an error, and no reader stays behind for the
        // next form.
        CurrentReader = TVexlPersistenceConfig::GetReader();
        ReadChild();
    } catch (...) {
        // the list keeps its designed height
    }
    CurrentReader = nullptr;
    TVexlPersistenceConfig::ReleaseReader();
}

void TFrmObjInspector::WriteOwnLayout()
{
    // Without m_started the window was never shown, and the list's height would still be the one
    // from building; writing it would replace the height the user chose earlier.
    if (TestMode || SaveName.isEmpty() || !m_started)
        return;
    try {
        TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        CurrentWriter = TVexlPersistenceConfig::GetWriter();
        WriteChild();
        if (CurrentWriter)
            CurrentWriter->Flush();
    } catch (...) {
        // the layout is a convenience
    }
    CurrentWriter = nullptr;
    TVexlPersistenceConfig::ReleaseWriter();
}

// No child of the surface: the surface's walks over its controls must not meet the inspector's.
TFrmObjInspector::TFrmObjInspector(TDesignForm *surface) : TVexlDBEditForm(nullptr), m_surface(surface)
{
    setObjectName(QStringLiteral("FrmObjInspector"));
    SaveName = QStringLiteral("FrmObjInspector");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Object Inspector"));
    SetCaption(QStringLiteral("Object Inspector"));
    PrimaData = false;
    SkipDesign = true;
    resize(360, 760);
    // The order matters. attach fills the controls that build makes and ends by inspecting a
    // control, so build goes first. g_inspector comes last, so that code reached from build or
    // attach does not find a half-made inspector through InspectorForm().
    build();
    new TInspectorKeyPreview(this);
    attach();
    g_inspector = this;
}

TFrmObjInspector::~TFrmObjInspector()
{
    // First of all, while the child widgets still exist: WriteChild asks PObiecte for its height,
    // and the base destructors delete the children after this body.
    WriteOwnLayout();
    // These callbacks are lambdas holding this inspector's pointer. A surface that outlives the
    // inspector would call into freed memory if one of them stayed set, so a callback added in
    // attach needs its line here as well.
    if (m_surface) {
        m_surface->OnInspectObj = nullptr;
        m_surface->OnDoInspect = nullptr;
        m_surface->OnSincronInspect = nullptr;
        m_surface->OnSaveActions = nullptr;
        m_surface->OnInspectorKey = nullptr;
        m_surface->OnSelectMode = nullptr;
        m_surface->OnSaveCommand = nullptr;
        m_surface->OnSavedFlag = nullptr;
        m_surface->OnClearListFilter = nullptr;
    }
    if (Grid)
        Grid->SetDataSource(nullptr);
    // If another inspector has registered itself in the meantime, its pointer stays.
    if (g_inspector == this)
        g_inspector = nullptr;
}

// ---------------------------------------------------------------- window

void TFrmObjInspector::build()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("PBody"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    buildTop();
    layout->addWidget(PTop);
    Tab = new QTabWidget(body);
    Tab->setObjectName(QStringLiteral("Tab"));
    PObj = new QWidget;
    PObj->setObjectName(QStringLiteral("PObj"));
    PAction = new QWidget;
    PAction->setObjectName(QStringLiteral("PAction"));
    // The page order is relied on below: the handler takes index 1 for the actions page and goes
    // back to index 0 when the form has no document type.
    Tab->addTab(PObj, QStringLiteral("Controale"));
    Tab->addTab(PAction, QStringLiteral("Actiuni asociate"));
    layout->addWidget(Tab, 1);
    buildObjPage();
    // The actions' own page comes with them (attach), for a form that has a document type.
    auto *actionsLayout = new QVBoxLayout(PAction);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    // TipDoc is read at the moment of the switch, not when connecting, because attach fills it in
    // only after build has run.
    connect(Tab, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1 || !m_surface || m_surface->TipDoc != 0)
            return;
        MessageDialog(QStringLiteral("Aceasta macheta nu poate avea actiuni..."), QStringLiteral("Actiuni"), mtError,
                      btn(mbOK), mbOK);
        // Going back to the first page is a change of page too; blocked, it does not run this
        // handler a second time.
        QSignalBlocker block(Tab);
        Tab->setCurrentIndex(0);
    });
    buildPalette();
    layout->addWidget(PNewObj);
    // A first fit over the whole window; resizeEvent later moves the body below the title bar once
    // that is visible.
    body->setGeometry(rect());
}

void TFrmObjInspector::resizeEvent(QResizeEvent *e)
{
    TVexlDBEditForm::resizeEvent(e);
    // The body is in no layout of the form, so it is fitted by hand here. The constructor sizes
    // the window before build creates the body, and a resize that finds none has nothing to do.
    if (auto *body = findChild<QWidget *>(QStringLiteral("PBody"), Qt::FindDirectChildrenOnly)) {
        const int top = TitleBar() && TitleBar()->isVisible() ? TitleBar()->geometry().bottom() + 1 : 0;
        body->setGeometry(0, top, width(), height() - top);
    }
}

void TFrmObjInspector::buildTop()
{
    PTop = new QWidget(this);
    PTop->setObjectName(QStringLiteral("PTop"));
    auto *l = new QHBoxLayout(PTop);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    BSingle = button(PTop, "BSingle", QStringLiteral("Single\nselect"), QStringLiteral("Single select"));
    BMulti = button(PTop, "BMulti", QStringLiteral("Multi\nselect"), QStringLiteral("Multi select"));
    BSingle->setCheckable(true);
    BMulti->setCheckable(true);
    auto *modes = new QButtonGroup(PTop);
    modes->addButton(BSingle);
    modes->addButton(BMulti);
    // In an exclusive group checking one button releases the other, so the two switching methods
    // only need to check their own.
    modes->setExclusive(true);
    BSingle->setChecked(true);
    BSave = button(PTop, "BSave", QStringLiteral("Save"), QStringLiteral("Save design"));
    BClose = button(PTop, "BClose", QStringLiteral("X"));
    ToLeft = button(PTop, "ToLeft", QStringLiteral("<"), QStringLiteral("Snap inspector to the left"));
    ToRight = button(PTop, "ToRight", QStringLiteral(">"), QStringLiteral("Snap inspector to the right"));
    VexlGlassButton1 = button(PTop, "VexlGlassButton1", QStringLiteral("Design"), QStringLiteral("Manage design"));
    BInvisible = button(PTop, "BInvisible", QStringLiteral("!"), QStringLiteral("Show/Hide invisible"));
    BInvisible->setCheckable(true);
    BAddObj = button(PTop, "BAddObj", QStringLiteral("Add"), QStringLiteral("Adauga obiecte noi din structura"));
    BExt = button(PTop, "BExt", QStringLiteral("Add"), QStringLiteral("Structura extensii"));
    for (QPushButton *b : {BSingle, BMulti, BSave, BClose, ToLeft, ToRight, VexlGlassButton1, BInvisible, BAddObj, BExt})
        l->addWidget(b);
    // clicked comes from a user's press, not from setChecked, so SwitchToSingleSelect and
    // SwitchToMultiSelect can check these buttons themselves without being called again.
    connect(BSingle, &QPushButton::clicked, this, [this] { SwitchToSingleSelect(); });
    connect(BMulti, &QPushButton::clicked, this, [this] { SwitchToMultiSelect(); });
    connect(BSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BClose, &QPushButton::clicked, this, [this] { CloseClick(); });
    connect(ToLeft, &QPushButton::clicked, this, [this] { move(0, y()); });
    connect(ToRight, &QPushButton::clicked, this, [this] {
        const QRect s = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
        move(s.width() - width(), y());
    });
    connect(VexlGlassButton1, &QPushButton::clicked, this, [this] { DesignClick(); });
    connect(BInvisible, &QPushButton::clicked, this, [this] { InvisibleClick(); });
    connect(BAddObj, &QPushButton::clicked, this, [this] { AddObjClick(); });
    connect(BExt, &QPushButton::clicked, this, [this] {
        if (m_surface && m_surface->TipDoc != 0) {
            // The document type is written into the tag at the click, because TipDoc is not yet
            // known when the button is built. A form with TipDoc 0 ignores the click.
            SetWidgetTag(BExt, m_surface->TipDoc);
            CallAddExtensionHandler(BExt);
        }
    });
    // "@": a silent check that leaves the host's module and option status labels as they are.
    VexlGlassButton1->setEnabled(RightGranted(QStringLiteral("EXPORTCFGMACH"), QStringLiteral("@")));
}

void TFrmObjInspector::buildObjPage()
{
    auto *page = new QVBoxLayout(PObj);
    page->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, PObj);
    split->setObjectName(QStringLiteral("SplitObiecte"));
    page->addWidget(split, 1);

    PObiecte = new QWidget(split);
    PObiecte->setObjectName(QStringLiteral("PObiecte"));
    auto *top = new QVBoxLayout(PObiecte);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0); // the filter row stands on the grid's titles
    GFilter = new TVexlStringGrid(PObiecte);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    top->addWidget(GFilter);
    Grid = new TVexlDBGrid(PObiecte);
    Grid->setObjectName(QStringLiteral("Grid"));
    DsSelect = new TVexlDataSource(this);
    DsSelect->setObjectName(QStringLiteral("DsSelect"));
    if (m_surface)
        DsSelect->SetDataSet(m_surface->ControlsTbl.get());
    // The grid works on the surface's own table, not on a copy. Its selected row and the table's
    // current record are therefore one: a locateRow anywhere in this class also moves the row
    // shown here.
    Grid->SetDataSource(DsSelect);
    const struct {
        const char *field, *title;
        bool yesNo, readOnly;
    } columns[] = {{"ControlName", "Control", false, false},
                   {"ParentName", "Parent", false, false},
                   {"Visible", "Visible", true, false},
                   {"Custom", "Custom", true, true}};
    for (const auto &c : columns) {
        TVexlDBColumn *col = Grid->AddColumn(QLatin1String(c.field));
        col->Title()->SetCaption(QLatin1String(c.title));
        col->ReadOnly = c.readOnly;
        if (c.yesNo) {
            // The flags read "Yes" and "No", not their codes.
            col->PickList = {QStringLiteral("0==No"), QStringLiteral("1==Yes")};
            col->TranslateValue = true;
        }
        // The cell's editor is its ellipsis button (its text is never typed).
        if (qstrcmp(c.field, "Custom") != 0)
            col->SetButtonStyle(cbsLookupOnly);
    }
    Grid->InitForLoaded(); // the set-up of a grid whose columns stand
    Grid->SetFilterGrid(GFilter);
    // The names take what the grid's width leaves, whenever the list's panel changes size.
    Grid->Column(0)->DynamicWidth = true;
    // Columns 0 and 1 are ControlName and ParentName by their place in the table above; a new
    // order there needs new indexes here.
    Grid->Column(1)->DynamicWidth = true;
    // The resize of this panel arrives in eventFilter, which spreads the dynamic columns again.
    PObiecte->installEventFilter(this);
    // The button press acts on the table's current record, which the three handlers read for
    // themselves. A missing column gives an empty field name and so does nothing.
    Grid->OnEditButtonClick = [this](TVexlDBColumn *c) {
        RunGuarded([&] {
            const QString f = c ? c->FieldName() : QString();
            if (f == QLatin1String("ControlName"))
                ControlEllipsis();
            else if (f == QLatin1String("Visible"))
                VisibleEllipsis();
            else if (f == QLatin1String("ParentName"))
                ParentEllipsis();
        }, this);
    };
    top->addWidget(Grid, 1);
    auto *classRow = new QHBoxLayout;
    classRow->setContentsMargins(0, 4, 0, 0);
    classRow->addWidget(new QLabel(QStringLiteral("ClassName:"), PObiecte));
    Clasa = new QLineEdit(PObiecte);
    Clasa->setObjectName(QStringLiteral("Clasa"));
    Clasa->setReadOnly(true);
    classRow->addWidget(Clasa, 1);
    top->addLayout(classRow);

    PBott = new QWidget(split);
    PBott->setObjectName(QStringLiteral("PBott"));
    auto *bottom = new QVBoxLayout(PBott);
    bottom->setContentsMargins(0, 0, 0, 0);
    ObjectInspector = new TPropertyGrid(PBott);
    ObjectInspector->setObjectName(QStringLiteral("ObjectInspector"));
    bottom->addWidget(ObjectInspector);
    BMartor = button(PBott, "BMartor", QStringLiteral("?"));
    BMartor->hide();
    BMartor->raise();
    connect(ObjectInspector, &TPropertyGrid::ValueClicked, this,
            [this](QTreeWidgetItem *row, int x) { RunGuarded([&] { PropertyValueClick(row, x); }, this); });
    connect(ObjectInspector, &TPropertyGrid::CheckToggled, this, [this](QTreeWidgetItem *row) {
        RunGuarded([&] { ApplyBooleanItem(TPropertyGrid::NameOf(row), TPropertyGrid::ValueOf(row).toBool()); }, this);
    });
    // Starting heights for the list and the property grid; ReadOwnLayout replaces them once the
    // window stands in place.
    split->setSizes({260, 400});

    buildEditPanel(PObj);
    page->addWidget(EditCtrlPanel);
    auto *doc = new QWidget(PObj);
    doc->setObjectName(QStringLiteral("PDocumentatie"));
    auto *docLayout = new QHBoxLayout(doc);
    docLayout->setContentsMargins(0, 0, 0, 0);
    BDocumentatieControale = button(doc, "BDocumentatieControale", QStringLiteral("Documentatie configurare design"));
    docLayout->addWidget(BDocumentatieControale);
    connect(BDocumentatieControale, &QPushButton::clicked, this, [this] { OpenDocumentation(); });
    page->addWidget(doc);
}

void TFrmObjInspector::buildEditPanel(QWidget *page)
{
    EditCtrlPanel = new QWidget(page);
    EditCtrlPanel->setObjectName(QStringLiteral("EditCtrlPanel"));
    auto *g = new QGridLayout(EditCtrlPanel);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    MoveUp = button(EditCtrlPanel, "MoveUp", QStringLiteral("^"));
    MoveDown = button(EditCtrlPanel, "MoveDown", QStringLiteral("v"));
    MoveLeft = button(EditCtrlPanel, "MoveLeft", QStringLiteral("<"));
    MoveRight = button(EditCtrlPanel, "MoveRight", QStringLiteral(">"));
    Height1 = button(EditCtrlPanel, "Height1", QStringLiteral("H-"));
    Height2 = button(EditCtrlPanel, "Height2", QStringLiteral("H+"));
    Width1 = button(EditCtrlPanel, "Width1", QStringLiteral("W-"));
    Width2 = button(EditCtrlPanel, "Width2", QStringLiteral("W+"));
    g->addWidget(new QLabel(QStringLiteral("Move"), EditCtrlPanel), 0, 0);
    g->addWidget(MoveUp, 0, 2);
    g->addWidget(MoveLeft, 1, 1);
    g->addWidget(MoveRight, 1, 3);
    g->addWidget(MoveDown, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Size"), EditCtrlPanel), 0, 4);
    g->addWidget(Height1, 1, 4);
    g->addWidget(Height2, 1, 5);
    g->addWidget(Width1, 2, 4);
    g->addWidget(Width2, 2, 5);
    // The four numbers are directions, not pixels: MoveSize multiplies them by the chosen
    // increment. With 5 checked, "H-" passes dh = -1 and the height drops by 5.
    const auto onClick = [this](QPushButton *b, int dl, int dt, int dw, int dh) {
        connect(b, &QPushButton::clicked, this, [=, this] { MoveSize(dl, dt, dw, dh); });
    };
    onClick(MoveUp, 0, -1, 0, 0);
    onClick(MoveDown, 0, 1, 0, 0);
    onClick(MoveLeft, -1, 0, 0, 0);
    onClick(MoveRight, 1, 0, 0, 0);
    onClick(Height1, 0, 0, 0, -1);
    onClick(Height2, 0, 0, 0, 1);
    onClick(Width1, 0, 0, -1, 0);
    onClick(Width2, 0, 0, 1, 0);

    auto *inc = new QGroupBox(QStringLiteral("Increment"), EditCtrlPanel);
    inc->setObjectName(QStringLiteral("eWidth"));
    auto *incLayout = new QHBoxLayout(inc);
    incLayout->setContentsMargins(2, 2, 2, 2);
    eWidth = new QButtonGroup(inc);
    for (int i = 0; i < int(std::size(Increments)); ++i) {
        auto *r = new QRadioButton(QString::number(Increments[i]), inc);
        r->setFocusPolicy(Qt::NoFocus);
        eWidth->addButton(r, i);
        incLayout->addWidget(r);
    }
    // Id 2 is the third entry of Increments, so the inspector starts with steps of 5 pixels.
    eWidth->button(2)->setChecked(true);
    g->addWidget(inc, 3, 0, 1, 6);

    auto *al = new QGroupBox(QStringLiteral("Alignment"), EditCtrlPanel);
    auto *alLayout = new QGridLayout(al);
    alLayout->setContentsMargins(2, 2, 2, 2);
    alLayout->addWidget(new QLabel(QStringLiteral("Horizontal"), al), 0, 0);
    alLayout->addWidget(new QLabel(QStringLiteral("Vertical"), al), 1, 0);
    const struct {
        const char *name, *caption;
        // The tag carries both the command and the place: 1 to 3 work horizontally and stand in
        // row 0, 11 to 13 work vertically and stand in row 1, and the last digit is the column.
        // Tag 12 lands in row 1, column 2. AlignClick switches on the same numbers.
        int tag;
    } aligns[] = {{"BSt", "left sides", 1}, {"BDr", "right sides", 2}, {"BCo", "centers", 3},
                  {"bsus", "tops", 11},     {"bjos", "bottoms", 12},   {"bmij", "centers", 13}};
    for (const auto &a : aligns) {
        QPushButton *b = button(al, a.name, QLatin1String(a.caption));
        SetWidgetTag(b, a.tag);
        AlignButtons << b;
        alLayout->addWidget(b, a.tag > 10 ? 1 : 0, (a.tag % 10));
        connect(b, &QPushButton::clicked, this, [this, tag = a.tag] { AlignClick(tag); });
    }
    // On two lines, as the selection buttons: one line does not fit the inspector's width.
    beo = button(al, "beo", QStringLiteral("space\nequally"));
    bev = button(al, "bev", QStringLiteral("space\nequally"));
    alLayout->addWidget(beo, 0, 4);
    alLayout->addWidget(bev, 1, 4);
    connect(beo, &QPushButton::clicked, this, [this] { SpaceEqually(true); });
    connect(bev, &QPushButton::clicked, this, [this] { SpaceEqually(false); });
    g->addWidget(al, 4, 0, 1, 6);
}

namespace {
constexpr TColor PaletteFaceColor = 0x4A4540;
} // namespace

void TFrmObjInspector::buildPalette()
{
    PNewObj = new QWidget(this);
    PNewObj->setObjectName(QStringLiteral("PNewObj"));
    auto *l = new QGridLayout(PNewObj);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    auto *caption = new QLabel(QStringLiteral("NewObjects"), PNewObj);
    l->addWidget(caption, 0, 0, 1, 4);
    int i = 0;
    for (const PaletteEntry &e : PaletteKinds) {
        const QString text = QLatin1String(e.caption);
        // Dark glass faces: the soft caption colours read on them.
        auto *b = new TVexlGlassButton(PNewObj);
        b->ForcedColor = PaletteFaceColor;
        b->setText(text);
        b->setObjectName(QStringLiteral("B%1").arg(i + 1));
        b->setToolTip(QStringLiteral("#New object:##[ ") + text + QStringLiteral(" ]#"));
        b->setFocusPolicy(Qt::NoFocus);
        b->SetTag(e.kind);
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, ToQColor(SoftColorTable[(i * 5) % 48]));
        b->setPalette(pal);
        Palette << b;
        l->addWidget(b, 1 + i / 4, i % 4);
        connect(b, &QPushButton::clicked, this, [this, kind = e.kind] { PaletteClick(kind); });
        ++i;
    }
}

void TFrmObjInspector::attach()
{
    if (!m_surface)
        return;
    // Everything the surface reports comes in through these callbacks. They capture this, so the
    // destructor has to clear them while the surface lives.
    m_surface->OnInspectObj = [this](QWidget *c) { InspectObj(c); };
    m_surface->OnDoInspect = [this] { DoInspect(); };
    m_surface->OnSincronInspect = [this] { SincronInspect(); };
    m_surface->OnInspectorKey = [this](int key, Qt::KeyboardModifiers m) { return HandleKey(key, m); };
    // The surface's popup and modified clicks press the mode buttons, so that they show the mode.
    m_surface->OnSelectMode = [this](bool single) {
        if (single)
            SwitchToSingleSelect();
        else
            SwitchToMultiSelect();
    };
    m_surface->OnSaveCommand = [this] { SaveClick(); };
    m_surface->OnSavedFlag = [this] { return Salvat; };
    m_surface->OnClearListFilter = [this] { ClearGridFilters(); };
    // The form's actions: read once, saved by the surface before its files.
    QWidget *live = m_surface->SourceFrm;
    QWidget *nav = navigatorOf(live);
    // A form without a document type gets neither Actions nor ActionsPage; both then stay unset
    // and TipDoc is not touched, which is why HandleKey tests ActionsPage before using it.
    if (live && FormActionsDocType(live, NavigatorDataSource(nav)) != 0) {
        Actions = new TFormActions(this);
        Actions->Connection = Connection;
        RunGuarded([&] { Actions->Show(live, NavigatorDataSource(nav)); }, this);
        m_surface->TipDoc = Actions->TipDoc;
        // Set only when there are actions, so the lambda can use Actions without a test.
        m_surface->OnSaveActions = [this] { Actions->Save(); };
        ActionsPage = new TCfgActionsPage(Actions, PAction);
        PAction->layout()->addWidget(ActionsPage);
    }
    // Something is always shown from the start: with no current control, the surface itself is
    // inspected.
    InspectObj(m_surface->Current() ? m_surface->Current() : m_surface.data());
}

void TFrmObjInspector::DoShow()
{
    TVexlDBEditForm::DoShow();
    // The set-up below belongs to the first show. A later show would otherwise reset the mode, the
    // flags and the open page under the user's hands.
    if (m_started)
        return;
    m_started = true;
    // The mode in force is the one the pressed button shows: a designer that was closed in multi-select
    // mode opens in single-select mode, as its button says.
    if (m_surface)
        m_surface->SetSingleSelect(BSingle->isChecked());
    else
        DesignSingleSelect = BSingle->isChecked();
    EditCtrlPanel->setVisible(true);
    InModify = false;
    SkipChanges = false;
    Salvat = false;
    // Each page once, so that both grids take their page's width (the actions page refuses a user,
    // not this), the controls page last.
    {
        // Blocking stops the tab widget's own currentChanged, and with it the "no actions"
        // message, while the pages still switch inside.
        QSignalBlocker block(Tab);
        Tab->setCurrentWidget(PAction);
        Tab->setCurrentWidget(PObj);
    }
    Grid->ExpandToGridWidth();
    DoInspect();
}

bool TFrmObjInspector::eventFilter(QObject *watched, QEvent *e)
{
    // The width to share out is known only after the panel has its new size. The event is not
    // consumed, so the panel and the base class still handle it.
    if (watched == PObiecte && e->type() == QEvent::Resize && Grid)
        Grid->ExpandToGridWidth();
    return TVexlDBEditForm::eventFilter(watched, e);
}

void TFrmObjInspector::ReadChild()
{
    auto *split = findChild<QSplitter *>(QStringLiteral("SplitObiecte"));
    // With nothing stored the present height is the fallback, so the splitter stays as it is. With
    // 666 pixels, a handle of 6 and a stored 260, the list gets 260 and the property grid 400; a
    // stored height larger than the window still leaves the grid 1.
    const int h = LoadInteger(QStringLiteral("PObiecte_Height"), PObiecte->height());
    if (split && h > 0) {
        // The handle's own height is no one's.
        const int total = split->height() - split->handleWidth();
        split->setSizes({h, qMax(1, total - h)});
    }
}

// The key must be the same as in ReadChild, or the stored height is never found again.
void TFrmObjInspector::WriteChild() { SaveInteger(QStringLiteral("PObiecte_Height"), PObiecte->height(), -1); }

// ---------------------------------------------------------------- selection

QList<QWidget *> TFrmObjInspector::selection() const
{
    if (!m_surface)
        return {};
    // In single-select mode the current control alone counts, and it may be the surface itself; in
    // multi-select mode the surface's own selection list is used.
    if (DesignSingleSelect)
        return m_surface->Current() ? QList<QWidget *>{m_surface->Current()} : QList<QWidget *>{};
    return m_surface->Selected();
}

QList<QWidget *> TFrmObjInspector::Targets() const
{
    QList<QWidget *> list = selection();
    // The surface can be selected but is never moved or sized by the commands, so it is taken out
    // here, for both modes.
    list.removeAll(m_surface.data());
    return list;
}

bool TFrmObjInspector::locateRow(const QWidget *control) const
{
    // On success the table stands on the control's row, and callers rely on that: they read, edit
    // or delete the current record right afterwards. The method is const, yet it moves the cursor
    // shared with the grid, so another call in between puts the callers on a different row.
    return control && m_surface &&
           m_surface->ControlsTbl->Locate(QStringLiteral("ControlName"), control->objectName(), loCaseInsensitive);
}

bool TFrmObjInspector::IsUserAdded(const QWidget *control) const
{
    // A control without a row is judged by its help keyword, which begins with "New" for an added
    // one; with a row, the Custom field alone decides. Null gives false. As a side effect the
    // table moves to the control's row when there is one.
    if (!locateRow(control))
        return control && HelpKeywordOf(control).startsWith(QLatin1String("New"));
    return m_surface->ControlsTbl->FieldByName(QStringLiteral("Custom"))->AsInteger() == 1;
}

void TFrmObjInspector::InspectObj(QWidget *control)
{
    if (!control)
        return;
    m_shown = control;
    const int kind = WidgetTag(control);
    // The kind is used as an index, so it is checked against both ends first. The surface, and a
    // control whose tag is out of range, show their C++ class name instead.
    Clasa->setText(kind >= 0 && kind < DesignKindCount && control != m_surface
                       ? DesignKindClassName(kind)
                       : QLatin1String(control->metaObject()->className()));
    // Before locateRow: a row hidden by a filter might not be found, and the beep would sound for
    // a control that does have one.
    ClearGridFilters();
    if (!locateRow(control))
        QApplication::beep();
    DoInspect();
}

void TFrmObjInspector::SincronInspect()
{
    QWidget *c = m_surface ? m_surface->Current() : nullptr;
    if (!c)
        return;
    // Only the four geometry rows are refreshed, which is enough after a move or a resize and
    // cheaper than DoInspect. SkipChanges is up just while they are written.
    SkipChanges = true;
    ObjectInspector->SetValue(QStringLiteral("Left"), c->x());
    ObjectInspector->SetValue(QStringLiteral("Top"), c->y());
    ObjectInspector->SetValue(QStringLiteral("Width"), c->width());
    ObjectInspector->SetValue(QStringLiteral("Height"), c->height());
    SkipChanges = false;
}

void TFrmObjInspector::SelectParent()
{
    QWidget *c = m_surface ? m_surface->Current() : nullptr;
    if (!c || c == m_surface)
        return;
    QWidget *parent = c->parentWidget();
    // A sheet is passed over in favour of its tab control, so from a control on a page the
    // selection climbs straight to the whole tab control.
    if (auto *sheet = qobject_cast<TVexlTabSheet *>(parent); sheet && sheet->PageControl())
        parent = sheet->PageControl();
    if (parent)
        m_surface->SetObjSelected(parent);
}

bool TFrmObjInspector::SwitchToSingleSelect()
{
    if (!m_surface)
        return false;
    BSingle->setChecked(true);
    // Copied before the loop, since switching controls off changes the surface's selection. The
    // first of the old selection becomes the single one; with nothing selected it is the surface.
    const QList<QWidget *> sel = m_surface->Selected();
    for (QWidget *w : sel)
        m_surface->SwitchSelected(false, w);
    QWidget *first = sel.isEmpty() ? m_surface.data() : sel.first();
    // The flag is up before SetObjSelected, so whatever that call sets off, such as a round
    // through selection(), already works in single-select mode.
    DesignSingleSelect = true;
    m_surface->SetObjSelected(first);
    m_surface->SetSingleSelect(true);
    m_surface->SwitchSelected(true, first);
    DoInspect();
    return DesignSingleSelect;
}

bool TFrmObjInspector::SwitchToMultiSelect()
{
    if (!m_surface)
        return false;
    BMulti->setChecked(true);
    // The selection is kept: the control that was current becomes the start of a multiple
    // selection. The result below reads the global flag back, so it is true when the surface
    // really left single-select mode.
    m_surface->SetSingleSelect(false);
    DoInspect();
    return !DesignSingleSelect;
}

// ---------------------------------------------------------------- move, size, align, space

int TFrmObjInspector::Step() const
{
    // checkedId() is -1 when no button is checked; the range test turns that into a step of 1
    // instead of reading outside the table.
    const int i = eWidth->checkedId();
    return i >= 0 && i < int(std::size(Increments)) ? Increments[i] : 1;
}

void TFrmObjInspector::setGeometryOf(QWidget *w, const QRect &r)
{
    // The control is taken out of the selection for the move and put back after it, so its marks
    // are made anew at the new place. This may reorder the surface's list, so callers walk a copy
    // of it.
    m_surface->SwitchSelected(false, w);
    w->setGeometry(r);
    m_surface->SwitchSelected(true, w);
}

void TFrmObjInspector::MoveSize(int dLeft, int dTop, int dWidth, int dHeight)
{
    // InModify keeps a move from starting inside another one, should setting a geometry lead back
    // here.
    if (InModify || !m_surface)
        return;
    InModify = true;
    const int s = Step();
    TVexlDataSet *t = m_surface->ControlsTbl.get();
    t->DisableControls();
    try {
        // The grips follow their controls on their own; each parent's are drawn again once, also
        // those of hidden controls, which are told nothing when they move.
        QSet<QWidget *> parents;
        for (QWidget *w : Targets()) {
            // Sizes stop at 0 while positions may go negative: a control 3 wide narrowed by 5
            // becomes 0, not -2. With an increment of 5, dLeft = -1 takes x from 40 to 35.
            const QRect g = w->geometry();
            w->setGeometry(g.x() + dLeft * s, g.y() + dTop * s, qMax(0, g.width() + dWidth * s),
                           qMax(0, g.height() + dHeight * s));
            parents.insert(w->parentWidget());
        }
        for (QWidget *p : parents)
            if (TVexlSelectionOverlay *grips = TVexlSelectionOverlay::Of(p, false))
                grips->RepaintAll();
    } catch (...) {
        // Both must be undone before the error goes on: a table left disabled would no longer
        // update the grid, and InModify left set would block every later move.
        t->EnableControls();
        InModify = false;
        throw;
    }
    t->EnableControls();
    InModify = false;
    SincronInspect();
}

void TFrmObjInspector::AlignClick(int tag)
{
    const QList<QWidget *> sel = m_surface ? m_surface->Selected() : QList<QWidget *>();
    if (sel.size() < 2)
        return;
    // The first control of the selection is the model. Its edge is worked out once before the
    // loop, so the model itself comes out where it was.
    const QRect r = sel.first()->geometry();
    int value = 0;
    switch (tag) {
    case 1: value = r.x(); break;
    // The edge is x + width, not QRect::right(), which is one less. With a model at x = 10, 100
    // wide, the value is 110, and a control 60 wide moves to 110 - 60 = 50. Centred (tag 3) the
    // value is 60 and the same control starts at 60 - 30 = 30.
    case 2: value = r.x() + r.width(); break;
    case 3: value = r.x() + r.width() / 2; break;
    case 11: value = r.y(); break;
    case 12: value = r.y() + r.height(); break;
    case 13: value = r.y() + r.height() / 2; break;
    default: return;
    }
    for (QWidget *w : sel) {
        QRect g = w->geometry();
        switch (tag) {
        case 1: g.moveLeft(value); break;
        case 2: g.moveLeft(value - g.width()); break;
        case 3: g.moveLeft(value - g.width() / 2); break;
        case 11: g.moveTop(value); break;
        case 12: g.moveTop(value - g.height()); break;
        // Tag 13 is the only one left here: other numbers have already returned in the first
        // switch.
        default: g.moveTop(value - g.height() / 2); break;
        }
        setGeometryOf(w, g);
    }
    SincronInspect();
}

void TFrmObjInspector::SpaceEqually(bool horizontal)
{
    const QList<QWidget *> sel = m_surface ? m_surface->Selected() : QList<QWidget *>();
    // With two controls there is nothing in between to spread, so at least three are needed.
    if (sel.size() <= 2)
        return;
    const auto pos = [horizontal](const QWidget *w) { return horizontal ? w->x() : w->y(); };
    const auto len = [horizontal](const QWidget *w) { return horizontal ? w->width() : w->height(); };
    QWidget *start = sel.first(), *end = sel.first();
    int sum = 0;
    for (QWidget *w : sel) {
        if (pos(w) < pos(start))
            start = w;
        if (pos(w) > pos(end))
            end = w;
        sum += len(w);
    }
    // The room between the outer positions, less the lengths of all controls but the last, shared
    // among the gaps. Three controls 20 wide at 0, 30 and 100 give (100 - 40) / 2 = 30, and so the
    // places 0, 50 and 100. When they overlap the gap is negative: 50 wide at 0, 20 and 60 gives
    // (60 - 100) / 2 = -20. The division drops the remainder.
    const int gap = ((pos(end) - pos(start)) - (sum - len(end))) / (int(sel.size()) - 1);
    start->raise();
    QWidget *before = start;
    for (QWidget *w : sel) {
        if (w == start)
            continue;
        QRect g = w->geometry();
        // Measured from the control placed just before, whose geometry is already the new one. The
        // start control stays put, and the others follow in the order of the selection list.
        const int at = pos(before) + len(before) + gap;
        if (horizontal)
            g.moveLeft(at);
        else
            g.moveTop(at);
        setGeometryOf(w, g);
        before = w;
    }
    SincronInspect();
}

// ---------------------------------------------------------------- delete

bool TFrmObjInspector::DeleteSelected()
{
    if (!m_surface)
        return false;
    QWidget *cur = m_surface->Current();
    // True although nothing is deleted: the Delete key counts as used and goes no further.
    if (!cur || cur == m_surface)
        return true;
    QPointer<QWidget> parent = cur->parentWidget();
    const QList<QWidget *> list = DesignSingleSelect ? QList<QWidget *>{cur} : m_surface->Selected();
    ClearGridFilters();
    // Confirmed controls are collected and deleted only in finish, so the list being walked keeps
    // valid pointers while the questions are asked. They are held by QPointer because deleting one
    // may take another that stands inside it.
    QList<QPointer<QWidget>> drop;
    // Runs at the normal end and on an error alike, so controls already confirmed are still
    // deleted and the inspector shows a living control again.
    const auto finish = [&] {
        for (const QPointer<QWidget> &w : drop)
            if (w)
                DropAllChildren(w);
        // The parent may have been deleted with the rest; then nothing is selected here. A sheet
        // that no longer belongs to a tab control is replaced by the surface.
        if (parent) {
            if (auto *sheet = qobject_cast<TVexlTabSheet *>(parent.data()); sheet && !sheet->PageControl())
                parent = m_surface.data();
            m_surface->SetObjSelected(parent);
        }
        DoInspect();
    };
    try {
        for (QWidget *w : list) {
            QWidget *c = w;
            // A selected sheet stands for its whole tab control; which of the two is really meant
            // is settled below.
            if (auto *sheet = qobject_cast<TVexlTabSheet *>(c); sheet && sheet->PageControl())
                c = sheet->PageControl();
            if (auto *tabs = qobject_cast<TVexlTabCtrl32 *>(c)) {
                // A tab control of the built form stays, but its active page may go if that was
                // added. If the page is not an added one either, the control is just deselected
                // and the next one is taken.
                if (!IsUserAdded(tabs)) {
                    TVexlTabSheet *page = tabs->ActivePage();
                    if (!page || !IsUserAdded(page)) {
                        m_surface->SwitchSelected(false, w);
                        continue;
                    }
                    c = page;
                } else if (tabs->PageCount() > 0) {
                    const int choice = InspectorDialogs().List(
                        Grid, QStringLiteral("Delete"),
                        {QStringLiteral("Delete entire TAB"), QStringLiteral("Only active TabSheet")}, 1);
                    // A negative choice is a cancelled list and leaves this control alone. 0 keeps
                    // c as the whole tab control, 1 narrows it to the active page.
                    if (choice < 0)
                        continue;
                    if (choice == 1 && tabs->ActivePage())
                        c = tabs->ActivePage();
                }
            }
            // Controls of the built form are never deleted, and nothing is asked about them.
            if (!IsUserAdded(c))
                continue;
            const QString name = c->objectName();
            // A warning, not a refusal: the question still follows. DropAllChildren later decides
            // what can really go.
            if (!isRadioGroup(c) && !designedChildren(c).isEmpty())
                MessageDialog(QStringLiteral("[") + name + QStringLiteral("]##Not empty!"), QStringLiteral("Warning!"),
                              mtWarning, btn(mbOK), mbOK);
            // Any control but a tab sheet needs a row in the table to be deleted; a sheet may have
            // none.
            if (!qobject_cast<TVexlTabSheet *>(c) && !locateRow(c))
                continue;
            if (MessageDialog(QStringLiteral("<UNIC DELETEINSPECTOROBJ UNIC>[") + name + QStringLiteral("]##Delete control?"),
                              InterfaceDesignCaption(), mtConfirmation, btn(mbYes) | btn(mbNo), mbYes) == mrYes)
                drop << c;
            // Reached after Yes and after No, so a refused control also leaves the selection.
            m_surface->SwitchSelected(false, c);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

// Works from the inside out: the added controls within W go first, and W follows only if no
// designed control is left in it. A panel holding two added edits and one label of the built form
// loses the edits, but stays with its label.
void TFrmObjInspector::DropAllChildren(QWidget *W)
{
    if (!W || !m_surface)
        return;
    // The row is found by the control's object name, so it must go before the control is deleted.
    const auto dropRow = [this](const QWidget *w) {
        if (locateRow(w))
            m_surface->ControlsTbl->Delete();
    };
    m_surface->SwitchSelected(false, W);
    if (isRadioGroup(W)) {
        dropRow(W);
        delete W;
        return;
    }
    if (auto *tabs = qobject_cast<TVexlTabCtrl32 *>(W)) {
        // From the last page backwards, until a page that was not added: pages of the built form,
        // and those standing before them, are kept.
        while (tabs->PageCount() > 0 && IsUserAdded(tabs->Pages(tabs->PageCount() - 1))) {
            TVexlTabSheet *last = tabs->Pages(tabs->PageCount() - 1);
            const int before = tabs->PageCount();
            DropAllChildren(last);
            // A page that holds a control of the built form survives its own call. Without this
            // test the loop would try the same page for ever.
            if (tabs->PageCount() == before)
                break;
        }
        // Remaining pages keep the tab control and its row.
        if (tabs->PageCount() > 0)
            return;
        dropRow(tabs);
        delete tabs;
        return;
    }
    for (QWidget *child : designedChildren(W)) {
        if (!IsUserAdded(child))
            continue;
        // An added control that has neither a row nor is a sheet ends the walk; it remains, and so
        // the test below keeps W as well.
        if (!locateRow(child) && !qobject_cast<TVexlTabSheet *>(child))
            break;
        DropAllChildren(child);
    }
    if (!designedChildren(W).isEmpty())
        return;
    // A sheet is deleted with or without a row, while any other control goes only if its row was
    // found.
    if (qobject_cast<TVexlTabSheet *>(W)) {
        dropRow(W);
        delete W;
        return;
    }
    if (locateRow(W)) {
        m_surface->ControlsTbl->Delete();
        delete W;
    }
}

// ---------------------------------------------------------------- hidden controls

void TFrmObjInspector::ResolveInvisible(QWidget *control, bool IsVisible)
{
    if (!control)
        return;
    const bool down = BInvisible->isChecked();
    // With the button down, controls set to invisible are shown as well, so that they can be
    // designed. IsVisible false gives a shown and marked control with the button down, and a
    // hidden, unmarked one with it up.
    control->setVisible(IsVisible || down);
    const int kind = WidgetTag(control);
    // Kinds outside these ranges are shown or hidden like the others but carry no marker.
    const bool marked = (kind >= 1 && kind <= 11) || (kind >= 14 && kind <= 22) || kind == 24;
    if (!marked)
        return;
    const bool marker = !IsVisible && down;
    // The classes that can carry a marker share no base with SetInvisible, so they are tried in
    // turn; the mixin is no QObject class by itself and needs dynamic_cast.
    if (auto *d = dynamic_cast<TVexlDesignMixin *>(control))
        d->SetInvisible(marker);
    else if (auto *b = qobject_cast<TVexlPushButtonBase *>(control))
        b->SetInvisible(marker);
    else if (auto *p = qobject_cast<TVexlPaintedPanel *>(control))
        p->SetInvisible(marker);
    else if (auto *g = qobject_cast<TVexlDBGrid *>(control))
        g->SetInvisible(marker);
}

void TFrmObjInspector::InvisibleClick()
{
    if (!m_surface)
        return;
    // On hiding, the selection first moves to the parent, so that it does not stay on a control
    // about to disappear.
    if (!BInvisible->isChecked())
        SelectParent();
    TVexlDataSet *t = m_surface->ControlsTbl.get();
    // Gathered first and changed afterwards, so that the walk through the table is finished before
    // any control is shown or hidden. Rows whose control is not found are passed over.
    QList<QWidget *> hidden;
    t->DisableControls();
    t->Last();
    while (!t->Bof()) {
        if (t->FieldByName(QStringLiteral("Visible"))->AsInteger() == 0)
            if (QWidget *w = m_surface->findChild<QWidget *>(t->FieldByName(QStringLiteral("ControlName"))->AsString()))
                hidden << w;
        t->Prior();
    }
    t->EnableControls();
    // The second argument is false for all of them; whether they appear depends on the button,
    // which already has its new state.
    for (QWidget *w : hidden)
        ResolveInvisible(w, false);
}

// ---------------------------------------------------------------- controls grid

void TFrmObjInspector::ClearGridFilters()
{
    // The conditions go from the filter row too: it shows none that no longer holds.
    Grid->ClearFilterCells(0);
    Grid->ClearFilterList();
}

void TFrmObjInspector::ControlEllipsis()
{
    if (!m_surface)
        return;
    const QString name = m_surface->ControlsTbl->FieldByName(QStringLiteral("ControlName"))->AsString();
    // findChild looks at descendants only, so the surface's own name needs its own test.
    QWidget *w = name == m_surface->objectName() ? m_surface.data() : m_surface->findChild<QWidget *>(name);
    if (!w)
        return;
    // The pages are opened first, or a control on a hidden page would be selected without being
    // seen.
    activatePagesTo(w, m_surface);
    m_surface->SetObjSelected(w);
}

void TFrmObjInspector::VisibleEllipsis()
{
    if (!m_surface)
        return;
    TVexlDataSet *t = m_surface->ControlsTbl.get();
    const QString name = t->FieldByName(QStringLiteral("ControlName"))->AsString();
    QWidget *w = m_surface->findChild<QWidget *>(name);
    // The tag is clamped into the table of kinds before it is used as an index. The surface, and
    // kinds without a Visible field, cannot be switched.
    if (!w || w == m_surface || !DesignKindHasField(qBound(0, WidgetTag(w), DesignKindCount - 1), dfVisible))
        return;
    // Dropping the filter may move the table to another record, so the row is looked up again
    // before it is edited.
    ClearGridFilters();
    if (!locateRow(w))
        return;
    // 1 becomes 0, and any other stored value becomes 1.
    const int visible = t->FieldByName(QStringLiteral("Visible"))->AsInteger() == 1 ? 0 : 1;
    t->Edit();
    t->FieldByName(QStringLiteral("Visible"))->SetValue(visible);
    t->Post();
    if (visible == 1) {
        ResolveInvisible(w, true);
        m_surface->SetObjSelected(w);
    } else {
        m_surface->SetObjSelected(w);
        // If the control is really going to vanish, its parent takes the selection before it is
        // hidden. With the button down it stays in sight with its marker and keeps the selection.
        if (!BInvisible->isChecked())
            SelectParent();
        ResolveInvisible(w, false);
    }
    m_surface->raise();
}

void TFrmObjInspector::ParentEllipsis()
{
    if (!m_surface)
        return;
    TVexlDataSet *t = m_surface->ControlsTbl.get();
    const QString parentName = t->FieldByName(QStringLiteral("ParentName"))->AsString();
    if (parentName.isEmpty())
        return;
    QWidget *oldParent =
        parentName == m_surface->objectName() ? m_surface.data() : m_surface->findChild<QWidget *>(parentName);
    QList<TVexlPaintedPanel *> panels = m_surface->findChildren<TVexlPaintedPanel *>();
    panels.removeIf([](TVexlPaintedPanel *p) { return !IsDesignMirror(p) && WidgetTag(p) == 0; });
    // Built in the same order as panels, so the chosen position serves as the index for both.
    QStringList names;
    for (TVexlPaintedPanel *p : panels)
        names << p->objectName();
    // Under the cell whose button was pressed.
    QWidget *under = Grid->EditorMode() && Grid->InplaceEditor() ? static_cast<QWidget *>(Grid->InplaceEditor()) : Grid;
    const int chosen = InspectorDialogs().List(under, QStringLiteral("Change PARENT"), names, 0);
    if (chosen < 0 || chosen >= panels.size() || !oldParent)
        return;
    TVexlPaintedPanel *panel = panels[chosen];
    activatePagesTo(panel, m_surface);
    int moved = 0;
    for (QWidget *child : designedChildren(oldParent)) {
        // Not just the control of the clicked row moves: all selected designed children of the old
        // parent do, as long as they were added or the extension editor is open. The new panel
        // itself is left out, as it cannot become its own parent.
        if (child == panel || !(IsUserAdded(child) || m_surface->IsEditorExtensii) || !TDesignForm::IsSelectat(child))
            continue;
        // The selection is taken off under the old parent and set again under the new one, because
        // the grips are kept per parent.
        m_surface->SwitchSelected(false, child);
        child->setParent(panel);
        QRect g = child->geometry();
        // Keeps at least 5 pixels in reach: in a panel 200 wide, a control that stood at x = 300
        // is put at 195.
        if (g.x() > panel->width() - 5)
            g.moveLeft(panel->width() - 5);
        if (g.y() > panel->height() - 5)
            g.moveTop(panel->height() - 5);
        child->setGeometry(g);
        // Qt hides a widget when it gets a new parent, so it must be shown again.
        child->show();
        m_surface->SwitchSelected(true, child);
        if (locateRow(child)) {
            t->Edit();
            // The row holds the parent twice, as a pointer value and as a name; both have to
            // change together.
            t->FieldByName(QStringLiteral("Parent"))->SetValue(qint64(reinterpret_cast<quintptr>(panel)));
            t->FieldByName(QStringLiteral("ParentName"))->SetValue(panel->objectName());
            t->Post();
        }
        ++moved;
    }
    if (moved == 0)
        MessageDialog(QStringLiteral("Zero CustomControls detected!"), QStringLiteral("ChangeParent"), mtInformation,
                      btn(mbOK), mbOK);
}

// ---------------------------------------------------------------- palette, save, close

void TFrmObjInspector::PaletteClick(int kind)
{
    if (!m_surface)
        return;
    // Before the drop is armed, because switching the mode selects a control again, which the
    // lines below then deselect.
    SwitchToSingleSelect();
    // A value above 0 means a drop is waiting, and the drag cursor shows it. Esc sets it back to 0
    // in HandleKey.
    DesignDropKind = kind;
    if (QWidget *c = m_surface->Current())
        m_surface->SwitchSelected(false, c);
    m_surface->setCursor(Qt::DragMoveCursor);
}

void TFrmObjInspector::AddObjClick()
{
    if (!m_surface)
        return;
    Salvat = true;
    // As around a save: hidden controls go while the drop is armed (the parent of the current control
    // taking the selection), then come back with their markers.
    const bool shown = BInvisible->isChecked();
    if (shown) {
        BInvisible->setChecked(false);
        // setChecked does not emit clicked, so the controls have to be brought in line with the
        // button by hand, here and below.
        InvisibleClick();
    }
    for (QWidget *w : Targets())
        m_surface->SwitchSelected(false, w);
    // Set after the deselection, and like a palette kind it is above 0, so Esc calls it off the
    // same way.
    DesignDropKind = 255;
    m_surface->setCursor(Qt::DragMoveCursor);
    if (shown) {
        BInvisible->setChecked(true);
        InvisibleClick();
    }
}

void TFrmObjInspector::SaveClick()
{
    if (!m_surface)
        return;
    // The surface reads this flag through OnSavedFlag, so it is already set while the save runs.
    Salvat = true;
    const bool shown = BInvisible->isChecked();
    // With the markers on, hidden controls are visible on the surface. They are really hidden for
    // the save and shown again after it; on the way the selection moves to the parent of the
    // current control.
    if (shown) {
        BInvisible->setChecked(false);
        InvisibleClick();
    }
    RunGuarded([this] { m_surface->BSaveClick(); }, this);
    if (shown) {
        BInvisible->setChecked(true);
        InvisibleClick();
    }
}

void TFrmObjInspector::CloseClick()
{
    // The inspector does not close itself here: it is deleted when the surface is destroyed.
    if (!m_surface)
        return;
    // The surface's close takes the saved flag.
    m_surface->close();
}

void TFrmObjInspector::DesignClick()
{
    if (auto *main = qobject_cast<TVexlMainWnd *>(MainForm.data()); main && m_surface)
        main->ExportDesignToUsers(m_surface->SourceFrm, nullptr, nullptr, false);
}

void TFrmObjInspector::OpenDocumentation() { OpenDesignerDocumentation(QStringLiteral("DocControale")); }

// ---------------------------------------------------------------- keys

bool TFrmObjInspector::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // True means the key is used up. The method is reached from the surface through
    // OnInspectorKey, from the application filter through PreviewKey, and from the inspector's own
    // keyPressEvent, so a rule added here holds for all three.
    if (!m_surface)
        return false;
    // The action's SQL and message are typed text: their keys stay theirs.
    if (ActionsPage && ActionsPage->IsTextEditor(QApplication::focusWidget()))
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // F3 is taken and does nothing while designing.
    if (key == Qt::Key_F3)
        return true;
    if (arrow && (ctrl || shift)) {
        const int h = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const int v = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        // Ctrl wins when both modifiers are held. With an increment of 5, Ctrl+Right moves by 5 to
        // the right and Shift+Up takes 5 off the height.
        if (ctrl)
            MoveSize(h, v, 0, 0);
        else
            MoveSize(0, 0, h, v);
        return true;
    }
    if (key == Qt::Key_Delete) {
        // Delete typed into text (a filter cell, an action's cell) takes a character from it, never a
        // control: the question's Yes is the default, and the Enter that applies a filter answers it.
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            edit && !edit->isReadOnly() && isAncestorOf(edit))
            return false;
        // The surface cannot be deleted; the key is used up without a question.
        if (m_surface->Current() == m_surface)
            return true;
        // Keys typed into the property grid's editors stay there.
        if (QWidget *f = QApplication::focusWidget(); f && PBott->isAncestorOf(f))
            return false;
        return DeleteSelected();
    }
    if (key == Qt::Key_Escape) {
        // Esc works in steps: a waiting drop is called off first and the selection stays, and only
        // the next Esc climbs to the parent.
        if (DesignDropKind > 0) {
            DesignDropKind = 0;
            m_surface->unsetCursor();
            return true;
        }
        // A band being drawn on a panel goes as well: the release then selects nothing. The panel
        // was current when its band started; Esc makes its parent current.
        const QPointer<QWidget> before = m_surface->Current();
        SelectParent();
        if (m_surface->FResizeCursor) {
            delete m_surface->FResizeCursor;
            m_surface->FResizeCursor = nullptr;
            m_surface->InMouseSelect = false;
        }
        // Both the panel that was current and its parent are looked at, since the band may belong
        // to either; the QPointer covers a control that went away during the change of selection.
        for (QWidget *w : {before.data(), m_surface->Current()})
            if (auto *panel = qobject_cast<TVexlPaintedPanel *>(w); panel && panel->FResizeCursor) {
                delete panel->FResizeCursor;
                panel->FResizeCursor = nullptr;
            }
        return true;
    }
    return false;
}

bool TFrmObjInspector::PreviewKey(QKeyEvent *e)
{
    // The filter's return value stops the delivery, and accepting the event keeps it from going up
    // to the parent widgets.
    bool taken = false;
    RunGuarded([&] { taken = HandleKey(e->key(), e->modifiers()); }, this);
    if (taken)
        e->accept();
    return taken;
}

void TFrmObjInspector::keyPressEvent(QKeyEvent *e)
{
    // Keys come here when the inspector itself has the focus, or when the focused control ignored
    // them after the filter had let them pass; in the second case HandleKey is asked again about
    // the same key.
    bool taken = false;
    RunGuarded([&] { taken = HandleKey(e->key(), e->modifiers()); }, this);
    // Esc that the inspector leaves alone (typed into an action's text) must not close it as a dialog:
    // the surface would go on without its inspector.
    if (taken || e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    TVexlDBEditForm::keyPressEvent(e);
}

void OpenDesignerDocumentation(const QString &key)
{
    const QString address =
        ReadIniString(QStringLiteral("DESIGNER"), key, QString(), QStringLiteral("Defaults.Ini")).trimmed();
    // A missing setting gives an empty address, which is no valid URL, so nothing opens. QUrl puts
    // the scheme in lower case, so "HTTP" in the settings passes the comparison too.
    const QUrl url(address);
    // Only web addresses: the setting must not start a program.
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        OpenUrl(address);
}
