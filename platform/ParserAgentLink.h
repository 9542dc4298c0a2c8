#pragma once
// Link to the outside SQL parser process. The original found it as a top-level window titled
// "ParserAgent"; here a host registers how to reach an agent, and without one none is running.
#include <QString>
#include <functional>

struct ParserAgent {
    // Asks the agent to parse the request file it was handed; answers false when it cannot be reached.
    std::function<bool(const QString &requestFile, const QString &replyFile)> Parse;
};

// The agent, or nullptr when none runs.
const ParserAgent *FindParserAgent();
void SetParserAgent(const ParserAgent *agent);
// The exchange folder for request and reply files.
QString OraToPgFolder();
void SetOraToPgFolder(const QString &folder);
