#include "Globals.h"
#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "ParserAgentLink.h"
#include "VexlException.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QStringList g_messages;
void captureMessage(const QString &text)
{
    g_messages << text;
}

struct FakeTranslator : IOraToPgTranslator {
    static inline int alive = 0;
    static inline QStringList lastInput;
    static inline QString lastSchema;
    bool parses = true;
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
        FPGOutput = {"SELECT 1", "FROM x"};
        return false; // the answer is ignored
    }
};
} // namespace

class OraSqlToPgTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetOraToPgTranslatorFactory({});
        SetParserAgent(nullptr);
        SetPlainMessageSink(nullptr);
        g_messages.clear();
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

TEST_F(OraSqlToPgTest, NoAgentSaysServerInactiveAndKeepsTheStatement)
{
    SetPlainMessageSink(captureMessage);
    RegisterOracleToPostGre();
    EXPECT_EQ(OraSqlToPg("select sysdate from dual"), "select sysdate from dual");
    EXPECT_EQ(g_messages, QStringList({"Server TO_XML inactiv"}));
}

TEST_F(OraSqlToPgTest, AgentErrorReplyKeepsTheStatement)
{
    QTemporaryDir dir;
    SetOraToPgFolder(dir.path());
    static ParserAgent agent;
    agent.Parse = [](const QString &request, const QString &reply) {
        EXPECT_TRUE(QFile::exists(request));
        QFile out(reply);
        out.open(QIODevice::WriteOnly);
        out.write("ERROR: syntax\n");
        return true;
    };
    SetParserAgent(&agent);
    RegisterOracleToPostGre();
    EXPECT_EQ(OraSqlToPg("select bad"), "select bad");
}

TEST_F(OraSqlToPgTest, ParsedTreeWithoutTheWalkFailsLoudly)
{
    QTemporaryDir dir;
    SetOraToPgFolder(dir.path());
    static ParserAgent agent;
    agent.Parse = [](const QString &, const QString &reply) {
        QFile out(reply);
        out.open(QIODevice::WriteOnly);
        out.write("<root><select/></root>\n");
        return true;
    };
    SetParserAgent(&agent);
    RegisterOracleToPostGre();
    EXPECT_THROW(OraSqlToPg("select 1 from dual"), VexlException);
}
