#include "ParserAgentLink.h"

#include <QDir>

namespace {
const ParserAgent *g_agent = nullptr;
QString &folder()
{
    static QString f = QDir::temp().filePath(QStringLiteral("OraToPGServer"));
    return f;
}
} // namespace

const ParserAgent *FindParserAgent()
{
    return g_agent;
}

void SetParserAgent(const ParserAgent *agent)
{
    g_agent = agent;
}

QString OraToPgFolder()
{
    return folder();
}

void SetOraToPgFolder(const QString &f)
{
    folder() = f;
}
