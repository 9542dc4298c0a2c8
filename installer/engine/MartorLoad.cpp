/*
 * Loads a zip package into a database schema on Oracle or PostgreSQL, and takes an install back
 * when it fails. IncarcaMartor wraps the run: a package is chosen, unpacked into a work folder and
 * checked, then the schema is created where needed and filled by the loader for the server, or a
 * light package's scripts go to the listed schemas. The steps report refusal through m_OK and
 * server failures through exceptions. m_StructBusy and m_LoadStarted decide what the STRUCT row
 * says at the end, while m_SchemaCreated and m_ObjectsBefore tell the undo what this run made. The
 * package checks come before runLoad touches the schema, and that order must stay.
 */
#include "MartorLoad.h"

#include "AskFileName.h"
#include "Driver.h"
#include "Globals.h"
#include "InstallerNames.h"
#include "LoaderHelpers.h"
#include "MessageDialog.h"
#include "ObjectKinds.h"
#include "PgDriver.h"
#include "PasswordTools.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "StringRoutines.h"
#include "TextFiles.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlDBStoredProc.h"
#include "VexlGlobalException.h"
#include "VexlSqlConnection.h"
#include "WorkerCall.h"
#include "ZipPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QStringDecoder>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <exception>
#include <functional>

namespace {
QString confirmCaption()
{
    return ModuleText(MLSERV, "mlConfirmare");
}

// Versions are shown with the process decimal separator.
QString versionText(double v)
{
    // Fifteen significant digits keep the binary rounding of a double out of sight: 4.35 gives
    // "4.35", or "4,35" when the decimal separator is a comma.
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return t;
}

bool confirm(const QString &text)
{
    // Just mrYes counts as consent; whatever else the dialog returns is a refusal.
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

// What the user is told after a failure of an install's load: nothing of it stays, "Start" may be
// pressed again; or, when the schema could not be dropped, that the next "Start" drops it.
QString afterFailure(bool undone, const QString &schema)
{
    return undone ? ModuleText(Ml6, "mlNuARamasNimicDinAceastaIncarcarePutetiApasaDinNouStart")
                  : FormatText(ModuleText(Ml6, "mlSchemaSRamasaSeStergeLaUrmatorulStart"), {schema});
}

bool isConnectionLost(const VexlException &e, TVexlSQLConnection *connection)
{
    // SQLSTATE class 08 holds the connection exceptions, and codes beginning with 57P0 include
    // 57P01, sent when an administrator stops the server. An error with another state still counts
    // as a loss when the connection reports itself closed.
    if (const auto *d = dynamic_cast<const TDriverError *>(&e))
        if (d->SqlState.startsWith(QLatin1String("08")) || d->SqlState.startsWith(QLatin1String("57P0")))
            return true;
    return !connection->Connected();
}

// A payload as the UTF-8 bytes the server takes, never held whole: the byte-order mark decides the
// encoding; without one, valid UTF-8 goes as it is, anything else is rewritten beside it in UTF-8
// piece by piece (the old tools wrote Central European text in the Windows code page).
struct TUtf8Payload {
    QString path;
    // Bytes to skip at the start of path: 3 when the file opens with the UTF-8 byte-order mark,
    // otherwise 0.
    qint64 offset = 0;
    // True when path names a converted copy made for this load; whoever uses the payload must
    // delete that copy, and must leave the package's own file alone.
    bool rewritten = false;
};

// Pieces are 1 MiB, which bounds the memory that checking and converting a file take, however
// large the file is.
constexpr qint64 PieceBytes = qint64(1) << 20;

// Reads the file piece by piece and stops at the first piece that is not valid UTF-8. An empty
// file counts as valid. The read position is left wherever the check ended, so the caller has to
// seek before it reads the content.
bool isUtf8File(QFile &file)
{
    QByteArray carry;
    for (;;) {
        QByteArray chunk = carry + file.read(PieceBytes);
        if (chunk.isEmpty())
            return true;
        qsizetype cut = chunk.size();
        if (!file.atEnd()) {
            // A sequence cut by the piece's end is checked with the next piece.
            qsizetype i = cut;
            // Steps back over at most three continuation bytes to find the lead byte of the last
            // sequence. If a piece ends in E2 82, the first two bytes of the euro sign E2 82 AC, i
            // passes 82 and stops behind E2, so cut falls before E2 and both bytes move to the
            // next piece. A complete sequence at the end is carried over too, which does no harm.
            while (i > 0 && cut - i < 3 && (uchar(chunk[i - 1]) & 0xC0) == 0x80)
                --i;
            if (i > 0 && uchar(chunk[i - 1]) >= 0xC0)
                cut = i - 1;
        }
        if (!QByteArrayView(chunk.constData(), cut).isValidUtf8())
            return false;
        // Holds the few bytes after cut; they are put in front of the next piece. At the end of
        // the file cut is the whole size, so a sequence that is broken off there fails the check
        // above instead of being carried.
        carry = chunk.mid(cut);
        if (file.atEnd() && carry.isEmpty())
            return true;
    }
}

// Finds the bytes to send: the file itself behind its UTF-8 mark, the file as it stands, or a
// converted copy named path plus ".utf8". Marks are tested first, so the scan through the whole
// file is needed just for files without one.
TUtf8Payload prepareUtf8Payload(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VexlException(QStringLiteral("Nu pot citi ") + path);
    // peek leaves the read position at 0, so the UTF-8 check below still sees the file from its
    // first byte.
    const QByteArray head = file.peek(3);
    if (head.startsWith("\xEF\xBB\xBF"))
        return {path, 3, false};
    const bool utf16le = head.startsWith("\xFF\xFE");
    const bool utf16be = head.startsWith("\xFE\xFF");
    if (!utf16le && !utf16be && isUtf8File(file))
        return {path, 0, false};
    QStringDecoder decoder = utf16le ? QStringDecoder(QStringDecoder::Utf16LE)
                             : utf16be ? QStringDecoder(QStringDecoder::Utf16BE)
                                       : QStringDecoder("windows-1250");
    // A decoder asked for by name is invalid when Qt has no codec for it. Latin-1 is built into Qt
    // and accepts every byte value, so decoding can go on.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    // The UTF-8 check may have moved the position, so it is set again: to the start, or behind the
    // two-byte UTF-16 mark.
    file.seek(utf16le || utf16be ? 2 : 0);
    const QString target = path + QStringLiteral(".utf8");
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VexlException(QStringLiteral("Nu pot scrie ") + target);
    for (QByteArray chunk; !(chunk = file.read(PieceBytes)).isEmpty();) {
        // One decoder serves all pieces because it keeps its state between calls: a UTF-16 unit
        // whose two bytes fall into different pieces is joined again. A new decoder for each piece
        // would break such characters.
        QString text = decoder.decode(chunk);
        // U+FEFF is removed wherever it occurs, so the copy carries no mark and its offset can be
        // 0.
        text.remove(QChar(0xFEFF));
        if (out.write(text.toUtf8()) < 0)
            throw VexlException(QStringLiteral("Nu pot scrie ") + target);
    }
    return {target, 0, true};
}

// Work with the connection's PostgreSQL driver on a worker thread while this thread turns the event
// loop, so the windows go on painting; meanwhile any other use of the connection fails.
void runOnWorker(TVexlSQLConnection *connection, const std::function<void(TPgDriver &)> &work)
{
    auto *pg = dynamic_cast<TPgDriver *>(connection->ActiveDriver()); // connects here when needed
    // The cast also gives null when the active driver is of another kind, so Oracle connections
    // are turned away here before a thread is involved.
    if (!pg)
        throw VexlException(QStringLiteral("Conexiunea nu este PostgreSQL"));
    // work is captured by reference. That holds as long as RunOnWorker returns after the worker
    // has finished, because the callers pass temporary lambdas.
    RunOnWorker(connection, [pg, &work] { work(*pg); });
}
} // namespace

// Prepares the state by load type. An install has its fixed schema and type 0, a light load has
// type 1 and later walks m_ListSkemas, and ltLoad reads its STRUCT row and claims it by setting
// STARE to 1. A row whose STARE is not 0 is not claimed and leaves m_OK false.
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
            // The COMMIT inside the block shows the claim to other sessions at once. PostgreSQL
            // accepts a COMMIT in a DO block just outside an open transaction, so this must not be
            // run within one.
            const QString block = QStringLiteral("BEGIN \n  UPDATE VADUVIDUR.STRUCT SET STARE = 1 WHERE CODSTRUCT = %1;  COMMIT; \nEND").arg(m_CodStruct);
            m_connection->ExecuteDirect(wrapPg(block), true);
            // From here on the row is this object's to give back: IncarcaMartor closes it after a
            // run, and the destructor does so when there was no run.
            m_StructBusy = true;
        }
    }
    m_FileUtils = std::make_unique<TFileUtils>();
    // On Oracle this makes DBA, with the roles granted to it, the enabled role of the session in
    // place of the default ones.
    if (!PostgresMode)
        m_connection->ExecuteDirect(QStringLiteral("SET ROLE DBA"), true);
}

TMartorLoad::~TMartorLoad()
{
    // A loader that never ran its load gives its STRUCT row back as it found it.
    if (m_StructBusy) {
        // An exception that leaves a destructor ends the program, so a failed release of the row
        // is traced and dropped.
        try {
            finishStruct(false);
        } catch (const VexlException &e) {
            TraceLine(QStringLiteral(" STRUCT: ") + e.message());
        }
    }
    if (m_FileUtils && !m_StructDir.isEmpty())
        m_FileUtils->DelFiles(m_StructDir);
}

const QString &TMartorLoad::UnfinishedLoadMark()
{
    static const QString mark = QStringLiteral("VXInstaller: incarcare neterminata");
    return mark;
}

const QString &TMartorLoad::UnfinishedLoadMarkView()
{
    static const QString view = QStringLiteral("VX_INCARCARE_NETERMINATA");
    return view;
}

// Puts the mark on an Oracle schema as a view, because a user there cannot carry a comment as a
// PostgreSQL schema can. DropUnfinishedSchema looks for the view by its name, and finishSchemaLoad
// drops it once the load has succeeded.
void TMartorLoad::MarkUnfinishedSchema(TVexlSQLConnection *connection, const QString &schema)
{
    const QString create = QStringLiteral("CREATE VIEW ") + schema + QLatin1Char('.') + UnfinishedLoadMarkView() + QStringLiteral(" AS SELECT '") +
                           UnfinishedLoadMark() + QStringLiteral("' MARCA FROM DUAL");
    TraceLine(QStringLiteral(" ") + create);
    connection->ExecuteDirect(create, true);
}

// Drops the schema only if it carries the unfinished-load mark, and returns whether it did so; a
// finished schema, or one that does not exist, gives false. The name is compared as a bound value,
// so it must have the catalogue's own case: upper on Oracle, lower on PostgreSQL. An error from
// the drop itself goes on to the caller.
bool TMartorLoad::DropUnfinishedSchema(TVexlSQLConnection *connection, const QString &schema)
{
    TVexlParams params;
    params.Add(QStringLiteral("SKEMA"), schema);
    params.Add(QStringLiteral("MARK"), PostgresMode ? UnfinishedLoadMark() : UnfinishedLoadMarkView());
    const auto rows = connection->OpenSQL(
        PostgresMode ? QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = :SKEMA AND obj_description(oid, 'pg_namespace') = :MARK")
                     : QStringLiteral("SELECT 1 FROM ALL_VIEWS WHERE OWNER = :SKEMA AND VIEW_NAME = :MARK"),
        params);
    if (!rows || rows->rowCount() == 0)
        return false;
    // The schema name becomes part of the statement text unquoted, so it has to be a plain
    // identifier.
    const QString drop = (PostgresMode ? QStringLiteral("DROP SCHEMA ") : QStringLiteral("DROP USER ")) + schema + QStringLiteral(" CASCADE");
    TraceLine(QStringLiteral(" Schema ") + schema + QStringLiteral(" ramasa de la o instalare neterminata: ") + drop);
    ExecuteDirectOnWorker(connection, drop);
    return true;
}

// Takes a block without its closing semicolon: "BEGIN ... END" becomes "BEGIN ... END;" on Oracle
// and "do $$ BEGIN ... END $$;" on PostgreSQL. The block must not contain $$ itself, as that would
// end the quoted text early.
QString TMartorLoad::wrapPg(const QString &block) const
{
    if (!PostgresMode)
        return block + QLatin1Char(';');
    return QStringLiteral("do $$ \n") + block + QStringLiteral(" $$;");
}

// The result is empty for a name that would lead out of the work folder, which callers test before
// they use it.
QString TMartorLoad::workFile(const QString &name) const
{
    return PathInsideFolder(m_StructDir, name);
}

// Runs one load and closes the STRUCT row on each way out: success, a refusal that shows in m_OK,
// or an exception. m_OK is set anew here, so what the constructor left in it has to be read before
// this call.
void TMartorLoad::IncarcaMartor()
{
    m_OK = true;
    m_LoadStarted = false;
    try {
        runLoad();
    } catch (...) {
        m_OK = false;
        // The STRUCT row says how the load ended, whichever way it left.
        if (m_StructBusy) {
            try {
                // A second failure here is just traced, so that the exception passed on below is
                // still the one that stopped the load.
                finishStruct(false);
            } catch (const VexlException &e) {
                TraceLine(QStringLiteral(" STRUCT: ") + e.message());
            }
        }
        throw;
    }
    if (m_StructBusy)
        finishStruct(m_OK);
}

// Goes through choosing, checking and loading. A refusal clears m_OK and returns without an
// exception, since the user has been told or made the choice; exceptions are left for failures of
// the load.
void TMartorLoad::runLoad()
{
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
    // Turns the default name into a pattern that also finds renamed copies: "PGService.zip" gives
    // "PGService*.zip", which matches "PGService_2.zip".
    pattern.replace(QLatin1Char('.'), QStringLiteral("*."));
    const QString filter = description + QStringLiteral("  |") + pattern;
    // Up to here m_StructDir was the program folder, used for the suggested file; from here it is
    // the work folder that is emptied, filled and at last deleted. The change has to come before
    // any of those steps.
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
    // A refused package leaves none of its files in the work folder.
    if (!unpackAndCheck(chosen.absoluteFilePath())) {
        clearWorkFolder();
        return;
    }
    if (!checkModeFiles()) {
        MessageDialog(ModuleText(Ml6, "mlAtentieMartorEronatFaRostDeUnMartorBun"),
                      QString(), mtInformation, btn(mbOK), mbOK);
        clearWorkFolder();
        return;
    }
    // These two checks tell the user what is wrong themselves, while checkModeFiles leaves its
    // message to the caller above.
    if (!checkPayloadSizes() || !checkLoaderScripts()) {
        clearWorkFolder();
        return;
    }
    // The loader routines may commit, so an install's load runs outside a transaction block; when it
    // fails, the schema that this Start created is dropped, never one that was there before. What
    // the load made besides it (on Oracle in an administration user that was there before) is
    // looked for, so that the user is told what stays.
    const bool ownSchema = m_LoadType == ltInstall;
    // After this line a failure is written to the STRUCT row as a failed load; before it the row
    // is simply set free.
    m_LoadStarted = true;
    try {
        if (ownSchema) {
            // The list is taken before the schema is created, so that what is found later and not
            // in it came from this load. An Oracle user created by this Start needs no list,
            // because dropping the user takes its objects along.
            if (PostgresMode || !m_SchemaCreated) {
                m_ObjectsBefore = listLoadObjects();
                m_ObjectsListed = true;
            }
            if (PostgresMode)
                CreateMartorSchema();
        } else if (m_LoadType == ltLoad) {
            ChooseNewSchemaName();
            if (m_OK)
                CreateMartorSchema();
        }
        if (m_OK)
            m_OK = light ? VerifyLight() : LoadByDBType();
    } catch (const VexlException &e) {
        // Loads other than an install are not undone here; IncarcaMartor records their failure in
        // the STRUCT row and passes the exception on.
        if (!ownSchema)
            throw;
        TraceLine(QStringLiteral(" ") + e.message());
        // Asked before the undo, which may open the connection again and so hide that it was lost.
        const bool lost = isConnectionLost(e, m_connection);
        const auto *missing = dynamic_cast<const ELoaderRoutineMissing *>(&e);
        const QString after = afterInstallFailure(undoSchemaLoad());
        m_OK = false;
        QString cause;
        if (missing)
            cause = FormatText(ModuleText(Ml6, "mlPachetulNuAreRutinaDeIncarcareS"), {missing->Routine});
        else if (lost)
            cause = ModuleText(Ml6, "mlConexiuneaCuServerulSAPierdutInTimpulIncarcarii");
        if (cause.isEmpty()) {
            // The server's own message says what went wrong, worded as the application's handler words
            // it (a message that server code raises for the user is shown alone, in place of the
            // server's text); what stays is told after it, so the handler must not word it again.
            throw VexlException(TVexlGlobalException::MessageFor(e) + QLatin1Char('\n') + after);
        }
        showError(cause + QLatin1Char('\n') + after);
        return;
    }
    if (ownSchema) {
        if (m_OK) {
            finishSchemaLoad();
        } else {
            // The server said that the data did not load completely.
            const QString after = afterInstallFailure(undoSchemaLoad());
            showError(ModuleText(Ml6, "mlDateleNuAuFostIncarcateCompletInstalareaNuSATerminat") + QLatin1Char('\n') + after);
        }
    }
}

// A folder that cannot be removed is just traced: the user has already been told why the package
// was refused, and unpackAndCheck empties the folder again before the next package.
void TMartorLoad::clearWorkFolder()
{
    try {
        TFileUtils::StergeDirector(m_StructDir);
    } catch (const VexlException &e) {
        TraceLine(QStringLiteral(" ") + e.message());
    }
}

// Takes the unfinished-load mark off as the last step of an install. If the mark stayed,
// DropUnfinishedSchema would take the finished schema for an abandoned one and drop it. Without a
// schema created by this run there is nothing to unmark.
void TMartorLoad::finishSchemaLoad()
{
    if (!m_SchemaCreated)
        return;
    if (PostgresMode) {
        m_connection->ExecuteDirect(QStringLiteral("COMMENT ON SCHEMA ") + m_SkemaMartor + QStringLiteral(" IS NULL"), true);
        return;
    }
    const QString drop = QStringLiteral("DROP VIEW ") + m_SkemaMartor + QLatin1Char('.') + UnfinishedLoadMarkView();
    TraceLine(QStringLiteral(" ") + drop);
    m_connection->ExecuteDirect(drop, true);
}

// Returns false just when the schema this run created could not be dropped. A true result may
// still leave single objects on the server; afterInstallFailure looks for those and names them.
bool TMartorLoad::undoSchemaLoad()
{
    if (!m_SchemaCreated) {
        // A schema that was there before this load is never removed; on Oracle what the load
        // created in it is.
        if (!PostgresMode && m_ObjectsListed)
            dropNewOracleObjects();
        return true;
    }
    // A lost connection is opened again to take the schema back. On Oracle the schema is the user
    // that this Start created.
    const QString drop = (PostgresMode ? QStringLiteral("DROP SCHEMA ") : QStringLiteral("DROP USER ")) + m_SkemaMartor + QStringLiteral(" CASCADE");
    TraceLine(QStringLiteral(" ") + drop);
    try {
        ExecuteDirectOnWorker(m_connection, drop);
    } catch (const VexlException &e) {
        TraceLine(QStringLiteral(" Schema ") + m_SkemaMartor + QStringLiteral(" nu a putut fi stearsa: ") + e.message());
        return false;
    }
    // Cleared so that another undo does not try to drop a schema that is gone.
    m_SchemaCreated = false;
    return true;
}

// Gives the objects as pairs of kind and name. It runs before the load and again after a failure,
// and newObjects compares the pairs as text, so an unchanged object must come out the same both
// times. Routines carry their argument types in the name, which keeps overloads apart.
TMartorLoad::TObjectList TMartorLoad::listLoadObjects()
{
    TVexlParams params;
    params.Add(QStringLiteral("SKEMA"), m_SkemaMartor);
    QString sql;
    if (PostgresMode) {
        // Everything a package's scripts may have made outside the target schema: schemas, relations
        // (indexes go with their tables), routines, types of their own, triggers.
        const QString outside = QStringLiteral("n.nspname <> :SKEMA AND n.nspname <> 'information_schema' AND n.nspname !~ '^pg_'");
        sql = QStringLiteral("SELECT 'schema', quote_ident(n.nspname) FROM pg_catalog.pg_namespace n WHERE ") + outside +
              QStringLiteral(" UNION ALL SELECT 'relation', quote_ident(n.nspname) || '.' || quote_ident(c.relname) FROM pg_catalog.pg_class c "
                             "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind NOT IN ('i', 'I', 't') AND ") + outside +
              QStringLiteral(" UNION ALL SELECT 'routine', quote_ident(n.nspname) || '.' || quote_ident(p.proname) || '(' || "
                             "pg_catalog.pg_get_function_identity_arguments(p.oid) || ')' FROM pg_catalog.pg_proc p "
                             "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE ") + outside +
              QStringLiteral(" UNION ALL SELECT 'type', quote_ident(n.nspname) || '.' || quote_ident(t.typname) FROM pg_catalog.pg_type t "
                             "JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace WHERE t.typtype IN ('d', 'e', 'r') AND ") + outside +
              QStringLiteral(" UNION ALL SELECT 'trigger', quote_ident(g.tgname) || ' ON ' || quote_ident(n.nspname) || '.' || quote_ident(c.relname) "
                             "FROM pg_catalog.pg_trigger g JOIN pg_catalog.pg_class c ON c.oid = g.tgrelid "
                             "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE NOT g.tgisinternal AND ") + outside;
    } else {
        // On Oracle the objects inside the schema are listed, since there the user may have
        // existed before the load and then cannot be dropped as a whole.
        sql = QStringLiteral("SELECT OBJECT_TYPE, OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = :SKEMA");
    }
    TObjectList objects;
    const auto rows = m_connection->OpenSQL(sql, params);
    for (int r = 0; rows && r < rows->rowCount(); ++r)
        objects.append({rows->value(r, 0).toString(), rows->value(r, 1).toString()});
    return objects;
}

// Gives what is on the server now and was not in m_ObjectsBefore. An object that the load replaced
// under the same kind and name counts as old. Repeats are skipped because ALL_OBJECTS has a row
// for each partition of a table, with the same type and name.
TMartorLoad::TObjectList TMartorLoad::newObjects()
{
    TObjectList added;
    for (const auto &o : listLoadObjects())
        if (!m_ObjectsBefore.contains(o) && !added.contains(o))
            added.append(o);
    std::sort(added.begin(), added.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return added;
}

void TMartorLoad::dropNewOracleObjects()
{
    TObjectList added;
    try {
        added = newObjects();
    } catch (const VexlException &e) {
        TraceLine(QStringLiteral(" ") + e.message());
        // Without a reliable list nothing is dropped, as an object that was there before could not
        // be told from a new one.
        return;
    }
    // Dependants first; bodies, indexes on new tables and large-object segments go with what owns them.
    const QStringList order = {QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("VIEW"),      QStringLiteral("SYNONYM"),
                               QStringLiteral("TRIGGER"),           QStringLiteral("TABLE"),     QStringLiteral("INDEX"),
                               QStringLiteral("SEQUENCE"),          QStringLiteral("PACKAGE"),   QStringLiteral("PROCEDURE"),
                               QStringLiteral("FUNCTION"),          QStringLiteral("TYPE")};
    // The outer loop is over kinds, so all new views are gone before the first table is tried. A
    // kind that is not in the list is never dropped by its own statement.
    for (const QString &kind : order) {
        for (const auto &o : added) {
            // A name from the server is used only as the quoted identifier it can be.
            if (o.first != kind || o.second.contains(QLatin1Char('"')))
                continue;
            QString drop = QStringLiteral("DROP ") + kind + QLatin1Char(' ') + m_SkemaMartor + QStringLiteral(".\"") + o.second + QLatin1Char('"');
            // CASCADE CONSTRAINTS removes foreign keys that point at the table, so the order among
            // tables does not matter, and PURGE keeps it out of the recycle bin. FORCE drops a
            // type even while something still depends on it.
            if (kind == QLatin1String("TABLE"))
                drop += QStringLiteral(" CASCADE CONSTRAINTS PURGE");
            else if (kind == QLatin1String("TYPE"))
                drop += QStringLiteral(" FORCE");
            TraceLine(QStringLiteral(" ") + drop);
            try {
                // The list was made before the first drop, so an index that went with its table is
                // tried again here and fails. Such errors must not stop the loop.
                ExecuteDirectOnWorker(m_connection, drop);
            } catch (const VexlException &e) {
                TraceLine(QStringLiteral(" ") + e.message()); // named below as what stays
            }
        }
    }
}

// Words what the user is told after the undo. The server is asked again, so the names are of
// objects that still exist, whatever the drops reported. The sentence that nothing remains is
// given only if the undo succeeded and no new object was found, or if no list was needed.
QString TMartorLoad::afterInstallFailure(bool undone)
{
    QStringList told;
    if (!undone)
        told << FormatText(ModuleText(Ml6, "mlSchemaSRamasaSeStergeLaUrmatorulStart"), {m_SkemaMartor});
    if (!m_ObjectsListed) {
        if (undone)
            told << ModuleText(Ml6, "mlNuARamasNimicDinAceastaIncarcarePutetiApasaDinNouStart");
        return told.join(QLatin1Char('\n'));
    }
    TObjectList left;
    try {
        left = newObjects();
    } catch (const VexlException &e) {
        TraceLine(QStringLiteral(" ") + e.message());
        told << ModuleText(Ml6, "mlNuPotAflaCeARamasPeServerDinAceastaIncarcare");
        return told.join(QLatin1Char('\n'));
    }
    if (left.isEmpty()) {
        if (undone)
            told << ModuleText(Ml6, "mlNuARamasNimicDinAceastaIncarcarePutetiApasaDinNouStart");
        return told.join(QLatin1Char('\n'));
    }
    QStringList names;
    constexpr int MaxNamed = 20;
    for (const auto &o : left) {
        // Twenty leftover objects are all named; with 25, the first twenty are followed by "..."
        // and the rest are left out.
        if (names.size() == MaxNamed) {
            names << QStringLiteral("...");
            break;
        }
        // The PostgreSQL query already puts the schema in front of the name where there is one;
        // the Oracle query gives the bare name.
        names << (PostgresMode ? o.second : m_SkemaMartor + QLatin1Char('.') + o.second);
    }
    TraceLine(QStringLiteral(" ramase pe server: ") + names.join(QStringLiteral(", ")));
    told << FormatText(ModuleText(Ml6, "mlDinAceastaIncarcareAuRamasPeServerS"), {names.join(QStringLiteral(", "))});
    return told.join(QLatin1Char('\n'));
}

// Closes the STRUCT row in one of two ways: a load that had begun is recorded with its outcome,
// and one that stopped earlier gets STARE 0 back, so that it can be started again.
void TMartorLoad::finishStruct(bool success)
{
    // Cleared before the update, so that the destructor does not try a second time when the update
    // fails.
    m_StructBusy = false;
    if (m_LoadStarted) {
        recordOutcome(success);
        return;
    }
    // Nothing was loaded: the row is free again, as it was.
    const QString block = QStringLiteral("BEGIN \n  UPDATE VADUVIDUR.STRUCT SET STARE = 0 WHERE CODSTRUCT = %1;  COMMIT; \nEND").arg(m_CodStruct);
    m_connection->ExecuteDirect(wrapPg(block), true);
}

// Makes sure the loader scripts can be opened before a schema is created for them. A script that
// is absent passes: on PostgreSQL, checkLoaderRoutines later names a routine that the schema
// lacks.
bool TMartorLoad::checkLoaderScripts()
{
    // A loader script that is there but cannot be read is refused by name, never run as an empty text.
    const QStringList scripts = PostgresMode
        ? QStringList{QStringLiteral("fnc_load_tab_from_xml.fnc"), QStringLiteral("prc_load_struct_pas1.prc"), QStringLiteral("prc_load_struct_pas2.prc")}
        : QStringList{QStringLiteral("INCARCARE_STRUCT.PLS"), QStringLiteral("INCARCARE_STRUCT.PLB")};
    for (const QString &script : scripts) {
        const QString path = workFile(script);
        if (!QFileInfo::exists(path))
            continue;
        QFile f(path);
        // The isFile test refuses a folder that bears the script's name, which exists but holds no
        // text.
        if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
            TraceLine(QStringLiteral(" nu pot citi ") + script + QStringLiteral(": ") + f.errorString());
            showError(FormatText(ModuleText(Ml6, "mlArhivaNuEsteValidaNuPotCitiFisierulS"), {script}) + QLatin1Char('\n') +
                      afterFailure(true, m_SkemaMartor));
            m_OK = false;
            return false;
        }
    }
    return true;
}

bool TMartorLoad::checkPayloadSizes()
{
    if (!PostgresMode)
        return true;
    // Every file of the package may reach the server as one text value.
    QDirIterator it(m_StructDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // This is the size on disk. Conversion to UTF-8 can make a file longer, as a Windows-1250
        // letter of one byte may take two, so loadXml tests the size again after converting.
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

// Works from cheap checks to costly ones: the entry names, then the information file alone, then
// version, mode and part count, then the user's consent, and last the full unpacking. Each refusal
// leaves m_OK false and returns false, and the caller empties the folder.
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
    // The result of this call is not looked at; whether the file exists afterwards decides.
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
    // A version of zero or below means that the information file gave no usable one.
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
    // SPLITXML needs at least one part, while the other modes may give none. The upper limit holds
    // for every mode, because LoadPostgres runs its loop over the parts by this number without
    // looking at the mode.
    if (m_ObjSplitCount > MaxObjSplitCount || (m_ModArhiva == QLatin1String("SPLITXML") && m_ObjSplitCount < 1)) {
        TraceLine(QStringLiteral(" OBJSPLIT in afara limitelor: %1").arg(m_ObjSplitCount));
        showError(FormatText(ModuleText(Ml6, "mlArhivaNuEsteValidaNumarulDePartiObjsplitSEsteInAfaraLimitelorS"),
                             {QString::number(m_ObjSplitCount), QString::number(MaxObjSplitCount)}) +
                  QLatin1Char('\n') + afterFailure(true, m_SkemaMartor));
        m_OK = false;
        return false;
    }
    const QString question = (m_Tip == 0 ? QStringLiteral("Versiune arhiva service : ") : QStringLiteral("Versiune arhiva martor : ")) +
                             versionText(m_VerNew) + QStringLiteral(" !. Continuati incarcarea?");
    // Declining is the user's own choice, so no error is shown.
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

// Lists the files that the mode needs and looks for each one. It does not stop at the first
// missing file, so the trace names them all. A light package has no list here, because its kinds
// are loaded with their list files optional.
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
        // With three parts the list becomes hash_date.xml, objects_1.xml, objects_2.xml and
        // objects_3.xml.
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

// Finds a free schema name by trying the base and then numbered forms: if SRC$FIRME and
// SRC$FIRME$1 are taken, SRC$FIRME$2 is used. A STRUCT row that already names a schema keeps it,
// and then no new schema is created for the load.
void TMartorLoad::ChooseNewSchemaName()
{
    if (!m_SkemaMartor.isEmpty())
        return;
    QString base = m_Tip != 0 ? QStringLiteral("SRC$FIRME") : QStringLiteral("SRC$VXADM");
    // PostgreSQL folds unquoted names to lower case, and the probe compares text exactly, so an
    // upper-case name would never be found in the catalogue.
    if (PostgresMode)
        base = base.toLower();
    QString name = base;
    for (int n = 1;; ++n) {
        const QString probe = PostgresMode
            ? QStringLiteral("SELECT Count(1) FROM information_schema.schemata WHERE schema_name = '%1'").arg(name)
            : QStringLiteral("SELECT Count(1) FROM all_users WHERE USERNAME = '%1'").arg(name);
        const auto rows = m_connection->OpenSQL(probe);
        // No answer counts as a free name, so the loop ends and the CREATE statement has the last
        // word.
        if (!rows || rows->rowCount() == 0 || rows->value(0, 0).toLongLong() == 0)
            break;
        name = base + QLatin1Char('$') + QString::number(n);
    }
    m_SkemaMartor = name;
    // Tells CreateMartorSchema that this name has to be created; a schema taken from the STRUCT
    // row is used as it is.
    m_NewMartor = true;
    if (m_SkemaMartor.isEmpty())
        m_OK = false;
}

// Creates the schema when it is new and enters it in the STRUCT row for ltLoad. The row gets
// VERSIUNE -1, which stays until recordOutcome writes the loaded version or 0. On Oracle an
// install creates nothing here, since its user exists by then.
void TMartorLoad::CreateMartorSchema()
{
    const QString schema = m_SkemaMartor;
    if (!PostgresMode) {
        // A schema on Oracle is a user, so a new one needs an account, a tablespace and rights of
        // its own before tables can be loaded into it.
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
            m_connection->ExecuteDirect(QStringLiteral("BEGIN UPDATE VADUVIDUR.STRUCT SET VERSIUNE = -1, SKEMA = '%1' WHERE CODSTRUCT = %2; END;").arg(schema).arg(m_CodStruct), true);
        return;
    }
    if (m_NewMartor || m_LoadType == ltInstall) {
        // The schema belongs to the administration user that the install created. An install's schema
        // carries the unfinished-load mark until its load succeeded (both in one implicit transaction).
        QString create = QStringLiteral("CREATE SCHEMA ") + schema + QStringLiteral(" AUTHORIZATION ") + AdminSchemaName();
        if (m_LoadType == ltInstall)
            create += QStringLiteral("; COMMENT ON SCHEMA ") + schema + QStringLiteral(" IS '") + UnfinishedLoadMark() + QStringLiteral("'");
        m_connection->ExecuteDirect(create, true);
        // Set after the statement has succeeded. If CREATE SCHEMA fails because the schema exists,
        // the flag stays false and the undo leaves that schema alone.
        m_SchemaCreated = true;
    }
    if (m_LoadType == ltLoad)
        m_connection->ExecuteDirect(QStringLiteral("DO $$ BEGIN UPDATE VADUVIDUR.STRUCT SET VERSIUNE = -1, SKEMA = '%1' WHERE CODSTRUCT = %2; END $$;").arg(schema).arg(m_CodStruct), true);
}

// Writes the end of a load that had begun. Success sets STARE to 0 and frees the row; failure sets
// it to 3, and the constructor then refuses the row because it is not 0.
void TMartorLoad::recordOutcome(bool success)
{
    const QString now = PostgresMode ? QStringLiteral("Now()") : QStringLiteral("SYSTIMESTAMP");
    QString block;
    if (success) {
        // The version is read from the loaded schema itself, not from the package's information
        // file. The date is package text inside an SQL literal, so its single quotes are doubled.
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

// Sends one file to the schema's fnc_load_tab_from_xml, converted to UTF-8 where needed. loadName
// tells the routine what the file holds, and part is its last argument, which numbers the pieces
// of a split file. Any failure comes out as an exception.
void TMartorLoad::loadXml(const QString &loadName, const QString &file, int part)
{
    const QString path = workFile(file);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return; // optional payloads are skipped
    const TUtf8Payload payload = prepareUtf8Payload(path);
    // Removes the converted copy on every way out, including the exceptions below.
    auto dropRewritten = qScopeGuard([&] {
        if (payload.rewritten)
            QFile::remove(payload.path);
    });
    const qint64 size = QFileInfo(payload.path).size() - payload.offset;
    if (size > MaxPayloadBytes)
        throw VexlException(payloadTooLarge(file, size));
    // The file goes to the server as a large object, piece by piece, and the routine reads its text
    // there: the payload is never held whole in this program. One transaction holds both, so the
    // large object never outlives the call.
    const QString call = QStringLiteral("SELECT ") + m_SkemaMartor + QStringLiteral(".fnc_load_tab_from_xml(:SKEMA, :NUME, convert_from(lo_get(CAST(:OBJ AS oid)), 'UTF8'), 0, ") +
                         QString::number(part) + QLatin1Char(')');
    // The trace gets the file's name and size in place of its content, which may run to many
    // megabytes.
    TraceSql(QStringLiteral("SELECT ") + m_SkemaMartor + QStringLiteral(".fnc_load_tab_from_xml('") + m_SkemaMartor + QStringLiteral("', '") + loadName +
             QStringLiteral("', <") + file + QStringLiteral(": %1 octeti>, 0, %2)").arg(size).arg(part));
    runOnWorker(m_connection, [&](TPgDriver &pg) {
        QFile in(payload.path);
        if (!in.open(QIODevice::ReadOnly) || !in.seek(payload.offset))
            throw VexlException(QStringLiteral("Nu pot citi ") + payload.path);
        // An explicit transaction is needed: outside one each statement commits by itself, and a
        // failed call would leave the large object in the database.
        pg.ExecuteDirect(QStringLiteral("BEGIN"));
        try {
            const quint32 oid = pg.WriteLargeObject([&in](char *buffer, qint64 n) { return in.read(buffer, n); });
            TVexlParams params;
            params.Add(QStringLiteral("SKEMA"), m_SkemaMartor);
            params.Add(QStringLiteral("NUME"), loadName);
            params.Add(QStringLiteral("OBJ"), qint64(oid));
            pg.Open(call, params);
            // A large object is permanent until it is unlinked, so it goes in the same
            // transaction, once the routine has read it.
            pg.ExecuteDirect(QStringLiteral("SELECT lo_unlink(%1)").arg(oid));
            pg.ExecuteDirect(QStringLiteral("COMMIT"));
        } catch (...) {
            // ROLLBACK also removes the large object. When the connection is gone the server ends
            // the transaction itself, so nothing is sent. An error from ROLLBACK is swallowed so
            // that the first one is passed on.
            if (pg.Connected()) {
                try {
                    pg.ExecuteDirect(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
            }
            throw;
        }
    });
}

// Runs after the package's scripts, so a routine may come from the package or, for the two
// procedures, already be in the schema. Finding a gap here lets runLoad name the routine instead
// of showing a bare server error halfway through.
void TMartorLoad::checkLoaderRoutines()
{
    // Each routine the calls below need is in the schema: a package without one is told by its name.
    for (const char *routine : {"prc_load_struct_pas1", "fnc_load_tab_from_xml", "prc_load_struct_pas2"}) {
        TVexlParams params;
        params.Add(QStringLiteral("SKEMA"), m_SkemaMartor);
        params.Add(QStringLiteral("NUME"), QString::fromLatin1(routine));
        const auto rows = m_connection->OpenSQL(QStringLiteral("SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                                                               "WHERE n.nspname = :SKEMA AND p.proname = :NUME"),
                                                params);
        if (!rows || rows->rowCount() == 0)
            throw ELoaderRoutineMissing(m_SkemaMartor + QLatin1Char('.') + QString::fromLatin1(routine));
    }
}

// Fills the schema in an order the steps depend on: loader routines first, then the first
// procedure, the object definitions, the second procedure and the hash list. DATE_HASH is read for
// the table names after hash_date.xml has been loaded into it. Failures leave as exceptions, so
// the method returns true whenever it reaches its end.
bool TMartorLoad::LoadPostgres()
{
    const QString schema = m_SkemaMartor;
    m_ErrDir = ProgramFolder() + QLatin1Char('/') + schema;
    // Drops every overload of the function first. PostgreSQL identifies a function by its argument
    // types, so a script with different ones would add a second function beside the old one, not
    // replace it. format quotes the names with %I.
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
        // A file that exists but cannot be read stops the load; going on would run an empty text
        // in its place.
        if (!ReadTextFile(path, text))
            throw VexlException(FormatText(ModuleText(Ml6, "mlArhivaNuEsteValidaNuPotCitiFisierulS"), {QString::fromLatin1(l.file)}));
        QualifyDDLWithSchema(text, schema, l.kind);
        ExecuteDirectOnWorker(m_connection, text);
    }
    checkLoaderRoutines();
    // The bar has one step for each objects file and four more: the two procedures, public.xml and
    // hash_date.xml. Three parts make seven steps. The loader scripts above are not counted.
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
    // Tables listed with no lines are left out, so no file is looked for and no step is shown for
    // them.
    const auto tables = m_connection->OpenSQL(QStringLiteral("SELECT obj_name FROM %1.DATE_HASH WHERE obj_linecount > 0").arg(schema));
    const bool install = m_ModArhiva == QLatin1String("XML") && m_LoadType == ltInstall;
    // The extra step is for prc_instal, which runs just when an XML package is installed.
    SetProgress(QStringLiteral("Date"), 0, (tables ? tables->rowCount() : 0) + (install ? 1 : 0), QStringLiteral(" "));
    for (int r = 0; tables && r < tables->rowCount(); ++r) {
        const QString name = tables->value(r, 0).toString();
        StepProgress(name);
        // A name from the server is only a file name when it stays inside the work folder.
        if (workFile(QStringLiteral("Date/") + name + QStringLiteral(".xml")).isEmpty()) {
            TraceLine(QStringLiteral(" nume de tabela nepermis: ") + name);
            continue;
        }
        // A listed table without a file in the package is passed over by loadXml without an error.
        loadXml(name, QStringLiteral("Date/") + name + QStringLiteral(".xml"), 1);
    }
    if (install) {
        StepProgress(QStringLiteral("prc_instal"));
        try {
            ExecuteDirectOnWorker(m_connection, QStringLiteral("CALL vaduvidur.prc_instal();"));
        } catch (const TDriverError &e) {
            // 42883 is PostgreSQL's code for an undefined function. It is turned into the
            // exception by which runLoad names the missing routine; other errors pass unchanged.
            if (e.SqlState == QLatin1String("42883"))
                throw ELoaderRoutineMissing(QStringLiteral("vaduvidur.prc_instal"));
            throw;
        }
    }
    return true;
}

// The Oracle counterpart of loadXml. The file is read into memory whole and goes as it is, with no
// change of encoding, as the second input of INCARCA_XML. A file that is absent is skipped.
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
    // Prepare must come first, because the values are put into the parameters of the prepared
    // routine, in order: the name, then the content.
    SetInputParams(proc.Params, {loadName, f.readAll()});
    proc.ExecProc();
}

// Drives the load through the package INCARCARE_STRUCT in the target schema. INCEPE_INCARCARE
// opens it, the two XML files bring definitions and hashes, the table routines follow, then the
// data files, and TERMINA_INCARCARE closes it. A failed call leaves as an exception; incomplete
// data shows in the returned value.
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
    // Both scripts have to run before the first call, which uses the package they hold. A script
    // missing from the archive is passed over, and the package already in the schema is used.
    for (const auto &p : package) {
        const QString path = workFile(QString::fromLatin1(p.file));
        if (QFileInfo::exists(path)) {
            QString text;
            if (!ReadTextFile(path, text))
                throw VexlException(FormatText(ModuleText(Ml6, "mlArhivaNuEsteValidaNuPotCitiFisierulS"), {QString::fromLatin1(p.file)}));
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
        // The name comes from a server row, so it is used just when it gives a path inside the
        // work folder; other names are skipped.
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
    // The answer is read from the first parameter, and 1 means that the data arrived complete. Any
    // other value, or no parameter at all, gives false, and for an install runLoad then undoes the
    // load.
    const bool loaded = ok.Params.Count() > 0 && ok.Params[0].Value.toInt() == 1;
    // The install routine runs only after the data is confirmed, so it never works on a partial
    // load.
    if (loaded && m_ModArhiva == QLatin1String("XML") && m_LoadType == ltInstall)
        run(QStringLiteral("INSTAL_VADUVIDUR"));
    return loaded;
}

// Applies a light package to each schema in m_ListSkemas. m_SkemaMartor is overwritten on the way
// and ends as the last schema of the list.
bool TMartorLoad::VerifyLight()
{
    m_ErrDir = ProgramFolder() + QLatin1Char('/') + m_SkemaMartor;
    SetProgress(QStringLiteral("FIRMA"), 0, int(m_ListSkemas.size()), QStringLiteral(" "));
    for (const QString &schema : m_ListSkemas) {
        StepProgress(QStringLiteral(" "));
        m_SkemaMartor = schema;
        const double version = GetSchemaVersion(m_connection, schema);
        TraceLine(QStringLiteral(" Verificare light : ") + schema);
        // Scripts go just to a schema at exactly the version the package names as compatible. With
        // VerComp 4.2, a schema at 4.1 is traced and passed over, and the loop goes on with the
        // next one.
        if (version != m_VerComp) {
            TraceLine(QStringLiteral(" versiune incompatibila : ") + versionText(version) + QStringLiteral(" <> ") + versionText(m_VerComp));
            continue;
        }
        // The list files are optional here, so a light package may bring just some of the kinds 6
        // to 12.
        for (int kind = 6; kind <= 12; ++kind)
            LoadObjectsOfKind(m_connection, m_StructDir, schema, kind, false);
    }
    return true;
}
