// The lookup button on views read from the throwaway PostgreSQL server: texts positioned on the
// server's rows, texts decoded by the server's decoder, and the key found by filtering a view that
// holds no rows yet. Each test works in a schema of its own. A missing server is a failure.
#include "DbUtils.h"
#include "ProcAnaliza.h"
#include "Globals.h"
#include "TestServer.h"
#include "TextModules.h"
#include "VexlDBDataView.h"
#include "VexlDBLookup.h"
#include "VexlDBModule.h"
#include "VexlDBSearchTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QRandomGenerator>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class PgLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        PostgresMode = true;
        GuiApplication = true;
        FreeServerTextCache();
        ASSERT_TRUE(TestServerIsSet());
        schema = QStringLiteral("vxlookup_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        conn = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        conn->Admin = schema;
        // The decoder stands in for the administration schema's package function.
        conn->ExecuteDirect(
            "CREATE SCHEMA " + schema + "; SET search_path TO " + schema + ";"
            "CREATE TABLE part (codpart int primary key, nume varchar(40), oras varchar(40));"
            "INSERT INTO part VALUES (1, 'Alfa SRL', 'Cluj'), (2, 'Beta SA', 'Iasi'), (3, 'Gama', 'Arad');"
            "CREATE FUNCTION " + schema + ".pkg_decode_dodecode(ptable varchar, pkey varchar, pexpr varchar, pval varchar) "
            "RETURNS varchar LANGUAGE plpgsql AS $$ DECLARE r varchar; BEGIN "
            "EXECUTE 'SELECT ' || pexpr || ' FROM " + schema + ".' || ptable || ' WHERE ' || pkey || ' = $1' "
            "INTO r USING pval::int; RETURN r; END $$;",
            true);
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmPart");

        form = std::make_unique<QWidget>();
        record = new TVexlMemTable(form.get());
        record->FieldDefs = {{"CODPART", TFieldType::Integer}};
        record->CreateDataSet();
        record->Append();
        record->FieldByName("CODPART")->SetValue(2);
        record->Post();
        recordSource = new TVexlDataSource(form.get());
        recordSource->SetDataSet(record);
        viewSource = new TVexlDataSource(form.get());
        lookup = new TVexlDBLookup(form.get());
        lookup->SetLookupField("CodPart");
        lookup->SetLookupDisplay("Nume;Oras");
        lookup->SetDataSource(recordSource);
        lookup->SetDataField("CodPart");
    }
    void TearDown() override
    {
        ProcProfiler = nullptr;
        form.reset();
        view.reset();
        delete module;
        module = nullptr;
        MainConnection = nullptr;
        if (conn) {
            try {
                conn->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE", true);
            } catch (const VexlException &) {
            }
        }
        conn.reset();
        FreeServerTextCache();
        GuiApplication = false;
    }
    TVexlDBDataViewInfo *definition(TVexlDBViewMode mode, const QString &sql)
    {
        auto *info = new TVexlDBDataViewInfo(module);
        info->setObjectName("VwPart");
        info->ViewMode = mode;
        info->SQL()->SetText(sql);
        return info;
    }
    void bind(TVexlDBDataViewInfo *info)
    {
        view.reset(info->GetView(1));
        viewSource->SetDataSet(view.get());
        lookup->SetLookupSource(viewSource);
    }
    // The partners' view, open, its texts decoded by the server's decoder.
    void openDecodedView()
    {
        TVexlDBDataViewInfo *info = definition(vmQuery, "SELECT codpart, nume, oras FROM <owner>.part ORDER BY codpart");
        info->DecodeFromServerObj = true;
        info->InfoDecodeTable = "PART";
        bind(info);
        if (!view->Active())
            view->Open();
    }
    void setKey(int key)
    {
        record->Edit();
        record->FieldByName("CODPART")->SetValue(key);
        record->Post();
    }

    QString schema;
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    std::unique_ptr<QWidget> form;
    TVexlMemTable *record = nullptr;
    TVexlDataSource *recordSource = nullptr;
    TVexlDataSource *viewSource = nullptr;
    std::unique_ptr<TVexlDBSQLTable> view;
    TVexlDBLookup *lookup = nullptr;
    TProcProfiler profiler; // what the calls took, for a test that sets it as ProcProfiler
};

TEST_F(PgLookupTest, TextComesFromTheServersRows)
{
    bind(definition(vmQuery, "SELECT codpart, nume, oras FROM <owner>.part ORDER BY codpart"));
    if (!view->Active())
        view->Open();
    lookup->BuildText();
    EXPECT_EQ(lookup->Text(), "Beta SA;Iasi");
    lookup->Separator = "#";
    setKey(3);
    EXPECT_EQ(lookup->Text(), "Gama\rArad");
    setKey(7);
    EXPECT_EQ(lookup->Text(), "Cod inexistent: 7");
}

TEST_F(PgLookupTest, TextDecodedByTheServer)
{
    TVexlDBDataViewInfo *info = definition(vmQuery, "SELECT codpart, nume, oras FROM <owner>.part ORDER BY codpart");
    info->DecodeFromServerObj = true;
    info->InfoDecodeTable = "PART";
    info->GetViewClosed = true;
    bind(info);
    if (view->Active())
        view->Close();
    // A closed view still gets its text from the decoder.
    lookup->BuildText();
    EXPECT_EQ(lookup->Text(), "Beta SA;Iasi");
    view->Open();
    setKey(1);
    EXPECT_EQ(lookup->Text(), "Alfa SRL;Cluj");
    // A quote in a value does not reach the statement as text.
    conn->ExecuteDirect("UPDATE " + schema + ".part SET nume = 'O''Neil' WHERE codpart = 3", true);
    setKey(3);
    EXPECT_EQ(lookup->Text(), "O'Neil;Arad");
}

TEST_F(PgLookupTest, DecodedTextsAreAskedOnceUntilTheirRecordIsDropped)
{
    ProcProfiler = &profiler; // the fixture's, until the test ends
    openDecodedView();
    setKey(1);
    EXPECT_EQ(lookup->Text(), "Alfa SRL;Cluj");
    const int calls = profiler.Items.value("TVexlDBStoredProc.Execproc").Apeluri;
    EXPECT_GE(calls, 1);
    EXPECT_GE(profiler.Items.value("GetTextFromServer").Apeluri, 1);

    // The server's row changes; the cached text stands and the server is not asked again.
    conn->ExecuteDirect("UPDATE " + schema + ".part SET nume = 'Alfa Nou' WHERE codpart = 1", true);
    setKey(2);
    setKey(1);
    EXPECT_EQ(lookup->Text(), "Alfa SRL;Cluj");
    const int decoded = profiler.Items.value("GetTextFromServer").Apeluri;
    EXPECT_EQ(profiler.Items.value("TVexlDBStoredProc.Execproc").Apeluri, calls); // both codes were known
    EXPECT_GT(profiler.Items.value("GetTextFromServer").Apeluri, 1);

    // Once its record is dropped (as a document post does), the next text is the server's again.
    ClearServerTextCacheFor("part", 1);
    setKey(2);
    setKey(1);
    EXPECT_EQ(lookup->Text(), "Alfa Nou;Cluj");
    EXPECT_EQ(profiler.Items.value("TVexlDBStoredProc.Execproc").Apeluri, calls + 1); // only code 1 was asked again
    EXPECT_GT(profiler.Items.value("GetTextFromServer").Apeluri, decoded); // every text is timed, hits too
}

// A key the server's decoder does not know gives an empty text that is not kept: once the record
// exists on the server, the next text is its own.
TEST_F(PgLookupTest, AKeyTheServerDoesNotKnowIsAskedAgain)
{
    ProcProfiler = &profiler; // the fixture's, until the test ends
    openDecodedView();
    setKey(9);
    EXPECT_EQ(lookup->Text(), "");
    const int asked = profiler.Items.value("TVexlDBStoredProc.Execproc").Apeluri;
    conn->ExecuteDirect("INSERT INTO " + schema + ".part VALUES (9, 'Delta', 'Deva')", true);
    setKey(1);
    setKey(9);
    EXPECT_EQ(lookup->Text(), "Delta;Deva");
    EXPECT_EQ(profiler.Items.value("TVexlDBStoredProc.Execproc").Apeluri, asked + 2) << "codes 1 and 9 were asked";
    // Now known, it is kept.
    setKey(1);
    setKey(9);
    EXPECT_EQ(profiler.Items.value("TVexlDBStoredProc.Execproc").Apeluri, asked + 2);
}

TEST_F(PgLookupTest, AVersionDecodedByTheServerLosesItsTrailingZeros)
{
    conn->ExecuteDirect("CREATE TABLE " + schema + ".ver (codpart int primary key, versiune numeric(8,4));"
                        "INSERT INTO " + schema + ".ver VALUES (2, 3.12);",
                        true);
    TVexlDBDataViewInfo *info = definition(vmQuery, "SELECT codpart, versiune FROM <owner>.ver ORDER BY codpart");
    info->DecodeFromServerObj = true;
    info->InfoDecodeTable = "VER";
    bind(info);
    lookup->SetLookupDisplay("Versiune");
    if (!view->Active())
        view->Open();
    lookup->BuildText();
    EXPECT_EQ(lookup->Text(), "3,12"); // the server gives 3.1200
}

TEST_F(PgLookupTest, KeyValueRecordFiltersAViewThatHoldsNoRows)
{
    TVexlDBDataViewInfo *info =
        definition(vmQuery, "SELECT codpart, nume, oras FROM <owner>.part <where_filter> ORDER BY codpart");
    info->SQLFiltered = true;
    bind(info);
    ASSERT_TRUE(view->Active());
    EXPECT_EQ(view->RecordCount(), 0);
    lookup->GetKeyValueRecord();
    EXPECT_EQ(DataViewPropsOf(view.get())->SQLFilterText(), "CODPART=2");
    ASSERT_EQ(view->RecordCount(), 1);
    EXPECT_EQ(view->FieldByName("NUME")->AsString(), "Beta SA");
}

} // namespace
