#include "monitor/monitorchildframe.h"

CMonitorChildFrame::CMonitorChildFrame() = default;
CMonitorChildFrame::~CMonitorChildFrame() = default;
BOOL CMonitorChildFrame::DestroyWindow() { return CMDIChildWnd::DestroyWindow(); }
void CMonitorChildFrame::OnMDIActivate(BOOL, CWnd*, CWnd*) {}
void CMonitorChildFrame::SavePlacement() {}
void CMonitorChildFrame::DestroyViews() {}
