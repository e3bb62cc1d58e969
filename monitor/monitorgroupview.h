#pragma once
// The groups grid: one row per group record of the window's key ("Suite":
// the suite's user groups, "Computer": the computers), with the planned
// number of testers and how many are active, suspended, ended abnormally
// and ended normally. From a group row the user opens the testers window of
// the group, filters the rows by a value, and sends run-control commands to
// every tester of the selected groups.
//
// Rows 0 and 1 are the header rows; data rows begin at row 2. Column 0 is
// the group name, column 1 (hidden) the tester type.
//
// Locks: the group list's lock is held only while the record pointers are
// copied, a group's testers array's lock only while its tester pointers are
// copied; filling, drawing and the calls on testers happen outside them
// (records live until the run's records are freed).

#include "monitor/monitorgridview.h"

#include <QString>
#include <QStringList>

#include <vector>

class CMonitorGroupData;
class CMonitorState;

class CMonitorGroupView : public CMonitorGridView
{
public:
    enum Column : int {
        ColName = 0, ColType = 1, ColTotal = 2, ColActive = 3, ColSuspended = 4, ColAbnormal = 5, ColNormal = 6,
        ColLast = 6
    };
    static constexpr ROWCOL kFirstDataRow = 2;
    // Resources and commands.
    static constexpr UINT IDR_GROUP_MENU = 2048;
    static constexpr UINT ID_SUSPEND = 32944;
    static constexpr UINT ID_FILTER_BY_VALUE = 32949;
    static constexpr UINT ID_RESUME = 32953;
    static constexpr UINT ID_TERMINATE = 32954;
    static constexpr UINT ID_SEE_VIRTUAL_TESTERS = 32961;
    static constexpr UINT ID_BREAK_SHARED_VARIABLES = 32963;
    static constexpr UINT ID_BREAK_RESPONSE = 32964;
    static constexpr UINT ID_BREAK_DELAY = 32965;
    static constexpr UINT ID_REQUEST_18 = 32966;
    static constexpr UINT ID_BREAK_ALL = 32967;

    CMonitorGroupView();
    ~CMonitorGroupView() override;

    // "Group View - <label of the key>".
    static QString MakeTitle(const QString& viewKey);

    const QString& GetViewKey() const { return m_strViewKey; }
    // The group record of a data row, by the name in column 0 (null when the
    // run has no group of that name).
    CMonitorGroupData* GroupOfRow(ROWCOL row) const;

    void OnInitialUpdate() override;
    // Rewrites the counts of every row whose group is found by name.
    void RefreshRows() override;
    void FitFrameToGrid() override;

    // Grid hooks.
    BOOL OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellDoubleClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    void OnEndTracking(GXTracking kind, ROWCOL index) override;

    // Commands (also reachable through the message map).
    void OnFilterByValue();
    void OnSeeVirtualTesters();
    void OnRunControl(UINT nID);

    static int s_bFitting;

protected:
    int& FittingFlag() override { return s_bFitting; }
    bool FitsColumnsOnSize() const override { return true; }
    bool FitNeedsMdiChild() const override { return true; }
    void OnReset() override;

    // Where the records come from (the monitor host's state).
    virtual CMonitorState* MonitorState() const;
    // Opens the testers window of a key (through the monitor host).
    virtual BOOL OpenUserWindow(const QString& key, BOOL bActivate);
    // Opens a fresh groups window of the key (through the monitor host).
    virtual BOOL OpenGroupWindow(const QString& key, BOOL bActivate);
    // Hands a context menu to the main window (loaded: menu 2048, whose
    // first popup is shown; otherwise a popup built here).
    virtual void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded);

    // The view key of the window being created (the application's pending
    // key; a frame that already holds one gives it without "*grp").
    virtual QString TakeViewKey();
    // Height the rows are fitted into: the MDI client's client height.
    int MdiClientHeight() const;
    QRect MdiClientRect() const;

    void FillRow(ROWCOL row, const CMonitorGroupData& group, bool withName);
    void WriteCounts(ROWCOL row, const CMonitorGroupData& group);
    // The group records of the view key, copied under the list's lock.
    std::vector<CMonitorGroupData*> CopyGroups() const;
    // The data rows the commands act on: the selected ones.
    std::vector<ROWCOL> SelectedDataRows() const;
    void ShowGroupMenu(ROWCOL nRow, QPoint point);
    void ShowFilterMenu(QPoint point);

    QString m_strViewKey;

    DECLARE_MESSAGE_MAP()
};
