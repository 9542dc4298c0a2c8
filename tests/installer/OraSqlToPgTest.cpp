#include "OraSqlToPg.h"

#include <gtest/gtest.h>

// The exchange and the walk behind this entry are tested with the translator (tests/translator).
namespace {
struct FakeTranslator : IOraToPgTranslator {
    static inline int alive = 0;
    static inline QStringList lastInput;
    static inline QString lastSchema;
    bool parses = true;
    static inline QStringList output = {"SELECT 1", "FROM x"};
    FakeTranslator() { ++alive; }
    ~FakeTranslator() override { --alive; }
    bool OracleToXmlByClipBoard(const QStringList &sql, bool isPG) override
    {
        lastInput = sql;
        lastSchema = SkemaOraMartor;
        EXPECT_FALSE(isPG);
        return parses;
    }
    bool XmlToPostgres() override
    {
        FPGOutput = output;
        return false; // the answer is ignored
    }
};
} // namespace

class OraSqlToPgTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetOraToPgTranslatorFactory({});
    }
};

TEST_F(OraSqlToPgTest, WithoutTranslatorTheStatementComesBackUnchanged)
{
    EXPECT_EQ(OraSqlToPg("select 1 from dual"), "select 1 from dual");
}

TEST_F(OraSqlToPgTest, TranslatedLinesAreJoinedAndTheTranslatorFreed)
{
    SetOraToPgTranslatorFactory([] { return std::make_unique<FakeTranslator>(); });
    EXPECT_EQ(OraSqlToPg("select 1\nfrom dual"), "SELECT 1\r\nFROM x");
    EXPECT_EQ(FakeTranslator::lastInput, QStringList({"select 1", "from dual"}));
    EXPECT_EQ(FakeTranslator::lastSchema, "MARTOR");
    EXPECT_EQ(FakeTranslator::alive, 0);
}

// A text that would run without a part the walk left out is not handed on: the statement comes back,
// and the kinds left out are named.
TEST_F(OraSqlToPgTest, ATranslationWithAPartLeftOutGivesTheStatementBackAndNamesThePart)
{
    SetOraToPgTranslatorFactory([] { return std::make_unique<FakeTranslator>(); });
    FakeTranslator::output = {"begin", "--<sstrollback>", "UPDATE x SET a = 1;", "--<execute_using>", "--<sstrollback>", "end;"};
    QStringList left{"stale"};
    EXPECT_EQ(OraSqlToPg("begin rollback; end;", &left), "begin rollback; end;");
    EXPECT_EQ(left, QStringList({"sstrollback", "execute_using"}));
    FakeTranslator::output = {"SELECT 1", "FROM x"};
    EXPECT_EQ(OraSqlToPg("select 1 from dual", &left), "SELECT 1\r\nFROM x");
    EXPECT_TRUE(left.isEmpty());
}
