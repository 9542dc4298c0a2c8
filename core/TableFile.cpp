#include "TableFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <limits>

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

// The rows of a table file as they stand in its text, read alongside the parsed document: the JSON
// reader keeps numbers as doubles, so an integer field takes its numeral from here to be exact.
// The text has been parsed whole before, so it is valid JSON.
class RawRows {
public:
    explicit RawRows(const QByteArray &json) : m_p(json.constData()), m_end(json.constData() + json.size())
    {
        // The "rows" of the top object (the last one, as for the parsed document).
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        ws();
        if (!at('{'))
            return;
        ++m_p;
        const char *rows = m_end;
        for (ws(); m_p < m_end && !at('}'); ws()) {
            const QByteArray key = string();
            ws();
            if (at(':'))
                ++m_p;
            ws();
            if (isRowsKey(key))
                rows = m_p;
            skip();
            ws();
            if (at(','))
                ++m_p;
        }
        m_p = rows < m_end && *rows == '[' ? rows + 1 : m_end;
    }

    // Enters the next row; false when there is none.
    bool nextRow()
    {
        if (m_inRow) { // the rest of the row before
            while (m_p < m_end && !at(']'))
                nextValue();
            ++m_p;
            m_inRow = false;
        }
        ws();
        if (at(','))
            ++m_p;
        ws();
        if (!at('['))
            return false;
        ++m_p;
        m_inRow = true;
        return true;
    }

    // The numeral of the row's next value; empty for a value that is no number.
    QByteArray nextValue()
    {
        ws();
        if (at(','))
            ++m_p;
        ws();
        if (!m_inRow || m_p >= m_end || at(']'))
            return {};
        const char *start = m_p;
        const bool number = *m_p == '-' || (*m_p >= '0' && *m_p <= '9');
        skip();
        return number ? QByteArray(start, m_p - start) : QByteArray();
    }

private:
    bool at(char c) const { return m_p < m_end && *m_p == c; }
    void ws()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n'))
            ++m_p;
    }
    QByteArray string()
    {
        const char *start = m_p++;
        while (m_p < m_end && *m_p != '"')
            m_p += *m_p == '\\' ? 2 : 1;
        m_p = std::min(m_p + 1, m_end);
        return QByteArray(start, m_p - start);
    }
    void skip()
    {
        if (at('"')) {
            string();
            return;
        }
        if (at('{') || at('[')) {
            for (int depth = 0; m_p < m_end;) {
                if (at('"')) {
                    string();
                    continue;
                }
                if (at('{') || at('['))
                    ++depth;
                else if ((at('}') || at(']')) && --depth == 0) {
                    ++m_p;
                    return;
                }
                ++m_p;
            }
            return;
        }
        do // a literal: true, false, null or a number
            ++m_p;
        while (m_p < m_end && !std::strchr(",]}: \t\r\n", *m_p));
    }
    static bool isRowsKey(const QByteArray &key)
    {
        if (!key.contains('\\'))
            return key == "\"rows\"";
        return QJsonDocument::fromJson("[" + key + "]").array().at(0).toString() == QLatin1String("rows");
    }

    const char *m_p, *m_end;
    bool m_inRow = false;
};

// A whole number of the field's range, read exactly from its numeral: digits with an optional minus
// sign. A fraction or an exponent is refused, also when it would come out whole.
bool readWhole(const QJsonValue &j, const QByteArray &numeral, qlonglong min, qlonglong max, qlonglong &out)
{
    if (!j.isDouble() || numeral.isEmpty())
        return false;
    for (int i = numeral.startsWith('-') ? 1 : 0; i < numeral.size(); ++i)
        if (numeral[i] < '0' || numeral[i] > '9')
            return false;
    bool ok = false;
    out = numeral.toLongLong(&ok);
    // The numeral must be the value the document was parsed to (the two readings go together).
    return ok && out >= min && out <= max && double(out) == j.toDouble();
}

bool decodeValue(TableFieldType type, const QJsonValue &j, const QByteArray &numeral, QVariant &out)
{
    if (j.isNull()) {
        out = QVariant();
        return true;
    }
    qlonglong whole = 0;
    switch (type) {
    case TableFieldType::SmallInt:
        if (!readWhole(j, numeral, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), whole))
            return false;
        out = int(whole);
        return true;
    case TableFieldType::Integer:
        if (!readWhole(j, numeral, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), whole))
            return false;
        out = int(whole);
        return true;
    case TableFieldType::LargeInt: {
        // Written as text; an integer numeral is read too.
        bool ok = false;
        if (j.isString())
            whole = j.toString().toLongLong(&ok);
        else
            ok = readWhole(j, numeral, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max(), whole);
        out = whole;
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
    RawRows raw(bytes);
    data.rows.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        raw.nextRow();
        const QJsonArray values = rows[r].toArray();
        if (values.size() != data.fields.size())
            return fail(QStringLiteral("Randul %1 al fisierului de tabel are %2 valori in loc de %3")
                            .arg(r + 1).arg(values.size()).arg(data.fields.size()));
        QVariantList row;
        row.reserve(values.size());
        for (int i = 0; i < values.size(); ++i) {
            QVariant v;
            if (!decodeValue(data.fields[i].type, values[i], raw.nextValue(), v))
                return fail(QStringLiteral("Valoare eronata in randul %1, campul %2 (%3)")
                                .arg(r + 1).arg(data.fields[i].name, TableFieldTypeName(data.fields[i].type)));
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
    const QByteArray bytes = EncodeTableFile(data);
    // A short write (a full disk, a size limit) is a failure too: the file keeps what it held.
    // Unbuffered, so that the write reports how much reached the file.
    qint64 written = -1;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || (written = file.write(bytes)) != bytes.size()) {
        // A short count comes with no error of the file's own to tell.
        if (error)
            *error = written < 0 ? file.errorString()
                                 : QStringLiteral("Fisierul nu a incaput: s-au scris %1 din %2 octeti").arg(written).arg(bytes.size());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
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
