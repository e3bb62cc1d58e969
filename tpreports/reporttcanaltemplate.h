#pragma once

#include "platform/win/doctemplate.h"

// The chart output's template for the test harness's document manager
// (AfxRegisterHarnessTemplate(CreateTestPlanReportChartTemplate)). While it
// exists, test-planning report runs open their chart windows; charts come
// from runs only, so it opens no document from a path.
class CReportTCAnalTemplate : public CDocTemplate {
public:
    static constexpr UINT kResourceId = 3022;

    CReportTCAnalTemplate();
    ~CReportTCAnalTemplate() override;

    CDocument* OpenDocumentFile(const QString& path, BOOL bMakeVisible = TRUE) override;
};

CDocTemplate* CreateTestPlanReportChartTemplate();
