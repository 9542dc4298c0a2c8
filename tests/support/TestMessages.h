#pragma once
// Message dialogs answered without being shown, and what they said kept for the test to read.
#include "MessageDialog.h"

#include <QList>
#include <QStringList>
#include <functional>

struct ShownMessage {
    QString text, caption;
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons = 0;
};

// Yes where the message offers it, else OK.
int AnswerYesWhenOffered(const ShownMessage &m);

// A fixture's side that takes the message dialogs: RecordMessages() in SetUp, StopRecordingMessages()
// in TearDown (the destructor stops it too).
class MessageRecorder {
public:
    virtual ~MessageRecorder();

protected:
    void RecordMessages();
    void StopRecordingMessages();
    void clearMessages();
    // The texts of the messages of one type.
    QStringList textsOf(TMsgDlgType type) const;
    // Every message as "caption: text".
    QStringList captioned() const;

    QList<ShownMessage> shown; // every message, in order
    QStringList messages;      // their texts (clearMessages() empties both)
    int answer = mrOk;         // what every message is answered...
    std::function<int(const ShownMessage &)> answerBy; // ...unless this is set
};
