#pragma once
// "Run Properties of Delay" (dialog 20478): the delay type (a number of
// seconds, seconds from the start of the suite, or a time of day), its
// value, the event and, where the caller shows it, the weight. The caller
// fills the members, runs DoModal and on OK reads them; in HH:MM:SS mode,
// and for a time of day, the value is m_delayTime.

#include "suiteedit/itempropdlg.h"

class CDlgInsDelay : public CItemPropertiesDialog
{
  public:
    static constexpr UINT IDD = 20478;
    enum : int {
        IDC_SECONDS_TYPE = 3017,
        IDC_FROM_START = 3018,
        IDC_TIME_OF_DAY = 3019,
        IDC_DELAY = 1012,
        IDC_DELAY_SPIN = 1024,
        IDC_SECONDS_LABEL = 8053,
        IDC_TIME = 1023,
        IDC_TIME_LABEL = 8054,
    };
    static constexpr int kMaxDelay = 2147483;

    explicit CDlgInsDelay(CWnd* pParent = nullptr);

    int m_nDelayType = 0;
    int m_nDelay = 5;
    int m_nWeight = 1;
    QString m_strEvent;
    QString m_strOldEvent;
    BOOL m_bShowWeight = FALSE;
    // The value as a time of day, read back on OK.
    QTime m_delayTime;

    // The seconds the delay holds after OK: the time edit's time of day in
    // HH:MM:SS mode and for a time of day, else the seconds typed.
    int ResultSeconds() const;

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

  private:
    void OnTypeClicked();
    void ApplyTypeLook(int type);

    DECLARE_MESSAGE_MAP()
};
