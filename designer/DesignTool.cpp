// Applying design rows to controls and collecting them back (one handler per kind, both ways).
#include "DesignTool.h"

#include "DesignAlign.h"
#include "DesignControlValues.h"
#include "DesignMarks.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlEditForm.h"
#include "VexlException.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QPalette>

namespace {
// The field number is the bit position, so a mask of unsigned holds fields numbered 0 to 31; a
// larger number would make the shift undefined.
constexpr unsigned bit(int field) { return 1u << field; }
constexpr unsigned PLACE = bit(dfAlign) | bit(dfLeft) | bit(dfTop) | bit(dfWidth) | bit(dfHeight);
constexpr unsigned SIZE = bit(dfLeft) | bit(dfTop) | bit(dfWidth) | bit(dfHeight);
constexpr unsigned LOOK = bit(dfColor) | bit(dfParentColor) | bit(dfVisible);
constexpr unsigned EDIT = LOOK | PLACE | bit(dfTranslateValue);
constexpr unsigned TOUCH = bit(dfCaption) | bit(dfCaptionVisible) | bit(dfCentered) | bit(dfKind) | bit(dfTipBulina) |
                           bit(dfVisible) | PLACE | bit(dfTranslateValue);
constexpr unsigned PLAIN = bit(dfCaption) | bit(dfCaptionVisible) | bit(dfColor) | bit(dfVisible) | PLACE |
                           bit(dfTranslateValue);
constexpr unsigned BOUND = bit(dfDataSource) | bit(dfDataField);
constexpr unsigned CHECK = bit(dfCaption) | LOOK | SIZE | bit(dfTranslateValue);

// What each kind's handler converts: for every row, and only for a user-added control.
struct Coverage {
    unsigned all;
    unsigned customOnly;
};
// Indexed by kind number: a new kind needs its row at the matching position, or the rows after it
// describe the wrong kinds. A field listed in neither mask is not converted for that kind, even
// when a design row carries a value for it.
constexpr Coverage Covered[DesignKindCount] = {
    {0, 0},
    {bit(dfCaption) | LOOK | PLACE, 0},
    {bit(dfCaption) | LOOK | PLACE | bit(dfTranslateValue), 0},
    {bit(dfCaption) | bit(dfVisible) | PLACE,
     BOUND | bit(dfLookupSource) | bit(dfLookupField) | bit(dfLookupDisplay) | bit(dfValues)},
    {EDIT, 0},
    {EDIT, BOUND},
    {TOUCH, 0},
    {TOUCH, 0},
    {bit(dfCaption) | bit(dfCaptionVisible) | bit(dfKind) | bit(dfColor) | bit(dfVisible) | PLACE | bit(dfTranslateValue), 0},
    {PLAIN, 0},
    {TOUCH, bit(dfDataSource) | bit(dfValues) | bit(dfInvertDSState)},
    {TOUCH, bit(dfInvertDSState)},
    {bit(dfCaption) | bit(dfCaptionVisible) | bit(dfKind) | bit(dfColor) | bit(dfVisible) | SIZE | bit(dfTranslateValue),
     bit(dfInvertDSState)},
    {PLAIN, bit(dfInvertDSState)},
    {EDIT | bit(dfItems), 0},
    {EDIT | bit(dfItems) | bit(dfValues), BOUND},
    {CHECK, 0},
    {CHECK, BOUND},
    {EDIT | bit(dfItems), 0},
    {EDIT, BOUND},
    {EDIT, 0},
    {EDIT, BOUND},
    {bit(dfColorSec) | PLACE, 0},
    {bit(dfColor) | bit(dfParentColor) | PLACE, 0},
    {bit(dfColor) | bit(dfParentColor) | PLACE, bit(dfDataSource)},
    {bit(dfCaption), 0},
    {0, 0},
};

// The kind indexes the table unchecked, so it must be validated first, as InitKind does. With a
// row {EDIT, BOUND}, dfLeft is covered for any control of the kind, while dfDataField is covered
// only when custom is true.
bool covers(int kind, int field, bool custom)
{
    const Coverage &c = Covered[kind];
    return (c.all & bit(field)) || (custom && (c.customOnly & bit(field)));
}

const QString CRLF = QStringLiteral("\r\n");

// Empty text means no lines; split alone would return a list holding one empty string and so give
// the control a blank item.
QStringList linesOf(const QString &text) { return text.isEmpty() ? QStringList() : text.split(CRLF); }

bool editingState(TVexlDataSource *ds)
{
    // A missing data source counts as inactive, so the answer is false for it and the caller needs
    // no null check of its own.
    const TDataSetState s = ds ? ds->State() : TDataSetState::dsInactive;
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}
} // namespace

// ---------------------------------------------------------------- colours

TColor DesignControlColor(const QWidget *control)
{
    // The tests run from particular to general: the grid's own field, the label's colour, the
    // shared colour interface and last the palette. SetDesignControlColor follows the same order,
    // so a colour written there is read back here from the same place.
    if (!control)
        return clBtnFace;
    if (auto *g = qobject_cast<const TVexlDBCustomGrid *>(control))
        return g->Color;
    if (auto *l = qobject_cast<const TVexlActiveLabel *>(control))
        return l->LabelColor();
    if (const auto *colored = dynamic_cast<const IVexlColored *>(control))
        return colored->Color();
    return FromQColor(control->palette().color(QPalette::Base));
}

void SetDesignControlColor(QWidget *control, TColor color)
{
    // An unchanged colour returns early, which spares a repaint and also keeps a widget that
    // merely inherits its Base colour from getting a palette entry of its own.
    if (!control || DesignControlColor(control) == color)
        return;
    if (auto *g = qobject_cast<TVexlDBCustomGrid *>(control)) {
        g->Color = color;
        // The grid's contents are drawn on its viewport, a separate widget that the update() of
        // the grid itself at the end does not repaint.
        g->viewport()->update();
    } else if (auto *l = qobject_cast<TVexlActiveLabel *>(control)) {
        l->SetLabelColor(color);
    } else if (auto *colored = dynamic_cast<IVexlColored *>(control)) {
        colored->SetColor(color);
    } else {
        // Controls without a colour of their own show it as their base.
        QPalette p = control->palette();
        p.setColor(QPalette::Base, ToQColor(color));
        control->setPalette(p);
    }
    control->update();
}

// ---------------------------------------------------------------- item lists

namespace {
// An item list as it was always stored: the items between single "@", an "@" inside an item twice.
// It cannot hold an empty item, nor an item that starts or ends with "@", beside others.
QString joinPlainItems(const QStringList &items)
{
    QStringList doubled;
    doubled.reserve(items.size());
    // The loop variable is a copy on purpose, since replace() changes the string in place. {"a@b",
    // "c"} becomes "a@@b@c".
    for (QString item : items)
        doubled << item.replace(QLatin1Char('@'), QStringLiteral("@@"));
    return doubled.join(QLatin1Char('@'));
}

// Reads left to right: a doubled "@" adds one "@" to the current item, a single one closes the
// item. "a@@b@c" gives "a@b" and "c".
QStringList splitPlainItems(const QString &text)
{
    QStringList items;
    // Without this test, empty text would reach the final append and come back as one empty item
    // instead of an empty list.
    if (text.isEmpty())
        return items;
    QString item;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('@')) {
            item += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('@')) {
            item += QLatin1Char('@');
            // Steps over the second "@" of the pair, which would otherwise be taken as a separator
            // on the next turn.
            ++i;
            continue;
        }
        items << item;
        item.clear();
    }
    // The last item has no separator after it, so it is added here; "a@" therefore gives "a" and
    // an empty item.
    items << item;
    return items;
}
} // namespace

QString DesignJoinItems(const QStringList &items)
{
    const QString plain = joinPlainItems(items);
    // The plain form is tested by reading it back. {"a", "", "b"} joins to "a@@b", which splits
    // into the single item "a@b", so that list is written with a leading break, one item a line. A
    // list with one empty item joins to empty text, reads back as no items, and takes the same
    // route.
    if (splitPlainItems(plain) == items)
        return plain;
    // An item is one line of the list, so no item holds a line break and no list stored the plain way
    // starts with one: a list the plain way would change is written one item a line after a break.
    return CRLF + items.join(CRLF);
}

QStringList DesignSplitItems(const QString &text)
{
    // The leading break tells the two forms apart and is cut off before splitting. Blank lines are
    // kept as empty items, so a text that is just the break yields one empty item.
    if (text.startsWith(CRLF))
        return text.mid(CRLF.size()).split(CRLF);
    return splitPlainItems(text);
}

// ---------------------------------------------------------------- the tool

TDesignTool::TDesignTool(QWidget *aFrm, TVexlMemTable *aCTbl, TVexlMemTable *aSursaTbl, TVexlMemTable *aDestTbl,
                         bool Loading)
    : isLoadingFromDisk(Loading), SourceFrm(aFrm), CTbl(aCTbl), SursaTbl(aSursaTbl), DestTbl(aDestTbl)
{
    // The control table is written only while loading rows; otherwise its order stays, and need not
    // be rebuilt when the tool ends.
    if (CTbl != SursaTbl && isLoadingFromDisk && SursaTbl)
        suspendOrder(CTbl);
    // A destination that is also the source keeps its order, because rows are being read through
    // it; one that is also the control table has been dealt with by the test above.
    if (DestTbl != SursaTbl && DestTbl != CTbl)
        suspendOrder(DestTbl);
}

TDesignTool::TDesignTool(const TDesignToolArgs &args)
    : TDesignTool(args.SourceForm, args.ControlsTbl, args.SourceTbl, args.DestinationTbl, args.LoadingFromDisk)
{
}

// Puts back the orders that suspendOrder took away. The tables are held by plain pointer, so they
// must outlive the tool. Errors are swallowed because an exception leaving a destructor would end
// the program.
TDesignTool::~TDesignTool()
{
    for (const KeptOrder &k : m_keptOrders) {
        if (!k.table->Active())
            continue;
        try {
            // A named index goes before a field list when both were noted, and just one of them is
            // set again.
            if (!k.indexName.isEmpty())
                k.table->SetIndexName(k.indexName);
            else
                k.table->SetIndexFieldNames(k.indexFields);
        } catch (...) {
            // an index the table lost meanwhile leaves it in its storage order
        }
    }
}

void TDesignTool::suspendOrder(TVexlMemTable *table)
{
    // A table that is closed or has no order is not noted, so the destructor leaves it alone.
    if (!table || !table->Active() || (table->IndexName().isEmpty() && table->IndexFieldNames().isEmpty()))
        return;
    // The names have to be noted before the next line clears the order, or there would be nothing
    // to restore.
    m_keptOrders.append({table, table->IndexName(), table->IndexFieldNames()});
    table->SetIndexFieldNames(QString());
}

// Null when the form is not a TVexlDBEditForm; the steps that need one test for that.
TVexlDBEditForm *TDesignTool::editForm() const { return qobject_cast<TVexlDBEditForm *>(SourceFrm.data()); }

// A row held in memory goes before the source table, and without either the value is empty. The
// typed readers below follow the same precedence, with 0, false or empty text as their fallback.
QVariant TDesignTool::srcValue(int j) const
{
    if (SursaRow)
        return (*SursaRow)[size_t(j)];
    return SursaTbl ? SursaTbl->Fields(j)->Value() : QVariant();
}

int TDesignTool::srcInt(int j) const
{
    if (SursaRow)
        return (*SursaRow)[size_t(j)].toInt();
    return SursaTbl ? SursaTbl->Fields(j)->AsInteger() : 0;
}

bool TDesignTool::srcBool(int j) const
{
    if (SursaRow)
        return (*SursaRow)[size_t(j)].toInt() != 0;
    return SursaTbl && SursaTbl->Fields(j)->AsBoolean();
}

QString TDesignTool::srcString(int j) const
{
    if (SursaRow)
        return (*SursaRow)[size_t(j)].toString();
    return SursaTbl ? SursaTbl->Fields(j)->AsString() : QString();
}

// Values go to the row being gathered if there is one, otherwise to the table while it is being
// edited or appended to. With no open row the call does nothing, which lets the converters apply a
// design without recording anything.
void TDesignTool::destSet(int j, const QVariant &v)
{
    if (m_row)
        (*m_row)[size_t(j)] = v;
    else if (DestTbl && DestTbl->State() != TDataSetState::dsBrowse && DestTbl->Active())
        DestTbl->Fields(j)->SetValue(v);
}

// Collecting takes all covered fields. Loading takes just those whose bit is set in the source
// row's dfNULL mask, the mask the save builds from the properties that differ, so the others stay
// as built. Without a source, nothing is applied.
bool TDesignTool::NotNullFlag(int j) const
{
    if (!isLoadingFromDisk)
        return true;
    return (SursaRow || SursaTbl) && (srcInt(dfNULL) & DesignNullBit(j)) != 0;
}

// Sets the bit for field j, so a set bit means that the row holds a value there. While InitKind
// works on a table row, the bits gather in m_pendingMask and are written once; -1 means no mask is
// pending and the field is updated directly.
void TDesignTool::DestMakeNull(int j)
{
    if (!isLoadingFromDisk || !DestTbl || DestTbl->State() == TDataSetState::dsBrowse)
        return;
    if (m_pendingMask >= 0) {
        m_pendingMask |= DesignNullBit(j); // written with the row
        return;
    }
    TVexlField *mask = DestTbl->Fields(dfNULL);
    mask->SetValue(mask->AsInteger() | DesignNullBit(j));
}

// Serves both directions. The control's current value v is recorded in the destination; then
// collecting returns v, while loading returns the value from the source row for the caller to
// apply. With a control at Left 10 and a design row saying 40, the destination gets 10 and the
// call returns 40. The boolean and string versions work the same way.
int TDesignTool::XAsInteger(int v, int j)
{
    destSet(j, v);
    if (!isLoadingFromDisk)
        return v;
    DestMakeNull(j);
    return srcInt(j);
}

bool TDesignTool::XAsBoolean(bool v, int j)
{
    destSet(j, v);
    if (!isLoadingFromDisk)
        return v;
    DestMakeNull(j);
    return srcBool(j);
}

QString TDesignTool::XAsString(const QString &v, int j)
{
    destSet(j, v);
    if (!isLoadingFromDisk)
        return v;
    DestMakeNull(j);
    return srcString(j);
}

// Callers pass and receive lines separated by CRLF, while the table holds the stored list form:
// "a\r\nb" is recorded as "a@b".
QString TDesignTool::XAsText(const QString &v, int j)
{
    destSet(j, DesignJoinItems(linesOf(v)));
    if (!isLoadingFromDisk)
        return v;
    DestMakeNull(j);
    return DesignSplitItems(srcString(j)).join(CRLF);
}

int TDesignTool::XAsAlign(int v, int j) { return XAsInteger(v, j); }

int TDesignTool::XAsKind(int v, int j) { return XAsInteger(v, j); }

bool TDesignTool::XAsInvertDSState(QWidget *X, int kind, int j)
{
    bool v = false;
    // The range test relies on the kinds between these two being numbered consecutively; for a
    // kind outside it the recorded value is false and the property is not read.
    if (kind >= dkDBGlassButton && kind <= dkDBButton)
        v = NamedProperty(X, "InvertDSState").toBool();
    return XAsBoolean(v, j);
}

// Opens the destination row and fills in what identifies the control, before any property is
// converted. The result says whether the control was added by the user, which decides the fields
// covered and the extra steps run.
bool TDesignTool::PrepareDOrig(QWidget *X, int kind)
{
    const bool fromRow = isLoadingFromDisk && (SursaRow || SursaTbl);
    int custom = 0;
    if (fromRow) {
        custom = srcInt(dfCustom);
        if (CTbl) {
            CTbl->Append();
            // The widget's address is stored as a number, so the entry is usable only while the
            // widget lives and does not keep it alive.
            CTbl->FieldByName(QStringLiteral("Control"))->SetValue(qint64(reinterpret_cast<quintptr>(X)));
            CTbl->FieldByName(QStringLiteral("ControlName"))->SetValue(srcString(dfName));
            CTbl->FieldByName(QStringLiteral("Custom"))->SetValue(custom);
            // Read from the design row, because the control's own visibility has not been
            // converted yet at this point.
            CTbl->FieldByName(QStringLiteral("Visible"))->SetValue(srcBool(dfVisible) ? 1 : 0);
            CTbl->Post();
        }
    } else if (!isLoadingFromDisk) {
        // The help keyword "New" is the mark of an added control; when loading, the row's dfCustom
        // says it instead.
        custom = HelpKeywordOf(X) == QLatin1String("New") ? 1 : 0;
    }
    if (DestRows && !isLoadingFromDisk) {
        // The pointer into the vector holds until another row is added, since growing may move the
        // rows. InitKind clears it before the next control is handled.
        m_row = &DestRows->emplace_back();
    } else if (DestTbl) {
        DestTbl->Append();
    } else {
        return custom == 1;
    }
    // When loading, the identity comes from the design row rather than the widget, so the recorded
    // row keeps the name, kind and parent by which the design knows the control.
    if (fromRow) {
        for (int f : {int(dfCustom), int(dfTip), int(dfTree), int(dfName), int(dfParentName)})
            destSet(f, srcValue(f));
    } else {
        destSet(dfCustom, custom);
        destSet(dfTip, kind);
        destSet(dfTree, ParentTree);
        destSet(dfName, X->objectName());
        if (kind != dkForm && X->parentWidget())
            destSet(dfParentName, X->parentWidget()->objectName());
    }
    // An added control has no built state to differ from, so all its fields count as set. A
    // declared one starts at 0: loading then adds bits through DestMakeNull, and for a collected
    // one the mask stays 0 until the save compares it with the snapshot.
    destSet(dfNULL, custom == 1 ? DesignAllFieldsMask : 0);
    return custom == 1;
}

void TDesignTool::InitControl(int kind, QWidget *control) { InitKind(kind, control); }

// Handles one control from start to end: open its row, convert the covered fields, run the steps
// that need several properties at once, settle its place, then close the row. A failure undoes the
// open row and is passed on to the caller.
void TDesignTool::InitKind(int kind, QWidget *X)
{
    DesignKindClassName(kind); // a kind outside the table is the caller's error
    if (kind == dkNetscapeToolbar || !X)
        return;
    try {
        IsCustom = PrepareDOrig(X, kind);
        // False when rows are gathered in memory, as the table then stays in browse state and no
        // mask is left pending.
        const bool rowOpen = DestTbl && DestTbl->State() != TDataSetState::dsBrowse;
        const int startMask = rowOpen ? DestTbl->Fields(dfNULL)->AsInteger() : 0;
        if (rowOpen)
            m_pendingMask = startMask;
        // Fields are converted in ascending number, so that numbering is also the order of
        // application. The data field step of a combo reads its data source, and needs it bound by
        // then.
        for (int j = DesignFirstProperty; j <= DesignLastProperty; ++j)
            if (covers(kind, j, IsCustom) && DesignKindHasField(kind, j) && NotNullFlag(j))
                convertField(X, kind, j);
        extraSteps(X, kind);
        if (kind != dkForm && kind != dkDBNiceButton && kind != dkTabSheet)
            RePositionAlignedControl(X, kind, IsCustom);
        const int mask = m_pendingMask;
        m_pendingMask = -1;
        if (m_row) {
            m_row = nullptr;
        } else if (DestTbl && DestTbl->State() != TDataSetState::dsBrowse) {
            // The mask is written back only if conversion added bits; an added control starts with
            // the full mask and usually needs no second write.
            if (rowOpen && mask != startMask)
                DestTbl->Fields(dfNULL)->SetValue(mask);
            DestTbl->Post();
        }
    } catch (...) {
        m_pendingMask = -1;
        if (m_row) {
            // The row in progress is the last one in the vector, so removing the last element
            // drops exactly the incomplete row.
            DestRows->pop_back();
            m_row = nullptr;
        }
        // The rows of a control that could not be handled are not kept half-written.
        if (DestTbl && DestTbl->State() != TDataSetState::dsBrowse)
            DestTbl->Cancel();
        if (CTbl && CTbl->State() != TDataSetState::dsBrowse)
            CTbl->Cancel();
        throw;
    }
    // Runs after the row is closed and outside the try block, so an error here does not cancel the
    // recorded row.
    if (IsCustom)
        afterPost(X, kind);
}

// The usual shape of a case is to pass the current value to a converter, keep the result in a
// member and set it on the control when loading. If the widget is not of the class a case expects,
// the cast fails and the field is left unrecorded. The members keep their values afterwards, and
// RePositionAlignedControl uses XLeft and XTop.
void TDesignTool::convertField(QWidget *X, int kind, int j)
{
    const bool apply = isLoadingFromDisk;
    switch (j) {
    case dfCaption:
        XCaption = XAsString(DesignCaptionOf(X), j);
        if (apply)
            SetDesignCaption(X, XCaption);
        break;
    case dfCaptionVisible:
        if (auto *b = qobject_cast<TVexlPushButtonBase *>(X)) {
            XCaptionVisible = XAsBoolean(b->CaptionVisible(), j);
            if (apply)
                b->SetCaptionVisible(XCaptionVisible);
        }
        break;
    case dfCentered:
        if (auto *b = qobject_cast<TVexlTouchButton *>(X)) {
            XCentered = XAsBoolean(b->Centered(), j);
            if (apply)
                b->SetCentered(XCentered);
        }
        break;
    case dfKind:
        if (auto *b = qobject_cast<TVexlPushButtonBase *>(X)) {
            XKind = XAsKind(b->KindValue(), j);
            if (apply)
                b->SetKindValue(XKind);
        }
        break;
    case dfTipBulina:
        if (auto *b = qobject_cast<TVexlTouchButton *>(X)) {
            XTipBulina = XAsInteger(b->TipBulina(), j);
            if (apply)
                b->SetTipBulina(XTipBulina);
        }
        break;
    case dfColor:
        XColor = XAsInteger(DesignControlColor(X), j);
        if (apply)
            SetDesignControlColor(X, XColor);
        break;
    case dfColorSec:
        if (auto *t = qobject_cast<TVexlTabCtrl32 *>(X)) {
            XMiddleColor = XAsInteger(t->MiddleColor(), j);
            if (apply)
                t->SetMiddleColor(XMiddleColor);
        }
        break;
    case dfParentColor:
        XParentColor = XAsBoolean(DesignParentColorOf(X), j);
        if (apply) {
            SetDesignParentColorOf(X, XParentColor);
            // Copies the colour the parent has at this moment, so a parent recoloured later is not
            // followed by this step.
            if (XParentColor && X->parentWidget())
                SetDesignControlColor(X, DesignControlColor(X->parentWidget()));
        }
        break;
    case dfVisible:
        // isHidden() reports the control's own state. isVisible() would also be false for a
        // control on a hidden parent, such as a page not in front, and would record it as hidden.
        XVisible = XAsBoolean(!X->isHidden(), j);
        if (apply)
            X->setVisible(XVisible);
        break;
    case dfAlign:
        XAlign = XAsAlign(ControlAlign(X), j);
        if (apply)
            SetControlAlign(X, XAlign);
        break;
    case dfLeft:
        XLeft = XAsInteger(X->x(), j);
        // Each coordinate keeps the other as it stands, so a row that sets just one works: a
        // control at (10, 20) with Left 40 ends at (40, 20). Width and height are treated alike.
        if (apply)
            X->move(XLeft, X->y());
        break;
    case dfTop:
        XTop = XAsInteger(X->y(), j);
        if (apply)
            X->move(X->x(), XTop);
        break;
    case dfWidth:
        XWidth = XAsInteger(X->width(), j);
        if (apply)
            X->resize(XWidth, X->height());
        break;
    case dfHeight:
        XHeight = XAsInteger(X->height(), j);
        if (apply)
            X->resize(X->width(), XHeight);
        break;
    case dfDataSource:
        dataSourceStep(X, kind, j);
        break;
    case dfDataField: {
        XDatafield = XAsString(DesignDataFieldOf(X), j);
        if (!apply)
            break;
        if (kind == dkDBActiveCombo)
            if (auto *combo = qobject_cast<TVexlDBActiveCombo *>(X))
                if (TVexlDataSource *ds = combo->GetDataSource()) {
                    // The list, the translation flag and the style come from the field's
                    // predefined values and are set before the field is bound below, so the
                    // binding finds them ready. ReadOnly equal to 1 limits the user to the list.
                    const TFieldPredefinedValues pv = GetFieldPredefinedValues(ds, XDatafield);
                    combo->SetItems(pv.Lines);
                    combo->SetTranslateValue(pv.TranslateValue);
                    combo->SetStyle(pv.ReadOnly == 1 ? csDropDownList : csDropDown);
                }
        SetDesignDataFieldOf(X, XDatafield);
        break;
    }
    case dfLookupSource:
        lookupSourceStep(X, j);
        break;
    case dfLookupField:
        if (auto *l = qobject_cast<TVexlDBLookup *>(X)) {
            XLookupField = XAsString(l->GetLookupField(), j);
            if (apply)
                l->SetLookupField(XLookupField);
        }
        break;
    case dfLookupDisplay:
        if (auto *l = qobject_cast<TVexlDBLookup *>(X)) {
            XLookupDisplay = XAsString(l->GetLookupDisplay(), j);
            if (apply)
                l->SetLookupDisplay(XLookupDisplay);
        }
        break;
    case dfTranslateValue:
        // This field carries the control's bold setting, whatever its name says; a control that
        // reports none is recorded as not bold.
        XBold = XAsBoolean(DesignBoldOf(X).value_or(false), j);
        if (apply)
            SetDesignBold(X, XBold);
        break;
    case dfItems:
        XItemsText = XAsText(DesignItemsOf(X).join(CRLF), j);
        if (apply)
            SetDesignItemsOf(X, linesOf(XItemsText));
        break;
    case dfValues:
        // The field has two meanings: a list of values for a radio group, a number for the other
        // kinds.
        if (kind == dkDBActiveRadioGroup) {
            auto *group = qobject_cast<TVexlDBActiveRadioGroup *>(X);
            XValuesText = XAsText(group ? group->Values().join(CRLF) : QString(), j);
            if (apply && group)
                group->SetValues(linesOf(XValuesText));
        } else {
            // The picture index of a lookup or an action button, which is its action number.
            XValuesText = XAsString(QString::number(DesignActionNumberOf(X)), j);
            if (apply) {
                bool ok = false;
                // Surrounding blanks are accepted, so " 3 " gives 3. Empty or other text throws,
                // and InitKind then cancels the row instead of applying a wrong action.
                const int index = XValuesText.trimmed().toInt(&ok);
                if (!ok)
                    throw EConvertError(QStringLiteral("'%1' nu este un numar valid").arg(XValuesText));
                SetDesignActionNumberOf(X, index);
            }
        }
        break;
    case dfInvertDSState:
        XInvertDSState = XAsInvertDSState(X, kind, j);
        if (!apply)
            break;
        SetNamedProperty(X, "InvertDSState", XInvertDSState);
        // Without inversion the button is enabled while the data set is in edit or insert state,
        // with inversion while it is in any other. It is left as it is when no data source is
        // bound.
        if (kind == dkDBGlassButton)
            if (TVexlDataSource *ds = DesignDataSourceOf(X))
                X->setEnabled(XInvertDSState ? !editingState(ds) : editingState(ds));
        break;
    default:
        break;
    }
}

void TDesignTool::dataSourceStep(QWidget *X, int kind, int j)
{
    if (kind == dkDBGrid) {
        auto *grid = qobject_cast<TVexlDBCustomGrid *>(X);
        // Writes "?" first. When collecting, a bound grid replaces it below with its data source's
        // name, so "?" remains for an unbound one; the other kinds leave the field unset in that
        // case.
        const QString r = XAsString(QStringLiteral("?"), j);
        if (grid)
            grid->AutoAppendOnMove = r.toUpper() != QLatin1String("DSEXTDETAIL");
        if (isLoadingFromDisk) {
            SetDesignDataSourceOf(X, ExtDatasource(j, r));
        } else if (TVexlDataSource *ds = DesignDataSourceOf(X)) {
            ExtDatasource(j, XAsString(ds->objectName(), j));
        }
        return;
    }
    if (isLoadingFromDisk) {
        SetDesignDataSourceOf(X, ExtDatasource(j, XAsString(QStringLiteral("?"), j)));
    } else if (TVexlDataSource *ds = DesignDataSourceOf(X)) {
        ExtDatasource(j, XAsString(ds->objectName(), j));
    }
}

void TDesignTool::lookupSourceStep(QWidget *X, int j)
{
    auto *lookup = qobject_cast<TVexlDBLookup *>(X);
    if (!lookup)
        return;
    if (isLoadingFromDisk) {
        lookup->SetLookupSource(LookupDatasource(j, XAsString(QStringLiteral("?"), j)));
    } else if (TVexlDataSource *src = lookup->GetLookupSource()) {
        LookupDatasource(j, XAsString(src->objectName(), j));
    }
}

// These steps need properties already in place, such as the binding, the height or the item list,
// so they run after all fields are converted.
void TDesignTool::extraSteps(QWidget *X, int kind)
{
    const bool apply = isLoadingFromDisk;
    TVexlDBEditForm *form = editForm();
    switch (kind) {
    case dkDBLookup: {
        auto *lookup = qobject_cast<TVexlDBLookup *>(X);
        if (!apply || !lookup)
            break;
        const TVexlDBLookupShowOptions low = lsoShowCaption | lsoShowText | lsoTextRight;
        if (form && form->IsTECfgEditor && lookup->height() < 30) {
            lookup->SetLookupShowOptions(low);
            lookup->SetTextToRightWidth(10);
        }
        if (!IsCustom)
            break;
        // The guarded pointer turns null when the form is destroyed, so a late callback does
        // nothing. The lookup itself can be captured plainly, since the callback is stored in it.
        if (lookup->ImageIndex > 0 && form) {
            QPointer<TVexlDBEditForm> f(form);
            lookup->OnComeback = [f, lookup] {
                if (f)
                    f->Design_LookupComeback(lookup);
            };
        }
        lookup->setEnabled(!SetUsedField(lookup->GetDataSource(), lookup->GetDataField()));
        SetDesignLookupHandlers(lookup);
        lookup->SetLookupDisplay(MapLookupDisplayFields(lookup->GetLookupField(), lookup->GetLookupDisplay()));
        if (lookup->height() < 30) {
            lookup->SetLookupShowOptions(low);
            // Uses the final width, which conversion has set by now: a lookup 120 wide gets 110.
            lookup->SetTextToRightWidth(lookup->width() - 10);
        }
        break;
    }
    case dkDBActiveEdit:
        if (auto *edit = qobject_cast<TVexlDBActiveEdit *>(X); edit && IsCustom) {
            if (apply) {
                edit->SetReadOnly(SetUsedField(edit->GetDataSource(), edit->GetDataField()));
                SetDisplayFormat(edit->GetDataSource(), edit->GetDataField(), ZECIMALE);
                edit->SetBorderStyle(bsNone);
            } else {
                ClearEditMask(edit->GetDataSource(), edit->GetDataField());
            }
        }
        break;
    case dkDBGlassButton:
        // There is no test for an added control here: a declared button with an action number
        // above 0 gets the handler too.
        if (apply && DesignActionNumberOf(X) > 0 && form)
            if (auto *b = qobject_cast<TVexlPushButtonBase *>(X)) {
                QPointer<TVexlDBEditForm> f(form);
                b->OnClick = [f, b] {
                    if (f)
                        f->Design_GlassButtonClick(b);
                };
            }
        break;
    case dkDBActiveRadioGroup:
        if (auto *group = qobject_cast<TVexlDBActiveRadioGroup *>(X); group && IsCustom) {
            // Items without values are numbered from 1, so three items get "1", "2" and "3".
            // Values already present are left alone.
            if (group->Values().isEmpty() && !group->Items().isEmpty()) {
                QStringList values;
                for (int i = 1; i <= group->Items().size(); ++i)
                    values << QString::number(i);
                group->SetValues(values);
            }
            // Unbound and bound again: the group shows the field through its new values.
            TVexlDataSource *ds = group->GetDataSource();
            // The data source was fetched beforehand, because after this line the group can no
            // longer supply it.
            group->SetDataSource(nullptr);
            group->SetDataSource(ds);
            group->update();
            if (apply)
                group->setEnabled(!SetUsedField(ds, group->GetDataField()));
        }
        break;
    case dkDBActiveCheckBox:
    case dkDBActiveCombo:
        if (apply && IsCustom)
            X->setEnabled(!SetUsedField(DesignDataSourceOf(X), DesignDataFieldOf(X)));
        break;
    case dkDBActiveMemo:
        if (auto *memo = qobject_cast<TVexlDBActiveMemo *>(X); memo && apply && IsCustom) {
            memo->SetReadOnly(SetUsedField(memo->GetDataSource(), memo->GetDataField()));
            memo->setFrameShape(QFrame::NoFrame);
        }
        break;
    case dkDBGrid:
        if (apply && IsCustom)
            SetUsedGridFields(DesignDataSourceOf(X));
        break;
    default:
        break;
    }
}

// Brings the add/delete panel that belongs to a grid's data source next to an added grid. Slots 1
// to 3 are tried in turn; the first whose source matches, with a tag from 1 to 3, and which has a
// panel is used.
void TDesignTool::afterPost(QWidget *X, int kind)
{
    if (kind != dkDBGrid)
        return;
    TVexlDBEditForm *form = editForm();
    if (!form)
        return;
    bool anyPanel = false;
    for (int i = 1; i <= 3; ++i)
        anyPanel = anyPanel || form->PanelAddDel[size_t(i)];
    if (!anyPanel)
        return;
    TVexlDataSource *ds = DesignDataSourceOf(X);
    if (!ds)
        return;
    for (int i = 1; i <= 3 && i < form->DSDesignList.size(); ++i) {
        TVexlDataSource *candidate = form->DSDesignList[i];
        const int tag = WidgetTag(candidate);
        if (candidate != ds || tag < 1 || tag > 3)
            continue;
        if (QWidget *panel = form->PanelAddDel[size_t(i)]) {
            panel->setParent(X->parentWidget());
            // Changing the parent hides a widget in Qt, so it has to be shown again.
            panel->show();
            return;
        }
    }
}

void TDesignTool::RePositionAlignedControl(QWidget *X, int kind, bool isCustom)
{
    // Applies to loaded, added, visible controls whose kind and row both have an alignment.
    // Declared controls stay where the form and their converted fields put them.
    if (!isLoadingFromDisk || !isCustom || X->isHidden() || !DesignKindHasField(kind, dfAlign) || !NotNullFlag(dfAlign))
        return;
    // Put back at its designed place, the control takes its turn among the aligned ones by it.
    X->hide();
    X->move(XLeft, XTop);
    X->show();
    // Controls with no alignment or a custom one take no space from their siblings, so nothing has
    // to be laid out again.
    if (ControlAlign(X) != dalNone && ControlAlign(X) != dalCustom)
        RealignChildren(X->parentWidget(), X);
}

void TDesignTool::CollectForm()
{
    if (!SourceFrm)
        return;
    // Into a table, the rows are gathered in memory and handed over at once: posting them one by one
    // cost more than reading the controls.
    std::vector<TDesignRow> rows;
    // Gathering is used only for collecting into a table when the caller gave no vector of its
    // own; otherwise InitKind writes straight to the destination.
    const bool gather = !DestRows && DestTbl && !isLoadingFromDisk;
    if (gather) {
        rows.reserve(128);
        DestRows = &rows;
    }
    try {
        ParentTree = QStringLiteral("0");
        InitTVexlForm(SourceFrm);
        collectBelow(SourceFrm, ParentTree);
    } catch (...) {
        // DestRows points at a local vector, so it must be cleared on this way out as well. The
        // gathered rows are dropped and none of them reaches the table.
        if (gather)
            DestRows = nullptr;
        throw;
    }
    if (!gather)
        return;
    DestRows = nullptr;
    // The cells go over by position, so the columns of the table must follow the element order of
    // TDesignRow.
    DestTbl->AppendRows(qsizetype(rows.size()), int(std::tuple_size_v<TDesignRow>),
                        [&rows](qsizetype r) { return rows[size_t(r)].data(); });
}

// The paths as DesignTreePath gives them, counted on the way down.
void TDesignTool::collectBelow(QWidget *parent, const QString &parentPath)
{
    // Pads to two digits, so 7 becomes "07"; numbers outside 0 to 99 are written unpadded, 123 as
    // "123".
    const auto twoDigits = [](int n) {
        if (n < 0 || n > 99)
            return QString::number(n);
        const QChar digits[2] = {QLatin1Char(char('0' + n / 10)), QLatin1Char(char('0' + n % 10))};
        return QString(digits, 2);
    };
    int position = 0;
    for (QObject *c : parent->children()) {
        if (!c->isWidgetType())
            continue;
        // A control of a designable kind is no grip or marker (those carry their own tag): its tag,
        // read once, settles both.
        static_assert(SelectionGripTag >= dkNetscapeToolbar);
        const int kind = WidgetTag(c);
        const bool designable = kind >= 1 && kind < dkNetscapeToolbar;
        // Designer marks are passed over before the counter moves, so selecting a control does not
        // shift the numbers of its siblings.
        if (!designable && IsDesignerMark(c))
            continue;
        auto *w = static_cast<QWidget *>(c);
        QString path = parentPath + QLatin1Char('.') + twoDigits(position++);
        // A page is numbered by its place among the tabs instead of its place among the child
        // widgets, which can differ.
        if (auto *sheet = qobject_cast<TVexlTabSheet *>(w); sheet && sheet->PageControl() == parent)
            path = parentPath + QLatin1Char('.') + twoDigits(sheet->PageIndex());
        if (designable) {
            ParentTree = path;
            InitKind(kind, w);
        }
        // Widgets that are not designable themselves are still searched, so designable controls
        // inside a plain container are found.
        if (!DesignHoldsNoControls(w))
            collectBelow(w, path);
    }
}
