#pragma once
// "Run Properties of Executable": an item that runs a program file, with
// its event, whether the run waits for the program to end, the scheduling
// block and, where the caller shows it, the weight.

#include "suiteedit/schedulingdialog.h"

class ExecutableItemData;
class CCustomSpin;
class QLineEdit;

class CDlgInsExe : public CSchedulingDialog
{
  public:
    static constexpr UINT IDD = 20430;
    static constexpr int IDC_EXECUTABLE = 1009, IDC_BROWSE = 1039, IDC_WAIT = 108, IDC_WEIGHT_LABEL = 1052,
                         IDC_WEIGHT = 1053, IDC_WEIGHT_SPIN = 1054, IDC_HELP = 9;
    static constexpr int kMaxPath = 260, kMaxEvent = 40, kMaxDependency = 40, kMaxTimeSeconds = 65535,
                         kMaxWeight = 10000;

    explicit CDlgInsExe(CWnd* pParent = nullptr);

    QString m_strExecutable;
    QString m_strEvent;
    int m_bWaitForCompletion = 0;
    int m_nWeight = 1;
    BOOL m_bShowWeight = FALSE;

    // The record's path is its folder and file name joined by a backslash
    // (the file name alone without a folder); on OK the path is split again
    // at its last backslash.
    void SetRecord(const ExecutableItemData& record);
    void GetRecord(ExecutableItemData& record) const;
    static bool Edit(CWnd* parent, CScheduleView* view, ExecutableItemData& record, bool showWeight);

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowse();
    void OnHelp();

  private:
    QLineEdit* m_pWeight = nullptr;
    CCustomSpin* m_pWeightSpin = nullptr;

    DECLARE_MESSAGE_MAP()
};
