#pragma once
// A shared data module: the views and document tables of one application module, allocated by the
// forms that need it and freed with its last release. Module variables are kept per connection,
// because one module serves documents opened side by side on different connections.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class TVexlSQLConnection;
class TVexlDBTable;
class TVexlDBMasterTable;

class TVexlDBModule : public QObject {
    Q_OBJECT
public:
    explicit TVexlDBModule(QObject *owner = nullptr, TVexlSQLConnection *useConnection = nullptr);
    ~TVexlDBModule() override;

    // Shares one module through the variable that holds it: made on first use, one more use after.
    template <typename T>
    static T *AllocModule(T *&module, TVexlSQLConnection *useConnection = nullptr)
    {
        if (!module) {
            module = new T(nullptr, useConnection);
            module->m_holder = reinterpret_cast<TVexlDBModule **>(&module);
        }
        ++module->m_uses;
        if (module->OnAlloc)
            module->OnAlloc(module);
        return module;
    }
    // Drops one use; the last frees the module and clears the variable.
    template <typename T>
    static void ReleaseModule(T *&module)
    {
        if (module && --module->m_uses <= 0)
            delete module; // the destructor clears the holder
    }
    int UseCount() const { return m_uses; }
    // Drops one use from a holder that does not know the module's variable (a detailed view when it
    // is freed); the last use frees the module.
    void DropUse();
    // True while the module's destructor runs.
    bool Destroying() const { return m_destroying; }
    int Tag = 0; // the ident of the form that last asked the module for a view
    std::function<void(TVexlDBModule *)> OnAlloc;

    TVexlSQLConnection *SQLConnection() const { return m_connection; }
    // Passes the connection to every table, query and procedure of the module.
    void SetSQLConnection(TVexlSQLConnection *connection);
    QString LastAdmin;

    // Opens or closes every document table that asked to open with the module.
    void ActivateTables(bool value);
    TVexlDBMasterTable *MasterTable() const;
    void Reset_TblExtensions() {}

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
    QString key(const QString &name) const;
    int m_uses = 0;
    bool m_destroying = false;
    TVexlDBModule **m_holder = nullptr;
    TVexlSQLConnection *m_connection = nullptr;
    QHash<QString, qint64> m_ints;
    QHash<QString, QString> m_strs;
    QHash<QString, bool> m_bools;
    QHash<QString, QDateTime> m_dates;
};

// Background colours of the open documents, by slot number modulo 8.
extern const std::array<QColor, 8> DocumentColors;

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
