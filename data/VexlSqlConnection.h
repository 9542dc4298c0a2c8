#pragma once
// The one connection class of the framework, for PostgreSQL and Oracle alike: a driver, the session
// set-up run after every connect, the session record carried between connections, and ExecuteDirect,
// the single path of statements that return no rows.
#include "Driver.h"

#include <QAtomicPointer>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;

// The session's firm, user and subunit identity; copied from connection to connection.
struct TVariabileSesiune {
    bool Initializat = false;
    int AnLucru = 0, LunaLucru = 0, AnInitial = 0, LunaInitiala = 0;
    qint64 Old_g_Subunitate = 0, Old_g_FirmaCurenta = 0, Old_FirmaBanci = 0;
    qint64 g_UserID = 0, g_Subunitate = 0, g_FirmaCurenta = 0;
    QString g_sUser, g_denSubunitate, g_DenFirmaPresc;
    QString SysAdmin, SysAdresaEmail, SysNumeFirma, SysCodFiscal, SysNrRegCom, SysUserMail, SysContBancaTrez,
        SysDenBancaTrez, SysBancaTrez, SysContBanca, SysDenBanca, SysBanca, SysContBanca2, SysDenBanca2, SysBanca2,
        SysContBanca3, SysDenBanca3, SysBanca3, SysIDFirma, SysAdresa, SysOras, SysJudet, SysTara, SysCapitalSocial,
        SysCodPostal, SysTelefon1, SysTelefon2, SysFax;
    QString caleSalvareLocala, ExtSalvareLocala;
    QString SysNumeFirmaH, SysCodFiscalH, SysNrRegComH, SysGLNH, SysAdresaEmailH, SysSubNumePrescH, SysAdresaH, SysOrasH,
        SysJudetH, SysTaraH, SysTelefon1H, SysContBancaH, SysContBancaHTrez, SysDenBancaH, SysDenBancaHTrez;
    bool SysSTATCOMUNITARH = false, SysSubunitEFact = false;
    qint64 SysTipReprezentant = 0, SysCodReprezentant = 0;
    bool Reprez_Virgin = false;
    QString Reprez_NumeFirma, Reprez_eMail, Reprez_CodFiscal, Reprez_RegCom, Reprez_SIRUTA, Reprez_Adresa,
        Reprez_DEN_LOCALIT, Reprez_Den_Judet, Reprez_Den_Tara, Reprez_CodPostal;
};

// Makes the driver of a new connection; tests put the recording driver here.
using TDriverFactory = std::function<std::shared_ptr<Driver>(TServerKind kind)>;

class TVexlSQLConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Admin MEMBER Admin)
    Q_PROPERTY(bool Assigned MEMBER Assigned)
    Q_PROPERTY(bool IsInPool MEMBER IsInPool)

public:
    explicit TVexlSQLConnection(QObject *owner = nullptr);
    ~TVexlSQLConnection() override;

    QString Admin;
    bool Assigned = false;
    bool IsInPool = false;
    int AllocCount = 0;
    int VX_ConnectionIndex = 0;
    int VX_DocNestIndex = 0;
    bool SkipCreateTemps = false;
    bool SkipGetDateSkema = false;
    bool _Ora_Syntax = false;
    TVariabileSesiune VS;

    TConnectionParams Params; // "DataBase", "Server", "Port", "User_Name", "Password", "ApplicationName"
    QString DriverName;       // "PG" or "Ora"; empty = PostgresMode decides
    QString ConnectionName;   // the name the connection is known by ("VexlSvr" for the installer's)
    bool LoginPrompt = false;
    bool AutoCommit = true;   // pooled multi-document connections keep their own transaction

    TServerKind ServerKind() const;
    bool IsPostgres() const { return ServerKind() == TServerKind::PostgreSQL; }

    bool Connected() const;
    // Connects (and, with Admin set, runs the session set-up) or disconnects.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Values that must never show in the trace, a message or an error text (the password always).
    // GUI thread only: a worker call masks with the copy it was handed when it started.
    void AddSecret(const QString &value);
    QStringList Secrets() const;
    QString Mask(const QString &text) const;

    void InitVariabileSesiune();
    void SetSessionSetings();
    void GetDateSkema();
    void GetDateSubunitH(qint64 aSubunit, bool Holding, bool MesajCF);
    void CreateTemps();
    void SetPlanCacheMode();
    void SetNestedLoop(bool flag);
    bool GetNestedLoop();
    // Resource options of the statements' text: escape sequences and "&name" macros. The drivers
    // expand neither, so the switches are kept for callers that set them and change nothing here.
    bool EscapeExpand = true, MacroCreate = true, MacroExpand = true;
    void SetMacrosProps(bool value) { EscapeExpand = MacroCreate = MacroExpand = value; }
    void CloneProperties(const TVexlSQLConnection &source);
    void CloneVariabileSesiune(const TVariabileSesiune &source);

    // Runs a statement that returns no rows; 0 when it does not raise. Values in secrets are shown as
    // "***" wherever the statement or its failure is written. A statement that holds one of them carries
    // a password: it goes to the server exactly as given, with no marker replaced and no translation.
    int ExecuteDirect(const QString &command, bool skipTranslation = false, const QStringList &secrets = {});

    // Statements with bound parameters.
    qint64 ExecSQL(const QString &sql, const TVexlParams &params = {});
    std::shared_ptr<TRowStore> OpenSQL(const QString &sql, const TVexlParams &params = {});

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The driver, connecting first when needed (the data layer connects on first use).
    // Fails when a worker thread holds the connection and the caller is another thread.
    Driver *ActiveDriver();
    Driver *CurrentDriver() const { return m_driver.get(); }

    // The worker thread of a stored procedure holds the connection while it runs. Whether its
    // statements are traced is asked here, on the GUI thread, before the worker starts.
    void BeginWorker(QThread *worker);
    void EndWorker();
    bool Busy() const { return m_worker.loadAcquire() != nullptr; }
    QThread *Worker() const { return m_worker.loadAcquire(); }
    void CheckUsable() const;

signals:
    // The worker has given the connection back (emitted last: a receiver may free the connection).
    void WorkerEnded();

public:
    static void SetDriverFactory(TDriverFactory factory);
    static TDriverFactory DriverFactory();

private:
    void ensureDriver();
    QStringList m_secrets;
    std::shared_ptr<Driver> m_driver;
    QAtomicPointer<QThread> m_worker;
    bool m_workerTraces = false; // set before the worker starts, read only by it
};

// The connection that the framework uses by default (the installer's, or the pool's current one).
extern TVexlSQLConnection *MainConnection;
// Set by a host that serves REST calls; never set by this program.
extern bool RestServerMode;
extern bool RestServerSkipQueryWarning;

qint64 CurrentFirmId(TVexlSQLConnection *connection = nullptr);
QString CurrentFirmShortName(TVexlSQLConnection *connection = nullptr);

// Traces from any thread: lines made on a worker thread are handed to the GUI thread.
void DbTraceLine(const QString &text);
// Head and text as one line: the head keeps its characters, the text loses its label markup.
void DbTraceLine(const QString &head, const QString &text);
void DbTraceSql(const QString &sql);
void DbTraceSqlTime(const QString &text, qint64 elapsedMs);

// A text of the framework's text module (the modules are created when missing).
QString DbText(const char *name);
