#include "OpenFiles.h"

#include "AskFileName.h"
#include "Desktop.h"
#include "DesktopApps.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "StringRoutines.h"
#include "TextModules.h"
#include "VexlException.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {
TOpenHooks &hooks()
{
    static TOpenHooks h;
    return h;
}

bool startProgram(const QString &program, const QStringList &args)
{
    if (hooks().StartProgram)
        return hooks().StartProgram(program, args);
    return QProcess::startDetached(program, args);
}
} // namespace

void SetOpenHooks(const TOpenHooks &h)
{
    hooks() = h;
}

TOpenHooks OpenHooks()
{
    return hooks();
}

void OpenUrl(const QString &url)
{
    if (hooks().OpenUrl) {
        hooks().OpenUrl(url);
        return;
    }
    // Errors are ignored: a missing browser is not the caller's failure.
    if (Desktop().OpenUrl)
        Desktop().OpenUrl(url);
}

QString GetBrowserPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

QString ProgramForExtension(const QString &ext)
{
    if (hooks().ProgramForExtension)
        return hooks().ProgramForExtension(ext);
    return DefaultDesktopApp(ext);
}

bool IsNativeProgram(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isExecutable())
        return false;
    // By its content: a script with the executable bit is still a text to open, not to run. The
    // types are compared by name: the database makes shell scripts a kind of executable.
    static const QStringList programs = {QStringLiteral("application/x-executable"),
                                         QStringLiteral("application/x-pie-executable"),
                                         QStringLiteral("application/x-sharedlib")};
    return programs.contains(QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent).name());
}

QString ChooseProgram()
{
    QString file = QStringLiteral("/usr/bin/");
    if (!AskOpenFileName(QStringLiteral("Programe|*"), file))
        return {};
    return file;
}

qint64 FindProcessByExeName(const QString &exeName)
{
    qint64 found = -1;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (exe.isEmpty())
            continue;
        if (QFileInfo(exe).fileName().compare(exeName, Qt::CaseInsensitive) == 0 || exe.compare(exeName, Qt::CaseInsensitive) == 0)
            found = pid;
    }
    return found;
}

bool WaitFileReadable(const QString &fileName, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly))
            return true;
        if (timer.elapsed() >= qint64(seconds) * 1000)
            return false;
        QThread::msleep(50);
    }
}

void OpenDocumentWithProgram(QObject *, const QString &fileName, const QByteArray &blob, const QString &params)
{
    const QString ext = QFileInfo(fileName).suffix();
    // The desktop's application first; a program of Defaults.Ini or the chooser only when it knows none.
    const QString desktopApp = ProgramForExtension(ext);
    QString program;
    bool chosen = false;
    if (desktopApp.isEmpty()) {
        program = ReadExeDirIniString(QStringLiteral("OPEN_WIDTH"), ext, QString::fromLatin1(SettingsFileNames::Defaults));
        if (program.isEmpty() || !QFileInfo::exists(program)) {
            program = ChooseProgram();
            chosen = true;
        }
        if (program.isEmpty()) {
            MessageDialog(FormatText(ModuleText(Ml, "mlNuStiuSaDeschidFisiereCuExtensieS"), {ext}), QString(), mtError, btn(mbOK), mbOK);
            return;
        }
        if (!QFileInfo::exists(program)) {
            MessageDialog(FormatText(ModuleText(Ml, "mlNuGasescS"), {program}), QString(), mtError, btn(mbOK), mbOK);
            return;
        }
    }
    QString target = fileName;
    if (!blob.isEmpty()) {
        // A document kept in a database field is written under its own name in "Documente".
        const QDir documents(ProgramFolder() + QStringLiteral("/Documente"));
        QDir().mkpath(documents.path());
        target = documents.filePath(QFileInfo(fileName).fileName());
        QSaveFile out(target);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(blob);
            out.commit();
        }
    }
    if (WaitFileReadable(target, 1)) {
        QString notStarted;
        if (!desktopApp.isEmpty()) {
            // The entry's own command line takes the document; parameters go only to a program from Defaults.Ini or the chooser.
            const TDesktopLaunch launch = LaunchDesktopApp(desktopApp, target);
            if (!launch.Started)
                notStarted = FormatText(ModuleText(Ml, "mlNuPotExecutaComandaS"), {launch.CommandLine}) +
                             (launch.Error.isEmpty() ? QString() : QStringLiteral("#") + launch.Error);
        } else {
            QStringList args = QProcess::splitCommand(params.trimmed());
            args << target;
            if (!startProgram(program, args))
                notStarted = FormatText(ModuleText(Ml, "mlNuPotExecutaComandaS"), {program});
        }
        if (!notStarted.isEmpty())
            MessageDialog(notStarted, QString(), mtError, btn(mbOK), mbOK);
    } else {
        MessageDialog(FormatText(ModuleText(Ml, "mlNuGasescS"), {target}), QString(), mtError, btn(mbOK), mbOK);
    }
    if (chosen)
        WriteIniString(QStringLiteral("OPEN_WIDTH"), ext, program, QString::fromLatin1(SettingsFileNames::Defaults));
}

void OpenFileOrUrl(QObject *form, const QString &caption, const QString &fileName, const QByteArray &blob, const QString &params)
{
    if (fileName.isEmpty())
        return;
    const QString upper = fileName.toUpper();
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QLatin1String("XML") || ext == QLatin1String("HTML") || upper.contains(QLatin1String("HTTP")) ||
        upper.contains(QLatin1String("WWW."))) {
        OpenUrl(fileName);
        return;
    }
    if (ext == QLatin1String("BMP") || ext == QLatin1String("JPG") || ext == QLatin1String("PNG") || ext == QLatin1String("JPEG")) {
        if (hooks().ShowPicture)
            hooks().ShowPicture(fileName, ext, caption, blob);
        else
            OpenUrl(QUrl::fromLocalFile(fileName).toString());
        return;
    }
    // A program is known by what the file is, never by its name: a script, or a name without an
    // extension that is no program, goes to its document program like any other file.
    const QString program = HasFolderPart(fileName) ? fileName : ExeDirFile(fileName);
    if (blob.isEmpty() && IsNativeProgram(program)) {
        const qint64 pid = FindProcessByExeName(QFileInfo(program).fileName());
        // A running copy comes to the front; one whose window cannot be reached (Wayland) is started again.
        if (pid >= 0 && (hooks().BringToFront ? hooks().BringToFront(pid) : ForceForegroundWindow(FindMainWindowOfProcess(pid))))
            return;
        startProgram(program, QProcess::splitCommand(params.trimmed()));
        return;
    }
    OpenDocumentWithProgram(form, fileName, blob, params);
}

TGraphicClass FindGraphicClass(const QByteArray &buffer)
{
    if (buffer.size() < 44)
        return TGraphicClass::None;
    // The desktop's MIME database knows the signatures, the metafiles' included.
    static const QHash<QString, TGraphicClass> kinds = {
        {QStringLiteral("image/tiff"), TGraphicClass::Tiff},
        {QStringLiteral("image/bmp"), TGraphicClass::Bitmap},
        {QStringLiteral("image/jpeg"), TGraphicClass::Jpeg},
        {QStringLiteral("image/png"), TGraphicClass::Png},
        {QStringLiteral("image/emf"), TGraphicClass::Metafile},
        {QStringLiteral("image/wmf"), TGraphicClass::Metafile},
        {QStringLiteral("image/gif"), TGraphicClass::Gif},
        {QStringLiteral("image/vnd.microsoft.icon"), TGraphicClass::Icon},
    };
    return kinds.value(QMimeDatabase().mimeTypeForData(buffer).name(), TGraphicClass::None);
}

quintptr PickMainWindow(const QVector<TTopWindowInfo> &windows, qint64 processId)
{
    for (const TTopWindowInfo &w : windows)
        if (w.ProcessId == processId && (w.Shown || w.Minimized) && !w.Owned && !w.Tool)
            return w.Id;
    return 0;
}
