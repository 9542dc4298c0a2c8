// The data grid over views read from the throwaway PostgreSQL server: a lookup column's texts and
// their cache, and a multi-select delete by 64-bit keys carried back to the server. Each test works
// in a schema of its own. A missing server is a failure.
#include "DataSet.h"
#include "Globals.h"
#include "TestServer.h"
#include "TestTrace.h"
#include "TextModules.h"
#include "VexlDBDataConnection.h"
#include "VexlDBDataView.h"
#include "VexlDBGrid.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class GridPgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        PostgresMode = true;
        ASSERT_FALSE(TestServerEnv("VX_TEST_PGPORT").isEmpty()) << "VX_TEST_PG* not set: start the test server first";
        schema = QStringLiteral("vxgrid_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        conn = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        conn->Admin = schema;
        conn->ExecuteDirect("CREATE SCHEMA " + schema + "; SET search_path TO " + schema + ";"
                            "CREATE TABLE oras (cod bigint primary key, den varchar(40), jud varchar(5));"
                            "INSERT INTO oras VALUES (3, 'Cluj', 'CJ'), (7, 'Arad', 'AR'), (5000000000, 'Iasi', 'IS');"
                            "CREATE VIEW voras AS SELECT cod, den, jud FROM oras;",
                            true);
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmOras");
    }
    void TearDown() override
    {
        grid.reset();
        lookupSource.reset();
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
    }
    QList<qint64> serverKeys(const QString &table)
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL("SELECT cod FROM " + schema + "." + table + " ORDER BY cod");
        q.Open();
        QList<qint64> keys;
        for (q.First(); !q.Eof(); q.Next())
            keys.append(q.Fields(0)->AsLargeInt());
        return keys;
    }

    QString schema;
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    std::unique_ptr<TVexlDBSQLTable> view;
    std::unique_ptr<TVexlDBDataConnection> lookupSource;
    std::unique_ptr<TVexlDBGrid> grid;
};

TEST_F(GridPgTest, LookupColumnOverAServerViewCachesOnlyFoundTexts)
{
    auto *info = new TVexlDBDataViewInfo(module);
    info->setObjectName("VwOras");
    info->ViewMode = vmQuery;
    info->SQL()->SetText("SELECT cod, den, jud FROM <owner>.voras ORDER BY cod");
    // The data connection owns the view it binds and frees it with itself.
    TVexlDBSQLTable *view = info->GetView(1);
    ASSERT_TRUE(view);
    if (!view->Active())
        view->Open();
    lookupSource = std::make_unique<TVexlDBDataConnection>();
    lookupSource->SetDataSet(view);
    ASSERT_EQ(lookupSource->DataSet(), view);

    grid = std::make_unique<TVexlDBGrid>();
    TVexlDBColumn *c = grid->AddColumn(QStringLiteral("COD_ORAS"));
    c->SetButtonStyle(cbsLookupOnly);
    c->LookupStyle = lcsView;
    c->SetLookupSource(lookupSource.get());
    c->SetLookupField(QStringLiteral("COD"));
    c->SetLookupDisplay(QStringLiteral("DEN;JUD"));

    EXPECT_EQ(c->CachedLookupText(7, false), QStringLiteral("Arad;AR"));
    EXPECT_EQ(c->CachedLookupText(3, false), QStringLiteral("Cluj;CJ"));
    EXPECT_EQ(c->LookupCacheCount(), 2);
    // A missing key says so and is never kept: it is looked up again each time.
    EXPECT_EQ(c->CachedLookupText(12, false), QStringLiteral("Cod inexistent: 12"));
    EXPECT_EQ(c->LookupCacheCount(), 2);

    // Once the key exists on the server and the view is read again, its text appears.
    conn->ExecuteDirect("INSERT INTO " + schema + ".oras VALUES (12, 'Brasov', 'BV');"
                        "UPDATE " + schema + ".oras SET den = 'Arad Nou' WHERE cod = 7",
                        true);
    view->Refresh();
    EXPECT_EQ(c->CachedLookupText(12, false), QStringLiteral("Brasov;BV"));
    EXPECT_EQ(c->LookupCacheCount(), 3);
    // A found text comes from the cache, not from the view read again.
    EXPECT_EQ(c->CachedLookupText(7, false), QStringLiteral("Arad;AR"));
    c->ClearLookupCache();
    EXPECT_EQ(c->CachedLookupText(7, false), QStringLiteral("Arad Nou;AR"));
    // A key above 2^31 is not taken for its low 32 bits.
    EXPECT_EQ(c->CachedLookupText(5000000000LL, false), QStringLiteral("Iasi;IS"));
    EXPECT_EQ(c->CachedLookupText(705032704, false), QStringLiteral("Cod inexistent: 705032704"));
}

// A list-dialog lookup: a code added on the server after the list was read shows its name at the next
// paint; codes the list holds are painted without asking the server again.
TEST_F(GridPgTest, ADialogLookupReadsItsListAgainForACodeItDoesNotHold)
{
    view = std::make_unique<TVexlDBSQLTable>();
    view->SetConnection(conn.get());
    view->SetSQL("SELECT cod, den, jud FROM " + schema + ".oras");
    view->Open();
    TVexlDataSource cities;
    cities.SetDataSet(view.get());
    TVexlMemTable rec;
    rec.FieldDefs = {{"COD_ORAS", TFieldType::LargeInt}};
    rec.CreateDataSet();
    for (qint64 k : {3, 9}) {
        rec.Append();
        rec.FieldByName("COD_ORAS")->SetValue(k);
        rec.Post();
    }
    rec.First();
    TVexlDataSource src;
    src.SetDataSet(&rec);
    grid = std::make_unique<TVexlDBGrid>();
    grid->resize(400, 200);
    grid->SetDataSource(&src);
    TVexlDBColumn *c = grid->Column(0);
    ASSERT_TRUE(c);
    c->SetButtonStyle(cbsLookupOnly);
    c->LookupStyle = lcsDialog;
    c->SetLookupSource(&cities);
    c->SetLookupField(QStringLiteral("COD"));
    c->SetLookupDisplay(QStringLiteral("DEN;JUD"));
    grid->show();
    TraceRecorder trace;
    SetTraceSink(&trace);
    const auto painted = [&] {
        trace.sql.clear();
        grid->grab();
        return QStringList{grid->CellText(c, 1), grid->CellText(c, 2)};
    };
    EXPECT_EQ(painted(), (QStringList{"Cluj;CJ", "Cod inexistent: 9"}));

    conn->ExecuteDirect("INSERT INTO " + schema + ".oras VALUES (9, 'Timisoara', 'TM')", true);
    EXPECT_EQ(painted(), (QStringList{"Cluj;CJ", "Timisoara;TM"}));
    EXPECT_FALSE(trace.sql.isEmpty()) << "the missing code made the list be read again";
    EXPECT_EQ(painted(), (QStringList{"Cluj;CJ", "Timisoara;TM"}));
    EXPECT_TRUE(trace.sql.isEmpty()) << "known codes cost no server call: " << trace.sql.join('\n').toStdString();
    SetTraceSink(nullptr);
    grid.reset();
}

TEST_F(GridPgTest, MultiSelectDeleteRemovesExactlyTheSelectedKeys)
{
    conn->ExecuteDirect("CREATE TABLE art (cod bigint primary key, den varchar(40));"
                        "INSERT INTO " + schema + ".art VALUES (1, 'mar'), (4, 'para'), (705032704, 'prun'),"
                        " (5000000000, 'pom'), (9000000000, 'caisa');",
                        true);
    view = std::make_unique<TVexlDBSQLTable>();
    view->SetConnection(conn.get());
    view->SetSQL("SELECT cod, den FROM " + schema + ".art ORDER BY cod");
    view->UpdateTableName = schema + ".art";
    view->KeyFields = QStringLiteral("COD");
    view->Open();
    ASSERT_EQ(view->RecordCount(), 5);
    TVexlDataSource src;
    src.SetDataSet(view.get());
    grid = std::make_unique<TVexlDBGrid>();
    grid->resize(500, 260);
    grid->SetDataSource(&src);
    grid->show();
    QApplication::processEvents();
    grid->SetMultiSelectField(0);
    for (qint64 key : {qint64(5000000000LL), qint64(4)}) {
        ASSERT_TRUE(view->Locate(QStringLiteral("COD"), key));
        grid->InvertRowSelected();
    }
    ASSERT_EQ(*grid->MultiSelectColl(), (QList<qint64>{5000000000LL, 4}));
    grid->DeleteSelectedRecords();
    EXPECT_EQ(grid->MultiSelectCount(), 0);
    EXPECT_EQ(view->ApplyUpdates(), 0);
    EXPECT_EQ(serverKeys("art"), (QList<qint64>{1, 705032704, 9000000000LL}));
    grid.reset();
}

} // namespace

namespace {
// A host module that opens records: here it only notes what it was asked for.
class ShowingModule : public TVexlDBModule {
public:
    using TVexlDBModule::TVexlDBModule;
    void ShowRecord(qint64 cod, const QString &fldName) override { shown << qMakePair(cod, fldName); }
    QList<QPair<qint64, QString>> shown;
};
} // namespace

TEST_F(GridPgTest, RightClickOnALookupCodeOpensItsRecordInTheLookupsModule)
{
    auto *owner = new ShowingModule(nullptr, conn.get());
    std::unique_ptr<ShowingModule> ownerGuard(owner);
    auto *info = new TVexlDBDataViewInfo(owner);
    info->setObjectName("VwOras");
    info->ViewMode = vmQuery;
    info->SQL()->SetText("SELECT cod, den, jud FROM <owner>.voras ORDER BY cod");
    TVexlDBSQLTable *orase = info->GetView(1);
    ASSERT_TRUE(orase);
    if (!orase->Active())
        orase->Open();
    lookupSource = std::make_unique<TVexlDBDataConnection>();
    lookupSource->SetDataSet(orase);
    ASSERT_EQ(lookupSource->Module(), owner);

    // The grid's rows: a code per city, and a second code field named by a settings text.
    TVexlMemTable rows(owner); // held by the module, as a document's tables are
    rows.FieldDefs = {{"COD_ORAS", TFieldType::LargeInt}, {"ALT_ORAS", TFieldType::LargeInt}, {"DEN", TFieldType::String, 10}};
    rows.CreateDataSet();
    for (auto [k, alt] : {std::pair<qint64, qint64>{7, 3}, std::pair<qint64, qint64>{5000000000LL, 0}}) {
        rows.Append();
        rows.FieldByName("COD_ORAS")->SetValue(k);
        rows.FieldByName("ALT_ORAS")->SetValue(alt);
        rows.FieldByName("DEN")->SetAsString(QStringLiteral("x"));
        rows.Post();
    }
    rows.First();
    TVexlDataSource src;
    src.SetDataSet(&rows);
    grid = std::make_unique<TVexlDBGrid>();
    grid->resize(500, 200);
    TVexlDBColumn *byLookup = grid->AddColumn(QStringLiteral("COD_ORAS"));
    byLookup->SetButtonStyle(cbsLookupOnly);
    byLookup->SetLookupSource(lookupSource.get());
    byLookup->SetLookupField(QStringLiteral("COD"));
    byLookup->SetLookupDisplay(QStringLiteral("DEN"));
    TVexlDBColumn *bySettings = grid->AddColumn(QStringLiteral("DEN"));
    bySettings->SetButtonStyle(cbsLookupOnly);
    bySettings->SetLookupSource(lookupSource.get());
    bySettings->PickList = QStringList{"[ShowRecord]", "CodeField=ALT_ORAS", "LookupField=COD"};
    grid->SetDataSource(&src);
    grid->show();
    QApplication::processEvents();

    auto rightClick = [&](int aCol, int aRow) {
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->GetCellRect(aCol, aRow).center());
    };
    rightClick(1, 2); // the second row's own code, above 2^31
    rightClick(2, 1); // the code named by the settings text
    rightClick(2, 2); // a zero code opens nothing
    ASSERT_EQ(owner->shown.size(), 2);
    EXPECT_EQ(owner->shown[0], qMakePair(qint64(5000000000LL), QStringLiteral("COD")));
    EXPECT_EQ(owner->shown[1], qMakePair(qint64(3), QStringLiteral("COD")));

    // From the editor's button: the same rule, for a grid whose rows belong to a module.
    rows.First();
    grid->SetSelectedIndex(0);
    grid->ShowEditor();
    ASSERT_TRUE(grid->EditorMode());
    TVexlDBGridInplaceEdit *ed = grid->InplaceEditor();
    QTest::mouseClick(ed, Qt::RightButton, {}, ed->ButtonRect().center());
    ASSERT_EQ(owner->shown.size(), 3);
    EXPECT_EQ(owner->shown[2], qMakePair(qint64(7), QStringLiteral("COD")));
    // Configuration mode leaves the right click alone.
    grid->ConfigState = true;
    rightClick(1, 1);
    EXPECT_EQ(owner->shown.size(), 3);
    grid.reset();
    lookupSource.reset();
}
