#pragma once
// The run monitor's small modal dialogs: the value filter (2038), the
// custom zoom (2039), the multi-step count (2044) and the choice of virtual
// testers for the test script view (2040). Each keeps its OK button enabled
// only while its input is usable, through a polling thread of its own
// (monitorpollingthread.h). Each is run with DoModal; its result is read
// through the getters after DoModal answered IDOK, and a cancelled dialog
// leaves the caller's data as it was.

#include "monitor/monitorpollingthread.h"
#include "platform/win/dialog.h"

#include <QString>
#include <QStringList>

#include <vector>

class CMonitorState;
class CMonitorUserData;

// Control ids of the dialog templates (resources/monitordialogs.cwrc).
namespace monitordlg {
inline constexpr UINT kFilterDialog = 2038;
inline constexpr UINT kZoomDialog = 2039;
inline constexpr UINT kScriptDialog = 2040;
inline constexpr UINT kMultiStepDialog = 2044;
inline constexpr int kHelpButton = 2003;
inline constexpr int kFilterCombo = 2027;
inline constexpr int kFilterInclude = 2028;
inline constexpr int kFilterExclude = 2029;
inline constexpr int kZoomEdit = 2071;
inline constexpr int kScriptList = 2072;
inline constexpr int kShVarEdit = 2073;
inline constexpr int kNewStateEdit = 2020;
inline constexpr int kMultiStepEdit = 2085;
} // namespace monitordlg

// A dialog watched by a polling thread: it answers the thread's reads of
// its controls and enables or disables the button the thread asks for, on
// the user-interface thread.
class CMonitorPolledDialog : public CDialog {
public:
    using CDialog::CDialog;
    ~CMonitorPolledDialog() override;

    // The polling thread's id (0 before the dialog started it).
    DWORD GetPollingThreadId() const { return m_nPollingThreadId; }
    BOOL IsClosing() const { return m_bClosing; }

protected:
    // Clears the closing flag and starts the polling thread of class T.
    template <class T> void StartPolling()
    {
        m_bClosing = FALSE;
        m_nPollingThreadId = CMonitorPollingThread::Begin<T>(this);
    }
    // OK or Cancel: sets the closing flag and posts WM_USER+13 to the
    // polling thread (never sent: the dialog does not wait for the thread).
    void StopPolling();
    // Cancel ends the polling and the dialog.
    void OnCancel() override;
    // The end of OK once the result is taken: polling, then the dialog.
    void EndWithOK();

    LRESULT OnPollRead(WPARAM wParam, LPARAM lParam);
    LRESULT OnPollEnable(WPARAM wParam, LPARAM lParam);
    // Help (2003): the command-help request to this dialog.
    void OnHelp();

    BOOL m_bClosing = FALSE;
    DWORD m_nPollingThreadId = 0;

    DECLARE_MESSAGE_MAP()
};

// "Filtering": a value to keep (Include) or to drop (Exclude).
class CMonitorFilterDlg : public CMonitorPolledDialog {
public:
    explicit CMonitorFilterDlg(CWnd* pParentWnd = nullptr);

    // Appends every non-empty value of the list to the values offered, in
    // list order.
    void SetValues(const QStringList& values);
    const QStringList& GetValues() const { return m_values; }
    QString GetValue() const { return m_strValue; }
    BOOL IsInclude() const { return m_bInclude; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    CWnd* m_pCombo = nullptr;
    CWnd* m_pInclude = nullptr;
    CWnd* m_pExclude = nullptr;
    QString m_strValue;
    QStringList m_values;
    BOOL m_bInclude = FALSE;
    CWnd* m_pOK = nullptr;
};

// "Custom Zoom": a zoom percentage from 10 to 1000.
class CMonitorZoomDlg : public CMonitorPolledDialog {
public:
    explicit CMonitorZoomDlg(CWnd* pParentWnd = nullptr);

    int GetZoom() const { return m_nZoom; }
    // The zoom of the main window's active MDI child's active view when
    // that view is a grid view, otherwise 100.
    static int GetActiveGridZoom();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    CWnd* m_pEdit = nullptr;
    CWnd* m_pOK = nullptr;
    int m_nZoom = 0;
};

// "Multi-Step": how many steps a tester takes.
class CMonitorMultiStepDlg : public CMonitorPolledDialog {
public:
    explicit CMonitorMultiStepDlg(CWnd* pParentWnd = nullptr);

    int GetSteps() const { return m_nSteps; }
    void SetSteps(int nSteps) { m_nSteps = nSteps; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    CWnd* m_pEdit = nullptr;
    CWnd* m_pOK = nullptr;
    int m_nSteps = 2;
};

// "Select Virtual Tester": the testers whose scripts the test script view
// follows. The candidates are every tester of the run that has a script to
// show and has not exited; with exactly one the dialog ends with OK before
// it is shown.
class CMonitorScriptDlg : public CMonitorPolledDialog {
public:
    // pState: where the testers come from (null: the application's).
    explicit CMonitorScriptDlg(CWnd* pParentWnd = nullptr, CMonitorState* pState = nullptr);

    // The chosen testers, in list order, valid after OK (records live
    // until the run's records are freed).
    const std::vector<CMonitorUserData*>& GetChosenTesters() const { return m_chosen; }
    const std::vector<CMonitorUserData*>& GetCandidates() const { return m_candidates; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnListDoubleClick();

    // The selected rows, in ascending order, become the chosen testers.
    void TakeSelection();

    CWnd* m_pList = nullptr;
    CWnd* m_pOK = nullptr;
    CMonitorState* m_pState = nullptr;
    std::vector<CMonitorUserData*> m_candidates;
    std::vector<CMonitorUserData*> m_chosen;

    DECLARE_MESSAGE_MAP()
};

// The monitor state the dialogs read by default: the application object's
// (null when the application is not a monitor host).
CMonitorState* GetAppMonitorState();
