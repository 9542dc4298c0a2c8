#pragma once
// The framework's query: adapts its SQL text to the server before every run, traces it, fetches all
// rows into the data set, keeps cached updates and hands out a clone that shares the rows.
#include "DataSet.h"
#include "Driver.h"

#include <functional>

class TVexlSQLConnection;
class TVexlDBSQLTable;

using TVexlDBBindParams = std::function<void(QObject *sender, TVexlParams &params)>;

// What becomes of a cached change that the server refused while the changes are applied row by row.
enum class TReconcileAction { Skip, Cancel };
// A changed or deleted row that the server no longer holds as it was read: the statement reached no row.
class ERowNotReached : public VexlException {
public:
    using VexlException::VexlException;
};
using TVexlReconcileError =
    std::function<void(TVexlDBSQLTable *table, const TChangeLogEntry &change, const VexlException &error, TReconcileAction &action)>;

class TVexlDBSQLTable : public TVexlDataSet {
    Q_OBJECT
public:
    explicit TVexlDBSQLTable(QObject *owner = nullptr);
    ~TVexlDBSQLTable() override;

    TVexlSQLConnection *Connection() const { return m_connection; }
    void SetConnection(TVexlSQLConnection *connection) { m_connection = connection; }

    // The SQL text as the program wrote it, markers included; parameters follow its ":name"s.
    QString SQL() const { return m_sql; }
    void SetSQL(const QString &sql);
    TVexlParams Params;
    TVexlParam &ParamByName(const QString &name) { return Params.ParamByName(name); }

    bool Tranzactional = false; // on PostgreSQL the open runs in a transaction of its own
    bool KeepOracleSyntax = false;
    // Where cached changes go: the table and its key fields ("COD;LINIE"). Without them
    // ApplyUpdates refuses.
    QString UpdateTableName;
    QString KeyFields;

    std::function<void(QObject *sender)> OnCustomizeSqlText;
    TVexlDBBindParams OnBindParams;

    // The text as it goes to the server: PostgreSQL drops "<owner>.", Oracle puts the schema in.
    QString PrepareSqlText(const QString &text) const;
    // Runs the text as a statement without rows; the rows it touched.
    qint64 ExecSQL();
    qint64 RowsAffected() const { return m_rowsAffected; }
    void Refresh();
    // Reads the rows again into the open data set (pending edits and the change log go).
    void ReadRowsAgain();

    // A memory table on the same rows, made on first use and freed when the query closes.
    virtual TVexlDataSet *Clone();

    // Without a reconcile handler the first refused change fails the whole apply (rolled back). With
    // one, each change runs on its own savepoint, every refused one goes to the handler, and the
    // result is the number refused (the apply is rolled back when there is any).
    int ApplyUpdates(int maxErrors = -1) override;
    TVexlReconcileError OnReconcileError;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void DoAfterOpen() override;
    // The rows as read from the server, before the data set takes them (a descendant adds columns).
    virtual std::shared_ptr<TRowStore> AdaptRows(std::shared_ptr<TRowStore> rows) { return rows; }
    // How many leading fields come from the server and go back to it when changes are applied.
    virtual int UpdatableFieldCount() const { return FieldCount(); }
    // Without a connection of its own, a query of a data module takes the module's.
    void AdoptModuleConnection();
    // The chosen named order gets its definition back (before the rows come, which are sorted by it).
    void RestoreChosenIndexDef();

private:
    TVexlSQLConnection *connection() const;
    // The SQL text adapted for the server, as it goes out before each open or run.
    QString textForServer();
    TVexlSQLConnection *m_connection = nullptr;
    QString m_sql;
    qint64 m_rowsAffected = 0;
    TVexlDataSet *m_clone = nullptr;
    // The definition of the named order in use when the query closed: the name stays chosen, so the
    // next open puts its definition back.
    TIndexDef m_keptIndexDef;
    bool m_txStarted = false;
    qint64 m_openStarted = 0;
};
