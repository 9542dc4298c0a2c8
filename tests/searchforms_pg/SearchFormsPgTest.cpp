// The plain search form on views of the throwaway PostgreSQL server: the "1=0" of an empty filter
// row on an SQL-filtered view, and the initial code that is not in the view turned into a filter.
// Each test works in a schema of its own. A missing server is a failure.
#include "DbTestSupport.h"
#include "TestServer.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "VexlSForm.h"

#include <QApplication>
#include <QRandomGenerator>

class SearchFormsPgTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        TVexlSQLConnection::SetDriverFactory(savedFactory); // the real drivers
        PostgresMode = true;
        ASSERT_TRUE(TestServerIsSet());
        ApplicationTag = 999; // a host without rights
        schema = QStringLiteral("vxsforms_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        conn = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        conn->ExecuteDirect("CREATE SCHEMA " + schema + "; SET search_path TO " + schema + ";"
                            "CREATE TABLE art (cod int8 primary key, den varchar(40));"
                            "INSERT INTO art VALUES (1, 'mar'), (2, 'para'), (3, 'prun'), (5000000000, 'gutuie');",
                            true);
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmArt");
        info = new TVexlDBDataViewInfo(module);
        info->setObjectName("VwArt");
        info->ViewMode = vmQuery;
        info->SetCaption("Articole");
    }
    void TearDown() override
    {
        form.reset();
        view.reset();
        delete module;
        if (conn) {
            try {
                conn->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE", true);
            } catch (const VexlException &) {
            }
        }
        conn.reset();
        ApplicationTag = 0;
        RecordingTest::TearDown();
    }
    void open(const QString &sql)
    {
        info->SQL()->SetText(sql);
        view.reset(info->GetView(1));
        props = DataViewPropsOf(view.get());
        form = std::make_unique<TVexlSForm>();
        form->SetView(props);
    }
    QString schema;
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    TVexlDBDataViewInfo *info = nullptr;
    std::unique_ptr<TVexlDBSQLTable> view;
    TVexlDBDataViewProps *props = nullptr;
    std::unique_ptr<TVexlSForm> form;
};

TEST_F(SearchFormsPgTest, AnEmptyFilterRowShowsNothingAndAFilterShowsTheServersRows)
{
    info->SQLFiltered = true;
    open("SELECT cod, den FROM <owner>.art <where_filter> ORDER BY cod");
    form->show();
    QApplication::processEvents();
    bool sql = false;
    form->DoFiltrare(sql);
    EXPECT_EQ(props->SQLFilterText(), QStringLiteral("1=0"));
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(view->RecordCount(), 0);

    props->SetSQLFilterText("cod > 1");
    EXPECT_EQ(view->RecordCount(), 3);
    form->DoFiltru("cod = 5000000000", "Cod", "5000000000");
    ASSERT_EQ(view->RecordCount(), 1);
    EXPECT_EQ(view->Fields(0)->AsLargeInt(), 5000000000LL);
}

TEST_F(SearchFormsPgTest, AnInitialCodeOutsideTheViewBecomesItsFilter)
{
    info->SQLFiltered = true;
    open("SELECT cod, den FROM <owner>.art <where_filter> ORDER BY cod");
    props->SetSQLFilterText("cod < 3");
    form->SetSearchInitCode(2);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(props->SQLFilterText(), QStringLiteral("cod < 3")) << "found: the filter stays";
    EXPECT_EQ(view->Fields(0)->AsLargeInt(), 2);
    form->hide();

    form->SetSearchInitCode(3);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(props->SQLFilterText(), QStringLiteral("cod=3"));
    ASSERT_EQ(view->RecordCount(), 1);
    EXPECT_EQ(view->Fields(1)->AsString(), QStringLiteral("prun"));
}
