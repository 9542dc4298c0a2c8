// The in-memory data set: typed columns, cursor, random access, order, filter, editing, observers, files.
#include "DataSet.h"
#include "Globals.h"
#include "TestFolders.h"
#include "VXDateTimeField.h"
#include "VexlException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {
QVector<TFieldDef> sampleDefs()
{
    return {{"Cod", TFieldType::Integer}, {"Den", TFieldType::String, 20}, {"Pret", TFieldType::Decimal, 0, 12, 2},
            {"Data", TFieldType::Date},   {"Cant", TFieldType::Float},     {"Mare", TFieldType::LargeInt}};
}

// Rows: (3,"beta",...), (1,"Alfa",...), (2,"gama",...), (4,null,...)
void fill(TVexlDataSet &ds)
{
    const struct { int cod; const char *den; const char *pret; } rows[] = {{3, "beta", "10.50"}, {1, "Alfa", "2.25"}, {2, "gama", "7.00"}, {4, nullptr, nullptr}};
    for (const auto &r : rows) {
        ds.Append();
        ds.FieldByName("cod")->SetValue(r.cod);
        if (r.den)
            ds.FieldByName("DEN")->SetAsString(QString::fromLatin1(r.den));
        if (r.pret)
            ds.FieldByName("pret")->SetValue(QString::fromLatin1(r.pret));
        ds.FieldByName("data")->SetValue(QDate(2026, 1, r.cod));
        ds.Post();
    }
    ds.CommitUpdates();
}

struct Recorder : TVexlDataLink {
    QStringList events;
    void ActiveChanged() override { events << "active"; }
    void DataSetChanged() override { events << "changed"; }
    void DataSetScrolled(int d) override { events << QString("scrolled %1").arg(d); }
    void RecordChanged(TVexlField *f) override { events << "record " + (f ? f->FieldName() : QString()); }
    void EditingChanged() override { events << "editing"; }
    void UpdateData() override { events << "update"; }
};

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings();
        t.FieldDefs = sampleDefs();
        t.Open();
        fill(t);
    }
    TVexlMemTable t;
};
} // namespace

TEST_F(DataSetTest, FieldsByNameAndIndexCaseBlindWithTypedGettersAndNull)
{
    EXPECT_EQ(t.FieldCount(), 6);
    EXPECT_EQ(t.FieldByName("PRET")->Index(), 2);
    EXPECT_EQ(t.FindField("nimic"), nullptr);
    EXPECT_THROW(t.FieldByName("nimic"), VexlException);
    EXPECT_THROW(t.Fields(6), ERangeError);
    t.First();
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 3);
    EXPECT_EQ(t.FieldByName("pret")->AsString(), "10.50"); // exact digits kept
    EXPECT_EQ(t.FieldByName("pret")->DisplayText(), "10,50");
    EXPECT_EQ(t.FieldByName("data")->DisplayText(), "03.01.2026");
    t.Last();
    EXPECT_TRUE(t.FieldByName("den")->IsNull());
    EXPECT_EQ(t.FieldByName("den")->AsString(), "");
    EXPECT_EQ(t.FieldByName("pret")->AsFloat(), 0.0);
}

TEST_F(DataSetTest, SetterRefusesInvalidTextAndKeepsTheOldValue)
{
    t.First();
    t.Edit();
    struct { const char *field, *text; } bad[] = {{"cod", "12a"}, {"cod", "99999999999"}, {"pret", "1,234"}, {"data", "31.02.2026"}, {"cant", "x"}};
    for (const auto &b : bad)
        EXPECT_THROW(t.FieldByName(b.field)->SetAsString(b.text), EConvertError) << b.field << " " << b.text;
    EXPECT_THROW(t.FieldByName("den")->SetAsString(QString(21, 'x')), EConvertError);
    t.FieldByName("cant")->SetAsString("1.234,5");
    EXPECT_DOUBLE_EQ(t.FieldByName("cant")->AsFloat(), 1234.5);
    t.FieldByName("data")->SetAsString("5.2.2026");
    EXPECT_EQ(t.FieldByName("data")->AsDate(), QDate(2026, 2, 5));
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 3);
    t.Post();
    EXPECT_DOUBLE_EQ(t.FieldByName("cant")->AsFloat(), 1234.5);
    // A zero date is no date: the field is cleared and the data set goes into edit by itself.
    t.FieldByName("data")->SetValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(t.State(), TDataSetState::dsEdit);
    EXPECT_TRUE(t.FieldByName("data")->IsNull());
    t.Cancel();
}

TEST_F(DataSetTest, CursorAndRandomAccessWithoutMovingIt)
{
    EXPECT_EQ(t.RecordCount(), 4);
    t.First();
    EXPECT_TRUE(t.Bof());
    t.Next();
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(t.DisplayTextAt(3, 1), "gama");
    EXPECT_EQ(t.ValueAt(1, 0).toInt(), 3);
    EXPECT_TRUE(t.IsNullAt(4, 1));
    EXPECT_EQ(t.ValueAt(9, 0), QVariant());
    EXPECT_EQ(t.RecNo(), 2); // painting never moves the cursor
    t.Last();
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 4);
    EXPECT_EQ(t.MoveBy(-10), -3);
    EXPECT_EQ(t.RecNo(), 1);
    t.SetRecNo(3);
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 2);
}

TEST_F(DataSetTest, SortFilterAndBookmarksAgreeOnRowIdentity)
{
    t.Locate("cod", 2);
    const TBookmark bm = t.GetBookmark();
    t.SortByField("den", false); // case-blind, nulls first
    QStringList order;
    for (int r = 1; r <= t.RecordCount(); ++r)
        order << t.DisplayTextAt(r, 1);
    EXPECT_EQ(order, QStringList({"", "Alfa", "beta", "gama"}));
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 2); // the cursor stays on its record
    t.SortByField("cod", true);
    EXPECT_EQ(t.ValueAt(1, 0).toInt(), 4);
    t.SetFilterRecord([](TVexlDataSet *ds, int row) { return ds->Store()->intAt(row, 0) % 2 == 0; });
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_TRUE(t.BookmarkValid(bm));
    t.First();
    t.GotoBookmark(bm);
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 2);
    t.Locate("cod", 4);
    const TBookmark odd = [&] { t.SetFiltered(false); t.Locate("cod", 3); return t.GetBookmark(); }();
    t.SetFiltered(true);
    EXPECT_FALSE(t.BookmarkValid(odd));
    EXPECT_THROW(t.GotoBookmark(odd), VexlException);
    EXPECT_FALSE(t.Locate("cod", 3));
}

TEST_F(DataSetTest, LocateCaseBlindPartialAndNearest)
{
    EXPECT_FALSE(t.Locate("den", "alfa"));
    EXPECT_TRUE(t.Locate("den", "alfa", loCaseInsensitive));
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 1);
    EXPECT_TRUE(t.Locate("den", "GA", loCaseInsensitive | loPartialKey));
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 2);
    EXPECT_TRUE(t.Locate("cod;den", {3, "beta"}));
    EXPECT_TRUE(t.Locate("pret", "7.00"));
    t.SortByField("den", false);
    EXPECT_TRUE(t.FindNearest("c"));
    EXPECT_EQ(t.FieldByName("den")->AsString(), "gama");
}

// A key the view is ordered by is found by halving: it must land on the record the scan in storage
// order finds first among those the order puts first (duplicates, nulls, both directions, misses).
TEST(DataSetLocate, SortedWholeNumberKeyFindsTheFirstRecordInOrder)
{
    TVexlMemTable t;
    t.FieldDefs = {{"K", TFieldType::LargeInt}, {"Id", TFieldType::Integer}};
    t.Open();
    const QVariant keys[] = {5, QVariant(), 2, 5, 9, 2, QVariant(), 5};
    for (int i = 0; i < int(std::size(keys)); ++i) {
        t.Append();
        t.Fields(0)->SetValue(keys[i]);
        t.Fields(1)->SetValue(i);
        t.Post();
    }
    const auto firstInView = [&t](qint64 key) {
        for (t.First(); !t.Eof(); t.Next())
            if (!t.Fields(0)->IsNull() && t.Fields(0)->AsLargeInt() == key)
                return t.Fields(1)->AsInteger();
        return -1;
    };
    for (const QString order : {"K", "K:D"}) {
        t.SetIndexFieldNames(order);
        for (const qint64 key : {qint64(2), qint64(5), qint64(9), qint64(1), qint64(7), qint64(10)}) {
            const int expected = firstInView(key);
            ASSERT_EQ(t.Locate("K", key), expected >= 0) << order.toStdString() << " " << key;
            if (expected >= 0) {
                EXPECT_EQ(t.Fields(1)->AsInteger(), expected) << order.toStdString() << " " << key;
            }
        }
        // A null key is still looked for by the scan, and finds a null.
        ASSERT_TRUE(t.Locate("K", QVariant()));
        EXPECT_TRUE(t.Fields(0)->IsNull());
    }
}

namespace {
// Sets the program's locale for one test and puts the earlier one back.
struct LocaleScope {
    QLocale before;
    explicit LocaleScope(const QString &name) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(before); }
};

// Rows of every kind of key the order reads: mixed case, accents, equal keys, nulls.
void fillOrderRows(TVexlDataSet &t)
{
    const struct {
        int id;
        const char *den;
        QVariant real, decimal, date, k;
    } rows[] = {
        {1, "beta", 2.5, "10.50", QDate(2026, 3, 1), 2},         {2, "Alfa", -1.0, "2.25", QDate(2026, 1, 15), 1},
        {3, nullptr, {}, {}, {}, 2},                             {4, "\u0103lan", 10.0, "100", QDate(2025, 12, 31), 1},
        {5, "ALFA", 2.5, "9.99", QDate(2026, 3, 1), {}},         {6, "\u0219ase", 0.0, "-3", QDate(2026, 2, 10), 2},
        {7, "sapte", 1e6, "0", QDate(2024, 7, 7), 1},            {8, "Zeta", -1.0, "2.250", QDate(2026, 1, 15), 3},
    };
    for (const auto &r : rows) {
        t.Append();
        t.FieldByName("Id")->SetValue(r.id);
        t.FieldByName("Den")->SetValue(r.den ? QVariant(QString::fromUtf8(r.den)) : QVariant());
        t.FieldByName("Real")->SetValue(r.real);
        t.FieldByName("Dec")->SetValue(r.decimal);
        t.FieldByName("Data")->SetValue(r.date);
        t.FieldByName("K")->SetValue(r.k);
        t.Post();
    }
}

QVector<TFieldDef> orderDefs()
{
    return {{"Id", TFieldType::Integer}, {"Den", TFieldType::String, 20}, {"Real", TFieldType::Float},
            {"Dec", TFieldType::Decimal, 0, 12, 3}, {"Data", TFieldType::Date}, {"K", TFieldType::LargeInt}};
}

QList<int> idsInView(TVexlDataSet &t)
{
    QList<int> ids;
    for (int r = 1; r <= t.RecordCount(); ++r)
        ids << t.ValueAt(r, 0).toInt();
    return ids;
}
} // namespace

// The order of a view: texts case-blind in the user's locale, numbers and dates by value, nulls
// first (last when descending), equal keys in the order the rows were added, several fields.
// Rows posted one by one into an ordered view land where sorting them all at once puts them.
TEST(DataSetOrder, KeysOfEveryKindInTheUsersLocale)
{
    const struct {
        const char *locale, *spec;
        QList<int> ids;
    } cases[] = {
        {"ro_RO", "Den", {3, 2, 5, 4, 1, 7, 6, 8}},
        {"C", "Den", {3, 2, 5, 1, 7, 8, 4, 6}}, // no collation: the upper-cased letters by their codes
        {"ro_RO", "Den:D", {8, 6, 7, 1, 4, 2, 5, 3}},
        {"ro_RO", "Real", {3, 2, 8, 6, 1, 5, 4, 7}},
        {"ro_RO", "Dec", {3, 6, 7, 2, 8, 5, 1, 4}}, // by value: "2.25" and "2.250" are equal
        {"ro_RO", "Data:D", {1, 5, 6, 2, 8, 4, 7, 3}},
        {"ro_RO", "K", {5, 2, 4, 7, 1, 3, 6, 8}},
        {"ro_RO", "K:D", {8, 1, 3, 6, 2, 4, 7, 5}},
        {"ro_RO", "K;Den:D", {5, 7, 4, 2, 6, 1, 3, 8}},
        {"C", "K;Den:D", {5, 4, 7, 2, 6, 1, 3, 8}},
        {"ro_RO", "Real:D;Data;Den", {7, 4, 5, 1, 6, 2, 8, 3}},
    };
    for (const auto &c : cases) {
        const LocaleScope locale(QString::fromLatin1(c.locale));
        const std::string what = std::string(c.locale) + " " + c.spec;
        TVexlMemTable sorted;
        sorted.FieldDefs = orderDefs();
        sorted.Open();
        fillOrderRows(sorted);
        sorted.SetIndexFieldNames(QString::fromLatin1(c.spec));
        EXPECT_EQ(idsInView(sorted), c.ids) << what;

        TVexlMemTable posted;
        posted.FieldDefs = orderDefs();
        posted.Open();
        posted.SetIndexFieldNames(QString::fromLatin1(c.spec));
        fillOrderRows(posted);
        EXPECT_EQ(idsInView(posted), c.ids) << what << " (posted one by one)";
    }
}

// A whole-number order over many rows: keys spread over the whole 64-bit range, over a narrow one
// and all equal, with nulls and deleted rows, both directions, against the order the definition
// gives (nulls first, last when descending; equal keys by the order the rows were added).
TEST(DataSetOrder, WholeNumberKeysOverManyRows)
{
    const struct {
        const char *what;
        std::function<qint64(quint64)> key;
    } spreads[] = {
        {"whole range", [](quint64 r) { return qint64(r); }},
        {"narrow, negative", [](quint64 r) { return -1000 + qint64(r % 300); }},
        {"around zero", [](quint64 r) { return qint64(r % 5000) - 2500; }},
        {"extremes", [](quint64 r) { return r % 3 == 0 ? std::numeric_limits<qint64>::min() : r % 3 == 1 ? std::numeric_limits<qint64>::max() : 0; }},
        {"all equal", [](quint64) { return qint64(42); }},
    };
    for (const auto &spread : spreads) {
        TVexlMemTable t;
        t.FieldDefs = {{"K", TFieldType::LargeInt}, {"Id", TFieldType::Integer}};
        t.Open();
        struct Row {
            std::optional<qint64> key;
            int id;
        };
        std::vector<Row> kept;
        quint64 state = 0x9e3779b97f4a7c15ULL;
        for (int id = 0; id < 6000; ++id) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::optional<qint64> key = (state >> 60) == 0 ? std::nullopt : std::optional<qint64>(spread.key(state ^ (state >> 29)));
            t.Append();
            t.Fields(0)->SetValue(key ? QVariant(*key) : QVariant());
            t.Fields(1)->SetValue(id);
            t.Post();
            if (id % 7 == 3)
                t.Delete();
            else
                kept.push_back({key, id});
        }
        for (const bool descending : {false, true}) {
            std::vector<Row> expected = kept;
            std::stable_sort(expected.begin(), expected.end(), [descending](const Row &a, const Row &b) {
                if (!a.key || !b.key)
                    return descending ? (a.key && !b.key) : (!a.key && b.key);
                return descending ? *a.key > *b.key : *a.key < *b.key;
            });
            t.SetIndexFieldNames(descending ? "K:D" : "K");
            ASSERT_EQ(t.RecordCount(), int(expected.size())) << spread.what;
            int wrong = 0;
            for (int r = 1; r <= t.RecordCount(); ++r)
                wrong += t.ValueAt(r, 1).toInt() != expected[size_t(r - 1)].id;
            EXPECT_EQ(wrong, 0) << spread.what << (descending ? " descending" : "");
        }
    }
}

// Type-ahead halves the sorted view with the same order the sort used.
TEST(DataSetOrder, NearestTextAgreesWithTheSort)
{
    const struct {
        const char *locale, *spec, *text;
        int id;
    } cases[] = {
        {"ro_RO", "Den", "b", 1},        {"ro_RO", "Den", "\u0102", 4}, {"ro_RO", "Den", "s", 7},
        {"ro_RO", "Den", "\u0218", 6},   {"ro_RO", "Den", "zz", 8},     {"C", "Den", "\u0102", 4},
        {"C", "Den", "t", 8},            {"ro_RO", "Den:D", "c", 1},    {"ro_RO", "Real", "3", 4},
        {"ro_RO", "Den:D", "s", 7},      {"ro_RO", "Den:D", "z", 8},    {"ro_RO", "Den:D", "beta", 1},
        {"ro_RO", "Den:D", "\u0219", 6},
    };
    for (const auto &c : cases) {
        const LocaleScope locale(QString::fromLatin1(c.locale));
        TVexlMemTable t;
        t.FieldDefs = orderDefs();
        t.Open();
        fillOrderRows(t);
        t.SetIndexFieldNames(QString::fromLatin1(c.spec));
        ASSERT_TRUE(t.FindNearest(QString::fromUtf8(c.text))) << c.locale << " " << c.spec << " " << c.text;
        EXPECT_EQ(t.FieldByName("Id")->AsInteger(), c.id) << c.locale << " " << c.spec << " " << c.text;
    }
}

// What a field holds while editing is what the stored row gives back after the post, for every type.
TEST(DataSetFieldWrite, EditValueIsTheStoredValue)
{
    TVexlMemTable t;
    t.FieldDefs = {{"S", TFieldType::SmallInt}, {"I", TFieldType::Integer},  {"L", TFieldType::LargeInt},
                   {"B", TFieldType::Boolean},  {"D", TFieldType::Date},     {"T", TFieldType::Time},
                   {"DT", TFieldType::DateTime}, {"F", TFieldType::Float},   {"N", TFieldType::Decimal, 0, 12, 2},
                   {"M", TFieldType::Memo},     {"X", TFieldType::String, 20}, {"Bl", TFieldType::Blob}};
    t.Open();
    const QVariant values[] = {QString("12"), 7.0, QString("9000000000"), 1, QDateTime(QDate(2026, 3, 4), QTime(5, 6)),
                               QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 8)), QDate(2026, 3, 4), QString("2.5"), 3.25,
                               QByteArray("memo"), 42, QString("b\u00e2t")};
    t.Append();
    QVariantList editing;
    for (int c = 0; c < t.FieldCount(); ++c) {
        t.Fields(c)->SetValue(values[c]);
        editing << t.Fields(c)->Value();
    }
    t.Post();
    for (int c = 0; c < t.FieldCount(); ++c) {
        EXPECT_EQ(t.Fields(c)->Value(), editing[c]) << t.Fields(c)->FieldName().toStdString();
        EXPECT_EQ(t.Fields(c)->Value().typeId(), editing[c].typeId()) << t.Fields(c)->FieldName().toStdString();
    }
    t.Edit();
    EXPECT_THROW(t.Fields(0)->SetValue(40000), EConvertError);
    EXPECT_THROW(t.Fields(4)->SetValue(QString("nu e data")), EConvertError);
    t.Fields(1)->SetValue(QVariant());
    EXPECT_TRUE(t.Fields(1)->IsNull());
    t.Cancel();
}

// A moment read to the microsecond shows its millisecond, keeps the rest through an edit of another
// field and comes back whole when the changes are undone.
TEST(DataSetFieldWrite, AMomentKeepsItsMicrosecondsThroughEditsAndUndo)
{
    TVexlMemTable t;
    t.FieldDefs = {{"DT", TFieldType::DateTime}, {"X", TFieldType::String, 20}};
    t.CachedUpdates = true;
    t.Open();
    const qint64 moments[] = {1770114600123456LL, -1LL}; // 2026-02-03 10:30:00.123456, 1969-12-31 23:59:59.999999
    for (qint64 us : moments) { // as a server's rows hold them
        t.Append();
        t.FieldByName("X")->SetAsString("citit");
        t.Post();
        t.Store()->setValue(int(t.GetBookmark()), 0, QVariant::fromValue(TVexlTimeStamp{us}));
    }
    t.CommitUpdates();
    ASSERT_EQ(t.RecordCount(), 2);
    const struct {
        QDateTime shown;
        QString text;
    } want[] = {{QDateTime(QDate(2026, 2, 3), QTime(10, 30, 0, 123)), "2026-02-03 10:30:00.123456"},
                {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999)), "1969-12-31 23:59:59.999999"}};
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        t.SetRecNo(r);
        EXPECT_EQ(t.FieldByName("DT")->AsDateTime(), want[r - 1].shown);
        t.Edit();
        t.FieldByName("X")->SetAsString("alt");
        t.Post();
        const int row = int(t.GetBookmark());
        EXPECT_EQ(t.Store()->exactValue(row, 0).toString(), want[r - 1].text);
        EXPECT_EQ(t.ChangeLog().last().oldValues[0].toString(), want[r - 1].text);
        // A moment the user writes is whole milliseconds and replaces the read one.
        t.Edit();
        t.FieldByName("DT")->SetValue(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 10)));
        t.Post();
        EXPECT_EQ(t.Store()->exactValue(row, 0).toDateTime(), QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 10)));
    }
    t.CancelUpdates();
    for (int r = 1; r <= 2; ++r) {
        t.SetRecNo(r);
        EXPECT_EQ(t.Store()->exactValue(int(t.GetBookmark()), 0).toString(), want[r - 1].text);
    }
}

TEST_F(DataSetTest, EditInsertCancelDeleteWithChangeLogAndUndo)
{
    t.Locate("cod", 1);
    t.Edit();
    t.FieldByName("den")->SetAsString("Alfa2");
    EXPECT_EQ(t.DisplayTextAt(t.RecNo(), 1), "Alfa2"); // painting the edited row shows the buffer
    t.Cancel();
    EXPECT_EQ(t.FieldByName("den")->AsString(), "Alfa");
    EXPECT_EQ(t.ChangeCount(), 0);

    t.Edit();
    t.FieldByName("den")->SetAsString("Alfa2");
    t.Post();
    t.SetRecNo(1);
    t.Insert();
    EXPECT_EQ(t.RecordCount(), 5);
    t.FieldByName("cod")->SetValue(9);
    t.Post();
    EXPECT_EQ(t.RecNo(), 1); // inserted where the cursor stood
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 9);
    t.Locate("cod", 4);
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 4);
    ASSERT_EQ(t.ChangeCount(), 3);
    EXPECT_EQ(t.ChangeLog()[0].kind, TUpdateKind::Modified);
    EXPECT_EQ(t.ChangeLog()[0].oldValues[1].toString(), "Alfa");
    EXPECT_EQ(t.ChangeLog()[1].kind, TUpdateKind::Inserted);
    EXPECT_EQ(t.ChangeLog()[2].kind, TUpdateKind::Deleted);

    t.CancelUpdates();
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_FALSE(t.Locate("cod", 9));
    EXPECT_TRUE(t.Locate("cod", 4));
    EXPECT_TRUE(t.Locate("den", "Alfa"));
    EXPECT_EQ(t.ChangeCount(), 0);

    // A row inserted and deleted before being sent leaves nothing in the log.
    t.Append();
    t.FieldByName("cod")->SetValue(10);
    t.Post();
    t.Delete();
    EXPECT_EQ(t.ChangeCount(), 0);
}

// Rows added at once land as posted ones would (in the table's order, logged, texts whole), and a
// row that does not fit leaves the table as it was.
TEST_F(DataSetTest, AppendRowsAddsAllOrNothing)
{
    t.SetIndexFieldNames("cod");
    const QVariantList rows[] = {{5, QString::fromUtf8("\xC8\x9B" "ara"), QVariant(), QDate(2026, 2, 1)},
                                 {0, QString(""), QStringLiteral("1.5"), QVariant()}};
    t.AppendRows(2, 4, [&rows](qsizetype r) { return rows[r].constData(); });
    EXPECT_EQ(t.RecordCount(), 6);
    EXPECT_EQ(t.ChangeCount(), 2);
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 0); // the cursor on the last row added
    EXPECT_EQ(t.RecNo(), 1); // which the order puts first
    EXPECT_FALSE(t.FieldByName("den")->IsNull()); // an empty text is no null
    EXPECT_DOUBLE_EQ(t.FieldByName("pret")->AsFloat(), 1.5);
    ASSERT_TRUE(t.Locate("cod", 5));
    EXPECT_EQ(t.FieldByName("den")->AsString(), QString::fromUtf8("\xC8\x9B" "ara"));
    EXPECT_TRUE(t.FieldByName("pret")->IsNull());

    const QVariantList bad[] = {{7, QStringLiteral("bun"), QVariant(), QVariant()},
                                {QStringLiteral("opt"), QStringLiteral("rau"), QVariant(), QVariant()}};
    EXPECT_THROW(t.AppendRows(2, 4, [&bad](qsizetype r) { return bad[r].constData(); }), EConvertError);
    EXPECT_EQ(t.RecordCount(), 6);
    EXPECT_EQ(t.ChangeCount(), 2);
    EXPECT_FALSE(t.Locate("cod", 7));

    // With a handler on posts, each row goes through Post and the handler sees it.
    int posts = 0;
    t.BeforePost = [&posts](TVexlDataSet *) { ++posts; };
    t.AppendRows(1, 4, [&bad](qsizetype) { return bad[0].constData(); });
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(t.Locate("cod", 7));
}

TEST_F(DataSetTest, RevertChangeUndoesOneRowOnly)
{
    t.Locate("cod", 1);
    t.Edit();
    t.FieldByName("den")->SetAsString("Alfa2");
    t.Post();
    const int edited = t.CurrentRow();
    t.Append();
    t.FieldByName("cod")->SetValue(9);
    t.Post();
    const int inserted = t.CurrentRow();
    t.Locate("cod", 2);
    t.Edit();
    t.FieldByName("den")->SetAsString("gama2");
    t.Post();

    EXPECT_TRUE(t.RevertChange(inserted));
    EXPECT_FALSE(t.Locate("cod", 9));
    EXPECT_TRUE(t.RevertChange(edited));
    EXPECT_TRUE(t.Locate("den", "Alfa"));
    EXPECT_FALSE(t.RevertChange(edited)); // nothing left to undo for it
    ASSERT_EQ(t.ChangeCount(), 1);
    EXPECT_TRUE(t.Locate("den", "gama2"));
}

TEST(FieldClasses, DateColumnsGetTheFrameworkDateTimeField)
{
    TVexlMemTable t;
    t.FieldDefs = {{"Zi", TFieldType::Date}, {"Moment", TFieldType::DateTime}, {"Nr", TFieldType::Integer}};
    t.CreateDataSet();
    EXPECT_NE(dynamic_cast<TVXDateTimeField *>(t.Fields(0)), nullptr);
    EXPECT_NE(dynamic_cast<TVXDateTimeField *>(t.Fields(1)), nullptr);
    EXPECT_EQ(dynamic_cast<TVXDateTimeField *>(t.Fields(2)), nullptr);
    t.Append();
    t.Fields(0)->SetValue(QDate(2026, 1, 2));
    t.Fields(1)->SetValue(QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    t.Fields(2)->SetValue(5);
    t.Post();
    // The number 0 and the zero date-time both mean "no date"; a zero number stays a number.
    t.Fields(1)->SetValue(0);
    EXPECT_EQ(t.State(), TDataSetState::dsEdit);
    t.Fields(0)->SetValue(0.0);
    t.Fields(2)->SetValue(0);
    t.Post();
    EXPECT_TRUE(t.Fields(0)->IsNull());
    EXPECT_TRUE(t.Fields(1)->IsNull());
    EXPECT_EQ(t.Fields(2)->AsInteger(), 0);
    EXPECT_FALSE(t.Fields(2)->IsNull());
}

TEST_F(DataSetTest, ObserversSeeEventsAndDisableControlsNests)
{
    TVexlDataSource src;
    src.SetDataSet(&t);
    Recorder link;
    link.SetDataSource(&src);
    EXPECT_TRUE(link.Active());
    t.First();
    link.events.clear();
    t.Next();
    EXPECT_EQ(link.events, QStringList({"scrolled 1"}));
    link.events.clear();
    t.Edit();
    t.FieldByName("den")->SetAsString("x");
    t.Post();
    EXPECT_EQ(link.events, QStringList({"editing", "record Den", "update", "editing", "changed"}));

    link.events.clear();
    t.DisableControls();
    t.DisableControls();
    t.Next();
    t.EnableControls();
    t.Last();
    EXPECT_TRUE(link.events.isEmpty());
    t.EnableControls();
    EXPECT_EQ(link.events, QStringList({"changed"}));

    link.events.clear();
    src.SetEnabled(false);
    t.First();
    EXPECT_EQ(link.events, QStringList({"active"}));
    src.SetEnabled(true);
    link.events.clear();
    t.Close();
    EXPECT_EQ(link.events, QStringList({"active"}));
    EXPECT_FALSE(link.Active());
}

TEST_F(DataSetTest, ClonesShareRowsButNotCursors)
{
    std::unique_ptr<TVexlDataSet> c(t.CloneCursor());
    EXPECT_EQ(c->RecordCount(), 4);
    c->SortByField("cod", false);
    c->First();
    t.First();
    EXPECT_EQ(c->FieldByName("cod")->AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("cod")->AsInteger(), 3);
    c->Edit();
    c->FieldByName("den")->SetAsString("Schimbat");
    c->Post();
    t.Locate("cod", 1);
    EXPECT_EQ(t.FieldByName("den")->AsString(), "Schimbat");
    t.Append();
    t.FieldByName("cod")->SetValue(0);
    t.Post();
    EXPECT_EQ(c->RecordCount(), 5);
    EXPECT_EQ(c->ValueAt(1, 0).toInt(), 0);
}

TEST_F(DataSetTest, ClonesShareTheChangeLogAndUndoFromEitherSide)
{
    std::unique_ptr<TVexlDataSet> c(t.CloneCursor());
    c->Append();
    c->FieldByName("cod")->SetValue(9);
    c->Post();
    const int inserted = c->CurrentRow();
    t.Locate("cod", 1);
    t.Edit();
    t.FieldByName("den")->SetAsString("Alfa2");
    t.Post();
    c->Locate("cod", 2);
    c->Delete();
    // One log, whichever cursor wrote: both see the same three changes.
    ASSERT_EQ(t.ChangeCount(), 3);
    EXPECT_EQ(c->ChangeCount(), 3);
    EXPECT_EQ(t.ChangeLog()[0].kind, TUpdateKind::Inserted);
    EXPECT_EQ(t.ChangeLog()[1].kind, TUpdateKind::Modified);
    EXPECT_EQ(t.ChangeLog()[2].kind, TUpdateKind::Deleted);

    // The table undoes the clone's insert; the clone no longer shows it.
    EXPECT_TRUE(t.RevertChange(inserted));
    EXPECT_FALSE(c->Locate("cod", 9));
    EXPECT_EQ(c->ChangeCount(), 2);

    // The clone cancels everything: the table's edit and its own delete are undone in both.
    c->CancelUpdates();
    EXPECT_EQ(t.ChangeCount(), 0);
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_TRUE(t.Locate("cod", 1));
    EXPECT_EQ(t.FieldByName("den")->AsString(), "Alfa");
    EXPECT_TRUE(t.Locate("cod", 2));

    // A row the clone's undo takes away while the table edits it cannot be posted; the edit can be cancelled.
    c->Append();
    c->FieldByName("cod")->SetValue(11);
    c->Post();
    t.Locate("cod", 11);
    t.Edit();
    t.FieldByName("den")->SetAsString("pierdut");
    c->CancelUpdates();
    EXPECT_THROW(t.Post(), VexlException);
    t.Cancel();
    EXPECT_FALSE(t.Locate("cod", 11));
    EXPECT_EQ(t.ChangeCount(), 0);

    // A clone closing leaves the table's changes alone; a clone made while changes wait sees them.
    t.Locate("cod", 3);
    t.Delete();
    c->Close();
    EXPECT_EQ(t.ChangeCount(), 1);
    std::unique_ptr<TVexlDataSet> late(t.CloneCursor());
    EXPECT_EQ(late->ChangeCount(), 1);
    EXPECT_EQ(late->RecordCount(), 3);
    t.CommitUpdates();
    EXPECT_EQ(late->ChangeCount(), 0);
}

class DataSetFileTest : public ProgramFolderTest {};

TEST_F(DataSetFileTest, SavedAndLoadedThroughTheTableFile)
{
    TVexlMemTable t;
    t.FieldDefs = sampleDefs();
    t.FieldDefs.append({"Poza", TFieldType::Blob});
    t.FieldDefs.append({"Cand", TFieldType::DateTime});
    t.Open();
    fill(t);
    t.First();
    t.Edit();
    t.FieldByName("poza")->SetValue(QByteArray("\x00\x01\xff", 3));
    t.FieldByName("cand")->SetValue(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    t.FieldByName("mare")->SetValue(qlonglong(9007199254740993LL));
    t.Post();
    const QString path = exePath("set.dat");
    ASSERT_TRUE(t.SaveToFile(path));

    TVexlMemTable u;
    QString err;
    ASSERT_TRUE(u.LoadFromFile(path, &err)) << err.toStdString();
    EXPECT_EQ(u.RecordCount(), 4);
    EXPECT_EQ(u.FieldByName("pret")->AsString(), "10.50");
    EXPECT_EQ(u.FieldByName("poza")->AsBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(u.FieldByName("cand")->AsDateTime(), QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(u.FieldByName("mare")->AsLargeInt(), 9007199254740993LL);
    u.Last();
    EXPECT_TRUE(u.FieldByName("den")->IsNull());

    // Another format is refused and the open data set stays as it was.
    writeExeFile("alt.dat", "{\"format\":\"other\"}");
    EXPECT_FALSE(u.LoadFromFile(exePath("alt.dat"), &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(u.RecordCount(), 4);
}

TEST(FormatFloatText, PatternsOfTheProgram)
{
    FormatSettings = TFormatSettings();
    struct { const char *fmt; double v; const char *out; } cases[] = {
        {"#,##0.##", 1234567.5, "1.234.567,5"}, {"#,##0.##", 0, "0"}, {"#,##0.00", -1234.5, "-1.234,50"},
        {"0.00", 0.005, "0,01"}, {"#,##0.##", 12, "12"}, {"", 2.5, "2,5"}, {"#,##0", -0.2, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloatText(c.fmt, c.v), c.out) << c.fmt << " " << c.v;
}

// The row store keeps its values in chunks and text blocks that are added as rows come: every value
// reads back as it was written across chunk and block edges, with or without room reserved first, and
// a decimal's value read at write time follows its digits through later writes.
TEST(RowStore, ValuesReadBackExactlyAcrossChunksAndBlocks)
{
    const QVector<TFieldDef> defs = {{"I", TFieldType::LargeInt}, {"S", TFieldType::String, 80},
                                     {"N", TFieldType::Decimal, 0, 30, 6}, {"B", TFieldType::Blob}};
    constexpr int Rows = 150000; // more than two chunks of numbers, many blocks of texts
    const auto textOf = [](int i) { return i % 1000 == 0 ? QByteArray() : "r" + QByteArray::number(i) + QByteArray(i % 60, 'x'); };
    const auto digitsOf = [](int i) {
        switch (i % 4) {
        case 0: return "-" + QByteArray::number(i) + ".125000";
        case 1: return "123456789012345678901234." + QByteArray::number(100000 + i % 900000);
        case 2: return QByteArray("0.000000");
        default: return QByteArray::number(i) + ".5";
        }
    };
    const auto blobOf = [](int i) {
        // now and then one longer than a text block
        return i % 40000 == 7 ? QByteArray(2500000, char(i % 251)) : QByteArray::number(i * 3);
    };
    for (const bool reserve : {false, true}) {
        TRowStore s(defs);
        if (reserve)
            s.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            const int r = s.appendRow();
            ASSERT_EQ(r, i);
            if (i % 777 == 5)
                continue; // a row of nulls
            s.setInt(r, 0, qint64(i) * 1000003);
            const QByteArray t = textOf(i), d = digitsOf(i), b = blobOf(i);
            s.setText(r, 1, t.constData(), int(t.size()));
            s.setText(r, 2, d.constData(), int(d.size()));
            s.setText(r, 3, b.constData(), int(b.size()));
        }
        ASSERT_EQ(s.rowCount(), Rows);
        for (int i = 0; i < Rows; ++i) {
            const bool nulls = i % 777 == 5;
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(s.isNull(i, c), nulls) << "row " << i << " column " << c << (reserve ? " reserved" : "");
            if (nulls)
                continue;
            ASSERT_EQ(s.intAt(i, 0), qint64(i) * 1000003) << i;
            ASSERT_EQ(s.bytesAt(i, 1), textOf(i)) << i;
            ASSERT_EQ(s.textAt(i, 2), QString::fromLatin1(digitsOf(i))) << i;
            ASSERT_EQ(s.bytesViewAt(i, 3), blobOf(i)) << i;
            double want = 0;
            ASSERT_TRUE(TRowStore::DecimalValue(digitsOf(i), want));
            ASSERT_EQ(s.decimalAt(i, 2), want) << i;
        }
        EXPECT_EQ(s.value(1000, 1).toString(), QString()); // an empty text, not a null
        EXPECT_FALSE(s.isNull(1000, 1));
        EXPECT_EQ(s.value(3, 2), QVariant(QStringLiteral("3.5")));
    }

    // Later writes: through a field value, digits that are no plain number, back to a number.
    TRowStore s(defs);
    const int r = s.appendRow();
    s.setValue(r, 2, QStringLiteral("-0.000001"));
    EXPECT_EQ(s.decimalAt(r, 2), -0.000001);
    EXPECT_EQ(s.textAt(r, 2), "-0.000001");
    s.setValue(r, 2, 2.5); // a double gets the column's decimals
    EXPECT_EQ(s.textAt(r, 2), "2.500000");
    EXPECT_EQ(s.decimalAt(r, 2), 2.5);
    s.setText(r, 2, "NaN", 3); // as the server may send it
    EXPECT_TRUE(std::isnan(s.decimalAt(r, 2)));
    double x = 0;
    EXPECT_TRUE(TRowStore::DecimalValue(s.bytesViewAt(r, 2), x) && std::isnan(x));
    s.setText(r, 2, "1 2", 3);
    EXPECT_TRUE(std::isnan(s.decimalAt(r, 2)));
    EXPECT_FALSE(TRowStore::DecimalValue(s.bytesViewAt(r, 2), x));
    s.setValue(r, 2, QStringLiteral("99999999999999999999.999999"));
    EXPECT_EQ(s.decimalAt(r, 2), 1e20);
    EXPECT_EQ(s.value(r, 2), QVariant(QStringLiteral("99999999999999999999.999999")));
}
