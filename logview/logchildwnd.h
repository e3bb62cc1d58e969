// The window of one open test log: a splitter with the summary text pane on
// the left and the two tabs on the right. It restores and saves its size
// ("WindowStates"), keeps the check marks of the result filters, routes the
// log-wide commands to the tab that shows, applies log filters and follows
// change notices of the applied one, and shows the log's properties.
#pragma once

#include "logview/logmenustate.h"
#include "platform/vex/vexnotifier.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/messagemap.h"

#include <memory>

class CCmdUI;
class CLogDetailView;
class CLogDoc;
class CLogSummaryTextView;
class CLogSummaryView;
class CLogWnd;
class QSplitter;
class QWidget;

class CLogChildWnd : public CMDIChildWnd {
public:
    static constexpr const char* kStateSection = "WindowStates";
    static constexpr const char* kPositionEntry = "LogWindowPosition";
    static constexpr const char* kSummaryTextEntry = "LogSummaryTextOpen";
    static constexpr int kSummaryWidth = 156;
    static constexpr int kDefaultWidth = 750;
    static constexpr int kDefaultHeight = 400;
    static constexpr UINT WM_ASSET_CHANGED = 0x720;

    CLogChildWnd();
    ~CLogChildWnd() override;

    // The owner of the log window's dialogs.
    static QWidget* MainWindowWidget();

    CLogDoc* GetLogDoc() const { return m_pDoc; }
    CLogWnd* GetLogWnd() const { return m_pLogWnd; }
    CLogSummaryTextView* GetSummaryTextView() const { return m_pSummaryTextView; }
    CLogSummaryView* GetSummaryView() const;
    CLogDetailView* GetDetailView() const;
    QSplitter* GetSplitter() const;
    CLogMenuState& GetMenuState() { return m_menuState; }
    BOOL IsSummaryTextShown() const { return m_bSummaryTextShown; }

    int GetActiveTab() const;
    void ActivateTab(int nIndex);

    // Toggles one result filter of the grid and its check mark.
    void ToggleResultFilter(short resultClass, long value);
    void ToggleSummaryText();
    // The width of the summary pane in a client area this wide: 156, or a
    // third of a narrow client; wider, up to half the client, when the
    // pane's content needs it.
    static int SummaryPaneWidth(int clientWidth, int contentWidth = 0);
    // Gives the shown summary pane the width its dates need.
    void FitSummaryPane();

    void LoadWindowState();
    void SaveWindowState();
    // Names the log's build and log folder, which its title leaves out.
    QString ToolTipText() const;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    void OnSetTestLogFilter();
    void OnFileProperties();
    void OnExportTestLogDetails();
    void OnExportTestCaseResults();
    // A change notice: follows a change of the applied log filter.
    void OnAssetNotice(int kind, const QString& type, const QString& name, const QString& key);

protected:
    BOOL OnCreateClient(CCreateContext* pContext) override;
    void OnDestroy() override;

private:
    LRESULT OnAssetChanged(WPARAM wParam, LPARAM lParam);
    void OnResultFilter(UINT nID);
    void OnUpdateResultFilter(CCmdUI* pCmdUI);
    void OnSortBy(UINT nID);
    void OnUpdateResultsTab(CCmdUI* pCmdUI);
    void OnUpdateDetailsTab(CCmdUI* pCmdUI);
    void OnUpdateNotHere(CCmdUI* pCmdUI);
    void OnHideSummaryText();
    void OnUpdateHideSummaryText(CCmdUI* pCmdUI);
    void OnCloseTestLog();
    void OnUpdateAddToSourceControl(CCmdUI* pCmdUI);
    void RegisterForNotices();
    void UnregisterFromNotices();

    std::unique_ptr<class CWnd> m_wndSplitter;
    CLogMenuState m_menuState;
    BYTE m_bSummaryTextShown = 1;
    CLogWnd* m_pLogWnd = nullptr;
    CLogDoc* m_pDoc = nullptr;
    CLogSummaryTextView* m_pSummaryTextView = nullptr;
    vex::IVexNotifierPtr m_spNotifier;

    DECLARE_MESSAGE_MAP()
};
