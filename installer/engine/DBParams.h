#pragma once
// The server kind and address of DBParams.ini beside the program, read once at start.
#include <QString>

struct TDBParams {
    bool PostgresMode = false;
    QString DatabaseName;
    QString PgServerKey;
    QString PgHost;
    QString PgPort;
    // PostgreSQL without a server address: the program says so and ends.
    bool MissingServerAddress = false;
};

// Reads DBParams.ini from the program folder; a missing file means Oracle with "VexlDB2".
TDBParams ReadDBParams();
// Copies the values into the process-wide globals.
void ApplyDBParams(const TDBParams &params);
// The server's name as the login shows it: the key that [POSTGRESQL] ServerName names, unless it is
// the settings' generic key SERVER_ADDR, which names nothing to a user; then the address itself
// (the port only when it is not the default one).
QString PgServerDisplayName(const QString &serverKey, const QString &host, const QString &port);
