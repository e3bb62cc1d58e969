// The MDI frame: a top-level frame whose client is a QMdiArea holding the
// MDI child frames. Commands go to the active child first (its view, its
// document, the child), then to this frame and the application. While a
// child is active the menu bar shows its template's menu and the child's
// accelerators come before the frame's own.
#pragma once

#include "platform/win/framewnd.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class CCmdUI;
class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    // Steps the windows down and right from the top left of the client
    // area; each keeps its size, shrunk only where it would reach past the
    // client area.
    void MDICascade();
    void MDITile(BOOL bHorizontal);
    std::vector<CMDIChildWnd*> GetChildFrames() const;

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnIdleUpdateCmdUI() override;

    // Shows the active child's menu (or the frame's own) and merges the
    // accelerator tables; called whenever the active child changes.
    virtual void OnUpdateFrameMenu(CMDIChildWnd* pActive);

    // The Window menu lists this many open windows, numbered, the active one
    // checked; choosing one activates it.
    static constexpr int kListedWindows = 9;
    // After them, "More Windows..." chooses among all of them in a list.
    static constexpr UINT ID_WINDOW_MORE = AFX_IDM_FIRST_MDICHILD + kListedWindows;
    // The pop-up of the menu shown that holds the window commands, if any.
    QMenu* GetWindowMenuPopup() const;

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    void OnWindowCascade();
    void OnWindowTileHorz();
    void OnWindowTileVert();
    void OnInitMenuPopup(QMenu* pPopup) override;
    void OnWindowListed(UINT nID);
    void OnUpdateWindowListed(CCmdUI* pCmdUI);
    void OnWindowMore();

private:
    friend class CMDIChildWnd;
    void ChildActivated(QMdiSubWindow* pSub);
    void ChildGone(CMDIChildWnd* pChild);
    // Replaces the window list at the end of the Window menu.
    void UpdateWindowList(QMenu* pPopup);
    // The visible children in the order the Window menu lists them.
    std::vector<CMDIChildWnd*> ListedChildren() const;

    QMdiArea* m_pMdiArea = nullptr;
    CMDIChildWnd* m_pLastActive = nullptr;
    std::map<QKeySequence, UINT> m_ownAccelerators;
    bool m_ownAcceleratorsSaved = false;

    DECLARE_MESSAGE_MAP()
};

class QWidget;
// Shows a window that is no MDI child frame of its own (an output window)
// as a child window of the application's main MDI frame, active, with the
// window's title and size; on its own where the program has no main MDI
// frame. Answers the child window, or null when shown on its own. The child
// window deletes itself on close.
QMdiSubWindow* AfxShowInMainMdiArea(QWidget* window);
