#pragma once
// "Run Properties of Computer Group": a group of a suite in computer-group
// mode, its name and the computers and computer lists it runs on, or the
// choice to ask the user for computers each time the suite runs.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"
#include "suite/groupresourcearray.h"

#include <QString>

class CItemTree;
class CScheduleView;
class CVexAssetNameEditCtrl;
class GroupItemData;
class QListWidget;

class CDlgInsertComputerGroup : public CDialog
{
  public:
    static constexpr UINT IDD = 20458;
    static constexpr int IDC_NAME = 1009, IDC_LIST_LABEL = 8189, IDC_LIST = 8184, IDC_CHANGE = 8245,
                         IDC_PROPERTIES = 8187, IDC_PROMPT = 8188, IDC_HELP = 57670;
    static constexpr int kMaxName = 40;

    explicit CDlgInsertComputerGroup(CWnd* pParent = nullptr);

    QString m_strName;
    int m_bPrompt = 0;
    bool m_bPromptAllowed = false;
    bool m_bInsert = true;
    bool m_bReadOnly = false;
    const CItemTree* m_pSuiteTree = nullptr;
    const CGroupResourceArray* m_pGroupResources = nullptr;
    CGroupResourceArray m_resources;
    BOOL m_bEnableOK = FALSE;
    // The window whose suite the group belongs to (owner of the asset
    // dialogs); may be null.
    CScheduleView* m_pView = nullptr;

    // In: the name and resources; out on OK: the name and, unless the
    // user is to be asked for computers (prompt), the resources.
    static bool Edit(CWnd* parent, CScheduleView* view, GroupItemData& record, bool insert, bool promptAllowed,
                     int& prompt);

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSelchangeList();
    void OnPrompt();
    void OnChange();
    void OnProperties();
    void OnHelp();

  private:
    void AddResource(const CGroupResource& resource);
    void ApplyOkRule();
    void ApplySelectionRule();
    void ApplyPromptRule();
    void RefuseName(UINT message);

    CVexAssetNameEditCtrl* m_pName = nullptr;
    QListWidget* m_pList = nullptr;

    DECLARE_MESSAGE_MAP()
};
