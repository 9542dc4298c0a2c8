#pragma once
// Server-side helpers the loader and the install request share.
#include <QString>
#include <QVariantList>

class TVexlSQLConnection;
class TVexlParams;

// Loads every object of one kind from a package's text scripts: Folder + kind + ".txt" lists them,
// Folder + kind + "/" + name + ".sql" holds each one.
void LoadObjectsOfKind(TVexlSQLConnection *connection, const QString &folder, const QString &schema, int kind,
                       bool listRequired);
// Runs each statement of a script whose statements end with a line holding only "/".
void ExecSlashSeparatedScript(TVexlSQLConnection *connection, const QString &text);
bool IsOracleServerOnLinux(TVexlSQLConnection *connection);
// The version in the schema's VERSION table; -1 (after a message) when there is none or more than one.
double GetSchemaVersion(TVexlSQLConnection *connection, const QString &schema);
// Fills a prepared routine's input parameters in their order (results and outputs are skipped).
void SetInputParams(TVexlParams &params, const QVariantList &values);
// A file name taken from a package or a server row, as a path inside Folder; empty when it would leave it.
QString PathInsideFolder(const QString &folder, const QString &relativeName);
