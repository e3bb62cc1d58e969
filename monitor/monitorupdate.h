#pragma once
// The monitor refresh scheduler: ticks at the application's monitor update
// rate (seconds, never below 2).

#include "monitor/backgroundupdatescheduler.h"
#include "monitor/monitorupdateitem.h"

class CMonitorUpdate : public CBackgroundUpdateScheduler
{
public:
    CMonitorUpdate();
    ~CMonitorUpdate() override;

    void Attach(CMonitorHost* app) { m_item.m_pApp = app; }
    void DoUpdate() override;

private:
    CMonitorUpdateItem m_item;
};
