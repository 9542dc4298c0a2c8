/*
 * Keeps track of the work folder of a package and clears it in several degrees. The instance
 * methods work from strDefaultPath, which must end with a separator because file names are
 * appended to it directly; the package's file name is held once for the whole process. DelFiles
 * removes listed scripts, CurataDirector one suffix and StergeDirector a whole tree, and of these
 * three StergeDirector alone reports a failed removal, by throwing.
 */
#include "FileUtils.h"

#include "AskFileName.h"
#include "ObjectKinds.h"
#include "ProgramFolder.h"
#include "TextFiles.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <filesystem>
#include <functional>
#include <vector>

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
    // The current folder goes in and the chosen file comes back in the same variable; without a
    // choice, the folder and the shared name stay as they were.
    if (AskOpenFileName(QStringLiteral("Arhiva (*.zip) | *.ZIP"), file, false)) {
        const QFileInfo info(file);
        strDefaultPath = withSeparator(info.path());
        SetFileName(info.fileName());
    }
    return strDefaultPath;
}

void TFileUtils::DelFiles(const QString &path)
{
    // A given path replaces the default path and stays so after the call, even when the folder
    // itself is removed at the end.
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
                // A line "ABC" in the list of kind K removes K/ABC.sql. The list names the
                // scripts, so it is deleted only after this loop.
                QFile::remove(scripts.filePath(name + QStringLiteral(".sql")));
            }
        }
        QFile::remove(list);
        dir.rmdir(kindName); // only when empty
    }
    QFile::remove(dir.filePath(QStringLiteral("___Info___.dat")));
    QDir().rmdir(strDefaultPath);
}

void TFileUtils::Purge_Recyclebin(TVexlSQLConnection *connection)
{
    try {
        connection->ExecuteDirect(QStringLiteral("PURGE RECYCLEBIN"));
    } catch (const VexlException &) {
        // ExecuteDirect has traced the server's error; purging is a courtesy
    }
}

void TFileUtils::StergeDirector(const QString &folder)
{
    namespace fs = std::filesystem;
    const fs::path root(QFile::encodeName(folder).toStdString());
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link still counts as present and
    // is removed. A folder that does not exist is no error.
    if (!fs::exists(fs::symlink_status(root, ec)))
        return;
    auto fail = [](const fs::path &p, const std::error_code &e) {
        throw VexlException(QFile::decodeName(p.c_str()) + QStringLiteral(": ") + QString::fromLocal8Bit(e.message().c_str()));
    };
    // Depth first; a link is removed as a link, never followed.
    std::function<void(const fs::path &)> remove = [&](const fs::path &p) {
        if (fs::is_directory(fs::symlink_status(p, ec))) {
            // Children are collected before any is deleted, so the iteration never runs over a
            // changing folder. A failed open or step ends the loop with ec set, and the folder is
            // reported before its children are touched.
            std::vector<fs::path> children;
            for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
                children.push_back(it->path());
            if (ec)
                fail(p, ec);
            for (const fs::path &c : children)
                remove(c);
        }
        // False with a clear ec means that the entry was already gone, which is accepted; only a
        // real error throws.
        if (!fs::remove(p, ec) && ec)
            fail(p, ec);
    };
    remove(root);
}

void TFileUtils::CurataDirector(const QString &folder)
{
    const QDir dir(folder);
    // Looks only at files directly in the folder and at the text after the last dot, in either
    // case: "load.err" goes, "load.err.txt" stays.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (QFileInfo(name).suffix().toUpper() == QLatin1String("ERR"))
            QFile::remove(dir.filePath(name));
}

void TFileUtils::DelDirLog(const QString &folder)
{
    CurataDirector(folder);
    // Succeeds only when the ".ERR" files were all the folder held; otherwise it stays, without a
    // message.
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
    // Only builds the path; the folder is not created here.
    return withSeparator(QDir::temp().filePath(QStringLiteral("VXCSTEMP")));
}
