#pragma once
// Reading reference-schema packages (ZIP archives). Every entry is checked before anything is
// written: absolute paths, drive letters, ".." and links are refused, and the unpacked size is bounded
// (in all, per entry against its packed size, and against what each entry declares), so nothing lands
// outside the work folder and no small archive fills the disk.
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

    // Checks every entry (names, links, counts, sizes) without writing anything.
    bool checkEntries();
    // Extracts one entry (its name as stored, '\' or '/' accepted) into Folder, keeping its subfolders,
    // after checking them all. False when it is missing or cannot be written; a missing entry is not an
    // error message.
    bool extractEntry(const QString &entryName, const QString &folder);
    // Extracts every entry into Folder after checking them all.
    bool extractAll(const QString &folder);

    QString lastError() const { return m_error; }
    // The message for the user when the archive's content was refused; empty when the archive was
    // only unreadable (lastError then says why).
    QString refusal() const { return m_refusal; }

    // Upper bound of the unpacked size of a package.
    static constexpr qint64 MaxTotalSize = qint64(8) * 1024 * 1024 * 1024;
    static constexpr qint64 MaxEntries = 200000;
    // An entry that unpacks to more than this many times its packed size is a compression bomb, once it
    // is past the floor below which any ratio is harmless. Real payloads stay far under the ratio.
    static constexpr qint64 MaxInflation = 250;
    static constexpr qint64 InflationFloor = qint64(64) * 1024 * 1024;

private:
    bool extractIndex(qint64 index, const QString &folder);
    bool refuse(const QString &error, const QString &refusal);

    struct zip *m_zip = nullptr;
    QString m_path;
    QString m_error;
    QString m_refusal;
};
