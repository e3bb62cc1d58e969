/*
 * Ticks the main window first; a false result there also skips the computers views.
 */
#include "monitor/resourceupdateitem.h"

#include "monitor/monitorhost.h"

void CResourceUpdateItem::Update()
{
    if (!m_pApp || !m_pApp->SendResourceTickToMainWindow())
        return;
    if (!(m_pApp->GetMonitorViewMask() & kResourceMonitoring))
        return;
    m_pApp->PostResourceTickToComputerViews();
}
