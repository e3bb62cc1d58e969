#pragma once
// The computer-resource refresh scheduler: ticks at the application's
// resource update rate (seconds, 5 to 15).

#include "monitor/backgroundupdatescheduler.h"
#include "monitor/resourceupdateitem.h"

class CResourceUpdate : public CBackgroundUpdateScheduler
{
public:
    CResourceUpdate();
    ~CResourceUpdate() override;

    void Attach(CMonitorHost* app) { m_item.m_pApp = app; }
    void DoUpdate() override;

private:
    CResourceUpdateItem m_item;
};
