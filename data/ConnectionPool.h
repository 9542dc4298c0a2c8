#pragma once
// Connections of their own for documents edited side by side: handed out busy, reused when their
// holder frees them, cloned from MainConnection otherwise.
#include "VexlSqlConnection.h"

#include <QHash>
#include <QStringList>

#include <functional>

class TConnectionInstance : public TVexlSQLConnection {
    Q_OBJECT
public:
    using TVexlSQLConnection::TVexlSQLConnection;
    bool MultiDocument = false;
    bool Busy = false;
    bool FirmaChanged = false, LunaChanged = false, SubunitChanged = false, UserChanged = false;
};

class TConnectionList {
public:
    TConnectionList();
    ~TConnectionList();

    bool IsEmpty() const { return FConnectionList.isEmpty(); }
    int Count() const { return int(FConnectionList.size()); }
    TConnectionInstance *Items(int i) const { return FConnectionList.at(i); }

    TConnectionInstance *GetaFreeConnection(bool IsMultiDocument);
    // A connection whose stored procedure still runs on the worker stays listed (and is not handed
    // out) until the worker gives it back; then it goes.
    void ReleaseConection(TVexlSQLConnection *connection);
    // Stops what workers still run on the pool's connections and waits for them before freeing.
    void Emptylist();
    void ResetUserChanged();
    void ResetFirmaChanged();
    void ResetLunaChanged();
    void ResetSubunitChanged();
    void ResetAllChanged();

    std::function<void(TConnectionInstance *)> OnNewConnectioAdded;
    std::function<void(TConnectionInstance *)> OnGetAFreeConnection;

private:
    void releaseEntry(int index);
    void finishRelease(TConnectionInstance *c);
    static void stopWorker(TConnectionInstance *c);

    QVector<TConnectionInstance *> FConnectionList;
    int FIndexUnicConn = 0;
    // Released while their worker ran: how many of their entries go when it ends.
    QHash<TConnectionInstance *, int> m_releasing;
};

extern TConnectionList *ConnectionPool;
// Records added and edited through the data views (filled by the views).
extern QStringList *RecentAddedRecords;
extern QStringList *RecentEditedRecords;
