#pragma once
// Connections of their own for documents edited side by side: handed out busy, reused when their
// holder frees them, cloned from MainConnection otherwise.
#include "VexlSqlConnection.h"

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
    void ReleaseConection(TVexlSQLConnection *connection);
    void Emptylist();
    void ResetUserChanged();
    void ResetFirmaChanged();
    void ResetLunaChanged();
    void ResetSubunitChanged();
    void ResetAllChanged();

    std::function<void(TConnectionInstance *)> OnNewConnectioAdded;
    std::function<void(TConnectionInstance *)> OnGetAFreeConnection;

private:
    QVector<TConnectionInstance *> FConnectionList;
    int FIndexUnicConn = 0;
};

extern TConnectionList *ConnectionPool;
// Records added and edited through the data views (filled by the views).
extern QStringList *RecentAddedRecords;
extern QStringList *RecentEditedRecords;
