#pragma once
// "Run Properties of User Group": a group of a suite in user-group mode, its
// name, a fixed number of virtual testers or a scalable percentage of the
// run's testers, and the computer its testers run on (a name the datastore
// does not know yet may be registered on the spot).

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"
#include "suite/groupresourcearray.h"

#include <QString>

#include <functional>

class CCustomSpin;
class CDecimalEditBox;
class CItemTree;
class CScheduleView;
class CVexAssetNameEditCtrl;
class GroupItemData;
class QComboBox;

class CDlgInsUser : public CDialog
{
  public:
    static constexpr UINT IDD = 20467;
    static constexpr int IDC_NAME = 1009, IDC_FIXED = 1010, IDC_NUMBER_LABEL = 1011, IDC_NUMBER = 1012,
                         IDC_SPIN = 1024, IDC_SCALABLE = 1013, IDC_PERCENT_LABEL = 1016, IDC_PERCENT = 1166,
                         IDC_PERCENT_SIGN = 1015, IDC_COMPUTERS = 1014, IDC_MULTIPLE = 1040, IDC_HELP = 57670;
    static constexpr int kMaxName = 40, kMaxComputers = 40;
    static constexpr int kMaxUsers = 2147483647;

    // The "Multiple Computers" dialog, which edits a group's resources:
    // true on OK. Without one the button stays disabled.
    using MultipleComputersDialog =
        std::function<bool(QWidget* owner, CGroupResourceArray& resources, bool readOnly)>;
    static void SetMultipleComputersDialog(MultipleComputersDialog dialog);

    explicit CDlgInsUser(CWnd* pParent = nullptr);

    QString m_strName;
    QString m_strComputers;
    int m_nUsers = 1;
    double m_dPercent = 0.0;
    BOOL m_bFixed = TRUE;
    const CItemTree* m_pSuiteTree = nullptr;
    BOOL m_bInsert = FALSE;
    BOOL m_bReadOnly = FALSE;
    const CGroupResourceArray* m_pGroupResources = nullptr;
    CGroupResourceArray m_resources;
    CGroupResourceArray m_playbackComputers;
    BOOL m_bEnableOK = FALSE;

    // In: the record's name, users or percentage (thousandths of a
    // percent, -1 when fixed) and resources; out on OK: the same.
    static bool Edit(CWnd* parent, CScheduleView* view, GroupItemData& record, bool insert);

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnFixed();
    void OnScalable();
    void OnSelchangeComputers();
    void OnMultipleComputers();
    void OnHelp();

  private:
    void SetFixed(bool fixed);
    bool EveryResourceKnown();
    void ApplyOkRule();
    void FillComputers();
    bool VerifyOrRegister(const QString& name);
    void Refuse(UINT message, QWidget* focus);

    CVexAssetNameEditCtrl* m_pName = nullptr;
    CDecimalEditBox* m_pPercent = nullptr;
    CCustomSpin* m_pSpin = nullptr;
    QComboBox* m_pComputers = nullptr;

    DECLARE_MESSAGE_MAP()
};
