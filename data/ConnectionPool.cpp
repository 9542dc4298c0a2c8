/*
 * Keeps a list of database connections that are lent to callers, and opens another one when none
 * is free. A request first looks for an idle entry, and failing that clones MainConnection, lists
 * the copy and sets its schema. A release deletes the entry, at once or when the connection's
 * worker has ended. A multi-document request also makes the connection it returns the new
 * MainConnection, so later clones copy that one.
 */
#include "ConnectionPool.h"

#include "Globals.h"
#include "VexlDBStoredProc.h"

#include <QDeadlineTimer>
#include <QThread>

TVexlSQLConnection *MainConnection = nullptr;

namespace {
// The pool and the two lists live as long as the program.
struct PoolUnit {
    TConnectionList pool;
    QStringList added, edited;
    PoolUnit()
    {
        ConnectionPool = &pool;
        RecentAddedRecords = &added;
        RecentEditedRecords = &edited;
    }
    // Runs before the members are destroyed, so ConnectionPool is already null while the pool's
    // own destructor empties the list.
    ~PoolUnit()
    {
        ConnectionPool = nullptr;
        RecentAddedRecords = RecentEditedRecords = nullptr;
    }
};
} // namespace

TConnectionList *ConnectionPool = nullptr;
QStringList *RecentAddedRecords = nullptr;
QStringList *RecentEditedRecords = nullptr;
// The pointers above are constant-initialised, so they are null before this constructor runs and
// keep the addresses it stores. Static initialisers in other source files may still find them
// null.
static PoolUnit poolUnit;

TConnectionList::TConnectionList() = default;

TConnectionList::~TConnectionList()
{
    Emptylist();
}

TConnectionInstance *TConnectionList::GetaFreeConnection(bool IsMultiDocument)
{
    for (TConnectionInstance *c : FConnectionList)
        if (!c->Busy && !m_releasing.contains(c)) {
            c->Busy = true;
            c->MultiDocument = IsMultiDocument;
            if (IsMultiDocument)
                MainConnection = c;
            if (OnGetAFreeConnection)
                OnGetAFreeConnection(c);
            return c;
        }
    if (!MainConnection)
        throw VexlException(QStringLiteral("Nu exista o conexiune principala de copiat"));
    auto *c = new TConnectionInstance();
    c->CloneProperties(*MainConnection);
    c->Params.SetValue(QStringLiteral("User_Name"), MainConnection->Params.Value(QStringLiteral("User_Name")));
    c->Params.SetValue(QStringLiteral("Password"), MainConnection->Params.Value(QStringLiteral("Password")));
    c->Busy = true;
    c->MultiDocument = IsMultiDocument;
    // A new connection starts with all four marks set, the same state the Reset methods give to
    // listed ones.
    c->FirmaChanged = c->LunaChanged = c->SubunitChanged = c->UserChanged = true;
    FConnectionList.append(c);
    c->VX_ConnectionIndex = int(FConnectionList.size()) - 1;
    if (IsMultiDocument) {
        // Numbers start at 1 and are not given out again after a release, so the first document
        // connection is VexlConn_1. MainConnection is replaced only after the properties and the
        // login were copied from the previous one.
        c->VX_DocNestIndex = ++FIndexUnicConn;
        c->AutoCommit = false;
        c->setObjectName(QStringLiteral("VexlConn_%1").arg(c->VX_DocNestIndex));
        MainConnection = c;
    }
    if (OnNewConnectioAdded)
        OnNewConnectioAdded(c);
    // The first statement connects, and the connect sets the session up (schema, work tables) as any other.
    c->SetSessionSetings();
    if (c->IsPostgres())
        c->ExecuteDirect(QStringLiteral("SET SEARCH_PATH TO PUBLIC, ") + c->Admin + QStringLiteral(", VADUVIDUR"), true);
    else
        c->ExecuteDirect(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + c->Admin);
    return c;
}

// Removes the connection rather than marking it idle. The list is searched from its end, and a
// pointer that is not in it is ignored.
void TConnectionList::ReleaseConection(TVexlSQLConnection *connection)
{
    for (int i = int(FConnectionList.size()) - 1; i >= 0; --i)
        if (FConnectionList[i] == connection) {
            TConnectionInstance *c = FConnectionList[i];
            if (!c->Worker()) {
                releaseEntry(i);
                return;
            }
            // Its call goes on and the worker still uses the connection: it goes when the worker ends.
            int &entries = m_releasing[c];
            // Only the first release hooks the signal; later ones just raise the count.
            if (entries == 0)
                QObject::connect(c, &TVexlSQLConnection::WorkerEnded, c, [this, c] { finishRelease(c); },
                                 Qt::SingleShotConnection);
            // The count stops at the number of list entries: with one entry, a second release
            // leaves it at 1, so finishRelease does not look for an entry that is gone.
            if (entries < FConnectionList.count(c))
                ++entries;
            return;
        }
}

// Takes out one entry; the object is deleted only when no other entry still points to it.
void TConnectionList::releaseEntry(int index)
{
    TConnectionInstance *c = FConnectionList.takeAt(index);
    if (!FConnectionList.contains(c)) {
        c->SetConnected(false);
        delete c;
    }
}

void TConnectionList::finishRelease(TConnectionInstance *c)
{
    // Emptylist may have taken it meanwhile.
    const auto it = m_releasing.constFind(c);
    if (it == m_releasing.constEnd())
        return;
    // Copied before the erase, which ends the iterator's validity.
    const int entries = it.value();
    m_releasing.erase(it);
    for (int k = 0; k < entries; ++k)
        releaseEntry(int(FConnectionList.lastIndexOf(c)));
}

void TConnectionList::stopWorker(TConnectionInstance *c)
{
    QThread *worker = c->Worker();
    if (!worker)
        return;
    // The statement is stopped on the server, asked again until the worker has left the connection: a
    // cancel that comes before the statement reaches the server stops nothing.
    auto *call = qobject_cast<TStoreProcThread *>(worker);
    // A stored procedure thread counts as gone once it reports Terminated, another thread only
    // when it has finished.
    const auto left = [&] { return call ? call->Terminated() : worker->isFinished(); };
    while (!left()) {
        if (Driver *d = c->CurrentDriver())
            d->Cancel();
        // Pauses up to 50 ms between cancels, less if the thread finishes. There is no overall
        // time limit.
        worker->wait(QDeadlineTimer(50));
    }
    c->EndWorker();
}

void TConnectionList::Emptylist()
{
    // Both lists are emptied before the workers are stopped, so a finishRelease that arrives
    // meanwhile finds no entry and returns.
    const QVector<TConnectionInstance *> all = FConnectionList;
    FConnectionList.clear();
    m_releasing.clear();
    for (TConnectionInstance *c : all) {
        stopWorker(c);
        // A failed disconnect must not keep the remaining connections from being stopped and
        // deleted.
        try {
            c->SetConnected(false);
        } catch (const VexlException &) {
        }
        delete c;
    }
}

// Resetting here means setting the mark to true on each listed connection, busy ones included.
void TConnectionList::ResetUserChanged()
{
    for (TConnectionInstance *c : FConnectionList)
        c->UserChanged = true;
}
void TConnectionList::ResetFirmaChanged()
{
    for (TConnectionInstance *c : FConnectionList)
        c->FirmaChanged = true;
}
void TConnectionList::ResetLunaChanged()
{
    for (TConnectionInstance *c : FConnectionList)
        c->LunaChanged = true;
}
void TConnectionList::ResetSubunitChanged()
{
    for (TConnectionInstance *c : FConnectionList)
        c->SubunitChanged = true;
}
void TConnectionList::ResetAllChanged()
{
    ResetUserChanged();
    ResetFirmaChanged();
    ResetLunaChanged();
    ResetSubunitChanged();
}
