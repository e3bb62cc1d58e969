#pragma once
// "Run Test Script" (dialog 3017): one test script, the computers to run it
// on and the build, log folder and log of the run. The proposed log name is
// the script's name with the characters a log name cannot hold blanked.

#include "launch/dialogs/runtargetdialog.h"

// A computer row of the script dialog: the same three strings.
using CScriptObjectInfo = CObjectInfo;

class CExecuteScriptDialog : public CRunTargetDialog
{
  public:
    static constexpr UINT IDD = 3017;
    static constexpr int IDC_SCRIPT_NAME = 10113, IDC_HELP = 57670;
    static constexpr UINT IDS_MASTER_PROPERTIES = 50053;

    explicit CExecuteScriptDialog(CWnd* pParent = nullptr);
    ~CExecuteScriptDialog() override;

    QString m_strScriptName; // input; blanked when the build and log folder are found

    // Every \ / : * ? " < > | . ; becomes a blank.
    static QString BlankedName(const QString& name);

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The local computer's properties cannot be changed.
    void OnScriptComputerProperties();

    DECLARE_MESSAGE_MAP()
};
