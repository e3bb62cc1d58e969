// The right pane of a log window: a tab window (id 30000) with the "Test
// Case Results" tab (a CLogSummaryView) and the "Details" tab (a
// CLogDetailView).
#pragma once

#include "platform/win/view.h"

class CLogDetailView;
class CLogSummaryView;
class QTabWidget;

class CLogWnd : public CView {
public:
    static constexpr UINT kTabWindowId = 30000;
    static constexpr int kResultsTab = 0;
    static constexpr int kDetailsTab = 1;
    // What GetActiveTab answers when the tab window cannot tell.
    static constexpr int kNoTab = 3;

    CLogWnd();
    ~CLogWnd() override;

    // Creates both tab views for the document of pContext.
    BOOL CreateTabs(CCreateContext* pContext);
    int GetActiveTab() const;
    void ActivateTab(int nIndex);

    CLogSummaryView* GetSummaryView() const { return m_pSummaryView; }
    CLogDetailView* GetDetailView() const { return m_pDetailView; }
    // The view of the tab that shows.
    CView* GetActiveTabView() const;
    QTabWidget* GetTabWidget() const { return m_pTabs; }

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;

private:
    void OnTabChanged(int nIndex);

    QTabWidget* m_pTabs = nullptr;
    CLogSummaryView* m_pSummaryView = nullptr;   // not owned
    CLogDetailView* m_pDetailView = nullptr;     // not owned
};
