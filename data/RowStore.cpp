/*
 * Keeps a result set column by column: whole numbers, dates and times as 64-bit integers, floats
 * as doubles, and the other types as bytes in one arena per column, found by an offset and a
 * length per row. A row is first appended with its columns null, then filled by the typed setters,
 * which clear the null bit. setValue and fitFieldValue share one conversion, so a value fitted
 * outside the store takes the form it would have after being written and read back. Reading checks
 * the null bit, then rebuilds a QVariant from the column's kind and field type.
 */
#include "DataSet.h"

#include "DataSetParts.h"
#include "VexlException.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// Date columns count days from here: 1970-01-02 is kept as 1 and 1969-12-31 as -1.
const QDate EpochDate(1970, 1, 1);

// Dates and times are kept naive (no time zone): what the server sent is what shows. A date-time
// is kept in microseconds, as the server keeps a timestamp.
qint64 dateTimeToUs(const QDateTime &dt)
{
    // Relabelling the same clock reading as UTC keeps the local zone and its daylight-saving
    // shifts out of the count. 1970-01-01 00:00:01.500 gives 1500000.
    return QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch() * 1000;
}
qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division cuts toward zero, so one is taken off when there is a remainder and the signs
    // differ: -1 by 1000 gives -1, not 0. Moments before 1970 depend on this.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}
QDateTime usToDateTime(qint64 us)
{
    const QDateTime u = QDateTime::fromMSecsSinceEpoch(floorDiv(us, 1000), Qt::UTC);
    // The clock reading is kept and the UTC label dropped, undoing dateTimeToUs. Digits below a
    // millisecond are already lost here; exactValue is the way to keep them.
    return QDateTime(u.date(), u.time());
}

// The precise form goes to text and to a QDateTime as any value does (the drivers' and the
// recorder's generic conversions).
[[maybe_unused]] const bool TimeStampConverters = [] {
    // This runs during static initialisation, and the constant exists only to make it run. Without
    // it, toString and toDateTime on a QVariant holding this type would have no conversion to use.
    QMetaType::registerConverter<TVexlTimeStamp, QString>(&TVexlTimeStamp::ToText);
    QMetaType::registerConverter<TVexlTimeStamp, QDateTime>(&TVexlTimeStamp::ToDateTime);
    return true;
}();
} // namespace

QDateTime TVexlTimeStamp::ToDateTime() const
{
    return usToDateTime(Usecs);
}

QString TVexlTimeStamp::ToText() const
{
    // Flooring keeps the fraction from 0 to 999999 before 1970 too, in step with ToDateTime: Usecs
    // of -1 reads 1969-12-31 23:59:59.999999.
    const qint64 frac = Usecs - floorDiv(Usecs, 1000000) * 1000000;
    return ToDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('.') +
           QString::number(frac).rightJustified(6, QLatin1Char('0'));
}

TRowStore::TRowStore(const QVector<TFieldDef> &defs) : m_defs(defs)
{
    m_cols.resize(size_t(defs.size()));
    for (int i = 0; i < defs.size(); ++i) {
        m_cols[size_t(i)].kind = kindOf(defs[i].type);
        // A decimal column carries a double in nums beside each text, so every place that grows or
        // fills the text arrays must handle nums as well.
        m_cols[size_t(i)].decimal = defs[i].type == TFieldType::Decimal;
    }
}

TRowStore::Kind TRowStore::kindOf(TFieldType t)
{
    // This must agree with convertValue: a type whose values go to its integer sink has to be
    // Kind::Int, or setInt would index an array that appendRow never grew.
    if (VexlDataSetParts::isWholeNumberType(t))
        return Kind::Int;
    // Strings, memos, blobs and exact decimals (kept as their digits) are bytes.
    return t == TFieldType::Float ? Kind::Double : Kind::Bytes;
}

void TRowStore::setDeleted(int row, bool deleted)
{
    // Only a bit changes, so the row keeps its number and its data. The version moves here and in
    // appendRow, but not when setInt, setDouble or setText changes a cell.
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
            if (c.decimal)
                c.nums.reserve(size_t(rows));
            break;
        }
        // One bit per row in 64-bit words, with room for a part-filled last word: 100 rows reserve
        // 2 words.
        c.nulls.reserve(size_t(rows / 64 + 1));
    }
    m_deleted.reserve(size_t(rows / 64 + 1));
}

int TRowStore::appendRow()
{
    const int row = m_rows++;
    // True for rows 0, 64, 128 and so on, the first row of each word.
    const bool newWord = (row & 63) == 0;
    // The arrays of a column's kind grow together, so the row number is a valid index in each of
    // them. The zeros are placeholders behind the null bit.
    for (Column &c : m_cols) {
        switch (c.kind) {
        case Kind::Int: c.ints.push_back(0); break;
        case Kind::Double: c.dbls.push_back(0); break;
        case Kind::Bytes:
            c.offs.push_back(0);
            c.lens.push_back(0);
            if (c.decimal)
                c.nums.push_back(0);
            break;
        }
        // A new word starts with every row of it null; rows are never taken away, so the bit of a
        // row not yet appended is still set.
        if (newWord)
            c.nulls.push_back(~quint64(0));
    }
    if (newWord)
        m_deleted.push_back(0);
    ++m_version;
    return row;
}

void TRowStore::setNull(int row, int col)
{
    // The old value stays in its slot, so readers must test the null bit before they trust the
    // slot. Text bytes are not given back to the arena.
    setBit(m_cols[size_t(col)].nulls, row, true);
}

void TRowStore::setInt(int row, int col, qint64 v)
{
    Column &c = m_cols[size_t(col)];
    // The row must already be appended and the column be Kind::Int; in other kinds the ints array
    // stays empty.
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
    // The offset, the length and the cleared null bit are set before the bytes are copied. A
    // length of zero or less stores an empty text, not a null, and gets no pointer to copy to.
    char *to = textSpace(row, col, len);
    if (len > 0)
        std::memcpy(to, utf8, size_t(len));
    Column &c = m_cols[size_t(col)];
    if (c.decimal) {
        double x = 0;
        // NaN marks a decimal whose text does not read as a number, while the text itself is kept
        // as given.
        c.nums[size_t(row)] = DecimalValue(QByteArrayView(utf8, len > 0 ? len : 0), x) && !std::isnan(x) ? x : std::nan("");
    }
}

// Up to 15 digits the integer and the power of ten are exact doubles, so one division rounds as
// from_chars does; anything longer or odd goes through from_chars.
bool TRowStore::DecimalValue(QByteArrayView b, double &out)
{
    // The index is the count of digits after the point, at most 15 on the short path, so it stays
    // inside the table.
    static constexpr double Pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = b.data();
    const size_t n = size_t(b.size());
    size_t i = 0;
    const bool neg = n > 0 && p[0] == '-';
    if (n > 0 && (p[0] == '-' || p[0] == '+'))
        i = 1;
    // This may wrap on a long run of digits, but it is used only when there were 15 or fewer.
    quint64 m = 0;
    // frac is -1 until the point is met, then counts the digits after it. "-12.50" gives m 1250,
    // digits 4 and frac 2, so 1250 / 100 = 12.5, negated at the end.
    int digits = 0, frac = -1;
    for (; i < n; ++i) {
        const char ch = p[i];
        if (ch >= '0' && ch <= '9') {
            m = m * 10 + quint64(ch - '0');
            ++digits;
            if (frac >= 0)
                ++frac;
        } else if (ch == '.' && frac < 0) {
            frac = 0;
        } else {
            // Any count above 15 sends the text to from_chars; an exponent or a second point ends
            // up here.
            digits = 99;
            break;
        }
    }
    if (digits > 0 && digits <= 15) {
        const double x = frac > 0 ? double(m) / Pow10[frac] : double(m);
        out = neg ? -x : x;
        return true;
    }
    if (n == 0)
        return false;
    const auto parsed = std::from_chars(p, p + n, out);
    // The whole text must be consumed: "12abc" is refused although its start is a number.
    return parsed.ec == std::errc() && parsed.ptr == p + n;
}

// A position is a 32-bit number whose high bits pick the block and whose low bits the place in it,
// so stored positions stay good when the first block moves. A pointer handed out earlier does not:
// the next take may replace that block.
char *TRowStore::TextArena::take(size_t len, quint32 &pos)
{
    if (len == 0) {
        pos = 0;
        return nullptr;
    }
    if (m_end + len > m_limit) {
        // Only a lone block may be regrown. With a limit of 256, 200 bytes used and 100 more
        // asked, it becomes 512 bytes.
        if (m_blocks.size() <= 1 && m_end + len <= BlockSize) {
            // The first block grows by doubling up to a whole block: a short result stays small.
            const size_t cap = size_t(std::min<quint64>(BlockSize, std::max<quint64>(m_limit ? m_limit * 2 : 256, m_end + len)));
            auto bigger = std::make_unique_for_overwrite<char[]>(cap);
            if (m_end)
                std::memcpy(bigger.get(), m_blocks[0], size_t(m_end));
            if (m_owned.empty()) {
                m_owned.push_back(std::move(bigger));
                m_blocks.push_back(m_owned[0].get());
            } else {
                m_owned[0] = std::move(bigger);
                m_blocks[0] = m_owned[0].get();
            }
            m_limit = cap;
            // Set, not added: the larger block replaces the smaller one.
            m_reserved = cap;
        } else {
            // A new block at the next block edge; a text longer than a block gets several edges' worth.
            const quint64 start = quint64(m_blocks.size()) << Shift;
            const quint64 count = std::max<quint64>(1, (len + BlockSize - 1) / BlockSize);
            // Positions must fit in 32 bits. The check comes before anything is changed, so the
            // arena is intact after the exception and textSpace has not yet touched the cell.
            if (start + count * BlockSize > 0x100000000ull)
                throw VexlException(QStringLiteral("Prea multe date pentru o coloana a setului de date"));
            auto block = std::make_unique_for_overwrite<char[]>(size_t(count * BlockSize));
            // Each edge a long block covers gets its own entry, all pointing into one allocation.
            // The next start is worked out from the number of entries, so a missing one would make
            // positions overlap.
            for (quint64 b = 0; b < count; ++b)
                m_blocks.push_back(block.get() + b * BlockSize);
            m_owned.push_back(std::move(block));
            // The unused tail of the previous block is skipped, which keeps every text contiguous.
            m_end = start;
            m_limit = start + count * BlockSize;
            m_reserved += size_t(count * BlockSize);
        }
    }
    pos = quint32(m_end);
    m_end += len;
    return m_blocks[pos >> Shift] + (pos & (BlockSize - 1));
}

char *TRowStore::textSpace(int row, int col, int len)
{
    Column &c = m_cols[size_t(col)];
    quint32 pos = 0;
    // Rewriting a cell takes fresh space and leaves the old bytes unused. The pointer must be
    // filled before more text is added to this column.
    char *to = c.arena.take(size_t(std::max(len, 0)), pos);
    c.offs[size_t(row)] = pos;
    c.lens[size_t(row)] = quint32(std::max(len, 0));
    setBit(c.nulls, row, false);
    return to;
}

QByteArray TRowStore::bytesAt(int row, int col) const
{
    // The copy stays valid after the arena moves or the store goes away, unlike the view.
    return bytesViewAt(row, col).toByteArray();
}

QString TRowStore::textAt(int row, int col) const
{
    return QString::fromUtf8(bytesViewAt(row, col));
}

namespace {
// The value of an integer-kept column as its field type reads it.
QVariant intVariant(TFieldType type, qint64 x)
{
    // The inverse of the integer cases of convertValue; a change of unit in one must be made in
    // both. A Time of 3600000 reads 01:00.
    switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer: return int(x);
    case TFieldType::Boolean: return x != 0;
    case TFieldType::Date: return EpochDate.addDays(x);
    case TFieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(x));
    case TFieldType::DateTime: return usToDateTime(x);
    default: return qlonglong(x);
    }
}

// A whole number as QVariant::toLongLong reads it, without the general conversion for the types
// the fields themselves hand out.
qint64 wholeNumberOf(const QVariant &v, bool *ok)
{
    switch (v.typeId()) {
    case QMetaType::Int: *ok = true; return *static_cast<const int *>(v.constData());
    case QMetaType::LongLong: *ok = true; return *static_cast<const qlonglong *>(v.constData());
    case QMetaType::Bool: *ok = true; return *static_cast<const bool *>(v.constData()) ? 1 : 0;
    default: return v.toLongLong(ok);
    }
}

// A value already in the form its column gives back comes back unchanged from the conversion below;
// writing a row field by field meets this case nearly always.
bool inColumnForm(const TFieldDef &d, const QVariant &v)
{
    switch (d.type) {
    case TFieldType::SmallInt: {
        if (v.typeId() != QMetaType::Int)
            return false;
        // An int of 40000 must go on to convertValue, which refuses it.
        const int x = *static_cast<const int *>(v.constData());
        return x >= -32768 && x <= 32767;
    }
    case TFieldType::Integer: return v.typeId() == QMetaType::Int;
    case TFieldType::LargeInt: return v.typeId() == QMetaType::LongLong;
    case TFieldType::Boolean: return v.typeId() == QMetaType::Bool;
    case TFieldType::Float: return v.typeId() == QMetaType::Double;
    case TFieldType::String:
    case TFieldType::Memo:
        // Kept as UTF-8: a text that is not valid UTF-16 comes back changed.
        return v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isValidUtf16();
    // Answering false only costs time, since the full conversion follows.
    default: return false;
    }
}

// A value that is not null in the form its column keeps: an integer, a double or bytes, handed to the
// matching sink. False when it does not fit.
template <class OnInt, class OnDouble, class OnBytes>
bool convertValue(const TFieldDef &d, const QVariant &v, OnInt onInt, OnDouble onDouble, OnBytes onBytes)
{
    // A sink is called at most once and only for a value that fits, so a refused value leaves the
    // target as it was.
    bool ok = true;
    switch (d.type) {
    case TFieldType::SmallInt: {
        const qint64 x = wholeNumberOf(v, &ok);
        if (ok && (x < -32768 || x > 32767))
            ok = false;
        if (ok)
            onInt(x);
        break;
    }
    case TFieldType::Integer: {
        const qint64 x = wholeNumberOf(v, &ok);
        if (ok && (x < INT_MIN || x > INT_MAX))
            ok = false;
        if (ok)
            onInt(x);
        break;
    }
    case TFieldType::LargeInt: {
        const qint64 x = wholeNumberOf(v, &ok);
        if (ok)
            onInt(x);
        break;
    }
    case TFieldType::Boolean:
        onInt((v.typeId() == QMetaType::Bool ? *static_cast<const bool *>(v.constData()) : v.toBool()) ? 1 : 0);
        break;
    case TFieldType::Date: {
        const QDate dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        ok = dt.isValid();
        if (ok)
            onInt(EpochDate.daysTo(dt));
        break;
    }
    case TFieldType::Time: {
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        ok = t.isValid();
        if (ok)
            onInt(t.msecsSinceStartOfDay());
        break;
    }
    case TFieldType::DateTime: {
        // Taken before the general conversion, which would pass through QDateTime and lose the
        // microseconds.
        if (v.metaType() == QMetaType::fromType<TVexlTimeStamp>()) {
            onInt(v.value<TVexlTimeStamp>().Usecs);
            break;
        }
        QDateTime dt = v.toDateTime();
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        ok = dt.isValid();
        if (ok)
            onInt(dateTimeToUs(dt));
        break;
    }
    case TFieldType::Float: {
        const double x = v.toDouble(&ok);
        if (ok)
            onDouble(x);
        break;
    }
    // A double is printed with the field's scale, or six decimals when there is none: 2.5 at scale
    // 2 becomes "2.50".
    case TFieldType::Decimal: {
        // Exact digits: kept as the canonical text, checked as a number.
        QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', d.scale > 0 ? d.scale : 6)
                                                    : v.toString().trimmed();
        // Only the verdict matters. The text is what gets stored, so digits beyond a double's
        // precision survive.
        s.toDouble(&ok);
        if (ok)
            onBytes(s.toLatin1());
        break;
    }
    case TFieldType::Blob: onBytes(v.toByteArray()); break;
    default:
        onBytes(v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->toUtf8()
                                                 : v.toString().toUtf8());
        break;
    }
    return ok;
}

EConvertError doesNotFit(const TFieldDef &d)
{
    return EConvertError(QStringLiteral("Valoare invalida pentru campul %1").arg(d.name));
}
} // namespace

QVariant TRowStore::value(int row, int col) const
{
    if (isNull(row, col))
        return QVariant();
    const Column &c = m_cols[size_t(col)];
    switch (c.kind) {
    case Kind::Int: return intVariant(m_defs[col].type, c.ints[size_t(row)]);
    case Kind::Double: return c.dbls[size_t(row)];
    case Kind::Bytes: break;
    }
    // Decimals come back as text, which keeps their exact digits.
    return m_defs[col].type == TFieldType::Blob ? QVariant(bytesAt(row, col)) : QVariant(textAt(row, col));
}

QVariant TRowStore::exactValue(int row, int col) const
{
    if (m_defs[col].type == TFieldType::DateTime && !isNull(row, col)) {
        const qint64 us = m_cols[size_t(col)].ints[size_t(row)];
        // 1500001 needs the precise type, while 1500000 is whole milliseconds and reads as a plain
        // QDateTime.
        if (us % 1000 != 0)
            return QVariant::fromValue(TVexlTimeStamp{us});
    }
    return value(row, col);
}

void TRowStore::setValue(int row, int col, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        setNull(row, col);
        return;
    }
    if (VexlDataSetParts::isTextType(m_defs[col].type) && v.typeId() == QMetaType::QString) {
        // Plain ASCII text, the usual case, goes into the arena as it is, without a converted copy.
        const QString &text = *static_cast<const QString *>(v.constData());
        if (std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; })) {
            // Each ASCII character is one UTF-8 byte, so the text's size is also its byte length.
            // An empty text gets a null pointer, and nothing is written through it.
            std::transform(text.cbegin(), text.cend(), textSpace(row, col, int(text.size())),
                           [](QChar ch) { return char(ch.unicode()); });
            return;
        }
    }
    const bool ok = convertValue(
        m_defs[col], v, [&](qint64 x) { setInt(row, col, x); }, [&](double x) { setDouble(row, col, x); },
        [&](const QByteArray &b) { setText(row, col, b.constData(), int(b.size())); });
    // The cell still holds its earlier value at this point.
    if (!ok)
        throw doesNotFit(m_defs[col]);
}

QVariant VexlDataSetParts::fitFieldValue(const TFieldDef &d, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (inColumnForm(d, v))
        return v;
    QVariant out;
    const bool ok = convertValue(
        d, v, [&](qint64 x) { out = intVariant(d.type, x); }, [&](double x) { out = x; },
        [&](const QByteArray &b) { out = d.type == TFieldType::Blob ? QVariant(b) : QVariant(QString::fromUtf8(b)); });
    if (!ok)
        throw doesNotFit(d);
    return out;
}

qint64 TRowStore::memoryUsed() const
{
    // Counts reserved capacity rather than bytes in use.
    qint64 total = qint64(m_deleted.capacity() * sizeof(quint64));
    for (const Column &c : m_cols)
        total += qint64(c.ints.capacityBytes() + c.dbls.capacityBytes() + c.offs.capacityBytes() + c.lens.capacityBytes() + c.nums.capacityBytes() +
                        c.arena.capacityBytes() + c.nulls.capacity() * sizeof(quint64));
    return total;
}

std::shared_ptr<TRowStore> RowStoreFromTable(const TableFileData &data)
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
        // A short row leaves its remaining columns null, and cells beyond the last field are
        // dropped.
        for (int c = 0; c < defs.size() && c < r.size(); ++c)
            store->setValue(row, c, r[c]);
    }
    return store;
}
