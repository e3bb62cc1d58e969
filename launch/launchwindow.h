#pragma once
// The launch window: an MDI child in which a suite check, an agent check or
// a run shows its progress. The document carries the run settings the
// worker hands to the run preparer; the view is a form with the list of
// progress lines and Cancel, and owns the worker thread (CLaunchViewThread).
// It also takes the GUI script compiler's messages, and a double-click on a
// line that names a script and a line opens the script there in the
// recorder. Only the full client registers its template.

#include "launch/launchviewthread.h"
#include "platform/win/document.h"
#include "platform/win/formview.h"
#include "platform/win/mdichildwnd.h"

#include <QString>

#include <functional>
#include <memory>

class CDocTemplate;
class CLaunchView;
class QListWidget;
class QPushButton;

// The GUI compiler's message record (code 3 of "PelkBLMessage").
struct LaunchCompilerMessage {
    quint16 type = 0;   // 20 warning, 30 error, other values error
    quint16 number = 0; // 53: the line number does not apply
    qint16 line = 0;
    char unused[6] = {};
    const char* text = nullptr; // NUL-terminated UTF-8
};
// The registered message name and its codes.
inline constexpr const char* kCompilerMessageName = "PelkBLMessage";
enum : int { CompilerMessageLine = 3, CompilerMessageDone = 8 };

class CLauncherDoc : public CDocument
{
  public:
    BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
    BOOL OnOpenDocument(const QString&) override { return TRUE; }
    void DeleteContents() override {}
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;

    // Called for the worker thread (through its view): enables or disables
    // Cancel in every view and records it.
    void EnableCancel(BOOL enable);
    BOOL AllowClose(BOOL allow)
    {
        m_bMayClose = allow;
        return TRUE;
    }
    CLaunchView* FirstView() const;

    LaunchDocSettings m_settings; // resources, ignore configurations (1), code coverage (2)
    BOOL m_bMayClose = FALSE;
};

class CLaunchFrame : public CMDIChildWnd
{
};

class CLaunchView : public CFormView
{
  public:
    static constexpr UINT IDD = 20476;
    static constexpr int IDC_LIST = 3034;
    // Commands 35442, 32828-32831, 32835-32838, 32842, Save and Save All
    // are disabled while a launch window is active.

    CLaunchView();
    ~CLaunchView() override;

    CLauncherDoc* GetLaunchDoc() const;
    QListWidget* List() const { return m_pList; }
    QPushButton* CancelButton() const { return m_pCancel; }
    CLaunchViewThread* Thread() const { return m_pThread.get(); }
    const std::shared_ptr<LaunchViewLink>& Link() const { return m_link; }

    void SetCompilerSource(const QString& source) { m_link->SetCompilerSource(source); }
    // Empties the list and the counters for a new request in this window.
    void Reset();
    // Posts a request to the worker thread, which owns it from then on.
    void PostRequest(std::unique_ptr<SuiteCheckRequest> request);

    int ErrorCount() const { return m_link->errors.load(); }
    int WarningCount() const { return m_link->warnings.load(); }
    BOOL IsCancelEnabled() const { return m_bCancelEnabled; }
    BOOL IsCancelRequested() const { return m_bCancelRequested; }
    void SetCancelEnabled(BOOL enable);

    // Where a double-click sends the recorder command (the recorder by
    // default); tests put a recorder of their own.
    using ScriptCommandSender = std::function<bool(int command, const QString& computer, const QString& text2,
                                                   const QString& script, int line)>;
    static ScriptCommandSender SetScriptCommandSender(ScriptCommandSender sender);
    // What Cancel does to a run the launch library has started (state 12):
    // the full client cancels the execution engine's run.
    static void SetRunCanceller(std::function<void()> canceller);

    // The handlers (public for the tests that send the messages).
    LRESULT OnProgressLine(WPARAM wParam, LPARAM lParam);
    LRESULT OnCompilerMessage(WPARAM wParam, LPARAM lParam);
    void OnCancel();
    void OnOpenScriptLine();

  protected:
    void OnInitialUpdate() override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;

  private:
    void Layout();
    void AddLine(const QString& text);
    LRESULT OnEnableCancel(WPARAM wParam, LPARAM);
    LRESULT OnAllowClose(WPARAM wParam, LPARAM);
    LRESULT OnShowError(WPARAM, LPARAM lParam);
    LRESULT OnBeep(WPARAM, LPARAM);
    void OnUpdateDisabled(CCmdUI* pCmdUI);

    BOOL m_bInitialised = FALSE;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pCancel = nullptr;
    BOOL m_bCancelEnabled = TRUE;
    BOOL m_bCancelRequested = FALSE;
    std::shared_ptr<LaunchViewLink> m_link;
    std::unique_ptr<CLaunchViewThread> m_pThread;

    DECLARE_MESSAGE_MAP()
};

// The launch window's template (full client only) and the one registered.
CDocTemplate* CreateLaunchTemplate();
CDocTemplate* LaunchTemplate();
