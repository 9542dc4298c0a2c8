#pragma once
// The administrator's login: account and password for the server of DBParams.ini.
#include "ControlHelpers.h"
#include "VexlForms.h"

#include <functional>

class QLabel;
class QLineEdit;
class TVexlSQLConnection;
class TVexlTouchButton;

// The account typed at login.
extern QString DbaUserName;
extern QString DbaPassword;
// The address the link of the login dialog opens (Defaults.Ini [INSTALLER] WebSite).
QString ProductWebSite();

class TFrmLoginInstall : public TVexlTitleForm {
    Q_OBJECT

public:
    // AfterConnect runs once the connection is open and its session is set up.
    TFrmLoginInstall(QWidget *owner, TVexlSQLConnection *connection, std::function<void()> afterConnect);

    void OkClick();
    void LinkClick();

    QLabel *Server = nullptr;
    QLabel *oCancel = nullptr;
    QLabel *DBA = nullptr;
    QLabel *Link = nullptr;
    QLabel *PictPG = nullptr;
    QLabel *PictOra = nullptr;
    TVexlTouchButton *oOk = nullptr;
    QLineEdit *oPassw = nullptr;
    QLineEdit *oUsers = nullptr;
    // The server refused the account: the dialog ended after telling so.
    bool Refused = false;

protected:
    void DoShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TVexlSQLConnection *m_connection;
    std::function<void()> m_afterConnect;
    // The link opens once per click, also for a double click.
    TReleaseClick m_linkClick;
};
