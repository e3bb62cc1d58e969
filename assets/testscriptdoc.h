// The test-script window's document: no data of its own; the window lists
// the project's test scripts. Its template (1231, frame CTestPlanningWnd)
// is registered by the full client only; View > Test Scripts opens its one
// document or closes it.
#pragma once

#include "platform/win/document.h"

class CDocTemplate;

class CTestScriptDoc : public CDocument {
public:
    static constexpr UINT IDS_TITLE = 59396;
    BOOL OnNewDocument() override;
};

CDocTemplate* CreateTestScriptTemplate();
CDocTemplate* TestScriptTemplate();
