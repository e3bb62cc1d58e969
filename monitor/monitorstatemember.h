#pragma once
// One member state of a state grouping.

#include <QString>

class CMonitorStateMember
{
public:
    QString m_name; // empty until first asked for
    qint32 m_count = 0;
    qint32 m_stateCode = 0;
};
