// Oracle's DATE arithmetic: "+" and "-" with days, a DATE minus a DATE as a number of days, TRUNC,
// ROUND, ADD_MONTHS and LAST_DAY of a DATE, and the kinds of values that decide between them.
#include "OracleToPostGre.h"

#include "TranslatorText.h"

#include <QRegularExpression>

using namespace tr_xml;

namespace {
using K = TValueKind;

QString asTimestamp(const QString &x)
{
    return QLatin1Char('(') + x + QStringLiteral(")::timestamp");
}

QString asNumber(const QString &x)
{
    return QLatin1Char('(') + x + QStringLiteral(")::numeric");
}

// What "+" or "-" means for the kinds of its operands.
enum class Shape {
    Plain,      // as written: numbers, or what Oracle refuses anyway
    ShiftLeft,  // DATE ± number of days
    ShiftRight, // number of days + DATE
    Days,       // DATE - DATE: a number of days
    Helper,     // a kind only the server sees: the support function chooses
    Unsure,     // a TIMESTAMP less what only the server sees: a DATE or an interval, no function tells
};

char kindClass(K k)
{
    switch (k) {
    case K::Number:
    case K::Null:
        return 'N';
    case K::Date:
    case K::Timestamp:
        return 'D';
    case K::Unknown:
        return 'U';
    default:
        return 'O';
    }
}

Shape arithmeticShape(bool plus, K left, K right, K *result)
{
    const char l = kindClass(left), r = kindClass(right);
    auto done = [&](Shape s, K k) {
        if (result)
            *result = k;
        return s;
    };
    if (l == 'O' || r == 'O')
        return done(Shape::Plain, K::Other);
    if (plus) {
        if (l == 'D' && r == 'D')
            return done(Shape::Plain, K::Other);
        if (l == 'D')
            return done(Shape::ShiftLeft, K::Date);
        if (r == 'D')
            return done(Shape::ShiftRight, K::Date);
        if (l == 'N' && r == 'N')
            return done(Shape::Plain, K::Number);
        return done(Shape::Helper, K::Unknown);
    }
    // Two TIMESTAMPs (or a TIMESTAMP and a DATE) make an interval in Oracle too.
    const bool timestamp = left == K::Timestamp || right == K::Timestamp;
    if (l == 'D' && r == 'D')
        return timestamp ? done(Shape::Plain, K::Other) : done(Shape::Days, K::Number);
    if (l == 'D' && r == 'N')
        return done(Shape::ShiftLeft, K::Date);
    if (l == 'D')
        return timestamp ? done(Shape::Unsure, K::Unknown) : done(Shape::Helper, K::Unknown);
    // Oracle takes nothing but a DATE from a DATE, and nothing but a number from a number.
    if (r == 'D')
        return l == 'U' && !timestamp ? done(Shape::Days, K::Number) : done(Shape::Plain, K::Other);
    if (l == 'N')
        return done(Shape::Plain, K::Number);
    return done(Shape::Helper, K::Unknown);
}

// Oracle reads a text in arithmetic as a number (TO_NUMBER); PostgreSQL has no operator for a text.
K arithmeticKind(K k)
{
    return k == K::Text ? K::Number : k;
}

// An argument of a support function, typed so that PostgreSQL picks the overload by the other one.
QString helperArgument(K k, const QString &x)
{
    switch (kindClass(k)) {
    case 'N':
        return asNumber(x);
    case 'D':
        return asTimestamp(x);
    default:
        return QLatin1Char('(') + x + QLatin1Char(')');
    }
}

bool isNumberLiteral(const QString &v)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?[fFdD]?$"));
    return number.match(v).hasMatch();
}

// The text of a quoted literal argument, upper-cased and trimmed; "" for anything else.
QString literalText(const QDomElement &arg)
{
    if (attr(arg, QStringLiteral("expr_type")) != QLatin1String("simple_constant_t"))
        return QString();
    const QString v = text(path(arg, QStringLiteral("constant_expr/literal/value"))).trimmed();
    if (v.size() < 2 || !v.startsWith(QLatin1Char('\'')) || !v.endsWith(QLatin1Char('\'')))
        return QString();
    return v.mid(1, v.size() - 2).trimmed().toUpper();
}

// PostgreSQL's date_trunc field for an Oracle date format of TRUNC; "" for one it has none for.
QString truncField(const QString &format)
{
    static const QHash<QString, QString> fields = {
        {QStringLiteral("DD"), QStringLiteral("day")},       {QStringLiteral("DDD"), QStringLiteral("day")},
        {QStringLiteral("J"), QStringLiteral("day")},        {QStringLiteral("MM"), QStringLiteral("month")},
        {QStringLiteral("MON"), QStringLiteral("month")},    {QStringLiteral("MONTH"), QStringLiteral("month")},
        {QStringLiteral("RM"), QStringLiteral("month")},     {QStringLiteral("YYYY"), QStringLiteral("year")},
        {QStringLiteral("SYYYY"), QStringLiteral("year")},   {QStringLiteral("YEAR"), QStringLiteral("year")},
        {QStringLiteral("SYEAR"), QStringLiteral("year")},   {QStringLiteral("YYY"), QStringLiteral("year")},
        {QStringLiteral("YY"), QStringLiteral("year")},      {QStringLiteral("Y"), QStringLiteral("year")},
        {QStringLiteral("Q"), QStringLiteral("quarter")},    {QStringLiteral("HH"), QStringLiteral("hour")},
        {QStringLiteral("HH12"), QStringLiteral("hour")},    {QStringLiteral("HH24"), QStringLiteral("hour")},
        {QStringLiteral("MI"), QStringLiteral("minute")},    {QStringLiteral("IW"), QStringLiteral("week")},
        // The session's territory starts its weeks on Monday, as ISO weeks do.
        {QStringLiteral("D"), QStringLiteral("week")},       {QStringLiteral("DY"), QStringLiteral("week")},
        {QStringLiteral("DAY"), QStringLiteral("week")},     {QStringLiteral("CC"), QStringLiteral("century")},
        {QStringLiteral("SCC"), QStringLiteral("century")},
    };
    return fields.value(format);
}

// The ISO day of the week (Monday 1) of NEXT_DAY's day name, in English or in Romanian, whole or
// abbreviated (what follows the abbreviation is not read, as Oracle reads it); 0 for no name.
int weekDayOfName(const QString &name)
{
    static const char *const abbreviations[][7] = {
        {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"},
        {"LUN", "MAR", "MIE", "JOI", "VIN", "S\u00c2M", "DUM"},
        {"LUN", "MAR", "MIE", "JOI", "VIN", "SAM", "DUM"},
    };
    for (const auto &language : abbreviations)
        for (int d = 0; d < 7; ++d)
            if (name.startsWith(QString::fromUtf8(language[d])))
                return d + 1;
    return 0;
}

struct SupportFunction {
    QString name;
    QString definition;
};

// Each one line, so that an output holding it already is told by the line. Two DATEs give a number
// of days, a DATE and a number a DATE (to the second, as Oracle keeps it), two numbers a number.
// PostgreSQL picks the overload by the types it sees, and among numbers it prefers double precision:
// every pair of exact types has its own overload, so that an integer stays exact, and a double
// precision or a real is added as its own "+" adds it. A timestamptz is read as a DATE is.
QVector<SupportFunction> dateAndNumberFunctions()
{
    static const QString immutable = QStringLiteral(" $vxl$ LANGUAGE sql IMMUTABLE;");
    // A timestamptz's local time depends on the session's time zone.
    static const QString stable = QStringLiteral(" $vxl$ LANGUAGE sql STABLE;");
    const QStringList exact = {QStringLiteral("numeric"), QStringLiteral("integer"), QStringLiteral("bigint"), QStringLiteral("smallint")};
    const QStringList times = {QStringLiteral("timestamp"), QStringLiteral("timestamptz")};
    const QStringList days = {QStringLiteral("numeric"), QStringLiteral("double precision")};
    auto define = [](const QString &name, const QString &params, const QString &result, const QString &body, bool zoned) {
        return SupportFunction{name, QStringLiteral("CREATE OR REPLACE FUNCTION ") + name + QLatin1Char('(') + params + QStringLiteral(") RETURNS ")
                                         + result + QStringLiteral(" AS $vxl$ SELECT ") + body + (zoned ? stable : immutable)};
    };
    auto local = [](const QString &time) {
        return time == QLatin1String("timestamp") ? QStringLiteral("a") : QStringLiteral("a::timestamp");
    };
    QVector<SupportFunction> all;
    for (const QString &op : {QStringLiteral("+"), QStringLiteral("-")}) {
        const QString name = op == QLatin1String("+") ? QStringLiteral("vxl_add") : QStringLiteral("vxl_sub");
        for (const QString &time : times)
            for (const QString &n : days) {
                const bool zoned = time == QLatin1String("timestamptz");
                const QString shifted = QLatin1Char('(') + local(time) + QLatin1Char(' ') + op + QStringLiteral(" n * interval '1 day')::timestamp(0)");
                all << define(name, QStringLiteral("a ") + time + QStringLiteral(", n ") + n, QStringLiteral("timestamp"), shifted, zoned);
                if (op == QLatin1String("+"))
                    all << define(name, QStringLiteral("n ") + n + QStringLiteral(", a ") + time, QStringLiteral("timestamp"), shifted, zoned);
            }
        if (op == QLatin1String("-"))
            for (const QString &time : times)
                all << define(name, QStringLiteral("a ") + time + QStringLiteral(", b ") + time, QStringLiteral("numeric"),
                              time == QLatin1String("timestamp") ? QStringLiteral("extract(epoch from a - b) / 86400")
                                                                 : QStringLiteral("extract(epoch from a::timestamp - b::timestamp) / 86400"),
                              time == QLatin1String("timestamptz"));
        for (const QString &x : exact)
            for (const QString &y : exact)
                all << define(name, QStringLiteral("a ") + x + QStringLiteral(", b ") + y, QStringLiteral("numeric"),
                              (x == y && x == QLatin1String("numeric") ? QStringLiteral("a ") : QStringLiteral("a::numeric ")) + op + QStringLiteral(" b"),
                              false);
        // A real goes to these too (PostgreSQL widens it), and an integer with a double precision.
        for (const QString &pair : {QStringLiteral("a double precision, b numeric"), QStringLiteral("a numeric, b double precision"),
                                    QStringLiteral("a double precision, b double precision")})
            all << define(name, pair, QStringLiteral("double precision"), QStringLiteral("a ") + op + QStringLiteral(" b"), false);
    }
    for (const QString &name : {QStringLiteral("vxl_trunc"), QStringLiteral("vxl_round")}) {
        const bool trunc = name == QLatin1String("vxl_trunc");
        for (const QString &time : times)
            // A DATE from noon on rounds to the next day.
            all << define(name, QStringLiteral("a ") + time, QStringLiteral("timestamp"),
                          QStringLiteral("date_trunc('day', ") + local(time) + (trunc ? QString() : QStringLiteral(" + interval '12 hours'"))
                              + QStringLiteral(")::timestamp(0)"),
                          time == QLatin1String("timestamptz"));
        const QString f = trunc ? QStringLiteral("trunc") : QStringLiteral("round");
        all << define(name, QStringLiteral("a numeric"), QStringLiteral("numeric"), f + QStringLiteral("(a)"), false);
        for (const QString &whole : exact.mid(1))
            all << define(name, QStringLiteral("a ") + whole, QStringLiteral("numeric"), QStringLiteral("a::numeric"), false);
        for (const QString &binary : {QStringLiteral("double precision"), QStringLiteral("real")})
            all << define(name, QStringLiteral("a ") + binary, QStringLiteral("double precision"), f + QStringLiteral("(a)"), false);
    }
    return all;
}

const QVector<SupportFunction> &supportFunctions()
{
    static const QString sql = QStringLiteral(" $vxl$ LANGUAGE sql IMMUTABLE;");
    static const QVector<SupportFunction> all = dateAndNumberFunctions() + QVector<SupportFunction>{
        // Oracle: whole months when the days of the month are the same or both are last days, else
        // the days and the time of day as a part of a month of 31 days.
        {QStringLiteral("vxl_months_between"),
         QStringLiteral("CREATE OR REPLACE FUNCTION vxl_months_between(a timestamp, b timestamp) RETURNS numeric AS $vxl$ "
                        "SELECT (extract(year from a) - extract(year from b)) * 12 + extract(month from a) - extract(month from b) "
                        "+ CASE WHEN extract(day from a) = extract(day from b) OR (date_trunc('day', a) = date_trunc('month', a) + interval '1 month - 1 day' "
                        "AND date_trunc('day', b) = date_trunc('month', b) + interval '1 month - 1 day') THEN 0 "
                        "ELSE (extract(day from a) - extract(day from b) + extract(epoch from (a - date_trunc('day', a)) - (b - date_trunc('day', b))) / 86400) / 31 END")
             + sql},
        // The first day after a (a week later when a is that day) that is day d of the ISO week; the time stays.
        {QStringLiteral("vxl_next_day"),
         QStringLiteral("CREATE OR REPLACE FUNCTION vxl_next_day(a timestamp, d integer) RETURNS timestamp AS $vxl$ "
                        "SELECT (a + ((d - extract(isodow from a)::integer + 6) % 7 + 1) * interval '1 day')::timestamp(0)")
             + sql},
        // Oracle: from the last day of a month to the last day of the other; the time of day stays.
        {QStringLiteral("vxl_add_months"),
         QStringLiteral("CREATE OR REPLACE FUNCTION vxl_add_months(a timestamp, n numeric) RETURNS timestamp AS $vxl$ "
                        "SELECT (CASE WHEN date_trunc('day', a) = date_trunc('month', a) + interval '1 month - 1 day' "
                        "THEN date_trunc('month', a + trunc(n)::int * interval '1 month') + interval '1 month - 1 day' + (a - date_trunc('day', a)) "
                        "ELSE a + trunc(n)::int * interval '1 month' END)::timestamp(0)")
             + sql},
        {QStringLiteral("vxl_last_day"),
         QStringLiteral("CREATE OR REPLACE FUNCTION vxl_last_day(a timestamp) RETURNS timestamp AS $vxl$ "
                        "SELECT (date_trunc('month', a) + interval '1 month - 1 day' + (a - date_trunc('day', a)))::timestamp(0)")
             + sql},
    };
    return all;
}
} // namespace

TValueKind TOracleToPostGre::KindOfType(const QString &oracleType)
{
    const QString s = tr_text::squeezedType(oracleType);
    // An anchored type (%TYPE) is the column's, which only the server knows.
    if (s.isEmpty() || s.contains(QLatin1Char('%')))
        return K::Unknown;
    if (s.startsWith(QLatin1String("DATE")))
        return K::Date;
    if (tr_text::IsNumericType(oracleType))
        return K::Number;
    static const QStringList texts = {QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"), QStringLiteral("CHAR"), QStringLiteral("NCHAR"),
                                      QStringLiteral("CLOB"),    QStringLiteral("NCLOB"),    QStringLiteral("STRING")};
    for (const QString &t : texts)
        if (s.startsWith(t))
            return K::Text;
    if (s == QLatin1String("LONG"))
        return K::Text;
    const QString time = tr_text::TimeType(s);
    if (time.startsWith(QLatin1String("timestamp")) && !time.startsWith(QLatin1String("timestamptz")))
        return K::Timestamp;
    if (!time.isEmpty() || s == QLatin1String("BOOLEAN"))
        return K::Other;
    return K::Unknown;
}

TValueKind TOracleToPostGre::KindOfRoutine(const QString &oracleName)
{
    TStringResult routine{oracleName, QString()};
    int pgParams = 0;
    QString objType;
    if (oracleName.isEmpty() || !ResolveRoutineName(routine, pgParams, objType) || objType != QLatin1String("FUNCTION"))
        return K::Unknown;
    RoutineParameters(routine.PG); // collects the tree's routines
    const auto found = m_routineReturnTypes.constFind(routine.PG.toUpper());
    return found == m_routineReturnTypes.constEnd() ? K::Unknown : KindOfType(found.value());
}

TValueKind TOracleToPostGre::KindOf(const QDomElement &e)
{
    if (e.isNull())
        return K::Unknown;
    const QString type = attr(e, QStringLiteral("expr_type"));
    auto firstKnown = [this](const QVector<QDomElement> &values) {
        for (const QDomElement &v : values) {
            const K k = KindOf(v);
            if (k != K::Null)
                return k;
        }
        return values.isEmpty() ? K::Unknown : K::Null;
    };
    if (type == QLatin1String("simple_constant_t")) {
        const QString v = text(path(e, QStringLiteral("constant_expr/literal/value"))).trimmed();
        const QString u = v.toUpper();
        if (u == QLatin1String("NULL") || v == QLatin1String("''"))
            return K::Null;
        if (v.startsWith(QLatin1Char('\'')) || u.startsWith(QLatin1String("N'")) || u.startsWith(QLatin1String("Q'")))
            return K::Text;
        if (u.startsWith(QLatin1String("DATE")))
            return K::Date;
        if (u.startsWith(QLatin1String("TIMESTAMP")))
            return K::Timestamp;
        // INTERVAL '1' DAY: a DATE takes it as it stands, not as a number of days.
        if (u.startsWith(QLatin1String("INTERVAL")))
            return K::Other;
        return isNumberLiteral(v) ? K::Number : K::Unknown;
    }
    if (type == QLatin1String("simple_object_name_t")) {
        const QString name = text(path(e, QStringLiteral("column_referenced_expr/objectName/full_name"))).trimmed();
        const QString u = name.toUpper();
        if (u == QLatin1String("SYSDATE") || u == QLatin1String("CURRENT_DATE"))
            return K::Date;
        // A TIMESTAMP: plus or minus a number of days it is a DATE, as in Oracle.
        if (u == QLatin1String("SYSTIMESTAMP") || u == QLatin1String("CURRENT_TIMESTAMP") || u == QLatin1String("LOCALTIMESTAMP"))
            return K::Timestamp;
        if (u == QLatin1String("ROWNUM") || u == QLatin1String("LEVEL") || u.endsWith(QLatin1String(".NEXTVAL"))
            || u.endsWith(QLatin1String(".CURRVAL")))
            return K::Number;
        if (u == QLatin1String("USER") || u == QLatin1String("SQLERRM"))
            return K::Text;
        if (u == QLatin1String("SQLCODE"))
            return K::Number;
        const auto declared = m_routineTypes.constFind(u);
        if (declared != m_routineTypes.constEnd())
            return KindOfType(declared.value());
        QString variableType, package;
        if (FindPackageVariable(name, variableType, package))
            return KindOfType(variableType);
        return KindOfRoutine(name);
    }
    if (type == QLatin1String("function_t")) {
        const QDomElement call = path(e, QStringLiteral("functionCall_expr/functionCall"));
        const QString kind = attr(call, QStringLiteral("type"));
        if (kind == QLatin1String("cast_t"))
            return KindOfType(text(path(call, QStringLiteral("cast_function/datatype/value"))));
        if (kind == QLatin1String("extract_t"))
            return K::Number;
        if (kind == QLatin1String("trim_t") || kind == QLatin1String("chr_t"))
            return K::Text;
        const QString oracleName = text(path(call, QStringLiteral("functionName/full_name"))).trimmed();
        const QString name = oracleName.toUpper();
        const K routine = KindOfRoutine(oracleName);
        if (routine != K::Unknown)
            return routine;
        const QVector<QDomElement> args = fromChild(path(call, QStringLiteral("generic_function/functionArgs")), QStringLiteral("expression"));
        static const QSet<QString> dates = {QStringLiteral("TO_DATE"), QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"),
                                            QStringLiteral("NEXT_DAY")};
        static const QSet<QString> numbers = {
            QStringLiteral("TO_NUMBER"), QStringLiteral("LENGTH"), QStringLiteral("INSTR"),     QStringLiteral("ABS"),
            QStringLiteral("MOD"),       QStringLiteral("SIGN"),   QStringLiteral("FLOOR"),     QStringLiteral("CEIL"),
            QStringLiteral("POWER"),     QStringLiteral("SQRT"),   QStringLiteral("COUNT"),     QStringLiteral("SUM"),
            QStringLiteral("AVG"),       QStringLiteral("BITAND"), QStringLiteral("ASCII"),     QStringLiteral("MONTHS_BETWEEN"),
            QStringLiteral("STDDEV"),    QStringLiteral("VARIANCE")};
        static const QSet<QString> texts = {
            QStringLiteral("TO_CHAR"),    QStringLiteral("SUBSTR"),         QStringLiteral("UPPER"),          QStringLiteral("LOWER"),
            QStringLiteral("INITCAP"),    QStringLiteral("LTRIM"),          QStringLiteral("RTRIM"),          QStringLiteral("LPAD"),
            QStringLiteral("RPAD"),       QStringLiteral("REPLACE"),        QStringLiteral("CONCAT"),         QStringLiteral("CHR"),
            QStringLiteral("TRANSLATE"),  QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("LISTAGG"),
            QStringLiteral("STRAGG3200"), QStringLiteral("STRING_AGG")};
        if (dates.contains(name))
            return K::Date;
        if (numbers.contains(name))
            return K::Number;
        if (texts.contains(name))
            return K::Text;
        if (name == QLatin1String("TRUNC") || name == QLatin1String("ROUND")) {
            const K first = args.isEmpty() ? K::Unknown : KindOf(args[0]);
            // A format in quotes is a date's: a number's is a count of digits.
            if (kindClass(first) == 'D' || (args.size() == 2 && KindOf(args[1]) == K::Text))
                return K::Date;
            return kindClass(first) == 'N' ? K::Number : K::Unknown;
        }
        static const QSet<QString> sameAsArguments = {QStringLiteral("NVL"), QStringLiteral("COALESCE"), QStringLiteral("GREATEST"),
                                                      QStringLiteral("LEAST"), QStringLiteral("MAX"), QStringLiteral("MIN")};
        if (sameAsArguments.contains(name))
            return firstKnown(args);
        if (name == QLatin1String("NVL2"))
            return firstKnown(args.mid(1));
        if (name == QLatin1String("DECODE")) {
            QVector<QDomElement> results;
            for (int i = 2; i < args.size(); i += 2)
                results << args[i];
            if (args.size() > 3 && args.size() % 2 == 0)
                results << args.last();
            return firstKnown(results);
        }
        return K::Unknown;
    }
    if (type == QLatin1String("arithmetic_plus_t") || type == QLatin1String("arithmetic_minus_t")) {
        const QDomElement b = child(e, QStringLiteral("binary_expr"));
        K result = K::Unknown;
        arithmeticShape(type == QLatin1String("arithmetic_plus_t"), arithmeticKind(KindOf(child(b, QStringLiteral("first_expr")))),
                        arithmeticKind(KindOf(child(b, QStringLiteral("second_expr")))), &result);
        return result;
    }
    if (type == QLatin1String("arithmetic_times_t") || type == QLatin1String("arithmetic_divide_t")
        || type == QLatin1String("arithmetic_modulo_t") || type == QLatin1String("unary_minus_t") || type == QLatin1String("unary_plus_t"))
        return K::Number;
    if (type == QLatin1String("parenthesis_t"))
        return KindOf(path(e, QStringLiteral("parenthesis_expr/first_expr")));
    if (type == QLatin1String("concatenate_t"))
        return K::Text;
    if (type == QLatin1String("case_t")) {
        QVector<QDomElement> results;
        const QDomElement c = child(e, QStringLiteral("case_expr"));
        for (const QDomElement &w : children(c, QStringLiteral("when_then_clause")))
            results << child(w, QStringLiteral("result_expression"));
        const QDomElement otherwise = child(c, QStringLiteral("else_expression"));
        if (!otherwise.isNull())
            results << otherwise;
        return firstKnown(results);
    }
    if (type == QLatin1String("subquery_t")) {
        const QDomElement column =
            path(e, QStringLiteral("subquery_expr/query_expression/query_specification/select_list/result_column"));
        const QDomElement value = child(column, QStringLiteral("expression"));
        return value.isNull() || !column.nextSiblingElement(QStringLiteral("result_column")).isNull() ? K::Unknown : KindOf(value);
    }
    if (type == QLatin1String("null_t") || type == QLatin1String("simple_comparison_t") || type.startsWith(QLatin1String("logical"))
        || type == QLatin1String("between_t") || type == QLatin1String("in_t") || type == QLatin1String("exists_t")
        || type == QLatin1String("pattern_matching_t"))
        return K::Other;
    return K::Unknown;
}

TStringResult TOracleToPostGre::GetInfoDinArithmeticOp(const QDomElement &aNode, bool isUpdateSet)
{
    const QDomElement b = child(aNode, QStringLiteral("binary_expr"));
    const QDomElement left = child(b, QStringLiteral("first_expr")), right = child(b, QStringLiteral("second_expr"));
    if (left.isNull() || right.isNull())
        return GetInfoDinExpresieBinara(b, QString(), isUpdateSet);
    const bool plus = attr(aNode, QStringLiteral("expr_type")) == QLatin1String("arithmetic_plus_t");
    QString op = attr(b, QStringLiteral("operator"));
    if (op.isEmpty())
        op = plus ? QStringLiteral("+") : QStringLiteral("-");
    const K leftText = KindOf(left), rightText = KindOf(right);
    const K leftKind = arithmeticKind(leftText), rightKind = arithmeticKind(rightText);
    const Shape shape = arithmeticShape(plus, leftKind, rightKind, nullptr);
    // As the operator rule reads them: a name on the left of "+" is not the left side of an assignment.
    inAnalizaElementLeft = false;
    TStringResult l = TranslateExpression(left, isUpdateSet);
    inAnalizaElementLeft = false;
    TStringResult r = TranslateExpression(right, false);
    if (leftText == K::Text)
        l.PG = asNumber(l.PG);
    if (rightText == K::Text)
        r.PG = asNumber(r.PG);
    TStringResult out;
    out.Ora = l.Ora + QLatin1Char(' ') + op + QLatin1Char(' ') + r.Ora;
    const QString days = QStringLiteral(" * interval '1 day')::timestamp(0)");
    // A TIMESTAMP becomes a DATE: its fraction of a second is dropped, as SYSDATE has none.
    auto asDate = [](K k, const QString &x) {
        return k == K::Timestamp ? QStringLiteral("date_trunc('second', ") + asTimestamp(x) + QLatin1Char(')') : asTimestamp(x);
    };
    switch (shape) {
    case Shape::ShiftLeft:
        out.PG = QLatin1Char('(') + asDate(leftKind, l.PG) + QLatin1Char(' ') + op + QLatin1Char(' ') + asNumber(r.PG) + days;
        return out;
    case Shape::ShiftRight:
        out.PG = QLatin1Char('(') + asDate(rightKind, r.PG) + QStringLiteral(" + ") + asNumber(l.PG) + days;
        return out;
    case Shape::Unsure:
        MarkUntranslated(QStringLiteral("date_arithmetic"), out.Ora);
        break;
    case Shape::Days:
        out.PG = QStringLiteral("(extract(epoch from ") + asTimestamp(l.PG) + QStringLiteral(" - ") + asTimestamp(r.PG) + QStringLiteral(") / 86400)");
        return out;
    case Shape::Helper: {
        const QString helper = plus ? QStringLiteral("vxl_add") : QStringLiteral("vxl_sub");
        if (UseSupportFunction(helper)) {
            out.PG = helper + QLatin1Char('(') + helperArgument(leftKind, l.PG) + QStringLiteral(", ") + helperArgument(rightKind, r.PG) + QLatin1Char(')');
            return out;
        }
        // A number here, a DATE there: as written, the text would fail or answer an interval.
        MarkUntranslated(QStringLiteral("date_arithmetic"), out.Ora);
        break;
    }
    case Shape::Plain:
        break;
    }
    out.PG = l.PG + QLatin1Char(' ') + op + QLatin1Char(' ') + r.PG;
    return out;
}

bool TOracleToPostGre::DateFunctionCall(const QString &name, const QVector<QDomElement> &args, const QStringList &pgArgs, const QString &oraText,
                                        QString &pg)
{
    const int n = int(args.size());
    if (n != pgArgs.size())
        return false;
    if ((name == QLatin1String("ADD_MONTHS") && n == 2) || (name == QLatin1String("LAST_DAY") && n == 1)) {
        const QString helper = n == 2 ? QStringLiteral("vxl_add_months") : QStringLiteral("vxl_last_day");
        if (!UseSupportFunction(helper)) {
            MarkUntranslated(QStringLiteral("date_function"), oraText);
            return false;
        }
        pg = helper + QLatin1Char('(') + asTimestamp(pgArgs[0]) + (n == 2 ? QStringLiteral(", ") + asNumber(pgArgs[1]) : QString()) + QLatin1Char(')');
        return true;
    }
    if (name == QLatin1String("MONTHS_BETWEEN") && n == 2) {
        if (!UseSupportFunction(QStringLiteral("vxl_months_between"))) {
            MarkUntranslated(QStringLiteral("date_function"), oraText);
            return false;
        }
        pg = QStringLiteral("vxl_months_between(") + asTimestamp(pgArgs[0]) + QStringLiteral(", ") + asTimestamp(pgArgs[1]) + QLatin1Char(')');
        return true;
    }
    if (name == QLatin1String("NEXT_DAY") && n == 2) {
        // A day named in the text of a variable is read in the session's date language only the server knows.
        const int day = weekDayOfName(literalText(args[1]));
        if (day == 0 || !UseSupportFunction(QStringLiteral("vxl_next_day"))) {
            MarkUntranslated(QStringLiteral("date_function"), oraText);
            return false;
        }
        pg = QStringLiteral("vxl_next_day(") + asTimestamp(pgArgs[0]) + QStringLiteral(", ") + QString::number(day) + QLatin1Char(')');
        return true;
    }
    if ((name != QLatin1String("TRUNC") && name != QLatin1String("ROUND")) || n < 1 || n > 2)
        return false;
    const K first = KindOf(args[0]);
    const bool ofDate = kindClass(first) == 'D' || (first == K::Unknown && n == 2 && KindOf(args[1]) == K::Text);
    if (!ofDate) {
        // A number's or a date's: the support function of the type the server gives it.
        if (n == 1 && first == K::Unknown) {
            const QString helper = name == QLatin1String("TRUNC") ? QStringLiteral("vxl_trunc") : QStringLiteral("vxl_round");
            if (UseSupportFunction(helper)) {
                pg = helper + QLatin1Char('(') + pgArgs[0] + QLatin1Char(')');
                return true;
            }
        }
        return false;
    }
    QString field = QStringLiteral("day");
    if (n == 2) {
        field = truncField(literalText(args[1]));
        // ROUND of a month or a year turns at days of its own (the 16th, the 1st of July).
        const bool roundable = field == QLatin1String("day") || field == QLatin1String("hour") || field == QLatin1String("minute");
        if (field.isEmpty() || (name == QLatin1String("ROUND") && !roundable)) {
            MarkUntranslated(QStringLiteral("date_format"), oraText);
            return false;
        }
    }
    QString value = asTimestamp(pgArgs[0]);
    if (name == QLatin1String("ROUND")) {
        const QString half = field == QLatin1String("day") ? QStringLiteral("12 hours") : field == QLatin1String("hour") ? QStringLiteral("30 minutes")
                                                                                                                        : QStringLiteral("30 seconds");
        value += QStringLiteral(" + interval '") + half + QLatin1Char('\'');
    }
    pg = QStringLiteral("date_trunc('") + field + QStringLiteral("', ") + value + QStringLiteral(")::timestamp(0)");
    return true;
}

bool TOracleToPostGre::UseSupportFunction(const QString &name)
{
    if (FCurrentFunctionName.isEmpty() && !m_inView)
        return false;
    m_supportUsed.insert(name);
    return true;
}

void TOracleToPostGre::WriteSupportFunctions(int at)
{
    if (m_supportUsed.isEmpty())
        return;
    QStringList add;
    for (const SupportFunction &f : supportFunctions())
        if (m_supportUsed.contains(f.name) && !add.contains(f.definition) && !FPGOutput.contains(f.definition))
            add << f.definition;
    m_supportUsed.clear();
    if (add.isEmpty())
        return;
    at = std::clamp(at, 0, int(FPGOutput.size()));
    QStringList tail = FPGOutput.mid(at);
    FPGOutput.erase(FPGOutput.begin() + at, FPGOutput.end());
    FPGOutput << add << tail;
}
