#include "DataSources.h"

#include "DbUtils.h"
#include "DocValidation.h"
#include "LocalSql.h"
#include "MessageDialog.h"
#include "Trace.h"
#include "NamedProperty.h"
#include "VexlDBMasterTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"
#include "VexlDBTable.h"

#include <memory>

namespace {
// Where the rules read the field dictionary: master table and field name from the "TBL_FLD" index
// (the current one), the document type from the "TipMasterFld" index, else its 4th field.
constexpr int DictCopyField = 21;  // 1 = copy this field to the destination
constexpr int DictSqlOnChange = 24; // the SQL on change
struct DictKeys {
    int master = -1, field = -1, type = 3;
    bool valid() const { return master >= 0 && field >= 0; }
};

QStringList namedIndexFields(const TVexlDataSet *ds, const char *name)
{
    const int i = ds->FindIndexDef(QLatin1String(name));
    return i < 0 ? QStringList() : ds->IndexDefs[i].Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

DictKeys dictKeys(const TVexlDataSet *dict)
{
    DictKeys k;
    QStringList tblFld = namedIndexFields(dict, "TBL_FLD");
    if (tblFld.size() < 2)
        tblFld = CurrentIndexFields(dict);
    if (tblFld.size() >= 2) {
        k.master = dict->FieldIndex(tblFld[0].trimmed());
        k.field = dict->FieldIndex(tblFld[1].trimmed());
    }
    const QStringList tip = namedIndexFields(dict, "TipMasterFld");
    if (!tip.isEmpty() && dict->FieldIndex(tip[0].trimmed()) >= 0)
        k.type = dict->FieldIndex(tip[0].trimmed());
    return k;
}

bool sameText(const QVariant &v, const QString &s)
{
    return v.toString().trimmed().compare(s, Qt::CaseInsensitive) == 0;
}

// Rows of the dictionary (all of them, whatever the host filters) that match; -1 = any.
QVector<int> dictRows(TVexlDataSet *dict, const DictKeys &k, const QString &master, const QString &field = QString(),
                      int type = -1)
{
    QVector<int> rows;
    if (!dict || !dict->Active() || !k.valid())
        return rows;
    std::unique_ptr<TVexlDataSet> all(dict->CloneCursor());
    for (int r = 1; r <= all->RecordCount(); ++r) {
        if (!sameText(all->ValueAt(r, k.master), master))
            continue;
        if (!field.isEmpty() && !sameText(all->ValueAt(r, k.field), field))
            continue;
        if (type >= 0 && all->ValueAt(r, k.type).toInt() != type)
            continue;
        rows << all->RowIdAt(r);
    }
    return rows;
}

QVariant dictValue(TVexlDataSet *dict, int rowId, int column)
{
    if (column >= dict->FieldCount() || dict->Store()->isDeleted(rowId))
        return {};
    return dict->Store()->value(rowId, column);
}

// Some document types share the rules of another.
int FoldDocType(int type)
{
    switch (type) {
    case 20: case 26: return 19;
    case 34: return 27;
    case 25: return 10;
    case 98: case 65: return 17;
    case 78: case 86: return 77;
    case 29: case 30: case 31: case 33: return 104;
    default: return type;
    }
}

// Copies every field of the first row of a result by name into the record; a field that cannot
// take its value is skipped.
void copyFirstRow(TVexlDataSet *result, TVexlDataSet *into)
{
    if (!result->Active() || result->IsEmpty())
        return;
    result->First();
    for (int i = 0; i < result->FieldCount(); ++i) {
        TVexlField *to = into->FindField(result->Fields(i)->FieldName());
        if (!to)
            continue;
        try {
            to->SetValue(result->Fields(i)->Value());
        } catch (const VexlException &) {
        }
    }
}
} // namespace

void TVexlDBRecordDataLink::ActiveChanged()
{
    if (DataSet() && DataSet()->State() != TDataSetState::dsInactive)
        Owner->RecordChangedStep();
}

void TVexlDBRecordDataLink::DataSetChanged()
{
    if (DataSet() && DataSet()->State() != TDataSetState::dsInactive)
        Owner->RecordChangedStep();
}

void TVexlDBRecordDataLink::RecordChanged(TVexlField *field)
{
    if (!field && DataSet() && DataSet()->State() != TDataSetState::dsInactive)
        Owner->RecordChangedStep();
}

TVexlDBDataSource::TVexlDBDataSource(QObject *owner) : TVexlDataSource(owner), m_link(this)
{
    m_link.SetDataSource(this);
    connect(this, &TVexlDataSource::StateChange, this, [this] {
        if (!ShutdownUnderWay && OnStateChange)
            OnStateChange(this);
    });
    connect(this, &TVexlDataSource::UpdateDataRequested, this, [this] {
        if (!ShutdownUnderWay && OnUpdateData)
            OnUpdateData(this);
    });
    connect(this, &TVexlDataSource::DataChange, this, [this](TVexlField *field) {
        if (ShutdownUnderWay || LocalSkipDataChange)
            return;
        if (OnDataChange)
            OnDataChange(this, field);
        if (field && !GetNumeTablaMaster().isEmpty()) {
            TraceLine(field->FieldName() + QStringLiteral(" In"));
            dataChangeRules(field);
        }
    });
}

TVexlDBDataSource::~TVexlDBDataSource()
{
    // The base unbinds the data set after this part's handlers are gone: its signals must not reach them.
    disconnect(this, nullptr, this, nullptr);
    m_link.SetDataSource(nullptr);
}

void TVexlDBDataSource::RecordChangedStep()
{
    if (!OnRecordChanged)
        return;
    if (auto *detail = qobject_cast<TVexlDBDetailTable *>(DataSet()))
        if (detail->MasterTable() && detail->MasterTable()->inNetRefresh)
            return;
    try {
        OnRecordChanged(this);
        if (m_sincWithExt && m_destTbl && m_destTbl->Active() && DataSet()->FieldCount() > 0) {
            TVexlField *key = CampCodTablaMaster.isEmpty() ? DataSet()->Fields(0) : DataSet()->FindField(CampCodTablaMaster);
            if (key)
                m_destTbl->Locate(key->FieldName(), key->AsLargeInt());
        }
    } catch (const VexlException &) {
        // a listener's failure does not stop the scroll
    }
}

void TVexlDBDataSource::dataChangeRules(TVexlField *field)
{
    if (!m_toBeUpdated && !m_sqlOnChange)
        return;
    TVexlDataSet *dict = CurrentFieldDictionary();
    if (!dict)
        return;
    const QString fieldName = field->FieldName().toUpper();
    try {
        if (m_toBeUpdated) {
            const DictKeys k = dictKeys(dict);
            for (int row : dictRows(dict, k, GetNumeTablaMaster(), fieldName, TipDocDS))
                if (dictValue(dict, row, DictCopyField).toInt() == 1 && m_destTbl) {
                    TVexlField *to = m_destTbl->FindField(field->FieldName());
                    if (!to)
                        break;
                    EnsureEditState(m_destTbl);
                    to->SetValue(field->Value());
                    PostIfEditing(m_destTbl);
                    break;
                }
        } else {
            runSqlOnChange(field);
        }
    } catch (const VexlException &) {
        // a broken rule leaves the record as it was
    }
    TraceLine(field->FieldName() + QStringLiteral(" out"));
}

void TVexlDBDataSource::runSqlOnChange(TVexlField *field)
{
    TVexlDataSet *dict = CurrentFieldDictionary();
    const QVector<int> rows = dictRows(dict, dictKeys(dict), GetNumeTablaMaster(), field->FieldName().toUpper());
    if (rows.isEmpty())
        return;
    QString sql = dictValue(dict, rows.first(), DictSqlOnChange).toString().trimmed();
    if (sql.isEmpty())
        return;
    // The key is an integer formatted here, so it cannot change what the statement does.
    sql.replace(QLatin1String("<FIELD>"), QString::number(field->AsLargeInt()), Qt::CaseInsensitive);
    TVexlDataSet *record = DataSet();
    LocalSkipDataChange = true;
    struct Restore {
        bool &flag;
        ~Restore() { flag = false; }
    } restore{LocalSkipDataChange};
    if (!sql.contains(QLatin1String("<SQLITE>"), Qt::CaseInsensitive)) {
        TVexlDBSQLTable q;
        q.SetConnection(MainConnection);
        q.SetSQL(sql);
        q.Open();
        copyFirstRow(&q, record);
        return;
    }
    sql.remove(QLatin1String("<SQLITE>"), Qt::CaseInsensitive);
    TVexlDBMasterTable *master = qobject_cast<TVexlDBMasterTable *>(record);
    if (!master)
        if (auto *detail = qobject_cast<TVexlDBDetailTable *>(record))
            master = detail->MasterTable();
    if (!master)
        return;
    TLocalSQLMod *local = master->LocalSQLMod();
    local->RunSql(sql, false);
    copyFirstRow(&local->Query, record);
}

void TVexlDBDataSource::SetActiv_SQLonChange(bool how, const QString &aNumeTablaMaster)
{
    m_sqlOnChange = false;
    if (!how || !qobject_cast<TVexlDBTable *>(DataSet()))
        return;
    if (!aNumeTablaMaster.isEmpty())
        m_numeTablaMaster = aNumeTablaMaster.toUpper();
    const QString master = GetNumeTablaMaster();
    if (master.isEmpty())
        return;
    try {
        TVexlDataSet *dict = CurrentFieldDictionary();
        for (int row : dictRows(dict, dictKeys(dict), master))
            if (!dictValue(dict, row, DictSqlOnChange).toString().trimmed().isEmpty()) {
                m_sqlOnChange = true;
                return;
            }
    } catch (const VexlException &) {
    }
}

void TVexlDBDataSource::SetActiv_ToBeUPDATED(bool how, int aTipDoc, TVexlDataSet *aDestTbl, bool aSincron,
                                             const QString &aNumeTablaMaster)
{
    CampCodTablaMaster.clear();
    m_destTbl = aDestTbl;
    m_sincWithExt = aSincron;
    m_toBeUpdated = false;
    if (aSincron)
        if (auto *detail = qobject_cast<TVexlDBDetailTable *>(DataSet()))
            if (detail->MasterTable())
                detail->MasterTable()->MainDetail = detail;
    auto *table = qobject_cast<TVexlDBTable *>(DataSet());
    if (!how || !aDestTbl || !table)
        return;
    if (!aNumeTablaMaster.isEmpty()) {
        m_numeTablaMaster = aNumeTablaMaster.toUpper();
        CampCodTablaMaster = QStringLiteral("Cod") + aNumeTablaMaster;
    }
    const QString master = GetNumeTablaMaster();
    if (master.isEmpty())
        return;
    try {
        TVexlDataSet *dict = CurrentFieldDictionary();
        if (!dict)
            return;
        const DictKeys k = dictKeys(dict);
        int type = aTipDoc;
        if (type == 0) {
            const QVector<int> rows = dictRows(dict, k, master);
            if (!rows.isEmpty())
                type = dictValue(dict, rows.first(), 3).toInt();
        }
        type = FoldDocType(type);
        if (type == 0)
            return;
        table->TipDocTbl = type;
        TipDocDS = type;
        m_toBeUpdated = !dictRows(dict, k, master, QString(), type).isEmpty();
    } catch (const VexlException &) {
    }
}

QString TVexlDBDataSource::GetNumeTablaMaster()
{
    if (!m_numeTablaMaster.isEmpty() || !DataSet())
        return m_numeTablaMaster;
    const auto *table = dynamic_cast<const TVexlDBTable *>(DataSet());
    if (!table)
        return {};
    QString name = table->TableName().toUpper();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    m_numeTablaMaster = name.startsWith(QLatin1String("TMP_")) ? name.mid(4) : QString();
    return m_numeTablaMaster;
}

void TVexlDBButtonStateDataLink::ActiveChanged()
{
    if (!m_control)
        return;
    TVexlDataSet *ds = DataSet();
    if (!ds) {
        SetNamedProperty(m_control, "enabled", false);
        return;
    }
    if (!ds->Active())
        return;
    const bool editing = ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert;
    SetNamedProperty(m_control, "enabled", m_inverted ? !editing : editing);
}

void TVexlDBGridStateDataLink::ActiveChanged()
{
    if (!m_grid)
        return;
    const bool active = DataSet() && DataSet()->Active();
    SetNamedProperty(m_grid, "enabled", active);
    if (active && m_apply)
        m_apply(false);
}

void TVexlDBGridStateDataLink::EditingChanged()
{
    if (!m_grid || !DataSet() || !m_apply)
        return;
    const TDataSetState s = DataSet()->State();
    try {
        m_apply(s == TDataSetState::dsEdit || s == TDataSetState::dsInsert);
    } catch (...) {
    }
}
