/*
 * Takes the place of the message dialogs with a handler that stores each message and returns the
 * answer set for it. A file-wide pointer remembers which recorder installed its handler last.
 */
#include "TestMessages.h"

namespace {
const MessageRecorder *recording = nullptr;
}

int AnswerYesWhenOffered(const ShownMessage &m)
{
    return hasBtn(m.buttons, mbYes) ? int(mrYes) : int(mrOk);
}

MessageRecorder::~MessageRecorder()
{
    StopRecordingMessages();
}

void MessageRecorder::RecordMessages()
{
    recording = this;
    // The handler holds a pointer to this recorder, so it must be removed before the recorder
    // goes.
    SetMessageDialogHandler([this](const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                                   TMsgDlgBtn, int, bool) {
        const ShownMessage m{msg, caption, type, buttons};
        shown.append(m);
        messages << msg;
        return answerBy ? answerBy(m) : answer;
    });
}

void MessageRecorder::StopRecordingMessages()
{
    // When B starts recording after A, stopping or destroying A leaves B's handler in place.
    if (recording != this)
        return;
    recording = nullptr;
    SetMessageDialogHandler(nullptr);
}

void MessageRecorder::clearMessages()
{
    shown.clear();
    messages.clear();
}

QStringList MessageRecorder::captioned() const
{
    QStringList l;
    for (const ShownMessage &m : shown)
        l << m.caption + QStringLiteral(": ") + m.text;
    return l;
}

QStringList MessageRecorder::textsOf(TMsgDlgType type) const
{
    QStringList texts;
    for (const ShownMessage &m : shown)
        if (m.type == type)
            texts << m.text;
    return texts;
}
