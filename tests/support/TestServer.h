#pragma once
// The throwaway PostgreSQL of scripts/test.sh, as the tests reach it.
#include <QString>
#include <memory>

class TVexlSQLConnection;

QString TestServerEnv(const char *name);
// A PostgreSQL connection as the server's superuser to one database, without the framework's work tables.
std::unique_ptr<TVexlSQLConnection> ConnectTestServer(const QString &database);
