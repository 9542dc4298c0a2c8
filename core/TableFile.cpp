#include "TableFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTime>

namespace {
const struct {
    TableFieldType type;
    const char *name;
} TypeNames[] = {
    {TableFieldType::String, "string"},   {TableFieldType::Memo, "memo"},         {TableFieldType::SmallInt, "smallint"},
    {TableFieldType::Integer, "integer"}, {TableFieldType::LargeInt, "largeint"}, {TableFieldType::Float, "float"},
    {TableFieldType::Decimal, "decimal"}, {TableFieldType::Boolean, "boolean"},   {TableFieldType::Date, "date"},
    {TableFieldType::Time, "time"},       {TableFieldType::DateTime, "datetime"}, {TableFieldType::Blob, "blob"},
};

QJsonValue encodeValue(TableFieldType type, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (type) {
    case TableFieldType::SmallInt:
    case TableFieldType::Integer:
        return v.toInt();
    case TableFieldType::LargeInt:
        // JSON numbers lose 64-bit precision: large integers travel as text.
        return QString::number(v.toLongLong());
    case TableFieldType::Float:
        return v.toDouble();
    case TableFieldType::Decimal:
        return v.toString();
    case TableFieldType::Boolean:
        return v.toBool();
    case TableFieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case TableFieldType::Time:
        return v.toTime().toString(Qt::ISODateWithMs);
    case TableFieldType::DateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case TableFieldType::Blob:
        return QString::fromLatin1(v.toByteArray().toBase64());
    case TableFieldType::String:
    case TableFieldType::Memo:
        return v.toString();
    }
    return v.toString();
}

bool decodeValue(TableFieldType type, const QJsonValue &j, QVariant &out)
{
    if (j.isNull()) {
        out = QVariant();
        return true;
    }
    switch (type) {
    case TableFieldType::SmallInt:
    case TableFieldType::Integer:
        if (!j.isDouble())
            return false;
        out = j.toInt();
        return true;
    case TableFieldType::LargeInt: {
        bool ok = true;
        const qlonglong v = j.isString() ? j.toString().toLongLong(&ok) : qlonglong(j.toDouble());
        out = v;
        return ok;
    }
    case TableFieldType::Float:
        if (!j.isDouble())
            return false;
        out = j.toDouble();
        return true;
    case TableFieldType::Boolean:
        if (!j.isBool())
            return false;
        out = j.toBool();
        return true;
    case TableFieldType::Date: {
        const QDate d = QDate::fromString(j.toString(), Qt::ISODate);
        out = d;
        return d.isValid();
    }
    case TableFieldType::Time: {
        const QTime t = QTime::fromString(j.toString(), Qt::ISODateWithMs);
        out = t;
        return t.isValid();
    }
    case TableFieldType::DateTime: {
        const QDateTime t = QDateTime::fromString(j.toString(), Qt::ISODateWithMs);
        out = t;
        return t.isValid();
    }
    case TableFieldType::Blob:
        out = QByteArray::fromBase64(j.toString().toLatin1());
        return j.isString();
    case TableFieldType::Decimal:
    case TableFieldType::String:
    case TableFieldType::Memo:
        if (!j.isString())
            return false;
        out = j.toString();
        return true;
    }
    return false;
}
} // namespace

int TableFileData::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TableFieldTypeName(TableFieldType type)
{
    for (const auto &t : TypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return QStringLiteral("string");
}

bool TableFieldTypeFromName(const QString &name, TableFieldType &type)
{
    for (const auto &t : TypeNames)
        if (name == QLatin1String(t.name)) {
            type = t.type;
            return true;
        }
    return false;
}

QByteArray EncodeTableFile(const TableFileData &data)
{
    QJsonArray fields;
    for (const TableFileField &f : data.fields)
        fields.append(QJsonObject{{"name", f.name}, {"type", TableFieldTypeName(f.type)}, {"size", f.size}});
    QJsonArray rows;
    for (const QVariantList &row : data.rows) {
        QJsonArray r;
        for (int i = 0; i < data.fields.size(); ++i)
            r.append(encodeValue(data.fields[i].type, i < row.size() ? row[i] : QVariant()));
        rows.append(r);
    }
    const QJsonObject root{{"format", "vexl-table"}, {"version", 1}, {"fields", fields}, {"rows", rows}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool DecodeTableFile(const QByteArray &bytes, TableFileData &out, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (!doc.isObject())
        return fail(QStringLiteral("Format necunoscut: nu este un fisier de tabel (%1)").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != QLatin1String("vexl-table"))
        return fail(QStringLiteral("Format necunoscut: nu este un fisier de tabel"));
    if (root.value("version").toInt() != 1)
        return fail(QStringLiteral("Versiune necunoscuta a fisierului de tabel: %1").arg(root.value("version").toInt()));
    TableFileData data;
    for (const QJsonValue &fv : root.value("fields").toArray()) {
        const QJsonObject f = fv.toObject();
        TableFileField field;
        field.name = f.value("name").toString();
        field.size = f.value("size").toInt();
        if (field.name.isEmpty() || !TableFieldTypeFromName(f.value("type").toString(), field.type))
            return fail(QStringLiteral("Camp necunoscut in fisierul de tabel: %1").arg(field.name));
        data.fields.append(field);
    }
    const QJsonArray rows = root.value("rows").toArray();
    data.rows.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray values = rows[r].toArray();
        if (values.size() != data.fields.size())
            return fail(QStringLiteral("Randul %1 al fisierului de tabel are %2 valori in loc de %3")
                            .arg(r + 1).arg(values.size()).arg(data.fields.size()));
        QVariantList row;
        row.reserve(values.size());
        for (int i = 0; i < values.size(); ++i) {
            QVariant v;
            if (!decodeValue(data.fields[i].type, values[i], v))
                return fail(QStringLiteral("Valoare eronata in randul %1, campul %2").arg(r + 1).arg(data.fields[i].name));
            row.append(v);
        }
        data.rows.append(row);
    }
    out = std::move(data);
    return true;
}

bool WriteTableFile(const QString &path, const TableFileData &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeTableFile(data)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ReadTableFile(const QString &path, TableFileData &out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return DecodeTableFile(file.readAll(), out, error);
}
