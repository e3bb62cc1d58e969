#include "launch/launchoptions.h"

#include "platform/win/dataexchange.h"
#include "platform/win/winapp.h"

namespace {
const QString kSection = QStringLiteral("ZeroClickReports");
const QString kKey = QStringLiteral("PerusaState");
} // namespace

CLaunchOptions::CLaunchOptions(int* pLogViewerState) : CPropertyPage(1135), m_pLogViewerState(pLogViewerState)
{
    int state = 1;
    if (m_pLogViewerState)
        state = *m_pLogViewerState;
    else if (CWinApp* app = AfxGetApp())
        state = app->GetProfileInt(kSection, kKey, 1);
    m_nOpenLog = std::clamp(state, 1, 3) - 1;
    m_nStored = m_nOpenLog;
}

void CLaunchOptions::DoDataExchange(CDataExchange* pDX) { DDX_RadioGroup(pDX, {1051, 1052, 1053}, m_nOpenLog); }

BOOL CLaunchOptions::OnApply()
{
    if (m_nOpenLog < 0)
        m_nOpenLog = 0;
    if (m_pLogViewerState)
        *m_pLogViewerState = m_nOpenLog + 1;
    if (m_nOpenLog != m_nStored)
        if (CWinApp* app = AfxGetApp()) {
            app->WriteProfileInt(kSection, kKey, m_nOpenLog + 1);
            m_nStored = m_nOpenLog;
        }
    return CPropertyPage::OnApply();
}
