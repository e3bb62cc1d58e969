// A frame window: a top-level window (QMainWindow) with a menu bar built
// from a menu resource, accelerators from the accelerator resource of the
// same id, an optional status bar and toolbars, and its views. Commands go
// to the active view (and its document), then the frame, then - for a
// top-level frame - the application.
#pragma once

#include "platform/win/menu.h"
#include "platform/win/wnd.h"

#include <QKeySequence>

#include <map>
#include <memory>
#include <vector>

class CView;
class CDocument;
class CStatusBar;
class CToolBar;
struct CCreateContext;
struct CAcceleratorDef;
class QShortcut;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Frames are made with new and delete themselves when their window is
    // destroyed, or when LoadFrame fails (which then answers FALSE).
    // Creates the window, takes the title from string nIDResource (its first
    // line) when defined, the menu and accelerators of that id, and creates
    // the client views from pContext.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual BOOL IsChildFrame() const { return FALSE; }

    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void RecalcLayout(BOOL bNotify = TRUE) {}

    // Menu bar: the frame shows pMenu's pop-ups (it does not take ownership).
    virtual void SetMenuBar(CMenu* pMenu);
    CMenu* GetMenuBar() const { return m_pMenuShown; }
    CMenu& GetDefaultMenu() { return m_menuDefault; }
    QMenu* FindPopup(const QString& title) const;
    void DrawMenuBar();

    // Accelerators: key sequence -> command id; SetAccelerators replaces them.
    void SetAccelerators(const CAcceleratorDef* pTable);
    UINT FindAccelerator(const QKeySequence& keys) const;

    void SetMessageText(const QString& text);
    void SetMessageText(UINT nID);
    CStatusBar* m_pStatusBar = nullptr;
    void AddControlBar(CWnd* pBar);
    // A bar that goes before its frame takes itself off the frame's list.
    void RemoveControlBar(CWnd* pBar);
    CWnd* GetControlBar(UINT nID) const;
    void ShowControlBar(CWnd* pBar, BOOL bShow, BOOL bDelay);

    // Runs the update handlers for every toolbar button (done at idle time).
    virtual void OnIdleUpdateCmdUI();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // While FALSE only explicit update handlers disable menu items.
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDHelp = 0;
    QString m_strTitle;

protected:
    virtual QWidget* CreateFrameWidget(CWnd* pParentWnd);
    virtual BOOL OnCreate(CCreateContext* pContext) { return TRUE; }
    virtual BOOL OnCreateClient(CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Puts the first view's widget where the frame shows its client.
    virtual void SetClientWidget(QWidget* pWidget);
    QWidget* ClientParent() const;
    void OnClose() override;
    void PostNcDestroy() override;
    virtual void OnInitMenuPopup(QMenu* pPopup);

    BOOL OnBarCheckEx(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    void OnUpdateAccelerators();

    CMenu m_menuDefault;
    CMenu* m_pMenuShown = nullptr;
    CView* m_pViewActive = nullptr;
    std::map<QKeySequence, UINT> m_accelerators;
    std::vector<QShortcut*> m_shortcuts;
    std::vector<CWnd*> m_controlBars;

    DECLARE_MESSAGE_MAP()
};
