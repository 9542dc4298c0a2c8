#pragma once
// The datasets that view definitions hand out: queries of the framework specialised for search forms
// and grids. SQL views (TVexlDBSearchTable), direct views that take their SQL from the definition and
// merge a simple filter each time they open (TVexlDBDirectSearchTable), and SQL-filtered direct views
// that start empty and can bring one row up to date in place (TVexlDBFilteredDirectSearchTable).
// Each has a data-view subclass that owns the companion.
#include "VexlDBDataView.h"
#include "VexlDBSQLTable.h"

class TVexlDBSearchTable : public TVexlDBSQLTable {
    Q_OBJECT
public:
    explicit TVexlDBSearchTable(QObject *owner = nullptr);
    ~TVexlDBSearchTable() override;

    // Always stNone; a written value has no effect.
    TVexlDBSearchType SearchType() const { return stNone; }
    void SetSearchType(TVexlDBSearchType) {}
    TVexlDBSQLProperty *SQLProps() const { return m_sqlProps; }
    void SetSQLProps(const TVexlDBSQLProperty &value);

    // The SQL view keeps no field index of its own: these answer False or do nothing.
    virtual bool LocateByPK(qint64) { return false; }
    bool FindKey() { return false; }
    bool CheckSwitchToFieldIndex() { return false; }
    bool IsBOF() { return false; }
    bool IsEOF() { return false; }
    void FindNearestKey() {}
    void SwitchToFieldIndex() {}
    void RefreshCrtRecord() {}

private:
    TVexlDBSQLProperty *m_sqlProps = nullptr;
};

class TVexlDBDirectSearchTable : public TVexlDBSQLTable {
    Q_OBJECT
public:
    explicit TVexlDBDirectSearchTable(QObject *owner = nullptr);
    ~TVexlDBDirectSearchTable() override;

    TVexlDBSQLProperty *SQLProps();
    void SetSQLProps(const TVexlDBSQLProperty &value);
    // Keeps the current record when the filter switch changes on an open view.
    void SetFiltered(bool on);
    // The row whose first field equals the code.
    virtual bool LocateByPK(qint64 code);
    // Raises the definition's SQL customisation and reads the definition's SQL again.
    void Refresh();

protected:
    virtual TVexlDBSQLProperty *CreateSQLProps() { return new TVexlDBSQLProperty(); }
    // The simple filter merged at open, and whether filtering is on.
    virtual bool SQLFilteredClass() const { return false; }
    void InternalOpen() override;
    void DoAfterOpen() override;
    TVexlDBSQLProperty *m_sqlProps = nullptr;

private:
    QString m_templateSql, m_expandedSql;
};

class TVexlDBFilteredDirectSearchTable : public TVexlDBDirectSearchTable {
    Q_OBJECT
public:
    explicit TVexlDBFilteredDirectSearchTable(QObject *owner = nullptr);
    ~TVexlDBFilteredDirectSearchTable() override;

    QString SimpleSQLFilter() { return GetSimpleSQLFilter(); }
    QString GetSimpleSQLFilter();
    // Stores the filter; an open table with filtering on is opened again with it.
    void SetSimpleSQLFilter(const QString &value);
    bool SQLFilteringEnabled() const { return m_sqlFilteringEnabled; }
    void SetSQLFilteringEnabled(bool value);
    // Brings the row of a saved document up to date without reopening the view.
    void RefreshAtPK(TVexlDBPatternSQLProperty *sqlFilteredByPK, qint64 code, TVexlDBNetState masterState,
                     bool forceAppend);
    TVexlDBSQLTable *KeyDataSet() const { return m_keyDataSet; }

protected:
    bool SQLFilteredClass() const override { return true; }

private:
    bool m_sqlFilteringEnabled = true;
    TVexlDBSQLTable *m_keyDataSet = nullptr;
};

// ---- data views: the search tables with their companion

// What freeing any data view does before its search table goes (companion deallocated, detailed
// views leave their definition's list and drop one use of the module).
void ReleaseDataViewProps(TVexlDBSQLTable *view, TVexlDBDataViewProps *&props);

// A search table of any kind with its companion, made with it and released before it.
template <class SearchTable>
class TVexlDBDataViewOf : public SearchTable, public IVexlDBGenericDataView {
public:
    explicit TVexlDBDataViewOf(QObject *owner = nullptr) : SearchTable(owner), m_props(new TVexlDBDataViewProps(this)) {}
    ~TVexlDBDataViewOf() override { ReleaseDataViewProps(this, m_props); }
    TVexlDBDataViewProps *Props() const { return m_props; }
    TVexlDBDataViewProps *GetProps() override { return m_props; }
    // A code that is not there leaves the view on its first row.
    bool MoveToPK(qint64 code) override
    {
        const bool found = this->LocateByPK(code);
        if (!found && this->Active())
            this->First();
        return found;
    }

protected:
    TVexlDBDataViewProps *m_props = nullptr;
};

class TVexlDBDataView : public TVexlDBDataViewOf<TVexlDBSearchTable> {
    Q_OBJECT
public:
    using TVexlDBDataViewOf::TVexlDBDataViewOf;
};

class TVexlDBDirectDataView : public TVexlDBDataViewOf<TVexlDBDirectSearchTable> {
    Q_OBJECT
public:
    using TVexlDBDataViewOf::TVexlDBDataViewOf;
};

class TVexlDBFilteredDirectDataView : public TVexlDBDataViewOf<TVexlDBFilteredDirectSearchTable> {
    Q_OBJECT
public:
    using TVexlDBDataViewOf::TVexlDBDataViewOf;
};

