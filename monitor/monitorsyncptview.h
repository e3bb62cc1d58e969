#pragma once
// The sync points grid ("Sync Points"): one row per sync point of the run,
// with its state, how long that has lasted, its timeout, the testers that
// arrived, are still to come and came late, and its release delays. From a
// row the user opens the testers window of the sync point (name + "*syc").
//
// Rows are laid out when the window opens; a refresh rewrites them in list
// order from copies of the records (each copied under its own lock while
// the list's lock is held) and never adds or removes rows.

#include "monitor/monitorrecordgridview.h"

#include <QString>

#include <memory>
#include <vector>

class CMenu;
struct CMonitorSyncPtStatusFields;

class CMonitorSyncPtView : public CMonitorRecordGridView
{
public:
    enum Column : int {
        ColName = 0, ColState = 1, ColTime = 2, ColTimeout = 3, ColArrived = 4, ColToSync = 5, ColLate = 6,
        ColMinDelay = 7, ColMaxDelay = 8, ColLast = 8
    };
    static constexpr UINT ID_RELEASE = 32959;
    static constexpr UINT ID_SEE_VIRTUAL_TESTERS = 32968;
    static constexpr const char* kViewKey = "Sync Points";
    static constexpr const char* kTestersSuffix = "*syc";

    CMonitorSyncPtView();
    ~CMonitorSyncPtView() override;

    void OnInitialUpdate() override;
    void RefreshRows() override;

    BOOL OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;

    // Commands (also reachable through the message map).
    void OnRelease();
    void OnSeeVirtualTesters();

    static int s_bFitting;

protected:
    int& FittingFlag() override { return s_bFitting; }
    void OnReset() override;

    virtual BOOL OpenUserWindow(const QString& key, BOOL bActivate);
    virtual BOOL OpenSyncPointsWindow(BOOL bActivate);
    // Hands the row's menu to the main window.
    virtual void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint);
    // "Confirm release?": whether the user agrees.
    virtual bool ConfirmRelease();

    // Copies of the records in list order, taken under the list's lock.
    std::vector<CMonitorSyncPtStatusFields> CopyRecords() const;
    void FillRow(ROWCOL row, const CMonitorSyncPtStatusFields& f, qint32 runClock);
    void ShowRowMenu(ROWCOL nRow, QPoint screenPoint);

    DECLARE_MESSAGE_MAP()
};
