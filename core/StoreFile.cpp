#include "StoreFile.h"

#include "Trace.h"

#include <QFile>
#include <QFileInfo>

QString SetAsideDamagedFile(const QString &path)
{
    for (int n = 1; n < 1000; ++n) {
        const QString target = path + QStringLiteral(".corrupt") + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(target))
            continue;
        return QFile::rename(path, target) ? target : QString();
    }
    return QString();
}

StoreLoadResult LoadStoreFile(const QString &path, const QStringList &requiredFields, TableFileData &out)
{
    StoreLoadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = StoreLoadStatus::Missing;
        return result;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        result.status = StoreLoadStatus::Unreadable;
        result.error = info.isDir() ? QStringLiteral("este un director") : file.errorString();
        TraceLineForced(QStringLiteral("Fisierul %1 nu poate fi citit (%2); ramane neatins").arg(path, result.error));
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.status = StoreLoadStatus::Unreadable;
        result.error = file.errorString();
        TraceLineForced(QStringLiteral("Fisierul %1 nu poate fi citit (%2); ramane neatins").arg(path, result.error));
        return result;
    }
    file.close();

    TableFileData data;
    QString error;
    bool ok = DecodeTableFile(bytes, data, &error);
    if (ok) {
        for (const QString &name : requiredFields)
            if (data.fieldIndex(name) < 0) {
                ok = false;
                error = QStringLiteral("lipseste campul %1").arg(name);
                break;
            }
    }
    if (ok) {
        out = std::move(data);
        result.status = StoreLoadStatus::Loaded;
        return result;
    }

    result.error = error;
    result.setAsidePath = SetAsideDamagedFile(path);
    if (result.setAsidePath.isEmpty()) {
        // Could not rename it: keep it where it is rather than write over it.
        result.status = StoreLoadStatus::Unreadable;
        TraceLineForced(QStringLiteral("Fisierul %1 este deteriorat (%2) si nu poate fi pus deoparte; ramane neatins")
                            .arg(path, error));
        return result;
    }
    result.status = StoreLoadStatus::SetAside;
    TraceLineForced(QStringLiteral("Fisierul %1 este deteriorat (%2); pus deoparte ca %3").arg(path, error, result.setAsidePath));
    return result;
}
