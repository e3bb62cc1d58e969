#pragma once
// The computer-resource update item: tells the main window and, when
// resource monitoring is on, the computers views that resource data is due.

#include "monitor/updateitem.h"

#include <QtGlobal>

class CMonitorHost;

class CResourceUpdateItem : public CUpdateItem
{
public:
    // View-mask bit of resource monitoring.
    static constexpr quint32 kResourceMonitoring = 0x40000000;

    void Update() override;

    CMonitorHost* m_pApp = nullptr;
};
