#pragma once
// "Suite - Users" ("Suite - Computers" for a suite of computer groups), view
// key "Sched_Users": one branch per virtual tester under its group, each a
// copy of the group's items; the item a tester is at is highlighted and
// shows the tester's iteration. Columns "Suite", "State", "Iteration".
//
// Branches are built when they are first opened: a group's tester items on
// the group's first expansion, a tester's copy of the group's items on the
// tester's first expansion (a "ug_dummy" placeholder stands for them until
// then), a scenario's or transactor's contents on its first expansion
// ("scen_dummy"). A group of a thousand testers over a large suite thus
// opens at once, and a refresh reads only the rows on screen.

#include "monitor/monitorsuitetreeview.h"

class CMonitorSchedUserView : public CMonitorSuiteTreeView
{
public:
    static inline const QString kViewKey = QStringLiteral("Sched_Users");

    CMonitorSchedUserView();
    ~CMonitorSchedUserView() override;

    const QStringList& GetGroupNames() const { return m_groupNames; }
    size_t GetGroupSnapshotCount() const { return m_groupSnapshots.size(); }
    CMonitorTree* GetGroupSnapshot(size_t i) const { return i < m_groupSnapshots.size() ? m_groupSnapshots[i].get() : nullptr; }
    // The users view's refresh (WM_USER+19).
    void Refresh() override;

protected:
    bool IsOverallView() const override { return false; }
    QString ViewKey() const override { return kViewKey; }
    void ReworkTree() override;
    void FreeSnapshots() override;
    void OnItemExpanding(TreeItem item, int action) override;

private:
    // The tester item above the item (null when none).
    TreeItem TesterItemAbove(TreeItem item) const;
    int GroupIndexOf(TreeItem groupItem) const;
    // Both texts of one row, setting or clearing its highlight.
    void RefreshRow(TreeItem z, QString& iteration, QString& state);

    std::vector<std::unique_ptr<CMonitorTree>> m_groupSnapshots;
    QStringList m_groupNames;

    DECLARE_MESSAGE_MAP()
};
