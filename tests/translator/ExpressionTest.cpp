// Expressions and calls as tables of small inline trees.
#include "OracleToPostGre.h"
#include "ProgramFolder.h"
#include "TranslatorFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// An expression: its kind and what goes inside its node.
struct X {
    QString type, inner;
};

QString esc(QString s)
{
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}
QString at(const QString &tag, const X &x)
{
    return QStringLiteral("<%1 expr_type=\"%2\">%3</%1>").arg(tag, x.type, x.inner);
}
X objectName(const QString &name, const QString &objectType, const QString &part = QString())
{
    const QString p = part.isEmpty() ? QString() : QStringLiteral("<part_name>%1</part_name>").arg(esc(part));
    return {"simple_object_name_t", QStringLiteral("<column_referenced_expr><objectName object_type=\"%1\"><full_name>%2</full_name>%3</objectName></column_referenced_expr>")
                                        .arg(objectType, esc(name), p)};
}
X col(const QString &name, const QString &part = QString())
{
    return objectName(name, "column", part);
}
X var(const QString &name)
{
    return objectName(name, "unknown");
}
X lit(const QString &value)
{
    return {"simple_constant_t", QStringLiteral("<constant_expr><literal><value>%1</value></literal></constant_expr>").arg(esc(value))};
}
X bin(const QString &type, const QString &op, const X &a, const X &b)
{
    return {type, QStringLiteral("<binary_expr operator=\"%1\">%2%3</binary_expr>").arg(esc(op), at("first_expr", a), at("second_expr", b))};
}
X cat(const X &a, const X &b)
{
    return bin("concatenate_t", "||", a, b);
}
X cmp(const QString &op, const X &a, const X &b)
{
    return {"simple_comparison_t", QStringLiteral("<comparison_expr type=\"%1\">%2%3</comparison_expr>").arg(esc(op), at("first_expr", a), at("second_expr", b))};
}
X call(const QString &name, const QVector<X> &args, bool withArgs = true, const QString &extra = QString())
{
    QString a;
    if (withArgs) {
        a = "<generic_function><functionArgs>";
        for (const X &x : args)
            a += at("expression", x);
        a += "</functionArgs></generic_function>";
    }
    return {"function_t", QStringLiteral("<functionCall_expr><functionCall type=\"unknown_t\"><functionName><full_name>%1</full_name></functionName>%2%3</functionCall></functionCall_expr>")
                              .arg(esc(name), a, extra)};
}
X unary(const QString &type, const X &a)
{
    return {type, "<unary_expr>" + at("first_expr", a) + "</unary_expr>"};
}
X paren(const X &a)
{
    return {"parenthesis_t", "<parenthesis_expr>" + at("first_expr", a) + "</parenthesis_expr>"};
}
X between(const X &a, const X &b, const X &c)
{
    return {"between_t", "<between_expr>" + at("first_expr", a) + at("second_expr", b) + at("third_expr", c) + "</between_expr>"};
}
X inList(const X &a, const QVector<X> &items, bool negated)
{
    QString list = "<list_expr><expression_list>";
    for (const X &x : items)
        list += at("expression", x);
    list += "</expression_list></list_expr>";
    return {"in_t", QStringLiteral("<in_expr not=\"%1\">").arg(negated ? "TRUE" : "FALSE") + at("first_expr", a)
                        + at("second_expr", X{"list_t", list}) + "</in_expr>"};
}
X isNull(const X &a, bool negated)
{
    return {"null_t", QStringLiteral("<null_expr not=\"%1\">").arg(negated ? "TRUE" : "FALSE") + at("first_expr", a) + "</null_expr>"};
}
X caseWhen(const X &when, const X &then, const X &otherwise)
{
    return {"case_t", "<case_expr><when_then_clause>" + at("search_expression", when) + at("result_expression", then)
                          + "</when_then_clause>" + at("else_expression", otherwise) + "</case_expr>"};
}

// A SELECT of one expression from DUAL-less T, optionally with a WHERE condition and a GROUP BY.
// Oracle's text of a number v (the server test runs it): significant digits, scientific past 40 characters.
QString oracleNumber(const QString &v)
{
    const QString n = "(to_jsonb(" + v + "))::numeric";
    return "CASE WHEN length(regexp_replace(trim_scale(" + n + ")::text, '^(-?)0\\.', '\\1.')) <= 40 "
           "THEN regexp_replace(trim_scale(" + n + ")::text, '^(-?)0\\.', '\\1.') "
           "ELSE upper(ltrim(CASE WHEN abs(to_char(" + n + ", '9.0000000000000000000000000000000000000EEEE')::numeric) >= 1e100 "
           "OR abs(to_char(" + n + ", '9.0000000000000000000000000000000000000EEEE')::numeric) < 1e-99 "
           "THEN to_char(to_char(" + n + ", '9.000000000000000000000000000000000000EEEE')::numeric, '9.000000000000000000000000000000000000EEEE') "
           "ELSE to_char(to_char(" + n + ", '9.0000000000000000000000000000000000000EEEE')::numeric, '9.0000000000000000000000000000000000000EEEE') END)) END";
}
// A value whose type only the server knows, when it is a date: its day, as the session's date format writes it.
QString dateBranch(const QString &v)
{
    return " WHEN pg_typeof(" + v + ") IN ('date'::regtype, 'timestamp'::regtype) THEN to_char((to_jsonb(" + v + ") #>> '{}')::timestamp, 'DD.MM.YYYY')";
}
// A name joined into a text: a number as Oracle writes it, a date as its day, NULL as ''.
QString joined(const QString &v)
{
    return "coalesce((CASE WHEN jsonb_typeof(to_jsonb(" + v + ")) = 'number' THEN " + oracleNumber(v) + dateBranch(v) + " ELSE (" + v + ")::varchar END),'')";
}

QString selectTree(const X &item, const X *where = nullptr, const X *groupBy = nullptr)
{
    QString s = "<parse_tree><statement type=\"sstselect\"><select_statement><query_expression><query_specification>"
                "<select_list><result_column>"
        + at("expression", item)
        + "</result_column></select_list><from_clause><table_reference type=\"objectname\"><named_table_reference>"
          "<table_name><full_name>T</full_name></table_name></named_table_reference></table_reference></from_clause>";
    if (where)
        s += "<where_clause>" + at("condition", *where) + "</where_clause>";
    if (groupBy)
        s += "<group_by_clause><grouping_element>" + at("grouping_expression", *groupBy) + "</grouping_element></group_by_clause>";
    return s + "</query_specification></query_expression></select_statement></statement></parse_tree>";
}

QString statementTree(const X &expression)
{
    return "<parse_tree><statement type=\"sstplsql_procbasicstmt\"><plsql_basic_statement>" + at("expression", expression)
        + "</plsql_basic_statement></statement></parse_tree>";
}
} // namespace

class TranslatorExpressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(m_dir.path());
        // Routines of the reference schema, two generated accessors of one variable and a variable of
        // another package.
        WriteFunctionFile(QDir(m_dir.path()).filePath("VXL_Functions.fds"),
                          {{"F", "MARTOR", "PKG", "F", 1, 3, "FUNCTION", 1, "", "", "P_A:IN,P_B:IN"},
                           {"CITESTE", "MARTOR", "PKG", "CITESTE", 3, 3, "PROCEDURE", 1, "", "", "P_COD:IN,P_NUME:OUT,P_VAL:IN OUT"},
                           {"VECHE", "MARTOR", "PKG", "VECHE", 2, 2, "PROCEDURE", 1, "", ""}, // a file of before the modes
                           {"F2", "MARTOR", "", "F2", 0, 2, "FUNCTION", 1, "", ""},
                           {"P_LOG", "MARTOR", "", "P_Log", 1, 2, "PROCEDURE", 1, "", ""},
                           {"GETUSERID", "MARTOR", "PKG_GLOBALS", "GetUserId", 0, 1, "FUNCTION", 1, "", ""},
                           {"GETUSERIDX", "MARTOR", "PKG_GLOBALS", "GetUserIdX", 0, 1, "FUNCTION", 1, "", ""},
                           {"GETVALCONSTANTA", "MARTOR", "PKG_CATEGCONST", "GetValConstanta", 1, 2, "FUNCTION", 1, "", ""},
                           {"GETSERIE", "MARTOR", "PKG_DOC", "GetSerie", 0, 2, "FUNCTION", 0, "VARCHAR2(10)", "SERIE"},
                           {"SETSERIE", "MARTOR", "PKG_DOC", "SetSerie", 1, 1, "PROCEDURE", 0, "VARCHAR2(10)", "SERIE"},
                           {"", "MARTOR", "PKG_GLOBALS", "", 0, 0, "", 0, "NUMBER", "FIRMAID"},
                           {"GETNR", "MARTOR", "PKG_DOC", "GetNr", 0, 2, "FUNCTION", 1, "NUMBER", "NR"},
                           {"NR", "MARTOR", "PKG_DOC", "Nr", 0, 2, "FUNCTION", 0, "NUMBER", "NR"}});
    }
    void TearDown() override { SetProgramFolder(QString()); }

    // The tree as PostgreSQL gets it; `marked` takes the kinds of what the walk left untranslated.
    QString pg(const QString &tree, QStringList *marked = nullptr)
    {
        TOracleToPostGre t;
        t.SkemaOraMartor = "MARTOR";
        const QString out = WalkToPg(t, tree);
        if (marked)
            for (const TUntranslatedConstruct &u : t.Untranslated)
                *marked << u.kind;
        return out;
    }
    QString pgOf(const X &e, QStringList *marked = nullptr) { return pg(selectTree(e), marked); }

    QTemporaryDir m_dir;
};

TEST_F(TranslatorExpressionTest, ExpressionsInASelectList)
{
    struct Case {
        X expr;
        QString pg; // the select list as PostgreSQL gets it
    } cases[] = {
        // concatenation: Oracle takes NULL as '', numbers and dates need text first; the whole chain
        // of NULLs is NULL
        {cat(cat(col("A"), lit("'-'")), col("B")), "nullif(" + joined("A") + " || '-' || " + joined("B") + ", '')"},
        {cat(col("X"), col("DATA_DOC")), "nullif(" + joined("X") + " || coalesce((To_Char(DATA_DOC,'dd.mm.yyyy'))::varchar,''), '')"},
        {cat(col("X"), var(":P_NUME")), "nullif(" + joined("X") + " || coalesce((:P_NUME)::varchar,''), '')"}, // a bound value is text as bound
        {cat(col("X"), col("NR_DOC")), "nullif(" + joined("X") + " || " + joined("NR_DOC") + ", '')"}, // a number's name: Oracle's text still
        // '' is NULL in Oracle: NVL(A, '') stays NULL, and joined it is the empty text
        {cat(call("NVL", {col("A"), lit("''")}), col("B")), "nullif(coalesce((SELECT CASE WHEN jsonb_typeof(to_jsonb(vxl_arg.vxl_value)) = 'number' THEN " + oracleNumber("vxl_arg.vxl_value") + dateBranch("vxl_arg.vxl_value")
             + " ELSE (vxl_arg.vxl_value)::varchar END FROM (SELECT COALESCE(A, NULL)) vxl_arg(vxl_value)),'') || " + joined("B") + ", '')"},
        {cat(cat(lit("'x'"), lit("''")), lit("NULL")), "nullif('x' || '' || '', '')"},
        // names; SYSDATE is the time of the call, whole seconds
        {col("SYSDATE"), "date_trunc('second', clock_timestamp()::timestamp)"},
        {{"function_t", "<functionCall_expr><functionCall type=\"cast_t\"><functionName><full_name>CAST</full_name></functionName><cast_function>"
                        + at("expression", col("D")) + "<datatype><value>DATE</value></datatype></cast_function></functionCall></functionCall_expr>"},
         "CAST( D AS timestamp(0))"}, // a DATE keeps its time of day
        {col("C.DATA_LENGTH"), "C.CHARACTER_MAXIMUM_LENGTH"},
        {col("column_id"), "ORDINAL_POSITION"},
        {var("V_DATA_LENGTH"), "V_DATA_LENGTH"},
        {col("\"Nume\""), "Nume"},
        {var("SEQ_X.NEXTVAL"), "NEXTVAL('SEQ_X')"},
        {unary("unary_minus_t", col("A")), "-A"},
        {paren(bin("arithmetic_times_t", "*", col("A"), lit("2"))), "(  A * 2) "},
        {between(col("A"), lit("1"), lit("2")), "A BETWEEN 1 AND 2"},
        {caseWhen(cmp(">", col("A"), lit("0")), lit("'p'"), lit("'n'")), "CASE \n WHEN  A > 0 THEN 'p'\n ELSE 'n'\n END "},
        // built-ins
        {call("NVL", {col("A"), col("B")}), "COALESCE(A, B)"},
        {call("DECODE", {col("X"), lit("1"), lit("'A'"), lit("2"), lit("'B'"), lit("'C'")}),
         "CASE \n WHEN  X IS NOT DISTINCT FROM 1 THEN 'A' WHEN  X IS NOT DISTINCT FROM 2 THEN 'B' ELSE  'C' END "},
        {call("DECODE", {col("X"), lit("1")}), "DECODE(X, 1)"},
        {call("ROUND", {col("X"), lit("2")}), "ROUND((X)::numeric, 2)"},
        {call("ROUND", {col("X"), var("N")}), "ROUND((X)::numeric, (N)::int)"},
        {call("TO_NUMBER", {cat(col("A"), col("B"))}), "(nullif(" + joined("A") + " || " + joined("B") + ", ''))::numeric"},
        {call("TO_NUMBER", {col("A"), lit("'999.99'")}), "TO_NUMBER(A, '999.99')"},
        {call("TO_CHAR", {col("D"), lit("'yyyy'")}), "TO_CHAR(D, 'yyyy')"},
        {call("TRUNC", {col("DATA_DOC")}), "(DATE_TRUNC('DAY',DATA_DOC))::timestamp(0)"}, // a date's name: still a DATE
        {call("TRUNC", {col("VAL")}), "TRUNC(VAL)"},
        {call("BITAND", {col("A"), lit("4")}), "(CAST(A AS INTEGER) & 4)"},
        {call("STRAGG3200", {col("A")}), "STRING_AGG(A,',')"},
        {call("LISTAGG", {col("A"), lit("';'")}), "STRING_AGG(A, ';')"},
        // translated routines: VXL_Result first, missing arguments as NULL, counted by nodes
        {call("PKG.F", {col("X")}), "(SELECT vxl_call.VXL_RESULT FROM PKG_F(NULL,X,NULL) vxl_call)"},
        {call("PKG.F", {lit("'a,b'")}), "(SELECT vxl_call.VXL_RESULT FROM PKG_F(NULL,'a,b',NULL) vxl_call)"},
        {call("PKG.F", {call("NVL", {col("X"), col("Y")})}), "(SELECT vxl_call.VXL_RESULT FROM PKG_F(NULL,COALESCE(X, Y),NULL) vxl_call)"},
        {var("F2"), "(SELECT vxl_call.VXL_RESULT FROM F2(NULL,NULL) vxl_call)"},
        {var("PKG_GLOBALS.GETUSERID"), "nullif(current_setting('PKG_GLOBALS.USERID', true), '')::numeric"},
        {var("PKG_GLOBALS.GETUSERIDX"), "(SELECT vxl_call.VXL_RESULT FROM PKG_GLOBALS_GETUSERIDX(NULL) vxl_call)"},
        // text reads NULL once set to NULL, as numbers do
        // another package's variable is read by its generated getter, which knows the default
        {var("PKG_DOC.GETSERIE"), "(SELECT vxl_call.VXL_RESULT FROM PKG_DOC_GETSERIE(NULL,NULL) vxl_call)"},
        // the package's own getter runs (it may set the value up first), not a bare read
        {var("PKG_DOC.GETNR"), "(SELECT vxl_call.VXL_RESULT FROM PKG_DOC_GETNR(NULL,NULL) vxl_call)"},
        {var("PKG_GLOBALS.FIRMAID"), "nullif(current_setting('PKG_GLOBALS.FIRMAID', true), '')::numeric"},
        {call("UNKNOWN_F", {}, false), "UNKNOWN_F()"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pgOf(c.expr), "SELECT " + c.pg + "\nFROM T;") << c.expr.inner.toStdString();
}

TEST_F(TranslatorExpressionTest, ToCharWithoutAFormatWritesANumberAsOracleDoes)
{
    // The type is known on the server only: a number gets Oracle's text there (the server test runs
    // it), anything else its own text, as before.
    const QString number = oracleNumber("D");
    EXPECT_EQ(pgOf(call("TO_CHAR", {col("D")})), "SELECT (CASE WHEN jsonb_typeof(to_jsonb(D)) = 'number' THEN " + number + dateBranch("D") + " ELSE (D)::varchar END)\nFROM T;");

    // A call is read once, from a one-row sub-select; an aggregate stays where its query computes it.
    const QString ofCall = pgOf(call("TO_CHAR", {call("ROUND", {col("X"), lit("1")})}));
    EXPECT_TRUE(ofCall.startsWith("SELECT (SELECT CASE WHEN jsonb_typeof(to_jsonb(vxl_arg.vxl_value)) = 'number' THEN ")) << ofCall.toStdString();
    EXPECT_TRUE(ofCall.endsWith(" ELSE (vxl_arg.vxl_value)::varchar END FROM (SELECT ROUND((X)::numeric, 1)) vxl_arg(vxl_value))\nFROM T;"))
        << ofCall.toStdString();
    const QString ofSum = pgOf(cat(lit("'n='"), call("TO_CHAR", {call("SUM", {col("X")})})));
    EXPECT_TRUE(ofSum.startsWith("SELECT nullif('n=' || coalesce(((CASE WHEN jsonb_typeof(to_jsonb(SUM(X))) = 'number' THEN ")) << ofSum.toStdString();
    EXPECT_FALSE(ofSum.contains("vxl_arg")) << ofSum.toStdString();

    // Oracle gives a text literal back as it is, NULL as NULL.
    struct Case {
        X expr;
        QString pg;
    } cases[] = {
        {call("TO_CHAR", {lit("'0.10'")}), "('0.10')::varchar"},
        {call("TO_CHAR", {lit("NULL")}), "(NULL)::varchar"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pgOf(c.expr), "SELECT " + c.pg + "\nFROM T;") << c.expr.inner.toStdString();
}

TEST_F(TranslatorExpressionTest, DateArithmeticOutsideARoutineIsWrittenWhereTheTreeTellsTheTypesAndSaidElsewhere)
{
    // A statement alone has no place for a support function: an operand whose type only the server
    // knows could be a DATE (an interval, or a refusal) or a number, so the statement is marked.
    const QString now = "date_trunc('second', clock_timestamp()::timestamp)";
    struct Case {
        X expr;
        QString pg;     // the select list, when written
        QString marked; // the marker kind, or ""
    } cases[] = {
        {bin("arithmetic_plus_t", "+", col("SYSDATE"), lit("1")), "((" + now + ")::timestamp + (1)::numeric * interval '1 day')::timestamp(0)", ""},
        {bin("arithmetic_plus_t", "+", lit("0.5"), col("SYSDATE")), "((" + now + ")::timestamp + (0.5)::numeric * interval '1 day')::timestamp(0)", ""},
        // an interval is added as it stands
        {bin("arithmetic_minus_t", "-", col("SYSDATE"), lit("INTERVAL '90' MINUTE")), now + " - INTERVAL '90' MINUTE", ""},
        // a column less a DATE must be a DATE: a number of days
        {bin("arithmetic_minus_t", "-", col("A"), col("SYSDATE")), "(extract(epoch from (A)::timestamp - (" + now + ")::timestamp) / 86400)", ""},
        // Oracle takes only a number from a number
        {bin("arithmetic_minus_t", "-", lit("2"), col("A")), "2 - A", ""},
        // a TIMESTAMP and a number of days make a DATE; less a column, a DATE or an interval
        {bin("arithmetic_plus_t", "+", col("SYSTIMESTAMP"), lit("1")),
         "(date_trunc('second', (clock_timestamp())::timestamp) + (1)::numeric * interval '1 day')::timestamp(0)", ""},
        {bin("arithmetic_minus_t", "-", col("SYSTIMESTAMP"), col("A")), "clock_timestamp() - A", "date_arithmetic"},
        {call("TRUNC", {col("SYSDATE"), lit("'q'")}), "date_trunc('quarter', (" + now + ")::timestamp)::timestamp(0)", ""},
        {call("TRUNC", {col("A"), lit("'MM'")}), "date_trunc('month', (A)::timestamp)::timestamp(0)", ""}, // a format in quotes: a date
        {call("ROUND", {col("SYSDATE")}), "date_trunc('day', (" + now + ")::timestamp + interval '12 hours')::timestamp(0)", ""},
        {call("TRUNC", {col("A"), lit("2")}), "TRUNC(A, 2)", ""},
        {call("TO_DATE", {lit("'05.03.2026'")}), "to_timestamp('05.03.2026', 'DD.MM.YYYY')::timestamp(0)", ""},
        {call("TO_CHAR", {call("TO_DATE", {lit("'05.03.2026'"), lit("'DD.MM.YYYY'")})}),
         "to_char((to_timestamp('05.03.2026', 'DD.MM.YYYY')::timestamp(0))::timestamp, 'DD.MM.YYYY')", ""},
        {bin("arithmetic_plus_t", "+", col("A"), lit("1")), "A + 1", "date_arithmetic"},
        {bin("arithmetic_minus_t", "-", col("A"), col("B")), "A - B", "date_arithmetic"},
        {bin("arithmetic_minus_t", "-", col("SYSDATE"), col("A")), now + " - A", "date_arithmetic"},
        {call("ADD_MONTHS", {col("A"), lit("1")}), "", "date_function"},
        {call("LAST_DAY", {col("A")}), "", "date_function"},
        {call("MONTHS_BETWEEN", {col("A"), col("SYSDATE")}), "", "date_function"},
        {call("NEXT_DAY", {col("SYSDATE"), lit("'LUNI'")}), "", "date_function"},
        // a day named by a variable, or by no day's name, is read by the server's date language
        {call("NEXT_DAY", {col("A"), col("V_ZI")}), "", "date_function"},
        {call("ROUND", {col("A")}), "ROUND((A)::numeric)", ""},
        {call("TRUNC", {col("A"), lit("'WW'")}), "", "date_format"},
        {call("ROUND", {col("SYSDATE"), lit("'MM'")}), "", "date_format"},
    };
    for (const Case &c : cases) {
        QStringList kinds;
        const QString out = pgOf(c.expr, &kinds);
        EXPECT_EQ(kinds, c.marked.isEmpty() ? QStringList() : QStringList{c.marked}) << c.expr.inner.toStdString();
        if (!c.pg.isEmpty()) {
            EXPECT_EQ(out, (c.marked.isEmpty() ? QString() : "--<" + c.marked + ">\n") + "SELECT " + c.pg + "\nFROM T;") << c.expr.inner.toStdString();
        }
    }
}

TEST_F(TranslatorExpressionTest, ADateFormatWithNamesOrTheDayOfTheWeekIsSaid)
{
    // The product's Oracle session names months and days in Romanian and counts the week from Monday;
    // PostgreSQL's to_char and to_timestamp name them in English and count D from Sunday.
    struct Case {
        X expr;
        bool marked;
    } cases[] = {
        {call("TO_CHAR", {col("SYSDATE"), lit("'DD MONTH YYYY'")}), true},
        {call("TO_CHAR", {col("SYSDATE"), lit("'fmDay'")}), true},
        {call("TO_CHAR", {col("A"), lit("'DD-MON-YY'")}), true}, // a column: its type only the server knows
        {call("TO_CHAR", {col("SYSDATE"), lit("'D'")}), true},
        {call("TO_DATE", {lit("'05 MARTIE 2026'"), lit("'DD MONTH YYYY'")}), true},
        {call("TO_CHAR", {col("SYSDATE"), lit("'DD.MM.YYYY HH24:MI:SS'")}), false},
        {call("TO_CHAR", {col("SYSDATE"), lit("'YYYYMMDD DDD'")}), false},
        {call("TO_CHAR", {col("SYSDATE"), lit("'DD.MM.YYYY \"Day\"'")}), false}, // quoted text stands as written
        {call("TO_CHAR", {col("A"), lit("'999D99'")}), false},                   // a number's decimal character
        {call("TO_CHAR", {lit("12.5"), lit("'FM999MON'")}), false},             // a number is no date
        {call("TO_DATE", {col("A"), lit("'DD.MM.YYYY'")}), false},
    };
    for (const Case &c : cases) {
        QStringList kinds;
        const QString out = pgOf(c.expr, &kinds);
        EXPECT_EQ(kinds, c.marked ? QStringList{"date_format"} : QStringList()) << c.expr.inner.toStdString();
        EXPECT_EQ(out.startsWith("--<date_format>\n"), c.marked) << out.toStdString();
    }
}

TEST_F(TranslatorExpressionTest, Conditions)
{
    struct Case {
        X cond;
        QString pg; // the WHERE line as PostgreSQL gets it
    } cases[] = {
        {cmp("=", var("SQL%ROWCOUNT"), lit("0")), "NOT FOUND"},
        {cmp("=", call("PKG_CATEGCONST.GETVALCONSTANTA", {lit("5")}), lit("1")),
         " (SELECT vxl_call.VXL_RESULT FROM PKG_CATEGCONST_GETVALCONSTANTA(NULL,5) vxl_call) = '1'"},
        {inList(col("A"), {lit("1"), lit("2")}, true), "A NOT IN (1, 2)"},
        {isNull(col("A"), true), "A IS NOT NULL "},
        {bin("pattern_matching_t", "", col("A"), lit("'x%'")), ""},
        {bin("logical_or_t", "OR", cmp("=", col("A"), lit("1")), cmp("=", col("B"), lit("2"))), " A = 1 OR  B = 2"},
        {X{"logical_not_t", "<not_expr>" + at("first_expr", paren(cmp("=", col("A"), lit("1")))) + "</not_expr>"}, " NOT (   A = 1) "},
    };
    for (const Case &c : cases) {
        const QString out = pg(selectTree(col("A"), &c.cond));
        if (c.pg.isEmpty())
            continue;
        EXPECT_EQ(out, "SELECT A\nFROM T\nWHERE \n  " + c.pg + ";") << c.cond.inner.toStdString();
    }
    // LIKE reads its own node; a backslash in the pattern is a character, as on Oracle
    const X like{"pattern_matching_t", "<like_expr>" + at("first_expr", col("A")) + at("second_expr", lit("'x%'")) + "</like_expr>"};
    EXPECT_EQ(pg(selectTree(col("A"), &like)), "SELECT A\nFROM T\nWHERE \n  A LIKE 'x%' ESCAPE '';");
}

TEST_F(TranslatorExpressionTest, RownumBecomesALimitOnlyWhereOracleMeansOne)
{
    struct Case {
        QString op;
        QString n;
        QString tail; // what follows FROM T
    } cases[] = {
        {"<", "11", "\n  LIMIT 10"},
        {"<", "0", "\n  LIMIT 0"},
        {"<=", "10", "\n  LIMIT 10"},
        {"=", "1", "\n  LIMIT 1"},
        {"=", "5", "\n  LIMIT 0"},
        {">", "5", "\n  LIMIT 0"},
        {">", "0", ""},
        {">=", "1", ""},
        {">=", "2", "\n  LIMIT 0"},
        {"<>", "1", "\nWHERE \n   ROWNUM <> 1"},
    };
    // A ROWNUM that stays is marked ahead of its statement.
    for (const Case &c : cases) {
        const X cond = cmp(c.op, col("ROWNUM"), lit(c.n));
        const QString marker = c.tail.contains(QLatin1String("ROWNUM")) ? QStringLiteral("--<rownum>\n") : QString();
        EXPECT_EQ(pg(selectTree(col("A"), &cond)), marker + "SELECT A\nFROM T" + c.tail + ";") << (c.op + c.n).toStdString();
    }
    // In an AND chain the rest stays in WHERE; under OR or against a non-literal nothing changes.
    const X chain = bin("logical_and_t", "AND", cmp("<", col("ROWNUM"), lit("11")), cmp("=", col("A"), lit("1")));
    EXPECT_EQ(pg(selectTree(col("A"), &chain)), "SELECT A\nFROM T\nWHERE \n  A = 1\n  LIMIT 10;");
    const X orChain = bin("logical_or_t", "OR", cmp("<", col("ROWNUM"), lit("11")), cmp("=", col("A"), lit("1")));
    EXPECT_EQ(pg(selectTree(col("A"), &orChain)), "--<rownum>\nSELECT A\nFROM T\nWHERE \n   ROWNUM < 11 OR  A = 1;");
    const X variable = cmp("<", col("ROWNUM"), var("N"));
    EXPECT_EQ(pg(selectTree(col("A"), &variable)), "--<rownum>\nSELECT A\nFROM T\nWHERE \n   ROWNUM < N;");
}

TEST_F(TranslatorExpressionTest, CallsAsStatementsArePerformed)
{
    struct Case {
        X expr;
        QString pg;
    } cases[] = {
        {call("PKG.F", {col("X")}), "PERFORM PKG_F(NULL,X,NULL);"},
        // known from the function table only: OUT values go back; without the modes the call is marked
        {call("PKG.CITESTE", {lit("1"), col("V_N"), col("V_V")}),
         "SELECT vxl_out.P_NUME, vxl_out.P_VAL INTO V_N, V_V FROM PKG_CITESTE(1, V_N, V_V) vxl_out;"},
        {call("PKG.VECHE", {lit("1"), col("V_N")}), "--<unknown_parameters>\nPERFORM PKG_VECHE(1, V_N);"},
        {call("PKG.VECHE", {lit("1"), lit("2")}), "PERFORM PKG_VECHE(1, 2);"},
        {call("P_LOG", {lit("'a'")}), "PERFORM P_LOG('a',NULL);"},
        {var("P_LOG"), "PERFORM P_LOG(NULL,NULL);"},
        {call("DBMS_X.RUN", {}, false), "PERFORM DBMS_X.RUN();"},
        {var("P_UNKNOWN"), "PERFORM P_UNKNOWN();"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pg(statementTree(c.expr)), c.pg) << c.expr.inner.toStdString();
}

// The group keeps its GROUP BY; its values are ranked in a sub-select (the server test runs them).
TEST_F(TranslatorExpressionTest, KeepAggregatesTheTopRankOfItsGroup)
{
    const QString order = "<order_by_clause><order_by_item sort_order=\"none\">" + at("sort_key", col("D")) + "</order_by_item></order_by_clause>";
    const X group = col("G");
    struct Case {
        QString keep;
        QString order; // LAST reads Oracle's order backwards
    } cases[] = {
        {"<keep_dense_rank last=\"TRUE\" first=\"FALSE\">" + order + "</keep_dense_rank>", "DESC NULLS FIRST"},
        {"<keep_dense_rank last=\"FALSE\" first=\"FALSE\">" + order + "</keep_dense_rank>", "ASC NULLS LAST"},
    };
    for (const Case &c : cases) {
        const X keep = call("MAX", {col("V")}, true, c.keep);
        EXPECT_EQ(pg(selectTree(keep, nullptr, &group)),
                  "SELECT (SELECT MAX(vxl_k.vxl_x) FROM (SELECT vxl_u.*, dense_rank() OVER (ORDER BY vxl_o1 " + c.order
                      + ") AS vxl_r FROM unnest(array_agg(V), array_agg(D)) vxl_u(vxl_x, vxl_o1)) vxl_k WHERE vxl_k.vxl_r = 1) \nFROM T\nGROUP BY \n  G;");
    }
}

TEST_F(TranslatorExpressionTest, UpdateAndMergeDropTheAliasFromTheAssignedColumnOnly)
{
    const X set = X{"assignment_t", "<assignment_expr>" + at("first_expr", col("D.NUME", "NUME")) + at("second_expr", cat(lit("'Nou '"), col("s.nume"))) + "</assignment_expr>"};
    const QString update = "<parse_tree><statement type=\"sstupdate\"><update_statement><target_table><named_table_reference><table_name><full_name>DOC</full_name></table_name>"
                           "<alias_clause><object_name><full_name>D</full_name></object_name></alias_clause></named_table_reference></target_table>"
        + at("set_clause", set) + "</update_statement></statement></parse_tree>";
    EXPECT_EQ(pg(update), "UPDATE DOC D\nSET\nNUME = nullif('Nou ' || " + joined("s.nume") + ", '')\n;");

    const X mergeSet = X{"assignment_t", "<assignment_expr>" + at("first_expr", col("d.Nume")) + at("second_expr", lit("'Nou = x'")) + "</assignment_expr>"};
    const QString merge = "<parse_tree><statement type=\"sstmerge\"><merge_statement><target_table><named_table_reference><table_name><full_name>DOC</full_name></table_name>"
                          "<alias_clause><object_name><full_name>D</full_name></object_name></alias_clause></named_table_reference></target_table>"
                          "<source_table><named_table_reference><table_name><full_name>SRC</full_name></table_name>"
                          "<alias_clause><object_name><full_name>S</full_name></object_name></alias_clause></named_table_reference></source_table>"
        + at("search_condition", cmp("=", col("D.ID"), col("S.ID"))) + "<merge_action><merge_update_action>" + at("assignment_set_clause", mergeSet)
        + "</merge_update_action></merge_action></merge_statement></statement></parse_tree>";
    EXPECT_EQ(pg(merge), "MERGE INTO DOC D\nUSING SRC S\nON (  D.ID = S.ID )\nWHEN MATCHED THEN UPDATE SET Nume = 'Nou = x';");
}

TEST_F(TranslatorExpressionTest, SubQueriesWithoutAliasAreNamedInTurn)
{
    const QString sub = "<table_reference type=\"subquery\"><query_table_reference><query_expression is_parenthesis=\"TRUE\"><query_specification>"
                        "<select_list><result_column>" + at("expression", lit("1")) + "</result_column></select_list></query_specification></query_expression></query_table_reference></table_reference>";
    const QString tree = "<parse_tree><statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list><result_column>"
        + at("expression", col("A")) + "</result_column></select_list><from_clause>" + sub + sub + "</from_clause></query_specification></query_expression></select_statement></statement></parse_tree>";
    EXPECT_EQ(pg(tree), "SELECT A\nFROM (\nSELECT 1\n) A_PG, (\nSELECT 1\n) B_PG;");
}

TEST_F(TranslatorExpressionTest, SelectClausesAsPostgreSqlWantsThem)
{
    auto alias = [](const QString &name, bool withAs) {
        return QStringLiteral("<alias_clause with_as=\"%1\"><object_name><full_name>%2</full_name></object_name></alias_clause>")
            .arg(withAs ? "TRUE" : "FALSE", esc(name));
    };
    auto spec = [](const QString &inner) {
        return "<parse_tree><statement type=\"sstselect\"><select_statement><query_expression><query_specification>" + inner
            + "</query_specification></query_expression></select_statement></statement></parse_tree>";
    };
    auto from = [](const QString &table) {
        return "<from_clause><table_reference type=\"objectname\"><named_table_reference><table_name><full_name>" + table
            + "</full_name></table_name></named_table_reference></table_reference></from_clause>";
    };
    const QString items = "<select_list><result_column>" + at("expression", col("D")) + alias("\"Data\"", false)
        + "</result_column><result_column>" + at("expression", col("N")) + alias("\"Nume client\"", true)
        + "</result_column><result_column>" + at("expression", col("C")) + alias("cod", false) + "</result_column></select_list>";
    EXPECT_EQ(pg(spec(items + from("T"))), "SELECT D AS DATA, N AS NUME_CLIENT, C COD\nFROM T;");

    // SELECT INTO raises as Oracle does when no row or several rows come back.
    const QString into = "<select_list><result_column>" + at("expression", col("A")) + "</result_column></select_list><into_list>"
        + at("expression", var("V_A")) + "</into_list>";
    EXPECT_EQ(pg(spec(into + from("T"))), "SELECT A\nINTO STRICT V_A\nFROM T;");

    // Work tables are nobody's firm: their columns are not restricted to the firm's schema. The names
    // come upper-cased, as Oracle's catalogue holds them.
    const X tmp = cmp("=", col("TABLE_NAME"), lit("'TMP_X'"));
    EXPECT_EQ(pg(spec("<select_list><result_column>" + at("expression", col("COLUMN_NAME")) + "</result_column></select_list>"
                      + from("user_tab_cols") + "<where_clause>" + at("condition", tmp) + "</where_clause>")),
              "SELECT upper(COLUMN_NAME) AS COLUMN_NAME\nFROM information_schema.Columns\nWHERE \n   upper(Table_Name) = 'TMP_X';");

    // MINUS becomes EXCEPT; MINUS ALL is left as written.
    const QString one = "<query_specification><select_list><result_column>" + at("expression", lit("1"))
        + "</result_column></select_list></query_specification>";
    for (const auto &[all, op] : {std::pair{false, "EXCEPT"}, std::pair{true, "MINUS ALL "}}) {
        const QString tree = QStringLiteral("<parse_tree><statement type=\"sstselect\"><select_statement><query_expression>"
                                            "<binary_query_expression set_operator=\"MINUS\" is_all=\"%1\"><first_query_expression>%2"
                                            "</first_query_expression><second_query_expression>%2</second_query_expression>"
                                            "</binary_query_expression></query_expression></select_statement></statement></parse_tree>")
                                 .arg(all ? "TRUE" : "FALSE", one);
        EXPECT_EQ(pg(tree), QStringLiteral("SELECT 1\n%1\nSELECT 1;").arg(op));
    }
}
