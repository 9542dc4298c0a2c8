// Control flow and explicit cursors: mostly the same keywords on both sides.
#include "OracleToPostGre.h"

#include "TranslatorText.h"

#include <algorithm>
#include <functional>
#include <utility>

using namespace tr_xml;

void TOracleToPostGre::PerformIfStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("if_statement"));
    if (st.isNull())
        return;
    const TStringResult cond = TranslateCondition(child(st, QStringLiteral("condition")));
    addBoth(QStringLiteral("IF ") + cond.Ora, QStringLiteral("IF ") + cond.PG);
    addBoth(QStringLiteral("THEN  "), QStringLiteral("THEN  "));
    ParcurgeStatements(child(st, QStringLiteral("then_statement_list")));
    // Every ELSIF branch, not only the first.
    for (const QDomElement &clause : children(child(st, QStringLiteral("elsif_clause_list")), QStringLiteral("elsif_clause"))) {
        const QDomElement c = child(clause, QStringLiteral("condition"));
        const QDomElement list = child(clause, QStringLiteral("statement_list"));
        if (c.isNull() || list.isNull())
            continue;
        addBoth(QStringLiteral("ELSIF  "), QStringLiteral("ELSIF  "));
        const TStringResult t = TranslateCondition(c);
        addBoth(t.Ora, t.PG);
        addBoth(QStringLiteral("THEN "), QStringLiteral("THEN "));
        ParcurgeStatements(list);
    }
    const QDomElement elseList = child(st, QStringLiteral("else_statement_list"));
    if (!elseList.isNull()) {
        addBoth(QStringLiteral("ELSE  "), QStringLiteral("ELSE  "));
        ParcurgeStatements(elseList);
    }
    addBoth(QStringLiteral("END IF;"), QStringLiteral("END IF;"));
}

void TOracleToPostGre::PerformCaseStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("case_expr"));
    if (st.isNull())
        return;
    // A simple CASE keeps its selector: without it each WHEN value would be read as a condition, and
    // PostgreSQL takes a 1 as true, so the first branch would always run.
    TStringResult selector;
    const QDomElement input = child(st, QStringLiteral("input_expression"));
    if (!input.isNull())
        selector = TranslateExpression(input);
    addBoth(QStringLiteral("CASE ") + selector.Ora, QStringLiteral("CASE ") + selector.PG);
    for (const QDomElement &e : elements(st)) {
        if (e.tagName() == QLatin1String("when_then_clause")) {
            addBoth(QStringLiteral("WHEN "), QStringLiteral("WHEN "));
            const TStringResult t = TranslateExpression(child(e, QStringLiteral("search_expression")));
            addBoth(t.Ora, t.PG);
            const QDomElement list = child(e, QStringLiteral("else_statement_list"));
            if (!list.isNull()) {
                addBoth(QStringLiteral("THEN "), QStringLiteral("THEN "));
                ParcurgeStatements(list);
            }
        } else if (e.tagName() == QLatin1String("statement_list")) {
            addBoth(QStringLiteral("ELSE "), QStringLiteral("ELSE "));
            ParcurgeStatements(e);
        }
    }
    addBoth(QStringLiteral("END CASE; "), QStringLiteral("END CASE; "));
}

void TOracleToPostGre::PerformLoopStmt(const QDomElement &aNode)
{
    const QDomElement cursorFor = child(aNode, QStringLiteral("cursor_for_loop_statement"));
    const QDomElement plain = child(aNode, QStringLiteral("loop_statement"));
    const QDomElement whileLoop = child(aNode, QStringLiteral("while_statement"));
    QDomElement loop;
    if (!cursorFor.isNull()) {
        const QString record = text(path(cursorFor, QStringLiteral("record/full_name")));
        if (!FCursoareLoop.contains(record.toUpper()))
            FCursoareLoop << record.toUpper();
        // Read like every other select statement (a query specification may sit directly under it).
        const TStringResult q = AnalizaSelect(child(cursorFor, QStringLiteral("select_statement")));
        const QString head = QStringLiteral("FOR ") + record + QStringLiteral(" IN ");
        addBoth(head, head);
        addBoth(QStringLiteral("("), QStringLiteral("("));
        addBoth(q.Ora, q.PG);
        addBoth(QStringLiteral(")"), QStringLiteral(")"));
        addBoth(QStringLiteral("LOOP"), QStringLiteral("LOOP"));
        loop = child(cursorFor, QStringLiteral("loop"));
    } else if (!plain.isNull()) {
        addBoth(QStringLiteral("LOOP"), QStringLiteral("LOOP"));
        loop = child(plain, QStringLiteral("loop"));
    } else if (!whileLoop.isNull()) {
        const TStringResult c = TranslateCondition(child(whileLoop, QStringLiteral("condition")));
        addBoth(QStringLiteral("WHILE ") + c.Ora + QStringLiteral(" LOOP "), QStringLiteral("WHILE ") + c.PG + QStringLiteral(" LOOP "));
        loop = child(whileLoop, QStringLiteral("loop"));
    } else {
        // A loop of another form (a numeric FOR, say) would otherwise vanish with all its statements:
        // it shows up as an untranslated kind.
        if (!elements(aNode).isEmpty())
            PerformNotTranslated(aNode);
        return;
    }
    ParcurgeStatements(loop);
    addBoth(QStringLiteral("END LOOP;"), QStringLiteral("END LOOP;"));
}

void TOracleToPostGre::PerformExitStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("exit_statement"));
    if (st.isNull())
        return;
    TStringResult suffix;
    const QDomElement cond = child(st, QStringLiteral("condition"));
    if (!cond.isNull()) {
        const TStringResult c = TranslateCondition(cond);
        suffix = {QStringLiteral(" WHEN ") + c.Ora, QStringLiteral(" WHEN ") + c.PG};
    }
    addBoth(QStringLiteral("EXIT ") + suffix.Ora + QLatin1Char(';'), QStringLiteral("EXIT ") + suffix.PG + QLatin1Char(';'));
}

QString TOracleToPostGre::MapExceptionName(const QString &name, bool forRaise)
{
    // Oracle's predefined exceptions by the PostgreSQL conditions that the same faults raise there.
    // VALUE_ERROR covers conversions, overflows and truncations: a handler catches all three, and
    // RAISE VALUE_ERROR raises one that no other name's handler takes.
    static const QHash<QString, QString> names = {
        {QStringLiteral("NO_DATA_FOUND"), QStringLiteral("NO_DATA_FOUND")},
        {QStringLiteral("TOO_MANY_ROWS"), QStringLiteral("TOO_MANY_ROWS")},
        {QStringLiteral("ZERO_DIVIDE"), QStringLiteral("DIVISION_BY_ZERO")},
        {QStringLiteral("DUP_VAL_ON_INDEX"), QStringLiteral("UNIQUE_VIOLATION")},
        {QStringLiteral("INVALID_NUMBER"), QStringLiteral("INVALID_TEXT_REPRESENTATION")},
        {QStringLiteral("VALUE_ERROR"),
         QStringLiteral("NUMERIC_VALUE_OUT_OF_RANGE OR INVALID_TEXT_REPRESENTATION OR STRING_DATA_RIGHT_TRUNCATION")},
        {QStringLiteral("CASE_NOT_FOUND"), QStringLiteral("CASE_NOT_FOUND")},
        {QStringLiteral("CURSOR_ALREADY_OPEN"), QStringLiteral("DUPLICATE_CURSOR")},
        {QStringLiteral("INVALID_CURSOR"), QStringLiteral("INVALID_CURSOR_STATE")},
        {QStringLiteral("ROWTYPE_MISMATCH"), QStringLiteral("DATATYPE_MISMATCH")},
        {QStringLiteral("TIMEOUT_ON_RESOURCE"), QStringLiteral("LOCK_NOT_AVAILABLE")},
        {QStringLiteral("STORAGE_ERROR"), QStringLiteral("OUT_OF_MEMORY")},
        {QStringLiteral("PROGRAM_ERROR"), QStringLiteral("INTERNAL_ERROR")},
        {QStringLiteral("OTHERS"), QStringLiteral("OTHERS")},
    };
    const QString upper = tr_text::trim(name).toUpper();
    const auto it = names.constFind(upper.startsWith(QLatin1String("STANDARD.")) ? upper.mid(9) : upper);
    if (it == names.constEnd())
        return name; // the source's own exceptions: PostgreSQL refuses the unknown name
    return forRaise ? it.value().section(QLatin1Char(' '), 0, 0) : it.value();
}

void TOracleToPostGre::PerformRaise(const QDomElement &aNode)
{
    // RAISE alone re-raises inside a handler; RAISE name raises that condition (a bare "raise;"
    // outside a handler would be an error of its own that no handler of the name catches).
    const QString name = tr_text::trim(text(path(aNode, QStringLiteral("raise_statement/exception_name/full_name"))));
    if (name.isEmpty()) {
        addBoth(QStringLiteral("raise;"), QStringLiteral("raise;"));
        return;
    }
    addBoth(QStringLiteral("RAISE ") + name + QLatin1Char(';'), QStringLiteral("RAISE ") + MapExceptionName(name, true) + QLatin1Char(';'));
}

void TOracleToPostGre::PerformReturnStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("return_statement"));
    if (st.isNull())
        return;
    const QDomElement e = child(st, QStringLiteral("expression"));
    if (e.isNull()) {
        // Dropping it would run the statements after it.
        addBoth(QStringLiteral("RETURN;"), QStringLiteral("RETURN;"));
        return;
    }
    const TStringResult r = TranslateExpression(e);
    FOraOutput << QStringLiteral("RETURN ") + r.Ora + QLatin1Char(';');
    // A function of text answers the text Oracle writes for a number or a DATE.
    // A function of DATEs reads a text in the session's format.
    const TValueKind returned = KindOfType(m_returnType);
    const QString value = returned == TValueKind::Text                                      ? OracleTextOf(e, r.PG)
                          : returned == TValueKind::Date && KindOf(e) == TValueKind::Text ? TextAs(TValueKind::Date, r.PG)
                                                                                          : r.PG;
    FPGOutput << QStringLiteral("VXL_Result :=  ") + value + QLatin1Char(';') << QStringLiteral("RETURN;");
}

void TOracleToPostGre::PerformExecuteImmediateStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("execute_immediate_statement"));
    const QDomElement dyn = path(st, QStringLiteral("dynamic_string/expression"));
    if (dyn.isNull())
        return;
    const TStringResult t = TranslateExpression(dyn);
    TStringResult into;
    const QDomElement intoList = child(st, QStringLiteral("into_list"));
    if (!intoList.isNull()) {
        const TStringResult targets = TranslateJoined(elements(child(intoList, QStringLiteral("expression_list"))), QStringLiteral(", "));
        // Oracle raises NO_DATA_FOUND / TOO_MANY_ROWS here; only STRICT does so in PL/pgSQL.
        into = {QStringLiteral(" INTO ") + targets.Ora, QStringLiteral(" INTO STRICT ") + targets.PG};
    }
    // Bound values (USING) and whatever else the statement holds are not translated: said, not dropped.
    for (const QDomElement &e : elements(st)) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("dynamic_string") || tag == QLatin1String("into_list"))
            continue;
        MarkUntranslated(tag.contains(QLatin1String("using"), Qt::CaseInsensitive) ? QStringLiteral("execute_using") : QStringLiteral("execute_clause"),
                         QStringLiteral("EXECUTE IMMEDIATE ") + t.Ora + QLatin1Char(' ') + e.text().simplified());
    }
    FOraOutput << QStringLiteral("EXECUTE IMMEDIATE ") + t.Ora + into.Ora + QLatin1Char(';');
    FPGOutput << QStringLiteral("EXECUTE ") + t.PG + into.PG + QLatin1Char(';');
}

void TOracleToPostGre::PerformBlockWithLabelStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("plsql_block_statement"));
    if (st.isNull())
        return;
    // The block's own declarations are not translated: its variables would be missing or another's.
    for (const QString &section : {QStringLiteral("declare_section"), QStringLiteral("declaration_section")}) {
        const QVector<QDomElement> declarations = children(child(st, section), QStringLiteral("statement"));
        if (declarations.isEmpty())
            continue;
        QStringList names;
        for (const QDomElement &d : declarations) {
            const QDomElement decl = elements(d).value(0);
            for (const QString &n : {QStringLiteral("variable_name/full_name"), QStringLiteral("constant_name/full_name"),
                                     QStringLiteral("cursor_name/full_name")})
                if (!path(decl, n).isNull())
                    names << text(path(decl, n));
        }
        MarkUntranslated(QStringLiteral("block_declarations"), QStringLiteral("DECLARE ") + names.join(QStringLiteral(", ")));
    }
    MarkHandlerAfterChanges(child(st, QStringLiteral("body_statement_list")), child(st, QStringLiteral("exception_clause")));
    addBoth(QStringLiteral("BEGIN "), QStringLiteral("BEGIN "));
    ParcurgeStatements(child(st, QStringLiteral("body_statement_list")));
    WriteExceptionHandlers(child(st, QStringLiteral("exception_clause")));
    addBoth(QStringLiteral("END; "), QStringLiteral("END; "));
}

bool TOracleToPostGre::ChangesBeforeAFailure(const QDomElement &body)
{
    // The statements in the order they run, nested ones included.
    QVector<QDomElement> statements;
    QVector<QDomElement> pending{body};
    while (!pending.isEmpty()) {
        const QDomElement e = pending.takeLast();
        if (e.tagName() == QLatin1String("statement") && e != body)
            statements << e;
        QVector<QDomElement> inner = elements(e);
        std::reverse(inner.begin(), inner.end());
        pending << inner;
    }
    const auto namesPackageVariable = [&](const QDomElement &e) {
        QString type, package;
        return !inGetInfoVarGlobale && FindPackageVariable(text(path(e, QStringLiteral("column_referenced_expr/objectName/full_name"))), type, package);
    };
    // The bodies the tree holds of the routines a call may name (overloads included).
    const auto bodiesInTree = [&](const QString &called) {
        QVector<QDomElement> bodies;
        const QString u = tr_text::trim(called).toUpper();
        const QDomElement root = FXmlDoc.Document.documentElement();
        for (const QString &tag : {QStringLiteral("function_specification_statement"), QStringLiteral("procedure_specification_statement")}) {
            const QDomNodeList found = root.elementsByTagName(tag);
            for (int i = 0; i < found.size(); ++i) {
                const QDomElement r = found.at(i).toElement();
                QString n = text(path(r, tag.startsWith(QLatin1String("function")) ? QStringLiteral("function_name/full_name")
                                                                                      : QStringLiteral("procedure_name/full_name")));
                n = tr_text::trim(n.remove(QLatin1Char('"'))).toUpper();
                if (!n.isEmpty() && (u == n || (!FPackageName.isEmpty() && u == FPackageName.toUpper() + QLatin1Char('.') + n)))
                    bodies << r;
            }
        }
        return bodies;
    };
    QSet<QString> judged; // routines whose bodies are being read, so that a call of itself ends
    std::function<bool(const QDomElement &)> changes = [&](const QDomElement &s) {
        static const QStringList dml = {QStringLiteral("sstinsert"), QStringLiteral("sstupdate"), QStringLiteral("sstdelete"),
                                        QStringLiteral("sstmerge"), QStringLiteral("sstplsql_execimmestmt")};
        const QString type = attr(s, QStringLiteral("type"));
        if (dml.contains(type))
            return true;
        if (type == QLatin1String("sst_assignstmt"))
            return namesPackageVariable(path(s, QStringLiteral("assignment_statement/left")));
        if (type == QLatin1String("sstselect")) {
            const QDomNodeList targets = s.elementsByTagName(QStringLiteral("into_list"));
            for (int i = 0; i < targets.size(); ++i)
                for (const QDomElement &t : elements(targets.at(i).toElement()))
                    if (namesPackageVariable(t))
                        return true;
            return false;
        }
        if (type == QLatin1String("sstplsql_procbasicstmt")) {
            // A routine of the source may change data or package variables: one whose body the tree
            // holds is judged by it, any other is taken to; the built-ins called so (output, raising
            // an error) do not.
            const QDomElement e = path(s, QStringLiteral("plsql_basic_statement/expression"));
            QString called = text(path(e, QStringLiteral("functionCall_expr/functionCall/functionName/full_name")));
            if (called.isEmpty())
                called = text(path(e, QStringLiteral("column_referenced_expr/objectName/full_name")));
            const QString u = tr_text::trim(called).toUpper();
            if (u.isEmpty() || u == QLatin1String("NULL") || u == QLatin1String("RAISE_APPLICATION_ERROR") || u.startsWith(QLatin1String("DBMS_OUTPUT.")))
                return false;
            const QVector<QDomElement> bodies = bodiesInTree(called);
            if (bodies.isEmpty())
                return true;
            if (judged.contains(u))
                return false;
            judged.insert(u);
            for (const QDomElement &r : bodies) {
                const QDomNodeList inner = r.elementsByTagName(QStringLiteral("statement"));
                for (int i = 0; i < inner.size(); ++i)
                    if (changes(inner.at(i).toElement()))
                        return true;
            }
            return false;
        }
        return false;
    };
    for (int i = 0; i < statements.size(); ++i) {
        if (!changes(statements[i]))
            continue;
        // A routine called may change data and then fail itself: Oracle keeps what it changed.
        if (attr(statements[i], QStringLiteral("type")) == QLatin1String("sstplsql_procbasicstmt"))
            return true;
        // A later statement that is not part of the change, or another turn of a loop around it.
        for (int j = i + 1; j < statements.size(); ++j) {
            bool inside = false;
            for (QDomNode p = statements[j].parentNode(); !p.isNull(); p = p.parentNode())
                if (p == statements[i]) {
                    inside = true;
                    break;
                }
            if (!inside)
                return true;
        }
        for (QDomNode p = statements[i].parentNode(); !p.isNull() && p != body; p = p.parentNode())
            if (p.isElement() && attr(p.toElement(), QStringLiteral("type")) == QLatin1String("sst_loopstmt"))
                return true;
    }
    return false;
}

void TOracleToPostGre::MarkHandlerAfterChanges(const QDomElement &body, const QDomElement &exceptionClause)
{
    // PostgreSQL undoes the whole block when its handler catches an error, set_config included;
    // Oracle undoes the failing statement only and keeps what the block changed before it.
    const QVector<QDomElement> handlers = children(exceptionClause, QStringLiteral("exception_handler"));
    if (handlers.isEmpty() || !ChangesBeforeAFailure(body))
        return;
    QStringList names;
    for (const QDomElement &h : handlers)
        for (const QDomElement &o : children(child(h, QStringLiteral("exception_name_list")), QStringLiteral("objectName")))
            names << text(child(o, QStringLiteral("full_name")));
    MarkUntranslated(QStringLiteral("handler_after_changes"), QStringLiteral("EXCEPTION WHEN ") + names.join(QStringLiteral(" OR ")));
}

void TOracleToPostGre::WriteExceptionHandlers(const QDomElement &exceptionClause)
{
    // Every handler and every name of a handler.
    bool first = true;
    for (const QDomElement &h : children(exceptionClause, QStringLiteral("exception_handler"))) {
        QStringList names, pgNames;
        for (const QDomElement &o : children(child(h, QStringLiteral("exception_name_list")), QStringLiteral("objectName"))) {
            names << text(child(o, QStringLiteral("full_name")));
            pgNames << MapExceptionName(names.last(), false);
        }
        const QString head = first ? QStringLiteral("EXCEPTION WHEN ") : QStringLiteral("WHEN ");
        addBoth(head + names.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN"), head + pgNames.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN"));
        first = false;
        ParcurgeStatements(child(h, QStringLiteral("statement_list")));
    }
}

TStringResult TOracleToPostGre::GetInfoDinBoundClause(const QDomElement &aNode)
{
    TStringResult r = TranslateExpression(child(aNode, QStringLiteral("lower_bound")));
    const TStringResult upper = TranslateExpression(child(aNode, QStringLiteral("upper_bound")));
    r.Ora += QStringLiteral("..") + upper.Ora;
    r.PG += QStringLiteral("..") + upper.PG;
    return r;
}

void TOracleToPostGre::PerformForAllStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("forall_statement"));
    if (st.isNull())
        return;
    const QString index = text(path(st, QStringLiteral("index_name/full_name")));
    const TStringResult bounds = GetInfoDinBoundClause(child(st, QStringLiteral("bounds_clause")));
    addBoth(QStringLiteral("FORALL ") + index + QStringLiteral(" IN ") + bounds.Ora, QStringLiteral("FORALL ") + index + QStringLiteral(" IN ") + bounds.PG);
    const QDomElement inner = child(st, QStringLiteral("statement"));
    if (inner.isNull())
        addBoth(QStringLiteral(";"), QStringLiteral(";"));
    else
        PerformStmt(inner, false);
}

void TOracleToPostGre::PerformCursorDeclaration(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("cursor_declaration_statement"));
    if (st.isNull())
        return;
    // A cursor's parameters, dropped, would leave its query reading other names of the routine.
    MarkUnreadParts(st, {QStringLiteral("cursor_name"), QStringLiteral("select_statement")}, QStringLiteral("statement_clause"));
    const QString name = text(path(st, QStringLiteral("cursor_name/full_name")));
    addBoth(QStringLiteral(" cursor ") + name + QStringLiteral(" is "), name + QStringLiteral(" CURSOR FOR "));
    const QDomElement select = child(st, QStringLiteral("select_statement"));
    if (!select.isNull()) {
        m_cursorTextColumns = CursorColumnsFetchedAsText(aNode, name);
        const TStringResult q = AnalizaSelect(select);
        m_cursorTextColumns.clear();
        addBoth(q.Ora + QLatin1Char(';'), q.PG + QLatin1Char(';'));
    }
}

QVector<bool> TOracleToPostGre::CursorColumnsFetchedAsText(const QDomElement &declaration, const QString &cursor)
{
    // FETCH gives a text variable PostgreSQL's text of a number or a DATE (5.00, the time): the query
    // writes Oracle's text for a column that every FETCH of the cursor puts into a text variable.
    const QDomElement query = path(child(declaration, QStringLiteral("cursor_declaration_statement")),
                                   QStringLiteral("select_statement/query_expression/query_specification"));
    if (query.isNull())
        return {}; // a set operation's columns stay of one type on both sides
    QDomElement routine = declaration;
    while (!routine.isNull() && routine.tagName() != QLatin1String("function_specification_statement")
           && routine.tagName() != QLatin1String("procedure_specification_statement"))
        routine = routine.parentNode().toElement();
    if (routine.isNull())
        return {};
    // The routine's own declarations, those after the cursor's included.
    QHash<QString, QString> declared = m_routineTypes;
    for (const QDomElement &d : children(child(routine, QStringLiteral("declaration_section")), QStringLiteral("statement"))) {
        const QDomElement v = child(d, QStringLiteral("variable_declaration_statement"));
        const QString n = tr_text::trim(text(path(v, QStringLiteral("variable_name/full_name")))).toUpper();
        if (!n.isEmpty() && !declared.contains(n))
            declared.insert(n, text(path(v, QStringLiteral("datatype/value"))));
    }
    QVector<int> asText, asOther;
    const QDomNodeList fetches = routine.elementsByTagName(QStringLiteral("fetch_statement"));
    for (int i = 0; i < fetches.size(); ++i) {
        const QDomElement f = fetches.at(i).toElement();
        if (tr_text::trim(text(path(f, QStringLiteral("cursor_name/full_name")))).compare(cursor.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        const QVector<QDomElement> targets = children(child(f, QStringLiteral("into_list")), QStringLiteral("expression"));
        for (int c = 0; c < targets.size(); ++c) {
            const QString n = tr_text::trim(text(path(targets[c], QStringLiteral("column_referenced_expr/objectName/full_name")))).toUpper();
            const bool isText = declared.contains(n) ? KindOfType(declared.value(n)) == TValueKind::Text : KindOf(targets[c]) == TValueKind::Text;
            (isText ? asText : asOther) << c;
        }
    }
    QVector<bool> columns;
    bool mixed = false;
    for (int c : asText) {
        // A column fetched into a text here and a number or a DATE there keeps PostgreSQL's text.
        if (asOther.contains(c)) {
            if (!std::exchange(mixed, true))
                MarkUntranslated(QStringLiteral("into_text"), QStringLiteral("FETCH ") + cursor + QStringLiteral(" INTO"));
            continue;
        }
        if (columns.size() <= c)
            columns.resize(c + 1);
        columns[c] = true;
    }
    return columns;
}

void TOracleToPostGre::PerformOpenCursorDeclaration(const QDomElement &aNode)
{
    // The arguments of OPEN c(...) are not read: said, not dropped.
    MarkUnreadParts(child(aNode, QStringLiteral("open_statement")), {QStringLiteral("cursor_name")}, QStringLiteral("statement_clause"));
    const QDomElement name = path(aNode, QStringLiteral("open_statement/cursor_name/full_name"));
    if (!name.isNull())
        addBoth(QStringLiteral("OPEN ") + text(name) + QLatin1Char(';'), QStringLiteral("OPEN ") + text(name) + QLatin1Char(';'));
}

void TOracleToPostGre::PerformOpenForStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("open_for_statement"));
    if (st.isNull())
        return;
    const QString var = text(path(st, QStringLiteral("variable_name/full_name")));
    const QDomElement select = child(st, QStringLiteral("select_statement"));
    TStringResult q;
    if (!select.isNull())
        q = AnalizaSelect(select);
    else
        q.Ora = q.PG = text(child(st, QStringLiteral("dynamic_string")));
    addBoth(QStringLiteral("OPEN ") + var + QStringLiteral(" FOR "), QStringLiteral("OPEN ") + var + QStringLiteral(" FOR "));
    addBoth(q.Ora + QLatin1Char(';'), q.PG + QLatin1Char(';'));
}

void TOracleToPostGre::PerformFetchStmt(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("fetch_statement"));
    if (st.isNull())
        return;
    MarkUnreadParts(st, {QStringLiteral("cursor_name"), QStringLiteral("into_list")}, QStringLiteral("statement_clause"));
    const QString cursor = text(path(st, QStringLiteral("cursor_name/full_name")));
    // Every target of the INTO list, not only the first.
    const TStringResult targets = TranslateJoined(children(child(st, QStringLiteral("into_list")), QStringLiteral("expression")), QStringLiteral(", "));
    const QString head = QStringLiteral("FETCH ") + cursor + QStringLiteral(" INTO ");
    addBoth(head + targets.Ora + QLatin1Char(';'), head + targets.PG + QLatin1Char(';'));
}

void TOracleToPostGre::PerformCloseStmt(const QDomElement &aNode)
{
    const QString line = QStringLiteral("CLOSE ") + text(path(aNode, QStringLiteral("close_statement/cursor_name/full_name"))) + QLatin1Char(';');
    addBoth(line, line);
}
