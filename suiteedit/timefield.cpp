/*
 * Runs a dialog row that holds one duration, shown either as seconds or as a clock time, and reads
 * the visible form back as seconds. Create has to come first, because the methods that show,
 * enable, fill or read the controls use their pointers without a null test. SetFormat changes only
 * what is visible: a value typed in one form does not pass to the other until SetSeconds fills
 * both.
 */
#include "suiteedit/timefield.h"

#include "app/controls/customspin.h"
#include "platform/analyzer/suiteservices.h"
#include "platform/win/dataexchange.h"
#include "platform/win/dialog.h"
#include "platform/win/winapp.h"
#include "suite/suitetree.h"
#include "suiteedit/itemdialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTimeEdit>

void CTimeField::Create(CDialog* dialog, QWidget* parent, QHBoxLayout* row, const Ids& ids)
{
    m_ids = ids;
    m_pSeconds = AddNumberEdit(dialog, parent, row, ids.seconds, ids.spin, &m_pSpin);
    m_pSpin->SetRange(0, kMaxSpin);
    m_pSecondsLabel = new QLabel(QStringLiteral("Seconds"), parent);
    m_pTime = new QTimeEdit(parent);
    m_pTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_pTimeLabel = new QLabel(QStringLiteral("HH:MM:SS"), parent);
    row->addWidget(dialog->AddControl(ids.secondsLabel, m_pSecondsLabel));
    row->addWidget(dialog->AddControl(ids.time, m_pTime));
    row->addWidget(dialog->AddControl(ids.timeLabel, m_pTimeLabel));
    row->addStretch(1);
}

bool CTimeField::ReadDelayFormat()
{
    return AfxGetApp() &&
           AfxGetApp()->GetProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), 0) != 0;
}

void CTimeField::SetFormat(bool hhmmss)
{
    m_bTimeOfDay = hhmmss;
    // Applies the last Show state again, so a hidden row stays hidden when its format changes.
    Show(m_bShown);
}

void CTimeField::Show(bool show)
{
    m_bShown = show;
    m_pSeconds->setVisible(show && !m_bTimeOfDay);
    m_pSpin->setVisible(show && !m_bTimeOfDay);
    m_pSecondsLabel->setVisible(show && !m_bTimeOfDay);
    m_pTime->setVisible(show && m_bTimeOfDay);
    m_pTimeLabel->setVisible(show && m_bTimeOfDay);
}

// Both forms are switched together, so the state still holds after a change of format.
void CTimeField::Enable(bool enable)
{
    m_pSeconds->setEnabled(enable);
    m_pSpin->setEnabled(enable);
    m_pTime->setEnabled(enable);
}

void CTimeField::SetSeconds(int seconds)
{
    // The edit gets the full number while the spin is held to its range: for 40000 the text is set
    // to 40000 and the spin to 32767. Negative values become 0 in both.
    m_pSeconds->setText(QString::number(std::max(seconds, 0)));
    m_pSpin->SetPos(std::clamp(seconds, 0, kMaxSpin));
    int h = 0, m = 0, s = 0;
    SplitSeconds(seconds, &h, &m, &s);
    m_pTime->setTime(QTime(h, m, s));
}

bool CTimeField::Read(CDataExchange* pDX, int& value, int maxValue)
{
    if (m_bTimeOfDay) {
        value = TimeOfDayToSeconds(m_pTime->time());
        return true;
    }
    if (m_pSeconds->text().trimmed().isEmpty())
        m_pSeconds->setText(QStringLiteral("0"));
    // The exchange works on a copy, so value keeps its old content when the text cannot be read or
    // is out of range.
    int seconds = value;
    DDX_Text(pDX, m_ids.seconds, seconds);
    if (pDX->m_bFailed)
        return false;
    DDV_MinMaxInt(pDX, seconds, 0, maxValue);
    if (pDX->m_bFailed)
        return false;
    value = seconds;
    return true;
}
