// Data views against the throwaway PostgreSQL server: filtered views, parameters bound through the
// definition, SQL built from the design file, and the in-place row refresh after a save. Each test
// works in a schema of its own. A missing server is a failure.
#include "DbTestSupport.h"
#include "TestServer.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBSearchTable.h"
#include "DbUtils.h"
#include "VexlDBTable.h"

#include <QFile>
#include <QRandomGenerator>

// Gives each test a fresh schema with two small tables, a connection whose search_path points at
// it and a module named DmFact on that connection. A test adds definitions to the module with
// view(), opens them, and uses scalar() to read the server past the view, so that what a view
// shows can be compared with what is stored.
class PgViewsTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        TVexlSQLConnection::SetDriverFactory(savedFactory); // the real drivers
        PostgresMode = true;
        GuiApplication = true;
        // A failed ASSERT leaves SetUp at once. The test body is then skipped, but TearDown still
        // runs, with conn and module still null.
        ASSERT_TRUE(TestServerIsSet());
        // The random number is written in hexadecimal (255 would give vxviews_ff), so runs that
        // share one server practically never meet in the same schema.
        schema = QStringLiteral("vxviews_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        conn = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        // The search_path is set before the tables are made, so they land in the new schema and
        // the tests can name them without a prefix. The values 5, 15, 25 and 35 belong to codes 1
        // to 4, and the doubled quote stores the text F'4.
        conn->ExecuteDirect("CREATE SCHEMA " + schema + "; SET search_path TO " + schema + ";"
                            "CREATE TABLE part (codpart int primary key, den_part varchar(40));"
                            "CREATE TABLE fact (cod int primary key, nrdoc varchar(20), val numeric(12,2), codpart int);"
                            "INSERT INTO part VALUES (1, 'Alfa SRL'), (2, 'Beta SA');"
                            "INSERT INTO fact VALUES (1, 'F1', 5, 1), (2, 'F2', 15, 2), (3, 'F3', 25, 1), (4, 'F''4', 35, 2);",
                            true);
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmFact");
    }
    void TearDown() override
    {
        // The module was built on the raw connection pointer, so it goes before the connection
        // does. Deleting a null module is harmless when SetUp stopped early.
        delete module;
        module = nullptr;
        if (conn) {
            // A failed drop is swallowed so that the rest of the clean-up, down to the base
            // TearDown, still runs.
            try {
                conn->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE", true);
            } catch (const VexlException &) {
            }
        }
        conn.reset();
        GuiApplication = false;
        RecordingTest::TearDown();
    }
    TVexlDBDataViewInfo *view(TVexlDBViewMode mode, const QString &sql)
    {
        // The definition is owned by the module and goes with it; tests delete only the views they
        // get from it.
        auto *info = new TVexlDBDataViewInfo(module);
        info->setObjectName("VwFact");
        info->ViewMode = mode;
        info->SQL()->SetText(sql);
        return info;
    }
    QString scalar(const QString &sql)
    {
        auto rows = conn->OpenSQL(sql);
        // No row and a NULL in the first cell both come back as an empty string.
        return rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }
    QString schema;
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
};

// A filtered view opens with a condition that holds for no row, so its three fields are known
// while it has no records. Setting the filter through the companion reopens it with the matching
// rows.
TEST_F(PgViewsTest, AFilteredViewShowsNothingUntilItsFilterAndThenTheServersRows)
{
    TVexlDBDataViewInfo *info = view(vmQuery, "SELECT cod, nrdoc, val FROM <owner>.fact <where_filter> ORDER BY cod");
    info->SQLFiltered = true;
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    ASSERT_TRUE(v->Active());
    EXPECT_EQ(v->RecordCount(), 0);
    EXPECT_EQ(v->FieldCount(), 3);

    TVexlDBDataViewProps *props = DataViewPropsOf(v.get());
    props->SetSQLFilterText("val > 10");
    // The values 15, 25 and 35 pass and 5 does not. The view then stands on its first row, code 2,
    // which is why the next check reads F2.
    EXPECT_EQ(v->RecordCount(), 3);
    EXPECT_EQ(v->Fields(1)->AsString(), "F2");
    EXPECT_TRUE(props->SetToPos(QChar(13), 4));
    EXPECT_EQ(v->Fields(1)->AsString(), "F'4");
    EXPECT_EQ(props->CrtRecCod(), 4);
}

TEST_F(PgViewsTest, ParametersOfADirectViewAreBoundThroughTheDefinition)
{
    // The outside value never becomes SQL text: a quote in it is just a character.
    TVexlDBDataViewInfo *info = view(vmQuery, "SELECT cod, nrdoc FROM fact WHERE nrdoc = :NR OR cod > :MINCOD ORDER BY cod");
    // The definition calls this when the view opens, and the values travel as parameters beside
    // the statement.
    info->OnBindParams = [](QObject *, TVexlParams &params) {
        params.ParamByName("NR").Value = QStringLiteral("F'4");
        params.ParamByName("MINCOD").Value = 10;
    };
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    // MINCOD is 10 and the highest code is 4, so the second condition matches nothing. The single
    // row must come from NR, which proves that the quote arrived intact.
    ASSERT_EQ(v->RecordCount(), 1);
    EXPECT_EQ(v->Fields(0)->AsInteger(), 4);

    // A bare table name becomes a select of the whole table.
    TVexlDBDataViewInfo *table = view(vmTable, "part");
    std::unique_ptr<TVexlDBSQLTable> t(table->GetView(2));
    EXPECT_EQ(t->RecordCount(), 2);
}

// The definition's own text is replaced before it reaches the server: opening loads the design
// file first, then calls OnCustomizeSqlText, which builds the statement from the loaded blocks.
TEST_F(PgViewsTest, TheDesignFilesJoinsAndColumnsReachTheServer)
{
    TVexlDBDataViewInfo *info = view(vmQuery, "unused");
    info->IsCustomForm = true;
    // A custom form's file name is module, definition, firm and "Design", joined by underscores.
    // An empty firm leaves the two underscores side by side.
    QFile f(ConfigFolder + "DmFact_VwFact__Design"); // no firm on this connection
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<SuplimJoins\rLEFT JOIN part p ON p.codpart = f.codpart SuplimJoins>\r\n"
            "<SuplimCols\rp.den_part SuplimCols>\r\n<SuplimColsDisplay\rPartener SuplimColsDisplay>\r\n"
            "<SuplimColsAlias\rden_part SuplimColsAlias>\r\n<SuplimFilter\rf.val < 30 SuplimFilter>\r\n");
    // Closing writes the buffered text out; GetView reads the file afterwards.
    f.close();
    info->OnCustomizeSqlText = [info](QObject *) {
        // SuplimCols already starts with its comma, so it is appended directly to f.cod and gives
        // "SELECT f.cod, p.den_part".
        QString sql = "SELECT f.cod" + info->SuplimCols + " FROM <owner>.fact f " + info->SuplimJoins;
        if (!info->SuplimFilter.isEmpty())
            sql += " WHERE " + info->SuplimFilter;
        info->SQL()->SetText(sql + " ORDER BY f.cod");
    };
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    ASSERT_TRUE(v->Active());
    // The file's filter f.val < 30 keeps codes 1, 2 and 3. The last of them has codpart 1, which
    // the join turns into Alfa SRL.
    EXPECT_EQ(v->RecordCount(), 3);
    ASSERT_TRUE(v->FindField("den_part"));
    v->Last();
    EXPECT_EQ(v->FieldByName("den_part")->AsString(), "Alfa SRL");
}

TEST_F(PgViewsTest, ASavedDocumentsRowIsRefreshedInPlace)
{
    TVexlDBDataViewInfo *info = view(vmQuery, "SELECT cod, nrdoc, val FROM fact <where_filter> ORDER BY cod");
    info->SQLFiltered = true;
    // RefreshAtPK puts the saved document's code in place of <pk_code> and reads just that row.
    info->SQLFilteredByPK()->SetText("SELECT cod, nrdoc, val FROM <OWNER>.fact WHERE cod = <pk_code>");
    std::unique_ptr<TVexlDBSQLTable> holder(info->GetView(1));
    auto *v = qobject_cast<TVexlDBFilteredDirectSearchTable *>(holder.get());
    ASSERT_TRUE(v);
    v->SetSimpleSQLFilter("val > 10");
    ASSERT_EQ(v->RecordCount(), 3);

    // Both changes go straight to the server, so the open view knows nothing of them. Document 2
    // still passes the view's filter with 16.
    conn->ExecuteDirect("UPDATE fact SET nrdoc = 'F2 bis', val = 16 WHERE cod = 2; INSERT INTO fact VALUES (9, 'F9', 90, 1)", true);
    v->RefreshAtPK(info->SQLFilteredByPK(), 2, TVexlDBNetState::dsNetEdit, false);
    EXPECT_EQ(v->Fields(0)->AsInteger(), 2);
    EXPECT_EQ(v->Fields(1)->AsString(), "F2 bis");
    EXPECT_DOUBLE_EQ(v->Fields(2)->AsFloat(), 16.0);
    EXPECT_EQ(v->RecordCount(), 3); // not reopened: document 9 is not there yet

    // The insert state lets the refresh append a row that the view does not hold yet, and the view
    // ends up standing on it.
    v->RefreshAtPK(info->SQLFilteredByPK(), 9, TVexlDBNetState::dsNetInsert, false);
    EXPECT_EQ(v->RecordCount(), 4);
    EXPECT_EQ(v->Fields(1)->AsString(), "F9");
    // The view's own edits stay in its cache: the server keeps what the document wrote.
    EXPECT_EQ(scalar("SELECT count(*) FROM fact"), "5");
    EXPECT_EQ(scalar("SELECT nrdoc FROM fact WHERE cod = 2"), "F2 bis");
    // The code is taken out of the shared text again after the refresh, so the next one starts
    // from the bare statement.
    EXPECT_TRUE(info->SQLFilteredByPK()->SimpleFilter().isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    // A direct view that is not SQL-filtered reopens and goes to the code.
    TVexlDBDataViewInfo *plain = view(vmQuery, "SELECT cod, nrdoc FROM fact ORDER BY cod");
    plain->setObjectName("VwPlain");
    auto *table = new TVexlDBTable(module);
    table->SetTableName("TMP_FACT");
    plain->SetTable(table);
    plain->Detailed = true;
    TVexlDBSQLTable *p = plain->GetView(2);
    conn->ExecuteDirect("INSERT INTO fact VALUES (12, 'F12', 1, 1)", true);
    // The companion reads the state from the definition's table.
    table->SetNetState(TVexlDBNetState::dsNetInsert);
    DataViewPropsOf(p)->RefreshCrtRecord(12, false);
    // Four rows from SetUp plus documents 9 and 12 make six, so the view was read again as a
    // whole.
    EXPECT_EQ(p->RecordCount(), 6);
    EXPECT_EQ(p->Fields(1)->AsString(), "F12");
}

// Follows an index through close and reopen. The definitions are dropped at close, the chosen
// index name stays, and the reopen rebuilds just the index that name asks for.
TEST_F(PgViewsTest, AClosedQueryDropsItsIndexesAndTheOrderItsCallerChoseComesBackOnReopen)
{
    // The grid's column sort makes a named index on the view; a saved document reopens the view.
    TVexlDBDataViewInfo *info = view(vmQuery, "SELECT cod, nrdoc, val FROM fact <where_filter> ORDER BY cod");
    info->SQLFiltered = true;
    std::unique_ptr<TVexlDBSQLTable> holder(info->GetView(3));
    auto *v = qobject_cast<TVexlDBFilteredDirectSearchTable *>(holder.get());
    ASSERT_TRUE(v);
    v->SetSimpleSQLFilter("val > 0");
    ASSERT_TRUE(v->Active());
    SortDataSetByField(v, "val", true);
    ASSERT_EQ(v->IndexName(), "val__IdxD");
    ASSERT_EQ(v->IndexDefs.size(), 1);
    EnsureFieldIndex(v, "nrdoc", true, false); // a second definition, not in use
    ASSERT_EQ(v->IndexDefs.size(), 2);
    // Lists the codes by position, with rows counted from 1, so the result shows the order of the
    // index in use.
    const auto order = [v] {
        QList<int> codes;
        for (int r = 1; r <= v->RecordCount(); ++r)
            codes << v->ValueAt(r, 0).toInt();
        return codes;
    };
    EXPECT_EQ(order(), QList<int>({4, 3, 2, 1}));
    TVexlDataSet *clone = v->Clone();
    ASSERT_TRUE(clone);

    int defsAfterClose = -1;
    QString nameAfterClose;
    // The checks at the moment of closing have to be made here, because the same call opens the
    // view again before it returns.
    v->AfterClose = [&](TVexlDataSet *ds) {
        defsAfterClose = ds->IndexDefs.size();
        nameAfterClose = ds->IndexName();
    };
    // The value 20 falls between 25 and 15, so code 7 must come third under the descending order.
    // Under the statement's own ORDER BY cod it would come last.
    conn->ExecuteDirect("INSERT INTO fact VALUES (7, 'F7', 20, 1)", true);
    DataViewPropsOf(v)->RefreshCrtRecord(-1, false); // closes, opens and asks for its index again
    EXPECT_EQ(defsAfterClose, 0) << "the definitions go when the query closes";
    EXPECT_EQ(nameAfterClose, "val__IdxD") << "the chosen order is the caller's and stays";
    EXPECT_TRUE(shown.isEmpty()) << (shown.isEmpty() ? std::string() : shown.first().text.toStdString());
    ASSERT_TRUE(v->Active());
    EXPECT_EQ(v->IndexName(), "val__IdxD");
    ASSERT_EQ(v->IndexDefs.size(), 1) << "only the one in use is built again";
    EXPECT_EQ(v->IndexDefs[0].Fields, "val");
    EXPECT_TRUE(v->IndexDefs[0].Descending);
    EXPECT_EQ(order(), QList<int>({4, 3, 7, 2, 1}));
    EXPECT_NE(v->Clone(), nullptr);

    // A refresh keeps the order too; a definition the caller asks for again is made again.
    v->AfterClose = nullptr;
    v->Refresh();
    EXPECT_EQ(order(), QList<int>({4, 3, 7, 2, 1}));
    // Sorting by another column adds a definition beside the one for val, hence two afterwards.
    SortDataSetByField(v, "cod", true);
    EXPECT_EQ(order(), QList<int>({7, 4, 3, 2, 1}));
    EXPECT_EQ(v->IndexDefs.size(), 2);

    // An order set by field names before the first open holds through a close and an open.
    TVexlDBSQLTable q;
    q.SetConnection(conn.get());
    q.SetSQL("SELECT cod, val FROM <owner>.fact");
    // The suffix D asks for descending order, so the row with value 35, code 4, comes first.
    q.SetIndexFieldNames("val:D");
    q.Open();
    EXPECT_EQ(q.ValueAt(1, 0).toInt(), 4);
    q.Close();
    // The built definition is gone while the field names remain, and the second open makes the
    // order again from them.
    EXPECT_TRUE(q.IndexDefs.isEmpty());
    EXPECT_EQ(q.IndexFieldNames(), "val:D");
    q.Open();
    EXPECT_EQ(q.ValueAt(1, 0).toInt(), 4);
    EXPECT_EQ(q.ValueAt(q.RecordCount(), 0).toInt(), 1);
}
