// Expressions: one dispatcher on "expr_type", the operator rule, names, constants, CASE.
#include "OracleToPostGre.h"

#include "TranslatorText.h"

using namespace tr_xml;
using tr_text::replaceFirst;

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Oracle takes NULL for '' in a concatenation; a name with DATA in it is shown as a day. A code or a
// number (COD, RECID, NR, ZILE) is written as Oracle writes it, as any other value: "::varchar" would
// keep PostgreSQL's trailing zeros (5.00 where Oracle writes 5).
QString castForConcatenation(const QString &operand)
{
    if (operand.toUpper().contains(QLatin1String("DATA")))
        return QStringLiteral("To_Char(") + operand + QStringLiteral(",'dd.mm.yyyy')");
    return operand;
}

// Whether a concatenation is the left operand of another: only the whole chain may be NULL.
bool isLeftOfConcatenation(const QDomElement &e)
{
    const QDomElement parent = e.parentNode().toElement();
    return e.tagName() == QLatin1String("first_expr") && attr(parent, QStringLiteral("operator")) == QLatin1String("||");
}

// coalesce(x,'') alone fails for a number or a date: the operand becomes text first.
QString coalesceText(const QString &operand)
{
    return QStringLiteral("coalesce((") + operand + QStringLiteral(")::varchar,'')");
}

// NULL (or '' become NULL) joined to a text leaves the text as it is in Oracle.
bool isNullConstant(const QString &pg)
{
    return pg.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

class FlagScope {
public:
    FlagScope(bool &flag, bool on) : m_flag(flag) { m_flag = on; }
    ~FlagScope() { m_flag = false; }

private:
    bool &m_flag;
};
} // namespace

TStringResult TOracleToPostGre::TranslateExpression(const QDomElement &aNode, bool isUpdateSet)
{
    if (aNode.isNull())
        return {};
    const QString type = attr(aNode, QStringLiteral("expr_type"));
    auto binary = [&](const QString &childName, const QString &op, bool updateSet) {
        return GetInfoDinExpresieBinara(child(aNode, childName), op, updateSet);
    };
    if (type == QLatin1String("ref_arrow_t"))
        return binary(QStringLiteral("binary_expr"), QString(), isUpdateSet);
    if (type == QLatin1String("null_t")) {
        const QDomElement n = child(aNode, QStringLiteral("null_expr"));
        TStringResult r = GetInfoDinExpresieBinara(n, QString(), isUpdateSet);
        const QString test = isTrue(n, QStringLiteral("not")) ? QStringLiteral(" IS NOT NULL ") : QStringLiteral(" IS NULL ");
        r.Ora += test;
        r.PG += test;
        return r;
    }
    if (type == QLatin1String("exists_t")) {
        const TStringResult q = AnalizaSelect(child(aNode, QStringLiteral("exists_expr")));
        return {QStringLiteral(" EXISTS ") + q.Ora, QStringLiteral(" EXISTS ") + q.PG};
    }
    if (type == QLatin1String("between_t")) {
        const QDomElement b = child(aNode, QStringLiteral("between_expr"));
        const QDomElement e1 = child(b, QStringLiteral("first_expr")), e2 = child(b, QStringLiteral("second_expr")),
                          e3 = child(b, QStringLiteral("third_expr"));
        if (e1.isNull() || e2.isNull() || e3.isNull())
            return {};
        TStringResult a = TranslateExpression(e1), c = TranslateExpression(e2), d = TranslateExpression(e3);
        // A text is read as the number or DATE it is compared with, as Oracle reads it.
        const TValueKind k1 = KindOf(e1), k2 = KindOf(e2), k3 = KindOf(e3);
        auto comparable = [](TValueKind k) { return k == TValueKind::Number || k == TValueKind::Date; };
        if (comparable(k1)) {
            if (k2 == TValueKind::Text)
                c.PG = TextAs(k1, c.PG);
            if (k3 == TValueKind::Text)
                d.PG = TextAs(k1, d.PG);
        } else if (k1 == TValueKind::Text) {
            const TValueKind bound = comparable(k2) ? k2 : k3;
            if (comparable(bound) && (k2 == bound || k2 == TValueKind::Null) && (k3 == bound || k3 == TValueKind::Null))
                a.PG = TextAs(bound, a.PG);
        }
        return {a.Ora + QStringLiteral(" BETWEEN ") + c.Ora + QStringLiteral(" AND ") + d.Ora,
                a.PG + QStringLiteral(" BETWEEN ") + c.PG + QStringLiteral(" AND ") + d.PG};
    }
    if (type == QLatin1String("simple_source_token_t")) {
        const QString t = text(child(aNode, QStringLiteral("unknown_expr")));
        return {t, t};
    }
    if (type == QLatin1String("pattern_matching_t")) {
        TStringResult r = binary(QStringLiteral("like_expr"), QStringLiteral("LIKE"), isUpdateSet);
        // Oracle's LIKE has no escape character unless told; PostgreSQL's would take a backslash as one.
        r.PG += QStringLiteral(" ESCAPE ''");
        return r;
    }
    if (type == QLatin1String("concatenate_t")) {
        TStringResult r = binary(QStringLiteral("binary_expr"), QString(), isUpdateSet);
        // Oracle's NULL joined to NULL (or to '') is NULL, not an empty text.
        if (!isLeftOfConcatenation(aNode))
            r.PG = QStringLiteral("nullif(") + r.PG + QStringLiteral(", '')");
        return r;
    }
    if (type == QLatin1String("list_t")) {
        TStringResult r{QStringLiteral("("), QStringLiteral("(")};
        r += TranslateJoined(elements(path(aNode, QStringLiteral("list_expr/expression_list"))), QStringLiteral(", "));
        r += {QStringLiteral(")"), QStringLiteral(")")};
        return r;
    }
    if (type == QLatin1String("in_t"))
        return binary(QStringLiteral("in_expr"), QStringLiteral("IN"), isUpdateSet);
    if (type == QLatin1String("assignment_t"))
        return binary(QStringLiteral("assignment_expr"), QStringLiteral("="), isUpdateSet);
    if (type.startsWith(QLatin1String("logical"))) {
        if (type == QLatin1String("logical_not_t")) {
            TStringResult r = binary(QStringLiteral("not_expr"), QString(), isUpdateSet);
            return {QStringLiteral(" NOT ") + r.Ora, QStringLiteral(" NOT ") + r.PG};
        }
        return binary(QStringLiteral("binary_expr"), QString(), isUpdateSet);
    }
    if (type == QLatin1String("simple_object_name_t")) {
        QString objType;
        return GetInfoColoanaSimpla(aNode, objType, isUpdateSet);
    }
    if (type == QLatin1String("simple_comparison_t"))
        return GetComparareSimpla(aNode);
    if (type == QLatin1String("simple_constant_t"))
        return GetInfoConstantaSimpla(aNode);
    if (type == QLatin1String("function_t"))
        return GetInfoDinFunctie(aNode);
    if (type == QLatin1String("case_t"))
        return GetInfoDinCase(aNode);
    if (type == QLatin1String("arithmetic_minus_t") || type == QLatin1String("arithmetic_plus_t"))
        return GetInfoDinArithmeticOp(aNode, isUpdateSet);
    if (type == QLatin1String("arithmetic_times_t") || type == QLatin1String("arithmetic_divide_t")
        || type == QLatin1String("arithmetic_modulo_t"))
        return binary(QStringLiteral("binary_expr"), QString(), isUpdateSet);
    if (type == QLatin1String("unary_minus_t") || type == QLatin1String("unary_plus_t") || type == QLatin1String("unary_prior_t")) {
        const QString op = type == QLatin1String("unary_minus_t")  ? QStringLiteral("-")
                           : type == QLatin1String("unary_plus_t") ? QStringLiteral("+")
                                                                   : QStringLiteral("prior "); // a word: "priorCOD" would be a name
        const TStringResult r = binary(QStringLiteral("unary_expr"), QString(), isUpdateSet);
        return {op + r.Ora, op + r.PG};
    }
    if (type == QLatin1String("subquery_t"))
        return AnalizaSelect(child(aNode, QStringLiteral("subquery_expr")));
    if (type == QLatin1String("parenthesis_t"))
        return GetExpresieIntreparanteze(aNode, isUpdateSet);
    return {};
}

TStringResult TOracleToPostGre::TranslateJoined(const QVector<QDomElement> &items, const QString &sep)
{
    TStringResult r;
    for (int i = 0; i < items.size(); ++i) {
        if (i)
            r += {sep, sep};
        r += TranslateExpression(items[i]);
    }
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieBinara(const QDomElement &aNode, const QString &defaultOp, bool isUpdateSet)
{
    TStringResult r;
    if (aNode.isNull())
        return r;
    QString op = defaultOp.isEmpty() ? attr(aNode, QStringLiteral("operator")) : defaultOp;
    if (op == QLatin1String("IN") && isTrue(aNode, QStringLiteral("not")))
        op = QStringLiteral("NOT IN");
    const bool concat = op == QLatin1String("||");
    // Oracle reads a text multiplied or divided as a number; PostgreSQL has no operator for a text.
    const bool arithmetic = op == QLatin1String("*") || op == QLatin1String("/");
    // A text tested against a list of numbers or DATEs is read as one of them, as Oracle reads it.
    TValueKind inList = TValueKind::Unknown;
    if (op == QLatin1String("IN") || op == QLatin1String("NOT IN")) {
        const QDomElement list = child(aNode, QStringLiteral("second_expr"));
        for (const QDomElement &item : elements(path(list, QStringLiteral("list_expr/expression_list")))) {
            const TValueKind k = KindOf(item);
            if (k == TValueKind::Null)
                continue;
            if ((k != TValueKind::Number && k != TValueKind::Date) || (inList != TValueKind::Unknown && inList != k)) {
                inList = TValueKind::Other;
                break;
            }
            inList = k;
        }
    }
    auto asNumber = [&](const QDomElement &e, const QString &pg) {
        return arithmetic && KindOf(e) == TValueKind::Text ? QLatin1Char('(') + pg + QStringLiteral(")::numeric") : pg;
    };

    const QDomElement left = child(aNode, QStringLiteral("first_expr"));
    if (!left.isNull()) {
        const QString e1 = attr(left, QStringLiteral("expr_type"));
        TStringResult l;
        {
            FlagScope scope(inAnalizaElementLeft, e1 == QLatin1String("simple_object_name_t") && op == QLatin1String("="));
            l = TranslateExpression(left, isUpdateSet);
        }
        r.Ora += l.Ora;
        // The chain's own left part is already text. Anything else may be NULL, even with a coalesce
        // inside: NVL(a, ''), a CASE without ELSE, a chain in parentheses.
        if (concat && e1 != QLatin1String("simple_constant_t") && e1 != QLatin1String("concatenate_t"))
            r.PG += ConcatenatedText(left, l.PG);
        else if (concat && isNullConstant(l.PG))
            r.PG += QStringLiteral("''");
        else if (op == QLatin1String("/") && !l.PG.trimmed().endsWith(QLatin1String("::numeric"), Qt::CaseInsensitive))
            // Oracle divides NUMBERs exactly; PostgreSQL would truncate integer by integer (10/3, COUNT(*)/2).
            r.PG += QLatin1Char('(') + l.PG + QStringLiteral(")::numeric");
        else if ((inList == TValueKind::Number || inList == TValueKind::Date) && KindOf(left) == TValueKind::Text)
            r.PG += TextAs(inList, l.PG);
        else
            r.PG += asNumber(left, l.PG);
    }
    const QDomElement right = child(aNode, QStringLiteral("second_expr"));
    if (!right.isNull()) {
        const TStringResult rr = TranslateExpression(right, false);
        const QString e2 = attr(right, QStringLiteral("expr_type"));
        r.Ora += QLatin1Char(' ') + op + QLatin1Char(' ') + rr.Ora;
        if (concat && e2 != QLatin1String("simple_constant_t")) {
            // The name heuristics make a text of their own where the tree does not tell what the value
            // is; any other value is written as Oracle writes it.
            const QString shown = KindOf(right) == TValueKind::Unknown ? castForConcatenation(rr.PG) : rr.PG;
            r.PG += QLatin1Char(' ') + op + QLatin1Char(' ') + (shown != rr.PG ? coalesceText(shown) : ConcatenatedText(right, rr.PG));
        }
        else if (concat && isNullConstant(rr.PG))
            r.PG += QLatin1Char(' ') + op + QStringLiteral(" ''");
        else
            r.PG += QLatin1Char(' ') + op + QLatin1Char(' ') + asNumber(right, rr.PG);
    }
    return r;
}

TStringResult TOracleToPostGre::GetComparareSimpla(const QDomElement &aNode)
{
    TStringResult r;
    const QDomElement cmp = child(aNode, QStringLiteral("comparison_expr"));
    if (cmp.isNull())
        return r;
    const QString op = attr(cmp, QStringLiteral("type"));
    const MarkState marksBefore = markState();
    const QDomElement left = child(cmp, QStringLiteral("first_expr"));
    TStringResult l = TranslateExpression(left);
    const QDomElement right = child(cmp, QStringLiteral("second_expr"));
    TStringResult rr = TranslateExpression(right);
    // A text compared with a number or a DATE is read as one, as Oracle reads it (a DATE in the
    // session's format); PostgreSQL has no operator for the pair.
    const TValueKind leftKind = KindOf(left), rightKind = KindOf(right);
    if (leftKind == TValueKind::Text && (rightKind == TValueKind::Number || rightKind == TValueKind::Date))
        l.PG = TextAs(rightKind, l.PG);
    else if (rightKind == TValueKind::Text && (leftKind == TValueKind::Number || leftKind == TValueKind::Date))
        rr.PG = TextAs(leftKind, rr.PG);
    r.Ora = QLatin1Char(' ') + l.Ora;
    r.PG = QLatin1Char(' ') + l.PG;
    // The constant getter answers text: an integer compared with it is written as text.
    const bool textGetter = tr_text::ReadsConstantGetter(r.PG);
    r.Ora += QLatin1Char(' ') + op;
    r.PG += QLatin1Char(' ') + op;
    r.Ora += QLatin1Char(' ') + rr.Ora;
    if (textGetter && attr(right, QStringLiteral("expr_type")) == QLatin1String("simple_constant_t")
        && tr_text::isIntegerLiteral(rr.PG))
        r.PG += QStringLiteral(" '") + rr.PG.trimmed() + QLatin1Char('\'');
    else
        r.PG += QLatin1Char(' ') + rr.PG;
    QString compact = r.Ora.toUpper();
    compact.remove(QLatin1Char(' '));
    if (compact == QLatin1String("SQL%ROWCOUNT=0")) {
        // In a routine the count kept after the last DML statement: FOUND is set again by every PERFORM.
        if (FCurrentFunctionName.isEmpty()) {
            r.PG = QStringLiteral("NOT FOUND");
        } else {
            r.PG = QStringLiteral(" vxl_rowcount = 0");
            m_readsRowCount = true;
        }
        restoreMarks(marksBefore); // translated after all
    }
    // ROWNUM is settled by the query (a LIMIT where Oracle's meaning allows one), not here.
    return r;
}

TStringResult TOracleToPostGre::GetInfoConstantaSimpla(const QDomElement &aNode)
{
    TStringResult r;
    r.Ora = r.PG = text(path(aNode, QStringLiteral("constant_expr/literal/value")));
    // Oracle holds no empty text: '' is NULL there, in a test, a value stored or an argument.
    if (r.PG.trimmed() == QLatin1String("''")) {
        r.PG = QStringLiteral("NULL");
        return r;
    }
    const QString u = r.PG.toUpper();
    if (u.contains(QLatin1String("NUMBER(")))
        r.PG.replace(QStringLiteral("NUMBER("), QStringLiteral("NUMERIC("), Qt::CaseInsensitive);
    else if (u.contains(QLatin1String("VARCHAR2")))
        r.PG.replace(QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"), Qt::CaseInsensitive);
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinCase(const QDomElement &aNode)
{
    const QDomElement c = child(aNode, QStringLiteral("case_expr"));
    if (c.isNull())
        return {};
    const TStringResult input = TranslateExpression(child(c, QStringLiteral("input_expression")));
    TStringResult whens, elseValue;
    for (const QDomElement &e : elements(c)) {
        if (e.tagName() == QLatin1String("when_then_clause")) {
            const TStringResult w = TranslateCondition(child(e, QStringLiteral("search_expression")));
            const TStringResult t = TranslateExpression(child(e, QStringLiteral("result_expression")));
            if (w.Ora.isEmpty() && t.Ora.isEmpty())
                continue;
            whens.Ora += QStringLiteral(" WHEN ") + w.Ora + QStringLiteral(" THEN ") + t.Ora + CRLF;
            whens.PG += QStringLiteral(" WHEN ") + w.PG + QStringLiteral(" THEN ") + t.PG + CRLF;
        } else if (e.tagName() == QLatin1String("else_expression")) {
            elseValue = TranslateExpression(e);
        }
    }
    TStringResult r{QStringLiteral("CASE ") + input.Ora + CRLF + whens.Ora, QStringLiteral("CASE ") + input.PG + CRLF + whens.PG};
    if (!elseValue.Ora.isEmpty() || !elseValue.PG.isEmpty()) {
        r.Ora += QStringLiteral(" ELSE ") + elseValue.Ora;
        r.PG += QStringLiteral(" ELSE ") + elseValue.PG;
    }
    r.Ora += CRLF + QStringLiteral(" END ");
    r.PG += CRLF + QStringLiteral(" END ");
    return r;
}

TStringResult TOracleToPostGre::GetExpresieIntreparanteze(const QDomElement &aNode, bool isUpdateSet)
{
    const QDomElement p = child(aNode, QStringLiteral("parenthesis_expr"));
    if (p.isNull())
        return {};
    const TStringResult e = TranslateExpression(child(p, QStringLiteral("first_expr")), isUpdateSet);
    return {QStringLiteral("(  ") + e.Ora + QStringLiteral(") "), QStringLiteral("(  ") + e.PG + QStringLiteral(") ")};
}

QString TOracleToPostGre::MapOracleName(const QString &name)
{
    const QString u = name.toUpper();
    if (u == QLatin1String("LISTAGG"))
        return QStringLiteral("STRING_AGG");
    if (u == QLatin1String("NVL"))
        return QStringLiteral("COALESCE");
    // The time of the call, as Oracle reads it (CURRENT_TIMESTAMP stands still for the whole
    // transaction); SYSDATE is a DATE, whole seconds.
    if (u == QLatin1String("SYSDATE"))
        return QStringLiteral("date_trunc('second', clock_timestamp()::timestamp)");
    if (u == QLatin1String("SYSTIMESTAMP"))
        return QStringLiteral("clock_timestamp()");
    // Oracle names the session's user upper-cased, as it holds its names; the server as created.
    if (u == QLatin1String("USER"))
        return QStringLiteral("upper(session_user)");
    // Catalogue columns: the whole name, or its part after the last ".", must be the column;
    // V_DATA_LENGTH is a variable of its own.
    static const QHash<QString, QString> columns = {
        {QStringLiteral("COLUMN_ID"), QStringLiteral("ORDINAL_POSITION")},
        {QStringLiteral("DATA_PRECISION"), QStringLiteral("NUMERIC_PRECISION")},
        {QStringLiteral("DATA_SCALE"), QStringLiteral("NUMERIC_SCALE")},
        {QStringLiteral("DATA_LENGTH"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH")},
    };
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const auto it = columns.constFind(u.mid(dot + 1));
    if (it == columns.constEnd())
        return name;
    return name.left(dot + 1) + it.value();
}

TStringResult TOracleToPostGre::GetInfoColoanaSimpla(const QDomElement &aNode, QString &ObjType, bool isUpdateSet)
{
    TStringResult r;
    const bool statement = parentName(aNode) == QLatin1String("plsql_basic_statement");
    const QDomElement obj = path(aNode, QStringLiteral("column_referenced_expr/objectName"));
    ObjType = attr(obj, QStringLiteral("object_type"));
    const QDomElement partName = child(obj, QStringLiteral("part_name"));
    const QDomElement fullName = child(obj, QStringLiteral("full_name"));
    if (fullName.isNull())
        return r;
    const QString name = text(fullName);
    r.Ora = r.PG = name;
    if (ObjType == QLatin1String("unknown") || ObjType == QLatin1String("column"))
        r.PG = MapOracleName(name);
    if (ObjType == QLatin1String("column")) {
        if (isUpdateSet && !partName.isNull())
            r.PG = text(partName);
        r.PG.remove(QLatin1Char('"'));
    }
    // What has no PostgreSQL form here is marked. ROWNUM and SQLCODE stay as written (PostgreSQL
    // knows no such column); a cursor attribute would read as a modulo, so it becomes a comment
    // that leaves its place empty.
    const QString upperName = name.toUpper().remove(QLatin1Char(' '));
    if (upperName == QLatin1String("ROWNUM")) {
        MarkUntranslated(QStringLiteral("rownum"), name);
        return r;
    }
    if (upperName == QLatin1String("SQLCODE")) {
        MarkUntranslated(QStringLiteral("sqlcode"), name);
        return r;
    }
    static const QStringList attributes = {QStringLiteral("FOUND"),    QStringLiteral("NOTFOUND"),      QStringLiteral("ROWCOUNT"),
                                           QStringLiteral("ISOPEN"),   QStringLiteral("BULK_ROWCOUNT"), QStringLiteral("BULK_EXCEPTIONS")};
    const int percent = upperName.lastIndexOf(QLatin1Char('%'));
    if (percent > 0 && attributes.contains(upperName.mid(percent + 1))) {
        MarkUntranslated(QStringLiteral("cursor_attribute"), name);
        QString inside = name;
        inside.replace(QStringLiteral("*/"), QStringLiteral("* /")).replace(QStringLiteral("/*"), QStringLiteral("/ *"));
        r.PG = QStringLiteral("/* ") + inside + QStringLiteral(" */");
        return r;
    }
    if (inAnalizaElementLeft)
        return r;

    QString type, package;
    if (!inGetInfoVarGlobale && FindPackageVariable(name, type, package)) {
        QString var = name;
        if (var.startsWith(package + QLatin1Char('.'), Qt::CaseInsensitive))
            var = var.mid(package.size() + 1);
        r.PG = SettingRead(package, var, type);
        return r;
    }
    TStringResult routine{name, QString()};
    int pgParams = 0;
    QString objType;
    if (ResolveRoutineName(routine, pgParams, objType)) {
        const QString R = routine.PG;
        if (RoutineOverloaded(R))
            MarkUntranslated(QStringLiteral("overloaded_call"), name);
        if (statement) {
            r.PG = QStringLiteral("PERFORM ") + PadCallArguments(R, 0, ArgumentsToPad(R, pgParams, objType), objType);
        } else {
            const QString inlineRead = InlineSettingGetter(R);
            r.PG = !inlineRead.isEmpty() ? inlineRead : CallResultOf(PadCallArguments(R, 0, ArgumentsToPad(R, pgParams, objType), objType));
        }
    } else if (statement) {
        r.PG = QStringLiteral("PERFORM ") + r.PG + QStringLiteral("()");
    }
    const QString u = name.toUpper();
    if (u.contains(QLatin1String("SEQ_")) && u.contains(QLatin1String("NEXTVAL"))) {
        QString seq = u;
        seq.remove(QStringLiteral(".NEXTVAL"));
        r.PG = QStringLiteral("NEXTVAL('") + seq + QStringLiteral("')");
    }
    return r;
}
