// The main frame's part of the run monitor: the Monitor menu and its
// commands, the opening step and tile countdown of a run's windows, the
// monitor bar toggle and the other monitor messages.
#include "app/mainframe.h"

#include "platform/win/cmdui.h"

void CMainFrame::SetMonitoring(BOOL bMonitoring)
{
    m_nMonitorState = bMonitoring ? 1 : 0;
    m_nSuiteRunning = m_nMonitorState;
    UpdateMonitorMenus();
}
void CMainFrame::AddMonitorMenus() {}
void CMainFrame::RemoveMonitorMenus() {}
void CMainFrame::AddUnplacedMonitorWindow(CWnd* pFrame)
{
    if (!pFrame || !pFrame->GetSafeHwnd())
        return;
    const HWND h = pFrame->GetSafeHwnd();
    for (HWND w : m_monitorWindows)
        if (w == h)
            return;
    m_monitorWindows.push_back(h);
}
void CMainFrame::OnMonitorWindowGone(CWnd*) {}
void CMainFrame::ToggleProgressBar() {}
LRESULT CMainFrame::OnTileMonitorViews(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnOpenMonitorViews(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnRestartComputerViews(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnUpdateSuiteProgressMessage(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnTrackSubMenu(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnTrackMenu(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnCloseMonitorViews(WPARAM, LPARAM) { return 0; }
void CMainFrame::OnMonitorUser(UINT) {}
void CMainFrame::OnMonitorHistogram(UINT) {}
void CMainFrame::OnMonitorGroups(UINT) {}
void CMainFrame::OnMonitorComputers() {}
void CMainFrame::OnMonitorSyncPoints() {}
void CMainFrame::OnMonitorSharedVariables() {}
void CMainFrame::OnMonitorTestScript() {}
void CMainFrame::OnMonitorSuiteOverall() {}
void CMainFrame::OnMonitorSuiteUsers() {}
void CMainFrame::OnMonitorTransactors() {}
void CMainFrame::OnMonitorUpdate() {}
void CMainFrame::OnUpdateMonitorActive(CCmdUI* pCmdUI) { pCmdUI->Enable(IsMonitorActive()); }
void CMainFrame::OnUpdateMonitorSyncPoints(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorSharedVariables(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorTransactors(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorTestScript(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorSuspend(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorResume(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorStop(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorStopRequested(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorBreakOut(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::OnUpdateMonitorUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(IsMonitoring()); }
void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
void CMainFrame::OnUpdateProgressBar(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CMainFrame::TrackMonitorMenu(QMenu*, CMenu*, LPARAM) {}
void CMainFrame::ArrangeMonitorIcons() {}
void CMainFrame::FinishMonitorCountdown() {}
