// Proves the test harness: the throwaway server answers a password login over loopback TCP.
// A missing server is a failure, never a skip.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <string>

namespace {
std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}
} // namespace

TEST(PgServer, ConnectsWithPasswordOverTcpAndRunsAQuery)
{
    const std::string host = env("VX_TEST_PGHOST"), port = env("VX_TEST_PGPORT"), user = env("VX_TEST_PGUSER"),
                      password = env("VX_TEST_PGPASSWORD"), db = env("VX_TEST_PGDATABASE");
    ASSERT_FALSE(port.empty()) << "VX_TEST_PG* not set: run the tests through scripts/test.sh";
    const char *keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    const char *values[] = {host.c_str(), port.c_str(), user.c_str(), password.c_str(), db.c_str(), "10", nullptr};
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult *res = PQexec(conn, "select current_setting('server_version_num')::int / 10000, 6 * 7");
    ASSERT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    EXPECT_STREQ(PQgetvalue(res, 0, 0), "15");
    EXPECT_STREQ(PQgetvalue(res, 0, 1), "42");
    PQclear(res);
    // The session set-up asks for Romanian locales: the server's machine must have them, and dates
    // then read in Romanian.
    res = PQexec(conn, "SET lc_time TO 'ro_RO.UTF-8'");
    EXPECT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(res);
    res = PQexec(conn, "select lower(to_char(date '2026-03-01', 'TMMonth'))");
    ASSERT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    EXPECT_STREQ(PQgetvalue(res, 0, 0), "martie");
    PQclear(res);
    PQfinish(conn);

    // A wrong password is refused: the server really checks passwords.
    const char *bad[] = {host.c_str(), port.c_str(), user.c_str(), "wrong-password", db.c_str(), "10", nullptr};
    PGconn *refused = PQconnectdbParams(keys, bad, 0);
    EXPECT_NE(PQstatus(refused), CONNECTION_OK);
    PQfinish(refused);
}
