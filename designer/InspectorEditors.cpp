// The inspector's property grid: which rows a control shows, the editors a click opens and how a new
// value reaches the mirrors; the choosers of data sources, fields and lookups.
#include "ObjInspector.h"

#include "DataSet.h"
#include "DbUtils.h"
#include "DesignAlign.h"
#include "DesignCnst.h"
#include "DesignControlValues.h"
#include "DesignMarks.h"
#include "DesignSurface.h"
#include "DesignTool.h"
#include "MessageDialog.h"
#include "PropertyGrid.h"
#include "SqlText.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtonKind.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlDBSQLTable.h"
#include "VexlListDlg.h"
#include "VexlMultiLangDlg.h"
#include "VexlPaletteDialog.h"
#include "VexlPanels.h"
#include "VexlSqlConnection.h"
#include "VexlTabCtrl32.h"

#include <QComboBox>
#include <QMetaEnum>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Shows the items in a modal list and returns what Execute gives back; the callers treat an index
// outside their list as a cancel. The caption also decides the height, so the exact strings
// "Fields", "DS" and "DC" matter to the choosers below. With another caption, 3 items still get 5
// rows and 40 items get 15.
int listDialog(QWidget *anchor, const QString &caption, const QStringList &items, int preselected)
{
    TVexlListDlg dlg;
    dlg.Sorted = false;
    dlg.SetCaption(caption);
    dlg.GridFont.setBold(true);
    // The field lists show fifteen rows, the source lists five; the kinds as many as fit up to fifteen.
    const int rows = caption == QLatin1String("Fields")                            ? 15
                     : caption == QLatin1String("DS") || caption == QLatin1String("DC") ? 5
                                                                                  : qMin(15, qMax(5, int(items.size())));
    dlg.SetVisibleItems(rows);
    for (const QString &i : items)
        dlg.Add(i);
    dlg.SetSelectedIndex(preselected);
    return dlg.Execute(anchor, 200);
}

// Builds the standard set of editors, one replaceable function per kind of value. Each takes the
// value by reference or returns the choice, so EditProperty can work on a local copy and apply it
// after an accept.
TInspectorDialogs defaultDialogs()
{
    TInspectorDialogs d;
    d.Text = [](const QString &title, QString &value) { return InputTextDialog(title, title, value, false, false); };
    d.Integer = [](const QString &title, int &value, int min, int max) {
        return InputIntegerDialog(title, title, value, min, max);
    };
    d.Align = [](QWidget *anchor, int &align) { return ExecuteAlignDialog(anchor, align); };
    // The colour dialog returns a colour and no accept flag, so a change is recognised by
    // comparing. Picking the colour already set therefore counts as no change and nothing is
    // applied.
    d.Color = [](TColor &color) {
        const TColor chosen = ChooseColorDialog(color);
        const bool changed = chosen != color;
        color = chosen;
        return changed;
    };
    // The text editor works on a data set field, so a one-row memory table carries the text. Line
    // breaks travel as "|" ("a", "b" on two lines becomes "a|b") and are turned back afterwards.
    d.Lines = [](QWidget *anchor, const QString &title, QString &lines) {
        TVexlMemTable buf;
        buf.FieldDefs = {{QStringLiteral("Buf"), TFieldType::String, 300}};
        buf.CreateDataSet();
        buf.Append();
        buf.Fields(0)->SetValue(QString(lines).replace(QLatin1Char('\n'), QLatin1Char('|')));
        // The row is posted and then put back into edit, so the editor gets an existing row that
        // is ready to be changed.
        buf.Post();
        buf.Edit();
        // A result of zero or less leaves the caller's text as it was.
        if (EditFieldText(anchor, anchor ? anchor->font() : QFont(), buf.Fields(0), true, title, false) <= 0)
            return false;
        lines = PipesToLines(buf.Fields(0)->AsString());
        return true;
    };
    d.List = listDialog;
    d.Columns = [](const QList<TChooseItem> &items, const QString &caption, QString &result) {
        return ChooseAndOrderItems(items, caption, result);
    };
    return d;
}

// The set is built at the first call and lives until the program ends. ResetInspectorDialogs
// assigns into the same object, so a reference held by a caller stays valid.
TInspectorDialogs &dialogs()
{
    static TInspectorDialogs d = defaultDialogs();
    return d;
}

// The kind number is kept in the widget's tag. The surface itself is kind 0, and a tag outside
// 0..DesignKindCount-1 also falls back to 0, so the result can be used as an index of the kinds.
int kindOf(const QWidget *w, const QWidget *surface)
{
    const int k = w == surface ? 0 : WidgetTag(w);
    return k >= 0 && k < DesignKindCount ? k : 0;
}

bool kindIn(int kind, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// Inverse of alignCode: the two must keep the same numbering, since the grid holds the name while
// the dialog and the surface work with the code.
QString alignName(int align)
{
    switch (align) {
    case 1: return QStringLiteral("Top");
    case 2: return QStringLiteral("Bottom");
    case 3: return QStringLiteral("Left");
    case 4: return QStringLiteral("Right");
    case 5: return QStringLiteral("Client");
    default: return QStringLiteral("None");
    }
}

// The position in the list is the code, so the order must match alignName: "Left" is found at 3.
// An unknown name gives -1 from indexOf, which qMax turns into 0, "None".
int alignCode(const QString &name)
{
    static const QStringList names = {QStringLiteral("None"), QStringLiteral("Top"), QStringLiteral("Bottom"),
                                      QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Client")};
    return qMax(0, int(names.indexOf(name)));
}

// The boolean rows and the design fields they stand for.
int booleanField(const QString &row)
{
    if (row == QLatin1String("Visible"))
        return dfVisible;
    if (row == QLatin1String("CaptionVisible"))
        return dfCaptionVisible;
    if (row == QLatin1String("ParentColor"))
        return dfParentColor;
    if (row == QLatin1String("Centered"))
        return dfCentered;
    if (row == QLatin1String("InvertDSState"))
        return dfInvertDSState;
    // 0 marks a row that is not boolean. It cannot be a real field here, because ApplyBooleanItem
    // carries the value in the sign of the number.
    return 0;
}

// An enumeration value name made into words: "bkSaveAll" -> "Save All".
QString enumWords(const char *key)
{
    QString s = QLatin1String(key);
    int i = 0;
    // Skips the lower-case prefix: for "bkSaveAll" i stops at 2 and "SaveAll" remains. A key
    // written wholly in lower case gives an empty text.
    while (i < s.size() && s[i].isLower())
        ++i;
    s = s.mid(i);
    QString out;
    for (int j = 0; j < s.size(); ++j) {
        // A space goes before each capital but the first letter, so neighbouring capitals are
        // parted too: "OK" becomes "O K".
        if (j > 0 && s[j].isUpper())
            out += QLatin1Char(' ');
        out += s[j];
    }
    return out;
}

// The button kind of a designed button, 0 for other controls.
int buttonKindOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const TVexlPushButtonBase *>(w))
        return b->Kind();
    return 0;
}

bool isNumericType(TFieldType t)
{
    return t == TFieldType::SmallInt || t == TFieldType::Integer || t == TFieldType::LargeInt || t == TFieldType::Float ||
           t == TFieldType::Decimal;
}

// A number in a "DCCUST_n" or "DCDOC_n" lookup source value, 0 otherwise.
int lookupNumberOf(const QString &value)
{
    // The prefix is matched in any case and the rest must be a whole number: "dcdoc_1005" gives
    // 1005, while "DCDOC_10A" gives 0 because toInt fails.
    const QString v = value.toUpper();
    for (const char *prefix : {"DCCUST_", "DCDOC_"})
        if (v.startsWith(QLatin1String(prefix)))
            return v.mid(int(qstrlen(prefix))).toInt();
    return 0;
}

// The names come in the data set's field order, which callers depend on: SetField drops the first
// one and the LookupSource branch of EditProperty takes the first one as the key. A null data set
// gives an empty list.
QStringList fieldNamesOf(TVexlDataSet *ds)
{
    QStringList names;
    for (int i = 0; ds && i < ds->FieldCount(); ++i)
        names << ds->Fields(i)->FieldName();
    return names;
}

// Learns a table's columns by opening a query whose condition is never true, so no rows are
// fetched. The name goes into the statement as it is, so it must come from DesignQuotedTableName;
// the empty string that function returns for a refused name ends here as an empty list.
QStringList queryFields(TVexlSQLConnection *c, const QString &quotedTable)
{
    if (!c || quotedTable.isEmpty())
        return {};
    TVexlDBSQLTable q;
    q.SetConnection(c);
    q.SetSQL(QStringLiteral("SELECT * FROM ") + quotedTable + QStringLiteral(" WHERE 1=0"));
    q.Open();
    return fieldNamesOf(&q);
}
} // namespace

// Hands out the live set: a function replaced through this reference is the one the next property
// edit calls.
TInspectorDialogs &InspectorDialogs() { return dialogs(); }
void ResetInspectorDialogs() { dialogs() = defaultDialogs(); }

// Turns a stored table name into one fit for a statement, or into an empty string when it is not a
// plain name or schema.name. For example "Vanzari.Clienti" is quoted as vanzari and clienti on
// PostgreSQL and as VANZARI and CLIENTI elsewhere.
QString DesignQuotedTableName(const QString &stored, bool postgres)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    const QString name = stored.trimmed();
    // Spaces, quotes, semicolons or a second dot fail the match. Because the pattern allows no
    // quotes, splitting at the dot below cannot cut through a quoted part.
    if (!plain.match(name).hasMatch())
        return {};
    QStringList parts;
    // Quoted names keep their case: fold as the server folds a name written plainly.
    for (const QString &p : name.split(QLatin1Char('.')))
        parts << QuoteIdentifier(postgres ? p.toLower() : p.toUpper());
    return parts.join(QLatin1Char('.'));
}

// Finds the fields by three routes in turn: the data set of a standard source with this name, the
// table registered for a document type from 1000 up, or the view of a document template. The name
// is tried first, so a standard source works with number 0 and without a connection.
QStringList DesignLookupSourceFields(TVexlSQLConnection *c, int number, const QString &sourceName)
{
    // A standard source named so: its own data set.
    for (int i = 1; i < int(LookupSourceNames.size()); ++i)
        if (sourceName.compare(QLatin1String(LookupSourceNames[i]), Qt::CaseInsensitive) == 0 && GetDataConnectionByNumber)
            if (TVexlDataSource *ds = GetDataConnectionByNumber(i); ds && ds->DataSet()) {
                // The data set is opened if needed so that its fields can be listed, and it is
                // left open afterwards.
                if (!ds->DataSet()->Active())
                    ds->DataSet()->Open();
                return fieldNamesOf(ds->DataSet());
            }
    if (!c)
        return {};
    if (number >= 1000) {
        TVexlDBSQLTable q;
        q.SetConnection(c);
        q.SetSQL(QStringLiteral("SELECT * FROM VADUVIDUR.MaketeProprii WHERE IDDocument = :doc"));
        q.ParamByName(QStringLiteral("doc")).Value = number;
        q.Open();
        // The table name is read by position as the ninth column, so a missing row or a result
        // with eight columns or fewer ends the search.
        if (q.IsEmpty() || q.FieldCount() <= 8)
            return {};
        // The table name is data: only a plain [schema.]name goes into the statement, each part quoted.
        return queryFields(c, DesignQuotedTableName(q.Fields(8)->AsString(), c->IsPostgres()));
    }
    // Reached by numbers below 1000 only, since the test above has already taken the others.
    if (number > DocTemplateTagBase)
        return queryFields(c, DesignQuotedTableName(DocKindViewName(number), c->IsPostgres()));
    return {};
}

// ---------------------------------------------------------------- the rows

void TFrmObjInspector::DoInspect()
{
    // The grid is emptied before any check, so that without a surface or a selection no rows of an
    // earlier control remain.
    ObjectInspector->Clear();
    if (!m_surface)
        return;
    QWidget *cur = m_surface->Current();
    // In single-select mode the selection is ignored and the current control alone is inspected.
    // Otherwise the current control stands in when nothing is selected.
    QList<QWidget *> all = DesignSingleSelect ? QList<QWidget *>{} : m_surface->Selected();
    if (all.isEmpty() && cur)
        all = {cur};
    if (all.isEmpty())
        return;
    QWidget *c = DesignSingleSelect || !cur ? all.first() : m_surface->Selected().value(0, cur);
    // The values shown are those of the first control, while the set of rows depends on all of
    // them.
    if (!DesignSingleSelect)
        c = all.first();
    // A row is offered when every inspected control has the field: with two edits and one control
    // without a caption selected, there is no Caption row.
    const auto applies = [&](int field) {
        for (QWidget *w : all)
            if (!DesignKindHasField(kindOf(w, m_surface), field))
                return false;
        return true;
    };
    // One control that was not added by the user, or the surface itself, is enough to keep the
    // data binding rows out of the grid.
    bool userAdded = true;
    for (QWidget *w : all)
        userAdded = userAdded && w != m_surface && IsUserAdded(w);
    // While this is set the Apply methods return at once, so filling the grid cannot write the
    // first control's values into the whole selection. It is cleared at the end, so an early
    // return added in between would leave the inspector deaf to changes.
    SkipChanges = true;
    TPropertyGrid *g = ObjectInspector;
    if (DesignSingleSelect)
        g->AddRow(QStringLiteral("Name"), c->objectName());
    if (applies(dfCaption))
        g->AddRow(QStringLiteral("Caption"), DesignCaptionOf(c));
    if (applies(dfLeft))
        g->AddRow(QStringLiteral("Left"), c->x());
    if (applies(dfTop))
        g->AddRow(QStringLiteral("Top"), c->y());
    if (applies(dfWidth))
        g->AddRow(QStringLiteral("Width"), c->width());
    if (applies(dfHeight))
        g->AddRow(QStringLiteral("Height"), c->height());
    // isHidden tells whether the control itself was hidden; isVisible would also be false when
    // just a parent is not shown.
    if (applies(dfVisible) && !BInvisible->isChecked())
        g->AddRow(QStringLiteral("Visible"), !c->isHidden(), prsCheck);
    if (applies(dfColor))
        g->AddRow(QStringLiteral("Color"), int(DesignControlColor(c)));
    if (applies(dfParentColor))
        g->AddRow(QStringLiteral("ParentColor"), DesignParentColorOf(c), prsCheck);
    if (applies(dfAlign))
        g->AddRow(QStringLiteral("Align"), alignName(ControlAlign(c)));
    // Having the field is not enough here: the row also needs the control to be a tab control,
    // which owns the colour.
    if (applies(dfColorSec))
        if (auto *t = qobject_cast<TVexlTabCtrl32 *>(c))
            g->AddRow(QStringLiteral("MiddleColor"), int(t->MiddleColor()));
    if (applies(dfCaptionVisible))
        g->AddRow(QStringLiteral("CaptionVisible"), NamedProperty(c, "CaptionVisible").toBool(), prsCheck);
    if (applies(dfCentered))
        g->AddRow(QStringLiteral("Centered"), NamedProperty(c, "Centered").toBool(), prsCheck);
    // A control that reports no bold state at all is shown as "No".
    if (applies(dfTranslateValue))
        g->AddRow(QStringLiteral("IsBold"), DesignBoldOf(c).value_or(false) ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (applies(dfKind)) {
        // The kind by its name; the list offers every kind in words, in the enumeration's order.
        QStringList words;
        // The position in this list must equal the kind's number, because EditProperty casts the
        // chosen index straight to TVexlButtonKind.
        for (int k = 0; k < ButtonKindCount; ++k)
            words << enumWords(ButtonKindName(k).toLatin1().constData());
        g->AddRow(QStringLiteral("Kind"), ButtonKindName(buttonKindOf(c)), prsSelection, words);
    }
    if (applies(dfTipBulina))
        g->AddRow(QStringLiteral("TipBulina"), NamedProperty(c, "TipBulina").toInt(), prsInteger);
    if (userAdded) {
        const int kind = kindOf(c, m_surface);
        if (applies(dfInvertDSState))
            g->AddRow(QStringLiteral("InvertDSState"), NamedProperty(c, "InvertDSState").toBool(), prsCheck);
        if (applies(dfDataSource)) {
            TVexlDataSource *ds = DesignDataSourceOf(c);
            g->AddRow(QStringLiteral("DataSource"), ds ? ds->objectName() : QString());
        }
        if (applies(dfDataField))
            g->AddRow(QStringLiteral("DataField"), DesignDataFieldOf(c));
        auto *lookup = qobject_cast<TVexlDBLookup *>(c);
        // The lookup rows are shown by kind, but their values need a TVexlDBLookup; another class
        // or a lookup without a source gives an empty text.
        if (applies(dfLookupSource))
            g->AddRow(QStringLiteral("LookupSource"),
                      lookup && lookup->GetLookupSource() ? lookup->GetLookupSource()->objectName() : QString());
        if (applies(dfLookupField))
            g->AddRow(QStringLiteral("LookupField"), lookup ? lookup->GetLookupField() : QString());
        if (applies(dfLookupDisplay))
            g->AddRow(QStringLiteral("LookupDisplay"), lookup ? lookup->GetLookupDisplay() : QString());
        if (applies(dfItems))
            g->AddRow(QStringLiteral("Items"), DesignJoinItems(DesignItemsOf(c)));
        if (applies(dfValues)) {
            // One design field serves two rows: a lookup or a glass button shows its action number
            // as ActionID, other controls show the stored values of a radio group as Values.
            const bool action = kind == dkDBLookup || kind == dkDBGlassButton;
            auto *group = qobject_cast<const TVexlDBActiveRadioGroup *>(c);
            g->AddRow(action ? QStringLiteral("ActionID") : QStringLiteral("Values"),
                      action ? QString::number(DesignActionNumberOf(c))
                             : (group ? DesignJoinItems(group->Values()) : QString()));
        }
    }
    SkipChanges = false;
}

void TFrmObjInspector::PropertyValueClick(QTreeWidgetItem *row, int xInValueCell)
{
    // Only a click at the very start of the value cell opens an editor.
    if (!row || xInValueCell < 0 || xInValueCell > 15)
        return;
    const QRect cell = ObjectInspector->ValueCellRect(row);
    // The button is placed over the clicked cell because the dialogs opened from EditProperty use
    // it as their anchor.
    const QPoint at = ObjectInspector->viewport()->mapTo(PBott, cell.topLeft() + QPoint(5, 5));
    BMartor->move(at);
    BMartor->show();
    // Hides the anchor button on leaving the method, whichever of EditProperty's many returns is
    // taken and also if it throws.
    struct Hide {
        QPushButton *b;
        ~Hide() { b->hide(); }
    } hide{BMartor};
    EditProperty(TPropertyGrid::NameOf(row));
}

// Reads the row's value from the grid, lets a dialog change a local copy and, after an accept,
// updates the row and the controls. A cancel leaves both alone, and a name with no branch here
// does nothing.
void TFrmObjInspector::EditProperty(const QString &name)
{
    if (!m_surface || !m_surface->Current())
        return;
    QWidget *cur = m_surface->Current();
    TInspectorDialogs &d = dialogs();
    TPropertyGrid *g = ObjectInspector;
    const QVariant value = g->Value(name);
    if (name == QLatin1String("IsBold")) {
        // There is no dialog: a click flips the value, and anything other than "Yes", even an
        // empty text, turns to bold.
        const bool bold = value.toString() != QLatin1String("Yes");
        g->SetValue(name, bold ? QStringLiteral("Yes") : QStringLiteral("No"));
        for (QWidget *w : Targets())
            if (kindIn(kindOf(w, m_surface), {2, 4, 5, 6, 7, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21}))
                SetDesignBold(w, bold);
    } else if (name == QLatin1String("Visible")) {
        SelectParent();
    } else if (name == QLatin1String("Caption")) {
        QString text = value.toString();
        if (d.Text(name, text)) {
            g->SetValue(name, text);
            ApplyTextItem(name, text);
        }
    } else if (name == QLatin1String("Name")) {
        if (!IsUserAdded(cur))
            return;
        QString text = value.toString();
        if (!d.Text(name, text))
            return;
        // A name borne by another object of the surface is refused without regard to case. The
        // test sees the name as typed; ApplyTextItem may still add its "x" prefix and passes the
        // result through MakeUniqueComponentName.
        for (QObject *o : m_surface->findChildren<QObject *>())
            if (o != cur && o->objectName().toUpper() == text.trimmed().toUpper())
                return;
        ApplyTextItem(name, text.trimmed());
    } else if (name == QLatin1String("Left") || name == QLatin1String("Top") || name == QLatin1String("Width") ||
               name == QLatin1String("Height")) {
        int v = value.toInt();
        // The range is tested again after the dialog, so it holds whichever function is installed
        // as d.Integer.
        if (d.Integer(name, v, 0, 10000) && v >= 0 && v <= 10000) {
            g->SetValue(name, v);
            ApplyPositionItem(name, v);
        }
    } else if (name == QLatin1String("Align")) {
        int a = alignCode(value.toString());
        if (d.Align(BMartor, a)) {
            g->SetValue(name, alignName(a));
            ApplyAlignItem(alignName(a));
        }
    } else if (name == QLatin1String("Color") || name == QLatin1String("MiddleColor")) {
        TColor color = TColor(value.toInt());
        if (d.Color(color)) {
            g->SetValue(name, int(color));
            ApplyColorItem(name, color);
        }
    } else if (name == QLatin1String("Items") || name == QLatin1String("Values")) {
        // One line per item, blank lines and "@" inside an item kept.
        QString lines = DesignSplitItems(value.toString()).join(QLatin1Char('\n'));
        if (d.Lines(BMartor, name, lines)) {
            // Splitting an empty text would give one empty item, so it is stored as no items at
            // all. Blank lines inside the text do count: "a", "", "b" are three items.
            const QString stored = lines.isEmpty() ? QString() : DesignJoinItems(lines.split(QLatin1Char('\n')));
            g->SetValue(name, stored);
            ApplyTextItem(name, stored);
        }
    } else if (name == QLatin1String("Kind")) {
        const QStringList words = TPropertyGrid::ChoicesOf(g->Row(name));
        // The row holds the kind's name while the list shows words, so the preselection goes
        // through the kind's number. The index that comes back is that number again.
        const int chosen = d.List(BMartor, name, words, ButtonKindFromName(value.toString()));
        if (chosen < 0 || chosen >= ButtonKindCount)
            return;
        for (QWidget *w : Targets())
            if (auto *b = qobject_cast<TVexlPushButtonBase *>(w))
                b->SetKind(TVexlButtonKind(chosen));
        g->SetValue(name, ButtonKindName(chosen));
    } else if (name == QLatin1String("TipBulina")) {
        int v = value.toInt();
        if (d.Integer(name, v, 0, 255) && v >= 0 && v <= 255) {
            g->SetValue(name, v);
            ApplyPositionItem(name, v);
        }
    } else if (name == QLatin1String("ActionID")) {
        int v = value.toInt();
        if (d.Integer(name, v, 0, 11000) && v >= 0 && v <= 11000) {
            g->SetValue(name, v);
            // The number travels as text, and ApplyTextItem turns it back into a number for the
            // current control.
            ApplyTextItem(name, QString::number(v));
        }
    } else if (name == QLatin1String("DataSource")) {
        TVexlDataSource *old = DesignDataSourceOf(cur);
        // A cancelled choice returns the old source, and applyDataSource then keeps the field
        // names because nothing differs.
        TVexlDataSource *ds = SetDatasource(old, kindOf(cur, m_surface));
        applyDataSource(ds, old);
        g->SetValue(name, ds ? ds->objectName() : QString());
        // A field name belongs to its source's data set, so the row is emptied with a new source,
        // as applyDataSource empties it on the controls.
        if (!ds || ds != old)
            g->SetValue(QStringLiteral("DataField"), QString());
    } else if (name == QLatin1String("DataField")) {
        const QString f = SetField(g->Value(QStringLiteral("DataSource")).toString(), value.toString());
        for (QWidget *w : Targets()) {
            const int kind = kindOf(w, m_surface);
            if (!kindIn(kind, {3, 5, 15, 17, 19, 21}))
                continue;
            // The check looks at the data side of the control and shows a message for a field that
            // is not numeric; the assignment below does not depend on its result.
            if (kind == dkDBLookup || kind == dkDBActiveCheckBox)
                numericCheck(w, f, false);
            SetDesignDataFieldOf(w, f);
            refreshPredefined(w);
        }
        g->SetValue(name, f);
    } else if (name == QLatin1String("LookupSource")) {
        const QString old = value.toString();
        const QString src = SetLookupSource(old);
        // Stops before the button's tag is read: it holds the chosen number after an accepted
        // choice, while after a cancel it may be left from an earlier one. The lookup field and
        // display stay as they were.
        if (src == old)
            return;
        g->SetValue(name, src);
        QString field, display;
        const int n = WidgetTag(BMartor);
        // The new source brings default fields. Numbers under 100 take them from the tables of
        // standard sources; 100 to 999 take the first column of the source; from 1000 up the key
        // is "Cod" plus the master table, so a type whose table is Clienti gets "CodClienti". The
        // last two leave the display empty.
        if (n >= 1 && n < 100 && n < int(LookupCodeFields.size())) {
            field = QLatin1String(LookupCodeFields[n]);
            display = QLatin1String(LookupDisplayFields[n]);
        } else if (n >= 100 && n < 1000) {
            field = DesignLookupSourceFields(Connection ? Connection : MainConnection, n, QString()).value(0);
        } else if (n >= 1000) {
            if (const std::optional<QString> table = DocTypeMasterTable(n))
                field = QStringLiteral("Cod") + *table;
        }
        g->SetValue(QStringLiteral("LookupField"), field);
        g->SetValue(QStringLiteral("LookupDisplay"), display);
        for (QWidget *w : Targets())
            if (auto *l = qobject_cast<TVexlDBLookup *>(w)) {
                // The old field names are cleared before the source changes and the new ones set
                // after it, so the lookup never pairs the new source with names of the old one.
                l->SetLookupField(QString());
                l->SetLookupDisplay(QString());
                l->SetLookupSource(GetDataConnectionByNumber ? GetDataConnectionByNumber(n) : nullptr);
                l->SetLookupField(field);
                l->SetLookupDisplay(display);
            }
    } else if (name == QLatin1String("LookupField") || name == QLatin1String("LookupDisplay")) {
        const QString src = g->Value(QStringLiteral("LookupSource")).toString();
        // SetLookupField and SetLookupDisplay read the source's number from this tag, which may
        // still belong to another control, so it is worked out again from the row. "DCDOC_1005"
        // gives 1005; a standard source gives 0 and is found by its name.
        SetWidgetTag(BMartor, lookupNumberOf(src));
        const bool isField = name == QLatin1String("LookupField");
        const QString f = isField ? SetLookupField(src, value.toString()) : SetLookupDisplay(src, value.toString());
        for (QWidget *w : Targets())
            if (auto *l = qobject_cast<TVexlDBLookup *>(w)) {
                if (isField) {
                    // Here the check looks at the lookup source's data set, since the field
                    // belongs to that side.
                    numericCheck(l, f, true);
                    l->SetLookupField(f);
                } else {
                    l->SetLookupDisplay(f);
                }
            }
        g->SetValue(name, f);
    }
}

// ---------------------------------------------------------------- applying

void TFrmObjInspector::ApplyPositionItem(const QString &name, int value)
{
    if (SkipChanges || !m_surface)
        return;
    // This row shares the method for being a whole number too, but it touches no geometry and
    // concerns touch buttons alone.
    if (name == QLatin1String("TipBulina")) {
        for (QWidget *w : Targets())
            if (auto *b = qobject_cast<TVexlTouchButton *>(w))
                b->SetTipBulina(value);
        return;
    }
    for (QWidget *w : Targets()) {
        // One side of a copy is changed and the rest kept: moving Left or Top keeps the size, and
        // a new Width or Height keeps the top left corner. An unknown name returns before any
        // control is touched.
        QRect r = w->geometry();
        if (name == QLatin1String("Left"))
            r.moveLeft(value);
        else if (name == QLatin1String("Top"))
            r.moveTop(value);
        else if (name == QLatin1String("Width"))
            r.setWidth(value);
        else if (name == QLatin1String("Height"))
            r.setHeight(value);
        else
            return;
        setGeometryOf(w, r);
    }
}

void TFrmObjInspector::ApplyBooleanItem(const QString &name, bool value)
{
    if (SkipChanges || !m_surface)
        return;
    const int field = booleanField(name);
    if (field == 0)
        return;
    for (QWidget *w : Targets()) {
        // Field and value travel to the surface as one signed number in the help context: plus
        // dfVisible to show, minus dfVisible to hide. It must be set before BooleanSelected is
        // called for the same control.
        SetHelpContextOf(w, value ? field : -field);
        m_surface->BooleanSelected(w);
    }
}

void TFrmObjInspector::ApplyColorItem(const QString &name, TColor value)
{
    Q_UNUSED(name);
    if (SkipChanges || !m_surface)
        return;
    for (QWidget *w : Targets()) {
        // The colour is left in the control's help context before the surface is told, the same
        // order as in ApplyBooleanItem.
        SetHelpContextOf(w, int(value));
        m_surface->ColorSelected(w);
    }
    // A colour of its own and the parent's colour exclude each other, so the row is shown as off.
    ObjectInspector->SetValue(QStringLiteral("ParentColor"), false);
}

void TFrmObjInspector::ApplyAlignItem(const QString &value)
{
    if (SkipChanges || !m_surface)
        return;
    // Unlike the other Apply methods above, this one works on the current control alone, and the
    // surface itself cannot be aligned.
    QWidget *cur = m_surface->Current();
    if (!cur || cur == m_surface)
        return;
    // The help context receives the code 0 to 5 unchanged, 0 standing for "None", and must be set
    // before AlignSelected.
    SetHelpContextOf(cur, alignCode(value) == 1   ? 1
                                    : alignCode(value) == 2 ? 2
                                    : alignCode(value) == 3 ? 3
                                    : alignCode(value) == 4 ? 4
                                    : alignCode(value) == 5 ? 5
                                                            : 0);
    m_surface->AlignSelected(cur);
    // Redrawn after the alignment, which can move and resize the control.
    m_surface->RedrawSelected(cur);
}

void TFrmObjInspector::ApplyTextItem(const QString &name, const QString &value)
{
    if (SkipChanges || !m_surface)
        return;
    QWidget *cur = m_surface->Current();
    if (!cur)
        return;
    if (name == QLatin1String("Name")) {
        if (!DesignSingleSelect || value.isEmpty())
            return;
        QString wanted = value;
        // Names of designed controls begin with "x" in either case: "Edit1" becomes "xEdit1",
        // while "Xtotal" stays as it is.
        if (!wanted.startsWith(QLatin1Char('x'), Qt::CaseInsensitive))
            wanted.prepend(QLatin1Char('x'));
        const QString old = cur->objectName();
        const QString fresh = MakeUniqueComponentName(m_surface, wanted);
        // The row is located while the control still has its old name, and its ControlName is
        // rewritten after the rename, so that work table and control agree.
        const bool rowFound = locateRow(cur);
        cur->setObjectName(fresh);
        if (rowFound) {
            m_surface->ControlsTbl->Edit();
            m_surface->ControlsTbl->FieldByName(QStringLiteral("ControlName"))->SetValue(fresh);
            m_surface->ControlsTbl->Post();
        }
        // A caption that merely repeated the old name follows the new one; a caption with its own
        // text is kept.
        if (DesignCaptionOf(cur) == old)
            SetDesignCaption(cur, fresh);
        // The grid is filled again because the final name can differ from the typed one, and the
        // caption may have changed with it.
        DoInspect();
        return;
    }
    const int kind = kindOf(cur, m_surface);
    if (name == QLatin1String("Caption")) {
        // The caption goes to all targets, or to the current control when there are none; Items
        // and Values further down go to the current control alone.
        for (QWidget *w : Targets().isEmpty() ? QList<QWidget *>{cur} : Targets())
            if (kindIn(kindOf(w, m_surface), {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 17, 22}))
                SetDesignCaption(w, value);
        return;
    }
    const QStringList lines = DesignSplitItems(value);
    if (name == QLatin1String("Items")) {
        if (kind == dkRadioGroup || kind == dkDBActiveRadioGroup) {
            if (auto *group = qobject_cast<TVexlCustomRadioGroup *>(cur))
                group->SetItems(lines);
            // The buttons the new items bring are disabled, as those of every radio group mirror.
            for (QWidget *b : cur->findChildren<QWidget *>())
                b->setEnabled(false);
        }
        auto *bound = qobject_cast<TVexlDBActiveRadioGroup *>(cur);
        // A bound group without values gets numbers from 1, so three items receive "1", "2", "3".
        // Values already present are kept, even if the number of items has changed.
        if (kind == dkDBActiveRadioGroup && bound && bound->Values().isEmpty()) {
            QStringList values;
            for (int i = 1; i <= lines.size(); ++i)
                values << QString::number(i);
            bound->SetValues(values);
        }
    } else if (name == QLatin1String("Values") || name == QLatin1String("ActionID")) {
        if (auto *group = qobject_cast<TVexlDBActiveRadioGroup *>(cur))
            group->SetValues(lines);
        else
            SetDesignActionNumberOf(cur, value.trimmed().toInt());
    }
}

// Binds the targets to ds, which may be null. It uses the surface and its current control without
// testing them, so the caller must have done so, as EditProperty does.
void TFrmObjInspector::applyDataSource(TVexlDataSource *ds, TVexlDataSource *old)
{
    QWidget *cur = m_surface->Current();
    // A glass button chooses from its own short list of sources, so its choice is not spread over
    // the other selected controls.
    const bool one = DesignSingleSelect || kindOf(cur, m_surface) == dkDBGlassButton;
    for (QWidget *w : one ? QList<QWidget *>{cur} : Targets()) {
        const int kind = kindOf(w, m_surface);
        if (kindIn(kind, {3, 5, 15, 17, 19, 21})) {
            // The field name is dropped before the new source is attached, so the control does not
            // look for the old field in another data set.
            if (ds != old)
                SetDesignDataFieldOf(w, QString());
            SetDesignDataSourceOf(w, ds);
        } else if (kind == dkDBGlassButton || kind == dkDBGrid) {
            SetDesignDataSourceOf(w, ds);
        }
        refreshPredefined(w);
    }
}

// Gives a radio group or check box the predefined values of its bound field and then fills the
// grid again. Kinds other than 15, 17 and 19 are left alone, and 19 gets just the refreshed grid.
void TFrmObjInspector::refreshPredefined(QWidget *w)
{
    const int kind = kindOf(w, m_surface);
    TVexlDataSource *ds = DesignDataSourceOf(w);
    const QString field = DesignDataFieldOf(w);
    if (!kindIn(kind, {15, 17, 19}))
        return;
    if (ds && !field.isEmpty() && (kind == 15 || kind == 17)) {
        const TFieldPredefinedValues pv = GetFieldPredefinedValues(ds, field);
        const QStringList &items = pv.Lines;
        if (kind == dkDBActiveRadioGroup) {
            QStringList texts, values;
            for (int i = 0; i < items.size(); ++i) {
                // A line "1==Activ" is cut at the first "==" into value "1" and text "Activ". A
                // line without it keeps its whole text and takes its position from 0 as the value,
                // unlike the numbering from 1 in ApplyTextItem.
                const int at = items[i].indexOf(QLatin1String("=="));
                values << (at >= 0 ? items[i].left(at) : QString::number(i));
                texts << (at >= 0 ? items[i].mid(at + 2) : items[i]);
            }
            if (auto *group = qobject_cast<TVexlDBActiveRadioGroup *>(w)) {
                group->SetItems(texts);
                group->SetValues(values);
            }
        } else if (items.size() >= 2) {
            // The first line is the unchecked value and the second the checked one, taken whole;
            // with fewer than two lines the check box keeps its values.
            if (auto *check = qobject_cast<TVexlDBActiveCheckBox *>(w)) {
                check->SetValueUnchecked(items[0]);
                check->SetValueChecked(items[1]);
            }
        }
    }
    DoInspect();
}

// Tells whether the field may serve as a number, with a message when it may not. For a lookup,
// lookupSide chooses between the source of its list and the source it writes to.
bool TFrmObjInspector::numericCheck(const QWidget *control, const QString &field, bool lookupSide) const
{
    TVexlDataSource *ds = nullptr;
    if (auto *l = qobject_cast<const TVexlDBLookup *>(control))
        ds = lookupSide ? l->GetLookupSource() : l->GetDataSource();
    else
        ds = DesignDataSourceOf(control);
    TVexlDataSet *set = ds ? ds->DataSet() : nullptr;
    TVexlField *f = set && !field.isEmpty() ? set->FindField(field) : nullptr;
    // A missing source, data set or field cannot be judged and passes as true.
    if (f && !isNumericType(f->DataType())) {
        MessageDialog(QStringLiteral("Numeric field requested!"), InterfaceDesignCaption(), mtError, btn(mbOK), mbOK);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- choosers

TVexlDataSource *TFrmObjInspector::SetDatasource(TVexlDataSource *OldDS, int kind)
{
    TInspectorDialogs &d = dialogs();
    // A glass button has two choices: "..." for no source and BaseDS for the form's main source. A
    // cancel must be told apart from "...", since the first keeps the old source and the second
    // gives null.
    if (kind == dkDBGlassButton) {
        const bool base = OldDS && OldDS->objectName().compare(QLatin1String("BaseDS"), Qt::CaseInsensitive) == 0;
        const bool isMain = m_surface->SourceFrm && OldDS == m_surface->SourceFrm->MainSource();
        const int i = d.List(BMartor, QStringLiteral("DS"), {QStringLiteral("..."), QStringLiteral("BaseDS")},
                             base || isMain ? 1 : 0);
        if (i < 0)
            return OldDS;
        return i == 1 && m_surface->SourceFrm ? m_surface->SourceFrm->MainSource() : nullptr;
    }
    const QList<TVexlDataSource *> list = m_surface->DSDesignList;
    if (list.isEmpty())
        return OldDS;
    // With a single source there is nothing to choose, so it is taken without a dialog.
    if (list.size() == 1)
        return list.first();
    QStringList names;
    for (TVexlDataSource *ds : list)
        names << ds->objectName();
    // An old source that is not in the list gives -1, so no line is preselected.
    const int i = d.List(BMartor, QStringLiteral("DS"), names, int(list.indexOf(OldDS)));
    return i >= 0 && i < list.size() ? list[i] : OldDS;
}

// Looks a source up by name, in any case, first among the design's sources and then as the form's
// main source. An empty list means the source or its data set was not found.
QStringList TFrmObjInspector::sourceFields(const QString &source) const
{
    for (TVexlDataSource *ds : m_surface->DSDesignList)
        if (ds->objectName().toUpper() == source.toUpper() && ds->DataSet())
            return fieldNamesOf(ds->DataSet());
    if (m_surface->SourceFrm && m_surface->SourceFrm->MainSource() &&
        m_surface->SourceFrm->MainSource()->objectName().toUpper() == source.toUpper())
        return fieldNamesOf(m_surface->SourceFrm->MainSource()->DataSet());
    return {};
}

QString TFrmObjInspector::SetField(const QString &Source, const QString &Value)
{
    QStringList fields = sourceFields(Source);
    if (fields.isEmpty())
        return Value;
    // The first field is not offered. The index below refers to the shortened list: from ID, Nume,
    // Data the dialog shows Nume and Data, and index 0 means Nume. The test above matters, since
    // removeFirst needs a list that is not empty.
    fields.removeFirst();
    const int i = dialogs().List(BMartor, QStringLiteral("Fields"), fields, int(fields.indexOf(Value)));
    return i >= 0 && i < fields.size() ? fields[i] : Value;
}

// Gathers standard sources, the firm's own documents and document templates into one sorted list.
// The choice is returned as a name, and its number is left in the tag of BMartor for EditProperty.
QString TFrmObjInspector::SetLookupSource(const QString &Value)
{
    struct Entry {
        QString text;
        int number;
    };
    QList<Entry> entries;
    for (int i = 1; i < int(LookupSourceNames.size()); ++i)
        entries << Entry{QLatin1String(LookupSourceNames[i]), i};
    // Without an open connection the list holds the standard sources alone.
    if (TVexlSQLConnection *c = Connection ? Connection : MainConnection; c && c->Connected()) {
        TVexlDBSQLTable q;
        q.SetConnection(c);
        q.SetSQL(QStringLiteral("SELECT DISTINCT Caption, IDDocument FROM VADUVIDUR.MaketeProprii WHERE CodFirma = :firma"));
        q.ParamByName(QStringLiteral("firma")).Value = CurrentFirmId(c);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            entries << Entry{q.Fields(0)->AsString(), q.Fields(1)->AsInteger()};
        TVexlDBSQLTable t;
        t.SetConnection(c);
        t.SetSQL(QStringLiteral("SELECT CodMacheta, NumeExt from <OWNER>.TMP_MACHETE"));
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            const int code = t.Fields(0)->AsInteger();
            // The commas on both sides keep code 1 from matching inside 12, so the constant must
            // have a comma before its first code and after its last.
            if (QLatin1String(DocTemplateCodes).contains(QLatin1Char(',') + QString::number(code) + QLatin1Char(',')))
                entries << Entry{t.Fields(1)->AsString(), DocTemplateTagBase + code};
        }
    }
    // Stable, so entries with the same text stay in the order they were gathered, standard sources
    // first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
    QStringList texts;
    int pre = -1;
    const int wantedNumber = lookupNumberOf(Value);
    for (int i = 0; i < entries.size(); ++i) {
        texts << entries[i].text;
        // The value may be an object name such as "DCDOC_1005", which is not a text of the list,
        // so the number in it is compared as well.
        if (entries[i].text == Value || (wantedNumber > 0 && entries[i].number == wantedNumber))
            pre = i;
    }
    const int i = dialogs().List(BMartor, QStringLiteral("DC"), texts, pre);
    if (i < 0 || i >= entries.size())
        return Value;
    const int n = entries[i].number;
    // Set after the cancel test, so a cancelled choice leaves the tag untouched.
    SetWidgetTag(BMartor, n);
    TVexlDataSource *ds = GetDataConnectionByNumber ? GetDataConnectionByNumber(n) : nullptr;
    // The data connection's own name is preferred; the listed text is used when there is no
    // connection for the number.
    return ds ? ds->objectName() : entries[i].text;
}

// The source's number comes from the tag of BMartor, so the caller must set it first. Without
// fields to offer, or after a cancel, the value is returned unchanged; a choice comes back in the
// spelling of the source.
QString TFrmObjInspector::SetLookupField(const QString &Source, const QString &Value)
{
    const QStringList fields =
        DesignLookupSourceFields(Connection ? Connection : MainConnection, WidgetTag(BMartor), Source);
    if (fields.isEmpty())
        return Value;
    // The server may give the names in any case.
    int current = -1;
    for (int k = 0; k < fields.size() && current < 0; ++k)
        if (fields[k].compare(Value, Qt::CaseInsensitive) == 0)
            current = k;
    const int i = dialogs().List(BMartor, QStringLiteral("Fields"), fields, current);
    return i >= 0 && i < fields.size() ? fields[i] : Value;
}

// Lets the user choose and order the shown columns, a list parted by ";". It reads the tag of
// BMartor as SetLookupField does.
QString TFrmObjInspector::SetLookupDisplay(const QString &Source, const QString &Value)
{
    const QStringList fields =
        DesignLookupSourceFields(Connection ? Connection : MainConnection, WidgetTag(BMartor), Source);
    if (fields.isEmpty())
        return Value;
    QList<TChooseItem> items;
    QStringList upper;
    for (const QString &f : fields)
        upper << f.toUpper();
    // Chosen columns come first, ticked and in their present order, then the others unticked. With
    // "Nume;Cod" and the fields Cod, Nume, Oras the dialog gets NUME, COD, then ORAS. Names the
    // source does not have are dropped, and upper case makes the comparison independent of the
    // server's spelling.
    const QStringList current = Value.toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &f : current)
        if (upper.contains(f))
            items << TChooseItem{f, true};
    for (const QString &f : upper)
        if (!current.contains(f))
            items << TChooseItem{f, false};
    QString result;
    if (!dialogs().Columns(items, QStringLiteral("Selecteaza coloane "), result))
        return Value;
    return result;
}
