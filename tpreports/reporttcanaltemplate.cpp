/*
 * Ties the registration of the test-planning report templates to one object's lifetime: the
 * constructor registers them and the destructor takes them back.
 */
#include "tpreports/reporttcanaltemplate.h"

#include "tpreports/testplanreportservices.h"

CReportTCAnalTemplate::CReportTCAnalTemplate() : CDocTemplate(kResourceId, nullptr, nullptr, nullptr)
{
    RegisterTestPlanReportTemplates();
}

CReportTCAnalTemplate::~CReportTCAnalTemplate() { UnregisterTestPlanReportTemplates(); }

CDocument* CReportTCAnalTemplate::OpenDocumentFile(const QString&, BOOL) { return nullptr; }

CDocTemplate* CreateTestPlanReportChartTemplate() { return new CReportTCAnalTemplate; }
