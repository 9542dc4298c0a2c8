// The catalogue run against a recorded Oracle schema and the fake agent.
#include "DataSet.h"
#include "Globals.h"
#include "OracleToPostGre.h"
#include "RecordingDriver.h"
#include "TableFile.h"
#include "TranslatorFixtures.h"
#include "VexlSqlConnection.h"

#include <QProgressBar>
#include <QObject>
#include <QVariant>
#include <gtest/gtest.h>

namespace {
// Kept at file scope because the sink gets a plain function with no object behind it; SetUp
// empties the list, so one test does not see another's messages.
QStringList g_messages;
void collect(const QString &text)
{
    g_messages << text;
}

const QString kPassword = QStringLiteral("Parola#Martor9");

// Runs the catalogue without a database: a test queues answers in script, calls GetInfoFunctiiVXL,
// then checks what the translator registered, what the sink collected and which calls the
// recording driver logged. The parser agent is a real member that must have started, or SetUp ends
// the test.
class TranslatorCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        SetPlainMessageSink(&collect);
        ASSERT_TRUE(agent.started());
        // The lambda holds the fixture, not a copy of the script, so script is looked up when a
        // driver is made. A test can therefore put a new script in place between two runs and the
        // next connection uses it.
        TVexlSQLConnection::SetDriverFactory([this](TServerKind kind) {
            kinds << kind;
            return std::make_shared<TRecordingDriver>(kind, script);
        });
    }
    void TearDown() override
    {
        // The factory points into this fixture, so it has to go before the fixture object does.
        TVexlSQLConnection::SetDriverFactory({});
        SetPlainMessageSink(nullptr);
    }
    // Searches the three places where the password could surface: SQL text, bound values and
    // messages. It sees just the current script and the messages since the last clear, so call it
    // before replacing either.
    void noPasswordAnywhere()
    {
        for (const TRecordedCall &c : script->Calls()) {
            EXPECT_FALSE(c.Sql.contains(kPassword)) << c.Sql.toStdString();
            for (const auto &p : c.Params)
                EXPECT_NE(p.second.toString(), kPassword);
        }
        for (const QString &m : g_messages)
            EXPECT_FALSE(m.contains(kPassword)) << m.toStdString();
    }

    FakeAgent agent;
    std::shared_ptr<TRecordingScript> script = std::make_shared<TRecordingScript>();
    QVector<TServerKind> kinds;
};
} // namespace

TEST_F(TranslatorCatalogueTest, EveryPackageAndRoutineIsRegisteredAndAFailingPackageDoesNotStopTheRun)
{
    // The first argument is a piece of the SQL text that the answer belongs to. Answers queued
    // under the same piece are used in the order added, so the first PACKAGE source goes to PKG_T
    // and the second to PKG_RAU; swapping these lines would give the packages each other's text.
    script->AddRows("'PACKAGE BODY' AND object_name", TextColumn("OBJECT_NAME", {"PKG_T", "PKG_RAU"}));
    script->AddRows("TYPE in ('PACKAGE')", TextColumn("TEXT", FixtureSourceLines("package_spec")));
    script->AddRows("TYPE in ('PACKAGE BODY')", TextColumn("TEXT", FixtureSourceLines("package_body")));
    script->AddRows("TYPE in ('PACKAGE')", TextColumn("TEXT", {"CREATE PACKAGE PKG_RAU IS", "END;"}));
    script->AddRows("TYPE in ('PACKAGE BODY')", TextColumn("TEXT", {}));
    script->AddRows("='FUNCTION' OR", TextColumn("OBJECT_NAME", {"F_VALOARE"}));
    script->AddRows("TYPE in ('FUNCTION','PROCEDURE')", TextColumn("TEXT", FixtureSourceLines("routine_no_data_found")));
    QProgressBar gauge; // the installer's progress bar
    TOracleToPostGre t;
    t.DataBaseOra = "ORA_MARTOR";
    t.aGauge = &gauge;

    // The result stays true although PKG_RAU fails: a package that cannot be converted is told by
    // message, not by the return value.
    EXPECT_TRUE(t.GetInfoFunctiiVXL("VXTR", kPassword));

    // One entry means that the whole run, lists and sources alike, went over a single Oracle
    // connection.
    ASSERT_EQ(kinds, QVector<TServerKind>{TServerKind::Oracle});
    // One failing package gives two messages in this order. Comparing the whole list also shows
    // that PKG_T and F_VALOARE gave none.
    EXPECT_EQ(g_messages, (QStringList{"Eroare Oracle_To_XML la conversie pachet PKG_RAU", "Eroare conversie in XML la packetul\r\rPKG_RAU"}));
    TStringResult inc{"PKG_T.INC", {}}, valoare{"F_VALOARE", {}};
    // Starts at -1 so that the count of 0 expected for PKG_T.INC can come only from the call.
    int pgParams = -1;
    QString type;
    ASSERT_TRUE(t.ResolveRoutineName(inc, pgParams, type));
    EXPECT_EQ(inc.PG, "PKG_T_INC");
    EXPECT_EQ(type, "PROCEDURE");
    EXPECT_EQ(pgParams, 0);
    ASSERT_TRUE(t.ResolveRoutineName(valoare, pgParams, type));
    EXPECT_EQ(pgParams, 2);
    EXPECT_EQ(type, "FUNCTION");
    EXPECT_TRUE(t.HasOwnFunctie("VXTR", "PKG_T", "GET_NUME"));
    EXPECT_FALSE(t.HasOwnFunctie("VXTR", "PKG_T", "GETV_NR")); // generated, not the package's own
    // names travel bound, upper-cased; the standalone routines' sources are read first, so that the
    // packages' calls of them are resolved
    QStringList bound;
    for (const TRecordedCall &c : script->Calls())
        for (const auto &p : c.Params)
            bound << p.second.toString();
    // F_VALOARE is bound once, for its one source query; each package is bound twice, once for the
    // spec and once for the body.
    EXPECT_EQ(bound, (QStringList{"F_VALOARE", "PKG_T", "PKG_T", "PKG_RAU", "PKG_RAU"}));
    // A new QProgressBar runs from 0 to 100, so a range of 1 to 1 with value 1 must have been set
    // by the run.
    EXPECT_EQ(gauge.minimum(), 1);
    EXPECT_EQ(gauge.maximum(), 1);
    EXPECT_EQ(gauge.value(), 1);
    noPasswordAnywhere();
}

TEST_F(TranslatorCatalogueTest, AQuotedNameTravelsBound)
{
    // The quote in this name would close an SQL literal if the name were pasted into the
    // statement. No source is queued for it, and the run still returns true.
    script->AddRows("'PACKAGE BODY' AND object_name", TextColumn("OBJECT_NAME", {"P'; DROP TABLE X; --"}));
    TOracleToPostGre t;
    EXPECT_TRUE(t.GetInfoFunctiiVXL("VXTR", kPassword));
    for (const QString &sql : script->Statements({"open"}))
        EXPECT_FALSE(sql.contains("DROP TABLE")) << sql.toStdString();
}

TEST_F(TranslatorCatalogueTest, ARefusedConnectionOrQueryGivesAMessageAndFalse)
{
    // The driver's own text carries the password and a line feed. The message must drop the first
    // and turn the second into two carriage returns, so "\nlogon denied" is looked for as
    // "\r\rlogon denied".
    script->FailConnect(TDriverError("ORA-01017: invalid username/password " + kPassword + "\nlogon denied", {}, 1017));
    TOracleToPostGre t;
    EXPECT_FALSE(t.GetInfoFunctiiVXL("VXTR", kPassword));
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_TRUE(g_messages[0].startsWith("\r\rORA-01017")) << g_messages[0].toStdString();
    EXPECT_TRUE(g_messages[0].contains("\r\rlogon denied"));
    noPasswordAnywhere();

    g_messages.clear();
    // The fresh script has no connect failure, so this run gets as far as the query on
    // user_objects and fails there. The same translator is reused, so a refused connection must
    // not spoil it for the next run.
    script = std::make_shared<TRecordingScript>();
    script->AddError("user_objects", TDriverError("ORA-00942: table or view does not exist", {}, 942));
    EXPECT_FALSE(t.GetInfoFunctiiVXL("VXTR", kPassword));
    EXPECT_EQ(g_messages.size(), 1);
}

// A routine converted with statements left out is named with what was left, so that nobody runs it as it is.
TEST_F(TranslatorCatalogueTest, WhatARoutineLeftUntranslatedIsReported)
{
    script->AddRows("'PACKAGE BODY' AND object_name", TextColumn("OBJECT_NAME", {}));
    script->AddRows("='FUNCTION' OR", TextColumn("OBJECT_NAME", {"F_SUMA", "F_VALOARE"}));
    // Sources are handed out in the order of the names above: F_SUMA gets the text with
    // untranslatable statements, F_VALOARE the one that converts fully and so is absent from the
    // message.
    script->AddRows("TYPE in ('FUNCTION','PROCEDURE')", TextColumn("TEXT", FixtureSourceLines("routine_untranslated")));
    script->AddRows("TYPE in ('FUNCTION','PROCEDURE')", TextColumn("TEXT", FixtureSourceLines("routine_no_data_found")));
    TOracleToPostGre t;
    EXPECT_TRUE(t.GetInfoFunctiiVXL("VXTR", kPassword));
    EXPECT_EQ(g_messages, QStringList{"Netradus in PostgreSQL (de terminat manual):\r\rF_SUMA: sst_loopstmt, execute_using, sstrollback"});
    // listed once, from the run whose text is kept
    EXPECT_EQ(t.Untranslated.size(), 3);
    // filter keeps the lines that contain the marker, so a second copy left by a discarded
    // conversion would make this 2.
    EXPECT_EQ(t.FPGOutput.filter("--<sst_loopstmt>").size(), 1);
}

// What a package's translation cannot keep is said: its body's initialization part, a block whose handler
// would undo the package variable it set before the error, and a call of a routine with two overloads (the
// call would be padded to the first one registered). The insert-else-update block is translated.
TEST_F(TranslatorCatalogueTest, WhatAPackageCannotKeepIsMarkedListedAndReported)
{
    script->AddRows("'PACKAGE BODY' AND object_name", TextColumn("OBJECT_NAME", {"PKG_MK"}));
    script->AddRows("TYPE in ('PACKAGE')", TextColumn("TEXT", FixtureSourceLines("package_marked_spec")));
    script->AddRows("TYPE in ('PACKAGE BODY')", TextColumn("TEXT", FixtureSourceLines("package_marked_body")));
    script->AddRows("='FUNCTION' OR", TextColumn("OBJECT_NAME", {}));
    TOracleToPostGre t;
    EXPECT_TRUE(t.GetInfoFunctiiVXL("VXTR", kPassword));
    EXPECT_EQ(g_messages, QStringList{"Netradus in PostgreSQL (de terminat manual):\r\rPKG_MK: package_initialization, handler_after_changes, "
                                      "overloaded_call"});
    // Kind and text are joined so that one comparison covers content and order, and a failure
    // prints something readable.
    QStringList listed;
    for (const TUntranslatedConstruct &u : t.Untranslated)
        listed << u.kind + QStringLiteral(": ") + u.text;
    EXPECT_EQ(listed, (QStringList{"package_initialization: PKG_MK body_statement_list", "handler_after_changes: EXCEPTION WHEN NO_DATA_FOUND",
                                   "overloaded_call: TOTAL(P_COD)"}));
    // each marker stands ahead of what it stands for
    const auto after = [&](const char *kind) {
        // Finds the marker as a whole line, then steps over empty lines and further markers to the
        // statement they share. For the lines marker A, empty, marker B, "BEGIN " it returns
        // "BEGIN " for A and for B alike. A missing marker, or one with nothing behind it, gives
        // an empty string.
        int i = t.FPGOutput.indexOf(KindMarker(QString::fromLatin1(kind)));
        EXPECT_GE(i, 0) << kind;
        while (i >= 0 && i + 1 < t.FPGOutput.size() && (t.FPGOutput[i + 1].isEmpty() || IsKindMarker(t.FPGOutput[i + 1])))
            ++i;
        return i < 0 ? QString() : t.FPGOutput.value(i + 1);
    };
    EXPECT_TRUE(after("package_initialization").startsWith("CREATE OR REPLACE FUNCTION PKG_MK_TOTAL")) << t.FPGOutput.join('\n').toStdString();
    EXPECT_EQ(after("handler_after_changes"), "BEGIN ");
    EXPECT_TRUE(after("overloaded_call").startsWith("INSERT INTO DOC_NOI")) << after("overloaded_call").toStdString();
}
