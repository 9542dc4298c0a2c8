/*
 * Forwards field changes for as long as the stub is alive.
 */
#include "VexlDBEventProxy.h"

void TVexlDBEventProxy::FieldChanged(QObject *sender, TVexlField *field)
{
    if (m_stub && m_stub->OnFieldChanged)
        m_stub->OnFieldChanged(sender, field);
}
