// Function calls: translated routines (sub-select of VXL_RESULT or PERFORM, padded with NULLs) and
// the built-ins whose PostgreSQL spelling differs.
#include "OracleToPostGre.h"

#include "TranslatorText.h"


using namespace tr_xml;
using tr_text::replaceFirst;

namespace {
const QString CR = QStringLiteral("\r");

QString decodeRewrite(const QStringList &a)
{
    // Oracle's DECODE takes NULL as equal to NULL.
    QString s = QStringLiteral("CASE ") + CR;
    const int c = a.size();
    for (int i = 1; i <= c - 1; i += 2) {
        if (i + 1 <= c - 1)
            s += QStringLiteral(" WHEN  ") + a[0] + QStringLiteral(" IS NOT DISTINCT FROM ") + a[i] + QStringLiteral(" THEN ") + a[i + 1];
        else
            s += QStringLiteral(" ELSE  ") + a[i];
    }
    return s + QStringLiteral(" END ");
}

// Oracle writes a number without a format with its significant digits only: ".1", "-.5", "10", "0";
// past 40 characters in scientific notation, with 37 decimals beside a two-digit exponent and 36
// beside a three-digit one. n is a numeric expression; it is read more than once.
QString oracleNumberText(const QString &n)
{
    const QString plain = QStringLiteral("regexp_replace(trim_scale(") + n + QStringLiteral(")::text, '^(-?)0\\.', '\\1.')");
    auto format = [](int decimals) { return QStringLiteral("'9.") + QString(decimals, QLatin1Char('0')) + QStringLiteral("EEEE'"); };
    // Rounded first, then written again: to_char alone writes a carried-over mantissa as "10.0...".
    auto rounded = [&](int decimals) { return QStringLiteral("to_char(") + n + QStringLiteral(", ") + format(decimals) + QStringLiteral(")::numeric"); };
    auto scientific = [&](int decimals) { return QStringLiteral("to_char(") + rounded(decimals) + QStringLiteral(", ") + format(decimals) + QLatin1Char(')'); };
    return QStringLiteral("CASE WHEN length(") + plain + QStringLiteral(") <= 40 THEN ") + plain
        + QStringLiteral(" ELSE upper(ltrim(CASE WHEN abs(") + rounded(37) + QStringLiteral(") >= 1e100 OR abs(") + rounded(37)
        + QStringLiteral(") < 1e-99 THEN ") + scientific(36) + QStringLiteral(" ELSE ") + scientific(37) + QStringLiteral(" END)) END");
}

// Oracle's SUBSTR: position 0 reads as 1, a negative one counts from the end (NULL before the start),
// a length under 1 and an empty result are NULL. The arguments are read more than once.
QString oracleSubstr(const QStringList &a)
{
    const QString text = QStringLiteral("(") + a[0] + QStringLiteral(")::varchar");
    const QString p = QStringLiteral("trunc((") + a[1] + QStringLiteral(")::numeric)::int");
    const QString length = QStringLiteral("length(") + text + QLatin1Char(')');
    const QString start = QStringLiteral("CASE WHEN ") + p + QStringLiteral(" = 0 THEN 1 WHEN ") + p + QStringLiteral(" > 0 THEN ") + p
        + QStringLiteral(" ELSE ") + length + QStringLiteral(" + ") + p + QStringLiteral(" + 1 END");
    QString cut = QStringLiteral("substr(") + text + QStringLiteral(", ") + start;
    QString guard = p + QStringLiteral(" < 0 AND ") + length + QStringLiteral(" + ") + p + QStringLiteral(" < 0");
    if (a.size() == 3) {
        const QString n = QStringLiteral("trunc((") + a[2] + QStringLiteral(")::numeric)::int");
        cut += QStringLiteral(", ") + n;
        guard += QStringLiteral(" OR ") + n + QStringLiteral(" < 1");
    }
    return QStringLiteral("nullif(CASE WHEN ") + guard + QStringLiteral(" THEN NULL ELSE ") + cut + QStringLiteral(") END, '')");
}

// Oracle's REGEXP_REPLACE replaces every match unless told which one, removes the matches when the
// replacement is NULL, gives the text back when the pattern is NULL, and answers NULL for nothing.
QString oracleRegexpReplace(const QStringList &a)
{
    const QString source = QStringLiteral("(") + a[0] + QStringLiteral(")::varchar");
    const QString pattern = QStringLiteral("(") + a[1] + QStringLiteral(")::varchar");
    QString call = QStringLiteral("regexp_replace(") + source + QStringLiteral(", ") + pattern + QStringLiteral(", ")
        + (a.size() >= 3 ? QStringLiteral("coalesce((") + a[2] + QStringLiteral(")::varchar, '')") : QStringLiteral("''"));
    if (a.size() <= 3)
        call += QStringLiteral(", 'g')");
    else
        call += QStringLiteral(", (") + a[3] + QStringLiteral(")::int, ") + (a.size() >= 5 ? QStringLiteral("(") + a[4] + QStringLiteral(")::int") : QStringLiteral("0"))
            + (a.size() >= 6 ? QStringLiteral(", ") + a[5] : QString()) + QLatin1Char(')');
    return QStringLiteral("nullif(CASE WHEN ") + pattern + QStringLiteral(" IS NULL THEN ") + source + QStringLiteral(" ELSE ") + call
        + QStringLiteral(" END, '')");
}

// The session's date format (NLS_DATE_FORMAT): a DATE turned into text shows its day only.
const QString kDateText = QStringLiteral("'DD.MM.YYYY'");

// TO_CHAR of a value v whose type only the server knows: a number as Oracle writes it, a date in
// the session's date format, anything else (a text) as its own text. to_jsonb tells numbers apart,
// and hands a date over as text, without a cast the planner could try on a text constant.
QString oracleToCharOf(const QString &v)
{
    return QStringLiteral("CASE WHEN jsonb_typeof(to_jsonb(") + v + QStringLiteral(")) = 'number' THEN ")
        + oracleNumberText(QStringLiteral("(to_jsonb(") + v + QStringLiteral("))::numeric")) + QStringLiteral(" WHEN pg_typeof(") + v
        + QStringLiteral(") IN ('date'::regtype, 'timestamp'::regtype) THEN to_char((to_jsonb(") + v + QStringLiteral(") #>> '{}')::timestamp, ")
        + kDateText + QStringLiteral(") ELSE (") + v + QStringLiteral(")::varchar END");
}

// TO_CHAR with one argument, whose PostgreSQL text is a, in a query that groups or not.
QString toCharWithoutFormat(const QDomElement &arg, const QString &a, bool grouped, TValueKind kind)
{
    if (attr(arg, QStringLiteral("expr_type")) == QLatin1String("simple_constant_t")) {
        const QString literal = a.trimmed();
        // A text literal comes back as it is, NULL as NULL.
        if (literal.startsWith(QLatin1Char('\'')) || literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("(") + a + QStringLiteral(")::varchar");
    }
    if (kind == TValueKind::Date)
        return QStringLiteral("to_char((") + a + QStringLiteral(")::timestamp, ") + kDateText + QLatin1Char(')');
    // A name or a sum of names costs nothing to read again; an aggregate must stay at its query's level,
    // and so must anything a grouping query reads: a sub-select would see its columns ungrouped.
    if (!a.contains(QLatin1Char('(')) || holdsAggregate(arg) || grouped)
        return QStringLiteral("(") + oracleToCharOf(a) + QLatin1Char(')');
    // A call or a sub-query runs once: the text reads its value from a one-row sub-select.
    return QStringLiteral("(SELECT ") + oracleToCharOf(QStringLiteral("vxl_arg.vxl_value")) + QStringLiteral(" FROM (SELECT ") + a
        + QStringLiteral(") vxl_arg(vxl_value))");
}
// Whether a literal DATE format of TO_CHAR or TO_DATE reads what the session's date language and
// territory decide: the names of months and days (Romanian in the product's Oracle session, English
// in PostgreSQL's to_char) or D, the day of the week, from Monday there and from Sunday here.
// A number's format has a D of its own (the decimal character): dayOfWeek tells that one apart.
bool formatReadsLanguage(const QDomElement &format, bool &dayOfWeek)
{
    dayOfWeek = false;
    if (attr(format, QStringLiteral("expr_type")) != QLatin1String("simple_constant_t"))
        return false;
    const QString v = text(path(format, QStringLiteral("constant_expr/literal/value"))).trimmed().toUpper();
    if (v.size() < 2 || !v.startsWith(QLatin1Char('\'')) || !v.endsWith(QLatin1Char('\'')))
        return false;
    const QString f = v.mid(1, v.size() - 2);
    // Longest first, so that DD, DDD and DY are not read as D.
    static const QStringList plain = {QStringLiteral("DDD"), QStringLiteral("DD"), QStringLiteral("ID")};
    static const QStringList language = {QStringLiteral("MONTH"), QStringLiteral("MON"), QStringLiteral("DAY"), QStringLiteral("DY")};
    for (int i = 0; i < f.size();) {
        if (f[i] == QLatin1Char('"')) { // quoted text is written as it stands
            const int end = f.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        auto at = [&](const QString &t) { return QStringView(f).mid(i).startsWith(t); };
        bool skipped = false;
        for (const QString &t : plain)
            if (at(t)) {
                i += int(t.size());
                skipped = true;
                break;
            }
        if (skipped)
            continue;
        for (const QString &t : language)
            if (at(t))
                return true;
        if (f[i] == QLatin1Char('D'))
            dayOfWeek = true;
        ++i;
    }
    return false;
}

// Oracle takes only a variable for an OUT argument: a call without one loses nothing.
bool hasVariableArgument(const QVector<QDomElement> &args)
{
    for (const QDomElement &a : args)
        if (attr(a, QStringLiteral("expr_type")) == QLatin1String("simple_object_name_t"))
            return true;
    return false;
}
} // namespace

QString TOracleToPostGre::OracleTextOf(const QDomElement &expr, const QString &pg)
{
    const TValueKind kind = KindOf(expr);
    // A text stays as it is; a TIMESTAMP, an interval or a truth value as PostgreSQL writes it.
    if (kind != TValueKind::Number && kind != TValueKind::Date && kind != TValueKind::Unknown)
        return pg;
    return toCharWithoutFormat(expr, pg, !m_groupByStack.isEmpty() && !m_groupByStack.last().isEmpty(), kind);
}

QString TOracleToPostGre::ConcatenatedText(const QDomElement &operand, const QString &pg)
{
    // TO_CHAR has written its text already; a bound value has no type the server could test.
    if (text(path(operand, QStringLiteral("functionCall_expr/functionCall/functionName/full_name"))).toUpper() == QLatin1String("TO_CHAR")
        || pg.trimmed().startsWith(QLatin1Char(':')))
        return QStringLiteral("coalesce((") + pg + QStringLiteral(")::varchar,'')");
    return QStringLiteral("coalesce(")
        + toCharWithoutFormat(operand, pg, !m_groupByStack.isEmpty() && !m_groupByStack.last().isEmpty(), KindOf(operand))
        + QStringLiteral(",'')");
}

QString TOracleToPostGre::CallResultOf(const QString &call) const
{
    if (m_inParameterDefault)
        return QStringLiteral("(") + call + QStringLiteral(").VXL_RESULT");
    return tr_text::CallResult(call);
}

QString TOracleToPostGre::ArgumentOfType(const QString &parameterType, const QDomElement &arg, const QString &pg)
{
    const TValueKind parameter = KindOfType(parameterType);
    const TValueKind value = KindOf(arg);
    if (value == TValueKind::Null || value == parameter)
        return pg;
    // A number or a DATE given to a text is the text Oracle writes for it (5.00 as 5, a DATE as its day).
    if (parameter == TValueKind::Text)
        return OracleTextOf(arg, pg);
    if (value == TValueKind::Text)
        return TextAs(parameter, pg);
    return pg;
}

QString TOracleToPostGre::TextAs(TValueKind kind, const QString &pg)
{
    // Read as Oracle reads a text as a number or a DATE, a DATE in the session's format.
    if (kind == TValueKind::Number)
        return QStringLiteral("(") + pg + QStringLiteral(")::numeric");
    if (kind == TValueKind::Date)
        return QStringLiteral("to_timestamp(") + pg + QStringLiteral(", ") + kDateText + QStringLiteral(")::timestamp(0)");
    return pg;
}

QString TOracleToPostGre::ArgumentText(const QString &name, int index, const QDomElement &arg, const QString &text) const
{
    if (name == QLatin1String("PKG_CARNETEDOC_SOLVENUMARDOC") && index == 2)
        return QStringLiteral("(") + text + QStringLiteral(")::character varying");
    if (name == QLatin1String("ROUND")) {
        if (index == 1)
            return QStringLiteral("(") + text + QStringLiteral(")::numeric");
        if (attr(arg, QStringLiteral("expr_type")) == QLatin1String("simple_constant_t") && tr_text::isIntegerLiteral(text))
            return text;
        return QStringLiteral("(") + text + QStringLiteral(")::int");
    }
    return text;
}

TStringResult TOracleToPostGre::GetInfoDinFunctie(const QDomElement &aNode)
{
    const QDomElement call = child(aNode, QStringLiteral("functionCall_expr"));
    if (call.isNull())
        return {};
    return TranslateFunctionCall(call, parentName(aNode) == QLatin1String("plsql_basic_statement"));
}

TStringResult TOracleToPostGre::TranslateFunctionCall(const QDomElement &callExpr, bool statement)
{
    TStringResult r;
    const QDomElement call = child(callExpr, QStringLiteral("functionCall"));
    if (call.isNull())
        return r;
    const QString kind = attr(call, QStringLiteral("type"));
    const QString oraName = text(path(call, QStringLiteral("functionName/full_name")));
    TStringResult routine{oraName, QString()};
    int pgParams = 0;
    QString objType;
    const bool translated = ResolveRoutineName(routine, pgParams, objType);
    const QString R = routine.PG;
    const QString name = R.toUpper();
    r.Ora = oraName;
    r.PG = translated ? R : MapOracleName(R);
    QStringList argList;

    if (kind != QLatin1String("unknown_t") && kind != QLatin1String("chr_t")) {
        if (kind == QLatin1String("trim_t")) {
            const QDomElement trim = child(call, QStringLiteral("trim_function"));
            const TStringResult s = TranslateExpression(child(trim, QStringLiteral("source_expr")));
            // LEADING / TRAILING / BOTH and the trim character are written on both sides, as Oracle reads them.
            const QString side = text(child(trim, QStringLiteral("trim_specification"))).trimmed().toUpper();
            const QDomElement characterNode = child(trim, QStringLiteral("trim_character"));
            const TStringResult character = TranslateExpression(characterNode);
            TStringResult head;
            if (side == QLatin1String("LEADING") || side == QLatin1String("TRAILING") || side == QLatin1String("BOTH"))
                head = {side + QLatin1Char(' '), side + QLatin1Char(' ')};
            if (!characterNode.isNull())
                head += {character.Ora + QLatin1Char(' '), character.PG + QLatin1Char(' ')};
            if (!head.Ora.isEmpty())
                head += {QStringLiteral("FROM "), QStringLiteral("FROM ")};
            r.Ora += QStringLiteral("( ") + head.Ora + s.Ora + QLatin1Char(')');
            // Oracle holds no empty text: a text trimmed to nothing is NULL.
            r.PG = QStringLiteral("nullif(") + r.PG + QStringLiteral("( ") + head.PG + s.PG + QStringLiteral("), '')");
        } else if (kind == QLatin1String("extract_t")) {
            const QString time = text(path(call, QStringLiteral("extract_function/time")));
            const TStringResult e = TranslateExpression(path(call, QStringLiteral("extract_function/expression")));
            r.Ora += QStringLiteral("( ") + time + QStringLiteral(" FROM ") + e.Ora + QLatin1Char(')');
            r.PG += QStringLiteral("( ") + time + QStringLiteral(" FROM ") + e.PG + QLatin1Char(')');
        } else if (kind == QLatin1String("cast_t")) {
            const TStringResult e = TranslateExpression(path(call, QStringLiteral("cast_function/expression")));
            const QString type = text(path(call, QStringLiteral("cast_function/datatype/value")));
            // A DATE keeps its time of day here too.
            const QString pgType = MapOracleType(type) == QLatin1String("timestamp(0)") ? MapOracleType(type) : type;
            r.Ora += QStringLiteral("( ") + e.Ora + QStringLiteral(" AS ") + type + QLatin1Char(')');
            r.PG += QStringLiteral("( ") + e.PG + QStringLiteral(" AS ") + pgType + QLatin1Char(')');
        }
    } else {
        const QDomElement args = path(call, QStringLiteral("generic_function/functionArgs"));
        const bool hasArguments = !args.isNull();
        const QVector<QDomElement> items = fromChild(args, QStringLiteral("expression"));
        QStringList rawArgs;
        if (hasArguments) {
            r.Ora += QLatin1Char('(');
            r.PG += QLatin1Char('(');
            for (int i = 0; i < items.size(); ++i) {
                if (i) {
                    r.Ora += QStringLiteral(", ");
                    r.PG += QStringLiteral(", ");
                }
                const TStringResult a = TranslateExpression(items[i]);
                const QString pgArg = ArgumentText(name, i + 1, items[i], a.PG);
                r.Ora += a.Ora;
                r.PG += pgArg;
                argList << pgArg;
                rawArgs << a.PG;
            }
            r.Ora += QLatin1Char(')');
            if (name == QLatin1String("STRAGG3200")) {
                r.PG = replaceFirst(r.PG, QStringLiteral("STRAGG3200"), QStringLiteral("STRING_AGG")) + QStringLiteral(",','");
            } else if (name == QLatin1String("STRING_AGG")) {
                r.PG += QStringLiteral(",','");
            }
            // The names tell a date only where the tree does not; a DATE's TRUNC keeps its type.
            const bool truncByName = name == QLatin1String("TRUNC") && !items.isEmpty() && KindOf(items[0]) == TValueKind::Unknown
                && (r.PG.toUpper().contains(QLatin1String("DAT")) || r.PG.toUpper().contains(QLatin1String("TIME")));
            if (truncByName)
                r.PG = QLatin1Char('(') + replaceFirst(r.PG, QStringLiteral("TRUNC("), QStringLiteral("DATE_TRUNC('DAY',"));
            r.PG += QLatin1Char(')');
            if (truncByName)
                r.PG += QStringLiteral(")::timestamp(0)");
            // A number handed to a text function is the text Oracle writes for it (5.00 as 5, 0.5 as .5).
            const bool grouped = !m_groupByStack.isEmpty() && !m_groupByStack.last().isEmpty();
            QStringList textArgs = argList;
            if (!textArgs.isEmpty())
                textArgs[0] = toCharWithoutFormat(items[0], argList[0], grouped, KindOf(items[0]));
            if (name == QLatin1String("TO_NUMBER") && argList.size() == 1)
                r.PG = QStringLiteral("(") + argList[0] + QStringLiteral(")::numeric");
            if (name == QLatin1String("DECODE")) {
                // Oracle compares the value and each searched one as the type of the first searched one:
                // a text beside a number or a DATE is read as one.
                QStringList decodeArgs = argList;
                const TValueKind searched = items.size() > 1 && argList.size() == items.size() ? KindOf(items[1]) : TValueKind::Unknown;
                if (searched == TValueKind::Number || searched == TValueKind::Date) {
                    if (KindOf(items[0]) == TValueKind::Text)
                        decodeArgs[0] = TextAs(searched, decodeArgs[0]);
                    for (int i = 1; i + 1 < decodeArgs.size(); i += 2)
                        if (KindOf(items[i]) == TValueKind::Text)
                            decodeArgs[i] = TextAs(searched, decodeArgs[i]);
                }
                if (argList.size() > 2)
                    r.PG = decodeRewrite(decodeArgs);
            } else if (name == QLatin1String("SUBSTR") && (argList.size() == 2 || argList.size() == 3)) {
                r.PG = oracleSubstr(textArgs);
            } else if ((name == QLatin1String("GREATEST") || name == QLatin1String("LEAST")) && argList.size() >= 2) {
                // Oracle answers NULL when any argument is NULL; PostgreSQL would skip it.
                QStringList nulls;
                for (const QString &a : std::as_const(argList))
                    nulls << QStringLiteral("(") + a + QStringLiteral(") IS NULL");
                r.PG = QStringLiteral("CASE WHEN ") + nulls.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN NULL ELSE ") + r.PG + QStringLiteral(" END");
            } else if (name == QLatin1String("REPLACE") && (argList.size() == 2 || argList.size() == 3)) {
                // Oracle removes the searched text when the replacement is NULL (or left out), keeps the
                // text when the searched one is NULL, and answers NULL for an empty result.
                const QString source = QStringLiteral("(") + textArgs[0] + QStringLiteral(")::varchar");
                const QString with = argList.size() == 3 ? QStringLiteral("coalesce((") + argList[2] + QStringLiteral(")::varchar, '')") : QStringLiteral("''");
                r.PG = QStringLiteral("nullif(coalesce(replace(") + source + QStringLiteral(", (") + argList[1] + QStringLiteral(")::varchar, ") + with
                    + QStringLiteral("), ") + source + QStringLiteral("), '')");
            } else if (name == QLatin1String("REGEXP_REPLACE") && argList.size() >= 2) {
                r.PG = oracleRegexpReplace(textArgs);
                // Oracle's match parameters read otherwise here ('n' lets "." match a line end, PostgreSQL's
                // 'n' does the opposite): said, not run.
                if (argList.size() > 5)
                    MarkUntranslated(QStringLiteral("regexp_match_parameter"), r.Ora);
            } else if (name == QLatin1String("CONCAT") && argList.size() == 2) {
                // As "||": NULL adds nothing, a number is written as Oracle writes it, nothing at all is NULL.
                r.PG = QStringLiteral("nullif(") + ConcatenatedText(items[0], argList[0]) + QStringLiteral(" || ")
                    + ConcatenatedText(items[1], argList[1]) + QStringLiteral(", '')");
            } else if (name == QLatin1String("LTRIM") || name == QLatin1String("RTRIM") || name == QLatin1String("LPAD")
                       || name == QLatin1String("RPAD") || name == QLatin1String("TRANSLATE")) {
                // Oracle holds no empty text: a text trimmed, cut or translated to nothing is NULL.
                r.PG = QStringLiteral("nullif(") + r.PG + QStringLiteral(", '')");
            } else if (name == QLatin1String("TO_DATE") && argList.size() == 2) {
                // Oracle's DATE keeps the time the format reads; PostgreSQL's to_date would drop it.
                r.PG = QStringLiteral("to_timestamp(") + argList[0] + QStringLiteral(", ") + argList[1] + QStringLiteral(")::timestamp(0)");
            } else if (name == QLatin1String("TO_DATE") && argList.size() == 1) {
                // Without a format Oracle reads the session's date format; a DATE comes back at its midnight.
                if (KindOf(items[0]) == TValueKind::Date)
                    r.PG = QStringLiteral("date_trunc('day', (") + argList[0] + QStringLiteral(")::timestamp)::timestamp(0)");
                else
                    r.PG = QStringLiteral("to_timestamp(") + argList[0] + QStringLiteral(", ") + kDateText + QStringLiteral(")::timestamp(0)");
            } else if (name == QLatin1String("BITAND") && argList.size() >= 2) {
                r.PG = QStringLiteral("(CAST(") + argList[0] + QStringLiteral(" AS INTEGER) & ") + argList[1] + QLatin1Char(')');
            }
        }
        if (!translated) {
            QString datePg;
            if (DateFunctionCall(name, items, rawArgs, r.Ora, datePg))
                r.PG = datePg;
        }
        // A DATE's names and day of the week follow the session's language and territory, which
        // PostgreSQL's to_char and to_timestamp do not read.
        if (items.size() >= 2 && (name == QLatin1String("TO_DATE") || name == QLatin1String("TO_CHAR"))) {
            const TValueKind value = KindOf(items[0]);
            bool dayOfWeek = false;
            const bool names = formatReadsLanguage(items[1], dayOfWeek);
            const bool ofDate = name == QLatin1String("TO_DATE") || value == TValueKind::Date || value == TValueKind::Timestamp;
            if ((names && value != TValueKind::Number) || (dayOfWeek && ofDate))
                MarkUntranslated(QStringLiteral("date_format"), r.Ora);
        }
        if (name == QLatin1String("TO_CHAR") && argList.size() == 1)
            r.PG = toCharWithoutFormat(items[0], argList[0], !m_groupByStack.isEmpty() && !m_groupByStack.last().isEmpty(), KindOf(items[0]));
        if (translated && hasArguments) {
            // PostgreSQL finds no function for an argument of another type; Oracle converts it.
            const QVector<RoutineParam> params = RoutineParameters(R);
            bool converted = false;
            for (int i = 0; i < params.size() && i < argList.size(); ++i) {
                const QString a = ArgumentOfType(params[i].type, items[i], argList[i]);
                converted = converted || a != argList[i];
                argList[i] = a;
            }
            if (converted)
                r.PG = R + QLatin1Char('(') + argList.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        if (!translated && statement && name == QLatin1String("RAISE_APPLICATION_ERROR") && argList.size() >= 2) {
            // The caller sees Oracle's own text, "ORA-20001: message", as its SQLERRM too.
            r.PG = QStringLiteral("RAISE EXCEPTION USING MESSAGE = 'ORA' || (") + argList[0] + QStringLiteral(")::varchar || ': ' || coalesce((")
                + argList[1] + QStringLiteral(")::varchar, '')");
        } else if (!translated) {
            if (statement)
                r.PG = QStringLiteral("PERFORM ") + r.PG;
            if (!hasArguments)
                r.PG += QStringLiteral("()");
        } else if (statement) {
            // The call is padded to the registered routine: with overloads, another one than Oracle's may run.
            if (RoutineOverloaded(R))
                MarkUntranslated(QStringLiteral("overloaded_call"), r.Ora);
            // Without the parameter modes an OUT argument would keep its old value unnoticed.
            if (ParameterModesUnknown(R) && hasVariableArgument(items))
                MarkUntranslated(QStringLiteral("unknown_parameters"), r.Ora);
            const QString padded = PadCallArguments(r.PG, argList.size(), ArgumentsToPad(R, pgParams, objType), objType);
            const QString writingBack = CallWritingBackOutValues(R, padded, items);
            r.PG = writingBack.isEmpty() ? QStringLiteral("PERFORM ") + padded : writingBack;
        } else {
            if (RoutineOverloaded(R))
                MarkUntranslated(QStringLiteral("overloaded_call"), r.Ora);
            // A function's OUT arguments have no way back out of an expression.
            if (ParameterModesUnknown(R) && hasVariableArgument(items))
                MarkUntranslated(QStringLiteral("unknown_parameters"), r.Ora);
            for (const RoutineParam &p : RoutineParameters(R))
                if (p.mode.toUpper().contains(QLatin1String("OUT"))) {
                    MarkUntranslated(QStringLiteral("out_argument"), r.Ora);
                    break;
                }
            r.PG = CallResultOf(PadCallArguments(r.PG, argList.size(), ArgumentsToPad(R, pgParams, objType), objType));
        }
    }

    // A clause of the call that is not read here (an OVER window, a WITHIN GROUP order) would be dropped
    // and the call would run as a plain one: it is said instead.
    static const QStringList readParts = {QStringLiteral("functionName"),   QStringLiteral("generic_function"), QStringLiteral("trim_function"),
                                          QStringLiteral("extract_function"), QStringLiteral("cast_function"),  QStringLiteral("keep_dense_rank")};
    for (QDomElement e = call.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (!readParts.contains(e.tagName()))
            MarkUntranslated(QStringLiteral("function_clause"), r.Ora + QLatin1Char(' ') + e.tagName());

    const QDomElement keep = child(call, QStringLiteral("keep_dense_rank"));
    if (!keep.isNull()) {
        const bool last = isTrue(keep, QStringLiteral("last"));
        const bool first = !last && attr(keep, QStringLiteral("first")).toUpper() == QLatin1String("FALSE");
        // Oracle aggregates the rows of the first (or last) rank of the group only, ties included:
        // the group's values go to a sub-select as arrays, which ranks them and aggregates the top rank.
        // The query keeps its GROUP BY, so a query on no rows still gives its one row of NULL.
        QStringList arrays, columns, order, orderOra;
        QString value = QStringLiteral("*");
        if (argList.size() == 1 && argList[0].trimmed() != QLatin1String("*")) {
            arrays << QStringLiteral("array_agg(") + argList[0] + QLatin1Char(')');
            columns << QStringLiteral("vxl_x");
            value = QStringLiteral("vxl_k.vxl_x");
        }
        const QVector<QDomElement> keys = fromChild(child(keep, QStringLiteral("order_by_clause")), QStringLiteral("order_by_item"));
        for (int i = 0; i < keys.size(); ++i) {
            const TStringResult k = TranslateExpression(child(keys[i], QStringLiteral("sort_key")));
            const bool descending = attr(keys[i], QStringLiteral("sort_order")).toUpper() == QLatin1String("DESC");
            const QString column = QStringLiteral("vxl_o") + QString::number(i + 1);
            arrays << QStringLiteral("array_agg(") + k.PG + QLatin1Char(')');
            columns << column;
            // Oracle's order: ascending with NULLs last, descending with NULLs first; LAST reads it backwards.
            order << column + (descending != last ? QStringLiteral(" DESC NULLS FIRST") : QStringLiteral(" ASC NULLS LAST"));
            orderOra << k.Ora + (descending ? QStringLiteral(" DESC") : QString());
        }
        r.Ora += QStringLiteral("KEEP (Dense_Rank ") + (last ? QStringLiteral(" LAST ") : first ? QStringLiteral(" FIRST ") : QString());
        if (!orderOra.isEmpty())
            r.Ora += QStringLiteral(" ORDER BY ") + orderOra.join(QStringLiteral(", "));
        r.Ora += QStringLiteral(") ");
        if (keys.isEmpty() || (!last && !first)) {
            MarkUntranslated(QStringLiteral("keep_dense_rank"), r.Ora);
        } else {
            r.PG = QStringLiteral("(SELECT ") + R + QLatin1Char('(') + value + QStringLiteral(") FROM (SELECT vxl_u.*, dense_rank() OVER (ORDER BY ")
                + order.join(QStringLiteral(", ")) + QStringLiteral(") AS vxl_r FROM unnest(") + arrays.join(QStringLiteral(", "))
                + QStringLiteral(") vxl_u(") + columns.join(QStringLiteral(", ")) + QStringLiteral(")) vxl_k WHERE vxl_k.vxl_r = 1) ");
        }
    }
    return r;
}

QString TOracleToPostGre::PadCallArguments(const QString &call, int argumentCount, int pgParams, const QString &objType)
{
    QString name = call, args;
    const int open = call.indexOf(QLatin1Char('('));
    if (open >= 0 && open < call.size() - 1) {
        name = call.left(open);
        args = call.mid(open + 1, call.size() - open - 2);
    }
    // The count comes from the call's argument nodes: commas inside literals and nested calls do not count.
    int count = argumentCount;
    if (objType == QLatin1String("FUNCTION")) {
        args = args.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("NULL,") + args;
        ++count;
    }
    while (count < pgParams) {
        args += args.isEmpty() ? QStringLiteral("NULL") : QStringLiteral(",NULL");
        ++count;
    }
    return name + QLatin1Char('(') + args + QLatin1Char(')');
}

void TOracleToPostGre::CollectRoutineParameters(const QDomElement &root)
{
    // A call may come before the routine it names: the whole tree is read, once, when a call first
    // asks (one pass, without recursion).
    QHash<QString, QString> signatures;
    QVector<QDomElement> pending{root};
    while (!pending.isEmpty()) {
        const QDomElement e = pending.takeLast();
        const QString tag = e.tagName();
        const bool isFunction = tag == QLatin1String("function_specification_statement") || tag == QLatin1String("function_declare_statement");
        if (isFunction || tag == QLatin1String("procedure_specification_statement") || tag == QLatin1String("procedure_declare_statement")) {
            QString name = text(path(e, isFunction ? QStringLiteral("function_name/full_name") : QStringLiteral("procedure_name/full_name")));
            name.remove(QLatin1Char('"'));
            if (!name.isEmpty()) {
                QVector<RoutineParam> params;
                QStringList signature;
                for (const QDomElement &p : fromChild(child(e, QStringLiteral("parameter_declaration_list")), QStringLiteral("parameter_declaration"))) {
                    params.append({text(path(p, QStringLiteral("name/full_name"))), text(child(p, QStringLiteral("mode"))),
                                   !child(p, QStringLiteral("default_value")).isNull(), text(path(p, QStringLiteral("datatype/value")))});
                    const QString mode = params.last().mode.simplified().toUpper();
                    signature << params.last().name.toUpper() + QLatin1Char(':') + (mode.isEmpty() ? QStringLiteral("IN") : mode) + QLatin1Char(':')
                            + tr_text::squeezedType(text(path(p, QStringLiteral("datatype/value"))));
                }
                const QString key = (FPackageName.isEmpty() ? name : FPackageName + QLatin1Char('_') + name).toUpper();
                // A declaration ahead of its body lists the same parameters; another list is an overload.
                const QString joined = signature.join(QLatin1Char(','));
                const auto seen = signatures.constFind(key);
                if (seen != signatures.constEnd() && seen.value() != joined)
                    m_routineOverloaded.insert(key);
                signatures.insert(key, joined);
                m_routineParams.insert(key, params);
                if (isFunction)
                    m_routineReturnTypes.insert(key, text(path(e, QStringLiteral("return_datatype/value"))));
            }
        }
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            pending << c;
    }
}

QVector<TOracleToPostGre::RoutineParam> TOracleToPostGre::RoutineParameters(const QString &pgName)
{
    if (!m_routineParamsCollected) {
        m_routineParamsCollected = true;
        // Most trees (queries, DML, views) declare no routine. The text the tree was read from names
        // every element of it, so a text without a routine's element spares the walk over the whole
        // tree, which cost about a third of translating it.
        const QString &tree = FXmlDoc.Text;
        if (tree.isEmpty() || tree.contains(QLatin1String("_specification_statement")) || tree.contains(QLatin1String("_declare_statement")))
            CollectRoutineParameters(FXmlDoc.Document.documentElement());
    }
    const auto found = m_routineParams.constFind(pgName.toUpper());
    if (found != m_routineParams.constEnd())
        return found.value();
    return m_tableParams.value(pgName.toUpper());
}

bool TOracleToPostGre::RoutineOverloaded(const QString &pgName)
{
    RoutineParameters(pgName); // collects the tree's
    return m_routineOverloaded.contains(pgName.toUpper()) || m_tableOverloaded.contains(pgName.toUpper());
}

bool TOracleToPostGre::ParameterModesUnknown(const QString &pgName)
{
    RoutineParameters(pgName); // collects the tree's
    return !m_routineParams.contains(pgName.toUpper()) && m_tableParamsUnknown.contains(pgName.toUpper());
}

int TOracleToPostGre::ArgumentsToPad(const QString &pgName, int pgParams, const QString &objType)
{
    const QVector<RoutineParam> params = RoutineParameters(pgName);
    // Only the trailing run of parameters that all have a default keeps it in the generated function.
    int firstDefault = int(params.size());
    while (firstDefault > 0 && params[firstDefault - 1].hasDefault)
        --firstDefault;
    const int leading = objType == QLatin1String("FUNCTION") ? 1 : 0; // VXL_Result
    // The function table and the tree must describe the same routine; otherwise every argument is given.
    if (firstDefault == params.size() || leading + int(params.size()) != pgParams)
        return pgParams;
    return leading + firstDefault;
}

QString TOracleToPostGre::CallWritingBackOutValues(const QString &pgName, const QString &paddedCall, const QVector<QDomElement> &args)
{
    const QVector<RoutineParam> params = RoutineParameters(pgName);
    QStringList columns, targets;
    for (int i = 0; i < params.size() && i < args.size(); ++i) {
        if (!params[i].mode.toUpper().contains(QLatin1String("OUT")))
            continue;
        // Oracle takes only a variable for an OUT argument.
        if (attr(args[i], QStringLiteral("expr_type")) != QLatin1String("simple_object_name_t"))
            continue;
        const QString name = text(path(args[i], QStringLiteral("column_referenced_expr/objectName/full_name")));
        if (name.isEmpty())
            continue;
        QString target = name;
        QString type, package;
        TValueKind targetKind = KindOfType(m_routineTypes.value(name.toUpper()));
        if (!inGetInfoVarGlobale && FindPackageVariable(name, type, package)) {
            targetKind = KindOfType(type);
            // A package variable takes the value through a local, written back after the call.
            const QString variable = name.section(QLatin1Char('.'), -1);
            target = QStringLiteral("glb_") + variable;
            const QString entry = target + QLatin1Char('|') + type;
            if (!FIntoVarGlobale.contains(entry))
                FIntoVarGlobale << entry;
            m_pendingWriteBack.append({target, package, variable});
        }
        // The generated function's columns are its parameters; the alias keeps them apart from the caller's names.
        // The variable takes the value as Oracle converts it to the variable's type: a number or a DATE
        // into a text is Oracle's text of it, a text into a DATE is read in the session's format.
        QString column = QStringLiteral("vxl_out.") + params[i].name;
        const TValueKind parameterKind = KindOfType(params[i].type);
        if (targetKind == TValueKind::Text && parameterKind == TValueKind::Number)
            column = oracleNumberText(column);
        else if (targetKind == TValueKind::Text && parameterKind == TValueKind::Date)
            column = QStringLiteral("to_char((") + column + QStringLiteral(")::timestamp, ") + kDateText + QLatin1Char(')');
        else if (targetKind == TValueKind::Date && parameterKind == TValueKind::Text)
            column = TextAs(TValueKind::Date, column);
        columns << column;
        targets << target;
    }
    if (columns.isEmpty())
        return QString();
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" INTO ") + targets.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + paddedCall + QStringLiteral(" vxl_out");
}
