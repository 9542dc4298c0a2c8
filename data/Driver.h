#pragma once
// What a server connection must do for the framework: the PostgreSQL driver (libpq), the Oracle driver
// (client library loaded at run time) and the recording driver of the tests all answer to this.
#include "DataSet.h"
#include "VexlException.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

enum class TServerKind { PostgreSQL, Oracle };

// A server error: the server's text unchanged plus its code. Code matches go by SqlState or OraCode.
class TDriverError : public VexlException {
public:
    TDriverError(QString message, QString sqlState = {}, int oraCode = 0)
        : VexlException(std::move(message)), SqlState(std::move(sqlState)), OraCode(oraCode)
    {
    }
    QString SqlState;       // PostgreSQL SQLSTATE ("23503"); empty on Oracle
    int OraCode = 0;        // Oracle error number (2292 for ORA-02292); 0 on PostgreSQL
    QString ConstraintName; // PostgreSQL: the constraint named by the error, when it names one
    // The same error with another text (secrets masked): code and constraint stay.
    TDriverError withMessage(const QString &text) const
    {
        TDriverError e(text, SqlState, OraCode);
        e.ConstraintName = ConstraintName;
        return e;
    }
};

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

struct TVexlParam {
    QString Name;
    QVariant Value; // null QVariant = SQL NULL
    TFieldType DataType = TFieldType::String;
    TParamType ParamType = TParamType::ptInput;
    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
    QString AsString() const { return Value.toString(); }
};

// Parameters by position and by name (case-blind).
class TVexlParams {
public:
    int Count() const { return int(m_items.size()); }
    TVexlParam &operator[](int i) { return m_items[i]; }
    const TVexlParam &operator[](int i) const { return m_items[i]; }
    TVexlParam *FindParam(const QString &name);
    const TVexlParam *FindParam(const QString &name) const;
    TVexlParam &ParamByName(const QString &name); // VexlException when missing
    TVexlParam &Add(const QString &name, const QVariant &value = {}, TParamType type = TParamType::ptInput);
    void Clear() { m_items.clear(); }
    // Rebuilds the list from names, keeping values of names that stay.
    void SetNames(const QStringList &names);
    QVector<TVexlParam>::iterator begin() { return m_items.begin(); }
    QVector<TVexlParam>::iterator end() { return m_items.end(); }
    QVector<TVexlParam>::const_iterator begin() const { return m_items.begin(); }
    QVector<TVexlParam>::const_iterator end() const { return m_items.end(); }

private:
    QVector<TVexlParam> m_items;
};

// Named connection parameters ("DataBase", "Server", "Port", "User_Name", "Password", "ApplicationName"),
// names case-blind, order kept.
class TConnectionParams {
public:
    QString Value(const QString &name) const;
    void SetValue(const QString &name, const QString &value);
    bool Contains(const QString &name) const;
    const QVector<QPair<QString, QString>> &Items() const { return m_items; }
    void Assign(const TConnectionParams &other) { m_items = other.m_items; }

private:
    QVector<QPair<QString, QString>> m_items;
};

// A server routine as the server describes it: a function's value is parameter 0 ("RESULT").
struct TProcDescription {
    QString QualifiedName; // as the server spells it, ready for a call
    bool IsProcedure = false;
    bool ReturnsRows = false;
    TVexlParams Params;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual TServerKind Kind() const = 0;
    virtual void Connect(const TConnectionParams &params) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    // A whole text as it is (PostgreSQL: simple protocol, several statements allowed).
    virtual void ExecuteDirect(const QString &sql) = 0;
    // One statement with ":name" parameters bound; the number of rows it touched.
    virtual qint64 Execute(const QString &sql, const TVexlParams &params) = 0;
    // One statement returning rows, all fetched into a new store.
    virtual std::shared_ptr<TRowStore> Open(const QString &sql, const TVexlParams &params) = 0;
    // One statement run once per parameter set (batches); the rows touched in all.
    virtual qint64 ExecuteArray(const QString &sql, const QVector<TVexlParams> &rows) = 0;
    // VexlException when the routine does not exist.
    virtual TProcDescription DescribeProc(const QString &name) = 0;
    // Output values go back into params; rows when the routine returns rows (else nullptr).
    virtual std::shared_ptr<TRowStore> CallProc(const TProcDescription &proc, TVexlParams &params) = 0;
    // Asks the server to stop the running statement; callable from another thread.
    virtual void Cancel() = 0;

    // Transactions: the first level is a transaction, inner levels are savepoints.
    void StartTransaction();
    void Commit();
    void Rollback();
    int TransactionLevel() const { return m_txLevel; }

protected:
    virtual void resetTransactions() { m_txLevel = 0; }
    int m_txLevel = 0;
};

// Column type of a PostgreSQL type oid and modifier (shared by the driver and the tests).
TFieldDef PgFieldDef(const QString &name, unsigned oid, int typmod);

// How a parameter travels to Oracle. A large-object parameter (its description's data type BLOB or
// CLOB) goes as a temporary LOB of the value's own bytes: a text bind holds at most 32,767 bytes, a
// BLOB would read text as hexadecimal digits, and bytes of another code page would not survive it.
enum class TOracleBind { Text, Date, Blob, Clob };
TOracleBind OracleBindKind(const TVexlParam &p);
// The bytes a LOB parameter carries: a BLOB's bytes as given, text (and a CLOB's bytes read as a text
// file) as UTF-8.
QByteArray OracleLobBytes(const TVexlParam &p);
// The data type of an ALL_ARGUMENTS row's DATA_TYPE, as a parameter's description keeps it.
TFieldType OracleArgumentType(const QString &dataType);
