/*
 * Prepares an Oracle and a PostgreSQL connection, picks the one that PostgresMode asks for, and
 * builds the window that runs the install on it. The pair waits in s_prepared while the login uses
 * the picked connection through InstallConnection; the window's constructor then takes both over,
 * or FreeUntakenInstallConnections deletes them. "Start" copies the check boxes into the request's
 * options and runs the request inside the click handler. The request is given this window, whose
 * overrides ask for the password, show the trace and let events through; m_running and
 * m_closeWhenDone put off closing until the run has ended.
 */
#include "FrmMainInstall.h"

#include "FrmPasswConfirm.h"
#include "MessageDialog.h"
#include "Globals.h"
#include "ServerInfo.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlGlobalException.h"
#include "VexlMsgHolder.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

TVexlSQLConnection *InstallConnection = nullptr;

namespace {
// The connections made before the main window, until it takes them.
struct TPreparedConnections {
    // Both pointers are set and cleared together, so testing Ora alone tells whether a pair is
    // waiting.
    TVexlSQLConnection *Ora = nullptr;
    TVexlSQLConnection *PG = nullptr;
} s_prepared;
} // namespace

void PrepareInstallConnections()
{
    // The window's constructor calls this again after the login; returning here keeps the
    // connection that the login has already opened.
    if (s_prepared.Ora)
        return;
    auto *ora = new TVexlSQLConnection;
    ora->setObjectName(QStringLiteral("OraInstConn"));
    ora->DriverName = QStringLiteral("Ora");
    auto *pg = new TVexlSQLConnection;
    pg->setObjectName(QStringLiteral("PGInstConn"));
    pg->DriverName = QStringLiteral("PG");
    // UTF8 on PostgreSQL. The Oracle client keeps the language and territory of NLS_LANG, but its
    // text is always UTF-8 (AL32UTF8), the form in which this program hands texts over.
    pg->Params.SetValue(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
    // Both connections get the same starting values; the chosen one has its DataBase replaced by
    // DatabaseName below, while the other keeps VexlDB2.
    for (TVexlSQLConnection *c : {ora, pg}) {
        c->ConnectionName = QStringLiteral("VexlSvr");
        c->LoginPrompt = false;
        c->Params.SetValue(QStringLiteral("DataBase"), QStringLiteral("VexlDB2"));
        c->Params.SetValue(QStringLiteral("User_Name"), QStringLiteral("SYSTEM"));
    }
    // The connection for the server kind of DBParams.ini.
    TVexlSQLConnection *chosen = PostgresMode ? pg : ora;
    chosen->Admin.clear();
    chosen->Params.SetValue(QStringLiteral("DataBase"), DatabaseName);
    chosen->Params.SetValue(QStringLiteral("ApplicationName"), QCoreApplication::applicationName());
    if (PostgresMode) {
        chosen->Params.SetValue(QStringLiteral("Server"), PgHost);
        chosen->Params.SetValue(QStringLiteral("Port"), PgPort);
        chosen->SkipCreateTemps = true;
    }
    InstallConnection = chosen;
    MainConnection = chosen;
    // Set last, once both objects are complete; from here until a window takes them, s_prepared
    // owns them.
    s_prepared = {ora, pg};
}

void FreeUntakenInstallConnections()
{
    if (!s_prepared.Ora)
        return;
    // The two globals were set to the same object, so one test serves for both. They are cleared
    // before the deletes so that neither is left pointing at a freed connection.
    if (InstallConnection == s_prepared.Ora || InstallConnection == s_prepared.PG) {
        InstallConnection = nullptr;
        MainConnection = nullptr;
    }
    delete s_prepared.Ora;
    delete s_prepared.PG;
    s_prepared = {};
}

TFrmMainInstall::TFrmMainInstall(QWidget *owner) : TVexlMainWnd(owner, mService)
{
    setObjectName(QStringLiteral("FrmMainInstall"));
    // Does nothing when the login came first; a window built without a login gets its pair here.
    PrepareInstallConnections();
    OraInstConn = s_prepared.Ora;
    PGInstConn = s_prepared.PG;
    // As children of the window the connections are deleted with it, the unused one too.
    OraInstConn->setParent(this);
    PGInstConn->setParent(this);
    // The window owns the pair now. Emptying the record makes a later
    // FreeUntakenInstallConnections return at once instead of deleting the connections a second
    // time.
    s_prepared = {};

    m_content = new QWidget(this);
    auto *layout = new QVBoxLayout(m_content);
    auto *title = new QLabel(QStringLiteral("INSTALLER"), m_content);
    title->setTextFormat(Qt::PlainText);
    QFont tf = title->font();
    tf.setPixelSize(28);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *info = new QGroupBox(QStringLiteral("Server Info"), m_content);
    auto *grid = new QGridLayout(info);
    lHost = new QLabel(info);
    LSVersion = new QLabel(info);
    LDBName = new QLabel(info);
    const QStringList captions = {QStringLiteral("Host"), QStringLiteral("Versiune"), QStringLiteral("Baza de date")};
    QLabel *values[] = {lHost, LSVersion, LDBName};
    // Captions and values are paired by index, so both lists must keep the same order: row 1 puts
    // "Versiune" beside LSVersion.
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(captions[i], info);
        caption->setTextFormat(Qt::PlainText);
        values[i]->setTextFormat(Qt::PlainText);
        grid->addWidget(caption, i, 0);
        grid->addWidget(values[i], i, 1);
    }
    lHost->setObjectName(QStringLiteral("lHost"));
    LSVersion->setObjectName(QStringLiteral("LSVersion"));
    LDBName->setObjectName(QStringLiteral("LDBName"));
    layout->addWidget(info);

    auto *options = new QGroupBox(QStringLiteral("Optiuni Configurare BD"), m_content);
    PchkConfigDB = options;
    PchkConfigDB->setObjectName(QStringLiteral("PchkConfigDB"));
    auto *optionsLayout = new QVBoxLayout(options);
    chkBigFile = new QCheckBox(QStringLiteral("Creare tablespace-uri de tip BigFile"), options);
    chkBigFile->setToolTip(QStringLiteral("In cazul in care estimati ca unele fisiere din Baza de date vor depasi 32GB"));
    chkBigFile->setChecked(true);
    chkUnlimitedLifePass = new QCheckBox(QStringLiteral("Parolele - viata nelimitata"), options);
    chkUnlimitedLifePass->setChecked(true);
    chkUnlimitedLogon = new QCheckBox(QStringLiteral("Logari nereusite - nelimitat"), options);
    chkParoleComplexe = new QCheckBox(QStringLiteral("Generare parole complexe (random)"), options);
    for (QCheckBox *box : {chkBigFile, chkUnlimitedLifePass, chkUnlimitedLogon, chkParoleComplexe})
        optionsLayout->addWidget(box);
    layout->addWidget(options);

    oBtnInstall = new TVexlTouchButton(m_content, mkRetry);
    oBtnInstall->setObjectName(QStringLiteral("oBtnInstall"));
    oBtnInstall->SetCaption(QStringLiteral("Start"));
    oBtnInstall->setMinimumSize(160, 60);
    oBtnInstall->OnClick = [this] { oBtnInstallClick(); };
    layout->addWidget(oBtnInstall, 0, Qt::AlignHCenter);
    layout->addStretch();

    // The window is disabled while "Start" runs: its greyed texts stay readable on its light
    // background (the toolkit's own disabled grey all but vanishes there).
    QPalette greyed = m_content->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        greyed.setColor(QPalette::Disabled, role, QColor(0x66, 0x66, 0x66));
    m_content->setPalette(greyed);

    // Hiding the group leaves its boxes in their starting states, and oBtnInstallClick still
    // copies them: BigFile and UnlimitedLifePass go to the request as true, the other two as
    // false.
    if (PostgresMode)
        PchkConfigDB->hide();
    // InstallConnection is valid only after PrepareInstallConnections, so the request is made
    // after that call.
    m_request = std::make_unique<TInstallRequest>(InstallConnection, this);
    EnsureLoaded();
}

void TFrmMainInstall::AfterConnect()
{
    // Needs an open connection; the login's callback calls this right after building the window
    // and before showing it.
    const TServerInfo info = ReadServerInfo(InstallConnection);
    lHost->setText(info.Host);
    LSVersion->setText(info.Version);
    LDBName->setText(info.DBName);
}

void TFrmMainInstall::showEvent(QShowEvent *event)
{
    TVexlMainWnd::showEvent(event);
    layoutContent();
    ShowTrace();
}

void TFrmMainInstall::closeEvent(QCloseEvent *event)
{
    // Reached during a run because ProcessMessages lets waiting events through while Run is still
    // on the stack.
    if (m_running) {
        // The request owns this window's connection until it ends: the window closes then.
        event->ignore();
        // The flag is set before the message opens, so the user is told once per run; further
        // attempts to close are ignored silently.
        if (!m_closeWhenDone) {
            m_closeWhenDone = true;
            MessageDialog(ModuleText(Ml6, "mlInstalareaEsteInCursFereastraSeInchideCandSeTermina"), QString(), mtInformation, btn(mbOK), mbOK);
        }
        return;
    }
    TVexlMainWnd::closeEvent(event);
    // The base class may refuse the close, and then the program goes on. An accepted close quits
    // explicitly, since the trace window may still be open and would keep the event loop running.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TFrmMainInstall::resizeEvent(QResizeEvent *event)
{
    TVexlMainWnd::resizeEvent(event);
    layoutContent();
}

void TFrmMainInstall::layoutContent()
{
    // No layout of the window manages m_content, so its geometry is set by hand on each show and
    // resize.
    m_content->setGeometry(contentsRect());
}

bool TFrmMainInstall::AskNewAdminPassword(QString &password)
{
    // When a replacement is set, its answer is final and no dialog is built.
    if (PasswordAsker)
        return PasswordAsker(password);
    TFrmPasswConfirm dialog(nullptr, false, nullptr);
    const bool ok = dialog.exec() == mrOk;
    // On Cancel the caller's password is left as it was, so the returned value must be checked
    // before using it.
    if (ok)
        password = dialog.GetPasswword();
    return ok;
}

void TFrmMainInstall::SetMainWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

void TFrmMainInstall::ShowTrace()
{
    // In test mode too: a failed request's server error stands only in the trace.
    if (GuiApplication)
        ShowMsgHolder();
}

void TFrmMainInstall::ProcessMessages()
{
    // Run blocks the event loop, so repaints and close requests are handled during an install only
    // through calls like this one.
    QCoreApplication::processEvents();
}

void TFrmMainInstall::oBtnInstallClick()
{
    // The options are read at the click; a change to a box counts from the next "Start".
    m_request->Options.BigFile = chkBigFile->isChecked();
    m_request->Options.UnlimitedLifePass = chkUnlimitedLifePass->isChecked();
    m_request->Options.UnlimitedLogon = chkUnlimitedLogon->isChecked();
    m_request->Options.ParoleComplexe = chkParoleComplexe->isChecked();
    // A failure that no step handled is told by the application's handler, after the request cleaned up.
    m_running = true;
    // Forgets a close asked for in an earlier run, which would otherwise close the window after
    // this one.
    m_closeWhenDone = false;
    RunGuarded([this] { m_request->Run(); }, this);
    // Must be cleared before close(), or closeEvent would refuse again. Example: the user closes
    // during a run, closeEvent ignores it and sets m_closeWhenDone; Run ends, m_running becomes
    // false, and close() now gets through and quits the program.
    m_running = false;
    if (m_closeWhenDone)
        close();
}
