/*
 * Runs one grid column: its title text and title control, its stored settings, the text shown for
 * a lookup key, the choice of a new key and the copying of one value into other records. Most
 * setters store their value and report it through changed(), which hands the column to the grid.
 * For the title, Draw remembers the cell, TitleCtrlAlignRect turns it into a control rectangle and
 * UpdateCtrl puts settings and geometry on the widget. For lookups, the field link keeps
 * m_keyValue on the current record's key, GetLookupText turns a key into text, and Edit and
 * ApplyChosenKey write a chosen key to the field.
 */
#include "VexlDBColumn.h"

#include "DataSources.h"
#include "DbUtils.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlCtrl32Global.h"
#include "VexlDBDataConnection.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlEditForm.h"
#include "VexlDBDataView.h"
#include "VexlDBGrid.h"
#include "VexlGlobalException.h"
#include "VexlImageSource.h"
#include "VexlListDlg.h"

// A text of the control texts module, or the system's own wording while the module lacks it.
QString GridText(const char *name, const char *fallback)
{
    // The module pointer may be null, so it is tested before the name is looked up.
    if (MLCtrl32 && MLCtrl32->contains(QString::fromLatin1(name)))
        return MLCtrl32->text(QString::fromLatin1(name));
    return QString::fromUtf8(fallback);
}

#include <algorithm>

// ---- title control settings

void TVexlDBColumnTitleCtrlProps::SetActive(bool v)
{
    // In test mode a request to activate is stored as inactive, so Active() may read false right
    // after SetActive(true).
    m_active = TestMode ? false : v;
}

// OnChange is left out on purpose: its handler captures the title that owns the settings, so a
// copied handler would update another title's control.
void TVexlDBColumnTitleCtrlProps::Assign(const TVexlDBColumnTitleCtrlProps &src)
{
    Left = src.Left;
    Top = src.Top;
    Width = src.Width;
    Height = src.Height;
    Align = src.Align;
    Caption = src.Caption;
    Glyph = src.Glyph;
    Kind = src.Kind;
    ButtonLayout = src.ButtonLayout;
    Font = src.Font;
    CtrlType = src.CtrlType;
    Checked = src.Checked;
    AlignLeft = src.AlignLeft;
    // Goes through the setter so that the test mode rule also holds for the copy.
    SetActive(src.Active());
    ShowHint = src.ShowHint;
    Hint = src.Hint;
    Enabled = src.Enabled;
}

// Places a title control inside its cell. For a cell 80 wide and 30 high at (100, 0), the
// inclusive edges are 100, 0, 179 and 29; a right-aligned control of width 20 then spans 160 to
// 179, and a bottom-aligned one of height 10 spans 20 to 29.
QRect TitleCtrlAlignRect(const TVexlDBColumnTitleCtrlProps &pr, const QRect &p, int columnWidth, bool hasRemarks,
                         int titleRowHeight)
{
    // Rectangles as (left, top, right, bottom) with the right and bottom edges inclusive.
    auto ltrb = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    const int L = p.left(), T = p.top(), R = p.right(), B = p.bottom();
    switch (pr.Align) {
    case alTop:
        return ltrb(L + pr.Left, T, R, T + pr.Height - 1);
    case alBottom:
        return ltrb(L + pr.Left, B - pr.Height + 1, R, B);
    case alLeft:
        return ltrb(L, T, L + pr.Width, B);
    case alRight:
        return ltrb(R - pr.Width + 1, T, R, B);
    // The control never grows beyond the column width or the title row height, and leaves 8 pixels
    // on the right when the column has remarks. A cell of 80 by 30 with column width 70, row
    // height 24 and remarks gives 62 by 24.
    case alClient: {
        const int w = std::min(p.width(), columnWidth) - (hasRemarks ? 8 : 0);
        const int h = std::min(p.height(), titleRowHeight);
        return QRect(L, T, w, h);
    }
    // Without an alignment, Left and Top are offsets from the cell's corner and the size is taken
    // as set.
    default:
        return QRect(L + pr.Left, T + pr.Top, pr.Width, pr.Height);
    }
}

// ---- title

TVexlDBColumnTitle::TVexlDBColumnTitle(TVexlDBColumn *column) : m_column(column)
{
    Font.setPixelSize(11);
    // Lets a change reported by the settings reach the widget without waiting for the next Draw.
    m_props.OnChange.Run = [this] { UpdateCtrl(); };
}

TVexlDBColumnTitle::~TVexlDBColumnTitle()
{
    // The control is a child of the grid's viewport, but its click handlers capture this title, so
    // it must not outlive it.
    delete m_ctrl.data();
}

void TVexlDBColumnTitle::SetButtonProps(const TVexlDBColumnTitleCtrlProps &props)
{
    m_props.Assign(props);
    UpdateCtrl();
}

// Picks the title text: a caption set explicitly wins, then the field's label, then the field name
// when the data set is closed or lacks the field. A label that differs from the original field
// name only in case gives way to the original spelling, so "COD_ART" is shown as "Cod_Art" if that
// was the first name set.
QString TVexlDBColumnTitle::PatchCaption() const
{
    if (m_captionSet)
        return m_caption;
    if (TVexlField *f = m_column->Field()) {
        const QString label = f->Label();
        if (!m_column->FOriginalFieldName.isEmpty() &&
            QString::compare(label, m_column->FOriginalFieldName, Qt::CaseInsensitive) == 0)
            return m_column->FOriginalFieldName;
        return label;
    }
    return m_column->FieldName();
}

// Replaces any earlier control, so a pointer taken from Ctrl() before is no longer valid. The
// widget itself is the context of its click connection, which therefore ends with it.
void TVexlDBColumnTitle::makeControl()
{
    delete m_ctrl.data();
    TVexlDBCustomGrid *grid = m_column->Grid();
    const QString suffix = grid->objectName() + QLatin1Char('_') + m_column->FieldName();
    QWidget *w = nullptr;
    if (m_props.CtrlType == ctctButton) {
        auto *b = new TVexlGlassButton(grid->viewport());
        b->ChangeBulina(1); // the small glass face of title buttons
        QObject::connect(b, &TVexlGlassButton::Clicked, b, [this, b, grid] {
            // Clicks do nothing while the data set's controls are disabled, as they are during the
            // fill in AutoCompleteColls.
            if (grid->DataSet() && grid->DataSet()->ControlsDisabled())
                return;
            if (m_column->OnTitleButtonClick)
                m_column->OnTitleButtonClick(b);
        });
        w = b;
    } else {
        auto *c = new TVexlActiveCheckBox(grid->viewport());
        QObject::connect(c, &QCheckBox::clicked, c, [this, c] {
            // The new state is stored before the handler runs; UpdateCtrl sets the box from
            // m_props.Checked and would otherwise undo the click.
            m_props.Checked = c->Checked();
            if (m_column->OnTitleButtonClick)
                m_column->OnTitleButtonClick(c);
        });
        w = c;
    }
    w->setObjectName(QStringLiteral("B_") + suffix);
    // The control starts empty and hidden; UpdateCtrl gives it a place and shows it once a cell is
    // known.
    w->setGeometry(0, 0, 0, 0);
    w->hide();
    m_ctrl = w;
    m_madeType = m_props.CtrlType;
}

// Makes the control on first use and again whenever CtrlType no longer matches the type it was
// made for.
QWidget *TVexlDBColumnTitle::Ctrl()
{
    if (!m_ctrl || m_madeType != m_props.CtrlType)
        makeControl();
    // Recomputed at each call, so a value put in Enabled by hand does not last. A read-only column
    // disables its control unless it is the selector or has ButtonNotReadOnly set.
    m_props.Enabled = m_column->IsSelector() || m_column->ButtonNotReadOnly || !m_column->ReadOnly;
    return m_ctrl;
}

void TVexlDBColumnTitle::Draw(const QRect &cell)
{
    // The cell is kept because UpdateCtrl also runs from settings changes, where no cell is at
    // hand.
    m_parentRect = cell;
    UpdateCtrl();
}

void TVexlDBColumnTitle::UpdateCtrl()
{
    // An inactive control that was never made is not created here. One that exists goes on through
    // the method, since the last line must hide it.
    if (!m_props.Active() && !m_ctrl)
        return;
    TVexlDBCustomGrid *grid = m_column->Grid();
    if (grid->Loading)
        return;
    QWidget *w = Ctrl();
    m_ctrlRect = TitleCtrlAlignRect(m_props, m_parentRect, m_column->Width(), !m_column->Observatii().isEmpty(),
                                    grid->TitleRowHeight());
    w->setEnabled(m_props.Enabled);
    w->setToolTip(m_props.ShowHint ? m_props.Hint : QString());
    // A control without a caption that fills the whole cell stands in for the title, so it shows
    // the title's text in the title's font.
    const bool useTitle = m_props.Caption.isEmpty() && m_props.Align == alClient;
    const QString caption = useTitle ? PatchCaption() : m_props.Caption;
    w->setFont(useTitle ? Font : m_props.Font);
    if (auto *b = qobject_cast<TVexlGlassButton *>(w)) {
        // The face stands on the title's colour, not on the grid's.
        b->SetColor(Color);
        const TColor face = ColorToRGB(Color);
        // UpdateCtrl runs at each Draw, so a repaint is asked for only when the face colour really
        // changes.
        if (b->ForcedColor != face) {
            b->ForcedColor = face;
            b->update();
        }
        b->SetCaption(caption);
        if (m_column->IsSelector()) {
            if (ImageLibrary && ImageLibrary->GlifeImg())
                if (QImage *g = ImageLibrary->GlifeImg()->GlifeGetImage(glSelector))
                    b->SetGlyph(*g);
            b->SetTag(0);
            b->SetCentered(true);
        } else {
            // An empty glyph in the settings leaves the button's present glyph alone.
            if (!m_props.Glyph.isNull())
                b->SetGlyph(m_props.Glyph);
            b->SetTag(m_props.Kind == mkCustom ? (m_column->IsAutoComplete() ? -9990 : -9999) : -9900);
        }
        if (b->Kind() != m_props.Kind)
            b->SetKind(m_props.Kind);
        b->SetButtonLayout(m_props.ButtonLayout);
    } else if (auto *c = qobject_cast<TVexlActiveCheckBox *>(w)) {
        c->setText(caption);
        c->SetChecked(m_props.Checked);
        c->SetAlignment(m_props.AlignLeft ? taLeftJustify : taRightJustify);
        c->SetColor(Color);
    }
    // The widget is one pixel wider and higher than the computed rectangle: 20 by 10 becomes 21 by
    // 11.
    if (m_props.Active())
        w->setGeometry(m_ctrlRect.adjusted(0, 0, 1, 1));
    // The remembered cell is empty until the first Draw, so a control made earlier by a settings
    // change stays hidden until then.
    w->setVisible(m_props.Active() && m_column->Visible() && !m_parentRect.isEmpty());
}

// ---- column

class TVexlDBColumn::TFieldLink : public TVexlDataLink {
public:
    explicit TFieldLink(TVexlDBColumn *column) : m_column(column) {}
    // The lookup's data set is opened or closed first, and only then is the key read again.
    void ActiveChanged() override
    {
        m_column->FieldActiveChanged();
        follow();
    }
    void DataSetChanged() override { follow(); }
    void DataSetScrolled(int) override { follow(); }
    void RecordChanged(TVexlField *) override { follow(); }

private:
    // Writes m_keyValue directly instead of calling SetKeyValue, so scrolling through records does
    // not trigger a text lookup at each step.
    void follow() { m_column->m_keyValue = m_column->KeyFromField(); }
    TVexlDBColumn *m_column;
};

TVexlDBColumn::TVexlDBColumn(TVexlDBCustomGrid *grid)
    : QObject(grid), m_grid(grid), m_title(std::make_unique<TVexlDBColumnTitle>(this)),
      m_fieldLink(std::make_unique<TFieldLink>(this))
{
    Font.setPixelSize(11);
}

TVexlDBColumn::~TVexlDBColumn()
{
    // The link goes first, so that no data event reaches the column while the rest of it is taken
    // down.
    m_fieldLink.reset();
    delete m_listDlg;
}

// Only a lookup column listens to the grid's data; for others the link is detached. Setters that
// change the answer of IsLookupBtn must call this. On attaching, the key is read at once rather
// than at the next data event.
void TVexlDBColumn::UpdateFieldLink()
{
    TVexlDataSource *source = IsLookupBtn() ? m_grid->DataSource() : nullptr;
    if (m_fieldLink->DataSource() == source)
        return;
    m_fieldLink->SetDataSource(source);
    if (source)
        m_keyValue = KeyFromField();
}

// Opens and closes the lookup list of a dialog-style column together with the grid's own data set.
void TVexlDBColumn::FieldActiveChanged()
{
    if (!IsLookupBtn() || LookupStyle != lcsDialog || !m_lookupSource)
        return;
    TVexlDataSet *lookup = m_lookupSource->DataSet();
    TVexlDataSet *ds = m_grid->DataSet();
    // A lookup on the grid's own data set is left out, since opening or closing it here would act
    // on the very data set whose event is being handled.
    if (!lookup || lookup == ds)
        return;
    const bool active = ds && ds->Active();
    if (active && !lookup->Active()) {
        lookup->Open();
    } else if (!active && lookup->Active()) {
        lookup->Close();
        m_lookupPrepared = false; // ordered again at its next opening
    }
}

// Zero stands for "no key": it is returned for a closed data set, a missing or null field, and a
// value that cannot be read as a number. The exception stops here because this is called from data
// events.
qint64 TVexlDBColumn::KeyFromField() const
{
    TVexlDataSet *ds = m_fieldLink->DataSource() ? m_fieldLink->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active() || m_fieldName.isEmpty())
        return 0;
    TVexlField *f = ds->FindField(m_fieldName);
    try {
        return f && !f->IsNull() ? f->AsLargeInt() : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

// Searches the grid's columns in order; a column the grid does not hold gives -1.
int TVexlDBColumn::Index() const
{
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        if (m_grid->Column(i) == this)
            return i;
    return -1;
}

void TVexlDBColumn::changed()
{
    m_grid->ColumnChanged(this);
}

// Only the first name is remembered as the original; later calls change the bound field but not
// the spelling PatchCaption prefers.
void TVexlDBColumn::SetFieldName(const QString &name)
{
    m_fieldName = name;
    if (FOriginalFieldName.isEmpty())
        FOriginalFieldName = name;
    changed();
}

// The field is found by name at each call and not kept, so reopening the data set leaves no stale
// pointer. Callers must expect null while it is closed.
TVexlField *TVexlDBColumn::Field() const
{
    TVexlDataSet *ds = m_grid->DataSet();
    if (!ds || !ds->Active() || m_fieldName.isEmpty())
        return nullptr;
    return ds->FindField(m_fieldName);
}

void TVexlDBColumn::SetWidth(int w)
{
    // A selector column is fixed at 14 pixels, so asking for 60 when it already has 14 returns
    // below without reporting a change.
    if (m_isSelector)
        w = 14;
    if (w == m_width)
        return;
    m_width = w;
    changed();
}

void TVexlDBColumn::SetVisible(bool v)
{
    if (v == m_visible)
        return;
    m_visible = v;
    // A hidden column has no title cell to paint its control in: the control goes at once.
    if (!v)
        if (QWidget *w = Title()->CtrlIfMade())
            w->hide();
    changed();
}

void TVexlDBColumn::SetObservatii(const QString &v)
{
    if (v == m_observatii)
        return;
    m_observatii = v;
    changed();
}

// An empty title brings back the text stored by CaptureDesignValues, which must therefore have run
// before.
void TVexlDBColumn::SetTitlu(const QString &v)
{
    if (v == m_titlu)
        return;
    m_titlu = v;
    m_title->SetCaption(m_titlu.isEmpty() ? FOldTitlu : m_titlu);
    changed();
}

// The call is ignored while the stored value is -100; CaptureDesignValues moves it to -1 and so
// opens the setting. From then on 0 is normal, 1 is bold and -1 returns to the captured weight:
// with a captured 1, setting 0 and then -1 ends in bold. Other values are stored but leave the
// font as it is.
void TVexlDBColumn::SetColBold(int v)
{
    if (m_colBold == -100 || m_colBold == v)
        return;
    m_colBold = v;
    const int weight = v == -1 ? FOldColBold : v;
    if (weight == 0 || weight == 1)
        Font.setBold(weight == 1);
    changed();
}

// Keeps the font of an active title control in step with the title's own weight.
void TVexlDBColumn::setTitleBoldFont(bool bold)
{
    m_title->Font.setBold(bold);
    if (m_title->ButtonProps().Active())
        m_title->ButtonProps().Font.setBold(bold);
}

void TVexlDBColumn::SetTitluBold(int v)
{
    if (m_titluBold == -100 || m_titluBold == v)
        return;
    m_titluBold = v;
    // -1 brings back the design weight captured with the layout.
    const int weight = v == -1 ? FOldTitluBold : v;
    if (weight == 0 || weight == 1)
        setTitleBoldFont(weight == 1);
    changed();
}

// Follows the same -100 and -1 rules as SetColBold; 1 aligns the title left and 0 centres it, and
// the control's AlignLeft follows.
void TVexlDBColumn::SetTitluLeft(int v)
{
    if (m_titluLeft == -100 || m_titluLeft == v)
        return;
    m_titluLeft = v;
    const int left = v == -1 ? FOldTitluLeft : v;
    if (left == 0 || left == 1) {
        m_title->Alignment = left == 1 ? Qt::AlignLeft : Qt::AlignHCenter;
        m_title->ButtonProps().AlignLeft = left == 1;
    }
    changed();
}

// Must run after the layout is applied and before any override, because what it reads here is what
// -1 or an empty title later brings back. The title is taken from PatchCaption, so a column
// without a caption of its own captures its field label or name.
void TVexlDBColumn::CaptureDesignValues()
{
    FOldColBold = Font.bold() ? 1 : 0;
    FOldTitluBold = m_title->Font.bold() ? 1 : 0;
    FOldTitluLeft = (m_title->Alignment & Qt::AlignLeft) ? 1 : 0;
    FOldTitlu = m_title->PatchCaption();
    FOldObservatii = m_observatii;
    m_colBold = m_titluBold = m_titluLeft = -1;
}

void TVexlDBColumn::SetDisplayFormat(const QString &v)
{
    if (v == m_displayFormat)
        return;
    m_displayFormat = v;
    changed();
}

void TVexlDBColumn::SetButtonStyle(TVexlDBColumnButtonStyle v)
{
    // Test mode has no lookup edit; the style becomes cbsNone before the comparison, so a repeated
    // request reports no change.
    if (TestMode && v == cbsLookupEdit)
        v = cbsNone;
    if (v == m_buttonStyle)
        return;
    m_buttonStyle = v;
    // The style decides whether this is a lookup column, so the link is brought up to date before
    // the grid is told.
    UpdateFieldLink();
    changed();
}

// When the grid has a handler it alone decides, starting from "not hidden", and m_hidden is not
// consulted.
bool TVexlDBColumn::Hidden() const
{
    if (m_grid->OnCheckColumnIsHidden) {
        bool hidden = false;
        m_grid->OnCheckColumnIsHidden(const_cast<TVexlDBColumn *>(this), hidden);
        return hidden;
    }
    return m_hidden;
}

// Asks for a repaint only and does not go through ColumnChanged; the tree settings below use it
// because they alter the look of cells and no width or field.
void TVexlDBColumn::invalidateGrid()
{
    if (!m_grid->Loading && m_grid->isVisible())
        m_grid->viewport()->update();
}

void TVexlDBColumn::SetTreeColumn(bool v)
{
    m_treeColumn = v;
    invalidateGrid();
}

void TVexlDBColumn::SetTreeIconNode(const QImage &icon)
{
    m_treeIconNode = icon;
    // Clearing the icon also puts its point back to (0, 0), so a later icon does not start with
    // the old one's point.
    if (icon.isNull())
        m_treeIconNodeTransp = QPoint();
    invalidateGrid();
}

void TVexlDBColumn::SetTreeIconLeaf(const QImage &icon)
{
    m_treeIconLeaf = icon;
    if (icon.isNull())
        m_treeIconLeafTransp = QPoint();
    invalidateGrid();
}

void TVexlDBColumn::SetTreeIconNodeTransp(const QPoint &p)
{
    m_treeIconNodeTransp = p;
    invalidateGrid();
}

void TVexlDBColumn::SetTreeIconLeafTransp(const QPoint &p)
{
    m_treeIconLeafTransp = p;
    invalidateGrid();
}

void TVexlDBColumn::SetHidden(bool v)
{
    if (v == m_hidden)
        return;
    m_hidden = v;
    changed();
}

void TVexlDBColumn::SetIsSelector(bool v)
{
    if (v == m_isSelector)
        return;
    m_isSelector = v;
    // Written directly instead of through SetWidth, so the grid is told once for both changes.
    if (v)
        m_width = 14;
    changed();
}

void TVexlDBColumn::SetIsAutoComplete(bool v)
{
    if (v == m_isAutoComplete)
        return;
    m_isAutoComplete = v;
    if (v)
        InitAutoComplete();
    changed();
}

void TVexlDBColumn::SetCanSelect(bool v)
{
    // The selected column cannot be made unselectable; the request is dropped so that the
    // selection is not left on a column that refuses it.
    if (!v && Index() == m_grid->SelectedIndex())
        return;
    m_canSelect = v;
}

void TVexlDBColumn::SetLookupField(const QString &v)
{
    // Names are compared in upper case, so setting "cod" over "COD" changes nothing and keeps the
    // cached texts.
    const QString up = v.toUpper();
    if (up == m_lookupField)
        return;
    m_lookupField = up;
    ClearLookupCache();
    UpdateFieldLink();
}

void TVexlDBColumn::SetLookupDisplay(const QString &v)
{
    m_lookupDisplay = v.toUpper().trimmed();
    RefreshLookupText();
}

void TVexlDBColumn::SetLookupSource(TVexlDataSource *v)
{
    if (v == m_lookupSource)
        return;
    // A new source has to be opened and ordered afresh, and texts cached from the old one no
    // longer apply.
    m_lookupSource = v;
    m_lookupPrepared = false;
    ClearLookupCache();
    UpdateFieldLink();
}

// Unlike the field link, this also rebuilds LookupText for the new key.
void TVexlDBColumn::SetKeyValue(qint64 v)
{
    m_keyValue = v;
    RefreshLookupText();
}

void TVexlDBColumn::RefreshLookupText()
{
    if (IsLookupBtn())
        LookupText = GetLookupText(m_keyValue);
}

bool TVexlDBColumn::IsLookupBtn() const
{
    return m_buttonStyle == cbsLookupOnly && (ExternalMemTable || (m_lookupSource && !m_lookupField.isEmpty()));
}

// Only 1 and 2 sort; any other value just records the state. The search column is dropped first
// and set again only when the data set is open and an index for the field could be had.
void TVexlDBColumn::SetSortedWay(int v)
{
    if (v == m_sortedWay)
        return;
    m_grid->SetSearchColumn(-1);
    m_sortedWay = v;
    if (v != 1 && v != 2)
        return;
    TVexlDataSet *ds = m_grid->DataSet();
    if (!ds || !ds->Active() || !Field())
        return;
    if (EnsureFieldIndex(ds, m_fieldName, true, v == 2)) {
        SortDataSetByField(ds, m_fieldName, v == 2);
        if (m_grid->SortedColumn())
            m_grid->SetSearchColumn(m_grid->SortedColumn()->Index());
    }
}

// The copy works on the same grid but is handed to the given owner, which as its QObject parent
// deletes it.
QObject *TVexlDBColumn::CopyInto(TDBGridColumns *owner) const
{
    auto *copy = new TVexlDBColumn(m_grid);
    copy->Assign(*this);
    copy->setParent(owner);
    return copy;
}

// Members are written directly rather than through their setters, so the grid hears of one change
// at the end and no setter's side effect runs, such as InitAutoComplete rewriting the title
// settings.
void TVexlDBColumn::Assign(const TVexlDBColumn &src)
{
    m_fieldName = src.m_fieldName;
    m_width = src.m_width;
    m_visible = src.m_visible;
    Color = src.Color;
    Font = src.Font;
    FontColor = src.FontColor;
    Alignment = src.Alignment;
    PickList = src.PickList;
    ReadOnly = src.ReadOnly;
    Sortable = src.Sortable;
    m_buttonStyle = src.m_buttonStyle;
    TranslateValue = src.TranslateValue;
    m_hidden = src.m_hidden;
    DataType = src.DataType;
    m_isSelector = src.m_isSelector;
    m_canSelect = src.m_canSelect;
    IsFiltered = src.IsFiltered;
    m_isAutoComplete = src.m_isAutoComplete;
    IsSecondary = src.IsSecondary;
    IsTertiary = src.IsTertiary;
    DynamicWidth = src.DynamicWidth;
    InvisibleWidth = src.InvisibleWidth;
    m_lookupDisplay = src.m_lookupDisplay;
    m_keyValue = src.m_keyValue;
    LookupText = src.LookupText;
    m_lookupField = src.m_lookupField;
    // Each column owns its cache: the entries are copied, never shared.
    m_cache = src.m_cache;
    LookupStyle = src.LookupStyle;
    Separator = src.Separator;
    Lockable = src.Lockable;
    LockableCheck = src.LockableCheck;
    m_treeColumn = src.m_treeColumn;
    m_treeIconNode = src.m_treeIconNode;
    m_treeIconLeaf = src.m_treeIconLeaf;
    m_treeIconNodeTransp = src.m_treeIconNodeTransp;
    m_treeIconLeafTransp = src.m_treeIconLeafTransp;
    changed();
}

// Joins the display texts of the fields in a semicolon list, read from the row the data set stands
// on, so callers must position it first. With the separator " - ", the list "A;;B" and the texts
// 12 and Pipe give "12 - Pipe": an empty name adds neither text nor separator.
QString TVexlDBColumn::BuildLookupDisplay(const QString &displayList, TVexlDataSet *ds, TVexlDataSet *detail)
{
    const QString sep = Separator == QLatin1String("#") ? QStringLiteral("\r") : Separator;
    auto build = [&](const QString &list, TVexlDataSet *set) {
        QString text;
        bool first = true;
        for (const QString &part : list.split(QLatin1Char(';'))) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            if (!first)
                text += sep;
            text += set->FieldByName(name)->DisplayText();
            first = false;
        }
        return text;
    };
    // With an open detail set, displayList is not used: the text comes from LookupDisplayDetail on
    // the detail row that matches this one.
    if (!detail || !detail->Active())
        return build(displayList, ds);
    try {
        TVexlField *key = ds->FieldByName(LookupFieldDetail);
        TVexlField *dkey = detail->FieldByName(LookupFieldDetail);
        // The detail set is moved only when it does not already stand on the key. If key 57 has no
        // detail row the text names that code, while key 0 gives an empty text.
        if (dkey->AsLargeInt() != key->AsLargeInt() && !detail->Locate(LookupFieldDetail, key->AsLargeInt())) {
            return key->AsLargeInt() != 0 ? QStringLiteral("Cod inexistent: ") + QString::number(key->AsLargeInt())
                                          : QString();
        }
        return build(LookupDisplayDetail, detail);
    } catch (...) {
        // A failure becomes a visible mark instead of an exception, which would otherwise leave
        // through the painting of the cell.
        return QStringLiteral("???");
    }
}

// Turns a key into text by moving the lookup's data set to it, so that data set's position
// changes. The answer "?" means the lookup could not be carried out, as opposed to a code that was
// searched and not found. m_keyNotFound tells CachedLookupText whether the text may be kept.
QString TVexlDBColumn::GetLookupText(qint64 aKeyValue)
{
    QString result = QStringLiteral("?");
    m_keyNotFound = false;
    auto missing = [aKeyValue]() {
        return aKeyValue != 0 ? QStringLiteral("Cod inexistent: ") + QString::number(aKeyValue) : QString();
    };
    if (LookupStyle == lcsView) {
        if (auto *conn = qobject_cast<TVexlDBDataConnection *>(m_lookupSource.data())) {
            TVexlDataSet *ds = conn->DataSet();
            if (!ds)
                return result;
            m_keyNotFound = true;
            TVexlDBDataViewProps *props = conn->Props();
            TVexlDBDataViewInfo *info = props ? props->Info() : nullptr;
            // A closed view is not opened just to show a text; the text is asked from the server
            // through the decode table. Without such a table the "?" goes back with m_keyNotFound
            // still true, so it is not cached.
            if (!ds->Active() || (info && info->DecodeFromServerObj)) {
                if (info && !info->InfoDecodeTable.isEmpty()) {
                    GetTextFromServer(info->InfoDecodeTable, m_lookupField, m_lookupDisplay, result, true, Separator,
                                      aKeyValue);
                    m_keyNotFound = false;
                }
                return result;
            }
            TVexlField *key = ds->FieldByName(m_lookupField);
            // When the view already stands on the key, no positioning is needed.
            if (!key->IsNull() && key->AsLargeInt() == aKeyValue) {
                m_keyNotFound = false;
                return BuildLookupDisplay(m_lookupDisplay, ds, nullptr);
            }
            // The view's positioning takes 32-bit codes; a wider key is located by its full value.
            const bool narrow = aKeyValue <= INT_MAX && aKeyValue >= INT_MIN;
            if (props && narrow && props->SetToPos(QChar(13), int(aKeyValue))) {
                m_keyNotFound = false;
                return BuildLookupDisplay(m_lookupDisplay, ds, nullptr);
            }
            // Reached when there are no view properties or the key is too wide, such as
            // 3000000000, which is above the int limit of 2147483647. A narrow key that SetToPos
            // did not find is not searched a second time.
            if ((!props || !narrow) && ds->Locate(m_lookupField, aKeyValue)) {
                m_keyNotFound = false;
                return BuildLookupDisplay(m_lookupDisplay, ds, nullptr);
            }
            return missing();
        }
        // Used when the source is no data connection: the same search on a table in memory, with
        // its optional detail set.
        if (ExternalMemTable) {
            m_keyNotFound = true;
            if (!ExternalMemTable->Active())
                return result;
            TVexlField *key = ExternalMemTable->FieldByName(m_lookupField);
            if ((!key->IsNull() && key->AsLargeInt() == aKeyValue) || ExternalMemTable->Locate(m_lookupField, aKeyValue)) {
                m_keyNotFound = false;
                return BuildLookupDisplay(m_lookupDisplay, ExternalMemTable, ExternalMemDetail);
            }
            return missing();
        }
        return result;
    }
    // lcsDialog
    TVexlDataSet *ds = m_lookupSource ? m_lookupSource->DataSet() : nullptr;
    if (!ds || m_lookupField.isEmpty())
        return result;
    m_keyNotFound = true;
    // The list is opened and ordered by its first field once. The flag is cleared by a new source
    // or when FieldActiveChanged closes the list.
    if (!m_lookupPrepared) {
        if (!ds->Active())
            ds->Open();
        if (ds->FieldCount() > 0)
            SortDataSetByField(ds, ds->Fields(0)->FieldName(), false);
        m_lookupPrepared = true;
    }
    if (ds->Locate(m_lookupField, aKeyValue)) {
        m_keyNotFound = false;
        return BuildLookupDisplay(m_lookupDisplay, ds, nullptr);
    }
    // A code added on the server since the list was read: the list is read again and searched once
    // more. Only on a miss, so that painting known codes costs no server call.
    auto *table = qobject_cast<TVexlDBSQLTable *>(ds);
    // Key 0 means no code and is not worth a new read. The rows are read again only in browse
    // state, so that no edit is under way, and not when the list is the grid's own data set, whose
    // rows may be the ones being painted.
    if (aKeyValue != 0 && table && table->Active() && table->State() == TDataSetState::dsBrowse && ds != m_grid->DataSet()) {
        try {
            table->ReadRowsAgain();
        } catch (const VexlException &) {
            return missing(); // the rows read before stay; the cell says the code is not there
        }
        if (ds->Locate(m_lookupField, aKeyValue)) {
            m_keyNotFound = false;
            return BuildLookupDisplay(m_lookupDisplay, ds, nullptr);
        }
    }
    return missing();
}

QString TVexlDBColumn::CachedLookupText(qint64 key, bool isNull)
{
    // A painted row's key never becomes KeyValue: that is the current record's (the field link's).
    const qint64 rowKey = isNull ? 0 : key;
    // Only the view style keeps texts, because a miss there can cost a server call; the dialog
    // style searches its list each time.
    if (LookupStyle == lcsView) {
        for (const TVexlDBCachedKey &e : m_cache)
            if (e.KeyValue == key)
                return e.Value;
        const QString text = GetLookupText(rowKey);
        // Keys that were not found are looked up again at the next paint.
        if (!m_keyNotFound)
            m_cache.push_back({key, text, 0});
        return text;
    }
    return GetLookupText(rowKey);
}

void TVexlDBColumn::ClearLookupCache()
{
    m_cache.clear();
}

// A lockable column is locked unless its handler says otherwise: the handler receives true and may
// turn it to false. A column that is not lockable never asks.
bool TVexlDBColumn::IsCellLocked(int aCol, int aRow)
{
    bool lock = Lockable;
    if (Lockable && LockableCheck && LockCheck)
        LockCheck(this, aCol, aRow, lock);
    return lock;
}

// One dialog is made on first use and kept; source and fields are set again at each call because
// the column's settings may have changed since.
TVexlDBListDlg *TVexlDBColumn::LookupListDialog()
{
    if (!m_listDlg) {
        m_listDlg = new TVexlDBListDlg(m_grid);
        m_listDlg->Sorted = true;
    }
    m_listDlg->SetLookupSource(m_lookupSource);
    m_listDlg->LookupField = m_lookupField;
    m_listDlg->LookupDisplay = m_lookupDisplay;
    return m_listDlg;
}

// Lets the user choose a new key for the current record, from a list dialog or from the view's
// search window. Both ways put the record in edit only after checking that there is something to
// choose from.
void TVexlDBColumn::Edit()
{
    TVexlField *field = Field();
    // The window opens next to this control: the column's own lookup control if it has one, else
    // the grid's in-place editor.
    QWidget *control = LookupControl ? LookupControl.data() : static_cast<QWidget *>(m_grid->InplaceEditor());
    if (!IsLookupBtn()) {
        if (m_buttonStyle == cbsLookupOnly && field)
            TryEditField(field, control);
        return;
    }
    m_grid->AddWiz();
    if (LookupStyle == lcsDialog) {
        TVexlDataSet *lds = m_lookupSource ? m_lookupSource->DataSet() : nullptr;
        // Nothing to choose from while the lookup's source is closed.
        if (m_lookupField.isEmpty() || !lds || m_lookupSource->State() == TDataSetState::dsInactive || !field ||
            !TryEditField(field, control))
            return;
        // Puts the list on the present key before the dialog opens.
        lds->Locate(m_lookupField, m_keyValue);
        TVexlDBListDlg *dlg = LookupListDialog();
        const int chosen = dlg->Execute(control);
        if (chosen >= 0)
            if (auto *item = static_cast<TVexlDBListDlgItem *>(dlg->GetItem(chosen)); item && item->FCod != m_keyValue)
                m_keyValue = item->FCod;
        field->SetValue(m_keyValue);
        m_grid->DataLink()->Modified();
        return;
    }
    auto *conn = qobject_cast<TVexlDBDataConnection *>(m_lookupSource.data());
    TVexlDBDataViewProps *props = conn ? conn->Props() : nullptr;
    if (!props || !conn->DataSet() || !field)
        return;
    TVexlDataSet *view = conn->DataSet();
    // A document open beside others works on the connection of its own: the view follows it.
    for (QWidget *w = m_grid; w; w = w->parentWidget())
        if (auto *form = qobject_cast<TVexlDBEditForm *>(w)) {
            auto *table = qobject_cast<TVexlDBSQLTable *>(view);
            if (form->MultiFormItem && !form->isModal() && MainConnection && table &&
                table->Connection() != MainConnection) {
                // The table is closed before its connection is changed, and is opened again below
                // only if the view's GetViewClosed is set.
                table->Close();
                table->SetConnection(MainConnection);
            }
            // Only the nearest edit form above the grid counts.
            break;
        }
    if (props->Info() && props->Info()->GetViewClosed && !view->Active())
        view->Open();
    // A view that stays closed offers nothing: the record is not put in edit and no search opens.
    if (conn->State() == TDataSetState::dsInactive || !TryEditField(field, control))
        return;
    m_hasSavedAfterChoose = false;
    // With multiple selection each choice must reach the field while the search is still open, so
    // AfterChoose is replaced for that time. The caller's handler is kept aside and run by
    // ApplyChosenKey after the key is written.
    if (props->MultiSelect) {
        m_savedAfterChoose = [saved = props->AfterChoose](TVexlDataSet *ds) { if (saved) saved(ds); };
        m_hasSavedAfterChoose = true;
        props->AfterChoose = [this, view](QObject *) { ApplyChosenKey(view); };
    }
    const TNotifyEvent savedEvent = props->AfterChoose;
    props->CreateSearch();
    // When the current key is not among the rows read, the view is filtered on it; field COD and
    // key 57 give "COD=57".
    if (m_keyValue > 0 && view->RecordCount() > 0 && !view->Locate(m_lookupField, m_keyValue))
        props->SetSQLFilterText(m_lookupField + QLatin1Char('=') + QString::number(m_keyValue));
    props->SetToPos(QChar(13), m_keyValue);
    // The edit mode is kept and put back after the search, which may change it.
    const TVexlDBEditMode mode = props->EditMode();
    QChar key(13);
    // A null field is passed as -1, which keeps it apart from a stored 0.
    const qint64 initCode = field->IsNull() ? -1 : field->AsLargeInt();
    const int result = props->ShowSearch(key, control, -1, initCode, -1);
    props->SetEditMode(mode);
    if (props->MustResetCache)
        ClearLookupCache();
    if (m_hasSavedAfterChoose) {
        auto saved = m_savedAfterChoose;
        // Puts the caller's handler back in the form AfterChoose expects; the cast gives it null
        // if the sender is not a data set.
        props->AfterChoose = [saved](QObject *o) { saved(qobject_cast<TVexlDataSet *>(o)); };
    }
    Q_UNUSED(savedEvent);
    // Any other result leaves the field's value untouched here.
    if (result == 1)
        ApplyChosenKey(view);
}

// Writes the key of the chosen row to the current record's field; called after a search that
// returned 1 and for each choice in multiple selection.
void TVexlDBColumn::ApplyChosenKey(TVexlDataSet *ds)
{
    // The guard's destructor runs on every way out, so the kept handler is called after the field
    // is written, and also when there is no field.
    struct AfterGuard {
        TVexlDBColumn *c;
        TVexlDataSet *ds;
        ~AfterGuard()
        {
            if (c->m_hasSavedAfterChoose && c->m_savedAfterChoose)
                c->m_savedAfterChoose(ds);
        }
    } guard{this, ds};
    if (qobject_cast<TVexlDBDataConnection *>(m_lookupSource.data()) && ds) {
        const qint64 chosen = ds->FieldByName(m_lookupField)->AsLargeInt();
        if (chosen != m_keyValue)
            m_keyValue = chosen;
    }
    if (TVexlField *f = Field()) {
        // The record must be in edit before a value is set; Modified then tells the grid's link of
        // the change.
        EnsureEditState(f->DataSet());
        f->SetValue(m_keyValue);
        m_grid->DataLink()->Modified();
    }
}

// Sets up the title button that starts the fill and replaces any earlier OnTitleButtonClick.
// SetActive still follows test mode, so no button appears there.
void TVexlDBColumn::InitAutoComplete()
{
    m_title->Alignment = Qt::AlignHCenter;
    TVexlDBColumnTitleCtrlProps &p = m_title->ButtonProps();
    p.SetActive(true);
    p.Font.setBold(false);
    p.AlignLeft = true;
    p.CtrlType = ctctButton;
    p.Left = 0;
    p.Top = 0;
    p.Width = 20;
    p.Height = 10;
    p.ShowHint = true;
    OnTitleButtonClick = [this](QObject *sender) { AutoCompleteColls(sender); };
}

// Copies the current record's value into the marked records, or, when none are marked, from the
// current record to the last one. Checks come first, then the question, and nothing but the
// pending post is written before the user agrees.
void TVexlDBColumn::AutoCompleteColls(QObject *sender)
{
    TVexlField *field = Field();
    if (!field)
        return;
    // If the grid names a state source, that one must be in edit or insert, or the click does
    // nothing.
    if (TVexlDataSet *sds = m_grid->StateDataSource() ? m_grid->StateDataSource()->DataSet() : nullptr)
        if (sds->State() != TDataSetState::dsEdit && sds->State() != TDataSetState::dsInsert)
            return;
    bool can = true;
    if (m_grid->CanStartAutocomplete)
        m_grid->CanStartAutocomplete(this, can);
    if (!can)
        return;
    TVexlDataSet *ds = field->DataSet();
    // Posted before the value is read and before the cursor moves, so the fill starts from what
    // the record really holds.
    PostIfEditing(ds);
    const QString value = field->AsString();
    // This text serves only the question; the records receive the raw value, so a lookup column
    // shows a name but copies the code.
    QString shown;
    if (m_lookupSource && m_lookupSource->DataSet() && !m_lookupField.isEmpty() && !m_lookupDisplay.isEmpty())
        shown = GetLookupText(field->AsLargeInt());
    else if (TranslateValue)
        FieldToPickListText(field, shown, PickList);
    else
        shown = value;
    QString text = GridText("mlCompletezAutomatInregistrarileCuscontinui",
                            "Completez automat inregistrarile cu:#%s#Continui?");
    text.replace(QStringLiteral("%s"), shown);
    const QString question = QStringLiteral("<UNICAutocompleteUNIC>") + text;
    if (MessageDialog(question, QString(), mtWarning, mbYesNo, mbYes) != mrYes)
        return;
    // Fills the record the data set stands on. The grid's handler may refuse a single record,
    // which is skipped while the run goes on.
    auto fill = [&] {
        bool modify = true;
        if (m_grid->OnCheckAutoCompleteCol)
            m_grid->OnCheckAutoCompleteCol(this, modify);
        if (!modify)
            return;
        ds->Edit();
        ds->FieldByName(m_fieldName)->SetAsString(value);
        if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)
            ds->Post();
        if (m_grid->AfterLineCompleted)
            m_grid->AfterLineCompleted(this);
    };
    const int msField = m_grid->MultiSelectField();
    // A record that cannot be filled ends the run with its message; the data set's controls come
    // back on every way out, so that the grid still takes keys and clicks.
    RunGuarded([&] {
        if (msField == -1 || m_grid->MultiSelectCount() == 0) {
            const int recNo = ds->RecNo();
            ds->DisableControls();
            // The order matters: a half-filled record is cancelled before the cursor goes back,
            // and EnableControls stands outside the try so that it runs even if either of those
            // fails.
            struct Restore {
                TVexlDataSet *ds;
                int recNo;
                ~Restore()
                {
                    try {
                        if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)
                            ds->Cancel();
                        ds->SetRecNo(recNo);
                    } catch (...) {
                    }
                    ds->EnableControls();
                }
            } restore{ds, recNo};
            // From record 4 of 10 this fills records 4 to 10; the starting record gets its own
            // value again.
            for (int r = recNo; r <= ds->RecordCount(); ++r) {
                ds->SetRecNo(r);
                fill();
            }
            return;
        }
        const QString keyName = ds->Fields(msField)->FieldName();
        // A copy of the marked keys, so the loop is not disturbed if the selection changes while
        // records are posted.
        const QList<qint64> keys = *m_grid->MultiSelectColl();
        struct CancelPending {
            TVexlDataSet *ds;
            ~CancelPending()
            {
                try {
                    if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)
                        ds->Cancel();
                } catch (...) {
                }
            }
        } cancelPending{ds};
        // A marked key that is no longer found is skipped. This way leaves the cursor on the last
        // record found.
        for (qint64 key : keys)
            if (ds->Locate(keyName, key))
                fill();
    }, m_grid);
}

// Adds the same share to each column and hands out the remainder one pixel at a time from the
// first. Widths 100, 80 and 60 with share 5 and rest 2 become 106, 86 and 65, and rest ends at 0.
// A negative rest takes pixels away in the same manner; what is left when the columns run out
// stays in rest for the caller.
void SpreadColumnWidths(const std::vector<TVexlDBColumn *> &columns, int share, int &rest)
{
    for (TVexlDBColumn *c : columns) {
        int w = c->Width() + share;
        if (rest > 0) {
            ++w;
            --rest;
        } else if (rest < 0) {
            --w;
            ++rest;
        }
        c->SetWidth(w);
    }
}
