#include "FilterCellScan.h"

#include "FilterCondition.h"
#include "Globals.h"
#include "StringRoutines.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// A number in the program's format; "." is taken too, as cells may be pasted.
bool toNumber(QString s, double &out)
{
    s.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return false;
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

// day.month.year, month.year or year; what is missing is 0, and text that is no date gives all 0.
void datePart(const QString &s, int &d, int &m, int &y)
{
    d = m = y = 0;
    const int seps = int(s.count(FormatSettings.DateSeparator));
    if (seps > 2)
        return;
    if (seps == 0) {
        if (allDigits(s))
            y = s.toInt();
        return;
    }
    const QStringList parts = s.split(QLatin1Char('.'));
    if (parts.size() != seps + 1)
        return;
    for (const QString &p : parts)
        if (!allDigits(p))
            return;
    if (parts.size() == 2) {
        m = parts[0].toInt();
        y = parts[1].toInt();
    } else {
        d = parts[0].toInt();
        m = parts[1].toInt();
        y = parts[2].toInt();
    }
}

QDate makeDate(int d, int m, int y)
{
    if (y <= 0 || m < 1 || m > 12 || d < 1 || d > 31)
        return {};
    return QDate(y, m, d); // invalid for 31.2 and the like
}

int lastDay(int m, int y)
{
    return (m >= 1 && m <= 12 && y > 0) ? DaysInMonth(m, y) : 31;
}

bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 128)
            return false;
    return true;
}

qint64 daysOf(const QDate &d)
{
    return d.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
}

inline char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// Case-blind search of an upper-case ASCII needle in stored bytes: contains, equals, begins with.
inline bool asciiContains(const char *h, size_t hn, const QByteArray &needle)
{
    const size_t nn = size_t(needle.size());
    if (nn > hn)
        return false;
    const char *nd = needle.constData();
    const char c0 = nd[0], c0lower = (c0 >= 'A' && c0 <= 'Z') ? char(c0 + 32) : c0;
    for (size_t i = 0, last = hn - nn; i <= last; ++i) {
        if (h[i] != c0 && h[i] != c0lower)
            continue;
        size_t j = 1;
        while (j < nn && asciiUpper(h[i + j]) == nd[j])
            ++j;
        if (j == nn)
            return true;
    }
    return false;
}

inline bool asciiEquals(const char *h, size_t hn, const QByteArray &needle)
{
    if (size_t(needle.size()) != hn)
        return false;
    for (size_t j = 0; j < hn; ++j)
        if (asciiUpper(h[j]) != needle[qsizetype(j)])
            return false;
    return true;
}

inline bool asciiBegins(const char *h, size_t hn, const QByteArray &needle)
{
    return size_t(needle.size()) <= hn && asciiEquals(h, size_t(needle.size()), needle);
}

// A stored decimal's value as the server's numeric compares it: the value read when it was stored,
// or, for digits that are no plain number (NaN, say), what the digits themselves give.
inline bool decimalOf(const TRowStore &s, int row, int col, double &out)
{
    out = s.decimalAt(row, col);
    if (!std::isnan(out)) [[likely]]
        return true;
    return TRowStore::DecimalValue(s.bytesViewAt(row, col), out);
}

// A date-time column is kept in microseconds.
constexpr qint64 UsecsPerDay = 86400000000LL;

inline qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

char *twoDigits(char *o, int v)
{
    *o++ = char('0' + v / 10 % 10);
    *o++ = char('0' + v % 10);
    return o;
}

// "dd.mm.yyyy", the server's German date style.
char *writeDate(char *o, qint64 days)
{
    const QDate d = QDate::fromJulianDay(days + QDate(1970, 1, 1).toJulianDay());
    o = twoDigits(o, d.day());
    *o++ = '.';
    o = twoDigits(o, d.month());
    *o++ = '.';
    int y = d.year();
    if (y < 0) {
        *o++ = '-';
        y = -y;
    }
    if (y < 1000)
        for (int p = 1000; p > y && p > 1; p /= 10)
            *o++ = '0';
    return std::to_chars(o, o + 12, y).ptr;
}

// "hh:mm:ss" with the fraction of a second after a point when there is one, trailing zeros left
// out, as the server writes a time: us is microseconds of the day.
char *writeTimeUs(char *o, qint64 us)
{
    o = twoDigits(o, int(us / 3600000000LL));
    *o++ = ':';
    o = twoDigits(o, int(us / 60000000 % 60));
    *o++ = ':';
    o = twoDigits(o, int(us / 1000000 % 60));
    int frac = int(us % 1000000);
    if (frac) {
        *o++ = '.';
        for (int unit = 100000; frac; unit /= 10) {
            *o++ = char('0' + frac / unit);
            frac %= unit;
        }
    }
    return o;
}

// The same for milliseconds of the day, as a time column is kept.
char *writeTime(char *o, qint64 ms)
{
    return writeTimeUs(o, ms * 1000);
}

// The value's text as the server's UPPER(field::text) sees it (before the upper-casing): stored
// texts and decimals in place; numbers, dates and yes/no written into buf (or scratch for bytes).
QByteArrayView serverText(const TRowStore &s, TFieldType type, int col, int row, char *buf, std::string &scratch)
{
    switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: return QByteArrayView(buf, std::to_chars(buf, buf + 24, s.intAt(row, col)).ptr - buf);
    case TFieldType::Boolean:
        if (!PostgresMode)
            return s.intAt(row, col) ? QByteArrayView("1") : QByteArrayView("0");
        return s.intAt(row, col) ? QByteArrayView("true") : QByteArrayView("false");
    case TFieldType::Float: {
        const double v = s.doubleAt(row, col);
        if (std::isnan(v))
            return QByteArrayView("NaN");
        if (std::isinf(v))
            return v > 0 ? QByteArrayView("Infinity") : QByteArrayView("-Infinity");
        return QByteArrayView(buf, std::to_chars(buf, buf + 32, v).ptr - buf);
    }
    case TFieldType::Date: return QByteArrayView(buf, writeDate(buf, s.intAt(row, col)) - buf);
    case TFieldType::Time: return QByteArrayView(buf, writeTime(buf, s.intAt(row, col)) - buf);
    case TFieldType::DateTime: {
        const qint64 us = s.intAt(row, col);
        const qint64 days = floorDiv(us, UsecsPerDay);
        char *o = writeDate(buf, days);
        *o++ = ' ';
        return QByteArrayView(buf, writeTimeUs(o, us - days * UsecsPerDay) - buf);
    }
    case TFieldType::Blob: {
        // bytea as the server writes it: \x and two hexadecimal digits per byte
        static const char hex[] = "0123456789abcdef";
        const QByteArrayView b = s.bytesViewAt(row, col);
        scratch.assign("\\x");
        for (char c : b) {
            scratch += hex[(uchar(c) >> 4) & 15];
            scratch += hex[uchar(c) & 15];
        }
        return QByteArrayView(scratch.data(), qsizetype(scratch.size()));
    }
    default: return s.bytesViewAt(row, col);
    }
}
} // namespace

TFilterCellScan::TFilterCellScan(const QString &cell, int dataType, bool translate, const QStringList &pickList)
    : m_dataType(dataType), m_translate(translate)
{
    for (const QString &line : pickList)
        m_pickList << line.toUpper();
    QString rest = cell;
    while (!rest.isEmpty()) {
        int cut = -1;
        for (int i = 0; i < rest.size(); ++i)
            if (rest[i] == QLatin1Char(';') || rest[i] == QLatin1Char('&')) {
                cut = i;
                break;
            }
        Term t;
        QString term = cut < 0 ? rest : rest.left(cut);
        t.join = cut < 0 ? 0 : char(rest[cut].unicode());
        rest = cut < 0 ? QString() : rest.mid(cut + 1);
        if (term.startsWith(QLatin1Char('!'))) {
            t.negated = true;
            term.remove(0, 1);
        }
        const bool exact = term.contains(QLatin1Char('='));
        term.remove(QLatin1Char('='));
        const int slash = int(term.indexOf(FilterRangeSeparator));
        const QString lower = slash < 0 ? term : term.left(slash);
        const QString upper = slash < 0 ? QString() : term.mid(slash + 1, 255);
        if (lower.isEmpty() && upper.isEmpty())
            break; // an empty term ends the test
        compileTerm(t, lower, upper, slash >= 0, exact);
        if ((t.kind == Kind::TextContains || t.kind == Kind::TextEquals || t.kind == Kind::TextBegins) && isAscii(t.text))
            t.ascii = t.text.toUpper().toLatin1();
        m_terms.push_back(t);
    }
}

void TFilterCellScan::compileTerm(Term &t, const QString &lower, const QString &upper, bool hasSlash, bool exact) const
{
    const bool hasPick = m_translate && !m_pickList.isEmpty() && (m_dataType == 0 || m_dataType == 3);
    if (hasPick && m_pickList.size() == 2 && m_pickList[0].startsWith(QLatin1String("0=="))) {
        t.kind = Kind::Code;
        t.code = lower.contains(QLatin1Char('D')) ? 1 : 0;
        return;
    }
    if (hasPick) {
        const bool fromZero = m_pickList[0].startsWith(QLatin1Char('0')) && !exact;
        for (int i = 0; i < m_pickList.size(); ++i)
            if (exact ? m_pickList[i] == lower : m_pickList[i].contains(lower)) {
                t.kind = Kind::Code;
                t.code = fromZero ? i : i + 1;
                return;
            }
        t.kind = Kind::Never;
        return;
    }
    if (m_dataType == 3) {
        t.kind = Kind::Code;
        t.code = lower.contains(QLatin1Char('D')) ? 1 : 0;
        return;
    }
    if (m_dataType == 1) {
        double a = 0, b = 0;
        auto op = [&](const char *prefix, Kind plain, Kind withEq) {
            if (!lower.startsWith(QLatin1String(prefix)))
                return false;
            t.kind = toNumber(lower.mid(int(qstrlen(prefix))), t.lo) ? (exact ? withEq : plain) : Kind::Always;
            return true;
        };
        if (op("<>", Kind::NumNe, Kind::NumNe) || op(">", Kind::NumGt, Kind::NumGe) || op("<", Kind::NumLt, Kind::NumLe))
            return;
        if (!lower.isEmpty() && !upper.isEmpty()) {
            if (!toNumber(lower, a) || !toNumber(upper, b) || a > b)
                return; // not numbers, or an inverted range: every record
            t.kind = Kind::NumRange;
            t.lo = a;
            t.hi = b;
        } else if (!lower.isEmpty() && hasSlash) {
            t.kind = toNumber(lower, t.lo) ? Kind::NumGe : Kind::Always;
        } else if (!lower.isEmpty()) {
            if (!toNumber(lower, t.lo))
                t.kind = Kind::Always; // not a number: the term errs and matches
            else if (exact)
                t.kind = Kind::NumEq;
            else {
                // the server compares the number's text (field::VARCHAR LIKE '%n%'), with a decimal point
                t.kind = Kind::TextContains;
                t.text = lower;
                t.text.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
            }
        } else {
            t.kind = toNumber(upper, t.lo) ? Kind::NumLe : Kind::Always;
        }
        return;
    }
    if (m_dataType == 2) {
        compileDate(t, lower, upper, hasSlash, exact);
        return;
    }
    // text
    if (hasSlash) {
        if (lower.isEmpty())
            return; // nothing to begin with: the term errs and matches
        t.kind = Kind::TextBegins;
    } else
        t.kind = exact ? Kind::TextEquals : Kind::TextContains;
    t.text = lower;
}

void TFilterCellScan::compileDate(Term &t, QString lower, const QString &upper, bool hasSlash, bool exact) const
{
    // Bounds are kept as days; an invalid date leaves the term matching every record.
    const auto bound = [](const QDate &d, qint64 &out) {
        out = d.isValid() ? daysOf(d) : 0;
        return d.isValid();
    };
    int d = 0, m = 0, y = 0;
    if (lower.isEmpty()) {
        datePart(upper, d, m, y);
        if (m == 0)
            m = 12;
        if (d == 0)
            d = lastDay(m, y);
        t.kind = bound(makeDate(d, m, y), t.dhi) ? Kind::DateLe : Kind::Always;
        return;
    }
    QString op;
    for (const char *p : {"<>", ">", "<"})
        if (lower.startsWith(QLatin1String(p))) {
            op = QString::fromLatin1(p);
            lower.remove(0, op.size());
            break;
        }
    datePart(lower, d, m, y);
    if (!op.isEmpty() && d != 0 && m != 0) {
        if (!bound(makeDate(d, m, y), t.dlo))
            return;
        if (op == QLatin1String("<>"))
            t.kind = Kind::DateNe;
        else if (op == QLatin1String(">"))
            t.kind = exact ? Kind::DateGe : Kind::DateGt;
        else
            t.kind = exact ? Kind::DateLe : Kind::DateLt;
        t.dhi = t.dlo;
        return;
    }
    if (!upper.isEmpty()) {
        int d2 = 0, m2 = 0, y2 = 0;
        datePart(upper, d2, m2, y2);
        if (m2 == 0)
            m2 = 12;
        if (d2 == 0)
            d2 = lastDay(m2, y2);
        if (bound(makeDate(d ? d : 1, m ? m : 1, y), t.dlo) && bound(makeDate(d2, m2, y2), t.dhi) && t.dhi >= t.dlo)
            t.kind = Kind::DateRange;
        return;
    }
    if (hasSlash) {
        t.kind = bound(makeDate(d ? d : 1, m ? m : 1, y), t.dlo) ? Kind::DateGe : Kind::Always;
        return;
    }
    if (d != 0) {
        t.kind = bound(makeDate(d, m, y), t.dlo) ? Kind::DateRange : Kind::Always;
        t.dhi = t.dlo;
        return;
    }
    const bool ok = bound(makeDate(1, m ? m : 1, y), t.dlo) && bound(makeDate(m ? lastDay(m, y) : 31, m ? m : 12, y), t.dhi);
    t.kind = ok ? Kind::DateRange : Kind::Always;
}

namespace {
// A stored number against a pick list's or a check box's code: its whole part, as the column shows
// it. Not a NaN, nor a number beyond 64 bits (whose conversion to an integer is undefined): codes are
// small, and such values match none.
bool wholePartIs(double x, qint64 code)
{
    return std::trunc(x) == double(code);
}

// Runs one term over the rows that its join leaves open: after an OR only rows not yet accepted,
// after an AND only rows still accepted. An empty value gives onNull (then negated as any result).
template <class Test>
void runTerm(const TRowStore &s, int col, const int *rows, size_t n, unsigned char *__restrict cell,
             TFilterCellScan::TJoin mode, bool negated, Test test, bool onNull = false)
{
    // cell is written only here: the store's own arrays need not be read again after each write.
    using J = TFilterCellScan::TJoin;
    for (size_t i = 0; i < n; ++i) {
        if (mode == J::Or ? cell[i] != 0 : (mode == J::And && cell[i] == 0))
            continue;
        const int r = rows[i];
        const bool v = s.isNull(r, col) ? onNull : test(r);
        cell[i] = v != negated;
    }
}
} // namespace

void TFilterCellScan::scanTerm(const Term &t, const TRowStore &s, int col, const int *rows, size_t n, unsigned char *cell,
                                  TJoin mode) const
{
    const TFieldType type = s.defs()[col].type;
    const bool neg = t.negated;
    switch (t.kind) {
    case Kind::Always:
        // a term that cannot be tested matches, negated or not
        for (size_t i = 0; i < n; ++i)
            if (mode != TJoin::And || cell[i])
                cell[i] = 1;
        return;
    case Kind::Never: runTerm(s, col, rows, n, cell, mode, neg, [](int) { return false; }); return;
    case Kind::TextContains:
    case Kind::TextEquals:
    case Kind::TextBegins: {
        char buf[64];
        std::string scratch;
        const int how = t.kind == Kind::TextContains ? 0 : (t.kind == Kind::TextEquals ? 1 : 2);
        if (!t.ascii.isNull()) {
            const bool inPlace = type == TFieldType::String || type == TFieldType::Memo || type == TFieldType::Decimal;
            if (inPlace && how == 0) { // the usual case: a word searched in stored texts
                runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
                    const QByteArrayView b = s.bytesViewAt(r, col);
                    return asciiContains(b.data(), size_t(b.size()), t.ascii);
                });
                return;
            }
            runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
                const QByteArrayView b = serverText(s, type, col, r, buf, scratch);
                return how == 0 ? asciiContains(b.data(), size_t(b.size()), t.ascii)
                                : how == 1 ? asciiEquals(b.data(), size_t(b.size()), t.ascii)
                                           : asciiBegins(b.data(), size_t(b.size()), t.ascii);
            });
            return;
        }
        runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
            const QString v = QString::fromUtf8(serverText(s, type, col, r, buf, scratch));
            return how == 0 ? v.contains(t.text, Qt::CaseInsensitive)
                            : how == 1 ? v.compare(t.text, Qt::CaseInsensitive) == 0 : v.startsWith(t.text, Qt::CaseInsensitive);
        });
        return;
    }
    case Kind::Code: {
        // an empty value reads as the number 0, as the field gives it
        const bool onNull = t.code == 0;
        switch (type) {
        case TFieldType::SmallInt:
        case TFieldType::Integer:
        case TFieldType::LargeInt:
        case TFieldType::Boolean:
            runTerm(s, col, rows, n, cell, mode, neg, [&](int r) { return s.intAt(r, col) == t.code; }, onNull);
            return;
        case TFieldType::Float:
            runTerm(s, col, rows, n, cell, mode, neg, [&](int r) { return wholePartIs(s.doubleAt(r, col), t.code); }, onNull);
            return;
        case TFieldType::Decimal:
            runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
                double x = 0;
                return decimalOf(s, r, col, x) && wholePartIs(x, t.code);
            }, onNull);
            return;
        default: runTerm(s, col, rows, n, cell, mode, neg, [](int) { return false; }); return;
        }
    }
    default: break;
    }
    if (t.kind >= Kind::NumNe && t.kind <= Kind::NumEq) {
        const double lo = t.lo, hi = t.hi;
        const Kind k = t.kind;
        const auto cmp = [k, lo, hi](double f) {
            switch (k) {
            case Kind::NumNe: return f != lo;
            case Kind::NumGt: return f > lo;
            case Kind::NumGe: return f >= lo;
            case Kind::NumLt: return f < lo;
            case Kind::NumLe: return f <= lo;
            case Kind::NumRange: return f >= lo && f <= hi;
            default: return f == lo;
            }
        };
        // an empty value reads as the number 0, as the field gives it: "<5", "=0", "0/5" and "<>5" keep it
        const bool onNull = cmp(0.0);
        switch (type) {
        case TFieldType::SmallInt:
        case TFieldType::Integer:
        case TFieldType::LargeInt:
        case TFieldType::Boolean:
            if (k == Kind::NumRange)
                runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
                    const double f = double(s.intAt(r, col));
                    return f >= lo && f <= hi;
                }, onNull);
            else
                runTerm(s, col, rows, n, cell, mode, neg, [&](int r) { return cmp(double(s.intAt(r, col))); }, onNull);
            return;
        case TFieldType::Float:
            runTerm(s, col, rows, n, cell, mode, neg, [&](int r) { return cmp(s.doubleAt(r, col)); }, onNull);
            return;
        case TFieldType::Decimal:
            if (k == Kind::NumRange)
                runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
                    double f = 0;
                    return decimalOf(s, r, col, f) && f >= lo && f <= hi;
                }, onNull);
            else
                runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
                    double f = 0;
                    return decimalOf(s, r, col, f) && cmp(f);
                }, onNull);
            return;
        default: runTerm(s, col, rows, n, cell, mode, neg, [](int) { return false; }); return;
        }
    }
    const qint64 lo = t.dlo, hi = t.dhi;
    const Kind k = t.kind;
    const auto cmp = [k, lo, hi](qint64 f) {
        switch (k) {
        case Kind::DateNe: return f != lo;
        case Kind::DateGt: return f > lo;
        case Kind::DateGe: return f >= lo;
        case Kind::DateLt: return f < hi;
        case Kind::DateLe: return f <= hi;
        default: return f >= lo && f <= hi;
        }
    };
    switch (type) {
    case TFieldType::Date:
        if (k == Kind::DateRange)
            runTerm(s, col, rows, n, cell, mode, neg, [&](int r) {
                const qint64 f = s.intAt(r, col);
                return f >= lo && f <= hi;
            });
        else
            runTerm(s, col, rows, n, cell, mode, neg, [&](int r) { return cmp(s.intAt(r, col)); });
        return;
    case TFieldType::DateTime:
        // the day of the moment, as the server's to_date(to_char(field)) takes it
        runTerm(s, col, rows, n, cell, mode, neg, [&](int r) { return cmp(floorDiv(s.intAt(r, col), UsecsPerDay)); });
        return;
    default: runTerm(s, col, rows, n, cell, mode, neg, [](int) { return false; }); return;
    }
}

void TFilterCellScan::Scan(const TRowStore &store, int col, const int *rows, size_t n, unsigned char *results,
                              TJoin join) const
{
    std::vector<unsigned char> own;
    unsigned char *cell = results;
    if (join != TJoin::Set) {
        own.assign(n, 1);
        cell = own.data();
    } else {
        std::fill(results, results + n, 1); // a cell without terms accepts every record
    }
    TJoin mode = TJoin::Set;
    for (const Term &t : m_terms) {
        scanTerm(t, store, col, rows, n, cell, mode);
        mode = t.join == ';' ? TJoin::Or : TJoin::And;
    }
    if (join == TJoin::Or)
        for (size_t i = 0; i < n; ++i)
            results[i] |= cell[i];
    else if (join == TJoin::And)
        for (size_t i = 0; i < n; ++i)
            results[i] &= cell[i];
}

bool TFilterCellScan::MatchRow(const TRowStore &store, int col, int row) const
{
    unsigned char r = 1;
    Scan(store, col, &row, 1, &r, TJoin::Set);
    return r != 0;
}

bool MatchFilterCell(const QString &cell, int dataType, bool translate, const QStringList &pickList, const TRowStore &store,
                     int col, int row)
{
    return TFilterCellScan(cell, dataType, translate, pickList).MatchRow(store, col, row);
}
