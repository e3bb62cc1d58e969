// The "Monitor" page of the options sheets (Tools > Options and the Run
// Suite dialog's Options): which monitor windows open at the start of a run
// and the monitor's display options (the application's monitor view mask,
// kept in the profile's "View" "default"), and the monitor update rate in
// seconds (2 to 86400, kept in "General" "update_rate"). "&Configure..."
// edits the custom state groupings and shows an open custom histogram again
// with them.
//
// The page has no check box for the resource-monitoring bit, which the Run
// Suite dialog chooses: applying the page keeps that bit as it is.
#pragma once

#include "platform/win/messagemap.h"
#include "platform/win/propertysheet.h"

#include <QtGlobal>

#include <array>

class CMonitorState;

class CMonitorPropPage : public CPropertyPage {
public:
    enum : int {
        IDD = 1118,
        IDC_UPDATE_RATE = 1070,
        IDC_CONFIGURE = 1073,
        IDC_UPDATE_SPIN = 6015,
    };
    static constexpr int kMinRate = 2;
    static constexpr int kMaxRate = 86400;
    static constexpr UINT IDS_CUSTOM = 4089;

    // A check box and the view-mask bit it carries.
    struct MaskBox {
        int id;
        quint32 bit;
    };
    static constexpr int kMaskBoxes = 25;
    static const std::array<MaskBox, kMaskBoxes>& MaskBoxes();

    // pState: whose mask and rate the page edits (null: the application's).
    explicit CMonitorPropPage(CMonitorState* pState = nullptr);

    // One per entry of MaskBoxes(), 0 or 1.
    std::array<int, kMaskBoxes> m_bChecks{};
    quint32 m_nUpdateRate = 2;

    void OnHelpRequest() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    void BuildControls(QDialog* pDialog) override;

private:
    void OnConfigure();
    CMonitorState* State() const;

    CMonitorState* m_pState;

    DECLARE_MESSAGE_MAP()
};
