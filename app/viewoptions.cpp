/*
 * Ties the test case state check box to its member and sets whether it can be changed.
 */
#include "app/viewoptions.h"

#include "app/zandorapp.h"
#include "platform/win/dataexchange.h"

namespace {
constexpr int IDC_SHOW_STATES = 6524;
}

BOOL CViewOptions::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const CZandorApp* app = AfxGetZandorApp();
    // No app object counts as a missing feature.
    if (!app || app->m_nServerFeature2 == 0)
        if (QWidget* w = GetDlgItemWidget(IDC_SHOW_STATES))
            w->setEnabled(false);
    return TRUE;
}

void CViewOptions::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_SHOW_STATES, m_bShowTestCaseStates); }
