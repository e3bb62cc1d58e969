// The "Monitor" page of the options sheets: the monitor's update rate, in
// seconds (2 to 86400), kept in the profile's "General" "update_rate".
#pragma once

#include "platform/win/propertysheet.h"

class CMonitorPropPage : public CPropertyPage {
public:
    CMonitorPropPage();

    int m_nUpdateRate = 2;

    static constexpr int kMinRate = 2;
    static constexpr int kMaxRate = 86400;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;

private:
    int m_nStoredRate = 2;
};
