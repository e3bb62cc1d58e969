#pragma once
// "Suite - Overall", view key "Sched": the suite's own tree (groups with
// their items, and the scenario definitions) with, per item, the average
// iteration of the testers at it ("Iteration") and the share of testers
// inside it ("Users Inside"); rows with testers inside are highlighted.

#include "monitor/monitorsuitetreeview.h"

class CMonitorSchedView : public CMonitorSuiteTreeView
{
public:
    static inline const QString kViewKey = QStringLiteral("Sched");
    static inline const QString kAllUsers = QStringLiteral("All Users");

    CMonitorSchedView();
    ~CMonitorSchedView() override;

    // Gives every childless scenario or transactor below item (at any
    // depth) a "scen_dummy" child.
    void AddScenarioPlaceholders(TreeItem item);
    // The overall refresh (WM_USER+19).
    void Refresh() override;
    // The two cells of a row; pass 2 sets or clears the row's highlight.
    QString IterationText(TreeItem z) const;
    QString UsersInsideText(TreeItem z);

protected:
    bool IsOverallView() const override { return true; }
    QString ViewKey() const override { return kViewKey; }
    void ReworkTree() override;
    void AfterOpened() override;
    void OnItemExpanding(TreeItem item, int action) override;

private:
    // The group item's record name (empty without a record).
    QString GroupNameOf(TreeItem groupItem) const;
    void Highlight(TreeItem z, int value);

    DECLARE_MESSAGE_MAP()
};
