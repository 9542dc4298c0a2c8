#include "OracleToPostGre.h"

#include "DataSet.h"
#include "Globals.h"
#include "ParserAgentLink.h"
#include "TextFiles.h"
#include "TranslatorText.h"
#include "VexlException.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

using namespace tr_xml;

namespace {
// Request and reply names depend only on the process, so one exchange at a time per process.
bool g_exchanging = false;

struct ExchangeGuard {
    ExchangeGuard() { g_exchanging = true; }
    ~ExchangeGuard() { g_exchanging = false; }
};

// Lets the program go on while waiting; gives up after waitMs of elapsed (monotonic) time.
template <typename Ready>
bool waitUntil(int waitMs, Ready ready)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (ready())
            return true;
        if (clock.elapsed() > waitMs)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}
} // namespace

TOracleToPostGre::TOracleToPostGre()
{
    try {
        CreazaTabelaFunctii();
        CreazaTabelaVarGlobale();
    } catch (...) {
        // An unreadable function file stops the creation: no destructor will free what was made.
        FreeTabeleAnaliza();
        throw;
    }
}

TOracleToPostGre::~TOracleToPostGre()
{
    FreeTabeleAnaliza();
}

bool TOracleToPostGre::OracleToXmlByClipBoard(const QStringList &OraSql, bool isPGSyntax)
{
    // A second exchange started from an event during the wait would overwrite the first one's files.
    if (g_exchanging)
        return false;
    std::unique_ptr<ParserAgentLink> agent = FindParserAgent();
    if (!agent) {
        ShowPlainMessage(QStringLiteral("Server TO_XML inactiv"));
        return false;
    }
    ExchangeGuard guard;
    if (!EnsureOraToPgFolder())
        throw VexlException(QStringLiteral("Nu se poate crea folderul de schimb %1").arg(OraToPgFolder()));
    const QDir dir(OraToPgFolder());
    const qint64 id = QCoreApplication::applicationPid();
    const QString base = QString::number(id) + QStringLiteral(".SQL");
    QFile::remove(dir.filePath(base));
    QFile::remove(dir.filePath(base + QStringLiteral("PG")));
    const QString request = dir.filePath(isPGSyntax ? base + QStringLiteral("PG") : base);
    const QString reply = dir.filePath(QString::number(id) + QStringLiteral(".XML"));
    QFile::remove(request);
    QFile::remove(reply);

    QByteArray bytes;
    for (const QString &line : OraSql)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile out(request);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw VexlException(QStringLiteral("Nu se poate scrie fisierul %1: %2").arg(request, out.errorString()));

    // A request the agent never got has no reply coming: waiting for one would only hold the program.
    if (!agent->GetInput(id, ExchangeWaitMs))
        return false;

    if (!waitUntil(ExchangeWaitMs, [&] { return QFile::exists(reply); }))
        return false;
    QFile in(reply);
    if (!waitUntil(ExchangeWaitMs, [&] { return in.open(QIODevice::ReadOnly); }))
        return false;
    const QByteArray replyBytes = in.readAll();
    in.close();
    QString text;
    if (!ParseParserReply(replyBytes, text))
        return false;
    FXmlDoc.Text = text;
    FXmlDoc.Document = QDomDocument();
    return true;
}

bool TOracleToPostGre::ParseParserReply(const QByteArray &bytes, QString &treeText)
{
    const QString text = DecodeTextBytes(bytes);
    const QString first = text.section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0);
    // A tree written on one line may name LOG_ERROR: only a first line that is not XML can be an error.
    if (!first.trimmed().startsWith(QLatin1Char('<')) && first.toUpper().contains(QLatin1String("ERROR")))
        return false;
    treeText = text;
    return true;
}

bool TOracleToPostGre::XmlToPostgres()
{
    FXmlDoc.Document = QDomDocument();
    // An empty reply is an empty document: nothing to walk.
    if (!FXmlDoc.Text.trimmed().isEmpty()) {
        QString message;
        int line = 0, column = 0;
        if (!FXmlDoc.Document.setContent(FXmlDoc.Text, &message, &line, &column))
            throw VexlException(QStringLiteral("Arborele XML primit nu este valid: %1 (linia %2, coloana %3)")
                                    .arg(message)
                                    .arg(line)
                                    .arg(column));
    }
    const QDomElement root = FXmlDoc.Document.documentElement();
    m_routineParamsCollected = false;
    if (!root.isNull())
        ParcurgeStatements(root);
    return true;
}

// ---------------------------------------------------------------- walk

void TOracleToPostGre::ParcurgeStatements(const QDomElement &aNode)
{
    for (const QDomElement &stmt : fromChild(aNode, QStringLiteral("statement")))
        PerformStmt(stmt, true);
}

void TOracleToPostGre::PerformStmt(const QDomElement &aNode, bool inCreatePackageBody)
{
    // Kinds outside the table show up as a comment line instead of vanishing.
    static const QHash<QString, StmtHandler> dispatch = {
        {QStringLiteral("sstplsql_forallstmt"), &TOracleToPostGre::PerformForAllStmt},
        {QStringLiteral("sst_closestmt"), &TOracleToPostGre::PerformCloseStmt},
        {QStringLiteral("sst_exitstmt"), &TOracleToPostGre::PerformExitStmt},
        {QStringLiteral("sstmerge"), &TOracleToPostGre::PerformMergeStmt},
        {QStringLiteral("sst_block_with_label"), &TOracleToPostGre::PerformBlockWithLabelStmt},
        {QStringLiteral("sst_openforstmt"), &TOracleToPostGre::PerformOpenForStmt},
        {QStringLiteral("sstplsql_execimmestmt"), &TOracleToPostGre::PerformExecuteImmediateStmt},
        {QStringLiteral("sst_returnstmt"), &TOracleToPostGre::PerformReturnStmt},
        {QStringLiteral("sst_ifstmt"), &TOracleToPostGre::PerformIfStmt},
        {QStringLiteral("sst_loopstmt"), &TOracleToPostGre::PerformLoopStmt},
        {QStringLiteral("sst_assignstmt"), &TOracleToPostGre::PerformAsignment},
        {QStringLiteral("sstplsql_createpackage"), &TOracleToPostGre::PerformCreatePackage},
        {QStringLiteral("sstplsql_tabletypedef"), &TOracleToPostGre::PerformTableTypeDecl},
        {QStringLiteral("sstplsql_createfunction"), &TOracleToPostGre::PerformCreateFunction},
        {QStringLiteral("sstplsql_createprocedure"), &TOracleToPostGre::PerformCreateProcedure},
        {QStringLiteral("sstcreateview"), &TOracleToPostGre::PerformCreateView},
        {QStringLiteral("sstplsql_procbasicstmt"), &TOracleToPostGre::PerformBasicStmt},
        {QStringLiteral("sstselect"), &TOracleToPostGre::PerformSelectStmt},
        {QStringLiteral("sstinsert"), &TOracleToPostGre::PerformInsertStmt},
        {QStringLiteral("sstupdate"), &TOracleToPostGre::PerformUpdateStmt},
        {QStringLiteral("sstdelete"), &TOracleToPostGre::PerformDeleteStmt},
        {QStringLiteral("sst_fetchstmt"), &TOracleToPostGre::PerformFetchStmt},
        {QStringLiteral("sst_cursordecl"), &TOracleToPostGre::PerformCursorDeclaration},
        {QStringLiteral("sst_openstmt"), &TOracleToPostGre::PerformOpenCursorDeclaration},
        {QStringLiteral("sst_casestmt"), &TOracleToPostGre::PerformCaseStmt},
        {QStringLiteral("sstl_raisestmt"), &TOracleToPostGre::PerformRaise},
    };
    const QString type = attr(aNode, QStringLiteral("type"));
    // The marker lines of constructs inside this statement go ahead of it; a nested statement places
    // its own ahead of itself.
    const int start = FPGOutput.size();
    QStringList outer;
    outer.swap(m_pendingMarkers);
    const auto placeMarkers = [&] {
        QStringList mine;
        mine.swap(m_pendingMarkers);
        m_pendingMarkers = outer;
        if (mine.isEmpty())
            return;
        mine.removeDuplicates();
        const int at = std::min(start, int(FPGOutput.size()));
        QStringList tail = FPGOutput.mid(at);
        FPGOutput.erase(FPGOutput.begin() + at, FPGOutput.end());
        for (const QString &kind : std::as_const(mine))
            FPGOutput << KindMarker(kind);
        FPGOutput << tail;
    };
    try {
        if (type == QLatin1String("sstplsql_vardecl")) {
            PerformVarDecl(aNode, inCreatePackageBody);
        } else {
            const auto it = dispatch.constFind(type);
            if (it == dispatch.constEnd())
                PerformNotTranslated(aNode);
            else
                (this->*it.value())(aNode);
            // A dynamic statement's row count is SQL%ROWCOUNT too.
            if (type == QLatin1String("sstplsql_execimmestmt") && !FCurrentFunctionName.isEmpty())
                FPGOutput << tr_text::RowCountPlace();
        }
    } catch (...) {
        m_pendingMarkers = outer;
        throw;
    }
    placeMarkers();
}

void TOracleToPostGre::PerformNotTranslated(const QDomElement &aNode)
{
    const QString kind = attr(aNode, QStringLiteral("type"));
    // "--<x>y>" would read as a statement to run, not as a marker: such a kind is no kind.
    if (!IsPlainKind(kind))
        throw VexlException(QStringLiteral("Arborele XML primit are un tip de instructiune nevalid: %1").arg(kind));
    const QString line = KindMarker(kind);
    addBoth(line, line);
    Untranslated.append({kind, QString()});
}

void TOracleToPostGre::MarkUntranslated(const QString &kind, const QString &oracleText)
{
    Untranslated.append({kind, oracleText});
    m_pendingMarkers << kind;
}

void TOracleToPostGre::MarkUnreadParts(const QDomElement &node, const QStringList &read, const QString &kind)
{
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (!read.contains(e.tagName()))
            MarkUntranslated(kind, e.tagName());
}

void TOracleToPostGre::restoreMarks(const MarkState &m)
{
    Untranslated.resize(m.listed);
    while (m_pendingMarkers.size() > m.pending)
        m_pendingMarkers.removeLast();
}

void TOracleToPostGre::addBoth(const QString &ora, const QString &pg)
{
    FOraOutput << ora;
    FPGOutput << pg;
}

void TOracleToPostGre::PerformBasicStmt(const QDomElement &aNode)
{
    const QDomElement basic = child(aNode, QStringLiteral("plsql_basic_statement"));
    if (basic.isNull())
        return;
    m_pendingWriteBack.clear();
    const TStringResult r = TranslateExpression(child(basic, QStringLiteral("expression")));
    addBoth(r.Ora + QLatin1Char(';'), r.PG + QLatin1Char(';'));
    // OUT arguments that are package variables came back in locals.
    WriteBackIntoVarGlobale();
}

void TOracleToPostGre::PerformDml(const QDomElement &aNode, const QString &childName,
                                  TStringResult (TOracleToPostGre::*build)(const QDomElement &))
{
    const QDomElement n = child(aNode, childName);
    if (n.isNull())
        return;
    const TStringResult r = (this->*build)(n);
    addBoth(r.Ora + QLatin1Char(';'), r.PG + QLatin1Char(';'));
    // SQL%ROWCOUNT is this statement's count until the next one, whatever PERFORM runs in between.
    if (!FCurrentFunctionName.isEmpty())
        FPGOutput << tr_text::RowCountPlace();
}

void TOracleToPostGre::PerformSelectStmt(const QDomElement &aNode)
{
    m_pendingWriteBack.clear();
    m_lockWait.clear();
    m_lockWaitAllowed = !FCurrentFunctionName.isEmpty();
    const int at = FPGOutput.size();
    PerformDml(aNode, QStringLiteral("select_statement"), &TOracleToPostGre::AnalizaSelect);
    m_lockWaitAllowed = false;
    if (!m_lockWait.isEmpty()) {
        // FOR UPDATE WAIT n: the statement gives up after n seconds, as on Oracle, and the session's
        // own limit comes back after it (a caught error gives it back with the block's other settings).
        FPGOutput.insert(at, QStringLiteral("vxl_lock_timeout := current_setting('lock_timeout');"));
        FPGOutput.insert(at + 1, QStringLiteral("PERFORM set_config('lock_timeout', '") + m_lockWait + QStringLiteral("s', true);"));
        FPGOutput << QStringLiteral("PERFORM set_config('lock_timeout', vxl_lock_timeout, true);");
        m_usesLockWait = true;
        m_lockWait.clear();
    }
    // A package variable selected INTO is written back at once: a RETURN or a later read must see it.
    WriteBackIntoVarGlobale();
}

void TOracleToPostGre::PerformInsertStmt(const QDomElement &aNode)
{
    PerformDml(aNode, QStringLiteral("insert_statement"), &TOracleToPostGre::GetInsertExpression);
}

void TOracleToPostGre::PerformUpdateStmt(const QDomElement &aNode)
{
    PerformDml(aNode, QStringLiteral("update_statement"), &TOracleToPostGre::GetUpdateExpression);
}

void TOracleToPostGre::PerformDeleteStmt(const QDomElement &aNode)
{
    PerformDml(aNode, QStringLiteral("delete_statement"), &TOracleToPostGre::GetDeleteExpression);
}

void TOracleToPostGre::PerformMergeStmt(const QDomElement &aNode)
{
    const QDomElement n = child(aNode, QStringLiteral("merge_statement"));
    if (n.isNull())
        return;
    const TStringResult r = AnalizaMerge(n);
    FOraOutput << r.Ora + QLatin1Char(';');
}

void RegisterOracleToPostGre()
{
    SetOraToPgTranslatorFactory([] { return std::make_unique<TOracleToPostGre>(); });
}
