// The "View Options" page of Tools > Options: whether test plans show their
// test cases' states. Without the server's test-case-state feature the check
// box is disabled; its value is still written back.
#pragma once

#include "platform/win/propertysheet.h"

class CViewOptions : public CPropertyPage {
public:
    CViewOptions() : CPropertyPage(1247) {}

    int m_bShowTestCaseStates = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
