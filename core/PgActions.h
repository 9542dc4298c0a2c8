#pragma once
// Developer tracking lists of the port: who programs or tests which menu action, kept in two shared
// text files guarded by lock files ("<list>$$$" naming the holder).
#include "VexlException.h"

#include <QString>
#include <QStringList>

// Folder of the lists, with its trailing separator.
extern QString PgActionsFolder;

// What the lists need of a menu action.
struct PgTrackedAction {
    QString Name;
    QString Caption;
    int Tag = 0;
};

// A list file could not be read or written, or its lock was taken away before the save.
class EPgActionsError : public VexlException {
public:
    using VexlException::VexlException;
};

// Kind 1 (the lists window) keeps its actions by tag in its own list.
QString PgActionsListFile(int kind);
QString PgActionKey(int kind, const PgTrackedAction &action);
// The caption's text between the first "[" and the following "]".
QString PgActionDisplayName(const QString &caption);
// Index of the first non-empty line holding "[key]", -1 without one.
int FindPgActionLine(const QStringList &lines, const QString &key);

bool LockListFile(const QString &fileName);
// Removes the lock only while it is ours: a lock forced away by someone else stays theirs.
void UnlockListFile(const QString &fileName);

// One step forward / back; file errors raise EPgActionsError after the lock is gone.
void TrackPgAction(int kind, const PgTrackedAction *action, bool qaSide);
void UntrackPgAction(int kind, const PgTrackedAction *action, bool qaSide);
