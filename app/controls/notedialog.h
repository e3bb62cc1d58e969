// "Note" (dialog 1147): shows or edits a note. Read only, the edit cannot
// be changed and one button, in the OK button's place, closes the dialog
// with Cancel.
//
//   CNoteDialog dlg(this);
//   dlg.m_strNote = text;  dlg.m_bReadOnly = 1;
//   if (dlg.DoModal() == IDOK) text = dlg.m_strNote;
#pragma once

#include "platform/win/dialog.h"

class CNoteDialog : public CDialog {
public:
    static constexpr UINT IDD = 1147;
    static constexpr int IDC_NOTE = 6050;

    explicit CNoteDialog(CWnd* pParent = nullptr);

    QString m_strNote;
    int m_bReadOnly = 0;
    QString m_strCaption;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
