#pragma once
// The throwaway PostgreSQL of scripts/test.sh, as the tests reach it.
#include <QString>
#include <gtest/gtest.h>
#include <memory>

class TVexlSQLConnection;

QString TestServerEnv(const char *name);
// The test command has told where the server is (a pg test without it fails, never skips).
::testing::AssertionResult TestServerIsSet();
// A PostgreSQL connection as the server's superuser to one database; with an administration schema it
// also runs the framework's session set-up for that schema.
std::unique_ptr<TVexlSQLConnection> ConnectTestServer(const QString &database, const QString &adminSchema = QString());

// Whether that user logs in to that database with that password (straight through libpq, so that
// nothing of the framework's own connection handling takes part).
bool CanLogIn(const QString &database, const QString &user, const QString &password);

// A database of one test's own, so that tests run side by side: created with a random name on
// construction, dropped (with its sessions) by Drop() or the destructor.
class TestDatabase {
public:
    explicit TestDatabase(const QString &prefix);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return m_name; }
    // The connection to the server's own database, that created this one.
    TVexlSQLConnection &server() const { return *m_server; }
    std::unique_ptr<TVexlSQLConnection> connect(const QString &adminSchema = QString()) const;
    void Drop();

private:
    std::unique_ptr<TVexlSQLConnection> m_server;
    QString m_name;
    bool m_dropped = false;
};

// The server side of a one-table document in schema firma1, kept in firma1.<table> and edited through
// firma1.tmp_<table> (its key column "cod"): the table-clearing procedure, pkg_<table>_sp_gotorecord,
// _insertrecord, _deleterecord and _lockrecord, and the document lock functions. The document's
// pkg_<table>_sp_postrecords is the test's own.
QString OneTableDocumentRoutines(const QString &table);
