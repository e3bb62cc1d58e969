/*
 * Shows one launch request's progress in an MDI child and links the user interface to its worker
 * thread. OnInitialUpdate starts the thread, PostRequest hands it a request, and its lines come
 * back as window messages whose handlers fill the list and raise the counters in the shared
 * LaunchViewLink. Cancel only asks for a stop: the worker later allows the close through the
 * document, and CanCloseFrame weighs that flag or the launch state. The script sender and run
 * canceller are process-wide callbacks kept under one mutex.
 */
#include "launch/launchwindow.h"

#include "launch/launchlines.h"
#include "launch/launchstate.h"
#include "platform/vxsys/pelkdravikcomponent.h"
#include "platform/win/cmdui.h"
#include "platform/win/messagebox.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "suite/suitelookups.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <mutex>

namespace
{

// Not owned here: the template sets it in its constructor and clears it in its destructor, so it
// is null while none exists.
CDocTemplate* g_pLaunchTemplate = nullptr;

class CLaunchTemplate : public CMultiDocTemplate
{
  public:
    CLaunchTemplate()
        : CMultiDocTemplate(CLaunchView::IDD, RUNTIME_CLASS(CLauncherDoc), RUNTIME_CLASS(CLaunchFrame),
                            RUNTIME_CLASS(CLaunchView))
    {
        g_pLaunchTemplate = this;
    }
    ~CLaunchTemplate() override
    {
        // Clears the pointer only if it still names this template, so that deleting an older
        // template does not lose a newer one.
        if (g_pLaunchTemplate == this)
            g_pLaunchTemplate = nullptr;
    }
};

// Guards both callbacks below. Callers copy a callback under the lock and call it after unlocking,
// so a callback may itself set a new one without a deadlock.
std::mutex g_senderMutex;
CLaunchView::ScriptCommandSender g_sender;
std::function<void()> g_runCanceller; // guarded by g_senderMutex

UINT CompilerMessageId()
{
    // Registering the same name gives the same id in every process of the session, which is how
    // the compiler and this window agree on the message.
    static const UINT id = RegisterWindowMessage(QLatin1String(kCompilerMessageName));
    return id;
}
// A copy the message map can point at.
const UINT g_compilerMessage = CompilerMessageId();

void SendToMainWindow(qint32 code, const QString& text = {})
{
    if (CWnd* main = AfxGetMainWnd())
        SendProgressLine(quint32(reinterpret_cast<std::uintptr_t>(main->GetSafeHwnd())), code, text);
}

} // namespace

// The constructor makes the new template the one that LaunchTemplate returns.
CDocTemplate* CreateLaunchTemplate() { return new CLaunchTemplate; }
CDocTemplate* LaunchTemplate() { return g_pLaunchTemplate; }

// ---- the document

CLaunchView* CLauncherDoc::FirstView() const
{
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CLaunchView*>(v))
            return view;
    return nullptr;
}

// Every test must pass in turn: the base class, Cancel being enabled, then either the worker's
// permission (after Cancel) or a launch state that allows closing.
BOOL CLauncherDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    if (!CDocument::CanCloseFrame(pFrame))
        return FALSE;
    CLaunchView* view = FirstView();
    if (!view)
        return TRUE;
    // While the worker has Cancel switched off, the window cannot be closed either.
    if (!view->IsCancelEnabled())
        return FALSE;
    // After Cancel the launch state no longer counts; the frame stays until the worker has sent
    // kLaunchAllowClose.
    if (view->IsCancelRequested()) {
        if (!m_bMayClose)
            return FALSE;
    } else {
        const qint32 state = GetLaunchState();
        if (state != LaunchIdle && state != LaunchCheckingSuite && state != LaunchCheckingAgents &&
            state != LaunchClosable)
            return FALSE;
    }
    SendToMainWindow(ProgressMayClose);
    return TRUE;
}

void CLauncherDoc::EnableCancel(BOOL enable)
{
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CLaunchView*>(v))
            view->SetCancelEnabled(enable);
}

// ---- the view

BEGIN_MESSAGE_MAP(CLaunchView, CFormView)
ON_COMMAND(IDCANCEL, OnCancel)
ON_LBN_DBLCLK(CLaunchView::IDC_LIST, OnOpenScriptLine)
ON_MESSAGE(kProgressLineMessage, OnProgressLine)
ON_REGISTERED_MESSAGE(g_compilerMessage, OnCompilerMessage)
ON_MESSAGE(kLaunchEnableCancel, OnEnableCancel)
ON_MESSAGE(kLaunchAllowClose, OnAllowClose)
ON_MESSAGE(kLaunchShowError, OnShowError)
ON_MESSAGE(kLaunchBeep, OnBeep)
ON_UPDATE_COMMAND_UI(35442, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI_RANGE(32828, 32831, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI_RANGE(32835, 32838, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(32842, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(57603, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(32806, OnUpdateDisabled)
END_MESSAGE_MAP()

CLaunchView::CLaunchView() : CFormView(IDD), m_link(std::make_shared<LaunchViewLink>()) {}

CLaunchView::~CLaunchView()
{
    // If OnDestroy has run, the pointer was moved out there and is null here.
    CLaunchViewThread::Release(std::move(m_pThread));
}

CLaunchView::ScriptCommandSender CLaunchView::SetScriptCommandSender(ScriptCommandSender sender)
{
    // The former sender is returned so that a test can put it back.
    std::lock_guard lock(g_senderMutex);
    ScriptCommandSender before = std::move(g_sender);
    g_sender = std::move(sender);
    return before;
}

void CLaunchView::SetRunCanceller(std::function<void()> canceller)
{
    std::lock_guard lock(g_senderMutex);
    g_runCanceller = std::move(canceller);
}

CLauncherDoc* CLaunchView::GetLaunchDoc() const
{
    return dynamic_cast<CLauncherDoc*>(GetDocument());
}

// The base call comes first because the controls are looked up in the form it sets up. The thread
// gets its windows, login and settings before CreateThread, and m_bInitialised is set last, since
// OnSize and OnCancel do nothing until then.
void CLaunchView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    m_pList = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
    m_pCancel = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL));
    if (m_pList) {
        m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_pList->setUniformItemSizes(true);
        // The form fills the view; Layout places its two controls.
        if (QWidget* form = m_pList->parentWidget()) {
            // Without this the form could not shrink below its minimum size, and with an alignment
            // left set the box layout would not stretch it over the whole view.
            form->setMinimumSize(0, 0);
            if (QWidget* host = form->parentWidget(); host && host->layout())
                if (auto* box = qobject_cast<QBoxLayout*>(host->layout()))
                    box->setAlignment(form, Qt::Alignment());
        }
    }
    Layout();
    // Applies a state that may have been set before the button was found.
    SetCancelEnabled(m_bCancelEnabled);
    m_pThread = std::make_unique<CLaunchViewThread>(m_link);
    CFrameWnd* frame = GetParentFrame();
    m_pThread->SetWindows(GetSafeHwnd(), frame ? frame->GetSafeHwnd() : nullptr);
    m_pThread->SetLogin(CurrentLaunchLogin());
    if (CLauncherDoc* doc = GetLaunchDoc())
        m_pThread->SetSettings(doc->m_settings);
    m_pThread->CreateThread();
    m_bInitialised = TRUE;
}

void CLaunchView::OnDestroy()
{
    // Gives up the thread before the base class finishes the window's destruction.
    CLaunchViewThread::Release(std::move(m_pThread));
    CFormView::OnDestroy();
}

void CLaunchView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    if (m_bInitialised)
        Layout();
}

void CLaunchView::Layout()
{
    if (!m_pList || !m_pCancel)
        return;
    QWidget* form = m_pList->parentWidget();
    const int width = form ? form->width() : 0;
    const int height = form ? form->height() : 0;
    const int w = m_pCancel->width();
    const int h = m_pCancel->height();
    // For a form of 400 by 300 and a button of 75 by 23, the list gets 400 by 267 and the button
    // goes to (320, 272). A very low form gives the list height 0 instead of a negative one.
    m_pList->setGeometry(0, 0, width, std::max(0, height - h - 10));
    m_pCancel->move(w + 5 < width ? width - w - 5 : 0, height - h - 5);
    m_pCancel->setEnabled(m_bCancelEnabled && !m_bCancelRequested);
}

// The flag is kept even without a button. A requested cancel outweighs it: a later enable from the
// worker does not light the button again.
void CLaunchView::SetCancelEnabled(BOOL enable)
{
    m_bCancelEnabled = enable;
    if (m_pCancel)
        m_pCancel->setEnabled(enable && !m_bCancelRequested);
}

void CLaunchView::Reset()
{
    if (m_pList)
        m_pList->clear();
    // The counters live in the link because the worker's compile step polls them too.
    m_link->errors = 0;
    m_link->warnings = 0;
}

void CLaunchView::PostRequest(std::unique_ptr<SuiteCheckRequest> request)
{
    if (!request || !m_pThread)
        return;
    // Taken afresh for each request, so changes made to the document since the window opened
    // count.
    if (CLauncherDoc* doc = GetLaunchDoc())
        m_pThread->SetSettings(doc->m_settings);
    // Ownership leaves the unique_ptr here and travels as a bare pointer in lParam; nothing may
    // touch the request afterwards.
    m_pThread->PostThreadMessage(kLaunchRequestMessage, 0, reinterpret_cast<LPARAM>(request.release()));
}

void CLaunchView::AddLine(const QString& text)
{
    if (m_pList)
        m_pList->addItem(text);
}

LRESULT CLaunchView::OnProgressLine(WPARAM wParam, LPARAM lParam)
{
    // Lines still arriving after Cancel are neither shown nor counted.
    if (m_bCancelRequested)
        return 0;
    const int code = int(wParam);
    // Counts the message once, however many rows its text is wrapped into.
    if (code == ProgressWarning)
        ++m_link->warnings;
    else if (code == ProgressError)
        ++m_link->errors;
    const QString text = lParam ? QString::fromUtf8(reinterpret_cast<const char*>(lParam)) : QString();
    for (const QString& piece : launchlines::WrapProgressLine(text))
        AddLine(piece);
    if (m_pList)
        m_pList->scrollToBottom();
    return 0;
}

LRESULT CLaunchView::OnCompilerMessage(WPARAM wParam, LPARAM lParam)
{
    // Handled without a cancel check, so that a compile step polling compileDone sees the end even
    // after Cancel.
    if (int(wParam) == CompilerMessageDone) {
        m_link->compileDone = true;
        return 0;
    }
    if (int(wParam) != CompilerMessageLine || !lParam)
        return 0;
    const auto* record = reinterpret_cast<const LaunchCompilerMessage*>(lParam);
    const QString text = record->text ? QString::fromUtf8(record->text) : QString();
    AddLine(launchlines::CompilerMessageLine(m_link->CompilerSource(), record->type, record->number, record->line,
                                             text));
    if (record->type == 30)
        ++m_link->errors;
    else
        ++m_link->warnings;
    return 0;
}

void CLaunchView::OnOpenScriptLine()
{
    if (!m_pList || !m_pList->currentItem())
        return;
    // The row's text is the only record of the place, so script and line are parsed back out of
    // it; rows that name none are ignored.
    const std::optional<launchlines::ScriptLine> found = launchlines::ParseScriptLine(m_pList->currentItem()->text());
    if (!found)
        return;
    ScriptCommandSender sender;
    {
        std::lock_guard lock(g_senderMutex);
        sender = g_sender;
    }
    const QString computer = GetLocalComputerName();
    if (sender)
        sender(100, computer, QString(), found->script, found->line);
    else
        CPelkDravikComponent().ScriptCommand(100, computer, QString(), found->script, found->line);
}

void CLaunchView::OnCancel()
{
    if (!m_bInitialised)
        return;
    // The worker is asked first, so it stops after its present step whatever the launch state is.
    if (m_pThread)
        m_pThread->RequestStop();
    // A run already started needs its own cancel, since the worker's stop flag only ends the
    // worker's steps.
    if (GetLaunchState() == LaunchRunning) {
        std::function<void()> cancelRun;
        {
            std::lock_guard lock(g_senderMutex);
            cancelRun = g_runCanceller;
        }
        if (cancelRun)
            cancelRun();
    }
    if (GetLaunchState() > LaunchIdle)
        SendToMainWindow(ProgressLine, QStringLiteral("CANCEL ACCEPTED ... ONE MOMENT PLEASE"));
    // From here OnProgressLine drops lines and CanCloseFrame waits for the worker's permission.
    m_bCancelRequested = TRUE;
    if (m_pCancel)
        m_pCancel->setEnabled(false);
}

LRESULT CLaunchView::OnEnableCancel(WPARAM wParam, LPARAM)
{
    // Goes through the document so that all its launch views change together; a view without one
    // changes only itself.
    if (CLauncherDoc* doc = GetLaunchDoc())
        doc->EnableCancel(BOOL(wParam));
    else
        SetCancelEnabled(BOOL(wParam));
    return 0;
}

LRESULT CLaunchView::OnAllowClose(WPARAM wParam, LPARAM)
{
    if (CLauncherDoc* doc = GetLaunchDoc())
        doc->AllowClose(BOOL(wParam));
    return 0;
}

LRESULT CLaunchView::OnShowError(WPARAM, LPARAM lParam)
{
    if (lParam)
        AfxMessageBox(QString::fromUtf8(reinterpret_cast<const char*>(lParam)), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

LRESULT CLaunchView::OnBeep(WPARAM, LPARAM)
{
    QApplication::beep();
    return 0;
}

void CLaunchView::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}
