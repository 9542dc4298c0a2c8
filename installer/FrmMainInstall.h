#pragma once
// The installer's main window: the server it is connected to, the install options and "Start".
#include "InstallRequest.h"
#include "VexlMainWnd.h"

class QCheckBox;
class QLabel;
class QWidget;
class TVexlSQLConnection;
class TVexlTouchButton;

// The connection chosen for the server kind at start-up; MainConnection points at it too.
extern TVexlSQLConnection *InstallConnection;

// Makes the installer's two connections and chooses the one for the server kind of DBParams.ini
// (InstallConnection, MainConnection). The login needs them before the main window exists; the
// main window built afterwards takes them over. Once only: later calls change nothing.
void PrepareInstallConnections();
// Frees the prepared connections when no main window took them (the login was cancelled).
void FreeUntakenInstallConnections();

class TFrmMainInstall : public TVexlMainWnd, public IInstallerUi {
    Q_OBJECT

public:
    explicit TFrmMainInstall(QWidget *owner = nullptr);

    // Fills the server information once the login has connected.
    void AfterConnect();
    // "Start".
    void oBtnInstallClick();
    // The password dialog; replaced by tests and unattended runs.
    std::function<bool(QString &password)> PasswordAsker;

    // IInstallerUi
    bool AskNewAdminPassword(QString &password) override;
    void SetMainWindowEnabled(bool enabled) override;
    void ShowTrace() override;
    void ProcessMessages() override;

    TVexlSQLConnection *OraInstConn = nullptr;
    TVexlSQLConnection *PGInstConn = nullptr;
    QLabel *lHost = nullptr;
    QLabel *LSVersion = nullptr;
    QLabel *LDBName = nullptr;
    QWidget *PchkConfigDB = nullptr;
    QCheckBox *chkBigFile = nullptr;
    QCheckBox *chkUnlimitedLifePass = nullptr;
    QCheckBox *chkUnlimitedLogon = nullptr;
    QCheckBox *chkParoleComplexe = nullptr;
    TVexlTouchButton *oBtnInstall = nullptr;
    TInstallRequest *LastRequest() const { return m_request.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    // Closing the main window ends the program (the trace window with it); while "Start" runs the user
    // is told that the window closes when the install ends, and it does.
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();
    QWidget *m_content = nullptr;
    std::unique_ptr<TInstallRequest> m_request;
    bool m_running = false;
    bool m_closeWhenDone = false; // closing was asked for while "Start" ran
};
