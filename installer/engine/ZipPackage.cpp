/*
 * Reads a ZIP archive through libzip and unpacks it into a folder. open() holds the archive handle
 * that the other methods work on, until close() or the destructor releases it. Both extract
 * methods first run checkEntries() over the whole archive and only then hand entries to
 * extractIndex(), so a bad entry at the end stops the work before the first file is written.
 * Failures leave a technical text in m_error; a refusal of the content also sets m_refusal, the
 * text for the user.
 */
#include "ZipPackage.h"

#include "StringRoutines.h"
#include "TextModules.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>
#include <zip.h>

namespace {
QString zipErrorText(int code)
{
    // The text belongs to the zip_error_t, so it is copied into a QString before zip_error_fini
    // releases it.
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

QString refusalText(const char *name, const QStringList &args)
{
    return FormatText(ModuleText(Ml6, name), args);
}
} // namespace

ZipPackage::~ZipPackage()
{
    close();
}

bool ZipPackage::IsValidZip(const QString &path)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return false;
    // zip_discard closes the archive without writing anything back.
    zip_discard(z);
    return true;
}

// Backslashes count as separators, so "a\b/./c" becomes "a/b/c". "a/../b" is refused outright
// rather than resolved to "b", and "./" ends up empty, which callers also take as a refusal.
QString ZipPackage::SafeEntryPath(const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return {};
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return {}; // a drive letter
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        // A colon is refused in any part, not just as a drive letter: on Windows it could also
        // name an alternate stream of a file.
        if (part == QLatin1String("..") || part.contains(QLatin1Char(':')) || part.contains(QChar(0)))
            return {};
        parts << part;
    }
    QString safe = parts.join(QLatin1Char('/'));
    // The closing slash is how extractIndex tells a folder entry from a file, so it must survive
    // the join.
    if (name.endsWith(QLatin1Char('/')) && !safe.isEmpty())
        safe += QLatin1Char('/');
    return safe;
}

bool ZipPackage::open(const QString &path)
{
    // An archive still open from an earlier call would otherwise lose its handle.
    close();
    m_path = path;
    int err = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!m_zip) {
        m_error = zipErrorText(err);
        return false;
    }
    return true;
}

void ZipPackage::close()
{
    if (m_zip) {
        zip_discard(m_zip);
        // The null handle makes a second close(), or the destructor after it, do nothing.
        m_zip = nullptr;
    }
}

QStringList ZipPackage::entries() const
{
    QStringList names;
    if (!m_zip)
        return names;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    return names;
}

bool ZipPackage::refuse(const QString &error, const QString &refusal)
{
    m_error = error;
    m_refusal = refusal;
    return false;
}

bool ZipPackage::checkEntries()
{
    // Cleared first, so that an archive that is merely unreadable ends with an empty refusal.
    m_refusal.clear();
    if (!m_zip)
        return false;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    if (n > MaxEntries)
        return refuse(QStringLiteral("arhiva are prea multe intrari (%1)").arg(n),
                      refusalText("mlArhivaNuEsteValidaAreSIntrariMaximS", {QString::number(n), QString::number(MaxEntries)}));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0) {
            m_error = QString::fromLocal8Bit(zip_strerror(m_zip));
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (SafeEntryPath(name).isEmpty())
            return refuse(QStringLiteral("intrare nepermisa in arhiva: %1").arg(name),
                          refusalText("mlArhivaNuEsteValidaIntrareaSIeseDinDirectorulDeLucru", {name}));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the high 16 bits of the attributes hold the file mode:
        // 0xA1FF0000 gives 0xA1FF, a symbolic link. A link could lead later entries out of the
        // folder.
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF))
            return refuse(QStringLiteral("legatura nepermisa in arhiva: %1").arg(name),
                          refusalText("mlArhivaNuEsteValidaIntrareaSEsteOLegatura", {name}));
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        // An unknown packed size counts as 0, so an entry above the floor without one is refused.
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        // An entry of 104857600 bytes (100 MiB) divided by 250 gives 419430: packed in 400000
        // bytes it is refused, in 500000 it passes.
        if (size > InflationFloor && size / MaxInflation > packed)
            return refuse(QStringLiteral("bomba de compresie in arhiva: %1 (%2 din %3 octeti)").arg(name).arg(size).arg(packed),
                          refusalText("mlArhivaNuEsteValidaIntrareaSSeDezarhiveazaLaSOctetiDinSOcteti",
                                      {name, QString::number(size), QString::number(packed)}));
        total += size;
        if (total > MaxTotalSize)
            return refuse(QStringLiteral("arhiva este prea mare"),
                          refusalText("mlArhivaNuEsteValidaDezarhivataArOcupaPesteSOcteti", {QString::number(MaxTotalSize)}));
    }
    return true;
}

// Expects an open archive that checkEntries() has accepted; both callers see to that.
bool ZipPackage::extractIndex(qint64 index, const QString &folder)
{
    zip_stat_t st;
    if (zip_stat_index(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS, &st) != 0) {
        m_error = QString::fromLocal8Bit(zip_strerror(m_zip));
        return false;
    }
    const QString relative = SafeEntryPath(QString::fromUtf8(st.name));
    if (relative.isEmpty()) {
        m_error = QStringLiteral("intrare nepermisa in arhiva: %1").arg(QString::fromUtf8(st.name));
        return false;
    }
    const QString target = QDir(folder).filePath(relative);
    // A folder entry has no data: creating the directory is all there is to do.
    if (relative.endsWith(QLatin1Char('/')))
        return QDir().mkpath(target);
    if (!QDir().mkpath(QFileInfo(target).path())) {
        m_error = QStringLiteral("nu pot crea directorul %1").arg(QFileInfo(target).path());
        return false;
    }
    zip_file_t *zf = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!zf) {
        m_error = QString::fromLocal8Bit(zip_strerror(m_zip));
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed
    // extraction leaves no half-written target and keeps a file that was there before.
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    char buffer[1 << 16];
    qint64 written = 0;
    // An entry never writes more than it declared: the checks of the declared sizes then hold.
    const qint64 declared = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : MaxTotalSize;
    while (ok) {
        const zip_int64_t got = zip_fread(zf, buffer, sizeof buffer);
        if (got < 0) {
            m_error = QString::fromLocal8Bit(zip_file_strerror(zf));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        written += got;
        // Tested before the write, so the block that goes past the declared size never reaches the
        // output.
        if (written > declared) {
            refuse(QStringLiteral("intrarea %1 depaseste dimensiunea declarata").arg(relative),
                   refusalText("mlArhivaNuEsteValidaIntrareaSEsteMaiMareDecatDeclara", {relative}));
            ok = false;
        } else if (out.write(buffer, got) != got) {
            m_error = out.errorString();
            ok = false;
        }
    }
    // Closed before the result is looked at, so the entry is released on failure as well.
    zip_fclose(zf);
    if (!ok) {
        out.cancelWriting();
        if (m_error.isEmpty())
            m_error = out.errorString();
        return false;
    }
    if (!out.commit()) {
        m_error = out.errorString();
        return false;
    }
    return true;
}

bool ZipPackage::extractEntry(const QString &entryName, const QString &folder)
{
    if (!m_zip || !checkEntries())
        return false;
    // Both names are brought to '/' before the comparison, which is case-sensitive and needs the
    // whole path.
    QString wanted = entryName;
    wanted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        QString name = QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name == wanted)
            return extractIndex(i, folder);
    }
    // m_refusal is empty here, since checkEntries() has just passed: a missing entry sets
    // lastError() alone.
    m_error = QStringLiteral("nu gasesc %1 in arhiva").arg(entryName);
    return false;
}

bool ZipPackage::extractAll(const QString &folder)
{
    if (!m_zip || !checkEntries())
        return false;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    // Stops at the first failure; the files already extracted stay in the folder.
    for (zip_int64_t i = 0; i < n; ++i)
        if (!extractIndex(i, folder))
            return false;
    return true;
}
