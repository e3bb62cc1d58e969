#include "monitor/monitorgridview.h"

BEGIN_MESSAGE_MAP(CMonitorGridView, CGXGridView)
END_MESSAGE_MAP()

CMonitorGridView::CMonitorGridView() = default;
CMonitorGridView::~CMonitorGridView() = default;
int CMonitorGridView::ZoomOfCommand(UINT) { return 0; }
void CMonitorGridView::ZoomTo(int) {}
void CMonitorGridView::FitFrameToGrid() {}
int CMonitorGridView::GetZoomedHeight() const { return m_nFullHeight; }
void CMonitorGridView::FitColumns(int, int) {}
int CMonitorGridView::VScrollWidth() { return 16; }
int CMonitorGridView::HScrollHeight() { return 16; }
int CMonitorGridView::EdgeWidth() { return 2; }
int CMonitorGridView::CaptionHeight() { return 18; }
void CMonitorGridView::InitMonitorGrid() {}
CGXGridParam* CMonitorGridView::ObtainGridParam() { return nullptr; }
void CMonitorGridView::SetDataCellStyle(const CGXRange&, Qt::Alignment) {}
void CMonitorGridView::StoreFullHeight(int) {}
BOOL CMonitorGridView::ApplySavedPlacement(const QString&, CWnd*, const QRect&) { return FALSE; }
void CMonitorGridView::PostTileCountdown() {}
void CMonitorGridView::PostMenu(std::unique_ptr<CMenu>, QPoint, bool) {}
int CMonitorGridView::AskCustomZoom() { return 0; }
void CMonitorGridView::MarkModified(BOOL) {}
BOOL CMonitorGridView::IsDocModified() const { return FALSE; }
CFrameWnd* CMonitorGridView::ParentFrame() const { return nullptr; }
void CMonitorGridView::OnSize(UINT, int, int) {}
LRESULT CMonitorGridView::OnRefreshMessage(WPARAM, LPARAM) { return 0; }
void CMonitorGridView::OnZoomCustom() {}
void CMonitorGridView::OnUpdateAlwaysEnabled(CCmdUI*) {}
void CMonitorGridView::OnUpdateAlwaysDisabled(CCmdUI*) {}
void CMonitorGridView::OnUpdateReset(CCmdUI*) {}
