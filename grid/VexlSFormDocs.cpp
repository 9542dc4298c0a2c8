// The search form's document bar (multi-document views: up to eight edit forms open at once, each on
// a pooled connection of its own), its filter modes, the touch pad, the test-script clicks and the
// position the user moved the form to.
#include "VexlSForm.h"
#include "DesignMarks.h"

#include "DbUtils.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "MultiForms.h"
#include "VexlAutoClose.h"
#include "VexlButtons.h"
#include "VexlDBColumn.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "VexlDBTable.h"
#include "VexlDesignObj.h"
#include "VexlPictures.h"
#include "VexlStringGrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

namespace {
const QString CloseDocumentsFirst = QStringLiteral("Inchide documentele...");
// TColor keeps blue in the high byte and red in the low one: 0x00DEF2F8 is red F8 (248), green F2
// (242), blue DE (222).
constexpr TColor SearchRowColor = 0x00DEF2F8; // RGB(248, 242, 222): the filter row searches locally
constexpr TColor SqlRowColor = 0x00D0CDB3;    // RGB(179, 205, 208): the filter row makes the SQL filter
constexpr TColor DisabledRowColor = 0x00CFCFCF; // cl3

void paintPanel(QWidget *panel, TColor color)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    panel->setPalette(p);
    // A plain child widget does not paint its Window colour by itself; without this the palette
    // change would not show.
    panel->setAutoFillBackground(true);
}

QAbstractButton *barButton(QWidget *parent, const char *name, TVexlButtonKind kind, const char *hint)
{
    auto *b = new TVexlGlassButton(parent, kind);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// The logo of the document bar: a word mark; a double click starts the automatic shutdown.
class TSiglaLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (OnDblClick)
            OnDblClick();
        e->accept();
    }
};

// Callers must allow for a null look; applyMultiDocumentLook then falls back to the standard
// button-face colour.
TDesignObj *listLook()
{
    return ModuleDesigns[0];
}
} // namespace

// Creates the bar hidden and without geometry: layoutBars places the controls and
// enableDocumentBar shows the bar for multi-document views. Slot i of the eight stands for item i
// of MultiFormsObj, the index that DocumentButtonClick receives.
void TVexlSForm::makeDocumentBar()
{
    Toolbar = new QWidget(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->hide();
    BAdaug1 = barButton(Toolbar, "BAdaug1", mkAddMic, "Adaugare#<Alt A>");
    BEdit1 = barButton(Toolbar, "BEdit1", mkDetaliiMic, "Detalii#<Alt D>");
    PDocs = new QWidget(Toolbar);
    PDocs->setObjectName(QStringLiteral("PDocs"));
    for (int i = 0; i < 8; ++i) {
        P[size_t(i)] = new QWidget(PDocs);
        P[size_t(i)]->setObjectName(QStringLiteral("P%1").arg(i));
        SetWidgetTag(P[size_t(i)], i);
        // Qt disables the children of a disabled widget too, so the button inside takes no clicks
        // until its panel is enabled.
        P[size_t(i)]->setEnabled(false);
        auto *b = new TVexlButton(P[size_t(i)]);
        b->setObjectName(QStringLiteral("B%1").arg(i));
        SetWidgetTag(b, i);
        b->SetCaption(QStringLiteral("..."));
        B[size_t(i)] = b;
        OnClick(b, [this, i] { DocumentButtonClick(i); });
    }
    Panel7 = new QWidget(Toolbar);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto *sigla = new TSiglaLabel(Panel7);
    sigla->setObjectName(QStringLiteral("SiglaBlack100L"));
    sigla->setAlignment(Qt::AlignCenter);
    sigla->OnDblClick = [] {
        // The shutdown machinery closes the program from these flags.
        ShutdownUnderWay = true;
        // This flag also lets CloseQueryDocuments pass while documents are still open.
        ForcedCloseAll = true;
        AutoShutdownTime = QDateTime::currentDateTime();
        AutoShutdownCode = 1;
        AutoShutdownDone = true;
    };
    SiglaBlack100L = sigla;
    BClose1 = barButton(Toolbar, "BClose1", mkXRosu, "Iesire#<Esc>");
    BDelete = barButton(Toolbar, "BDelete", mkDeleteMic, "Stergere#<Alt S>");
    BTouchScreen = new QPushButton(this);
    BTouchScreen->setObjectName(QStringLiteral("BTouchScreen"));
    BTouchScreen->hide();

    OnClick(BAdaug1, [this] { AddClick(); });
    OnClick(BEdit1, [this] { EditClick(); });
    // Goes through BClose instead of closing directly, so both close buttons take one path.
    OnClick(BClose1, [this] { BClose->click(); });
    OnClick(BDelete, [this] { DeleteClick(); });
    OnClick(BTouchScreen, [this] { TouchPad(FocusIndex); });
    // The filter-mode buttons carry the arrows they have on the extended form.
    if (auto *b = qobject_cast<TVexlPushButtonBase *>(BSearch))
        b->SetKind(mkSagLeft);
    if (auto *b = qobject_cast<TVexlPushButtonBase *>(BFilter))
        b->SetKind(mkSagRight);
    OnClick(BSearch, [this] { SearchModeClick(); });
    OnClick(BFilter, [this] { FilterModeClick(); });
    // These buttons write their clicks to test scripts through RecordClick, after the grid's keys.
    for (QAbstractButton *b : {BEdit, BAdaug, BAdaug1, BEdit1, BDelete})
        if (auto *pb = qobject_cast<TVexlPushButtonBase *>(b))
            pb->FaraAddWiz = true;

    Grid->OnDeleteSelected = [this] { GridDeleteRecords(); };
    OnTouchClick(Grid->viewport(), [this] {
        if (ShutdownUnderWay)
            BlockControls();
        TouchPad(0);
    });
    OnTouchClick(GFilter->viewport(), [this] { TouchPad(1); });
}

// Places the filter panel and the document bar. In both, the left and right groups are set first
// and the part that may shrink, the status strip or the document slots, gets what remains, down to
// zero width.
void TVexlSForm::layoutBars()
{
    // Toolbar is null until makeDocumentBar has run, and a layout may be asked for before that.
    if (!Toolbar)
        return;
    // The filter panel: the two mode buttons (BFilter beside BSearch), the status line, then the
    // choose-all and find buttons at the right.
    const int fh = PFilter->height() - 4;
    // With a panel 28 high, fh is 24: BSearch covers x 2 to 25, and since QRect::right() is the
    // last pixel inside, BFilter starts at 27.
    BSearch->setGeometry(2, 2, fh, fh);
    BFilter->setGeometry(BSearch->geometry().right() + 2, 2, fh, fh);
    int fright = PFilter->width() - 2;
    // The find buttons stand in their own panel, which spans them.
    QRect findArea;
    std::vector<std::pair<QAbstractButton *, QRect>> finders;
    // Runs from right to left; a hidden button takes no room. With a panel 400 wide, fh 24 and
    // choose-all hidden, the find buttons land at x 374 and 348, and fright ends at 346.
    for (QAbstractButton *b : {BFindTextNext, BFindText, BSelectAll}) {
        if (b->isHidden())
            continue;
        // Choose-all carries its glyph beside its caption.
        const int w = b == BSelectAll ? std::max(60, b->fontMetrics().horizontalAdvance(QStringLiteral("Toate")) + 44) : fh;
        const QRect r(fright - w, 2, w, fh);
        if (b == BSelectAll) {
            b->setGeometry(r);
        } else {
            // Uniting with the initial empty rectangle gives r itself, so the first visible finder
            // starts the area. The rectangles are kept in panel coordinates until the area is
            // complete.
            findArea |= r;
            finders.emplace_back(b, r);
        }
        fright -= w + 2;
    }
    PFindText->setGeometry(findArea.isEmpty() ? QRect(PFilter->width() - 2, 2, 0, fh) : findArea);
    // The find buttons are children of PFindText, so their rectangles are shifted by its position,
    // which therefore had to be set first. In the example above the area starts at 348, and the
    // buttons move to x 26 and 0.
    for (const auto &[b, r] : finders)
        b->setGeometry(r.translated(-PFindText->pos()));
    // Without BFilter the status strip moves left and starts beside BSearch.
    const int lleft = (BFilter->isHidden() ? BSearch : BFilter)->geometry().right() + 6;
    placeStatusStrip(QRect(lleft, 2, std::max(0, fright - lleft), fh));

    // The document bar takes the title area's place.
    Toolbar->setGeometry(PTitle->geometry());
    const int h = Toolbar->height();
    const int side = h - 4;
    int left = 2;
    for (QAbstractButton *b : {BAdaug1, BEdit1, BDelete}) {
        b->setGeometry(left, 2, side, side);
        left += side + 2;
    }
    int right = Toolbar->width() - 2;
    BClose1->setGeometry(right - side, 2, side, side);
    right -= side + 2;
    const int logoWidth = 100;
    Panel7->setGeometry(right - logoWidth, 0, logoWidth, h);
    SiglaBlack100L->setGeometry(0, 0, logoWidth, h);
    // The word mark is drawn anew only when the bar's height has changed, not on each layout; a
    // bar of zero height gets no image.
    if (SiglaBlack100L->pixmap().size() != QSize(logoWidth, h) && h > 0)
        SiglaBlack100L->setPixmap(QPixmap::fromImage(VexlPictures::WordMark(logoWidth, h, Qt::white)));
    right -= logoWidth + 2;
    PDocs->setGeometry(left, 0, std::max(0, right - left), h);
    // Whole pixels per slot: a width of 805 gives eight slots of 100 and leaves 5 pixels free at
    // the right.
    const int slot = PDocs->width() / 8;
    for (int i = 0; i < 8; ++i) {
        P[size_t(i)]->setGeometry(i * slot, 0, slot, h);
        B[size_t(i)]->setGeometry(2, 2, std::max(0, slot - 4), std::max(0, h - 4));
    }
}

// ---- multi-document views

bool TVexlSForm::IsMultiDocument() const
{
    TVexlDBDataViewInfo *info = _Info();
    return info && !info->SingleDocument;
}

bool TVexlSForm::HasOpenDocuments() const
{
    return MultiFormsObj && MultiFormsObj->ItemsCount() > 0;
}

// Gives the type number that goes to the edit hook beside the record code; 0 means that the form
// has no module.
qint64 TVexlSForm::MultiDocType() const
{
    TVexlDBDataViewInfo *info = _Info();
    TVexlDBModule *module = info ? info->Module() : nullptr;
    if (!module)
        return 0;
    const QString name = module->objectName();
    // These two modules get a fixed number, whatever their Tag holds.
    if (name == QLatin1String("EmulareDB") || name == QLatin1String("VPosDB"))
        return 64;
    return module->Tag;
}

namespace {
// The form's own hook, else the one its view definition carries.
TGet_EDIT_MULTI editMultiHook(const TVexlSForm *form)
{
    if (form->On_EDIT_MULTI)
        return form->On_EDIT_MULTI;
    TVexlDBDataViewInfo *info = form->_Info();
    return info ? info->On_EDIT_MULTI : TGet_EDIT_MULTI();
}

// Puts a button back to enabled when it goes out of scope (also on failure).
struct EnableAgain {
    // Becomes null if the button is destroyed while the hook runs, so the destructor does not
    // touch a dead widget.
    QPointer<QAbstractButton> button;
    // Set by an owner that also switched on the wait cursor; AddMultiRecord leaves the cursor
    // alone and passes false.
    bool cursor;
    ~EnableAgain()
    {
        if (cursor)
            SetDefaultCursor();
        if (button)
            button->setEnabled(true);
    }
};
} // namespace

// Finds the code of the current record and hands it to the edit hook. The code is the first field,
// read from the table opened on this view or, without a table, from the view's current row. It
// stays 0 when neither gives a record, and then nothing is opened.
void TVexlSForm::EditMultiRecord()
{
    const TGet_EDIT_MULTI hook = editMultiHook(this);
    if (!hook || !MultiFormsObj || MultiFormsObj->TooManyForms())
        return;
    Grid->SetSearchText(QString());
    BEdit1->setEnabled(false);
    SetWaitCursor();
    // Made before the table is opened, so an exception from there or from the hook still gives
    // back the button and the cursor.
    EnableAgain again{BEdit1, true};
    // Codes are 64-bit: a narrower read would open another record.
    qint64 code = 0;
    if (TVexlDBTable *table = Table()) {
        table->SetCurrentView(View());
        // The handlers are cleared so that the Open and Close below run without them; they stay
        // cleared when the method returns.
        table->AfterOpen = nullptr;
        table->AfterClose = nullptr;
        table->BeforeOpen = nullptr;
        table->BeforeClose = nullptr;
        if (!table->Active())
            table->Open();
        if (table->FieldCount() > 0)
            code = table->Fields(0)->AsLargeInt();
        // The table was needed only for the code, so it is closed before the hook runs, also when
        // it was open on entry.
        table->Close();
    } else if (TVexlDataSet *view = _View(); view && view->Active() && view->RecordCount() > 0) {
        code = view->Fields(0)->AsLargeInt();
    }
    if (code != 0)
        hook(MultiFormsObj, code, MultiDocType());
}

// Calls the same hook as EditMultiRecord, but with code 0 in place of a record's code. Returns 0
// when there is no hook, no document holder or no room for another form, else the value of code
// after the hook.
qint64 TVexlSForm::AddMultiRecord()
{
    const TGet_EDIT_MULTI hook = editMultiHook(this);
    if (!hook || !MultiFormsObj || MultiFormsObj->TooManyForms())
        return 0;
    Grid->SetSearchText(QString());
    BAdaug1->setEnabled(false);
    EnableAgain again{BAdaug1, false};
    qint64 code = 0;
    hook(MultiFormsObj, code, MultiDocType());
    return code;
}

// Switches to the document of a slot. The current one is released first, even when the slot is
// empty: with Cate at 3, a click on slot 5 releases and selects nothing.
void TVexlSForm::DocumentButtonClick(int tag)
{
    if (!MultiFormsObj || MultiFormsObj->SkipDownEvent)
        return;
    MultiFormsObj->ReleaseCurrent();
    if (tag >= 0 && tag < MultiFormsObj->Cate)
        MultiFormsObj->SelectItem(MultiFormsObj->Items(tag), true);
}

// Returns false to refuse the close while a multi-document view has open documents, unless a
// forced shutdown is running. When it agrees, it also destroys the document holder, so it is more
// than a question.
bool TVexlSForm::CloseQueryDocuments()
{
    if (!ForcedCloseAll && IsMultiDocument() && HasOpenDocuments()) {
        MessageDialog(CloseDocumentsFirst, QString(), mtError, btn(mbOK), mbOK);
        return false;
    }
    delete MultiFormsObj.data();
    return true;
}

// BDelete is set for both kinds of view; canAdd and canView count only for multi-document views,
// where BAdaug1 and BEdit1 replace the ordinary pair hidden at the end.
void TVexlSForm::enableDocumentBar(bool canAdd, bool canView)
{
    TVexlDBDataViewInfo *info = _Info();
    TVexlDataSet *view = _View();
    const bool hasRecords = view && view->Active() && view->RecordCount() > 0;
    // EditMode is a set of bits. Deleting needs its bit, the general edit right and at least one
    // row in an open view.
    BDelete->setEnabled(EditRightsEnabled && info && (info->EditMode & eoDelete) && hasRecords);
    if (!IsMultiDocument()) {
        Toolbar->hide();
        return;
    }
    Toolbar->show();
    BEdit1->setEnabled(canView);
    BAdaug1->setEnabled(canAdd);
    BEdit->hide();
    BAdaug->hide();
}

// Gives the form its multi-document appearance: no title, black ground, find buttons hidden and
// the colours of the list look.
void TVexlSForm::applyMultiDocumentLook()
{
    m_multiLook = true;
    PTitle->hide();
    SetVisibleTitleBar(false);
    SetColor(clBlack);
    QFont bold = LAll->font();
    bold.setBold(true);
    LAll->setFont(bold);
    BFindText->hide();
    BFindTextNext->hide();
    if (const TDesignObj *look = listLook()) {
        paintPanel(PSpeedBtn, look->StartTabInactivColor);
        paintPanel(PFilter, look->BaraColor);
        // The status line's ink is not the look's: black or white, whichever reads on its strip.
        const QColor bar = ToQColor(look->StartTabInactivColor);
        QPalette ink = LAll->palette();
        // The choice compares both contrasts with the strip's colour, so a pale strip gets black
        // ink and a dark one white; a tie goes to black.
        ink.setColor(QPalette::WindowText, VexlPictures::ContrastRatio(Qt::black, bar) >= VexlPictures::ContrastRatio(Qt::white, bar)
                                               ? QColor(Qt::black)
                                               : QColor(Qt::white));
        LAll->setPalette(ink);
        // The label has a font colour beside its palette; both are given the same ink.
        LAll->SetFontColor(FromQColor(ink.color(QPalette::WindowText)));
        setFilterRowColor(look->BaraColor);
        Grid->Color = look->StartBkColor;
        Grid->viewport()->update();
    } else {
        paintPanel(PFilter, clBtnFace); // the status line stays readable on the black form
    }
    // Over the whole main window, its edges just covered.
    if (MainForm)
        setGeometry(MainForm->x() - 3, MainForm->y() - 3, MainForm->width() + 6, MainForm->height() + 3);
    // Comes last because the layout depends on the new size and on which buttons were hidden
    // above.
    layoutControls();
}

// ---- deleting

void TVexlSForm::DeleteClick()
{
    // Checked before the click is recorded, so a refused delete leaves no step in a test script.
    if (HasOpenDocuments()) {
        MessageDialog(CloseDocumentsFirst, QString(), mtError, btn(mbOK), mbOK);
        return;
    }
    RecordClick(BDelete);
    Grid->DeleteSelectedRecords();
    if (TestMode)
        MessageDialog(GridText("mlGata", "Gata!"), QString(), mtInformation, btn(mbOK), mbOK);
}

// ---- filter modes

void TVexlSForm::setFilterRowColor(TColor color)
{
    GFilter->RowColor = color;
    GFilter->viewport()->update();
}

// Turns the local search on. A view that can filter by SQL toggles between the two modes instead:
// the first click goes to local search, the next one back to SQL.
void TVexlSForm::SearchModeClick()
{
    if (DesignModeActive)
        return;
    TVexlDBDataViewInfo *info = _Info();
    Grid->SetSearchText(QString());
    Grid->ClearFilterCells(-1);
    Grid->ClearFilterCells(-1);
    const bool on = info && info->SQLFiltered ? !Grid->UseFilter() : true;
    Grid->SetUseFilter(on);
    GFilter->setEnabled(true);
    if (on) {
        setFilterRowColor(SearchRowColor);
        GFilter->setFocus();
        // Valid columns here are 1 to columnCount(); a position outside that range goes back to
        // the first.
        if (GFilter->Col() < 1 || GFilter->Col() > GFilter->columnCount())
            GFilter->SetCol(1);
        GFilter->SetEditorOn(true);
    } else {
        // Rows hidden by the local filter come back only when the data set's own filtering is
        // switched off.
        if (TVexlDataSet *ds = Grid->DataSet())
            ds->SetFiltered(false);
        setFilterRowColor(GFilter->isEnabled() ? SqlRowColor : DisabledRowColor);
        Grid->setFocus();
    }
    if (OnSearch)
        OnSearch(Grid);
    EnableButtons();
}

// Leaves local search for SQL filtering. The row stays enabled only if the view can filter by SQL;
// otherwise it is greyed and the focus goes to the grid.
void TVexlSForm::FilterModeClick()
{
    if (DesignModeActive)
        return;
    TVexlDBDataViewInfo *info = _Info();
    Grid->SetSearchText(QString());
    if (!Grid->UseFilter())
        Grid->ClearFilterCells(-1);
    Grid->SetUseFilter(false);
    if (TVexlDataSet *ds = Grid->DataSet())
        ds->SetFiltered(false);
    Grid->ClearFilterCells(-1);
    GFilter->setEnabled(info && info->SQLFiltered);
    if (GFilter->isEnabled()) {
        setFilterRowColor(SqlRowColor);
        if (GFilter->Col() < 1 || GFilter->Col() > GFilter->columnCount())
            GFilter->SetCol(1);
        GFilter->SetEditorOn(true);
        GFilter->setFocus();
    } else {
        setFilterRowColor(DisabledRowColor);
        Grid->setFocus();
    }
}

// ---- touch pad and test scripts

void TVexlSForm::TouchPad(int aCazCuloare)
{
    // A tag of 1 rules the command out. Tags still answer when enableDocumentBar has hidden these
    // two buttons, which their visibility would not.
    const bool canAdd = WidgetTag(BAdaug) != 1;
    const bool canView = WidgetTag(BEdit) != 1;
    // The answer is -1 for nothing, 1 for Enter, 6 for add and 14 for edit; other values end the
    // form with result 2.
    switch (ShowTouchPad(aCazCuloare, Grid, GFilter, canAdd, canView)) {
    case -1:
        break;
    case 1: {
        QChar key(13);
        ChooseOnEnter(key);
        break;
    }
    case 6:
        if (canAdd)
            AddClick();
        break;
    case 14:
        if (canView)
            EditClick();
        break;
    default:
        done(2);
    }
}

void TVexlSForm::RecordClick(QAbstractButton *button, bool removeEnter)
{
    RecordButtonClick(Grid, button, true, removeEnter);
}

// ---- position memory

void TVexlSForm::rememberPosition()
{
    // Each coordinate is kept only if it differs from its old value. A form moved from x 100 to
    // 140 at the same height changes SaveLeft and leaves SaveTop alone.
    if (y() != OldTop)
        SaveTop = y();
    if (x() != OldLeft)
        SaveLeft = x();
}

void TVexlSForm::hideEvent(QHideEvent *e)
{
    rememberPosition();
    TVexlDBSearchBaseForm::hideEvent(e);
}

void TVexlSForm::mouseReleaseEvent(QMouseEvent *e)
{
    // The base class handles the release first, so the position is read after anything it does to
    // the form.
    TVexlDBSearchBaseForm::mouseReleaseEvent(e);
    rememberPosition();
}
