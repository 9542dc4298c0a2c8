// The pure text transforms: parameter scanning, markers, package names, block wrapping decisions,
// the autonomous-transaction rewrite and the dialect snippets.
#include "Globals.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "VexlException.h"

#include <gtest/gtest.h>

TEST(SqlText, ParametersAreFoundOnlyInCode)
{
    struct { const char *sql; const char *pg; const char *names; } cases[] = {
        {"select * from t where a = :A and b = :b2", "select * from t where a = $1 and b = $2", "A,B2"},
        {"select :x, :X, :y", "select $1, $1, $2", "X,Y"},
        {"select ':lit' || :p", "select ':lit' || $1", "P"},
        {"select E'it\\'s :no' || :p", "select E'it\\'s :no' || $1", "P"},
        {"select a::int, b := 1 from t -- :c\n where d = :d", "select a::int, b := 1 from t -- :c\n where d = $1", "D"},
        {"select /* :c /* nested :e */ */ :d", "select /* :c /* nested :e */ */ $1", "D"},
        {"select \":q\" from t where x = :x", "select \":q\" from t where x = $1", "X"},
        {"do $$ begin x := :no; end $$; select :yes", "do $$ begin x := :no; end $$; select $1", "YES"},
        {"select $tag$ :no $tag$, :yes", "select $tag$ :no $tag$, $1", "YES"},
        {"select 1", "select 1", ""},
    };
    for (const auto &c : cases) {
        const TSqlParamText t = ConvertSqlParams(QString::fromUtf8(c.sql), true);
        EXPECT_EQ(t.sql, QString::fromUtf8(c.pg)) << c.sql;
        EXPECT_EQ(t.names.join(','), QString::fromUtf8(c.names)) << c.sql;
        // Oracle keeps the text; the names are the same.
        EXPECT_EQ(ConvertSqlParams(QString::fromUtf8(c.sql), false).sql, QString::fromUtf8(c.sql));
    }
}

TEST(SqlText, BeginIsAWordOfTheCodeNotOfNamesLiteralsOrComments)
{
    // wrap tells whether the text is an anonymous block. A function body between $$ counts as a
    // literal, so CREATE FUNCTION is not taken for a block.
    struct { const char *sql; bool wrap; } cases[] = {
        {"BEGIN x := 1; END;", true},
        {"declare a int; begin null; end;", true},
        {"update t set BEGIN_DATE = now()", false},
        {"insert into t values ('BEGIN')", false},
        {"select 1 -- begin", false},
        {"select \"begin\" from t", false},
        {"create function f() returns int as $$ begin return 1; end $$ language plpgsql", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlContainsWord(QString::fromUtf8(c.sql), "BEGIN"), c.wrap) << c.sql;
}

TEST(SqlText, PackageNameToPg)
{
    // The PKG_ prefix goes to capitals and the dot after the package name becomes an underscore,
    // while the rest keeps its case and a schema's dot stays. A PKG_ without a dotted member is
    // left as it is.
    struct { const char *in, *out; } cases[] = {
        {"pkg_stoc.get_pret(1)", "PKG_stoc_get_pret(1)"},
        {"FIRMA1.PKG_DOC.SP_POST", "FIRMA1.PKG_DOC_SP_POST"},
        {"select f(1)", "select f(1)"},
        {"BEGIN pkg_a.p1; PKG_B.p2; END;", "BEGIN PKG_a_p1; PKG_B_p2; END;"},
        {"x PKG_", "x PKG_"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackageNameToPg(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

namespace {
// "$t0$ $t1$ ... ": n distinct dollar tags, none of them closed.
QString unclosedTags(int n)
{
    // The blank after each tag keeps neighbours from sharing a dollar sign.
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("$t%1$ ").arg(i);
    return s;
}

// Tokens as "kind:text", blank-separated.
QString render(const QVector<TSqlToken> &toks)
{
    // Indexed by the number of the token's kind, so the letters must stay in the order of that
    // enum.
    static const char kinds[] = "WNSRQDCP"; // Word Number Symbol stRing Quoted Dollar Comment Param
    QStringList parts;
    for (const TSqlToken &t : toks)
        parts << QString(QLatin1Char(kinds[int(t.kind)])) + QLatin1Char(':') + t.text;
    return parts.join(QLatin1Char(' '));
}
} // namespace

TEST(SqlText, ScannerTokensStayInOrderInsideTheirTextAndDoNotOverlap)
{
    // With so many tags, a search to the end of the text for each one would take quadratic time;
    // the size makes that show.
    QStringList many; // what 15,000 unclosed tags give when their bodies are entered
    for (int i = 0; i < 15000; ++i)
        many << QStringLiteral("S:$t%1$").arg(i);
    // Tags that are never closed, then tags that are: the closing ones are still found once the
    // scanner has given up searching forward and indexed the tags.
    QStringList opened;
    for (int i = 0; i < 40; ++i)
        opened << QStringLiteral("S:$t%1$").arg(i);
    // The third $b$ stands inside the $c$ quote and has no partner there, so it is a lone symbol
    // and must not pair with the earlier ones.
    const QString openedThenClosed = unclosedTags(40) + "$b$ y $b$ $c$ $b$ $c$ z";
    // Many closed quotes of distinct tags, each found by a short search forward.
    QString closed, closedTokens;
    for (int i = 0; i < 2000; ++i) {
        closed += QStringLiteral("$q%1$ x $q%1$ ").arg(i);
        closedTokens += QStringLiteral("D:$q%1$ x $q%1$ ").arg(i);
    }
    // With enter set, the delimiters are symbols and the body is scanned as code; without it the
    // whole quote is one Dollar token, and an unclosed one runs to the end of the text. In $a$a$
    // the opening tag's last dollar cannot also begin a closing tag, so the quote stays open and
    // a$ is a word.
    struct { QString sql; bool enter; QString tokens; } cases[] = {
        {"do $$ begin x := 1; end $$;", true, "W:do S:$$ W:begin W:x S::= N:1 S:; W:end S:$$ S:;"},
        {"do $$ begin x := 1; end $$;", false, "W:do D:$$ begin x := 1; end $$ S:;"},
        {"$a$ $b$ x $b$ y $a$", true, "S:$a$ S:$b$ W:x S:$b$ W:y S:$a$"},
        // A closing tag must lie inside the body it closes.
        {"$a$ $b$ x $a$ y $b$", true, "S:$a$ S:$b$ W:x S:$a$ W:y S:$b$"},
        {"$a$a$ x", true, "S:$a$ W:a$ W:x"},
        // A tag that would run past the body's end is no tag.
        {"$$$n$$", true, "S:$$ S:$ W:n S:$$"},
        {"$$$n$$", false, "D:$$$n$$"},
        {"select $1, x$y$ from t", true, "W:select S:$ N:1 S:, W:x$y$ W:from W:t"},
        {"$q$ open", false, "D:$q$ open"},
        {unclosedTags(15000), true, many.join(QLatin1Char(' '))},
        {unclosedTags(15000), false, "D:" + unclosedTags(15000)},
        {openedThenClosed, true, opened.join(QLatin1Char(' ')) + " S:$b$ W:y S:$b$ S:$c$ S:$b$ S:$c$ W:z"},
        {closed, false, closedTokens.trimmed()},
    };
    for (const auto &c : cases) {
        const QVector<TSqlToken> toks = ScanSql(c.sql, c.enter);
        EXPECT_EQ(render(toks), c.tokens) << c.sql.left(80).toStdString();
        // End of the previous token. Each start must be at or after it, which proves order and no
        // overlap together; callers that cut text by position depend on this.
        int end = 0;
        for (const TSqlToken &t : toks) {
            EXPECT_GE(t.start, end) << c.sql.left(80).toStdString();
            end = t.start + t.length;
            EXPECT_LE(end, c.sql.size());
        }
    }
}

TEST(SqlText, AutonomousTransactionRewrite)
{
    const QString tags = unclosedTags(15000);
    // out: the rewritten text; a null out means the rule does not fit: ERangeError, text unchanged.
    struct { QString in; QString out; } cases[] = {
        {"DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN insert into t values (1); COMMIT; END;",
         " BEGIN insert into t values (1);  END;"},
        // Declarations after the pragma keep their DECLARE.
        {"DECLARE\n  PRAGMA AUTONOMOUS_TRANSACTION;\n  n int;\nBEGIN n := 1; commit ; END;", "DECLARE\n  \n  n int;\nBEGIN n := 1;  END;"},
        // A name that holds COMMIT is no COMMIT; a comment is not code.
        {"DECLARE pragma autonomous_transaction; BEGIN commit_date := 1; -- COMMIT;\n COMMIT; END;",
         " BEGIN commit_date := 1; -- COMMIT;\n  END;"},
        // A COMMIT of an earlier statement stays; the one after the pragma goes.
        {"BEGIN COMMIT; END; DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN x := 1; COMMIT; END; -- tail",
         "BEGIN COMMIT; END;  BEGIN x := 1;  END; -- tail"},
        {"BEGIN COMMIT; COMMIT; END; DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN COMMIT; COMMIT; END;",
         "BEGIN COMMIT; COMMIT; END;  BEGIN  COMMIT; END;"},
        // Many unclosed dollar tags after the pragma: still one pass.
        {"DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN " + tags + "COMMIT; END;", " BEGIN " + tags + " END;"},
        {"COMMIT PRAGMA AUTONOMOUS_TRANSACTION;", QString()},
        {"DECLARE PRAGMA AUTONOMOUS_TRANSACTION BEGIN COMMIT; END;", QString()},
        {"DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN null; END;", QString()},
        {"BEGIN COMMIT; END; DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN null; END;", QString()},
    };
    for (const auto &c : cases) {
        QString s = c.in;
        // isNull, not isEmpty: the null string marks the cases that must throw.
        if (c.out.isNull()) {
            EXPECT_THROW(RewriteAutonomousTransaction(s), ERangeError) << c.in.toStdString();
            EXPECT_EQ(s, c.in);
            continue;
        }
        EXPECT_TRUE(RewriteAutonomousTransaction(s)) << c.in.left(80).toStdString();
        EXPECT_EQ(s, c.out) << c.in.left(80).toStdString();
    }
    for (QString plain : {QStringLiteral("BEGIN x := 'PRAGMA AUTONOMOUS_TRANSACTION;'; END;"), tags}) {
        const QString before = plain;
        EXPECT_FALSE(RewriteAutonomousTransaction(plain));
        EXPECT_EQ(plain, before);
    }
}

TEST(SqlText, MarkersWrappingAndTraceShortening)
{
    // Markers match in any case, and each occurrence is replaced.
    EXPECT_EQ(ReplaceMarker("select <OWNER>.f(), <owner>.g()", "<owner>", "FIRMA1"), "select FIRMA1.f(), FIRMA1.g()");
    EXPECT_EQ(WrapPlpgsqlBlock("BEGIN x := 1; END;"), " DO LANGUAGE plpgsql $$ \rBEGIN x := 1; END;\r $$; ");
    EXPECT_EQ(ShortenForTrace("abc", 5), "abc");
    // The limit counts the kept characters only; the note with the full length of 300 is added on
    // top.
    EXPECT_EQ(ShortenForTrace(QString(300, 'x'), 10), QString(10, 'x') + "... (300 caractere)");
    // A quote inside the name is doubled, as SQL requires in a quoted identifier.
    EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST(SqlDialect, SnippetsFollowPostgresMode)
{
    // The mode is global, so the old value is restored at the end; the checks are EXPECT and not
    // ASSERT, so a failure does not skip that.
    const bool saved = PostgresMode;
    PostgresMode = true;
    EXPECT_EQ(CurrentTimestampSql(), "CURRENT_TIMESTAMP");
    EXPECT_EQ(VarcharCastSql(), "::varchar");
    EXPECT_EQ(ToTimestampFunction(), "TO_TIMESTAMP");
    // In PostgreSQL the address function is read as a table with a null first argument; the other
    // mode calls it directly with just the given arguments.
    EXPECT_EQ(AddressSelectSql("a,b", "VaduVIDUR"), "(Select GetAdresa.VXL_Result from  VaduVIDUR.GetAdresa (Null,a,b))");
    PostgresMode = false;
    EXPECT_EQ(CurrentTimestampSql(), "SysDate");
    EXPECT_EQ(VarcharCastSql(), "");
    EXPECT_EQ(ToTimestampFunction(), "TO_DATE");
    QString s = "x";
    // This overload writes its result into s and replaces what was there: the x is gone.
    AddressSelectSql("a,b", "VaduVIDUR", s);
    EXPECT_EQ(s, "VaduVIDUR.GetAdresa (a,b)");
    PostgresMode = saved;
}

#include "SqlProperty.h"

TEST(SqlProperty, MarkersAndFilters)
{
    TVexlDBMarkedSQLProperty marked;
    marked.SetText("select * from <OWNER>.T join <admin>.F");
    marked.DBOwnerPrefix = "FIRMA1";
    EXPECT_TRUE(marked.IsSQL());
    // <admin> needs no setting and becomes the common schema, while <OWNER> takes DBOwnerPrefix.
    EXPECT_EQ(marked.SQLWithOwner(), "select * from FIRMA1.T join VADUVIDUR.F");

    TVexlDBPatternSQLProperty pattern;
    pattern.SetText("select * from T <where_filter> order by <pk_code>");
    pattern.SetSimpleFilter("A=1");
    pattern.FilteringEnabled = true;
    // <where_filter> brings its own blank and the word WHERE; <pk_code> takes the bare filter
    // text. The double space is the template's blank plus the marker's.
    EXPECT_EQ(pattern.SQLWithOwner(), "select * from T  WHERE A=1 order by A=1");
    pattern.FilteringEnabled = false;
    // With filtering off both markers expand to nothing and the template's blanks remain.
    EXPECT_EQ(pattern.SQLWithOwner(), "select * from T  order by ");

    TVexlDBSQLProperty plain;
    // Text that is a single name is no SQL: it is trimmed, line end included, and gets the owner
    // in front.
    plain.SetText("  TMP_DOC \r\n");
    plain.DBOwnerPrefix = "FIRMA1";
    EXPECT_FALSE(plain.IsSQL());
    EXPECT_EQ(plain.SQLWithOwner(), "FIRMA1.TMP_DOC");
    // The owner marker disappears together with its dot, leaving an unqualified T, and the filter
    // is joined with AND.
    EXPECT_EQ(ExpandSqlMarkers("select * from <OWNER>.T where 1=1 <and_filter>", true, "B=2"), "select * from T where 1=1  AND B=2");
    EXPECT_EQ(ExpandSqlMarkers("select * from T <and_filter>", true, ""), "select * from T ");
}
