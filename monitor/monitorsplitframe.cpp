#include "monitor/monitorsplitframe.h"

#include "platform/win/messagemap.h"

BEGIN_MESSAGE_MAP(CMonitorSplitFrame, CMonitorChildFrame)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CMonitorSplitComputerFrame, CMonitorChildFrame)
END_MESSAGE_MAP()

namespace {
const CRuntimeClass* g_splitBottom = nullptr;
const CRuntimeClass* g_computerBottom = nullptr;
}
CMonitorSplitFrame::CMonitorSplitFrame() = default;
CMonitorSplitFrame::~CMonitorSplitFrame() = default;
void CMonitorSplitFrame::SetBottomViewClass(const CRuntimeClass* p) { g_splitBottom = p; }
const CRuntimeClass* CMonitorSplitFrame::GetBottomViewClass() { return g_splitBottom; }
BOOL CMonitorSplitFrame::OnCreateClient(CCreateContext* c) { return CMonitorChildFrame::OnCreateClient(c); }
void CMonitorSplitFrame::OnReset() {}
void CMonitorSplitFrame::OnUpdateReset(CCmdUI*) {}
CMonitorSplitComputerFrame::CMonitorSplitComputerFrame() = default;
CMonitorSplitComputerFrame::~CMonitorSplitComputerFrame() = default;
int CMonitorSplitComputerFrame::TopPaneHeight(int, int) { return 0; }
BOOL CMonitorSplitComputerFrame::IsCellGraphed(int, int) const { return FALSE; }
std::uint32_t CMonitorSplitComputerFrame::ToggleEntryTextFlag(int, int) { return 0; }
void CMonitorSplitComputerFrame::SetEntryColor(int, int, std::uint32_t) {}
void CMonitorSplitComputerFrame::SetBottomViewClass(const CRuntimeClass* p) { g_computerBottom = p; }
const CRuntimeClass* CMonitorSplitComputerFrame::GetBottomViewClass() { return g_computerBottom; }
BOOL CMonitorSplitComputerFrame::OnCreateClient(CCreateContext* c) { return CMonitorChildFrame::OnCreateClient(c); }
void CMonitorSplitComputerFrame::OnReset() {}
void CMonitorSplitComputerFrame::OnUpdateReset(CCmdUI*) {}
ResourceGraphEntry* CMonitorSplitComputerFrame::FindEntry(int, int) { return nullptr; }
const ResourceGraphEntry* CMonitorSplitComputerFrame::FindEntry(int, int) const { return nullptr; }
