#include "OracleToPostGre.h"

#include "Globals.h"
#include "ParserAgentLink.h"
#include "VexlException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

bool TOracleToPostGre::OracleToXmlByClipBoard(const QStringList &oraSql, bool isPGSyntax)
{
    const ParserAgent *agent = FindParserAgent();
    if (!agent || !agent->Parse) {
        ShowPlainMessage(QStringLiteral("Server TO_XML inactiv"));
        return false;
    }
    const QDir dir(OraToPgFolder());
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return false;
    // Request and reply are named after this process, as the agent expects one requester per name.
    const QString base = QString::number(QCoreApplication::applicationPid());
    const QString request = dir.filePath(base + QStringLiteral(".SQL") + (isPGSyntax ? QStringLiteral("PG") : QString()));
    const QString reply = dir.filePath(base + QStringLiteral(".XML"));
    QFile::remove(reply);
    {
        QSaveFile out(request);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(oraSql.join(QStringLiteral("\r\n")).toUtf8());
        if (!out.commit())
            return false;
    }
    if (!agent->Parse(request, reply))
        return false;
    QFile in(reply);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    const QByteArray firstLine = data.left(data.indexOf('\n'));
    if (firstLine.contains("ERROR"))
        return false;
    return bool(m_tree.setContent(data));
}

bool TOracleToPostGre::XmlToPostgres()
{
    // The parse-tree walk belongs to the translator proper; until it is there a translation fails
    // loudly rather than handing back an empty statement.
    FPGOutput.clear();
    throw VexlException(QStringLiteral("Traducerea Oracle -> PostgreSQL nu este disponibila"));
}

void RegisterOracleToPostGre()
{
    SetOraToPgTranslatorFactory([] { return std::make_unique<TOracleToPostGre>(); });
}
