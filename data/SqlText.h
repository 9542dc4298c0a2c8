#pragma once
// Pure text work on SQL: one scanner that knows literals, quoted names, dollar quotes and comments,
// and the transforms built on it. Nothing here talks to a server.
#include <QString>
#include <QStringList>
#include <QVector>

enum class TSqlTokenKind { Word, Number, Symbol, String, QuotedName, DollarBody, Comment, Param };

struct TSqlToken {
    TSqlTokenKind kind;
    int start = 0;  // position in the text
    int length = 0;
    QString text;   // the token's own characters; a parameter's name without ":"
};
Q_DECLARE_TYPEINFO(TSqlToken, Q_RELOCATABLE_TYPE);

// Splits a text into tokens; blanks are skipped. With enterDollarQuotes the body of a dollar-quoted
// string is scanned as code too (the block inside "DO $$ ... $$"), its delimiters becoming symbols.
QVector<TSqlToken> ScanSql(const QString &sql, bool enterDollarQuotes = false);

// Parameters ":name" in code (never inside literals, quoted names, dollar quotes or comments; "::" and
// ":=" are no parameters). Names are returned upper-case, each once, in order of first use.
QStringList SqlParamNames(const QString &sql);

// The text with each ":name" replaced: PostgreSQL "$n" (same name, same n), or left as ":name" for Oracle.
struct TSqlParamText {
    QString sql;
    QStringList names; // index n-1 is the name of "$n"
};
TSqlParamText ConvertSqlParams(const QString &sql, bool postgres);

// True when the word (case-blind) stands in code as a word of its own (not in a name, literal or comment).
bool SqlContainsWord(const QString &sql, const QString &word, bool enterDollarQuotes = false);

// Every occurrence of the marker, in any letter case, replaced.
QString ReplaceMarker(const QString &text, const QString &marker, const QString &with);

// Oracle package call "PKG_X.PROC" to the PostgreSQL function "PKG_X_PROC".
QString PackageNameToPg(const QString &text);

// " DO LANGUAGE plpgsql $$ " CR text CR " $$; "
QString WrapPlpgsqlBlock(const QString &text);

// Removes the autonomous-transaction pragma (with a DECLARE left empty by it) and the first COMMIT
// after it. False (text unchanged) when the block declares no autonomous transaction. Throws
// ERangeError (text unchanged) when the pragma has no ";" after it or no "COMMIT ... ;" follows it.
bool RewriteAutonomousTransaction(QString &text);

// A value for the trace: texts longer than maxChars keep their start and say how long they were.
QString ShortenForTrace(const QString &value, int maxChars = 200);

// PostgreSQL identifier in double quotes, inner quotes doubled.
QString QuoteIdentifier(const QString &name);
