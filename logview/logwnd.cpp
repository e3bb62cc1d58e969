/*
 * Holds the two log views in a tab widget and keeps the frame's active view in step with the
 * visible tab. The widget must exist before CreateTabs runs. ActivateTab only moves the current
 * index; the widget's change signal then leads to OnTabChanged, which hands the matching view to
 * the frame.
 */
#include "logview/logwnd.h"

#include "logview/logdetailview.h"
#include "logview/logsummaryview.h"
#include "platform/win/framewnd.h"
#include "platform/win/stringtable.h"

#include <QTabWidget>

namespace {
constexpr UINT IDS_RESULTS_TAB = 35451;
constexpr UINT IDS_DETAILS_TAB = 35454;
constexpr UINT ID_RESULTS_VIEW = 30001;
constexpr UINT ID_DETAILS_VIEW = 30002;
} // namespace

CLogWnd::CLogWnd() = default;
CLogWnd::~CLogWnd() = default;

QWidget* CLogWnd::CreateViewWidget(QWidget* pParent)
{
    m_pTabs = new QTabWidget(pParent);
    m_pTabs->setProperty("cwControlId", int(kTabWindowId));
    m_pTabs->setDocumentMode(true);
    return m_pTabs;
}

BOOL CLogWnd::CreateTabs(CCreateContext* pContext)
{
    if (!m_pTabs)
        return FALSE;
    auto* summary = new CLogSummaryView;
    if (!summary->Create(this, ID_RESULTS_VIEW, pContext)) {
        delete summary;
        return FALSE;
    }
    m_pSummaryView = summary;
    auto* details = new CLogDetailView;
    if (!details->Create(this, ID_DETAILS_VIEW, pContext)) {
        delete details;
        return FALSE;
    }
    m_pDetailView = details;
    // The order of the two calls fixes the indices: kResultsTab is 0 and kDetailsTab is 1.
    m_pTabs->addTab(summary->GetWidget(), AfxLoadString(IDS_RESULTS_TAB));
    m_pTabs->addTab(details->GetWidget(), AfxLoadString(IDS_DETAILS_TAB));
    // Connected last because adding the first page already changes the current index, which would
    // activate a view during setup.
    QObject::connect(m_pTabs, &QTabWidget::currentChanged, m_pTabs, [this](int i) { OnTabChanged(i); });
    return TRUE;
}

int CLogWnd::GetActiveTab() const
{
    const int i = m_pTabs ? m_pTabs->currentIndex() : -1;
    // An empty tab widget reports -1, which becomes kNoTab and makes GetActiveTabView return null.
    return i == kResultsTab || i == kDetailsTab ? i : kNoTab;
}

void CLogWnd::ActivateTab(int nIndex)
{
    if (m_pTabs && nIndex >= 0 && nIndex < m_pTabs->count())
        m_pTabs->setCurrentIndex(nIndex);
}

CView* CLogWnd::GetActiveTabView() const
{
    switch (GetActiveTab()) {
    case kResultsTab: return m_pSummaryView;
    case kDetailsTab: return m_pDetailView;
    default: return nullptr;
    }
}

void CLogWnd::OnTabChanged(int)
{
    // Commands go to the tab that shows.
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(GetActiveTabView());
}
