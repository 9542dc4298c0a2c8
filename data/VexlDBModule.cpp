#include "VexlDBModule.h"

#include "VexlException.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "VexlDBMasterTable.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

#include <QMetaProperty>

TVexlDBModule::TVexlDBModule(QObject *owner, TVexlSQLConnection *useConnection) : QObject(owner), m_connection(useConnection)
{
    ActivateTables(true);
}

TVexlDBModule::~TVexlDBModule()
{
    m_destroying = true;
    try {
        ActivateTables(false);
    } catch (const VexlException &) {
    }
    if (m_holder && *m_holder == this)
        *m_holder = nullptr;
}

void TVexlDBModule::DropUse()
{
    // A module nobody allocated (made directly by its owner) is not freed here.
    if (m_destroying || m_uses <= 0)
        return;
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
    return name + QLatin1Char('|') + (m_connection ? m_connection->objectName() : QString());
}

QString TVexlDBModule::AdminOf(TVexlSQLConnection *connection)
{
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
    const auto clear = [](QObject *table) {
        table->setProperty("TblExtensie", QVariant::fromValue<QObject *>(nullptr));
        table->setProperty("TblExtensieSec", QVariant::fromValue<QObject *>(nullptr));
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
        const int ci = mo->indexOfClassInfo(("ModuleVar." + name).toLatin1().constData());
        if (ci >= 0 && QByteArray(mo->classInfo(ci).value()).trimmed().toInt() == index)
            return name;
    }
    return QString();
}
