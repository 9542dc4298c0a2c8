#pragma once
// Runs an install request as "Start" does and gives the text of the failure that left it.
#include "InstallRequest.h"
#include "VexlException.h"

#include <QString>

// Empty when the request ran through; "?" for a failure that says nothing.
inline QString RunFailing(TInstallRequest &request)
{
    try {
        request.Run();
    } catch (const VexlException &e) {
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
    return {};
}
