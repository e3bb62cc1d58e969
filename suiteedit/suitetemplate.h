#pragma once
// The suite window's document template (suite document, MDI child frame,
// suite view, resource 20470) and File > Open Suite. Only the test harness
// registers the template; while it exists, suites open in suite windows.

#include "platform/win/multidoctemplate.h"

class CSuiteDocTemplate : public CMultiDocTemplate
{
  public:
    static constexpr UINT kResourceId = 20470;
    CSuiteDocTemplate();
    ~CSuiteDocTemplate() override;
};

CDocTemplate* CreateSuiteTemplate();

// File > Open Suite: the "Open Suite" dialog preset with the last opened
// suite; the chosen suite opens in a suite window (an open one of the same
// suite is activated).
void RunOpenSuiteCommand();
