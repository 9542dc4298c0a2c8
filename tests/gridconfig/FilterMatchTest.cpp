// The filter-cell language against single values: a table of cell text x value per column kind.
#include "Globals.h"
#include "VexlFilterMatch.h"

#include <gtest/gtest.h>

namespace {
TFilterCellValue num(double v)
{
    TFilterCellValue x;
    x.Null = false;
    x.Number = v;
    x.HasNumber = true;
    x.Integer = qint64(v);
    x.Text = QString::number(v, 'g', 15).replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return x;
}
TFilterCellValue text(const char *t)
{
    TFilterCellValue x;
    x.Null = false;
    x.Text = QString::fromUtf8(t).toUpper();
    return x;
}
TFilterCellValue date(int y, int m, int d)
{
    TFilterCellValue x;
    x.Null = false;
    x.Date = QDate(y, m, d);
    return x;
}
TFilterCellValue code(qint64 c)
{
    TFilterCellValue x;
    x.Null = false;
    x.Integer = c;
    x.Number = double(c);
    x.HasNumber = true;
    return x;
}

struct Case {
    const char *cell;
    int kind;
    TFilterCellValue value;
    bool expected;
};

void runCases(const std::vector<Case> &cases, bool translate = false, const QStringList &pick = {})
{
    for (const Case &c : cases)
        EXPECT_EQ(MatchFilterCell(QString::fromUtf8(c.cell), c.kind, translate, pick, c.value), c.expected)
            << "cell '" << c.cell << "' value " << c.value.Text.toStdString() << c.value.Date.toString().toStdString();
}
} // namespace

TEST(FilterMatch, Numbers)
{
    runCases({
        {"5;7", 1, num(5), true}, {"5;7", 1, num(7), true}, {"5;7", 1, num(15), true}, {"5;7", 1, num(57), true},
        {"5;7", 1, num(6), false}, {"=5;=7", 1, num(5), true}, {"=5;=7", 1, num(15), false},
        {"!=5", 1, num(5), false}, {"!=5", 1, num(6), true}, {"<>5", 1, num(5), false}, {"<>5", 1, num(4), true},
        {"10/5", 1, num(1), true}, {"10/5", 1, num(100), true}, // inverted range: every record
        {"100/500", 1, num(100), true}, {"100/500", 1, num(500), true}, {"100/500", 1, num(501), false},
        {"100/", 1, num(100), true}, {"100/", 1, num(99), false}, {"/100", 1, num(100), true}, {"/100", 1, num(101), false},
        {">5", 1, num(5), false}, {">=5", 1, num(5), true}, {"<5", 1, num(5), false}, {"<=5", 1, num(5), true},
        {"ABC", 1, num(5), false}, // textual containment: not a number but no error either
        {"=ABC", 1, num(5), true}, {"!=ABC", 1, num(5), true}, // a term that errs matches, negated or not
        {"5;;7", 1, num(7), false}, {"5;;7", 1, num(5), true}, // an empty term ends the test
        {"12", 1, num(112), true}, {"12", 1, num(120), true},
        {"2,5/3", 1, num(2.5), true}, {"2,5/3", 1, num(2.4), false},
        {">5&<10", 1, num(7), true}, {">5&<10", 1, num(10), false},
    });
}

TEST(FilterMatch, TextsJoinLeftToRight)
{
    runCases({
        {"ION&POP", 0, text("Ion Popescu"), true}, {"ION&POP", 0, text("Ion Ionescu"), false},
        // (ION or POP) and X, without precedence
        {"ION;POP&X", 0, text("Pop Xenia"), true}, {"ION;POP&X", 0, text("Ion"), false},
        {"X&ION;POP", 0, text("Pop"), true}, // (X and ION) or POP
        {"=ION", 0, text("Ion"), true}, {"=ION", 0, text("Ionel"), false},
        {"ABC/", 0, text("abcdef"), true}, {"ABC/", 0, text("xabc"), false},
        {"/X", 0, text("anything"), true}, // nothing to begin with: the term errs and matches
        {"!ION", 0, text("Maria"), true}, {"!ION", 0, text("Ion"), false},
    });
}

TEST(FilterMatch, Dates)
{
    runCases({
        {"5.2024", 2, date(2024, 5, 1), true}, {"5.2024", 2, date(2024, 5, 31), true}, {"5.2024", 2, date(2024, 6, 1), false},
        {">5.2024", 2, date(2024, 5, 15), true}, {">5.2024", 2, date(2024, 7, 1), false}, // operator needs a full date
        {"2024", 2, date(2024, 12, 31), true}, {"2024", 2, date(2023, 12, 31), false},
        {"1.1.24", 2, date(24, 1, 1), true}, {"1.1.24", 2, date(2024, 1, 1), false},
        {"15.5.2024", 2, date(2024, 5, 15), true}, {"15.5.2024", 2, date(2024, 5, 16), false},
        {">15.5.2024", 2, date(2024, 5, 16), true}, {">15.5.2024", 2, date(2024, 5, 15), false},
        {">=15.5.2024", 2, date(2024, 5, 15), true}, {"<15.5.2024", 2, date(2024, 5, 14), true},
        {"<>15.5.2024", 2, date(2024, 5, 15), false}, {"<>15.5.2024", 2, date(2024, 5, 1), true},
        {"3.2024/5.2024", 2, date(2024, 5, 31), true}, {"3.2024/5.2024", 2, date(2024, 2, 29), false},
        {"5.2024/3.2024", 2, date(2020, 1, 1), true}, // inverted: every record
        {"31.2.2024", 2, date(2000, 1, 1), true},      // impossible: every record
        {"5.2024/", 2, date(2024, 5, 1), true}, {"5.2024/", 2, date(2024, 4, 30), false},
        {"/2.2024", 2, date(2024, 2, 29), true}, {"/2.2024", 2, date(2024, 3, 1), false},
        {"1.2.3.4", 2, date(1999, 1, 1), true}, // more than two separators: no date, matches
    });
}

TEST(FilterMatch, PickListsAndYesNo)
{
    runCases({{"DA", 3, code(1), true}, {"NU", 3, code(0), true}, {"DA", 3, code(0), false}});
    runCases({{"DA", 0, code(1), true}, {"NU", 0, code(1), false}}, true, {"0==Nu", "1==Da"});
    // positions from 0 when the first line begins with "0" and the term is not exact
    runCases({{"ACTIV", 0, code(0), true}, {"INCHIS", 0, code(1), true}, {"XYZ", 0, code(0), false}}, true,
             {"0 activ", "1 inchis", "2 anulat"});
    // from 1 otherwise; an exact term takes the line equal to it
    runCases({{"INCHIS", 0, code(2), true}, {"=ANULAT", 0, code(3), true}, {"=ANUL", 0, code(3), false}}, true,
             {"activ", "inchis", "anulat"});
}

TEST(FilterMatch, NullValues)
{
    TFilterCellValue none;
    EXPECT_FALSE(MatchFilterCell("5", 1, false, {}, none));
    EXPECT_FALSE(MatchFilterCell(">5", 1, false, {}, none));
    EXPECT_TRUE(MatchFilterCell("!>5", 1, false, {}, none));
    EXPECT_FALSE(MatchFilterCell("5.2024", 2, false, {}, none));
    EXPECT_TRUE(MatchFilterCell("", 0, false, {}, none));
}
