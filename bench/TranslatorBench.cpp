// The translator's walk over a generated parse tree of N query and DML statements (joins, sub-queries,
// DECODE, concatenations, calls resolved against a 5,000-row function table), timed against
// QDomDocument::setContent of the same text in the same run; a QXmlStreamReader pass is printed too.
// The walk may cost about twice the parse: a scan of the function table per call, or an insert that
// copies what was written so far, would show as a growing ratio. Exits 1 when a goal is missed.
#include "OracleToPostGre.h"

#include <QCoreApplication>
#include <QDomDocument>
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
    const bool ok = ratio <= 3.0 && growth <= 2.3;
    std::printf("%s\n", ok ? "ok" : "OVER");
    return ok ? 0 : 1;
}
