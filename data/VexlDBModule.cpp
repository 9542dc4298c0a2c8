/*
 * Ties the tables and procedures that are QObject children of a module to one connection and to
 * the module's lifetime. Construction registers the module in a process-wide list; destruction
 * takes it off, closes its tables and then nulls the variable it was allocated through. The use
 * count starts in makeModule, and DropUse brings it down to zero as ReleaseModule does.
 */
#include "VexlDBModule.h"

#include "VexlException.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "VexlDBMasterTable.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

#include <QMetaProperty>

namespace {
QList<TVexlDBModule *> &liveModules()
{
    // Built on the first call, so a module constructed during another source file's static
    // initialisation still finds the list ready.
    static QList<TVexlDBModule *> modules;
    return modules;
}
} // namespace

QList<TVexlDBModule *> TVexlDBModule::LiveModules()
{
    return liveModules();
}

TVexlDBModule::TVexlDBModule(QObject *owner, TVexlSQLConnection *useConnection, bool designing)
    : QObject(owner), m_connection(useConnection), m_designing(designing)
{
    liveModules().append(this);
    if (designing) {
        // A module being designed holds a stand-in connection, so that no real one is ever stored with it.
        m_designConnection = new TNotPersistentSQLConnection(this);
        m_designConnection->setObjectName(QStringLiteral("TMP_SQLConnection"));
        m_connection = m_designConnection;
        return;
    }
    ActivateTables(true);
}

TVexlDBModule::~TVexlDBModule()
{
    liveModules().removeAll(this);
    // Set before the tables close, so that a DropUse arriving meanwhile returns at once instead of
    // deleting the module a second time.
    m_destroying = true;
    if (m_designing) {
        delete m_designConnection.data();
    } else {
        // An exception leaving a destructor would end the program, so a VexlException from a
        // closing table stops here.
        try {
            ActivateTables(false);
        } catch (const VexlException &) {
        }
    }
    // ReleaseModule may have nulled the variable already, and it could hold another module by now;
    // only a pointer to this one is cleared.
    if (m_holder && *m_holder == this)
        *m_holder = nullptr;
}

void TVexlDBModule::DropUse()
{
    // A module nobody allocated (made directly by its owner) is not freed here.
    if (m_destroying || m_uses <= 0)
        return;
    // With two uses the first call leaves one; the second deletes the object, so no member may be
    // touched afterwards.
    if (--m_uses == 0)
        delete this; // the destructor clears the holder
}

void TVexlDBModule::SetSQLConnection(TVexlSQLConnection *connection)
{
    m_connection = connection;
    for (TVexlDBSQLTable *t : findChildren<TVexlDBSQLTable *>())
        t->SetConnection(connection);
    for (TVexlDBStoredProc *p : findChildren<TVexlDBStoredProc *>())
        if (!qobject_cast<TVexlDBTable *>(p->parent())) // a document table binds its own procedures
            p->SetSqlConnection(connection);
}

void TVexlDBModule::ActivateTables(bool value)
{
    for (TVexlDBTable *t : findChildren<TVexlDBTable *>(QString(), Qt::FindDirectChildrenOnly))
        if (t->ModuleOpen)
            t->SetActive(value);
}

TVexlDBMasterTable *TVexlDBModule::MasterTable() const
{
    const auto all = findChildren<TVexlDBMasterTable *>(QString(), Qt::FindDirectChildrenOnly);
    return all.isEmpty() ? nullptr : all.first();
}

void TVexlDBModule::SetCurrentModuleVar(TVexlDBModule *)
{
    ShowPlainMessage(QStringLiteral("SetCurrentModuleVar: not overrided!"));
}

QString TVexlDBModule::key(const QString &name) const
{
    // Variable "Year" on a connection named "C1" is kept under "Year|C1"; after a switch to "C2"
    // the same name reads a different entry.
    return name + QLatin1Char('|') + (m_connection ? m_connection->objectName() : QString());
}

QString TVexlDBModule::AdminOf(TVexlSQLConnection *connection)
{
    // A module made without a connection gets an empty LastAdmin, so AllocModule remakes it once a
    // connection with a non-empty Admin arrives.
    return connection ? connection->Admin : QString();
}

void TVexlDBModule::mismatchAbort(const QString &moduleName)
{
    MessageDialog(DbText("mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq"),
                  moduleName, mtError, btn(mbOK), mbOK);
    throw EAbort();
}

void TVexlDBModule::Reset_TblExtensions()
{
    TVexlDBMasterTable *master = MasterTable();
    if (!master)
        return;
    const auto clear = [](TVexlDBTable *table) {
        table->SetTblExtensie(nullptr);
        table->SetTblExtensieSec(nullptr);
    };
    clear(master);
    for (int i = 0; i < master->DetailCount(); ++i)
        if (TVexlDBDetailTable *d = master->GetDetail(i))
            clear(d);
}

QString TVexlDBModule::GetPropNameByIndex(int index) const
{
    const QMetaObject *mo = metaObject();
    for (int p = 0; p < mo->propertyCount(); ++p) {
        const QString name = QString::fromLatin1(mo->property(p).name());
        // For index 3, a property Year matches when the class info "ModuleVar.Year" holds "3";
        // properties without such an entry give -1 and are passed over.
        const int ci = mo->indexOfClassInfo(("ModuleVar." + name).toLatin1().constData());
        if (ci >= 0 && QByteArray(mo->classInfo(ci).value()).trimmed().toInt() == index)
            return name;
    }
    return QString();
}
