#include "DBParams.h"
#include "FrmLoginInstall.h"
#include "FrmMainInstall.h"
#include "FrmPasswConfirm.h"
#include "InstallerMain.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "RecordingDriver.h"
#include "ServerInfo.h"
#include "TestDoubleClick.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestOpenedUrls.h"
#include "TestStuckModal.h"
#include "TestTrace.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "ViewOptions.h"
#include "Trace.h"
#include "VexlSqlConnection.h"
#include "TestRecordingDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QSet>
#include <QTimer>
#include <QToolTip>

namespace {
TableFileData table(const QStringList &names, const QVariantList &row)
{
    TableFileData t;
    for (const QString &n : names)
        t.fields.append({n, TableFieldType::String, 100});
    t.rows.append(row);
    return t;
}
} // namespace

class LoginTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        GuiApplication = true;
        script = std::make_shared<TRecordingScript>();
        saved = UseRecordingDriver(script);
        RecordMessages();
    }
    void TearDown() override
    {
        TVexlSQLConnection::SetDriverFactory(saved);
        StopRecordingMessages();
        ForgetMaskedSecrets();
        FreeTextModules();
        GuiApplication = false;
        PostgresMode = false;
        ProgramFolderTest::TearDown();
    }
    std::shared_ptr<TRecordingScript> script;
    TDriverFactory saved;
};

TEST_F(LoginTest, ServerInfoAndThePluggableDatabase)
{
    PostgresMode = false;
    TVexlSQLConnection c;
    c.DriverName = "Ora";
    c.SkipCreateTemps = true;
    struct {
        QString version;
        QVariant conId;
        bool failing;
        QString dbName;
    } cases[] = {
        {"11.2.0.4.0", 3, false, "VXDB"},     // 11 is not above "12": no container query
        {"19.0.0.0.0", 3, false, "VXDB->PDB1"},
        {"19.0.0.0.0", 1, false, "VXDB"},     // the root container
        {"19.0.0.0.0", 3, true, "VXDB"},      // a failing query is silent
    };
    for (const auto &k : cases) {
        script->ClearCalls();
        script->AddRows("V$INSTANCE", table({"INSTANCE_NAME", "HOST_NAME", "VERSION"}, {"vxdb", "srv1", k.version}));
        if (k.version.startsWith("11"))
            ; // never asked
        else if (k.failing)
            script->AddError("CON_NAME", TDriverError("ORA-00904: invalid identifier", QString(), 904));
        else
            script->AddRows("CON_NAME", table({"CON_NAME", "CON_ID"}, {"pdb1", k.conId}));
        const TServerInfo info = ReadServerInfo(&c);
        EXPECT_EQ(info.DBName, k.dbName) << qPrintable(k.version);
        EXPECT_EQ(info.Host, "SRV1");
        EXPECT_EQ(script->Statements({"open"}).filter("CON_NAME").size(), k.version.startsWith("11") ? 0 : 1) << qPrintable(k.version);
    }
}

TEST_F(LoginTest, EmptyFieldsKeepTheDialogOpen)
{
    PostgresMode = true;
    PgServerKey = "SERVER_ADDR";
    PgHost = "db.local";
    PgPort = "5432";
    TVexlSQLConnection c;
    TFrmLoginInstall login(nullptr, &c, {});
    login.show();
    EXPECT_EQ(login.oUsers->text(), "postgres");
    EXPECT_EQ(login.Server->text(), "db.local"); // the address, not the settings key
    // The server kind's picture ends where the server label ends; the other kind's is hidden.
    EXPECT_TRUE(login.PictPG->isVisible());
    EXPECT_FALSE(login.PictOra->isVisible());
    EXPECT_EQ(login.PictPG->geometry().right(), login.Server->geometry().right());
    EXPECT_EQ(login.PictPG->y(), 282);
    login.oUsers->clear();
    login.OkClick();
    login.oUsers->setText("postgres");
    login.OkClick();
    EXPECT_EQ(messages, QStringList({"Introdu utilizator !!!", "Introdu parola !!!"}));
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(script->Calls().isEmpty()); // no connection attempt
}

// The link to the product's site opens it once per click, and once for a double click as the window
// system sends it (press, release, double click, release).
TEST_F(LoginTest, TheLinkOpensTheSiteOncePerClickAndOncePerDoubleClick)
{
    PostgresMode = true;
    PgServerKey = "SERVER_ADDR";
    PgHost = "db.local";
    PgPort = "5432";
    UrlsOpened sites;
    const QStringList &opened = sites.urls;
    TVexlSQLConnection c;
    TFrmLoginInstall login(nullptr, &c, {});
    login.show();
    QApplication::processEvents();
    const QPoint at = login.Link->mapTo(&login, login.Link->rect().center());
    ASSERT_EQ(WidgetUnderPoint(&login, at), login.Link);
    ClickAt(&login, at);
    EXPECT_EQ(opened.size(), 1);
    DoubleClickAt(&login, at);
    EXPECT_EQ(opened.size(), 2);
    ClickAt(&login, at);
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.value(0), opened.value(2));
}

TEST_F(LoginTest, RefusedLoginEndsWithCancelAndTheServerText)
{
    PostgresMode = true;
    script->FailConnect(TDriverError("FATAL:  password authentication failed for user \"postgres\"", "28P01"));
    TVexlSQLConnection c;
    TFrmLoginInstall login(nullptr, &c, {});
    login.show();
    login.oPassw->setText("wrong-Pass1");
    login.OkClick();
    EXPECT_EQ(login.result(), int(mrCancel));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Conexiune refuzata !!! \n\rFATAL:  password authentication failed for user \"postgres\"");
    EXPECT_EQ(c.Admin, "postgres");
}

TEST_F(LoginTest, SuccessfulLoginConnectsAndReadsTheServer)
{
    PostgresMode = false;
    TVexlSQLConnection c;
    c.DriverName = "Ora";
    c.SkipCreateTemps = true;
    int after = 0;
    TFrmLoginInstall login(nullptr, &c, [&] { ++after; });
    login.show();
    EXPECT_EQ(login.oUsers->text(), "SYSTEM");
    login.oPassw->setText("Manager#1");
    login.OkClick();
    EXPECT_EQ(login.result(), int(mrOk));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(c.Admin, "SYSTEM");
    EXPECT_EQ(DbaPassword, "Manager#1");
}

// The main window's close button closes it on the first click, a real press and release at the
// button being the first events the shown window gets (it is not the active window yet).
TEST_F(LoginTest, TheMainWindowClosesOnTheFirstClickOfItsCloseButton)
{
    PostgresMode = true;
    TFrmMainInstall window;
    window.show();
    const QPoint button = window.GetItemBoundRect(ibrExit).center();
    QWidget *under = QApplication::widgetAt(button);
    ASSERT_EQ(under, &window) << button.x() << "," << button.y();
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(button));
    EXPECT_FALSE(window.isVisible());
    InstallConnection = nullptr;
}

// Both connections of the main window carry the one name; the chosen one becomes the installer's.
TEST_F(LoginTest, MainWindowPreparesTheConnectionOfTheServerKind)
{
    PostgresMode = true;
    PgHost = "db.local";
    PgPort = "5433";
    DatabaseName = "vexl";
    TFrmMainInstall window;
    EXPECT_EQ(window.PGInstConn->ConnectionName, "VexlSvr");
    EXPECT_EQ(window.OraInstConn->ConnectionName, "VexlSvr");
    EXPECT_EQ(window.PGInstConn->Params.Value("CharacterSet"), "UTF8");
    EXPECT_FALSE(window.OraInstConn->Params.Contains("CharacterSet")); // NLS_LANG decides
    EXPECT_EQ(InstallConnection, window.PGInstConn);
    EXPECT_EQ(MainConnection, window.PGInstConn);
    EXPECT_EQ(window.PGInstConn->Params.Value("Server"), "db.local");
    EXPECT_EQ(window.PGInstConn->Params.Value("Port"), "5433");
    EXPECT_TRUE(window.PchkConfigDB->isHidden());
    InstallConnection = nullptr;
}

TEST_F(LoginTest, HintsWaitAQuarterOfASecond)
{
    const QString before = QApplication::style()->name();
    ApplyHintSettings();
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
    auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name().toLower(), before.toLower()); // the same look otherwise
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFA, 0xDD, 0x85));
    ApplyHintSettings(); // once is enough: a second call changes nothing
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
    QApplication::setStyle(QStyleFactory::create(before));
}

// The login names the server as a user knows it: a key that names a server stays, the generic
// settings key gives way to the address.
TEST(LoginServerName, KeyOrAddress)
{
    const struct {
        const char *key, *host, *port, *shown;
    } cases[] = {
        {"SERVER_ADDR", "db.local", "5432", "db.local"},
        {"server_addr", "10.0.0.7", "5433", "10.0.0.7:5433"},
        {"CONTABILITATE", "10.0.0.7", "5433", "CONTABILITATE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PgServerDisplayName(c.key, c.host, c.port), c.shown) << c.key;
}

// The program's own start-up, its login dialog worked with the mouse and the keyboard: a click on OK
// with an empty password and Enter with an empty user name are refused and leave the dialog open;
// Escape then ends the program without a main window.
TEST_F(LoginTest, ARefusedClickOnOkKeepsTheStartUpLoginOpen)
{
    const QString style = QApplication::style()->name();
    bool oracleDefaults = false, starred = false, openAfterClick = false, openAfterEnter = false, sawMain = false;
    QStringList told;
    QTimer driver;
    driver.setInterval(20);
    int step = 0;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            sawMain = sawMain || qobject_cast<TFrmMainInstall *>(w);
        auto *login = qobject_cast<TFrmLoginInstall *>(QApplication::activeModalWidget());
        if (!login)
            return;
        if (step == 0) {
            step = 1;
            // No DBParams.ini: Oracle, database "VexlDB2".
            oracleDefaults = !PostgresMode && InstallConnection && InstallConnection->DriverName == "Ora" &&
                             InstallConnection->Params.Value("DataBase") == "VexlDB2" && login->oUsers->text() == "SYSTEM";
            ASSERT_TRUE(login->oPassw->text().isEmpty());
            QTest::keyClicks(login->oPassw, "Ab#1");
            starred = login->oPassw->displayText() == "****"; // the password shows as "*"
            login->oPassw->clear();
            QTest::mouseClick(login->oOk, Qt::LeftButton, Qt::NoModifier, login->oOk->rect().center());
            return;
        }
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : login;
        if (step == 1) {
            step = 2;
            openAfterClick = login->isVisible() && QApplication::activeModalWidget() == login;
            // Enter in the focused edit, with the user name gone as well.
            login->oUsers->clear();
            QTest::keyClick(focused, Qt::Key_Return);
            return;
        }
        if (step == 2) {
            step = 3;
            openAfterEnter = login->isVisible() && QApplication::activeModalWidget() == login;
            told = messages;
            QTest::keyClick(focused, Qt::Key_Escape);
        }
    });
    driver.start();
    const int code = InstallerMainBlock();
    driver.stop();
    QApplication::setStyle(QStyleFactory::create(style));
    FreeUntakenInstallConnections();
    delete OptionsObject;
    OptionsObject = nullptr;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(oracleDefaults);
    EXPECT_TRUE(starred);
    EXPECT_TRUE(openAfterClick);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(told, QStringList({"Introdu parola !!!", "Introdu utilizator !!!"}));
    EXPECT_FALSE(sawMain);
    EXPECT_TRUE(script->Calls().isEmpty()); // no connection attempt
}

// The server refuses the account typed at the program's own login: the refusal is told, the program
// ends without a main window, and its exit code says so (an Escape at the login, above, ends with 0).
TEST_F(LoginTest, ARefusedLoginEndsTheProgramWithItsOwnExitCode)
{
    const QString style = QApplication::style()->name();
    script->FailConnect(TDriverError("ORA-01017: invalid username/password; logon denied", "1017"));
    bool typed = false, sawMain = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            sawMain = sawMain || qobject_cast<TFrmMainInstall *>(w);
        auto *login = qobject_cast<TFrmLoginInstall *>(QApplication::activeModalWidget());
        if (!login || typed)
            return;
        login->oPassw->setFocus();
        // A loaded machine may activate the dialog a tick later: the keys wait for the focus.
        if (QApplication::focusWidget() != login->oPassw)
            return;
        typed = true;
        QTest::keyClicks(QApplication::focusWidget(), "wrong-Pass1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    driver.start();
    TStuckModalAbort stuck; // the test fails instead of hanging
    const int code = InstallerMainBlock();
    driver.stop();
    stuck.stop();
    QApplication::setStyle(QStyleFactory::create(style));
    FreeUntakenInstallConnections();
    delete OptionsObject;
    OptionsObject = nullptr;
    EXPECT_TRUE(typed);
    EXPECT_EQ(code, ExitLoginRefused);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(sawMain);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Conexiune refuzata !!!")) << messages[0].toStdString();
}

// "Start" asks for the new administration password, typed into the focused edits; Enter checks it,
// Escape answers Cancel, and the install stops before anything reaches the server.
TEST_F(LoginTest, EscapeInThePasswordDialogOfStartStopsTheInstall)
{
    PostgresMode = false;
    writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App#Pass12\r\n");
    TFrmMainInstall window;
    window.show();
    bool asked = false, refusedAndOpen = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TFrmPasswConfirm *>(QApplication::activeModalWidget());
        if (!dialog || asked || !QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog)
            return;
        asked = true;
        // Enter with a confirmation that differs is refused and the dialog stays; Escape then cancels.
        QTest::keyClicks(QApplication::focusWidget(), "Adm1n#Pass@99");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "Adm1n#Pass@98");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        refusedAndOpen = QApplication::activeModalWidget() == dialog && dialog->oEdPass2->text() == "Adm1n#Pass@98";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    driver.start();
    QTimer stuck;
    stuck.setSingleShot(true);
    bool stillOpen = false;
    QObject::connect(&stuck, &QTimer::timeout, [&stillOpen] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            stillOpen = true;
            dialog->done(mrAbort); // the test fails instead of hanging
        }
    });
    stuck.start(5000);
    script->ClearCalls();
    QTest::mouseClick(window.oBtnInstall, Qt::LeftButton, Qt::NoModifier, window.oBtnInstall->rect().center());
    driver.stop();
    stuck.stop();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(refusedAndOpen);
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(window.LastRequest()->LoadSucceeded);
    const QStringList run = script->Statements({"direct", "execute"});
    EXPECT_TRUE(run.isEmpty()) << qPrintable(run.join('\n'));
    EXPECT_EQ(messages, QStringList({"Reintrodu parola"}));
    InstallConnection = nullptr;
}

// PostgreSQL without a server address: the start-up says so and ends before any window exists.
TEST_F(LoginTest, StartUpWithoutAServerAddressEndsBeforeAnyWindow)
{
    writeExeFile("DBParams.ini", "[DB]\r\nPOSTGRES=1\r\n[POSTGRESQL]\r\nDBName=vexl\r\n");
    const QSet<QWidget *> before(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end());
    QSet<QWidget *> during;
    answerBy = [&](const ShownMessage &) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && qobject_cast<TVexlForm *>(w))
                during << w;
        return int(mrCancel);
    };
    const QString style = QApplication::style()->name();
    const int code = InstallerMainBlock();
    QApplication::setStyle(QStyleFactory::create(style));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Nu ai setat in sectiunea [POSTGRESQL] valoare pentru SERVER_ADDR !");
    EXPECT_EQ(shown[0].caption, "Eroare");
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_EQ(shown[0].buttons, btn(mbCancel));
    EXPECT_TRUE(during.isEmpty());
    EXPECT_EQ(InstallConnection, nullptr);
    EXPECT_EQ(OptionsObject, nullptr);
    EXPECT_TRUE(script->Calls().isEmpty());
}
