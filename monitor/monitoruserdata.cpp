#include "monitor/monitoruserdata.h"

CMonitorUserData::CMonitorUserData(const CMonitorUserData& other)
    : m_id(other.m_id), m_startTime(other.m_startTime), m_extraValue(other.m_extraValue),
      m_stateGroupingName(), m_pSuiteGroup(other.m_pSuiteGroup), m_testerType(other.m_testerType),
      m_extraText(other.m_extraText), m_extraList(other.m_extraList), m_pStatus(other.m_pStatus),
      m_viewers(other.m_viewers), m_pScriptWindow(other.m_pScriptWindow)
{
}
