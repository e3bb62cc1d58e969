// The "Create Suite" page of Tools > Options: how new suites are created,
// how suite windows draw their tree, and the default delay (in seconds, or
// entered as a clock time). The sheet's caller fills the fields before the
// sheet runs and reads them after OK.
#pragma once

#include "platform/win/propertysheet.h"

#include <QTime>

class QTimeEdit;

class CToolsOptScheduler : public CPropertyPage {
public:
    CToolsOptScheduler();

    int m_nNewType = 0;
    int m_bInsertPrompt = 1;
    int m_bHorzLines = 0;
    int m_bShowInsertToolbar = 1;
    int m_bTreeLines = 1;
    int m_bVertLines = 0;
    int m_bVerifySchedule = 0;
    int m_nDefaultDelay = 5;
    int m_bShowNumericValues = 1;
    int m_nDelayFormat = 0;

    // The time control's value (valid once the page was shown).
    QTime GetDelayTime() const;
    QTimeEdit* GetTimeControl() const { return m_pTime; }

    static constexpr int kMaxDelay = 2147483;
    // A delay in seconds as a clock time; a day or more shows 23:59:59.
    static QTime DelayToTime(int nSeconds);
    static int TimeToDelay(const QTime& time);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowFormat();
    void OnSeconds();
    void OnClockTime();

    QTimeEdit* m_pTime = nullptr;
    QTime m_time;
};
