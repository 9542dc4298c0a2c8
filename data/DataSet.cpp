#include "DataSet.h"

#include "Globals.h"
#include "VexlException.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
enum SourceEvent { evActive, evDataSet, evScrolled, evRecord, evEditing, evLayout, evUpdateData };

const QDate EpochDate(1970, 1, 1);

QString fieldMsg(const QString &text, const QString &field)
{
    return text.arg(field);
}

bool isTextType(TFieldType t)
{
    return t == TFieldType::String || t == TFieldType::Memo;
}

// Dates and times are kept naive (no time zone): what the server sent is what shows.
qint64 dateTimeToMs(const QDateTime &dt)
{
    return QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch();
}
QDateTime msToDateTime(qint64 ms)
{
    const QDateTime u = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QDateTime(u.date(), u.time());
}

QString delphiToQtDateFormat(QString f)
{
    // Delphi's "mm" after "hh" is minutes, elsewhere months; "nn" is minutes.
    QString out;
    const QString lower = f.toLower();
    bool afterHour = false;
    for (int i = 0; i < lower.size();) {
        const QChar c = lower[i];
        int n = 1;
        while (i + n < lower.size() && lower[i + n] == c)
            ++n;
        const QString run(n, c);
        if (c == QLatin1Char('m')) {
            out += afterHour ? QString(n, QLatin1Char('m')) : QString(n, QLatin1Char('M'));
        } else if (c == QLatin1Char('n')) {
            out += QString(n, QLatin1Char('m'));
        } else if (c == QLatin1Char('h')) {
            out += QString(n, QLatin1Char('h'));
            afterHour = true;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('s') || c == QLatin1Char('z')) {
            out += run;
            if (c == QLatin1Char('d') || c == QLatin1Char('y'))
                afterHour = false;
        } else if (c == QLatin1Char('/')) {
            out += QString(n, FormatSettings.DateSeparator);
        } else if (c.isLetter()) {
            out += QLatin1Char('\'') + f.mid(i, n) + QLatin1Char('\'');
        } else {
            out += f.mid(i, n);
        }
        i += n;
    }
    return out;
}

QString defaultDateFormat()
{
    return FormatSettings.ShortDateFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : FormatSettings.ShortDateFormat;
}

QString floatText(double v)
{
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        s = QString::number(v, 'f', 6);
    s.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return s;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    static const char *formats[] = {"dd.MM.yyyy", "d.M.yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd-MM-yyyy", "dd.MM.yy"};
    for (const char *f : formats) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            if (QLatin1String(f) == QLatin1String("dd.MM.yy") && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"hh:mm:ss.zzz", "hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"}) {
        const QTime v = QTime::fromString(t, QLatin1String(f));
        if (v.isValid())
            return v;
    }
    return {};
}

int compareVariants(TFieldType type, const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1); // nulls first, as the servers' ascending order on keys
    switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::Float:
    case TFieldType::Decimal: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (type == TFieldType::Time) {
            const QTime p = a.toTime(), q = b.toTime();
            return p < q ? -1 : (p > q ? 1 : 0);
        }
        if (type == TFieldType::Date) {
            const QDate p = a.toDate(), q = b.toDate();
            return p < q ? -1 : (p > q ? 1 : 0);
        }
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::Blob:
        return a.toByteArray() < b.toByteArray() ? -1 : (a.toByteArray() == b.toByteArray() ? 0 : 1);
    default:
        return QString::localeAwareCompare(a.toString().toUpper(), b.toString().toUpper());
    }
}
} // namespace

// ---------------------------------------------------------------- formats

QString FormatFloatText(const QString &format, double value)
{
    if (format.isEmpty())
        return floatText(value);
    // Patterns of the "#,##0.00" family: digits before the point, optional grouping, decimals
    // that "0" forces and "#" allows.
    const int dot = format.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? format : format.left(dot);
    const QString decPart = dot < 0 ? QString() : format.mid(dot + 1);
    const bool group = intPart.contains(QLatin1Char(','));
    const int minDec = int(decPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPart.count(QLatin1Char('#')));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    QString ip = digits, dp;
    const int p = digits.indexOf(QLatin1Char('.'));
    if (p >= 0) {
        ip = digits.left(p);
        dp = digits.mid(p + 1);
    }
    while (dp.size() > minDec && dp.endsWith(QLatin1Char('0')))
        dp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (group) {
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, FormatSettings.ThousandSeparator);
    }
    QString out = ip;
    if (!dp.isEmpty())
        out += FormatSettings.DecimalSeparator + dp;
    if (out.isEmpty())
        out = QStringLiteral("0");
    const bool zero = out.count(QLatin1Char('0')) + out.count(FormatSettings.ThousandSeparator) +
                          out.count(FormatSettings.DecimalSeparator) == out.size();
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString FormatDateTimeText(const QString &format, const QDateTime &value)
{
    return value.toString(delphiToQtDateFormat(format));
}

// ---------------------------------------------------------------- TRowStore

TRowStore::TRowStore(const QVector<TFieldDef> &defs) : m_defs(defs)
{
    m_cols.resize(size_t(defs.size()));
    for (int i = 0; i < defs.size(); ++i)
        m_cols[size_t(i)].kind = kindOf(defs[i].type);
}

TRowStore::Kind TRowStore::kindOf(TFieldType t)
{
    switch (t) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return Kind::Int;
    case TFieldType::Float:
        return Kind::Double;
    default:
        return Kind::Bytes; // string, memo, blob and exact decimals (kept as their digits)
    }
}

void TRowStore::setBit(std::vector<quint64> &bits, int i, bool on)
{
    quint64 &w = bits[size_t(i) >> 6];
    const quint64 m = quint64(1) << (i & 63);
    w = on ? (w | m) : (w & ~m);
}

void TRowStore::setDeleted(int row, bool deleted)
{
    setBit(m_deleted, row, deleted);
    ++m_version;
}

void TRowStore::reserve(int rows)
{
    for (Column &c : m_cols) {
        switch (c.kind) {
        case Kind::Int: c.ints.reserve(size_t(rows)); break;
        case Kind::Double: c.dbls.reserve(size_t(rows)); break;
        case Kind::Bytes:
            c.offs.reserve(size_t(rows));
            c.lens.reserve(size_t(rows));
            break;
        }
        c.nulls.reserve(size_t(rows / 64 + 1));
    }
    m_deleted.reserve(size_t(rows / 64 + 1));
}

int TRowStore::appendRow()
{
    const int row = m_rows++;
    const bool newWord = (row & 63) == 0;
    for (Column &c : m_cols) {
        switch (c.kind) {
        case Kind::Int: c.ints.push_back(0); break;
        case Kind::Double: c.dbls.push_back(0); break;
        case Kind::Bytes:
            c.offs.push_back(0);
            c.lens.push_back(0);
            break;
        }
        if (newWord)
            c.nulls.push_back(~quint64(0));
        else
            setBit(c.nulls, row, true);
    }
    if (newWord)
        m_deleted.push_back(0);
    ++m_version;
    return row;
}

void TRowStore::setNull(int row, int col)
{
    setBit(m_cols[size_t(col)].nulls, row, true);
}

void TRowStore::setInt(int row, int col, qint64 v)
{
    Column &c = m_cols[size_t(col)];
    c.ints[size_t(row)] = v;
    setBit(c.nulls, row, false);
}

void TRowStore::setDouble(int row, int col, double v)
{
    Column &c = m_cols[size_t(col)];
    c.dbls[size_t(row)] = v;
    setBit(c.nulls, row, false);
}

void TRowStore::setText(int row, int col, const char *utf8, int len)
{
    Column &c = m_cols[size_t(col)];
    if (c.arena.size() + size_t(len) > 0xFFFFFFFFu)
        throw VexlException(QStringLiteral("Prea multe date pentru o coloana a setului de date"));
    c.offs[size_t(row)] = quint32(c.arena.size());
    c.lens[size_t(row)] = quint32(len);
    c.arena.insert(c.arena.end(), utf8, utf8 + len);
    setBit(c.nulls, row, false);
}

QByteArray TRowStore::bytesAt(int row, int col) const
{
    const Column &c = m_cols[size_t(col)];
    return QByteArray(c.arena.data() + c.offs[size_t(row)], int(c.lens[size_t(row)]));
}

QString TRowStore::textAt(int row, int col) const
{
    const Column &c = m_cols[size_t(col)];
    return QString::fromUtf8(c.arena.data() + c.offs[size_t(row)], qsizetype(c.lens[size_t(row)]));
}

QVariant TRowStore::value(int row, int col) const
{
    if (isNull(row, col))
        return QVariant();
    const Column &c = m_cols[size_t(col)];
    switch (m_defs[col].type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer: return int(c.ints[size_t(row)]);
    case TFieldType::LargeInt: return qlonglong(c.ints[size_t(row)]);
    case TFieldType::Boolean: return c.ints[size_t(row)] != 0;
    case TFieldType::Date: return EpochDate.addDays(c.ints[size_t(row)]);
    case TFieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(c.ints[size_t(row)]));
    case TFieldType::DateTime: return msToDateTime(c.ints[size_t(row)]);
    case TFieldType::Float: return c.dbls[size_t(row)];
    case TFieldType::Blob: return bytesAt(row, col);
    default: return textAt(row, col);
    }
}

void TRowStore::setValue(int row, int col, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        setNull(row, col);
        return;
    }
    const TFieldDef &d = m_defs[col];
    bool ok = true;
    switch (d.type) {
    case TFieldType::SmallInt: {
        const qint64 x = v.toLongLong(&ok);
        if (ok && (x < -32768 || x > 32767))
            ok = false;
        if (ok)
            setInt(row, col, x);
        break;
    }
    case TFieldType::Integer: {
        const qint64 x = v.toLongLong(&ok);
        if (ok && (x < INT_MIN || x > INT_MAX))
            ok = false;
        if (ok)
            setInt(row, col, x);
        break;
    }
    case TFieldType::LargeInt: {
        const qint64 x = v.toLongLong(&ok);
        if (ok)
            setInt(row, col, x);
        break;
    }
    case TFieldType::Boolean: setInt(row, col, v.toBool() ? 1 : 0); break;
    case TFieldType::Date: {
        const QDate dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        ok = dt.isValid();
        if (ok)
            setInt(row, col, EpochDate.daysTo(dt));
        break;
    }
    case TFieldType::Time: {
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        ok = t.isValid();
        if (ok)
            setInt(row, col, t.msecsSinceStartOfDay());
        break;
    }
    case TFieldType::DateTime: {
        QDateTime dt = v.toDateTime();
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        ok = dt.isValid();
        if (ok)
            setInt(row, col, dateTimeToMs(dt));
        break;
    }
    case TFieldType::Float: {
        const double x = v.toDouble(&ok);
        if (ok)
            setDouble(row, col, x);
        break;
    }
    case TFieldType::Decimal: {
        // Exact digits: kept as the canonical text, checked as a number.
        QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', d.scale > 0 ? d.scale : 6)
                                                    : v.toString().trimmed();
        s.toDouble(&ok);
        if (ok) {
            const QByteArray b = s.toLatin1();
            setText(row, col, b.constData(), int(b.size()));
        }
        break;
    }
    case TFieldType::Blob: {
        const QByteArray b = v.toByteArray();
        setText(row, col, b.constData(), int(b.size()));
        break;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        setText(row, col, b.constData(), int(b.size()));
        break;
    }
    }
    if (!ok)
        throw EConvertError(QStringLiteral("Valoare invalida pentru campul %1").arg(d.name));
}

qint64 TRowStore::memoryUsed() const
{
    qint64 total = qint64(m_deleted.capacity() * sizeof(quint64));
    for (const Column &c : m_cols)
        total += qint64(c.ints.capacity() * sizeof(qint64) + c.dbls.capacity() * sizeof(double) +
                        c.offs.capacity() * sizeof(quint32) + c.lens.capacity() * sizeof(quint32) + c.arena.capacity() +
                        c.nulls.capacity() * sizeof(quint64));
    return total;
}

// ---------------------------------------------------------------- TVexlField

TVexlField::TVexlField(TVexlDataSet *dataSet, int index, const TFieldDef &def)
    : Required(def.required), m_dataSet(dataSet), m_index(index), m_def(def)
{
}

QVariant TVexlField::Value() const
{
    TVexlDataSet *ds = m_dataSet;
    if (ds->m_state == TDataSetState::dsEdit || ds->m_state == TDataSetState::dsInsert)
        return ds->bufferValue(m_index);
    const int row = ds->CurrentRow();
    return row < 0 ? QVariant() : ds->m_store->value(row, m_index);
}

bool TVexlField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString TVexlField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    switch (m_def.type) {
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
    case TFieldType::Float:
        return FormatEdit(v);
    case TFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

int TVexlField::AsInteger() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 x = m_def.type == TFieldType::Float || m_def.type == TFieldType::Decimal ? qint64(std::llround(v.toDouble(&ok)))
                                                                                         : v.toLongLong(&ok);
    if (!ok || x < INT_MIN || x > INT_MAX)
        throw EConvertError(QStringLiteral("Valoarea campului %1 nu este un numar intreg").arg(m_def.name));
    return int(x);
}

qint64 TVexlField::AsLargeInt() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 x = m_def.type == TFieldType::Float || m_def.type == TFieldType::Decimal ? qint64(std::llround(v.toDouble(&ok)))
                                                                                         : v.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Valoarea campului %1 nu este un numar intreg").arg(m_def.name));
    return x;
}

double TVexlField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const double x = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Valoarea campului %1 nu este un numar").arg(m_def.name));
    return x;
}

bool TVexlField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull())
        return false;
    if (isTextType(m_def.type)) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1") || s == QLatin1String("DA");
    }
    return v.toBool();
}

QDateTime TVexlField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return {};
    if (m_def.type == TFieldType::Date)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (m_def.type == TFieldType::Time)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

QDate TVexlField::AsDate() const
{
    return AsDateTime().date();
}

QByteArray TVexlField::AsBytes() const
{
    const QVariant v = Value();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

QString TVexlField::FormatDisplay(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    switch (m_def.type) {
    case TFieldType::Float:
        return FormatFloatText(DisplayFormat, v.toDouble());
    case TFieldType::Decimal: {
        if (!DisplayFormat.isEmpty())
            return FormatFloatText(DisplayFormat, v.toDouble());
        QString s = v.toString();
        s.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
        return s;
    }
    case TFieldType::Date:
        return v.toDate().toString(delphiToQtDateFormat(DisplayFormat.isEmpty() ? defaultDateFormat() : DisplayFormat));
    case TFieldType::Time:
        return v.toTime().toString(delphiToQtDateFormat(DisplayFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : DisplayFormat));
    case TFieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (!DisplayFormat.isEmpty())
            return FormatDateTimeText(DisplayFormat, dt);
        QString s = FormatDateTimeText(defaultDateFormat(), dt);
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
        return s;
    }
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return DisplayFormat.isEmpty() ? QString::number(v.toLongLong()) : FormatFloatText(DisplayFormat, double(v.toLongLong()));
    case TFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob:
        return QStringLiteral("(BLOB)");
    case TFieldType::Memo:
        return v.toString();
    default:
        return v.toString();
    }
}

QString TVexlField::FormatEdit(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    switch (m_def.type) {
    case TFieldType::Float:
        return floatText(v.toDouble());
    case TFieldType::Decimal: {
        QString s = v.toString();
        s.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
        return s;
    }
    case TFieldType::Date:
        return v.toDate().toString(delphiToQtDateFormat(defaultDateFormat()));
    case TFieldType::Time:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TFieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        QString s = FormatDateTimeText(defaultDateFormat(), dt);
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
        return s;
    }
    case TFieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return FormatDisplay(v);
    }
}

QString TVexlField::DisplayText() const
{
    return FormatDisplay(Value());
}

QString TVexlField::EditText() const
{
    return FormatEdit(Value());
}

QVariant TVexlField::ParseText(const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty() && !isTextType(m_def.type))
        return QVariant();
    const auto invalid = [&]() {
        return EConvertError(QStringLiteral("'%1' nu este o valoare valida pentru campul %2").arg(text, Label()));
    };
    switch (m_def.type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        QString s = t;
        s.remove(FormatSettings.ThousandSeparator);
        bool ok = false;
        const qlonglong x = s.toLongLong(&ok);
        const bool fits = m_def.type == TFieldType::LargeInt || (m_def.type == TFieldType::Integer ? (x >= INT_MIN && x <= INT_MAX)
                                                                                                 : (x >= -32768 && x <= 32767));
        if (!ok || !fits)
            throw invalid();
        return m_def.type == TFieldType::LargeInt ? QVariant(x) : QVariant(int(x));
    }
    case TFieldType::Float:
    case TFieldType::Decimal: {
        QString s = t;
        if (FormatSettings.DecimalSeparator != QLatin1Char('.')) {
            s.remove(FormatSettings.ThousandSeparator);
            s.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
        } else {
            s.remove(QLatin1Char(','));
        }
        bool ok = false;
        const double x = s.toDouble(&ok);
        if (!ok)
            throw invalid();
        if (m_def.type == TFieldType::Decimal) {
            const int dot = s.indexOf(QLatin1Char('.'));
            if (m_def.scale > 0 && dot >= 0 && s.size() - dot - 1 > m_def.scale)
                throw invalid();
            return s;
        }
        return x;
    }
    case TFieldType::Boolean: {
        const QString u = t.toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("DA") || u == QLatin1String("1") || u == QLatin1String("T"))
            return true;
        if (u == QLatin1String("FALSE") || u == QLatin1String("NU") || u == QLatin1String("0") || u == QLatin1String("F"))
            return false;
        throw invalid();
    }
    case TFieldType::Date: {
        const QDate d = parseDate(t.section(QLatin1Char(' '), 0, 0));
        if (!d.isValid())
            throw invalid();
        return d;
    }
    case TFieldType::Time: {
        const QTime v = parseTime(t);
        if (!v.isValid())
            throw invalid();
        return v;
    }
    case TFieldType::DateTime: {
        const QDate d = parseDate(t.section(QLatin1Char(' '), 0, 0));
        const QString rest = t.section(QLatin1Char(' '), 1).trimmed();
        const QTime tm = rest.isEmpty() ? QTime(0, 0) : parseTime(rest);
        if (!d.isValid() || !tm.isValid())
            throw invalid();
        return QDateTime(d, tm);
    }
    case TFieldType::Blob:
        return text.toUtf8();
    default:
        if (m_def.size > 0 && text.size() > m_def.size)
            throw EConvertError(QStringLiteral("Textul depaseste %1 caractere pentru campul %2").arg(m_def.size).arg(Label()));
        return text;
    }
}

void TVexlField::SetValue(const QVariant &v)
{
    TVexlDataSet *ds = m_dataSet;
    if (ds->m_state != TDataSetState::dsEdit && ds->m_state != TDataSetState::dsInsert)
        throw VexlException(QStringLiteral("Setul de date nu este in modul de editare"));
    if (ReadOnly)
        throw VexlException(QStringLiteral("Campul %1 nu poate fi modificat").arg(Label()));
    // Check the value against the column's type before it reaches the buffer.
    TRowStore probe(QVector<TFieldDef>{m_def});
    probe.appendRow();
    probe.setValue(0, 0, v);
    ds->setBufferValue(m_index, probe.value(0, 0));
}

void TVexlField::SetAsString(const QString &text)
{
    SetValue(ParseText(text));
}

void TVexlField::Clear()
{
    SetValue(QVariant());
}

// ---------------------------------------------------------------- links and sources

TVexlDataLink::~TVexlDataLink()
{
    SetDataSource(nullptr);
}

void TVexlDataLink::SetDataSource(TVexlDataSource *source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->m_links.removeAll(this);
    m_source = source;
    if (m_source)
        m_source->m_links.append(this);
    ActiveChanged();
}

TVexlDataSet *TVexlDataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

bool TVexlDataLink::Active() const
{
    return m_source && m_source->Enabled() && m_source->DataSet() && m_source->DataSet()->Active();
}

TVexlDataSource::TVexlDataSource(QObject *owner) : QObject(owner) {}

TVexlDataSource::~TVexlDataSource()
{
    SetDataSet(nullptr);
    for (TVexlDataLink *l : m_links)
        l->m_source = nullptr;
}

void TVexlDataSource::SetDataSet(TVexlDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->m_sources.removeAll(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_sources.append(this);
    notify(evActive, nullptr, 0);
}

void TVexlDataSource::SetEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    notify(evActive, nullptr, 0);
}

TDataSetState TVexlDataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : TDataSetState::dsInactive;
}

void TVexlDataSource::notify(int event, TVexlField *field, int distance)
{
    if (!m_enabled && event != evActive)
        return;
    const QVector<TVexlDataLink *> links = m_links; // a link may leave while told
    for (TVexlDataLink *l : links) {
        switch (event) {
        case evActive: l->ActiveChanged(); break;
        case evDataSet: l->DataSetChanged(); break;
        case evScrolled: l->DataSetScrolled(distance); break;
        case evRecord: l->RecordChanged(field); break;
        case evEditing: l->EditingChanged(); break;
        case evLayout: l->LayoutChanged(); break;
        case evUpdateData: l->UpdateData(); break;
        }
    }
    switch (event) {
    case evActive:
    case evEditing: Q_EMIT StateChange(); break;
    case evUpdateData: Q_EMIT UpdateDataRequested(); break;
    default: Q_EMIT DataChange(field); break;
    }
}

// ---------------------------------------------------------------- TVexlDataSet

TVexlDataSet::TVexlDataSet(QObject *owner) : QObject(owner) {}

TVexlDataSet::~TVexlDataSet()
{
    for (TVexlDataSource *s : m_sources)
        s->m_dataSet = nullptr;
}

void TVexlDataSet::notifySources(int event, TVexlField *field, int distance)
{
    if (m_disableCount > 0) {
        if (event != evUpdateData)
            m_changedWhileDisabled = true;
        if (event != evActive)
            return;
    }
    const QVector<TVexlDataSource *> sources = m_sources;
    for (TVexlDataSource *s : sources)
        s->notify(event, field, distance);
}

void TVexlDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifySources(evEditing);
}

void TVexlDataSet::DisableControls()
{
    if (m_disableCount++ == 0)
        m_changedWhileDisabled = false;
}

void TVexlDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notifySources(evDataSet);
    }
}

TVexlField *TVexlDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw ERangeError(QStringLiteral("Indexul de camp %1 este in afara limitelor").arg(index));
    return m_fields[size_t(index)].get();
}

int TVexlDataSet::FieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TVexlField *TVexlDataSet::FindField(const QString &name) const
{
    const int i = FieldIndex(name.trimmed());
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

TVexlField *TVexlDataSet::FieldByName(const QString &name) const
{
    TVexlField *f = FindField(name);
    if (!f)
        throw VexlException(QStringLiteral("%1: campul '%2' nu exista").arg(objectName(), name));
    return f;
}

QStringList TVexlDataSet::FieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f->FieldName();
    return out;
}

void TVexlDataSet::buildFields()
{
    // Keep the look of fields that survive a reopen (labels, formats) for the grid's sake.
    std::vector<std::unique_ptr<TVexlField>> old;
    old.swap(m_fields);
    const QVector<TFieldDef> &defs = m_store->defs();
    for (int i = 0; i < defs.size(); ++i) {
        std::unique_ptr<TVexlField> f = CreateFieldObject(this, i, defs[i]);
        for (const auto &o : old)
            if (o->FieldName().compare(defs[i].name, Qt::CaseInsensitive) == 0 && o->DataType() == defs[i].type) {
                f->DisplayLabel = o->DisplayLabel;
                f->DisplayFormat = o->DisplayFormat;
                f->EditMask = o->EditMask;
                f->ReadOnly = o->ReadOnly;
                f->Visible = o->Visible;
                f->DisplayWidth = o->DisplayWidth;
            }
        m_fields.push_back(std::move(f));
    }
}

void TVexlDataSet::SetStore(std::shared_ptr<TRowStore> store)
{
    m_store = std::move(store);
    if (m_store)
        FieldDefs = m_store->defs();
}

void TVexlDataSet::Open()
{
    if (Active())
        return;
    fire(BeforeOpen);
    InternalOpen();
    if (!m_store)
        m_store = std::make_shared<TRowStore>(FieldDefs);
    FieldDefs = m_store->defs();
    buildFields();
    m_changeLog.clear();
    m_modified = false;
    m_sortFields.clear();
    if (!m_indexSpec.isEmpty()) {
        const QString spec = m_indexSpec, name = m_indexName;
        m_indexSpec.clear();
        m_state = TDataSetState::dsBrowse;
        SetIndexFieldNames(spec);
        m_indexName = name;
    }
    m_state = TDataSetState::dsBrowse;
    m_viewDirty = true;
    ensureView();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifySources(evActive);
    DoAfterOpen();
    fire(AfterOpen);
}

void TVexlDataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        Cancel();
    InternalClose();
    m_state = TDataSetState::dsInactive;
    m_store.reset();
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_changeLog.clear();
    notifySources(evActive);
    fire(AfterClose);
}

void TVexlDataSet::checkActive() const
{
    if (!Active())
        throw VexlException(QStringLiteral("%1: operatie nepermisa pe un set de date inchis").arg(objectName()));
}

bool TVexlDataSet::rowMatchesFilter(int row)
{
    return !m_filtered || !m_filter || m_filter(this, row);
}

int TVexlDataSet::compareRows(int a, int b) const
{
    for (const auto &sf : m_sortFields) {
        const int c = compareVariants(m_store->defs()[sf.first].type, m_store->value(a, sf.first), m_store->value(b, sf.first));
        if (c != 0)
            return sf.second ? -c : c;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TVexlDataSet::invalidateView(bool keepPosition)
{
    if (!Active())
        return;
    const int row = keepPosition ? CurrentRow() : -1;
    m_viewDirty = true;
    ensureView();
    if (row >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), row);
        m_cur = it != m_view.end() ? int(it - m_view.begin()) : (m_view.empty() ? -1 : 0);
    } else {
        m_cur = m_view.empty() ? -1 : 0;
    }
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    notifySources(evDataSet);
}

void TVexlDataSet::ensureView()
{
    if (!m_store)
        return;
    if (!m_viewDirty && m_viewVersion == m_store->version())
        return;
    const int oldRow = (!m_viewDirty && m_cur >= 0 && m_cur < int(m_view.size())) ? m_view[size_t(m_cur)] : -1;
    m_view.clear();
    const int n = m_store->rowCount();
    m_view.reserve(size_t(n));
    for (int r = 0; r < n; ++r)
        if (!m_store->isDeleted(r) && rowMatchesFilter(r))
            m_view.push_back(r);
    if (!m_sortFields.isEmpty()) {
        // Compare by typed columns directly: sorting a million rows must not build variants per compare.
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) { return compareRows(a, b) < 0; });
    }
    m_viewDirty = false;
    m_viewVersion = m_store->version();
    if (oldRow >= 0) {
        // Another cursor on the same rows changed them: stay on our record when it is still there.
        const auto it = std::find(m_view.begin(), m_view.end(), oldRow);
        m_cur = it != m_view.end() ? int(it - m_view.begin()) : qMin(m_cur, int(m_view.size()) - 1);
    } else if (m_cur >= int(m_view.size())) {
        m_cur = int(m_view.size()) - 1;
    }
}

int TVexlDataSet::RecordCount()
{
    if (!Active())
        return 0;
    ensureView();
    return int(m_view.size()) + (m_state == TDataSetState::dsInsert ? 1 : 0);
}

int TVexlDataSet::CurrentRow()
{
    if (!Active())
        return -1;
    if (m_state == TDataSetState::dsInsert || m_state == TDataSetState::dsEdit)
        return m_editRow;
    ensureView();
    return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1;
}

int TVexlDataSet::RecNo()
{
    if (!Active())
        return 0;
    ensureView();
    if (m_state == TDataSetState::dsInsert)
        return m_insertAt + 1;
    return m_cur < 0 ? 0 : m_cur + 1;
}

void TVexlDataSet::updateData()
{
    notifySources(evUpdateData);
}

void TVexlDataSet::checkBrowse()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) {
        updateData();
        Post();
    }
}

void TVexlDataSet::CheckBrowseMode()
{
    checkBrowse();
}

void TVexlDataSet::moveTo(int index, bool notify)
{
    checkBrowse();
    ensureView();
    const int n = int(m_view.size());
    if (n == 0) {
        m_cur = -1;
        m_bof = m_eof = true;
        return;
    }
    const int target = qBound(0, index, n - 1);
    if (target == m_cur) {
        m_bof = index < 0 || target == 0 ? (index <= 0) : false;
        m_eof = index >= n;
        return;
    }
    fire(BeforeScroll);
    const int distance = target - m_cur;
    m_cur = target;
    m_bof = index <= 0 && target == 0;
    m_eof = index >= n;
    if (notify)
        notifySources(evScrolled, nullptr, distance);
    fire(AfterScroll);
}

void TVexlDataSet::First()
{
    checkActive();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void TVexlDataSet::Last()
{
    checkActive();
    ensureView();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void TVexlDataSet::Next()
{
    checkActive();
    ensureView();
    if (m_cur >= int(m_view.size()) - 1) {
        checkBrowse();
        m_eof = true;
        return;
    }
    moveTo(m_cur + 1);
}

void TVexlDataSet::Prior()
{
    checkActive();
    ensureView();
    if (m_cur <= 0) {
        checkBrowse();
        m_bof = true;
        return;
    }
    moveTo(m_cur - 1);
}

int TVexlDataSet::MoveBy(int distance)
{
    checkActive();
    ensureView();
    const int before = m_cur;
    moveTo(m_cur + distance);
    return m_cur - before;
}

void TVexlDataSet::SetRecNo(int recNo)
{
    checkActive();
    moveTo(recNo - 1);
}

int TVexlDataSet::RowIdAt(int recNo)
{
    if (!Active())
        return -1;
    ensureView();
    if (recNo < 1 || recNo > int(m_view.size()))
        return -1;
    return m_view[size_t(recNo - 1)];
}

QVariant TVexlDataSet::ValueAt(int recNo, int field)
{
    if (field < 0 || field >= FieldCount())
        throw ERangeError(QStringLiteral("Indexul de camp %1 este in afara limitelor").arg(field));
    if ((m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) && recNo == RecNo())
        return m_buffer.value(field);
    const int row = RowIdAt(recNo);
    return row < 0 ? QVariant() : m_store->value(row, field);
}

bool TVexlDataSet::IsNullAt(int recNo, int field)
{
    return ValueAt(recNo, field).isNull();
}

QString TVexlDataSet::DisplayTextAt(int recNo, int field)
{
    return Fields(field)->FormatDisplay(ValueAt(recNo, field));
}

TBookmark TVexlDataSet::GetBookmark()
{
    return CurrentRow();
}

bool TVexlDataSet::BookmarkValid(TBookmark bm)
{
    if (!Active() || bm < 0 || bm >= m_store->rowCount() || m_store->isDeleted(int(bm)))
        return false;
    ensureView();
    return std::find(m_view.begin(), m_view.end(), int(bm)) != m_view.end();
}

void TVexlDataSet::GotoBookmark(TBookmark bm)
{
    checkActive();
    ensureView();
    const auto it = bm < 0 ? m_view.end() : std::find(m_view.begin(), m_view.end(), int(bm));
    if (it == m_view.end())
        throw VexlException(QStringLiteral("Inregistrarea nu mai exista"));
    moveTo(int(it - m_view.begin()));
}

bool TVexlDataSet::Locate(const QString &fieldNames, const QVariantList &values, TLocateOptions options)
{
    checkActive();
    checkBrowse();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw VexlException(QStringLiteral("Locate: numarul de valori nu corespunde campurilor"));
    QVector<int> cols;
    for (const QString &n : names)
        cols << FieldByName(n)->Index();
    ensureView();
    const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    for (size_t i = 0; i < m_view.size(); ++i) {
        const int row = m_view[i];
        bool all = true;
        for (int k = 0; k < cols.size() && all; ++k) {
            const QVariant &want = values[k];
            const TFieldType t = m_store->defs()[cols[k]].type;
            if (m_store->isNull(row, cols[k])) {
                all = want.isNull() || (!want.isValid());
                continue;
            }
            if (want.isNull()) {
                all = false;
                continue;
            }
            if (isTextType(t) || t == TFieldType::Decimal) {
                const QString have = m_store->textAt(row, cols[k]);
                const QString w = want.toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                all = partial ? have.startsWith(w, cs) : have.compare(w, cs) == 0;
                if (!all && t == TFieldType::Decimal)
                    all = std::fabs(have.toDouble() - want.toDouble()) < 1e-12;
            } else {
                all = compareVariants(t, m_store->value(row, cols[k]), want) == 0;
            }
        }
        if (all) {
            moveTo(int(i));
            return true;
        }
    }
    return false;
}

bool TVexlDataSet::FindNearest(const QString &text)
{
    checkActive();
    ensureView();
    if (m_sortFields.isEmpty() || m_view.empty())
        return false;
    const int col = m_sortFields[0].first;
    const bool desc = m_sortFields[0].second;
    const TFieldType t = m_store->defs()[col].type;
    QVariant key = text;
    if (!isTextType(t)) {
        try {
            key = Fields(col)->ParseText(text);
        } catch (const EConvertError &) {
            return false;
        }
    }
    // Binary search on the current order.
    auto lo = m_view.begin(), hi = m_view.end();
    while (lo < hi) {
        auto mid = lo + (hi - lo) / 2;
        QVariant v = m_store->value(*mid, col);
        int c = compareVariants(t, v, key);
        if (desc)
            c = -c;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    moveTo(lo == m_view.end() ? int(m_view.size()) - 1 : int(lo - m_view.begin()));
    return true;
}

void TVexlDataSet::SetIndexFieldNames(const QString &spec)
{
    m_indexName.clear();
    m_indexSpec = spec;
    m_sortFields.clear();
    if (!Active())
        return;
    for (const QString &part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        bool desc = false;
        const int colon = name.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            desc = name.mid(colon + 1).trimmed().toUpper().startsWith(QLatin1Char('D'));
            name = name.left(colon).trimmed();
        }
        m_sortFields.append({FieldByName(name)->Index(), desc});
    }
    invalidateView(true);
}

int TVexlDataSet::FindIndexDef(const QString &name) const
{
    for (int i = 0; i < IndexDefs.size(); ++i)
        if (IndexDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TVexlDataSet::SetIndexName(const QString &name)
{
    const int i = name.isEmpty() ? -1 : FindIndexDef(name);
    if (!name.isEmpty() && i < 0)
        throw VexlException(QStringLiteral("%1: indexul '%2' nu exista").arg(objectName(), name));
    QString spec;
    if (i >= 0)
        for (const QString &f : IndexDefs[i].Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            spec += (spec.isEmpty() ? QString() : QStringLiteral(";")) + f + (IndexDefs[i].Descending ? QStringLiteral(":D") : QString());
    SetIndexFieldNames(spec);
    m_indexName = i >= 0 ? IndexDefs[i].Name : QString();
}

void TVexlDataSet::SortByField(const QString &fieldName, bool descending)
{
    SetIndexFieldNames(fieldName + (descending ? QStringLiteral(":D") : QString()));
}

void TVexlDataSet::SetFilterRecord(TFilterRecord predicate)
{
    m_filter = std::move(predicate);
    if (m_filtered)
        invalidateView(true);
}

void TVexlDataSet::SetFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (Active())
        checkBrowse();
    m_filtered = on;
    invalidateView(true);
}

void TVexlDataSet::setBufferValue(int field, const QVariant &v)
{
    if (m_buffer.value(field) == v && m_buffer.value(field).isNull() == v.isNull())
        return;
    m_buffer[field] = v;
    m_modified = true;
    notifySources(evRecord, Fields(field));
}

void TVexlDataSet::logChange(TUpdateKind kind, int row)
{
    if (!CachedUpdates)
        return;
    for (int i = 0; i < m_changeLog.size(); ++i) {
        TChangeLogEntry &e = m_changeLog[i];
        if (e.row == row) {
            if (kind == TUpdateKind::Deleted) {
                if (e.kind == TUpdateKind::Inserted) {
                    // A row added and dropped before anything was sent leaves no trace.
                    m_changeLog.removeAt(i);
                    return;
                }
                e.kind = TUpdateKind::Deleted;
            }
            return; // a modified or inserted row keeps its first entry and old values
        }
    }
    TChangeLogEntry e{kind, row, {}};
    if (kind != TUpdateKind::Inserted)
        for (int c = 0; c < m_store->columnCount(); ++c)
            e.oldValues << m_store->value(row, c);
    m_changeLog.append(e);
}

void TVexlDataSet::Edit()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    if (ReadOnly)
        throw VexlException(QStringLiteral("Setul de date %1 nu poate fi modificat").arg(objectName()));
    ensureView();
    if (m_view.empty()) {
        Insert();
        return;
    }
    DoBeforeEdit();
    fire(BeforeEdit);
    m_editRow = m_view[size_t(m_cur)];
    m_buffer.clear();
    for (int c = 0; c < m_store->columnCount(); ++c)
        m_buffer << m_store->value(m_editRow, c);
    m_modified = false;
    setState(TDataSetState::dsEdit);
    fire(AfterEdit);
}

void TVexlDataSet::Append()
{
    checkActive();
    checkBrowse();
    ensureView();
    m_insertAt = int(m_view.size());
    Insert();
}

void TVexlDataSet::Insert()
{
    checkActive();
    if (ReadOnly)
        throw VexlException(QStringLiteral("Setul de date %1 nu poate fi modificat").arg(objectName()));
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) {
        updateData();
        Post();
    }
    ensureView();
    if (m_insertAt < 0)
        m_insertAt = m_cur < 0 ? 0 : m_cur;
    DoBeforeInsert();
    fire(BeforeInsert);
    m_editRow = -1;
    m_buffer.clear();
    for (int c = 0; c < m_store->columnCount(); ++c)
        m_buffer << QVariant();
    m_state = TDataSetState::dsInsert;
    DoNewRecord();
    fire(OnNewRecord);
    m_modified = false;
    notifySources(evEditing);
    notifySources(evDataSet);
    fire(AfterInsert);
}

void TVexlDataSet::Post()
{
    checkActive();
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    updateData();
    fire(BeforePost);
    DoBeforePost();
    for (int c = 0; c < FieldCount(); ++c)
        if (Fields(c)->Required && m_buffer.value(c).isNull())
            throw VexlException(QStringLiteral("Campul %1 trebuie completat").arg(Fields(c)->Label()));
    const bool inserting = m_state == TDataSetState::dsInsert;
    int row = m_editRow;
    if (inserting) {
        row = m_store->appendRow();
        logChange(TUpdateKind::Inserted, row);
    } else {
        logChange(TUpdateKind::Modified, row);
    }
    for (int c = 0; c < m_store->columnCount(); ++c)
        m_store->setValue(row, c, m_buffer[c]);
    m_store->touch();
    m_state = TDataSetState::dsBrowse;
    m_buffer.clear();
    m_editRow = -1;
    // An inserted row stands where it was inserted until the order is rebuilt by sort or filter.
    m_viewDirty = true;
    ensureView();
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    if (inserting && m_sortFields.isEmpty() && it != m_view.end() && m_insertAt >= 0 && m_insertAt < int(m_view.size())) {
        m_view.erase(it);
        m_view.insert(m_view.begin() + m_insertAt, row);
        m_cur = m_insertAt;
    } else {
        m_cur = it != m_view.end() ? int(it - m_view.begin()) : qMin(m_cur, int(m_view.size()) - 1);
    }
    m_insertAt = -1;
    m_bof = m_eof = false;
    m_modified = false;
    notifySources(evEditing);
    notifySources(evDataSet);
    fire(AfterPost);
}

void TVexlDataSet::Cancel()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    fire(BeforeCancel);
    m_state = TDataSetState::dsBrowse;
    m_buffer.clear();
    m_editRow = -1;
    m_insertAt = -1;
    m_modified = false;
    ensureView();
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    notifySources(evEditing);
    notifySources(evDataSet);
    fire(AfterCancel);
}

void TVexlDataSet::Delete()
{
    checkActive();
    if (ReadOnly)
        throw VexlException(QStringLiteral("Setul de date %1 nu poate fi modificat").arg(objectName()));
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::dsEdit)
        Cancel();
    ensureView();
    if (m_view.empty())
        throw VexlException(QStringLiteral("Nu exista inregistrari de sters"));
    fire(BeforeDelete);
    const int row = m_view[size_t(m_cur)];
    logChange(TUpdateKind::Deleted, row);
    m_store->setDeleted(row, true);
    m_view.erase(m_view.begin() + m_cur);
    m_viewVersion = m_store->version();
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    m_eof = m_view.empty();
    notifySources(evDataSet);
    fire(AfterDelete);
}

void TVexlDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    for (int i = m_changeLog.size() - 1; i >= 0; --i) {
        const TChangeLogEntry &e = m_changeLog[i];
        if (e.kind == TUpdateKind::Inserted) {
            m_store->setDeleted(e.row, true);
        } else {
            m_store->setDeleted(e.row, false);
            for (int c = 0; c < e.oldValues.size(); ++c)
                m_store->setValue(e.row, c, e.oldValues[c]);
        }
    }
    m_changeLog.clear();
    m_store->touch();
    invalidateView(true);
}

int TVexlDataSet::ApplyUpdates(int)
{
    checkBrowse();
    CommitUpdates();
    return 0;
}

TVexlDataSet *TVexlDataSet::CloneCursor(QObject *owner)
{
    checkActive();
    auto *clone = new TVexlMemTable(owner);
    clone->SetStore(m_store);
    clone->Open();
    for (int i = 0; i < FieldCount(); ++i) {
        TVexlField *from = Fields(i), *to = clone->Fields(i);
        to->DisplayLabel = from->DisplayLabel;
        to->DisplayFormat = from->DisplayFormat;
        to->EditMask = from->EditMask;
        to->Visible = from->Visible;
        to->DisplayWidth = from->DisplayWidth;
    }
    return clone;
}

void TVexlDataSet::CopyStructure(const TVexlDataSet &from)
{
    FieldDefs = from.Active() ? from.m_store->defs() : from.FieldDefs;
}

TableFileData TVexlDataSet::ToTableData()
{
    checkActive();
    checkBrowse();
    TableFileData out;
    for (const TFieldDef &d : m_store->defs())
        out.fields.append({d.name, d.type, d.size});
    ensureView();
    out.rows.reserve(int(m_view.size()));
    for (int row : m_view) {
        QVariantList r;
        for (int c = 0; c < m_store->columnCount(); ++c)
            r << m_store->value(row, c);
        out.rows.append(r);
    }
    return out;
}

void TVexlDataSet::LoadFromTableData(const TableFileData &data)
{
    QVector<TFieldDef> defs;
    for (const TableFileField &f : data.fields) {
        TFieldDef d;
        d.name = f.name;
        d.type = f.type;
        d.size = f.size;
        defs << d;
    }
    auto store = std::make_shared<TRowStore>(defs);
    store->reserve(int(data.rows.size()));
    for (const QVariantList &r : data.rows) {
        const int row = store->appendRow();
        for (int c = 0; c < defs.size() && c < r.size(); ++c)
            store->setValue(row, c, r[c]);
    }
    Close();
    SetStore(store);
    Open();
}

void TVexlDataSet::ReplaceRows(std::shared_ptr<TRowStore> store)
{
    if (!Active()) {
        SetStore(std::move(store));
        return;
    }
    Cancel();
    const int recNo = RecNo();
    bool sameLayout = store->defs().size() == m_store->defs().size();
    for (int i = 0; sameLayout && i < store->defs().size(); ++i)
        sameLayout = store->defs()[i].name == m_store->defs()[i].name && store->defs()[i].type == m_store->defs()[i].type;
    SetStore(std::move(store));
    if (!sameLayout)
        buildFields();
    m_changeLog.clear();
    m_modified = false;
    m_viewDirty = true;
    ensureView();
    m_cur = m_view.empty() ? -1 : qBound(0, recNo - 1, int(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    notifySources(sameLayout ? evDataSet : evLayout);
}

bool TVexlDataSet::SaveToFile(const QString &path, QString *error)
{
    return WriteTableFile(path, ToTableData(), error);
}

bool TVexlDataSet::LoadFromFile(const QString &path, QString *error)
{
    TableFileData data;
    if (!ReadTableFile(path, data, error))
        return false;
    try {
        LoadFromTableData(data);
    } catch (const VexlException &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- TVexlMemTable

TVexlMemTable::TVexlMemTable(QObject *owner) : TVexlDataSet(owner) {}

void TVexlMemTable::InternalOpen()
{
    // A store given before opening (clone, loaded file) is kept; otherwise the table starts empty.
    if (!Store())
        SetStore(std::make_shared<TRowStore>(FieldDefs));
}

void TVexlMemTable::EmptyDataSet()
{
    if (!Active())
        return;
    Cancel();
    SetStore(std::make_shared<TRowStore>(Store()->defs()));
    CommitUpdates();
    Refilter();
}

bool TVexlDataSet::RevertChange(int row)
{
    for (int i = 0; i < m_changeLog.size(); ++i) {
        if (m_changeLog[i].row != row)
            continue;
        // Undone as CancelUpdates undoes everything, with only this row's entry in the log.
        QVector<TChangeLogEntry> rest = m_changeLog;
        m_changeLog = {rest.takeAt(i)};
        CancelUpdates();
        m_changeLog = rest;
        return true;
    }
    return false;
}
