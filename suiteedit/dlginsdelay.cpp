#include "suiteedit/dlginsdelay.h"

#include "platform/win/dataexchange.h"

#include <QLocale>
#include <QTimeEdit>

BEGIN_MESSAGE_MAP(CDlgInsDelay, CItemPropertiesDialog)
ON_BN_CLICKED(IDC_SECONDS_TYPE, OnTypeClicked)
ON_BN_CLICKED(IDC_FROM_START, OnTypeClicked)
ON_BN_CLICKED(IDC_TIME_OF_DAY, OnTypeClicked)
END_MESSAGE_MAP()

CDlgInsDelay::CDlgInsDelay(CWnd* pParent) : CItemPropertiesDialog(IDD, pParent) {}

void CDlgInsDelay::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SECONDS_TYPE, m_nDelayType);
    DDX_Text(pDX, IDC_DELAY, m_nDelay);
    DDV_MinMaxInt(pDX, m_nDelay, 0, kMaxDelay);
    if (m_bShowWeight) {
        DDX_Text(pDX, IDC_WEIGHT, m_nWeight);
        DDV_MinMaxInt(pDX, m_nWeight, 1, kMaxWeight);
    }
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    DDV_MaxChars(pDX, m_strEvent, kMaxEvent);
    if (QTimeEdit* t = TimeEdit(IDC_TIME)) {
        if (pDX->m_bSaveAndValidate)
            m_delayTime = t->time();
        else
            t->setTime(SecondsToTime(m_nDelay));
    }
}

BOOL CDlgInsDelay::OnInitDialog()
{
    CItemPropertiesDialog::OnInitDialog();
    ApplyTypeLook(m_nDelayType);
    SetUpDownRange(IDC_DELAY_SPIN, 0, 32767);
    ShowWeight(m_bShowWeight);
    ApplyReadOnly();
    return TRUE;
}

void CDlgInsDelay::OnTypeClicked()
{
    ApplyTypeLook(GetCheckedRadioButton(IDC_SECONDS_TYPE, IDC_TIME_OF_DAY) - IDC_SECONDS_TYPE);
}

void CDlgInsDelay::ApplyTypeLook(int type)
{
    bool timeShown = false;
    QString label;
    if (type == 2) {
        // A time of day always shows the time edit, in the user's own format.
        const QString format =
            QLocale::system().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
        SetTimeFormat(IDC_TIME, format);
        label = format;
        timeShown = true;
    } else if (DelayFormat() != 0) {
        SetTimeFormat(IDC_TIME, QStringLiteral("HH:mm:ss"));
        label = QStringLiteral("HH:MM:SS");
        timeShown = true;
    }
    if (timeShown)
        SetDlgItemText(IDC_TIME_LABEL, label);
    ShowControl(IDC_TIME, timeShown);
    ShowControl(IDC_TIME_LABEL, timeShown);
    ShowControl(IDC_DELAY, !timeShown);
    ShowControl(IDC_DELAY_SPIN, !timeShown);
    ShowControl(IDC_SECONDS_LABEL, !timeShown);
}

int CDlgInsDelay::ResultSeconds() const
{
    if (DelayFormat() == 1 || m_nDelayType == 2)
        return TimeToSeconds(m_delayTime);
    return m_nDelay;
}

void CDlgInsDelay::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckUniqueEvent(m_strEvent, m_strOldEvent))
        return;
    EndDialog(IDOK);
}
