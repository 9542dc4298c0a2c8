#pragma once
// A shared data module: the views and document tables of one application module, allocated by the
// forms that need it and freed with its last release. Module variables are kept per connection,
// because one module serves documents opened side by side on different connections.
#include "VexlSqlConnection.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <array>
#include <exception>
#include <functional>

class TVexlDBTable;
class TVexlDBMasterTable;

// A connection that is never written with what holds it and starts without a name: the stand-in
// connection of a data module being designed.
class TNotPersistentSQLConnection : public TVexlSQLConnection {
    Q_OBJECT
public:
    using TVexlSQLConnection::TVexlSQLConnection;
    bool Persistent() const { return false; }
};

class TVexlDBModule : public QObject {
    Q_OBJECT
public:
    // A module made inside a designer (designing) opens nothing and works on a stand-in connection
    // named "TMP_SQLConnection".
    explicit TVexlDBModule(QObject *owner = nullptr, TVexlSQLConnection *useConnection = nullptr, bool designing = false);
    ~TVexlDBModule() override;

    // Shares one module through the variable that holds it: made on first use, one more use after.
    // A module made for another admin (another firm) than the connection's is made again; when that
    // fails the user is told and the operation stops (EAbort). Without a connection the module keeps
    // the one it has.
    template <typename T>
    static T *AllocModule(T *&module, TVexlSQLConnection *useConnection = nullptr)
    {
        if (module && useConnection) {
            module->m_connection = useConnection;
            if (module->LastAdmin != AdminOf(useConnection)) {
                const QString name = module->objectName();
                delete module; // the destructor clears the holder
                try {
                    return makeModule(module, useConnection);
                } catch (const std::exception &) {
                    mismatchAbort(name);
                }
            }
        }
        if (!module)
            return makeModule(module, useConnection);
        ++module->m_uses;
        if (module->OnAlloc)
            module->OnAlloc(module);
        return module;
    }
    // Drops one use; the last frees the module and clears the variable (the one given and the one it
    // was allocated through). A module nobody allocated (made by its owner) holds no use: it stays.
    template <typename T>
    static void ReleaseModule(T *&module)
    {
        if (!module || module->m_uses <= 0)
            return;
        if (--module->m_uses > 0)
            return;
        T *gone = module;
        module = nullptr;
        delete gone; // the destructor clears the holder
    }
    int UseCount() const { return m_uses; }
    // Every module that exists now, in the order they were made (the trace window lists them).
    static QList<TVexlDBModule *> LiveModules();
    static QString AdminOf(TVexlSQLConnection *connection);
    // Drops one use from a holder that does not know the module's variable (a detailed view when it
    // is freed); the last use frees the module.
    void DropUse();
    // True while the module's destructor runs.
    bool Destroying() const { return m_destroying; }
    int Tag = 0; // the ident of the form that last asked the module for a view
    std::function<void(TVexlDBModule *)> OnAlloc;

    TVexlSQLConnection *SQLConnection() const { return m_connection; }
    bool Designing() const { return m_designing; }
    // Passes the connection to every table, query and procedure of the module.
    void SetSQLConnection(TVexlSQLConnection *connection);
    QString LastAdmin;

    // Opens or closes every document table that asked to open with the module.
    void ActivateTables(bool value);
    TVexlDBMasterTable *MasterTable() const;
    // Clears the extension tables of the master table and of its details.
    void Reset_TblExtensions();

    // Module variables by index: a descendant names the property of an index with
    // Q_CLASSINFO("ModuleVar.<property>", "<index>"); the first such property (in declaration order,
    // inherited ones first) keys the value. An index nobody declares gives an empty name.
    QString GetPropNameByIndex(int index) const;
    void SetIntVar(int index, qint64 value) { SetIntVar(GetPropNameByIndex(index), value); }
    qint64 GetIntVar(int index) const { return GetIntVar(GetPropNameByIndex(index)); }
    void SetStrVar(int index, const QString &value) { SetStrVar(GetPropNameByIndex(index), value); }
    QString GetStrVar(int index) const { return GetStrVar(GetPropNameByIndex(index)); }
    void SetBoolVar(int index, bool value) { SetBoolVar(GetPropNameByIndex(index), value); }
    bool GetBoolVar(int index) const { return GetBoolVar(GetPropNameByIndex(index)); }
    void SetDateVar(int index, const QDateTime &value) { SetDateVar(GetPropNameByIndex(index), value); }
    QDateTime GetDateVar(int index) const { return GetDateVar(GetPropNameByIndex(index)); }

    virtual void ShowRecord(qint64 cod, const QString &fldName) {}
    virtual void SetCurrentModuleVar(TVexlDBModule *aModuleVar);

    // Module variables by name, apart per connection.
    void SetIntVar(const QString &name, qint64 value) { m_ints[key(name)] = value; }
    qint64 GetIntVar(const QString &name) const { return m_ints.value(key(name)); }
    void SetStrVar(const QString &name, const QString &value) { m_strs[key(name)] = value; }
    QString GetStrVar(const QString &name) const { return m_strs.value(key(name)); }
    void SetBoolVar(const QString &name, bool value) { m_bools[key(name)] = value; }
    bool GetBoolVar(const QString &name) const { return m_bools.value(key(name)); }
    void SetDateVar(const QString &name, const QDateTime &value) { m_dates[key(name)] = value; }
    QDateTime GetDateVar(const QString &name) const { return m_dates.value(key(name)); }

private:
    template <typename T>
    static T *makeModule(T *&module, TVexlSQLConnection *useConnection)
    {
        module = new T(nullptr, useConnection);
        module->LastAdmin = AdminOf(useConnection);
        module->m_uses = 1;
        module->m_holder = reinterpret_cast<TVexlDBModule **>(&module);
        // The descendant's tables exist only now that its constructor ran: they open here.
        try {
            module->ActivateTables(true);
        } catch (...) {
            delete module; // clears the variable
            throw;
        }
        return module;
    }
    [[noreturn]] static void mismatchAbort(const QString &moduleName);
    QString key(const QString &name) const;
    int m_uses = 0;
    bool m_destroying = false;
    TVexlDBModule **m_holder = nullptr;
    TVexlSQLConnection *m_connection = nullptr;
    bool m_designing = false;
    QPointer<TVexlSQLConnection> m_designConnection;
    QHash<QString, qint64> m_ints;
    QHash<QString, QString> m_strs;
    QHash<QString, bool> m_bools;
    QHash<QString, QDateTime> m_dates;
};

// One recorded step of a form-filling template.
enum recType { recNone, recAction, recButton, recLookup, recGrid, recEdit, recCheckbox, recRadio, recCombobox, recTab };
struct TRecordObj {
    QPointer<QObject> Ctrl; // not owned; cleared when the control goes
    QString CtrlName;
    QString Value;
    QString sLabel;
    bool IsValueDefault = false;
    bool IsValueModify = false;
    recType CtrlType = recNone;
    bool AbortRec = false;
};
