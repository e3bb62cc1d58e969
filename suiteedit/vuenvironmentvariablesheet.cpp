/*
 * Ties the eight member pages to the sheet, so that they all edit its one variable list, and
 * handles the help command itself.
 */
#include "suiteedit/vuenvironmentvariablesheet.h"

#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

CVUEnvironmentVariableSheet::CVUEnvironmentVariableSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(AfxLoadString(nIDCaption), pParentWnd, iSelectPage)
{
    // This order is the page order. The back pointer must be set before a page initialises, as
    // Variables() dereferences it.
    for (CVUVarPage* page : std::initializer_list<CVUVarPage*>{&m_logging, &m_thinkTime, &m_harlin, &m_clientServer,
                                                                &m_connect, &m_http, &m_reporting, &m_responseTimeout}) {
        page->m_pVarSheet = this;
        AddPage(page);
    }
}

BOOL CVUEnvironmentVariableSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_HELP) {
        AfxGetApp()->WinHelp(IDS_CAPTION);
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}
