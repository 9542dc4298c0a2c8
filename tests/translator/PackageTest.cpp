// Package conversion through the fake agent: analysis, accessors, the final walk.
#include "DataSet.h"
#include "Globals.h"
#include "OracleToPostGre.h"
#include "TranslatorFixtures.h"

#include <gtest/gtest.h>

namespace {
// Shared by the whole test binary, so SetUp empties it before each test; otherwise a message left
// by an earlier test would break the exact comparisons below.
QStringList g_messages;
void collect(const QString &text)
{
    g_messages << text;
}

// Gives the lines in a unique_ptr because the conversion takes over the source it is handed and
// leaves the caller's pointer null.
std::unique_ptr<QStringList> sourceOf(const QString &fixture)
{
    return std::make_unique<QStringList>(FixtureSourceLines(fixture));
}

class TranslatorPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        SetPlainMessageSink(&collect);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no conversion is tried
        // without an agent; TearDown still runs.
        ASSERT_TRUE(agent.started());
    }
    // The sink outlives the fixture, so it is taken off here; otherwise collect would go on
    // receiving messages from tests outside this class.
    void TearDown() override { SetPlainMessageSink(nullptr); }

    bool convert(TOracleToPostGre &t, const QString &spec = QStringLiteral("package_spec"))
    {
        auto block = sourceOf(spec);
        auto body = sourceOf(QStringLiteral("package_body"));
        const bool ok = t.OraPackageToPGFunctions(QStringLiteral("PKG_T"), QStringLiteral("VXTR"), block, body);
        // Checks only that the specification was taken over; what becomes of the body is tested in
        // the failure cases below.
        EXPECT_EQ(block, nullptr);
        return ok;
    }

    FakeAgent agent;
};
} // namespace

TEST_F(TranslatorPackageTest, AccessorsComeFirstThenTheRoutinesWithTheVariablesAsSettings)
{
    TOracleToPostGre t;
    ASSERT_TRUE(convert(t));
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join('\n').toStdString();
    // spec variables only; a body variable with its own default too, which the package's first use takes
    EXPECT_EQ(t.ListaFunctii, (QStringList{"PKG_T_VXL_INIT", "PKG_T_SETV_NR", "PKG_T_SETV_TXT", "PKG_T_SETV_ZI", "PKG_T_V_NR", "PKG_T_GETV_NR", "PKG_T_V_TXT",
                                           "PKG_T_GETV_TXT", "PKG_T_V_ZI", "PKG_T_GETV_ZI", "PKG_T_INC", "PKG_T_GET_NUME"}));
    const QString pg = t.FPGOutput.join('\n');
    // The analysis text must be an exact prefix of the full output, which is what puts the
    // accessors ahead of the converted routines.
    EXPECT_EQ(t.FPGOutput.mid(0, t.PGOutputAnaliza().size()), t.PGOutputAnaliza());
    EXPECT_TRUE(pg.contains("perform set_config('PKG_T.V_NR',aV_NR::varchar,false);"));
    // VARCHAR2(20) refuses a longer text, as in Oracle
    EXPECT_TRUE(pg.contains("vxl_value varchar(20);\nbegin\nPERFORM PKG_T_VXL_INIT();\nvxl_value := aV_TXT;\nperform set_config('PKG_T.V_TXT',vxl_value,false);"));
    // A setting holds text and a NULL comes back as an empty string; nullif turns it into NULL
    // before the cast, since ''::numeric raises an error.
    EXPECT_TRUE(pg.contains("  VXL_Result := nullif(current_setting('PKG_T.V_NR'), '')::numeric;"));
    EXPECT_TRUE(pg.contains("  VXL_Result := nullif(current_setting('PKG_T.V_TXT'), '');"));
    // the fallback is the PostgreSQL default: TRUNC(SYSDATE) would not run
    EXPECT_TRUE(pg.contains("VXL_Result := 0;"));
    EXPECT_TRUE(pg.contains("VXL_Result := NULL;"));
    EXPECT_FALSE(t.PGOutputAnaliza().join('\n').contains("SYSDATE"));
    // SELECT INTO a package variable is written back right after the statement, before RETURN
    const int into = t.FPGOutput.indexOf("perform PKG_T_SetV_TXT(glb_V_TXT);");
    // indexOf gives -1 when the line is missing, and 0 would leave nothing before it, so this must
    // stop the test before into - 1 is used as an index.
    ASSERT_GT(into, 0) << pg.toStdString();
    EXPECT_TRUE(t.FPGOutput[into - 1].contains("INTO STRICT glb_V_TXT"));
    EXPECT_TRUE(t.FPGOutput.contains("glb_V_TXT varchar(20);"));
}

TEST_F(TranslatorPackageTest, ASecondConversionWritesTheAccessorsAgainButAddsNoRows)
{
    TOracleToPostGre t;
    ASSERT_TRUE(convert(t));
    // Both baselines are taken after the first run: the function table must stay at this count,
    // while the analysis text accumulates in the translator, so 40 generated lines would become
    // 80.
    const int rows = t.FFunctii->RecordCount();
    const int generated = t.PGOutputAnaliza().size();
    ASSERT_TRUE(convert(t));
    EXPECT_EQ(t.FFunctii->RecordCount(), rows);
    EXPECT_EQ(t.PGOutputAnaliza().size(), 2 * generated);
}

TEST_F(TranslatorPackageTest, AnOwnGetterIsNotGenerated)
{
    TOracleToPostGre t;
    TFunctieVXL own;
    own.NumeSkema = "VXTR";
    own.NumePacket = "PKG_T";
    own.NumeFunctie = own.NumeOriginal = "GETV_NR";
    own.OraParams = 0;
    own.PGParams = 2;
    own.TipObiect = "FUNCTION";
    own.ExistaInOracle = 1;
    // The row has to be in the table before the conversion, which then leaves out GETV_NR alone
    // and still writes the setter and V_NR.
    t.AddFunctie(own);
    ASSERT_TRUE(convert(t));
    EXPECT_FALSE(t.ListaFunctii.contains("PKG_T_GETV_NR"));
    EXPECT_TRUE(t.ListaFunctii.contains("PKG_T_SETV_NR"));
    EXPECT_TRUE(t.ListaFunctii.contains("PKG_T_V_NR"));
}

TEST_F(TranslatorPackageTest, AFailedSpecificationLeavesTheBodyWithTheCaller)
{
    TOracleToPostGre t;
    // This text is meant to match no fixture, so the agent replies with its error line instead of
    // a parse tree and the conversion stops at the specification.
    auto block = std::make_unique<QStringList>(QStringList{"CREATE PACKAGE NU_EXISTA IS END;"});
    auto body = sourceOf(QStringLiteral("package_body"));
    EXPECT_FALSE(t.OraPackageToPGFunctions(QStringLiteral("PKG_T"), QStringLiteral("VXTR"), block, body));
    EXPECT_EQ(block, nullptr);
    // The specification is consumed even on failure, but the body was not reached yet and still
    // belongs to the caller.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(g_messages, QStringList{"Eroare Oracle_To_XML la conversie pachet PKG_T"});
    EXPECT_TRUE(t.ListaFunctii.isEmpty());

    g_messages.clear();
    block = sourceOf(QStringLiteral("package_spec"));
    // Now the specification converts and the body fails, so the body has been taken over as well
    // and the message names the body.
    body = std::make_unique<QStringList>(QStringList{"CREATE PACKAGE BODY NU_EXISTA IS END;"});
    EXPECT_FALSE(t.OraPackageToPGFunctions(QStringLiteral("PKG_T"), QStringLiteral("VXTR"), block, body));
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(g_messages, QStringList{"Eroare Oracle_To_XML la conversie body pachet PKG_T"});
}
