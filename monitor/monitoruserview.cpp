#include "monitor/monitoruserview.h"

const char* const MonitorCommandNames[87] = {};
int CMonitorUserView::s_bFitting = 1;

BEGIN_MESSAGE_MAP(CMonitorUserView, CMonitorGridView)
END_MESSAGE_MAP()

QString MonitorCommandName(int) { return {}; }
CMonitorUserView::CMonitorUserView() = default;
CMonitorUserView::~CMonitorUserView() = default;
bool CMonitorUserView::IsColumnVisibleInLayout(const QString&, int) { return false; }
QString CMonitorUserView::MakeTitle(const QString&, bool) { return {}; }
QString CMonitorUserView::MakeLabel(const QString&) { return {}; }
QString CMonitorUserView::DataKeyOf(const QString&) { return {}; }
void CMonitorUserView::OnInitialUpdate() {}
void CMonitorUserView::RefreshRows() {}
void CMonitorUserView::FitFrameToGrid() {}
void CMonitorUserView::FitColumns(int, int) {}
void CMonitorUserView::ScrollToRow(ROWCOL) {}
BOOL CMonitorUserView::OnStartSelection(ROWCOL, ROWCOL, UINT, QPoint) { return FALSE; }
BOOL CMonitorUserView::OnCellClick(ROWCOL, ROWCOL, UINT, QPoint) { return TRUE; }
BOOL CMonitorUserView::OnCellRightClick(ROWCOL, ROWCOL, UINT, QPoint) { return TRUE; }
BOOL CMonitorUserView::OnCellDoubleClick(ROWCOL, ROWCOL, UINT, QPoint) { return TRUE; }
void CMonitorUserView::OnFilterInclude() {}
void CMonitorUserView::OnFilterExclude() {}
void CMonitorUserView::OnFilterByValue() {}
void CMonitorUserView::OnSort(UINT) {}
void CMonitorUserView::OnDebug() {}
void CMonitorUserView::OnViewTerminationMessage() {}
void CMonitorUserView::OnRunControl(UINT) {}
void CMonitorUserView::OnReset() {}
BOOL CMonitorUserView::DestroyWindow() { return CMonitorGridView::DestroyWindow(); }
BOOL CMonitorUserView::AskFilterValue(const QStringList&, QString&, bool&) { return FALSE; }
QString CMonitorUserView::FrameViewKey() const { return m_strViewKey; }
bool CMonitorUserView::TakeFrameFirstShow() { return false; }
int CMonitorUserView::FrameClientHeight() const { return 0; }
CMonitorState* CMonitorUserView::State() const { return nullptr; }
CMonitorUserData* CMonitorUserView::RecordOfRow(ROWCOL) const { return nullptr; }
void CMonitorUserView::WriteLiveColumns(ROWCOL, CMonitorUserData*, const CMonitorUserStatusFields&) {}
void CMonitorUserView::BlankColumns(ROWCOL, std::initializer_list<int>) {}
void CMonitorUserView::RemoveDataRows(const std::vector<ROWCOL>&) {}
void CMonitorUserView::OnUpdateTerminationMessage(CCmdUI*) {}
void CMonitorUserView::DebugRows(const std::vector<ROWCOL>&, bool) {}
