#pragma once
// "Run Properties of Synchronization Point": names a sync point of the
// suite (a new name, or one of the suite's, whose values it then shows) and
// sets how the testers that reach it are released: together after a
// restart time, or staggered between a minimum and a maximum time; with a
// timeout either way. OK follows the name as the user types.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"
#include "suiteedit/timefield.h"

#include <QString>

struct CSyncPoint;
class CDlgPoller;
class CScheduleView;
class QComboBox;

class CDlgInsSyncNew : public CDialog
{
  public:
    static constexpr UINT IDD = 20464;
    static constexpr int IDC_NAME = 1009, IDC_TOGETHER = 1015, IDC_STAGGERED = 1016, IDC_HELP = 9;
    // The four times: seconds edit, spin, "Seconds", HH:MM:SS edit, "HH:MM:SS".
    static constexpr CTimeField::Ids kRestartIds{1018, 1017, 1021, 1013, 1020};
    static constexpr CTimeField::Ids kMinimumIds{1027, 1026, 1022, 1024, 1023};
    static constexpr CTimeField::Ids kMaximumIds{1019, 1025, 8053, 8051, 8054};
    static constexpr CTimeField::Ids kTimeoutIds{1014, 8052, 3018, 1028, 3022};
    static constexpr int kMaxName = 40, kMaxTime = 2147483;
    enum { ReleaseTogether = 0, ReleaseStaggered = 1 };

    explicit CDlgInsSyncNew(CWnd* pParent = nullptr);

    QString m_strName;
    int m_nReleaseType = ReleaseTogether;
    int m_nRestartTime = 0;
    int m_nMinimumTime = 0;
    int m_nMaximumTime = 0;
    int m_nTimeout = 0;
    BOOL m_bDelayFormat = FALSE;
    CScheduleView* m_pView = nullptr;

    // A sync point's first time is the restart time when released together
    // and the minimum time when staggered.
    void SetSyncPoint(const CSyncPoint& point);
    void GetSyncPoint(CSyncPoint& point) const;
    static bool Edit(CWnd* parent, CScheduleView* view, CSyncPoint& point);

    // The button rule the poller runs.
    void UpdateButtons();

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnReleaseType();
    void OnSelchangeName();
    void OnHelp();

  private:
    void ApplyReleaseType();
    void ShowTimes();

    QComboBox* m_pName = nullptr;
    CTimeField m_restart, m_minimum, m_maximum, m_timeout;
    bool m_bReadOnly = false;
    CDlgPoller* m_pPoller = nullptr;

    DECLARE_MESSAGE_MAP()
};
