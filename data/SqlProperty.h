#pragma once
// SQL texts written once for both servers, with markers filled in when the text is used:
// "<owner>" (the firm's schema), "<admin>" (the administration schema) and, in search-view templates,
// "<where_filter>", "<and_filter>" and "<pk_code>".
#include <QString>
#include <QStringList>

class TVexlDataSet;

class TVexlDBSQLProperty {
public:
    TVexlDBSQLProperty() = default;
    virtual ~TVexlDBSQLProperty() = default;

    // The lines form one text.
    QStringList Lines() const { return m_lines; }
    QString Text() const { return m_lines.join(QStringLiteral("\r\n")); }
    void SetText(const QString &text);
    void SetLines(const QStringList &lines);
    int Count() const { return int(m_lines.size()); }

    QString SimpleFilter() const { return m_simpleFilter; }
    void SetSimpleFilter(const QString &value)
    {
        if (value != m_simpleFilter)
            m_simpleFilter = value;
    }
    bool FilteringEnabled = false;
    QString DBOwnerPrefix;
    bool IsSQL() const { return m_isSQL; }

    QString SQLWithOwner() const { return GetSQLWithOwner(); }
    virtual QString GetSQLWithOwner() const;
    void ClearIfSQL(QString &s) const
    {
        if (m_isSQL)
            s.clear();
    }
    void Assign(const TVexlDBSQLProperty &other);

protected:
    virtual void TextChanged() {}
    bool m_isSQL = false;
    QStringList m_lines;
    QString m_simpleFilter;
};

class TVexlDBMarkedSQLProperty : public TVexlDBSQLProperty {
public:
    QString GetSQLWithOwner() const override;

protected:
    void TextChanged() override { m_isSQL = true; }
};

class TVexlDBPatternSQLProperty : public TVexlDBMarkedSQLProperty {
public:
    TVexlDBPatternSQLProperty() { FilteringEnabled = false; }
    QStringList Patterns;
    QString GetSQLWithOwner() const override;
};

// The filter markers with the given switch and filter.
QString ApplyFilterMarkers(const QString &text, bool filtered, const QString &filter);
// The markers of direct search tables: "<owner>." dropped, "<admin>" filled, then the filter markers.
QString ExpandSqlMarkers(const QString &text, bool filtered, const QString &filter);

// Change-audit rows a host collects (field 0 author, 1 table, 2 field, 3 old, 4 new, 5 explanation).
extern TVexlDataSet *PendingAuditRows;
// Writes the pending audit rows of one table into Pass_MODIF; a failure is shown, not passed on.
void WriteAuditRows(const QString &tableName, qint64 codMaster);
