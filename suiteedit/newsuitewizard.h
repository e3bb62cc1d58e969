/*
 * Declares a property sheet and two pages built alike: each has a source to pick from, a tree of
 * chosen entries, and private handlers for adding, removing and reordering them. Both pages hold
 * m_pSheet, a pointer to the sheet that starts null, so it has to be set before page code relies
 * on it. Chosen() hands out the tree widget itself and not a copy, so outside code reads the
 * choices as they stand at that moment.
 */
#pragma once
// The Performance Testing Wizard: the computers that will run virtual
// testers, each with a weight, then the test scripts to run. Finish opens a
// new suite window with one user group holding the computers as its
// resources and one test-script item per chosen script.

#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/propertysheet.h"

#include <QList>
#include <QStringList>

class CDlgPoller;
class CVexQuery;
class QComboBox;
class QLineEdit;
class QTreeWidget;

class CSheetNewSched : public CPropertySheet
{
  public:
    CSheetNewSched(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void AddPage(CPropertyPage* pPage);
    BOOL DestroyWindow() override;

  private:
    QList<CPropertyPage*> m_ownPages;
};

class CPageNewComputer : public CPropertyPage
{
  public:
    static constexpr UINT IDD = 20440;
    // These ids hold for this dialog alone. 1051, 1037, 1032, 1057 and 1058 recur in
    // CPageNewScript for that page's own controls, so a lookup by id has to go through the right
    // page.
    static constexpr int IDC_AVAILABLE = 1036, IDC_NAME = 1029, IDC_WEIGHT = 1053, IDC_SPIN = 8023,
                         IDC_CHOSEN = 1037, IDC_ADD = 1051, IDC_REMOVE = 1032, IDC_UP = 1057, IDC_DOWN = 1058;
    CPageNewComputer();

    QString m_strName;
    // Begins at 1 and not 0, so a page nobody has edited still carries a usable weight.
    int m_nWeight = 1;
    CSheetNewSched* m_pSheet = nullptr;

    // Both trees start as nullptr, so a caller must not ask for them before the page has its
    // widgets.
    QTreeWidget* Available() const { return m_pAvailable; }
    QTreeWidget* Chosen() const { return m_pChosen; }

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

  private:
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnAvailableSelectionChanged();
    void AddName(const QString& name);
    bool IsChosen(const QString& name) const;
    bool CheckPlaybackComputer(const QString& name);
    void FillAvailable(bool onlyPlayback);
    void UpdateButtons();

    QTreeWidget* m_pAvailable = nullptr;
    QTreeWidget* m_pChosen = nullptr;
    CDlgPoller* m_pPoller = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CPageNewScript : public CPropertyPage
{
  public:
    static constexpr UINT IDD = 20439;
    static constexpr int IDC_QUERY = 1025, IDC_NEW = 3, IDC_LIST = 8191, IDC_SELECT_ALL = 8062, IDC_ADD = 1051,
                         IDC_CHOSEN = 1037, IDC_REMOVE = 1032, IDC_UP = 1057, IDC_DOWN = 1058;
    CPageNewScript();
    ~CPageNewScript() override;

    CSheetNewSched* m_pSheet = nullptr;
    CVexQuery* GetQueryList() const { return m_pQuery; }
    QTreeWidget* Chosen() const { return m_pChosen; }

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

  protected:
    BOOL OnInitDialog() override;

  private:
    void OnAdd();
    void OnSelectAll();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnSelChangeQuery();
    void OnNewQuery();
    void UseQuery();
    void UpdateButtons();

    CVexQuery* m_pQuery = nullptr;
    QComboBox* m_pCombo = nullptr;
    QTreeWidget* m_pChosen = nullptr;
    CDlgPoller* m_pPoller = nullptr;
    vex::IVexServerPtr m_spProject;
    vex::IVexAssetPtr m_spCurrentQuery;
    QString m_strQueryName;
    QStringList m_queryNames;

    DECLARE_MESSAGE_MAP()
};
