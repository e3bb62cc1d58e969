#pragma once
// The run monitor's update item: each tick has the host refresh the
// monitor windows (nothing while no host is attached).

#include "monitor/updateitem.h"

class CMonitorHost;

class CMonitorUpdateItem : public CUpdateItem
{
public:
    void Update() override;

    CMonitorHost* m_pApp = nullptr;
};
