#pragma once
// "System Environment Variables": the lines "name=value" that a run hands
// to the virtual testers of one user-group option. The lines are edited in
// a sorted list; a name (letter case counts) is listed once. The option's
// list changes only when the dialog closes with OK.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QString>
#include <QStringList>

class CDlgPoller;
class CScheduleView;
class QLineEdit;
class QListWidget;

class CDlgEditEnvVar : public CDialog
{
  public:
    static constexpr UINT IDD = 20435;
    static constexpr int IDC_NAME = 1009, IDC_VALUE = 3032, IDC_LIST = 3034, IDC_ADD = 3, IDC_UPDATE = 4,
                         IDC_DELETE = 5, IDC_REMOVE_ALL = 6, IDC_HELP = 9;

    explicit CDlgEditEnvVar(CWnd* pParent = nullptr);

    // The option's lines (not owned; set by the caller, replaced on OK).
    QStringList* m_pVars = nullptr;
    // For the read-only test.
    CScheduleView* m_pView = nullptr;

    // The name part of a line: its text before the first "=" (a null string
    // for a line without one).
    static QString NamePart(const QString& line);
    void UpdateButtons();

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnUpdate();
    void OnDelete();
    void OnRemoveAll();
    void OnSelchangeList();
    void OnHelp();

  private:
    bool CheckFields();
    // The row whose name part is name, other than except; -1 when none.
    int FindName(const QString& name, int except = -1) const;
    void EmptyFields();
    QString TypedLine() const;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pValue = nullptr;
    QListWidget* m_pList = nullptr;
    CDlgPoller* m_pPoller = nullptr;

    DECLARE_MESSAGE_MAP()
};
