#include "monitor/monitorcomputerview.h"

int CMonitorComputerView::s_bFitting = 0;

BEGIN_MESSAGE_MAP(CMonitorComputerView, CMonitorGridView)
END_MESSAGE_MAP()

CMonitorComputerView::CMonitorComputerView() { s_bFitting = 1; }
CMonitorComputerView::~CMonitorComputerView() = default;

int CMonitorComputerView::ResourceOfColumn(int col)
{
    return col >= ColFirstResource && col <= ColLastResource ? col - 4 : 0;
}
int CMonitorComputerView::ColumnOfResource(int resource)
{
    return resource >= 1 && resource <= kResourceCount ? resource + 4 : -1;
}
QString CMonitorComputerView::ResourceHeader(int) { return {}; }
QString CMonitorComputerView::ResourceText(const CMonitorGroupData&, int) { return {}; }
bool CMonitorComputerView::ShowsResources(int runPhase) { return runPhase != 0 && runPhase != 2 && runPhase != 3; }
QColor CMonitorComputerView::ColourOf(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
quint32 CMonitorComputerView::ColorRefOf(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
void CMonitorComputerView::OnInitialUpdate() {}
void CMonitorComputerView::RefreshRows() {}
void CMonitorComputerView::RefreshResources() {}
void CMonitorComputerView::FitFrameToGrid() { CMonitorGridView::FitFrameToGrid(); }
void CMonitorComputerView::FitColumns(int, int) {}
BOOL CMonitorComputerView::OnCellRightClick(ROWCOL, ROWCOL, UINT, QPoint) { return TRUE; }
BOOL CMonitorComputerView::OnCellDoubleClick(ROWCOL, ROWCOL, UINT, QPoint) { return TRUE; }
void CMonitorComputerView::OnEndTracking(GXTracking kind, ROWCOL index) { CMonitorGridView::OnEndTracking(kind, index); }
void CMonitorComputerView::OnToggleTextColor() {}
void CMonitorComputerView::OnChangeCellColor() {}
void CMonitorComputerView::OnAddToGraph() {}
void CMonitorComputerView::OnRemoveFromGraph() {}
void CMonitorComputerView::OnClearGraph() {}
void CMonitorComputerView::OnToggleGridLines() {}
void CMonitorComputerView::SetCellInteriorColour(int, int, quint32) {}
void CMonitorComputerView::SetCellTextColour(int, int, quint32) {}
void CMonitorComputerView::LockUpdates(bool) {}
void CMonitorComputerView::Redraw() {}
void CMonitorComputerView::OnReset() {}
CMonitorState* CMonitorComputerView::MonitorState() const { return nullptr; }
int CMonitorComputerView::RunPhase() const { return 5; }
int CMonitorComputerView::ToggleComputerGraph(int, int) { return 0; }
BOOL CMonitorComputerView::OpenComputerWindow(BOOL) { return FALSE; }
bool CMonitorComputerView::IsComputerGraphOpen() const { return false; }
QPoint CMonitorComputerView::GraphCell() const { return QPoint(-1, -1); }
BOOL CMonitorComputerView::AskCellColour(QColor&) { return FALSE; }
void CMonitorComputerView::HandOverMenu(std::unique_ptr<CMenu>, QPoint) {}
CMonitorSplitComputerFrame* CMonitorComputerView::SplitFrame() const { return nullptr; }
int CMonitorComputerView::MdiClientHeight() const { return 0; }
QRect CMonitorComputerView::MdiClientRect() const { return {}; }
void CMonitorComputerView::PostToResourceView(UINT) {}
