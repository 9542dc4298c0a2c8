#pragma once
// The installer's main routine: settings, texts, formats, options, the main window and the login.
// Returns the process exit code.
#include <QString>

int InstallerMainBlock();
// The exit code after the server refused the login (the program ends once the refusal is told).
constexpr int ExitLoginRefused = 2;
// The framework's start-up that runs before the main routine (text modules, pictures, windows of the
// trace, progress and messages).
void InstallerStartUp();
void InstallerShutDown();
// Hints: shown after a pause of 250 ms, on the framework's light yellow.
void ApplyHintSettings();
// The per-user configuration folder (with its trailing separator): the application's folder under the
// user's configuration folder, created when missing. Sets ConfigFolder to it when that is still empty
// and returns ConfigFolder.
QString SetUpConfigFolder();
