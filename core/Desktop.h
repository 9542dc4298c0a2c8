#pragma once
// What the base asks of the desktop: a plain message box, the file dialog, the active window and the
// top-level windows, the wait cursor, the screen's size and the browser. The widget helpers fill it
// at start-up (InstallCoreWidgets); a program or test without widgets leaves it empty, and then each
// entry point below answers as a desktop without windows would.
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QObject;
struct FileDialogSetup;

struct TVexlDesktop {
    std::function<void(const QString &text)> PlainMessage;
    // The chosen path, empty for cancel.
    std::function<QString(const FileDialogSetup &setup)> FileDialog;
    std::function<QObject *()> ActiveForm;
    std::function<QList<QObject *>()> TopLevelForms;
    std::function<void()> SetWaitCursor;
    std::function<void()> RestoreCursor;
    std::function<void()> ClearCursors;
    // Invalid without a screen.
    std::function<QSize()> ScreenSize;
    std::function<void(const QString &url)> OpenUrl;
};
void SetDesktop(const TVexlDesktop &desktop);
const TVexlDesktop &Desktop();

// The window that was active (nullptr without one).
QObject *ActiveDesktopForm();
// The top-level windows of the program (none without a desktop).
QList<QObject *> TopLevelForms();
// The primary screen's size; without one a common desktop size (1024 x 768) keeps defaults sensible.
QSize DesktopScreenSize();

// The wait cursor over the whole program, only in an interactive one: True when it was set, and each
// set is taken back by one RestoreCursor. SetDefaultCursor takes back every one.
bool SetWaitCursor();
void RestoreCursor();
void SetDefaultCursor();

// Kept for callers that announce long preparations; nothing shows them in this program.
void ShowBusyText(const QString &text);
void HideBusyText();
// Hides the wait clock; nothing in this program shows one, so it does nothing.
void HideClock();
