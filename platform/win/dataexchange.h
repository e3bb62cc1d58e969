// Dialog data exchange: moves values between a dialog's members and its
// numbered controls. DoDataExchange calls DDX_* for each control; with
// m_bSaveAndValidate the controls are read, else they are filled. A DDV_*
// check that fails shows its message, focuses the control and Fail()s.
#pragma once

#include <initializer_list>

#include "platform/win/wintypes.h"

#include <QString>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    BOOL m_bFailed = FALSE;
    int m_idLastControl = 0;

    void PrepareCtrl(int nIDC) { m_idLastControl = nIDC; }
    // Marks the exchange failed and puts the focus on the last control.
    void Fail();
};

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);   // a bad number fails with a message
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);  // 0, 1, 2
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);  // index in the group that starts at nIDC
// A radio group whose ids are not consecutive: the index in the list given.
void DDX_RadioGroup(CDataExchange* pDX, std::initializer_list<int> ids, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, QString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars);
