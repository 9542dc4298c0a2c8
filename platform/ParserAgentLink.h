#pragma once
// Link to the outside SQL parser process. The agent listens on a local socket named "ParserAgent"
// inside the exchange folder; a request is the line "getInput 0 <id>", where <id> names the request
// and reply files of the asking process. No socket, or a refused connection, means no agent runs.
#include <QString>
#include <functional>
#include <memory>

class QLocalSocket;

class ParserAgentLink {
public:
    explicit ParserAgentLink(std::unique_ptr<QLocalSocket> socket);
    ~ParserAgentLink();
    ParserAgentLink(const ParserAgentLink &) = delete;
    ParserAgentLink &operator=(const ParserAgentLink &) = delete;

    // Sends "getInput 0 <id>" and returns on the agent's one-line answer, on its close, or after
    // timeoutMs, pumping events meanwhile. False when the line could not be sent.
    bool GetInput(qint64 id, int timeoutMs);

private:
    std::unique_ptr<QLocalSocket> m_socket;
};

// A connection to the running agent, or nullptr when none listens.
std::unique_ptr<ParserAgentLink> FindParserAgent();
// Replaces how FindParserAgent finds the agent (tests: a link whose request cannot be sent); empty = the socket.
using ParserAgentFinder = std::function<std::unique_ptr<ParserAgentLink>()>;
void SetParserAgentFinder(ParserAgentFinder finder);

// The exchange folder: "OraToPGServer" in the user's runtime folder unless set otherwise.
QString OraToPgFolder();
// Points the exchange at another folder (tests, a host with its own agent); empty = the default.
void SetOraToPgFolder(const QString &folder);
// Creates the exchange folder when missing, readable by its owner only; false when it cannot.
bool EnsureOraToPgFolder();
// Path of the agent's socket inside the exchange folder.
QString ParserAgentSocketPath();
