#include "monitor/monitorstate.h"

#include <algorithm>

CMonitorState::CMonitorState()
{
    AttachMonitorHost(this);
}

CMonitorState::~CMonitorState()
{
    StopMonitorSchedulers();
}

void CMonitorState::AttachMonitorHost(CMonitorHost* host)
{
    m_monitorUpdate.Attach(host);
    m_resourceUpdate.Attach(host);
}

quint32 CMonitorState::GetMonitorUpdateRate() const
{
    return std::max<quint32>(m_monitorUpdateRate, 2);
}

void CMonitorState::SetMonitorUpdateRate(quint32 seconds)
{
    m_monitorUpdateRate = std::max<quint32>(seconds, 2);
}

quint32 CMonitorState::GetResourceUpdateRate() const
{
    return std::clamp<quint32>(m_resourceUpdateRate, 5, 15);
}

void CMonitorState::SetResourceUpdateRate(quint32 seconds)
{
    m_resourceUpdateRate = std::clamp<quint32>(seconds, 5, 15);
}

void CMonitorState::WakeMonitorUpdates()
{
    m_monitorUpdate.UpdateNow();
    m_resourceUpdate.UpdateNow();
}

void CMonitorState::StopMonitorSchedulers()
{
    m_monitorUpdate.Stop();
    m_resourceUpdate.Stop();
}

void CMonitorState::FreeMonitorRecords()
{
    for (auto& list : m_stateGroupLists)
        list.DeleteAll();
    m_allTesters.DeleteAll();
    m_groupRecords.DeleteAll();
    m_sharedVariables.DeleteAll();
    m_syncPoints.DeleteAll();
    m_transactors.DeleteAll();
    // The scratch containers point into the records above.
    m_groupsOfType.RemoveAll();
    m_lookupResult.RemoveAll();
}
