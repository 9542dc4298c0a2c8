// Login dialog, main window "Start", password dialog and package choice, all through the real windows
// offscreen; the messages are answered by the unattended mode.
#include "AskFileName.h"
#include "FrmLoginInstall.h"
#include "FrmMainInstall.h"
#include "FrmPasswConfirm.h"
#include "VexlButtons.h"
#include "Globals.h"
#include "InstallerMain.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestServer.h"
#include "TestTrace.h"
#include "Trace.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace {
QString env(const char *name)
{
    return TestServerEnv(name);
}
} // namespace

class InstallerWindowsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vx_gui"));
        m_db = db->name();
        dropRoles();
        writeExeFile("DBParams.ini", QStringLiteral("[DB]\r\nPOSTGRES=1\r\n[POSTGRESQL]\r\nDBName=%1\r\nServerName=SERVER_ADDR\r\nSERVER_ADDR=%2:%3\r\n")
                                         .arg(m_db, env("VX_TEST_PGHOST"), env("VX_TEST_PGPORT")).toUtf8());
        writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App#Pass12\r\n");
        QFile::copy(QStringLiteral(VX_PACKAGE_DIR "/PGService.zip"), exePath("PGService.zip"));
        SetFileDialogHook([this](const FileDialogSetup &) { return exePath("PGService.zip"); });
    }
    void TearDown() override
    {
        SetFileDialogHook({});
        UnattendedDialogs = TUnattendedDialogs();
        if (db) {
            db->Drop();
            dropRoles();
        }
        db.reset();
        ForgetMaskedSecrets();
        ProgramFolderTest::TearDown();
    }
    void dropRoles()
    {
        db->server().ExecuteDirect(QStringLiteral("DROP ROLE IF EXISTS vaduvidur; DROP ROLE IF EXISTS \"VXLAPPUSER\"; DROP ROLE IF EXISTS vexlrole_sys;"), true);
    }
    std::unique_ptr<TestDatabase> db;
    QString m_db;
};

TEST_F(InstallerWindowsTest, LoginStartPasswordAndPackageThroughTheWindows)
{
    InstallerStartUp();
    UnattendedDialogs.AutoAnswer = true; // every message is answered unseen
    QStringList steps;
    bool started = false;
    bool loaded = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto *login = qobject_cast<TFrmLoginInstall *>(QApplication::activeModalWidget())) {
            steps << "login";
            login->oPassw->setText(env("VX_TEST_PGPASSWORD"));
            login->OkClick();
            return;
        }
        if (auto *password = qobject_cast<TFrmPasswConfirm *>(QApplication::activeModalWidget())) {
            steps << "password";
            password->oEdPass1->setText("Adm1n#Pass@99");
            password->oEdPass2->setText("Adm1n#Pass@99");
            password->OkClick();
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *main = qobject_cast<TFrmMainInstall *>(w);
            if (!main || !main->isVisible())
                continue;
            if (!started) {
                started = true;
                steps << "start";
                EXPECT_FALSE(main->PchkConfigDB->isVisible()); // PostgreSQL: no options
                EXPECT_EQ(main->LDBName->text(), m_db.toUpper());
                // The click runs the request with its own modal dialogs: outside this timer's turn.
                QTimer::singleShot(0, main, [&, main] {
                    main->oBtnInstall->click();
                    loaded = main->LastRequest()->LoadSucceeded;
                    steps << (loaded ? "loaded" : "not loaded");
                    main->close();
                    QApplication::quit();
                });
            }
        }
    });
    driver.start();
    const int code = InstallerMainBlock();
    driver.stop();
    InstallerShutDown();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(steps, QStringList({"login", "start", "password", "loaded"}));
    auto check = db->connect();
    auto rows = check->OpenSQL("select count(*) from vaduvidur.firme");
    EXPECT_EQ(rows->value(0, 0).toInt(), 2);
    EXPECT_TRUE(QFileInfo(exePath("Mesaje")).isDir());
}
