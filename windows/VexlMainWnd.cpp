/*
 * Runs the program's main window: a frameless widget that paints its own title bar, border and
 * background, and places, tracks and closes child forms. Mouse input passes through the hit test,
 * which updates the hover flags and returns a code; a left press on an element is only remembered,
 * and the release runs its command. One repaint mask drives the title bar: code marks elements and
 * asks for a redraw, and the paint event draws what is marked and sets the mask back to full. The
 * first window built becomes the main form, the one shortcuts fall back on.
 */
#include "VexlMainWnd.h"
#include "DesignMarks.h"

#include "FrmChartExport.h"
#include "FrmChartPrintPreview.h"
#include "DataSet.h"
#include "Globals.h"
#include "MainWndClickRules.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "TextModules.h"
#include "Trace.h"
#include "ViewOptions.h"
#include "VexlAutoClose.h"
#include "VexlDesignObj.h"
#include "VexlForms.h"
#include "VexlGlobalException.h"
#include "VexlImageSource.h"
#include "VexlMainWndActions.h"
#include "VexlMenuTree.h"
#include "VexlMsgHolder.h"
#include "VexlTitleBar.h"
#include "VexlGridServices.h"
#include "WizardReplay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <cmath>

// Shared by all main windows. While it is empty, ScreenRect asks the real screen.
QRect TVexlMainWnd::ScreenOverride;

namespace {
// Has a twin with the same rules beside the title bar elements; change both together, or captions
// will fall back differently in the two places.
QString ctrlText(const char *name, const char *fallback)
{
    return MLCtrl32 && MLCtrl32->contains(QLatin1String(name)) ? MLCtrl32->text(QLatin1String(name))
                                                              : QString::fromUtf8(fallback);
}

TColor namedColor(const char *name, TColor fallback)
{
    int value = 0;
    return IdentToColor(QString::fromLatin1(name), value) ? TColor(value) : fallback;
}

// The kind is clamped to the table, so the index is always valid. The entry itself may be null,
// and callers test for that.
TDesignObj *designOf(TVexlModuleKind kind) { return ModuleDesigns[qBound(0, int(kind), ModuleKindCount - 1)]; }

// Handed to the title bar look as its picture callback. Without an image library it returns null
// and the elements are drawn without pictures.
const QImage *secondStorePicture(const QString &name)
{
    return ImageLibrary ? ImageLibrary->GrafSource()->Picture(name) : nullptr;
}

// Red sits in the lowest byte, then green, then blue: 0x8080FF has red 255, green 128 and blue
// 128.
int channel(TColor c, int shift) { return (ColorToRGB(c) >> shift) & 0xFF; }

// The Ctrl shortcuts of the main window's choosers, for the whole program (the keyboard hook).
class ShortcutFilter : public QObject {
public:
    // Returning true swallows the key, so the focused control does not see it; false lets it go on
    // its way.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *ke = static_cast<QKeyEvent *>(event);
        // One command per press: the release and the repeats of the same key do not fire again.
        if (ke->isAutoRepeat())
            return false;
        return TVexlMainWnd::HandleShortcutKey(ke->key(), ke->modifiers());
    }
};

// Called by each window's constructor but installs one filter. The application owns it, and the
// QPointer turns null when the application goes, so a later application gets a new filter.
void installShortcutFilter()
{
    static QPointer<ShortcutFilter> filter;
    if (!filter && qApp) {
        filter = new ShortcutFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

// Set while a shortcut's command runs. A command that opens its own event loop would otherwise let
// a second shortcut start inside the first.
bool shortcutRunning = false;
} // namespace

// ---------------------------------------------------------------- pure rules

QPoint CascadeChildPos(const QRect &childrenRect, int n, int kChildrenLeft, int kChildrenIndent)
{
    // With an area starting at (10, 80), left 0 and indent 20, the form with n = 2 goes to (50,
    // 125).
    return QPoint(childrenRect.left() + kChildrenLeft + n * kChildrenIndent,
                  childrenRect.top() + kChildrenLeft + 5 + n * kChildrenIndent);
}

// Moves a form that is off the screen by one screen width, once. On a screen 1920 wide with the
// main window at 100, a form at 2000 goes to 80 and one at -50 goes to 1870. A form already on the
// screen stays where it is.
int WrapChildLeft(int formLeft, int mainLeft, int screenWidth)
{
    if (formLeft >= 0 && formLeft <= screenWidth)
        return formLeft;
    const bool mainOnScreen = mainLeft >= 0 && mainLeft < screenWidth;
    if (mainLeft < 0 || (formLeft >= 0 && mainOnScreen))
        return formLeft - screenWidth;
    return formLeft + screenWidth;
}

// childrenBottom is the first row below the area. With a bottom of 600, a form at 100 that is 700
// high becomes 500 high; a form at 650 starts below the area and is put at 500 with a height of
// 100.
QPair<int, int> FitChildHeight(int top, int height, int childrenBottom)
{
    if (top + height <= childrenBottom)
        return {top, height};
    height = childrenBottom - top;
    if (height < 0)
        return {childrenBottom - 100, 100};
    return {top, height};
}

// Zero, a negative number or a value under the minimum keeps the current limit. With a minimum of
// 800, a read value of 600 is ignored and 1200 is taken.
int ApplyMaxConstraint(int current, int readValue, int minimum)
{
    return readValue > 0 && readValue >= minimum ? readValue : current;
}

QSize MainMinTrackSize(const TMainTitleBarLayout &layout, int marginWidth, int titleBarHeight)
{
    // The module chooser's bounding rectangle is relative to the right edge, so its right is -ModulRel.
    const int width = -layout.ModulRel + 2 * marginWidth + 15 + layout.MinRel + MinBtnWidth;
    return QSize(width, 2 * marginWidth + titleBarHeight);
}

// Builds one database block with an insert for each row, the last row first, and a single commit
// at the end. A row holds, in order: person, table, field, old value, new value, explanation.
QString BuildAuditBlock(const QList<QStringList> &rows)
{
    // Puts a text between single quotes and doubles the quotes inside it: it's becomes 'it''s'.
    const auto literal = [](const QString &s) {
        QString v = s;
        return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    QString block = QStringLiteral("BEGIN\r");
    for (int i = rows.size() - 1; i >= 0; --i) {
        QStringList r = rows.at(i);
        // Short rows are filled with empty texts, because the six at() calls below need an entry
        // at each index.
        while (r.size() < 6)
            r << QString();
        block += QStringLiteral("INSERT INTO Pass_MODIF (datamodif, persmodif, codmaster, tablename, fieldname, "
                                "oldvalue, newvalue, explic)\r");
        // The person goes through a number, so a text that is not one is written as 0. The six
        // values are passed in a single arg call, which replaces all markers in one pass; with
        // chained calls a %2 inside a value would be taken for a marker.
        block += QStringLiteral("VALUES (SysDate, %1, -1, %2, %3, %4, %5, %6);\r")
                     .arg(QString::number(r.at(0).trimmed().toLongLong()), literal(r.at(1)), literal(r.at(2)),
                          literal(r.at(3)), literal(r.at(4)), literal(r.at(5)));
    }
    return block + QStringLiteral("Commit; END;");
}

// Returns the first row and the colour of each band, joining rows of equal colour. From red 0 to
// red 2 over 4 rows the step is 0.5, the rows give 0, 0, 1, 1, and the result is two bands, at
// rows 0 and 2. The end colour itself is not reached, because the step divides by the full height.
QList<QPair<int, TColor>> GradientBands(TColor start, TColor end, int height)
{
    QList<QPair<int, TColor>> bands;
    if (height <= 0)
        return bands;
    double r = channel(start, 0), g = channel(start, 8), b = channel(start, 16);
    const double dr = (channel(end, 0) - r) / height;
    const double dg = (channel(end, 8) - g) / height;
    const double db = (channel(end, 16) - b) / height;
    // No composed colour is negative, so the first row always opens a band and the painted area
    // has no gap at the top.
    TColor last = -1;
    for (int y = 0; y < height; ++y) {
        const TColor c = TColor(int(r)) | (TColor(int(g)) << 8) | (TColor(int(b)) << 16);
        if (c != last) {
            bands.append({y, c});
            last = c;
        }
        r += dr;
        g += dg;
        b += db;
    }
    return bands;
}

// Composes the whole background in an off-screen image, copies it to the painter at (0, 0), and
// keeps a strip of it when slice is given. tiled is written only when a picture is used.
void PaintMainBackground(QPainter &painter, const QSize &client, const QImage *picture, TColor startColor,
                         TColor endColor, QImage *slice, bool *tiled)
{
    // An empty client area still gets a canvas of one pixel, because a QPainter cannot work on an
    // image without pixels.
    const int w = qMax(1, client.width()), h = qMax(1, client.height());
    QImage canvas(w, h, QImage::Format_RGB32);
    QPainter p(&canvas);
    // A picture whose width and height add up to less than 50 counts as none: one of 20 by 20
    // gives way to the design's colours.
    if (picture && !picture->isNull() && picture->width() + picture->height() >= 50) {
        const int pw = picture->width(), ph = picture->height();
        const bool tile = ph < 600;
        if (tiled)
            *tiled = tile;
        // The colour around the picture is taken from its bottom row, second pixel, or the first
        // when the picture is one pixel wide.
        const QColor fill(picture->pixel(qMin(1, pw - 1), ph - 1));
        // Wide pictures are centred and not repeated sideways. In a client area 700 wide, a
        // picture 800 wide starts at -50 and loses 50 pixels on each side.
        if (pw >= 800) {
            canvas.fill(fill);
            const int x = (w - pw) / 2;
            if (tile)
                for (int y = 0; y < h; y += ph)
                    p.drawImage(x, y, *picture);
            else
                p.drawImage(x, (h - ph) / 2, *picture);
        } else if (tile) {
            for (int y = 0; y < h; y += ph)
                for (int x = 0; x < w; x += pw)
                    p.drawImage(x, y, *picture);
        } else {
            // A narrow but tall picture is repeated sideways only, from the top, and the rows
            // below it are filled with its own bottom colour.
            for (int x = 0; x < w; x += pw)
                p.drawImage(x, 0, *picture);
            if (ph < h)
                p.fillRect(QRect(0, ph, w, h - ph), fill);
        }
    } else if (ColorToRGB(startColor) == ColorToRGB(endColor)) {
        canvas.fill(ToQColor(startColor));
    } else {
        const auto bands = GradientBands(startColor, endColor, h);
        // A band ends where the next one begins; the last one runs to the bottom.
        for (int i = 0; i < bands.size(); ++i) {
            const int top = bands[i].first;
            const int bottom = i + 1 < bands.size() ? bands[i + 1].first : h;
            p.fillRect(QRect(0, top, w, bottom - top), ToQColor(bands[i].second));
        }
    }
    // The painter has to let go of the canvas before the canvas is drawn and copied.
    p.end();
    painter.drawImage(0, 0, canvas);
    // At most the leftmost 60 pixels, over the full height.
    if (slice)
        *slice = canvas.copy(0, 0, qMin(60, w), h);
}

// Null makes PaintMainBackground use the design's colours, which is what mRestaurant gets in any
// case. Kinds not named here share the list picture.
const QImage *MainBackgroundPicture(TVexlModuleKind kind)
{
    if (!ImageLibrary || !ImageLibrary->FacesImg() || kind == mRestaurant)
        return nullptr;
    TVexlFacesKindType face = faceListe;
    if (kind == mDate)
        face = faceMain;
    else if (kind == mService || kind == mRetail)
        face = faceService;
    return ImageLibrary->FacesImg()->FacesGetImage(face);
}

// ---------------------------------------------------------------- construction

TVexlMainWnd::TVexlMainWnd(QWidget *owner, TVexlModuleKind kind)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    // Screen set-up: sizes are written for 96 dots per inch and Qt already scales for the screen.
    ppi = 1.0;
    ScreenPixelsPerInch = ppi;
    SetScaledPixels(ppi);
    installShortcutFilter();
    InstallMainWndClickRules();
    DialogMargin = int(std::lround(16 * ppi));

    // The look of the data window until the window's own kind is known.
    if (TDesignObj *d = designOf(mDate))
        BckColor = d->StartTabInactivColor;
    // Must follow the design's colour, because it replaces it while translations are edited.
    if (TranslationEditMode)
        BckColor = 0x8080FF;
    SysColor = BckColor;

    K_ChildrenLeft = 0;
    K_ChildrenIndent = 20;
    // Decided once, at construction. SetKind and ResetLang go on using this choice and its
    // metrics.
    FNarrow = IsNarrowScreen(ScreenRect().width());
    FMetrics = MainTitleBarMetrics(FNarrow, ppi);

    FChilds = std::make_unique<QList<QWidget *>>();
    // The full mask is also the resting state: paintEvent returns to it after each paint.
    FWhatToNCPaint = ncAll;
    FTitleBarHeight = 46;
    FMarginWidth = 1;
    FSiglaPoz = 0;

    // The large-font switch of Defaults.Ini; anything but a number is ignored.
    bool ok = false;
    const int bigFont = ReadIniString(QStringLiteral("BigFont"), QStringLiteral("Size"), QStringLiteral("9"),
                                      QString::fromLatin1(SettingsFileNames::Defaults))
                            .trimmed()
                            .toInt(&ok);
    // Only the value 10 has an effect; the default 9 and other numbers leave LargeFontSize as it
    // is.
    if (ok && bigFont == 10)
        LargeFontSize = 10;

    // The title bar elements must exist before PlaceTitleBarElements runs further down, which uses
    // them without testing.
    FFirmaCB = std::make_unique<TVexlTitleBarCombo>(this, ModuleColor);
    FLunaCB = std::make_unique<TVexlTitleBarCombo>(this, ModuleColor);
    FLunaPrevCB = std::make_unique<TVexlTitleBarComboBtn>(this);
    FLunaNextCB = std::make_unique<TVexlTitleBarComboBtn>(this);
    FLunaNextCB->Direction = false;
    FCloseBtn = std::make_unique<TVexlTitleBarSys>(this, 1);
    FMaximizeBtn = std::make_unique<TVexlTitleBarSys>(this, 2);
    FMaximizeBtn->Direction = false;
    FMinimizeBtn = std::make_unique<TVexlTitleBarSys>(this, 3);
    FModulCB = std::make_unique<TVexlTitleBarModule>(this);
    FFirmaCB->ActiveLabel = QStringLiteral("?");
    FLunaCB->ActiveLabel = QStringLiteral("?");
    FFirmaCB->InactiveLabel = FNarrow ? QStringLiteral("F:") : ctrlText("mlFirma", "Firma: ");
    FLunaCB->InactiveLabel = FNarrow ? QStringLiteral("LL:") : ctrlText("mlLunaLucru", "Luna lucru: ");
    FActiveTitleColor = namedColor("clMenuTracking", 0x3686FE);
    FInactiveTitleColor = namedColor("clInactiveTitleBar", 0x9A9A9A);

    FKind = kind;
    MinTopChild = 0;
    MinLeftChild = 0;
    MaxRightChild = width();
    MaxBottomChild = height();
    ModuleLabelsOfKind(FKind, FModulCB->Label, FModulCB->LabelSpre);

    NullAction = new QAction(QStringLiteral("...?..."), qApp);
    SetWidgetTag(NullAction, -1);
    // The window is the connection's context, so the lambda is cut off when the window goes,
    // although the application is the action's parent.
    connect(NullAction, &QAction::triggered, this, [this] { NothingExecute(NullAction); });

    // The logo comes first: the choosers are laid out to the right of its left picture.
    SetSiglaImage();
    PlaceTitleBarElements();
    // Keeps contentsRect below the title bar, which is 46 high. The background and the children's
    // area both start from that rectangle.
    setContentsMargins(1, FTitleBarHeight + 1, 1, 1);
    // Without tracking, move events arrive only while a button is held, and the elements would
    // show no hover look.
    setMouseTracking(true);

    // The first main window is the program's main form; the image library asks for its kind.
    if (!MainForm)
        MainForm = this;
    // Captures nothing and reads MainForm when it is called, so it outlives this window; it
    // answers -1 when the main form is gone or is not a main window.
    MainWindowModuleKind = [] {
        auto *w = qobject_cast<TVexlMainWnd *>(MainForm.data());
        return w ? int(w->Kind()) : -1;
    };
}

TVexlMainWnd::~TVexlMainWnd()
{
    // Set first, so that DrawFrame schedules no more repaints while the parts are taken down.
    m_destroying = true;
    // An exception that leaves a destructor ends the program, so failures stop here.
    try {
        flushChangeAudit();
    } catch (...) {
        // the audit file is a convenience: closing must go on
    }
    delete NullAction;
    // The chart windows have no owner form: the window that made them frees them.
    delete FPrevGraf.data();
    // The chart windows are held by pointers that turn null when the window has gone by itself,
    // and deleting null does nothing.
    delete FExpGraf.data();
    // A side tree keeps its state for the next start.
    if (TTreeHolder *h = MenuTreeHolder) {
        // The state is saved while the tree is still hooked up. Then its callback and hooks are
        // removed, and PMenuTree is cleared before the delete, so that nothing reaches a freed
        // tree.
        try {
            h->SaveTree(EditionType, FKind == mListe);
        } catch (...) {
        }
        h->OnMakeTree = nullptr;
        h->UnhookTreeHolder();
        PMenuTree = nullptr;
        delete h;
    }
    if (MainForm == this)
        MainForm = nullptr;
}

// Creates the preview on first use, and again if the earlier one has been freed meanwhile.
TFrmChartPrintPreview *TVexlMainWnd::PrevGraf()
{
    if (!FPrevGraf)
        FPrevGraf = NewChartPrintPreview();
    return FPrevGraf;
}

TFrmChartExport *TVexlMainWnd::ExpGraf()
{
    if (!FExpGraf)
        FExpGraf = NewChartExport();
    return FExpGraf;
}

// Sets pointers to null and frees nothing. EnsureLoaded runs it once, before it looks at the
// panels.
void TVexlMainWnd::InitVariables()
{
    CustomFRMOwner = nullptr;
    FBMenu = nullptr;
    FSplit = nullptr;
    FMenuTabCtrl = nullptr;
    BInterface = nullptr;
    LabelUsers = nullptr;
    LabelClaim = nullptr;
    LabelDepasire = nullptr;
    BTouchScreen = nullptr;
    BProt = nullptr;
    PInfo = nullptr;
    PQuickBtns = nullptr;
    PSpeedBtns = nullptr;
    PSuplimTest = nullptr;
    PSpeedLeftBtns = nullptr;
    SearchAction = nullptr;
    BSearchAction = nullptr;
    PStatusBar = nullptr;
    StatusPanelHeight = 0;
}

// The interface is not a QObject, so the children are recognised with dynamic_cast; those that do
// not implement it are passed over.
void TVexlMainWnd::ApplyViewsDesign()
{
    for (QWidget *child : Children()) {
        auto *views = dynamic_cast<IVexlViewsForm *>(child);
        if (!views)
            continue;
        try {
            views->ApplyDesign();
            child->update();
        } catch (...) {
            // one search form that cannot take its design leaves the others to theirs
        }
    }
}

// Runs its work once, on the first show, although each show event calls it. The flag is set before
// the work, so a show event raised on the way does not start it again.
void TVexlMainWnd::EnsureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    InitVariables();
    if (PSpeedBtns)
        MinTopChild = PSpeedBtns->y() + PSpeedBtns->height();
    // The side tree takes room from the children only while it sits directly in this window;
    // otherwise the left button panel sets the limit.
    if (PMenuTree && PMenuTree->parentWidget() == this)
        MinLeftChild = PMenuTree->x() + PMenuTree->width();
    else if (PSpeedLeftBtns)
        MinLeftChild = PSpeedLeftBtns->width();
    ReadSize();
    // Only the data window switches the test modes: the service window never reads the markers.
    if (FKind == mDate) {
        TestMode = FileExistsInExeDir(QString::fromLatin1(MarkerFiles::Testare));
        GenerateMode = FileExistsInExeDir(QString::fromLatin1(MarkerFiles::Generare));
        // A test run starts with empty lists of dumped forms and toolbar lines.
        if (TestMode) {
            DumpedFormNames.Clear();
            DumpedToolbarLines.Clear();
        }
    }
    if (OptionsObject)
        OptionsObject->Shadows = !TouchInputActive;
    if (PSuplimTest)
        PSuplimTest->setVisible(TestMode);
    const QSize track = MainMinTrackSize(FLayout, FMarginWidth, FTitleBarHeight);
    // Raises a smaller minimum and leaves a larger one as it is.
    setMinimumSize(qMax(minimumWidth(), track.width()), qMax(minimumHeight(), track.height()));
}

// The override wins, then the primary screen. With no screen at all, 1024 by 768 is assumed, which
// IsNarrowScreen counts as narrow.
QRect TVexlMainWnd::ScreenRect()
{
    if (!ScreenOverride.isEmpty())
        return ScreenOverride;
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1024, 768);
}

// A missing key reads as 0 and so does a text that is not a number, and ApplyMaxConstraint then
// keeps the present limit.
void TVexlMainWnd::ReadSize()
{
    const QString file = QString::fromLatin1(SettingsFileNames::Defaults);
    const int maxW = ReadIniString(QStringLiteral("VXLSize"), QStringLiteral("MaxWidth"), QStringLiteral("0"), file).toInt();
    const int maxH = ReadIniString(QStringLiteral("VXLSize"), QStringLiteral("MaxHeight"), QStringLiteral("0"), file).toInt();
    setMaximumWidth(ApplyMaxConstraint(maximumWidth(), maxW, minimumWidth()));
    setMaximumHeight(ApplyMaxConstraint(maximumHeight(), maxH, minimumHeight()));
}

void TVexlMainWnd::SynchronizePos(TVexlMainWnd *martor)
{
    if (martor)
        setGeometry(martor->geometry());
}

// The order matters: the kind selects the design, the design selects the logo, and the logo's
// width places the choosers. Setting the same kind again does nothing.
void TVexlMainWnd::SetKind(TVexlModuleKind value)
{
    if (value == FKind)
        return;
    FKind = value;
    ModuleLabelsOfKind(FKind, FModulCB->Label, FModulCB->LabelSpre);
    SetSiglaImage();
    PlaceTitleBarElements();
    SwitchModul();
    // Covers the whole widget, so paintEvent turns the partial mask left by SwitchModul into a
    // full one.
    update();
}

// ---------------------------------------------------------------- look and logo

TColor TVexlMainWnd::InitializareSigla()
{
    // Without an image library the system buttons stay black and the logo stays empty; an empty
    // logo counts as width 0 in the layout.
    SysColor = clBlack;
    FSigla = TLogoStrip();
    if (ImageLibrary) {
        const TDesignObj *d = designOf(FKind);
        // Asks for a logo height of 46 - 2 - 6 = 38. BckColor must be up to date by now, since a
        // drawn word mark picks its ink against it.
        FSigla = TitleBarLogoImages(d ? d->TipTitleBAR : 0, secondStorePicture, FTitleBarHeight - 2 * FMarginWidth - 6, BckColor);
        SysColor = LogoCornerColor(FSigla.Left, BckColor);
    }
    return clBlack;
}

// Copies the colours and fonts of the kind's design into the window. Without a design the earlier
// values stay, but the logo is still rebuilt.
void TVexlMainWnd::SetSiglaImage()
{
    TDesignObj *d = designOf(FKind);
    if (d)
        BckColor = d->StartTabInactivColor;
    if (TranslationEditMode)
        BckColor = 0x8080FF;
    InitializareSigla();
    if (d) {
        ModuleColor = d->ModulFontColor;
        ModuleSelColor = d->ModulSelFontColor;
        ModuleBold = d->ModulFontBold != 0;
        FLFontName = d->FirmaLunaFontName;
        ModuleFontName = d->ModulFontName;
        FLFontSize = d->FirmaLunaFontSIZE;
        ModuleFontSize = d->ModulFontSIZE;
        FLColor = d->FirmaLunaFontColor;
        FLSelColor = d->FirmaLunaSelFontColor;
        // Bold only for the value 1, whereas the module font above is bold for any value but 0.
        FLBold = d->FirmaLunaFontBold == 1;
        d->MarginColor = clBlack;
    }
    // One entry more than the margin is wide, so there is a first colour even for a margin of 0.
    FMarginColor = QVector<TColor>(FMarginWidth + 1, clBlack);
    if (FFirmaCB)
        FFirmaCB->ActiveLabelColor = ModuleColor;
    if (FLunaCB)
        FLunaCB->ActiveLabelColor = ModuleColor;
}

// Choosers get fixed rectangles and the right-hand elements only their distance from the edge, so
// a resize needs no new layout. The label spaces set here last until a chooser is drawn and
// measures its caption.
void TVexlMainWnd::PlaceTitleBarElements()
{
    FLayout = LayoutMainTitleBar(FMetrics, FSigla.Left.isNull() ? 0 : FSigla.Left.width(), FMarginWidth, FKind);
    FFirmaCB->Rect = FLayout.Firma;
    FFirmaCB->LabelSpace = FMetrics.FirmaLabelSpace;
    FLunaCB->Rect = FLayout.Luna;
    FLunaCB->LabelSpace = FMetrics.LunaLabelSpace;
    FLunaPrevCB->Rect = FLayout.LunaPrev;
    FLunaNextCB->Rect = FLayout.LunaNext;
    FCloseBtn->RelRight = FLayout.CloseRel;
    FMaximizeBtn->RelRight = FLayout.MaxRel;
    FMinimizeBtn->RelRight = FLayout.MinRel;
    FModulCB->RelRight = FLayout.ModulRel;
    for (TVexlTitleBarArrow *e : {static_cast<TVexlTitleBarArrow *>(FCloseBtn.get()), static_cast<TVexlTitleBarArrow *>(FMaximizeBtn.get()),
                                  static_cast<TVexlTitleBarArrow *>(FMinimizeBtn.get()), static_cast<TVexlTitleBarArrow *>(FModulCB.get())})
        e->Top = FLayout.SysTop;
}

// A fresh copy for each paint, so a change of design shows at the next one.
TTitleBarLook TVexlMainWnd::Look() const
{
    TTitleBarLook look;
    look.BckColor = BckColor;
    look.SysColor = SysColor;
    look.FLFontName = FLFontName;
    look.FLFontSize = FLFontSize;
    look.FLBold = FLBold;
    look.FLColor = FLColor;
    look.FLSelColor = FLSelColor;
    look.ModuleFontName = ModuleFontName;
    look.ModuleFontSize = ModuleFontSize;
    look.ModuleBold = ModuleBold;
    look.ModuleColor = ModuleColor;
    look.ModuleSelColor = ModuleSelColor;
    const TDesignObj *d = designOf(FKind);
    look.TipTitleBAR = d ? d->TipTitleBAR : 0;
    look.Picture = secondStorePicture;
    return look;
}

// ---------------------------------------------------------------- title bar

QRect TVexlMainWnd::titleBarWindowRect() const
{
    return QRect(FMarginWidth, FMarginWidth, width() - 2 * FMarginWidth, FTitleBarHeight);
}

TItemBoundRect TVexlMainWnd::ComboItem(TComboType ct)
{
    switch (ct) {
    case ctFirma: return ibrFirma;
    case ctLuna: return ibrLuna;
    case ctLunaPrev: return ibrLunaPrev;
    case ctLunaNext: return ibrLunaNext;
    case ctModul: return ibrModul;
    }
    return ibrTitleBar;
}

QRect TVexlMainWnd::GetItemBoundRect(TItemBoundRect index) const
{
    // A top-level window reads its own geometry; one embedded in another widget has to be mapped
    // to the screen.
    const QPoint origin = isWindow() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0));
    const QRect win(origin, size());
    const QRect bar = titleBarWindowRect().translated(origin);
    // The point just past the right edge. BoundingRect counts leftwards from it: for a window at x
    // 100 and 1000 wide this is 1100, and a close button 40 wide at distance 2 covers 1058 to
    // 1097.
    const QPoint right(win.left() + win.width(), win.top());
    switch (index) {
    case ibrTitleBar: return bar;
    case ibrMin: return FMinimizeBtn->BoundingRect().translated(right);
    case ibrMax: return FMaximizeBtn->BoundingRect().translated(right);
    case ibrExit: return FCloseBtn->BoundingRect().translated(right);
    case ibrModul: return FModulCB->BoundingRect().translated(right);
    case ibrFirma: return FFirmaCB->Rect.translated(bar.topLeft());
    case ibrLuna: return FLunaCB->Rect.translated(bar.topLeft());
    case ibrLunaPrev: return FLunaPrevCB->Rect.translated(bar.topLeft());
    case ibrLunaNext: return FLunaNextCB->Rect.translated(bar.topLeft());
    }
    return QRect();
}

// More than a query: it also updates the hover flags and may schedule a repaint. Mouse moves over
// the bar call it for that effect alone. A minimized window leaves the flags untouched.
int TVexlMainWnd::NcHitTest(const QPoint &screenPoint)
{
    if (isMinimized())
        return HTCLIENT;
    TTitleBarHitInput in;
    in.Kind = FKind;
    in.WindowActive = FActive;
    in.TranslationEdit = TranslationEditMode;
    in.LogoWidth = FSigla.Left.isNull() ? 0 : FSigla.Left.width();
    // A maximized window has no resize bands.
    in.Sizeable = !isMaximized();
    in.WindowRect = QRect(isWindow() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0)), size());
    // The item values serve as array indexes from 0 to 8, so ItemBoundRectCount has to follow the
    // enum.
    for (int i = 0; i < ItemBoundRectCount; ++i)
        in.Items[i] = GetItemBoundRect(TItemBoundRect(i));
    const TTitleBarHit hit = MainTitleBarHitTest(in, screenPoint);
    applyHit(hit);
    return hit.Code;
}

void TVexlMainWnd::applyHit(const TTitleBarHit &hit)
{
    const auto set = [&](bool &active, TItemBoundRect item, unsigned flag) {
        // Only elements the test decided on, and whose state really changes, are marked; otherwise
        // each mouse move would repaint the bar.
        if (!hit.Tested[item] || active == hit.Inside[item])
            return;
        active = hit.Inside[item];
        MarkElement(flag);
    };
    set(FCloseBtn->Active, ibrExit, ncClose);
    set(FMinimizeBtn->Active, ibrMin, ncMin);
    set(FMaximizeBtn->Active, ibrMax, ncMax);
    set(FFirmaCB->Active, ibrFirma, ncFirma);
    set(FLunaCB->Active, ibrLuna, ncLuna);
    set(FLunaNextCB->Active, ibrLunaNext, ncLunaNext);
    set(FLunaPrevCB->Active, ibrLunaPrev, ncLunaPrev);
    set(FModulCB->Active, ibrModul, ncModul);
    // A mask at rest has ncAll set, so this is true only when some element has been marked.
    if (!(FWhatToNCPaint & ncAll))
        DrawFrame();
}

void TVexlMainWnd::ClickFirma()
{
    if (OnClickCombo && FFirmaCB->Active)
        OnClickCombo(this, ctFirma);
}

void TVexlMainWnd::ClickLuna()
{
    if (OnClickCombo && FLunaCB->Active)
        OnClickCombo(this, ctLuna);
}

// Like ClickLunaU, obeys the month chooser's Active flag, not the arrow's own.
void TVexlMainWnd::ClickLunaP()
{
    if (OnClickCombo && FLunaCB->Active)
        OnClickCombo(this, ctLunaPrev);
}

void TVexlMainWnd::ClickLunaU()
{
    if (OnClickCombo && FLunaCB->Active)
        OnClickCombo(this, ctLunaNext);
}

void TVexlMainWnd::ClickModul()
{
    if (OnClickCombo && FModulCB->Active)
        OnClickCombo(this, ctModul);
}

// The label has to be stored before the trace, because TraceFirmaLuna reads it from there.
void TVexlMainWnd::SetFirma(const QString &firma)
{
    FFirmaCB->ActiveLabel = firma;
    FirmaLabel = firma;
    TraceFirmaLuna();
    MarkElement(ncFirma);
    NCRepaint();
}

// Writes no session header. SetFirma writes one with the month known at that moment, so a month
// set beforehand is in it.
void TVexlMainWnd::SetLuna(const QString &luna)
{
    FLunaCB->ActiveLabel = luna;
    LunaLabel = luna;
    MarkElement(ncLuna);
    NCRepaint();
}

// The firm's name is in capitals only in the trace; the title bar shows it as given.
void TVexlMainWnd::TraceFirmaLuna()
{
    TraceSessionHeader(FirmaLabel.toUpper(), LunaLabel);
}

// Only repaints the module chooser; the kind itself is changed by SetKind.
void TVexlMainWnd::SwitchModul()
{
    MarkElement(ncModul);
    NCRepaint();
}

// Fetches the captions again in the current language. The full mask is needed because several
// elements change their texts at once.
void TVexlMainWnd::ResetLang()
{
    // The narrow bar keeps its short captions: the full ones do not fit its choosers.
    FFirmaCB->InactiveLabel = FNarrow ? QStringLiteral("F:") : ctrlText("mlFirma", "Firma: ");
    FLunaCB->InactiveLabel = FNarrow ? QStringLiteral("LL:") : ctrlText("mlLunaLucru", "Luna lucru: ");
    ModuleLabelsOfKind(FKind, FModulCB->Label, FModulCB->LabelSpre);
    FWhatToNCPaint = ncAll;
    DrawFrame();
}

void TVexlMainWnd::NCRepaint() { DrawFrame(); }

// Only schedules: the painting happens later in paintEvent, which reads the same mask. Either the
// whole bar and the frame are asked for, or just the rectangles of the marked elements.
void TVexlMainWnd::DrawFrame()
{
    if (m_destroying)
        return;
    if (FWhatToNCPaint & ncAll) {
        update(0, 0, width(), FTitleBarHeight + 2 * FMarginWidth);
        // the frame around the client area
        update(0, 0, FMarginWidth, height());
        update(width() - FMarginWidth, 0, FMarginWidth, height());
        update(0, height() - FMarginWidth, width(), FMarginWidth);
        return;
    }
    const auto mark = [&](unsigned flag, const QRect &r) {
        if (FWhatToNCPaint & flag)
            update(r);
    };
    mark(ncFirma, FFirmaCB->Rect);
    mark(ncLuna, FLunaCB->Rect);
    mark(ncLunaPrev, FLunaPrevCB->Rect);
    mark(ncLunaNext, FLunaNextCB->Rect);
    // Worked out from width(), not from the element's WindowRect: its WindowWidth is set only at
    // painting and may be out of date after a resize.
    mark(ncClose, RightAnchoredRect(width(), FCloseBtn->RelRight, FCloseBtn->Width, FCloseBtn->Top, FCloseBtn->Height));
    mark(ncMin, RightAnchoredRect(width(), FMinimizeBtn->RelRight, FMinimizeBtn->Width, FMinimizeBtn->Top, FMinimizeBtn->Height));
    mark(ncMax, RightAnchoredRect(width(), FMaximizeBtn->RelRight, FMaximizeBtn->Width, FMaximizeBtn->Top, FMaximizeBtn->Height));
    // the module chooser paints its name field on its left as well
    const QRect modul = RightAnchoredRect(width(), FModulCB->RelRight, FModulCB->Width, FModulCB->Top, FModulCB->Height);
    // Chooser and name field are 110 wide each, so 220 pixels are repainted; without the second
    // half the old module name would stay.
    mark(ncModul, modul.united(modul.translated(-modul.width(), 0)));
}

// With the full mask it paints the bar's ground, logo and lines and then the elements; with a
// partial mask only the marked elements.
void TVexlMainWnd::PaintTitleBar(QPainter &canvas)
{
    const TTitleBarLook look = Look();
    const bool all = FWhatToNCPaint & ncAll;
    canvas.setPen(ToQColor(BckColor));
    canvas.setBrush(ToQColor(BckColor));
    if (all) {
        const QRect r(FMarginWidth, FMarginWidth, width() - 2 * FMarginWidth, FTitleBarHeight);
        canvas.fillRect(r, ToQColor(BckColor));
        canvas.setPen(ToQColor(LightenColor(BckColor, 20)));
        canvas.drawLine(r.left(), FMarginWidth, r.right(), FMarginWidth);
        if (!FSigla.Left.isNull())
            canvas.drawImage(FSiglaPoz, FMarginWidth, FSigla.Left);
        // The rest of the logo strip starts after a gap of 4 pixels: with the next-month arrow
        // ending at x 728, it starts at 733.
        int x = FLunaNextCB->Rect.right() + 1 + 4;
        if (!FSigla.Right.isNull()) {
            canvas.drawImage(x, FMarginWidth, FSigla.Right);
            x += FSigla.Right.width();
        }
        // The width test also keeps the loop below from running forever, since an empty picture
        // would never move x on.
        if (!FSigla.Middle.isNull() && FSigla.Middle.width() > 0) {
            const int rightWidth = FSigla.Right.isNull() ? 0 : FSigla.Right.width();
            // Repeats the middle picture until the room left is no wider than the right picture;
            // one more copy after the loop covers that remainder.
            while (r.right() + 1 - x > rightWidth) {
                canvas.drawImage(x, FMarginWidth, FSigla.Middle);
                x += FSigla.Middle.width();
            }
            canvas.drawImage(x, FMarginWidth, FSigla.Middle);
        }
        canvas.setPen(ToQColor(DarkenColor(BckColor, 10)));
        canvas.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    const bool disabled = !FActive;
    for (TVexlTitleBarCombo *c : {FFirmaCB.get(), FLunaCB.get(), static_cast<TVexlTitleBarCombo *>(FLunaPrevCB.get()),
                                  static_cast<TVexlTitleBarCombo *>(FLunaNextCB.get())})
        c->TitleDisabled = disabled;
    // In a partial paint the ground was not filled, so the chooser's own area is cleared first. An
    // element that this kind does not show then leaves plain ground.
    const auto chooser = [&](TVexlTitleBarCombo *c, unsigned flag, TItemBoundRect item) {
        if (!all && !(FWhatToNCPaint & flag))
            return;
        if (!all)
            canvas.fillRect(c->Rect, ToQColor(BckColor));
        if (TitleBarShows(FKind, item))
            c->Draw(canvas, look);
    };
    chooser(FFirmaCB.get(), ncFirma, ibrFirma);
    chooser(FLunaCB.get(), ncLuna, ibrLuna);
    chooser(FLunaPrevCB.get(), ncLunaPrev, ibrLunaPrev);
    chooser(FLunaNextCB.get(), ncLunaNext, ibrLunaNext);
    if (all || (FWhatToNCPaint & ncModul)) {
        FModulCB->Enabled = FActive;
        // Must be set before the draw, which counts the position back from it.
        FModulCB->WindowWidth = width();
        if (TitleBarShows(FKind, ibrModul))
            FModulCB->Draw(canvas, look);
    }
    // One question for both buttons: TitleBarShows gives the same answer for minimize and
    // maximize.
    if (TitleBarShows(FKind, ibrMin)) {
        if (all || (FWhatToNCPaint & ncMin)) {
            FMinimizeBtn->WindowWidth = width();
            FMinimizeBtn->TitleDisabled = disabled;
            FMinimizeBtn->Draw(canvas, look);
        }
        if (all || (FWhatToNCPaint & ncMax)) {
            FMaximizeBtn->WindowWidth = width();
            FMaximizeBtn->TitleDisabled = disabled;
            FMaximizeBtn->Draw(canvas, look);
        }
    }
    if (all || (FWhatToNCPaint & ncClose)) {
        FCloseBtn->Enabled = FActive;
        FCloseBtn->WindowWidth = width();
        FCloseBtn->Draw(canvas, look);
    }
}

// A colour of -1 stands for the first margin colour. The rectangle is one pixel smaller each way
// because a pen of width 1 draws its right and bottom lines just outside the rectangle.
void TVexlMainWnd::PaintBorder(QPainter &canvas, TColor color)
{
    if (color == -1)
        color = FMarginColor.isEmpty() ? clBlack : FMarginColor.first();
    canvas.setPen(ToQColor(color));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Runs the command of the element on which the button was released. The flag refuses a second
// click while the first one's command is still running.
void TVexlMainWnd::TitleBarClick(int code)
{
    if (WMSetCursorInProgress)
        return;
    WMSetCursorInProgress = true;
    // The bars stay disabled while the chooser's command runs, so that nothing starts twice.
    QList<QPair<QPointer<QWidget>, bool>> kept;
    for (QWidget *w : {FMenuTabCtrl.data(), PQuickBtns.data(), PSpeedBtns.data(), SearchAction.data(), PInfo.data(),
                       PStatusBar.data()})
        if (w) {
            // The former state is kept with each bar, so one that was already disabled stays so
            // afterwards. The guarded pointers allow for a command that deletes a bar.
            kept.append({w, w->isEnabled()});
            w->setEnabled(false);
        }
    // Runs on every way out, an exception included; otherwise the bars and the click flag would
    // stay blocked.
    const auto restore = qScopeGuard([&] {
        for (const auto &k : kept)
            if (k.first)
                k.first->setEnabled(k.second);
        WMSetCursorInProgress = false;
    });
    TComboType combo;
    if (ComboOfHit(code, combo)) {
        if (OnClickCombo)
            OnClickCombo(this, combo);
    } else if (code == HTVX_CLOSE) {
        // Compares the exact class name, so a derived class with its own meta-object does not
        // match. The children are closed before the window itself.
        if (qstrcmp(metaObject()->className(), "TVXListeDoc") == 0)
            CloseAllChildren();
        close();
    } else if (code == HTVX_MIN) {
        showMinimized();
    } else if (code == HTVX_MAX) {
        showMaximized();
    }
}

// Returns true when the key was a shortcut and has been used up, even if the chooser is not active
// and nothing ran. Only the Ctrl bit is tested, so Ctrl+Shift+F counts as well.
bool TVexlMainWnd::HandleShortcutKey(int key, Qt::KeyboardModifiers modifiers)
{
    TComboType combo;
    if (shortcutRunning || !(modifiers & Qt::ControlModifier) || !ShortcutCombo(key, combo))
        return false;
    QWidget *active = QApplication::activeWindow();
    if (!active || !MainForm || active->isModal())
        return false;
    auto *target = qobject_cast<TVexlMainWnd *>(active);
    // When another kind of window is active, the command goes to the main form.
    if (!target)
        target = qobject_cast<TVexlMainWnd *>(MainForm.data());
    // Shortcuts rest while the target has open children.
    if (!target || target->ChildCount() != 0)
        return false;
    shortcutRunning = true;
    const auto done = qScopeGuard([] { shortcutRunning = false; });
    switch (combo) {
    case ctFirma: target->ClickFirma(); break;
    case ctLuna: target->ClickLuna(); break;
    case ctLunaPrev: target->ClickLunaP(); break;
    case ctLunaNext: target->ClickLunaU(); break;
    case ctModul: target->ClickModul(); break;
    }
    return true;
}

void TVexlMainWnd::ToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// Returns at once when nothing changes: a mouse press may already have set the state before the
// platform reports the activation.
void TVexlMainWnd::SetActiveState(bool active)
{
    if (FActive == active)
        return;
    FActive = active;
    FWhatToNCPaint = ncAll;
    DrawFrame();
}

// ---------------------------------------------------------------- child forms

int TVexlMainWnd::GetChildrenTop()
{
    // Mapped to this window because the button panel may sit inside another widget.
    return PSpeedBtns ? PSpeedBtns->mapTo(this, QPoint(0, PSpeedBtns->height())).y() : contentsRect().top();
}

int TVexlMainWnd::GetChildrenBott()
{
    // Both cases give the first row below the area, hence the +1 on bottom(), which is the last
    // row inside.
    return PStatusBar ? PStatusBar->mapTo(this, QPoint(0, 0)).y() : contentsRect().bottom() + 1;
}

// Leaves 5 pixels free at the window's right edge.
int TVexlMainWnd::GetChildrenRight() { return width() - 5; }

// Also refreshes MinTopChild and MinLeftChild, so calling it has a side effect. A docked tree
// leaves a gap of 4 pixels.
int TVexlMainWnd::GetChildrenLeft()
{
    if (PMenuTree && PMenuTree->parentWidget() == this) {
        MinTopChild = PMenuTree->y();
        MinLeftChild = PMenuTree->x() + PMenuTree->width() + 4;
    } else {
        MinTopChild = PSpeedBtns ? PSpeedBtns->mapTo(this, QPoint(0, PSpeedBtns->height())).y() + 1 : contentsRect().top();
        MinLeftChild = PSpeedLeftBtns ? PSpeedLeftBtns->width() + 1 : contentsRect().left();
    }
    return MinLeftChild;
}

QRect TVexlMainWnd::GetChildrenRect()
{
    const int left = GetChildrenLeft();
    // Right and bottom are the first positions outside the area, while the corner of a QRect lies
    // inside it, hence the -1.
    return QRect(QPoint(left, GetChildrenTop()), QPoint(GetChildrenRight() - 1, GetChildrenBott() - 1));
}

// Registers a form, gives it its cascade place the first time, and then brings it onto the screen
// and cuts its height. A form added again keeps its place but goes through the same checks.
void TVexlMainWnd::AddChild(QWidget *form)
{
    if (!FChilds || !form)
        return;
    const QRect cr = GetChildrenRect();
    // Children that are windows of their own are placed in screen coordinates.
    const QPoint origin = form->isWindow() ? (isWindow() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0))) : QPoint();
    if (!FChilds->contains(form)) {
        // The list holds plain pointers: a form has to leave through RemoveChild before it is
        // freed.
        FChilds->append(form);
        // The form is in the list already, hence the -1. With three children, one of them
        // minimized, n is 1.
        const int n = ChildCount() - GetMinimizedCount() - 1;
        form->move(CascadeChildPos(cr, n, K_ChildrenLeft, K_ChildrenIndent) + origin);
    }
    const int screenWidth = ScreenRect().width();
    if (form->x() < 0 || form->x() > screenWidth)
        form->move(WrapChildLeft(form->x(), x(), screenWidth), form->y());
    // The bottom limit is moved by the same origin as the form, so both are in screen coordinates
    // for a window and in this widget's for an embedded form.
    const auto fit = FitChildHeight(form->y(), form->height(), origin.y() + cr.top() + cr.height());
    if (fit.first != form->y() || fit.second != form->height())
        form->setGeometry(form->x(), fit.first, form->width(), fit.second);
    // Taken after all the moves, so the title form remembers its final position.
    if (auto *titled = qobject_cast<TVexlTitleForm *>(form)) {
        titled->BufTop = form->y();
        titled->BufLeft = form->x();
    }
    if (auto *views = dynamic_cast<IVexlViewsForm *>(form); views && form->geometry() == cr.translated(origin))
        views->MarkMaximized();
}

// Only compares the pointer and does not use the form, so it can be called while the form is being
// destroyed. Afterwards the visible child added last becomes active.
void TVexlMainWnd::RemoveChild(QWidget *form)
{
    if (!FChilds)
        return;
    FChilds->removeAll(form);
    if (CurrentChild == form)
        CurrentChild = nullptr;
    for (int i = FChilds->size() - 1; i >= 0; --i)
        if (QWidget *w = FChilds->at(i); w && w->isVisible()) {
            w->activateWindow();
            return;
        }
}

QWidget *TVexlMainWnd::GetChild(int index) const
{
    if (!FChilds || index < 0 || index >= FChilds->size())
        return nullptr;
    return FChilds->at(index);
}

void TVexlMainWnd::CloseAllChildren()
{
    if (!FChilds)
        return;
    // Every child once, even those whose close does not take them off the list.
    QList<QPointer<QWidget>> snapshot;
    // Works on a copy because a close may take the form off the list through RemoveChild. The
    // guarded pointers cover a close that frees another child as well.
    for (QWidget *w : *FChilds)
        snapshot.append(w);
    for (const QPointer<QWidget> &w : snapshot) {
        try {
            if (w)
                w->close();
        } catch (...) {
            // one child's failure must not keep the others open
        }
    }
    // Forms that refused to close are dropped from the list too.
    FChilds->clear();
}

void TVexlMainWnd::InvalidateAllChildren()
{
    for (QWidget *w : Children())
        if (auto *titled = qobject_cast<TVexlTitleForm *>(w))
            if (titled->TitleBar())
                titled->TitleBar()->update();
}

// ---------------------------------------------------------------- change audit

void TVexlMainWnd::flushChangeAudit()
{
    TVexlDataSet *rows = PendingAuditRows;
    // Nothing is written when there is no data set, when it is closed or when it is empty.
    if (!rows || !rows->Active() || rows->RecordCount() == 0)
        return;
    QList<QStringList> values;
    const int fields = qMin(6, rows->FieldCount());
    // Records count from 1 and fields from 0. Null fields become empty texts, and BuildAuditBlock
    // fills up rows with fewer than six.
    for (int rec = 1; rec <= rows->RecordCount(); ++rec) {
        QStringList r;
        for (int f = 0; f < fields; ++f)
            r << (rows->IsNullAt(rec, f) ? QString() : rows->ValueAt(rec, f).toString());
        values.append(r);
    }
    const QString block = BuildAuditBlock(values);
    rows->Last();
    // Empties the queue from its last record, so the same rows are not written again by another
    // window.
    while (rows->RecordCount() > 0)
        rows->Delete();
    // The queue is gone from memory now: the folder is made when missing so that the rows reach the file.
    QString folder = FindFileNoCase(ProgramFolder(), QStringLiteral("Mesaje"));
    QDir().mkpath(folder);
    const QString path = FindFileNoCase(folder, QStringLiteral("NotifyModifTable.txt"));
    QByteArray content;
    // The old content is read and written back with the new block behind it, because QSaveFile
    // replaces the whole file on commit; until then the old file stays in place.
    QFile in(path);
    if (in.exists() && in.open(QIODevice::ReadOnly))
        content = in.readAll();
    // Makes the new block start on a line of its own when the old text ends without a line break.
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += "\r\n";
    content += block.toUtf8() + "\r\n";
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(content);
        out.commit();
    }
}

// ---------------------------------------------------------------- events

void TVexlMainWnd::paintClientBackground(QPainter &p)
{
    const QRect client = contentsRect();
    const TDesignObj *d = designOf(FKind);
    const TColor start = d ? d->StartBkColor : clGray;
    const TColor end = d ? d->EndBkColor : clGray;
    p.save();
    // PaintMainBackground draws from (0, 0), so the origin moves to the client corner; restore()
    // brings back the window coordinates that the title bar needs.
    p.translate(client.topLeft());
    PaintMainBackground(p, client.size(), MainBackgroundPicture(FKind), start, end, &MainSlice, &TileBmp);
    p.restore();
}

void TVexlMainWnd::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // A partial mask serves only when the region asked for lies within the marked elements.
    const QRegion titleRegion(0, 0, width(), FTitleBarHeight + 2 * FMarginWidth);
    // A region that reaches below the bar did not come from marked elements alone, so everything
    // is drawn.
    if (!(FWhatToNCPaint & ncAll) && !(event->region() - titleRegion).isEmpty())
        FWhatToNCPaint = ncAll;
    if (event->region().intersects(contentsRect()))
        paintClientBackground(p);
    // Remembered before the mask is reset below. The background goes first, then the bar, and the
    // border last on top.
    const bool all = FWhatToNCPaint & ncAll;
    PaintTitleBar(p);
    if (all)
        PaintBorder(p, -1);
    // Back to full, so that a paint asked for by the system, with nothing marked, draws the whole
    // bar.
    FWhatToNCPaint = ncAll;
    // Draws the selection rectangle only when no band widget was created for it.
    if (FInSelect && !FSelectionBand) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(FSelectionRect.normalized());
    }
}

void TVexlMainWnd::showEvent(QShowEvent *event)
{
    EnsureLoaded();
    QWidget::showEvent(event);
}

void TVexlMainWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    MaxRightChild = width();
    MaxBottomChild = height();
    syncMainFormGeometry();
    PlaceMenuTree();
}

void TVexlMainWnd::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A window pushed above the screen's top is maximised instead.
    if (isWindow() && isVisible() && y() < 0 && !isMaximized() && !isMinimized())
        showMaximized();
    syncMainFormGeometry();
    NCRepaint();
}

// Only the visible, active list window leads. The comparison spares the main form needless move
// and resize events.
void TVexlMainWnd::syncMainFormGeometry()
{
    // A list window that is not the main form carries the main form along.
    if (FKind != mListe || !isVisible() || !isActiveWindow() || !MainForm || MainForm == this)
        return;
    if (MainForm->geometry() != geometry())
        MainForm->setGeometry(geometry());
}

void TVexlMainWnd::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        SetActiveState(isActiveWindow());
    } else if (event->type() == QEvent::EnabledChange && Botoane.Count() > 0 && !SkipBotoane) {
        const bool enabled = isEnabled();
        // On disabling, notes each registered button's own state and switches it off; on enabling,
        // gives each its noted state back instead of turning all of them on.
        for (int i = 0; i < Botoane.Count(); ++i)
            if (QAbstractButton *b = Botoane.GetButton(i)) {
                if (enabled) {
                    b->setEnabled(Botoane.GetEnabled(i));
                } else {
                    // isEnabled() is already false here because the parent window is disabled.
                    // WA_ForceDisabled tells whether the button had been disabled by itself.
                    Botoane.SetEnabled(i, !b->testAttribute(Qt::WA_ForceDisabled));
                    b->setEnabled(false);
                }
            }
    } else if (event->type() == QEvent::WindowStateChange) {
        FWhatToNCPaint = ncAll;
        update();
    }
}

void TVexlMainWnd::mousePressEvent(QMouseEvent *event)
{
    // A press on a window that is not active activates it and is a click as well: the platform tells
    // of the activation only after the press, and the first click on the close button would be lost.
    if (event->button() == Qt::LeftButton && !FActive) {
        activateWindow();
        SetActiveState(true);
    }
    const QPoint global = event->globalPosition().toPoint();
    const int code = NcHitTest(global);
    // A translator's right click on the logo opens the window's own translation entry.
    if (event->button() == Qt::RightButton && TranslationEditMode && FActive && code == HTVX_SIGLA) {
        EditControlTranslation(this);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Relies on the element codes running without a gap from 128 to 135; the logo's code, 136,
        // lies outside. The press is only remembered here, and the click happens on release.
        LBUTTONDOWN = FActive && code >= HTVX_FIRMA && code <= HTVX_MODUL;
        if (LBUTTONDOWN)
            return;
        if (code == HTVEXLCAPTION || code == HTBOTTOM || code == HTRIGHT || code == HTBOTTOMRIGHT) {
            QWindow *handle = windowHandle();
            // The offscreen platform has no window manager to hand the move or resize to.
            const bool system = handle && QGuiApplication::platformName() != QLatin1String("offscreen");
            if (code == HTVEXLCAPTION) {
                // When the system does not take over the move, the starting points are kept and
                // mouseMoveEvent moves the window itself.
                if (!(system && handle->startSystemMove())) {
                    m_dragCode = code;
                    m_dragStart = global;
                    m_dragOrigin = pos();
                }
            } else if (system) {
                handle->startSystemResize(code == HTBOTTOM ? Qt::BottomEdge
                                          : code == HTRIGHT ? Qt::RightEdge
                                                            : Qt::BottomEdge | Qt::RightEdge);
            }
            return;
        }
    }
    if (code == HTCLIENT) {
        const QPoint p = event->position().toPoint();
        DoMouseDown(event->button(), event->modifiers(), p.x(), p.y());
    }
}

// A button pressed on one element and released on another clicks the second one; released on the
// plain caption, it clicks nothing. The command runs through RunGuarded.
void TVexlMainWnd::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragCode = 0;
    if (event->button() == Qt::LeftButton && LBUTTONDOWN) {
        LBUTTONDOWN = false;
        // The release decides which element is clicked.
        const int code = NcHitTest(event->globalPosition().toPoint());
        RunGuarded([&] { TitleBarClick(code); }, this);
        return;
    }
    if (event->button() == Qt::LeftButton)
        LBUTTONDOWN = false;
    const QPoint p = event->position().toPoint();
    DoMouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void TVexlMainWnd::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragCode) {
        // With the window at (100, 100), a press at (300, 110) and the pointer now at (350, 130),
        // the window goes to (150, 120).
        move(m_dragOrigin + event->globalPosition().toPoint() - m_dragStart);
        return;
    }
    const QPoint p = event->position().toPoint();
    // Over the bar the hit test sets the hover look; elsewhere DoMouseMove takes it away and
    // follows a selection.
    if (titleBarWindowRect().contains(p))
        NcHitTest(event->globalPosition().toPoint());
    else
        DoMouseMove(p.x(), p.y());
}

void TVexlMainWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int code = NcHitTest(event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton && code == HTVEXLCAPTION) {
        ToggleMaximized();
        // When the parent is a main window too, it follows to the same x and keeps its y.
        if (auto *owner = qobject_cast<TVexlMainWnd *>(parentWidget()))
            owner->move(x(), owner->y());
        return;
    }
    // The double click is the second press of its pair (the toolkit sends it in place of that
    // press): it sets the flag and its own mouse-down is the one skipped, not the user's next press.
    if (code == HTCLIENT) {
        FDblClick = true;
        const QPoint p = event->position().toPoint();
        DoMouseDown(event->button(), event->modifiers(), p.x(), p.y());
    }
}

void TVexlMainWnd::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // The pointer is outside, so negative coordinates are passed: they clear the hover look but do
    // not stretch a selection.
    DoMouseMove(-1, -1);
}

void TVexlMainWnd::DoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    // The mouse-down of a double click is skipped once.
    if (FDblClick) {
        FDblClick = false;
        return;
    }
    FInSelect = false;
    delete FSelectionBand.data(); // a band left over from a press without release
    // A selection starts with any button but the right one, and only while the edit level is 0.
    // Without a band from CreateSelectionBand, paintEvent draws the rectangle.
    if (button != Qt::RightButton && ABO_Obj && ABO_Obj->EditLevel() == 0) {
        FSelectionStart = QPoint(x, y);
        FSelectionRect = QRect(x, y, 1, 1);
        FInSelect = true;
        FSelectionBand = ABO_Obj->CreateSelectionBand(this, QPoint(x, y));
        if (!FSelectionBand)
            update();
    }
}

void TVexlMainWnd::DoMouseMove(int x, int y)
{
    // The pointer left the title bar: the hover look of the close button and the module chooser goes.
    if (FCloseBtn->Active) {
        FCloseBtn->Active = false;
        MarkElement(ncClose);
    }
    if (FModulCB->Active) {
        FModulCB->Active = false;
        MarkElement(ncModul);
    }
    if (!(FWhatToNCPaint & ncAll))
        DrawFrame();
    if (FInSelect && x >= 0) {
        // May have a negative size: from (100, 100) to (60, 130) gives a width of -40 and a height
        // of 30. It is normalized only for showing.
        FSelectionRect = QRect(FSelectionStart, QSize(x - FSelectionStart.x(), y - FSelectionStart.y()));
        if (FSelectionBand)
            FSelectionBand->setGeometry(FSelectionRect.normalized());
        else
            update();
    }
}

// Ends the selection and hands the rectangle to SelectItems as it is, so a drag to the left or
// upwards passes a negative width or height. A press without a move passes 1 by 1.
void TVexlMainWnd::DoMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (!FInSelect)
        return;
    FInSelect = false;
    // Has to be read before the band is deleted, which turns the pointer null. It tells whether
    // the window drew the rectangle itself and must repaint to erase it.
    const bool ownBand = !FSelectionBand;
    delete FSelectionBand.data();
    if (ABO_Obj)
        ABO_Obj->SelectItems(FSelectionRect.left(), FSelectionRect.top(), FSelectionRect.width(), FSelectionRect.height());
    FSelectionRect = QRect();
    if (ownBand)
        update();
}

void TVexlMainWnd::CheckIdle()
{
    RunIdleCheck(this);
}

// The leading :: calls the global function of the same name; without it the lookup would stop at
// this method.
void TVexlMainWnd::KillInterface()
{
    ::KillInterface(this);
}
