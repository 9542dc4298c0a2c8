// The catalogue and the table list on an Oracle server, through the recording driver: the package's
// routines get the save name and the join list as values, and the schema goes to the table list as
// one too.
#include "DbTestSupport.h"
#include "SQLEditor.h"
#include "VexlSqlConnection.h"
#include "ViewColsStruct.h"

namespace {

// The recording fixture is used as it is; the name just groups the Oracle tests.
class OracleCatalogTest : public RecordingTest {};

TEST_F(OracleCatalogTest, TheListPackageAndTheTableListTakeTheirTextsAsValues)
{
    useServer(TServerKind::Oracle);
    auto c = connect("FIRMA1");
    // These two routines take one text each and are described to the script with that input
    // parameter, so the value they receive can be read back.
    for (const char *name : {"FIRMA1.PKG_LIST_STRUCT.ADUNACOLOANELEXVIEW", "FIRMA1.PKG_LIST_STRUCT.SETTABLESPECREZERVA"}) {
        TProcDescription d;
        d.QualifiedName = name;
        d.Params.Add("P_TEXT", {}, TParamType::ptInput);
        script->AddProc(d);
    }
    TableFileData work;
    work.fields = {{"TABLA", TableFieldType::String, 100}, {"COLOANA", TableFieldType::String, 200},
                   {"TIPCOL", TableFieldType::String, 30}, {"LUNGIME", TableFieldType::Integer, 0}};
    // The fields stand in the order of a tabCols row, and this one must come back as the
    // catalogue's first entry.
    work.rows = {{"FACT", "F.COD", "NUMBER", 22}};
    script->AddRows("TMP_LIST_COLS", work);

    TViewColsCatalog catalog;
    catalog.FConnection = c.get();
    // The apostrophe shows how the name travels: as a value it arrives single, while pasted into
    // SQL text it would have to be doubled.
    catalog.FViewName = "Dm'Fact";
    // The first join is sent in upper case as table and alias. The second has no table, so it
    // stays out of that list; its columns come from opening its SQL with a condition that returns
    // no rows.
    catalog.Build({{"p'", "parteneri", "p.cod = f.cod", ""}, {"S", "", "s.x = f.x", "select 1 x from dual"}}, false);

    QStringList calls;
    for (const TRecordedCall &call : script->Calls())
        if (call.Kind == "call")
            calls << call.Sql + "(" + (call.Params.isEmpty() ? QString() : call.Params[0].second.toString()) + ")";
    EXPECT_EQ(calls, QStringList({"FIRMA1.PKG_LIST_STRUCT.ADUNACOLOANELEXVIEW(Dm'Fact)",
                                  "FIRMA1.PKG_LIST_STRUCT.SETTABLESPECREZERVA(PARTENERI P')",
                                  "FIRMA1.PKG_LIST_STRUCT.ADUNACOLOANELE()", "FIRMA1.PKG_LIST_STRUCT.SETTABLESPECFROMREZERVA()"}));
    ASSERT_FALSE(catalog.tabCols.isEmpty());
    EXPECT_EQ(catalog.tabCols[0].COLOANA, "F.COD");
    const QStringList opens = statements({"open"});
    EXPECT_TRUE(opens.contains("select * from (select 1 x from dual) aPG  where 1 = 0")) << opens.join('\n').toStdString();

    // The table list: the schema upper-cased, bound.
    script->ClearCalls();
    MainConnection = c.get();
    TSQLMemo memo;
    // Creating the editor is enough to query the table list through MainConnection, which is why
    // that is set first.
    TSQLEditor editor(&memo, "?", nullptr, nullptr);
    ASSERT_FALSE(script->Calls().isEmpty());
    const TRecordedCall list = script->Calls().constLast();
    EXPECT_TRUE(list.Sql.contains("OWNER = :SKEMA")) << list.Sql.toStdString();
    ASSERT_EQ(list.Params.size(), 1);
    EXPECT_EQ(list.Params[0].second.toString(), "FIRMA1");
}

} // namespace
