// The "Log Extraction Properties" page of Tools > Options: the per-user
// extraction settings of the profile's "LogExtractionOptions" section and
// the project's choice of log event property types that extraction takes
// into the log cache. Without the log cache feature every control is
// disabled.
#pragma once

#include "platform/win/propertysheet.h"

#include <QStringList>

class CLogExtractionOptions : public CPropertyPage {
public:
    CLogExtractionOptions();

    int m_nOverwrite = -1;          // 0 prompt, 1 always no, 2 always yes
    int m_bAlwaysExtract = 0;
    int m_bWarnOnDelete = 0;        // "Clearing Logs"
    int m_bWarnOnUnsuccessful = 0;
    int m_bWarnOnMany = 0;          // "Exporting all"
    int m_bWarnOnSuccess = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHelpRequest() override;

private:
    void CheckAll(bool bCheck);
    QStringList CheckedTypes() const;

    bool m_bListLoaded = false;
    QStringList m_storedSelection;
};
