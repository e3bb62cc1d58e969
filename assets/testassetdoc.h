// The test plan window's document: one test plan, shown by CTestAssetView.
// Its template (1182) is registered by the full client only.
#pragma once

#include "platform/win/document.h"
#include "platform/win/messagemap.h"

class CDocTemplate;
class QString;

class CTestAssetDoc : public CDocument {
public:
    static constexpr UINT IDR_TESTPLAN = 1182;
    static constexpr UINT IDS_TITLE = 35449;

    BOOL OnNewDocument() override;
    // File > Close: no save question (the plan is stored as it changes).
    void OnFileClose();

    DECLARE_MESSAGE_MAP()
};

// The test plan template; the full client registers it. Opening a plan:
// put its key in the application's m_strAssetToOpen, then
// TestPlanTemplate()->OpenDocumentFile(QString()).
CDocTemplate* CreateTestPlanTemplate();
CDocTemplate* TestPlanTemplate();

// Brings the window that shows the test plan with this key to the front;
// false when none shows it (or there is no test plan template).
bool ActivateOpenTestPlan(const QString& key);
