/*
 * Passes each tick to the update item, if one is set.
 */
#include "monitor/updatescheduler.h"

#include "monitor/updateitem.h"

CUpdateScheduler::~CUpdateScheduler() = default;

void CUpdateScheduler::DoUpdate()
{
    if (m_pUpdateItem)
        m_pUpdateItem->Update();
}
