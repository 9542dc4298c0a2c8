#pragma once
// Reading reference-schema packages (ZIP archives). Every entry is checked before anything is
// written: absolute paths, drive letters, ".." and links are refused, and the unpacked size is bounded,
// so nothing lands outside the work folder.
#include <QString>
#include <QStringList>

struct zip;

class ZipPackage {
public:
    ZipPackage() = default;
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Whether the file is a ZIP archive that can be read.
    static bool IsValidZip(const QString &path);
    // The entry name made safe for a relative path ('/' separators), or empty when it leaves its folder.
    static QString SafeEntryPath(const QString &entryName);

    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_zip != nullptr; }
    QStringList entries() const;

    // Extracts one entry (its name as stored, '\' or '/' accepted) into Folder, keeping its subfolders.
    // False when it is missing or cannot be written; a missing entry is not an error message.
    bool extractEntry(const QString &entryName, const QString &folder);
    // Extracts every entry into Folder after checking them all.
    bool extractAll(const QString &folder);

    QString lastError() const { return m_error; }

    // Upper bound of the unpacked size of a package.
    static constexpr qint64 MaxTotalSize = qint64(8) * 1024 * 1024 * 1024;
    static constexpr qint64 MaxEntries = 200000;

private:
    bool checkEntries();
    bool extractIndex(qint64 index, const QString &folder);

    struct zip *m_zip = nullptr;
    QString m_path;
    QString m_error;
};
