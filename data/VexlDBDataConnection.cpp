/*
 * Binds a data source to a view's dataset and holds a use of the module behind it until release.
 * Loaded lets the host bind through OnConnect, SetDataSet records the view, its props and its
 * module, and ReleaseDataConnection, also run by the destructor, undoes this.
 */
#include "VexlDBDataConnection.h"

#include "DbUtils.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"

TVexlDBDataConnection::TVexlDBDataConnection(QObject *owner) : TVexlDataSource(owner) {}

TVexlDBDataConnection::~TVexlDBDataConnection()
{
    ReleaseDataConnection();
}

void TVexlDBDataConnection::Loaded()
{
    if (AutoConnect && OnConnect)
        OnConnect(this);
}

void TVexlDBDataConnection::SetDataSet(TVexlDataSet *dataSet)
{
    TVexlDBDataViewProps *props = DataViewPropsOf(dataSet);
    // Null is refused too, so passing it does not unbind; ReleaseDataConnection does that.
    if (!props || !props->Info() || props->Info()->Detailed)
        return;
    TVexlDataSource::SetDataSet(dataSet);
    m_view = dataSet;
    m_props = props;
    m_module = props->Info()->GetModule();
}

void TVexlDBDataConnection::ReleaseDataConnection()
{
    if (!m_module)
        return;
    // The source lets go of the dataset before it is deleted.
    TVexlDataSource::SetDataSet(nullptr);
    m_props = nullptr;
    delete m_view.data(); // a plain view's dataset belongs to whoever asked the definition for it
    m_view = nullptr;
    TVexlDBModule *module = m_module;
    // Cleared before the use is dropped, so that a second release returns at once.
    m_module = nullptr;
    module->DropUse();
}

TVexlDBDataConnection *DataConnectionByNumber(int number)
{
    return GetDataConnectionByNumber ? GetDataConnectionByNumber(number) : nullptr;
}

TVexlDataSet *OpenDataConnectionByNumber(int number)
{
    TVexlDBDataConnection *dc = DataConnectionByNumber(number);
    TVexlDataSet *ds = dc ? dc->DataSet() : nullptr;
    if (ds && !ds->Active())
        ds->Open();
    return ds;
}
