#pragma once
// The framework's data sources and state links: forms bind their controls through TVexlDBDataSource,
// which also reports a changed current record; small links enable buttons and grids by the edit state.
#include "DataSet.h"

#include <QPointer>

#include <functional>

// What a view lets the user do.
enum TVexlDBEditOperation { eoAdd = 1, eoAddChild = 2, eoView = 4, eoEdit = 8, eoDelete = 16 };
using TVexlDBEditMode = unsigned;
// Editing state of a document table on its server work table.
enum class TVexlDBNetState { dsNetInsert, dsNetEdit, dsNetBrowse, dsNetInactive };

class TVexlDBDataSource;

// Tells its source when the current record changed (open, scroll, new data).
class TVexlDBRecordDataLink : public TVexlDataLink {
public:
    explicit TVexlDBRecordDataLink(TVexlDBDataSource *owner) : Owner(owner) {}
    TVexlDBDataSource *Owner;
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int) override { DataSetChanged(); }
    void RecordChanged(TVexlField *field) override;
};

class TVexlDBDataSource : public TVexlDataSource {
    Q_OBJECT
public:
    explicit TVexlDBDataSource(QObject *owner = nullptr);
    ~TVexlDBDataSource() override;

    std::function<void(TVexlDBDataSource *)> OnRecordChanged;
    std::function<void(TVexlDBDataSource *)> OnStateChange;
    std::function<void(TVexlDBDataSource *, TVexlField *)> OnDataChange;
    std::function<void(TVexlDBDataSource *)> OnUpdateData;

    bool LocalSkipDataChange = false;
    // Controls may put the data set in edit on their own (a lookup chosen in a grid cell).
    bool AutoEdit = true;
    int TipDocDS = 0;

    // Upper-case name of the master work table behind the source, without schema and "TMP_";
    // empty when the data set is no document table (one with a "TableName" property).
    QString GetNumeTablaMaster();
    void SetNumeTablaMaster(const QString &name) { m_numeTablaMaster = name; }

    // Streaming: a not persistent source is never written into a form's description.
    virtual bool Persistent() const { return true; }

    void RecordChangedStep();

    // Field-change rules from the field dictionary (off without one): copy a changed field into a
    // destination table (to-be-updated), or run the field's SQL on change and copy its first row
    // back into the record. Both need a document table behind the source.
    void SetActiv_SQLonChange(bool how, const QString &aNumeTablaMaster = QString());
    void SetActiv_ToBeUPDATED(bool how, int aTipDoc, TVexlDataSet *aDestTbl, bool aSincron,
                              const QString &aNumeTablaMaster = QString());
    bool Activ_SQLonChange() const { return m_sqlOnChange; }
    bool Activ_ToBeUPDATED() const { return m_toBeUpdated; }
    bool Activ_SincWithExt() const { return m_sincWithExt; }
    TVexlDataSet *DestTbl() const { return m_destTbl; }
    QString CampCodTablaMaster;

private:
    void dataChangeRules(TVexlField *field);
    void runSqlOnChange(TVexlField *field);
    TVexlDBRecordDataLink m_link;
    QString m_numeTablaMaster;
    bool m_sqlOnChange = false, m_toBeUpdated = false, m_sincWithExt = false;
    QPointer<TVexlDataSet> m_destTbl;
};

class TVexlDBNotPersistentDataSource : public TVexlDBDataSource {
    Q_OBJECT
public:
    using TVexlDBDataSource::TVexlDBDataSource;
    bool Persistent() const override { return false; }
};

// Enables a button (its "enabled" property) while its data set edits (or, inverted, while it browses).
class TVexlDBButtonStateDataLink : public TVexlDataLink {
public:
    explicit TVexlDBButtonStateDataLink(QObject *control, bool inverted = false) : m_control(control), m_inverted(inverted) {}
    void ActiveChanged() override;
    void EditingChanged() override { ActiveChanged(); }
    // Takes effect at the data set's next state change.
    void SetInverted(bool inverted) { m_inverted = inverted; }
    bool Inverted() const { return m_inverted; }

private:
    QPointer<QObject> m_control;
    bool m_inverted;
};

// Switches a grid between row selection (browse) and editing by its data set's state; the grid says
// how through Apply(editing). The grid is enabled (its "enabled" property) while the data set is open.
class TVexlDBGridStateDataLink : public TVexlDataLink {
public:
    explicit TVexlDBGridStateDataLink(QObject *grid, std::function<void(bool editing)> apply)
        : m_grid(grid), m_apply(std::move(apply))
    {
    }
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    QPointer<QObject> m_grid;
    std::function<void(bool)> m_apply;
};
