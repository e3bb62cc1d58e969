#include "platform/win/splitterwnd.h"

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;
BOOL CSplitterWnd::CreateStatic(CWnd*, int, int, DWORD, UINT) { return FALSE; }
BOOL CSplitterWnd::CreateView(int, int, const CRuntimeClass*, QSize, CCreateContext*) { return FALSE; }
CWnd* CSplitterWnd::GetPane(int, int) const { return nullptr; }
BOOL CSplitterWnd::IsChildPane(const CWnd*, int*, int*) const { return FALSE; }
void CSplitterWnd::SetActivePane(int, int, CWnd*) {}
CWnd* CSplitterWnd::GetActivePane(int*, int*) const { return nullptr; }
void CSplitterWnd::GetRowInfo(int, int&, int&) const {}
void CSplitterWnd::SetRowInfo(int, int, int) {}
void CSplitterWnd::GetColumnInfo(int, int&, int&) const {}
void CSplitterWnd::SetColumnInfo(int, int, int) {}
void CSplitterWnd::RecalcLayout() {}
