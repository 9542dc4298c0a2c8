// The installer defers the PostgreSQL client library to its first call: before it, none of the
// library is loaded; afterwards the data layer's connection reaches the server through it, and the
// server's refusal comes back with its text.
#include "Globals.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <link.h>

namespace {
bool clientLibraryLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libpq.so"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}

void setTestServer(TVexlSQLConnection &c, const QString &password)
{
    c.Params.SetValue("Server", qEnvironmentVariable("VX_TEST_PGHOST"));
    c.Params.SetValue("Port", qEnvironmentVariable("VX_TEST_PGPORT"));
    c.Params.SetValue("DataBase", qEnvironmentVariable("VX_TEST_PGDATABASE"));
    c.Params.SetValue("User_Name", qEnvironmentVariable("VX_TEST_PGUSER"));
    c.Params.SetValue("Password", password);
}
} // namespace

TEST(ClientLibrary, LoadsAtTheFirstConnectionAndServesIt)
{
    ASSERT_FALSE(qEnvironmentVariable("VX_TEST_PGHOST").isEmpty()) << "start the test server (scripts/pg-test-server.sh)";
    EXPECT_FALSE(clientLibraryLoaded());
    PostgresMode = true;

    TVexlSQLConnection refused;
    setTestServer(refused, QStringLiteral("not the password"));
    QString message;
    try {
        refused.SetConnected(true);
    } catch (const VexlException &e) {
        message = e.message();
    }
    EXPECT_TRUE(clientLibraryLoaded());
    EXPECT_FALSE(refused.Connected());
    EXPECT_TRUE(message.contains(QStringLiteral("password"))) << qPrintable(message);

    TVexlSQLConnection c;
    setTestServer(c, qEnvironmentVariable("VX_TEST_PGPASSWORD"));
    c.SetConnected(true);
    ASSERT_TRUE(c.Connected());
    EXPECT_NO_THROW(c.ExecuteDirect(QStringLiteral("CREATE TEMP TABLE vx_client_check AS SELECT 42 AS v"), true));
    c.SetConnected(false);
}
