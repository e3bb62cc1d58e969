/*
 * Looks the short name up by state code when still empty.
 */
#include "monitor/monitorstatemember.h"

#include "monitor/monitorstatenames.h"

const QString& CMonitorStateMember::GetName()
{
    if (m_name.isEmpty())
        m_name = GetShortStateName(m_stateCode);
    return m_name;
}
