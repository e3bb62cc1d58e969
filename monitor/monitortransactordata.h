#pragma once
// The record of a transactor of a run. No code of this edition creates one.

#include <QString>

class CMonitorTransactorData
{
public:
    QString m_name;
};
