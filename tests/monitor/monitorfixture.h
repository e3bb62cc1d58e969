#pragma once
// A run's monitor records for tests: testers with status blocks, suite
// groups and computers, published into a CMonitorState the way the run
// publishes them.

#include "monitor/monitorstate.h"
#include "monitor/monitoruserstatus.h"

#include <memory>
#include <vector>

struct MonitorRun {
    explicit MonitorRun(CMonitorState& state) : state(state) {}
    ~MonitorRun() { state.FreeMonitorRecords(); }

    CMonitorGroupData* AddGroup(const QString& name, const QString& type, quint16 testerCount)
    {
        auto* group = new CMonitorGroupData;
        group->m_name = name;
        group->m_recordType = type;
        group->m_testerCount = testerCount;
        auto lock = state.m_groupRecords.Lock();
        state.m_groupRecords.AddTail(group);
        return group;
    }

    // A tester with the next id in state `code`, in the group (and on the
    // computer) given, numbered within its group from 0.
    CMonitorUserData* AddTester(int code, CMonitorGroupData* group = nullptr, CMonitorGroupData* computer = nullptr,
                                const QString& type = QStringLiteral("HTTP"))
    {
        auto& status = statuses.emplace_back(std::make_unique<CMonitorUserStatus>());
        auto* tester = new CMonitorUserData;
        tester->m_id = quint16(nextId++);
        tester->m_testerType = type;
        tester->m_pStatus = status.get();
        tester->m_pSuiteGroup = group;
        tester->m_pComputer = computer;
        int number = 0;
        for (CMonitorGroupData* g : {group, computer})
            if (g) {
                auto lock = g->GetTesters().Lock();
                if (g == group)
                    number = g->GetTesters().GetSize();
                g->GetTesters().Add(tester);
            }
        status->Write([&](CMonitorUserStatusFields& f) {
            f.state = quint32(code);
            f.userNumber = quint16(number);
        });
        state.AddTester(tester);
        return tester;
    }

    static void SetState(CMonitorUserData* tester, quint32 stateWord)
    {
        tester->GetStatus()->Write([&](CMonitorUserStatusFields& f) { f.state = stateWord; });
    }

    CMonitorState& state;
    std::vector<std::unique_ptr<CMonitorUserStatus>> statuses;
    int nextId = 0;
};
