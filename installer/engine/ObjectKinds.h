#pragma once
// The object kinds a reference-schema package is organised by, and the rule that puts a schema
// name into a DDL statement of a kind.
#include <QString>
#include <QStringList>

constexpr int ObjectKindCount = 15;
// Name of kind 1..15 ("Tables" ... "Date"); empty outside.
QString ObjectKindName(int kind);

// Rewrites Text for the schema by its kind; an empty text and kinds outside 1..14 stay unchanged.
void QualifyDDLWithSchema(QString &text, const QString &schema, int kind);

// Statements of a script whose statements each end with a line holding only "/".
// Text after the last separator is not a statement. Accepts CR LF and LF line ends.
QStringList SplitSlashSeparatedScript(const QString &text);
