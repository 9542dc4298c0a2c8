// A query the user typed runs on the main connection of the test server: its rows reach the window,
// and a server error is shown with the server's own text without leaving a window behind.
#include "FormDesignSupport.h"

#include "TestServer.h"
#include "VexlSqlOnGrid.h"

#include <QTimer>

namespace {

class SqlOnGridPgTest : public DesignTestBase {
protected:
    void SetUp() override
    {
        DesignTestBase::SetUp();
        PostgresMode = true;
        // Runs after the base SetUp, which has already put its own unconnected object into
        // MainConnection; the server's connection replaces it there.
        server = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        MainConnection = server.get();
    }
    void TearDown() override
    {
        // The global lets go of the server connection before it is destroyed; the base TearDown
        // then removes its own.
        MainConnection = nullptr;
        server.reset();
        DesignTestBase::TearDown();
    }
    std::unique_ptr<TVexlSQLConnection> server;
};

TEST_F(SqlOnGridPgTest, RowsOfATypedQueryAreShownAndErrorsCarryTheServersText)
{
    QStringList seen;
    // Queued before the call because ShowSqlOnGrid blocks while the window is open; the timer
    // fires inside that modal loop, reads the rows and closes the window.
    QTimer::singleShot(0, [&] {
        ASSERT_FALSE(FrmSQLOnGrid.isNull());
        TVexlDataSet *info = FrmSQLOnGrid->Info();
        seen << QString::number(info->RecordCount()) << info->FieldNames().join(',') << FrmSQLOnGrid->SaveName;
        // The last of the four generated rows has g = 4, hence "linia 4" below.
        info->Last();
        seen << info->FieldByName("nume")->AsString();
        FrmSQLOnGrid->close();
    });
    EXPECT_TRUE(ShowSqlOnGrid(QStringLiteral("select g as cod, 'linia ' || g as nume from generate_series(1, 4) g"),
                              QStringLiteral("Interogare"), 9, 1));
    EXPECT_EQ(seen, QStringList({"4", "cod,nume", "SQLOnGrid_9_1", "linia 4"}));
    EXPECT_TRUE(FrmSQLOnGrid.isNull());
    EXPECT_TRUE(shown.isEmpty());

    EXPECT_FALSE(ShowSqlOnGrid(QStringLiteral("select * from tabela_care_nu_exista"), QStringLiteral("Interogare")));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("tabela_care_nu_exista")) << shown[0].text.toStdString();
    EXPECT_TRUE(FrmSQLOnGrid.isNull());

    // Drops the server error recorded above, so captioned() holds only what the next query
    // reports.
    clearMessages();
    // A query without rows still counts as run: the result is true, unlike the failed one, and a
    // message takes the window's place.
    EXPECT_TRUE(ShowSqlOnGrid(QStringLiteral("select 1 as cod where false"), QStringLiteral("Interogare")));
    EXPECT_EQ(captioned(), QStringList({"CustomSQL: Nu sunt date de afisat.."}));
}

} // namespace
