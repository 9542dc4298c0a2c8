#pragma once
// Builds package variants for the tests: archives written from a name -> content map, with
// optional link entries, and packages read back from the demo package's text files.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct ZipEntrySpec {
    QByteArray content;
    bool symlink = false;
};
bool WriteZip(const QString &path, const QMap<QString, ZipEntrySpec> &entries);
// Every file of a package folder, by its path inside the package.
QMap<QString, ZipEntrySpec> ReadPackageFolder(const QString &folder);
// Rewrites the unpacked size that an archive declares for one entry (local and central headers),
// leaving its data as it is: archives that lie about their size.
bool SetDeclaredSize(const QString &path, const QString &entry, quint32 size);
