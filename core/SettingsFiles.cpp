#include "SettingsFiles.h"

#include "ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue, const QString &fileName)
{
    const IniFile ini(SettingsFilePath(fileName));
    return ini.readString(section, key, defaultValue);
}

bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName,
                    QString *error)
{
    const QString path = SettingsFilePath(fileName);
    IniFile ini(path);
    // A file that is there but could not be read is never written over with this one key.
    if (!ini.loaded() && QFileInfo::exists(path)) {
        if (error)
            *error = ini.lastError().isEmpty() ? QStringLiteral("nu pot citi %1").arg(path) : ini.lastError();
        return false;
    }
    // A refused entry leaves the file as it was.
    const bool ok = ini.writeString(section, key, value) && ini.save();
    if (!ok && error)
        *error = ini.lastError();
    return ok;
}

QString ReadExeDirIniString(const QString &section, const QString &key, const QString &fileName)
{
    const IniFile ini(ExeDirFile(fileName));
    return ini.readString(section, key, QString());
}

std::unique_ptr<IniFile> OpenExeIni(const QString &name)
{
    return std::make_unique<IniFile>(ExeDirFile(name + QStringLiteral(".ini")));
}

bool FileExistsInExeDir(const QString &fileName, bool deleteIt)
{
    const QString path = ExeDirFile(fileName);
    if (!QFileInfo::exists(path))
        return false;
    if (deleteIt)
        QFile::remove(path);
    return true;
}

bool IsPrivateSettingsFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (const char *privateName : {SettingsFileNames::DBParams, SettingsFileNames::Defaults})
        if (name.compare(QLatin1String(privateName), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
