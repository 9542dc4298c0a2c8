#pragma once
// Loading of the table files that keep per-user layouts and translations. A file that does not parse
// (or lacks the columns of its kind) is set aside under another name and traced, never deleted; a
// file that cannot be read for another reason (rights, a folder in its place) is left alone.
#include "TableFile.h"

#include <QStringList>

enum class StoreLoadStatus {
    Missing,    // no such file: an empty store
    Loaded,
    SetAside,   // damaged: renamed to setAsidePath, the store starts empty
    Unreadable, // left where it is; the store must not be written over it
};

struct StoreLoadResult {
    StoreLoadStatus status = StoreLoadStatus::Missing;
    QString error;        // why it was set aside or could not be read
    QString setAsidePath; // new name of a damaged file
};

// Reads the store at path into out; requiredFields are the columns the store must have.
StoreLoadResult LoadStoreFile(const QString &path, const QStringList &requiredFields, TableFileData &out);

// Renames a damaged file to path + ".corrupt" (".corrupt2", ... when taken); the new name, or empty.
QString SetAsideDamagedFile(const QString &path);
