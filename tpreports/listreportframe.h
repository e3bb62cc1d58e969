#pragma once
// The window of the listing report definition form: an MDI child without a
// maximize box and without a sizing border, that closes through the form's
// Close so that it asks before a changed definition is lost.
#include "platform/win/mdichildwnd.h"

class CDocTemplate;
class CDocument;

class CListReportFrame : public CMDIChildWnd {
protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    void OnClose() override;
};

// The listing report definition template (CReportDoc, CListReportFrame,
// CListReportsView), registered by the full client only.
CDocTemplate* CreateListReportsTemplate();
// The template while registered; null in the shipped program.
CDocTemplate* ListReportsTemplate();
// Opens a new definition form for the application's listing hand-off
// (CZandorApp::m_extLogData, which the document takes over); null when the
// template is not registered.
CDocument* OpenListReportsForm();
// The report browser's listing hand-off (CZandorApp::m_extLogData, filled
// by its Open and Run): Open shows the definition form; Run opens the
// chosen report's layout as a listing report. Null when nothing opened.
CDocument* OpenListingFromHandOff(bool runLayout);
