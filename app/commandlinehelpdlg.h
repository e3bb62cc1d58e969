// The "Command Line Help" dialog (resource 1223): the switches in four
// lines and a Close button.
#pragma once

#include "platform/win/dialog.h"

class CCommandLineHelpDlg : public CDialog {
public:
    enum { IDD = 1223 };
    explicit CCommandLineHelpDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};
