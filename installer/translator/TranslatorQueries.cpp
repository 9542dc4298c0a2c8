// Queries and DML: SELECT with its clauses, WITH, set operations, INSERT, UPDATE, DELETE, MERGE.
#include "OracleToPostGre.h"

#include "TranslatorText.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace tr_xml;
using tr_text::joinLines;
using tr_text::replaceFirst;
using tr_text::trim;

namespace {
// Line break for text assembled inside one string. Methods that gather whole lines in a list leave
// the breaks to joinLines.
const QString CRLF = QStringLiteral("\r\n");

// Whether the select list aggregates its own query: a sub-query that aggregates its own rows (a
// scalar sub-select of MAX, say) leaves the outer query's rows as they are.
bool aggregatesOwnRows(const QDomElement &e)
{
    // Only descendants are tested, never the element itself, so a null select list has no children
    // and gives false.
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        // A nested query is skipped with everything below it: in SELECT (SELECT MAX(X) FROM B)
        // FROM A the MAX is never reached.
        if (tag == QLatin1String("query_expression") || tag == QLatin1String("select_statement"))
            continue;
        if (tag == QLatin1String("keep_dense_rank"))
            return true;
        // A function that is no aggregate is not the end of the search: the recursion below goes
        // through its arguments, so NVL(MAX(X), 0) still counts.
        if (tag == QLatin1String("functionCall") && isAggregateName(text(path(c, QStringLiteral("functionName/full_name")))))
            return true;
        // One hit anywhere is enough, so the walk stops at the first.
        if (aggregatesOwnRows(c))
            return true;
    }
    return false;
}

// A conjunct "ROWNUM <op> <integer literal>" and the number of rows Oracle lets through; no number
// when the test keeps every row.
struct RownumLimit {
    // True together with an empty limit means a test that lets every row through: the conjunct can
    // go and no LIMIT is needed.
    bool isRownum = false;
    // Empty is not the same as 0: empty restricts nothing, 0 returns no row at all.
    std::optional<qint64> limit;
};

// Recognises one shape only, ROWNUM on the left and an integer literal on the right. Anything
// else, 5 > ROWNUM or ROWNUM <= N included, comes back with isRownum false and stays an ordinary
// condition. Samples: < 10 gives 9, <= 10 gives 10, = 1 gives 1, = 2 gives 0, > 0 and >= 1 give no
// limit, > 5 gives 0.
RownumLimit rownumLimit(const QDomElement &cond)
{
    RownumLimit out;
    if (attr(cond, QStringLiteral("expr_type")) != QLatin1String("simple_comparison_t"))
        return out;
    const QDomElement cmp = child(cond, QStringLiteral("comparison_expr"));
    // Both sides are checked by their expression type before a name or a value is read from them.
    const QDomElement left = child(cmp, QStringLiteral("first_expr"));
    const QDomElement right = child(cmp, QStringLiteral("second_expr"));
    if (attr(left, QStringLiteral("expr_type")) != QLatin1String("simple_object_name_t")
        || attr(right, QStringLiteral("expr_type")) != QLatin1String("simple_constant_t"))
        return out;
    if (text(path(left, QStringLiteral("column_referenced_expr/objectName/full_name"))).trimmed().toUpper()
        != QLatin1String("ROWNUM"))
        return out;
    const QString literal = text(path(right, QStringLiteral("constant_expr/literal/value"))).trimmed();
    if (!tr_text::isIntegerLiteral(literal))
        return out;
    // A literal too large for 64 bits is not turned into a number: the test then stays in the
    // condition as written.
    bool ok = false;
    const qint64 n = literal.toLongLong(&ok);
    if (!ok)
        return out;
    const QString op = attr(cmp, QStringLiteral("type")).trimmed();
    // Set before the operator is known; the final else takes it back for an operator that has no
    // row count, such as <>.
    out.isRownum = true;
    // ROWNUM counts the rows returned so far: it can never skip the first row.
    if (op == QLatin1String("<"))
        out.limit = std::max<qint64>(n - 1, 0);
    else if (op == QLatin1String("<="))
        out.limit = n;
    else if (op == QLatin1String("="))
        out.limit = n == 1 ? 1 : 0;
    else if (op == QLatin1String(">"))
        out.limit = n >= 1 ? std::optional<qint64>(0) : std::nullopt;
    else if (op == QLatin1String(">="))
        out.limit = n > 1 ? std::optional<qint64>(0) : std::nullopt;
    else
        out.isRownum = false;
    return out;
}

// The conjuncts of a top-level AND chain (a single condition is a chain of one).
void andChain(const QDomElement &cond, QVector<QDomElement> &out)
{
    // Only AND is split. An OR or a NOT is kept whole as one conjunct, because a ROWNUM test
    // inside it does not limit the rows by itself. A = 1 AND B = 2 AND ROWNUM < 5 gives three
    // entries.
    const QString type = attr(cond, QStringLiteral("expr_type"));
    const QDomElement bin = child(cond, QStringLiteral("binary_expr"));
    if (type.startsWith(QLatin1String("logical")) && type != QLatin1String("logical_not_t") && !bin.isNull()
        && attr(bin, QStringLiteral("operator")).trimmed().toUpper() == QLatin1String("AND")) {
        // Left operand before right, so the conjuncts come out in the order of the source and can
        // be joined again without moving any.
        andChain(child(bin, QStringLiteral("first_expr")), out);
        andChain(child(bin, QStringLiteral("second_expr")), out);
        return;
    }
    out << cond;
}

// Turns the alias text built by TranslateAlias into a plain PostgreSQL column label, with the
// leading space included. For example, ' AS "Total Sum"' is trimmed and upper-cased, loses AS and
// the quotes, and returns ' AS TOTAL_SUM'. A blank alias gives an empty string, so the caller can
// append the result without a test.
QString pgAlias(const QString &oraAlias)
{
    QString a = trim(oraAlias).toUpper();
    const bool hadAs = a.startsWith(QLatin1String("AS "));
    if (hadAs)
        a = a.mid(3);
    // Once the quotes are gone a space would split the label into two words, so the replacement
    // below puts an underscore there. The unquoted label is then folded to lower case by
    // PostgreSQL.
    a.remove(QLatin1Char('"'));
    a = trim(a);
    a.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (a.isEmpty())
        return QString();
    // These two words get AS even where the source had none: after AS PostgreSQL takes any keyword
    // as a column label.
    if (hadAs || a == QLatin1String("DATA") || a == QLatin1String("DOCUMENT"))
        return QStringLiteral(" AS ") + a;
    return QStringLiteral(" ") + a;
}

// Only the assigned column loses the alias: the value keeps its letters as written.
QString DropAliasFromSet(const QString &assignment, const QString &alias)
{
    // With alias T, "T.QTY = T.QTY + 1" becomes "QTY = T.QTY + 1": only the text before the first
    // equals sign is searched. Without an alias the search text would be a lone dot and would
    // damage a qualified column, so the assignment is returned untouched.
    const int eq = assignment.indexOf(QLatin1Char('='));
    if (alias.isEmpty() || eq < 0)
        return assignment;
    return replaceFirst(assignment.left(eq), alias + QLatin1Char('.'), QString()) + assignment.mid(eq);
}
} // namespace

// The result carries its own leading space, so callers append it straight to a table or a value. A
// node without a name gives empty text, not a stray space or AS.
TStringResult TOracleToPostGre::TranslateAlias(const QDomElement &aNode)
{
    TStringResult r;
    const QString name = text(path(aNode, QStringLiteral("object_name/full_name")));
    if (name.isEmpty())
        return r;
    r.Ora = r.PG = (isTrue(aNode, QStringLiteral("with_as")) ? QStringLiteral(" AS ") : QStringLiteral(" ")) + name;
    return r;
}

// Returns the name together with its alias, and hands the trimmed alias back separately for
// callers that must recognise it in other parts of the statement, as AnalizaInsert-like steps and
// AnalizaMerge do with column prefixes.
TStringResult TOracleToPostGre::TranslateTableName(const QDomElement &aNode, QString &alias)
{
    TStringResult r;
    r.Ora = r.PG = text(path(aNode, QStringLiteral("table_name/full_name")));
    // Cleared first, so a table without an alias cannot leave the caller with one from an earlier
    // use of the same string.
    alias.clear();
    const QDomElement aliasClause = child(aNode, QStringLiteral("alias_clause"));
    if (!aliasClause.isNull()) {
        const TStringResult a = TranslateAlias(aliasClause);
        r += a;
        alias = trim(a.PG);
    }
    return r;
}

// Accepts both shapes the tree uses for a select: a holder with a query_expression child, or a
// node that is the query itself. In the second case GetQueryExpression reads the WITH list from
// the node, so returning early keeps it from being written twice.
TStringResult TOracleToPostGre::AnalizaSelect(const QDomElement &aNode)
{
    TStringResult r;
    const QDomElement query = child(aNode, QStringLiteral("query_expression"));
    if (query.isNull()) {
        // A select statement may hold its query specification directly.
        return GetQueryExpression(aNode);
    }
    // Here the WITH list stands beside the query, not inside it, and has to be translated first:
    // its text goes ahead and its sub-queries take the first automatic aliases.
    const QDomElement cte = child(aNode, QStringLiteral("cte_list"));
    if (!cte.isNull())
        r = GetWithExpression(cte);
    const TStringResult q = GetQueryExpression(query);
    r += q;
    return r;
}

// Writes the names and bodies of a WITH list, each body through AnalizaSelect, so a body may hold
// a WITH of its own. No parentheses are added around a body here: they come from the
// is_parenthesis mark on its query.
TStringResult TOracleToPostGre::GetWithExpression(const QDomElement &aNode)
{
    TStringResult r;
    r.Ora = r.PG = QStringLiteral("WITH ") + CRLF;
    const QVector<QDomElement> ctes = children(aNode, QStringLiteral("cte"));
    for (int i = 0; i < ctes.size(); ++i) {
        const QString name = text(path(ctes[i], QStringLiteral("expression_name/full_name"))) + QStringLiteral(" AS ") + CRLF;
        const TStringResult q = AnalizaSelect(child(ctes[i], QStringLiteral("select_statement")));
        r.Ora += name + q.Ora;
        r.PG += name + q.PG;
        // The comma goes between entries only; one after the last would stand right before the
        // main query.
        if (i < ctes.size() - 1) {
            r.Ora += QStringLiteral(", ");
            r.PG += QStringLiteral(", ");
        }
        r.Ora += CRLF;
        r.PG += CRLF;
    }
    return r;
}

// The common entry for every query body: a plain query specification, a set operation, or a
// wrapper around another query. It calls itself for wrappers and, through TranslateSetOperation,
// for operands, so nesting of any depth is followed. A node with none of the three adds nothing
// after its WITH text.
TStringResult TOracleToPostGre::GetQueryExpression(const QDomElement &QueryExpr)
{
    TStringResult r;
    const bool parenthesised = isTrue(QueryExpr, QStringLiteral("is_parenthesis"));
    const QDomElement cte = child(QueryExpr, QStringLiteral("cte_list"));
    if (!cte.isNull())
        r = GetWithExpression(cte);
    TStringResult body;
    const QDomElement spec = child(QueryExpr, QStringLiteral("query_specification"));
    if (!spec.isNull()) {
        // The parenthesis mark belongs to this node, but the lines are built further down, so it
        // is passed along to the method that can put the brackets around all of them.
        body = TranslateQuerySpecification(spec, parenthesised);
    } else {
        const QDomElement binary = child(QueryExpr, QStringLiteral("binary_query_expression"));
        const QDomElement nested = child(QueryExpr, QStringLiteral("query_expression"));
        if (!binary.isNull())
            body = TranslateSetOperation(binary, parenthesised);
        else if (!nested.isNull())
            body = GetQueryExpression(nested); // an operand of a set operation may wrap its query once more
    }
    r += body;
    return r;
}

// Joins two queries with their operator. Each operand goes back through GetQueryExpression, so A
// UNION B MINUS C is built from the nested nodes and keeps the grouping the tree gives it.
TStringResult TOracleToPostGre::TranslateSetOperation(const QDomElement &binary, bool parenthesised)
{
    TStringResult r;
    const QDomElement first = child(binary, QStringLiteral("first_query_expression"));
    const QDomElement second = child(binary, QStringLiteral("second_query_expression"));
    // With one operand missing nothing is written, as an operator with a single side is not a
    // query.
    if (first.isNull() || second.isNull())
        return r;
    QString op = attr(binary, QStringLiteral("set_operator"));
    if (isTrue(binary, QStringLiteral("is_all")))
        op += QStringLiteral(" ALL ");
    // EXCEPT is PostgreSQL's word for MINUS: both return the distinct rows of the first query that
    // the second lacks. The other operators keep their name.
    const QString pgOp = op.toUpper() == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : op;
    // The operands are translated left to right: the automatic aliases and the marks are handed
    // out during translation, so swapping these two calls would change the output.
    const TStringResult a = GetQueryExpression(first);
    const TStringResult b = GetQueryExpression(second);
    QStringList ora, pg;
    if (parenthesised)
        ora << QStringLiteral("("), pg << QStringLiteral("(");
    ora << a.Ora << op << b.Ora;
    pg << a.PG << pgOp << b.PG;
    if (parenthesised)
        ora << QStringLiteral(")"), pg << QStringLiteral(")");
    r.Ora = joinLines(ora);
    r.PG = joinLines(pg);
    return r;
}

// Handles one entry of a FROM list or one side of a join: a named table, a sub-query or a join.
// TranslateJoinedTable calls back here for its sides, so joins inside joins need nothing special.
TStringResult TOracleToPostGre::TranslateTableReference(const QDomElement &ref)
{
    TStringResult r;
    const QString type = attr(ref, QStringLiteral("type"));
    if (type == QLatin1String("objectname")) {
        QString alias;
        r = TranslateTableName(child(ref, QStringLiteral("named_table_reference")), alias);
        // Only the PostgreSQL text is changed. That is why TranslateQuerySpecification looks for
        // USER_TAB_COLUMNS in the Oracle text: in the other one the name is already gone.
        r.PG = replaceFirst(r.PG, QStringLiteral("USER_TAB_COLUMNS"), QStringLiteral("information_schema.columns"));
    } else if (type == QLatin1String("subquery")) {
        const QDomElement q = child(ref, QStringLiteral("query_table_reference"));
        r = AnalizaSelect(q);
        const QDomElement aliasClause = child(q, QStringLiteral("alias_clause"));
        if (!aliasClause.isNull()) {
            const TStringResult a = TranslateAlias(aliasClause);
            r += a;
        } else {
            // PostgreSQL wants a name for every sub-query in FROM.
            if (FLastAlias == 0)
                FLastAlias = 64;
            // The counter starts at 64 and is raised before use, so the first sub-query without an
            // alias is called A_PG (character 65) and the next B_PG. The counter belongs to the
            // translator, not to this call, which keeps nested sub-queries apart.
            ++FLastAlias;
            r.PG += QStringLiteral(" ") + QChar(FLastAlias) + QStringLiteral("_PG");
        }
    } else if (type == QLatin1String("join")) {
        // The whole join tree counts as one reference, so the caller's commas fall only between
        // separate FROM entries.
        r = TranslateJoinedTable(child(ref, QStringLiteral("joined_table")));
    }
    return r;
}

// Writes the left side, the join word, the right side and then the ON condition. In A JOIN B JOIN
// C the left side is itself a join, so it is written out completely, with its own ON, before the
// second JOIN starts.
TStringResult TOracleToPostGre::TranslateJoinedTable(const QDomElement &joined)
{
    TStringResult r;
    if (joined.isNull())
        return r;
    QString word = attr(joined, QStringLiteral("type"));
    // The parser writes the outer joins as one word; PostgreSQL wants two.
    if (word.toUpper() == QLatin1String("LEFTOUTER"))
        word = QStringLiteral("left");
    else if (word.toUpper() == QLatin1String("RIGHTOUTER"))
        word = QStringLiteral("right outer");
    else if (word.toUpper() == QLatin1String("FULLOUTER"))
        word = QStringLiteral("full outer");
    // After the split, LEFTOUTER reads LEFT JOIN and RIGHTOUTER reads RIGHT OUTER JOIN. A type not
    // listed above, INNER or CROSS for instance, passes through in upper case. The Oracle text
    // gets the same words.
    word = word.toUpper();
    const QDomElement first = child(joined, QStringLiteral("first_table_reference"));
    if (!first.isNull())
        r = TranslateTableReference(first);
    const QDomElement second = child(joined, QStringLiteral("second_table_reference"));
    if (!second.isNull()) {
        const TStringResult s = TranslateTableReference(second);
        r.Ora += CRLF + word + QStringLiteral(" JOIN ") + s.Ora;
        r.PG += CRLF + word + QStringLiteral(" JOIN ") + s.PG;
    }
    const QDomElement on = child(joined, QStringLiteral("join_condition"));
    // A join without a condition, such as a CROSS JOIN, must not get an ON.
    if (!on.isNull()) {
        const TStringResult c = TranslateCondition(on);
        r.Ora += QStringLiteral(" ON ") + c.Ora;
        r.PG += QStringLiteral(" ON ") + c.PG;
    }
    return r;
}

// Returns the sort list without the words ORDER BY. A query with no such clause gives a null node,
// hence no items and empty text, and the caller tests for that before it writes the heading.
TStringResult TOracleToPostGre::TranslateOrderBy(const QDomElement &orderByClause)
{
    TStringResult r;
    const QVector<QDomElement> items = children(orderByClause, QStringLiteral("order_by_item"));
    for (int i = 0; i < items.size(); ++i) {
        const TStringResult k = TranslateExpression(child(items[i], QStringLiteral("sort_key")));
        QString order = attr(items[i], QStringLiteral("sort_order"));
        // "none" is the parser's value for a key with no direction written; left in, it would end
        // up in the SQL as a word.
        if (order == QLatin1String("none"))
            order.clear();
        if (i > 0) {
            r.Ora += QStringLiteral(", ");
            r.PG += QStringLiteral(", ");
        }
        r.Ora += k.Ora + QLatin1Char(' ') + order;
        r.PG += k.PG + QLatin1Char(' ') + order;
    }
    return r;
}

// Returns the condition for both servers and sets limit to "LIMIT n" or leaves it empty. For A = 1
// AND ROWNUM <= 10 AND ROWNUM < 5 the PostgreSQL condition is A = 1 and the limit LIMIT 4, while
// the Oracle text keeps all three tests. limitAllowed tells whether the caller can place a limit;
// if not, a limiting ROWNUM stays in the condition.
TStringResult TOracleToPostGre::TranslateWhere(const QDomElement &condition, QString &limit, bool limitAllowed)
{
    // Oracle keeps the condition as written. PostgreSQL: a bare ROWNUM compared with an integer
    // literal, alone or in the top-level AND chain, becomes a LIMIT where the query has a place for
    // it; any other use of ROWNUM stays and PostgreSQL refuses it.
    limit.clear();
    // Both states must be saved before the first translation below, which may move the alias
    // counter and add marks.
    const int aliasBefore = FLastAlias;
    const MarkState marksBefore = markState();
    // This full translation supplies the Oracle text in every case, and the PostgreSQL text too
    // when no ROWNUM test is taken out.
    TStringResult r = TranslateCondition(condition);
    QVector<QDomElement> conjuncts;
    andChain(condition, conjuncts);
    std::optional<qint64> rows;
    bool any = false;
    QVector<QDomElement> rest;
    for (const QDomElement &c : conjuncts) {
        const RownumLimit l = rownumLimit(c);
        if (!l.isRownum) {
            rest << c;
            continue;
        }
        // Noted apart from the limit: ROWNUM > 0 restricts nothing, yet it still has to leave the
        // PostgreSQL condition.
        any = true;
        // The tests are joined by AND, so the strictest one decides: limits 10 and 4 give 4.
        if (l.limit && (!rows || *l.limit < *rows))
            rows = l.limit;
    }
    // A limit without a place keeps the whole condition. ROWNUM tests that let every row through
    // need no place, so they are removed even where limitAllowed is false.
    if (!any || (rows && !limitAllowed))
        return r;
    // The rest is written again: its sub-queries take the same automatic aliases as before, and
    // what it leaves untranslated is marked once.
    FLastAlias = aliasBefore;
    restoreMarks(marksBefore);
    QStringList restPG;
    for (const QDomElement &c : rest)
        restPG << trim(TranslateCondition(c).PG);
    // When ROWNUM was the only condition this is an empty string, while the Oracle text is not.
    // Callers must test the PostgreSQL text by itself before they write its WHERE.
    r.PG = restPG.join(QStringLiteral(" AND "));
    // A limit of 0 is written too: ROWNUM > 5 is never true in Oracle and becomes LIMIT 0.
    if (rows)
        limit = QStringLiteral("LIMIT ") + QString::number(*rows);
    return r;
}

// Translates every clause into a pair of texts first and puts the lines together only at the end,
// since one clause may decide how another is written: the aggregates move the limit, the FROM
// changes the WHERE. The order of the translation steps matters as well, because they share the
// GROUP BY stack, the alias counter and the marks.
TStringResult TOracleToPostGre::TranslateQuerySpecification(const QDomElement &spec, bool parenthesised)
{
    // The names listed here are the clauses read further down. A clause that gets its own handling
    // below has to be added to this list as well.
    MarkUnreadParts(spec,
                    {QStringLiteral("select_list"), QStringLiteral("into_list"), QStringLiteral("into_clause"), QStringLiteral("from_clause"),
                     QStringLiteral("where_clause"), QStringLiteral("order_by_clause"), QStringLiteral("group_by_clause"),
                     QStringLiteral("having_clause"), QStringLiteral("hierarchial_clause"), QStringLiteral("distinct_clause"),
                     QStringLiteral("for_update_clause")},
                    QStringLiteral("query_clause"));
    // The GROUP BY list goes first: a KEEP in the select list partitions by it.
    TStringResult groupBy;
    // Without a GROUP BY clause this is an empty list, groupBy stays empty, and that emptiness
    // later tells that the query does not group.
    const QVector<QDomElement> groups = children(child(spec, QStringLiteral("group_by_clause")), QStringLiteral("grouping_element"));
    for (int i = 0; i < groups.size(); ++i) {
        TStringResult g;
        const QDomElement rollup = child(groups[i], QStringLiteral("rollup_list"));
        // A ROLLUP holds several expressions and gets its own brackets; it may stand beside plain
        // keys, as in GROUP BY A, ROLLUP(B, C).
        if (!rollup.isNull()) {
            g.Ora = g.PG = QStringLiteral(" ROLLUP(");
            g += TranslateJoined(children(rollup, QStringLiteral("expression")), QStringLiteral(", "));
            g += {QStringLiteral(")"), QStringLiteral(")")};
        } else {
            g = TranslateExpression(child(groups[i], QStringLiteral("grouping_expression")));
        }
        groupBy.Ora += (i ? QStringLiteral(", ") : QString()) + g.Ora;
        groupBy.PG += (i ? QStringLiteral(", ") : QString()) + g.PG;
    }
    // Pushed even when empty: a sub-query without GROUP BY must find its own empty entry on top,
    // not the list of the query around it.
    m_groupByStack << groupBy.PG;
    // The destructor takes the entry off however the method is left, so push and pop stay paired
    // and the outer query finds its own list on top again.
    struct PopGroupBy {
        QStringList &stack;
        ~PopGroupBy() { stack.removeLast(); }
    } popGroupBy{m_groupByStack};

    const QVector<QDomElement> refs = fromChild(child(spec, QStringLiteral("from_clause")), QStringLiteral("table_reference"));
    // Oracle's catalogue of columns holds its names upper-cased; the server's keeps them as created.
    const bool columnCatalogue = [&] {
        // Only a query over that one view qualifies. With a second table a bare COLUMN_NAME could
        // belong to either.
        if (refs.size() != 1 || attr(refs[0], QStringLiteral("type")) != QLatin1String("objectname"))
            return false;
        const QDomElement named = child(refs[0], QStringLiteral("named_table_reference"));
        const QString table = trim(text(path(named, QStringLiteral("table_name/full_name")))).toUpper();
        // An alias switches the special treatment off as well.
        return child(named, QStringLiteral("alias_clause")).isNull()
               && (table == QLatin1String("USER_TAB_COLS") || table == QLatin1String("USER_TAB_COLUMNS"));
    }();
    // The look-behind leaves T.COLUMN_NAME and OLD_COLUMN_NAME alone, and the closing word
    // boundary does the same for COLUMN_NAMES: only the bare column matches.
    static const QRegularExpression columnName(QStringLiteral("(?<![.\\w])COLUMN_NAME\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dataType(QStringLiteral("(?<![.\\w])DATA_TYPE\\b"), QRegularExpression::CaseInsensitiveOption);

    // 1. select list
    TStringResult list;
    for (const QDomElement &item : fromChild(child(spec, QStringLiteral("select_list")), QStringLiteral("result_column"))) {
        // A select item holds either an expression or a condition; both go through the same
        // translation.
        QDomElement e = child(item, QStringLiteral("expression"));
        if (e.isNull())
            e = child(item, QStringLiteral("condition"));
        TStringResult v = TranslateExpression(e);
        const QDomElement aliasClause = child(item, QStringLiteral("alias_clause"));
        // Only an item that is just the column is wrapped. PostgreSQL would name the result after
        // the function, upper, so the old name is given back with AS unless the source has its own
        // alias, which is appended below.
        if (columnCatalogue && trim(v.PG).compare(QLatin1String("COLUMN_NAME"), Qt::CaseInsensitive) == 0)
            v.PG = QStringLiteral("upper(COLUMN_NAME)") + (aliasClause.isNull() ? QStringLiteral(" AS COLUMN_NAME") : QString());
        // The server names its types otherwise (character varying, numeric): a value read or tested
        // would differ without a word.
        if (columnCatalogue && v.Ora.contains(dataType))
            MarkUntranslated(QStringLiteral("catalogue_data_type"), v.Ora);
        // The Oracle text keeps the alias as written; the PostgreSQL one is cleaned by pgAlias.
        if (!aliasClause.isNull()) {
            const TStringResult a = TranslateAlias(aliasClause);
            v.Ora += a.Ora;
            v.PG += pgAlias(a.PG);
        }
        // Skipped before the comma is written, so an item without text leaves no gap in the list.
        if (v.Ora.isEmpty())
            continue;
        if (!list.Ora.isEmpty()) {
            list.Ora += QStringLiteral(", ");
            list.PG += QStringLiteral(", ");
        }
        list += v;
    }
    // 2. INTO list
    TStringResult intoList;
    // The targets are read by name and not translated as expressions: INTO needs a variable that
    // can be assigned to.
    for (const QDomElement &e : fromChild(child(spec, QStringLiteral("into_list")), QStringLiteral("expression"))) {
        const QString name = text(path(e, QStringLiteral("column_referenced_expr/objectName/full_name")));
        QString pgName = name;
        QString type, package;
        if (FindPackageVariable(name, type, package)) {
            // A local of the routine takes the value; it is written back right after the statement.
            const QString variable = name.section(QLatin1Char('.'), -1);
            // PKG.TOTAL and a bare TOTAL both give glb_TOTAL, as only the part after the last dot
            // is used.
            pgName = QStringLiteral("glb_") + variable;
            const QString entry = pgName + QLatin1Char('|') + type;
            // The entry, glb_TOTAL|NUMBER for example, is listed once however many statements use
            // it, as PL/pgSQL refuses a name declared twice in one block.
            if (!FIntoVarGlobale.contains(entry))
                FIntoVarGlobale << entry;
            // Added on each use, even when the local is already listed: every statement that fills
            // the local needs its own write-back.
            m_pendingWriteBack.append({pgName, package, variable});
        }
        intoList.Ora += (intoList.Ora.isEmpty() ? QString() : QStringLiteral(", ")) + name;
        intoList.PG += (intoList.PG.isEmpty() ? QString() : QStringLiteral(", ")) + pgName;
    }
    // 3. INTO clause
    const TStringResult intoClause = TranslateJoined(elements(path(spec, QStringLiteral("into_clause/expression_list"))), QStringLiteral(", "));
    // 4. FROM
    TStringResult from;
    // Runs after the select list, so sub-queries there take their automatic aliases before those
    // in FROM.
    for (int i = 0; i < refs.size(); ++i) {
        const TStringResult t = TranslateTableReference(refs[i]);
        from.Ora += (i ? QStringLiteral(", ") : QString()) + t.Ora;
        from.PG += (i ? QStringLiteral(", ") : QString()) + t.PG;
    }
    // 6. WHERE. Oracle numbers the rows as the condition lets them through, before it groups,
    // aggregates or drops duplicates: a ROWNUM limit of such a query goes into a sub-select of the one
    // table it reads, and with more tables there is no place for it.
    const bool aggregating = !groupBy.Ora.isEmpty() || !child(spec, QStringLiteral("having_clause")).isNull()
                             || !child(spec, QStringLiteral("distinct_clause")).isNull()
                             || aggregatesOwnRows(child(spec, QStringLiteral("select_list")));
    // Left empty unless there is exactly one reference, which makes oneTable false for an empty
    // FROM and for several tables.
    const QString refType = refs.size() == 1 ? attr(refs[0], QStringLiteral("type")) : QString();
    const QString fromName = from.Ora.toUpper();
    // The names excluded here get no FROM, or another one, in the PostgreSQL text below, so there
    // is no table that a limiting sub-select could read.
    const bool oneTable = (refType == QLatin1String("objectname") || refType == QLatin1String("subquery"))
                          && fromName != QLatin1String("DUAL") && fromName != QLatin1String("USER_OBJECTS")
                          && fromName != QLatin1String("USER_TAB_COLS") && fromName != QLatin1String("USER_TAB_COLUMNS");
    QString limit;
    const QDomElement whereCond = path(spec, QStringLiteral("where_clause/condition"));
    // A query that does not aggregate can carry the limit at its end; one that does needs the
    // single table to wrap.
    const TStringResult where = whereCond.isNull() ? TStringResult() : TranslateWhere(whereCond, limit, !aggregating || oneTable);
    // The sub-select keeps the name the query reads the table by.
    QString rowsAlias;
    // An aggregating query gets a limit only when oneTable holds, so refs[0] exists here. From now
    // on a filled rowsAlias means that the limit and the condition go into the sub-select.
    if (!limit.isEmpty() && aggregating) {
        const QDomElement named = child(refs[0], QStringLiteral("named_table_reference"));
        const QDomElement aliasClause = refType == QLatin1String("subquery")
                                            ? path(refs[0], QStringLiteral("query_table_reference/alias_clause"))
                                            : child(named, QStringLiteral("alias_clause"));
        rowsAlias = text(path(aliasClause, QStringLiteral("object_name/full_name")));
        // Without an alias the table's own name is taken, minus its schema: HR.EMP gives EMP, so a
        // column written EMP.SAL still resolves. A sub-query without a name gets a fixed one.
        if (rowsAlias.isEmpty())
            rowsAlias = refType == QLatin1String("subquery")
                            ? QStringLiteral("vxl_rownum")
                            : text(path(named, QStringLiteral("table_name/full_name"))).section(QLatin1Char('.'), -1).trimmed();
    }
    // 7. ORDER BY
    const TStringResult orderBy = TranslateOrderBy(child(spec, QStringLiteral("order_by_clause")));
    // 9. HAVING
    const QDomElement havingNode = child(spec, QStringLiteral("having_clause"));
    const TStringResult having = havingNode.isNull() ? TStringResult() : TranslateExpression(havingNode);
    // 10. hierarchy
    TStringResult hierarchy;
    // START WITH and CONNECT BY keep their Oracle wording in both texts; only the expressions
    // inside them are translated.
    const QDomElement hier = child(spec, QStringLiteral("hierarchial_clause"));
    if (!hier.isNull()) {
        const TStringResult s = TranslateExpression(path(hier, QStringLiteral("start_with_clause/expression")));
        const TStringResult c = TranslateExpression(path(hier, QStringLiteral("connect_by_clause/expression")));
        hierarchy.Ora = QStringLiteral("START WITH ") + s.Ora + CRLF + QStringLiteral(" CONNECT BY ") + c.Ora;
        hierarchy.PG = QStringLiteral("START WITH ") + s.PG + CRLF + QStringLiteral(" CONNECT BY ") + c.PG;
    }
    // 11. DISTINCT
    QString distinctOra, distinctPG;
    if (!child(spec, QStringLiteral("distinct_clause")).isNull())
        distinctOra = distinctPG = QStringLiteral(" DISTINCT ");
    // 12. catalogue views
    const QString fromUpper = from.PG.toUpper();
    // The whole FROM text must be the view's name, so an alias or a second table rules this out.
    // SEQ_ in the condition is what separates a search for sequences from other uses of
    // USER_OBJECTS.
    const bool sequenceQuery = fromUpper == QLatin1String("USER_OBJECTS") && where.Ora.toUpper().contains(QLatin1String("SEQ_"));
    // USER_TAB_COLUMNS is the same view as USER_TAB_COLS and gets the same schema restriction.
    const bool columnQuery = fromUpper == QLatin1String("USER_TAB_COLS") || from.Ora.toUpper() == QLatin1String("USER_TAB_COLUMNS");

    // 13. lines
    QStringList ora, pg;
    // From here on the two lists are filled side by side. Most tests look at the Oracle text, so a
    // clause found in the source is handled for both servers.
    if (parenthesised)
        ora << QStringLiteral("("), pg << QStringLiteral("(");
    ora << QStringLiteral("SELECT ") + distinctOra + list.Ora;
    pg << QStringLiteral("SELECT ") + distinctPG + list.PG;
    // Oracle raises NO_DATA_FOUND / TOO_MANY_ROWS on SELECT INTO; only STRICT does so in PL/pgSQL.
    if (!intoClause.Ora.isEmpty()) {
        // The INTO clause wins over the INTO list, so one query never gets two INTO lines.
        ora << QStringLiteral("INTO ") + intoClause.Ora;
        pg << QStringLiteral("INTO STRICT ") + intoClause.PG;
    } else if (!intoList.Ora.isEmpty()) {
        ora << QStringLiteral("INTO ") + intoList.Ora;
        pg << QStringLiteral("INTO STRICT ") + intoList.PG;
    }
    if (!from.Ora.isEmpty()) {
        ora << QStringLiteral("FROM ") + from.Ora;
        // DUAL is dropped for PostgreSQL, where a SELECT without FROM already returns one row.
        if (fromUpper != QLatin1String("DUAL")) {
            if (sequenceQuery)
                pg << QStringLiteral("FROM pg_statio_all_sequences");
            else if (columnQuery)
                pg << QStringLiteral("FROM information_schema.Columns");
            else if (!rowsAlias.isEmpty()) {
                // The condition goes inside with the limit, so the limit counts filtered rows and
                // the aggregate sees only those. SELECT COUNT(*) FROM EMP WHERE ROWNUM <= 10 reads
                // from (SELECT * FROM EMP LIMIT 10) EMP and counts at most 10.
                pg << QStringLiteral("FROM (SELECT * FROM ") + from.PG;
                // The condition is empty when ROWNUM was the only test; a WHERE with nothing after
                // it would not parse.
                if (!trim(where.PG).isEmpty())
                    pg << QStringLiteral("WHERE ") << QStringLiteral("  ") + where.PG;
                pg << QStringLiteral("  ") + limit + QStringLiteral(") ") + rowsAlias;
            } else
                pg << QStringLiteral("FROM ") + from.PG;
        }
    }
    // PostgreSQL already has this condition in the sub-select, so only the Oracle text gets a
    // WHERE line.
    if (!rowsAlias.isEmpty()) {
        ora << QStringLiteral("WHERE ") << QStringLiteral("  ") + where.Ora;
    } else if (!where.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE ") << QStringLiteral("  ") + where.Ora;
        QString cond = where.PG;
        // The replacement view calls the object relname and keeps names as created, hence upper()
        // around it. The schema comes from a session setting; if that is unset, current_setting
        // returns NULL, the comparison is not true and no row comes back.
        if (sequenceQuery) {
            cond = replaceFirst(cond, QStringLiteral("OBJECT_NAME"), QStringLiteral("upper(relname)"))
                + QStringLiteral(" AND upper(schemaname) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))");
        } else if (columnQuery) {
            // The source compares with upper-case names, while PostgreSQL stores unquoted ones in
            // lower case: without upper() the test would find nothing.
            cond = replaceFirst(cond, QStringLiteral("TABLE_NAME"), QStringLiteral("upper(Table_Name)"));
            cond = replaceFirst(cond, QStringLiteral("AND ORDINAL_POSITION IS NOT NULL"), QString());
            // Unlike the two replacements before it, this one changes every bare COLUMN_NAME in
            // the condition.
            cond.replace(columnName, QStringLiteral("upper(COLUMN_NAME)"));
            if (where.Ora.contains(dataType))
                MarkUntranslated(QStringLiteral("catalogue_data_type"), trim(where.Ora));
            // A condition that mentions TMP_ gets no schema test: PostgreSQL keeps temporary
            // tables in a schema of their own, which the test would shut out.
            if (!cond.toUpper().contains(QLatin1String("TMP_")))
                cond += QStringLiteral(" and upper(TABLE_SCHEMA) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))");
        }
        // Empty when the source had nothing but a ROWNUM test: WHERE ROWNUM <= 5 leaves only the
        // LIMIT 5 written further down.
        if (!trim(cond).isEmpty())
            pg << QStringLiteral("WHERE ") << QStringLiteral("  ") + cond;
    } else if (columnQuery) {
        // The source had no condition, but the view here covers more than one schema, so the
        // restriction has to stand alone.
        pg << QStringLiteral("WHERE ")
           << QStringLiteral("  upper(TABLE_SCHEMA) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))");
    }
    if (!hierarchy.Ora.isEmpty()) {
        ora << QStringLiteral("  ") + hierarchy.Ora;
        pg << QStringLiteral("  ") + hierarchy.PG;
    }
    if (!groupBy.Ora.isEmpty()) {
        ora << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + groupBy.Ora;
        pg << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + groupBy.PG;
    }
    // Without GROUP BY the whole query is one group on both servers: a false HAVING gives no row.
    if (!having.Ora.isEmpty()) {
        ora << QStringLiteral("HAVING ") << QStringLiteral("  ") + having.Ora;
        pg << QStringLiteral("HAVING ") << QStringLiteral("  ") + having.PG;
    }
    if (!orderBy.Ora.isEmpty()) {
        ora << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + orderBy.Ora;
        pg << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + orderBy.PG;
    }
    // With rowsAlias set the limit is already in the sub-select; repeated here it would cut the
    // finished groups.
    if (!limit.isEmpty() && rowsAlias.isEmpty())
        pg << QStringLiteral("  ") + limit;
    // FOR UPDATE closes the query on both servers; before ORDER BY both refuse it.
    const QDomElement forUpdate = child(spec, QStringLiteral("for_update_clause"));
    if (!forUpdate.isNull()) {
        // Oracle waits for a locked row unless the source says NOWAIT (or SKIP LOCKED). WAIT n gives up
        // after n seconds: a SELECT INTO of a routine does so too (its statement gets that lock timeout);
        // elsewhere the query has no place for the limit, so it is refused rather than left to wait on.
        QString words = forUpdate.text();
        // The option may be text or a child element, so the tag names are added to the words
        // searched.
        for (QDomElement e = forUpdate.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            words += QLatin1Char(' ') + e.tagName();
        // Removing the underscores lets a tag such as skip_locked be found as SKIPLOCKED, the
        // second spelling tested below.
        words = words.toUpper().simplified().remove(QLatin1Char('_'));
        QString how = words.contains(QLatin1String("NOWAIT"))                                                     ? QStringLiteral(" NOWAIT")
                      : words.contains(QLatin1String("SKIP LOCKED")) || words.contains(QLatin1String("SKIPLOCKED")) ? QStringLiteral(" SKIP LOCKED")
                                                                                                                 : QString();
        QString oraHow = how;
        // The first pattern refuses an O before WAIT, so NOWAIT does not count as a WAIT with a
        // time.
        static const QRegularExpression waitWord(QStringLiteral("(^|[^O])WAIT")), seconds(QStringLiteral("\\b(\\d+)\\b"));
        const QRegularExpressionMatch n = seconds.match(words);
        // FOR UPDATE WAIT 5 keeps WAIT 5 in the Oracle text. In PostgreSQL the query gets a bare
        // FOR UPDATE, and the 5 travels separately in m_lockWait.
        if (how.isEmpty() && words.contains(waitWord) && n.hasMatch()) {
            oraHow = QStringLiteral(" WAIT ") + n.captured(1);
            if (n.captured(1).toLongLong() == 0) {
                how = QStringLiteral(" NOWAIT"); // a lock timeout of 0 would wait without a limit
            } else if (m_lockWaitAllowed) {
                m_lockWait = n.captured(1);
            } else {
                MarkUntranslated(QStringLiteral("for_update_wait"), QStringLiteral("FOR UPDATE") + oraHow);
                how = oraHow; // PostgreSQL refuses it
            }
        }
        m_lockWaitAllowed = false; // the statement's own query only
        ora << QStringLiteral(" FOR UPDATE") + oraHow;
        pg << QStringLiteral(" FOR UPDATE") + how;
    }
    if (parenthesised)
        ora << QStringLiteral(")"), pg << QStringLiteral(")");
    return {joinLines(ora), joinLines(pg)};
}

// Shared by the VALUES lists of INSERT and MERGE: the alias, when there is one, is appended to
// both texts.
TStringResult TOracleToPostGre::TranslateValueWithAlias(const QDomElement &value)
{
    TStringResult v = TranslateExpression(value);
    const QDomElement aliasClause = child(value, QStringLiteral("alias_clause"));
    if (!aliasClause.isNull()) {
        const TStringResult a = TranslateAlias(aliasClause);
        v += a;
    }
    return v;
}

// Builds INSERT from a VALUES list or from a query. The presence of insert_values decides both
// where the values come from and whether VALUES and its brackets are written.
TStringResult TOracleToPostGre::GetInsertExpression(const QDomElement &aNode)
{
    MarkUnreadParts(aNode,
                    {QStringLiteral("target_table"), QStringLiteral("column_list"), QStringLiteral("insert_values"), QStringLiteral("insert_query"),
                     QStringLiteral("returning_clause")},
                    QStringLiteral("statement_clause"));
    QString alias;
    TStringResult target = TranslateTableName(path(aNode, QStringLiteral("target_table/named_table_reference")), alias);
    // The alias FIELDS is taken out of the PostgreSQL target only; the Oracle text keeps it.
    if (alias.toUpper() == QLatin1String("FIELDS"))
        target.PG = replaceFirst(target.PG, QStringLiteral("FIELDS"), QString());
    QStringList columns;
    for (const QDomElement &c : fromChild(child(aNode, QStringLiteral("column_list")), QStringLiteral("objectName"))) {
        const QString name = text(child(c, QStringLiteral("full_name")));
        if (!name.isEmpty())
            columns << name;
    }
    TStringResult values;
    const QDomElement insertValues = child(aNode, QStringLiteral("insert_values"));
    if (!insertValues.isNull()) {
        for (const QDomElement &v : elements(child(insertValues, QStringLiteral("row_values")))) {
            const TStringResult t = TranslateValueWithAlias(v);
            // Passed over before the separator is added, so no doubled comma appears.
            if (t.Ora.isEmpty())
                continue;
            values.Ora += (values.Ora.isEmpty() ? QString() : QStringLiteral(", ")) + t.Ora;
            values.PG += (values.PG.isEmpty() ? QString() : QStringLiteral(", ")) + t.PG;
        }
    } else {
        // The query brings its own brackets if it was marked with them; none are added here.
        const QDomElement query = child(aNode, QStringLiteral("insert_query"));
        if (!query.isNull())
            values = GetQueryExpression(query);
    }
    QStringList ora{QStringLiteral("INSERT INTO ") + target.Ora}, pg{QStringLiteral("INSERT INTO ") + target.PG};
    // Without a column list nothing is written: empty brackets would be a syntax error.
    if (!columns.isEmpty()) {
        const QString c = QStringLiteral("(") + columns.join(QStringLiteral(", ")) + QStringLiteral(")");
        ora << c;
        pg << c;
    }
    if (!insertValues.isNull())
        ora << QStringLiteral("VALUES ("), pg << QStringLiteral("VALUES (");
    ora << values.Ora;
    pg << values.PG;
    if (!insertValues.isNull())
        ora << QStringLiteral(")"), pg << QStringLiteral(")");
    // RETURNING comes after the closing bracket of VALUES or after the query, hence last.
    const TStringResult returning = ReturningClause(aNode);
    return {joinLines(ora) + returning.Ora, joinLines(pg) + returning.PG};
}

// Serves INSERT, UPDATE and DELETE. The text starts with its own line break and is empty when
// there is no clause, so the callers append it without a test.
TStringResult TOracleToPostGre::ReturningClause(const QDomElement &statement)
{
    const QDomElement clause = child(statement, QStringLiteral("returning_clause"));
    if (clause.isNull())
        return {};
    const TStringResult values = TranslateJoined(elements(child(clause, QStringLiteral("expression_list"))), QStringLiteral(", "));
    const TStringResult targets = TranslateJoined(elements(child(clause, QStringLiteral("into_list"))), QStringLiteral(", "));
    const QString oracle = QStringLiteral("RETURNING ") + values.Ora + QStringLiteral(" INTO ") + targets.Ora;
    MarkUntranslated(QStringLiteral("returning_into"), oracle);
    // Dropped, the statement would run and leave the targets as they were: an empty RETURNING list
    // makes PostgreSQL refuse it.
    QString inside = oracle;
    inside.replace(QStringLiteral("*/"), QStringLiteral("* /")).replace(QStringLiteral("/*"), QStringLiteral("/ *"));
    return {CRLF + oracle, CRLF + QStringLiteral("RETURNING /* ") + inside + QStringLiteral(" */")};
}

// Builds UPDATE from its target, the SET clauses and the condition. The target is either a named
// table or a sub-query, which goes through AnalizaSelect like any other select.
TStringResult TOracleToPostGre::GetUpdateExpression(const QDomElement &aNode)
{
    MarkUnreadParts(aNode, {QStringLiteral("target_table"), QStringLiteral("set_clause"), QStringLiteral("where_clause"), QStringLiteral("returning_clause")},
                    QStringLiteral("statement_clause"));
    TStringResult target;
    const QDomElement named = path(aNode, QStringLiteral("target_table/named_table_reference"));
    if (!named.isNull()) {
        QString alias;
        target = TranslateTableName(named, alias);
    } else {
        target = AnalizaSelect(path(aNode, QStringLiteral("target_table/query_table_reference")));
    }
    TStringResult sets;
    const QVector<QDomElement> clauses = children(aNode, QStringLiteral("set_clause"));
    for (int i = 0; i < clauses.size(); ++i) {
        const TStringResult s = TranslateExpression(clauses[i], true);
        // The separator is put before every assignment but the first, each on its own line.
        const QString sep = i ? QStringLiteral(",") + CRLF : QString();
        sets.Ora += sep + s.Ora;
        sets.PG += sep + s.PG;
    }
    const TStringResult cond = TranslateCondition(path(aNode, QStringLiteral("where_clause/condition")));
    QStringList ora{QStringLiteral("UPDATE ") + target.Ora, QStringLiteral("SET"), sets.Ora};
    QStringList pg{QStringLiteral("UPDATE ") + target.PG, QStringLiteral("SET"), sets.PG};
    // An absent condition writes no WHERE, so the statement covers all rows, just as in the
    // source.
    if (!cond.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE") << cond.Ora;
        pg << QStringLiteral("WHERE") << cond.PG;
    }
    const TStringResult returning = ReturningClause(aNode);
    // The statement's ";" stands on a line of its own.
    return {joinLines(ora) + returning.Ora + CRLF, joinLines(pg) + returning.PG + CRLF};
}

// The plainest of the DML statements: target, optional condition, optional RETURNING, in the order
// both servers expect.
TStringResult TOracleToPostGre::GetDeleteExpression(const QDomElement &aNode)
{
    MarkUnreadParts(aNode, {QStringLiteral("target_table"), QStringLiteral("where_clause"), QStringLiteral("returning_clause")},
                    QStringLiteral("statement_clause"));
    QString alias;
    const TStringResult target = TranslateTableName(path(aNode, QStringLiteral("target_table/named_table_reference")), alias);
    const TStringResult cond = TranslateCondition(path(aNode, QStringLiteral("where_clause/condition")));
    QStringList ora{QStringLiteral("DELETE FROM ") + target.Ora}, pg{QStringLiteral("DELETE FROM ") + target.PG};
    if (!cond.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE") << cond.Ora;
        pg << QStringLiteral("WHERE") << cond.PG;
    }
    const TStringResult returning = ReturningClause(aNode);
    return {joinLines(ora) + returning.Ora, joinLines(pg) + returning.PG};
}

// Unlike the other statements, MERGE is written straight into FOraOutput and FPGOutput and the
// method returns an empty pair, so the caller has no text left to add. The pieces are all
// collected first and written at the end.
TStringResult TOracleToPostGre::AnalizaMerge(const QDomElement &aNode)
{
    const QDomElement targetNode = child(aNode, QStringLiteral("target_table"));
    const QDomElement sourceNode = child(aNode, QStringLiteral("source_table"));
    const QDomElement searchNode = child(aNode, QStringLiteral("search_condition"));
    // Target, source and condition are all needed to form a MERGE; this test comes before anything
    // is written to the outputs.
    if (targetNode.isNull() || sourceNode.isNull() || searchNode.isNull())
        return {};
    QString targetAlias;
    const TStringResult target = TranslateTableName(child(targetNode, QStringLiteral("named_table_reference")), targetAlias);
    TStringResult source;
    // For a sub-query this is the name to put after its closing bracket. For a named table the
    // alias is already part of the source text and is not added again.
    QString loopName;
    const QDomElement namedSource = child(sourceNode, QStringLiteral("named_table_reference"));
    if (!namedSource.isNull()) {
        const TStringResult s = TranslateTableName(namedSource, loopName);
        source = s;
    } else {
        const QDomElement q = child(sourceNode, QStringLiteral("query_table_reference"));
        source = AnalizaSelect(q);
        const QDomElement aliasClause = child(q, QStringLiteral("alias_clause"));
        if (!aliasClause.isNull()) {
            const TStringResult a = TranslateAlias(aliasClause);
            // Only the Oracle text gets the alias here. In PostgreSQL it has to follow the
            // bracket, which may not exist until using_ is built.
            source.Ora += a.Ora;
            loopName = trim(a.PG);
        }
    }
    const TStringResult cond = TranslateCondition(searchNode);

    // An action's own condition: WHERE, as Oracle writes it after the action.
    auto actionCondition = [&](const QDomElement &action) {
        return TranslateCondition(path(action, QStringLiteral("where_clause/condition")));
    };
    // What an action holds beyond the parts read here (DELETE WHERE, say) is refused, never dropped:
    // its Oracle text stays in the statement, which PostgreSQL then rejects.
    QStringList refused;
    auto refuseUnknown = [&](const QDomElement &action, const QStringList &known) {
        // Looks at the direct children of an action and compares their tags with the parts its
        // caller reads.
        for (QDomElement e = action.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            if (!known.contains(e.tagName())) {
                // The condition may sit directly in the element or inside a where_clause; with
                // neither, the element's plain text is kept.
                QDomElement condition = child(e, QStringLiteral("condition"));
                if (condition.isNull())
                    condition = path(e, QStringLiteral("where_clause/condition"));
                const QString oracle = condition.isNull() ? e.text().simplified() : TranslateCondition(condition).Ora.simplified();
                MarkUntranslated(QStringLiteral("merge_") + e.tagName(), oracle);
                // A tag such as delete_clause is written DELETE CLAUSE followed by its Oracle
                // text. It is held back until both WHEN branches are out.
                refused << e.tagName().toUpper().replace(QLatin1Char('_'), QLatin1Char(' ')) + QLatin1Char(' ') + oracle;
            }
    };
    TStringResult insert, update;
    // The branches are only collected here; the PostgreSQL text always writes the update before
    // the insert, whatever their order in the source.
    for (const QDomElement &action : children(aNode, QStringLiteral("merge_action"))) {
        const QDomElement ins = child(action, QStringLiteral("merge_insert_action"));
        const QDomElement upd = child(action, QStringLiteral("merge_update_action"));
        if (!ins.isNull()) {
            refuseUnknown(ins, {QStringLiteral("column_list_reference"), QStringLiteral("row_values"), QStringLiteral("where_clause")});
            QStringList colsOra, colsPG;
            for (const QDomElement &c : fromChild(child(ins, QStringLiteral("column_list_reference")), QStringLiteral("objectName"))) {
                const QString name = text(child(c, QStringLiteral("full_name")));
                colsOra << name;
                // MERGE in PostgreSQL takes bare column names in INSERT: with alias T, T.ID
                // becomes ID. Without an alias the search text would be a lone dot, so the name is
                // kept as it is.
                colsPG << (targetAlias.isEmpty() ? name : replaceFirst(name, targetAlias + QLatin1Char('.'), QString()));
            }
            QStringList valsOra, valsPG;
            for (const QDomElement &v : fromChild(child(ins, QStringLiteral("row_values")), QStringLiteral("expression"))) {
                const TStringResult t = TranslateValueWithAlias(v);
                valsOra << t.Ora;
                valsPG << t.PG;
            }
            const TStringResult where = actionCondition(ins);
            insert.Ora = QStringLiteral("WHEN NOT MATCHED THEN INSERT (") + colsOra.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + valsOra.join(QStringLiteral(", ")) + QStringLiteral(") ") + (where.Ora.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.Ora);
            // Oracle's trailing WHERE becomes an AND before THEN. WHERE S.QTY > 0 OR S.KEEP = 1
            // turns into WHEN NOT MATCHED AND (S.QTY > 0 OR S.KEEP = 1) THEN INSERT, and the
            // brackets keep the OR together.
            insert.PG = QStringLiteral("WHEN NOT MATCHED ") + (where.PG.isEmpty() ? QString() : QStringLiteral("AND (") + where.PG + QStringLiteral(") "))
                + QStringLiteral("THEN INSERT (") + colsPG.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + valsPG.join(QStringLiteral(", "))
                + QStringLiteral(")");
        } else if (!upd.isNull()) {
            refuseUnknown(upd, {QStringLiteral("assignment_set_clause"), QStringLiteral("where_clause")});
            QStringList ora, pg;
            for (const QDomElement &s : children(upd, QStringLiteral("assignment_set_clause"))) {
                const TStringResult t = TranslateExpression(s);
                ora << t.Ora;
                // PostgreSQL refuses a table alias on the assigned column, so it goes from the
                // left side only.
                pg << DropAliasFromSet(t.PG, targetAlias);
            }
            const TStringResult where = actionCondition(upd);
            update.Ora = QStringLiteral("WHEN MATCHED THEN UPDATE SET ") + ora.join(QStringLiteral(", "))
                + (where.Ora.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.Ora);
            // The condition moves ahead of THEN in the same way as for the insert.
            update.PG = QStringLiteral("WHEN MATCHED ") + (where.PG.isEmpty() ? QString() : QStringLiteral("AND (") + where.PG + QStringLiteral(") "))
                + QStringLiteral("THEN UPDATE SET ") + pg.join(QStringLiteral(", "));
        }
    }

    FOraOutput << QStringLiteral("MERGE INTO ") + target.Ora << QStringLiteral("USING ") + source.Ora
               << QStringLiteral("ON ( ") + cond.Ora + QStringLiteral(" )") << insert.Ora << update.Ora;
    // PostgreSQL's own MERGE matches every source row against the target as it stood before the
    // statement, as Oracle does: two new rows with one key are both inserted, and a target row that
    // two source rows update is an error on both servers. A loop over the source would see its own
    // earlier rows instead.
    const QString using_ = !namedSource.isNull() ? source.PG
        : (source.PG.trimmed().startsWith(QLatin1Char('(')) ? source.PG : QStringLiteral("(") + source.PG + QLatin1Char(')')) + QLatin1Char(' ') + loopName;
    // The trim removes the blank left after the bracket when the sub-query has no name.
    FPGOutput << QStringLiteral("MERGE INTO ") + target.PG << QStringLiteral("USING ") + using_.trimmed()
              << QStringLiteral("ON ( ") + cond.PG + QStringLiteral(" )");
    if (!update.PG.isEmpty())
        FPGOutput << update.PG;
    if (!insert.PG.isEmpty())
        FPGOutput << insert.PG;
    // These lines belong before the semicolon: after it they would be a separate statement, and
    // the MERGE itself would run without them.
    for (const QString &r : std::as_const(refused))
        FPGOutput << r;
    // The last line differs from case to case, so the semicolon is added to whichever it is. There
    // is always one, as the ON line was written above.
    FPGOutput.last() += QLatin1Char(';');
    // Added only inside a routine, and after the semicolon, so it stands as a line of its own
    // behind the finished MERGE.
    if (!FCurrentFunctionName.isEmpty())
        FPGOutput << tr_text::RowCountPlace();
    return {};
}
