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

// Each fixture gets a new translator, so registered routines, package state and support functions
// written for one cannot change the text of the next. The fixture's name goes with a failure
// because the loop carries on after a mismatch.
TEST(TranslatorWalkTest, EveryFixtureGivesItsExpectedPostgreSqlText)
{
    const QStringList names = FixtureNames();
    // A wrong or empty fixture folder gives an empty list, and the loop below would then pass
    // without comparing anything. The floor turns that into a failure; it needs raising only if
    // the check should follow a larger collection.
    ASSERT_GE(names.size(), 15);
    for (const QString &name : names) {
        const TranslatorFixture f = LoadFixture(name);
        TOracleToPostGre t;
        const QString pg = WalkFixture(t, f);
        EXPECT_EQ(pg, f.pg) << name.toStdString();
    }
}

TEST(TranslatorWalkTest, DispatchWritesUnknownKindsAsCommentsOnBothSides)
{
    // Both output lists are held against each tree, since the Oracle text and the PostgreSQL text
    // are built side by side. An unknown kind leaves its name in a comment, and an element without
    // a type, such as remark, leaves "--<>". Kinds are matched with their letter case, so
    // SSTSELECT is unknown while sstselect is known. A known kind without its inner statement
    // element writes nothing at all.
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
        // The walk answers true even for a tree that gives no output, so its result says nothing
        // about whether something was translated; HasTranslatedText answers that.
        EXPECT_TRUE(t.XmlToPostgres());
        EXPECT_EQ(t.FOraOutput, c.ora) << c.xml;
        EXPECT_EQ(t.FPGOutput, c.pg) << c.xml;
    }
}

// The two sides close a MERGE differently: the Oracle list gets a separate ";" entry, while the
// last PostgreSQL entry carries the semicolon at its end. Code that joins or splits the entries
// has to allow for both forms.
TEST(TranslatorWalkTest, MergeEndsItsOracleEntriesAndItsStatementWithASemicolon)
{
    TOracleToPostGre t;
    WalkToPg(t, LoadFixture(QStringLiteral("merge_update_insert")).xml);
    // first() and last() need a list that is not empty, so this check has to stop the test before
    // they are reached.
    ASSERT_FALSE(t.FOraOutput.isEmpty());
    EXPECT_EQ(t.FOraOutput.last(), ";");
    EXPECT_EQ(t.FOraOutput.first(), "MERGE INTO PARTENERI P");
    EXPECT_EQ(t.FPGOutput.first(), "MERGE INTO PARTENERI P");
    EXPECT_TRUE(t.FPGOutput.last().endsWith(";")) << t.FPGOutput.last().toStdString();
}

TEST(TranslatorWalkTest, OnlyARealTranslationReplacesTheStatement)
{
    // Kind markers, blank entries and a lone semicolon do not count as a translation. One other
    // entry is enough: "SELECT 1;" after a marker makes the list translated. An ordinary comment
    // such as "-- note" counts too, because it does not have the form of a marker.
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


// Gives each test a program folder of its own. The translator reads VXL_Functions.fds from that
// folder while it is being constructed, so a test writes the file first and creates its translator
// afterwards. TearDown sets the folder back to an empty path, so later tests do not look into a
// directory that is about to be removed.
class TranslatorFunctionTableTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(m_dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("VXL_Functions.fds")); }
    QTemporaryDir m_dir;
};

TEST_F(TranslatorFunctionTableTest, TheFileFillsBothTablesAndTheLookupsAreCaseBlind)
{
    // The values are positional, in the order WriteFunctionFile declares. F_TOTAL has 1 parameter
    // in Oracle and 3 in PostgreSQL, two different numbers, so the lookup below shows which of
    // them it answers. The last row describes a procedure and, in its two final values, the type
    // and name of a package variable.
    WriteFunctionFile(file(), {
        {"F_TOTAL", "MARTOR", "PKG_DOC", "F_Total", 1, 3, "FUNCTION", 1, "", ""},
        {"P_LOG", "MARTOR", "", "P_Log", 2, 2, "PROCEDURE", 1, "", ""},
        {"GET_X", "VADUVIDUR", "PKG_ADM", "Get_X", 0, 1, "FUNCTION", 1, "", ""},
        {"SETFIRMA", "MARTOR", "PKG_GLOBALS", "SetFirma", 1, 1, "PROCEDURE", 0, "VARCHAR2(30)", "FIRMA"},
    });
    TOracleToPostGre t;
    t.SkemaOraMartor = QStringLiteral("martor");
    // Both tables take all four rows, the one carrying the package variable included.
    EXPECT_EQ(t.FFunctii->RecordCount(), 4);
    EXPECT_EQ(t.FunctiiSet()->RecordCount(), 4);
    // A routine that is found gets its package and name joined by an underscore; a schema in front
    // is dropped and the caller's letter case is kept, so "vaduvidur.pkg_adm.get_x" becomes
    // "pkg_adm_get_x" with 1 parameter. A name that is not found comes back as it was given. A
    // schema that does not match is not ignored: OTHER.PKG_ADM.GET_X is a miss although the
    // package and routine exist.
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
        // The PostgreSQL half starts empty, so the comparison for a missed name proves that the
        // lookup filled it with the original name.
        TStringResult n{QString::fromLatin1(c.name), QString()};
        int params = 0;
        QString kind;
        EXPECT_EQ(t.ResolveRoutineName(n, params, kind), c.found) << c.name;
        EXPECT_EQ(n.PG, c.pg) << c.name;
        // The count is the PostgreSQL one: 3 for F_TOTAL, whose Oracle count is 1. A miss leaves 0
        // here and an empty kind.
        EXPECT_EQ(params, c.params) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    // A variable of another package is found through the file only; its package comes back upper-cased.
    QString type, package;
    // Found through the row of SETFIRMA, whose variable name is FIRMA and whose package is
    // PKG_GLOBALS; the type is that row's TipData value.
    EXPECT_TRUE(t.FindPackageVariable(QStringLiteral("pkg_globals.firma"), type, package));
    EXPECT_EQ(type, "VARCHAR2(30)");
    EXPECT_EQ(package, "PKG_GLOBALS");
    // Without a package in front the name is not found, even though the file holds a variable
    // called FIRMA.
    EXPECT_FALSE(t.FindPackageVariable(QStringLiteral("FIRMA"), type, package));
}

TEST_F(TranslatorFunctionTableTest, AnUnreadableFileStopsTheTranslatorWithItsReason)
{
    // Variant 0 is a file that is no table at all; variant 1 is a well-formed table that lacks the
    // NumeVarGlobala field. Both have to stop the constructor, because a translator with a partly
    // read table would resolve names wrongly without saying so.
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) {
            // The file object lives in this branch alone, so its destructor has written and closed
            // the file before the translator opens it.
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a table");
        } else {
            WriteFunctionFile(file(), {}, false);
        }
        try {
            TOracleToPostGre t;
            // Reached when the constructor returns normally, which is the failure this test looks
            // for. FAIL also leaves the test function, so the second variant is not tried after
            // it.
            FAIL() << "variant " << variant;
        } catch (const VexlException &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("VXL_Functions.fds"))) << e.what();
            // The missing field can be named for the well-formed table; for the other variant the
            // message is held to the file name alone.
            if (variant == 1) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("NumeVarGlobala"))) << e.what();
            }
        }
    }
}

// A missing file is an ordinary start, unlike an unreadable one: the constructor does not throw,
// the table has no rows and a lookup answers false.
TEST_F(TranslatorFunctionTableTest, WithoutTheFileTheTablesStartEmpty)
{
    TOracleToPostGre t;
    EXPECT_EQ(t.FFunctii->RecordCount(), 0);
    TStringResult n{QStringLiteral("PKG_X.F"), QString()};
    int params = 0;
    QString kind;
    EXPECT_FALSE(t.ResolveRoutineName(n, params, kind));
}

namespace {
// Builds a plain name in the shape the walk reads. The tag changes while the inside stays the
// same, so one helper serves as an expression, a condition or either side of an assignment.
// Passing both values to a single arg call replaces them in one pass, so a percent sign in a name
// such as "C1%NOTFOUND" cannot be taken for a placeholder by a second replacement.
QString nameNode(const QString &n, const QString &tag = QStringLiteral("expression"))
{
    return QStringLiteral("<%1 expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
                          "<full_name>%2</full_name></objectName></column_referenced_expr></%1>")
        .arg(tag, n);
}
// Wraps statements in a function F that returns NUMBER, giving procedural statements and
// declarations the routine they belong to. Either part may be empty. The body's closing tag is
// also the point where the handler test inserts an exception clause, so changing this element's
// name means changing that test.
QString inFunction(const QString &declarations, const QString &statements)
{
    return QStringLiteral("<parse_tree><statement type=\"sstplsql_createfunction\"><create_function_statement><function_specification_statement>"
                          "<function_name><full_name>F</full_name></function_name><return_datatype><value>NUMBER</value></return_datatype>"
                          "<declaration_section>%1</declaration_section><body_statement_list>%2</body_statement_list>"
                          "</function_specification_statement></create_function_statement></statement></parse_tree>")
        .arg(declarations, statements);
}
} // namespace

// An untranslated construct has to be visible in two places: as an entry in Untranslated, with its
// kind and its Oracle text, and as a marker line in the output directly ahead of the statement it
// belongs to. The statement itself is still written, so a reader finds "V := SQLCODE;" below the
// sqlcode marker.
TEST(TranslatorWalkTest, EveryUntranslatedConstructIsMarkedAheadOfItsStatementAndListed)
{
    const QString table = QStringLiteral("<from_clause><table_reference type=\"objectname\"><named_table_reference><table_name>"
                                         "<full_name>DOCUMENTE</full_name></table_name></named_table_reference></table_reference></from_clause>");
    const auto declare = [](const char *name, const char *type) {
        return QStringLiteral("<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>%1</full_name>"
                              "</variable_name><datatype><value>%2</value></datatype></variable_declaration_statement></statement>")
            .arg(QString::fromLatin1(name), QString::fromLatin1(type));
    };
    // Two targets of different types. What the walk does with a selected or fetched column depends
    // on the type of the variable that receives it, and the into_text cases need a text target, or
    // one of each type for the same cursor.
    const QString textAndNumber = declare("V_T", "VARCHAR2(20)") + declare("V_N", "NUMBER");
    // Fetches one column of the named cursor into one variable. Using it twice on C3, first into
    // V_T and then into V_N, gives the same column two types that disagree.
    const auto fetchInto = [](const QString &cursor, const QString &target) {
        return QStringLiteral("<statement type=\"sst_fetchstmt\"><fetch_statement><cursor_name><full_name>%1</full_name></cursor_name><into_list>%2"
                              "</into_list></fetch_statement></statement>")
            .arg(cursor, nameNode(target));
    };
    // Each tree holds exactly one construct to be marked. For the INSERT with a RETURNING clause
    // the kind is returning_into, the listed text is "RETURNING COD INTO V_COD", and the line
    // after the marker starts with "INSERT INTO DOCUMENTE". The listed text keeps the letter case
    // of the source, as "sql%found" shows. For a cursor the marker stands at its declaration, even
    // when the cause is a later FETCH.
    struct Case {
        QString tree, kind, text, statementStart; // statementStart: the PostgreSQL line right after the marker
    } cases[] = {
        {inFunction({}, QStringLiteral("<statement type=\"sstinsert\"><insert_statement><target_table><named_table_reference><table_name>"
                                       "<full_name>DOCUMENTE</full_name></table_name></named_table_reference></target_table>"
                                       "<insert_values><row_values>%1</row_values></insert_values><returning_clause><expression_list>%2"
                                       "</expression_list><into_list>%3</into_list></returning_clause></insert_statement></statement>")
                             .arg(nameNode(QStringLiteral("P")), nameNode(QStringLiteral("COD")), nameNode(QStringLiteral("V_COD")))),
         QStringLiteral("returning_into"), QStringLiteral("RETURNING COD INTO V_COD"), QStringLiteral("INSERT INTO DOCUMENTE")},
        {inFunction({}, QStringLiteral("<statement type=\"sst_loopstmt\"><loop_statement><loop><statement type=\"sst_exitstmt\"><exit_statement>%1"
                                       "</exit_statement></statement></loop></loop_statement></statement>")
                             .arg(nameNode(QStringLiteral("C1%NOTFOUND"), QStringLiteral("condition")))),
         QStringLiteral("cursor_attribute"), QStringLiteral("C1%NOTFOUND"), QStringLiteral("EXIT  WHEN /* C1%NOTFOUND */;")},
        {inFunction({}, QStringLiteral("<statement type=\"sst_ifstmt\"><if_statement>%1<then_statement_list/></if_statement></statement>")
                             .arg(nameNode(QStringLiteral("sql%found"), QStringLiteral("condition")))),
         QStringLiteral("cursor_attribute"), QStringLiteral("sql%found"), QStringLiteral("IF /* sql%found */")},
        {inFunction({}, QStringLiteral("<statement type=\"sst_assignstmt\"><assignment_statement>%1%2</assignment_statement></statement>")
                             .arg(nameNode(QStringLiteral("V"), QStringLiteral("left")), nameNode(QStringLiteral("SQLCODE"), QStringLiteral("right")))),
         QStringLiteral("sqlcode"), QStringLiteral("SQLCODE"), QStringLiteral("V := SQLCODE;")},
        {inFunction(QStringLiteral("<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>E_STOC"
                                   "</full_name></variable_name><datatype><value>EXCEPTION</value></datatype></variable_declaration_statement>"
                                   "</statement>"),
                    {}),
         QStringLiteral("user_exception"), QStringLiteral("E_STOC EXCEPTION"), QStringLiteral("begin")},
        {inFunction({}, QStringLiteral("<statement type=\"sst_block_with_label\"><plsql_block_statement><declare_section><statement type=\""
                                       "sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>V_B</full_name>"
                                       "</variable_name><datatype><value>NUMBER</value></datatype></variable_declaration_statement>"
                                       "</statement></declare_section><body_statement_list/></plsql_block_statement></statement>")),
         QStringLiteral("block_declarations"), QStringLiteral("DECLARE V_B"), QStringLiteral("BEGIN ")},
        {QStringLiteral("<parse_tree><statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list>"
                        "<result_column>%1</result_column></select_list>%2</query_specification></query_expression></select_statement>"
                        "</statement></parse_tree>")
             .arg(nameNode(QStringLiteral("ROWNUM")), table),
         QStringLiteral("rownum"), QStringLiteral("ROWNUM"), QStringLiteral("SELECT ROWNUM")},
        {QStringLiteral("<parse_tree><statement type=\"sstcreatetable\"/></parse_tree>"), QStringLiteral("sstcreatetable"), QString(),
         QString()},
        // the server names the types of its columns otherwise
        {QStringLiteral("<parse_tree><statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list>"
                        "<result_column>%1</result_column></select_list><from_clause><table_reference type=\"objectname\"><named_table_reference>"
                        "<table_name><full_name>USER_TAB_COLS</full_name></table_name></named_table_reference></table_reference></from_clause>"
                        "</query_specification></query_expression></select_statement></statement></parse_tree>")
             .arg(nameNode(QStringLiteral("DATA_TYPE"))),
         QStringLiteral("catalogue_data_type"), QStringLiteral("DATA_TYPE"), QStringLiteral("SELECT DATA_TYPE")},
        // a clause of a call that the walk does not read (an OVER window, say) would make it a plain call
        {QStringLiteral("<parse_tree><statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list>"
                        "<result_column><expression expr_type=\"function_t\"><functionCall_expr><functionCall type=\"unknown_t\"><functionName>"
                        "<full_name>SUM</full_name></functionName><generic_function><functionArgs>%1</functionArgs></generic_function>"
                        "<analytic_clause/></functionCall></functionCall_expr></expression></result_column></select_list>%2</query_specification>"
                        "</query_expression></select_statement></statement></parse_tree>")
             .arg(nameNode(QStringLiteral("VAL")), table),
         QStringLiteral("function_clause"), QStringLiteral("SUM(VAL) analytic_clause"), QStringLiteral("SELECT SUM(VAL)")},
        // a clause of a query, or of a DML statement, that the walk does not read would be dropped
        {QStringLiteral("<parse_tree><statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list>"
                        "<result_column>%1</result_column></select_list>%2<pivot_clause/></query_specification></query_expression>"
                        "</select_statement></statement></parse_tree>")
             .arg(nameNode(QStringLiteral("COD")), table),
         QStringLiteral("query_clause"), QStringLiteral("pivot_clause"), QStringLiteral("SELECT COD")},
        {QStringLiteral("<parse_tree><statement type=\"sstdelete\"><delete_statement><target_table><named_table_reference><table_name>"
                        "<full_name>DOCUMENTE</full_name></table_name></named_table_reference></target_table><error_logging_clause/>"
                        "</delete_statement></statement></parse_tree>"),
         QStringLiteral("statement_clause"), QStringLiteral("error_logging_clause"), QStringLiteral("DELETE FROM DOCUMENTE")},
        // a cursor's parameters would leave its query reading other names
        {inFunction(QStringLiteral("<statement type=\"sst_cursordecl\"><cursor_declaration_statement><cursor_name><full_name>C2</full_name>"
                                   "</cursor_name><parameter_declaration_list/><select_statement><query_expression><query_specification>"
                                   "<select_list><result_column>%1</result_column></select_list>%2</query_specification></query_expression>"
                                   "</select_statement></cursor_declaration_statement></statement>")
                        .arg(nameNode(QStringLiteral("COD")), table),
                    {}),
         QStringLiteral("statement_clause"), QStringLiteral("parameter_declaration_list"), QStringLiteral("C2 CURSOR FOR ")},
        // a cursor has no place for the limit of WAIT n
        {inFunction(QStringLiteral("<statement type=\"sst_cursordecl\"><cursor_declaration_statement><cursor_name><full_name>C1</full_name>"
                                   "</cursor_name><select_statement><query_expression><query_specification><select_list><result_column>%1"
                                   "</result_column></select_list>%2<for_update_clause>WAIT 5</for_update_clause></query_specification>"
                                   "</query_expression></select_statement></cursor_declaration_statement></statement>")
                        .arg(nameNode(QStringLiteral("COD")), table),
                    {}),
         QStringLiteral("for_update_wait"), QStringLiteral("FOR UPDATE WAIT 5"), QStringLiteral("C1 CURSOR FOR ")},
        // a column fetched into a text here and into a number there keeps PostgreSQL's text
        {inFunction(textAndNumber + QStringLiteral("<statement type=\"sst_cursordecl\"><cursor_declaration_statement><cursor_name><full_name>C3"
                                                   "</full_name></cursor_name><select_statement><query_expression><query_specification><select_list>"
                                                   "<result_column>%1</result_column></select_list>%2</query_specification></query_expression>"
                                                   "</select_statement></cursor_declaration_statement></statement>")
                                    .arg(nameNode(QStringLiteral("VALOARE")), table),
                    fetchInto(QStringLiteral("C3"), QStringLiteral("V_T")) + fetchInto(QStringLiteral("C3"), QStringLiteral("V_N"))),
         QStringLiteral("into_text"), QStringLiteral("FETCH C3 INTO"), QStringLiteral("C3 CURSOR FOR ")},
        // a text selected into a text variable would sort as a text
        {inFunction(textAndNumber, QStringLiteral("<statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list>"
                                                  "<result_column>%1</result_column></select_list><into_list>%2</into_list>%3<order_by_clause>"
                                                  "<order_by_item sort_order=\"none\"><sort_key expr_type=\"simple_constant_t\"><constant_expr><literal>"
                                                  "<value>1</value></literal></constant_expr></sort_key></order_by_item></order_by_clause>"
                                                  "</query_specification></query_expression></select_statement></statement>")
                                       .arg(nameNode(QStringLiteral("VALOARE")), nameNode(QStringLiteral("V_T")), table)),
         QStringLiteral("into_text"), QStringLiteral("INTO ... ORDER BY 1"), QStringLiteral("SELECT VALOARE")},
        // the other query of a set operation would give that column another type
        {inFunction(textAndNumber,
                    QStringLiteral("<statement type=\"sstselect\"><select_statement><query_expression><binary_query_expression set_operator=\"UNION\">"
                                   "<first_query_expression><query_specification><select_list><result_column>%1</result_column></select_list>"
                                   "<into_list>%2</into_list>%3</query_specification></first_query_expression><second_query_expression>"
                                   "<query_specification><select_list><result_column>%4</result_column></select_list>%3</query_specification>"
                                   "</second_query_expression></binary_query_expression></query_expression></select_statement></statement>")
                        .arg(nameNode(QStringLiteral("VALOARE")), nameNode(QStringLiteral("V_T")), table, nameNode(QStringLiteral("COD")))),
         QStringLiteral("into_text"), QStringLiteral("INTO ... UNION"), QStringLiteral("SELECT VALOARE")},
    };
    for (const Case &c : cases) {
        TOracleToPostGre t;
        t.FXmlDoc.Text = c.tree;
        t.XmlToPostgres();
        // The whole output goes into the message, because a marker in the wrong place cannot be
        // understood from the index alone.
        const QString what = c.kind + QStringLiteral(": ") + t.FPGOutput.join(QLatin1Char('|'));
        // Exactly one entry: none would mean a construct passed over in silence, and more would
        // mean that the surrounding tree is marked as well. It must stop the test, since the next
        // lines read entry 0.
        ASSERT_EQ(t.Untranslated.size(), 1) << what.toStdString();
        EXPECT_EQ(t.Untranslated[0].kind, c.kind);
        EXPECT_EQ(t.Untranslated[0].text, c.text);
        const int marker = t.FPGOutput.indexOf(KindMarker(c.kind));
        // indexOf answers -1 for a marker that is absent, and the line below uses the number as an
        // index.
        ASSERT_GE(marker, 0) << what.toStdString();
        EXPECT_TRUE(IsKindMarker(t.FPGOutput[marker]));
        // The list and the output have to agree, so one listed construct may not leave two marker
        // lines.
        EXPECT_EQ(t.FPGOutput.count(KindMarker(c.kind)), 1) << what.toStdString();
        // The unknown statement kind has no start to compare: its marker stands in place of the
        // statement. For the others, value() answers an empty text beyond the end of the list, so
        // a marker with nothing after it fails the comparison without reading outside the list.
        if (!c.statementStart.isEmpty()) {
            EXPECT_TRUE(t.FPGOutput.value(marker + 1).startsWith(c.statementStart)) << what.toStdString();
        }
    }
}

// PostgreSQL undoes a whole block when its handler catches an error; Oracle undoes the failing statement
// only. A block (or routine) with a handler whose statements change data before a later one may fail, or
// that calls a routine (which may change data before it fails itself), is said; the usual
// insert-else-update, whose only change is the failing statement, is translated.
TEST(TranslatorWalkTest, AHandlerThatWouldUndoWhatItsBlockChangedIsMarked)
{
    // The statement that changes data. Placed ahead of something that may fail, it is what
    // PostgreSQL would undo and Oracle would keep.
    const QString insert = QStringLiteral("<statement type=\"sstinsert\"><insert_statement><target_table><named_table_reference><table_name>"
                                          "<full_name>JURNAL</full_name></table_name></named_table_reference></target_table><insert_values>"
                                          "<row_values>%1</row_values></insert_values></insert_statement></statement>")
                               .arg(nameNode(QStringLiteral("P")));
    // Changes no table but may fail, for instance when no row is found. After an insert it makes
    // the dangerous order; alone or after an assignment it leaves nothing to lose.
    const QString selectInto = QStringLiteral("<statement type=\"sstselect\"><select_statement><query_expression><query_specification><select_list>"
                                              "<result_column>%1</result_column></select_list><into_list>%2</into_list><from_clause>"
                                              "<table_reference type=\"objectname\"><named_table_reference><table_name><full_name>DOCUMENTE"
                                              "</full_name></table_name></named_table_reference></table_reference></from_clause>"
                                              "</query_specification></query_expression></select_statement></statement>")
                                   .arg(nameNode(QStringLiteral("COD")), nameNode(QStringLiteral("V")));
    // Touches a local variable only, so it serves as a neutral handler body and as a change that
    // does not call for a marker.
    const QString assign = QStringLiteral("<statement type=\"sst_assignstmt\"><assignment_statement>%1%2</assignment_statement></statement>")
                               .arg(nameNode(QStringLiteral("V"), QStringLiteral("left")), nameNode(QStringLiteral("P"), QStringLiteral("right")));
    const auto handler = [](const char *name, const QString &statements) {
        return QStringLiteral("<exception_clause><exception_handler><exception_name_list><objectName><full_name>%1</full_name></objectName>"
                              "</exception_name_list><statement_list>%2</statement_list></exception_handler></exception_clause>")
            .arg(QString::fromLatin1(name), statements);
    };
    // An empty second argument gives a block without an exception clause, which is how the case
    // without a handler is built.
    const auto block = [&](const QString &statements, const QString &handlers) {
        return QStringLiteral("<statement type=\"sst_block_with_label\"><plsql_block_statement><body_statement_list>%1</body_statement_list>%2"
                              "</plsql_block_statement></statement>")
            .arg(statements, handlers);
    };
    // The loop holds a single insert, yet it needs a marker: the second turn can fail after the
    // first has already added its row. Looking at the order of statements in the text alone would
    // miss this.
    const QString loop = QStringLiteral("<statement type=\"sst_loopstmt\"><loop_statement><loop>%1</loop></loop_statement></statement>").arg(insert);
    // A procedure called as a statement, with one argument.
    const auto call = [](const char *routine) {
        return QStringLiteral("<statement type=\"sstplsql_procbasicstmt\"><plsql_basic_statement><expression expr_type=\"function_t\"><functionCall_expr>"
                              "<functionCall type=\"unknown_t\"><functionName><full_name>%1</full_name></functionName><generic_function>"
                              "<functionArgs>%2</functionArgs></generic_function></functionCall></functionCall_expr></expression>"
                              "</plsql_basic_statement></statement>")
            .arg(QString::fromLatin1(routine), nameNode(QStringLiteral("P")));
    };
    const QString declarations = QStringLiteral("<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>V"
                                                "</full_name></variable_name><datatype><value>NUMBER</value></datatype></variable_declaration_statement>"
                                                "</statement>");
    // A procedure of the same source ahead of the function whose block calls it.
    const auto withProcedure = [&](const char *name, const QString &body, const QString &caller) {
        return inFunction(declarations, caller)
            .replace(QStringLiteral("<parse_tree>"),
                     QStringLiteral("<parse_tree><statement type=\"sstplsql_createprocedure\"><create_procedure_statement><procedure_specification_statement>"
                                    "<procedure_name><full_name>%1</full_name></procedure_name><declaration_section>%2</declaration_section>"
                                    "<body_statement_list>%3</body_statement_list></procedure_specification_statement></create_procedure_statement>"
                                    "</statement>")
                         .arg(QString::fromLatin1(name), declarations, body));
    };
    // A routine's own handlers, after its body.
    QString routineHandled = inFunction(declarations, insert + selectInto);
    // The insert and the query contain no body element, so the one closing tag replaced is the
    // function's own. The handler therefore belongs to the routine and not to an inner block, and
    // the marker is expected ahead of CREATE OR REPLACE FUNCTION F instead of BEGIN.
    routineHandled.replace(QStringLiteral("</body_statement_list>"), QStringLiteral("</body_statement_list>") + handler("NO_DATA_FOUND", assign));
    // The cases come in pairs that differ in one point. An insert followed by a query is marked,
    // while an insert alone is not, because when it fails there is no earlier change to undo.
    // P_SCRIE inserts and is marked; P_CITESTE only reads and is not. The same insert and query
    // without a handler need no marker either, since no error is caught there.
    struct Case {
        const char *what;
        QString tree;
        QString text; // the listed text, empty when nothing is marked
        QString statementStart;
    } cases[] = {
        {"a row inserted, then a query that finds nothing", inFunction(declarations, block(insert + selectInto, handler("NO_DATA_FOUND", assign))),
         QStringLiteral("EXCEPTION WHEN NO_DATA_FOUND"), QStringLiteral("BEGIN ")},
        {"a row inserted at each turn of a loop", inFunction(declarations, block(loop, handler("OTHERS", assign))), QStringLiteral("EXCEPTION WHEN OTHERS"),
         QStringLiteral("BEGIN ")},
        {"the routine's own handler", routineHandled, QStringLiteral("EXCEPTION WHEN NO_DATA_FOUND"), QStringLiteral("CREATE OR REPLACE FUNCTION F")},
        {"the failing insert is the only change", inFunction(declarations, block(insert, handler("DUP_VAL_ON_INDEX", insert))), QString(), QString()},
        // Oracle keeps what a called routine changed before it failed itself; PostgreSQL undoes it with the block.
        {"a procedure called last", inFunction(declarations, block(selectInto + call("P_SALVEAZA"), handler("OTHERS", assign))),
         QStringLiteral("EXCEPTION WHEN OTHERS"), QStringLiteral("BEGIN ")},
        {"a package's procedure called alone", inFunction(declarations, block(call("PKG_DOC.SALVEAZA"), handler("OTHERS", assign))),
         QStringLiteral("EXCEPTION WHEN OTHERS"), QStringLiteral("BEGIN ")},
        {"a procedure of the tree that inserts", withProcedure("P_SCRIE", insert, block(call("P_SCRIE"), handler("OTHERS", assign))),
         QStringLiteral("EXCEPTION WHEN OTHERS"), QStringLiteral("BEGIN ")},
        {"a procedure of the tree that only reads", withProcedure("P_CITESTE", selectInto, block(call("P_CITESTE"), handler("OTHERS", assign))), QString(),
         QString()},
        {"only output is written", inFunction(declarations, block(selectInto + call("DBMS_OUTPUT.PUT_LINE"), handler("NO_DATA_FOUND", assign))), QString(),
         QString()},
        {"only locals change", inFunction(declarations, block(assign + selectInto, handler("NO_DATA_FOUND", assign))), QString(), QString()},
        {"no handler", inFunction(declarations, block(insert + selectInto, QString())), QString(), QString()},
    };
    for (const Case &c : cases) {
        TOracleToPostGre t;
        const QString pg = WalkToPg(t, c.tree);
        QStringList listed;
        for (const TUntranslatedConstruct &u : t.Untranslated)
            listed << u.kind + QStringLiteral(": ") + u.text;
        // Comparing the whole list with an empty one also catches a marker of some other kind,
        // which would mean that the tree built here holds something else the walk cannot
        // translate.
        if (c.text.isEmpty()) {
            EXPECT_EQ(listed, QStringList()) << c.what;
            continue;
        }
        // The comparison covers the complete list, so a block that is reported twice, once for
        // each change it makes for example, fails here.
        EXPECT_EQ(listed, QStringList{QStringLiteral("handler_after_changes: ") + c.text}) << c.what;
        const int marker = t.FPGOutput.indexOf(KindMarker(QStringLiteral("handler_after_changes")));
        ASSERT_GE(marker, 0) << c.what << "\n" << pg.toStdString();
        // Blank entries may stand between the marker and its statement, so they are passed over
        // before the comparison. If nothing but blanks follow, next ends at the size of the list
        // and value() answers an empty text, which does not match.
        int next = marker + 1;
        while (next < t.FPGOutput.size() && t.FPGOutput[next].isEmpty())
            ++next;
        EXPECT_TRUE(t.FPGOutput.value(next).startsWith(c.statementStart)) << c.what << "\n" << pg.toStdString();
    }
}

TEST(TranslatorWalkTest, AKindThatIsNoPlainNameIsRefusedAndEveryMarkerIsReadAsOne)
{
    // A plain kind is a letter or underscore followed by letters, digits or underscores, and an
    // empty kind is accepted too. The kind is written into a "--" comment, which ends with its
    // line: the part of "x\ny" after the break would no longer belong to the comment. A ">" inside
    // the kind would blur where the marker ends.
    struct Case {
        const char *kind;
        bool plain;
    } cases[] = {
        {"x>y", false}, // a parser agent's reply, from fuzzing: it once became a comment reported as translated
        {"a b", false}, {"1x", false}, {"x\ny", false}, {"--", false}, {"<x>", false},
        {"", true}, {"sstcreatetable", true}, {"_x9", true}, {"SSTSELECT", true},
    };
    for (const Case &c : cases) {
        // The tree is built as a document and not pasted together as text, so characters such as
        // those in "<x>" are escaped in the attribute and reach the translator as the kind itself.
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("parse_tree"));
        QDomElement st = doc.createElement(QStringLiteral("statement"));
        st.setAttribute(QStringLiteral("type"), QString::fromLatin1(c.kind));
        root.appendChild(st);
        doc.appendChild(root);
        TOracleToPostGre t;
        // An indent of -1 adds no white space, so the tree holds nothing but the one statement.
        t.FXmlDoc.Text = doc.toString(-1);
        if (!c.plain) {
            // A refused kind has to raise the exception before anything is written; the empty
            // output checked next shows that no partial text is left for a caller to use.
            EXPECT_THROW(t.XmlToPostgres(), VexlException) << c.kind;
            EXPECT_TRUE(t.FPGOutput.isEmpty()) << c.kind;
            continue;
        }
        t.XmlToPostgres();
        // None of the plain kinds listed here is one the walk translates, so the output is the
        // marker alone, "--<>" for the empty kind. HasTranslatedText must then answer false, which
        // ties the form that is written to the form that is recognised.
        EXPECT_EQ(t.FPGOutput, QStringList{KindMarker(QString::fromLatin1(c.kind))}) << c.kind;
        EXPECT_FALSE(HasTranslatedText(t.FPGOutput)) << c.kind;
    }
}

TEST(TranslatorWalkTest, SupportFunctionsGoOnceAheadOfTheFirstRoutineCallingThem)
{
    // One translator's output runs as one script: a support function is defined before its first
    // call, and not again for later routines or trees.
    const TranslatorFixture f = LoadFixture(QStringLiteral("routine_date_arithmetic"));
    TOracleToPostGre t;
    // The first result is dropped on purpose. The translator keeps its output from one walk to the
    // next, so the second call answers the text of both, and a support function written again for
    // the second tree would show up in the count.
    WalkFixture(t, f);
    const QString pg = WalkFixture(t, f);
    const QStringList lines = pg.split(QLatin1Char('\n'));
    QStringList definitions;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("CREATE OR REPLACE FUNCTION vxl_")))
            definitions << line;
    // vxl_add (27 overloads: DATE and days, pairs of exact numbers, double precision), vxl_sub (25), vxl_add_months, vxl_last_day
    EXPECT_EQ(definitions.size(), 54) << pg.toStdString();
    // Overloads share a name but differ in their parameters, so their opening lines differ. Two
    // equal lines would mean that one definition was written twice, which the total alone could
    // hide if another were missing.
    EXPECT_EQ(QSet<QString>(definitions.begin(), definitions.end()).size(), definitions.size());
    // The opening parenthesis is part of each name; without it "vxl_add" would also match the
    // lines of vxl_add_months.
    for (const char *helper : {"vxl_add(", "vxl_sub(", "vxl_add_months(", "vxl_last_day("}) {
        int defined = -1, routine = -1, called = -1;
        // Stops at the first call. By then defined holds the first definition of the helper and
        // routine holds the start of the latest F_ routine, which is the one containing the call.
        // Definitions are tested first, because their opening lines contain the helper's name as
        // well and would otherwise pass for calls.
        for (int i = 0; i < lines.size() && called < 0; ++i) {
            if (lines[i].startsWith(QLatin1String("CREATE OR REPLACE FUNCTION ") + QLatin1String(helper)))
                defined = defined < 0 ? i : defined;
            else if (lines[i].startsWith(QLatin1String("CREATE OR REPLACE FUNCTION F_")))
                routine = i;
            else if (lines[i].contains(QLatin1String(helper)))
                called = i;
        }
        EXPECT_GE(defined, 0) << helper;
        // The three checks together ask for the order definition, routine, call. A helper that is
        // never called leaves called at -1, which cannot be greater than routine, so a missing
        // call fails too.
        EXPECT_GT(called, routine) << helper;
        EXPECT_LT(defined, routine) << helper;
    }
}
