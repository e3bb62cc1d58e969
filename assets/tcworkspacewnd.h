// The content of the main frame's "Test Asset Workspace" bar: a tab window
// (30001) holding the asset browsers. This edition shows one tab, "Results",
// with the builds and logs browser (35540). The position of the active tab
// is recorded when asked and written to the profile ("Asset Browser" /
// "Last Active Asset Browser Tab") when the bar goes; the bar always starts
// on tab 0.
//
// The main frame puts it into its docking bar and refreshes through it:
//   m_pWorkspace = TCWorkspaceWnd::CreateIn(m_wndWorkspace);   // OnCreate
//   if (m_pWorkspace) m_pWorkspace->RefreshActiveBrowser();     // Refresh Workspace
#pragma once

#include "platform/win/wnd.h"

#include <QString>
#include <QStringList>

#include <functional>

class CAssetBrowserView;
class CAssetBrowserBuildView;
class CCreateContext;
class CDockControlBar;
class QTabWidget;

class TCWorkspaceWnd : public CWnd {
public:
    static constexpr UINT IDC_TABS = 30001;
    static constexpr UINT IDC_BUILDS_BROWSER = 35540;
    static constexpr UINT IDI_RESULTS = 1199;
    static constexpr UINT IDS_SECTION = 200;
    static constexpr UINT IDS_LAST_ACTIVE_TAB = 59394;
    // Logical numbers of the browsers.
    enum Browser { TestPlans = 0, Suites = 1, Builds = 2, Reports = 3 };

    TCWorkspaceWnd();
    ~TCWorkspaceWnd() override;

    // A browser tab of the full client that this edition leaves out. The
    // test harness registers them before the first bar is made; each bar
    // then adds them after "Results", in registration order. make answers
    // the browser made as a child of the tab window, or null when it could
    // not be made (the tab is then left out).
    struct ExtraTab {
        Browser which;
        QString name;
        // An asset browser view, or a window of its own (the report browser)
        // that answers Refresh Workspace (35441) itself.
        std::function<CWnd*(QWidget* tabs, TCWorkspaceWnd* owner)> make;
    };
    static void RegisterExtraTab(ExtraTab tab);
    static void ClearExtraTabs();
    // Takes the tabs of that name out again.
    static void UnregisterExtraTab(const QString& name);
    // The names of the tabs a bar made now would hold, in order.
    static QStringList TabNames();

    // Makes the bar's content as a child of pParent (hidden until shown).
    BOOL Create(QWidget* pParent, CCreateContext* pContext = nullptr);
    // Makes it and puts it into the frame's docking bar; null when it fails.
    static TCWorkspaceWnd* CreateIn(CDockControlBar& bar, CCreateContext* pContext = nullptr);

    // The position of the active tab, recorded as the last active tab.
    int GetActiveTab();
    int GetLastActiveTab() const { return m_nLastActiveTab; }
    // The browser on a tab position (null when none).
    CAssetBrowserView* GetBrowserAt(int nPosition) const;
    // The browser by its logical number (null when this edition has none).
    CAssetBrowserView* GetBrowser(Browser which) const;
    // The window on a logical tab, asset browser or not (null when none).
    CWnd* GetBrowserWnd(Browser which) const;
    CAssetBrowserBuildView* GetBuildsBrowser() const { return m_pBuildsBrowser; }
    QTabWidget* GetTabWindow() const { return m_pTabs; }
    // True while pView's tab is the active one and the bar can be seen.
    bool IsActiveBrowser(const CWnd* pView) const;
    // View > Refresh Workspace: the browser on the active tab.
    void RefreshActiveBrowser();

protected:
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void PostNcDestroy() override;

private:
    void SaveLastActiveTab();

    CAssetBrowserView* m_pTestPlansBrowser = nullptr; // not made in this edition
    CAssetBrowserView* m_pSuitesBrowser = nullptr;    // not made in this edition
    CAssetBrowserBuildView* m_pBuildsBrowser = nullptr;
    CWnd* m_pReportsBrowser = nullptr;                // not made in this edition
    int m_nLastActiveTab = 0;
    QTabWidget* m_pTabs = nullptr;
    bool m_bSaved = false;
};
