/*
 * Turns a map of entry names and contents into a zip archive, and reads a folder into the same
 * kind of map, so a test can load a package, change some entries and write the variant.
 */
#include "ZipFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>
#include <zip.h>

bool WriteZip(const QString &path, const QMap<QString, ZipEntrySpec> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // libzip reads the buffer only when the archive is closed; the entries outlive zip_close.
        const QByteArray &bytes = it.value().content;
        zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(z, it.key().toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A successful add hands the source over to the archive, so it is freed here only when the
        // add failed.
        if (index < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        // The Unix file mode goes in the high 16 bits: S_IFLNK | 0777 is 0xA1FF, stored as
        // 0xA1FF0000. The entry's content then serves as the link's target.
        if (it.value().symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    return zip_close(z) == 0;
}

QMap<QString, ZipEntrySpec> ReadPackageFolder(const QString &folder)
{
    QMap<QString, ZipEntrySpec> entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            entries.insert(root.relativeFilePath(file), ZipEntrySpec{f.readAll(), false});
    }
    return entries;
}
