#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void SetProgramFolder(const QString &path)
{
    overrideFolder() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString FindFileNoCase(const QString &folder, const QString &fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString direct = QDir(folder).filePath(name);
    if (QFileInfo::exists(direct) || name.contains(QLatin1Char('/')))
        return direct;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return direct;
}

QString ExeDirFile(const QString &fileName)
{
    return FindFileNoCase(ProgramFolder(), fileName);
}

bool HasFolderPart(const QString &fileName)
{
    return fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'));
}

QString PlainFileNamePart(const QString &part)
{
    QString plain = part;
    for (QChar &c : plain) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    }
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain.fill(QLatin1Char('_'));
    return plain;
}

QString SettingsFilePath(const QString &fileName)
{
    if (HasFolderPart(fileName)) {
        QString path = fileName;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return path;
    }
    return ExeDirFile(fileName);
}

