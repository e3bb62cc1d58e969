// The "Run" page of the options sheets: "Automatically Open Test Log"
// (Always, On Error, Never), held by the main frame as 1, 2 or 3 and kept in
// the profile's "ZeroClickReports" "PerusaState".
#pragma once

#include "platform/win/propertysheet.h"

class CLaunchOptions : public CPropertyPage {
public:
    // pLogViewerState: the main frame's value (1, 2 or 3), set at apply;
    // none reads and writes the profile alone.
    explicit CLaunchOptions(int* pLogViewerState = nullptr);

    // 0 Always, 1 On Error, 2 Never.
    int m_nOpenLog = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;

private:
    int* m_pLogViewerState;
    int m_nStored = 0;
};
