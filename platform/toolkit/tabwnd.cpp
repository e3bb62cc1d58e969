#include "platform/toolkit/tabwnd.h"

C3DTabWnd::C3DTabWnd() = default;
C3DTabWnd::~C3DTabWnd() = default;
BOOL C3DTabWnd::Create(CWnd*, DWORD, UINT) { return FALSE; }
int C3DTabWnd::AddTab(CWnd*, const QString&, const QIcon&) { return -1; }
void C3DTabWnd::ActivateTab(int) {}
int C3DTabWnd::GetActiveTab() const { return -1; }
int C3DTabWnd::GetTabCount() const { return 0; }
BOOL C3DTabWnd::GetTabInfo(int, QString&, CWnd*&) const { return FALSE; }
std::vector<CWnd*> C3DTabWnd::GetTabWindows() const { return {}; }
void C3DTabWnd::RemoveTabWindow(CWnd*) {}
