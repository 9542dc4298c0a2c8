// Routines, declarations and control flow: the texts both sides get, on small hand-written trees.
#include "DataSet.h"
#include "OracleToPostGre.h"
#include "TranslatorFixtures.h"

#include <gtest/gtest.h>

namespace {
// Builds a name reference, with the tag choosing its role in the parent, such as left, right or
// input_expression. Both values go into one arg() call, so a percent sign inside a name is not
// taken for a place marker. The name is inserted as it stands, so it must not hold characters that
// XML reserves, such as < or &.
QString obj(const QString &n, const QString &tag = QStringLiteral("expression"))
{
    return QStringLiteral("<%1 expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
                          "<full_name>%2</full_name></objectName></column_referenced_expr></%1>")
        .arg(tag, n);
}
// The value is inserted raw: a string literal must bring its own SQL quotes, as in 'x', while a
// bare 5 reads as a number. The if cases also pass plain letters here to stand for whole
// conditions.
QString constant(const QString &v, const QString &tag = QStringLiteral("expression"))
{
    return QStringLiteral("<%1 expr_type=\"simple_constant_t\"><constant_expr><literal><value>%2</value></literal></constant_expr></%1>")
        .arg(tag, v);
}
// The type attribute names the statement kind and the body holds the element for that kind. An
// empty body gives a statement with no child, which the test over the list of kinds depends on.
QString stmt(const QString &type, const QString &body)
{
    return QStringLiteral("<statement type=\"%1\">%2</statement>").arg(type, body);
}
// An empty def leaves the default_value element out altogether instead of writing an empty one, so
// a parameter without a default is a different tree from one with a default. The mode is passed on
// as written, including the two-word IN OUT.
QString param(const QString &n, const QString &mode, const QString &type, const QString &def = {})
{
    return QStringLiteral("<parameter_declaration><name><full_name>%1</full_name></name><mode>%2</mode><datatype><value>%3</value>"
                          "</datatype>%4</parameter_declaration>")
        .arg(n, mode, type, def.isEmpty() ? QString() : constant(def, QStringLiteral("default_value")));
}
// The entries are joined with nothing between them, and their order in the list is the order
// expected in the translated header.
QString params(const QStringList &list)
{
    return QStringLiteral("<parameter_declaration_list>") + list.join(QString()) + QStringLiteral("</parameter_declaration_list>");
}
// The return type is fixed to NUMBER, which is why the expected headers of functions start with
// VXL_Result INOUT numeric. The parts land inside the specification after the return type, so
// callers pass parameters, declarations and body in that order.
QString function(const QString &name, const QString &parts)
{
    return stmt(QStringLiteral("sstplsql_createfunction"),
                QStringLiteral("<create_function_statement><function_specification_statement><function_name><full_name>%1</full_name>"
                               "</function_name><return_datatype><value>NUMBER</value></return_datatype>%2"
                               "</function_specification_statement></create_function_statement>")
                    .arg(name, parts));
}
// Differs from function() in having no return type and in its own element names. Without a return
// type the expected headers carry no VXL_Result.
QString procedure(const QString &name, const QString &parts)
{
    return stmt(QStringLiteral("sstplsql_createprocedure"),
                QStringLiteral("<create_procedure_statement><procedure_specification_statement><procedure_name><full_name>%1"
                               "</full_name></procedure_name>%2</procedure_specification_statement></create_procedure_statement>")
                    .arg(name, parts));
}
// With no statements the list element is still there but empty, so a routine built with body({})
// shows just the lines the translator adds by itself.
QString body(const QString &statements)
{
    return QStringLiteral("<body_statement_list>") + statements + QStringLiteral("</body_statement_list>");
}
// The word in k is filled into four places, so the same template gives
// variable_declaration_statement with variable_name, or constant_declaration_statement with
// constant_name. As in param(), an empty def means no default_value element.
QString var(const QString &name, const QString &type, const QString &def = {}, bool isConstant = false)
{
    const QString k = isConstant ? QStringLiteral("constant") : QStringLiteral("variable");
    return stmt(QStringLiteral("sstplsql_vardecl"),
                QStringLiteral("<%1_declaration_statement><%1_name><full_name>%2</full_name></%1_name><datatype><value>%3</value>"
                               "</datatype>%4</%1_declaration_statement>")
                    .arg(k, name, type, def.isEmpty() ? QString() : constant(def, QStringLiteral("default_value"))));
}
// The left side is wrapped here, but the right side must already come in its own right element, as
// in constant("5", "right"). That lets a caller assign a constant, a name or a whole function
// call.
QString assign(const QString &left, const QString &right)
{
    return stmt(QStringLiteral("sst_assignstmt"),
                QStringLiteral("<assignment_statement>%1%2</assignment_statement>").arg(obj(left, QStringLiteral("left")), right));
}
// The query selects the constant 1 and the loop body is empty, so the record name is the one thing
// that varies between two such loops.
QString cursorLoop(const QString &record)
{
    return stmt(QStringLiteral("sst_loopstmt"),
                QStringLiteral("<cursor_for_loop_statement><record><full_name>%1</full_name></record><select_statement>"
                               "<query_specification><select_list><result_column>%2</result_column></select_list>"
                               "</query_specification></select_statement><loop/></cursor_for_loop_statement>")
                    .arg(record, constant(QStringLiteral("1"))));
}
// An XML document needs a single root, so several statements placed side by side have to be
// wrapped before they are parsed.
QString tree(const QString &statements)
{
    return QStringLiteral("<parse_tree>") + statements + QStringLiteral("</parse_tree>");
}
// The caller owns the translator, so it can set a package first and read FOraOutput, ListaFunctii
// or Untranslated afterwards. The return value is the PostgreSQL side. Nothing is cleared here: a
// test that walks twice with one translator and wants the second result alone must empty FPGOutput
// in between.
QStringList walk(TOracleToPostGre &t, const QString &statements)
{
    t.FXmlDoc.Text = tree(statements);
    t.XmlToPostgres();
    return t.FPGOutput;
}
} // namespace

// Checks the bare type names, where NUMBER(10,2) loses its precision and becomes numeric. Declared
// variables do keep it, which the test on declarations covers. INTERVALS stays unchanged because
// the leading word has to match as a whole, not just by its first letters.
TEST(TranslatorRoutineTest, TypesMapByTheirLeadingWord)
{
    struct Case {
        const char *oracle, *pg;
        bool numeric, scale;
    } cases[] = {
        {"CHAR(1)", "CHAR(1)", false, false},
        {"VARCHAR2(30)", "varchar", false, false},
        {"clob", "varchar", false, false},
        {"NUMBER(10,2)", "numeric", true, true},
        {"NUMBER ( 10 , 2 )", "numeric", true, true},
        {"NUMBER(10)", "numeric", true, false},
        {"INTEGER", "NUMERIC", true, false},
        {"PLS_INTEGER", "NUMERIC", true, false},
        {"DATE", "timestamp(0)", false, false}, // Oracle's DATE keeps the time of day
        {"DOCUMENTE%ROWTYPE", "RECORD", false, false},
        {"SYS_REFCURSOR", "REFCURSOR", false, false},
        {"ROWID", "NUMERIC", false, false},
        {"DOCUMENTE.COD%TYPE", "DOCUMENTE.COD%TYPE", false, false},
        {"BLOB", "BLOB", false, false},
        // Oracle's other numbers are decimal (a float4 REAL would change amounts); integer subtypes as PLS_INTEGER
        {"REAL", "numeric", true, false},
        {"FLOAT(63)", "numeric", true, false},
        {"DOUBLE PRECISION", "numeric", true, false},
        {"DECIMAL(10,2)", "numeric", true, false},
        {"POSITIVE", "NUMERIC", true, false},
        {"SIMPLE_INTEGER", "NUMERIC", true, false},
        {"INT", "NUMERIC", true, false},
        {"BINARY_DOUBLE", "double precision", true, false},
        {"TIMESTAMP", "timestamp", false, false},
        {"TIMESTAMP(3)", "timestamp(3)", false, false},
        {"TIMESTAMP WITH LOCAL TIME ZONE", "timestamptz", false, false},
        {"timestamp(6) with time zone", "timestamptz(6)", false, false},
        {"INTERVAL DAY(2) TO SECOND(6)", "interval day to second", false, false},
        {"INTERVAL YEAR TO MONTH", "interval year to month", false, false},
        {"INTERVALS", "INTERVALS", false, false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so IsNumericType has to write its output
        // argument in both directions. If it left the argument untouched, the comparison below
        // would fail.
        bool scale = !c.scale;
        EXPECT_EQ(TOracleToPostGre::MapOracleType(QString::fromLatin1(c.oracle)), QString::fromLatin1(c.pg)) << c.oracle;
        EXPECT_EQ(TOracleToPostGre::IsNumericType(QString::fromLatin1(c.oracle), scale), c.numeric) << c.oracle;
        EXPECT_EQ(scale, c.scale) << c.oracle;
    }
}

// A PostgreSQL function with one output parameter returns a bare value, and with two or more it
// returns a row. The expected headers pad a lone output with FakeParam: procedure P(R OUT) gets R
// and FakeParam, while P(A IN, R IN OUT) already has two and gets none. With no output at all, the
// procedure keeps IN and returns void.
TEST(TranslatorRoutineTest, ParameterListsFollowTheRoutineKindAndItsModes)
{
    struct Case {
        QString statement;
        // A function's name and parameters form one entry joined by a carriage return, while a
        // procedure gives two separate entries. The expected lists therefore differ in length.
        QStringList header; // the entries between the two empty lines and $BODY$
        QStringList start = {}; // the body's lines: a pure OUT parameter starts empty, and a function's end fails, as in Oracle
    } cases[] = {
        {function(QStringLiteral("F"), body({})), {"CREATE OR REPLACE FUNCTION F\r(VXL_Result INOUT numeric, FakeParam INOUT numeric) AS"}, {"RAISE EXCEPTION 'ORA-06503: PL/SQL: Function returned without value';"}},
        {function(QStringLiteral("F"), params({param("A", "IN", "NUMBER"), param("B", "IN", "VARCHAR2(10)")}) + body({})),
         {"CREATE OR REPLACE FUNCTION F\r(VXL_Result INOUT numeric,A INOUT numeric,B INOUT varchar) AS"}, {"RAISE EXCEPTION 'ORA-06503: PL/SQL: Function returned without value';"}},
        // a default only on the trailing run: PostgreSQL refuses a parameter without one after one with one
        {function(QStringLiteral("F"), params({param("A", "IN", "NUMBER", "1"), param("B", "IN", "NUMBER"), param("C", "IN", "NUMBER", "3")}) + body({})),
         {"CREATE OR REPLACE FUNCTION F\r(VXL_Result INOUT numeric,A INOUT numeric,B INOUT numeric,C INOUT numeric default 3) AS"}, {"RAISE EXCEPTION 'ORA-06503: PL/SQL: Function returned without value';"}},
        {procedure(QStringLiteral("P"), params({param("R", "OUT", "NUMBER")}) + body({})),
         {"CREATE OR REPLACE FUNCTION P", "(R INOUT numeric, FakeParam INOUT numeric) AS"}, {"R := NULL;"}},
        {procedure(QStringLiteral("P"), params({param("A", "IN", "NUMBER"), param("R", "IN OUT", "DATE")}) + body({})),
         {"CREATE OR REPLACE FUNCTION P", "(A INOUT numeric,R INOUT timestamp(0)) AS"}},
        {procedure(QStringLiteral("P"), params({param("A", "IN", "NUMBER")}) + body({})),
         {"CREATE OR REPLACE FUNCTION P", "(A IN numeric) RETURNS void AS"}},
        {procedure(QStringLiteral("\"P\""), body({})), {"CREATE OR REPLACE FUNCTION P", "() RETURNS void AS"}},
    };
    for (const Case &c : cases) {
        TOracleToPostGre t;
        const QStringList pg = walk(t, c.statement);
        // Index 2 skips the two empty lines, and the first $BODY$ closes the header, so the slice
        // between them adapts to one or two header entries.
        const int start = 2, end = pg.indexOf(QStringLiteral("$BODY$"));
        // If $BODY$ is absent, indexOf gives -1. Stopping here keeps the slices below from being
        // taken with a negative position or length.
        ASSERT_GT(end, start) << c.statement.toStdString();
        EXPECT_EQ(pg.mid(start, end - start), c.header) << c.statement.toStdString();
        // Compares everything from the opening $BODY$ to the end of the output, including the two
        // closing empty strings, so an extra line anywhere in the body or after it fails the case.
        EXPECT_EQ(pg.mid(end), QStringList({"$BODY$", "begin"}) + c.start + QStringList({"end;", "$BODY$", "LANGUAGE plpgsql VOLATILE", "COST 100;", "", ""}));
        // No package is set on this translator, so the routine must not be listed. The next test
        // sets one and expects the prefixed name in the same list.
        EXPECT_TRUE(t.ListaFunctii.isEmpty());
    }
}

// PL/SQL declares the record of a cursor loop implicitly, but PL/pgSQL needs it in the DECLARE
// section. The two loops spell the name r and R, which is one name in both languages, so a single
// upper-case declaration is expected.
TEST(TranslatorRoutineTest, LoopRecordsAndPackageNamesAreDeclaredOnce)
{
    TOracleToPostGre t;
    TranslatorTestAccess::setPackage(t, QStringLiteral("PKG_A"));
    const QStringList pg = walk(t, function(QStringLiteral("F"), body(cursorLoop("r") + cursorLoop("R"))));
    // The first two entries are the empty lines. The next four must show the package prefix in the
    // header and a DECLARE section that exists just because of the loops, since the routine
    // declares nothing itself.
    EXPECT_EQ(pg.mid(2, 4), (QStringList{"CREATE OR REPLACE FUNCTION PKG_A_F\r(VXL_Result INOUT numeric, FakeParam INOUT numeric) AS",
                                         "$BODY$", "DECLARE", "R RECORD;"}));
    EXPECT_EQ(pg.count(QStringLiteral("R RECORD;")), 1);
    EXPECT_EQ(t.ListaFunctii, QStringList{"PKG_A_F"});
    // The collected loop records must be gone once the routine is finished, or they would be
    // declared again in the next routine.
    EXPECT_TRUE(t.CursoareLoop().isEmpty());
}

// The same two declarations are walked twice in one tree, first at top level and then in the
// function's declaration section, so a difference between the two comes from their place alone.
TEST(TranslatorRoutineTest, DeclarationsGoToThePostgreSqlSideOnlyInsideARoutine)
{
    TOracleToPostGre t;
    const QString decls = var("V", "NUMBER(10,2)", "0") + var("C", "VARCHAR2(5)", "'x'", true);
    walk(t, decls + function(QStringLiteral("F"), QStringLiteral("<declaration_section>") + decls + QStringLiteral("</declaration_section>") + body({})));
    // The Oracle side does write the top-level pair, and being first in the tree they are its
    // first two entries.
    EXPECT_EQ(t.FOraOutput.mid(0, 2), (QStringList{"V NUMBER(10,2) := 0;", "C CONSTANT VARCHAR2(5) := 'x';"}));
    const int declare = t.FPGOutput.indexOf(QStringLiteral("DECLARE"));
    // Two empty lines, the header and $BODY$ take indexes 0 to 3. DECLARE at 4 therefore also
    // proves that the top-level declarations left nothing on the PostgreSQL side.
    ASSERT_EQ(declare, 4);
    // outside the routine nothing; inside it the constant too, or its uses fail
    EXPECT_EQ(t.FPGOutput.mid(declare + 1, 3), (QStringList{"V numeric(10,2) := 0;", "C CONSTANT varchar(5) := 'x';", "begin"}));
}

// PL/pgSQL has no package variables, so their values live in session settings named after package
// and variable. The test first records the variable, then walks one function that uses it and
// another whose parameter has the same name.
TEST(TranslatorRoutineTest, PackageVariablesAreSettingsUnlessALocalHidesThem)
{
    TOracleToPostGre t;
    TranslatorTestAccess::setPackage(t, QStringLiteral("PKG_A"));
    // The analysis mode is on just while the package's own declaration is walked, which is how
    // V_NR gets into VarGlobale. It has to be off again before the routines are translated.
    TranslatorTestAccess::setPackageAnalysis(t, true);
    walk(t, var("V_NR", "NUMBER", "0"));
    TranslatorTestAccess::setPackageAnalysis(t, false);
    ASSERT_EQ(t.VarGlobale()->RecordCount(), 1);
    // Drops what the first walk may have written, so the checks below look at the routines alone.
    t.FPGOutput.clear();
    // F writes the variable once by its short name and once as PKG_A.V_NR, and both must reach the
    // same setting. The second assignment also reads the variable, so reading and writing are
    // tested in one line.
    const QStringList pg = walk(t, function(QStringLiteral("F"), body(assign("V_NR", constant("5", "right")) + assign("PKG_A.V_NR", obj("V_NR", "right"))))
                                       + function(QStringLiteral("G"), params({param("V_NR", "IN", "NUMBER")}) + body(assign("V_NR", constant("7", "right")))));
    // set_config takes text, hence the cast of the value. Its last argument, false, keeps the
    // setting for the session; with true it would end with the transaction, unlike a package
    // variable.
    EXPECT_TRUE(pg.contains(QStringLiteral("perform set_config('PKG_A.V_NR',(5)::varchar,false);")));
    // a read falls back to the default when the session never set it; '' (set to NULL) reads NULL
    EXPECT_TRUE(pg.contains(QStringLiteral(
        "perform set_config('PKG_A.V_NR',(nullif(coalesce(current_setting('PKG_A.V_NR', true), (0)::varchar), '')::numeric)::varchar,false);")))
        << pg.join('\n').toStdString();
    // the parameter of G shares the name: PL/SQL takes the parameter
    EXPECT_TRUE(pg.contains(QStringLiteral("V_NR := 7;")));
}

// Statements stand at top level without a routine, so the expected lists hold no header or $BODY$.
// RETURN X splits in two on the PostgreSQL side because a function with output parameters cannot
// return an expression. INTO STRICT makes EXECUTE raise an error on no row or several rows, as
// Oracle does, where a plain INTO would quietly take NULL or the first row.
TEST(TranslatorRoutineTest, ControlFlowEdgeCases)
{
    struct Case {
        QString statements;
        // Both lists are the complete output of a side, compared entry by entry. Trailing and
        // doubled spaces, as in "THEN  ", are part of the expected text.
        QStringList ora, pg;
    } cases[] = {
        // RETURN without a value is kept: dropping it ran what follows
        {stmt("sst_returnstmt", "<return_statement/>"), {"RETURN;"}, {"RETURN;"}},
        {stmt("sst_returnstmt", "<return_statement>" + obj("X") + "</return_statement>"), {"RETURN X;"}, {"VXL_Result :=  X;", "RETURN;"}},
        {stmt("sstl_raisestmt", "<raise_statement><exception_name>E_MEA</exception_name></raise_statement>"), {"raise;"}, {"raise;"}},
        {stmt("sstplsql_execimmestmt", "<execute_immediate_statement><dynamic_string>" + obj("S") + "</dynamic_string><into_list><expression_list>"
                                           + obj("A") + obj("B") + "</expression_list></into_list></execute_immediate_statement>"),
         {"EXECUTE IMMEDIATE S INTO A, B;"},
         {"EXECUTE S INTO STRICT A, B;"}},
        {stmt("sst_openforstmt", "<open_for_statement><variable_name><full_name>C</full_name></variable_name><dynamic_string>'SELECT 1'"
                                 "</dynamic_string></open_for_statement>"),
         {"OPEN C FOR ", "'SELECT 1';"},
         {"OPEN C FOR ", "'SELECT 1';"}},
        {stmt("sst_fetchstmt", "<fetch_statement><cursor_name><full_name>C</full_name></cursor_name><into_list>" + obj("A") + obj("B")
                                   + "</into_list></fetch_statement>"),
         {"FETCH C INTO A, B;"},
         {"FETCH C INTO A, B;"}},
        // every handler, every name of a handler
        {stmt("sst_block_with_label",
              "<plsql_block_statement><body_statement_list/><exception_clause><exception_handler><exception_name_list>"
              "<objectName><full_name>NO_DATA_FOUND</full_name></objectName><objectName><full_name>TOO_MANY_ROWS</full_name></objectName>"
              "</exception_name_list><statement_list>" + stmt("sstl_raisestmt", {}) + "</statement_list></exception_handler><exception_handler>"
              "<exception_name_list><objectName><full_name>OTHERS</full_name></objectName></exception_name_list><statement_list/>"
              "</exception_handler></exception_clause></plsql_block_statement>"),
         {"BEGIN ", "EXCEPTION WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN", "raise;", "WHEN OTHERS THEN", "END; "},
         {"BEGIN ", "EXCEPTION WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN", "raise;", "WHEN OTHERS THEN", "END; "}},
        {stmt("sst_ifstmt", "<if_statement>" + constant("A", "condition") + "<then_statement_list/><elsif_clause_list><elsif_clause>"
                                + constant("B", "condition") + "<statement_list/></elsif_clause><elsif_clause>" + constant("C", "condition")
                                + "<statement_list/></elsif_clause></elsif_clause_list></if_statement>"),
         {"IF A", "THEN  ", "ELSIF  ", "B", "THEN ", "ELSIF  ", "C", "THEN ", "END IF;"},
         {"IF A", "THEN  ", "ELSIF  ", "B", "THEN ", "ELSIF  ", "C", "THEN ", "END IF;"}},
        // a simple CASE keeps its selector: each WHEN is a value, not a condition
        {stmt("sst_casestmt", "<case_expr>" + obj("X", "input_expression") + "<when_then_clause>" + constant("1", "search_expression")
                                  + "<else_statement_list/></when_then_clause></case_expr>"),
         {"CASE X", "WHEN ", "1", "THEN ", "END CASE; "},
         {"CASE X", "WHEN ", "1", "THEN ", "END CASE; "}},
        // a loop of a form not translated shows up instead of vanishing with its statements
        {stmt("sst_loopstmt", "<for_loop_statement><loop>" + stmt("sst_exitstmt", "<exit_statement/>") + "</loop></for_loop_statement>"),
         {"--<sst_loopstmt>"},
         {"--<sst_loopstmt>"}},
    };
    for (const Case &c : cases) {
        TOracleToPostGre t;
        walk(t, c.statements);
        EXPECT_EQ(t.FOraOutput, c.ora) << c.statements.toStdString();
        EXPECT_EQ(t.FPGOutput, c.pg) << c.statements.toStdString();
    }
}

// A statement of a kind or form that is not handled leaves a line starting with --< and its type,
// as the untranslated loop in the test above shows. The statements here have no content, so this
// tests that each listed kind finds its handler and copes with missing children, not the text it
// writes.
TEST(TranslatorRoutineTest, EveryDispatchedKindIsTranslated)
{
    const QStringList kinds = {"sstplsql_forallstmt", "sst_closestmt", "sst_exitstmt", "sstmerge", "sst_block_with_label",
                               "sst_openforstmt", "sstplsql_execimmestmt", "sst_returnstmt", "sst_ifstmt", "sst_loopstmt",
                               "sst_assignstmt", "sstplsql_createpackage", "sstplsql_vardecl", "sstplsql_tabletypedef",
                               "sstplsql_createfunction", "sstplsql_createprocedure", "sstcreateview", "sstplsql_procbasicstmt",
                               "sstselect", "sstinsert", "sstupdate", "sstdelete", "sst_fetchstmt", "sst_cursordecl",
                               "sst_openstmt", "sst_casestmt", "sstl_raisestmt"};
    // Pins the length of the list, so a kind lost in an edit is noticed instead of silently going
    // untested. Adding a kind means raising this number too.
    ASSERT_EQ(kinds.size(), 27);
    QString statements;
    for (const QString &k : kinds)
        statements += stmt(k, {});
    TOracleToPostGre t;
    for (const QString &line : walk(t, statements))
        EXPECT_FALSE(line.startsWith(QLatin1String("--<"))) << line.toStdString();
}

// The getter's result is text although the variable taking it is declared INTEGER, so the declared
// type has to give way. The declaration stands before the body, yet its type depends on an
// assignment inside that body.
TEST(TranslatorRoutineTest, AVariableTakingTheConstantGetterBecomesText)
{
    TOracleToPostGre t;
    // The same schema name is given to the registered getter below, and the package and function
    // names match the qualified name in the call.
    t.SkemaOraMartor = "MARTOR";
    TFunctieVXL getter;
    getter.NumeSkema = "MARTOR";
    getter.NumePacket = "PKG_CATEGCONST";
    getter.NumeFunctie = getter.NumeOriginal = "GETVALCONSTANTA";
    getter.OraParams = 1;
    getter.PGParams = 3;
    getter.TipObiect = "FUNCTION";
    t.AddFunctie(getter);
    const QString call = QStringLiteral("<right expr_type=\"function_t\"><functionCall_expr><functionCall type=\"unknown_t\"><functionName>"
                                        "<full_name>PKG_CATEGCONST.GETVALCONSTANTA</full_name></functionName><generic_function><functionArgs>%1"
                                        "</functionArgs></generic_function></functionCall></functionCall_expr></right>")
                             .arg(constant("'TVA'"));
    // V_D has the same declared type but never takes the getter, so it serves as the control: the
    // change to text must touch V_C alone.
    const QStringList pg = walk(t, function(QStringLiteral("F"), QStringLiteral("<declaration_section>") + var("V_C", "INTEGER") + var("V_D", "INTEGER")
                                                                     + QStringLiteral("</declaration_section>")
                                                                     + body(stmt("sst_assignstmt", "<assignment_statement>" + obj("V_C", "left") + call
                                                                                                       + "</assignment_statement>"))));
    EXPECT_TRUE(pg.contains("V_C character varying;")) << pg.join('\n').toStdString();
    // an integer rounds what it is given, as in Oracle
    EXPECT_TRUE(pg.contains("V_D NUMERIC(38);"));
}

TEST(TranslatorRoutineTest, NextDayOfADayNotNamedByALiteralIsSaidEvenInARoutine)
{
    // Inside a routine the support function can go with it, but a day held by a variable (or a word
    // that names no day) is read in the session's date language, which only the server knows.
    auto nextDay = [](const QString &day) {
        return "<expression expr_type=\"function_t\"><functionCall_expr><functionCall type=\"unknown_t\"><functionName><full_name>NEXT_DAY"
               "</full_name></functionName><generic_function><functionArgs>"
            + obj("SYSDATE") + day + "</functionArgs></generic_function></functionCall></functionCall_expr></expression>";
    };
    // Days are numbered with Monday as 1: Marți gives 2, THURSDAY 4 and the short form sâm 6.
    // Romanian and English names are both accepted, in either letter case. The accented letters
    // need this source to be saved as UTF-8, which is how QString reads a plain char literal.
    struct Case {
        QString day;
        bool marked;
        QString call; // the PostgreSQL text when written
    } cases[] = {
        {constant("'Marți'"), false, "vxl_next_day((date_trunc('second', clock_timestamp()::timestamp))::timestamp, 2)"},
        {constant("'THURSDAY'"), false, "vxl_next_day((date_trunc('second', clock_timestamp()::timestamp))::timestamp, 4)"},
        {constant("'sâm'"), false, "vxl_next_day((date_trunc('second', clock_timestamp()::timestamp))::timestamp, 6)"},
        {obj("P_ZI"), true, {}},
        {constant("'MAINE'"), true, {}},
    };
    for (const Case &c : cases) {
        // A fresh translator for each case keeps Untranslated from carrying entries over from the
        // case before.
        TOracleToPostGre t;
        const QString routine = function("F", params({param("P_ZI", "IN", "VARCHAR2")})
                                                  + body(stmt("sst_returnstmt", "<return_statement>" + nextDay(c.day) + "</return_statement>")));
        const QString pg = walk(t, routine).join('\n');
        QStringList kinds;
        for (const TUntranslatedConstruct &u : t.Untranslated)
            kinds << u.kind;
        // Comparing whole lists demands exactly one entry for a marked day and none for a
        // recognised one, so a double report would fail as well.
        EXPECT_EQ(kinds, c.marked ? QStringList{"date_function"} : QStringList()) << c.day.toStdString();
        // The marker must also be in the text itself, so that someone reading just the generated
        // routine sees the gap, and it must be absent when the day was understood.
        EXPECT_EQ(pg.contains("--<date_function>"), c.marked) << pg.toStdString();
        // Marked cases leave call empty, so there is no text to look for. The two spaces after :=
        // are the same as in the RETURN X case above.
        if (!c.marked) {
            EXPECT_TRUE(pg.contains("VXL_Result :=  " + c.call + ";")) << pg.toStdString();
        }
    }
}
