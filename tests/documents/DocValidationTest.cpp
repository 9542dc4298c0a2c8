// Document validation and design queries: mandatory fields from the field dictionary, validation
// queries in memory and on the server (exact statements and bound values through the recording driver),
// the designer's test of one row and the rows of a configured query.
#include "DocTestSupport.h"

#include "VexlException.h"
#include "LocalSql.h"

// Two paths are covered. FilterFieldsToReplaceFldList notes which document fields a text names,
// and ReplaceFieldValues then puts parameters in their place; ValidateExtensii checks mandatory
// fields and runs the configured queries, where a returned row is a finding. A refusal shows as
// EAbort, with the texts collected in windows.
class DocValidationTest : public DocumentFixture {};

TEST_F(DocValidationTest, UserMarkersAreTrimmedAndFilledAnyCase)
{
    CurrentUserCode = 12;
    CurrentUserGroup = "3";
    EXPECT_EQ(ReplaceUserMarkers("\t select <user_id>, <USER_GROUP> from x \r\n"), "select 12, 3 from x");
    // A group that is not a plain number becomes 0, so the words after the 1 do not reach the
    // statement.
    CurrentUserGroup = "1 or 1=1";
    EXPECT_EQ(ReplaceUserMarkers("g = <user_group>"), "g = 0");
    CurrentUserCode = 0;
    CurrentUserGroup.clear();
}

TEST_F(DocValidationTest, ReferencesOfATextFillTheReplaceFieldList)
{
    open();
    // The expected names are in upper case and sorted, not in text order: VAL comes before DATA in
    // the second text, yet the list is DATA, VAL. A marker lacking its table or its field is
    // ignored.
    const struct {
        const char *text;
        QStringList docFields, linFields;
    } cases[] = {
        // "<>" is a comparison, not a marker; tables other than the document's are left out
        {"select 1 from x where <DOC.Den> <> <lin.cant> and <OTHER.A> = 1", {"DEN"}, {"CANT"}},
        // with "<<" present only the doubled markers count
        {"select 1 from x where <<DOC.VAL>> > 0 and <DOC.DEN> = 'a' and <<DOC.DATA>> is null", {"DATA", "VAL"}, {}},
        {"select 1 from x where <DOC.> = 1 and <.DEN> = 2", {}, {}},
    };
    for (const auto &c : cases) {
        // The list belongs to the master and lasts between calls; without the reset, fields of the
        // case before could still be in it.
        master->ResetReplaceFldList();
        master->FilterFieldsToReplaceFldList(c.text);
        TReplaceFldList *list = master->ReplaceFldList();
        ASSERT_TRUE(list) << c.text;
        EXPECT_EQ(list->value("DOC").Fields, c.docFields) << c.text;
        EXPECT_EQ(list->value("LIN").Fields, c.linFields) << c.text;
        if (list->contains("DOC")) {
            EXPECT_EQ(list->value("DOC").Table, master.get());
        }
    }
}

TEST_F(DocValidationTest, ServerTextsTakeTheDocumentsValuesAsBoundParameters)
{
    open();
    master->FilterFieldsToReplaceFldList("<<DOC.VAL>> <<DOC.DEN>> <<DOC.DATA>> <<DOC.COD>> <<DOC.NOTA>>");
    TVexlParams params;
    // Parameters are numbered by the sorted field list, not by their place in the text: COD, DATA,
    // DEN, NOTA and VAL take 1 to 5, so VAL, first in the text, gets VXP_5. The date is bound as
    // text, so that text must match the mask written beside it.
    const QString sql = master->ReplaceFieldValues(
        "select 1 from t where v = <<doc.val>> and d = <<DOC.DEN>> and t = <<DOC.DATA>> and c = <<DOC.COD>> and n = <<DOC.NOTA>>",
        params);
    // The values never stand in the text; a float whose text would be "12,5" goes as 12.5.
    EXPECT_EQ(sql, "SELECT 1 FROM T WHERE V = CAST(:VXP_5 AS NUMERIC) AND D = :VXP_3 AND T =  TO_TIMESTAMP(:VXP_2, "
                   "'DD.MM.YYYY HH24:MI')  AND C = CAST(:VXP_1 AS NUMERIC) AND N = :VXP_4");
    ASSERT_EQ(params.Count(), 5);
    EXPECT_EQ(params.ParamByName("VXP_1").Value.toString(), "1");
    EXPECT_EQ(params.ParamByName("VXP_2").Value.toString(), "03.02.2026 10:30");
    EXPECT_EQ(params.ParamByName("VXP_3").Value.toString(), "O'NEIL");
    EXPECT_EQ(params.ParamByName("VXP_4").Value.toString(), "'; DROP TABLE X; --");
    EXPECT_EQ(params.ParamByName("VXP_5").Value.toString(), "12.5");
}

TEST_F(DocValidationTest, NullValuesAndTheOracleForms)
{
    useServer(TServerKind::Oracle);
    open({1, "F1", "x", QVariant(), QVariant(), QVariant()});
    master->FilterFieldsToReplaceFldList("<DOC.VAL> <DOC.DATA>");
    TVexlParams params;
    // A null number is bound as 0. A null date becomes the fixed 01.01.1900 in the text and uses
    // no parameter, which is why VAL is VXP_1 although DATA sorts ahead of it.
    EXPECT_EQ(master->ReplaceFieldValues("x <DOC.VAL> y <DOC.DATA>", params),
              "X TO_NUMBER(:VXP_1) Y  TO_DATE ('01.01.1900','DD.MM.YYYY') ");
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params[0].Value.toString(), "0");
}

TEST_F(DocValidationTest, BracketsRunInMemoryAndValuesNeverOpenOne)
{
    open({1, "F1", "x", 1.0, QVariant(), "[select 99]"});
    // The list is filled once for all cases, with COD first and NOTA second. That makes NOTA VXP_2
    // even in a text that names no other field.
    master->FilterFieldsToReplaceFldList("<DOC.NOTA> <DOC.COD>");
    // The result of an inner query replaces its brackets as text: three lines have CODDOC 1, so
    // the first case gives 3.
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"select [select count(*) from LIN where CODDOC = <DOC.COD>] from dual", "SELECT 3 FROM DUAL"},
        {"select [select 1] + [select 2]", "SELECT 1 + 2"},
        // a "[" without "]" is no sub-query: the rest stays
        {"select a[1 from t", "SELECT A[1 FROM T"},
        // a value holding brackets is bound, not run
        {"select <DOC.NOTA>", "SELECT :VXP_2"},
    };
    for (const auto &c : cases) {
        TVexlParams params;
        EXPECT_EQ(master->ReplaceFieldValues(c.text, params), c.expected) << c.text;
    }
}

TEST_F(DocValidationTest, WithoutAFieldDictionaryNothingIsChecked)
{
    open();
    GetFieldDictionary = nullptr;
    // This query finds a row on any data, so running it would refuse the save.
    addCfg(1, 2, 1, "select 1 as A", "never");
    EXPECT_NO_THROW(master->ValidateExtensii());
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(DocValidationTest, MandatoryFieldsOfTheDocumentsTables)
{
    // An empty string and a zero both count as not filled in, so DEN and VAL are reported.
    open({1, "F1", "", 0.0, QVariant(), QVariant()});
    dictRow("DOC", "DEN", 1, "Denumire", "C");
    dictRow("DOC", "VAL", 1, "Valoare", "D");
    dictRow("LIN", "CANT", 1, "Cantitate", "D");
    dictRow("LIN", "ART", 0, "Articol", "C");
    master->SetNetState(TVexlDBNetState::dsNetEdit);
    detail->Last();
    detail->Edit();
    detail->FieldByName("CANT")->SetValue(0); // left in edit: the check posts it first
    EXPECT_THROW(master->ValidateExtensii(), EAbort);
    EXPECT_EQ(detail->State(), TDataSetState::dsBrowse);
    // The master's findings do not stop the check: the detail is examined as well, and EAbort
    // comes after both windows.
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].first, "Master: ( DOC ) ``Nu ai completat campurile:\r\nDenumire\r\nValoare");
    EXPECT_EQ(windows[0].second, "Error: ExtensionValidate");
    EXPECT_EQ(windows[1].first, "Detail: ( LIN ) ``Nu ai completat campurile:\r\nCantitate");
}

TEST_F(DocValidationTest, ExtensionTablesAreCheckedForOlderDocumentTypes)
{
    open({1, "F1", "", 0.0, QVariant(), QVariant()});
    master->TipDocTbl = 12;
    auto ext = makeTable("TMP_DOCEXT", {{"COD", TableFieldType::Integer, 0}, {"CODDOC", TableFieldType::Integer, 0},
                                        {"CONT", TableFieldType::String, 20}},
                         {{1, 1, ""}});
    master->SetTblExtensie(ext.get());
    dictRow("DOCEXT", "CONT", 1, "Cont", "C");
    dictRow("DOC", "DEN", 1, "Denumire", "C"); // the document itself is not examined below 1001
    EXPECT_THROW(master->ValidateExtensii(), EAbort);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].first, "EXTMaster: ( DOCEXT ) ``Nu ai completat campurile:\r\nCont");
}

TEST_F(DocValidationTest, InMemoryErrorsStopTheSaveWithTheirMessages)
{
    open();
    // Markers in the message are filled from the columns of the result row, in any case: nume
    // takes the alias NUME, while VAL is 12.5, above the limit of 10, and prints as 12,5.
    addCfg(1, 2, 1, "select DEN as NUME, VAL from DOC where VAL > 10", "Valoare prea mare la <nume>: <VAL>");
    addCfg(1, 2, 2, "select ART from LIN where CANT > 4", "Cantitate mare: <ART>");
    addCfg(1, 2, 3, "   ", "blank texts are skipped");
    EXPECT_THROW(master->ValidateExtensii(), EAbort);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].second, "Error!");
    // One window collects the findings of both queries. The lines with CANT 5 and 7.5 exceed 4, so
    // B and C appear; the messages stand in alphabetical order, which puts those of the second
    // query first.
    EXPECT_EQ(windows[0].first, "\r\nCantitate mare: B\r\nCantitate mare: C\r\nValoare prea mare la O'Neil: 12,5");
}

TEST_F(DocValidationTest, AWarningAsksAndOnlyYesSaves)
{
    open();
    addCfg(1, 1, 1, "select ART from LIN where CANT > 4", "Atentie: <ART>");
    for (int answer : {int(mrNo), int(mrYes)}) {
        // Both passes use the same document, so the answer alone decides. The records are emptied
        // because each pass expects exactly one window and one question.
        windows.clear();
        questions.clear();
        nextAnswer = answer;
        if (answer == mrYes) {
            EXPECT_NO_THROW(master->ValidateExtensii());
        } else {
            EXPECT_THROW(master->ValidateExtensii(), EAbort);
        }
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows[0].second, "Warning!");
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0].text, "Probleme de validare...#Salvez?");
        EXPECT_EQ(questions[0].caption, "ExtensionValidate");
    }
}

TEST_F(DocValidationTest, ServerChecksRunOncePerLineWithTheLinesValuesBound)
{
    open();
    addCfg(2, 2, 1, "select 'x' as A from <owner>.art where cod = <LIN.ART> and q >= <LIN.CANT>", "Stoc insuficient: <A>");
    TableFileData answer;
    answer.fields = {{"A", TableFieldType::String, 10}};
    answer.rows = {{"B"}};
    // The scripted answer is matched against the final text, so it has the $1 and $2 placeholders
    // and the cast around the number in place of the markers.
    script->AddRows("from art where cod = $1 and q >= CAST($2 AS NUMERIC)", answer);
    // The check walks through the lines, so it has to come back to this one afterwards.
    detail->SetRecNo(2);
    EXPECT_THROW(master->ValidateExtensii(), EAbort);
    EXPECT_EQ(detail->RecNo(), 2); // the user's line is kept
    QStringList sent;
    QStringList bound;
    for (const TRecordedCall &c : script->Calls())
        if (c.Kind == "open" && c.Sql.contains("FROM ART")) {
            sent << c.Sql;
            bound << c.Params[0].second.toString() + "/" + c.Params[1].second.toString();
        }
    EXPECT_EQ(sent, QStringList(3, "SELECT 'X' AS A FROM ART WHERE COD = $1 AND Q >= CAST($2 AS NUMERIC)"));
    EXPECT_EQ(bound, QStringList({"A/2", "B/5", "C/7.5"}));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].first, "\r\nStoc insuficient: B");
}

TEST_F(DocValidationTest, ValidationRunsOnlyForTypesThatHaveIt)
{
    open();
    addCfg(1, 2, 1, "select 1 as A", "mereu");
    validationTypes.EmptyDataSet();
    EXPECT_NO_THROW(master->ValidateExtensii());
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(DocValidationTest, ThePostRunsValidationOnlyWithAValidateHandler)
{
    open();
    addCfg(1, 2, 1, "select 1 as A", "refuzat");
    master->SetNetState(TVexlDBNetState::dsNetEdit);
    bool asked = false;
    // The handler leaves its bool alone, which lets the post go on to the validation queries; the
    // row added above then refuses it and the document stays in edit.
    master->OnValidatePost = [&](TVexlDBMasterTable *, bool &) { asked = true; };
    EXPECT_THROW(master->NetPost(), EAbort);
    EXPECT_TRUE(asked);
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetEdit);

    master->OnValidatePost = [](TVexlDBMasterTable *, bool &canPost) { canPost = false; };
    windows.clear();
    EXPECT_THROW(master->NetPost(), EAbort);
    EXPECT_TRUE(windows.isEmpty()); // refused before the queries
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetEdit);
}

TEST_F(DocValidationTest, TheDesignersTestOfOneRow)
{
    open();
    // A text with COALESCE or NVL gets a hint instead of a result. The plain null comparison is
    // tried, and since no line has a null CANT it reports no errors. Blank text is silent for kind
    // 3 but gets a message for engine 2 with kind 4, and kind 5 gives none even with a valid
    // statement.
    const struct {
        int engine, kind;
        const char *sql;
        const char *message; // shown, or "" for none
        const char *caption;
    } cases[] = {
        {1, 2, "select * from LIN where coalesce(CANT, 0) = 0", "Foloseste comparatia cu NULL in loc de COALESCE...", ""},
        {1, 1, "select * from LIN where nvl(CANT, 0) = 0", "Foloseste comparatia cu NULL in loc de NVL...", ""},
        {1, 3, "  ", "", ""},
        {1, 2, "select ART from LIN where CANT is null", "Nu sunt erori...", " SQL OK!"},
        {2, 4, "", "SQL fara \"Select\"...", "SQL import linii"},
        {1, 5, "select 1", "", ""},
    };
    for (const auto &c : cases) {
        clearMessages();
        ASSERT_TRUE(cfg->Locate("COD", addCfg(c.engine, c.kind, 9, c.sql, "")));
        master->TestSQLValidare(cfg.get());
        if (QString(c.message).isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.sql;
            continue;
        }
        ASSERT_EQ(shown.size(), 1) << c.sql;
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].caption, c.caption);
    }
}

TEST_F(DocValidationTest, TheDesignersServerTestDropsByteOrderMarksFromTheRow)
{
    open();
    // U+FEFF is invisible in an editor but would be sent ahead of the keyword; it has to go from
    // both the statement sent and the stored row.
    ASSERT_TRUE(cfg->Locate("COD", addCfg(2, 1, 9, QString(QChar(0xFEFF)) + "select 1 as A from t where c = <DOC.COD>", "")));
    master->TestSQLValidare(cfg.get());
    EXPECT_EQ(cfg->Fields(cfgSql)->AsString(), "select 1 as A from t where c = <DOC.COD>");
    EXPECT_EQ(script->Statements({"open"}).filter("FROM T WHERE").value(0), "SELECT 1 AS A FROM T WHERE C = CAST($1 AS NUMERIC)");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, " SQL OK!");
}

TEST_F(DocValidationTest, DesignQueriesGiveRowsOfTheirOwn)
{
    open();
    QString mesaj;
    // An unknown action still gives an object the caller owns, closed and with a question mark as
    // its message, so callers test Active() rather than null.
    std::unique_ptr<TVexlMemTable> none(master->CursorFromDesignSQL(77, mesaj));
    EXPECT_FALSE(none->Active());
    EXPECT_EQ(mesaj, "?");

    addCfg(1, 4, 5, "select ART, CANT * 2 as DUBLU from LIN order by ART", "Import linii");
    std::unique_ptr<TVexlMemTable> local(master->CursorFromDesignSQL(5, mesaj));
    EXPECT_EQ(mesaj, "Import linii");
    ASSERT_TRUE(local->Active());
    EXPECT_EQ(local->RecordCount(), 3);
    EXPECT_EQ(local->FieldNames(), QStringList({"ART", "DUBLU"}));
    local->Last();
    // The last row by ART is C with 7.5, doubled to 15.
    EXPECT_DOUBLE_EQ(local->FieldByName("DUBLU")->AsFloat(), 15.0);
    local->Edit(); // the rows are the caller's to change
    local->FieldByName("ART")->SetValue("Z");
    local->Post();

    // A server query that names the lines runs once per line; the rows add up.
    master->MainDetail = detail.get();
    addCfg(2, 4, 6, "select <LIN.ART> as ART, pret from <owner>.preturi where cod = <LIN.ART>", "Preturi");
    TableFileData price;
    price.fields = {{"ART", TableFieldType::String, 10}, {"PRET", TableFieldType::Float, 0}};
    price.rows = {{"x", 1.5}};
    script->AddRows("FROM PRETURI", price, false);
    std::unique_ptr<TVexlMemTable> lines(master->CursorFromDesignSQL(6, mesaj));
    EXPECT_EQ(lines->RecordCount(), 3);
    EXPECT_EQ(script->Statements({"open"}).filter("PRETURI").size(), 3);
}

TEST_F(DocValidationTest, OracleStatementsKeepTheirNamedParameters)
{
    useServer(TServerKind::Oracle);
    open();
    ASSERT_TRUE(cfg->Locate("COD", addCfg(2, 2, 9, "select 1 as A from <owner>.t where c = <DOC.VAL> and d = <DOC.DATA> and n = <DOC.DEN>", "")));
    master->TestSQLValidare(cfg.get());
    // A local copy, because sent keeps a pointer into it after the loop.
    const QVector<TRecordedCall> calls = script->Calls();
    const TRecordedCall *sent = nullptr;
    for (const TRecordedCall &c : calls)
        if (c.Kind == "open" && c.Sql.contains(".T WHERE"))
            sent = &c;
    ASSERT_NE(sent, nullptr);
    // Names follow the sorted fields (DATA 1, DEN 2, VAL 3), while the parameters are passed in
    // the order they appear in the text, so the 12.5 of VAL comes first. On this server the owner
    // marker becomes the schema.
    EXPECT_EQ(sent->Sql, "SELECT 1 AS A FROM FIRMA1.T WHERE C = TO_NUMBER(:VXP_3) AND D =  TO_DATE(:VXP_1, 'DD.MM.YYYY HH24:MI')  AND N = :VXP_2");
    ASSERT_EQ(sent->Params.size(), 3);
    EXPECT_EQ(sent->Params[0].second.toString(), "12.5");
    EXPECT_EQ(sent->Params[1].second.toString(), "03.02.2026 10:30");
    EXPECT_EQ(sent->Params[2].second.toString(), "O'NEIL");
}
