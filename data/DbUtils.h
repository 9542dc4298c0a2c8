#pragma once
// Routines that grids, search forms, data-entry forms and data-aware controls share: three calls of
// administration procedures, the upload of a configuration file, pick lists, sort indexes on demand,
// and the clean-up of text typed into numeric and date fields. (The cell text painter is with the
// control helpers.)
#include "DataSet.h"

#include <QStringList>

#include <array>
#include <functional>

class TVexlSQLConnection;
class TVexlDataSource;
class TVexlDBDataConnection;

// Process-wide switches of the data layer.
extern bool MultiConnectionMode; // documents open on connections of their own
extern bool EditRightsEnabled;   // edit rights are enforced
extern bool SearchTableOpened;   // a direct search table began to open and did not finish (a failed open leaves it set)

// Server procedures (on the given connection, or MainConnection).
void SetDocumentRecId(TVexlSQLConnection *connection, qint64 recId);
// 0 on any error.
qint64 NextSequenceValue(TVexlSQLConnection *connection, const QString &sequenceName, const QString &schemaName);
// Kind: 0 file in ConfigFolder, 1 beside the program, 2 full path, 3 no file (configuration 10 for all users).
// Errors are swallowed; a second call while one runs does nothing.
void StoreConfigFileOnServer(const QString &fileName, int kind, int module, TVexlSQLConnection *connection = nullptr);
// The connection used when none is given (a host may set it; nothing in this program does).
extern TVexlSQLConnection *ConfigConnection;

// Pick lists: lines "code==text"; a line without "==" is all text; "!=text" is shown for unknown codes.
QString PickListText(const QString &line);
QString PickListCode(const QString &line);
void SplitText(const QString &text, const QString &delimiter, QStringList &list);
int IndexOfPickListCode(const QString &code, const QStringList &list);
int IndexOfPickListText(const QString &value, const QStringList &list);
int FieldToPickListText(TVexlField *field, QString &text, const QStringList &list);
void PickListTextToField(TVexlField *field, const QString &text, const QVariant &value, const QStringList &list);

// Data sets.
bool EnsureFieldIndex(TVexlDataSet *dataSet, const QString &fieldName, bool create, bool descending);
void SortDataSetByField(TVexlDataSet *dataSet, const QString &fieldName, bool descending);
void FindNearestText(TVexlDataSet *dataSet, const QString &text);
void PostIfEditing(TVexlDataSet *dataSet);
void EnsureEditState(TVexlDataSet *dataSet);
void ReopenKeepRecNo(TVexlDataSet *dataSet);
// Puts the field's data set into edit; when refused, the hook (a timed bubble offering the form's edit
// button, set by the controls) is told and the answer is False.
bool TryEditField(TVexlField *field, QObject *control);
// The same for a control's data link: a detail table edits on its own, any other data set only when
// the link's source lets its controls start an edit (AutoEdit); a refusal is told as above.
bool TryEditFieldLink(const TVexlDataLink &link, TVexlField *field, QObject *control);
extern std::function<void(TVexlField *field, QObject *control, const QString &message)> EditRefusedHook;
// Throws VexlException "Valoarea depaseste precizia coloanei" (and clears text) when a decimal cannot fit.
void NormalizeFieldEditText(TVexlField *field, QString &text);

// Standard lookup sources, indexed by the data-connection number 1 to 15 (index 0 is empty).
extern const std::array<const char *, 16> LookupSourceNames;
extern const std::array<const char *, 16> LookupCodeFields;
extern const std::array<const char *, 16> LookupDisplayFields;

// Hooks a host application assigns; none is assigned in this program.
extern std::function<TVexlDataSet *(bool refresh)> GetFieldDictionary;
extern std::function<TVexlDataSet *()> GetFieldValueLists;
extern std::function<TVexlDataSet *(bool refresh)> GetDocTypeDictionary;
extern std::function<int()> GetDesignAccessModeHook;
int GetDesignAccessMode(); // 0 when unassigned
extern std::function<TVexlDBDataConnection *(int number)> GetDataConnectionByNumber;
extern std::function<void(QObject *sender)> AddExtensionHandler;
extern std::function<void(QObject *grid)> PrepareGridHandler;
extern std::function<void(TVexlDataSource *source, QObject *column)> ColumnCreatedHandler;
void CallAddExtensionHandler(QObject *sender);
void CallPrepareGridHandler(QObject *grid);
void CallColumnCreatedHandler(TVexlDataSource *source, QObject *column);

// "<owner>" and "<admin>" in a qualified name, or the owner put before a plain one.
QString ApplyOwnerPrefix(QString owner, const QString &name);

// Short texts the server computes for a table, a key and a display expression, cached per process.
// Failures give an empty text and cache nothing.
void GetTextFromServer(QString table, QString keyField, QString display, QString &text, bool upperCaseNames,
                       const QString &separator, qint64 key);
void ClearServerTextCacheFor(const QString &table, qint64 key);
void FreeServerTextCache();
