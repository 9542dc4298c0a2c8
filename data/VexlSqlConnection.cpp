/*
 * Runs one database session on either PostgreSQL or Oracle behind a replaceable driver. Statements
 * get their driver from ActiveDriver, which checks that no other thread holds the connection and
 * connects on first use. A new session with Admin set is then prepared by InitVariabileSesiune,
 * whose own statements take the same path. The firm and user values in VS are copied from the main
 * connection or read from the server, and some later settings depend on them. Failures of
 * connecting and of statements leave with the known secrets masked.
 */
#include "VexlSqlConnection.h"

#include "Desktop.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "OracleDriver.h"
#include "PgDriver.h"
#include "ProcAnaliza.h"
#include "SettingsFiles.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TextModules.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

// When set, ExecuteDirect traces a warning for each statement it gets on MainConnection; the
// statement still runs.
bool RestServerMode = false;
bool RestServerSkipQueryWarning = false;

namespace {
// The factory lives in a function-local static, so it exists on first use whatever the start-up
// order. It is returned by reference because SetDriverFactory assigns a new one in place.
TDriverFactory &factory()
{
    static TDriverFactory f = [](TServerKind kind) -> std::shared_ptr<Driver> {
        if (kind == TServerKind::PostgreSQL)
            return std::make_shared<TPgDriver>();
        return std::make_shared<TOracleDriver>();
    };
    return f;
}

// Without an application object there is no event loop to post to, so the caller counts as the GUI
// thread and onGui runs its work at once.
bool onGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// From another thread the call is queued and may run after the caller has returned. So f must own
// its data: the DbTrace functions below capture their texts by value, never by reference.
template <typename F>
void onGui(F f)
{
    if (onGuiThread())
        f();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), f, Qt::QueuedConnection);
}

const char *const RestWarning = "Atentie, apel din RestServer pe conexiunea principala";

// Rethrows the failure with the secrets masked; the class and the server's code stay.
[[noreturn]] void rethrowMasked(const TVexlSQLConnection &c, const QStringList &extra)
{
    // Works only inside a catch block, because the bare throw picks up the exception being
    // handled. TDriverError and ERangeError are caught ahead of VexlException so that each is
    // rebuilt as its own kind; an exception of any other type passes through untouched.
    try {
        throw;
    } catch (const TDriverError &e) {
        const QString m = MaskSecrets(e.message(), c.Secrets() + extra);
        // With nothing to mask, the original object goes on, keeping its exact type and all its
        // data; a new one is built only when the text changed.
        if (m == e.message())
            throw;
        throw e.withMessage(m);
    } catch (const ERangeError &e) {
        const QString m = MaskSecrets(e.message(), c.Secrets() + extra);
        if (m == e.message())
            throw;
        throw ERangeError(m);
    } catch (const VexlException &e) {
        const QString m = MaskSecrets(e.message(), c.Secrets() + extra);
        if (m == e.message())
            throw;
        throw VexlException(m);
    }
}

QString str(TVexlDataSet &ds, const char *field)
{
    TVexlField *f = ds.FieldByName(QLatin1String(field));
    return f->AsString();
}
} // namespace

void DbTraceLine(const QString &text)
{
    onGui([text] { TraceLine(text); });
}

void DbTraceLine(const QString &head, const QString &text)
{
    onGui([head, text] { TraceLine(head, text); });
}

void DbTraceSql(const QString &sql)
{
    onGui([sql] { TraceSql(sql); });
}

void DbTraceSqlTime(const QString &text, qint64 elapsedMs)
{
    onGui([text, elapsedMs] { TraceSqlTime(text, elapsedMs); });
}

// Creates the text modules on first request, so callers can ask for a message without any set-up.
QString DbText(const char *name)
{
    if (!MLCtrl32)
        CreateTextModules();
    return MLCtrl32->text(QLatin1String(name));
}

// Affects only drivers made afterwards; a connection that already has a driver keeps it.
void TVexlSQLConnection::SetDriverFactory(TDriverFactory f)
{
    factory() = std::move(f);
}

TDriverFactory TVexlSQLConnection::DriverFactory()
{
    return factory();
}

TVexlSQLConnection::TVexlSQLConnection(QObject *owner) : QObject(owner) {}

TVexlSQLConnection::~TVexlSQLConnection()
{
    // CurrentFirmId, CurrentFirmShortName and InitVariabileSesiune fall back on this global, so it
    // must not outlive the object it points to.
    if (MainConnection == this)
        MainConnection = nullptr;
    if (m_driver && !Busy())
        m_driver->Disconnect();
}

// An existing driver decides before DriverName does. Without one, "Ora" or "PG" in any letter case
// picks the server, and any other name, the empty one included, follows PostgresMode.
TServerKind TVexlSQLConnection::ServerKind() const
{
    if (m_driver)
        return m_driver->Kind();
    if (DriverName.compare(QLatin1String("Ora"), Qt::CaseInsensitive) == 0)
        return TServerKind::Oracle;
    if (DriverName.compare(QLatin1String("PG"), Qt::CaseInsensitive) == 0)
        return TServerKind::PostgreSQL;
    return PostgresMode ? TServerKind::PostgreSQL : TServerKind::Oracle;
}

bool TVexlSQLConnection::Connected() const
{
    return m_driver && m_driver->Connected();
}

void TVexlSQLConnection::AddSecret(const QString &value)
{
    if (!value.isEmpty() && !m_secrets.contains(value))
        m_secrets << value;
}

// The password is read from Params on each call, so a changed password is masked without a call to
// AddSecret.
QStringList TVexlSQLConnection::Secrets() const
{
    QStringList s = m_secrets;
    const QString pw = Params.Value(QStringLiteral("Password"));
    if (!pw.isEmpty())
        s << pw;
    return s;
}

QString TVexlSQLConnection::Mask(const QString &text) const
{
    return MaskSecrets(text, Secrets());
}

// m_worker is null while the connection is free, otherwise it is the thread that holds it; that
// thread passes and others get the "busy" error. The acquire load pairs with the release stores in
// BeginWorker and EndWorker, so a thread that sees the connection free also sees what the worker
// wrote before letting go.
void TVexlSQLConnection::CheckUsable() const
{
    QThread *w = m_worker.loadAcquire();
    if (w && QThread::currentThread() != w)
        throw VexlException(DbText("mlConexiuneaEsteOcupataDeOProceduraInFundal"));
}

void TVexlSQLConnection::BeginWorker(QThread *worker)
{
    CheckUsable();
    // Asked here, before the worker starts, because ExecuteDirect uses this answer on the worker
    // instead of reading the trace window's state. It is written ahead of the release store, which
    // makes it visible to the worker.
    m_workerTraces = TracingActive();
    m_worker.storeRelease(worker);
}

void TVexlSQLConnection::EndWorker()
{
    // The connection is freed before the signal, so a slot that runs directly from it can already
    // use the connection.
    m_worker.storeRelease(nullptr);
    emit WorkerEnded();
}

void TVexlSQLConnection::ensureDriver()
{
    const TServerKind kind = ServerKind();
    if (!m_driver || m_driver->Kind() != kind)
        m_driver = factory()(kind);
}

void TVexlSQLConnection::SetConnected(bool value)
{
    CheckUsable();
    if (!value) {
        if (m_driver)
            m_driver->Disconnect();
        return;
    }
    // Connecting twice is harmless: an open session is kept and its set-up is not repeated.
    if (Connected())
        return;
    ensureDriver();
    try {
        m_driver->Connect(Params);
    } catch (...) {
        // No extra secrets are needed, since Secrets already includes the password from Params.
        rethrowMasked(*this, {});
    }
    // Must come after Connect. The set-up statements call ActiveDriver again, which finds the
    // session open and so does not enter SetConnected a second time.
    if (!Admin.isEmpty())
        InitVariabileSesiune();
}

// The pointer stays owned by the connection. Callers ask for it at each use instead of keeping it,
// which repeats the thread check and reopens a session that is no longer connected, set-up
// included.
Driver *TVexlSQLConnection::ActiveDriver()
{
    CheckUsable();
    if (!Connected())
        SetConnected(true);
    return m_driver.get();
}

void TVexlSQLConnection::InitVariabileSesiune()
{
    if (IsPostgres()) {
        // Sets the lookup order for unqualified names: PUBLIC, then the schema in Admin, then
        // VaduVidur.
        ExecuteDirect(QStringLiteral("SET SEARCH_PATH TO PUBLIC, ") + Admin + QStringLiteral(",VaduVidur"), true);
        if (!SkipCreateTemps)
            CreateTemps();
    } else {
        ExecuteDirect(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + Admin);
    }
    // In the GUI program further connections take the firm and user from the main one and save the
    // query. For the main connection itself this is a copy onto itself that leaves VS as it was.
    if (GuiApplication && MainConnection)
        CloneVariabileSesiune(MainConnection->VS);
    else
        GetDateSkema();
    // Comes last because SetPlanCacheMode does nothing while VS.g_sUser is empty, and the copy or
    // GetDateSkema above is what fills it.
    SetSessionSetings();
}

void TVexlSQLConnection::SetSessionSetings()
{
    if (IsPostgres()) {
        static const char *const names[] = {"LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "LC_MONETARY"};
        QString first, second;
        for (const char *n : names) {
            first += QStringLiteral(" SET %1 TO 'Romanian_Romania.1250';").arg(QLatin1String(n));
            second += QStringLiteral(" SET %1 TO 'ro_RO.UTF-8';").arg(QLatin1String(n));
        }
        // One block tries the Windows locale names first. If one of the four fails, the server
        // undoes that attempt and the handler sets all four to the Unix name, so the session never
        // ends up with a mix.
        const QString block = QStringLiteral("DO $$ BEGIN") + first + QStringLiteral(" EXCEPTION WHEN OTHERS THEN") + second +
                              QStringLiteral(" END$$;");
        try {
            // Translation is skipped because the text is already a complete DO block; its BEGIN
            // would otherwise make ExecuteDirect wrap it once more.
            ExecuteDirect(block, true);
        } catch (const TDriverError &e) {
            // Only the look of messages and numbers depends on it: a login goes on without it.
            DbTraceLine(QStringLiteral("Atentie: setarile regionale romanesti nu pot fi aplicate pe server (%1)").arg(Mask(e.message())));
        }
        // Dates then read as day.month.year, such as 31.12.2020, matching the NLS_DATE_FORMAT
        // given to Oracle below.
        ExecuteDirect(QStringLiteral("SET datestyle TO GERMAN"), true);
        SetPlanCacheMode();
        return;
    }
    // The order matters: in Oracle, setting the territory also resets the numeric characters and
    // the date format, and setting the language resets the date language and the sort. The
    // explicit values must therefore follow them. ".," means a point for decimals and a comma for
    // groups.
    const QPair<const char *, const char *> settings[] = {
        {"NLS_TERRITORY", "ROMANIA"},     {"NLS_LANGUAGE", "ROMANIAN"},        {"NLS_DATE_LANGUAGE", "ROMANIAN"},
        {"NLS_NUMERIC_CHARACTERS", ".,"}, {"NLS_DATE_FORMAT", "DD.MM.YYYY"}, {"NLS_SORT", "BINARY"}};
    for (const auto &s : settings)
        ExecuteDirect(QStringLiteral("ALTER SESSION SET %1 = \"%2\"")
                          .arg(QString::fromLatin1(s.first).leftJustified(22, QLatin1Char(' ')), QLatin1String(s.second)));
    // "?" stands for a missing entry and leaves the server trace off.
    const QString traceSql = ReadIniString(QStringLiteral("ORACLE"), QStringLiteral("TRACE_SQL"), QStringLiteral("?"), QLatin1String(SettingsFileNames::DBParams));
    const QString traceExt = ReadIniString(QStringLiteral("ORACLE"), QStringLiteral("TRACEFILE_EXT"), QStringLiteral("vxl"), QLatin1String(SettingsFileNames::DBParams));
    if (traceSql != QLatin1String("?")) {
        // Both values come from the settings file: only what the server accepts as a level and a file
        // identifier is let into the statements.
        bool isLevel = false;
        traceSql.toInt(&isLevel);
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
        // With level "12" and extension "vxl" the trace is switched on; a level such as "high" or
        // an extension holding a quote raises, and this set-up stops there.
        if (!isLevel || !identifier.match(traceExt).hasMatch())
            throw VexlException(QStringLiteral("DBParams.ini [ORACLE]: TRACE_SQL sau TRACEFILE_EXT are o valoare invalida"));
        // The identifier is set before the trace event starts, so the server's trace file carries
        // it in its name.
        ExecuteDirect(QStringLiteral("ALTER SESSION SET TRACEFILE_IDENTIFIER = '") + traceExt + QLatin1Char('\''));
        ExecuteDirect(QStringLiteral("ALTER SESSION SET TIMED_STATISTICS = TRUE "));
        ExecuteDirect(QStringLiteral("ALTER SESSION SET EVENTS ' 10046 trace name context forever, level ") + traceSql + QLatin1Char('\''));
    }
}

void TVexlSQLConnection::CreateTemps()
{
    if (!IsPostgres())
        return;
    // Remembers whether this call changed the cursor, so that only then it is put back, after
    // success and after failure alike.
    const bool cursor = SetWaitCursor();
    try {
        ExecuteDirect(QStringLiteral("CALL ") + Admin + QStringLiteral(".CREATE_VX_TEMPS()"));
    } catch (...) {
        if (cursor)
            RestoreCursor();
        throw;
    }
    if (cursor)
        RestoreCursor();
}

// Makes the server plan each execution for its actual parameter values instead of reusing a
// generic plan. With no user in VS nothing is sent, which also means that the call does not open a
// connection.
void TVexlSQLConnection::SetPlanCacheMode()
{
    if (IsPostgres() && !VS.g_sUser.isEmpty())
        ExecuteDirect(QStringLiteral("SET plan_cache_mode TO force_custom_plan"));
}

// Holds for the whole session until set again. FALSE only makes the planner avoid nested loops; it
// still uses one where no other plan is possible.
void TVexlSQLConnection::SetNestedLoop(bool flag)
{
    if (IsPostgres() && !VS.g_sUser.isEmpty())
        ExecuteDirect(flag ? QStringLiteral("SET ENABLE_NESTLOOP TO TRUE") : QStringLiteral("SET ENABLE_NESTLOOP TO FALSE"));
}

// Oracle has no such switch here and reports true without a query. On PostgreSQL a missing row
// counts as off.
bool TVexlSQLConnection::GetNestedLoop()
{
    if (!IsPostgres())
        return true;
    auto rows = OpenSQL(QStringLiteral("SELECT Upper(setting) FROM pg_settings where name = 'enable_nestloop'"));
    return rows->rowCount() > 0 && rows->columnCount() > 0 && rows->textAt(0, 0) == QLatin1String("ON");
}

// The driver is not shared: the copy opens its own session when first used. The secrets known here
// are replaced by the source's, not added to.
void TVexlSQLConnection::CloneProperties(const TVexlSQLConnection &source)
{
    Admin = source.Admin;
    Assigned = source.Assigned;
    IsInPool = source.IsInPool;
    DriverName = source.DriverName;
    LoginPrompt = source.LoginPrompt;
    Params.Assign(source.Params);
    m_secrets = source.m_secrets;
    CloneVariabileSesiune(source.VS);
}

// Copies field by field, so a new session value reaches other connections only when it is added
// here. The subunit values ending in H and Old_g_Subunitate stay behind, so GetDateSubunitH on the
// copy reads them itself.
void TVexlSQLConnection::CloneVariabileSesiune(const TVariabileSesiune &s)
{
    VS.g_UserID = s.g_UserID;
    VS.g_sUser = s.g_sUser;
    VS.g_Subunitate = s.g_Subunitate;
    VS.g_FirmaCurenta = s.g_FirmaCurenta;
    VS.g_DenFirmaPresc = s.g_DenFirmaPresc;
    VS.SysNumeFirma = s.SysNumeFirma;
    VS.SysCodFiscal = s.SysCodFiscal;
    VS.SysNrRegCom = s.SysNrRegCom;
    VS.SysAdresa = s.SysAdresa;
    VS.SysOras = s.SysOras;
    VS.SysJudet = s.SysJudet;
    VS.SysTara = s.SysTara;
    VS.SysIDFirma = s.SysIDFirma;
    VS.SysAdmin = s.SysAdmin;
    VS.SysAdresaEmail = s.SysAdresaEmail;
    VS.SysCapitalSocial = s.SysCapitalSocial;
    VS.SysTelefon1 = s.SysTelefon1;
    VS.SysTelefon2 = s.SysTelefon2;
    VS.SysFax = s.SysFax;
    VS.SysContBanca = s.SysContBanca;
    VS.SysDenBanca = s.SysDenBanca;
    VS.SysBanca = s.SysBanca;
    VS.SysContBanca2 = s.SysContBanca2;
    VS.SysDenBanca2 = s.SysDenBanca2;
    VS.SysBanca2 = s.SysBanca2;
    VS.SysContBanca3 = s.SysContBanca3;
    VS.SysDenBanca3 = s.SysDenBanca3;
    VS.SysBanca3 = s.SysBanca3;
    VS.SysContBancaTrez = s.SysContBancaTrez;
    VS.SysDenBancaTrez = s.SysDenBancaTrez;
    VS.SysBancaTrez = s.SysBancaTrez;
    VS.SysUserMail = s.SysUserMail;
}

void TVexlSQLConnection::GetDateSkema()
{
    // When skipped, VS stays as it was, g_sUser included, and SetPlanCacheMode may then have
    // nothing to do.
    if (SkipGetDateSkema || Admin.toUpper() == QLatin1String("VADUVIDUR"))
        return;
    const QString address = AddressSelectSql(QStringLiteral("f.sector,f.strada,f.nr1,f.nr2,f.bloc,f.scara,f.etaj,f.ap, null"),
                                             QStringLiteral("VaduVIDUR"));
    const QString sql =
        QStringLiteral("SELECT f.CODFIRMA, f.DENFIRMA, f.SKEMAFIRMA, f.EMAIL, f.NUMEADMIN || ' ' || f.Prenumeadmin as Administrator, "
                       "f.CODFISCAL, f.NRJ AS NRREGCOM, ") +
        address +
        QStringLiteral(" AS ADRESA, l.den_localit AS ORAS, j.SimbAuto AS JUDET, f.capitals, f.telefon1, f.telefon2, f.fax, "
                       "f.IDFIRMA, f.Version, f.ISVXRETAIL, f.CODPOSTAL, f.SECTOR, f.TIPREPREZENTANT, f.CODREPREZENTANT, "
                       "t.SimbAuto AS TARA "
                       "FROM VADUVIDUR.FIRMA f LEFT JOIN VADUVIDUR.nlocalit l ON l.CODlocalit = f.CODlocalit "
                       "LEFT JOIN VADUVIDUR.ntari t ON t.codTara = l.codTara "
                       "LEFT JOIN VADUVIDUR.njudet j ON j.codjudet = l.codjudet "
                       "WHERE UPPER(f.SKEMAFIRMA) = UPPER(:ADMIN)");
    TVexlParams p;
    // Bound as a parameter and compared in upper case on both sides, so the letter case of Admin
    // does not matter.
    p.Add(QStringLiteral("ADMIN"), Admin);
    TVexlMemTable q;
    q.SetStore(OpenSQL(sql, p));
    q.Open();
    QString cp = str(q, "CODPOSTAL");
    QString suffix;
    if (!cp.isEmpty()) {
        // Restores leading zeros up to six digits: "12345" becomes "012345", and the address ends
        // in " CP.012345". An empty code adds no suffix.
        cp = cp.rightJustified(6, QLatin1Char('0'));
        suffix = QStringLiteral(" CP.") + cp;
    }
    // Forgets the last subunit, so the next GetDateSubunitH reads it again for the new firm.
    VS.Old_g_Subunitate = 0;
    VS.Old_g_FirmaCurenta = 0;
    VS.g_Subunitate = 1;
    // A placeholder until a real user is known; being non-empty, it lets SetPlanCacheMode and
    // SetNestedLoop send their statements.
    VS.g_sUser = QStringLiteral("?");
    VS.g_FirmaCurenta = q.FieldByName(QStringLiteral("CODFIRMA"))->AsLargeInt();
    VS.g_DenFirmaPresc = str(q, "SKEMAFIRMA");
    VS.SysNumeFirma = str(q, "DENFIRMA");
    VS.SysCodFiscal = str(q, "CODFISCAL");
    VS.SysNrRegCom = str(q, "NRREGCOM");
    VS.SysAdresa = str(q, "ADRESA") + suffix;
    VS.SysTara = str(q, "TARA");
    VS.SysOras = str(q, "ORAS");
    VS.SysJudet = str(q, "JUDET");
    VS.SysIDFirma = str(q, "IDFIRMA");
    VS.SysAdmin = str(q, "ADMINISTRATOR");
    VS.SysAdresaEmail = str(q, "EMAIL");
    VS.SysCodPostal = cp;
    VS.SysCapitalSocial = FormatFloatText(QStringLiteral("#,##0.##"), q.FieldByName(QStringLiteral("CAPITALS"))->AsFloat());
    VS.SysTelefon1 = str(q, "TELEFON1");
    VS.SysTelefon2 = str(q, "TELEFON2");
    VS.SysFax = str(q, "FAX");
    VS.SysUserMail.clear();
    if (VS.SysTara.isEmpty())
        VS.SysTara = QStringLiteral("RO");
    const QString sector = str(q, "SECTOR");
    // The capital gets its sector: city "Bucuresti" with sector "3" becomes "BUCURESTI SECTOR 3".
    // Other cities ignore the sector.
    if (!sector.isEmpty() && VS.SysOras.trimmed().toUpper() == QLatin1String("BUCURESTI"))
        VS.SysOras = QStringLiteral("BUCURESTI SECTOR ") + sector;
    VS.SysTipReprezentant = q.FieldByName(QStringLiteral("TIPREPREZENTANT"))->AsLargeInt();
    VS.SysCodReprezentant = q.FieldByName(QStringLiteral("CODREPREZENTANT"))->AsLargeInt();
    // The query above reads no bank data, so these are reset; otherwise the accounts of a
    // previously loaded firm would remain.
    VS.SysContBanca = VS.SysBanca = VS.SysDenBanca = QStringLiteral("?");
    VS.SysContBanca2 = VS.SysDenBanca2 = VS.SysBanca2 = QString();
    VS.SysContBanca3 = VS.SysDenBanca3 = VS.SysBanca3 = QString();
    VS.SysContBancaTrez = VS.SysDenBancaTrez = VS.SysBancaTrez = QString();
}

void TVexlSQLConnection::GetDateSubunitH(qint64 aSubunit, bool Holding, bool MesajCF)
{
    // Ids up to 1 are not loaded, and neither is the subunit loaded last. A second call with the
    // same id thus runs no query and shows no message, even when MesajCF is set.
    if (aSubunit <= 1 || aSubunit == VS.Old_g_Subunitate)
        return;
    const QString cast = VarcharCastSql();
    // The one argument replaces all three "%1" marks, so the cast text follows sector, strada and
    // nr1 while the other columns stay as written.
    const QString address = AddressSelectSql(QStringLiteral("a.sector%1,a.strada%1,a.nr1%1,a.nr2,a.bloc,a.scara,a.etaj,a.Apart,null").arg(cast),
                                             QStringLiteral("VaduVIDUR"));
    // The left joins keep the subunit's row when its address, city or bank is missing. The account
    // and bank tables are joined twice, once for the usual account and once for the treasury one.
    const QString sql =
        QStringLiteral("SELECT S.DenFirma, S.subNumePresc, S.EMAIL, S.CODFISCAL, S.NRREGCOM, S.GLN, ") + address +
        QStringLiteral(" AS ADRESA, l.den_localit AS ORAS, T.SimbAuto, j.SimbAuto AS JUDET, a.telefon1, BC.NRCONT, "
                       "BCT.NRCONT AS NRCONTTrez, Bk.DenBanca, BkT.DenBanca AS DenTrez, S.STATCOMUNITAR, S.eFact, a.sector "
                       "FROM NSubunit S LEFT JOIN NAgenda a ON a.CodSubunit = S.CodSubunit "
                       "LEFT JOIN nlocalit l ON l.CodLocalit = a.CodLocalit LEFT JOIN ntari T ON T.CodTara = l.CodTara "
                       "LEFT JOIN njudet j ON j.CodJudet = l.CodJudet "
                       "LEFT JOIN NBANKCONT BC ON BC.CODBANKCONT = S.CODBANKCONT "
                       "LEFT JOIN NBANKCONT BCT ON BCT.CODBANKCONT = S.CODBANKCONTTREZ "
                       "LEFT JOIN NBANK Bk ON Bk.CodBanca = BC.CodBanca LEFT JOIN NBANK BkT ON BkT.CodBanca = BCT.CodBanca "
                       "WHERE S.CodSubunit = :SUBUNIT");
    TVexlParams p;
    p.Add(QStringLiteral("SUBUNIT"), aSubunit);
    TVexlMemTable q;
    q.SetStore(OpenSQL(sql, p));
    q.Open();
    // Remembered only after the query succeeded, so a failed load is tried again on the next call.
    VS.Old_g_Subunitate = aSubunit;
    VS.SysNumeFirmaH = str(q, "DenFirma");
    VS.SysSubNumePrescH = str(q, "subNumePresc");
    VS.SysAdresaEmailH = str(q, "EMAIL");
    VS.SysCodFiscalH = str(q, "CODFISCAL");
    VS.SysNrRegComH = str(q, "NRREGCOM");
    VS.SysGLNH = str(q, "GLN");
    VS.SysAdresaH = str(q, "ADRESA");
    VS.SysOrasH = str(q, "ORAS");
    VS.SysTaraH = str(q, "SimbAuto");
    VS.SysJudetH = str(q, "JUDET");
    VS.SysTelefon1H = str(q, "telefon1");
    VS.SysContBancaH = str(q, "NRCONT");
    VS.SysContBancaHTrez = str(q, "NRCONTTrez");
    VS.SysDenBancaH = str(q, "DenBanca");
    VS.SysDenBancaHTrez = str(q, "DenTrez");
    VS.SysSTATCOMUNITARH = q.FieldByName(QStringLiteral("STATCOMUNITAR"))->AsInteger() == 1;
    VS.SysSubunitEFact = q.FieldByName(QStringLiteral("eFact"))->AsInteger() == 1;
    if (VS.SysTaraH.isEmpty())
        VS.SysTaraH = QStringLiteral("RO");
    const QString sector = str(q, "sector");
    if (!sector.isEmpty() && VS.SysOrasH.trimmed().toUpper() == QLatin1String("BUCURESTI"))
        VS.SysOrasH = QStringLiteral("BUCURESTI SECTOR ") + sector;
    if (Holding && MesajCF) {
        const QString text = QStringLiteral("Nume firma:  ") + VS.SysNumeFirmaH + QLatin1Char('#') + QString(47, QLatin1Char('_')) +
                             QStringLiteral("###") + QStringLiteral("Cod fiscal:  ") + VS.SysCodFiscalH + QStringLiteral("###") +
                             QStringLiteral("Nr. registrul comertului:  ") + VS.SysNrRegComH + QStringLiteral("##") +
                             QStringLiteral("Adresa:  ") + VS.SysAdresaH + QStringLiteral("  ") + VS.SysOrasH + QStringLiteral("  ") +
                             VS.SysJudetH + QStringLiteral("  ") + VS.SysTaraH + QStringLiteral("####(") + VS.g_DenFirmaPresc +
                             QLatin1Char(')');
        MessageDialog(text, DbText("mlHoldingDateFirmaCurenta"), mtInformation, btn(mbOK), mbOK);
    }
}

int TVexlSQLConnection::ExecuteDirect(const QString &command, bool skipTranslation, const QStringList &secrets)
{
    StartProcTiming(ProcProfiler, QStringLiteral("TVexlSQLConnection.Execute"));
    if (RestServerMode && MainConnection == this)
        DbTraceLine(QLatin1String(RestWarning));
    const QStringList mask = Secrets() + secrets;
    // A password may hold "<owner>" or "<NULL>" as typed: such a statement is never rewritten.
    const bool carriesSecret =
        std::any_of(secrets.begin(), secrets.end(), [&](const QString &s) { return !s.isEmpty() && command.contains(s); });
    QString text = carriesSecret ? command : ReplaceMarker(command, QStringLiteral("<owner>"), Admin);
    bool ownTransaction = false;
    Driver *driver = nullptr;
    QElapsedTimer timer;
    // The trace window's state belongs to the GUI thread, which may be closing the window while a
    // worker runs this statement: a worker never reads it but takes the answer asked before it
    // started, and hands its lines over; the GUI thread decides whether they still go anywhere.
    const bool trace = onGuiThread() ? TracingActive() : Worker() != QThread::currentThread() || m_workerTraces;
    try {
        // Inside the try, so a failed connect is traced and masked like a failed statement. On
        // first use the session set-up runs its own ExecuteDirect calls from here, before this
        // command is sent.
        driver = ActiveDriver();
        if (carriesSecret) {
            // sent as it stands
        } else if (IsPostgres()) {
            // With _Ora_Syntax set, PostgreSQL gets the text with only <owner> replaced.
            if (!_Ora_Syntax) {
                if (!skipTranslation) {
                    // One source text serves both servers: "<PERFORM>P(<NULL>5)" becomes " PERFORM
                    // P(Null,5)" here and "P(5)" in the Oracle branch below.
                    text = ReplaceMarker(text, QStringLiteral("<PERFORM>"), QStringLiteral(" PERFORM "));
                    text = ReplaceMarker(text, QStringLiteral("<NULL>"), QStringLiteral("Null,"));
                }
                // The pragma goes before the block is wrapped: inside "$$" it would no longer be code.
                ownTransaction = RewriteAutonomousTransaction(text);
                // Wrapping looks at the words of the code, not at names, literals or comments that hold "BEGIN".
                if (!skipTranslation && SqlContainsWord(text, QStringLiteral("BEGIN")))
                    text = WrapPlpgsqlBlock(PackageNameToPg(text));
            }
        } else if (!skipTranslation) {
            text = ReplaceMarker(text, QStringLiteral("<PERFORM>"), QString());
            text = ReplaceMarker(text, QStringLiteral("<NULL>"), QString());
        }
        // Traced before sending, so a statement that hangs or fails is already on record.
        if (trace)
            DbTraceSql(MaskSecrets(text, mask));
        timer.start();
        // A block marked as an autonomous transaction gets a start and a commit of its own around
        // it, in this same session.
        if (ownTransaction)
            driver->StartTransaction();
        driver->ExecuteDirect(text);
        if (ownTransaction) {
            // Cleared before Commit, so a commit that fails is not followed by a rollback in the
            // handler below.
            ownTransaction = false;
            driver->Commit();
        }
        if (trace)
            DbTraceSqlTime(QString(), timer.elapsed());
    } catch (const VexlException &e) {
        if (ownTransaction && driver) {
            try {
                driver->Rollback();
            } catch (const VexlException &) {
                // the first failure is the one that counts
            }
        }
        // The server's message is traced as it came, "%", "&" and "$1" included.
        DbTraceLine(MaskSecrets(e.message(), mask), QStringLiteral("ExecuteDirect "));
        // The inner rollback handler has ended by now, so the exception in flight is again the
        // statement's own, and that is the one passed on.
        rethrowMasked(*this, secrets);
    }
    StopProcTiming(ProcProfiler, QStringLiteral("TVexlSQLConnection.Execute"));
    return 0;
}

// Unlike ExecuteDirect, the text goes to the driver as given: no markers are replaced and nothing
// is traced here. OpenSQL works the same way for queries that return rows.
qint64 TVexlSQLConnection::ExecSQL(const QString &sql, const TVexlParams &params)
{
    try {
        return ActiveDriver()->Execute(sql, params);
    } catch (const VexlException &) {
        rethrowMasked(*this, {});
    }
}

std::shared_ptr<TRowStore> TVexlSQLConnection::OpenSQL(const QString &sql, const TVexlParams &params)
{
    try {
        return ActiveDriver()->Open(sql, params);
    } catch (const VexlException &) {
        rethrowMasked(*this, {});
    }
}

// Connects when needed, unlike Commit and Rollback.
void TVexlSQLConnection::StartTransaction()
{
    ActiveDriver()->StartTransaction();
}

// Without an open session there is no transaction to end, so this does nothing instead of
// connecting; Rollback follows the same rule.
void TVexlSQLConnection::Commit()
{
    CheckUsable();
    if (m_driver && m_driver->Connected())
        m_driver->Commit();
}

void TVexlSQLConnection::Rollback()
{
    CheckUsable();
    if (m_driver && m_driver->Connected())
        m_driver->Rollback();
}

bool TVexlSQLConnection::InTransaction() const
{
    return m_driver && m_driver->TransactionLevel() > 0;
}

// A null connection means the main one; with neither, the id is 0, and CurrentFirmShortName gives
// an empty text.
qint64 CurrentFirmId(TVexlSQLConnection *connection)
{
    TVexlSQLConnection *c = connection ? connection : MainConnection;
    return c ? c->VS.g_FirmaCurenta : 0;
}

QString CurrentFirmShortName(TVexlSQLConnection *connection)
{
    TVexlSQLConnection *c = connection ? connection : MainConnection;
    return c ? c->VS.g_DenFirmaPresc : QString();
}
