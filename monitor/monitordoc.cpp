#include "monitor/monitordoc.h"

QString MonitorTitleBase(const QString& t) { return t; }
bool MonitorTitleTakesKey(const QString&) { return false; }
QString DescribeMonitorViewKey(const QString& k) { return k; }
CMonitorDoc::CMonitorDoc() = default;
CMonitorDoc::~CMonitorDoc() = default;
BOOL CMonitorDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
void CMonitorDoc::Serialize(QDataStream&, BOOL) {}
void CMonitorDoc::SetGridParam(CGXGridParam* p) { m_pParam = p; }
CMonitorUserDoc::CMonitorUserDoc() = default;
CMonitorUserDoc::~CMonitorUserDoc() = default;
BOOL CMonitorUserDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
void CMonitorUserDoc::AddGridParam(CGXGridParam* p) { m_params.push_back(p); }
void CMonitorUserDoc::DeleteGridParams() { m_params.clear(); }
void DeleteMonitorGridParam(CGXGridParam*) {}
void WriteMonitorGridParam(QDataStream&, const CGXGridParam*) {}
CGXGridParam* ReadMonitorGridParam(QDataStream&) { return nullptr; }
