// The application's openers of the run monitor's windows.
#include "app/zandorapp.h"

#include "platform/win/doctemplate.h"
#include "platform/win/framewnd.h"

void CZandorApp::TakeMonitorTemplates() {}
BOOL CZandorApp::OpenUserWindow(const QString&, BOOL) { return FALSE; }
BOOL CZandorApp::OpenUserWindowById(UINT, BOOL) { return FALSE; }
BOOL CZandorApp::OpenHistogramWindow(const QString&) { return FALSE; }
BOOL CZandorApp::OpenHistogramWindowById(UINT) { return FALSE; }
void CZandorApp::OpenGroupingHistogram(const QString&, const QString&, CFrameWnd** ppFrame)
{
    if (ppFrame)
        *ppFrame = nullptr;
}
BOOL CZandorApp::OpenGroupWindow(const QString&, BOOL) { return FALSE; }
BOOL CZandorApp::OpenGroupWindowById(UINT, BOOL) { return FALSE; }
BOOL CZandorApp::OpenSuiteOverallWindow() { return FALSE; }
BOOL CZandorApp::OpenSuiteUsersWindow() { return FALSE; }
BOOL CZandorApp::OpenComputerWindow(BOOL) { return FALSE; }
int CZandorApp::ToggleComputerGraph(int, int) { return 0; }
BOOL CZandorApp::OpenSharedVariablesWindow(BOOL) { return FALSE; }
BOOL CZandorApp::OpenSyncPointsWindow(BOOL) { return FALSE; }
BOOL CZandorApp::OpenTransactorView(BOOL) { return FALSE; }
BOOL CZandorApp::OpenScriptWindow() { return FALSE; }
void CZandorApp::CloseMonitorWindows(int) {}
void CZandorApp::CloseComputerWindows() {}
BOOL CZandorApp::IsComputerGraphOpen() const { return FALSE; }
CFrameWnd* CZandorApp::GetLastOpenedMonitorFrame() const { return nullptr; }
