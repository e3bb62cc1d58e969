// The frame of a virtual testers window. Up to 40 testers it holds one view;
// above that it spreads the one view over tabs: 40 rows a tab, or - when
// that would make more than 10 tabs - N / 10 rows lowered to a multiple of
// 10, and one more tab for the rest. Tab i is labelled with its first row
// (i * rows per tab + 1); selecting it scrolls the grid so that row becomes
// the top row. 100 testers: tabs 1, 41, 81; 1005 testers: 11 tabs of 100.
#pragma once

#include "monitor/monitorchildframe.h"
#include "platform/toolkit/tabwnd.h"

// What the testers grid offers the tabs: scrolling so that a grid row (the
// first data row is row 2) is the top row.
class CMonitorRowScroller {
public:
    virtual ~CMonitorRowScroller() = default;
    virtual void ScrollToRow(int nRow) = 0;
};

class CMonitorUserFrame : public CMonitorChildFrame {
public:
    static constexpr int kRowsPerTab = 40;
    static constexpr int kMaxTabs = 10;
    static constexpr UINT IDI_TESTERS_TAB = 263;

    CMonitorUserFrame();
    ~CMonitorUserFrame() override;

    // How N testers are spread: tab count, rows per tab, rows in the last
    // tab (tab count 1 and rows in the last tab 0 when no tabs are needed).
    struct TabLayout {
        int nTabs = 1;
        int nRowsPerTab = 0;
        int nRowsInLastTab = 0;
        bool bTabbed = false;
    };
    static TabLayout LayoutTabs(int nTesters);

    int GetTabCount() const { return m_nTabCount; }
    int GetRowsPerTab() const { return m_nRowsPerTab; }
    int GetRowsInLastTab() const { return m_nRowsInLastTab; }
    // Set at construction; the testers grid applies the saved placement
    // while it is set, then clears it.
    BOOL IsFirstShow() const { return m_bFirstShow; }
    void SetFirstShow(BOOL bFirstShow) { m_bFirstShow = bFirstShow; }
    // The tab window (created only above 40 testers).
    C3DTabWnd* GetTabs() { return m_tabs.GetSafeHwnd() ? &m_tabs : nullptr; }

protected:
    BOOL OnCreateClient(CCreateContext* pContext) override;
    // Tab selected (0x7E8) or selected again (0x7EB): the grid's top row
    // becomes the tab's first row + 1.
    LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);

private:
    int m_nTabCount = 1;
    BOOL m_bFirstShow = TRUE;
    C3DTabWnd m_tabs;
    int m_nUnused = 0;
    int m_nRowsPerTab = 0;
    int m_nRowsInLastTab = 0;

    DECLARE_MESSAGE_MAP()
};
