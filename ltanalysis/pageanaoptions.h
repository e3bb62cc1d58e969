// The "Reports" page of Tools > Options: the reports run automatically at
// the end of a run, the report of each report bar button, two output
// options, and the recreation of the default report definitions. The page
// works on copies; OK stores them in the options and the profile.
#pragma once

#include "ltanalysis/anareportoptions.h"
#include "platform/win/propertysheet.h"

#include <memory>

class CPageAnaOptions : public CPropertyPage {
public:
    static constexpr UINT IDD = 1119;
    static constexpr int IDC_ZERO_CLICK = 1034;
    static constexpr int IDC_ADD = 1035;
    static constexpr int IDC_DELETE = 1036;
    static constexpr int IDC_RESTORE_DEFAULTS = 1049;
    static constexpr int IDC_RESET_BAR = 1050;
    static constexpr int IDC_AUTO_BAR = 1054;
    static constexpr int IDC_NO_SAVE_ON_CLOSE = 1055;
    static constexpr int IDC_SLOT_NAME = 1037;    // 1037-1042
    static constexpr int IDC_SLOT_CHANGE = 1043;  // 1043-1048
    static constexpr UINT IDS_RESTORE_QUESTION = 3109;

    CPageAnaOptions();
    // The options the page edits; without them it loads its own from the profile.
    void SetOptions(CAnaReportOptions* options) { m_pOptions = options; }
    CAnaReportOptions* Options();

    // The page's copies.
    std::vector<CAnaReportName> m_zeroClick;
    std::array<CAnaReportName, kReportBarSlots> m_buttons;
    int m_bAutoReportBarDisplay = 1;
    int m_bDisableSaveOnClose = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHelpRequest() override;

    void OnAdd();
    void OnDelete();
    void OnChange(int slot);
    void OnRestoreDefaults();
    void OnResetReportBar();

private:
    void UpdateDelete();
    void ShowSlots();

    CAnaReportOptions* m_pOptions = nullptr;
    std::unique_ptr<CAnaReportOptions> m_ownOptions;
    bool m_bCopied = false;
};

// Writes the six default report definitions and the default Compare
// Performance definition, each with the default options of its own type,
// creating a missing definition asset in the project's folder first.
void RestoreDefaultReportDefinitions();
