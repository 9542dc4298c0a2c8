// The filter-cell language against single stored values: a table of cell text x value per column kind.
#include "Globals.h"
#include "FilterCellScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {
// One value in a one-row store of its own field type; a null QVariant stands for a null value.
struct Value {
    TFieldType type;
    QVariant v;
};
Value num(double v) { return {TFieldType::Float, v}; }
Value text(const char *t) { return {TFieldType::String, QString::fromUtf8(t)}; }
Value date(int y, int m, int d) { return {TFieldType::Date, QDate(y, m, d)}; }
Value code(qint64 c) { return {TFieldType::Integer, int(c)}; }

bool match(const QString &cell, int kind, bool translate, const QStringList &pick, const Value &value)
{
    TRowStore store({TFieldDef{QStringLiteral("F"), value.type}});
    const int row = store.appendRow();
    store.setValue(row, 0, value.v);
    return MatchFilterCell(cell, kind, translate, pick, store, 0, row);
}

struct Case {
    const char *cell;
    int kind;
    Value value;
    bool expected;
};

void runCases(const std::vector<Case> &cases, bool translate = false, const QStringList &pick = {})
{
    for (const Case &c : cases)
        EXPECT_EQ(match(QString::fromUtf8(c.cell), c.kind, translate, pick, c.value), c.expected)
            << "cell '" << c.cell << "' value " << c.value.v.toString().toStdString();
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
        // a plain term that is not a number errs and matches, also negated
        {"ABC", 1, num(5), true}, {"!ABC", 1, num(5), true}, {"5,5,5", 1, num(7), true}, {"@>100", 1, num(5), true},
        {"-", 1, num(5), true},
        {"=ABC", 1, num(5), true}, {"!=ABC", 1, num(5), true}, // a term that errs matches, negated or not
        {"5;;7", 1, num(7), false}, {"5;;7", 1, num(5), true}, // an empty term ends the test
        {"12", 1, num(112), true}, {"12", 1, num(120), true},
        {"2,5/3", 1, num(2.5), true}, {"2,5/3", 1, num(2.4), false},
        {">5&<10", 1, num(7), true}, {">5&<10", 1, num(10), false},
        // decimals kept as their digits compare as numbers, and as the server's text when not exact
        {"100/500", 1, {TFieldType::Decimal, QStringLiteral("100.00")}, true},
        {"100/500", 1, {TFieldType::Decimal, QStringLiteral("500.01")}, false},
        {"<0", 1, {TFieldType::Decimal, QStringLiteral("-0.01")}, true},
        {"=0,1", 1, {TFieldType::Decimal, QStringLiteral("0.10")}, true},
        {"1,5", 1, {TFieldType::Decimal, QStringLiteral("21.50")}, true},
        {">1", 1, {TFieldType::Decimal, QStringLiteral("12345678901234567.5")}, true},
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
        {"ȘTEFAN", 0, text("Ștefan cel Mare"), true}, {"=ȘTEFAN", 0, text("ștefan"), true},
        {"ION;!X&Y", 0, text("xy"), false}, {"!X;ION", 0, text("x"), false}, {"!X;ION", 0, text("xion"), true},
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
        {"1.1.1960", 2, date(1960, 1, 1), true}, {"<1.1.1970", 2, date(1969, 12, 31), true},
        // a moment counts by its day, also before 1970
        {"31.12.1969", 2, {TFieldType::DateTime, QDateTime(QDate(1969, 12, 31), QTime(23, 59))}, true},
        {"1.1.1970", 2, {TFieldType::DateTime, QDateTime(QDate(1969, 12, 31), QTime(23, 59))}, false},
    });
}

TEST(FilterMatch, PickListsAndYesNo)
{
    runCases({{"DA", 3, code(1), true}, {"NU", 3, code(0), true}, {"DA", 3, code(0), false}});
    runCases({{"DA", 3, {TFieldType::Boolean, true}, true}, {"NU", 3, {TFieldType::Boolean, true}, false}});
    runCases({{"DA", 0, code(1), true}, {"NU", 0, code(1), false}}, true, {"0==Nu", "1==Da"});
    // a number column shown through the list: its whole part; NaN and numbers beyond 64 bits match no code
    runCases({{"DA", 0, num(1.7), true},
              {"NU", 0, num(-0.5), true},
              {"NU", 0, num(std::nan("")), false},
              {"DA", 0, num(std::nan("")), false},
              {"NU", 0, num(1e300), false},
              {"NU", 0, num(-std::numeric_limits<double>::infinity()), false}},
             true, {"0==Nu", "1==Da"});
    // positions from 0 when the first line begins with "0" and the term is not exact
    runCases({{"ACTIV", 0, code(0), true}, {"INCHIS", 0, code(1), true}, {"XYZ", 0, code(0), false}}, true,
             {"0 activ", "1 inchis", "2 anulat"});
    // from 1 otherwise; an exact term takes the line equal to it
    runCases({{"INCHIS", 0, code(2), true}, {"=ANULAT", 0, code(3), true}, {"=ANUL", 0, code(3), false}}, true,
             {"activ", "inchis", "anulat"});
}

// An empty number or code is the number 0, as the field reads it, to every number, yes/no and
// pick-list term; only a textual term (the field's text holds the typed digits) leaves it out.
TEST(FilterMatch, NullValues)
{
    const Value none{TFieldType::Float, QVariant()};
    EXPECT_FALSE(match("5", 1, false, {}, none));
    EXPECT_FALSE(match(">5", 1, false, {}, none));
    EXPECT_TRUE(match("!>5", 1, false, {}, none));
    EXPECT_TRUE(match("<5", 1, false, {}, none));
    EXPECT_TRUE(match("<=0", 1, false, {}, none));
    EXPECT_TRUE(match(">=0", 1, false, {}, none));
    EXPECT_FALSE(match(">0", 1, false, {}, none));
    EXPECT_FALSE(match("!<5", 1, false, {}, none));
    EXPECT_TRUE(match(">5;<1", 1, false, {}, none));
    EXPECT_TRUE(match("=0", 1, false, {}, none));
    EXPECT_FALSE(match("=5", 1, false, {}, none));
    EXPECT_TRUE(match("!=5", 1, false, {}, none));
    EXPECT_TRUE(match("<>5", 1, false, {}, none)); // as "!=5"
    EXPECT_FALSE(match("<>0", 1, false, {}, none));
    EXPECT_TRUE(match("0/5", 1, false, {}, none));
    EXPECT_FALSE(match("1/5", 1, false, {}, none));
    EXPECT_TRUE(match("/5", 1, false, {}, none));
    EXPECT_TRUE(match("-1/", 1, false, {}, none));
    EXPECT_FALSE(match("1/", 1, false, {}, none));
    EXPECT_FALSE(match("0", 1, false, {}, none)); // textual: an empty text holds no digit
    for (TFieldType type : {TFieldType::Integer, TFieldType::LargeInt, TFieldType::Float, TFieldType::Decimal}) {
        const Value empty{type, QVariant()};
        EXPECT_TRUE(match("<5", 1, false, {}, empty)) << int(type);
        EXPECT_TRUE(match("N", 3, false, {}, empty)) << int(type);
        EXPECT_FALSE(match("D", 3, false, {}, empty)) << int(type);
        EXPECT_TRUE(match("!D", 3, false, {}, empty)) << int(type);
        EXPECT_TRUE(match("NU", 3, true, {"0==Nu", "1==Da"}, empty)) << int(type);
        EXPECT_FALSE(match("DA", 3, true, {"0==Nu", "1==Da"}, empty)) << int(type);
        EXPECT_TRUE(match("NU", 0, true, {"0==Nu", "1==Da"}, empty)) << int(type);
        EXPECT_TRUE(match("ACTIV", 0, true, {"0 activ", "1 inchis"}, empty)) << int(type);
        EXPECT_FALSE(match("INCHIS", 0, true, {"0 activ", "1 inchis"}, empty)) << int(type);
    }
    EXPECT_FALSE(match("5.2024", 2, false, {}, {TFieldType::Date, QVariant()}));
    EXPECT_TRUE(match("", 0, false, {}, {TFieldType::String, QVariant()}));
}

// Many rows in one call give what each row gives alone, for every join of a cell with those before.
TEST(FilterMatch, ScanAgreesWithSingleRows)
{
    TRowStore store({TFieldDef{QStringLiteral("S"), TFieldType::String}, TFieldDef{QStringLiteral("N"), TFieldType::Decimal}});
    const char *texts[] = {"Ion Pop", "Maria", "", "pop ion 12", "ION"};
    std::vector<int> rows;
    for (int i = 0; i < 200; ++i) {
        const int r = store.appendRow();
        if (i % 7 != 3)
            store.setValue(r, 0, QString::fromLatin1(texts[i % 5]) + QString::number(i));
        if (i % 11 != 5)
            store.setValue(r, 1, QString::number(i * 1.5 - 40, 'f', 2));
        rows.push_back(r);
    }
    const TFilterCellScan text(QStringLiteral("ION&!POP;12"), 0, false, {});
    const TFilterCellScan number(QStringLiteral("<0;100/200&!=130,5"), 1, false, {});
    using J = TFilterCellScan::TJoin;
    for (J join : {J::Set, J::Or, J::And}) {
        std::vector<unsigned char> got(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            got[i] = (i % 3) == 0;
        const std::vector<unsigned char> before = got;
        text.Scan(store, 0, rows.data(), rows.size(), got.data(), J::Set);
        number.Scan(store, 1, rows.data(), rows.size(), got.data(), join);
        for (size_t i = 0; i < rows.size(); ++i) {
            const bool a = text.MatchRow(store, 0, rows[i]), b = number.MatchRow(store, 1, rows[i]);
            const bool want = join == J::Set ? b : join == J::Or ? (a || b) : (a && b);
            EXPECT_EQ(got[i] != 0, want) << "row " << i << " join " << int(join);
        }
    }
}
