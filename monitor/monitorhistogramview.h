#pragma once
// The state histogram: how many virtual testers are in which state, as bars.
//
// A class histogram (view key = a class name: "Standard", "GUI", "SQL",
// "HTTP", "IIOP", "DCOM", anything else is "Custom") has one bar per state
// grouping of the class, in the grouping's colour and named after it. A
// grouping histogram (key = the grouping's name + "*grp") has one bar per
// member state, named by the state's short name, in the grouping's colour.
// Every bar's count is written over the top of the plot. The kind, the class
// and the number of bars are fixed when the view is made; a refresh
// (WM_USER+19) counts the testers in afresh and changes heights and counts
// only.
//
// While "show_unassigned" is off, the Custom class's "Other" grouping is
// hidden: its bar is neither drawn nor named, and a grouping histogram of
// "Other" shows the whole class instead.
//
// Double-clicking a bar of a class histogram opens that grouping's histogram
// (the split window of the class above the grouping) and closes this window;
// right-clicking a bar with testers offers the tester actions (suspend,
// resume, terminate, break out), enabled by what the bar's testers are doing.
// Menus go to the main window to be shown. The screen point of the last
// right-click is shared by every histogram view of the process: in a split
// window the command may reach the other pane's view, which hands it on.

#include "ltanalysis/chart2d.h"
#include "monitor/monitorchartview.h"
#include "monitor/monitorstate.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CMenu;
class CMonitorStateGroupData;
class CMonitorStateMember;
class CMonitorUserData;

class CMonitorHistogramView : public CMonitorChartView {
public:
    static constexpr UINT kMsgRefresh = WM_USER + 19;
    static constexpr UINT kMsgTrackSubMenu = WM_USER + 28; // to the main window
    // The bar menu; its first popup holds the tester actions.
    static constexpr UINT IDR_BAR_MENU = 2140;
    static constexpr UINT ID_SUSPEND = 32944;
    static constexpr UINT ID_RESUME = 32953;
    static constexpr UINT ID_TERMINATE = 32954;
    static constexpr UINT ID_BREAK_SHARED = 32963;
    static constexpr UINT ID_BREAK_RESPONSE = 32964;
    static constexpr UINT ID_BREAK_DELAY = 32965;
    static constexpr UINT ID_BREAK_CODE_18 = 32966; // no menu item
    static constexpr UINT ID_BREAK_ALL = 32967;
    static constexpr UINT ID_RESET = 35442;
    // A bar is hit within this many pixels.
    static constexpr int kPickDistance = 3;
    CMonitorHistogramView();
    ~CMonitorHistogramView() override;

    BOOL Create(CWnd* pParent, UINT nID, CCreateContext* pContext) override;
    void OnInitialUpdate() override;

    bool IsGroupingHistogram() const { return m_strViewKey.contains(QLatin1Char('*')); }
    const QString& GetClassName() const { return m_strClassName; }
    int GetClassCode() const { return m_nClassCode; }
    const QString& GetTesterType() const { return m_strTesterType; }
    // The bar's count as the chart shows it (-1: a hidden bar), its name and
    // the text written over it.
    int GetBarValue(int bar) const;
    QString GetBarLabel(int bar) const;
    QString GetCountText(int bar) const;
    bool IsBarHidden(int bar) const;
    int GetClickedBar() const { return m_nClickedBar; }
    const QString& GetClickedLabel() const { return m_strClickedLabel; }
    // Where a bar is drawn, in the chart window's coordinates (none for a
    // hidden bar).
    std::optional<QRectF> GetBarRect(int bar) const;

    // The screen point of the last right-click in any histogram view.
    static QPoint GetMenuPoint();

    // The bar under a point of the chart window (-1: none): within
    // kPickDistance pixels of a drawn bar, inside the plot area.
    int PickBar(QPoint chartPoint) const;

protected:
    LRESULT OnRefresh(WPARAM, LPARAM);
    void OnChartLButtonDblClk(QPoint chartPoint) override;
    void OnChartRButtonDown(QPoint chartPoint) override;

    void OnSuspend() { OnTesterAction(ID_SUSPEND); }
    void OnResume() { OnTesterAction(ID_RESUME); }
    void OnTerminate() { OnTesterAction(ID_TERMINATE); }
    void OnBreakShared() { OnTesterAction(ID_BREAK_SHARED); }
    void OnBreakResponse() { OnTesterAction(ID_BREAK_RESPONSE); }
    void OnBreakDelay() { OnTesterAction(ID_BREAK_DELAY); }
    void OnBreakCode18() { OnTesterAction(ID_BREAK_CODE_18); }
    void OnBreakAll() { OnTesterAction(ID_BREAK_ALL); }
    void OnReset();
    void OnUpdateReset(CCmdUI* pCmdUI);

    // A command of the bar menu, applied to the testers of the bar; bHandOn:
    // in a split window, when the menu was not this view's, the other pane's
    // view performs it instead (once).
    void OnTesterAction(UINT nID, bool bHandOn = true);
    // What a command does to one tester.
    virtual void ApplyAction(CMonitorUserData& tester, UINT nID);
    // Hands a menu to the main window, which shows and deletes it (loaded:
    // its first popup is shown).
    virtual void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded);
    virtual CMonitorState* MonitorState() const;

    // The grouping named by the key (before its first "*") among the
    // class's groupings, under their list's lock held by the caller.
    CMonitorStateGroupData* FindKeyGrouping(CMonitorState::Groupings& list) const;
    // The member state of the grouping histogram's bar, or null.
    CMonitorStateMember* FindBarMember(int bar) const;
    bool IsInSplitFrame() const;

    QString m_strTesterType = QStringLiteral("<none>");
    QString m_strClassName;
    int m_nClassCode = 0;
    int m_nClickedBar = 0;
    QString m_strClickedLabel;
    bool m_bShowAll = true;

private:
    // The chart data: sets x points; the hole is -1.
    void HandDataToChart();
    void WriteCountLabels();
    QString KeyName() const;
    void EnableClassBarMenu(CMenu& menu, CMonitorStateGroupData& grouping) const;
    void EnableGroupingBarMenu(CMenu& menu, int stateCode) const;

    std::vector<std::vector<double>> m_data;
    QStringList m_pointLabels;
    std::vector<int> m_labelAreas; // chart text areas, one per bar
    std::vector<bool> m_hidden;    // per set

    DECLARE_MESSAGE_MAP()
};
