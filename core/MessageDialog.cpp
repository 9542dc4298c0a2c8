#include "MessageDialog.h"

#include "Desktop.h"
#include "Globals.h"
#include "TextModules.h"
#include "Trace.h"

#include <QMap>
#include <QPointer>

TUnattendedDialogs UnattendedDialogs;
bool HideTechnicalDetails = false;
bool ShutdownUnderWay = false;
int DialogMargin = 20;
QString MessageUserCaption;
QString MessageTypeCaptions[5] = {QStringLiteral("Atentie !"), QStringLiteral("Eroare !"), QStringLiteral("Informatie :"),
                                  QStringLiteral("Confirma :"), QString()};

namespace {
MessageDialogHandler &handler()
{
    static MessageDialogHandler h;
    return h;
}
MessagePresenter &presenter()
{
    static MessagePresenter p;
    return p;
}
MessageAfterHook &afterHook()
{
    static MessageAfterHook h;
    return h;
}
QMap<QString, int> &dontShowAgain()
{
    static QMap<QString, int> list;
    return list;
}
} // namespace

void RefreshMessageTypeCaptions()
{
    if (!MLCtrl32)
        return;
    MessageTypeCaptions[mtWarning] = MLCtrl32->text(QStringLiteral("mlAtentie1"));
    MessageTypeCaptions[mtError] = MLCtrl32->text(QStringLiteral("mlEroare1"));
    MessageTypeCaptions[mtInformation] = MLCtrl32->text(QStringLiteral("mlInformatie1"));
    MessageTypeCaptions[mtConfirmation] = MLCtrl32->text(QStringLiteral("mlConfirma1"));
    MessageTypeCaptions[mtCustom].clear();
}

void SetMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
}

void SetMessageAfterHook(MessageAfterHook h)
{
    afterHook() = std::move(h);
}

void SetMessageDialogHandler(MessageDialogHandler h)
{
    handler() = std::move(h);
}

void ClearDontShowAgainList()
{
    dontShowAgain().clear();
}

bool RememberedAnswer(const QString &entryName, int &result)
{
    const auto it = dontShowAgain().constFind(entryName);
    if (it == dontShowAgain().constEnd())
        return false;
    result = it.value();
    return true;
}

QString NormalizeMessageText(const QString &msg)
{
    QString t = msg.trimmed();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("#"));
    t.replace(QStringLiteral("##"), QStringLiteral("#"));
    t.remove(QLatin1Char('`'));
    if (!t.contains(QLatin1Char('\r')))
        t.replace(QLatin1Char('#'), QLatin1Char('\r'));
    while (t.startsWith(QLatin1Char('\r')))
        t.remove(0, 1);
    // A break as the very last character shows as an empty line: drop it.
    while (!t.isEmpty() && t.indexOf(QLatin1Char('\r')) == t.size() - 1)
        t.chop(1);
    return t;
}

void SplitUniqueEntry(const QString &text, QString &displayText, QString &entryName)
{
    const int open = text.indexOf(QStringLiteral("<UNIC"));
    const int close = text.indexOf(QStringLiteral("UNIC>"));
    if (open >= 0 && close >= 0 && close >= open + 5) {
        entryName = text.mid(open + 5, close - open - 5);
        displayText = text.left(open) + text.mid(close + 5).left(255);
        return;
    }
    entryName = text;
    displayText = text;
}

TMessagePlan PlanMessage(const QString &displayText, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                         TMsgDlgBtn defaultButton, int helpCtx, bool useActiveLabel)
{
    TMessagePlan p;
    p.DisplayText = displayText;
    p.Type = type;
    p.UserName = MessageUserCaption;
    p.UseActiveLabel = useActiveLabel;
    // A modal dialog must always be answerable: a set without Yes, No, OK or Cancel gets OK.
    if (!(buttons & (btn(mbYes) | btn(mbNo) | btn(mbOK) | btn(mbCancel)))) {
        buttons |= btn(mbOK);
        // The added OK is the one button on the form, so it is the default too.
        if (!hasBtn(buttons, defaultButton) || defaultButton > mbCancel)
            defaultButton = mbOK;
    }
    p.Buttons = buttons;
    for (int b = mbYes; b <= mbClose; ++b)
        if (buttons & (1u << b))
            ++p.ButtonCount;
    p.ShowYes = hasBtn(buttons, mbYes);
    p.ShowNo = hasBtn(buttons, mbNo);
    p.ShowOk = hasBtn(buttons, mbOK);
    p.ShowCancel = hasBtn(buttons, mbCancel);
    p.DefaultButton = defaultButton;
    if (p.ButtonCount == 3)
        p.MinBaza = 320;
    if (p.ShowNo)
        p.EscapeButton = p.ShowCancel ? mbCancel : mbNo;
    else if (p.ShowOk && !p.ShowCancel)
        p.EscapeButton = mbOK;
    else if (p.ShowCancel)
        p.EscapeButton = mbCancel;
    QString title = caption;
    title.remove(QLatin1Char('`'));
    p.Title = caption.isEmpty() ? MessageTypeCaptions[qBound(0, int(type), 4)] : title;
    p.ShowDontShowAgain = helpCtx >= 0;
    p.DontShowAgainEnabled = !ScriptRecording;
    const int ctx = qAbs(helpCtx);
    p.HelpContext = ctx == 1 ? 0 : ctx;
    return p;
}

int MessageDialog(const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                  TMsgDlgBtn defaultButton, int helpCtx, bool useActiveLabel)
{
    if (!GuiApplication)
        return mrNone;
    // No password ever reaches a message or its trace mirror.
    QString text = MaskKnownSecrets(msg);
    const QString shownCaption = MaskKnownSecrets(caption);
    if (handler())
        return handler()(text, shownCaption, type, buttons, defaultButton, helpCtx, useActiveLabel);

    if (HideTechnicalDetails) {
        if (PostgresMode) {
            if (text.contains(QStringLiteral("[PG][libpq] ERROR:")))
                text = QStringLiteral("PG Error");
        } else {
            const int p = text.indexOf(QStringLiteral("Oracle Error:"));
            if (p >= 0)
                text = text.left(p + 12);
            const int ora = text.indexOf(QStringLiteral("ORA-"));
            if (ora >= 0)
                text = text.left(ora);
        }
    }
    if (text.trimmed().isEmpty() || ShutdownUnderWay)
        return mrNone;

    // The form that was active before the dialog (step 18 looks at it afterwards).
    const QPointer<QObject> activeForm = ActiveDesktopForm();
    const auto after = [&activeForm, type](int result) {
        if (afterHook())
            afterHook()(activeForm.data(), type, result);
        return result;
    };

    QString displayText, entryName;
    SplitUniqueEntry(NormalizeMessageText(text), displayText, entryName);
    TraceDialogMessage(shownCaption, displayText);

    if (UnattendedDialogs.AutoAnswer && !ScriptRecording) {
        if (hasBtn(buttons, mbOK))
            return mrOk;
        if (hasBtn(buttons, mbYes))
            return mrYes;
        if (hasBtn(buttons, mbRetry))
            return mrRetry;
        return mrCancel;
    }

    int remembered = 0;
    if (RememberedAnswer(entryName, remembered))
        return remembered;

    TMessagePlan plan = PlanMessage(displayText, shownCaption, type, buttons, defaultButton, helpCtx, useActiveLabel);
    plan.EntryName = entryName;

    ITraceSink *sink = TraceSink();
    if (plan.ButtonCount <= 1 && sink && sink->Active() && sink->Quiet() && TestMode)
        return after(mrNone); // stands only in the trace
    if (!TestMode && UnattendedDialogs.AutoClose && (plan.ButtonCount == 1 || UnattendedDialogs.AutoAnswer)) {
        const int tenths = UnattendedDialogs.AutoCloseTenths == 0 ? 300 : UnattendedDialogs.AutoCloseTenths;
        plan.AutoCloseMs = tenths * 100;
    }
    if (!presenter())
        return after(mrNone);
    const TMessageOutcome outcome = presenter()(plan);
    if (outcome.DontShowAgain && plan.ShowDontShowAgain && plan.DontShowAgainEnabled)
        dontShowAgain().insert(entryName, outcome.Result);
    return after(outcome.Result);
}

int MessageDialogUnattended(const QString &msg, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                            TMsgDlgBtn defaultButton, int helpCtx)
{
    // Later dialogs keep their own behaviour: both settings come back after this one.
    const TUnattendedDialogs saved = UnattendedDialogs;
    UnattendedDialogs.AutoCloseTenths = 5;
    UnattendedDialogs.AutoClose = true;
    struct Restore {
        TUnattendedDialogs saved;
        ~Restore()
        {
            UnattendedDialogs.AutoCloseTenths = saved.AutoCloseTenths;
            UnattendedDialogs.AutoClose = saved.AutoClose;
        }
    } restore{saved};
    return MessageDialog(msg, caption, type, buttons, defaultButton, helpCtx, false);
}

void ShowErrorMessage(const QString &msg)
{
    MessageDialog(msg, QString(), mtError, btn(mbCancel), mbCancel);
}

bool ConfirmYesNo(const QString &msg)
{
    return MessageDialog(msg, QString(), mtConfirmation, mbYesNo, mbYes) == mrYes;
}
