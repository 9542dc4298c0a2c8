#include "PgActions.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "TextModules.h"

#include <QFile>
#include <QSaveFile>

QString PgActionsFolder = QStringLiteral("Z:\\PostGre\\");

namespace {

const QString kLockSuffix = QStringLiteral("$$$");

TextModule *texts()
{
    if (!MLCtrl32)
        CreateTextModules();
    return MLCtrl32;
}
QString txt(const char *name, const QStringList &args = {})
{
    return texts()->format(QString::fromLatin1(name), args);
}

// First line of the lock file; a lock being written still shows as held (by nobody we know).
bool readLockHolder(const QString &lockName, QString &holder)
{
    QFile f(lockName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString all = QString::fromUtf8(f.readAll());
    holder = all.section(QLatin1Char('\n'), 0, 0);
    if (holder.endsWith(QLatin1Char('\r')))
        holder.chop(1);
    return true;
}

bool lockIsOurs(const QString &fileName)
{
    QString holder;
    return readLockHolder(fileName + kLockSuffix, holder) && holder == CurrentUserName;
}

QStringList loadList(const QString &fileName)
{
    QFile f(fileName);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw EPgActionsError(txt("mlPgNuPotCiti", {fileName}));
    QString all = QString::fromUtf8(f.readAll());
    all.remove(QLatin1Char('\r'));
    QStringList lines = all.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void saveList(const QString &fileName, const QStringList &lines)
{
    // A lock forced away meanwhile means someone else may be writing: their change wins.
    QString holder;
    if (!readLockHolder(fileName + kLockSuffix, holder) || holder != CurrentUserName)
        throw EPgActionsError(txt("mlPgBlocareaPierduta", {fileName, holder}));
    QSaveFile f(fileName);
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += l.toUtf8() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EPgActionsError(txt("mlPgNuPotScrie", {fileName}));
}

// One run over a locked list: the dialogs of a step and the line they change.
struct ListStep {
    QString file;
    QStringList lines;
    int index = -1;
    QString key;
    QString display;
    bool changed = false;

    QString line() const { return index >= 0 ? lines.at(index) : QString(); }

    int ask(const char *name, const QStringList &args) const
    {
        return MessageDialog(txt(name, args), line(), mtWarning, mbYesNoCancel, mbCancel);
    }
    void notice(const char *name, const QString &caption) const
    {
        MessageDialog(txt(name, {display}), caption, mtInformation, btn(mbOK), mbOK);
    }
    bool confirmListLine(const QString &newLine)
    {
        if (MessageDialog(txt("mlPgOptiuneaVaDeveni", {newLine}), QString(), mtInformation, mbYesNo, mbYes) != mrYes)
            return false;
        if (index >= 0)
            lines[index] = newLine;
        else {
            lines.append(newLine);
            index = int(lines.size()) - 1;
        }
        changed = true;
        return true;
    }
    QString programmer() const
    {
        const QString l = line();
        int at = l.indexOf(QStringLiteral(".["));
        if (at < 0)
            at = qMax(0, int(l.indexOf(QLatin1Char('['))));
        return l.left(at).trimmed();
    }
    QString tester() const
    {
        const QString l = line();
        return l.mid(l.indexOf(QStringLiteral("...")) + 3, 255).trimmed();
    }
    bool programmerHolds() const { return line().indexOf(QLatin1Char('[')) > 0; }
    bool finalized() const { return line().indexOf(QStringLiteral("...Done"), 1) >= 1; }
    QString ready() const { return QLatin1Char('[') + key + QLatin1Char(']'); }
    QString taken() const { return CurrentUserName + QLatin1Char('.') + ready(); }
};

// Runs a step with the list locked; the lock goes even when the step raises.
template <typename Step>
void withLockedList(int kind, const PgTrackedAction &action, Step step)
{
    ListStep s;
    s.file = PgActionsListFile(kind);
    // The list is locked even before it exists, so two first writers do not both create it.
    if (!LockListFile(s.file))
        return;
    try {
        s.lines = loadList(s.file);
        s.key = PgActionKey(kind, action);
        s.display = PgActionDisplayName(action.Caption);
        s.index = FindPgActionLine(s.lines, s.key);
        step(s);
        if (s.changed)
            saveList(s.file, s.lines);
    } catch (...) {
        UnlockListFile(s.file);
        throw;
    }
    UnlockListFile(s.file);
}

} // namespace

QString PgActionsListFile(int kind)
{
    return PgActionsFolder + (kind == 1 ? QStringLiteral("PGActionsLST.txt") : QStringLiteral("PGActions.txt"));
}

QString PgActionKey(int kind, const PgTrackedAction &action)
{
    return kind == 1 ? QString::number(action.Tag) : action.Name;
}

QString PgActionDisplayName(const QString &caption)
{
    const int open = int(caption.indexOf(QLatin1Char('[')));
    const int from = open < 0 ? 0 : open + 1;
    const int close = int(caption.indexOf(QLatin1Char(']'), from));
    return close < 0 ? caption.mid(from) : caption.mid(from, close - from);
}

int FindPgActionLine(const QStringList &lines, const QString &key)
{
    const QString needle = QLatin1Char('[') + key + QLatin1Char(']');
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).isEmpty() && lines.at(i).contains(needle))
            return i;
    return -1;
}

bool LockListFile(const QString &fileName)
{
    const QString lockName = fileName + kLockSuffix;
    for (;;) {
        QString holder;
        if (readLockHolder(lockName, holder)) {
            if (holder == CurrentUserName)
                return true;
            const int answer = MessageDialog(txt("mlPgFigureazaBlocatDe", {fileName, holder}),
                                             QStringLiteral("Lock ") + fileName, mtWarning, mbYesNoCancel, mbCancel);
            if (answer == mrYes)
                QFile::remove(lockName);
            else if (answer != mrNo)
                return false;
            continue;
        }
        // Created only when absent: of two users racing here, one gets the lock.
        QFile f(lockName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        const QByteArray bytes = CurrentUserName.toUtf8() + "\r\n";
        const bool written = f.write(bytes) == bytes.size();
        f.close();
        if (!written) {
            f.remove();
            return false;
        }
        return true;
    }
}

void UnlockListFile(const QString &fileName)
{
    if (lockIsOurs(fileName))
        QFile::remove(fileName + kLockSuffix);
}

void TrackPgAction(int kind, const PgTrackedAction *action, bool qaSide)
{
    if (!action)
        return;
    withLockedList(kind, *action, [qaSide](ListStep &s) {
        if (s.index < 0) {
            if (qaSide)
                s.notice("mlPgNuEVerificataDeProgramatori", QString());
            else
                s.confirmListLine(s.taken());
            return;
        }
        if (!qaSide) {
            if (s.line().contains(QStringLiteral(".["))) {
                const QString who = s.programmer();
                if (who != CurrentUserName) {
                    if (s.ask("mlPgLuataDePreiei", {s.display, who}) == mrYes)
                        s.confirmListLine(s.taken());
                } else
                    s.confirmListLine(s.ready());
            } else if (s.ask("mlPgGataPtTestare", {s.display}) == mrYes)
                s.confirmListLine(s.taken());
            return;
        }
        if (s.programmerHolds())
            s.notice("mlPgNuEVerificataDeProgramatori", s.line());
        else if (s.finalized())
            s.notice("mlPgFinalizataDeQA", QString());
        else if (s.line().contains(QStringLiteral("..."))) {
            const QString who = s.tester();
            if (who != CurrentUserName && s.ask("mlPgLuataDeMarkezFinalizata", {s.display, who}) != mrYes)
                return;
            s.confirmListLine(s.ready() + QStringLiteral("...Done"));
        } else
            s.confirmListLine(s.ready() + QStringLiteral("...") + CurrentUserName);
    });
}

void UntrackPgAction(int kind, const PgTrackedAction *action, bool qaSide)
{
    if (!action || !QFile::exists(PgActionsListFile(kind)))
        return;
    withLockedList(kind, *action, [qaSide](ListStep &s) {
        if (s.index < 0)
            return;
        if (qaSide) {
            if (s.programmerHolds())
                s.notice("mlPgNuEVerificataDeProgramatori", s.line());
            else if (s.finalized())
                s.confirmListLine(s.ready() + QStringLiteral("...") + CurrentUserName);
            else if (s.line().contains(QStringLiteral("..."))) {
                const QString who = s.tester();
                if (who != CurrentUserName && s.ask("mlPgLuataDeMarkezLiberaQA", {s.display, who}) != mrYes)
                    return;
                s.confirmListLine(s.ready());
            }
            // Ready for testing and taken by no tester: nothing to release.
            return;
        }
        if (s.line().startsWith(QLatin1Char('['))) {
            s.confirmListLine(s.taken());
            return;
        }
        const QString who = s.programmer();
        if (who != CurrentUserName && s.ask("mlPgLuataDeMarkezLiberaProg", {s.display, who}) != mrYes)
            return;
        if (MessageDialog(txt("mlPgOptiuneaVaDeveniNimic"), QString(), mtInformation, mbYesNo, mbYes) == mrYes) {
            s.lines.removeAt(s.index);
            s.index = -1;
            s.changed = true;
        }
    });
}
