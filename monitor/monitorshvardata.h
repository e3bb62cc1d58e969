#pragma once
// The record of a shared variable of a run. No code of this edition creates one.

#include <QString>

class CMonitorShVarData
{
public:
    QString m_name;
};
