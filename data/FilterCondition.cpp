/*
 * Turns the filter text of a column into an SQL condition and a readable description of it.
 * BuildFilterCondition takes raw SQL after an @ as it is and otherwise calls buildPieces, which
 * splits the text at ; and &, strips the ! and = marks and hands the rest to the number, text or
 * date rule. A rule reports through its cond and frag arguments, and an empty cond means that the
 * piece is dropped. Values are written into the SQL text, not bound, so the rules have to read or
 * escape them first.
 */
#include "FilterCondition.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "StringRoutines.h"
#include "TextModules.h"
#include "VexlSqlConnection.h"

#include <QDate>
#include <QVector>

namespace {
// The column and the SQL dialect of one call. firedac wins over PostgresMode: with it set, the
// NVL, trunc and BETWEEN forms are written even in PostgreSQL mode. The field name goes into the
// SQL unquoted.
struct Ctx {
    QString field;
    bool firedac;
    bool pg() const { return PostgresMode && !firedac; }
    QString nullFn() const { return firedac ? QStringLiteral("NVL") : QStringLiteral("COALESCE"); }
    // Cuts off the time of day, so that a row stamped 14:30 still equals its date; the PostgreSQL
    // form gets there by way of text.
    QString dateExpr() const
    {
        return pg() ? QStringLiteral("to_date(To_Char(") + field + QStringLiteral(", 'DD.MM.YYYY'),'DD.MM.YYYY')")
                    : QStringLiteral("trunc(") + field + QLatin1Char(')');
    }
    QString between(const QString &x, const QString &a, const QString &b) const
    {
        return pg() ? x + QStringLiteral(">=") + a + QStringLiteral(" AND ") + x + QStringLiteral("<=") + b
                    : x + QStringLiteral(" BETWEEN ") + a + QStringLiteral(" AND ") + b;
    }
};

QString toDate(const QString &d)
{
    return QStringLiteral("to_date('") + d + QStringLiteral("', 'dd.mm.yyyy')");
}

void warn(const QString &text, const QString &caption)
{
    MessageDialog(text, caption, mtWarning, btn(mbOK), mbOK);
}

QString mlText(const char *name, const char *fallback)
{
    if (!MLCtrl32)
        CreateTextModules();
    return MLCtrl32->contains(QLatin1String(name)) ? MLCtrl32->text(QLatin1String(name)) : QString::fromLatin1(fallback);
}

// "<>", ">" or "<" at the start, removed.
QString takeOperator(QString &s)
{
    // The two-character operator has to be tried first: otherwise "<>5" would be taken as "<" and
    // leave ">5", which is no number.
    for (const char *op : {"<>", ">", "<"})
        if (s.startsWith(QLatin1String(op))) {
            s.remove(0, int(qstrlen(op)));
            return QString::fromLatin1(op);
        }
    return {};
}

// A decimal number in the program's format (optional sign, digits, one decimal separator) as an SQL
// number; words the conversion routines know ("INF", "NAN") and exponents never pass.
bool readNumber(const QString &s, QString &sqlNumber)
{
    int i = s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')) ? 1 : 0;
    int digits = 0, separators = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c != FormatSettings.DecimalSeparator || ++separators > 1)
            return false;
    }
    // Refuses a lone sign or separator. With a comma as decimal separator, "-12,5" passes and
    // becomes -12.5.
    if (digits == 0)
        return false;
    sqlNumber = s;
    sqlNumber.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    return true;
}

// With a lower end the order of tests is operator, range, single value, open upper end; without
// one only the upper end counts. A number that can't be read leaves cond empty, and buildPieces
// then drops the piece.
void numberRule(const Ctx &c, QString from, QString to, bool hasSep, bool exact, int kind, QString &cond, QString &frag)
{
    const QString f = c.field;
    if (!from.isEmpty()) {
        const QString op = takeOperator(from);
        QString n;
        if (!readNumber(from, n))
            return;
        if (op == QLatin1String("<>")) {
            cond = f + QStringLiteral("<>") + n;
            frag = QStringLiteral(" <> ") + from;
            return;
        }
        if (op == QLatin1String(">") || op == QLatin1String("<")) {
            // buildPieces has already removed the "=" and passes it on as exact, so "<=5" arrives
            // as "<5" and gets its "=" back here.
            const QString o = op + (exact ? QStringLiteral("=") : QString());
            cond = c.nullFn() + QLatin1Char('(') + f + QStringLiteral(",0)") + o + n;
            frag = QLatin1Char(' ') + o + QLatin1Char(' ') + from;
            return;
        }
        if (!to.isEmpty()) {
            QString m;
            if (!readNumber(to, m))
                return;
            if (n.toDouble() > m.toDouble()) {
                warn(mlText("mlEroareInConditie", "Eroare in conditie!"), f);
                return;
            }
            cond = c.between(f, n, m);
            frag = from + QStringLiteral("..") + to;
            return;
        }
        if (!hasSep) {
            // Without "=" a plain number is searched among the digits: 12 also finds 112 and 1205.
            // LIKE needs text in PostgreSQL, hence the cast there.
            if (kind == 3)
                cond = c.nullFn() + QLatin1Char('(') + f + QStringLiteral(",0)=") + n;
            else if (exact)
                cond = f + QLatin1Char('=') + n;
            else
                cond = f + (c.pg() ? QStringLiteral("::VARCHAR") : QString()) + QStringLiteral(" LIKE '%") + n + QStringLiteral("%'");
            frag = exact ? QLatin1Char('=') + from : QStringLiteral("'contine ") + from;
            return;
        }
        cond = f + QStringLiteral(">=") + n;
        frag = QStringLiteral(">=") + from;
        return;
    }
    QString m;
    if (!readNumber(to, m))
        return;
    cond = f + QStringLiteral("<=") + m;
    frag = QStringLiteral("<=") + to;
}

void textRule(const Ctx &c, QString from, QString to, bool hasSep, bool exact, QString &cond, QString &frag)
{
    // A quote must be doubled or it would end the SQL literal early: D'A becomes D''A. A double
    // quote is turned into the same pair, so it is searched as an apostrophe.
    for (QString *s : {&from, &to}) {
        s->replace(QLatin1Char('\''), QStringLiteral("''"));
        s->replace(QLatin1Char('"'), QStringLiteral("''"));
    }
    // The bracket of UPPER is left open for the branches to close. Only the column is raised to
    // capitals, so the typed text must arrive in capitals to match.
    const QString u = QStringLiteral("UPPER(") + c.field + (c.pg() ? QStringLiteral("::text") : QString());
    if (!hasSep) {
        if (exact) {
            cond = u + QStringLiteral(") = '") + from + QLatin1Char('\'');
            frag = QLatin1Char('=') + from;
        } else {
            cond = u + QStringLiteral(") like '%") + from + QStringLiteral("%'");
            frag = QStringLiteral("'contine ") + from;
        }
    } else if (!from.isEmpty() && to.isEmpty()) {
        cond = u + QStringLiteral(") like '") + from + QStringLiteral("%'");
        frag = QStringLiteral("'incepe cu ") + from;
    } else if (!from.isEmpty()) {
        cond = c.between(u + QLatin1Char(')'), QLatin1Char('\'') + from + QStringLiteral("%'"), QLatin1Char('\'') + to + QStringLiteral("%'"));
        frag = QStringLiteral("'incepe cu ") + from + QStringLiteral(" pana la ") + to;
    } else {
        cond = u + QStringLiteral(") like '%") + to + QLatin1Char('\'');
        frag = QStringLiteral("'se termina cu ") + to;
    }
}

// A part of 0 was not typed; dateRule fills it in according to which end of a range it stands for.
struct DateParts {
    int d = 0, m = 0, y = 0;
};

DateParts readDate(const QString &s)
{
    const QStringList parts = s.split(FormatSettings.DateSeparator);
    DateParts p;
    bool ok = true;
    QVector<int> n;
    for (const QString &x : parts) {
        bool k = false;
        n << x.toInt(&k);
        ok = ok && k;
    }
    if (!ok || n.isEmpty() || n.size() > 3)
        return {};
    // Parts are counted from the year backwards: one number is a year, two are month and year,
    // three a full date. Text that can't be read has already returned all zeros, and a year of 0
    // tells dateRule so.
    if (n.size() == 1)
        p.y = n[0];
    else if (n.size() == 2) {
        p.m = n[0];
        p.y = n[1];
    } else {
        p.d = n[0];
        p.m = n[1];
        p.y = n[2];
    }
    // Short years belong to this century: 24 becomes 2024 and 99 becomes 2099.
    if (p.y < 1000)
        p.y += 2000;
    return p;
}

QString dateText(const DateParts &p, bool pad = true)
{
    return pad ? QStringLiteral("%1.%2.%3").arg(p.d, 2, 10, QLatin1Char('0')).arg(p.m, 2, 10, QLatin1Char('0')).arg(p.y)
               : QStringLiteral("%1.%2.%3").arg(p.d).arg(p.m).arg(p.y);
}

bool validDate(const DateParts &p)
{
    return QDate(p.y, p.m, p.d).isValid();
}

void dateWarn(const QString &text, const QString &f)
{
    warn(FormatText(mlText("mlEroareInConditiaS", "Eroare in conditia %s!"), {text}), f);
}

void dateRange(const Ctx &c, const DateParts &a, const DateParts &b, QString &cond, QString &frag)
{
    // Both ends must be real calendar days: 31.02.2024 is reported and leaves cond empty. Equal
    // ends pass as a range of one day.
    for (const DateParts *p : {&a, &b})
        if (!validDate(*p)) {
            dateWarn(dateText(*p), c.field);
            return;
        }
    const QDate da(a.y, a.m, a.d), db(b.y, b.m, b.d);
    if (da > db) {
        const QString fmt = QStringLiteral("dd.MM.yyyy");
        warn(FormatText(mlText("mlEroareInConditieSs", "Eroare in conditie! %s>%s"), {da.toString(fmt), db.toString(fmt)}), c.field);
        return;
    }
    cond = c.between(c.dateExpr(), toDate(dateText(a)), toDate(dateText(b)));
    frag = dateText(a) + QStringLiteral("..") + dateText(b);
}

// The order of the cases matters: upper end alone, operator with a full date, range, open upper
// end, single day, and last a bare month or year, which becomes a range.
void dateRule(const Ctx &c, QString from, QString to, bool hasSep, bool exact, QString &cond, QString &frag)
{
    const QString f = c.field;
    if (from.isEmpty()) {
        DateParts b = readDate(to);
        // An upper end grows to the last day it can mean: 2.2024 becomes 29.02.2024 and 2024
        // becomes 31.12.2024. The month comes first because the day depends on it, and a month
        // such as 13 skips DaysInMonth and fails validDate.
        if (b.m == 0)
            b.m = 12;
        if (b.d == 0 && b.m >= 1 && b.m <= 12)
            b.d = DaysInMonth(b.m, b.y);
        if (!validDate(b)) {
            dateWarn(to, f);
            return;
        }
        cond = c.dateExpr() + QStringLiteral(" <= ") + toDate(dateText(b));
        frag = QStringLiteral("<=") + to;
        return;
    }
    QString op = takeOperator(from);
    DateParts a = readDate(from);
    // An operator counts only with a full date. In ">2024" it is dropped and the text goes on as
    // the bare year.
    if (!op.isEmpty() && (a.d == 0 || a.m == 0))
        op.clear();
    if (!op.isEmpty()) {
        if (!validDate(a))
            return;
        if (op == QLatin1String("<>")) {
            cond = c.dateExpr() + QStringLiteral(" <> ") + toDate(dateText(a, false));
            frag = QStringLiteral("<>") + from;
        } else {
            const QString o = op + (exact ? QStringLiteral("=") : QString());
            cond = c.dateExpr() + QLatin1Char(' ') + o + QLatin1Char(' ') + toDate(exact ? dateText(a) : dateText(a, false));
            frag = o + from;
        }
        return;
    }
    if (!to.isEmpty()) {
        DateParts b = readDate(to);
        // The lower end fills to the first day and the upper end to the last: 2023 to 3.2024 runs
        // from 01.01.2023 to 31.03.2024.
        if (a.m == 0)
            a.m = 1;
        if (a.d == 0)
            a.d = 1;
        if (b.m == 0)
            b.m = 12;
        if (b.d == 0 && b.m >= 1 && b.m <= 12)
            b.d = DaysInMonth(b.m, b.y);
        dateRange(c, a, b, cond, frag);
        return;
    }
    if (hasSep) {
        if (a.d == 0)
            a.d = 1;
        if (a.m == 0)
            a.m = 1;
        if (!validDate(a)) {
            dateWarn(from, f);
            return;
        }
        cond = c.dateExpr() + QStringLiteral(" >= ") + toDate(dateText(a));
        frag = QStringLiteral(">=") + from;
        return;
    }
    if (a.d != 0) {
        if (!validDate(a)) {
            dateWarn(from, f);
            return;
        }
        const QString d = dateText(a);
        // PostgreSQL compares the bare column with the first and last second of the day; the other
        // form cuts the column to its date and tests for equality.
        if (c.pg())
            cond = f + QStringLiteral(" between to_timestamp('") + d + QStringLiteral(" 00:00:00','dd.mm.yyyy hh24:mi:ss') and  to_timestamp('") +
                   d + QStringLiteral(" 23:59:59','dd.mm.yyyy hh24:mi:ss')");
        else
            cond = c.dateExpr() + QStringLiteral(" = ") + toDate(d);
        frag = QLatin1Char('=') + d;
        return;
    }
    // Year 0 marks text readDate could not read. The month is checked here because DaysInMonth is
    // called below without another test.
    if (a.y == 0 || (a.m != 0 && (a.m < 1 || a.m > 12))) {
        dateWarn(from, f);
        return;
    }
    // 2.2024 becomes 01.02.2024 to 29.02.2024, and 2024 alone becomes 01.01.2024 to 31.12.2024.
    DateParts b = a;
    if (a.m == 0) {
        a.m = 1;
        b.m = 12;
    }
    a.d = 1;
    b.d = DaysInMonth(b.m, b.y);
    dateRange(c, a, b, cond, frag);
}
} // namespace

// Swallows a key by setting it to 0. Backspace, Enter and Escape pass for the four known kinds;
// another kind blocks all keys. Kinds 0 and 3 leave out code 37, the percent sign, which LIKE
// would read as a wildcard.
void FilterEditKey(int kind, QChar &key)
{
    const ushort k = key.unicode();
    const bool control = k == 8 || k == 13 || k == 27;
    bool ok = false;
    switch (kind) {
    case 0:
    case 3: ok = control || (k >= 32 && k <= 36) || (k >= 38 && k <= 125); break;
    case 1:
        // Replaced before the test, so that the dot key types whatever decimal separator the
        // program uses.
        if (key == QLatin1Char('.'))
            key = FormatSettings.DecimalSeparator;
        ok = control || QStringLiteral("!&-;<=>@").contains(key) || key.isDigit() || key == FormatSettings.DecimalSeparator ||
             key == FilterRangeSeparator;
        break;
    case 2: ok = control || QStringLiteral("!&.;<=>@").contains(key) || key.isDigit() || key == FilterRangeSeparator; break;
    default: ok = false; break;
    }
    if (!ok)
        key = QChar(0);
}

namespace {
// The caller must pass nullMode as 0 and cond empty: the first is set only when a null marker is
// found, the second is appended to.
void buildPieces(const Ctx &c, const QString &caption, const QString &filterText, const QStringList *pickList, int columnKind,
                 int &nullMode, QString &cond, QString &description);
} // namespace

void BuildFilterCondition(const QString &caption, const QString &fieldName, const QString &filterText, QString &condition,
                          bool firedacSyntax, const QStringList *pickList, QString &description, int columnKind)
{
    condition.clear();
    description.clear();
    const Ctx c{fieldName, firedacSyntax};
    int nullMode = 0; // 1 null rows too, 2 non-null rows only
    QString cond;
    const int at = filterText.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        // The user's own condition: written on purpose, run with the user's rights; it is closed
        // like a built one below.
        cond = filterText.mid(at + 1, 500);
        description = QStringLiteral("@11 $1") + cond;
    } else {
        buildPieces(c, caption, filterText, pickList, columnKind, nullMode, cond, description);
    }
    if (!cond.isEmpty()) {
        // A joiner left at the end would not parse.
        if (cond.endsWith(QLatin1String(" AND ")))
            cond.chop(5);
        if (cond.endsWith(QLatin1String(" OR ")))
            cond.chop(4);
        // The inner brackets keep an OR between pieces from slipping past the null test. With
        // nullMode 1 the result reads "F is null or (F is not null and (...))", with no brackets
        // around the whole, so code that joins it to another condition has to add them.
        cond = fieldName + QStringLiteral(" is not null and (") + cond + QLatin1Char(')');
        if (nullMode == 1)
            cond = fieldName + QStringLiteral(" is null or (") + cond + QLatin1Char(')');
        condition = cond;
    } else if (nullMode != 0) {
        // Reached when only a null marker was given or no piece yielded a condition: 1 gives "is
        // null", 2 gives "is not null".
        condition = fieldName + QStringLiteral(" is ") + (nullMode == 2 ? QStringLiteral("not") : QString()) + QStringLiteral(" null ");
    } else {
        // Without a condition the heading buildPieces wrote must go too, or it would describe a
        // filter that isn't there.
        description.clear();
    }
}

namespace {
// The pieces of a filter text that is not raw SQL: their joined condition and their description.
void buildPieces(const Ctx &c, const QString &caption, const QString &filterText, const QStringList *pickList, int columnKind,
                 int &nullMode, QString &cond, QString &description)
{
    description = QStringLiteral(" $5@9 ") + caption + QStringLiteral("~=~@11 $1");
    QString text = filterText;
    if (text.startsWith(FilterNullMarker)) {
        nullMode = 1;
        text.remove(0, text.size() == 1 ? 1 : 2);
    } else if (text.startsWith(QLatin1Char('!')) && text.size() > 1 && text[1] == FilterNullMarker) {
        nullMode = 2;
        text.remove(0, 2);
    }
    // A piece that yields nothing takes its joiner with it, so no joiner is left dangling.
    struct Piece {
        QString cond, text;
        QChar joiner;
    };
    QVector<Piece> pieces;
    while (!text.isEmpty()) {
        const int semi = text.indexOf(QLatin1Char(';')), amp = text.indexOf(QLatin1Char('&'));
        int cut = -1;
        // Cuts at whichever joiner comes first and keeps it with the piece before it. The pieces
        // are later joined without brackets, so SQL precedence holds: 5;7&9 means 5, or both 7 and
        // 9.
        if (semi >= 0 && (amp < 0 || semi < amp))
            cut = semi;
        else if (amp >= 0)
            cut = amp;
        QString piece = cut < 0 ? text : text.left(cut);
        const QChar joiner = cut < 0 ? QChar() : text[cut];
        text = cut < 0 ? QString() : text.mid(cut + 1);
        bool negated = false;
        if (piece.startsWith(QLatin1Char('!'))) {
            negated = true;
            piece.remove(0, 1);
        }
        // The "=" is noted and removed wherever it stands, before the range is split and the
        // operator read, so that the rules see bare values.
        const bool exact = piece.contains(QLatin1Char('='));
        piece.remove(QLatin1Char('='));
        const int sep = piece.indexOf(FilterRangeSeparator);
        const QString from = sep < 0 ? piece : piece.left(sep);
        const QString to = sep < 0 ? QString() : piece.mid(sep + 1);
        if (from.isEmpty() && to.isEmpty())
            break;
        QString pc, frag;
        const bool hasLines = pickList && !pickList->isEmpty();
        if (columnKind == 0 && !hasLines) {
            textRule(c, from, to, sep >= 0, exact, pc, frag);
        } else if (columnKind == 1) {
            numberRule(c, from, to, sep >= 0, exact, columnKind, pc, frag);
        } else if (columnKind == 2) {
            dateRule(c, from, to, sep >= 0, exact, pc, frag);
        } else if (columnKind == 0 || columnKind == 3) {
            // Two kinds of column take yes or no: one whose two-line list starts with "0==", and
            // kind 3 without a list. A D in the piece means 1, anything else 0.
            const bool yesNo = (hasLines && pickList->size() == 2 && pickList->first() == QLatin1String("0==")) ||
                               (columnKind == 3 && !hasLines);
            if (yesNo) {
                numberRule(c, piece.contains(QLatin1Char('D')) ? QStringLiteral("1") : QStringLiteral("0"), QString(), false, false,
                           columnKind, pc, frag);
            } else {
                for (int i = 0; i < pickList->size(); ++i) {
                    const QString line = pickList->at(i).toUpper();
                    if (exact ? line == from : line.contains(from)) {
                        numberRule(c, QString::number(i), QString(), false, true, columnKind, pc, frag);
                        break;
                    }
                }
            }
        }
        if (pc.isEmpty())
            continue;
        // The brackets are needed because a range may be written as two comparisons joined by AND,
        // and NOT would otherwise reach only the first.
        if (negated)
            pc = QStringLiteral("NOT(") + pc + QLatin1Char(')');
        const QString word = columnKind == 0 ? QStringLiteral("NU") : QStringLiteral("<>");
        pieces.append({pc, (negated ? word : QString()) + QLatin1Char(' ') + frag + QStringLiteral(" $5"), joiner});
    }
    // A joiner is written only between two surviving pieces and comes from the earlier one. In a
    // number column 5;x&9 loses x together with its &, which leaves 5 OR 9.
    for (int i = 0; i < pieces.size(); ++i) {
        cond += pieces[i].cond;
        description += pieces[i].text;
        if (i + 1 < pieces.size()) {
            const bool orJoin = pieces[i].joiner == QLatin1Char(';');
            cond += orJoin ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            description += orJoin ? QStringLiteral("$5 sau $1") : QStringLiteral("$5 si $1");
        }
    }
}
} // namespace
