// The view design file: what the designer writes, what it reads back, and what the view definition
// makes of the same file.
#include "Globals.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "ViewDesignFile.h"
#include "VexlDBDataView.h"

#include <QFile>
#include <gtest/gtest.h>

// The same printer as the recording-driver fixture's, which shares this binary.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace {

// Each test writes a design into the program folder and checks the bytes, the designer's reading
// or the view definition's reading. The base class supplies the folder and the recorder collects
// the messages, so a refused file can be checked by what the user is told.
class ViewDesignFileTest : public ProgramFolderTest, public MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        GuiApplication = true; // messages are shown only by interactive runs
        RecordMessages();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so recording ends before the base class takes the
        // program folder down.
        StopRecordingMessages();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    QByteArray fileBytes(const QString &name) const
    {
        // Opened without text mode, so every CR and LF reaches the comparison as it stands on
        // disk. A file that cannot be opened gives an empty array, the same as an empty file.
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The view definition's reading of a file written for a custom-form view.
    std::unique_ptr<TVexlDBDataViewInfo> loadedView(const TViewDesign &design)
    {
        auto info = std::make_unique<TVexlDBDataViewInfo>();
        info->IsCustomForm = true;
        info->SaveName = "DmFact_VwFact";
        // The path is built from the same SaveName, and with the custom-form flag that matches
        // IsCustomForm. LoadSQLConfig gets no path, so these must agree and the file must be
        // written before the load.
        WriteViewDesignFile(ViewDesignFilePath(info->SaveName, true), design);
        info->LoadSQLConfig();
        return info;
    }
};

// Shared by the round-trip test and the view definition test, so a changed row changes the
// expected strings of both. Of the four joins three reach the file; of the five columns four get a
// column item, while all five aliases are listed.
TViewDesign sampleDesign()
{
    TViewDesign d;
    d.Joins = {{"P", "PARTENERI", "P.COD = F.CODPART", ""},
               {"", "GESTIUNI", "G.COD = F.CODGEST", ""},           // no alias: left out
               {"S", "", "S.COD = F.COD\r\nand S.TIP = 1", "select COD, sum(VAL) SX\r\nfrom MISCARI group by COD"},
               {"G", "GESTIUNI", "G.COD = F.CODGEST", "select 1 from dual"}}; // a table wins over its sub-query
    d.Cols = {{"P.DENUMIRE", "P_DENUMIRE", "Partener"},
              {"", "FARA_EXPR", "Nimic"},                             // no expression: no column item
              {"cast(S.SX as numeric(10,2))", "SUMA_S", ""},          // " as " inside the expression
              {"case when S.SX > 0\r\nthen 1 else 0 end", "SEMNS", "Semn"},
              {"P.CODFISCAL", "P_CODF", "Cod fiscal"}};
    // The outer blanks and the line break are there to be lost: both readers give back "F.VAL > 0
    // and F.TIP = 'A'" on one line.
    d.Filtru = "  F.VAL > 0\r\nand F.TIP = 'A'  ";
    return d;
}

TEST_F(ViewDesignFileTest, TheWriterPutsFiveBlocksInOrderWithCrLfLinesAndNoByteOrderMark)
{
    TViewDesign empty;
    WriteViewDesignFile(ConfigFolder + "V_Design", empty);
    // An empty design still writes all five blocks. Inside a block a lone CR follows the opening
    // name and a blank comes before the closing one; CR LF stands only between blocks.
    EXPECT_EQ(fileBytes(ConfigFolder + "V_Design"),
              QByteArray("<SuplimJoins\r SuplimJoins>\r\n<SuplimCols\r SuplimCols>\r\n<SuplimColsDisplay\r SuplimColsDisplay>\r\n"
                         "<SuplimColsAlias\r SuplimColsAlias>\r\n<SuplimFilter\r SuplimFilter>\r\n"));

    TViewDesign d;
    d.Joins = {{"P", "PARTENERI", "P.COD = F.CODPART", ""}, {"S", "", "S.COD = F.COD", "select COD from Ţări"}};
    d.Cols = {{"P.DEN", "P_DENUM", "Denumire"}, {"", "NIMIC", ""}, {"S.COD", "S_CODUL", "Cod "}};
    d.Filtru = " F.X = 1 ";
    const QStringList lines = BuildViewDesignLines(d);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "<SuplimJoins\r /*lj*/ left join PARTENERI P on P.COD = F.CODPART  /*lj*/ left join "
                        "/*clj*/(select COD from Ţări)/*clj*/ S on S.COD = F.COD  SuplimJoins>");
    EXPECT_EQ(lines[1], "<SuplimCols\rP.DEN as P_DENUM /*lc*/, S.COD as S_CODUL SuplimCols>");
    // The title "Cod " loses its trailing blank; otherwise two blanks would stand before the
    // closing S_CODUL. NIMIC, with neither expression nor title, shows up only in the alias block
    // below.
    EXPECT_EQ(lines[2], "<SuplimColsDisplay\r<P_DENUM Denumire P_DENUM>, <S_CODUL Cod S_CODUL> SuplimColsDisplay>");
    EXPECT_EQ(lines[3], "<SuplimColsAlias\rP_DENUM, NIMIC, S_CODUL SuplimColsAlias>");
    EXPECT_EQ(lines[4], "<SuplimFilter\rF.X = 1 SuplimFilter>");
    WriteViewDesignFile(ConfigFolder + "V_Design", d);
    const QByteArray bytes = fileBytes(ConfigFolder + "V_Design");
    // The encoding can be checked only on the bytes of the file, as the built lines are still
    // QString. The letters of "Ţări" outside ASCII make the UTF-8 check mean something.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains(QString("Ţări").toUtf8()));
}

TEST_F(ViewDesignFileTest, TheDesignerReadsBackWhatItWrote)
{
    const TViewDesign d = sampleDesign();
    const QString name = ConfigFolder + "V_Design";
    WriteViewDesignFile(name, d);
    TViewDesign back;
    ASSERT_TRUE(ReadViewDesignFile(name, back));

    // The row without an alias is gone and G has lost its sub-query to the table name. The line
    // breaks in the condition and the sub-query of S survive, unlike those of the filter.
    const QVector<TViewJoinRow> joins = {{"P", "PARTENERI", "P.COD = F.CODPART", ""},
                                         {"S", "", "S.COD = F.COD\r\nand S.TIP = 1", "select COD, sum(VAL) SX\r\nfrom MISCARI group by COD"},
                                         {"G", "GESTIUNI", "G.COD = F.CODGEST", ""}};
    EXPECT_EQ(back.Joins, joins);
    ASSERT_EQ(back.Cols.size(), 4);
    EXPECT_EQ(back.Cols[0], (TViewColRow{"P.DENUMIRE", "P_DENUMIRE", "Partener"}));
    // Split at the first " as ": the cast comes back cut, as the search forms cut it too.
    EXPECT_EQ(back.Cols[1], (TViewColRow{"cast(S.SX", "numeric(10,2)) as SUMA_S", ""}));
    EXPECT_EQ(back.Cols[2], (TViewColRow{"case when S.SX > 0\r\nthen 1 else 0 end", "SEMNS", "Semn"}));
    EXPECT_EQ(back.Cols[3], (TViewColRow{"P.CODFISCAL", "P_CODF", "Cod fiscal"}));
    EXPECT_EQ(back.Filtru, "F.VAL > 0 and F.TIP = 'A'");

    // Missing or empty: nothing read.
    EXPECT_FALSE(ReadViewDesignFile(ConfigFolder + "Nu_Exista_Design", back));
    // The variable still held the four columns and three joins of the read above, so a failed read
    // must also empty it.
    EXPECT_TRUE(back.Cols.isEmpty() && back.Joins.isEmpty());
}

TEST_F(ViewDesignFileTest, ARepeatedAliasTakesTheNextTitle)
{
    TViewDesign d;
    // Titles are matched by alias in file order, each used once. A lookup that stopped at the
    // first match would give "Primul" to both ALIAS1 columns.
    d.Cols = {{"A.X", "ALIAS1", "Primul"}, {"A.Y", "ALIAS1", "Al doilea"}, {"A.Z", "ALIAS2", ""}};
    WriteViewDesignFile(ConfigFolder + "V_Design", d);
    TViewDesign back;
    ASSERT_TRUE(ReadViewDesignFile(ConfigFolder + "V_Design", back));
    ASSERT_EQ(back.Cols.size(), 3);
    EXPECT_EQ(back.Cols[0].Display, "Primul");
    EXPECT_EQ(back.Cols[1].Display, "Al doilea");
    EXPECT_EQ(back.Cols[2].Display, "");
}

TEST_F(ViewDesignFileTest, TheViewDefinitionAcceptsAFileWithJoinsAndTwoColumns)
{
    auto info = loadedView(sampleDesign());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(info->ConfigLoaded);
    // The view definition keeps the join block as written, markers and line breaks included.
    EXPECT_EQ(info->SuplimJoins, " /*lj*/ left join PARTENERI P on P.COD = F.CODPART  /*lj*/ left join /*clj*/(select COD, "
                                 "sum(VAL) SX\r\nfrom MISCARI group by COD)/*clj*/ S on S.COD = F.COD\r\nand S.TIP = 1  /*lj*/ "
                                 "left join GESTIUNI G on G.COD = F.CODGEST  ");
    // The list begins with a comma, ready to follow other columns. The cast stays whole here,
    // though the designer's reader cuts it, and the line break in the case expression becomes a
    // blank.
    EXPECT_EQ(info->SuplimCols, ", P.DENUMIRE as P_DENUMIRE /*lc*/, cast(S.SX as numeric(10,2)) as SUMA_S /*lc*/, "
                                "case when S.SX > 0 then 1 else 0 end as SEMNS /*lc*/, P.CODFISCAL as P_CODF");
    EXPECT_EQ(info->SuplimColsAlias, ", P_DENUMIRE, FARA_EXPR, SUMA_S, SEMNS, P_CODF");
    EXPECT_EQ(info->SuplimFilter, "F.VAL > 0 and F.TIP = 'A'");
}

TEST_F(ViewDesignFileTest, OtherCommentsAndStatementEndsStillRefuseTheFile)
{
    const TViewDesign bad[] = {
        {{}, {{"P.DEN /* x */", "P_DENUM", ""}}, ""},
        {{}, {{"P.DEN", "P_DENUM", ""}}, "1=1; drop table fact"},
        {{{"P", "PARTENERI", "P.COD = F.COD --", ""}}, {}, ""},
        {{{"P", "", "P.COD = F.COD", "select 1 /*lcx*/ from dual"}}, {}, ""},
    };
    for (const TViewDesign &d : bad) {
        // Cleared on every turn, so the single message counted below belongs to this design alone.
        clearMessages();
        auto info = loadedView(d);
        // One bad block refuses the whole file: the second design has a valid column, yet
        // SuplimCols stays empty too.
        EXPECT_TRUE(info->SuplimCols.isEmpty() && info->SuplimJoins.isEmpty() && info->SuplimFilter.isEmpty());
        EXPECT_EQ(shown.size(), 1);
    }
    // Inside quotes a marker-like text is only text.
    clearMessages();
    auto info = loadedView({{}, {{"'/* -- ;'", "TEXTUL", ""}}, ""});
    EXPECT_EQ(info->SuplimCols, ", '/* -- ;' as TEXTUL");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ViewDesignFileTest, FileNamesPerFirmAndForCustomForms)
{
    EXPECT_EQ(ViewDesignFilePath("DmFact_VwFact", true), ConfigFolder + "DmFact_VwFact_Design");
    // Each slash becomes an underscore, so the result is one file name directly in ConfigFolder,
    // while the dots are kept.
    EXPECT_EQ(ViewDesignFilePath("../Dm/x", true), ConfigFolder + ".._Dm_x_Design");
}

} // namespace
