/*
 * Decides which pages a wizard visits and moves between them. The constructor fixes page count,
 * mask and title from the command and, for the filters, the analyzer type. NextPage and PrevPage
 * skip masked pages and store their result as the current page, which GetWizardButtons then reads.
 */
#include "ltanalysis/anawizardserver.h"

#include "platform/win/propertysheet.h"
#include "platform/win/stringtable.h"

namespace {
constexpr UINT IDS_RUN_REPORT_WIZARD = 3004;
constexpr UINT IDS_CHANGE_FILTERS = 3090;
} // namespace

CAnaWizardServer::CAnaWizardServer(int command, int anaType) : m_nCommand(command)
{
    switch (command) {
    case kCmdRunReportWizard:
        m_nPages = 10;
        // Of ten pages only the first and last are visited: NextPage(0) gives 9 and PrevPage(9)
        // gives 0.
        m_strMask = QStringLiteral("1000000001");
        m_strTitle = AfxLoadString(IDS_RUN_REPORT_WIZARD);
        break;
    case kCmdRunReportWizardShort:
        m_nPages = 3;
        m_strMask = QStringLiteral("100");
        m_strTitle = AfxLoadString(IDS_RUN_REPORT_WIZARD);
        break;
    case kCmdChangeFilters:
        m_strTitle = AfxLoadString(IDS_CHANGE_FILTERS);
        switch (anaType) {
        case 0: case 1: case 2: case 6:
            m_nPages = 4;
            m_strMask = QStringLiteral("1111");
            break;
        case 3: // usage: no command page
            m_nPages = 4;
            m_strMask = QStringLiteral("1110");
            break;
        case 5: // command data: no script and command pages
            m_nPages = 4;
            m_strMask = QStringLiteral("1100");
            break;
        default: // compare has no filters
            break;
        }
        break;
    // An unknown command leaves no pages and an empty mask, so IsPageShown is false for any page.
    default:
        break;
    }
}

bool CAnaWizardServer::IsPageShown(int page) const
{
    // The range tests must come first, as the mask may not be indexed outside its length.
    return page >= 0 && page < m_nPages && page < m_strMask.size() && m_strMask[page] != QLatin1Char('0');
}

bool CAnaWizardServer::IsFirstPage(int page) const
{
    for (int i = 0; i < page && i < m_strMask.size(); ++i)
        if (m_strMask[i] == QLatin1Char('1'))
            return false;
    return true;
}

bool CAnaWizardServer::IsLastPage(int page) const
{
    // Only later digits count, not the page's own. With "1110" page 2 is the last, since digit 3
    // is '0'.
    for (int i = page + 1; i < m_strMask.size(); ++i)
        if (m_strMask[i] == QLatin1Char('1'))
            return false;
    return true;
}

int CAnaWizardServer::ShownPageCount() const
{
    int n = 0;
    for (int i = 0; i < m_nPages; ++i)
        n += IsPageShown(i) ? 1 : 0;
    return n;
}

int CAnaWizardServer::NextPage(int page)
{
    // Without a later visited page the given page is returned, and it becomes current even if out
    // of range.
    int next = page;
    if (page >= 0 && page < m_nPages) {
        for (int i = page + 1; i < m_nPages; ++i)
            if (IsPageShown(i)) {
                next = i;
                break;
            }
    }
    m_nCurrent = next;
    return next;
}

int CAnaWizardServer::PrevPage(int page)
{
    // Unlike NextPage, this falls back to page 0 when no earlier page is visited.
    int prev = 0;
    if (page >= 1) {
        for (int i = page - 1; i >= 0; --i)
            if (IsPageShown(i)) {
                prev = i;
                break;
            }
    }
    m_nCurrent = prev;
    return prev;
}

DWORD CAnaWizardServer::GetWizardButtons(bool complete, int& focusId) const
{
    focusId = 0;
    if (m_nCurrent < 0 || m_nCurrent > 4)
        return 0;
    DWORD flags = IsFirstPage(m_nCurrent) ? 0 : PSWIZB_BACK;
    if (IsLastPage(m_nCurrent)) {
        // An incomplete last page shows a disabled Finish button, while an incomplete earlier page
        // simply lacks the Next flag. The focus id is set either way.
        flags |= complete ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH;
        focusId = ID_WIZFINISH;
    } else {
        if (complete)
            flags |= PSWIZB_NEXT;
        focusId = ID_WIZNEXT;
    }
    return flags;
}
