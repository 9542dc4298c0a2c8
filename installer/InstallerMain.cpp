#include "InstallerMain.h"

#include "DBParams.h"
#include "DesignerInstall.h"
#include "FrmLoginInstall.h"
#include "FrmMainInstall.h"
#include "GridInstall.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "OracleToPostGre.h"
#include "ProgramFolder.h"
#include "ProgramVersion.h"
#include "QuitAfterFirstPaint.h"
#include "TextModules.h"
#include "TranslationStore.h"
#include "UserRights.h"
#include "VexlApplication.h"
#include "VexlDBTable.h"
#include "VexlGlobalException.h"
#include "UserRightsLoader.h"
#include "ViewOptions.h"
#include "VexlAlphaKeys.h"
#include "VexlDBAlphaKeys.h"
#include "VexlFindText.h"
#include "VexlImageSource.h"
#include "VexlMsgHolder.h"
#include "VexlMultiLangDlg.h"
#include "VexlPaletteDialog.h"
#include "VexlPictureWnd.h"
#include "VexlProgress.h"
#include "VexlTouchMenu.h"
#include "VexlTranslationEditors.h"
#include "VexlVersionWnd.h"
#include "ViewEditForms.h"
#include "WidgetDesktop.h"
#include "WizardReplay.h"

#include <QApplication>
#include <QDir>
#include <QProxyStyle>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QToolTip>
#include <memory>

namespace {
constexpr int HintPauseMs = 250;

// The toolkit takes its hint pause from the style: the application's style with that one value changed.
class THintPauseStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return HintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

QString SetUpConfigFolder()
{
    if (ConfigFolder.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!folder.isEmpty() && QDir().mkpath(folder))
            ConfigFolder = folder + QLatin1Char('/');
    }
    return ConfigFolder;
}

void ApplyHintSettings()
{
    if (QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) != HintPauseMs)
        QApplication::setStyle(new THintPauseStyle(QStyleFactory::create(QApplication::style()->name())));
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(0xFA, 0xDD, 0x85));
    QToolTip::setPalette(tips);
}

void InstallerStartUp()
{
    // The version the windows show (the version window's header), as the build names it.
    QCoreApplication::setApplicationVersion(QStringLiteral(VX_PROGRAM_VERSION));
    InstallCoreWidgets();
    // A failure that no step handles, escaping an event handler, is shown by the global handler and
    // the program goes on.
    ApplicationExceptionEvent = [](QObject *receiver) { TVexlGlobalException::Instance()->HandleCurrentException(receiver); };
    CreateTextModules();
    CreateImageLibrary();
    RegisterOracleToPostGre();
    // The variants of applying cached changes, switched by marker files beside the program.
    ReadApplyUpdatesMarkers();
    InstallMessageDialogForm();
    InstallTraceWindow();
    InstallProgressWindow();
    InstallPaletteDialog();
    // Touch input: the keyboards, the touch menu and the find window answer the controls' calls.
    InstallOnScreenKeyboards();
    InstallDBOnScreenKeyboards();
    InstallTouchMenu();
    InstallFindText();
    // A refused edit points at the form's edit button.
    InstallEditRefusedBubble();
    InstallGrid();
    // Stored form designs are applied through the designer's design tool when a form opens.
    InstallDesigner();
    // Translators' editors on right clicks in translation edit mode; the version window as the text
    // window of document checks; form-filling templates and test-script lines of the data-entry forms.
    InstallTranslationEditors();
    InstallVersionWindow();
    InstallPictureWindow();
    InstallWizardReplay();
    // Data views place and show their edit forms through the windows.
    InstallViewEditForms();
    // Refused rights go to the trace window's own memo; rights load from the main connection.
    SetRightsTraceHook([](const QString &head, const QString &text) { TraceLineP(head, text); });
    InstallUserRightsLoader();
}

void InstallerShutDown()
{
    ApplicationExceptionEvent = nullptr;
    UninstallWizardReplay();
    UninstallMessageDialogForm();
    FreeImageLibrary();
    FreeTextModules();
}

int InstallerMainBlock()
{
    GuiApplication = true;
    CreateMainTextModule(qApp);
    // Handed to the translation at once; the language is known only once the options are read, so
    // the module keeps its built-in wording in this program.
    TranslateTextModule(Ml);
    QCoreApplication::setApplicationName(QStringLiteral("VXInstaller"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("VXInstaller"));
    // Per-user files (the trace window's layout among them) go to the user's configuration folder.
    SetUpConfigFolder();

    const TDBParams params = ReadDBParams();
    ApplyDBParams(params);
    if (params.MissingServerAddress) {
        MessageDialog(Ml6->text(QStringLiteral("mlNuAiSetatInSectiuneaPostgresqlValoarePentruServer_addr")), Ml->text(QStringLiteral("mlEroare")),
                      mtError, btn(mbCancel), mbCancel);
        return 0;
    }

    FormatSettings.DateSeparator = QLatin1Char('.');
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    ApplyHintSettings();

    OptionsObject = new TOptObj;
    CurrentModule = 0;
    // The login comes first; the main window is built once the administrator is connected, so the
    // login shows without waiting for it. Its connection is prepared here, before the login.
    PrepareInstallConnections();
    QDir().mkpath(ProgramFolder() + QStringLiteral("/Mesaje"));

    int exitCode = 0;
    TFrmMainInstall *mainWindow = nullptr;
    {
        std::unique_ptr<TFrmLoginInstall> login(new TFrmLoginInstall(nullptr, InstallConnection, [&mainWindow] {
            mainWindow = new TFrmMainInstall;
            mainWindow->setAttribute(Qt::WA_DeleteOnClose);
            mainWindow->AfterConnect();
        }));
        if (qEnvironmentVariableIsSet("VX_QUIT_AFTER_FIRST_PAINT"))
            new TQuitAfterFirstPaint(login.get());
        if (login->exec() == mrOk && mainWindow) {
            login.reset();
            // Without a window manager a frameless window is not maximised for us: take the screen first.
            if (QScreen *screen = QGuiApplication::primaryScreen())
                mainWindow->setGeometry(screen->availableGeometry());
            mainWindow->showMaximized();
            exitCode = QApplication::exec();
            delete OptionsObject;
            OptionsObject = nullptr;
        } else {
            if (login->Refused)
                exitCode = ExitLoginRefused;
            delete mainWindow;
            FreeUntakenInstallConnections();
        }
    }
    return exitCode;
}
