/*
 * Rereads the application's rate before every tick, so changes apply without a restart.
 */
#include "monitor/resourceupdate.h"

#include "monitor/monitorhost.h"

#include <algorithm>

CResourceUpdate::CResourceUpdate()
{
    m_pUpdateItem = &m_item;
}

CResourceUpdate::~CResourceUpdate()
{
    Stop(); // before the item goes
}

void CResourceUpdate::DoUpdate()
{
    // A rate of 2 gives 5000 ms, 30 gives 15000.
    if (m_item.m_pApp)
        SetInterval(std::clamp<quint32>(m_item.m_pApp->GetResourceUpdateRate(), 5, 15) * 1000);
    CBackgroundUpdateScheduler::DoUpdate();
}
