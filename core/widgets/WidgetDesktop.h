#pragma once
// The desktop of a program with widgets: fills what the base asks of it (Desktop.h) with the
// toolkit's message box, file dialog, windows, cursor, screen and browser. Called once at start-up,
// after the application object exists.
void InstallCoreWidgets();

#include <memory>

class QFileDialog;
struct FileDialogSetup;
// The shared file dialog as the desktop shows it: the toolkit's own dialog with Romanian labels (the
// toolkit ships no Romanian translation of it), in the setup's folder, its patterns matched whatever
// the case of the names.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogSetup &setup);
