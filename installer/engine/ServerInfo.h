#pragma once
// What the installer shows of the server it is connected to.
#include <QString>

class TVexlSQLConnection;

struct TServerInfo {
    QString Host;
    QString Version;
    QString DBName;
};

// Host, version and database, upper-cased; on Oracle 12 and later a pluggable database shows as
// "INSTANCE->PDB". A failure of the pluggable-database query is silent.
TServerInfo ReadServerInfo(TVexlSQLConnection *connection);
