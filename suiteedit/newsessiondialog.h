#pragma once
// "New from Existing Session": the recorded session to build a suite from
// and the name of the user group that runs it, picked the way the Open
// Suite dialog picks a suite.

#include "suite/suitedatastore.h"
#include "suiteedit/dlgopnsched.h"

class QLineEdit;

class CDlgNewSession : public CDlgOpnSched
{
  public:
    static constexpr UINT IDD = 20426;
    static constexpr int IDC_SESSION = 1028, IDC_GROUP = 1003, IDC_SESSION_LIST = 8191;

    explicit CDlgNewSession(CWnd* pParent = nullptr);

    // The caller may preset the session's name; after OK they are the
    // session chosen and the user group's name.
    QString m_strSessionName;
    QString m_strGroupName;
    DsSession m_session;

    QLineEdit* GetGroupEdit() const { return m_pGroup; }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    int AddOwnFields(QGridLayout* grid, int row) override;
    bool CanAccept() const override;
    void OnChangeGroup();

  private:
    QLineEdit* m_pGroup = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Shows the dialog with sessionName preset; false when the user cancelled.
bool RunNewFromExistingSessionDialog(QString* sessionName, QString* groupName);
