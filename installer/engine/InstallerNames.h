#pragma once
// Fixed names of what the installer creates, in each server's spelling.
#include "Globals.h"

#include <QString>

inline QString AdminSchemaName() { return PostgresMode ? QStringLiteral("vaduvidur") : QStringLiteral("VADUVIDUR"); }
inline QString SystemRoleName() { return PostgresMode ? QStringLiteral("vexlrole_sys") : QStringLiteral("VEXLROLE_SYS"); }
inline QString AppUserName() { return QStringLiteral("VXLAPPUSER"); }
// The work folder of package extraction, beside the program.
inline QString PackageWorkFolderName() { return QStringLiteral("VX_VERSTRUCT"); }
