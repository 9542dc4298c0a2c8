#pragma once
// The central message dialog: every message, confirmation and error reaches the user through it.
// The dialog form registers its implementation; until then (and without an interactive program)
// a call answers 0 without showing anything.
#include <QString>
#include <functional>

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
enum TMsgDlgBtn { mbYes = 0, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = unsigned; // bit n = button of ordinal n
constexpr TMsgDlgButtons btn(TMsgDlgBtn b) { return 1u << unsigned(b); }
constexpr TMsgDlgButtons mbYesNo = btn(mbYes) | btn(mbNo);
constexpr TMsgDlgButtons mbOKCancel = btn(mbOK) | btn(mbCancel);
constexpr TMsgDlgButtons mbYesNoCancel = btn(mbYes) | btn(mbNo) | btn(mbCancel);

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

using MessageDialogHandler = std::function<int(const QString &msg, const QString &caption, TMsgDlgType type,
                                               TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, int helpCtx,
                                               bool useActiveLabel)>;
void SetMessageDialogHandler(MessageDialogHandler handler);

int MessageDialog(const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                  TMsgDlgBtn defaultButton, int helpCtx = 0, bool useActiveLabel = false);
// Error with a single Cancel button.
void ShowErrorMessage(const QString &msg);
// Yes and No; True for Yes.
bool ConfirmYesNo(const QString &msg);
