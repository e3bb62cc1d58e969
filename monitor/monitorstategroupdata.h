#pragma once
// One state grouping of the histograms, owning its member states.

#include <QString>
#include <QtGlobal>

#include <list>

class CMonitorStateMember;

class CMonitorStateGroupData
{
public:
    CMonitorStateGroupData() = default;
    ~CMonitorStateGroupData();
    CMonitorStateGroupData(const CMonitorStateGroupData&) = delete;
    CMonitorStateGroupData& operator=(const CMonitorStateGroupData&) = delete;

    std::list<CMonitorStateMember*> m_members; // owned
    QString m_name;
    QString m_testerType = QStringLiteral("<none>");
    quint32 m_color = 0xFFFFFF; // white
};
