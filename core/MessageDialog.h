#pragma once
// The central message dialog: every message, confirmation and error reaches the user through it.
// This part cleans the text, mirrors it into the trace, answers unattended runs, remembers answers
// the user asked not to be asked again and decides buttons, title and auto-close; the message form
// registers itself as the presenter that shows the result of those decisions.
#include <QString>
#include <functional>

class QObject;

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
enum TMsgDlgBtn { mbYes = 0, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = unsigned; // bit n = button of ordinal n
constexpr TMsgDlgButtons btn(TMsgDlgBtn b) { return 1u << unsigned(b); }
constexpr bool hasBtn(TMsgDlgButtons set, TMsgDlgBtn b) { return (set & btn(b)) != 0; }
constexpr TMsgDlgButtons mbYesNo = btn(mbYes) | btn(mbNo);
constexpr TMsgDlgButtons mbOKCancel = btn(mbOK) | btn(mbCancel);
constexpr TMsgDlgButtons mbYesNoCancel = btn(mbYes) | btn(mbNo) | btn(mbCancel);

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8 };

struct TUnattendedDialogs {
    int AutoCloseTenths = 100;
    bool AutoAnswer = false;
    bool AutoClose = false;
};
extern TUnattendedDialogs UnattendedDialogs;
extern bool HideTechnicalDetails;
extern bool ShutdownUnderWay;
extern int DialogMargin;
extern QString MessageUserCaption;
// Default title per dialog type, copied from the control texts (and again after their translation).
extern QString MessageTypeCaptions[5];
void RefreshMessageTypeCaptions();

// What the message form is asked to show.
struct TMessagePlan {
    QString DisplayText;   // cleaned, CR line breaks
    QString EntryName;     // memory entry of the don't-show-again box
    QString Title;
    QString UserName;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons = 0;     // the set as asked (after the OK fallback)
    bool ShowYes = false, ShowNo = false, ShowOk = false, ShowCancel = false;
    TMsgDlgBtn DefaultButton = mbOK;
    int EscapeButton = -1;          // the button that Escape presses, -1 none
    int ButtonCount = 0;            // every member of the set counts
    int MinBaza = 0;                // 320 with three buttons
    bool ShowDontShowAgain = true;
    bool DontShowAgainEnabled = true;
    int HelpContext = 0;
    bool UseActiveLabel = false;
    int AutoCloseMs = 0;            // >0: the form closes itself after two ticks of this period
};
struct TMessageOutcome {
    int Result = mrNone;
    bool DontShowAgain = false;
};
using MessagePresenter = std::function<TMessageOutcome(const TMessagePlan &plan)>;
void SetMessagePresenter(MessagePresenter presenter);
// Told after a dialog was shown (or stood only in the trace) which window was active when the call
// began: an error ends the form-filling playback of that form. Not called for unattended or
// remembered answers.
using MessageAfterHook = std::function<void(QObject *activeForm, TMsgDlgType type, int result)>;
void SetMessageAfterHook(MessageAfterHook hook);

// Replaces the whole dialog (tests that script the answers); nullptr restores the dialog.
using MessageDialogHandler = std::function<int(const QString &msg, const QString &caption, TMsgDlgType type,
                                               TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, int helpCtx,
                                               bool useActiveLabel)>;
void SetMessageDialogHandler(MessageDialogHandler handler);

int MessageDialog(const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                  TMsgDlgBtn defaultButton, int helpCtx = 0, bool useActiveLabel = false);
// One call answered by itself after a short time.
int MessageDialogUnattended(const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                            TMsgDlgBtn defaultButton, int helpCtx = 0);
// Error with a single Cancel button.
void ShowErrorMessage(const QString &msg);
// Yes and No; True for Yes.
bool ConfirmYesNo(const QString &msg);

// The steps of the dialog that need no window, for the form and for tests.
QString NormalizeMessageText(const QString &msg);
void SplitUniqueEntry(const QString &text, QString &displayText, QString &entryName);
TMessagePlan PlanMessage(const QString &displayText, const QString &caption, TMsgDlgType type,
                         TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, int helpCtx, bool useActiveLabel);
// The remembered answers.
void ClearDontShowAgainList();
bool RememberedAnswer(const QString &entryName, int &result);
