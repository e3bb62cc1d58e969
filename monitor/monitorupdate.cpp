#include "monitor/monitorupdate.h"

#include "monitor/monitorhost.h"

#include <algorithm>

CMonitorUpdate::CMonitorUpdate()
{
    m_pUpdateItem = &m_item;
}

CMonitorUpdate::~CMonitorUpdate()
{
    Stop(); // before the item goes
}

void CMonitorUpdate::DoUpdate()
{
    // Without an application the interval stays as it is.
    if (m_item.m_pApp)
        SetInterval(std::max<quint32>(m_item.m_pApp->GetMonitorUpdateRate(), 2) * 1000);
    CBackgroundUpdateScheduler::DoUpdate();
}

void CMonitorUpdateItem::Update()
{
    if (m_pApp)
        m_pApp->RefreshMonitorViews();
}
