/*
 * Finds the parser agent through a local socket in the exchange folder and sends it one-line
 * requests. FindParserAgent asks the replacement finder if one is set, otherwise connects to the
 * path built on OraToPgFolder and wraps the connected socket in a link. GetInput then writes a
 * request on that socket and waits for a sign of the answer.
 */
#include "ParserAgentLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// A function-local static is built on first use, so a setter may run before this file's other
// statics exist.
QString &folderOverride()
{
    static QString f;
    return f;
}

ParserAgentFinder &finderOverride()
{
    static ParserAgentFinder f;
    return f;
}
} // namespace

ParserAgentLink::ParserAgentLink(std::unique_ptr<QLocalSocket> socket) : m_socket(std::move(socket)) {}

ParserAgentLink::~ParserAgentLink() = default;

bool ParserAgentLink::GetInput(qint64 id, int timeoutMs)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return false;
    const QByteArray line = QByteArrayLiteral("getInput 0 ") + QByteArray::number(id) + '\n';
    if (m_socket->write(line) != line.size())
        return false;
    // Both waits poll in short slices with the event loop turning: an agent that does not read or
    // does not answer must not freeze the program, and it waits no longer than timeoutMs.
    QElapsedTimer clock;
    // One clock covers both waits: with timeoutMs 1000 and 300 ms spent on sending, about 700 ms
    // remain for the answer.
    clock.start();
    while (m_socket->bytesToWrite() > 0) {
        if (m_socket->state() != QLocalSocket::ConnectedState || clock.elapsed() > timeoutMs)
            return false;
        m_socket->waitForBytesWritten(5);
        QCoreApplication::processEvents();
    }
    while (clock.elapsed() <= timeoutMs) {
        if (m_socket->canReadLine() || m_socket->state() != QLocalSocket::ConnectedState)
            break;
        m_socket->waitForReadyRead(5);
        QCoreApplication::processEvents();
    }
    // An answer, a closed connection and a timeout all end here: true says that the line was sent,
    // not that it was answered.
    return true;
}

void SetParserAgentFinder(ParserAgentFinder finder)
{
    finderOverride() = std::move(finder);
}

std::unique_ptr<ParserAgentLink> FindParserAgent()
{
    // A finder that returns nullptr is taken at its word; the socket is not tried after it.
    if (finderOverride())
        return finderOverride()();
    const QString path = ParserAgentSocketPath();
    // A socket file can outlive its process, so its presence alone proves no listener; the connect
    // below decides.
    if (!QFile::exists(path))
        return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(1000))
        return nullptr;
    return std::make_unique<ParserAgentLink>(std::move(socket));
}

QString OraToPgFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    // The user's own runtime folder: a shared temporary folder would let others plant the
    // predictable request and reply names.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("OraToPGServer"));
}

void SetOraToPgFolder(const QString &folder)
{
    folderOverride() = folder;
}

bool EnsureOraToPgFolder()
{
    const QString path = OraToPgFolder();
    QDir dir(path);
    if (!dir.exists()) {
        if (!QDir().mkpath(path))
            return false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return true;
}

QString ParserAgentSocketPath()
{
    return QDir(OraToPgFolder()).filePath(QStringLiteral("ParserAgent"));
}
