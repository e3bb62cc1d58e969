/*
 * Builds the client area of a testers window: a plain view for a short list, or a tab window whose
 * tabs all share one view. OnCreateClient counts the testers, has LayoutTabs work out the spread
 * and keeps the result. Each tab's label carries the number of its first tester, which
 * OnTabSelected reads back to scroll the grid, so a change to the label's form has to be made in
 * both methods.
 */
#include "monitor/monitoruserframe.h"

#include "monitor/monitorstate.h"
#include "monitor/monitoruserview.h"
#include "platform/win/createcontext.h"
#include "platform/win/messagemap.h"
#include "platform/win/panewnd.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"

#include <QIcon>

namespace {

// Icon resource 263, the testers tab's icon, at 16 x 16.
QIcon TestersTabIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/16x16/system-users.png"), QSize(16, 16));
    return icon;
}

// The same three markers as in CMonitorUserView::DataKeyOf: the frame has to count the testers
// array that the view shows, or the tab labels would not match the grid's rows.
bool IsFilterKey(const QString& key)
{
    return key.contains(QLatin1String("*s_grp")) || key.contains(QLatin1String("*syc")) ||
           key.contains(QLatin1String("*var"));
}

} // namespace

// Selecting the current tab again scrolls too, which brings a grid scrolled by hand back to the
// tab's first row.
BEGIN_MESSAGE_MAP(CMonitorUserFrame, CMonitorChildFrame)
    ON_MESSAGE(C3DTabWnd::TWM_TABSELECTED, OnTabSelected)
    ON_MESSAGE(C3DTabWnd::TWM_TABRESELECTED, OnTabSelected)
END_MESSAGE_MAP()

CMonitorUserFrame::CMonitorUserFrame() = default;
CMonitorUserFrame::~CMonitorUserFrame() = default;

CMonitorUserFrame::TabLayout CMonitorUserFrame::LayoutTabs(int nTesters)
{
    TabLayout layout;
    if (nTesters <= kRowsPerTab)
        return layout;
    layout.bTabbed = true;
    layout.nRowsPerTab = kRowsPerTab;
    layout.nTabs = nTesters / kRowsPerTab;
    if (layout.nTabs > kMaxTabs) {
        // Fewer, longer tabs: a tenth of the testers, down to a multiple of 10.
        layout.nRowsPerTab = nTesters / kMaxTabs;
        // More than 10 tabs of 40 means at least 440 testers, so this starts at 44 or more and
        // stops at 40 at the lowest. 799 testers: 79 is lowered to 70, giving 11 full tabs and a
        // twelfth with 29 rows.
        while (layout.nRowsPerTab % 10 != 0)
            --layout.nRowsPerTab;
        layout.nTabs = nTesters / layout.nRowsPerTab;
    }
    // 0 means that the last tab is full, not empty: 80 testers make two tabs of 40 and a rest of
    // 0.
    layout.nRowsInLastTab = nTesters % layout.nRowsPerTab;
    if (layout.nRowsInLastTab > 0)
        ++layout.nTabs;
    return layout;
}

BOOL CMonitorUserFrame::OnCreateClient(CCreateContext* pContext)
{
    auto* state = dynamic_cast<CMonitorState*>(AfxGetApp());
    m_strViewKey = state ? state->GetMonitorViewKey() : QString();
    m_nTabCount = 1;
    m_nRowsInLastTab = 0;
    int nTesters = 0;
    if (state) {
        const QString testersKey = IsFilterKey(m_strViewKey) ? m_strViewKey : QStringLiteral("All Users");
        if (CMonitorState::Testers* testers = state->GetMonitorUsers(testersKey, -1, 0))
            nTesters = int(CMonitorState::Snapshot(*testers).size());
    }
    const TabLayout layout = LayoutTabs(nTesters);
    if (!layout.bTabbed)
        return CMonitorChildFrame::OnCreateClient(pContext);

    if (!m_tabs.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    m_nRowsPerTab = layout.nRowsPerTab;
    m_nTabCount = layout.nTabs;
    m_nRowsInLastTab = layout.nRowsInLastTab;
    // One view, shown by every tab.
    CView* view = AfxCreatePaneView(pContext ? pContext->m_pNewViewClass : nullptr, &m_tabs, AFX_IDW_PANE_FIRST,
                                    pContext);
    if (!view)
        return FALSE;
    const QIcon icon = TestersTabIcon();
    for (int i = 0; i < m_nTabCount; ++i)
        m_tabs.AddTab(view, QString::number(i * m_nRowsPerTab + 1), icon);
    SetActiveView(view, FALSE);
    m_tabs.ActivateTab(0);
    return TRUE;
}

LRESULT CMonitorUserFrame::OnTabSelected(WPARAM wParam, LPARAM)
{
    QString label;
    CWnd* window = nullptr;
    if (!m_tabs.GetSafeHwnd() || !m_tabs.GetTabInfo(int(wParam), label, window))
        return 0;
    bool ok = false;
    const int first = label.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&ok);
    if (!ok || !window || !window->IsWindowVisible())
        return 0;
    // Labels count testers from 1 while the first data row is row 2, so label "41" scrolls to row
    // 42.
    if (auto* scroller = dynamic_cast<CMonitorRowScroller*>(window))
        scroller->ScrollToRow(first + 1);
    else if (auto* grid = dynamic_cast<CMonitorUserView*>(window))
        grid->ScrollToRow(first + 1);
    return 0;
}
