/*
 * Turns the settings file beside the program into a TDBParams value, which ApplyDBParams then
 * copies into the process-wide globals. Reading alone changes no global, so a caller can look at
 * MissingServerAddress before applying anything.
 */
#include "DBParams.h"

#include "Globals.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"

TDBParams ReadDBParams()
{
    const IniFile ini(ExeDirFile(QString::fromLatin1(SettingsFileNames::DBParams)));
    TDBParams p;
    // Only the exact text "1" selects PostgreSQL.
    p.PostgresMode = ini.readString(QStringLiteral("DB"), QStringLiteral("POSTGRES"), QStringLiteral("0")) == QLatin1String("1");
    if (p.PostgresMode) {
        const QString section = QStringLiteral("POSTGRESQL");
        p.DatabaseName = ini.readString(section, QStringLiteral("DBName"), QStringLiteral("postgres"));
        p.PgServerKey = ini.readString(section, QStringLiteral("ServerName"), QStringLiteral("?"));
        // ServerName holds the name of another key in the same section, and that key holds the
        // address: ServerName=MAIN with MAIN=db1:5433 gives host db1 and port 5433. Without either
        // entry the host ends as "?".
        p.PgHost = ini.readString(section, p.PgServerKey, QStringLiteral("?"));
        if (p.PgHost == QLatin1String("?")) {
            p.MissingServerAddress = true;
            return p;
        }
        const int colon = p.PgHost.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            p.PgPort = p.PgHost.mid(colon + 1);
            p.PgHost = p.PgHost.left(colon);
        }
        // Covers an address without a colon and also one that ends in a bare colon, such as
        // "db1:", whose port part is empty.
        if (p.PgPort.isEmpty())
            p.PgPort = QStringLiteral("5432");
    } else {
        p.DatabaseName = ini.readString(QStringLiteral("ORACLE"), QStringLiteral("OraDBName"), QStringLiteral("VexlDB2"));
    }
    return p;
}

void ApplyDBParams(const TDBParams &p)
{
    PostgresMode = p.PostgresMode;
    DatabaseName = p.DatabaseName;
    PgServerKey = p.PgServerKey;
    PgHost = p.PgHost;
    PgPort = p.PgPort;
}

QString PgServerDisplayName(const QString &serverKey, const QString &host, const QString &port)
{
    if (serverKey.compare(QLatin1String("SERVER_ADDR"), Qt::CaseInsensitive) != 0)
        return serverKey;
    return port.isEmpty() || port == QLatin1String("5432") ? host : host + QLatin1Char(':') + port;
}
