#pragma once
// The run monitor's update item. Its tick has no work in this edition: the
// monitor views refresh themselves on messages of their own.

#include "monitor/updateitem.h"

class CMonitorHost;

class CMonitorUpdateItem : public CUpdateItem
{
public:
    CMonitorHost* m_pApp = nullptr;
};
