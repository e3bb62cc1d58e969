// "Find" (dialog 4108): a modeless search in a rich-text view that stays
// alive between searches. Closing it only hides it; Show(TRUE) brings the
// same window back with its text and options.
#pragma once

#include "platform/win/dialog.h"

class CRichEditView;

class CDlgRichEditFind : public CDialog {
public:
    static constexpr UINT IDD = 4108;
    static constexpr int IDC_FIND_TEXT = 1010;
    static constexpr int IDC_WHOLE_WORD = 1093;
    static constexpr int IDC_MATCH_CASE = 104;
    static constexpr UINT IDS_NOT_FOUND = 672;

    explicit CDlgRichEditFind(CWnd* pParent = nullptr);

    BOOL Create();
    void Show(BOOL bShow);
    void SetView(CRichEditView* pView) { m_pView = pView; }

    int m_bVisible = 0;
    int m_bCreated = 0;
    CRichEditView* m_pView = nullptr;
    int m_bWholeWord = 0;
    int m_bMatchCase = 0;
    QString m_strFindText;
    int m_nTemplateId = IDD;
    CWnd* m_pParent;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnFindTextChange();

    DECLARE_MESSAGE_MAP()
};
