#pragma once
// The desktop's own applications for documents, as GLib's GIO knows them: the desktop entries, the
// defaults of mimeapps.list and the shared MIME database. GIO stays inside DesktopApps.cpp. The
// installer defines DefaultDesktopApp and LaunchDesktopApp itself and reaches the GIO answers,
// ReadDefaultDesktopApp and StartDesktopApp, in its later-loaded module: GIO and the libraries it
// brings are not loaded before its login.
#include <QString>

// The default application for files with this extension (without the dot): the id of its desktop
// entry, empty when the extension tells no kind the MIME database knows, a kind that is a program
// (scripts included), or no application takes it. GIO leaves out an entry whose program is not installed.
QString DefaultDesktopApp(const QString &ext);
QString ReadDefaultDesktopApp(const QString &ext);

struct TDesktopLaunch {
    bool Started = false;
    QString CommandLine; // the entry's Exec line, for the message when it did not start
    QString Error;       // why it did not start
};
// Starts the application of a desktop entry with one file, as its Exec line says (field codes,
// launchers such as env, flatpak run or sh -c): the file is passed as one argument, no shell added.
TDesktopLaunch LaunchDesktopApp(const QString &appId, const QString &fileName);
TDesktopLaunch StartDesktopApp(const QString &appId, const QString &fileName);
