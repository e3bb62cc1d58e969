#pragma once
// The transactors grid ("Transactor"): one row per transactor of the run,
// with its coordination, state, testers, target rate, start time, active
// time, transactions, the rate reached and the share of late transactions.
// It has no context menu and no double-click action.
//
// Rows are laid out when the window opens; a refresh rewrites them in list
// order from copies of the records (each copied under its own lock while
// the list's lock is held) and never adds or removes rows.

#include "monitor/monitorrecordgridview.h"

#include <vector>

struct CMonitorTransactorStatusFields;

class CMonitorTransactorView : public CMonitorRecordGridView
{
public:
    enum Column : int {
        ColName = 0, ColType = 1, ColState = 2, ColTesters = 3, ColTargetRate = 4, ColStartTime = 5,
        ColActiveTime = 6, ColTransactions = 7, ColActualRate = 8, ColLate = 9, ColLast = 9
    };
    static constexpr const char* kViewKey = "Transactor";

    CMonitorTransactorView();
    ~CMonitorTransactorView() override;

    void OnInitialUpdate() override;
    void RefreshRows() override;

    BOOL OnCellRightClick(ROWCOL, ROWCOL, UINT, QPoint) override { return TRUE; }
    BOOL OnCellDoubleClick(ROWCOL, ROWCOL, UINT, QPoint) override { return TRUE; }

    static int s_bFitting;

protected:
    int& FittingFlag() override { return s_bFitting; }
    void OnReset() override;
    virtual BOOL OpenTransactorView(BOOL bActivate);

    std::vector<CMonitorTransactorStatusFields> CopyRecords() const;
    void FillRow(ROWCOL row, const CMonitorTransactorStatusFields& f, qint32 runClock);
};
