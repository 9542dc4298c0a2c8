#include "FileUtils.h"

#include "AskFileName.h"
#include "ObjectKinds.h"
#include "ProgramFolder.h"
#include "TextFiles.h"
#include "VexlException.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace {
QString &currentFileName()
{
    static QString name;
    return name;
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

TFileUtils::TFileUtils() : strDefaultPath(withSeparator(ProgramFolder()))
{
    QDir().mkpath(strDefaultPath);
}

QString TFileUtils::GetFileName()
{
    return currentFileName();
}

void TFileUtils::SetFileName(const QString &name)
{
    currentFileName() = name;
}

QString TFileUtils::GetDlgFilePath()
{
    QString file = strDefaultPath;
    if (AskOpenFileName(QStringLiteral("Arhiva (*.zip) | *.ZIP"), file, false)) {
        const QFileInfo info(file);
        strDefaultPath = withSeparator(info.path());
        SetFileName(info.fileName());
    }
    return strDefaultPath;
}

void TFileUtils::DelFiles(const QString &path)
{
    if (!path.isEmpty())
        strDefaultPath = withSeparator(path);
    const QDir dir(strDefaultPath);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (int kind = 1; kind <= ObjectKindCount; ++kind) {
        const QString kindName = ObjectKindName(kind);
        const QString list = dir.filePath(kindName + QStringLiteral(".txt"));
        if (!QFileInfo::exists(list))
            continue;
        QString text;
        if (ReadTextFile(list, text)) {
            const QDir scripts(dir.filePath(kindName));
            for (const QString &line : text.split(breaks)) {
                const QString name = line.trimmed();
                // Names come from the package: a name that leaves the kind's folder is not ours to delete.
                if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1String("..")))
                    continue;
                QFile::remove(scripts.filePath(name + QStringLiteral(".sql")));
            }
        }
        QFile::remove(list);
        dir.rmdir(kindName); // only when empty
    }
    QFile::remove(dir.filePath(QStringLiteral("___Info___.dat")));
    QDir().rmdir(strDefaultPath);
}

void TFileUtils::StergeDirector(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    if (!dir.removeRecursively())
        throw VexlException(QStringLiteral("Nu pot sterge directorul %1").arg(folder));
}

void TFileUtils::CurataDirector(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (QFileInfo(name).suffix().toUpper() == QLatin1String("ERR"))
            QFile::remove(dir.filePath(name));
}

void TFileUtils::DelDirLog(const QString &folder)
{
    CurataDirector(folder);
    QDir().rmdir(folder);
}

bool TFileUtils::CheckArchive(const QString &name) const
{
    return QFileInfo::exists(strDefaultPath + name);
}

QString TFileUtils::GetSysDir()
{
    return withSeparator(QLibraryInfo::path(QLibraryInfo::LibrariesPath));
}

QString TFileUtils::GetWinTempDir()
{
    return withSeparator(QDir::temp().filePath(QStringLiteral("VXCSTEMP")));
}
