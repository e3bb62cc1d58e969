#pragma once
// "Shared Variable Settings": the suite's shared variables, integers its
// virtual testers share at run time, as lines "name = value" with an
// optional "    # comment". The lines are edited in a sorted list; the
// suite's list changes only when the dialog closes with OK.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QString>
#include <QStringList>

class CDlgPoller;
class CScheduleView;
class QLineEdit;
class QListWidget;

class CDlgEditShareVar : public CDialog
{
  public:
    static constexpr UINT IDD = 20417;
    static constexpr int IDC_NAME = 1009, IDC_VALUE = 3032, IDC_COMMENT = 3033, IDC_LIST = 3034, IDC_ADD = 3,
                         IDC_UPDATE = 4, IDC_DELETE = 5, IDC_REMOVE_ALL = 6, IDC_HELP = 9;
    static constexpr int kMaxName = 40, kMaxComment = 40;

    explicit CDlgEditShareVar(CWnd* pParent = nullptr);

    // Set by the caller; on OK the dialog writes the suite's list.
    CScheduleView* m_pView = nullptr;
    // The lines shown when there is no view (and the result after OK).
    QStringList m_lines;

    // A line from its parts.
    static QString MakeLine(const QString& name, const QString& value, const QString& comment);
    // The name part of a line (before " = ", trailing blanks cut), or a
    // null string for a line without " = ".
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
    // The field checks of Add and Update; false after a message.
    bool CheckFields();
    bool Add();
    bool Update();
    void EmptyFields();
    int FindExactName(const QString& name) const;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pValue = nullptr;
    QLineEdit* m_pComment = nullptr;
    QListWidget* m_pList = nullptr;
    CDlgPoller* m_pPoller = nullptr;

    DECLARE_MESSAGE_MAP()
};
