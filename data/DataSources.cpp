#include "DataSources.h"

#include "MessageDialog.h"
#include "Trace.h"
#include "VexlException.h"

void TVexlDBRecordDataLink::ActiveChanged()
{
    if (DataSet() && DataSet()->State() != TDataSetState::dsInactive)
        Owner->RecordChangedStep();
}

void TVexlDBRecordDataLink::DataSetChanged()
{
    if (DataSet() && DataSet()->State() != TDataSetState::dsInactive)
        Owner->RecordChangedStep();
}

void TVexlDBRecordDataLink::RecordChanged(TVexlField *field)
{
    if (!field && DataSet() && DataSet()->State() != TDataSetState::dsInactive)
        Owner->RecordChangedStep();
}

TVexlDBDataSource::TVexlDBDataSource(QObject *owner) : TVexlDataSource(owner), m_link(this)
{
    m_link.SetDataSource(this);
    connect(this, &TVexlDataSource::StateChange, this, [this] {
        if (!ShutdownUnderWay && OnStateChange)
            OnStateChange(this);
    });
    connect(this, &TVexlDataSource::UpdateDataRequested, this, [this] {
        if (!ShutdownUnderWay && OnUpdateData)
            OnUpdateData(this);
    });
    connect(this, &TVexlDataSource::DataChange, this, [this](TVexlField *field) {
        if (ShutdownUnderWay || LocalSkipDataChange)
            return;
        if (OnDataChange)
            OnDataChange(this, field);
        if (field && !GetNumeTablaMaster().isEmpty())
            TraceLine(field->FieldName() + QStringLiteral(" In"));
    });
}

TVexlDBDataSource::~TVexlDBDataSource()
{
    m_link.SetDataSource(nullptr);
}

void TVexlDBDataSource::RecordChangedStep()
{
    if (!OnRecordChanged)
        return;
    try {
        OnRecordChanged(this);
    } catch (const VexlException &) {
        // a listener's failure does not stop the scroll
    }
}

QString TVexlDBDataSource::GetNumeTablaMaster()
{
    if (!m_numeTablaMaster.isEmpty() || !DataSet())
        return m_numeTablaMaster;
    const QVariant table = DataSet()->property("TableName");
    if (!table.isValid())
        return {};
    QString name = table.toString().toUpper();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    m_numeTablaMaster = name.startsWith(QLatin1String("TMP_")) ? name.mid(4) : QString();
    return m_numeTablaMaster;
}

void TVexlDBButtonStateDataLink::ActiveChanged()
{
    if (!m_control)
        return;
    TVexlDataSet *ds = DataSet();
    if (!ds) {
        m_control->setEnabled(false);
        return;
    }
    if (!ds->Active())
        return;
    const bool editing = ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert;
    m_control->setEnabled(m_inverted ? !editing : editing);
}

void TVexlDBGridStateDataLink::ActiveChanged()
{
    if (!m_grid)
        return;
    const bool active = DataSet() && DataSet()->Active();
    m_grid->setEnabled(active);
    if (active && m_apply)
        m_apply(false);
}

void TVexlDBGridStateDataLink::EditingChanged()
{
    if (!m_grid || !DataSet() || !m_apply)
        return;
    const TDataSetState s = DataSet()->State();
    try {
        m_apply(s == TDataSetState::dsEdit || s == TDataSetState::dsInsert);
    } catch (...) {
    }
}
