// Asks for the user and password of a project when the command line gave
// none (the server's login services call it). The password is only held in
// memory and never written anywhere.
#pragma once

#include "platform/win/dialog.h"

class CLoginDlg : public CDialog {
public:
    enum { IDC_PROJECT = 1001, IDC_USER = 1002, IDC_PASSWORD = 1003 };
    explicit CLoginDlg(CWnd* pParent = nullptr);

    QString m_strProject;
    QString m_strUser;
    QString m_strPassword;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
