#include "MartorLoad.h"

#include "AskFileName.h"
#include "Globals.h"
#include "InstallerNames.h"
#include "LoaderHelpers.h"
#include "MessageDialog.h"
#include "ObjectKinds.h"
#include "PasswordTools.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "StringRoutines.h"
#include "TextFiles.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"
#include "WorkerCall.h"
#include "ZipPackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
QString confirmCaption()
{
    return ModuleText(MLSERV, "mlConfirmare");
}

// Versions are shown with the process decimal separator.
QString versionText(double v)
{
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return t;
}

bool confirm(const QString &text)
{
    return MessageDialog(text, confirmCaption(), mtConfirmation, mbYesNo, mbYes) == mrYes;
}

void showError(const QString &text)
{
    MessageDialog(text, QString(), mtError, btn(mbOK), mbOK);
}

QString payloadTooLarge(const QString &name, qint64 size)
{
    return FormatText(ModuleText(Ml6, "mlFisierulSAreSOctetiServerulPrimesteCelMultSOctetiIntrUnApel"),
                      {name, QString::number(size), QString::number(TMartorLoad::MaxPayloadBytes)});
}

// A payload as the UTF-8 bytes the server takes, held once: the byte-order mark decides the encoding;
// without one, valid UTF-8 goes as it is, anything else is read in the old tools' code page.
QByteArray readPayload(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VexlException(QStringLiteral("Nu pot citi ") + path);
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || !bytes.isValidUtf8())
        bytes = DecodeTextBytes(bytes).toUtf8();
    return bytes;
}
} // namespace

TMartorLoad::TMartorLoad(TVexlSQLConnection *connection, TLoadType loadType, qint64 codStruct)
    : m_LoadType(loadType), m_DBType(PostgresMode ? dbPG : dbOra), m_CodStruct(codStruct), m_connection(connection)
{
    m_OK = true;
    m_VerOld = 0;
    if (loadType == ltInstall) {
        m_Tip = 0;
        m_SkemaMartor = PostgresMode ? QStringLiteral("vaduvidur") : QStringLiteral("VADUVIDUR");
    } else if (loadType == ltVerLight) {
        m_Tip = 1;
    } else if (loadType == ltLoad) {
        const auto rows = m_connection->OpenSQL(
            QStringLiteral("SELECT CODSTRUCT, TIP, VERSIUNE, SKEMA, OBS, IMPLICIT, STARE FROM VADUVIDUR.STRUCT WHERE CODSTRUCT = '%1' ORDER BY CODSTRUCT DESC")
                .arg(codStruct));
        if (rows && rows->rowCount() > 0) {
            const int last = rows->rowCount() - 1;
            m_CodStruct = rows->value(last, 0).toLongLong();
            m_Tip = rows->value(last, 1).toLongLong();
            m_VerOld = rows->value(last, 2).toDouble();
            m_SkemaMartor = rows->value(last, 3).toString();
            m_ObsMartor = rows->value(last, 4).toString();
            m_Implicit = rows->value(last, 5).toLongLong();
            m_Stare = rows->value(last, 6).toLongLong();
        }
        if (m_Stare != 0) {
            m_OK = false; // another load runs, or the last one failed
        } else {
            const QString block = QStringLiteral("BEGIN \n  UPDATE VADUVIDUR.STRUCT SET STARE = 1 WHERE CODSTRUCT = %1;  COMMIT; \nEND").arg(m_CodStruct);
            m_connection->ExecuteDirect(wrapPg(block), true);
        }
    }
    m_FileUtils = std::make_unique<TFileUtils>();
    if (!PostgresMode)
        m_connection->ExecuteDirect(QStringLiteral("SET ROLE DBA"), true);
}

TMartorLoad::~TMartorLoad()
{
    if (m_FileUtils && !m_StructDir.isEmpty())
        m_FileUtils->DelFiles(m_StructDir);
}

QString TMartorLoad::wrapPg(const QString &block) const
{
    if (!PostgresMode)
        return block + QLatin1Char(';');
    return QStringLiteral("do $$ \n") + block + QStringLiteral(" $$;");
}

QString TMartorLoad::workFile(const QString &name) const
{
    return PathInsideFolder(m_StructDir, name);
}

void TMartorLoad::IncarcaMartor()
{
    m_OK = true;
    if (m_VerOld > 0) {
        const QString q = FormatText(ModuleText(Ml6, "mlEsteDejaIncarcatMartorVsVreiSaIncarciAltulNou"), {versionText(m_VerOld)});
        if (!confirm(q)) {
            m_OK = false;
            return;
        }
    }
    const bool light = m_LoadType == ltVerLight;
    const QString description = m_Tip == 0 ? QStringLiteral("SERVICE") : QStringLiteral("MARTOR");
    QString name = m_Tip == 0 ? QStringLiteral("Service.zip") : (light ? QStringLiteral("MartorLight.zip") : QStringLiteral("Martor.zip"));
    if (PostgresMode)
        name.prepend(QStringLiteral("PG"));

    m_StructDir = ProgramFolder() + QLatin1Char('/');
    QString file = m_StructDir + name;
    QString pattern = name;
    pattern.replace(QLatin1Char('.'), QStringLiteral("*."));
    const QString filter = description + QStringLiteral("  |") + pattern;
    m_StructDir += PackageWorkFolderName() + QLatin1Char('/');

    if (!AskOpenFileName(filter, file)) {
        m_OK = false;
        return;
    }
    const QFileInfo chosen(file);
    TFileUtils::SetFileName(chosen.fileName());
    m_ZipDir = chosen.path();
    if (m_ZipDir.isEmpty()) {
        TraceLine(QStringLiteral(" path err "));
        m_OK = false;
        return;
    }
    if (!unpackAndCheck(chosen.absoluteFilePath()))
        return;
    if (!checkModeFiles()) {
        MessageDialog(ModuleText(Ml6, "mlAtentieMartorEronatFaRostDeUnMartorBun"),
                      QString(), mtInformation, btn(mbOK), mbOK);
        return;
    }
    if (!checkPayloadSizes())
        return;
    // The administration schema of an install is created and filled in one transaction: a load that
    // fails leaves nothing of it, so the next Start can complete the install.
    const bool ownSchema = PostgresMode && m_LoadType == ltInstall;
    if (ownSchema)
        beginSchemaLoad();
    try {
        if (ownSchema)
            CreateMartorSchema();
        else if (m_LoadType == ltLoad) {
            ChooseNewSchemaName();
            if (m_OK)
                CreateMartorSchema();
        }
        if (m_OK)
            m_OK = light ? VerifyLight() : LoadByDBType();
    } catch (...) {
        if (ownSchema)
            undoSchemaLoad();
        throw;
    }
    if (ownSchema) {
        if (m_OK)
            commitSchemaLoad();
        else
            undoSchemaLoad();
    }
    if (m_LoadType == ltLoad)
        recordOutcome(m_OK);
}

void TMartorLoad::beginSchemaLoad()
{
    m_SchemaCreated = false;
    TraceLine(QStringLiteral(" BEGIN"));
    m_connection->StartTransaction();
}

void TMartorLoad::commitSchemaLoad()
{
    TraceLine(QStringLiteral(" COMMIT"));
    m_connection->Commit();
}

void TMartorLoad::undoSchemaLoad()
{
    TraceLine(QStringLiteral(" ROLLBACK"));
    try {
        m_connection->Rollback();
    } catch (const VexlException &e) {
        TraceLine(QStringLiteral(" ROLLBACK: ") + e.message());
    }
    if (!m_SchemaCreated)
        return; // a schema that was there before this load is never removed
    // A transaction lost with its connection was rolled back by the server; a schema that still stands
    // (the server could not hold the load in one transaction) is dropped here.
    try {
        TVexlParams schema;
        schema.Add(QStringLiteral("SKEMA"), m_SkemaMartor);
        const auto rows = m_connection->OpenSQL(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = :SKEMA"), schema);
        if (rows && rows->rowCount() > 0) {
            const QString drop = QStringLiteral("DROP SCHEMA ") + m_SkemaMartor + QStringLiteral(" CASCADE");
            TraceLine(QStringLiteral(" ") + drop);
            m_connection->ExecuteDirect(drop, true);
        }
    } catch (const VexlException &e) {
        TraceLine(QStringLiteral(" Schema ") + m_SkemaMartor + QStringLiteral(" nu a putut fi stearsa: ") + e.message());
    }
}

bool TMartorLoad::checkPayloadSizes()
{
    if (!PostgresMode)
        return true;
    // Every file of the package may reach the server as one text value.
    QDirIterator it(m_StructDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.size() > MaxPayloadBytes) {
            const QString name = QDir(m_StructDir).relativeFilePath(file.filePath());
            TraceLine(QStringLiteral(" fisier prea mare: ") + name);
            showError(payloadTooLarge(name, file.size()));
            m_OK = false;
            return false;
        }
    }
    return true;
}

bool TMartorLoad::unpackAndCheck(const QString &zipFile)
{
    // Every refusal is told to the user; the trace keeps the technical reason.
    auto refuse = [&](const QString &message, const QString &reason = QString()) {
        TraceLine(QStringLiteral(" decompress err: ") + zipFile + (reason.isEmpty() ? QString() : QStringLiteral(" : ") + reason));
        showError(message);
        m_OK = false;
        return false;
    };
    const QString cannotUnpack = FormatText(ModuleText(MLSERV, "mlNuPotDezarhivaS"), {QFileInfo(zipFile).fileName()});
    const QString noFolder = FormatText(ModuleText(MLSERV, "mlNuPotAccesaDirectorulS"), {QDir::toNativeSeparators(m_StructDir)});
    // The work folder starts empty: nothing of an earlier package is loaded by mistake.
    try {
        TFileUtils::StergeDirector(m_StructDir);
    } catch (const VexlException &e) {
        return refuse(noFolder, e.message());
    }
    if (!QDir().mkpath(m_StructDir))
        return refuse(noFolder);
    ZipPackage zip;
    if (!zip.open(zipFile))
        return refuse(cannotUnpack, zip.lastError());
    // A package with an entry that may not be unpacked is refused before anything of it is written.
    if (!zip.checkEntries())
        return refuse(zip.refusal().isEmpty() ? cannotUnpack : zip.refusal(), zip.lastError());
    const QString infoFile = m_StructDir + QStringLiteral("___Info___.dat");
    zip.extractEntry(QStringLiteral("___Info___.dat"), m_StructDir);
    const QString notValid = ModuleText(Ml6, "mlArhivaNuEsteValidaNuPotDetectaVersiunea");
    if (!QFileInfo::exists(infoFile)) {
        showError(notValid);
        TraceLine(QStringLiteral(" decompress err: ") + zipFile);
        m_OK = false;
        return false;
    }
    QString infoText;
    if (!ReadTextFile(infoFile, infoText))
        return refuse(cannotUnpack);
    const TPackageInfo info = ParseInfoText(infoText);
    if (info.NumberError)
        return refuse(notValid, QStringLiteral("numar ilizibil in ___Info___.dat"));
    m_VerNew = info.VerNew;
    m_VerComp = info.VerComp;
    m_TipArhiva = info.TipArhiva;
    m_ModArhiva = info.ModArhiva;
    m_DataGen = info.DataGen;
    m_SkemaSursa = info.SkemaSursa;
    m_ObjSplitCount = info.ObjSplitCount;
    if (m_VerNew <= 0) {
        showError(notValid);
        m_OK = false;
        return false;
    }
    if (m_LoadType == ltVerLight && m_ModArhiva != QLatin1String("LIGHT")) {
        showError(FormatText(ModuleText(Ml6, "mlArhivaNuEsteValidaTipAcceptatS"), {QStringLiteral("LIGHT")}));
        m_OK = false;
        return false;
    }
    // Any other load takes only these modes: an unknown one would load nothing and report success.
    const QStringList accepted = {QStringLiteral("TEXT"), QStringLiteral("XML"), QStringLiteral("SPLITXML")};
    if (m_LoadType != ltVerLight && !accepted.contains(m_ModArhiva)) {
        TraceLine(QStringLiteral(" MOD necunoscut: ") + m_ModArhiva);
        showError(FormatText(ModuleText(Ml6, "mlArhivaNuEsteValidaTipuriAcceptateSS"), accepted));
        m_OK = false;
        return false;
    }
    if (m_ObjSplitCount > MaxObjSplitCount) {
        TraceLine(QStringLiteral(" OBJSPLIT prea mare: %1").arg(m_ObjSplitCount));
        showError(notValid);
        m_OK = false;
        return false;
    }
    const QString question = (m_Tip == 0 ? QStringLiteral("Versiune arhiva service : ") : QStringLiteral("Versiune arhiva martor : ")) +
                             versionText(m_VerNew) + QStringLiteral(" !. Continuati incarcarea?");
    if (!confirm(question)) {
        m_OK = false;
        return false;
    }
    SetProgress(QFileInfo(zipFile).fileName(), 0, 0, QStringLiteral(" "));
    if (!zip.extractAll(m_StructDir))
        return refuse(zip.refusal().isEmpty() ? cannotUnpack : zip.refusal(), zip.lastError());
    TraceLine(QStringLiteral(" decompress OK"));
    return true;
}

bool TMartorLoad::checkModeFiles()
{
    QStringList required;
    if (m_ModArhiva == QLatin1String("TEXT")) {
        m_OK = m_LoadType != ltInstall; // a text package never completes an install
        for (int kind = 1; kind <= 14; ++kind)
            required << ObjectKindName(kind) + QStringLiteral(".txt");
        required << QStringLiteral("hash_date.xml") << QStringLiteral("hash_obj.xml");
    } else if (m_ModArhiva == QLatin1String("XML")) {
        required << QStringLiteral("hash_date.xml") << QStringLiteral("objects.xml");
    } else if (m_ModArhiva == QLatin1String("SPLITXML")) {
        required << QStringLiteral("hash_date.xml");
        if (m_ObjSplitCount < 1)
            m_OK = false;
        // Every part must be there, not only the first and the last.
        for (int i = 1; i <= m_ObjSplitCount; ++i)
            required << QStringLiteral("objects_%1.xml").arg(i);
    }
    for (const QString &f : required) {
        if (!QFileInfo::exists(workFile(f))) {
            TraceLine(QStringLiteral(" lipseste din arhiva: ") + f);
            m_OK = false;
        }
    }
    return m_OK;
}

void TMartorLoad::ChooseNewSchemaName()
{
    if (!m_SkemaMartor.isEmpty())
        return;
    QString base = m_Tip != 0 ? QStringLiteral("SRC$FIRME") : QStringLiteral("SRC$VXADM");
    if (PostgresMode)
        base = base.toLower();
    QString name = base;
    for (int n = 1;; ++n) {
        const QString probe = PostgresMode
            ? QStringLiteral("SELECT Count(1) FROM information_schema.schemata WHERE schema_name = '%1'").arg(name)
            : QStringLiteral("SELECT Count(1) FROM all_users WHERE USERNAME = '%1'").arg(name);
        const auto rows = m_connection->OpenSQL(probe);
        if (!rows || rows->rowCount() == 0 || rows->value(0, 0).toLongLong() == 0)
            break;
        name = base + QLatin1Char('$') + QString::number(n);
    }
    m_SkemaMartor = name;
    m_NewMartor = true;
    if (m_SkemaMartor.isEmpty())
        m_OK = false;
}

void TMartorLoad::CreateMartorSchema()
{
    const QString schema = m_SkemaMartor;
    if (!PostgresMode) {
        if (m_NewMartor) {
            const QString password = RandomComplexPassword(); // never stored
            m_connection->ExecuteDirect(QStringLiteral("CREATE USER ") + schema + QStringLiteral(" PROFILE \"DEFAULT\" IDENTIFIED BY \"") + password +
                                            QStringLiteral("\" DEFAULT TABLESPACE VXDATA TEMPORARY TABLESPACE VEXLDB_TEMP ACCOUNT UNLOCK"),
                                        true, {password});
            m_connection->ExecuteDirect(QStringLiteral("GRANT VEXLROLE_SYS TO ") + schema, true);
            m_connection->ExecuteDirect(QStringLiteral("GRANT UNLIMITED TABLESPACE TO ") + schema, true);
            m_connection->ExecuteDirect(QStringLiteral("GRANT CREATE ANY TABLE, DROP ANY TABLE, ALTER ANY TABLE TO ") + schema, true);
        }
        if (m_LoadType == ltLoad)
            m_connection->ExecuteDirect(QStringLiteral("BEGIN UPDATE STRUCT SET VERSIUNE = -1, SKEMA = '%1' WHERE CODSTRUCT = %2; END;").arg(schema).arg(m_CodStruct), true);
        return;
    }
    if (m_NewMartor || m_LoadType == ltInstall) {
        // The schema belongs to the administration user that the install created.
        m_connection->ExecuteDirect(QStringLiteral("CREATE SCHEMA ") + schema + QStringLiteral(" AUTHORIZATION ") + AdminSchemaName(), true);
        m_SchemaCreated = true;
    }
    if (m_LoadType == ltLoad)
        m_connection->ExecuteDirect(QStringLiteral("DO $$ BEGIN UPDATE VADUVIDUR.STRUCT SET VERSIUNE = -1, SKEMA = '%1' WHERE CODSTRUCT = %2; END $$;").arg(schema).arg(m_CodStruct), true);
}

void TMartorLoad::recordOutcome(bool success)
{
    const QString now = PostgresMode ? QStringLiteral("Now()") : QStringLiteral("SYSTIMESTAMP");
    QString block;
    if (success) {
        block = QStringLiteral("BEGIN \n UPDATE VADUVIDUR.STRUCT \n SET \n  VERSIUNE = (SELECT version FROM ") + m_SkemaMartor +
                QStringLiteral(".version), \n  EXP_TIME = TO_TIMESTAMP('") + QString(m_DataGen).replace(QLatin1Char('\''), QStringLiteral("''")) +
                QStringLiteral("', 'DD.MM.YYYY HH24:MI:SS'), \n  IMP_TIME = ") + now + QStringLiteral(", \n  STARE = 0 \n WHERE CODSTRUCT = ") +
                QString::number(m_CodStruct) + QStringLiteral("; \n COMMIT; \nEND");
    } else {
        block = QStringLiteral("BEGIN \n UPDATE VADUVIDUR.STRUCT \n SET \n  VERSIUNE = 0, \n  EXP_TIME = NULL, \n  IMP_TIME = NULL, \n  STARE = 3 \n WHERE CODSTRUCT = ") +
                QString::number(m_CodStruct) + QStringLiteral("; \n COMMIT; \nEND");
    }
    m_connection->ExecuteDirect(wrapPg(block), true);
}

bool TMartorLoad::LoadByDBType()
{
    return m_DBType == dbOra ? LoadOracle() : LoadPostgres();
}

void TMartorLoad::loadXml(const QString &loadName, const QString &file, int part)
{
    const QString path = workFile(file);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return; // optional payloads are skipped
    const QByteArray xml = readPayload(path);
    if (xml.size() > MaxPayloadBytes)
        throw VexlException(payloadTooLarge(file, xml.size()));
    TVexlDBStoredProc proc;
    proc.RunOnThread = true; // a long call: the windows go on painting
    proc.SetSqlConnection(m_connection);
    proc.ForceSkema = true; // the target schema, not the administrator's
    proc.SetProcName(m_SkemaMartor + QStringLiteral(".fnc_load_tab_from_xml"));
    proc.Prepare();
    SetInputParams(proc.Params, {m_SkemaMartor, loadName, xml, 0.0, double(part)});
    proc.ExecProc();
}

bool TMartorLoad::LoadPostgres()
{
    const QString schema = m_SkemaMartor;
    m_ErrDir = ProgramFolder() + QLatin1Char('/') + schema;
    const auto drops = m_connection->OpenSQL(
        QStringLiteral("SELECT format('DROP %s %I.%I(%s);', 'FUNCTION', n.nspname, p.proname, pg_catalog.pg_get_function_identity_arguments(p.oid)) AS drop_sql "
                       "FROM   pg_catalog.pg_proc p INNER JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE  n.nspname = '%1' AND  p.proname = 'fnc_load_tab_from_xml' AND  p.prokind = 'f'")
            .arg(schema));
    for (int r = 0; drops && r < drops->rowCount(); ++r)
        m_connection->ExecuteDirect(drops->value(r, 0).toString(), true);

    const struct {
        const char *file;
        int kind;
    } loaders[] = {{"fnc_load_tab_from_xml.fnc", 10}, {"prc_load_struct_pas1.prc", 9}, {"prc_load_struct_pas2.prc", 9}};
    // The progress window tells what loads now: the steps of the structure, then table by table.
    SetProgress(QStringLiteral("SQL"), 0, 4 + (m_ObjSplitCount < 2 ? 1 : m_ObjSplitCount), QStringLiteral(" "));
    for (const auto &l : loaders) {
        const QString path = workFile(QString::fromLatin1(l.file));
        if (!QFileInfo::exists(path))
            continue;
        QString text;
        ReadTextFile(path, text);
        QualifyDDLWithSchema(text, schema, l.kind);
        ExecuteDirectOnWorker(m_connection, text);
    }
    StepProgress(QStringLiteral("prc_load_struct_pas1"));
    ExecuteDirectOnWorker(m_connection, QStringLiteral("CALL %1.prc_load_struct_pas1 ('%1');").arg(schema));
    if (m_ObjSplitCount < 2) {
        StepProgress(QStringLiteral("objects.xml"));
        loadXml(QStringLiteral("objects_ddl"), QStringLiteral("objects.xml"), 1);
    } else {
        for (int i = 1; i <= m_ObjSplitCount; ++i) {
            StepProgress(QStringLiteral("objects_%1.xml").arg(i));
            loadXml(QStringLiteral("objects_ddl"), QStringLiteral("objects_%1.xml").arg(i), i);
        }
    }
    StepProgress(QStringLiteral("public.xml"));
    loadXml(QStringLiteral("public_ddl"), QStringLiteral("public.xml"), 1);
    StepProgress(QStringLiteral("prc_load_struct_pas2"));
    ExecuteDirectOnWorker(m_connection, QStringLiteral("CALL %1.prc_load_struct_pas2 ('%1');").arg(schema));
    StepProgress(QStringLiteral("hash_date.xml"));
    loadXml(QStringLiteral("date_hash"), QStringLiteral("hash_date.xml"), 1);
    const auto tables = m_connection->OpenSQL(QStringLiteral("SELECT obj_name FROM %1.DATE_HASH WHERE obj_linecount > 0").arg(schema));
    const bool install = m_ModArhiva == QLatin1String("XML") && m_LoadType == ltInstall;
    SetProgress(QStringLiteral("Date"), 0, (tables ? tables->rowCount() : 0) + (install ? 1 : 0), QStringLiteral(" "));
    for (int r = 0; tables && r < tables->rowCount(); ++r) {
        const QString name = tables->value(r, 0).toString();
        StepProgress(name);
        // A name from the server is only a file name when it stays inside the work folder.
        if (workFile(QStringLiteral("Date/") + name + QStringLiteral(".xml")).isEmpty()) {
            TraceLine(QStringLiteral(" nume de tabela nepermis: ") + name);
            continue;
        }
        loadXml(name, QStringLiteral("Date/") + name + QStringLiteral(".xml"), 1);
    }
    if (install) {
        StepProgress(QStringLiteral("prc_instal"));
        ExecuteDirectOnWorker(m_connection, QStringLiteral("CALL vaduvidur.prc_instal();"));
    }
    return true;
}

void TMartorLoad::loadOracleXml(const QString &loadName, const QString &file)
{
    const QString path = workFile(file);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw VexlException(QStringLiteral("Nu pot citi ") + path);
    TVexlDBStoredProc proc;
    proc.RunOnThread = true;
    proc.SetSqlConnection(m_connection);
    proc.ForceSkema = true;
    proc.SetProcName(m_SkemaMartor + QStringLiteral(".INCARCARE_STRUCT.INCARCA_XML"));
    proc.Prepare();
    SetInputParams(proc.Params, {loadName, f.readAll()});
    proc.ExecProc();
}

bool TMartorLoad::LoadOracle()
{
    const QString schema = m_SkemaMartor;
    auto run = [&](const QString &routine) {
        ExecuteDirectOnWorker(m_connection, QStringLiteral("BEGIN ") + schema + QStringLiteral(".INCARCARE_STRUCT.") + routine + QStringLiteral("; END;"));
    };
    // " " advances the bar and keeps the message.
    auto step = [] { StepProgress(QStringLiteral(" ")); };
    SetProgress(QStringLiteral("SQL"), 0, 10, QStringLiteral(" "));
    m_ErrDir = ProgramFolder() + QLatin1Char('/') + schema;
    step();
    const struct {
        const char *file;
        int kind;
    } package[] = {{"INCARCARE_STRUCT.PLS", 8}, {"INCARCARE_STRUCT.PLB", 11}};
    for (const auto &p : package) {
        const QString path = workFile(QString::fromLatin1(p.file));
        if (QFileInfo::exists(path)) {
            QString text;
            ReadTextFile(path, text);
            QualifyDDLWithSchema(text, schema, p.kind);
            m_connection->ExecuteDirect(text, true);
        }
        step();
    }
    run(QStringLiteral("INCEPE_INCARCARE"));
    step();
    loadOracleXml(QStringLiteral("OBJECTS_DDL"), QStringLiteral("objects.xml"));
    step();
    loadOracleXml(QStringLiteral("DATE_HASH"), QStringLiteral("hash_date.xml"));
    step();
    run(QStringLiteral("STERGE_TABELE"));
    step();
    run(QStringLiteral("CREARE_TABELE"));
    step();
    run(QStringLiteral("GOLESTE_TABELE"));
    step();
    const auto names = m_connection->OpenSQL(QStringLiteral("SELECT DN.NAME FROM %1.DATE_HASH DN LEFT JOIN %1.DATE_OLDH D ON DN.NAME = D.NAME AND DN.HASHVAL <> D.HASHVAL WHERE D.NAME IS NULL").arg(schema));
    for (int r = 0; names && r < names->rowCount(); ++r) {
        const QString name = names->value(r, 0).toString();
        if (!workFile(QStringLiteral("Date/") + name + QStringLiteral(".xml")).isEmpty())
            loadOracleXml(name, QStringLiteral("Date/") + name + QStringLiteral(".xml"));
    }
    step();
    run(QStringLiteral("TERMINA_INCARCARE"));
    step();
    TVexlDBStoredProc ok;
    ok.SetSqlConnection(m_connection);
    ok.ForceSkema = true;
    ok.SetProcName(schema + QStringLiteral(".INCARCARE_STRUCT.DATE_INCARCATE_OK"));
    ok.Prepare();
    ok.ExecProc();
    const bool loaded = ok.Params.Count() > 0 && ok.Params[0].Value.toInt() == 1;
    if (loaded && m_ModArhiva == QLatin1String("XML") && m_LoadType == ltInstall)
        run(QStringLiteral("INSTAL_VADUVIDUR"));
    return loaded;
}

bool TMartorLoad::VerifyLight()
{
    m_ErrDir = ProgramFolder() + QLatin1Char('/') + m_SkemaMartor;
    SetProgress(QStringLiteral("FIRMA"), 0, int(m_ListSkemas.size()), QStringLiteral(" "));
    for (const QString &schema : m_ListSkemas) {
        StepProgress(QStringLiteral(" "));
        m_SkemaMartor = schema;
        const double version = GetSchemaVersion(m_connection, schema);
        TraceLine(QStringLiteral(" Verificare light : ") + schema);
        if (version != m_VerComp) {
            TraceLine(QStringLiteral(" versiune incompatibila : ") + versionText(version) + QStringLiteral(" <> ") + versionText(m_VerComp));
            continue;
        }
        for (int kind = 6; kind <= 12; ++kind)
            LoadObjectsOfKind(m_connection, m_StructDir, schema, kind, false);
    }
    return true;
}
