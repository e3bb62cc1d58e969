#include "monitor/monitorstategroupdata.h"

#include "monitor/monitorstatemember.h"

CMonitorStateGroupData::~CMonitorStateGroupData()
{
    for (CMonitorStateMember* member : m_members)
        delete member;
}
