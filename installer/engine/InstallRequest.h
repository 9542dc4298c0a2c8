#pragma once
// The "Start" request: tablespaces (Oracle), the administration user, the application user and the
// system role with their grants, the administration schema loaded from a package, and the
// application user's generated password kept in scrambled form. Runs without windows: the main
// window implements the small interface below, tests script it.
#include <QString>
#include <QStringList>

class TVexlSQLConnection;

class IInstallerUi {
public:
    virtual ~IInstallerUi() = default;
    // The password dialog for the new administration password; false when cancelled.
    virtual bool AskNewAdminPassword(QString &password) = 0;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    virtual void ShowTrace() {}
    // Lets waiting window messages run between steps.
    virtual void ProcessMessages() {}
};

struct TInstallOptions {
    bool BigFile = true;            // "Creare tablespace-uri de tip BigFile"
    bool UnlimitedLifePass = true;  // "Parolele - viata nelimitata"
    bool UnlimitedLogon = false;    // "Logari nereusite - nelimitat"
    bool ParoleComplexe = false;    // "Generare parole complexe (random)"
};

// The application user's password when complex passwords are not chosen: Defaults.Ini
// [INSTALLER] DefaultAppUserPassword beside the program. Empty when not set.
QString DefaultAppUserPassword();

class TInstallRequest {
public:
    TInstallRequest(TVexlSQLConnection *connection, IInstallerUi *ui);

    TInstallOptions Options;
    QString g_DBPath;
    QString g_VX_ADM_Pass;
    QString g_VX_APP_Pass;
    // The package load's outcome in the last run.
    bool LoadSucceeded = false;

    // The whole request; a failure that no step catches leaves it (after the clean-up) for the
    // application's exception handler.
    void Run();

    bool CreateTablespaces(bool bigFile);
    bool CreateSchemaUsersAndRoles();
    void CreateUsersAndRoles(const QString &name, bool isRole);
    // A user that exists already takes the password given here (verifier on PostgreSQL).
    void SetUserPassword(const QString &name, const QString &password);
    void LogAndExec(const QString &statement, const QStringList &secrets = {});

private:
    void GetDataFilePath();
    void CreateTablespace(const QString &name, bool temporary, bool bigFile);
    bool probeHasRow(const QString &sql);
    QString passwordClause(const QString &name, const QString &password);

    TVexlSQLConnection *m_connection;
    IInstallerUi *m_ui;
    // On Oracle: this Start created the administration user (and marked it unfinished).
    bool m_AdminCreated = false;
};
