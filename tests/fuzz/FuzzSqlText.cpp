// SQL texts from packages, designs and search forms: the scanner's tokens stay inside the text, in
// order; parameters, markers, the autonomous-transaction rewrite and the DO wrapping end with a text
// or a clear error, as the connection uses them.
#include "FuzzSupport.h"

#include "SqlProperty.h"
#include "SqlText.h"
#include "VexlException.h"

namespace {
void checkTokens(const QString &sql, bool enter)
{
    int end = 0;
    for (const TSqlToken &t : ScanSql(sql, enter)) {
        // Made only for a report: building it for every token would slow the run tenfold.
        const auto detail = [&] {
            return QStringLiteral("%1 at %2+%3 (previous end %4) in: %5").arg(int(t.kind)).arg(t.start).arg(t.length).arg(end).arg(sql);
        };
        FUZZ_CHECK(t.start >= end && t.length > 0 && t.start + t.length <= sql.size(), detail());
        const QStringView own = QStringView(sql).mid(t.start, t.length);
        if (t.kind == TSqlTokenKind::Param)
            FUZZ_CHECK(!t.text.isEmpty() && own.size() == t.text.size() + 1 && own.startsWith(QLatin1Char(':')) && own.mid(1) == t.text, detail());
        else
            FUZZ_CHECK(own == t.text, detail());
        end = t.start + t.length;
    }
}

// What the connection does to a text before it reaches PostgreSQL.
QString asPostgresRuns(QString text)
{
    text = ReplaceMarker(text, QStringLiteral("<owner>"), QStringLiteral("VADUVIDUR"));
    text = ReplaceMarker(text, QStringLiteral("<PERFORM>"), QStringLiteral(" PERFORM "));
    text = ReplaceMarker(text, QStringLiteral("<NULL>"), QStringLiteral("Null,"));
    const QString before = text;
    try {
        if (!RewriteAutonomousTransaction(text))
            FUZZ_CHECK(text == before, before);
        else
            FUZZ_CHECK(text.size() < before.size(), before);
    } catch (const ERangeError &e) {
        FUZZ_CHECK(text == before && !e.message().isEmpty(), before);
    }
    if (SqlContainsWord(text, QStringLiteral("BEGIN")))
        text = WrapPlpgsqlBlock(PackageNameToPg(text));
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkTokens(sql, false);
    checkTokens(sql, true);

    const QStringList names = SqlParamNames(sql);
    for (const QString &name : names)
        FUZZ_CHECK(!name.isEmpty() && name == name.toUpper() && names.count(name) == 1, sql);
    const TSqlParamText pg = ConvertSqlParams(sql, true);
    FUZZ_CHECK(pg.names == names, sql);
    FUZZ_CHECK(ConvertSqlParams(sql, false).sql == sql, sql);
    SqlParamNames(pg.sql);

    const QString filter = sql.section(QLatin1Char('\n'), -1);
    ExpandSqlMarkers(sql, size % 2 == 1, filter);
    checkTokens(asPostgresRuns(sql), true);
    return 0;
}
