// The About box (resource 1133): the program's caption, its installed
// version, and "More..." for the suite's own About.
#pragma once

#include "platform/win/dialog.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = 1133 };
    enum { IDC_MORE = 123, IDC_VERSION = 35547 };
    explicit CAboutDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnMore();

    DECLARE_MESSAGE_MAP()
};
