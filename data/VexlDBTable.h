#pragma once
// A document table: it edits the session work table "TMP_<name>" that six server procedures fill
// from and write back to the product's real tables (GOTO, CLEAR, LOCK, DELETE, INSERT, POST). The
// rows change locally and reach the work table in batches before the document is posted.
#include "DataSources.h"
#include "VexlDBSQLTable.h"

#include <QPointer>
#include <QSet>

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

// The in-memory fields that a table adds to the server's when it opens (OnAddFields).
class TFieldDefList {
public:
    void AddField(const QString &FieldName, TFieldType FieldType, int Size, int Precision);
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    const QVector<TFieldDef> &Items() const { return m_items; }
    // The definitions that become fields: text of its size, integer (small or not), float, date-time
    // (date or date-time) and decimal; other types get no field.
    QVector<TFieldDef> FieldsToAdd() const;

private:
    QVector<TFieldDef> m_items;
};
using TVexlDBAddFieldsEvent = std::function<void(TFieldDefList &FieldList)>;

class TVexlDBTable : public TVexlDBSQLTable {
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(int Level READ Level WRITE SetLevel)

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
    qint64 MasterRecord() { return GetMasterRecord(); }
    // The view's form identifier (1 without a view) and the view's edit form.
    int ParentFormIdent() const;
    QObject *CurrentEditForm() const;

    // Depth in a chain of documents: the stored level unless it is -1; else, when the table's master
    // source shows another document table, that table's level + 1; else -1.
    int Level() const;
    void SetLevel(int value) { m_level = value; }
    // The master's rows that keyed this table's new rows (IndexFieldNames get MasterFields' values).
    QPointer<TVexlDataSource> MasterSource;
    QString MasterFields;

    // The first and second extension table of the document; the table set serves as an extension
    // (isCustomTable) until another takes its place. Unset when this table closes.
    TVexlDBTable *TblExtensie() const { return m_tblExtensie; }
    void SetTblExtensie(TVexlDBTable *value);
    TVexlDBTable *TblExtensieSec() const { return m_tblExtensieSec; }
    void SetTblExtensieSec(TVexlDBTable *value);

    // In-memory cursors on the table's rows, made on first use and freed when it closes. Clone keys
    // the rows inserted through it as the table keys its own (InitCloneKeys); Clone1 does not.
    TVexlDataSet *Clone() override;
    TVexlDataSet *Clone1();
    bool HasClone() const { return m_clone; }
    bool HasClone1() const { return m_clone1; }
    // Around a re-read of the rows: remember the clones' order and filter, free them, make again
    // those that existed, and give them back their order and filter.
    void SaveStateClone();
    void ReleaseClone();
    void RealocaClone();
    void RestoreStateClone();
    // Both clones follow the table's current rows again.
    void SyncClones();
    virtual void InitCloneKeys(TVexlDataSet *dataSet) {}

    // The dataset's refresh: the work table's rows read again, the clones following.
    virtual void RefreshRows();
    virtual void AfterOpenDetails() {}

    TVexlDBAddFieldsEvent OnAddFields;
    // When above 0, the cached changes are applied as soon as their number reaches it after a row is posted.
    int MaxCachedChanges = 0;
    void Post() override;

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
    // Steps of descendants before the cursor opens and after the first document is loaded.
    virtual void PrepareOpen() {}
    virtual void FinishOpen() {}
    std::shared_ptr<TRowStore> AdaptRows(std::shared_ptr<TRowStore> rows) override;
    int UpdatableFieldCount() const override;
    // Hooks of the master and detail tables.
    virtual void NetPostDetails() {}
    virtual void NetDeleteDetails() {}
    virtual void NetCancelDetails() {}
    virtual void NetLockDetails() {}
    virtual void NetUnlockDetails() {}

    void InternalOpen() override;
    void InternalClose() override;
    void DoAfterOpen() override;
    void DoOpenFailed() override;

private:
    void checkActive() const override;
    void reconcileError(const TChangeLogEntry &change, const VexlException &error, TReconcileAction &action);
    TVexlDataSet *makeClone(bool withKeys);
    TVexlSQLConnection *conn() const;
    TVexlParam *arg(TVexlDBTableSPTypes kind, int i);
    void prepareProc(TVexlDBTableSPTypes kind);
    void runProc(TVexlDBTableSPTypes kind);
    bool pg() const;
    void begin();
    void commit();
    void rollback();
    QString workName() const;
    // written: the rows of the batches that reached the work table.
    bool applyBatches(QSet<int> &written);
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
    bool m_opening = false; // between the cursor's open and the first browse state
    bool m_openTimed = false; // the profiler's "Open" entry is running for this open
    void stopOpenTiming();
    bool m_autoNumbering = false;
    QString m_autoNumberingFieldName = QStringLiteral("AutoNumbering");
    bool m_loaded = false;
    qint64 m_lastRecId = 0;
    int m_level = -1;
    QPointer<TVexlDBTable> m_tblExtensie, m_tblExtensieSec;
    QPointer<TVexlDataSet> m_clone, m_clone1;
    // What SaveStateClone kept of each clone.
    struct TCloneState {
        bool exists = false;
        QVector<TIndexDef> indexDefs;
        QString indexName, indexFieldNames;
        TFilterRecord filter;
        bool filtered = false;
    };
    TCloneState m_cloneState, m_clone1State;
    QVector<TFieldDef> m_addedFields; // asked of OnAddFields at open, kept for every re-read
    int m_serverFields = -1;          // fields of the work table (-1: all)
};
