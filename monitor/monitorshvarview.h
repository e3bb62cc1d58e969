#pragma once
// The shared variables grid: one row per shared variable of the run, with
// its current value and the number of testers waiting on it. From a row
// the user changes the variable's value ("Change Shared Variable Value",
// CMonitorShVarDlg) and opens the testers window of the testers waiting on
// it.
//
// Row 0 is the only header row (twice the default height); data rows 1 to
// N are the variables in list order, made once at the initial update. A
// refresh rewrites them in place, matching rows to records by position; a
// variable the run added later has no row.
//
// Locks: the shared variables list's lock is held while the grid is built,
// rewritten or searched by name and while a change is handed to the run;
// the values come from the run's table, which needs no lock.

#include "monitor/monitorgridview.h"

#include <QString>

#include <memory>

class CMonitorShVarData;
class CMonitorState;

class CMonitorShVarView : public CMonitorGridView
{
public:
    enum Column : int { ColName = 0, ColValue = 1, ColWaiting = 2, ColLast = 2 };
    static constexpr ROWCOL kFirstDataRow = 1;
    static constexpr UINT ID_CHANGE_VALUE = 32960;
    static constexpr UINT ID_SEE_VIRTUAL_TESTERS = 32968;
    // The window's key and title.
    static const QString kViewKey;

    CMonitorShVarView();
    ~CMonitorShVarView() override;

    void OnInitialUpdate() override;
    void RefreshRows() override;
    void FitFrameToGrid() override;
    // The common column fitting, with the name column taking part.
    void FitColumns(int clientWidth, int clientHeight) override;

    // Grid hooks.
    BOOL OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    void OnEndTracking(GXTracking kind, ROWCOL index) override;

    // Commands (also reachable through the message map); each acts only
    // while exactly one row is selected.
    void OnChangeValue();
    void OnSeeVirtualTesters();

    // The one selected data row, or 0 when none or several are selected.
    ROWCOL SingleSelectedRow() const;

    static int s_bFitting;

protected:
    int& FittingFlag() override { return s_bFitting; }
    bool FitsColumnsOnSize() const override { return true; }
    bool FitNeedsMdiChild() const override { return true; }
    void OnReset() override;

    // Where the records come from (the monitor host's state).
    virtual CMonitorState* MonitorState() const;
    virtual BOOL OpenUserWindow(const QString& key, BOOL bActivate);
    virtual BOOL OpenSharedVariablesWindow(BOOL bActivate);
    // Hands the context menu (built here) to the main window.
    virtual void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint);
    // Runs the value dialog for a variable; TRUE on OK with the operator
    // and the operand chosen.
    virtual BOOL AskChange(const QString& name, const QString& valueText, char& op, qint32& operand);

    QRect MdiClientRect() const;
    void WriteRow(ROWCOL row, const CMonitorShVarData& variable);

    // Set by a double-click until the release that ends it (the window
    // system sends a press and a release around the double-click itself).
    bool m_bEndingDoubleClick = false;

    DECLARE_MESSAGE_MAP()
};
