/*
 * Answers the monitor views' requests by finding the main frame or the application object at the
 * moment of each call and passing the request on. Nothing is cached, so a call made before those
 * objects exist, or after they are gone, yields a neutral result such as FALSE, null or no
 * placement. Views reach these methods through Get, which picks the installed host if there is one
 * and otherwise a built-in default. PostMenu is static but also asks Get for the window, so a
 * replaced host decides where menus go.
 */
#include "monitor/monitorwindowhost.h"

#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "monitor/monitorstate.h"
#include "platform/win/menu.h"
#include "platform/win/winapi.h"
#include "platform/win/windowplacement.h"
#include "platform/win/winapp.h"
#include "platform/win/wnd.h"

namespace {
// Not owned. Get dereferences it on every call, so a host must be uninstalled with
// Install(nullptr) before it is destroyed.
CMonitorWindowHost* g_pHost = nullptr;
}

CMonitorState* CMonitorWindowHost::GetMonitorState()
{
    // The application object carries the monitor state as a second base.
    return dynamic_cast<CMonitorState*>(AfxGetApp());
}

namespace {
CMainFrame* MainFrame()
{
    // The cast gives null both when there is no main window and when it is of another class, so
    // callers need a single check.
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}
CZandorApp* ZandorApp()
{
    return dynamic_cast<CZandorApp*>(AfxGetApp());
}
} // namespace

std::optional<QRect> CMonitorWindowHost::LoadMonitorWindowPlacement(const QString& viewKey)
{
    CMainFrame* frame = MainFrame();
    if (!frame)
        return std::nullopt;
    const std::unique_ptr<WINDOWPLACEMENT> placement = frame->LoadMonitorWindowPlacement(viewKey);
    if (!placement)
        return std::nullopt;
    return placement->NormalRect();
}

void CMonitorWindowHost::AddUnplacedMonitorWindow(CWnd* pFrame)
{
    if (CMainFrame* frame = MainFrame())
        frame->AddUnplacedMonitorWindow(pFrame);
}

bool CMonitorWindowHost::IsComputerView()
{
    CMainFrame* frame = MainFrame();
    return frame && frame->IsComputerView();
}

BOOL CMonitorWindowHost::OpenUserWindow(const QString& viewKey, BOOL bActivate)
{
    CZandorApp* app = ZandorApp();
    return app ? app->OpenUserWindow(viewKey, bActivate) : FALSE;
}

BOOL CMonitorWindowHost::OpenScriptWindow()
{
    CZandorApp* app = ZandorApp();
    return app ? app->OpenScriptWindow() : FALSE;
}

BOOL CMonitorWindowHost::OpenGroupWindow(const QString& viewKey, BOOL bActivate)
{
    CZandorApp* app = ZandorApp();
    return app ? app->OpenGroupWindow(viewKey, bActivate) : FALSE;
}

HWND CMonitorWindowHost::GetMainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

CMonitorWindowHost& CMonitorWindowHost::Get()
{
    // Built at the first call, even if another host is installed by then.
    static CMonitorWindowHost s_default;
    return g_pHost ? *g_pHost : s_default;
}

void CMonitorWindowHost::Install(CMonitorWindowHost* pHost)
{
    g_pHost = pHost;
}

BOOL CMonitorWindowHost::OpenSharedVariablesWindow(BOOL bActivate)
{
    CZandorApp* app = ZandorApp();
    return app ? app->OpenSharedVariablesWindow(bActivate) : FALSE;
}

BOOL CMonitorWindowHost::OpenSyncPointsWindow(BOOL bActivate)
{
    CZandorApp* app = ZandorApp();
    return app ? app->OpenSyncPointsWindow(bActivate) : FALSE;
}

BOOL CMonitorWindowHost::OpenTransactorView(BOOL bActivate)
{
    CZandorApp* app = ZandorApp();
    return app ? app->OpenTransactorView(bActivate) : FALSE;
}

int CMonitorWindowHost::GetRunPhase()
{
    CZandorApp* app = ZandorApp();
    return app ? app->m_nRunPhase : 5;
}

BOOL CMonitorWindowHost::OpenComputerWindow(BOOL bActivate)
{
    CZandorApp* app = ZandorApp();
    return app ? app->OpenComputerWindow(bActivate) : FALSE;
}

int CMonitorWindowHost::ToggleComputerGraph(int nRow, int nColumn)
{
    CZandorApp* app = ZandorApp();
    return app ? app->ToggleComputerGraph(nRow, nColumn) : 0;
}

bool CMonitorWindowHost::IsComputerGraphOpen()
{
    CZandorApp* app = ZandorApp();
    return app && app->IsComputerGraphOpen();
}

QPoint CMonitorWindowHost::GetGraphCell()
{
    CZandorApp* app = ZandorApp();
    return app ? QPoint(app->m_nGraphRow, app->m_nGraphColumn) : QPoint(-1, -1);
}

void CMonitorWindowHost::OpenGroupingHistogram(const QString& key, const QString& className, CFrameWnd** ppFrame)
{
    // Cleared first, so the caller reads null rather than a stale pointer when there is no
    // application.
    if (ppFrame)
        *ppFrame = nullptr;
    if (CZandorApp* app = ZandorApp())
        app->OpenGroupingHistogram(key, className, ppFrame);
}

void CMonitorWindowHost::PostMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded)
{
    const HWND main = Get().GetMainWindow();
    if (!main || !pMenu)
        return;
    // Each coordinate keeps its low 16 bits: x = -5, y = 300 travels as 0xFFFB in the low word and
    // 0x012C in the high word. A receiver has to sign-extend both halves to get negative positions
    // back on multi-monitor desktops.
    const LPARAM point = LPARAM(MAKELONG(WORD(screenPoint.x()), WORD(screenPoint.y())));
    // The message carries a bare pointer, so the smart pointer must let go before posting;
    // otherwise it would delete the menu on return while the message is still queued.
    CMenu* menu = pMenu.release();
    // The main window owns the menu once the message is queued.
    if (!::PostMessage(main, bLoaded ? WM_USER + 28 : WM_USER + 29, WPARAM(menu), point))
        delete menu;
}
