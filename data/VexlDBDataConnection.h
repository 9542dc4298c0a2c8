#pragma once
// A data source bound to a data view of a module: lookups and designed controls reach their list
// through it. A host binds it in OnConnect (raised by Loaded) by allocating the module and giving the
// view's dataset; the source then holds that use of the module until it is released.
#include "DataSet.h"

#include <QPointer>

#include <functional>

class TVexlDBModule;
class TVexlDBDataViewProps;

class TVexlDBDataConnection : public TVexlDataSource {
    Q_OBJECT
public:
    explicit TVexlDBDataConnection(QObject *owner = nullptr);
    ~TVexlDBDataConnection() override;

    bool AutoConnect = true;
    std::function<void(TVexlDBDataConnection *)> OnConnect;
    // After the source's properties were set: with AutoConnect, OnConnect binds it.
    void Loaded();

    // A data view whose definition is not detailed binds the source (and records the module that
    // holds it); any other value leaves the source as it was.
    void SetDataSet(TVexlDataSet *dataSet);
    TVexlDataSet *DataSet() const { return TVexlDataSource::DataSet(); }
    TVexlDBDataViewProps *Props() const { return m_props; }
    TVexlDBModule *Module() const { return m_module; }

    // Frees the bound view dataset, clears the source and drops the module's use.
    void ReleaseDataConnection();

private:
    QPointer<TVexlDBModule> m_module;
    QPointer<TVexlDBDataViewProps> m_props;
    QPointer<TVexlDataSet> m_view; // the view dataset may be freed by its definition first
};

// The data connection of a lookup source number (1 to 15 standard sources, 101 and above document
// templates, 1000 and above user documents) through the host's GetDataConnectionByNumber; nil
// without a host handler or for a number it does not know.
TVexlDBDataConnection *DataConnectionByNumber(int number);
// Its dataset, opened (for the field lists of designers and lookups); nil when there is none.
TVexlDataSet *OpenDataConnectionByNumber(int number);
