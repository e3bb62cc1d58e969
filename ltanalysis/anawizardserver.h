#pragma once
// Which pages of a wizard are visited (a mask of '0' and '1', one digit per
// page), which one is current, and which buttons each page offers.
#include "platform/win/winapi.h"

#include <QString>

class CAnaWizardServer {
public:
    // The command that opens the wizard and, for "Change Filters", the
    // definition's analyzer type.
    static constexpr int kCmdChangeFilters = 4051;
    static constexpr int kCmdRunReportWizard = 35058;
    static constexpr int kCmdRunReportWizardShort = 32790;

    CAnaWizardServer(int command, int anaType);
    virtual ~CAnaWizardServer() = default;

    int Command() const { return m_nCommand; }
    int PageCount() const { return m_nPages; }
    const QString& Mask() const { return m_strMask; }
    const QString& Title() const { return m_strTitle; }
    int CurrentPage() const { return m_nCurrent; }
    void SetCurrentPage(int page) { m_nCurrent = page; }
    // Whether the mask lets the page be visited.
    bool IsPageShown(int page) const;
    bool IsFirstPage(int page) const;
    bool IsLastPage(int page) const;
    // The visited pages.
    int ShownPageCount() const;

    // The page to go to after (before) page; it becomes current.
    int NextPage(int page);
    int PrevPage(int page);
    // The PSWIZB_ flags for the current page and the id of the button to
    // focus (ID_WIZNEXT or ID_WIZFINISH); 0 and 0 outside pages 0-4.
    DWORD GetWizardButtons(bool complete, int& focusId) const;

    // Set by a page that has nothing to choose from.
    bool m_bNothingToChoose = false;

private:
    int m_nCommand;
    int m_nPages = 0;
    QString m_strMask;
    QString m_strTitle;
    int m_nCurrent = 0;
};
