#pragma once
// "Multiple Dependencies": the ordered list of events an item waits for.
// The events of the suite are offered in a sorted list; the dependency list
// keeps the user's order (Move Up, Move Down). The buttons follow the fields
// as the user types and selects (CDlgPoller).

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QString>

class CDlgPoller;
class CScheduleView;
class QLineEdit;
class QListWidget;

class CDlgMultDepend : public CDialog
{
  public:
    static constexpr UINT IDD = 20432;
    static constexpr int IDC_SUITE_EVENTS = 1050, IDC_EVENT_TO_ADD = 1010, IDC_ADD = 1051, IDC_LIST = 1037,
                         IDC_MOVE_UP = 1057, IDC_MOVE_DOWN = 1058, IDC_DELETE = 1032, IDC_HELP = 9;
    static constexpr int kMaxEvent = 40;

    explicit CDlgMultDepend(CWnd* pParent = nullptr);

    QString m_strDependencies;
    QString m_strDependency;
    int m_nDependencies = 0;
    QString m_strEventToAdd;
    CScheduleView* m_pView = nullptr;

    QListWidget* DependencyList() const { return m_pList; }
    // The button rule the poller runs.
    void UpdateButtons();

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSelchangeSuiteEvents();
    void OnDblclkSuiteEvents();
    void OnAddToList();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnHelp();

  private:
    void MoveSelected(int by);

    QListWidget* m_pSuiteEvents = nullptr;
    QLineEdit* m_pEventToAdd = nullptr;
    QListWidget* m_pList = nullptr;
    bool m_bReadOnly = false;
    CDlgPoller* m_pPoller = nullptr;

    DECLARE_MESSAGE_MAP()
};
