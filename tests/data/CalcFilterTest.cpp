// Calculator expressions, rounding and the grid's filter conditions: pure text in, text out.
#include "CalcExpression.h"
#include "DbTestSupport.h"
#include "FilterCondition.h"

#include <cmath>

TEST(CalcExpression, EvaluatesTheProgramsNumbers)
{
    FormatSettings = TFormatSettings();
    const auto repeat = [](const char *part, int n) { return QString::fromLatin1(part).repeated(n); };
    struct { QString text; double value; bool error; bool mulDiv; } cases[] = {
        {"2*(1-3)", -4, false, true},     {"1.234,5+1", 1235.5, false, false}, {"12,5*3+(4-1)", 40.5, false, true},
        {"10/0", 0, true, true},          {"(1+2", 0, true, false},            {"1+2)", 0, true, false},
        {"", 0, false, false},            {"5--3", 8, false, false},           {"-2*3", -6, false, true},
        {"2**3", 0, true, true},          {"3*", 0, true, true},               {"1+", 1, false, false},
        {"abc", 0, true, false},          {"((2+3)*(4-1))/5", 3, false, true}, {"1-+2+-3", -4, false, false},
        {"--5", 5, false, false},         {"1+--2", 0, true, false},           {"1+-+2", 0, true, false},
        // Every character of the text counts, however far it stands from a "*", "/" or ")".
        {"1,19*100" + repeat("+1.000,00", 40), 40119, false, true},
        {"2*3" + repeat("+0", 130) + "+1", 7, false, true},
        {"(2)" + repeat("+0", 130) + "+1", 3, false, false},
        {"1" + repeat("+1", 4999), 5000, false, false},
        {"1" + repeat("+1", 4999) + "+x", 0, true, false},
    };
    for (const auto &c : cases) {
        bool err = false, md = true;
        const double v = EvaluateExpression(c.text, err, md);
        EXPECT_NEAR(v, c.value, 1e-9) << c.text.left(60).toStdString();
        EXPECT_EQ(err, c.error) << c.text.left(60).toStdString();
        if (!c.error) {
            EXPECT_EQ(md, c.mulDiv) << c.text.left(60).toStdString();
        }
    }
}

TEST(CalcExpression, ErrorsAreTracedNotShown)
{
    TraceRecorder trace;
    SetTraceSink(&trace);
    bool err = false, md = false;
    EvaluateExpression("10/0", err, md);
    EvaluateExpression("(1+2", err = false, md);
    SetTraceSink(nullptr);
    EXPECT_EQ(trace.lines, QStringList({"Eroare calcul expresie :\"Impartire la zero !...\"",
                                        "Eroare calcul expresie :\"Nu ai inchis parantezele !...\""}));
}

TEST(CalcExpression, RoundingAndResultText)
{
    FormatSettings = TFormatSettings();
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, 2.675), 2.68);
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, -2.675), -2.68);
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, 0.00000000001), 0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(RoundHalfAway(-0.5), -1);
    EXPECT_EQ(FormatCalcResult(3), "3");
    EXPECT_EQ(FormatCalcResult(1.0 / 3), "0,3333333333");
    EXPECT_EQ(FormatCalcResult(-1234.5), "-1234,5");
}

class FilterTest : public RecordingTest {
protected:
    QString cond, desc;
    void build(const char *text, int kind, bool pg = true, const QStringList *pick = nullptr, bool firedac = false)
    {
        PostgresMode = pg;
        BuildFilterCondition("Nume", "t.nume", QString::fromUtf8(text), cond, firedac, pick, desc, kind);
    }
};

TEST_F(FilterTest, ConditionsByColumnKind)
{
    FormatSettings = TFormatSettings();
    GuiApplication = true;
    const QStringList yesNo{"0==", "1==Da"};
    const QStringList states{"0==Nou", "1==Aprobat", "2==Anulat"};
    struct { const char *text; int kind; bool pg; const QStringList *pick; const char *cond; } cases[] = {
        {"ION", 0, true, nullptr, "t.nume is not null and (UPPER(t.nume::text) like '%ION%')"},
        {"ION", 0, false, nullptr, "t.nume is not null and (UPPER(t.nume) like '%ION%')"},
        {"=O'BRIEN", 0, true, nullptr, "t.nume is not null and (UPPER(t.nume::text) = 'O''BRIEN')"},
        {"A/", 0, false, nullptr, "t.nume is not null and (UPPER(t.nume) like 'A%')"},
        {"A/C", 0, false, nullptr, "t.nume is not null and (UPPER(t.nume) BETWEEN 'A%' AND 'C%')"},
        {"/SCU", 0, true, nullptr, "t.nume is not null and (UPPER(t.nume::text) like '%SCU')"},
        {"!ION", 0, false, nullptr, "t.nume is not null and (NOT(UPPER(t.nume) like '%ION%'))"},
        {"A;;B", 0, false, nullptr, "t.nume is not null and (UPPER(t.nume) like '%A%')"},
        {"A&B", 0, false, nullptr, "t.nume is not null and (UPPER(t.nume) like '%A%' AND UPPER(t.nume) like '%B%')"},
        {"=5;=7", 1, true, nullptr, "t.nume is not null and (t.nume=5 OR t.nume=7)"},
        {"5", 1, true, nullptr, "t.nume is not null and (t.nume::VARCHAR LIKE '%5%')"},
        {"5", 1, false, nullptr, "t.nume is not null and (t.nume LIKE '%5%')"},
        {">2,5", 1, true, nullptr, "t.nume is not null and (COALESCE(t.nume,0)>2.5)"},
        {">=2", 1, false, nullptr, "t.nume is not null and (COALESCE(t.nume,0)>=2)"},
        {"1/5", 1, true, nullptr, "t.nume is not null and (t.nume>=1 AND t.nume<=5)"},
        {"1/5", 1, false, nullptr, "t.nume is not null and (t.nume BETWEEN 1 AND 5)"},
        {"3/", 1, true, nullptr, "t.nume is not null and (t.nume>=3)"},
        {"/3", 1, true, nullptr, "t.nume is not null and (t.nume<=3)"},
        {"X1", 1, true, nullptr, ""},
        // A piece that yields nothing takes its joiner with it.
        {"X;5", 1, true, nullptr, "t.nume is not null and (t.nume::VARCHAR LIKE '%5%')"},
        {"5;X", 1, true, nullptr, "t.nume is not null and (t.nume::VARCHAR LIKE '%5%')"},
        {"5;X&6", 1, false, nullptr, "t.nume is not null and (t.nume LIKE '%5%' OR t.nume LIKE '%6%')"},
        {"?;X", 1, true, nullptr, "t.nume is  null "},
        {"2023;<31.2.2024;2025", 2, false, nullptr,
         "t.nume is not null and (trunc(t.nume) BETWEEN to_date('01.01.2023', 'dd.mm.yyyy') AND to_date('31.12.2023', 'dd.mm.yyyy') OR "
         "trunc(t.nume) BETWEEN to_date('01.01.2025', 'dd.mm.yyyy') AND to_date('31.12.2025', 'dd.mm.yyyy'))"},
        // Only decimal numbers of the program's format reach the SQL.
        {"=INF", 1, true, nullptr, ""},
        {"NAN", 1, true, nullptr, ""},
        {">INFINITY", 1, true, nullptr, ""},
        {"1/INF", 1, true, nullptr, ""},
        {"1E5", 1, true, nullptr, ""},
        {"1,2,3", 1, true, nullptr, ""},
        {"-", 1, true, nullptr, ""},
        {"=-2,5", 1, true, nullptr, "t.nume is not null and (t.nume=-2.5)"},
        {"<>,5", 1, true, nullptr, "t.nume is not null and (t.nume<>.5)"},
        {"2024", 2, false, nullptr,
         "t.nume is not null and (trunc(t.nume) BETWEEN to_date('01.01.2024', 'dd.mm.yyyy') AND to_date('31.12.2024', 'dd.mm.yyyy'))"},
        {"2.2024", 2, false, nullptr,
         "t.nume is not null and (trunc(t.nume) BETWEEN to_date('01.02.2024', 'dd.mm.yyyy') AND to_date('29.02.2024', 'dd.mm.yyyy'))"},
        {"5.3.2024", 2, true, nullptr,
         "t.nume is not null and (t.nume between to_timestamp('05.03.2024 00:00:00','dd.mm.yyyy hh24:mi:ss') and  "
         "to_timestamp('05.03.2024 23:59:59','dd.mm.yyyy hh24:mi:ss'))"},
        {">5.3.24", 2, false, nullptr, "t.nume is not null and (trunc(t.nume) > to_date('5.3.2024', 'dd.mm.yyyy'))"},
        {"DA", 3, true, nullptr, "t.nume is not null and (COALESCE(t.nume,0)=1)"},
        {"NU", 0, true, &yesNo, "t.nume is not null and (t.nume::VARCHAR LIKE '%0%')"},
        {"APROB", 0, true, &states, "t.nume is not null and (t.nume=1)"},
        {"?", 0, true, nullptr, "t.nume is  null "},
        {"!?", 0, true, nullptr, "t.nume is not null "},
        {"?;A", 0, false, nullptr, "t.nume is null or (t.nume is not null and (UPPER(t.nume) like '%A%'))"},
        // The user's own condition is closed like a built one: only rows with a value, no joiner left at the end.
        {"@t.nume in (1,2)", 0, true, nullptr, "t.nume is not null and (t.nume in (1,2))"},
        {"@t.nume > 3 AND ", 0, true, nullptr, "t.nume is not null and (t.nume > 3)"},
        {"@t.nume > 3 OR ", 1, false, nullptr, "t.nume is not null and (t.nume > 3)"},
        {"@", 0, true, nullptr, ""},
        {"", 0, true, nullptr, ""},
    };
    for (const auto &c : cases) {
        build(c.text, c.kind, c.pg, c.pick);
        EXPECT_EQ(cond.toStdString(), c.cond) << c.text;
    }
    EXPECT_TRUE(shown.isEmpty());
    build("ION", 0);
    EXPECT_EQ(desc, " $5@9 Nume~=~@11 $1 'contine ION $5");
    build("", 0);
    EXPECT_EQ(desc, "");
    // The date form of the library's own filters is the Oracle-like one even on PostgreSQL.
    build("2024", 2, true, nullptr, true);
    EXPECT_TRUE(cond.contains("trunc(t.nume) BETWEEN")) << cond.toStdString();
}

TEST_F(FilterTest, InvertedRangesAreReportedAndGiveNothing)
{
    GuiApplication = true;
    build("10/5", 1);
    EXPECT_EQ(cond, "");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Eroare in conditie!");
    EXPECT_EQ(shown[0].caption, "t.nume");
    build("31.2.2024", 2);
    EXPECT_EQ(cond, "");
    EXPECT_EQ(shown.last().text, "Eroare in conditia 31.2.2024!");
    build("5.2024/3.2024", 2);
    EXPECT_EQ(shown.last().text, "Eroare in conditie! 01.05.2024>31.03.2024");
}

TEST(FilterEditKey, KeysByKind)
{
    FormatSettings = TFormatSettings();
    struct { int kind; char16_t in; char16_t out; } cases[] = {
        {0, u'%', 0}, {0, u'~', 0}, {0, u'a', u'a'}, {0, 8, 8}, {0, 1, 0}, {0, u'ă', 0}, {3, u'D', u'D'},
        {1, u'.', u','}, {1, u'5', u'5'}, {1, u'a', 0}, {1, u'/', u'/'}, {1, u'@', u'@'},
        {2, u'.', u'.'}, {2, u'-', 0}, {2, u'7', u'7'}, {4, u'1', 0},
    };
    for (const auto &c : cases) {
        QChar k(c.in);
        FilterEditKey(c.kind, k);
        EXPECT_EQ(k.unicode(), c.out) << c.kind << " " << int(c.in);
    }
}
