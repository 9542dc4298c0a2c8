#include "DbUtils.h"
#include "DataSources.h"

#include "Globals.h"
#include "ProcAnaliza.h"
#include "ProgramFolder.h"
#include "VexlDBMasterTable.h"
#include "VexlDBSQLTable.h"
#include "VexlDBSearchTable.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QFileInfo>

#include <cmath>
#include <memory>

bool MultiConnectionMode = false;
bool EditRightsEnabled = false;
bool SearchTableOpened = false;
TVexlSQLConnection *ConfigConnection = nullptr;
std::function<void(TVexlField *, QObject *, const QString &)> EditRefusedHook;

const std::array<const char *, 16> LookupSourceNames = {
    "", "DcNArtObj", "DcPart", "DcPers", "DcContractF", "DcAgenda", "DcParcAuto", "DcGest", "DcLocalit",
    "DcJudete", "DcTari", "DcMonede", "DcUtilaje", "DcAgent", "DcSedii", "DcSubunit"};
const std::array<const char *, 16> LookupCodeFields = {
    "", "CodObiect", "CodPart", "CodPers", "CodContract", "CodAgenda", "CodNParcAut", "CodGest", "CodLocalit",
    "CodJudet", "CodTara", "CodMoneda", "CodUtilaj", "CodPers", "CodAgenda", "CodSubunit"};
const std::array<const char *, 16> LookupDisplayFields = {
    "", "DenObiect", "Den_Part", "Nume;Prenume", "NrDoc;Datadoc", "DenSediu;IDSediu", "NrInreg", "Den_Gest",
    "Den_Localit", "Den_Judet", "Den_Tara", "Simbol", "NrInventar", "Nume;Prenume", "DenSediu;IDSediu", "Den_Subunit"};

std::function<TVexlDataSet *(bool)> GetFieldDictionary;
std::function<TVexlDataSet *()> GetFieldValueLists;
std::function<TVexlDataSet *(bool)> GetDocTypeDictionary;
std::function<int()> GetDesignAccessModeHook;
std::function<TVexlDBDataConnection *(int)> GetDataConnectionByNumber;
std::function<void(QObject *)> AddExtensionHandler;
std::function<void(QObject *)> PrepareGridHandler;
std::function<void(TVexlDataSource *, QObject *)> ColumnCreatedHandler;

int GetDesignAccessMode()
{
    return GetDesignAccessModeHook ? GetDesignAccessModeHook() : 0;
}
void CallAddExtensionHandler(QObject *sender)
{
    if (AddExtensionHandler)
        AddExtensionHandler(sender);
}
void CallPrepareGridHandler(QObject *grid)
{
    if (PrepareGridHandler)
        PrepareGridHandler(grid);
}
void CallColumnCreatedHandler(TVexlDataSource *source, QObject *column)
{
    if (ColumnCreatedHandler)
        ColumnCreatedHandler(source, column);
}

// ---------------------------------------------------------------- server procedures

namespace {
TVexlSQLConnection *orMain(TVexlSQLConnection *c)
{
    if (c)
        return c;
    if (!MainConnection)
        throw VexlException(QStringLiteral("Nu exista o conexiune la baza de date"));
    return MainConnection;
}

bool uploadRunning = false;
} // namespace

void SetDocumentRecId(TVexlSQLConnection *connection, qint64 recId)
{
    TVexlDBStoredProc p;
    p.SetSqlConnection(orMain(connection));
    p.SetProcName(QStringLiteral("PKG_GLOBALS.SET_RECID_DOC_LISTARE"));
    if (p.Params.Count() > 0)
        p.Params[p.Params[0].ParamType == TParamType::ptResult && p.Params.Count() > 1 ? 1 : 0].Value = QString::number(recId);
    p.ExecProc();
}

qint64 NextSequenceValue(TVexlSQLConnection *connection, const QString &sequenceName, const QString &schemaName)
{
    try {
        TVexlSQLConnection *c = orMain(connection);
        TVexlDBStoredProc p;
        p.SetSqlConnection(c);
        p.SetProcName(c->IsPostgres() ? QStringLiteral("VADUVIDUR.PKG_LIST_UTILS_GET_SEQ_NEXTVAL")
                                      : QStringLiteral("VADUVIDUR.PKG_LIST_UTILS.GET_SEQ_NEXTVAL"));
        if (p.Params.Count() < 3)
            return 0;
        p.Params[1].Value = schemaName;
        p.Params[2].Value = sequenceName;
        p.ExecProc();
        return qint64(std::llround(p.Params[0].Value.toDouble()));
    } catch (const VexlException &) {
        return 0;
    }
}

void StoreConfigFileOnServer(const QString &fileName, int kind, int module, TVexlSQLConnection *connection)
{
    QString path;
    QString storedName = fileName;
    switch (kind) {
    case 0: path = ConfigFolder + fileName; break;
    case 1: path = ExeDirFile(fileName); break;
    case 2:
        path = fileName;
        storedName = QFileInfo(fileName).fileName();
        break;
    default: break;
    }
    TVexlSQLConnection *c = connection ? connection : ConfigConnection;
    if (!c || uploadRunning || (kind != 3 && !QFile::exists(path)))
        return;
    uploadRunning = true;
    try {
        if (kind == 3) {
            TVexlDBStoredProc all;
            all.SetSqlConnection(c);
            all.SetProcName(QStringLiteral("VADUVIDUR.PKG_USERFIRME.SET_CFG_USER_ALL"));
            if (all.Params.Count() > 0)
                all.Params[all.Params.Count() - 1].Value = 10;
            all.ExecProc();
        } else {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw VexlException(f.errorString());
            const QByteArray bytes = f.readAll();
            const qint64 code = NextSequenceValue(c, QStringLiteral("SEQ_VXLCFG_CODCFG"), QStringLiteral("VADUVIDUR"));
            TVexlDBSQLTable t;
            t.SetConnection(c);
            t.SetSQL(QStringLiteral("SELECT * FROM VADUVIDUR.VXLCFG WHERE CodCfg = :CODCFG"));
            t.ParamByName(QStringLiteral("CODCFG")).Value = code;
            t.UpdateTableName = QStringLiteral("VADUVIDUR.VXLCFG");
            t.KeyFields = QStringLiteral("CodCfg");
            t.Open();
            while (!t.IsEmpty())
                t.Delete();
            t.Append();
            t.FieldByName(QStringLiteral("CodCfg"))->SetValue(code);
            t.FieldByName(QStringLiteral("Modul"))->SetValue(module);
            t.FieldByName(QStringLiteral("Tip"))->SetValue(kind);
            t.FieldByName(QStringLiteral("FName"))->SetValue(storedName);
            t.FieldByName(QStringLiteral("DOC"))->SetValue(bytes);
            t.Post();
            t.ApplyUpdates(-1);
            TVexlDBStoredProc user;
            user.SetSqlConnection(c);
            user.SetProcName(QStringLiteral("VADUVIDUR.PKG_USERFIRME.SET_CFG_USER"));
            int first = user.Params.Count() > 0 && user.Params[0].ParamType == TParamType::ptResult ? 1 : 0;
            if (user.Params.Count() >= first + 2) {
                user.Params[first].Value = CurrentUserCode;
                user.Params[first + 1].Value = code;
            }
            user.ExecProc();
        }
    } catch (const VexlException &) {
        // publishing a layout is a courtesy to other users: the local file stays as it is
    }
    uploadRunning = false;
}

// ---------------------------------------------------------------- pick lists

QString PickListText(const QString &line)
{
    const int p = line.indexOf(QLatin1String("=="));
    return (p < 0 ? line : line.mid(p + 2)).trimmed();
}

QString PickListCode(const QString &line)
{
    const int p = line.indexOf(QLatin1String("=="));
    return (p < 0 ? line : line.left(p)).trimmed();
}

void SplitText(const QString &text, const QString &delimiter, QStringList &list)
{
    int from = 0;
    for (;;) {
        const int p = text.indexOf(delimiter, from);
        if (p < 0)
            break;
        list << text.mid(from, p - from);
        from = p + int(delimiter.size());
    }
    if (from < text.size())
        list << text.mid(from);
}

int IndexOfPickListCode(const QString &code, const QStringList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].trimmed().startsWith(code + QStringLiteral("==")))
            return i;
    return -1;
}

int IndexOfPickListText(const QString &value, const QStringList &list)
{
    const QString v = value.trimmed();
    for (int i = 0; i < list.size(); ++i) {
        QStringList parts;
        SplitText(list[i].trimmed(), QStringLiteral("=="), parts);
        const QString text = parts.size() == 2 ? parts[1] : parts.value(0);
        if (text.trimmed() == v)
            return i;
    }
    return -1;
}

int FieldToPickListText(TVexlField *field, QString &text, const QStringList &list)
{
    if (!field) {
        text = QStringLiteral("?!");
        return 0;
    }
    if (field->IsNull()) {
        text = QStringLiteral(" ");
        return 0;
    }
    switch (field->DataType()) {
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        text.clear();
        return 0;
    case TFieldType::Boolean: {
        const int i = field->AsBoolean() ? 1 : 0;
        text = list.value(i);
        return i;
    }
    default: break;
    }
    const bool isText = field->DataType() == TFieldType::String || field->DataType() == TFieldType::Memo;
    const QString code = field->AsString().trimmed();
    const int byCode = IndexOfPickListCode(code, list);
    if (byCode >= 0) {
        text = PickListText(list[byCode]);
        return byCode;
    }
    bool ok = false;
    const int pos = int(code.toDouble(&ok)) - 1;
    if (ok && pos >= 0 && pos < list.size()) {
        text = list[pos];
        return pos;
    }
    text.clear();
    if (!isText)
        for (const QString &l : list)
            if (l.startsWith(QLatin1String("!=")))
                text = l.mid(2);
    return ok ? pos : 0;
}

void PickListTextToField(TVexlField *field, const QString &text, const QVariant &value, const QStringList &list)
{
    const int i = IndexOfPickListText(text, list);
    switch (field->DataType()) {
    case TFieldType::String:
    case TFieldType::Memo: field->SetValue(i >= 0 ? PickListCode(list[i]) : value.toString()); break;
    case TFieldType::Boolean: field->SetValue(value.toBool()); break;
    default:
        if (i >= 0) {
            if (list[i].contains(QLatin1String("=="))) {
                bool ok = false;
                const qlonglong code = PickListCode(list[i]).toLongLong(&ok);
                field->SetValue(ok ? code : 0);
            } else {
                field->SetValue(i + 1);
            }
        } else {
            field->SetValue(value.toLongLong());
        }
        break;
    }
}

// ---------------------------------------------------------------- data sets

bool EnsureFieldIndex(TVexlDataSet *dataSet, const QString &fieldName, bool create, bool descending)
{
    if (!dataSet)
        return false;
    const QString name = fieldName + (descending ? QStringLiteral("__IdxD") : QStringLiteral("__IdxA"));
    if (dataSet->FindIndexDef(name) >= 0)
        return true;
    if (!create || (dataSet->Active() && !dataSet->FindField(fieldName)))
        return false;
    dataSet->IndexDefs.append({name, fieldName, descending});
    return true;
}

void SortDataSetByField(TVexlDataSet *dataSet, const QString &fieldName, bool descending)
{
    // A search table keeps the order its statement gave: its own field index does nothing.
    if (auto *search = qobject_cast<TVexlDBSearchTable *>(dataSet)) {
        search->SwitchToFieldIndex();
        return;
    }
    if (!dataSet || !dataSet->FindField(fieldName))
        return;
    const bool hadIndex = !dataSet->IndexName().isEmpty() || !dataSet->IndexFieldNames().isEmpty();
    if (!EnsureFieldIndex(dataSet, fieldName, true, descending))
        return;
    dataSet->SetIndexName(fieldName + (descending ? QStringLiteral("__IdxD") : QStringLiteral("__IdxA")));
    if (dataSet->Active() && !hadIndex)
        dataSet->First();
}

void FindNearestText(TVexlDataSet *dataSet, const QString &text)
{
    if (auto *search = qobject_cast<TVexlDBSearchTable *>(dataSet)) {
        search->FindNearestKey();
        return;
    }
    try {
        if (dataSet && dataSet->Active())
            dataSet->FindNearest(text);
    } catch (const VexlException &) {
    }
}

void PostIfEditing(TVexlDataSet *dataSet)
{
    if (dataSet && (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert))
        dataSet->Post();
}

void EnsureEditState(TVexlDataSet *dataSet)
{
    if (dataSet && dataSet->State() != TDataSetState::dsEdit && dataSet->State() != TDataSetState::dsInsert)
        dataSet->Edit();
}

void ReopenKeepRecNo(TVexlDataSet *dataSet)
{
    if (!dataSet)
        return;
    const int recNo = dataSet->Active() ? dataSet->RecNo() : 0;
    dataSet->Close();
    dataSet->Open();
    if (recNo > 0 && recNo <= dataSet->RecordCount())
        dataSet->SetRecNo(recNo);
}

bool TryEditField(TVexlField *field, QObject *control)
{
    if (!field)
        return false;
    try {
        EnsureEditState(field->DataSet());
        return true;
    } catch (const VexlException &e) {
        if (EditRefusedHook)
            EditRefusedHook(field, control, e.message());
        return false;
    }
}

bool TryEditFieldLink(const TVexlDataLink &link, TVexlField *field, QObject *control)
{
    TVexlDataSet *dataSet = field ? field->DataSet() : nullptr;
    if (!dataSet)
        return false;
    const bool editing = dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert;
    auto *source = qobject_cast<TVexlDBDataSource *>(link.DataSource());
    if (!editing && !qobject_cast<TVexlDBDetailTable *>(dataSet) && source && !source->AutoEdit) {
        // The form edits its record by its own command; the bubble points there.
        if (EditRefusedHook)
            EditRefusedHook(field, control, QString());
        return false;
    }
    return editing || TryEditField(field, control);
}

void NormalizeFieldEditText(TVexlField *field, QString &text)
{
    if (!field)
        return;
    switch (field->DataType()) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::Decimal: {
        text.remove(FormatSettings.ThousandSeparator);
        const int prec = field->Precision(), scale = field->Scale();
        if (field->DataType() == TFieldType::Decimal && prec > 0 && scale < prec) {
            const int sep = text.indexOf(FormatSettings.DecimalSeparator);
            const QString intPart = sep < 0 ? text : text.left(sep);
            if (text.size() > prec || intPart.size() > prec - scale) {
                text.clear();
                throw VexlException(QStringLiteral("Valoarea depaseste precizia coloanei"));
            }
        }
        break;
    }
    case TFieldType::Date:
    case TFieldType::DateTime: {
        const QString sep = field->EditMask.size() > 2 ? QString(field->EditMask[2]) : QString();
        const QString empty = QStringLiteral("  ") + sep + QStringLiteral("  ") + sep + QStringLiteral("    ");
        if (text == empty)
            text.clear();
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- names and the server text cache

QString ApplyOwnerPrefix(QString owner, const QString &name)
{
    if (!owner.contains(QLatin1Char('.')))
        owner += QLatin1Char('.');
    if (name.contains(QLatin1Char('.'))) {
        QString n = name;
        n.replace(QStringLiteral("<owner>"), owner, Qt::CaseInsensitive);
        n.replace(QStringLiteral("<admin>"), QStringLiteral("VADUVIDUR"), Qt::CaseInsensitive);
        return n;
    }
    return owner + name;
}

namespace {
using TextCache = QHash<QString, QHash<qint64, QHash<QString, QString>>>;
TextCache &textCache()
{
    static TextCache cache;
    return cache;
}
} // namespace

void GetTextFromServer(QString table, QString keyField, QString display, QString &text, bool upperCaseNames,
                       const QString &separator, qint64 key)
{
    const QString timing = QStringLiteral("GetTextFromServer");
    StartProcTiming(ProcProfiler, timing);
    const auto stopTiming = qScopeGuard([&timing] { StopProcTiming(ProcProfiler, timing); });
    if (upperCaseNames) {
        table = table.toUpper();
        keyField = keyField.toUpper();
        display = display.toUpper();
    }
    QHash<QString, QString> &level = textCache()[table][key];
    const auto hit = level.constFind(display);
    if (hit != level.constEnd()) {
        text = hit.value();
        return;
    }
    try {
        QString expr = display;
        expr.replace(QLatin1Char(';'), separator == QLatin1String("#") ? QStringLiteral(" || Chr(13) || ") : QStringLiteral(" ||';'|| "));
        TVexlDBStoredProc p;
        p.SetSqlConnection(orMain(nullptr));
        p.SetProcName(QStringLiteral("PKG_DECODE.DODECODE"));
        if (p.Params.Count() < 5)
            throw VexlException(QStringLiteral("DODECODE"));
        p.Params[1].Value = table;
        p.Params[2].Value = keyField;
        p.Params[3].Value = expr;
        p.Params[4].Value = QString::number(key);
        p.ExecProc();
        QString result = p.Params[0].Value.toString();
        if (MainConnection->IsPostgres() && expr.toUpper() == QLatin1String("VERSIUNE")) {
            while (result.endsWith(QLatin1Char('0')))
                result.chop(1);
            result.replace(QLatin1Char('.'), QLatin1Char(','));
        }
        // An empty text is a key the server does not know (yet): it is asked again next time.
        if (!result.isEmpty())
            level.insert(display, result);
        text = result;
    } catch (const VexlException &) {
        text.clear();
    }
}

void ClearServerTextCacheFor(const QString &table, qint64 key)
{
    auto t = textCache().find(table.toUpper());
    if (t != textCache().end())
        t->remove(key);
}

void FreeServerTextCache()
{
    textCache().clear();
}
