#pragma once
// A document: one master row and its detail tables, each on its own work table. The master drives
// the protocol for all of them; details get temporary negative keys until the server gives real ones.
#include "DocValidation.h"
#include "VexlDBTable.h"

#include <QPointer>

class TVexlDBDetailTable;
class TLocalSQLMod;
class TVexlMemTable;

class TVexlDBMasterTable : public TVexlDBTable {
    Q_OBJECT
public:
    explicit TVexlDBMasterTable(QObject *owner = nullptr);
    ~TVexlDBMasterTable() override;

    TVexlDBDetailTable *GetDetail(int index) const;
    int DetailCount() const { return int(m_details.size()); }
    void AddDetail(TVexlDBDetailTable *item);
    void ReleaseDetail(int index);
    void ReleaseDetail(TVexlDBDetailTable *detail);
    void RemoveDetail(int index);
    void RemoveDetail(TVexlDBDetailTable *detail);

    void OpenDetails();
    void CloseDetails();
    void EditDetails();
    // Every detail's clones see its whole current rows again.
    void RefreshDetailsClone();
    // Every detail reads its rows again; a detail that lost its bookmark is traced and skipped.
    void RefreshDetails();
    // The master's rows and then every detail's read again.
    void RefreshRows() override;
    void AfterOpenDetails() override;

    std::function<void(TVexlDBMasterTable *, bool &canPost)> OnValidatePost;
    QString ClearTempsName;
    TVexlDBDetailTable *MainDetail = nullptr;
    bool CurrCodeIsLost = false;
    bool SkipCancelMess = false;

    // Validation state: the fields that server texts take from the document (built on first use from
    // the CFGActions rows of the document type), and the local SQL over copies of the document's rows
    // (made on first use, freed at the start of each validation so that it shows the current data).
    TReplaceFldList *ReplaceFldList() const { return m_replaceFldList.get(); }
    void ResetReplaceFldList()
    {
        m_replaceFldList.reset();
        m_replaceFldBuilt = false;
    }
    TLocalSQLMod *LocalSQLMod();
    void FreeLocalSQLMod();

    // Adds the "<TABLE.FIELD>" (or "<<TABLE.FIELD>>") references of a text to the replace-field list.
    void FilterFieldsToReplaceFldList(const QString &text);
    // Puts the document's current values into a server text. Values go in as bound parameters
    // (":VXP_1"...) added to params; bracketed sub-queries run in the local SQL and leave their
    // integer. The result is upper-cased, as the configured texts expect.
    QString ReplaceFieldValues(const QString &text, TVexlParams &params);
    // The whole check before a save; a refusal ends in a silent abort (EAbort).
    void ValidateExtensii();
    // Runs the current CFGActions row as the designer asks, reporting its own errors as messages.
    void TestSQLValidare(TVexlDataSet *cfgActions);
    // The rows of the configured query aActionID as a new open memory table owned by the caller.
    TVexlMemTable *CursorFromDesignSQL(int aActionID, QString &Mesaj);

    qint64 GetMasterRecord() override { return MasterRecordSource ? MasterRecordSource() : 0; }
    bool GetObjectChanged();
    bool GetChanged();
    bool GlobalChanged();
    bool IsEOF() override { return CurrentViewDataset ? CurrentViewDataset->Eof() : (Eof() && Bof()) || Eof(); }
    bool IsBOF() override { return CurrentViewDataset ? CurrentViewDataset->Bof() : Bof(); }

    void Post() override;
    void SetNetState(TVexlDBNetState value) override;
    void NetEdit() override;
    void NetRefresh() override;
    void NetPost() override;
    void NetDelete() override;
    void NetAppend() override;
    void ClearTable() override;
    void ClearDetails();
    // The moves show the hourglass while the next document loads.
    void NetFirst() override;
    void NetLast() override;
    void NetNext() override;
    void NetPrev() override;

protected:
    void NetPostDetails() override;
    void NetDeleteDetails() override;
    void NetCancelDetails() override;
    void NetLockDetails() override;
    void NetUnlockDetails() override;
    void DoAfterOpen() override;
    void InternalClose() override;

private:
    void orderDetailsByLevel();
    void withHourglass(const std::function<void()> &move);
    // Before rows are read again (the master's own, with its details, or one detail's): changes still
    // waiting in the cache are dropped, unless OldCommitUpdate is on; then they are kept and the
    // read is refused before anything moves, so that nothing unsent is lost or lands in another document.
    void settleChangesBeforeRead(const QVector<TVexlDBTable *> &tables);
    QVector<TVexlDBTable *> withActiveDetails();
    void settleOutsideEdit();
    // The snapshots of TestNetPost: written before a post, compared with the posted document after it.
    void writeNetPostSnapshot();
    void compareNetPostSnapshot();
    QVector<QPointer<TVexlDBDetailTable>> m_details;
    void buildReplaceFldList();
    bool checkMandatoryFields();
    bool runValidationPass(TVexlDataSet *cfg, int engine, int kind);
    QVector<int> cfgRows(TVexlDataSet *cfg, int engine, int kind, int actionId = -1);
    // The text of one server query run with the document's values; the rows go to sink.
    void openServerQuery(const QString &text, const std::function<void(TVexlDataSet *)> &sink);
    std::unique_ptr<TReplaceFldList> m_replaceFldList;
    bool m_replaceFldBuilt = false;
    TLocalSQLMod *m_localSql = nullptr;
};

class TVexlDBDetailTable : public TVexlDBTable {
    Q_OBJECT
public:
    explicit TVexlDBDetailTable(QObject *owner = nullptr);
    ~TVexlDBDetailTable() override;

    TVexlDBMasterTable *MasterTable() const { return m_master; }
    virtual void SetMasterTable(TVexlDBMasterTable *value);
    std::function<void(TVexlDBDetailTable *, qint64 cod)> OnMasterChange;
    void MasterChanged(qint64 cod);

    qint64 GetMasterRecord() override;
    int NextPKValue() { return --m_pkValue; }
    // A new row (of the detail or of its Clone) takes the next temporary key in its first field and,
    // with a master source, master fields and index field names, the master's key in its index field.
    void InitCloneKeys(TVexlDataSet *dataSet) override;
    // Drops the filter of the detail and of both clones and lets the clones see every row again.
    void RefreshClone();
    // Read again with its clones made anew on the new rows (order and filter kept).
    void RefreshRows() override;

    void LoadProcParams() override;
    void NetEdit() override;
    void NetPost() override;
    void NetCancel() override;
    void NetRefresh() override;
    void PostRecord() override {}
    void NetAppend() override {}
    void NetDelete() override {}
    void NetFirst() override {}
    void NetLast() override {}
    void NetNext() override {}
    void NetPrev() override {}
    void DeleteRecord() override {}
    void LockRecord(bool) override {}
    void UnlockRecord() override {}
    void NewRecord() override {}

protected:
    void DoBeforeEdit() override;
    void DoBeforeInsert() override;
    void DoNewRecord() override;
    void InternalClose() override;
    void DoAfterOpen() override;

private:
    void checkMasterEditing();
    void renumber();
    TVexlDBMasterTable *m_master = nullptr;
    int m_pkValue = 0;
};

// Forms ask about unsaved documents with these. False when the question was cancelled or the table
// is no master.
bool AskSaveMasterChanges(TVexlDataSet *table);
bool AskCancelMasterChanges(TVexlDataSet *table);
