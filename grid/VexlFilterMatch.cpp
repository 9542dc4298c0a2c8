/*
 * Turns a filter cell into a list of compiled terms and tests record values against them. The
 * constructor cuts the cell at ';' and '&', and compileTerm() gives each piece a kind and its
 * bounds according to the data type. FilterValueOfRow() reads one stored value into the form that
 * the terms compare, with text made only on request. Match() then runs test() over the terms from
 * left to right and joins the results. A term that cannot be understood mostly keeps the kind
 * Always and so lets each record through.
 */
#include "VexlFilterMatch.h"

#include "FilterCondition.h"
#include "Globals.h"
#include "StringRoutines.h"

#include <charconv>

namespace {
// Empty text does not count as digits, so a date with an empty part, such as "5..2024", is
// refused.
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
    // A number alone is a year: "2024" gives y = 2024 and leaves day and month at 0 for the caller
    // to fill in.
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
    // Two parts are month and year: "3.2024" gives d = 0, m = 3, y = 2024.
    if (parts.size() == 2) {
        m = parts[0].toInt();
        y = parts[1].toInt();
    } else {
        d = parts[0].toInt();
        m = parts[1].toInt();
        y = parts[2].toInt();
    }
}

// Gives a null date for parts out of range. A year of 0, as datePart() leaves it for text that is
// no date, therefore ends as an invalid date too.
QDate makeDate(int d, int m, int y)
{
    if (y <= 0 || m < 1 || m > 12 || d < 1 || d > 31)
        return {};
    return QDate(y, m, d); // invalid for 31.2 and the like
}

// Bytes outside a to z stay as they are, so the bytes of multi-byte UTF-8 characters pass
// unchanged and cannot equal an ASCII needle.
char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// ASCII case-blind search of an upper-case needle: 0 contains, 1 equals, 2 begins with.
bool asciiMatch(QByteArrayView hay, const QByteArray &needle, int mode)
{
    const qsizetype n = needle.size(), h = hay.size();
    if (mode == 1 && n != h)
        return false;
    if (n > h)
        return false;
    // The last position where the needle still fits. For "contains" with 10 bytes and a needle of
    // 3 it is 7; the other modes try position 0 alone.
    const qsizetype last = mode == 0 ? h - n : 0;
    for (qsizetype i = 0; i <= last; ++i) {
        qsizetype j = 0;
        while (j < n && asciiUpper(hay[i + j]) == needle[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 128)
            return false;
    return true;
}

// The 31 for a month or year out of range is just a filler, as makeDate() refuses such a date
// anyway.
int lastDay(int m, int y)
{
    return (m >= 1 && m <= 12 && y > 0) ? DaysInMonth(m, y) : 31;
}
} // namespace

// A null field, a bad index or a missing store gives the default value with Null set. Number, date
// and code terms then fail, and there is no text to find.
TFilterCellValue FilterValueOfRow(TVexlDataSet *ds, int row, int fieldIndex, bool needText)
{
    TFilterCellValue v;
    const auto &store = ds->Store();
    if (!store || fieldIndex < 0 || row < 0 || row >= store->rowCount() || store->isNull(row, fieldIndex))
        return v;
    v.Null = false;
    switch (store->defs()[fieldIndex].type) {
    // Both Integer and Number are filled, so code terms and number terms can test the same field.
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean:
        v.Integer = store->intAt(row, fieldIndex);
        v.Number = double(v.Integer);
        v.HasNumber = true;
        if (needText)
            v.Text = QString::number(v.Integer);
        break;
    case TFieldType::Float:
        v.Number = store->doubleAt(row, fieldIndex);
        v.HasNumber = true;
        v.Integer = qint64(v.Number);
        if (needText)
            v.Text = QString::number(v.Number, 'g', 15).replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
        break;
    case TFieldType::Date:
        // stored as days from 1 January 1970
        v.Date = QDate(1970, 1, 1).addDays(store->intAt(row, fieldIndex));
        if (needText)
            v.Text = v.Date.toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case TFieldType::DateTime: {
        const QVariant d = store->value(row, fieldIndex);
        // The time of day is dropped, so a record of 5 March at 14:30 matches a filter for 5
        // March.
        v.Date = d.toDateTime().date();
        if (needText)
            v.Text = v.Date.toString(QStringLiteral("dd.MM.yyyy"));
        break;
    }
    case TFieldType::Decimal: {
        // decimals are kept as text with "."
        // read in place: copying every row's bytes out of the store doubled the cost of a range
        const QByteArrayView b = store->bytesViewAt(row, fieldIndex);
        // from_chars() ignores the locale and needs no terminating zero. It also stops quietly at
        // the first foreign character, so the end pointer is checked: "12x" is no number.
        const auto parsed = std::from_chars(b.data(), b.data() + b.size(), v.Number);
        v.HasNumber = parsed.ec == std::errc() && parsed.ptr == b.data() + b.size() && !b.isEmpty();
        // A partly read text such as "12x" has already put 12 into Number.
        if (!v.HasNumber)
            v.Number = 0;
        v.Integer = qint64(v.Number);
        if (needText)
            v.Text = QString::fromLatin1(b.data(), b.size()).replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
        break;
    }
    default:
        // compared without regard to case; plain ASCII terms read the bytes as they are stored
        if (needText)
            v.Text = store->textAt(row, fieldIndex);
        else
            v.Raw = store->bytesAt(row, fieldIndex);
        break;
    }
    return v;
}

// Parses the cell once. For numbers, ">5&!=7" gives the term ">5" joined by '&' and a negated,
// exact "7", so 6 passes and 7 does not. The pick list is put in upper case first because
// compileTerm() compares it with the upper-case cell.
TFilterCellMatcher::TFilterCellMatcher(const QString &cell, int dataType, bool translate, const QStringList &pickList)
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
        // The '=' may stand anywhere in the term: ">=5" and "=>5" both become ">5" with exact set.
        const bool exact = term.contains(QLatin1Char('='));
        term.remove(QLatin1Char('='));
        const int slash = int(term.indexOf(FilterRangeSeparator));
        const QString lower = slash < 0 ? term : term.left(slash);
        const QString upper = slash < 0 ? QString() : term.mid(slash + 1, 255);
        // What follows is dropped as well: "A;;B" tests only A.
        if (lower.isEmpty() && upper.isEmpty())
            break; // an empty term ends the test
        compileTerm(t, lower, upper, slash >= 0, exact);
        if (t.kind == Kind::TextContains || t.kind == Kind::TextEquals || t.kind == Kind::TextBegins) {
            // A plain ASCII term can be compared with the stored bytes, which spares making a
            // string per row. One term with other characters makes NeedsText() true, and then the
            // rows should come with Text.
            if (isAscii(t.text))
                t.ascii = t.text.toUpper().toLatin1();
            else
                m_needsText = true;
        }
        // A bare number is searched in the value's written form, so the row has to supply its
        // text.
        if (t.kind == Kind::NumText)
            m_needsText = true;
        m_terms.push_back(t);
    }
}

// The first case that applies decides: pick list, yes/no, number, date, then text. The term
// arrives with the kind Always, so a return that sets no kind makes it match each record.
void TFilterCellMatcher::compileTerm(Term &t, const QString &lower, const QString &upper, bool hasSlash, bool exact) const
{
    const bool hasPick = m_translate && !m_pickList.isEmpty() && (m_dataType == 0 || m_dataType == 3);
    // A list of two lines whose first begins with "0==" is read as yes/no: a text holding a D
    // gives code 1, any other gives 0.
    if (hasPick && m_pickList.size() == 2 && m_pickList[0].startsWith(QLatin1String("0=="))) {
        t.kind = Kind::Code;
        t.code = lower.contains(QLatin1Char('D')) ? 1 : 0;
        return;
    }
    if (hasPick) {
        // Without '=', a list whose first line begins with 0 is coded from 0 and other lists from
        // 1. "SENT" gives code 1 in "0 NEW", "1 SENT", but 2 in "NEW", "SENT". The first line that
        // fits wins.
        const bool fromZero = m_pickList[0].startsWith(QLatin1Char('0')) && !exact;
        for (int i = 0; i < m_pickList.size(); ++i)
            if (exact ? m_pickList[i] == lower : m_pickList[i].contains(lower)) {
                t.kind = Kind::Code;
                t.code = fromZero ? i : i + 1;
                return;
            }
        // No line fits, so no record does. With '!' in front, Match() turns this round and each
        // record passes.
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
        // Returns whether the prefix was there, which stops the chain below. "<>" must be tried
        // before "<", or "<>5" would be read as "<" followed by ">5", which is no number. For
        // ">=5" the '=' is already gone and exact selects NumGe.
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
            if (exact)
                t.kind = toNumber(lower, t.lo) ? Kind::NumEq : Kind::Always;
            else {
                // Without '=', 12 also finds 112 and 312.
                t.kind = Kind::NumText;
                t.text = lower;
            }
        } else {
            // Only an upper bound was given. It goes into lo because test() compares NumLe with
            // lo.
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

void TFilterCellMatcher::compileDate(Term &t, QString lower, const QString &upper, bool hasSlash, bool exact) const
{
    int d = 0, m = 0, y = 0;
    if (lower.isEmpty()) {
        datePart(upper, d, m, y);
        // Missing parts of an upper bound take their latest value: "2.2024" becomes 29.2.2024 and
        // "2024" becomes 31.12.2024.
        if (m == 0)
            m = 12;
        if (d == 0)
            d = lastDay(m, y);
        t.dhi = makeDate(d, m, y);
        t.kind = t.dhi.isValid() ? Kind::DateLe : Kind::Always;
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
    // An operator is applied only to a date with day and month; a partial date goes on to the
    // range rules below.
    if (!op.isEmpty() && d != 0 && m != 0) {
        t.dlo = makeDate(d, m, y);
        if (!t.dlo.isValid())
            return;
        if (op == QLatin1String("<>"))
            t.kind = Kind::DateNe;
        else if (op == QLatin1String(">"))
            t.kind = exact ? Kind::DateGe : Kind::DateGt;
        else
            t.kind = exact ? Kind::DateLe : Kind::DateLt;
        // test() reads the bound of "less than" kinds from dhi and that of the other comparisons
        // from dlo.
        if (t.kind == Kind::DateLe || t.kind == Kind::DateLt)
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
        // The lower bound is filled with the earliest day and the upper with the latest: from
        // "2024" to "2.2025" covers 1.1.2024 to 28.2.2025. An inverted or invalid range leaves the
        // term matching each record.
        t.dlo = makeDate(d ? d : 1, m ? m : 1, y);
        t.dhi = makeDate(d2, m2, y2);
        if (t.dlo.isValid() && t.dhi.isValid() && t.dhi >= t.dlo)
            t.kind = Kind::DateRange;
        return;
    }
    if (hasSlash) {
        t.dlo = makeDate(d ? d : 1, m ? m : 1, y);
        t.kind = t.dlo.isValid() ? Kind::DateGe : Kind::Always;
        return;
    }
    if (d != 0) {
        t.dlo = t.dhi = makeDate(d, m, y);
        t.kind = t.dlo.isValid() ? Kind::DateRange : Kind::Always;
        return;
    }
    // A month or a year becomes the range of its days: "2.2024" covers 1.2.2024 to 29.2.2024.
    t.dlo = makeDate(1, m ? m : 1, y);
    t.dhi = makeDate(m ? lastDay(m, y) : 31, m ? m : 12, y);
    t.kind = t.dlo.isValid() && t.dhi.isValid() ? Kind::DateRange : Kind::Always;
}

bool TFilterCellMatcher::test(const Term &t, const TFilterCellValue &v) const
{
    switch (t.kind) {
    case Kind::Always: return true;
    case Kind::Never: return false;
    case Kind::TextContains:
        // The stored bytes are used when the row came without Text and the term is ASCII;
        // otherwise Qt compares the strings without regard to case.
        return v.Text.isNull() && !t.ascii.isNull() ? asciiMatch(v.Raw, t.ascii, 0) : v.Text.contains(t.text, Qt::CaseInsensitive);
    case Kind::TextEquals:
        return v.Text.isNull() && !t.ascii.isNull() ? asciiMatch(v.Raw, t.ascii, 1)
                                                   : v.Text.compare(t.text, Qt::CaseInsensitive) == 0;
    case Kind::TextBegins:
        return v.Text.isNull() && !t.ascii.isNull() ? asciiMatch(v.Raw, t.ascii, 2)
                                                   : v.Text.startsWith(t.text, Qt::CaseInsensitive);
    case Kind::Code: return !v.Null && v.Integer == t.code;
    case Kind::NumText: return v.Text.contains(t.text, Qt::CaseInsensitive);
    default: break;
    }
    // Relies on the order of the enum: the numeric comparisons must stay together from NumNe to
    // NumEq, with NumText outside them. A null fails here even for NumNe.
    if (t.kind >= Kind::NumNe && t.kind <= Kind::NumEq) {
        if (v.Null || !v.HasNumber)
            return false;
        const double f = v.Number;
        switch (t.kind) {
        case Kind::NumNe: return f != t.lo;
        case Kind::NumGt: return f > t.lo;
        case Kind::NumGe: return f >= t.lo;
        case Kind::NumLt: return f < t.lo;
        case Kind::NumLe: return f <= t.lo;
        case Kind::NumRange: return f >= t.lo && f <= t.hi;
        case Kind::NumEq: return f == t.lo;
        default: return true;
        }
    }
    if (v.Null || !v.Date.isValid())
        return false;
    const QDate &f = v.Date;
    switch (t.kind) {
    case Kind::DateNe: return f != t.dlo;
    case Kind::DateGt: return f > t.dlo;
    case Kind::DateGe: return f >= t.dlo;
    case Kind::DateLt: return f < t.dhi;
    case Kind::DateLe: return f <= t.dhi;
    case Kind::DateRange: return f >= t.dlo && f <= t.dhi;
    default: return true;
    }
}

// There is no precedence between the separators: "A;B&C" means (A or B) and C. A cell without
// terms matches each record.
bool TFilterCellMatcher::Match(const TFilterCellValue &value) const
{
    bool result = true;
    char pending = 0;
    bool first = true;
    for (const Term &t : m_terms) {
        bool r = test(t, value);
        // An Always term is not turned round, so a negated term that could not be read does not
        // hide all records. Nulls fail the plain comparison and therefore pass the negated one.
        if (t.negated && t.kind != Kind::Always)
            r = !r;
        if (first)
            result = r;
        else
            result = pending == ';' ? (r || result) : (r && result);
        first = false;
        // The separator belongs to the term before it, so it is kept for joining the next one.
        pending = t.join;
    }
    return result;
}

bool MatchFilterCell(const QString &cell, int dataType, bool translate, const QStringList &pickList,
                     const TFilterCellValue &value)
{
    return TFilterCellMatcher(cell, dataType, translate, pickList).Match(value);
}
