// The exchange with the parser agent, against vx_fake_parser_agent.
#include "Globals.h"
#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "ParserAgentLink.h"
#include "TranslatorFixtures.h"
#include "VexlException.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {
QStringList g_messages;
void captureMessage(const QString &text)
{
    g_messages << text;
}

// The exchange names its files after the process id. The tests run in the same process as the
// translator, so this gives the names it uses.
QString pid()
{
    return QString::number(QCoreApplication::applicationPid());
}

// A file that cannot be opened gives a visible word instead of empty bytes, so a missing file is
// not mistaken for an empty one.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly drops the old content. A failed ASSERT leaves just this helper; the
// calling test is marked as failed but carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An agent that answers every request with the bytes of one file, which the test may rewrite.
class CannedReplyAgent {
public:
    explicit CannedReplyAgent(const QByteArray &bytes)
    {
        set(bytes);
        // The reply file is written before the agent starts, so the first request already finds
        // it.
        m_agent = std::make_unique<FakeAgent>(QStringList{QStringLiteral("--reply-text"), file()});
    }
    void set(const QByteArray &bytes) { writeBytes(file(), bytes); }
    bool started() const { return m_agent->started(); }

private:
    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("reply.txt")); }
    // Declared ahead of m_agent on purpose: members are destroyed in reverse, so the agent is gone
    // before its reply file's folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeAgent> m_agent;
};

QStringList fixtureSql(const QString &name)
{
    return NormalisedLines(ReadFixtureFile(name + QStringLiteral(".sql"))).split(QLatin1Char('\n'));
}
} // namespace

// Catches messages and resets shared settings, but starts no agent: the tests differ in how the
// agent behaves, so each sets up its own, or none. Most then send a statement with
// OracleToXmlByClipBoard, whose flag picks the request file (.SQL for false, .SQLPG for true), and
// check FXmlDoc, the files and the messages.
class ParserAgentExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        SetPlainMessageSink(captureMessage);
    }
    void TearDown() override
    {
        // These settings outlast a test. A folder left set here, for example, would hide the
        // runtime folder that TheExchangeFolderIsTheUsersOwnRuntimeFolder expects to see.
        SetPlainMessageSink(nullptr);
        SetOraToPgTranslatorFactory({});
        SetOraToPgFolder(QString());
    }
};

TEST_F(ParserAgentExchangeTest, WithoutAnAgentNothingIsTouchedAndTheServerIsInactive)
{
    // No socket at all, and a socket name that nobody listens on.
    for (bool stale : {false, true}) {
        QTemporaryDir dir;
        SetOraToPgFolder(dir.path());
        // An ordinary empty file under the socket's name stands for a socket left behind: the path
        // exists, but no connection to it can succeed.
        if (stale)
            writeBytes(QDir(dir.path()).filePath(QStringLiteral("ParserAgent")), "");
        // An old reply must survive, which holds only if the agent is looked for before leftovers
        // are deleted. Reversing those steps would lose files for an exchange that never takes
        // place.
        const QString leftover = QDir(dir.path()).filePath(pid() + QStringLiteral(".XML"));
        writeBytes(leftover, "<old/>");
        g_messages.clear();
        TOracleToPostGre t;
        EXPECT_FALSE(t.OracleToXmlByClipBoard({QStringLiteral("select 1 from dual")}, false));
        EXPECT_EQ(g_messages, QStringList{QStringLiteral("Server TO_XML inactiv")});
        EXPECT_EQ(readBytes(leftover), "<old/>");
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(pid() + QStringLiteral(".SQL"))));
    }
}

TEST_F(ParserAgentExchangeTest, TheExchangeFolderIsTheUsersOwnRuntimeFolder)
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = OraToPgFolder();
    const bool made = EnsureOraToPgFolder();
    const QString socket = ParserAgentSocketPath();
    // Restored before the first check, because a failing ASSERT returns at once and would leave
    // the process pointing at a deleted temporary folder.
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_EQ(folder, QDir(runtime.path()).filePath(QStringLiteral("OraToPGServer")));
    ASSERT_TRUE(made);
    // Masks out the owner's rights and requires the rest to be none, so any right for group or
    // others fails the test.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(socket, QDir(folder).filePath(QStringLiteral("ParserAgent")));
}

TEST_F(ParserAgentExchangeTest, PgVariantReplacesLeftoversAndWritesUtf8LinesWithCrLf)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    // All three names are filled although the call uses just one request file. The .SQL from an
    // earlier exchange must vanish too, and the old .XML must not be read as the new reply.
    for (const char *name : {".SQL", ".SQLPG", ".XML"})
        writeBytes(agent.file(pid() + QString::fromLatin1(name)), "leftover");
    TOracleToPostGre t;
    const QStringList sql = fixtureSql(QStringLiteral("select_dual"));
    ASSERT_TRUE(t.OracleToXmlByClipBoard(sql, true));
    EXPECT_FALSE(QFile::exists(agent.file(pid() + QStringLiteral(".SQL"))));
    QByteArray expected;
    // The last line gets its CR LF as well, so the file ends with a line break.
    for (const QString &line : sql)
        expected += line.toUtf8() + "\r\n";
    EXPECT_EQ(readBytes(agent.file(pid() + QStringLiteral(".SQLPG"))), expected);
    EXPECT_EQ(NormalisedLines(t.FXmlDoc.Text), NormalisedLines(ReadFixtureFile(QStringLiteral("select_dual.xml"))));
    EXPECT_TRUE(g_messages.isEmpty());

    // Text outside ASCII goes as UTF-8 without a byte-order mark.
    const QStringList words{QStringLiteral("select 'ăîșț' from dual")};
    // The result is ignored here: what counts is the bytes of the request, whether or not the
    // agent knows the statement.
    t.OracleToXmlByClipBoard(words, false);
    EXPECT_EQ(readBytes(agent.file(pid() + QStringLiteral(".SQL"))), QStringLiteral("select 'ăîșț' from dual\r\n").toUtf8());
}

TEST_F(ParserAgentExchangeTest, ErrorRepliesAreToldFromTreesByTheirFirstLine)
{
    CannedReplyAgent agent("");
    ASSERT_TRUE(agent.started());
    // Refusal depends on the first line starting with "error", in any letter case and after any
    // blanks. The word inside a tree, or on a later line, does not count, and an empty reply is
    // accepted.
    struct Case {
        const char *reply;
        bool accepted;
    } cases[] = {
        {"<parse_tree><statement type=\"x\"/></parse_tree>\r\n", true},
        {"error: syntax at line 1\r\n", false},                                           // any letter case
        {"  Error\r\n<parse_tree/>\r\n", false},
        {"<parse_tree><full_name>LOG_ERROR</full_name></parse_tree>\r\n", true},         // one-line tree
        {"<?xml version=\"1.0\"?>\r\n<parse_tree>ERROR</parse_tree>\r\n", true},          // second line
        {"", true},                                                                      // empty reply
    };
    // One translator serves all the cases, so each starts with the tree of the one before. After
    // the first case both error replies must leave its tree in place; the fourth replaces it, and
    // the last, being empty, clears it.
    TOracleToPostGre t;
    QString lastTree;
    for (const Case &c : cases) {
        agent.set(c.reply);
        EXPECT_EQ(t.OracleToXmlByClipBoard({QStringLiteral("select x from y")}, false), c.accepted) << c.reply;
        if (c.accepted)
            lastTree = QString::fromUtf8(c.reply);
        EXPECT_EQ(t.FXmlDoc.Text, lastTree) << "a refused reply keeps the previous tree: " << c.reply;
    }
}

TEST_F(ParserAgentExchangeTest, SlowSilentOrVanishingAgentsGiveUpAfterTheWait)
{
    // The three ways to get no timely answer: a reply that comes too late, none at all, and an
    // agent that quits when asked.
    const QStringList flags[] = {{QStringLiteral("--reply-after-ms"), QStringLiteral("3000")},
                                 {QStringLiteral("--no-reply")},
                                 {QStringLiteral("--exit-on-request")}};
    for (const QStringList &f : flags) {
        FakeAgent agent(f);
        ASSERT_TRUE(agent.started());
        TOracleToPostGre t;
        // Three waits of 300 ms make 900 ms, well inside the 2500 ms limit below. That limit is in
        // turn shorter than the slow agent's 3000 ms, so an exchange that sat out the delay would
        // fail the test.
        t.ExchangeWaitMs = 300;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(t.OracleToXmlByClipBoard(fixtureSql(QStringLiteral("select_dual")), false)) << f.join(' ').toStdString();
        // Three waits at most: the agent's answer, the reply file, the reply readable.
        EXPECT_LT(clock.elapsed(), 2500) << f.join(' ').toStdString();
        EXPECT_TRUE(t.FXmlDoc.Text.isEmpty());
    }
}

TEST_F(ParserAgentExchangeTest, ALateButTimelyReplyIsRead)
{
    // The 200 ms delay has to fit into the translator's default wait, since ExchangeWaitMs is left
    // alone here.
    FakeAgent agent({QStringLiteral("--reply-after-ms"), QStringLiteral("200")});
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    EXPECT_TRUE(t.OracleToXmlByClipBoard(fixtureSql(QStringLiteral("select_dual")), false));
}

TEST_F(ParserAgentExchangeTest, ASecondExchangeDuringTheWaitTouchesNothing)
{
    FakeAgent agent({QStringLiteral("--reply-after-ms"), QStringLiteral("300")});
    ASSERT_TRUE(agent.started());
    TOracleToPostGre first, second;
    // Starts as true so that the test also fails if the timer never fires.
    bool secondAnswer = true;
    QByteArray requestDuringWait;
    // Fires at 50 ms, while the first exchange is still waiting for the reply due at 300 ms. It
    // can run only because that wait keeps processing events, which is also how a second exchange
    // could get in between in the program.
    QTimer::singleShot(50, [&] {
        secondAnswer = second.OracleToXmlByClipBoard({QStringLiteral("select 2 from dual")}, true);
        requestDuringWait = readBytes(agent.file(pid() + QStringLiteral(".SQL")));
    });
    const QStringList sql = fixtureSql(QStringLiteral("select_dual"));
    EXPECT_TRUE(first.OracleToXmlByClipBoard(sql, false));
    EXPECT_FALSE(secondAnswer);
    // The first request must still be complete in its file. The second call asked for the other
    // variant, so a .SQLPG file would show that it had written something before giving up.
    EXPECT_EQ(requestDuringWait, sql.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    EXPECT_FALSE(QFile::exists(agent.file(pid() + QStringLiteral(".SQLPG"))));
    EXPECT_TRUE(g_messages.isEmpty());
    // After the first one ends, exchanges work again.
    EXPECT_TRUE(second.OracleToXmlByClipBoard(sql, false));
}

TEST_F(ParserAgentExchangeTest, TwoConversionsWithOneTranslatorAppend)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    // Output lines are added to FPGOutput and not replaced, so both translations stand there in
    // call order, with one FOraOutput entry for each conversion.
    for (const char *name : {"select_dual", "delete_where"}) {
        ASSERT_TRUE(t.OracleToXmlByClipBoard(fixtureSql(QString::fromLatin1(name)), false)) << name;
        t.XmlToPostgres();
    }
    const QString both = LoadFixture(QStringLiteral("select_dual")).pg + QLatin1Char('\n') + LoadFixture(QStringLiteral("delete_where")).pg;
    EXPECT_EQ(NormalisedLines(t.FPGOutput.join(QStringLiteral("\n"))), both);
    EXPECT_EQ(t.FOraOutput.size(), 2);
}

TEST_F(ParserAgentExchangeTest, MalformedTreeFailsWithTheParsersPosition)
{
    CannedReplyAgent agent("<parse_tree>\n<statement type=\"sstselect\"></parse_tree>\n");
    ASSERT_TRUE(agent.started());
    TOracleToPostGre t;
    // The exchange itself succeeds, as it judges the reply by its first line; the broken nesting
    // comes to light only when XmlToPostgres parses the tree.
    ASSERT_TRUE(t.OracleToXmlByClipBoard({QStringLiteral("select 1 from dual")}, false));
    try {
        t.XmlToPostgres();
        FAIL() << "a malformed tree must not pass";
    } catch (const VexlException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("linia 2"))) << e.what();
    }
    EXPECT_TRUE(t.FPGOutput.isEmpty());
}

TEST_F(ParserAgentExchangeTest, OraSqlToPgTranslatesThroughTheAgentOrGivesTheStatementBack)
{
    FakeAgent agent;
    ASSERT_TRUE(agent.started());
    // Registers the translator that OraSqlToPg works through; TearDown takes it out again.
    RegisterOracleToPostGre();
    const TranslatorFixture select = LoadFixture(QStringLiteral("select_dual"));
    EXPECT_EQ(NormalisedLines(OraSqlToPg(select.sql)), select.pg);
    // Unknown to the agent, and a statement kind the walk does not translate.
    const QString unknown = QStringLiteral("select nothing known");
    // The caller gets its own text back exactly, so the comparisons here do not normalise line
    // ends as the one for the translated statement does. Giving a statement back is silent: no
    // message is expected.
    EXPECT_EQ(OraSqlToPg(unknown), unknown);
    const QString table = ReadFixtureFile(QStringLiteral("create_table.sql"));
    EXPECT_EQ(OraSqlToPg(table), table);
    EXPECT_TRUE(g_messages.isEmpty());
}

TEST_F(ParserAgentExchangeTest, ARequestThatCouldNotBeSentWaitsForNoReply)
{
    // An agent whose connection is gone before the request goes out; a reply file then turns up
    // during what would be the wait. The exchange must give up at once, not take that file.
    QTemporaryDir dir;
    SetOraToPgFolder(dir.path());
    // The link wraps a socket that was never connected, so an agent seems to be found but sending
    // to it fails.
    SetParserAgentFinder([] { return std::make_unique<ParserAgentLink>(std::make_unique<QLocalSocket>()); });
    const QString reply = QDir(dir.path()).filePath(pid() + QStringLiteral(".XML"));
    QTimer late; // goes with the test, fired or not
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] { writeBytes(reply, "<parse_tree/>"); });
    // The file would turn up after 30 ms, far inside the 1000 ms wait. An exchange that waited in
    // spite of the failed send would take it as the reply and return true.
    late.start(30);
    TOracleToPostGre t;
    t.ExchangeWaitMs = 1000;
    EXPECT_FALSE(t.OracleToXmlByClipBoard({QStringLiteral("select 1 from dual")}, false));
    // TearDown does not reset the finder, so it is done here; a finder left in place would give
    // later tests the dead link.
    SetParserAgentFinder({});
    EXPECT_TRUE(t.FXmlDoc.Text.isEmpty());
    EXPECT_TRUE(g_messages.isEmpty());
}

TEST_F(ParserAgentExchangeTest, AReplyNamingAKindThatIsNoNameIsRefusedNotTurnedIntoAComment)
{
    // XML allows ">" inside an attribute value, so the tree parses and the kind reaches the walk.
    // In a marker such as "--<x>y>" it would end the name too early, hence the exception in place
    // of a marker.
    CannedReplyAgent agent("<parse_tree><statement type=\"x>y\"/></parse_tree>\r\n");
    ASSERT_TRUE(agent.started());
    RegisterOracleToPostGre();
    const QString sql = QStringLiteral("delete from documente");
    EXPECT_THROW(OraSqlToPg(sql), VexlException);
    // A plain kind that the walk does not translate gives the statement back unchanged.
    agent.set("<parse_tree><statement type=\"sstcreatetable\"/></parse_tree>\r\n");
    EXPECT_EQ(OraSqlToPg(sql), sql);
}
