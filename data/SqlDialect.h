#pragma once
// The few SQL fragments that differ between the two servers, picked by PostgresMode alone.
#include <QString>

QString CurrentTimestampSql();
QString VarcharCastSql();
QString ToTimestampFunction();
// A scalar call of the server function GetAdresa of the schema; args is already formatted SQL.
QString AddressSelectSql(const QString &args, const QString &schema);

// The same, in the form that fills a text the caller holds.
inline void CurrentTimestampSql(QString &s) { s = CurrentTimestampSql(); }
inline void VarcharCastSql(QString &s) { s = VarcharCastSql(); }
inline void ToTimestampFunction(QString &s) { s = ToTimestampFunction(); }
inline void AddressSelectSql(const QString &args, const QString &schema, QString &s) { s = AddressSelectSql(args, schema); }
