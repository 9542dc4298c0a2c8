#pragma once
// A document table: it edits the session work table "TMP_<name>" that six server procedures fill
// from and write back to the product's real tables (GOTO, CLEAR, LOCK, DELETE, INSERT, POST). The
// rows change locally and reach the work table in batches before the document is posted.
#include "DataSources.h"
#include "VexlDBSQLTable.h"

#include <QPointer>

#include <array>
#include <functional>

class TVexlDBStoredProc;

enum TVexlDBTableSPTypes { tspGOTO, tspCLEAR, tspLOCK, tspDELETE, tspINSERT, tspPOST };
struct TVexlDBTableSPStruc {
    const char *SPName;
    int SPParamCount;
};
extern const std::array<TVexlDBTableSPStruc, 6> VexlDBTableSPs;

// Process-wide: a host may silence the edit and post events; the three marker-file switches.
extern bool SuppressNetEvents;
extern QStringList *TablesInEdit;
extern std::function<void()> AfterViewRecordEdit;
extern bool OldCommitUpdate;   // "OldCommitUpdate.dat"
extern bool FastApplyUpdates;  // unless "SkipFastApplyUpdates.dat"
extern bool TestNetPost;       // "TestNetPost.dat"
void ReadApplyUpdatesMarkers(); // reads the three files beside the program
// The change audit writes its pending rows after a post or cancel (set by the audit when it exists).
extern std::function<void(const QString &tableName, qint64 codMaster)> NotifyModif;

class TVexlDBTable : public TVexlDBSQLTable {
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)

public:
    explicit TVexlDBTable(QObject *owner = nullptr);
    ~TVexlDBTable() override;

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name);
    // The upper-cased name without schema and "TMP_"; empty when it is no work table.
    QString NumeTabla() const;
    QString PackageName; // the server package of the six procedures (from the view)

    TVexlDBEditMode EditMode = eoAdd | eoEdit | eoDelete | eoView;
    bool inAppend = false;
    bool ModuleOpen = false;
    int TableID = 0;
    bool IsLocked = false;
    bool SkipLockRecord = false;
    bool RemotePostRecord = false;
    bool isCustomTable = false;
    bool inNetRefresh = false;
    int TipDocTbl = 0;
    int MaxCachedChanges = 0;
    // The field that the detail numbers 1, 2, 3 ... on post; set only while closed, never to empty.
    bool AutoNumbering() const { return m_autoNumbering; }
    void SetAutoNumbering(bool on)
    {
        if (!Active())
            m_autoNumbering = on;
    }
    QString AutoNumberingFieldName() const { return m_autoNumberingFieldName; }
    void SetAutoNumberingFieldName(const QString &name)
    {
        if (!Active() && !name.isEmpty())
            m_autoNumberingFieldName = name;
    }
    qint64 LastRecId() const { return m_lastRecId; }

    TVexlDBNetState NetState() const { return m_netState; }
    virtual void SetNetState(TVexlDBNetState value);

    // The document key; the view companion gives it (MasterRecordSource), -1 without one.
    std::function<qint64()> MasterRecordSource;
    virtual qint64 GetMasterRecord() { return MasterRecordSource ? MasterRecordSource() : -1; }
    // The view's rows that the Net moves scroll; and what refreshes the view's row after a post.
    TVexlDataSet *CurrentViewDataset = nullptr;
    std::function<void(qint64 recId, bool add)> RefreshViewRecord;
    // The view companion (TVexlDBDataViewProps) that shows the table: its code is the document key, its
    // dataset the rows the Net moves scroll, its definition's package the procedures' package.
    // nullptr unbinds; any other object is refused.
    QObject *CurrentView() const { return m_currentView; }
    void SetCurrentView(QObject *value);

    bool GetChanged();
    bool GetObjectChanged() const { return Modified(); }

    TVexlDBStoredProc *StoredProc(TVexlDBTableSPTypes kind) const { return m_procs[kind]; }
    QString GetStoredProcName(TVexlDBTableSPTypes kind) const;
    void SetStoredProcName(TVexlDBTableSPTypes kind, const QString &name);

    void OpenForAppend();
    virtual void LoadProcParams();
    virtual void SetGotoParams();
    virtual void SetClearParams();
    virtual void SetLockParams();
    virtual void SetInsertParams() {}
    virtual void SetDeleteParams();
    virtual void SetPostParams();

    virtual void ClearTable();
    virtual void NewRecord();
    virtual void PostRecord();
    virtual void DeleteRecord();
    virtual void LockRecord(bool fakeLock);
    virtual void UnlockRecord();
    virtual void FinishPendingEdit();
    virtual void ApplyCachedUpdates();

    virtual void NetRefresh();
    virtual void NetEdit();
    virtual void NetPost();
    virtual void NetDelete();
    virtual void NetCancel();
    virtual void NetAppend();
    virtual void NetFirst();
    virtual void NetLast();
    virtual void NetNext();
    virtual void NetPrev();
    virtual bool IsEOF() { return CurrentViewDataset ? CurrentViewDataset->Eof() : Eof(); }
    virtual bool IsBOF() { return CurrentViewDataset ? CurrentViewDataset->Bof() : Bof(); }

    std::function<void(TVexlDBTable *, TVexlDBNetState oldState, TVexlDBNetState state)> OnNetStateChange;
    std::function<void(TVexlDBTable *, TVexlDBStoredProc *post, qint64 &lastId)> OnRemotePostRecord;
    std::function<void(TVexlDBTable *, qint64 lastId)> OnRemoteRefreshRecord;
    TDataSetNotify BeforeNetRefresh, AfterNetRefresh, BeforeNetEdit, AfterNetEdit, BeforeNetPost, AfterNetPost,
        BeforeNetDelete, AfterNetDelete, BeforeNetCancel, AfterNetCancel, BeforeNetAppend, AfterNetAppend, OnCreateIndex;

protected:
    bool m_insidePost = false; // the table posts its own row buffer
    void postOwnRow();
    // Hooks of the master and detail tables.
    virtual void NetPostDetails() {}
    virtual void NetDeleteDetails() {}
    virtual void NetCancelDetails() {}
    virtual void NetLockDetails() {}
    virtual void NetUnlockDetails() {}

    void InternalOpen() override;
    void InternalClose() override;
    void DoAfterOpen() override;

private:
    TVexlSQLConnection *conn() const;
    TVexlParam *arg(TVexlDBTableSPTypes kind, int i);
    void prepareProc(TVexlDBTableSPTypes kind);
    void runProc(TVexlDBTableSPTypes kind);
    bool pg() const;
    void begin();
    void commit();
    void rollback();
    QString workName() const;
    bool applyBatches();
    void netEvent(const TDataSetNotify &e, bool suppressible);
    // The moves of the Net navigation: a pending edit finished first (a refused one stops the move),
    // the step on the current view, then the refresh.
    void netMove(void (TVexlDataSet::*step)());

    QString m_tableName;
    QString m_tableNameBeforeOpen;
    QPointer<QObject> m_currentView;
    std::array<TVexlDBStoredProc *, 6> m_procs{};
    std::array<QString, 6> m_procNames;
    TVexlDBNetState m_netState = TVexlDBNetState::dsNetInactive;
    bool m_openForAppend = false;
    bool m_autoNumbering = false;
    QString m_autoNumberingFieldName = QStringLiteral("AutoNumbering");
    bool m_loaded = false;
    qint64 m_lastRecId = 0;
};
