// vx_fake_parser_agent: a stand-in parser agent for the translator's tests, never installed.
// It listens on <folder>/ParserAgent, takes "getInput 0 <id>", reads <id>.SQL or <id>.SQLPG, finds the
// fixture whose .sql text equals the request and answers with its .xml as <id>.XML (written under a
// temporary name and renamed, so a reply that exists is whole), then answers the line.
//   --folder DIR        exchange folder (required)
//   --fixtures DIR      folder of <name>.sql / <name>.xml pairs
//   --reply-after-ms N  answer the line at once, write the reply N ms later
//   --no-reply          read the request and never answer nor write
//   --reply-text FILE   reply with this file's bytes whatever the request
//   --exit-on-request   end the process as soon as a request arrives
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>

namespace {
QString normalised(const QByteArray &bytes)
{
    QString t = QString::fromUtf8(bytes);
    t.replace(QRegularExpression(QStringLiteral("\r\n|\r")), QStringLiteral("\n"));
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Options {
    QDir folder;
    QDir fixtures;
    int replyAfterMs = -1;
    bool noReply = false;
    QString replyText;
    bool exitOnRequest = false;
};

QByteArray replyFor(const Options &o, const QString &id)
{
    if (!o.replyText.isEmpty())
        return readAll(o.replyText);
    QByteArray request = readAll(o.folder.filePath(id + QStringLiteral(".SQL")));
    if (request.isEmpty())
        request = readAll(o.folder.filePath(id + QStringLiteral(".SQLPG")));
    const QString wanted = normalised(request);
    for (const QString &sql : o.fixtures.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (normalised(readAll(o.fixtures.filePath(sql))) == wanted)
            return readAll(o.fixtures.filePath(sql.chopped(4) + QStringLiteral(".xml")));
    }
    return QByteArrayLiteral("ERROR no parse tree\r\n");
}

void writeReply(const Options &o, const QString &id)
{
    const QString final = o.folder.filePath(id + QStringLiteral(".XML"));
    const QString temporary = final + QStringLiteral(".part");
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(replyFor(o, id));
    out.close();
    QFile::remove(final);
    QFile::rename(temporary, final);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("folder"), QString(), QStringLiteral("dir")},
                       {QStringLiteral("fixtures"), QString(), QStringLiteral("dir")},
                       {QStringLiteral("reply-after-ms"), QString(), QStringLiteral("ms")},
                       {QStringLiteral("no-reply"), QString()},
                       {QStringLiteral("reply-text"), QString(), QStringLiteral("file")},
                       {QStringLiteral("exit-on-request"), QString()}});
    parser.process(app);
    Options o;
    o.folder = QDir(parser.value(QStringLiteral("folder")));
    o.fixtures = QDir(parser.value(QStringLiteral("fixtures")));
    if (parser.isSet(QStringLiteral("reply-after-ms")))
        o.replyAfterMs = parser.value(QStringLiteral("reply-after-ms")).toInt();
    o.noReply = parser.isSet(QStringLiteral("no-reply"));
    o.replyText = parser.value(QStringLiteral("reply-text"));
    o.exitOnRequest = parser.isSet(QStringLiteral("exit-on-request"));

    QDir().mkpath(o.folder.path());
    const QString socketPath = o.folder.filePath(QStringLiteral("ParserAgent"));
    QLocalServer::removeServer(socketPath);
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(socketPath)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(socketPath));
        return 2;
    }
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &o] {
                while (socket->canReadLine()) {
                    const QStringList words = QString::fromUtf8(socket->readLine()).trimmed().split(QLatin1Char(' '));
                    if (words.size() != 3 || words[0] != QLatin1String("getInput"))
                        continue;
                    const QString id = words[2];
                    if (o.exitOnRequest)
                        std::exit(0);
                    if (o.noReply)
                        continue;
                    if (o.replyAfterMs >= 0) {
                        socket->write("OK\n");
                        socket->flush();
                        QTimer::singleShot(o.replyAfterMs, [&o, id] { writeReply(o, id); });
                    } else {
                        writeReply(o, id);
                        socket->write("OK\n");
                        socket->flush();
                    }
                }
            });
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
