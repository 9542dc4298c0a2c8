// A package's "___Info___.dat" and the names of its entries: any text reads to a description or a
// number error, and a name either is refused or stays inside the folder it is unpacked into.
#include "FuzzSupport.h"

#include "PackageInfo.h"
#include "TextFiles.h"
#include "ZipPackage.h"

#include <QDir>

namespace {
void checkEntryName(const QString &name)
{
    const QString safe = ZipPackage::SafeEntryPath(name);
    if (safe.isEmpty())
        return;
    const QString detail = name + QLatin1String(" -> ") + safe;
    FUZZ_CHECK(!safe.startsWith(QLatin1Char('/')) && !safe.contains(QLatin1Char('\\')) && !safe.contains(QLatin1Char(':')) &&
                   !safe.contains(QChar(0)),
               detail);
    for (const QString &part : safe.split(QLatin1Char('/')))
        FUZZ_CHECK(part != QLatin1String("..") && part != QLatin1String("."), detail);
    FUZZ_CHECK(ZipPackage::SafeEntryPath(safe) == safe, detail);
    const QString root = QStringLiteral("/work/pachet");
    FUZZ_CHECK(QDir::cleanPath(root + QLatin1Char('/') + safe).startsWith(root + QLatin1Char('/')), detail);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Read as the loader reads the file it unpacked.
    const TPackageInfo info = ParseInfoText(DecodeTextBytes(bytes));
    (void)info;
    // Entry names come from the archive as UTF-8, one per line here.
    for (const QByteArray &line : bytes.split('\n'))
        checkEntryName(QString::fromUtf8(line));
    checkEntryName(QString::fromUtf8(bytes));
    return 0;
}
