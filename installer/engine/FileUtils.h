#pragma once
// Finding and cleaning the loader's work folder.
#include <QString>

class TVexlSQLConnection;

class TFileUtils {
public:
    // The program folder with a trailing separator; created when missing.
    TFileUtils();

    QString strDefaultPath;

    QString GetErrLogPathFile() const { return strDefaultPath + QStringLiteral("ErrorSql.txt"); }
    QString GetDefaultPath(const QString &path) const { return path.isEmpty() ? strDefaultPath : path; }
    void SetDefaultPath(const QString &path) { strDefaultPath = path; }
    // Shows the package dialog; on a choice the default path becomes its folder and the current
    // file name its name. Returns the default path.
    QString GetDlgFilePath();
    // The file name shared by every instance (the package last chosen).
    static QString GetFileName();
    static void SetFileName(const QString &name);

    // Removes a package's text-mode files: every kind's listed scripts and list, empty kind folders,
    // "___Info___.dat" and the folder itself when it is left empty. Other files stay.
    void DelFiles(const QString &path);
    // Runs "PURGE RECYCLEBIN" (Oracle); a failure is only traced.
    static void Purge_Recyclebin(TVexlSQLConnection *connection);
    // Deletes the folder with everything in it; a file or folder that cannot be removed throws the
    // system's own error for it.
    static void StergeDirector(const QString &folder);
    // Deletes the folder's ".ERR" files.
    static void CurataDirector(const QString &folder);
    static void DelDirLog(const QString &folder);
    bool CheckArchive(const QString &name) const;
    // Stand-ins for the old system and temporary folders.
    static QString GetSysDir();
    static QString GetWinTempDir();
};
