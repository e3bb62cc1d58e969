#pragma once
// "Save As": the name, description and notes under which a suite is saved
// for the first time or under a new name. OK settles clashes with open
// suites, read-only suites and existing suite assets before it closes.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QString>

class CSchedDoc;
class CVexAssetNameEditCtrl;

class CDlgSaveSched : public CDialog
{
  public:
    static constexpr UINT IDD = 20469;
    static constexpr int IDC_NAME = 1009, IDC_DESCRIPTION = 1010, IDC_NOTES = 1011;
    static constexpr int kMaxName = 40, kMaxDescription = 255;

    explicit CDlgSaveSched(CWnd* pParent = nullptr);

    BOOL m_bFixedName = FALSE;
    QString m_strDescription;
    QString m_strName;
    QString m_strNotes;
    CSchedDoc* m_pDoc = nullptr;

    CVexAssetNameEditCtrl* NameEdit() const { return m_pName; }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelp();

  private:
    void FocusName();

    QString m_strStartName;
    CVexAssetNameEditCtrl* m_pName = nullptr;

    DECLARE_MESSAGE_MAP()
};
