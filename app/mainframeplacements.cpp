#include "app/mainframe.h"

void CMainFrame::SaveMonitorWindowPlacement(const QString&, const WINDOWPLACEMENT*) {}
std::unique_ptr<WINDOWPLACEMENT> CMainFrame::LoadMonitorWindowPlacement(const QString&) { return nullptr; }
QString CMainFrame::MonitorPlacementValueName(const QString& viewKey) { return viewKey; }
