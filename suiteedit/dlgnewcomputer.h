#pragma once
// "Multiple Computers": the computers a user group's testers run on, in
// order, each with a weight. Picked from the project's playback computers
// or typed (a name the project does not know may be registered on the
// spot); the chosen rows become the group's resources on OK.

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"
#include "suite/groupresourcearray.h"

#include <QString>

class CCustomSpin;
class CDlgPoller;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgNewComputer : public CDialog
{
  public:
    static constexpr UINT IDD = 20429;
    static constexpr int IDC_NAME = 1029, IDC_AVAILABLE = 1036, IDC_CHOSEN = 1037, IDC_WEIGHT = 1053,
                         IDC_SPIN = 8023, IDC_ADD = 1051, IDC_REMOVE = 1032, IDC_MOVE_UP = 1057,
                         IDC_MOVE_DOWN = 1058, IDC_HELP = 9;
    static constexpr int kMaxName = 40, kMinWeight = 1, kMaxWeight = 10000;

    explicit CDlgNewComputer(CWnd* pParent = nullptr);

    // In: a copy of the group's resources; out on OK: one per chosen row.
    CGroupResourceArray m_resources;
    BOOL m_bReadOnly = FALSE;
    QString m_strName;
    int m_nWeight = 1;

    // Runs the dialog on a copy of resources and copies the result back on
    // OK; true on OK.
    static bool Edit(QWidget* owner, CGroupResourceArray& resources, bool readOnly);

    void UpdateButtons();

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnAddToList();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnHelp();

  private:
    void FillAvailable(bool playbackOnly);
    bool IsChosen(const QString& name) const;
    void AddChosen(const QString& name, int weight);
    // Whether a typed name may be added: a playback computer of the
    // project, or one the user registers now.
    bool CheckPlaybackComputer(const QString& name);
    void OnAvailableSelectionChanged();
    void MoveRow(int from, int to);
    int FirstSelectedChosen() const;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pWeight = nullptr;
    CCustomSpin* m_pSpin = nullptr;
    QTreeWidget* m_pAvailable = nullptr;
    QTreeWidget* m_pChosen = nullptr;
    CDlgPoller* m_pPoller = nullptr;
    bool m_bFilling = false;

    DECLARE_MESSAGE_MAP()
};
