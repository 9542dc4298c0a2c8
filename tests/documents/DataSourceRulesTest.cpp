// Field-change rules of the framework data source (copy to a destination, SQL on change, keeping an
// extension table on the same record) and the event proxy of edit forms.
#include "DocTestSupport.h"

#include "DataSources.h"
#include "VexlDBEventProxy.h"

// Tests add their dictionary rows before they switch a rule on, because switching on consults the
// dictionary. The source is a member of this class, so it is destroyed after TearDown has already
// released master and detail.
class DataSourceRulesTest : public DocumentFixture {
protected:
    void bind(TVexlDataSet *ds)
    {
        source = std::make_unique<TVexlDBDataSource>();
        source->SetDataSet(ds);
    }
    int opens(const QString &part) const { return script->Statements({"open"}).filter(part, Qt::CaseInsensitive).size(); }
    std::unique_ptr<TVexlDBDataSource> source;
};

TEST_F(DataSourceRulesTest, OnlyWorkTablesCanCarryRules)
{
    open();
    dictRow("FACTURI", "DEN", 0, "Denumire", "C", 19, 1, "select 1 as X");
    // The master name is what remains once the schema and the TMP_ prefix are dropped, in upper
    // case: both SCHEMA.TMP_FACTURI and tmp_facturi give FACTURI. Plain FACTURI has no such
    // prefix, so its name stays empty and neither rule switches on, even though the dictionary has
    // a row for it.
    const struct {
        const char *table, *master;
        bool on;
    } cases[] = {{"SCHEMA.TMP_FACTURI", "FACTURI", true}, {"FACTURI", "", false}, {"tmp_facturi", "FACTURI", true}};
    for (const auto &c : cases) {
        TVexlDBTable t;
        t.SetTableName(c.table);
        bind(&t);
        EXPECT_EQ(source->GetNumeTablaMaster(), c.master) << c.table;
        source->SetActiv_SQLonChange(true);
        EXPECT_EQ(source->Activ_SQLonChange(), c.on) << c.table;
        TVexlMemTable dest;
        source->SetActiv_ToBeUPDATED(true, 0, &dest, false);
        EXPECT_EQ(source->Activ_ToBeUPDATED(), c.on) << c.table;
        source.reset();
    }
    // A data set that is no document table takes no rule.
    TVexlMemTable plain;
    bind(&plain);
    source->SetActiv_SQLonChange(true, "FACTURI");
    EXPECT_FALSE(source->Activ_SQLonChange());
}

TEST_F(DataSourceRulesTest, SqlOnChangeCopiesItsRowBackWithoutRunningAgain)
{
    open();
    dictRow("DOC", "VAL", 0, "Valoare", "N", 1005, 0, "select 'Den ' || <Field> as DEN, 'N' || <FIELD> as NR from <owner>.t");
    // DEN has a statement of its own. Copying the result into DEN would run it if field changes
    // were not ignored during the copy, and a second open would then show in the list checked
    // below.
    dictRow("DOC", "DEN", 0, "Denumire", "C", 1005, 0, "select 'never' as NOTA from <owner>.t2");
    bind(master.get());
    source->SetActiv_SQLonChange(true);
    ASSERT_TRUE(source->Activ_SQLonChange());
    // NU_EXISTA has no field in the document, so the copy must pass over that column and still
    // fill DEN and NR.
    TableFileData row = data({{"DEN", TableFieldType::String, 60}, {"NR", TableFieldType::String, 10}, {"NU_EXISTA", TableFieldType::String, 5}},
                             {{"Den 42", "N42", "x"}});
    script->AddRows("from t", row);
    master->Edit();
    master->FieldByName("VAL")->SetValue(42.0);
    EXPECT_EQ(master->FieldByName("DEN")->AsString(), "Den 42");
    EXPECT_EQ(master->FieldByName("NR")->AsString(), "N42");
    EXPECT_EQ(script->Statements({"open"}), QStringList({"select 'Den ' || 42 as DEN, 'N' || 42 as NR from t"}));
    EXPECT_FALSE(source->LocalSkipDataChange);

    // A broken statement leaves the record as it was and the edit goes on.
    script->AddError("from t", TDriverError("relation does not exist", "42P01"));
    EXPECT_NO_THROW(master->FieldByName("VAL")->SetValue(43.0));
    EXPECT_EQ(master->FieldByName("DEN")->AsString(), "Den 42");
    EXPECT_EQ(master->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(trace.all().contains("VAL out"));
}

TEST_F(DataSourceRulesTest, SqlOnChangeInMemoryReadsTheDocumentsLines)
{
    open();
    // The sqlite marker sends the statement to the in-memory engine, where the lines are called
    // LIN. With three lines and CANT changed to 9, the letter, the count, the dash and the new
    // value give L3-9, and no open reaches the server.
    dictRow("LIN", "CANT", 0, "Cantitate", "N", 1005, 0,
            "select 'L' || count(*) || '-' || <FIELD> as ART from LIN <sqlite>");
    bind(detail.get());
    source->SetActiv_SQLonChange(true);
    master->SetNetState(TVexlDBNetState::dsNetEdit);
    detail->First();
    detail->Edit();
    detail->FieldByName("CANT")->SetValue(9.0);
    EXPECT_EQ(detail->FieldByName("ART")->AsString(), "L3-9");
    EXPECT_TRUE(script->Statements({"open"}).isEmpty());
}

TEST_F(DataSourceRulesTest, ToBeUpdatedCopiesMarkedFieldsIntoTheDestination)
{
    open();
    dictRow("DOC", "DEN", 0, "Denumire", "C", 20, 1);
    dictRow("DOC", "NR", 0, "Numar", "C", 20, 0);
    TVexlMemTable dest;
    dest.FieldDefs = {{"COD", TFieldType::Integer}, {"DEN", TFieldType::String, 60}, {"NR", TFieldType::String, 10}};
    dest.Open();
    // One posted row leaves the destination in browse, so the rule itself has to edit and post it;
    // the last check expects browse again.
    dest.Append();
    dest.Fields(0)->SetValue(1);
    dest.Post();
    bind(master.get());
    // Type 0 leaves the choice to the dictionary rows, which have 20 here, and not to the
    // document's 1005.
    source->SetActiv_ToBeUPDATED(true, 0, &dest, false);
    EXPECT_EQ(master->TipDocTbl, 19); // type 20 shares the rules of 19...
    EXPECT_FALSE(source->Activ_ToBeUPDATED()); // ...and the dictionary has no rows of 19 yet
    source.reset();
    dict.First();
    while (!dict.Eof()) {
        dict.Edit();
        dict.FieldByName("TIPDOC")->SetValue(19);
        dict.Post();
        dict.Next();
    }
    bind(master.get());
    source->SetActiv_ToBeUPDATED(true, 0, &dest, false);
    ASSERT_TRUE(source->Activ_ToBeUPDATED());
    EXPECT_EQ(source->TipDocDS, 19);
    master->Edit();
    master->FieldByName("DEN")->SetValue("Noua");
    master->FieldByName("NR")->SetValue("77");
    EXPECT_EQ(dest.FieldByName("DEN")->AsString(), "Noua");
    EXPECT_TRUE(dest.FieldByName("NR")->IsNull());
    EXPECT_EQ(dest.State(), TDataSetState::dsBrowse);
}

TEST_F(DataSourceRulesTest, DocumentTypesFoldOntoTheirRules)
{
    open();
    const int folds[][2] = {{20, 19}, {26, 19}, {34, 27}, {25, 10}, {98, 17}, {65, 17}, {78, 77},
                            {86, 77}, {29, 104}, {30, 104}, {31, 104}, {33, 104}, {5, 5}};
    TVexlMemTable dest;
    for (const auto &f : folds) {
        dictRow("DOC", "DEN", 0, "Denumire", "C", f[1], 1);
        // A fresh source in each pass, so a rule left on by the pass before cannot satisfy the
        // check. Repeated targets such as 19 add equal dictionary rows, and these must not disturb
        // the lookup.
        bind(master.get());
        source->SetActiv_ToBeUPDATED(true, f[0], &dest, false);
        EXPECT_EQ(master->TipDocTbl, f[1]) << f[0];
        EXPECT_TRUE(source->Activ_ToBeUPDATED()) << f[0];
    }
}

TEST_F(DataSourceRulesTest, TheDestinationFollowsTheRecordAndRefreshesAreQuiet)
{
    open();
    dictRow("LIN", "ART", 0, "Articol", "C", 1005, 1);
    TVexlMemTable ext;
    ext.FieldDefs = {{"COD", TFieldType::Integer}, {"X", TFieldType::String, 5}};
    ext.Open();
    // The keys are out of order, so position and key disagree: the detail's last line has COD 3,
    // which is the first row here. Following by position would land on 2 instead.
    for (int cod : {3, 1, 2}) {
        ext.Append();
        ext.Fields(0)->SetValue(cod);
        ext.Post();
    }
    bind(detail.get());
    int changes = 0;
    source->OnRecordChanged = [&](TVexlDBDataSource *) { ++changes; };
    source->SetActiv_ToBeUPDATED(true, 1005, &ext, true);
    EXPECT_TRUE(source->Activ_SincWithExt());
    EXPECT_EQ(master->MainDetail, detail.get());
    detail->Last();
    EXPECT_EQ(ext.FieldByName("COD")->AsInteger(), 3);
    detail->First();
    EXPECT_EQ(ext.FieldByName("COD")->AsInteger(), 1);
    EXPECT_GT(changes, 0);

    master->inNetRefresh = true;
    changes = 0;
    detail->Next();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ext.FieldByName("COD")->AsInteger(), 1);
    master->inNetRefresh = false;
}

TEST(EventProxyTest, TheStubHearsFieldChangesWhileItLives)
{
    TVexlDBEventProxy proxy;
    QObject sender;
    proxy.FieldChanged(&sender, nullptr); // no stub: nothing
    auto *stub = new TVexlDBEventStub;
    proxy.SetStub(stub);
    proxy.FieldChanged(&sender, nullptr); // no event: nothing
    QObject *heard = nullptr;
    stub->OnFieldChanged = [&](QObject *s, TVexlField *) { heard = s; };
    proxy.FieldChanged(&sender, nullptr);
    EXPECT_EQ(heard, &sender);
    // An object of another class clears the stub rather than leaving the old one in place.
    QObject notAStub;
    proxy.SetStubObject(&notAStub);
    EXPECT_EQ(proxy.Stub(), nullptr);
    proxy.SetStubObject(stub);
    EXPECT_EQ(proxy.Stub(), stub);
    // The proxy does not own its stub: it has to notice the deletion, return null and ignore later
    // changes.
    delete stub; // the view definition went first
    EXPECT_EQ(proxy.Stub(), nullptr);
    proxy.FieldChanged(&sender, nullptr);
}
