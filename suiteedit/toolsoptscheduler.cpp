/*
 * Runs an options page whose default delay can be edited as seconds or as a clock time.
 * m_nDefaultDelay holds the delay in seconds, and m_nDelayFormat tells which control is in use, 1
 * meaning the clock. A click on a format button reaches OnCommand, which calls OnSeconds or
 * OnClockTime to change the format and ShowFormat to swap the controls. Both rely on the clock
 * control that OnInitDialog creates.
 */
#include "suiteedit/toolsoptscheduler.h"

#include "app/controls/customspin.h"
#include "platform/win/dataexchange.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QTimeEdit>

namespace {
constexpr int IDC_NEWTYPE = 104;
constexpr int IDC_SECONDS = 106;
constexpr int IDC_CLOCK = 107;
constexpr int IDC_DELAY = 1012;
constexpr int IDC_TIME_PLACE = 1023;
constexpr int IDC_DELAY_SPIN = 1024;
constexpr int IDC_SECONDS_LABEL = 8053;
constexpr int IDC_CLOCK_LABEL = 8054;
} // namespace

CToolsOptScheduler::CToolsOptScheduler() : CPropertyPage(20471) {}

// Splits seconds into a clock time: 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so
// 01:02:05. A day or more becomes 23:59:59, which TimeToDelay turns into 86399, so such values do
// not survive a round trip.
QTime CToolsOptScheduler::DelayToTime(int nSeconds)
{
    if (nSeconds < 0)
        nSeconds = 0;
    if (nSeconds >= 86400)
        return QTime(23, 59, 59);
    return QTime(nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

int CToolsOptScheduler::TimeToDelay(const QTime& time)
{
    return time.isValid() ? time.hour() * 3600 + time.minute() * 60 + time.second() : 0;
}

// Before OnInitDialog has created the clock control, the stored time is returned instead.
QTime CToolsOptScheduler::GetDelayTime() const { return m_pTime ? m_pTime->time() : m_time; }

BOOL CToolsOptScheduler::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    QWidget* host = GetWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_DELAY))) {
        edit->setValidator(new QIntValidator(0, kMaxDelay, edit));
        // The spin sits at the edit's right end, as its buddy's arrows.
        auto* spin = new CCustomSpin(host);
        spin->SetBuddy(edit);
        // The spin takes its width from the edit. An edit at x 10, 60 wide and 20 high is cut to
        // 40, and the spin starts at 69 - 20 + 1 = 50, because QRect::right() is the last pixel
        // inside.
        const QRect r = edit->geometry();
        const int w = std::max(16, r.height());
        edit->setGeometry(r.adjusted(0, 0, -w, 0));
        spin->setGeometry(r.right() - w + 1, r.top(), w, r.height());
        AddControl(IDC_DELAY_SPIN, spin);
    }
    m_pTime = new QTimeEdit(host);
    m_pTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    if (QWidget* edit = GetDlgItemWidget(IDC_DELAY))
        m_pTime->setGeometry(edit->geometry());
    AddControl(IDC_TIME_PLACE, m_pTime);
    m_time = DelayToTime(m_nDefaultDelay);
    m_pTime->setTime(m_time);
    ShowFormat();
    if (auto* spin = qobject_cast<CCustomSpin*>(GetDlgItemWidget(IDC_DELAY_SPIN))) {
        spin->SetRange(0, kMaxDelay);
        spin->SetPos(m_nDefaultDelay);
    }
    return TRUE;
}

void CToolsOptScheduler::DoDataExchange(CDataExchange* pDX)
{
    DDX_RadioGroup(pDX, {IDC_NEWTYPE, 102, 105, 1027, 101, 103, 108}, m_nNewType);
    DDX_Check(pDX, 1093, m_bInsertPrompt);
    DDX_Check(pDX, 1095, m_bHorzLines);
    DDX_Check(pDX, 1094, m_bShowInsertToolbar);
    DDX_Check(pDX, 1097, m_bTreeLines);
    DDX_Check(pDX, 1096, m_bVertLines);
    DDX_Check(pDX, 1098, m_bVerifySchedule);
    DDX_Check(pDX, 1005, m_bShowNumericValues);
    // Has to come before the test below, which on saving then sees the format just read. With the
    // clock chosen, the seconds box is neither read nor checked and m_nDefaultDelay keeps its
    // value.
    DDX_Radio(pDX, IDC_SECONDS, m_nDelayFormat);
    // The seconds are read only while they are what the user edits.
    if (!pDX->m_bSaveAndValidate || m_nDelayFormat != 1) {
        DDX_Text(pDX, IDC_DELAY, m_nDefaultDelay);
        DDV_MinMaxInt(pDX, m_nDefaultDelay, 0, kMaxDelay);
    }
}

void CToolsOptScheduler::ShowFormat()
{
    const bool clock = m_nDelayFormat == 1;
    for (int id : {IDC_DELAY, IDC_DELAY_SPIN, IDC_SECONDS_LABEL})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(!clock);
    if (QWidget* w = GetDlgItemWidget(IDC_CLOCK_LABEL))
        w->setVisible(clock);
    if (m_pTime)
        m_pTime->setVisible(clock);
}

void CToolsOptScheduler::OnSeconds()
{
    if (m_nDelayFormat == 1) {
        // Collects the other controls first, since UpdateData(FALSE) below would otherwise
        // overwrite what the user changed there. The delay is set from the clock only afterwards,
        // because this call may read the hidden seconds box into it.
        UpdateData(TRUE);
        m_nDelayFormat = 0;
        m_nDefaultDelay = TimeToDelay(m_pTime->time());
        UpdateData(FALSE);
    }
    ShowFormat();
}

void CToolsOptScheduler::OnClockTime()
{
    if (m_nDelayFormat != 1) {
        // UpdateData(TRUE) can change m_nDelayFormat even when it fails, so the old value is kept
        // to set the radio buttons back.
        const int before = m_nDelayFormat;
        // Seconds outside the range are refused here, and the page stays
        // in seconds.
        if (!UpdateData(TRUE)) {
            m_nDelayFormat = before;
            UpdateData(FALSE);
            ShowFormat();
            return;
        }
        m_nDelayFormat = 1;
        m_pTime->setTime(DelayToTime(m_nDefaultDelay));
        UpdateData(FALSE);
    }
    ShowFormat();
}

BOOL CToolsOptScheduler::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A zero high word with a control handle in lParam is a button click; menu commands carry no
    // handle and go to the base class.
    if (HIWORD(wParam) == 0 && lParam) {
        if (id == UINT(IDC_SECONDS)) {
            OnSeconds();
            return TRUE;
        }
        if (id == UINT(IDC_CLOCK)) {
            OnClockTime();
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}
