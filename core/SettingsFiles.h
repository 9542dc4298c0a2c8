#pragma once
// Settings and marker files beside the program.
#include "IniFile.h"

#include <QString>
#include <memory>

// Reads a key; a bare file name lies in the program folder. Default when the file or key is missing
// or cannot be read.
QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue, const QString &fileName);
// Writes a key and saves the file at once. Returns false (and fills *error) when the entry is refused
// (IniFile::writeProblem) or the file could not be written.
bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName,
                    QString *error = nullptr);
// Reads a key of a file that always lies in the program folder; empty when missing.
QString ReadExeDirIniString(const QString &section, const QString &key, const QString &fileName);
// The settings file Name + ".ini" of the program folder, read whole.
std::unique_ptr<IniFile> OpenExeIni(const QString &name);

// Whether a file of that name lies in the program folder (case-blind); deletes it when asked.
bool FileExistsInExeDir(const QString &fileName, bool deleteIt = false);

// The marker files whose presence beside the program switches a behaviour on.
namespace MarkerFiles {
inline const char *const Testare = "Testare.dat";
inline const char *const Generare = "Generare.dat";
inline const char *const Traducere = "Traducere.dat";
inline const char *const AutoShutDown = "AutoShutDown.dat";
inline const char *const AlphaBlend = "AlphaBlend.dat";
inline const char *const PassOK = "PassOK.dat";
inline const char *const FaraRangeCheck = "FaraRangeCheck.dat";
inline const char *const OldCommitUpdate = "OldCommitUpdate.dat";
inline const char *const SkipFastApplyUpdates = "SkipFastApplyUpdates.dat";
inline const char *const TestNetPost = "TestNetPost.dat";
} // namespace MarkerFiles

// Names of the settings files beside the program.
namespace SettingsFileNames {
inline const char *const DBParams = "DBParams.ini";
inline const char *const Defaults = "Defaults.Ini";
inline const char *const Design = "Design.ini";
inline const char *const DesignNew = "DesignNew.ini";
inline const char *const Options = "VXOption.ini";
inline const char *const Lorand = "Lorand.ini";
} // namespace SettingsFileNames

// The settings files that may hold a password (DBParams.ini, Defaults.Ini: the application user's),
// named in any case and in any folder: written readable by their owner only.
bool IsPrivateSettingsFile(const QString &path);
