// A 3-D tab window: a row of tabs over one page area. Each tab has a label,
// an optional icon and a window; several tabs may share one window. The
// window of the active tab is shown; selecting a tab with the mouse or the
// keyboard, or ActivateTab, tells the parent window with message
// TWM_TABSELECTED (wParam = the tab index) - also when the tab was already
// the active one, as TWM_TABRESELECTED.
//
//   m_tabs.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
//   m_tabs.AddTab(pView, "1", icon);
//   m_tabs.ActivateTab(0);
//
// The tab window is a member of its parent (never deleted by its window).
#pragma once

#include "platform/win/wnd.h"

#include <QIcon>
#include <QPointer>
#include <QStackedLayout>
#include <QString>
#include <QTabBar>

#include <vector>

class C3DTabWnd : public CWnd {
public:
    static constexpr UINT TWM_TABSELECTED = 0x7E8;
    static constexpr UINT TWM_TABRESELECTED = 0x7EB;

    C3DTabWnd();
    ~C3DTabWnd() override;

    // Creates the tab window inside pParentWnd (a frame: it becomes the
    // frame's client).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);

    // Appends a tab; pWnd's widget moves into the page area (a window
    // another tab shows already stays there). Answers the index.
    int AddTab(CWnd* pWnd, const QString& label, const QIcon& icon = QIcon());
    void ActivateTab(int nIndex);
    int GetActiveTab() const;
    int GetTabCount() const;
    // The label and window of a tab; FALSE for an index out of range.
    BOOL GetTabInfo(int nIndex, QString& label, CWnd*& pWnd) const;
    // The windows shown by the tabs, each once, in the order first added.
    std::vector<CWnd*> GetTabWindows() const;
    QTabBar* GetTabBar() const { return m_pTabBar; }
    // The area that shows the active tab's window.
    QWidget* GetPageArea() const;

protected:
    void PostNcDestroy() override {}

private:
    void OnCurrentChanged(int nIndex);
    void OnTabClicked(int nIndex);
    void ShowPageOf(int nIndex);
    void Notify(UINT message, int nIndex);

    QPointer<QTabBar> m_pTabBar;
    QPointer<QStackedLayout> m_pPages;
    std::vector<HWND> m_tabWindows; // by handle: a window may go first
    HWND m_hParent = nullptr;
    bool m_bAdding = false;
};
