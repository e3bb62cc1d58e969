/*
 * Builds a frame around a main window widget, routes its messages and commands, and ends its life.
 * LoadFrame works in a fixed order: widget and handle, title, menu and accelerators for a
 * top-level frame, then the client, whose first view becomes the active one. That view decides
 * which document supplies the title and is asked when the frame closes. OnClose leads to the
 * destruction of the window, and PostNcDestroy then deletes the object, so no member may be used
 * after a call that destroys the window.
 */
#include "platform/win/framewnd.h"

#include "platform/win/cmdui.h"
#include "platform/win/createcontext.h"
#include "platform/win/dialogbar.h"
#include "platform/win/document.h"
#include "platform/win/panewnd.h"
#include "platform/win/statusbar.h"
#include "platform/win/stringtable.h"
#include "platform/win/toolbar.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "resources/resourcestore.h"

#include <algorithm>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

// A bar's control id doubles as the command id that shows or hides it, which is why one range
// serves both handlers.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_COMMAND_EX_RANGE(0xE800, 0xE8FF, OnBarCheckEx)
    ON_UPDATE_COMMAND_UI_RANGE(0xE800, 0xE8FF, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

QWidget* CFrameWnd::CreateFrameWidget(CWnd* pParentWnd)
{
    auto* w = new QMainWindow(pParentWnd ? pParentWnd->GetWidget() : nullptr);
    // The menu bar belongs to the window (no global menu on any platform).
    w->menuBar()->setNativeMenuBar(false);
    return w;
}

QWidget* CFrameWnd::ClientParent() const { return GetWidget(); }

void CFrameWnd::SetClientWidget(QWidget* pWidget)
{
    // Only the first widget becomes the central one; setting another would make QMainWindow delete
    // the first.
    if (auto* main = qobject_cast<QMainWindow*>(GetWidget()))
        if (!main->centralWidget())
            main->setCentralWidget(pWidget);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    QWidget* w = CreateFrameWidget(pParentWnd);
    if (!w || !Attach(w, TRUE)) {
        // Frames live on the heap and end in PostNcDestroy, also here.
        delete w;
        // No window exists whose destruction would lead here, so it is called directly. It deletes
        // this object, and only the return may follow.
        PostNcDestroy();
        return FALSE;
    }
    QString title;
    if (AfxLoadString(nIDResource, title)) {
        // Of "Main\nItem" only "Main" becomes the title.
        m_strTitle = title.section('\n', 0, 0);
        SetWindowText(m_strTitle);
    }
    // A child frame loads neither; its template hands it a shared menu and accelerator table.
    if (!IsChildFrame()) {
        if (m_menuDefault.LoadMenu(nIDResource)) {
            m_menuDefault.SetOwner(m_hWnd);
            SetMenuBar(&m_menuDefault);
        }
        SetAccelerators(CResourceStore::Instance().FindAccelerators(nIDResource));
    }
    // OnCreateClient runs only after OnCreate succeeded. After DestroyWindow the caller's frame
    // pointer is dead, and FALSE is the only sign of it.
    if (!OnCreate(pContext) || !OnCreateClient(pContext)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::OnCreateClient(CCreateContext* pContext)
{
    // A frame without a context or view class is valid and simply stays without a client.
    if (pContext && pContext->m_pNewViewClass) {
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST))
            return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CView* view = AfxCreatePaneView(pContext->m_pNewViewClass, this, nID, pContext);
    if (!view)
        return nullptr;
    // A widget that already sits in some other container, such as a pane inside the client, is
    // left there.
    if (!view->GetWidget()->parentWidget() || view->GetWidget()->parentWidget() == GetWidget())
        SetClientWidget(view->GetWidget());
    // The first view becomes active without an OnActivateView call.
    if (!m_pViewActive)
        m_pViewActive = view;
    return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (old == pViewNew)
        return;
    // Changed before the notifications, so that handlers calling GetActiveView already see the new
    // view. The old view is told first, and either one may be null.
    m_pViewActive = pViewNew;
    if (bNotify) {
        if (old)
            old->OnActivateView(FALSE, pViewNew, old);
        if (pViewNew)
            pViewNew->OnActivateView(TRUE, pViewNew, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // A hidden frame is shown at its normal size; a visible one keeps its present state, maximized
    // for example.
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (pDoc) {
        // A copy, since an initial update may change the view list. Views in the document's other
        // frames are skipped, so opening a second window does not reset the first.
        for (CView* v : std::vector<CView*>(pDoc->GetViews()))
            if (v->GetParentFrame() == this || v->GetParent() == this)
                v->OnInitialUpdate();
    }
    OnUpdateFrameTitle(TRUE);
    // Shown last, so that the window appears with its views filled and its title set.
    if (bMakeVisible)
        ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // Without an active document the title set by LoadFrame stays.
    if (bAddToTitle && doc)
        SetWindowText(doc->GetTitle());
}

void CFrameWnd::SetMenuBar(CMenu* pMenu)
{
    auto* main = qobject_cast<QMainWindow*>(GetWidget());
    if (!main)
        return;
    QMenuBar* bar = main->menuBar();
    // removeAction only detaches: the actions belong to the CMenu and can be shown again later.
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    // Stored even when null, which leaves an empty bar and makes FindPopup find nothing. The menu
    // has to live as long as it is shown.
    m_pMenuShown = pMenu;
    if (!pMenu || !pMenu->GetQMenu())
        return;
    pMenu->SetOwner(m_hWnd);
    for (QAction* a : pMenu->GetQMenu()->actions())
        bar->addAction(a);
}

void CFrameWnd::DrawMenuBar()
{
    // Showing the same menu again picks up pop-ups added or removed since the last time.
    if (m_pMenuShown)
        SetMenuBar(m_pMenuShown);
}

QMenu* CFrameWnd::FindPopup(const QString& title) const
{
    if (!m_pMenuShown || !m_pMenuShown->GetQMenu())
        return nullptr;
    // The text has to match with its mnemonic: "File" does not find "&File".
    for (QAction* a : m_pMenuShown->GetQMenu()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

void CFrameWnd::SetAccelerators(const CAcceleratorDef* pTable)
{
    // A null table therefore removes all accelerators. If two entries share a key, the later one
    // wins.
    m_accelerators.clear();
    if (pTable)
        for (const CAccelDef& a : pTable->entries)
            m_accelerators[QKeySequence(a.keys, QKeySequence::PortableText)] = a.id;
    OnUpdateAccelerators();
}

UINT CFrameWnd::FindAccelerator(const QKeySequence& keys) const
{
    auto it = m_accelerators.find(keys);
    // 0 means no command, and the shortcut handler then posts nothing.
    return it == m_accelerators.end() ? 0 : it->second;
}

void CFrameWnd::OnUpdateAccelerators()
{
    for (QShortcut* s : m_shortcuts)
        delete s;
    m_shortcuts.clear();
    // Without a widget the key table is kept, but there is nothing to hang shortcuts on.
    if (!GetWidget())
        return;
    for (const auto& [keys, id] : m_accelerators) {
        auto* s = new QShortcut(keys, GetWidget());
        s->setContext(Qt::WindowShortcut);
        // The handler needs its own copies: the map entry may be gone when the key is pressed, and
        // the handle can be tested after the window has ended.
        const QKeySequence k = keys;
        HWND h = m_hWnd;
        // Looked up at the time of the key press, so that a table replaced
        // later (MDI child activation) is honoured; posted, so that a command
        // that closes the frame does not delete the shortcut under its signal.
        QObject::connect(s, &QShortcut::activated, s, [this, h, k] {
            if (UINT cmd = FindAccelerator(k); cmd && IsWindow(h))
                ::PostMessage(h, WM_COMMAND, WPARAM(cmd), 0);
        });
        m_shortcuts.push_back(s);
    }
}

void CFrameWnd::SetMessageText(const QString& text)
{
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(0, text);
}

// Only the first line is shown: "Save the file\nSave" puts "Save the file" in the status bar.
void CFrameWnd::SetMessageText(UINT nID) { SetMessageText(AfxLoadString(nID).section('\n', 0, 0)); }

void CFrameWnd::AddControlBar(CWnd* pBar) { m_controlBars.push_back(pBar); }

void CFrameWnd::RemoveControlBar(CWnd* pBar)
{
    // Takes out every entry for the bar, so one added twice leaves no stale pointer behind.
    m_controlBars.erase(std::remove(m_controlBars.begin(), m_controlBars.end(), pBar), m_controlBars.end());
}

CWnd* CFrameWnd::GetControlBar(UINT nID) const
{
    // The status bar has its own member, so it is checked apart from the list.
    if (m_pStatusBar && UINT(m_pStatusBar->GetDlgCtrlID()) == nID)
        return m_pStatusBar;
    for (CWnd* b : m_controlBars)
        if (UINT(b->GetDlgCtrlID()) == nID)
            return b;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CWnd* pBar, BOOL bShow, BOOL)
{
    if (pBar && pBar->GetWidget())
        pBar->GetWidget()->setVisible(bShow);
}

BOOL CFrameWnd::OnBarCheckEx(UINT nID)
{
    CWnd* bar = GetControlBar(nID);
    if (!bar)
        return FALSE;
    // isVisibleTo tells whether the bar would show if the frame did. With isVisible, a bar in a
    // hidden frame would count as hidden and be switched the wrong way.
    ShowControlBar(bar, !bar->GetWidget()->isVisibleTo(GetWidget()), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CWnd* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        // Leaves the item to other handlers, as the id lies in the range but names no bar of this
        // frame.
        pCmdUI->m_bHandled = FALSE;
        return;
    }
    pCmdUI->SetCheck(bar->GetWidget()->isVisibleTo(GetWidget()) ? 1 : 0);
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    // A button without a handler is always disabled; m_bAutoMenuEnable is
    // the menus' rule only.
    for (CWnd* b : m_controlBars)
        if (auto* tb = dynamic_cast<CToolBar*>(b))
            tb->OnUpdateCmdUI(this, TRUE);
        else if (auto* db = dynamic_cast<CDialogBar*>(b))
            db->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::OnInitMenuPopup(QMenu* pPopup) { CMenu::UpdateMenu(pPopup, this, m_bAutoMenuEnable); }

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler in the message map replaces the standard update of the menu items. The message
    // carries the QMenu pointer in wParam.
    if (message == WM_INITMENUPOPUP) {
        LRESULT r = 0;
        if (!DispatchMapMessage(message, wParam, lParam, &r))
            OnInitMenuPopup(reinterpret_cast<QMenu*>(wParam));
        return r;
    }
    if (message == WM_IDLEUPDATECMDUI) {
        OnIdleUpdateCmdUI();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The first taker ends the search, so a view's handler hides the frame's handler for the same
    // id.
    if (CView* v = GetActiveView(); v && v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (!IsChildFrame())
        if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return FALSE;
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The main window: every document may refuse, then all close.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    if (doc) {
        int otherFrames = 0;
        for (CView* v : doc->GetViews())
            if (v->GetParentFrame() != this)
                ++otherFrames;
        // Views outside this frame are counted. With frames A and B on one document, closing A
        // finds B's views and destroys only A; closing B finds 0 and closes the document.
        if (otherFrames == 0) {
            // Destroys this frame along with the document, so only the return may follow.
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    // The application must not keep a pointer to the deleted frame; losing the main window also
    // ends the message loop.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    delete this;
}
