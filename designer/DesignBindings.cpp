// Data bindings of designed controls: stored data-source names turned into the form's sources and
// back, and the rules read from the host's field dictionary and value lists. A host that supplies no
// dictionary or value lists gets the neutral answers: nothing read-only, no values, no code.
#include "DesignTool.h"

#include "DataSources.h"
#include "DbUtils.h"
#include "DesignMarks.h"
#include "StringRoutines.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBLookup.h"
#include "VexlEditForm.h"
#include "VexlDBTable.h"

#include <memory>

std::function<void(QObject *sender)> DesignLookupClickHandler;
std::function<void(QObject *sender)> DesignLookupComebackHandler;
const char *const DocTemplateCodes = ",1,2,3,4,5,6,7,9,1,2,3,4,5,6,7,9,12,13,14,15,16,19,20,26,21,23,24,18,8,44,43,53,92,94,27,10,";

namespace {
// Dictionary positions the rules read.
constexpr int DictShownAsStored = 8; // "N": values shown as stored
constexpr int DictDecimals = 10;
constexpr int DictReadOnlyA = 18;
constexpr int DictUsedOnForm = 19;
constexpr int DictReadOnlyB = 20;
constexpr int DictHasValues = 22;

TVexlDataSet *dictionary()
{
    TVexlDataSet *dict = GetFieldDictionary ? GetFieldDictionary(false) : nullptr;
    return dict && dict->Active() ? dict : nullptr;
}

QStringList indexFields(const TVexlDataSet *ds, const QString &indexName)
{
    const int i = ds->FindIndexDef(indexName);
    if (i >= 0)
        return ds->IndexDefs[i].Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

// The fields of the data set's current order: its named index, else its field list.
QStringList currentOrderFields(const TVexlDataSet *ds)
{
    if (!ds->IndexName().isEmpty())
        return indexFields(ds, ds->IndexName());
    QStringList fields;
    for (const QString &f : ds->IndexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields << f.section(QLatin1Char(':'), 0, 0);
    return fields;
}

// Positions the dictionary on (master table, field name) through its TBL_FLD keys.
bool locateDictField(TVexlDataSet *dict, const QString &master, const QString &field)
{
    if (!dict || master.isEmpty() || field.isEmpty())
        return false;
    QStringList keys = indexFields(dict, QStringLiteral("TBL_FLD"));
    if (keys.size() < 2)
        keys = currentOrderFields(dict);
    if (keys.size() < 2 || dict->FieldCount() <= DictHasValues)
        return false;
    return dict->Locate(keys[0].trimmed() + QLatin1Char(';') + keys[1].trimmed(), {master.toUpper(), field.toUpper()},
                        loCaseInsensitive);
}

// The work table behind a source's data set, upper-cased, without what comes up to and including "TMP_";
// over a data set that is no server table, the master table the source was given.
QString markingMaster(TVexlDataSource *source)
{
    TVexlDataSet *ds = source ? source->DataSet() : nullptr;
    if (!ds)
        return {};
    const auto *table = dynamic_cast<const TVexlDBTable *>(ds);
    if (!table) {
        auto *db = qobject_cast<TVexlDBDataSource *>(source);
        return db ? db->GetNumeTablaMaster().toUpper() : QString();
    }
    QString name = table->TableName().toUpper();
    const int at = name.indexOf(QLatin1String("TMP_"));
    return at >= 0 ? name.mid(at + 4) : name;
}

QString masterOf(TVexlDataSource *source)
{
    if (auto *db = qobject_cast<TVexlDBDataSource *>(source))
        return db->GetNumeTablaMaster();
    return markingMaster(source);
}

void markUsed(TVexlDataSet *dict)
{
    dict->Edit();
    dict->Fields(DictUsedOnForm)->SetValue(1);
    dict->Post();
}
} // namespace

TVexlDataSource *TDesignTool::ExtDatasource(int j, const QString &DSName)
{
    TVexlDBEditForm *form = editForm();
    const QString n = DSName.toUpper();
    if (n == QLatin1String("BASEDS")) {
        destSet(j, QStringLiteral("BaseDS"));
        return form ? form->MainSource() : nullptr;
    }
    if (!form)
        return nullptr;
    for (TVexlDataSource *ds : form->DSDesignList)
        if (ds && ds->objectName().toUpper() == n) {
            destSet(j, ds->objectName());
            return ds;
        }
    return nullptr;
}

TVexlDBDataConnection *TDesignTool::LookupDatasource(int j, const QString &DSName)
{
    QString n = DSName.toUpper();
    for (int i = 1; i <= 15; ++i)
        if (QString::fromLatin1(LookupSourceNames[size_t(i)]).toUpper() == n) {
            destSet(j, QString::fromLatin1(LookupSourceNames[size_t(i)]));
            return GetDataConnectionByNumber ? GetDataConnectionByNumber(i) : nullptr;
        }
    CutToken(n, QString(), QStringLiteral("_"));
    bool ok = false;
    const int number = n.toInt(&ok);
    if (!ok || !GetDataConnectionByNumber)
        return nullptr;
    return GetDataConnectionByNumber(number);
}

bool TDesignTool::SetUsedField(TVexlDataSource *X, const QString &Datafield)
{
    if (!X || Datafield.isEmpty())
        return false;
    TVexlDataSet *dict = dictionary();
    if (!locateDictField(dict, markingMaster(X), Datafield))
        return false;
    markUsed(dict);
    ZECIMALE = dict->Fields(DictDecimals)->AsInteger();
    return dict->Fields(DictReadOnlyB)->AsInteger() == 1 || dict->Fields(DictReadOnlyA)->AsInteger() == 1;
}

void TDesignTool::SetUsedGridFields(TVexlDataSource *X)
{
    TVexlDataSet *ds = X ? X->DataSet() : nullptr;
    TVexlDataSet *dict = dictionary();
    if (!ds || !dict)
        return;
    const QString master = markingMaster(X);
    for (int i = 2; i < ds->FieldCount(); ++i) {
        const QString name = ds->Fields(i)->FieldName();
        if (!name.isEmpty() && locateDictField(dict, master, name))
            markUsed(dict);
    }
}

TDesignFieldGroup DesignFieldGroupOf(TFieldType type)
{
    switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
        return TDesignFieldGroup::Integer;
    case TFieldType::Float:
    case TFieldType::Decimal:
        return TDesignFieldGroup::Number;
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return TDesignFieldGroup::Date;
    default:
        return TDesignFieldGroup::Other;
    }
}

void SetDesignFieldFormat(TVexlField *field, int decimals)
{
    switch (DesignFieldGroupOf(field->DataType())) {
    case TDesignFieldGroup::Integer:
        field->DisplayFormat = QStringLiteral("###0");
        break;
    case TDesignFieldGroup::Number:
        field->DisplayFormat = QStringLiteral("#,##0");
        if (decimals > 0)
            field->DisplayFormat += QLatin1Char('.') + QString(decimals, QLatin1Char('#'));
        break;
    case TDesignFieldGroup::Date:
        field->EditMask = QStringLiteral("99.99.9999");
        break;
    case TDesignFieldGroup::Other:
        break;
    }
}

namespace {
TVexlField *boundField(TVexlDataSource *DS, const QString &Fld)
{
    return DS && DS->DataSet() && !Fld.isEmpty() ? DS->DataSet()->FindField(Fld) : nullptr;
}
} // namespace

void TDesignTool::SetDisplayFormat(TVexlDataSource *DS, const QString &Fld, int decimals)
{
    if (TVexlField *field = boundField(DS, Fld)) {
        try {
            SetDesignFieldFormat(field, decimals);
        } catch (...) {
            // a format the field refuses leaves it as it was
        }
    }
}

void TDesignTool::ClearEditMask(TVexlDataSource *DS, const QString &Fld)
{
    TVexlField *field = boundField(DS, Fld);
    if (!field)
        return;
    try {
        const TDesignFieldGroup group = DesignFieldGroupOf(field->DataType());
        if (group == TDesignFieldGroup::Integer || group == TDesignFieldGroup::Number)
            field->DisplayFormat.clear();
        else if (group == TDesignFieldGroup::Date)
            field->EditMask.clear();
    } catch (...) {
    }
}

int TDesignTool::GetFieldValPredef(const QString &fieldName)
{
    TVexlDataSet *dict = dictionary();
    if (fieldName.isEmpty() || !dict || dict->FieldCount() <= DictHasValues)
        return 0;
    TVexlField *name = dict->FindField(QStringLiteral("NUMECAMP"));
    if (!name)
        return 0;
    if (dict->IsEmpty() || name->AsString() != fieldName.toUpper())
        if (!dict->Locate(QStringLiteral("NumeCamp"), fieldName, loCaseInsensitive))
            return 0;
    return dict->Fields(DictHasValues)->AsInteger();
}

TFieldPredefinedValues GetFieldPredefinedValues(TVexlDataSource *DS, const QString &fieldName)
{
    TFieldPredefinedValues r;
    TVexlDataSet *dict = dictionary();
    if (!dict)
        return r;
    const QString previous = dict->IndexName();
    const bool switched = dict->FindIndexDef(QStringLiteral("TBL_FLD")) >= 0 &&
                          previous.compare(QLatin1String("TBL_FLD"), Qt::CaseInsensitive) != 0;
    if (switched)
        dict->SetIndexName(QStringLiteral("TBL_FLD"));
    const QString master = masterOf(DS);
    if (master.isEmpty())
        return r; // the dictionary stays on TBL_FLD
    TVexlDataSet *lists = GetFieldValueLists ? GetFieldValueLists() : nullptr;
    if (locateDictField(dict, master, fieldName) && dict->Fields(DictHasValues)->AsInteger() > 0 && lists &&
        lists->Active()) {
        // The rows of (master table, field) by the lists' own order keys, in the order they were written.
        const QStringList keys = currentOrderFields(lists);
        TVexlField *value = lists->FindField(QStringLiteral("Valoare"));
        QStringList lines;
        if (keys.size() >= 2 && value) {
            const int km = lists->FieldIndex(keys[0].trimmed()), kf = lists->FieldIndex(keys[1].trimmed());
            std::unique_ptr<TVexlDataSet> all(lists->CloneCursor());
            for (int rec = 1; km >= 0 && kf >= 0 && rec <= all->RecordCount(); ++rec)
                if (all->ValueAt(rec, km).toString().compare(master, Qt::CaseInsensitive) == 0 &&
                    all->ValueAt(rec, kf).toString().compare(fieldName, Qt::CaseInsensitive) == 0)
                    lines << all->ValueAt(rec, value->Index()).toString();
        }
        if (!lines.isEmpty()) {
            r.TranslateValue = dict->Fields(DictShownAsStored)->AsString() != QLatin1String("N");
            if (r.TranslateValue && !lines.join(QLatin1Char('\n')).contains(QLatin1String("==")))
                r.TranslateValue = false;
            QStringList kept;
            for (const QString &line : lines) {
                if (line == QLatin1String("READONLY=TRUE"))
                    r.ReadOnly = 1;
                else if (line == QLatin1String("READONLY=FALSE"))
                    r.ReadOnly = 0;
                else
                    kept << line;
            }
            if (r.ReadOnly == -1)
                r.ReadOnly = GetDesignAccessMode() == 2 ? 0 : 1;
            if (r.TranslateValue)
                r.ReadOnly = 1;
            r.Lines = kept;
            r.Text = kept.join(QStringLiteral("\r\n"));
        }
    }
    if (switched)
        dict->SetIndexName(previous);
    return r;
}

void SetDesignLookupHandlers(TVexlDBLookup *lookup)
{
    if (!lookup || !lookup->GetLookupSource())
        return;
    const auto click = [lookup] {
        if (DesignLookupClickHandler)
            lookup->OnClick = [lookup] { DesignLookupClickHandler(lookup); };
    };
    const int tag = WidgetTag(lookup->GetLookupSource());
    if (tag >= 101 && tag <= 999) {
        click();
        return;
    }
    const QString field = lookup->GetLookupField().toUpper();
    if (field == QLatin1String("CODPERS") || field == QLatin1String("CODAGENDA")) {
        click();
    } else if (field == QLatin1String("CODPART")) {
        click();
        if (DesignLookupComebackHandler)
            lookup->OnComeback = [lookup] { DesignLookupComebackHandler(lookup); };
    }
}

QString MapLookupDisplayFields(const QString &lookupField, const QString &displayFields)
{
    if (lookupField.toUpper() == QLatin1String("CODAGENDA"))
        return displayFields;
    QString s = displayFields.toUpper();
    s.replace(QLatin1String("LOCALITATE"), QLatin1String("IDSEDIU"));
    s.replace(QLatin1String("ADRESA"), QLatin1String("OBS"));
    s.replace(QLatin1String("DENSEDIU"), QLatin1String("OBS"));
    return s;
}

std::optional<QString> DocTypeMasterTable(int docType)
{
    TVexlDataSet *types = GetDocTypeDictionary ? GetDocTypeDictionary(false) : nullptr;
    if (!types || !types->Active() || types->FieldCount() == 0)
        return std::nullopt;
    // The key is the type number: the field of the data set's order, else its first field.
    QString key = currentOrderFields(types).value(0);
    if (key.isEmpty() || !types->FindField(key))
        key = types->Fields(0)->FieldName();
    TVexlField *table = types->FindField(QStringLiteral("TBLMASTER"));
    if (!table || !types->Locate(key, docType))
        return std::nullopt;
    return table->AsString();
}

QString DocKindViewName(int tag)
{
    if (tag <= DocTemplateTagBase)
        return {};
    if (tag > 300) {
        if (tag == 503)
            return QStringLiteral("Certif");
        if (tag == 998)
            return QStringLiteral("Inventar");
        return {};
    }
    switch (tag - DocTemplateTagBase) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9:
        return QStringLiteral("Intrari");
    case 8: case 18: case 43: case 44: case 53:
        return QStringLiteral("Comanda");
    case 10: case 27:
        return QStringLiteral("Contract");
    case 12: case 13:
        return QStringLiteral("Transf");
    case 14: case 15: case 16: case 19: case 20: case 21: case 23: case 24: case 26:
        return QStringLiteral("Iesiri");
    case 28:
        return QStringLiteral("Compens");
    case 29: case 30: case 31:
        return QStringLiteral("Trezor");
    case 35:
        return QStringLiteral("NC");
    case 36:
        return QStringLiteral("mifix");
    case 82:
        return QStringLiteral("Oportunitati");
    case 89:
        return QStringLiteral("FAZ");
    default:
        return {};
    }
}
