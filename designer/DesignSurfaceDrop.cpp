// Dropping new controls on the design surface: one control of the armed palette kind, or a labelled
// data control for each field of the master table chosen from the field dictionary.
#include "DesignSurface.h"

#include "DataSources.h"
#include "DbUtils.h"
#include "DesignCnst.h"
#include "DesignMarks.h"
#include "DesignTool.h"
#include "DesignToolHooks.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlDBControls.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBLookup.h"
#include "VexlListDlg.h"
#include "VexlTabCtrl32.h"
#include "VexlDBTable.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSet>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {
// Dictionary positions the drop reads.
constexpr int DictKey = 0, DictField = 6, DictCaption = 7, DictType = 8, DictLookup = 14, DictDisplay = 15,
              DictHasValues = 22;

// The master table a data source edits.
QString masterTableOf(TVexlDataSource *source)
{
    // A TVexlDBDataSource names its master table itself; for other sources the name comes from the
    // dataset when that is a TVexlDBTable. A null source or another kind of dataset gives an empty
    // name.
    if (auto *db = qobject_cast<TVexlDBDataSource *>(source))
        return db->GetNumeTablaMaster();
    TVexlDataSet *ds = source ? source->DataSet() : nullptr;
    const auto *table = dynamic_cast<const TVexlDBTable *>(ds);
    return table ? table->TableName() : QString();
}

// The dictionary column its current order starts with: the master table.
QString masterColumn(const TVexlDataSet *dict)
{
    QString spec;
    // A named index is looked up in the index definitions, and a name that is not found there
    // leaves the result empty. IndexFieldNames is read only when no index is named.
    if (!dict->IndexName().isEmpty()) {
        const int i = dict->FindIndexDef(dict->IndexName());
        if (i >= 0)
            spec = dict->IndexDefs[i].Fields;
    } else {
        spec = dict->IndexFieldNames();
    }
    // Only the first field counts, without what follows its colon: "A:D;B" gives "A".
    return spec.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
}

// The field names already bound to data controls of the surface, upper-cased.
QSet<QString> boundFields(const QWidget *surface)
{
    // Names are upper-cased here and again at the lookup in dropDictionaryFields, so the match
    // ignores case. The tag limits the search to data controls, and the class then decides how the
    // field is read.
    QSet<QString> used;
    for (QWidget *w : surface->findChildren<QWidget *>()) {
        const int kind = WidgetTag(w);
        if (kind == dkDBLookup || kind == dkDBActiveEdit || kind == dkDBActiveRadioGroup || kind == dkDBActiveCheckBox ||
            kind == dkDBActiveCombo || kind == dkDBActiveMemo) {
            if (auto *lookup = qobject_cast<TVexlDBLookup *>(w))
                used.insert(lookup->GetDataField().toUpper());
            else if (auto *field = dynamic_cast<TVexlDBFieldControl *>(w))
                used.insert(field->GetDataField().toUpper());
        }
    }
    return used;
}

// Gives the control its source first and its field second. A control of neither class is left as
// it is. For a lookup this sets again the field that dropDictionaryFields had already set before
// the source was there.
void bind(QWidget *c, TVexlDataSource *ds, const QString &field)
{
    if (auto *l = qobject_cast<TVexlDBLookup *>(c)) {
        l->SetDataSource(ds);
        l->SetDataField(field);
    } else if (auto *f = dynamic_cast<TVexlDBFieldControl *>(c)) {
        f->SetDataSource(ds);
        f->SetDataField(field);
    }
}

// The first class that matches takes the text, so the order matters: the library's own controls
// come before the plain Qt label, button and edit. A widget that matches none keeps its text.
void setText(QWidget *c, const QString &text)
{
    if (auto *m = qobject_cast<TVexlActiveMemo *>(c))
        m->SetCaption(text);
    else if (auto *l = qobject_cast<TVexlActiveLabel *>(c))
        l->SetCaption(text);
    else if (auto *captioned = dynamic_cast<IVexlCaptioned *>(c))
        captioned->SetCaption(text);
    else if (auto *label = qobject_cast<QLabel *>(c))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(c))
        button->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(c))
        edit->setText(text);
}
} // namespace

// Outer blanks are trimmed first so that they don't turn into underscores: " Unit price. " becomes
// "Unit_price_". Letters beyond ASCII also become "_". The result can be empty or start with a
// digit; the callers here put a prefix such as "xE" in front.
QString DesignNameFromCaption(const QString &caption)
{
    QString name;
    for (const QChar ch : caption.trimmed())
        name += (ch.isLetterOrNumber() && ch.unicode() < 128) || ch == QLatin1Char('_') ? ch : QLatin1Char('_');
    return name;
}

void TDesignForm::AddNewControl(QWidget *control)
{
    if (!control)
        return;
    // The row gets the name the control has at this moment. Code that renames the control later
    // must change the row too, as the name helper in dropDictionaryFields does.
    if (!ControlsTbl->Locate(QStringLiteral("ControlName"), control->objectName(), loCaseInsensitive))
        AppendControlsRow(ControlsTbl.get(), control, control->objectName(), 1, 1, control->parentWidget());
    hook(control, WidgetTag(control));
    // Each new control is selected as it comes: the fields added from the dictionary end with the
    // last one current (all of them in multi select).
    SetObjSelected(control);
}

// False means that nothing was armed or there was no parent. True means only that the drop was
// handled: it is also returned when the kind makes no control or the field choice is cancelled.
bool TDesignForm::DropNewObject(QWidget *Frm, QWidget *Parinte, int X, int Y)
{
    const int kind = DesignDropKind;
    // Every drop disarms, whatever it made, also when it fails.
    struct Disarm {
        QWidget *surface;
        ~Disarm()
        {
            DesignDropKind = 0;
            surface->unsetCursor();
        }
    } disarm{this};
    if (kind <= 0 || !Parinte)
        return false;
    Q_UNUSED(Frm);
    // Kind 255 adds fields from the dictionary instead of one control. The count it returns is not
    // used, so the inspector is rebuilt even when no field was added.
    if (kind == 255) {
        dropDictionaryFields(Parinte, X, Y);
        if (OnDoInspect)
            OnDoInspect();
        return true;
    }
    // These kinds, and those numbered above dkNetscapeToolbar, count as handled but put nothing on
    // the surface.
    if (kind == dkDBNiceButton || kind == dkDBButton || kind == dkDBDefNavigatorToolbar || kind == dkNetscapeToolbar ||
        kind > dkNetscapeToolbar)
        return true;

    TDesignTool tool(this, nullptr, nullptr, nullptr, false);
    tool.DesignFrmAddNewControl = [this](QWidget *c) { AddNewControl(c); };
    QWidget *parent = Parinte;
    // A tab sheet can only go on a tab control. Dropped on an existing sheet, it becomes a sibling
    // on that sheet's page control; dropped anywhere else, it makes nothing.
    if (kind == dkTabSheet) {
        if (auto *sheet = qobject_cast<TVexlTabSheet *>(parent))
            parent = sheet->PageControl();
        if (!qobject_cast<TVexlTabCtrl32 *>(parent))
            return true;
    } else if (auto *tabs = qobject_cast<TVexlTabCtrl32 *>(parent); tabs && tabs->ActivePage()) {
        // Other controls dropped on a tab control go on its active page. Without an active page
        // the tab control itself stays the parent.
        parent = tabs->ActivePage();
    }
    // The control in "made" ends up current, the one in "placed" is moved to the click point. They
    // differ for a new tab control, which is placed while its first sheet is made current. A sheet
    // added to an existing tab control leaves "placed" null and is not moved.
    QWidget *made = nullptr, *placed = nullptr;
    if (kind == dkActiveLabel) {
        made = placed = tool.NewLabel(parent);
    } else if (kind == dkTabCtrl32) {
        placed = tool.NewTVexlTabCtrl32(parent);
        made = tool.NewTVexlTabSheet(placed);
        AddNewControl(made);
    } else if (kind == dkTabSheet) {
        made = tool.NewTVexlTabSheet(parent);
        AddNewControl(made);
    } else {
        made = placed = tool.NewControl(kind, parent);
    }
    if (!made)
        return true;
    if (placed && placed->parentWidget()) {
        // The click point, in the coordinates of the container the control went on.
        const QPoint at = placed->parentWidget()->mapFromGlobal(Parinte->mapToGlobal(QPoint(X, Y)));
        // The control was selected when it was added, so it is deselected for the move and
        // selected again at its final position.
        SwitchSelected(false, placed);
        placed->move(at);
        SwitchSelected(true, placed);
    }
    // Selecting the placed control again may have changed the current one, as with a new tab
    // control and its sheet.
    if (m_current != made)
        SetObjSelected(made);
    if (OnDoInspect)
        OnDoInspect();
    return true;
}

// Returns the number of fields that got a control, not counting their labels. It is 0 when no data
// source is chosen, the dictionary can't be used, no field is left to offer or the choice is
// cancelled.
int TDesignForm::dropDictionaryFields(QWidget *parinte, int X, int Y)
{
    TVexlDataSource *ds = nullptr;
    if (DSDesignList.size() == 1) {
        ds = DSDesignList.first();
    } else if (DSDesignList.size() > 1) {
        TVexlListDlg list;
        list.SetCaption(QStringLiteral("DS"));
        list.SetVisibleItems(5);
        // The list must stay unsorted because the chosen position is used directly as an index
        // into DSDesignList. For the same reason a null source still gets an empty line.
        list.Sorted = false;
        QFont bold = list.GridFont;
        bold.setBold(true);
        list.GridFont = bold;
        for (TVexlDataSource *s : DSDesignList)
            list.Add(s ? s->objectName() : QString());
        const int chosen = list.ExecutePoint(parinte->mapToGlobal(QPoint(X, Y)));
        if (chosen >= 0 && chosen < DSDesignList.size())
            ds = DSDesignList[chosen];
    }
    if (!ds)
        return 0;
    const QString master = masterTableOf(ds).toUpper();
    TVexlDataSet *dict = GetFieldDictionary ? GetFieldDictionary(false) : nullptr;
    // DictHasValues is the highest position read, so this check covers the other dictionary
    // positions too: at least 23 fields are needed.
    if (!dict || !dict->Active() || dict->FieldCount() <= DictHasValues)
        return 0;
    const QString masterCol = masterColumn(dict);
    // Without a master column the filter below is off, and the fields of every table in the
    // dictionary are offered.
    TVexlField *masterField = masterCol.isEmpty() ? nullptr : dict->FindField(masterCol);

    // items and codes run in parallel: both grow in the same pass, and the loop that makes the
    // controls uses one index for both. The keys are kept because the scan moves the dictionary
    // away from each row.
    QList<TChooseItem> items;
    QList<QVariant> codes;
    const QSet<QString> used = boundFields(this);
    for (dict->First(); !dict->Eof(); dict->Next()) {
        if (masterField && masterField->AsString().toUpper() != master)
            continue;
        if (used.contains(dict->Fields(DictField)->AsString().toUpper()))
            continue;
        items.append({dict->Fields(DictCaption)->AsString(), false});
        codes << dict->Fields(DictKey)->Value();
    }
    if (items.isEmpty())
        return 0;
    {
        // The window opens at the click point, below an anchor that is never shown.
        QWidget anchor(parinte);
        // The inner block destroys the anchor before any control is made, so it does not remain as
        // a child of the drop target.
        anchor.setGeometry(X, Y, 0, 0);
        if (!ExecuteChooseForm(QStringLiteral("Add objects:"), items, &anchor))
            return 0;
    }

    TDesignTool tool(this, nullptr, nullptr, nullptr, false);
    tool.DesignFrmAddNewControl = [this](QWidget *c) { AddNewControl(c); };
    QWidget *parent = tool.GetParentCtrl(parinte);
    // The tool may choose another container than the one clicked, so the point is converted
    // through global coordinates.
    const QPoint start = parent->mapFromGlobal(parinte->mapToGlobal(QPoint(X, Y)));
    int y = start.y();
    int made = 0;
    const auto name = [this](QWidget *c, const QString &wanted) {
        c->setObjectName(MakeUniqueComponentName(this, wanted));
        // AddNewControl has already stored the row under the control's earlier name, so the row is
        // found by the widget's address and given the new name. The name alone would no longer
        // match.
        if (ControlsTbl->Locate(QStringLiteral("Control"), qint64(reinterpret_cast<quintptr>(c)))) {
            ControlsTbl->Edit();
            ControlsTbl->FieldByName(QStringLiteral("ControlName"))->SetValue(c->objectName());
            ControlsTbl->Post();
        }
    };
    // The label in front of a field's control, at the current point.
    const auto newLabel = [&](const QString &plain, const QString &caption, int top) {
        QWidget *label = tool.NewLabel(parent);
        label->move(start.x(), top);
        name(label, QStringLiteral("xL") + plain);
        // The caption is set before the label is returned, because the callers place the field's
        // control by the label's width.
        setText(label, caption);
        return label;
    };
    const QString keyName = dict->Fields(DictKey)->FieldName();
    for (int i = 0; i < items.size(); ++i) {
        // Locate does more than check the key: it puts the dictionary on the row that the reads
        // below depend on.
        if (!items[i].Checked || !dict->Locate(keyName, codes[i]))
            continue;
        const QString field = dict->Fields(DictField)->AsString();
        const QString caption = dict->Fields(DictCaption)->AsString();
        const QString plain = DesignNameFromCaption(caption);
        const int lookup = dict->Fields(DictLookup)->AsInteger();
        QWidget *dataCtrl = nullptr;
        // A lookup code wins over predefined values, and these win over the plain edit or memo. A
        // lookup carries its own caption, so it gets no separate label.
        if (lookup > 0) {
            auto *l = qobject_cast<TVexlDBLookup *>(tool.NewTVexlDBLookup(parent));
            l->move(start.x(), y);
            l->SetDataField(field);
            name(l, QStringLiteral("xLk") + DesignNameFromCaption(field));
            l->SetCaption(caption);
            // Codes 1 to 15 index LookupCodeFields. From 1000 on, the code is taken as a document
            // type, and "Cod" is put before its master table's name. Codes 16 to 999 leave the
            // lookup field unset.
            if (lookup >= 1 && lookup <= 15)
                l->SetLookupField(QLatin1String(LookupCodeFields[size_t(lookup)]));
            else if (lookup >= 1000)
                if (const std::optional<QString> table = DocTypeMasterTable(lookup))
                    l->SetLookupField(QStringLiteral("Cod") + *table);
            l->SetLookupDisplay(dict->Fields(DictDisplay)->AsString());
            if (GetDataConnectionByNumber)
                l->SetLookupSource(GetDataConnectionByNumber(lookup));
            dataCtrl = l;
        } else if (dict->Fields(DictHasValues)->AsInteger() > 0) {
            const TFieldPredefinedValues pv = GetFieldPredefinedValues(ds, field);
            const QStringList &values = pv.Lines;
            // Only the exact list "0", "1" in that order makes a check box. "1", "0", a third
            // value or an empty list makes a combo.
            if (values == QStringList{QStringLiteral("0"), QStringLiteral("1")}) {
                auto *ck = qobject_cast<TVexlDBActiveCheckBox *>(tool.NewTVexlDBActiveCheckBox(parent));
                ck->move(start.x(), y);
                name(ck, QStringLiteral("xCk") + plain);
                ck->setText(caption);
                ck->SetValueUnchecked(QStringLiteral("0"));
                ck->SetValueChecked(QStringLiteral("1"));
                dataCtrl = ck;
            } else {
                QWidget *label = newLabel(plain, caption, y);
                auto *combo = qobject_cast<TVexlDBActiveCombo *>(tool.NewTVexlDBActiveCombo(parent));
                // With the label at 10 and 60 wide, the combo starts at 90.
                combo->move(label->x() + label->width() + 20, y - 2);
                name(combo, QStringLiteral("xCmb") + plain);
                combo->SetItems(values);
                combo->SetTranslateValue(pv.TranslateValue);
                combo->SetStyle(pv.ReadOnly == 1 ? csDropDownList : csDropDown);
                dataCtrl = combo;
            }
        } else {
            QWidget *label = newLabel(plain, caption, y);
            // Type "M" in either case makes a memo, any other type a single edit.
            const bool memo = dict->Fields(DictType)->AsString().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
            dataCtrl = memo ? tool.NewTVexlDBActiveMemo(parent) : tool.NewTVexlDBActiveEdit(parent);
            dataCtrl->move(label->x() + label->width() + 20, y);
            name(dataCtrl, (memo ? QStringLiteral("xM") : QStringLiteral("xE")) + plain);
        }
        bind(dataCtrl, ds, field);
        // The next field starts 10 below this control: from y 40 and a height of 24, it starts at
        // 74. The label's height is not considered.
        y += dataCtrl->height() + 10;
        ++made;
    }
    return made;
}
