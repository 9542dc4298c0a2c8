/*
 * Checks the text, date and number routines, the token list used to fill in SQL, and the call
 * counter for timed procedures. Tables of cases cover the functions that change their argument, so
 * both the returned value and the altered string can be compared. The token and date tests touch
 * global objects, which they set up before use.
 */
#include "CstParsingTokens.h"
#include "Globals.h"
#include "ProcAnaliza.h"
#include "StringRoutines.h"
#include "VexlException.h"

#include <gtest/gtest.h>

// CutToken returns the token and also shrinks the string it is given. An empty start delimiter
// means from the beginning, an empty end delimiter means up to the end.
TEST(CutToken, Cases)
{
    struct Case {
        QString s, start, end, token, rest;
    } cases[] = {
        {"abc(inside)def", "(", ")", "inside", "abcdef"},
        {"abc(inside", "(", ")", "inside", "inside"},        // no closing: the rest, before dropped
        {"no delimiters", "(", ")", "", "no delimiters"},
        {"key=value", "", "=", "key", "value"},
        {"novalue", "", "=", "", "novalue"},
        {"name:rest", ":", "", "rest", "name"},
        {"a(b)c(d)e", "(", ")", "b", "ac(d)e"},               // first occurrence counts
        {"same", "", "", "", "same"},
    };
    for (const Case &c : cases) {
        QString s = c.s;
        EXPECT_EQ(CutToken(s, c.start, c.end), c.token) << qPrintable(c.s);
        EXPECT_EQ(s, c.rest) << qPrintable(c.s);
    }
}

TEST(CompleteDateText, Cases)
{
    // The cases are written with dots, so the global separator has to be a dot before the first
    // call.
    FormatSettings.DateSeparator = QLatin1Char('.');
    struct Case {
        QString in, out;
    } cases[] = {
        {"15.", "15.03.2024"},
        {"15.7.", "15.07.2024"},
        {"15.7", "15.07.2024"},
        {"15.11.2023", "15.11.2023"},
        {" .. ", ""},
        {".5.2024", ".5.2024"},
        {"15.03.2023 10:30", "15.03.2023 10:30"},
        {"", ""},
    };
    for (const Case &c : cases) {
        QString s = c.in;
        // Year 2024 and month 3 fill what is missing: "15." takes both, "15.7" only the year. Text
        // without a day stays as it is, and bare separators become empty.
        CompleteDateText(s, 2024, 3);
        EXPECT_EQ(s, c.out) << qPrintable(c.in);
    }
}

TEST(StringRoutines, TrimPadAndRemove)
{
    EXPECT_EQ(TrimBothEnds(QString("\t\r\n abc \x01\x1f")), "abc");
    EXPECT_EQ(IntToStrPadded(7, 3, '0'), "007");
    // Padding goes in front of the whole number, sign included, so the zeros come before the
    // minus.
    EXPECT_EQ(IntToStrPadded(-5, 4, '0'), "00-5");
    EXPECT_EQ(IntToStrPadded(12345, 3, '0'), "12345");
    EXPECT_EQ(FormatIntPadded(3, 2, ' '), " 3");
    EXPECT_EQ(Int64ToStrPadded(12, '0', 9876543210LL), "009876543210");
    QString longText;
    // Every third character is 'x', 100 of the 300. The others run from 'a' to 't', so they never
    // add an 'x' and exactly 200 remain.
    for (int i = 0; i < 300; ++i)
        longText += (i % 3 == 0) ? QChar('x') : QChar('a' + i % 20);
    EXPECT_FALSE(RemoveChar('x', longText).contains('x'));
    EXPECT_EQ(RemoveChar('x', longText).size(), 200);
    EXPECT_EQ(DeleteAllChars('x', longText), RemoveChar('x', longText));
}

TEST(StringRoutines, TextToIntAcceptsNumbersAndRaisesOnTheRest)
{
    EXPECT_EQ(TextToInt("42"), 42);
    EXPECT_EQ(TextToInt("-17"), -17);
    EXPECT_EQ(TextToInt("$FF"), 255);
    EXPECT_THROW(TextToInt("12a"), EConvertError);
    EXPECT_THROW(TextToInt(""), EConvertError);
    // Well-formed digits still raise when the value does not fit a 32-bit integer.
    EXPECT_THROW(TextToInt("99999999999"), EConvertError);
}

TEST(StringRoutines, DaysInMonthAndLeapYears)
{
    // Century years are leap years only when 400 divides them, so 1900 has 28 days and 2000 has
    // 29.
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    // A month outside 1 to 12 gives 0 days and does not raise.
    EXPECT_EQ(DaysInMonth(13, 2024), 0);
    EXPECT_EQ(DaysInMonth(0, 2024), 0);
    EXPECT_EQ(DaysInMonth(4, 2024), 30);
    EXPECT_EQ(DaysInMonth(12, 2024), 31);
    EXPECT_EQ(IntMin(3, -1), -1);
    EXPECT_EQ(IntMax(3, -1), 3);
    EXPECT_DOUBLE_EQ(FloatMax(1.5, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(FloatMin(1.5, 2.5), 1.5);
}

TEST(StringRoutines, FormatTextAndLineBreaks)
{
    EXPECT_EQ(FormatText("Nu gasesc %s in %s", {"a", "b"}), "Nu gasesc a in b");
    EXPECT_EQ(FormatText("100%% %d", {"7"}), "100% 7");
    EXPECT_EQ(FormatText("%s lipsa", {}), " lipsa");
    // Two marks in a row give a single line break.
    EXPECT_EQ(ExpandLineBreaks("Linia 1#Linia 2##Linia 3"), "Linia 1\nLinia 2\nLinia 3");
}

TEST(ParsingTokens, AddDeleteReplace)
{
    TCstParsingTokens t;
    t.Add("OWNER", "martor", true);
    // Names are compared without case, so this clashes with the marked OWNER already present.
    EXPECT_THROW(t.Add("owner", "x", true), VexlException);
    t.Add("OWNER", "plain", false); // the names differ by the marks
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.GetItems(0), "<<OWNER>>");
    EXPECT_EQ(t.GetItems(5), "");
    EXPECT_EQ(t.GetItemValue("<<owner>>"), "martor");
    t.SetItemValue("NEW", "1");
    t.SetItemValue("new", "2");
    EXPECT_EQ(t.GetItemValue("NEW"), "2");
    EXPECT_EQ(t.Count(), 3);
    // The false flag picks the unmarked OWNER; <<OWNER>> and NEW remain.
    t.Del("OWNER", false);
    EXPECT_EQ(t.Count(), 2);

    // ReplaceTokens is static and works from this shared list, so the list is emptied before and
    // after to keep tokens from leaking between tests.
    ParsingTokens->Clear();
    ParsingTokens->Add("SCHEMA", "vaduvidur", true);
    QString sql = "select * from <<schema>>.struct, <<Schema>>.x";
    TCstParsingTokens::ReplaceTokens(sql);
    EXPECT_EQ(sql, "select * from vaduvidur.struct, vaduvidur.x");
    ParsingTokens->Clear();
}

TEST(ProcTiming, CountsCompletedCallsOnly)
{
    TProcProfiler profiler;
    StopProcTiming(&profiler, "X"); // unknown name: nothing
    EXPECT_TRUE(profiler.Items.isEmpty());
    StartProcTiming(&profiler, "TVexlSQLConnection.Execute");
    StopProcTiming(&profiler, "TVexlSQLConnection.Execute");
    StartProcTiming(&profiler, "TVexlSQLConnection.Execute");
    // The second start has no matching stop, so the count stays at 1.
    EXPECT_EQ(profiler.Items["TVexlSQLConnection.Execute"].Apeluri, 1);
    StartProcTiming(nullptr, "ignored");
}
