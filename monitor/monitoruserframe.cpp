#include "monitor/monitoruserframe.h"

#include "platform/win/messagemap.h"

BEGIN_MESSAGE_MAP(CMonitorUserFrame, CMonitorChildFrame)
END_MESSAGE_MAP()

CMonitorUserFrame::CMonitorUserFrame() = default;
CMonitorUserFrame::~CMonitorUserFrame() = default;
CMonitorUserFrame::TabLayout CMonitorUserFrame::LayoutTabs(int) { return {}; }
BOOL CMonitorUserFrame::OnCreateClient(CCreateContext* c) { return CMonitorChildFrame::OnCreateClient(c); }
LRESULT CMonitorUserFrame::OnTabSelected(WPARAM, LPARAM) { return 0; }
