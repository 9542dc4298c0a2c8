// Second part: a package body of 10,000 statements in 500 routines reading and writing 200 package
// variables, walked (goal <= 3.0 x its parse) and converted whole through the fake agent (goal <= 6.0 x
// the parse of specification and body: the conversion parses and walks the body twice).
// The translator's walk over a generated parse tree of N query and DML statements (joins, sub-queries,
// DECODE, concatenations, calls resolved against a 5,000-row function table), timed against
// QDomDocument::setContent of the same text in the same run; a QXmlStreamReader pass is printed too.
// The walk may cost about twice the parse: a scan of the function table per call, or an insert that
// copies what was written so far, would show as a growing ratio. Exits 1 when a goal is missed.
#include "OracleToPostGre.h"

#include "ParserAgentLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <malloc.h>
#include <time.h>

namespace {
const int kFunctions = 5000;

qint64 threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

template <class F>
qint64 best(int rounds, F work)
{
    qint64 us = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        const qint64 start = threadMicroseconds();
        work();
        us = std::min(us, threadMicroseconds() - start);
    }
    return std::max<qint64>(us, 1);
}

QString col(const QString &name)
{
    return QStringLiteral("<column_referenced_expr><objectName object_type=\"column\"><full_name>%1</full_name></objectName></column_referenced_expr>").arg(name);
}
QString at(const QString &tag, const QString &type, const QString &inner)
{
    return QStringLiteral("<%1 expr_type=\"%2\">%3</%1>").arg(tag, type, inner);
}
QString lit(const QString &v)
{
    return QStringLiteral("<constant_expr><literal><value>%1</value></literal></constant_expr>").arg(v);
}
QString cmp(const QString &tag, const QString &op, const QString &a, const QString &b)
{
    return at(tag, QStringLiteral("simple_comparison_t"),
              QStringLiteral("<comparison_expr type=\"%1\">%2%3</comparison_expr>")
                  .arg(op, at(QStringLiteral("first_expr"), QStringLiteral("simple_object_name_t"), a),
                       at(QStringLiteral("second_expr"), QStringLiteral("simple_constant_t"), b)));
}
QString call(const QString &name, const QStringList &args)
{
    QString a;
    for (const QString &x : args)
        a += x;
    return QStringLiteral("<functionCall_expr><functionCall type=\"unknown_t\"><functionName><full_name>%1</full_name></functionName>"
                          "<generic_function><functionArgs>%2</functionArgs></generic_function></functionCall></functionCall_expr>")
        .arg(name, a);
}
QString table(const QString &name, const QString &alias)
{
    return QStringLiteral("<named_table_reference><table_name><full_name>%1</full_name></table_name><alias_clause><object_name>"
                          "<full_name>%2</full_name></object_name></alias_clause></named_table_reference>")
        .arg(name, alias);
}

QString selectStatement(int i)
{
    const QString concat = QStringLiteral("<binary_expr operator=\"||\">%1%2</binary_expr>")
                               .arg(at("first_expr", "simple_object_name_t", col("D.NUME")),
                                    at("second_expr", "simple_object_name_t", col("D.NR_DOC")));
    const QString decode = call("DECODE", {at("expression", "simple_object_name_t", col("D.TIP")), at("expression", "simple_constant_t", lit("'F'")),
                                           at("expression", "simple_constant_t", lit("1")), at("expression", "simple_constant_t", lit("0"))});
    const QString routine = call(QStringLiteral("PKG_%1.F_%2").arg(i % 50).arg(i % 100),
                                 {at("expression", "simple_object_name_t", col("D.COD"))});
    const QString sub = QStringLiteral("<table_reference type=\"subquery\"><query_table_reference><query_expression is_parenthesis=\"TRUE\">"
                                       "<query_specification><select_list><result_column>%1</result_column></select_list>"
                                       "<from_clause><table_reference type=\"objectname\">%2</table_reference></from_clause>"
                                       "<where_clause>%3</where_clause></query_specification></query_expression></query_table_reference></table_reference>")
                            .arg(at("expression", "simple_object_name_t", col("COD")), table("PARTENERI", "X"),
                                 cmp("condition", "=", col("COD"), lit(QString::number(i))));
    const QString join = QStringLiteral("<table_reference type=\"join\"><joined_table type=\"LEFTOUTER\"><first_table_reference type=\"objectname\">%1"
                                        "</first_table_reference><second_table_reference type=\"objectname\">%2</second_table_reference>%3</joined_table></table_reference>")
                             .arg(table("DOCUMENTE", "D"), table("PARTENERI", "P"), cmp("join_condition", "=", col("P.COD"), lit("1")));
    return QStringLiteral("<statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list>"
                          "<result_column>%1</result_column><result_column>%2</result_column><result_column>%3</result_column></select_list>"
                          "<from_clause>%4%5</from_clause><where_clause>%6</where_clause></query_specification></query_expression></select_statement></statement>")
        .arg(at("expression", "concatenate_t", concat), at("expression", "function_t", decode), at("expression", "function_t", routine), join, sub,
             cmp("condition", ">", col("D.COD"), lit(QString::number(i))));
}

QString updateStatement(int i)
{
    const QString set = QStringLiteral("<assignment_expr>%1%2</assignment_expr>")
                            .arg(at("first_expr", "simple_object_name_t", col("NUME")),
                                 at("second_expr", "function_t", call(QStringLiteral("F_%1").arg(i % 1000), {at("expression", "simple_constant_t", lit("1"))})));
    return QStringLiteral("<statement type=\"sstupdate\"><update_statement><target_table>%1</target_table>%2<where_clause>%3</where_clause></update_statement></statement>")
        .arg(table("DOCUMENTE", "D"), at("set_clause", "assignment_t", set), cmp("condition", "=", col("D.COD"), lit(QString::number(i))));
}

QString tree(int statements)
{
    QString s = QStringLiteral("<parse_tree>\n");
    for (int i = 0; i < statements; ++i)
        s += (i % 3 == 2 ? updateStatement(i) : selectStatement(i)) + QLatin1Char('\n');
    return s + QStringLiteral("</parse_tree>\n");
}

void fillFunctions(TOracleToPostGre &t)
{
    for (int i = 0; i < kFunctions; ++i) {
        TFunctieVXL f;
        f.NumeSkema = QStringLiteral("MARTOR");
        f.NumePacket = i < 4000 ? QStringLiteral("PKG_%1").arg(i / 100) : QString();
        f.NumeFunctie = QStringLiteral("F_%1").arg(i < 4000 ? i % 100 : i - 4000);
        f.NumeOriginal = f.NumeFunctie;
        f.OraParams = 1;
        f.PGParams = 3;
        f.TipObiect = QStringLiteral("FUNCTION");
        t.AddFunctie(f);
    }
}

struct Timing {
    qint64 walk, dom, stream;
    int lines;
};

Timing measure(int statements)
{
    const QString text = tree(statements);
    Timing r{};
    // The document outlives the clock on both sides: freeing a large tree is not parsing it.
    r.dom = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        QDomDocument d;
        const qint64 start = threadMicroseconds();
        d.setContent(text);
        r.dom = std::min(r.dom, std::max<qint64>(threadMicroseconds() - start, 1));
    }
    r.stream = best(3, [&] {
        QXmlStreamReader x(text);
        while (!x.atEnd())
            x.readNext();
    });
    r.walk = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        TOracleToPostGre t;
        t.SkemaOraMartor = QStringLiteral("MARTOR");
        fillFunctions(t);
        t.FXmlDoc.Text = text;
        const qint64 start = threadMicroseconds();
        t.XmlToPostgres();
        r.walk = std::min(r.walk, std::max<qint64>(threadMicroseconds() - start, 1));
        r.lines = t.FPGOutput.size();
    }
    return r;
}
// ---------------------------------------------------------------- package body

const int kRoutines = 500;
const int kVariables = 200;

QString name(const QString &n)
{
    return at(QStringLiteral("expression"), QStringLiteral("simple_object_name_t"),
              QStringLiteral("<column_referenced_expr><objectName object_type=\"unknown\"><full_name>%1</full_name></objectName></column_referenced_expr>").arg(n));
}
QString retag(const QString &x, const QString &tag)
{
    const int space = x.indexOf(QLatin1Char(' '));
    const int close = x.lastIndexOf(QStringLiteral("</"));
    return QLatin1Char('<') + tag + x.mid(space, close - space) + QStringLiteral("</") + tag + QLatin1Char('>');
}
QString stmt(const QString &type, const QString &body)
{
    return QStringLiteral("<statement type=\"%1\">%2</statement>").arg(type, body);
}
QString plus(const QString &a, const QString &b, const QString &tag = QStringLiteral("expression"))
{
    return at(tag, QStringLiteral("arithmetic_plus_t"),
              QStringLiteral("<binary_expr operator=\"+\">%1%2</binary_expr>").arg(retag(a, "first_expr"), retag(b, "second_expr")));
}
QString assign(const QString &left, const QString &right)
{
    return stmt("sst_assignstmt", QStringLiteral("<assignment_statement>%1%2</assignment_statement>").arg(retag(name(left), "left"), retag(right, "right")));
}
QString number(int v)
{
    return at(QStringLiteral("expression"), QStringLiteral("simple_constant_t"), lit(QString::number(v)));
}
QString compare(const QString &n, const QString &op, int v, const QString &tag = QStringLiteral("condition"))
{
    return cmp(tag, op, QStringLiteral("<column_referenced_expr><objectName object_type=\"unknown\"><full_name>%1</full_name></objectName></column_referenced_expr>").arg(n),
               lit(QString::number(v)));
}
QString selectInto(const QString &column, const QString &target, int i)
{
    return stmt("sstselect", QStringLiteral("<select_statement><query_expression><query_specification><select_list><result_column>%1</result_column>"
                                            "</select_list><into_list>%2</into_list><from_clause><table_reference type=\"objectname\">%3</table_reference>"
                                            "</from_clause><where_clause>%4</where_clause></query_specification></query_expression></select_statement>")
                                 .arg(at("expression", "simple_object_name_t", col(column)), name(target), table("DOCUMENTE", "D"),
                                      cmp("condition", "=", col("D.COD"), lit(QString::number(i)))));
}

// Twenty statements of every kind; g and h are package variables.
QString routineBody(int r)
{
    const QString g = QStringLiteral("G_%1").arg(r % kVariables), h = QStringLiteral("G_%1").arg((r + 7) % kVariables);
    QString b;
    b += assign(g, plus(name(g), number(1)));                                                            // write a package variable
    b += assign("V_A", plus(name(h), name("P_X")));                                                      // read one
    b += selectInto("D.VALOARE", "V_B", r);                                                              // SELECT INTO
    b += selectInto("D.NUME", h, r);                                                                     // SELECT INTO a package variable
    b += stmt("sst_ifstmt", QStringLiteral("<if_statement>%1<then_statement_list>%2</then_statement_list><elsif_clause_list><elsif_clause>%3"
                                           "<statement_list>%4</statement_list></elsif_clause></elsif_clause_list><else_statement_list>%5"
                                           "</else_statement_list></if_statement>")
                                .arg(compare("V_A", ">", 1), assign("V_B", number(1)), compare("V_A", "=", 0), assign("V_B", number(2)),
                                     assign("V_B", number(3))));
    b += stmt("sst_loopstmt", QStringLiteral("<cursor_for_loop_statement><record><full_name>R%1</full_name></record><select_statement>"
                                             "<query_specification><select_list><result_column>%2</result_column></select_list><from_clause>"
                                             "<table_reference type=\"objectname\">%3</table_reference></from_clause></query_specification>"
                                             "</select_statement><loop>%4</loop></cursor_for_loop_statement>")
                                  .arg(r % 3)
                                  .arg(at("expression", "simple_object_name_t", col("D.COD")), table("DOCUMENTE", "D"),
                                       assign("V_A", plus(name("V_A"), name(QStringLiteral("R%1.COD").arg(r % 3)))))); // +1 inside
    b += stmt("sst_loopstmt", QStringLiteral("<while_statement>%1<loop>%2</loop></while_statement>")
                                  .arg(compare("V_A", "&lt;", 10), assign("V_A", plus(name("V_A"), number(1)))));
    b += stmt("sst_loopstmt", QStringLiteral("<loop_statement><loop>%1%2</loop></loop_statement>")
                                  .arg(assign("V_A", plus(name("V_A"), number(1))),
                                       stmt("sst_exitstmt", QStringLiteral("<exit_statement>%1</exit_statement>").arg(compare("V_A", ">", 20)))));
    b += stmt("sst_casestmt", QStringLiteral("<case_expr><when_then_clause>%1<else_statement_list>%2</else_statement_list></when_then_clause>"
                                             "<statement_list>%3</statement_list></case_expr>")
                                  .arg(compare("V_A", ">", 4, "search_expression"), assign("V_B", number(4)), assign("V_B", number(5))));
    b += stmt("sstplsql_execimmestmt", QStringLiteral("<execute_immediate_statement><dynamic_string>%1</dynamic_string><into_list><expression_list>%2"
                                                      "</expression_list></into_list></execute_immediate_statement>")
                                           .arg(at("expression", "simple_constant_t", lit("'SELECT 1'")), name("V_B")));
    b += stmt("sst_block_with_label", QStringLiteral("<plsql_block_statement><body_statement_list>%1</body_statement_list><exception_clause>"
                                                     "<exception_handler><exception_name_list><objectName><full_name>NO_DATA_FOUND</full_name>"
                                                     "</objectName></exception_name_list><statement_list>%2</statement_list></exception_handler>"
                                                     "</exception_clause></plsql_block_statement>")
                                          .arg(updateStatement(r), stmt("sstl_raisestmt", {})));
    b += stmt("sstplsql_procbasicstmt", QStringLiteral("<plsql_basic_statement>%1</plsql_basic_statement>")
                                            .arg(at("expression", "function_t", call(QStringLiteral("F_%1").arg(r % 1000), {number(r)}))));
    b += stmt("sst_openstmt", "<open_statement><cursor_name><full_name>C_1</full_name></cursor_name></open_statement>");
    b += stmt("sst_fetchstmt", QStringLiteral("<fetch_statement><cursor_name><full_name>C_1</full_name></cursor_name><into_list>%1</into_list></fetch_statement>")
                                   .arg(name("V_B")));
    b += stmt("sst_closestmt", "<close_statement><cursor_name><full_name>C_1</full_name></cursor_name></close_statement>");
    b += stmt("sst_returnstmt", QStringLiteral("<return_statement>%1</return_statement>").arg(plus(name("V_A"), name(g))));
    return b;
}

QString declaration(const QString &n, const QString &type, const QString &def = {})
{
    return stmt("sstplsql_vardecl", QStringLiteral("<variable_declaration_statement><variable_name><full_name>%1</full_name></variable_name>"
                                                   "<datatype><value>%2</value></datatype>%3</variable_declaration_statement>")
                                        .arg(n, type, def.isEmpty() ? QString() : retag(def, "default_value")));
}

QString packageTree(bool body)
{
    const QString kind = body ? QStringLiteral("create_package_body_statement") : QStringLiteral("create_package_statement");
    QString s;
    if (!body) {
        for (int v = 0; v < kVariables; ++v)
            s += declaration(QStringLiteral("G_%1").arg(v), v % 2 ? QStringLiteral("VARCHAR2(50)") : QStringLiteral("NUMBER"),
                             v % 2 ? QString() : number(v));
    } else {
        for (int r = 0; r < kRoutines; ++r) {
            const QString decls = QStringLiteral("<declaration_section>%1%2%3</declaration_section>")
                                      .arg(declaration("V_A", "NUMBER", number(0)), declaration("V_B", "NUMBER"),
                                           stmt("sst_cursordecl", QStringLiteral("<cursor_declaration_statement><cursor_name><full_name>C_1</full_name>"
                                                                                 "</cursor_name><select_statement><query_specification><select_list>"
                                                                                 "<result_column>%1</result_column></select_list></query_specification>"
                                                                                 "</select_statement></cursor_declaration_statement>")
                                                                      .arg(number(1))));
            s += stmt("sstplsql_createfunction",
                      QStringLiteral("<function_specification_statement><function_name><full_name>R_%1</full_name></function_name>"
                                     "<return_datatype><value>NUMBER</value></return_datatype><parameter_declaration_list><parameter_declaration>"
                                     "<name><full_name>P_X</full_name></name><mode>IN</mode><datatype><value>NUMBER</value></datatype>"
                                     "</parameter_declaration></parameter_declaration_list>%2<body_statement_list>%3</body_statement_list>"
                                     "</function_specification_statement>")
                          .arg(r)
                          .arg(decls, routineBody(r)));
        }
    }
    return QStringLiteral("<parse_tree>\n%1\n</parse_tree>\n")
        .arg(stmt("sstplsql_createpackage", QStringLiteral("<%1><package_name><full_name>PKG_BENCH</full_name></package_name><declare_section>%2"
                                                           "</declare_section></%1>")
                                                .arg(kind, s)));
}

struct PackageTiming {
    qint64 walk = 0, bodyParse = 0, conversion = 0, bothParse = 0;
    int lines = 0;
    bool converted = false;
};

qint64 parseTime(const QString &text)
{
    qint64 us = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        QDomDocument d;
        const qint64 start = threadMicroseconds();
        d.setContent(text);
        us = std::min(us, std::max<qint64>(threadMicroseconds() - start, 1));
    }
    return us;
}

PackageTiming measurePackage(const QString &agentPath)
{
    PackageTiming r;
    const QString spec = packageTree(false), body = packageTree(true);
    r.bodyParse = parseTime(body);
    r.bothParse = r.bodyParse + parseTime(spec);

    // The walk of the body with the variables known.
    r.walk = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        TOracleToPostGre t;
        t.SkemaOraMartor = QStringLiteral("MARTOR");
        fillFunctions(t);
        t.FXmlDoc.Text = spec;
        t.XmlToPostgres(); // no package analysis: the body walk below is what is timed
        for (int v = 0; v < kVariables; ++v)
            t.AddVarGlobala(QStringLiteral("G_%1").arg(v), v % 2 ? QStringLiteral("VARCHAR2(50)") : QStringLiteral("NUMBER"), QString());
        t.FPGOutput.clear();
        t.FXmlDoc.Text = body;
        const qint64 start = threadMicroseconds();
        t.XmlToPostgres();
        r.walk = std::min(r.walk, std::max<qint64>(threadMicroseconds() - start, 1));
        r.lines = t.FPGOutput.size();
    }

    // The whole conversion through the fake agent (two exchanges, analysis, accessors, final walk).
    QTemporaryDir fixtures, exchange;
    auto put = [&](const QString &file, const QString &text) {
        QFile f(QDir(fixtures.path()).filePath(file));
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    };
    const QStringList specLines{QStringLiteral("CREATE OR REPLACE PACKAGE PKG_BENCH IS"), QStringLiteral("END;")};
    const QStringList bodyLines{QStringLiteral("CREATE OR REPLACE PACKAGE BODY PKG_BENCH IS"), QStringLiteral("END;")};
    if (agentPath.isEmpty() || !put("spec.sql", specLines.join('\n') + '\n') || !put("spec.xml", spec)
        || !put("body.sql", bodyLines.join('\n') + '\n') || !put("body.xml", body))
        return r;
    QProcess agent;
    agent.start(agentPath, {QStringLiteral("--folder"), exchange.path(), QStringLiteral("--fixtures"), fixtures.path()});
    if (!agent.waitForStarted(5000) || !agent.waitForReadyRead(5000) || agent.readLine().trimmed() != "ready")
        return r;
    SetOraToPgFolder(exchange.path());
    r.conversion = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        TOracleToPostGre t;
        fillFunctions(t);
        auto s = std::make_unique<QStringList>(specLines);
        auto b = std::make_unique<QStringList>(bodyLines);
        const qint64 start = threadMicroseconds();
        r.converted = t.OraPackageToPGFunctions(QStringLiteral("PKG_BENCH"), QStringLiteral("MARTOR"), s, b);
        r.conversion = std::min(r.conversion, std::max<qint64>(threadMicroseconds() - start, 1));
        if (!r.converted)
            break;
    }
    agent.kill();
    agent.waitForFinished(5000);
    return r;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Freed memory stays with the process, so every round runs on a warm heap.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    const Timing small = measure(10000);
    const Timing large = measure(20000);
    const double ratio = double(small.walk) / double(small.dom);
    const double growth = double(large.walk) / double(small.walk);
    std::printf("statements  XmlToPostgres(ms)  setContent(ms)  QXmlStreamReader(ms)  walk/parse  entries\n");
    for (const auto &[n, t] : {std::pair{10000, small}, std::pair{20000, large}})
        std::printf("%10d  %17.1f  %14.1f  %20.1f  %10.2f  %7d\n", n, t.walk / 1000.0, t.dom / 1000.0, t.stream / 1000.0,
                    double(t.walk) / double(t.dom), t.lines);
    std::printf("XmlToPostgres / setContent at 10,000 statements: %.2f (goal <= 3.0)\n", ratio);
    std::printf("XmlToPostgres 20,000 / 10,000 statements: %.2f (goal <= 2.3)\n", growth);
    const PackageTiming pkg = measurePackage(QStringLiteral(VX_FAKE_AGENT));
    const double pkgWalk = double(pkg.walk) / double(pkg.bodyParse);
    const double pkgConversion = double(pkg.conversion) / double(pkg.bothParse);
    std::printf("package body, %d routines, %d variables: walk %.1f ms, parse %.1f ms, %d entries\n", kRoutines, kVariables,
                pkg.walk / 1000.0, pkg.bodyParse / 1000.0, pkg.lines);
    std::printf("XmlToPostgres / setContent of the package body: %.2f (goal <= 3.0)\n", pkgWalk);
    std::printf("OraPackageToPGFunctions / parse of specification and body: %.2f (goal <= 6.0)%s\n", pkgConversion,
                pkg.converted ? "" : " - conversion FAILED");
    const bool ok = ratio <= 3.0 && growth <= 2.3 && pkgWalk <= 3.0 && pkg.converted && pkgConversion <= 6.0;
    std::printf("%s\n", ok ? "ok" : "OVER");
    return ok ? 0 : 1;
}
