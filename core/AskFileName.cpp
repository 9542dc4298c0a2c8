/*
 * Asks for a file to open or save. Both entry points turn the old name and a filter into a
 * FileDialogSetup, and runDialog shows it through the hook if one is set, else through the
 * desktop's dialog. An empty answer means that nothing was chosen.
 */
#include "AskFileName.h"

#include "Desktop.h"
#include "Globals.h"
#include "ProgramFolder.h"

#include <QFileInfo>
#include <QStringList>

namespace {
FileDialogHook &hook()
{
    // Created at first use, so it is ready even for a caller that runs during static
    // initialisation.
    static FileDialogHook h;
    return h;
}

QString runDialog(const FileDialogSetup &s)
{
    if (hook())
        return hook()(s);
    return Desktop().FileDialog ? Desktop().FileDialog(s) : QString();
}
} // namespace

void SetFileDialogHook(FileDialogHook h)
{
    hook() = std::move(h);
}

QString ConvertFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // "Text|*.txt;*.log" becomes "Text (*.txt *.log)"; a last part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    // A filter without a bar passes through whole.
    if (out.isEmpty() && !filter.trimmed().isEmpty())
        out << filter.trimmed();
    return out.join(QStringLiteral(";;"));
}

FileDialogSetup MakeFileDialogSetup(const QString &filter, const QString &fileName, bool save)
{
    FileDialogSetup s;
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:\dir\a.txt" gives folder "C:/dir", name "a.txt" and suffix "txt".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    s.folder = slash >= 0 ? path.left(slash) : QString();
    if (s.folder.isEmpty()) // no folder, or only the root separator
        s.folder = ProgramFolder();
    s.name = slash >= 0 ? path.mid(slash + 1) : path;
    s.defaultSuffix = QFileInfo(s.name).suffix();
    s.qtFilter = ConvertFileFilter(filter);
    s.title = save ? QStringLiteral("Salveaza fisier") : QStringLiteral("Deschide fisier");
    s.save = save;
    return s;
}

bool AskOpenFileName(const QString &filter, QString &fileName, bool)
{
    FileDialogSetup setup = MakeFileDialogSetup(filter, fileName, false);
    for (;;) {
        const QString chosen = runDialog(setup);
        if (chosen.isEmpty())
            return false;
        // Set before the check, so giving up after a missing file returns false with that name
        // left in fileName.
        fileName = chosen;
        if (QFileInfo::exists(chosen))
            return true;
        ShowPlainMessage(QStringLiteral("File not found!\n") + chosen);
        // The dialog reopens at the name just tried.
        setup = MakeFileDialogSetup(filter, chosen, false);
    }
}

bool AskSaveFileName(const QString &filter, QString &fileName)
{
    const QString chosen = runDialog(MakeFileDialogSetup(filter, fileName, true));
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    fileName.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return true;
}
