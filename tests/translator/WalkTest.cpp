// The statement walk: every fixture's PostgreSQL text, the dispatch rules and the function table.
#include "DataSet.h"
#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "ProgramFolder.h"
#include "TableFile.h"
#include "TranslatorFixtures.h"
#include "VexlException.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TranslatorWalkTest, EveryFixtureGivesItsExpectedPostgreSqlText)
{
    const QStringList names = FixtureNames();
    ASSERT_GE(names.size(), 15);
    for (const QString &name : names) {
        const TranslatorFixture f = LoadFixture(name);
        TOracleToPostGre t;
        EXPECT_EQ(WalkToPg(t, f.xml), f.pg) << name.toStdString();
    }
}

TEST(TranslatorWalkTest, DispatchWritesUnknownKindsAsCommentsOnBothSides)
{
    struct Case {
        const char *xml;
        QStringList ora, pg;
    } cases[] = {
        {"<parse_tree/>", {}, {}},
        {"<parse_tree><other/></parse_tree>", {}, {}},
        // the statements start at the first "statement"; every sibling after it is dispatched
        {"<parse_tree><statement type=\"sstcreatetable\"/><remark/></parse_tree>", {"--<sstcreatetable>", "--<>"}, {"--<sstcreatetable>", "--<>"}},
        {"<parse_tree><statement type=\"SSTSELECT\"/></parse_tree>", {"--<SSTSELECT>"}, {"--<SSTSELECT>"}},
        {"<parse_tree><statement type=\"sstselect\"/><statement type=\"sstdelete\"/></parse_tree>", {}, {}},
        // an IF without branches still opens and closes
        {"<parse_tree><statement type=\"sst_ifstmt\"><if_statement/></statement></parse_tree>", {"IF ", "THEN  ", "END IF;"}, {"IF ", "THEN  ", "END IF;"}},
    };
    for (const Case &c : cases) {
        TOracleToPostGre t;
        t.FXmlDoc.Text = QString::fromLatin1(c.xml);
        EXPECT_TRUE(t.XmlToPostgres());
        EXPECT_EQ(t.FOraOutput, c.ora) << c.xml;
        EXPECT_EQ(t.FPGOutput, c.pg) << c.xml;
    }
}

TEST(TranslatorWalkTest, MergeEndsItsOracleEntriesWithASemicolonAndItsLoopWithEndLoop)
{
    TOracleToPostGre t;
    WalkToPg(t, LoadFixture(QStringLiteral("merge_update_insert")).xml);
    ASSERT_FALSE(t.FOraOutput.isEmpty());
    EXPECT_EQ(t.FOraOutput.last(), ";");
    EXPECT_EQ(t.FOraOutput.first(), "MERGE INTO PARTENERI P");
    EXPECT_EQ(t.FPGOutput.last(), "END LOOP;");
}

TEST(TranslatorWalkTest, OnlyARealTranslationReplacesTheStatement)
{
    struct Case {
        QStringList pg;
        bool translated;
    } cases[] = {
        {{}, false},
        {{";"}, false},
        {{"--<sstcreatetable>", "  "}, false},
        {{"--<sstcreatetable>", "SELECT 1;"}, true},
        {{"-- note", ""}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HasTranslatedText(c.pg), c.translated) << c.pg.join('|').toStdString();
}


class TranslatorFunctionTableTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(m_dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("VXL_Functions.fds")); }
    QTemporaryDir m_dir;
};

TEST_F(TranslatorFunctionTableTest, TheFileFillsBothTablesAndTheLookupsAreCaseBlind)
{
    WriteFunctionFile(file(), {
        {"F_TOTAL", "MARTOR", "PKG_DOC", "F_Total", 1, 3, "FUNCTION", 1, "", ""},
        {"P_LOG", "MARTOR", "", "P_Log", 2, 2, "PROCEDURE", 1, "", ""},
        {"GET_X", "VADUVIDUR", "PKG_ADM", "Get_X", 0, 1, "FUNCTION", 1, "", ""},
        {"SETFIRMA", "MARTOR", "PKG_GLOBALS", "SetFirma", 1, 1, "PROCEDURE", 0, "VARCHAR2(30)", "FIRMA"},
    });
    TOracleToPostGre t;
    t.SkemaOraMartor = QStringLiteral("martor");
    EXPECT_EQ(t.FFunctii->RecordCount(), 4);
    EXPECT_EQ(t.FunctiiSet()->RecordCount(), 4);
    struct Case {
        const char *name;
        bool found;
        const char *pg;
        int params;
        const char *kind;
    } cases[] = {
        {"PKG_DOC.F_TOTAL", true, "PKG_DOC_F_TOTAL", 3, "FUNCTION"},
        {"pkg_doc.f_total", true, "pkg_doc_f_total", 3, "FUNCTION"},
        {"P_LOG", true, "P_LOG", 2, "PROCEDURE"},
        {"vaduvidur.pkg_adm.get_x", true, "pkg_adm_get_x", 1, "FUNCTION"},
        {"OTHER.PKG_ADM.GET_X", false, "OTHER.PKG_ADM.GET_X", 0, ""},
        {"PKG_DOC.F_OTHER", false, "PKG_DOC.F_OTHER", 0, ""},
        {"STRING_AGG", false, "STRING_AGG", 0, ""},
    };
    for (const Case &c : cases) {
        TStringResult n{QString::fromLatin1(c.name), QString()};
        int params = 0;
        QString kind;
        EXPECT_EQ(t.ResolveRoutineName(n, params, kind), c.found) << c.name;
        EXPECT_EQ(n.PG, c.pg) << c.name;
        EXPECT_EQ(params, c.params) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    // A variable of another package is found through the file only; its package comes back upper-cased.
    QString type, package;
    EXPECT_TRUE(t.FindPackageVariable(QStringLiteral("pkg_globals.firma"), type, package));
    EXPECT_EQ(type, "VARCHAR2(30)");
    EXPECT_EQ(package, "PKG_GLOBALS");
    EXPECT_FALSE(t.FindPackageVariable(QStringLiteral("FIRMA"), type, package));
}

TEST_F(TranslatorFunctionTableTest, AnUnreadableFileStopsTheTranslatorWithItsReason)
{
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) {
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a table");
        } else {
            WriteFunctionFile(file(), {}, false);
        }
        try {
            TOracleToPostGre t;
            FAIL() << "variant " << variant;
        } catch (const VexlException &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("VXL_Functions.fds"))) << e.what();
            if (variant == 1) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("NumeVarGlobala"))) << e.what();
            }
        }
    }
}

TEST_F(TranslatorFunctionTableTest, WithoutTheFileTheTablesStartEmpty)
{
    TOracleToPostGre t;
    EXPECT_EQ(t.FFunctii->RecordCount(), 0);
    TStringResult n{QStringLiteral("PKG_X.F"), QString()};
    int params = 0;
    QString kind;
    EXPECT_FALSE(t.ResolveRoutineName(n, params, kind));
}
