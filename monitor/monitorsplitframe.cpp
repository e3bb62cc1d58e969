/*
 * Builds two kinds of two-pane monitor window in OnCreateClient: the splitter first, then the top
 * view, then the bottom one. The pending view key in the application's CMonitorState tells a new
 * view what to show, so it has to be set just before the matching CreateView. A failed step
 * answers FALSE at once. Reset first brings up the window that takes over and then closes its own
 * frame.
 */
#include "monitor/monitorsplitframe.h"

#include "app/zandorapp.h"
#include "monitor/monitorresourceview.h"
#include "monitor/monitorstate.h"
#include "platform/win/cmdui.h"
#include "platform/win/createcontext.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"

#include <algorithm>

namespace {

// One setting for the whole process: it is read when a computers frame creates its panes, so a
// change affects frames opened later and leaves open ones alone.
const CRuntimeClass* g_pComputerBottomClass = nullptr;

// The application object itself carries the monitor state. The cast gives null for an application
// that is not a CMonitorState, which the callers here allow for.
CMonitorState* MonitorState() { return dynamic_cast<CMonitorState*>(AfxGetApp()); }

// The records of type "Computer" among all group records.
int CountComputers(CMonitorState* state)
{
    // Asking for "All Users" gives the group records themselves; asking for "Computer" would
    // refill the shared scratch list that another caller may be walking.
    CMonitorState::Groups* groups = state ? state->GetMonitorGroups(QStringLiteral("All Users")) : nullptr;
    if (!groups)
        return 0;
    auto lock = groups->Lock();
    return int(std::count_if(groups->Items().begin(), groups->Items().end(), [](const CMonitorGroupData* g) {
        return g && g->GetRecordType() == QLatin1String("Computer");
    }));
}

} // namespace

// --- The split histogram frame ---

BEGIN_MESSAGE_MAP(CMonitorSplitFrame, CMonitorChildFrame)
    ON_COMMAND(CMonitorSplitFrame::ID_MONITOR_RESET, OnReset)
    ON_UPDATE_COMMAND_UI(CMonitorSplitFrame::ID_MONITOR_RESET, OnUpdateReset)
END_MESSAGE_MAP()

CMonitorSplitFrame::CMonitorSplitFrame() = default;
CMonitorSplitFrame::~CMonitorSplitFrame() = default;

BOOL CMonitorSplitFrame::OnCreateClient(CCreateContext* pContext)
{
    if (!pContext || !m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    CMonitorState* state = MonitorState();
    // The opener hands the grouping's key first and its class second.
    const QString groupingKey = state ? state->GetMonitorViewKey() : QString();
    // The second call answers the other key, as GetMonitorViewKey moves its queue on at each call.
    // Swapping the two reads would swap the panes.
    m_strFrameKey = state ? state->GetMonitorViewKey() : QString();
    const int half = PaneAreaHeight() / 2;
    if (state)
        state->SetPendingViewKey(m_strFrameKey);
    if (!m_wndSplitter.CreateView(0, 0, pContext->m_pNewViewClass, QSize(0, half), pContext))
        return FALSE;
    // Set only now, after the top view exists; set earlier, the top pane would get the grouping
    // instead of the class.
    if (state)
        state->SetPendingViewKey(groupingKey);
    if (!m_wndSplitter.CreateView(1, 0, pContext->m_pNewViewClass, QSize(0, half), pContext))
        return FALSE;
    m_wndSplitter.SetActivePane(0, 0);
    return TRUE;
}

void CMonitorSplitFrame::OnReset()
{
    // The split window gives way to the plain histogram of its class.
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenHistogramWindow(m_strFrameKey);
    // Posted, so the frame is closed after this handler has returned.
    PostMessage(WM_CLOSE);
}

void CMonitorSplitFrame::OnUpdateReset(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// --- The split computers frame ---

BEGIN_MESSAGE_MAP(CMonitorSplitComputerFrame, CMonitorChildFrame)
    ON_COMMAND(CMonitorSplitComputerFrame::ID_MONITOR_RESET, OnReset)
    ON_UPDATE_COMMAND_UI(CMonitorSplitComputerFrame::ID_MONITOR_RESET, OnUpdateReset)
END_MESSAGE_MAP()

CMonitorSplitComputerFrame::CMonitorSplitComputerFrame() = default;
CMonitorSplitComputerFrame::~CMonitorSplitComputerFrame() = default;

void CMonitorSplitComputerFrame::SetBottomViewClass(const CRuntimeClass* pViewClass)
{
    g_pComputerBottomClass = pViewClass;
}

const CRuntimeClass* CMonitorSplitComputerFrame::GetBottomViewClass()
{
    return g_pComputerBottomClass ? g_pComputerBottomClass : RUNTIME_CLASS(CMonitorResourceView);
}

int CMonitorSplitComputerFrame::TopPaneHeight(int cyFrame, int nComputers)
{
    // For a height of 600, 5 computers need 5 * 20 + 60 = 160, which is below 300 and is used; 20
    // computers would need 460 and get 300.
    return std::min(cyFrame / 2, nComputers * 20 + 60);
}

BOOL CMonitorSplitComputerFrame::OnCreateClient(CCreateContext* pContext)
{
    if (!pContext || !m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    CMonitorState* state = MonitorState();
    const int cy = PaneAreaHeight();
    const int top = TopPaneHeight(cy, CountComputers(state));
    if (!m_wndSplitter.CreateView(0, 0, pContext->m_pNewViewClass, QSize(0, top), pContext))
        return FALSE;
    if (state)
        state->SetPendingViewKey(QString());
    // The top pane takes at most half, so the rest falls below 0 only for a negative pane height;
    // the bottom pane then gets 0.
    if (!m_wndSplitter.CreateView(1, 0, GetBottomViewClass(), QSize(0, std::max(cy - top, 0)), pContext))
        return FALSE;
    m_wndSplitter.RecalcLayout();
    m_wndSplitter.SetActivePane(0, 0);
    return TRUE;
}

void CMonitorSplitComputerFrame::OnReset()
{
    // Only brings this window to the top; then it closes.
    if (CZandorApp* app = AfxGetZandorApp())
        app->ToggleComputerGraph(-1, -1);
    PostMessage(WM_CLOSE);
}

void CMonitorSplitComputerFrame::OnUpdateReset(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

ResourceGraphEntry* CMonitorSplitComputerFrame::FindEntry(int nRow, int nCol)
{
    // An entry for computer 3 and resource 1 is found at row 5, column 5. With several entries for
    // one cell the first in the list wins, for the flag and the colour alike.
    for (ResourceGraphEntry& e : m_graphEntries)
        if (e.m_nComputer + 2 == nRow && e.m_nResource + 4 == nCol)
            return &e;
    return nullptr;
}

const ResourceGraphEntry* CMonitorSplitComputerFrame::FindEntry(int nRow, int nCol) const
{
    // The search changes nothing, so the const form borrows the other one and hands the result
    // back as a pointer to const.
    return const_cast<CMonitorSplitComputerFrame*>(this)->FindEntry(nRow, nCol);
}

BOOL CMonitorSplitComputerFrame::IsCellGraphed(int nRow, int nCol) const { return FindEntry(nRow, nCol) != nullptr; }

std::uint32_t CMonitorSplitComputerFrame::ToggleEntryTextFlag(int nRow, int nCol)
{
    ResourceGraphEntry* e = FindEntry(nRow, nCol);
    if (!e)
        return 0;
    const bool wasSet = e->m_bText != FALSE;
    e->m_bText = wasSet ? FALSE : TRUE;
    return wasSet ? 0xFFFFFFu : 0u;
}

void CMonitorSplitComputerFrame::SetEntryColor(int nRow, int nCol, std::uint32_t color)
{
    if (ResourceGraphEntry* e = FindEntry(nRow, nCol))
        e->m_color = color;
}
