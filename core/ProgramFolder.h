#pragma once
// The program folder: every "beside the program" file goes through here. Names are looked up
// without regard to case, so "DESIGN.INI" and "Design.ini" are one file.
#include <QString>

// Folder of the running executable (no trailing separator), unless tests pointed it elsewhere.
QString ProgramFolder();
// Points the program folder at another folder (tests); an empty path returns to the executable's.
void SetProgramFolder(const QString &path);

// Full path of FileName inside Folder; an existing entry whose name differs only by case wins.
QString FindFileNoCase(const QString &folder, const QString &fileName);
// FindFileNoCase in the program folder.
QString ExeDirFile(const QString &fileName);

// True when the name carries a folder of its own ('/' or '\').
bool HasFolderPart(const QString &fileName);
// One part of a file name built from data (firm, module, view or user names): folder separators
// and a bare "." or ".." become "_", so the name can never leave the folder it is put in.
QString PlainFileNamePart(const QString &part);

// The settings-file rule: a name with a folder is used as given, a bare name lies in the program folder.
QString SettingsFilePath(const QString &fileName);

