// The test-input window's document: it holds no data (the tree reads the
// datastore itself) and is titled "Test Inputs". Its template (1185, frame
// CTestPlanningWnd, view CTestInputView) is registered by the full client
// only; View > Test Inputs opens its one document or closes it.
#pragma once

#include "platform/win/document.h"

class CDocTemplate;
class CTestInputView;

class CTestInputDoc : public CDocument {
public:
    static constexpr UINT IDR_TESTINPUTS = 1185;
    static constexpr UINT IDS_TITLE = 35450;

    BOOL OnNewDocument() override;
    CTestInputView* FirstView() const;
};

CDocTemplate* CreateTestInputTemplate();
CDocTemplate* TestInputTemplate();
