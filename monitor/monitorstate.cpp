#include "monitor/monitorstate.h"

CMonitorState::~CMonitorState()
{
    StopMonitorSchedulers();
}

void CMonitorState::AttachMonitorHost(CMonitorHost* host)
{
    m_monitorUpdate.Attach(host);
    m_resourceUpdate.Attach(host);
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
