#pragma once
// "Settings": the user-group options of a suite in one grid (the suite-wide
// "All" row, a row per user group and per virtual tester of a fixed group).
// OK replaces the suite's option list with the grid's working copy.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QPointer>

#include "suiteedit/gridedituserdata.h"
class CScheduleView;

class CDlgEditUserData : public CDialog
{
  public:
    static constexpr UINT IDD = 20420;
    static constexpr int IDC_GRID = 1010, IDC_HELP = 9;

    explicit CDlgEditUserData(CWnd* pParent = nullptr);

    CScheduleView* m_pView = nullptr;
    CGridEditUserData* Grid() const { return m_pGrid; }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

  private:
    void OnHelp();

    QPointer<CGridEditUserData> m_pGrid;

    DECLARE_MESSAGE_MAP()
};
