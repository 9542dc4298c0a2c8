// "Start" on Oracle through the installer's main window, as the administrator runs it: the options
// are ticked with the mouse, the new password is typed into the password dialog, and what the request
// leaves unhandled reaches the application's handler. The server is the recording driver.
#include "AskFileName.h"
#include "FrmMainInstall.h"
#include "FrmPasswConfirm.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "OracleInstallAnswers.h"
#include "PasswordTools.h"
#include "RecordingDriver.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestRecordingDriver.h"
#include "TestStuckModal.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// The text that a stored scramble stands for, as hex (each of its six rounds undone).
QString unscrambled(QString r)
{
    const QStringList keys = ScrambleKeys();
    for (int round = 0; round < 6 && !r.isEmpty(); ++round) {
        bool ok = false;
        const int d = r.left(1).toInt(&ok, 16);
        if (!ok)
            return {};
        r = XorHexStrings(r.mid(1), TextToHex(keys.value(d % 8)));
    }
    return r;
}

} // namespace

class StartWindowOracleTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        GuiApplication = true;
        PostgresMode = false;
        script = std::make_shared<TRecordingScript>();
        saved = UseRecordingDriver(script);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_PACKAGE_DIR "/OraService.zip"), exePath("Service.zip")));
        writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App#Pass12\r\n");
        SetFileDialogHook([this](const FileDialogSetup &) { return exePath("Service.zip"); });
        answerBy = AnswerYesWhenOffered;
        RecordMessages();
        window = std::make_unique<TFrmMainInstall>();
        window->showMaximized(); // as the program shows it
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        InstallConnection->SetConnected(true); // as the login leaves it
        AnswerAsOracleForAnInstall(*script);
    }
    void TearDown() override
    {
        window.reset();
        InstallConnection = nullptr;
        MainConnection = nullptr;
        TVexlSQLConnection::SetDriverFactory(saved);
        StopRecordingMessages();
        SetFileDialogHook({});
        for (const QString &secret : MaskedSecrets())
            RemoveMaskedSecret(secret);
        FreeTextModules();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    // A press and release on the box of a check box, at the widget that is under the pointer there.
    void clickBox(QCheckBox *box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        const QPoint at = box->mapToGlobal(box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
        QWidget *under = QApplication::widgetAt(at);
        ASSERT_EQ(under, box);
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
    }
    // Presses "Start" and types the new administration password twice into the password dialog.
    void start()
    {
        script->ClearCalls();
        clearMessages();
        bool typed = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TFrmPasswConfirm *>(QApplication::activeModalWidget());
            // A loaded machine may activate the dialog a tick later: the keys wait for the focus.
            if (typed || !dialog || !QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog)
                return;
            typed = true;
            QTest::keyClicks(QApplication::focusWidget(), "Adm1n#Pass@99");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), "Adm1n#Pass@99");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        driver.start();
        TStuckModalAbort stuck; // the test fails instead of hanging
        QTest::mouseClick(window->oBtnInstall, Qt::LeftButton, Qt::NoModifier, window->oBtnInstall->rect().center());
        driver.stop();
        stuck.stop();
        EXPECT_TRUE(typed);
        EXPECT_TRUE(window->isEnabled());
    }
    QStringList calls() const
    {
        QStringList out;
        for (const TRecordedCall &c : script->Calls()) {
            QString line = c.Kind + ": " + c.Sql;
            for (const auto &p : c.Params)
                line += " [" + p.first + "=" + p.second.toString() + "]";
            out << line;
        }
        return out;
    }
    // The error messages, each line break as "\n".
    QStringList errors() const
    {
        QStringList out;
        for (QString t : textsOf(mtError))
            out << t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return out;
    }

    std::shared_ptr<TRecordingScript> script;
    TDriverFactory saved;
    std::unique_ptr<TFrmMainInstall> window;
};

// A load that the server stops after the package made its tables: whatever words the application's
// handler gives the server's error (server code may raise a message of its own for the user, shown in
// place of the server's text), the one message shown also says what this Start left on the server.
TEST_F(StartWindowOracleTest, AServerErrorOfTheLoadIsShownWithWhatStays)
{
    const QString nothingLeft = "Din aceasta incarcare nu a ramas nimic pe server; poti apasa din nou \"Start\".";
    const QString userLeft = "Schema VADUVIDUR a ramas pe server: o sterge urmatorul \"Start\", pe care il poti apasa cand serverul raspunde din nou.";
    struct Case {
        const char *what;
        TDriverError error;
        bool dropFails;
        QString shown;
    } cases[] = {
        {"a message raised for the user", TDriverError("ORA-20999: | Tabela FIRME nu poate fi creata |", QString(), 20999), false,
         "Tabela FIRME nu poate fi creata \n" + nothingLeft},
        {"the same when the user cannot be dropped", TDriverError("ORA-20999: | Tabela FIRME nu poate fi creata |", QString(), 20999), true,
         "Tabela FIRME nu poate fi creata \n" + userLeft},
        {"any other server error", TDriverError("ORA-01652: unable to extend temp segment by 128 in tablespace VEXLDB_TEMP", QString(), 1652), false,
         "Oracle Error: 1652 -  unable to extend temp segment by 128 in tablespace VEXLDB_TEMP\n" + nothingLeft},
    };
    for (const Case &c : cases) {
        script->AddError("CREARE_TABELE", c.error);
        if (c.dropFails)
            script->AddError("DROP USER VADUVIDUR CASCADE", TDriverError("ORA-01940: cannot drop a user that is currently connected", QString(), 1940));
        start();
        EXPECT_EQ(errors().join(" | ").toStdString(), c.shown.toStdString()) << c.what;
        EXPECT_FALSE(window->LastRequest()->LoadSucceeded) << c.what;
        EXPECT_FALSE(messages.contains("Instalare terminata cu succes !")) << c.what;
        EXPECT_TRUE(calls().contains("direct: DROP USER VADUVIDUR CASCADE")) << c.what;
    }
}

// A Start over the application user that an earlier Start left (its load failed or was declined): the
// user's password is set to the one the application will use, generated and stored when complex
// passwords are ticked, else the default one, which is not stored. A store that fails after a
// successful load is told; after a failed load the routine is not there and nothing is said.
TEST_F(StartWindowOracleTest, AnApplicationUserLeftByAnEarlierStartTakesThePasswordTheApplicationUses)
{
    struct Case {
        const char *what;
        bool complex;
        bool loads;
        bool storeFails;
        QString error;
    } cases[] = {
        {"complex passwords", true, true, false, {}},
        {"the default password", false, true, false, {}},
        {"complex passwords, the store fails", true, true, true,
         "Parola generata pentru VXLAPPUSER nu a putut fi salvata: aplicatia nu se va putea conecta cu acest utilizator (detaliile sunt in fereastra de urmarire)."},
        {"complex passwords, the load fails", true, false, true, "Datele nu au fost incarcate complet: instalarea nu s-a terminat.\n"
                                                                 "Din aceasta incarcare nu a ramas nimic pe server; poti apasa din nou \"Start\"."},
    };
    for (const Case &c : cases) {
        if (window->chkParoleComplexe->isChecked() != c.complex)
            clickBox(window->chkParoleComplexe);
        ASSERT_EQ(window->chkParoleComplexe->isChecked(), c.complex) << c.what;
        script->AddRows("USERNAME='VXLAPPUSER'", OneValueRows(QStringLiteral("VXLAPPUSER")));
        script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", c.loads ? 1 : 0}});
        if (c.storeFails)
            script->AddError("SET_VXL_USERS_ADMIN_PASS", TDriverError("ORA-06550: PLS-00201: identifier must be declared", QString(), 6550));
        start();
        EXPECT_EQ(window->LastRequest()->LoadSucceeded, c.loads) << c.what;
        EXPECT_EQ(errors().join(" | ").toStdString(), c.error.toStdString()) << c.what;
        const QStringList got = calls();
        EXPECT_TRUE(got.filter("CREATE USER \"VXLAPPUSER\"").isEmpty()) << c.what;
        const QStringList alter = got.filter("ALTER USER \"VXLAPPUSER\"");
        ASSERT_EQ(alter.size(), 1) << c.what << ": " << qPrintable(got.join('\n'));
        const QString password = alter[0].section("IDENTIFIED BY \"", 1).section('"', 0, 0);
        const QStringList store = got.filter("call: VADUVIDUR.SET_VXL_USERS_ADMIN_PASS");
        if (!c.complex) {
            EXPECT_EQ(password, "App#Pass12") << c.what;
            EXPECT_TRUE(store.isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(password.size(), 15) << c.what;
        EXPECT_EQ(window->LastRequest()->g_VX_APP_Pass, password) << c.what;
        // The scramble of that very password is what is stored.
        ASSERT_EQ(store.size(), 1) << c.what;
        EXPECT_TRUE(store[0].startsWith("call: VADUVIDUR.SET_VXL_USERS_ADMIN_PASS [P_USER=VXLAPPUSER] [P_PASS=")) << qPrintable(store[0]);
        EXPECT_EQ(unscrambled(store[0].section("[P_PASS=", 1).section(']', 0, 0)), TextToHex(password)) << c.what;
    }
}
