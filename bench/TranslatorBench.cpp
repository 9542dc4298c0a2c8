// The translator's walk over a generated parse tree of N query and DML statements (joins, sub-queries,
// DECODE, concatenations, calls resolved against a 5,000-row function table), timed apart from the
// parse of the same text (QDomDocument::setContent, which the translator itself uses to read the
// tree, done before the clock starts) against that parse: the walk may cost about twice the parse
// (goal <= 2.0), and doubling N may at most about double it: the walk's growth from 10,000 to 20,000
// statements may be at most 1.15 times the growth of a plain QDom traversal of the same two trees,
// timed in turns with it (on a quiet machine both grow about 2.0 times; under a parallel build twice
// the tree costs more than twice, for both alike). A scan of the function table per call, or an
// insert that copies what was written so far, would show as a growing ratio.
// Second part: a package body of 10,000 statements in 500 routines reading and writing 200 package
// variables, walked (goal <= 2.0 x its parse) and converted whole through the fake agent (goal <= 6.0
// x the parse of specification and body: the conversion parses and walks the body twice).
// Each side (the parses, the walks and the conversion) runs in fresh processes taking turns, warmed
// by one unmeasured run and then timed once (processor time of the thread); the two sizes' walks and
// traversals take turns five times in each process, and the growth is each process's ratio of their
// medians.
// The medians of the processes count. Exits 1 when a goal is missed. The short mode (BenchMode.h):
// 1,000 and 2,000 statements, a body of 50 routines, one process of each side, one turn.
#include "OracleToPostGre.h"

#include "BenchMode.h"
#include "FreshRuns.h"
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

const int Rounds = bench::Sized(3, 1);
const int GrowthTurns = bench::Sized(5, 1); // walks and traversals of each size in one process, taking turns
const int SmallTree = bench::Sized(10000, 1000), LargeTree = 2 * SmallTree; // statements
constexpr double WalkGoal = 2.0, GrowthGoal = 1.15, ConversionGoal = 6.0;

// One unmeasured run, then the measured one. work() runs what is timed and returns its
// microseconds (the set-up it needs is not counted).
template <class F>
double warmedMedian(F work)
{
    work();
    return double(std::max<qint64>(work(), 1));
}

qint64 parseOnce(const QString &text)
{
    // The document outlives the clock: freeing a large tree is not parsing it.
    QDomDocument d;
    const qint64 start = threadMicroseconds();
    d.setContent(text);
    return threadMicroseconds() - start;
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

// The walk alone, over the tree parsed from the text beforehand as XmlToPostgres parses it. The walk
// only reads the tree, so every walk of a process shares one parse of each size: parsing and freeing
// a tree of 20,000 statements for every walk made most of the bench's running time.
qint64 walkOnce(const QString &text, const QDomDocument &parsed, int *lines = nullptr)
{
    TOracleToPostGre t;
    t.SkemaOraMartor = QStringLiteral("MARTOR");
    fillFunctions(t);
    t.FXmlDoc.Text = text;
    t.FXmlDoc.Document = parsed;
    const qint64 start = threadMicroseconds();
    t.ParcurgeStatements(t.FXmlDoc.Document.documentElement());
    const qint64 us = threadMicroseconds() - start;
    if (lines)
        *lines = int(t.FPGOutput.size());
    return us;
}

// A plain traversal of the same tree with QDom alone: every element's name and attributes and every
// text read once. Its growth from 10,000 to 20,000 statements is what the machine's caches make of
// twice the tree; the walk's growth is compared against it.
qint64 traverseOnce(const QDomDocument &d)
{
    const qint64 start = threadMicroseconds();
    qint64 seen = 0;
    std::vector<QDomNode> stack{d.documentElement()};
    while (!stack.empty()) {
        const QDomNode n = stack.back();
        stack.pop_back();
        if (n.isElement()) {
            const QDomElement e = n.toElement();
            seen += e.tagName().size();
            const QDomNamedNodeMap attributes = e.attributes();
            for (int i = 0; i < attributes.count(); ++i)
                seen += attributes.item(i).nodeValue().size();
        } else {
            seen += n.nodeValue().size();
        }
        for (QDomNode c = n.lastChild(); !c.isNull(); c = c.previousSibling())
            stack.push_back(c);
    }
    const qint64 us = threadMicroseconds() - start;
    static volatile qint64 sink;
    sink = seen;
    (void)sink;
    return us;
}

// ---------------------------------------------------------------- package body

const int kRoutines = bench::Sized(500, 50);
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

// The body walked with the package header's variables known (its own walk not timed).
qint64 packageWalkOnce(const QString &spec, const QString &body, int *lines = nullptr)
{
    TOracleToPostGre t;
    t.SkemaOraMartor = QStringLiteral("MARTOR");
    fillFunctions(t);
    t.FXmlDoc.Text = spec;
    t.XmlToPostgres(); // no package analysis: the body walk below is what is timed
    for (int v = 0; v < kVariables; ++v)
        t.AddVarGlobala(QStringLiteral("G_%1").arg(v), v % 2 ? QStringLiteral("VARCHAR2(50)") : QStringLiteral("NUMBER"), QString());
    t.FPGOutput.clear();
    t.FXmlDoc.Text = body;
    t.FXmlDoc.Document.setContent(body);
    const qint64 start = threadMicroseconds();
    t.ParcurgeStatements(t.FXmlDoc.Document.documentElement());
    const qint64 us = threadMicroseconds() - start;
    if (lines)
        *lines = int(t.FPGOutput.size());
    return us;
}

// The whole conversion through the fake agent (two exchanges, analysis, accessors, final walk):
// timed once after one unmeasured run; negative when it failed.
double conversion(const QString &agentPath, const QString &spec, const QString &body)
{
    QTemporaryDir fixtures, exchange;
    auto put = [&](const QString &file, const QString &text) {
        QFile f(QDir(fixtures.path()).filePath(file));
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    };
    const QStringList specLines{QStringLiteral("CREATE OR REPLACE PACKAGE PKG_BENCH IS"), QStringLiteral("END;")};
    const QStringList bodyLines{QStringLiteral("CREATE OR REPLACE PACKAGE BODY PKG_BENCH IS"), QStringLiteral("END;")};
    if (agentPath.isEmpty() || !put("spec.sql", specLines.join('\n') + '\n') || !put("spec.xml", spec)
        || !put("body.sql", bodyLines.join('\n') + '\n') || !put("body.xml", body))
        return -1;
    QProcess agent;
    agent.start(agentPath, {QStringLiteral("--folder"), exchange.path(), QStringLiteral("--fixtures"), fixtures.path()});
    if (!agent.waitForStarted(5000) || !agent.waitForReadyRead(5000) || agent.readLine().trimmed() != "ready")
        return -1;
    SetOraToPgFolder(exchange.path());
    bool converted = true;
    const double us = warmedMedian([&]() -> qint64 {
        TOracleToPostGre t;
        fillFunctions(t);
        auto s = std::make_unique<QStringList>(specLines);
        auto b = std::make_unique<QStringList>(bodyLines);
        const qint64 start = threadMicroseconds();
        converted = t.OraPackageToPGFunctions(QStringLiteral("PKG_BENCH"), QStringLiteral("MARTOR"), s, b) && converted;
        return threadMicroseconds() - start;
    });
    agent.kill();
    agent.waitForFinished(5000);
    return converted ? us : -1;
}

// One child: the parses, or the walks and the conversion.
int measureSide(const QString &side)
{
    const QString small = tree(SmallTree), large = tree(LargeTree);
    const QString spec = packageTree(false), body = packageTree(true);
    if (side == QLatin1String("parse")) {
        FreshRuns::Report("parse_small", warmedMedian([&] { return parseOnce(small); }));
        FreshRuns::Report("parse_large", warmedMedian([&] { return parseOnce(large); }));
        FreshRuns::Report("parse_body", warmedMedian([&] { return parseOnce(body); }));
        FreshRuns::Report("parse_spec", warmedMedian([&] { return parseOnce(spec); }));
        return 0;
    }
    int lines = 0, smallLines = 0, largeLines = 0;
    QDomDocument smallTree, largeTree;
    if (!smallTree.setContent(small) || !largeTree.setContent(large)) {
        std::fprintf(stderr, "the generated trees are not XML\n");
        return 1;
    }
    // The two sizes walked and traversed in turns after one warming run of each, so that a busy
    // moment of the machine falls on all four; this process's growths are the ratios of their medians.
    walkOnce(small, smallTree);
    walkOnce(large, largeTree);
    traverseOnce(smallTree);
    traverseOnce(largeTree);
    std::vector<double> smallWalks, largeWalks, smallTraversals, largeTraversals;
    for (int i = 0; i < GrowthTurns; ++i) {
        smallWalks.push_back(double(std::max<qint64>(walkOnce(small, smallTree, &smallLines), 1)));
        smallTraversals.push_back(double(std::max<qint64>(traverseOnce(smallTree), 1)));
        largeWalks.push_back(double(std::max<qint64>(walkOnce(large, largeTree, &largeLines), 1)));
        largeTraversals.push_back(double(std::max<qint64>(traverseOnce(largeTree), 1)));
    }
    FreshRuns::Report("walk_small", FreshRuns::Median(smallWalks));
    FreshRuns::Report("entries_small", smallLines);
    FreshRuns::Report("walk_large", FreshRuns::Median(largeWalks));
    FreshRuns::Report("entries_large", largeLines);
    const double walkGrowth = FreshRuns::Median(largeWalks) / FreshRuns::Median(smallWalks);
    const double traversalGrowth = FreshRuns::Median(largeTraversals) / FreshRuns::Median(smallTraversals);
    FreshRuns::Report("walk_growth", walkGrowth);
    FreshRuns::Report("traversal_growth", traversalGrowth);
    FreshRuns::Report("growth_against_traversal", walkGrowth / traversalGrowth);
    FreshRuns::Report("walk_body", warmedMedian([&] { return packageWalkOnce(spec, body, &lines); }));
    FreshRuns::Report("entries_body", lines);
    const double converted = conversion(QStringLiteral(VX_FAKE_AGENT), spec, body);
    if (converted < 0) {
        std::fprintf(stderr, "the package conversion FAILED\n");
        return 1;
    }
    FreshRuns::Report("conversion", converted);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Freed memory stays with the process, so every round runs on a warm heap.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    const QString side = FreshRuns::ChildSide(argc, argv);
    if (!side.isEmpty())
        return measureSide(side);

    FreshRuns::Figures f;
    if (!FreshRuns::Run(QCoreApplication::applicationFilePath(), {QStringLiteral("parse"), QStringLiteral("walk")}, Rounds, f))
        return 1;
    const auto m = [&f](const char *key) { return FreshRuns::Median(f[key]); };
    std::printf("%d fresh processes of each side, taking turns; milliseconds of processor time, median (range)\n", Rounds);
    std::printf("statements  walk                    setContent              entries\n");
    for (const auto &[size, n] : {std::pair{SmallTree, "small"}, std::pair{LargeTree, "large"}})
        std::printf("%10d  %-22s  %-22s  %7.0f\n", size, FreshRuns::Describe(f[std::string("walk_") + n], 1e-3).c_str(),
                    FreshRuns::Describe(f[std::string("parse_") + n], 1e-3).c_str(), m((std::string("entries_") + n).c_str()));
    std::printf("package body, %d routines, %d variables: walk %s ms, parse %s ms, %.0f entries\n", kRoutines, kVariables,
                FreshRuns::Describe(f["walk_body"], 1e-3).c_str(), FreshRuns::Describe(f["parse_body"], 1e-3).c_str(), m("entries_body"));
    std::printf("whole conversion: %s ms; parse of specification and body %.1f ms\n", FreshRuns::Describe(f["conversion"], 1e-3).c_str(),
                (m("parse_body") + m("parse_spec")) / 1000.0);
    bool ok = FreshRuns::Goal("walk / setContent at 10,000 statements", m("walk_small") / m("parse_small"), WalkGoal);
    std::printf("growth from %d to %d statements: walk %s, plain QDom traversal %s\n", SmallTree, LargeTree, FreshRuns::Describe(f["walk_growth"], 1, 2).c_str(),
                FreshRuns::Describe(f["traversal_growth"], 1, 2).c_str());
    ok = FreshRuns::Goal("walk growth / plain traversal growth, 20,000 / 10,000 statements", m("growth_against_traversal"), GrowthGoal) && ok;
    ok = FreshRuns::Goal("walk / setContent of the package body", m("walk_body") / m("parse_body"), WalkGoal) && ok;
    ok = FreshRuns::Goal("OraPackageToPGFunctions / parse of specification and body", m("conversion") / (m("parse_body") + m("parse_spec")),
                         ConversionGoal) && ok;
    return bench::GoalsExit(ok);
}
