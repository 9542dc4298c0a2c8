/*
 * Passes dataset events through a data source to the links attached to it. Links and sources
 * register themselves in the lists of the object they point to, and their destructors undo this so
 * that no stale pointer stays behind. In notify the links are told first and the Qt signal
 * follows.
 */
#include "DataSet.h"

#include "DataSetParts.h"

using namespace VexlDataSetParts;

TVexlDataLink::~TVexlDataLink()
{
    SetDataSource(nullptr);
}

void TVexlDataLink::SetDataSource(TVexlDataSource *source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->m_links.removeAll(this);
    m_source = source;
    if (m_source)
        m_source->m_links.append(this);
    // Sent on detaching too, when Active already reads false.
    ActiveChanged();
}

TVexlDataSet *TVexlDataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

bool TVexlDataLink::Active() const
{
    return m_source && m_source->Enabled() && m_source->DataSet() && m_source->DataSet()->Active();
}

TVexlDataSource::TVexlDataSource(QObject *owner) : QObject(owner) {}

TVexlDataSource::~TVexlDataSource()
{
    // The dataset is detached while the links still point here, so they are told of it before
    // being cut off.
    SetDataSet(nullptr);
    for (TVexlDataLink *l : m_links)
        l->m_source = nullptr;
}

void TVexlDataSource::SetDataSet(TVexlDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->m_sources.removeAll(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_sources.append(this);
    notify(evActive, nullptr, 0);
}

void TVexlDataSource::SetEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    notify(evActive, nullptr, 0);
}

TDataSetState TVexlDataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : TDataSetState::dsInactive;
}

void TVexlDataSource::notify(int event, TVexlField *field, int distance)
{
    // A disabled source still passes evActive on, or its links would not learn that it was
    // switched off.
    if (!m_enabled && event != evActive)
        return;
    const QVector<TVexlDataLink *> links = m_links; // a link may leave while told
    for (TVexlDataLink *l : links) {
        switch (event) {
        case evActive: l->ActiveChanged(); break;
        case evDataSet: l->DataSetChanged(); break;
        case evScrolled: l->DataSetScrolled(distance); break;
        case evRecord: l->RecordChanged(field); break;
        case evEditing: l->EditingChanged(); break;
        case evLayout: l->LayoutChanged(); break;
        case evUpdateData: l->UpdateData(); break;
        }
    }
    switch (event) {
    case evActive:
    case evEditing: Q_EMIT StateChange(); break;
    case evUpdateData: Q_EMIT UpdateDataRequested(); break;
    // Data, scroll, record and layout events all end in DataChange; the field is null unless the
    // sender named one.
    default: Q_EMIT DataChange(field); break;
    }
}
