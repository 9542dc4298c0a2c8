// The walk of a parse tree in the agent's vocabulary: every statement becomes PostgreSQL text, a
// marker that is listed, or a clear error.
#include "FuzzTranslatorCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CheckTranslatorWalk(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
