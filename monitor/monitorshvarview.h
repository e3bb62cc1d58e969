#pragma once
// The shared variables grid: one row per shared variable of the run, with
// its current value and the number of testers waiting on it. From a row
// the user changes the variable's value ("Change Shared Variable Value",
// CMonitorShVarDlg) and opens the testers window of the testers waiting on
// it.
//
// On the record grids' base (name clicks, border drags, the end of the
// opening), with a header of one row: row 0, twice the default height.
// Data rows 1 to N are the variables in list order, made once at the
// initial update; a refresh rewrites them in place, matching rows to
// records by position, so a variable the run added later has no row.
//
// Locks: the shared variables list's lock is held while the grid is built,
// rewritten or searched by name and while a change is handed to the run;
// the values come from the run's table, which needs no lock.

#include "monitor/monitorrecordgridview.h"

#include <QString>

#include <memory>

class CMonitorShVarData;
class CMonitorState;

class CMonitorShVarView : public CMonitorRecordGridView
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

    // Commands (also reachable through the message map); each acts only
    // while exactly one row is selected.
    void OnChangeValue();
    void OnSeeVirtualTesters();

    // The one selected data row, or 0 when none or several are selected.
    ROWCOL SingleSelectedRow() const;

    static int s_bFitting;

protected:
    int& FittingFlag() override { return s_bFitting; }
    void OnReset() override;

    virtual BOOL OpenUserWindow(const QString& key, BOOL bActivate);
    virtual BOOL OpenSharedVariablesWindow(BOOL bActivate);
    // Hands the context menu (built here) to the main window.
    virtual void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint);
    // Runs the value dialog for a variable; TRUE on OK with the operator
    // and the operand chosen.
    virtual BOOL AskChange(const QString& name, const QString& valueText, char& op, qint32& operand);

    ROWCOL FirstDataRow() const override { return kFirstDataRow; }
    void WriteRow(ROWCOL row, const CMonitorShVarData& variable);

    // Set by a double-click until the release that ends it (the window
    // system sends a press and a release around the double-click itself).
    bool m_bEndingDoubleClick = false;

    DECLARE_MESSAGE_MAP()
};
