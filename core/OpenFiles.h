#pragma once
// Opening files, programs and web addresses by their kind; the program picked for a document kind
// is remembered in Defaults.Ini. Programs are started directly, never through a shell; the desktop's
// applications are started by GIO from their desktop entries.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>

class QObject;

// Opens FileName: web pages and addresses in the browser, pictures in the picture window, programs
// run (or brought to the front when already running), anything else with its document program.
// Blob, when not empty, is the document's content from a database field.
void OpenFileOrUrl(QObject *form, const QString &caption, const QString &fileName, const QByteArray &blob = {},
                   const QString &params = {});
void OpenDocumentWithProgram(QObject *form, const QString &fileName, const QByteArray &blob, const QString &params);
// The desktop's default application for documents with this extension (the id of its desktop entry,
// see DesktopApps.h), or empty: the hook when set, else GIO's answer. The document is then started
// by GIO as the entry says; a program from Defaults.Ini or the chooser only when this is empty.
QString ProgramForExtension(const QString &ext);
// A file that this system runs as a program: an executable file whose content is a native program
// (a script is not, whatever its name or its executable bit).
bool IsNativeProgram(const QString &fileName);
// Asks for a program; empty when cancelled.
QString ChooseProgram();
QString GetBrowserPath();
void OpenUrl(const QString &url);
// Id of a running process whose program has that name (the last one found), -1 when none.
qint64 FindProcessByExeName(const QString &exeName);

// The main window of a process: the first top-level window that is shown or minimised, has no
// owner, is no tool window and belongs to the process; 0 when none. Only X11 lets one program see
// another's windows: under a Wayland session (or without a display) the answer is always 0.
quintptr FindMainWindowOfProcess(qint64 processId);
// Restores the window when minimised and asks the window manager to make it the active window;
// true when it is active afterwards. X11 only (through the window manager's activation request);
// Wayland gives no program the right to activate another's window, so there it is always false.
bool ForceForegroundWindow(quintptr window);
// What FindMainWindowOfProcess knows of one top-level window.
struct TTopWindowInfo {
    quintptr Id = 0;
    qint64 ProcessId = -1;
    bool Shown = false;     // mapped and viewable
    bool Minimized = false; // iconic or hidden by the window manager
    bool Owned = false;     // transient for another window
    bool Tool = false;      // a tool, utility or toolbar window
};
// The rule of FindMainWindowOfProcess over the windows in stacking-list order.
quintptr PickMainWindow(const QVector<TTopWindowInfo> &windows, qint64 processId);
bool WaitFileReadable(const QString &fileName, int seconds);
// The page's text; throws VexlException on a connection, time-out, TLS or status failure.
QString HttpsGet(const QString &url);
// What HttpsGet does (HttpsGet.cpp); the installer, whose network library loads at the first page,
// calls this one in its later-loaded module.
QString ReadHttpsPage(const QString &url);

enum class TGraphicClass { None, Tiff, Bitmap, Jpeg, Png, Metafile, Gif, Icon };
// The picture kind of a buffer by its first bytes (the MIME database's signatures; Metafile for both
// EMF and WMF); None below 44 bytes.
TGraphicClass FindGraphicClass(const QByteArray &buffer);

// What runs where the desktop would act: tests and headless runs replace them.
struct TOpenHooks {
    std::function<bool(const QString &url)> OpenUrl;                                   // browser
    std::function<bool(const QString &program, const QStringList &args)> StartProgram; // detached start
    std::function<void(const QString &file, const QString &ext, const QString &caption, const QByteArray &blob)> ShowPicture;
    std::function<QString(const QString &ext)> ProgramForExtension; // the desktop's application id
    std::function<bool(qint64 pid)> BringToFront;
};
void SetOpenHooks(const TOpenHooks &hooks);
// The hooks in force, so one of them can be replaced without losing the others.
TOpenHooks OpenHooks();
