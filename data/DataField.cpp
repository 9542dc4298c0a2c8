/*
 * Converts a dataset column's value between its stored form, typed results and text. Reads start
 * at Value, which picks the edit buffer or the row store, and the As methods convert what it
 * returns. FormatDisplay builds text for showing and FormatEdit text for typing. In the other
 * direction ParseText turns typed text into a value and SetValue puts it in the buffer, which
 * works only while the dataset is in edit or insert state; Post in the dataset later writes it to
 * the store.
 */
#include "DataSet.h"

#include "DataSetParts.h"
#include "FieldKeys.h"
#include "Globals.h"
#include "VexlException.h"

#include <cmath>

using namespace VexlDataSetParts;

namespace {
QString defaultDateFormat()
{
    return FormatSettings.ShortDateFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : FormatSettings.ShortDateFormat;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    static const char *formats[] = {"dd.MM.yyyy", "d.M.yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd-MM-yyyy", "dd.MM.yy"};
    for (const char *f : formats) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx. Years before 1950 are moved on a century:
            // "05.03.24" gives 1924 and then 2024, while "05.03.75" stays 1975.
            if (QLatin1String(f) == QLatin1String("dd.MM.yy") && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

// Text that fits none of the patterns, empty text included, gives an invalid time, which the
// callers must test.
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
} // namespace

TVexlField::TVexlField(TVexlDataSet *dataSet, int index, const TFieldDef &def)
    : Required(def.required), m_dataSet(dataSet), m_index(index), m_def(def)
{
}

// While a row is edited or inserted this is the unsaved buffer value, so what was just set is read
// back before Post. With no current row the result is an invalid variant, which the readers treat
// as null.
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

// Dates, times and floats take the edit form, so DisplayFormat does not affect them. A decimal
// falls to the default branch and keeps its own text: a stored "12.5" stays "12.5" here, while
// EditText shows it with the program's decimal separator.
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
    // Fractions are rounded half away from zero, not cut off: 2.5 gives 3 and -2.5 gives -3.
    const qint64 x = m_def.type == TFieldType::Float || m_def.type == TFieldType::Decimal ? qint64(std::llround(v.toDouble(&ok)))
                                                                                         : v.toLongLong(&ok);
    // A value outside the 32-bit range raises an error instead of wrapping round; AsLargeInt is
    // the reader for those.
    if (!ok || x < INT_MIN || x > INT_MAX)
        throw EConvertError(QStringLiteral("Valoarea campului %1 nu este un numar intreg").arg(m_def.name));
    return int(x);
}

qint64 TVexlField::AsLargeInt() const
{
    return FieldLargeIntOf(this, Value());
}

// Converts a value handed in by the caller under the field's type, so it need not be the current
// row's. Null gives 0 and rounding is as in AsInteger, without the 32-bit limit.
qint64 FieldLargeIntOf(const TVexlField *field, const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const TFieldType type = field->DataType();
    const qint64 x = type == TFieldType::Float || type == TFieldType::Decimal ? qint64(std::llround(v.toDouble(&ok)))
                                                                              : v.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Valoarea campului %1 nu este un numar intreg").arg(field->FieldName()));
    return x;
}

double TVexlField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    bool ok = false;
    // Text is read with "." as its decimal point whatever FormatSettings says, so a text column
    // holding "12,5" raises the error below.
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
    // In a text column only these four words mean true, in either case and with outer spaces
    // ignored. Other text is false and raises no error, unlike in ParseText.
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
    // A time alone is placed on 30 December 1899, day zero of Delphi's date-time, and AsDate
    // returns that day for such a field.
    if (m_def.type == TFieldType::Time)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

QDate TVexlField::AsDate() const
{
    return AsDateTime().date();
}

// Binary values come back unchanged; other values are turned into text and encoded as UTF-8.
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
        // Without a format the decimal's own text is used, so its digits do not pass through a
        // double and none are lost.
        QString s = v.toString();
        s.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
        return s;
    }
    case TFieldType::Date:
        // A format with a time part shows midnight, as a date-time would.
        return QDateTime(v.toDate(), QTime(0, 0))
            .toString(delphiToQtDateFormat(DisplayFormat.isEmpty() ? defaultDateFormat() : DisplayFormat));
    case TFieldType::Time:
        return v.toTime().toString(delphiToQtDateFormat(DisplayFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : DisplayFormat));
    case TFieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (!DisplayFormat.isEmpty())
            return FormatDateTimeText(DisplayFormat, dt);
        QString s = FormatDateTimeText(defaultDateFormat(), dt);
        // Midnight is taken as a date without a time and adds nothing; 14:30 adds " 14:30:00".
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

// Float, decimal, date and time columns ignore DisplayFormat here. Whole numbers fall through to
// FormatDisplay and do use it, which ParseText copes with by removing the thousands separators
// again.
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
    // Blank input means null, except in text columns, where it goes on to the default branch and
    // is kept as typed.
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
        // With "." as the thousands separator, "1.234" is read as 1234.
        s.remove(FormatSettings.ThousandSeparator);
        bool ok = false;
        const qlonglong x = s.toLongLong(&ok);
        // The range is checked by column type: 40000 is refused for SmallInt and accepted for
        // Integer.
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
            // Thousands separators must go before the decimal separator becomes ".". With "." and
            // ",", "1.234,50" becomes "1234,50" and then "1234.50"; in the reverse order the new
            // point would be removed too.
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
            // Digits after the point are counted as typed, trailing zeros included: with scale 2,
            // "1.230" has three and is refused. A scale of 0 sets no limit.
            if (m_def.scale > 0 && dot >= 0 && s.size() - dot - 1 > m_def.scale)
                throw invalid();
            // The decimal is passed on as text; the double above serves only to check that it is a
            // number.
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
        // Only the part before the first space is read, so a time typed after the date is dropped.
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
        // A missing time means midnight, but one that is present and unreadable refuses the whole
        // input.
        const QTime tm = rest.isEmpty() ? QTime(0, 0) : parseTime(rest);
        if (!d.isValid() || !tm.isValid())
            throw invalid();
        return QDateTime(d, tm);
    }
    case TFieldType::Blob:
        return text.toUtf8();
    default:
        // Length is measured on the untrimmed text, which is also what gets stored. A size of 0
        // means no limit.
        if (m_def.size > 0 && text.size() > m_def.size)
            throw EConvertError(QStringLiteral("Textul depaseste %1 caractere pentru campul %2").arg(m_def.size).arg(Label()));
        return text;
    }
}

// SetAsString and Clear pass through here, so the state and ReadOnly checks hold for them too. A
// value equal to the buffered one does not mark the row as modified.
void TVexlField::SetValue(const QVariant &v)
{
    TVexlDataSet *ds = m_dataSet;
    if (ds->m_state != TDataSetState::dsEdit && ds->m_state != TDataSetState::dsInsert)
        throw VexlException(QStringLiteral("Setul de date nu este in modul de editare"));
    if (ReadOnly)
        throw VexlException(QStringLiteral("Campul %1 nu poate fi modificat").arg(Label()));
    // Checked against the column's type and brought to the form the row store gives back.
    ds->setBufferValue(m_index, fitFieldValue(m_def, v));
}

void TVexlField::SetAsString(const QString &text)
{
    SetValue(ParseText(text));
}

void TVexlField::Clear()
{
    // Null is accepted even in a Required field; the dataset refuses it at Post.
    SetValue(QVariant());
}
