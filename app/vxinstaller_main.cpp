// The installer's executable. Its windows come with the installer; for now it starts the framework
// core, reads DBParams.ini beside the program and says what it found.
#include "Globals.h"
#include "OracleToPostGre.h"
#include "SettingsFiles.h"
#include "TextModules.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CreateTextModules();
    RegisterOracleToPostGre();
    GuiApplication = true;
    CreateMainTextModule(&app);
    QCoreApplication::setApplicationName(QStringLiteral("VXInstaller"));

    const QString ini = QString::fromLatin1(SettingsFileNames::DBParams);
    PostgresMode = ReadIniString(QStringLiteral("DB"), QStringLiteral("POSTGRES"), QStringLiteral("0"), ini) == QLatin1String("1");
    QTextStream out(stdout);
    if (PostgresMode) {
        DatabaseName = ReadIniString(QStringLiteral("POSTGRESQL"), QStringLiteral("DBName"), QStringLiteral("postgres"), ini);
        PgServerKey = ReadIniString(QStringLiteral("POSTGRESQL"), QStringLiteral("ServerName"), QStringLiteral("?"), ini);
        PgHost = ReadIniString(QStringLiteral("POSTGRESQL"), PgServerKey, QStringLiteral("?"), ini);
        out << "VXInstaller: PostgreSQL database " << DatabaseName << " at " << PgHost << "\n";
    } else {
        DatabaseName = ReadIniString(QStringLiteral("ORACLE"), QStringLiteral("OraDBName"), QStringLiteral("VexlDB2"), ini);
        out << "VXInstaller: Oracle database " << DatabaseName << "\n";
    }
    out << "Text modules loaded: MLCtrl32 " << MLCtrl32->count() << ", MLSERV " << MLSERV->count() << " texts\n";
    out << "The installer's windows are not built yet.\n";
    FreeTextModules();
    return 0;
}
