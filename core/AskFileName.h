#pragma once
// The shared open and save file dialogs. Filters are written "Description|pattern[|Description|pattern...]".
#include <QString>
#include <functional>

// Asks for an existing file; re-asks with "File not found!" while the chosen file does not exist.
// False when cancelled.
bool AskOpenFileName(const QString &filter, QString &fileName, bool flag = false);
// Asks for a file name to save under (with an overwrite prompt). False when cancelled.
bool AskSaveFileName(const QString &filter, QString &fileName);

// The dialog's starting folder, proposed name and default extension, as both dialogs derive them.
struct FileDialogSetup {
    QString folder;
    QString name;
    QString defaultSuffix;
    QString qtFilter;
    QString title;
    bool save = false;
};
FileDialogSetup MakeFileDialogSetup(const QString &filter, const QString &fileName, bool save);
// "Desc|*.a|Other|*.b" in the toolkit's form "Desc (*.a);;Other (*.b)".
QString ConvertFileFilter(const QString &filter);

// Runs instead of the dialog (tests, unattended runs): returns the chosen path, or empty for cancel.
using FileDialogHook = std::function<QString(const FileDialogSetup &setup)>;
void SetFileDialogHook(FileDialogHook hook);
