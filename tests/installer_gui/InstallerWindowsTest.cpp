// Login dialog, main window "Start", password dialog and package choice, all through the real windows
// offscreen; the messages are answered by the unattended mode.
#include "AskFileName.h"
#include "FrmLoginInstall.h"
#include "FrmMainInstall.h"
#include "FrmPasswConfirm.h"
#include "VexlButtons.h"
#include "Globals.h"
#include "InstallerMain.h"
#include "MessageForm.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestPixels.h"
#include "TestServer.h"
#include "TestStuckModal.h"
#include "Trace.h"
#include "VexlMsgHolder.h"
#include "VexlProgress.h"
#include "VexlSqlConnection.h"
#include "ViewOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {
QString env(const char *name)
{
    return TestServerEnv(name);
}

// Pictures of the windows for people to look at.
void saveShot(QWidget *w, const char *name)
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

// Dark pixels of a widget as drawn: none when it stands blank.
int darkPixels(QWidget *w)
{
    const QImage img = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += img.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return dark;
}

// The largest step of any colour channel between two neighbouring rows of one column of the main
// window's free background: a seam between tiles shows as a step far above a gradient's.
int largestStepDown(TFrmMainInstall *main)
{
    const QImage img = main->grab().toImage();
    const QRect client = main->contentsRect();
    const int x = client.left() + 2;
    int worst = 0;
    for (int y = client.top() + 1; y + 1 < client.bottom(); ++y) {
        const QColor a = img.pixelColor(x, y), b = img.pixelColor(x, y + 1);
        worst = std::max({worst, qAbs(a.red() - b.red()), qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())});
    }
    return worst;
}

// A close asked for by the window system (the window manager's close key, the task bar): the close
// event that the platform hands to the window itself, not a call of close().
bool windowSystemClose(QWidget *w)
{
    QWindow *window = w->windowHandle();
    if (!window)
        return false;
    QCloseEvent event;
    QCoreApplication::sendEvent(window, &event);
    return event.isAccepted();
}

// Counts the paint events of one widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A user of its own for one run of the installer: XDG_CONFIG_HOME points at home and ConfigFolder is
// empty, as the program starts; restore(), or the end of the scope, puts both back.
class UserConfigHome {
public:
    explicit UserConfigHome(const QString &home) : m_oldHome(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
        m_oldFolder = ConfigFolder;
        ConfigFolder.clear();
    }
    ~UserConfigHome() { restore(); }
    void restore()
    {
        if (m_restored)
            return;
        m_restored = true;
        ConfigFolder = m_oldFolder;
        if (m_oldHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldHome);
    }

private:
    QByteArray m_oldHome;
    QString m_oldFolder;
    bool m_restored = false;
};
} // namespace

class InstallerWindowsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_FALSE(env("VX_TEST_PGPORT").isEmpty()) << "VX_TEST_PG* not set: run the tests through scripts/test.sh";
        m_db = QStringLiteral("vx_gui_%1").arg(QRandomGenerator::global()->bounded(1000000));
        admin = connect(env("VX_TEST_PGDATABASE"));
        dropRoles();
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + m_db, true);
        writeExeFile("DBParams.ini", QStringLiteral("[DB]\r\nPOSTGRES=1\r\n[POSTGRESQL]\r\nDBName=%1\r\nServerName=SERVER_ADDR\r\nSERVER_ADDR=%2:%3\r\n")
                                         .arg(m_db, env("VX_TEST_PGHOST"), env("VX_TEST_PGPORT")).toUtf8());
        writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App#Pass12\r\n");
        for (const char *name : {"PGService", "PGUnknownMode", "PGSlowLoad"})
            QFile::copy(QStringLiteral(VX_PACKAGE_DIR "/%1.zip").arg(QLatin1String(name)), exePath(QStringLiteral("%1.zip").arg(QLatin1String(name))));
        SetFileDialogHook([this](const FileDialogSetup &) { return exePath(package + QStringLiteral(".zip")); });
    }
    void TearDown() override
    {
        SetFileDialogHook({});
        UnattendedDialogs = TUnattendedDialogs();
        if (admin) {
            admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + m_db + QStringLiteral(" WITH (FORCE)"), true);
            dropRoles();
        }
        admin.reset();
        for (const QString &s : MaskedSecrets())
            RemoveMaskedSecret(s);
        // Each test is one run of the program: the trace window's options ticked by one run are
        // the process's, and a new process starts with them unticked.
        MessageHolderTrace = MessageHolderQuiet = MessageHolderBeep = MessageHolderAutoSave = false;
        TraceSwitches = {false, false};
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TVexlSQLConnection> connect(const QString &db) { return ConnectTestServer(db); }
    void dropRoles()
    {
        admin->ExecuteDirect(QStringLiteral("DROP ROLE IF EXISTS vaduvidur; DROP ROLE IF EXISTS \"VXLAPPUSER\"; DROP ROLE IF EXISTS vexlrole_sys;"), true);
    }
    // Runs the installer as a user would: logs in, answers the password dialog with the next of the
    // passwords, and hands the shown main window to the scenario, outside the timer's turn (its clicks
    // run modal dialogs of their own). The program's exit code.
    int runInstaller(QStringList passwords, const std::function<void(TFrmMainInstall *)> &scenario)
    {
        InstallerStartUp();
        UnattendedDialogs.AutoAnswer = true; // every message is answered unseen, and copied to the trace
        bool started = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (auto *login = qobject_cast<TFrmLoginInstall *>(QApplication::activeModalWidget())) {
                steps << "login";
                // The login is shown before the main window is built.
                for (QWidget *w : QApplication::topLevelWidgets())
                    EXPECT_EQ(qobject_cast<TFrmMainInstall *>(w), nullptr);
                login->oPassw->setText(env("VX_TEST_PGPASSWORD"));
                login->OkClick();
                return;
            }
            if (auto *dialog = qobject_cast<TFrmPasswConfirm *>(QApplication::activeModalWidget())) {
                steps << "password";
                saveShot(dialog, "password");
                // The random-password button says what it does, and no two buttons share a letter.
                EXPECT_NE(dialog->bRandom->text(), QStringLiteral("&Retry"));
                QSet<QChar> letters;
                for (const TVexlNiceButton *b : {dialog->oBtCancel, dialog->bRandom, dialog->oBtOk}) {
                    const int amp = b->text().indexOf(QLatin1Char('&'));
                    ASSERT_GE(amp, 0) << b->objectName().toStdString();
                    EXPECT_FALSE(letters.contains(b->text().at(amp + 1).toLower())) << b->text().toStdString();
                    letters.insert(b->text().at(amp + 1).toLower());
                }
                cancelDarkPixels = darkPixels(dialog->oBtCancel);
                const QString password = passwords.isEmpty() ? QString() : passwords.takeFirst();
                dialog->oEdPass1->setText(password);
                dialog->oEdPass2->setText(password);
                dialog->OkClick();
                return;
            }
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *main = qobject_cast<TFrmMainInstall *>(w);
                if (!main || !main->isVisible() || started)
                    continue;
                started = true;
                EXPECT_FALSE(main->PchkConfigDB->isVisible()); // PostgreSQL: no options
                EXPECT_EQ(main->LDBName->text(), m_db.toUpper());
                // The trace as a user who wants to follow the install sets it: every line and statement.
                if (MessageHolder) {
                    // As the README says: the installer reads no saved options, both boxes start unticked.
                    EXPECT_FALSE(MessageHolder->BTrace->isChecked());
                    EXPECT_FALSE(MessageHolder->SQL->isChecked());
                    MessageHolder->BTrace->SetChecked(true);
                    MessageHolder->SQL->SetChecked(true);
                }
                QTimer::singleShot(0, main, [&scenario, main] { scenario(main); });
            }
        });
        driver.start();
        // Should the program not end by itself, the test fails instead of hanging.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [this] {
            steps << "still running";
            QApplication::quit();
        });
        stuck.start(300000);
        const int code = InstallerMainBlock();
        driver.stop();
        stuck.stop();
        InstallerShutDown();
        return code;
    }
    // "Start" with a package; whether it loaded.
    bool start(TFrmMainInstall *main, const char *name)
    {
        package = QLatin1String(name);
        main->oBtnInstall->click();
        return main->LastRequest()->LoadSucceeded;
    }
    QString traceText() const { return MessageHolder ? MessageHolder->MainText() : QString(); }

    QString m_db;
    QString package = QStringLiteral("PGService");
    QStringList steps;
    int cancelDarkPixels = -1;
    int seam = -1;
    int clockRoom = -1;
    std::unique_ptr<TVexlSQLConnection> admin;
};

// A refused package, then the demo package with another password, through the real windows; the
// refusal is told (the unattended messages land in the trace window); closing the main window ends
// the program.
TEST_F(InstallerWindowsTest, RefusedPackageThenTheDemoWithANewPassword)
{
    bool refusalTold = false;
    QString firstStartTrace;
    const int code = runInstaller({"Adm1n#Pass@99", "N3w#Admin@77"}, [&](TFrmMainInstall *main) {
        steps << (start(main, "PGUnknownMode") ? "loaded" : "refused");
        refusalTold = traceText().contains("Arhiva nu este valida !!! Tipuri acceptate :TEXT, XML, SPLITXML");
        firstStartTrace = traceText();
        steps << (start(main, "PGService") ? "loaded" : "refused");
        saveShot(main, "main");
        seam = largestStepDown(main);
        if (MessageHolder) {
            saveShot(MessageHolder, "trace");
            // The clock's text lies inside its panel, and nothing covers the panel.
            TMsgHolder *h = MessageHolder;
            clockRoom = h->PDate->width() - h->PDate->fontMetrics().horizontalAdvance(h->PDate->Caption());
            const QRect clock(h->PDate->mapTo(h, QPoint(0, 0)), h->PDate->size());
            for (QWidget *other : h->findChildren<QWidget *>())
                if (other != h->PDate && other->isVisible() && other->parentWidget() == h->PDate->parentWidget() &&
                    QRect(other->mapTo(h, QPoint(0, 0)), other->size()).intersects(clock))
                    clockRoom = -1;
        }
        main->close(); // ends the program, trace window and all
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(steps, QStringList({"login", "password", "refused", "password", "loaded"}));
    EXPECT_TRUE(refusalTold);
    // With "Debug" and "SQL" ticked, each statement of the first Start stands once among the installer's
    // own lines (" " and the statement) and once among the connection's statements.
    const QStringList lines = firstStartTrace.split(QLatin1Char('\n'));
    for (const char *statement : {"CREATE USER \"vaduvidur\"", "CREATE USER \"VXLAPPUSER\"", "CREATE ROLE \"vexlrole_sys\"",
                                  "GRANT pg_monitor           TO \"VXLAPPUSER\";", "GRANT pg_stat_scan_tables  TO vexlrole_sys;",
                                  "GRANT vexlrole_sys         TO vaduvidur;"}) {
        const QString s = QString::fromLatin1(statement);
        const auto count = [&](const QString &head) {
            return std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(head); });
        };
        EXPECT_EQ(count(QLatin1Char(' ') + s), 1) << statement << " among the installer's lines";
        EXPECT_EQ(count(s), 1) << statement << " among the statements";
    }
    auto check = connect(m_db);
    auto rows = check->OpenSQL("select count(*) from vaduvidur.firme");
    EXPECT_EQ(rows->value(0, 0).toInt(), 2);
    EXPECT_TRUE(CanLogIn(m_db, "vaduvidur", "N3w#Admin@77"));
    EXPECT_FALSE(CanLogIn(m_db, "vaduvidur", "Adm1n#Pass@99"));
    EXPECT_TRUE(QFileInfo(exePath("Mesaje")).isDir());
    // The look: the background runs without seams, the trace window's clock shows whole, the
    // password dialog's Cancel button is not blank.
    EXPECT_LE(seam, 3);
    EXPECT_GE(clockRoom, 0);
    EXPECT_GT(cancelDarkPixels, 20);
}

// "Testare.dat" beside the program: the installer's window is a service window, which reads no marker
// file, so the program stays out of test mode; its main window opens the trace window when it shows,
// and the window starts with the session header of a program without firm and month.
TEST_F(InstallerWindowsTest, WithTheTestMarkerTheMainWindowStillOpensTheTrace)
{
    writeExeFile("Testare.dat", "");
    bool open = false, testMode = true;
    QString text;
    const int code = runInstaller({}, [&](TFrmMainInstall *main) {
        open = MessageHolderActive && MessageHolder && MessageHolder->isVisible();
        testMode = TestMode;
        text = traceText();
        main->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(open);
    EXPECT_FALSE(testMode);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Administrare VXEnterprise\n") + QString(44, QChar(0x00AF)))) << text.toStdString();
}

// Test mode set by something else in the process (a data window of the framework reads
// "Testare.dat"): the main window still opens the trace window when it shows, at the fixed
// test-mode place, so a failed request's server error stands there.
TEST_F(InstallerWindowsTest, TheTraceWindowOpensInTestModeToo)
{
    writeExeFile("Testare.dat", "");
    TestMode = true;
    bool open = false;
    QRect place;
    const int code = runInstaller({}, [&](TFrmMainInstall *main) {
        open = MessageHolderActive && MessageHolder && MessageHolder->isVisible();
        if (MessageHolder)
            place = MessageHolder->geometry();
        main->close();
    });
    TestMode = false;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(place, QRect(55, 825, 600, 180));
}

// The installer's per-user files go to the user's configuration folder: the trace window's layout
// lands there, never in the folder the program was started from.
TEST_F(InstallerWindowsTest, TraceLayoutLandsInTheConfigurationFolder)
{
    QTemporaryDir home;
    UserConfigHome user(home.path()); // as the program starts
    QFile::remove(QDir::current().filePath("stiva"));
    const int code = runInstaller({}, [&](TFrmMainInstall *main) { main->close(); });
    const QString used = ConfigFolder;
    user.restore();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(used, home.path() + "/VXInstaller/");
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/VXInstaller/stiva"));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("stiva")));
}

// A wrong password at the login is answered with the server's refusal; after its OK the program
// ends with the exit code of a refused login: the login is not offered again and no main window is
// built.
TEST_F(InstallerWindowsTest, AWrongLoginPasswordEndsTheProgram)
{
    InstallerStartUp();
    QStringList told;
    int logins = 0;
    bool sawMain = false;
    QList<QPointer<TFrmLoginInstall>> tried; // each login is answered once
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            sawMain = sawMain || qobject_cast<TFrmMainInstall *>(w);
        if (auto *message = qobject_cast<TMessageForm *>(QApplication::activeModalWidget())) {
            told << message->CurrentMess;
            QTest::mouseClick(message->BtnOk, Qt::LeftButton, Qt::NoModifier, message->BtnOk->rect().center());
            return;
        }
        auto *login = qobject_cast<TFrmLoginInstall *>(QApplication::activeModalWidget());
        if (!login || tried.contains(login))
            return;
        tried << login;
        ++logins;
        login->oPassw->setFocus();
        QTest::keyClicks(login->oPassw, QStringLiteral("not-the-password"));
        // Outside the timer's turn: the click runs the refusal's modal message, which the timer answers.
        QTimer::singleShot(0, login, [login] {
            QTest::mouseClick(login->oOk, Qt::LeftButton, Qt::NoModifier, login->oOk->rect().center());
        });
    });
    driver.start();
    TStuckModalAbort stuck(60000); // the test fails instead of hanging
    const int code = InstallerMainBlock();
    driver.stop();
    stuck.stop();
    InstallerShutDown();
    EXPECT_EQ(code, ExitLoginRefused);
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(sawMain);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Conexiune refuzata !!!"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("password authentication failed"))) << told[0].toStdString();
}

// Cancel in the file dialog of "Start" ends that Start without a word: the users and the role it
// created stay on the server, with the password just confirmed, and no schema; a second "Start" keeps
// them and completes.
TEST_F(InstallerWindowsTest, CancelInTheFileDialogLeavesTheUsersAndTheRole)
{
    QString traceAfterCancel;
    bool enabled = false;
    int roles = -1, schemas = -1;
    bool canLogIn = false, loaded = false;
    const int code = runInstaller({"Adm1n#Pass@99", "Adm1n#Pass@98"}, [&](TFrmMainInstall *main) {
        SetFileDialogHook([](const FileDialogSetup &) { return QString(); });
        if (MessageHolder)
            MessageHolder->MsgMemo->clear();
        QTest::mouseClick(main->oBtnInstall, Qt::LeftButton, Qt::NoModifier, main->oBtnInstall->rect().center());
        enabled = main->isEnabled();
        traceAfterCancel = traceText();
        auto check = connect(m_db);
        roles = check->OpenSQL("select count(*) from pg_roles where rolname in ('vaduvidur', 'VXLAPPUSER', 'vexlrole_sys')")->value(0, 0).toInt();
        schemas = check->OpenSQL("select count(*) from pg_namespace where nspname = 'vaduvidur'")->value(0, 0).toInt();
        canLogIn = CanLogIn(m_db, "vaduvidur", "Adm1n#Pass@99");
        SetFileDialogHook([this](const FileDialogSetup &) { return exePath(package + QStringLiteral(".zip")); });
        loaded = start(main, "PGService");
        main->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(roles, 3);
    EXPECT_EQ(schemas, 0);
    EXPECT_TRUE(canLogIn);
    // No message was shown (each one is copied to the trace after a line of macrons).
    EXPECT_FALSE(traceAfterCancel.contains(QString(23, QChar(0x00AF)))) << traceAfterCancel.toStdString();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(CanLogIn(m_db, "vaduvidur", "Adm1n#Pass@98"));
}

// A new user's trace window, opened by the main window when it shows, is tall enough that its
// "Constante utilizate" box shows two whole lines, and the other boxes of its column a line at least.
TEST_F(InstallerWindowsTest, TheTraceWindowFirstOpensWithItsConstantsInView)
{
    QTemporaryDir home;
    UserConfigHome user(home.path()); // a user who never ran the program
    QRect window, kBox, kLabel;
    int kView = 0, line = 0, pView = 0, keepView = 0;
    bool labelShown = false;
    const int code = runInstaller({}, [&](TFrmMainInstall *main) {
        if (TMsgHolder *h = MessageHolder) {
            window = h->geometry();
            line = h->KMemo->fontMetrics().lineSpacing();
            kView = h->KMemo->isVisible() ? h->KMemo->viewport()->height() : 0;
            pView = h->PMemo->isVisible() ? h->PMemo->viewport()->height() : 0;
            keepView = h->Keep->isVisible() ? h->Keep->viewport()->height() : 0;
            kBox = QRect(h->KMemo->mapTo(h, QPoint(0, 0)), h->KMemo->size());
            for (QLabel *l : h->Panel4->findChildren<QLabel *>())
                if (l->text() == QStringLiteral("Constante utilizate") && l->isVisible()) {
                    labelShown = true;
                    kLabel = QRect(l->mapTo(h, QPoint(0, 0)), l->size());
                }
            saveShot(h, "trace_first");
        }
        main->close();
    });
    user.restore();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(window.width(), 600);
    EXPECT_TRUE(labelShown);
    EXPECT_GE(kView, 2 * line) << "the constants' box shows two lines";
    EXPECT_GE(pView, line);
    EXPECT_GE(keepView, line);
    EXPECT_FALSE(kLabel.intersects(kBox));
    EXPECT_LE(kBox.bottom(), window.height());
}

// While a long server call of the load runs (a loader routine that sleeps until the test lets it go
// on), the progress window shows the table being loaded and repaints, and the trace window shows the
// call: the event loop turns. Nothing here depends on how long anything takes.
TEST_F(InstallerWindowsTest, WindowsStayAliveDuringASlowLoad)
{
    auto watcher = connect(m_db);
    watcher->ExecuteDirect("CREATE TABLE public.vx_test_gate (open boolean);", true);
    PaintCounter counter;
    QPointer<TVexlProgres> progress;
    QString shown, traced;
    int paintsWhileWaiting = 0;
    bool asked = false;
    bool mainStayed = false, mainDisabled = false, noModalInTheWay = false, closeRefused = false;
    double greyedContrast = 21;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto waiting = watcher->OpenSQL("SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND pid <> pg_backend_pid() AND wait_event = 'PgSleep'");
        if (!waiting || waiting->rowCount() == 0)
            return;
        if (!progress) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TVexlProgres *>(w); p && p->isVisible())
                    progress = p;
            if (!progress)
                return;
            shown = progress->Mesaj->text();
            saveShot(progress, "progress");
            progress->installEventFilter(&counter);
            progress->update(); // as an uncovered window asks
            asked = true;
            // The main window is disabled while the load runs, so its own close button does nothing; a
            // close from the window system still reaches it (no modal window stands in the way) and is
            // answered: the load owns its connection, and the window closes when the load ends.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<TFrmMainInstall *>(w)) {
                    mainDisabled = !main->isEnabled();
                    saveShot(main, "main_during_load");
                    // Its greyed texts still read on the window's background.
                    const QImage shot = main->grab().toImage();
                    for (QLabel *l : main->lHost->parentWidget()->findChildren<QLabel *>())
                        if (!l->text().isEmpty())
                            greyedContrast = std::min(greyedContrast, TextContrast(shot, QRect(l->mapTo(main, QPoint(0, 0)), l->size())));
                    noModalInTheWay = QApplication::activeModalWidget() == nullptr;
                    closeRefused = !windowSystemClose(main);
                    closeRefused = !windowSystemClose(main) && closeRefused; // asked twice, told once
                    mainStayed = main->isVisible();
                }
            return;
        }
        // Read as the window shows it: lines reach the memo only when the event loop runs.
        traced = MessageHolder ? MessageHolder->MsgMemo->toPlainText() : QString();
        if (asked && counter.paints > 0 && traced.contains("'firme', <Date/firme.xml")) {
            paintsWhileWaiting = counter.paints;
            watch.stop();
            progress->removeEventFilter(&counter);
            watcher->ExecuteDirect("INSERT INTO public.vx_test_gate VALUES (true);", true); // the load goes on
        }
    });
    watch.start();
    bool loaded = false;
    QString told;
    const int code = runInstaller({"Adm1n#Pass@99"}, [&](TFrmMainInstall *main) {
        loaded = start(main, "PGSlowLoad");
        told = traceText();
        // No close here: the one asked for during the load ends the program.
    });
    watch.stop();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(steps.contains("still running"));
    EXPECT_TRUE(shown.startsWith("firme")) << qPrintable(shown);
    EXPECT_TRUE(traced.contains("'firme', <Date/firme.xml")) << qPrintable(traced.right(500));
    EXPECT_GT(paintsWhileWaiting, 0);
    EXPECT_TRUE(mainDisabled);
    EXPECT_GE(greyedContrast, 3.0);
    EXPECT_TRUE(noModalInTheWay);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(mainStayed);
    EXPECT_EQ(told.count("Instalarea este in curs. Fereastra se inchide cand instalarea se termina."), 1) << qPrintable(told.right(800));
}


