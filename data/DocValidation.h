#pragma once
// Checks a document before it is saved, from tables the host hands over: the field dictionary says
// which fields are mandatory, the CFGActions rows of a document type hold validation queries (run in
// memory over the document's rows or on the server with the document's values bound) and the queries
// whose rows are imported into a document. The master table runs them (ValidateExtensii,
// TestSQLValidare, CursorFromDesignSQL); the routines and hooks they share are here.
#include "DataSet.h"

#include <QMap>
#include <QStringList>

#include <functional>

class TVexlDBSQLTable;
class TVexlDBTable;

// Positions of the CFGActions fields the framework reads.
enum TCfgActionField { cfgEngine = 2, cfgKind = 3, cfgActionId = 4, cfgSql = 5, cfgMessage = 6 };
// Engines of a CFGActions row: in memory over the document's tables, or on the server.
enum TCfgActionEngine { cfgLocal = 1, cfgServer = 2 };

// Host providers; nothing is assigned in this program, so the accessors answer nil.
extern std::function<TVexlDBSQLTable *()> CfgActionsProvider;
extern std::function<TVexlDataSet *()> DocValidationTypesProvider;
TVexlDBSQLTable *GetCfgActions();
TVexlDataSet *GetDocValidationTypes();
// The field dictionary without refreshing it (nil without a provider).
TVexlDataSet *CurrentFieldDictionary();

// The text window that lists validation findings (the version window registers itself here). Without
// one the text goes through the message dialog, so that the user still learns why nothing was saved.
extern std::function<void(const QString &text, const QString &caption)> ShowTextWindowHook;
void ShowValidationText(const QString &text, const QString &caption, bool isError);

// Trims blanks and control characters, then puts the user's code and group for "<USER_ID>" and
// "<USER_GROUP>" (any case).
QString ReplaceUserMarkers(const QString &text);

// The extension tables of a document table (nil for anything that is none, or has none).
TVexlDBTable *TblExtensieOf(const QObject *table, bool secondary = false);

// Tables that server validation texts reference, keyed by their NumeTabla, each with the sorted
// upper-case names of the fields referenced.
struct TReplaceFldEntry {
    TVexlDBTable *Table = nullptr;
    QStringList Fields;
};
using TReplaceFldList = QMap<QString, TReplaceFldEntry>;

// The names of the fields of an index: of IndexFieldNames, else of the named index, else empty.
QStringList CurrentIndexFields(const TVexlDataSet *dataSet);
