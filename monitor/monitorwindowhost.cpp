#include "monitor/monitorwindowhost.h"

#include "monitor/monitorstate.h"
#include "platform/win/winapp.h"
#include "platform/win/wnd.h"

namespace {
CMonitorWindowHost* g_pHost = nullptr;
}

CMonitorState* CMonitorWindowHost::GetMonitorState()
{
    // The application object carries the monitor state as a second base.
    return dynamic_cast<CMonitorState*>(AfxGetApp());
}

HWND CMonitorWindowHost::GetMainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

CMonitorWindowHost& CMonitorWindowHost::Get()
{
    static CMonitorWindowHost s_default;
    return g_pHost ? *g_pHost : s_default;
}

void CMonitorWindowHost::Install(CMonitorWindowHost* pHost)
{
    g_pHost = pHost;
}
