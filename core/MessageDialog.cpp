#include "MessageDialog.h"

#include "Globals.h"
#include "Trace.h"

namespace {
MessageDialogHandler &handler()
{
    static MessageDialogHandler h;
    return h;
}
} // namespace

void SetMessageDialogHandler(MessageDialogHandler h)
{
    handler() = std::move(h);
}

int MessageDialog(const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                  TMsgDlgBtn defaultButton, int helpCtx, bool useActiveLabel)
{
    if (!GuiApplication)
        return mrNone;
    if (handler())
        return handler()(msg, caption, type, buttons, defaultButton, helpCtx, useActiveLabel);
    TraceDialogMessage(caption, msg);
    return mrNone;
}

void ShowErrorMessage(const QString &msg)
{
    MessageDialog(msg, QString(), mtError, btn(mbCancel), mbCancel);
}

bool ConfirmYesNo(const QString &msg)
{
    return MessageDialog(msg, QString(), mtConfirmation, mbYesNo, mbYes) == mrYes;
}
