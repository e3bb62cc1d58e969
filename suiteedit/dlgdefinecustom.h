#pragma once
// "Define Custom Execution Order": the order in which the virtual testers
// of the suite's fixed user groups start. Whole groups ("Clients") or single
// testers ("Clients[2]") picked in a tree are appended to an ordered list;
// a group and one of its testers are never listed together.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QString>
#include <QStringList>

#include <memory>

class CDlgPoller;
class CScheduleView;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgDefineCustom : public CDialog
{
  public:
    static constexpr UINT IDD = 20431;
    static constexpr int IDC_ADD = 1051, IDC_DELETE = 1032, IDC_MOVE_UP = 1057, IDC_MOVE_DOWN = 1058,
                         IDC_LIST = 1037, IDC_TREE = 1046, IDC_HELP = 9;

    explicit CDlgDefineCustom(CWnd* pParent = nullptr);
    ~CDlgDefineCustom() override;

    // Set by the caller.
    CScheduleView* m_pView = nullptr;
    // The caller's list, or none; after OK the list (created by OK when
    // the caller gave none, and then owned by m_created).
    QStringList* m_pCustomList = nullptr;
    std::unique_ptr<QStringList> m_created;

    void UpdateButtons();

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAddToList();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnHelp();

  private:
    void OnTreeClicked(QTreeWidgetItem* item);
    // A line the entry may not join, or -1; blank lines met on the way are
    // deleted.
    int Conflict(const QString& entry, bool isGroup);

    QTreeWidget* m_pTree = nullptr;
    QListWidget* m_pList = nullptr;
    CDlgPoller* m_pPoller = nullptr;
    bool m_bReadOnly = false;

    DECLARE_MESSAGE_MAP()
};
