// The parser agent's reply file, as the exchange reads it: any bytes in any encoding. An error reply
// is told by its first line only; an accepted reply is walked, and the walk ends with a translation
// or a clear error.
#include "FuzzTranslatorCommon.h"

#include "TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString tree;
    const bool accepted = TOracleToPostGre::ParseParserReply(bytes, tree);
    const QString first = DecodeTextBytes(bytes).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0);
    if (first.trimmed().startsWith(QLatin1Char('<')) || !first.toUpper().contains(QLatin1String("ERROR")))
        FUZZ_CHECK(accepted && tree == DecodeTextBytes(bytes), first);
    else
        FUZZ_CHECK(!accepted, first);
    if (accepted)
        CheckTranslatorWalk(tree);
    return 0;
}
