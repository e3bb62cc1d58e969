#pragma once
// The record of a sync point of a run. No code of this edition creates one.

#include <QString>

class CMonitorSyncPtData
{
public:
    QString m_name;
};
