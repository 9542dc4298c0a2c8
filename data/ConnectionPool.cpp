#include "ConnectionPool.h"

#include "Globals.h"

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
static PoolUnit poolUnit;

TConnectionList::TConnectionList() = default;

TConnectionList::~TConnectionList()
{
    Emptylist();
}

TConnectionInstance *TConnectionList::GetaFreeConnection(bool IsMultiDocument)
{
    for (TConnectionInstance *c : FConnectionList)
        if (!c->Busy) {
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
    c->FirmaChanged = c->LunaChanged = c->SubunitChanged = c->UserChanged = true;
    FConnectionList.append(c);
    c->VX_ConnectionIndex = int(FConnectionList.size()) - 1;
    if (IsMultiDocument) {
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

void TConnectionList::ReleaseConection(TVexlSQLConnection *connection)
{
    for (int i = int(FConnectionList.size()) - 1; i >= 0; --i)
        if (FConnectionList[i] == connection) {
            TConnectionInstance *c = FConnectionList[i];
            FConnectionList.removeAt(i);
            if (!FConnectionList.contains(c)) {
                c->SetConnected(false);
                delete c;
            }
            return;
        }
}

void TConnectionList::Emptylist()
{
    const QVector<TConnectionInstance *> all = FConnectionList;
    FConnectionList.clear();
    for (TConnectionInstance *c : all) {
        try {
            c->SetConnected(false);
        } catch (const VexlException &) {
        }
        delete c;
    }
}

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
