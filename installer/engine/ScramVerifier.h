#pragma once
// The SCRAM-SHA-256 verifier of a password, as PostgreSQL stores it: "CREATE USER ... PASSWORD" and
// "ALTER USER ... PASSWORD" can then carry the verifier, so no clear password leaves the client or
// lands in the server's log.
#include <QString>

class TVexlSQLConnection;

// Made by the client library of the connection's server, which prepares any text the way the server
// does; raises when the connection is not a PostgreSQL one or the library cannot make it.
QString ScramSha256Verifier(TVexlSQLConnection *connection, const QString &password, const QString &user);
