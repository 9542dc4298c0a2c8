/*
 * Turns package file names into paths under a work folder, runs the DDL scripts a package lists
 * and asks the server for its platform and schema version. Loading one kind reads its list file,
 * then takes each listed script in list order, qualifies it with the schema and sends it whole or
 * cut at slash lines. Names go through one resolver that returns an empty string for a name it
 * refuses, so callers treat empty as absent.
 */
#include "LoaderHelpers.h"

#include "Driver.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ObjectKinds.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "TextFiles.h"
#include "TextModules.h"
#include "VexlSqlConnection.h"
#include "ZipPackage.h"

#include <QFileInfo>
#include <QRegularExpression>

QString PathInsideFolder(const QString &folder, const QString &relativeName)
{
    const QString safe = ZipPackage::SafeEntryPath(relativeName);
    // A name ending in a slash stands for a folder, so it gets the same empty result as a refused
    // one.
    if (safe.isEmpty() || safe.endsWith(QLatin1Char('/')))
        return {};
    // Packages were made where file names ignore case: a name that differs from the file's only by
    // case (a table named "FIRME" and "Date/firme.xml") finds it, folder by folder.
    QString path = folder;
    for (const QString &part : safe.split(QLatin1Char('/')))
        path = FindFileNoCase(path, part);
    return path;
}

void SetInputParams(TVexlParams &params, const QVariantList &values)
{
    int next = 0;
    for (TVexlParam &p : params) {
        // With parameters result, in, in and values a, b, the result is passed over and a and b
        // land in the second and third. Surplus values are ignored, and inputs beyond the last
        // value keep what they had.
        if (p.ParamType == TParamType::ptResult || p.ParamType == TParamType::ptOutput)
            continue;
        if (next < values.size())
            p.Value = values[next++];
    }
}

void ExecSlashSeparatedScript(TVexlSQLConnection *connection, const QString &text)
{
    for (const QString &statement : SplitSlashSeparatedScript(text))
        connection->ExecuteDirect(statement);
}

void LoadObjectsOfKind(TVexlSQLConnection *connection, const QString &folder, const QString &schema, int kind,
                       bool listRequired)
{
    const QString kindName = ObjectKindName(kind);
    const QString listFile = PathInsideFolder(folder, kindName + QStringLiteral(".txt"));
    const QString scripts = PathInsideFolder(folder, kindName);
    if (!QFileInfo::exists(listFile)) {
        if (listRequired)
            ShowMessageAndAbort(QStringLiteral("Nu gasesc ") + listFile); // told once, then a silent abort
        return;
    }
    QString list;
    ReadTextFile(listFile, list);
    // Lists may use any of the three line endings. Blank lines are dropped below, so the progress
    // total counts real names.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList names;
    for (const QString &line : list.split(breaks))
        if (!line.trimmed().isEmpty())
            names << line.trimmed();
    SetProgress(kindName, 0, int(names.size()), schema + QStringLiteral(" : Adaugare obiecte in martor... "));
    for (const QString &name : names) {
        const QString script = PathInsideFolder(scripts, name + QStringLiteral(".sql"));
        if (!script.isEmpty() && QFileInfo::exists(script)) {
            QString text;
            ReadTextFile(script, text);
            QualifyDDLWithSchema(text, schema, kind);
            // For kinds 3 to 5 a driver error of any code stops the load; code 6575 is tolerated
            // just in the other branch.
            if (kind >= 3 && kind <= 5) {
                ExecSlashSeparatedScript(connection, text);
            } else {
                try {
                    connection->ExecuteDirect(text);
                } catch (const TDriverError &e) {
                    // A unit left invalid is compiled again at the end of the load.
                    if (e.OraCode != 6575)
                        throw;
                }
            }
        }
        StepProgress(QStringLiteral(" ")); // keeps the kind's name as the message
    }
}

bool IsOracleServerOnLinux(TVexlSQLConnection *connection)
{
    const auto rows = connection->OpenSQL(QStringLiteral(
        "SELECT CASE WHEN Upper(dbms_utility.port_string) LIKE '%LINUX%' THEN 1 ELSE 0 END FROM dual"));
    // A missing result or an empty one counts as not Linux.
    return rows && rows->rowCount() > 0 && rows->value(0, 0).toInt() == 1;
}

double GetSchemaVersion(TVexlSQLConnection *connection, const QString &schema)
{
    const QString noVersion = MLSERV->text(QStringLiteral("mlAtentieBazaDeDateNuAreVersiune"));
    try {
        // A query that fails, for instance because the table is not there, is told with the same
        // message as an empty table. Callers see -1 in both cases and need no handler of their
        // own.
        const auto rows = connection->OpenSQL(QStringLiteral("SELECT VERSION FROM ") + schema.toUpper() + QStringLiteral(".VERSION"));
        if (!rows || rows->rowCount() == 0) {
            MessageDialog(noVersion, QString(), mtError, btn(mbOK), mbOK);
            return -1;
        }
        if (rows->rowCount() > 1) {
            MessageDialog(MLSERV->text(QStringLiteral("mlAtentieBazaDeDateAreMaiMulteVersiuniInregistrate")), QString(),
                          mtError, btn(mbOK), mbOK);
            return -1;
        }
        return rows->value(0, 0).toDouble();
    } catch (const VexlException &) {
        MessageDialog(noVersion, QString(), mtError, btn(mbOK), mbOK);
        return -1;
    }
}
