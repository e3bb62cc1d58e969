#include "monitor/monitorproppage.h"

#include "platform/win/dataexchange.h"
#include "platform/win/winapp.h"

#include <QIntValidator>
#include <QLineEdit>

namespace {
constexpr int IDC_UPDATE_RATE = 1070;
}

CMonitorPropPage::CMonitorPropPage() : CPropertyPage(1118) {}

BOOL CMonitorPropPage::OnInitDialog()
{
    if (CWinApp* app = AfxGetApp())
        m_nStoredRate = std::max(kMinRate, app->GetProfileInt(QStringLiteral("General"), QStringLiteral("update_rate"), kMinRate));
    m_nUpdateRate = m_nStoredRate;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_UPDATE_RATE)))
        edit->setValidator(new QIntValidator(0, kMaxRate, edit));
    return CPropertyPage::OnInitDialog();
}

void CMonitorPropPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_UPDATE_RATE, m_nUpdateRate);
    DDV_MinMaxInt(pDX, m_nUpdateRate, kMinRate, kMaxRate);
}

BOOL CMonitorPropPage::OnApply()
{
    if (m_nUpdateRate != m_nStoredRate)
        if (CWinApp* app = AfxGetApp()) {
            app->WriteProfileInt(QStringLiteral("General"), QStringLiteral("update_rate"), m_nUpdateRate);
            m_nStoredRate = m_nUpdateRate;
        }
    return CPropertyPage::OnApply();
}
