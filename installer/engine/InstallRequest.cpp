#include "InstallRequest.h"

#include "Desktop.h"
#include "Globals.h"
#include "InstallerNames.h"
#include "LoaderHelpers.h"
#include "MartorLoad.h"
#include "MessageDialog.h"
#include "PasswordTools.h"
#include "Progress.h"
#include "ScramVerifier.h"
#include "SettingsFiles.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

#include <QFile>
#include <exception>

namespace {
// "GRANT " + role padded to 21 + "TO " + grantee + ";"
QString grantStatement(const QString &role, const QString &grantee)
{
    return QStringLiteral("GRANT ") + role.leftJustified(21, QLatin1Char(' ')) + QStringLiteral("TO ") + grantee + QLatin1Char(';');
}

QString userProbe(const QString &name)
{
    return (PostgresMode ? QStringLiteral("SELECT usename FROM pg_user WHERE usename = '%1'")
                         : QStringLiteral("SELECT USERNAME FROM DBA_USERS WHERE USERNAME='%1'"))
        .arg(name);
}
} // namespace

QString DefaultAppUserPassword()
{
    return ReadIniString(QStringLiteral("INSTALLER"), QStringLiteral("DefaultAppUserPassword"), QString(),
                         QString::fromLatin1(SettingsFileNames::Defaults));
}

TInstallRequest::TInstallRequest(TVexlSQLConnection *connection, IInstallerUi *ui) : m_connection(connection), m_ui(ui)
{
}

void TInstallRequest::LogAndExec(const QString &statement, const QStringList &secrets)
{
    TraceLine(MaskSecrets(QStringLiteral(" ") + statement, secrets));
    m_connection->ExecuteDirect(statement, true, secrets);
}

bool TInstallRequest::probeHasRow(const QString &sql)
{
    TraceLine(QStringLiteral(" ") + sql);
    const auto rows = m_connection->OpenSQL(sql);
    return rows && rows->rowCount() > 0;
}

void TInstallRequest::Run()
{
    g_VX_ADM_Pass.clear();
    g_VX_APP_Pass.clear();
    LoadSucceeded = false;
    m_AdminCreated = false;
    // On PostgreSQL the options panel is hidden: the boxes keep their defaults.
    if (PostgresMode)
        Options = TInstallOptions();
    m_ui->ShowTrace();

    // The setting is needed only when the application user is to be created; asked before anything
    // is created, so that a missing setting leaves the server as it was.
    // On Oracle the password stands between double quotes in the statement: one that holds a double
    // quote is refused, never spliced, also when the user exists (it is given that password then).
    const QString appPassword = DefaultAppUserPassword();
    const bool badAppPassword = !PostgresMode && appPassword.contains(QLatin1Char('"'));
    if (!Options.ParoleComplexe && (badAppPassword || (appPassword.isEmpty() && !probeHasRow(userProbe(AppUserName()))))) {
        MessageDialog(ModuleText(Ml6, badAppPassword ? "mlParolaImplicitaPentruVxlappuserNuPoateContineGhilimele" : "mlNuAiSetatParolaImplicitaPentruVxlappuser"),
                      QString(), mtError, btn(mbOK), mbOK);
        return;
    }

    m_ui->SetMainWindowEnabled(false);
    struct Cleanup {
        IInstallerUi *ui;
        ~Cleanup()
        {
            CloseProgress();
            ui->SetMainWindowEnabled(true);
            SetDefaultCursor();
        }
    } cleanup{m_ui};

    QString password;
    if (!m_ui->AskNewAdminPassword(password) || password.isEmpty())
        return;
    g_VX_ADM_Pass = password;
    AddMaskedSecret(g_VX_ADM_Pass);

    if (!CreateTablespaces(Options.BigFile)) {
        MessageDialog(ModuleText(Ml6, "mlEroareLaCreareTablespaceuri"), QString(), mtError, btn(mbOK), mbOK);
        return;
    }
    if (!CreateSchemaUsersAndRoles())
        return;
    if (!PostgresMode) {
        if (Options.UnlimitedLifePass)
            m_connection->ExecuteDirect(QStringLiteral("ALTER PROFILE DEFAULT LIMIT PASSWORD_LIFE_TIME UNLIMITED"));
        if (Options.UnlimitedLogon)
            m_connection->ExecuteDirect(QStringLiteral("ALTER PROFILE DEFAULT LIMIT FAILED_LOGIN_ATTEMPTS UNLIMITED"));
    }
    OpenProgress(nullptr, nullptr, nullptr, QStringLiteral("Creare VADUVIDUR"), false);
    // A failure after the load succeeded passes on only once the application user's password is
    // stored: the schema is complete, and the next Start refuses it as configured.
    std::exception_ptr afterLoad;
    {
        TMartorLoad loader(m_connection, ltInstall, 0);
        // A failed load takes back the user that this Start created for it.
        loader.m_SchemaCreated = m_AdminCreated;
        if (loader.m_OK) {
            loader.IncarcaMartor();
            if (loader.m_OK) {
                LoadSucceeded = true;
                MessageDialog(ModuleText(Ml6, "mlVaduvidurAFostCreat"), QString(), mtInformation, btn(mbOK), mbOK);
                if (!PostgresMode) {
                    const QString compile = QStringLiteral("BEGIN DBMS_UTILITY.COMPILE_SCHEMA('VADUVIDUR', FALSE); END;");
                    try {
                        m_connection->ExecuteDirect(compile);
                        TraceLine(compile);
                    } catch (const VexlException &) {
                        afterLoad = std::current_exception();
                    }
                }
                if (!afterLoad)
                    MessageDialog(ModuleText(Ml6, "mlInstalareTerminataCuSucces"), QString(), mtConfirmation, btn(mbOK), mbOK);
            }
        }
    }
    // Only a password that this Start gave the application user is stored: never the scramble of nothing.
    if (Options.ParoleComplexe && !g_VX_APP_Pass.isEmpty()) {
        // The scrambled password travels as a bound value, never spliced into the statement.
        QString scrambled;
        bool storeFailed = false;
        try {
            scrambled = ScrambleText(g_VX_APP_Pass);
            TVexlDBStoredProc proc;
            proc.SetSqlConnection(m_connection);
            proc.SetProcName(QStringLiteral("VADUVIDUR.SET_VXL_USERS_ADMIN_PASS"));
            proc.Prepare();
            proc.SecretValues << scrambled;
            SetInputParams(proc.Params, {AppUserName(), scrambled});
            proc.ExecProc();
        } catch (const std::exception &e) {
            // After a failed load the routine may not exist: the failure is ignored.
            TraceLine(QStringLiteral(" SET_VXL_USERS_ADMIN_PASS: ") + MaskSecrets(QString::fromUtf8(e.what()), {g_VX_APP_Pass, scrambled}));
            storeFailed = true;
        } catch (...) {
            TraceLine(QStringLiteral(" SET_VXL_USERS_ADMIN_PASS: eroare ignorata"));
            storeFailed = true;
        }
        // After a load that succeeded the routine is there: the application user now has a password
        // that nothing holds, and the administrator is told so.
        if (storeFailed && LoadSucceeded)
            MessageDialog(ModuleText(Ml6, "mlParolaGenerataPentruVxlappuserNuAPututFiSalvata"), QString(), mtError, btn(mbOK), mbOK);
    }
    if (afterLoad)
        std::rethrow_exception(afterLoad);
}

bool TInstallRequest::CreateTablespaces(bool bigFile)
{
    if (PostgresMode)
        return true;
    TraceLine(QStringLiteral(" *  Tablespace-uri..."));
    try {
        GetDataFilePath();
        CreateTablespace(QStringLiteral("VEXLDB_TEMP"), true, bigFile);
        CreateTablespace(QStringLiteral("VXDATA"), false, bigFile);
        CreateTablespace(QStringLiteral("VXINDX"), false, bigFile);
        m_ui->ProcessMessages();
    } catch (const VexlException &) {
        return false; // the failing statement's error is already in the trace
    }
    return true;
}

void TInstallRequest::GetDataFilePath()
{
    const QString separator = IsOracleServerOnLinux(m_connection) ? QStringLiteral("/") : QStringLiteral("\\");
    const QString sql = QStringLiteral("SELECT REGEXP_SUBSTR(FILE_NAME,'^.*") + separator +
                        QStringLiteral("') DBPath FROM DBA_DATA_FILES WHERE TABLESPACE_NAME='SYSTEM'");
    TraceLine(QStringLiteral(" ") + sql);
    const auto rows = m_connection->OpenSQL(sql);
    g_DBPath = rows && rows->rowCount() > 0 ? rows->value(0, 0).toString() : QString();
    TraceLine(QStringLiteral("DB tablespace path = ") + g_DBPath);
}

void TInstallRequest::CreateTablespace(const QString &nameIn, bool temporary, bool bigFile)
{
    const QString name = nameIn.toUpper();
    if (probeHasRow(QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='") + name + QLatin1Char('\'')))
        return;
    // A file left over at that path is taken over by REUSE; nothing is deleted on this machine.
    const QString file = g_DBPath + name + QStringLiteral(".dbf");
    QString sql = QStringLiteral("CREATE ") + (bigFile ? QStringLiteral("BIGFILE ") : QString());
    if (temporary)
        sql += QStringLiteral("TEMPORARY TABLESPACE ") + name + QStringLiteral(" TEMPFILE '") + file +
               QStringLiteral("' SIZE 10M REUSE AUTOEXTEND ON NEXT 512K MAXSIZE UNLIMITED");
    else
        sql += QStringLiteral("TABLESPACE ") + name + QStringLiteral(" LOGGING DATAFILE '") + file +
               QStringLiteral("' SIZE 10M REUSE AUTOEXTEND ON NEXT 512K MAXSIZE UNLIMITED EXTENT MANAGEMENT LOCAL SEGMENT SPACE MANAGEMENT AUTO ");
    m_connection->ExecuteDirect(sql);
}

bool TInstallRequest::CreateSchemaUsersAndRoles()
{
    TraceLine(QStringLiteral(" *  Schema service si roluri initiale..."));
    m_ui->ProcessMessages();
    const QString admin = AdminSchemaName();
    const QString role = SystemRoleName();
    try {
        const QString refusal = PostgresMode
            ? QStringLiteral("SELECT * FROM pg_tables WHERE SCHEMANAME = '") + admin + QStringLiteral("' LIMIT 1")
            : QStringLiteral("SELECT * FROM ALL_TABLES WHERE OWNER = '") + admin + QStringLiteral("' AND ROWNUM = 1 ");
        // A schema left by an install whose load never finished (the server went away before it
        // could be dropped, or on Oracle a user whose load was declined) carries the installer's
        // mark: it is dropped, so this Start can complete.
        TMartorLoad::DropUnfinishedSchema(m_connection, admin);
        if (probeHasRow(refusal)) {
            MessageDialog(ModuleText(Ml6, "mlAceastaBdAFostConfigurataFolosesteVexlservicePentruAlteOptiuni"), QString(), mtError, btn(mbOK), mbOK);
            return false;
        }
        m_ui->ProcessMessages();
        if (!probeHasRow(userProbe(admin))) {
            CreateUsersAndRoles(admin, false);
            // On Oracle the user is the schema: it carries the mark until its load succeeded.
            if (!PostgresMode) {
                TMartorLoad::MarkUnfinishedSchema(m_connection, admin);
                m_AdminCreated = true;
            }
        } else {
            SetUserPassword(admin, g_VX_ADM_Pass); // kept, but with the password confirmed now
        }
        m_ui->ProcessMessages();
        if (!probeHasRow(userProbe(AppUserName()))) {
            CreateUsersAndRoles(AppUserName(), false);
        } else if (Options.ParoleComplexe) {
            // Kept, but with a password generated now: the one it had was never stored, and the
            // generated one is stored below.
            const QString generated = RandomComplexPassword();
            SetUserPassword(AppUserName(), generated);
            g_VX_APP_Pass = generated;
        } else if (!PostgresMode) {
            // Kept, but with the password the application expects when none is stored: an earlier
            // Start may have given it a generated one that it never stored. (On PostgreSQL no Start
            // generates one, and the user serves the other databases of the server too.)
            const QString standard = DefaultAppUserPassword();
            if (standard.contains(QLatin1Char('"'))) // the setting changed since the request started
                throw VexlException(ModuleText(Ml6, "mlParolaImplicitaPentruVxlappuserNuPoateContineGhilimele"));
            if (!standard.isEmpty()) {
                SetUserPassword(AppUserName(), standard);
                g_VX_APP_Pass = standard;
            }
        }
        m_ui->ProcessMessages();
        const QString roleProbe = PostgresMode ? QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname = '%1'")
                                               : QStringLiteral("SELECT ROLE FROM DBA_ROLES WHERE ROLE='%1'");
        if (!probeHasRow(roleProbe.arg(role)))
            CreateUsersAndRoles(role, true);
        m_ui->ProcessMessages();
        if (PostgresMode) {
            const QString app = QLatin1Char('"') + AppUserName() + QLatin1Char('"');
            const char *roles[] = {"pg_monitor", "pg_read_all_settings", "pg_read_all_stats", "pg_signal_backend", "pg_stat_scan_tables"};
            for (const char *r : roles) {
                LogAndExec(grantStatement(QString::fromLatin1(r), app));
                LogAndExec(grantStatement(QString::fromLatin1(r), role));
            }
            // The system role goes to the administration user that this request created.
            LogAndExec(grantStatement(role, admin));
        }
    } catch (const VexlException &) {
        MessageDialog(ModuleText(Ml6, "mlEroareLaCreareUtilizatorVaduvidurSiRoluriInitiale"), QString(), mtError, btn(mbOK), mbOK);
        TraceLine(QStringLiteral(" Error: VerifAdminSkema"));
        return false;
    }
    return true;
}

QString TInstallRequest::passwordClause(const QString &name, const QString &password)
{
    // The verifier only: the clear password never leaves this machine.
    return ScramSha256Verifier(m_connection, password, name);
}

void TInstallRequest::SetUserPassword(const QString &name, const QString &password)
{
    TraceLine(QStringLiteral(" try SetUserPassword: ") + name);
    AddMaskedSecret(password);
    QStringList secrets{password};
    QString alter;
    if (PostgresMode) {
        const QString sent = passwordClause(name, password);
        secrets << sent;
        alter = QStringLiteral("ALTER USER \"") + name + QStringLiteral("\" PASSWORD '") + sent + QStringLiteral("';");
    } else {
        alter = QStringLiteral("ALTER USER \"") + name + QStringLiteral("\" IDENTIFIED BY \"") + password + QLatin1Char('"');
    }
    LogAndExec(alter, secrets);
}

void TInstallRequest::CreateUsersAndRoles(const QString &name, bool isRole)
{
    TraceLine(QStringLiteral(" try CreateUsersAndRoles: ") + name);
    QString create, grant;
    QStringList secrets;
    if (isRole) {
        create = PostgresMode ? QStringLiteral("CREATE ROLE \"") + name + QStringLiteral("\" WITH SUPERUSER INHERIT CREATEROLE CREATEDB NOLOGIN REPLICATION NOBYPASSRLS;")
                              : QStringLiteral("CREATE ROLE ") + name;
        grant = QStringLiteral("GRANT CREATE SESSION, CREATE CLUSTER, CREATE INDEXTYPE, CREATE OPERATOR, CREATE PROCEDURE, CREATE SEQUENCE, CREATE TABLE,CREATE TRIGGER, CREATE TYPE, CREATE VIEW, CREATE MATERIALIZED VIEW TO ") + name;
    } else {
        QString password;
        if (name.toUpper() == AppUserName()) {
            password = Options.ParoleComplexe ? RandomComplexPassword() : DefaultAppUserPassword();
            if (password.isEmpty()) // the setting went away since the request started
                throw VexlException(ModuleText(Ml6, "mlNuAiSetatParolaImplicitaPentruVxlappuser"));
            if (!PostgresMode && password.contains(QLatin1Char('"')))
                throw VexlException(ModuleText(Ml6, "mlParolaImplicitaPentruVxlappuserNuPoateContineGhilimele"));
            g_VX_APP_Pass = password;
        } else {
            password = g_VX_ADM_Pass;
        }
        AddMaskedSecret(password);
        secrets << password;
        if (PostgresMode) {
            const QString sent = passwordClause(name, password);
            secrets << sent;
            create = QStringLiteral("CREATE USER \"") + name +
                     QStringLiteral("\" WITH SUPERUSER INHERIT CREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS PASSWORD '") + sent + QStringLiteral("';");
        } else {
            create = QStringLiteral("CREATE USER \"") + name + QStringLiteral("\" PROFILE \"DEFAULT\" IDENTIFIED BY \"") + password +
                     QStringLiteral("\" DEFAULT TABLESPACE \"VXDATA\" TEMPORARY TABLESPACE\"VEXLDB_TEMP\" ACCOUNT UNLOCK");
        }
        grant = QStringLiteral("GRANT CONNECT, RESOURCE, DBA, ALL PRIVILEGES TO ") + name;
    }
    if (PostgresMode) {
        // LogAndExec has put it in the trace already: once is enough.
        LogAndExec(create, secrets);
        return;
    }
    std::exception_ptr failure;
    try {
        m_connection->ExecuteDirect(create, false, secrets);
        TraceLine(MaskSecrets(create, secrets));
        m_connection->ExecuteDirect(grant);
        TraceLine(grant);
        TraceLine(QStringLiteral("  OK CreateUsersAndRoles: ") + name);
    } catch (const VexlException &) {
        failure = std::current_exception();
    }
    const QString all = QStringLiteral("GRANT ALL PRIVILEGES TO ") + name;
    m_connection->ExecuteDirect(all);
    TraceLine(all);
    if (failure)
        std::rethrow_exception(failure);
}
