// An MDI child frame: a QMdiSubWindow inside the MDI frame's area, holding
// its view(s). Closing it closes the document when this is its last frame.
#pragma once

#include "platform/win/framewnd.h"

#include <QSize>

class CMDIFrameWnd;
class CDocTemplate;
class QMdiSubWindow;

class CMDIChildWnd : public CFrameWnd {
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // pParentWnd is the MDI frame (the application's main window when null).
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    QMdiSubWindow* GetSubWindow() const;
    BOOL IsChildFrame() const override { return TRUE; }
    void MDIActivate();
    void MDIDestroy() { DestroyWindow(); }
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int nCmdShow = -1) override;
    // The size a child window that sets none of its own gets when first
    // shown in an MDI client area of that size (three quarters of it).
    static QSize DefaultShowSize(const QSize& client);
    // Whether ActivateFrame has shown the window (and given it its size).
    bool WasShown() const { return m_bShown; }
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The menu and accelerators the MDI frame shows while this child is
    // active: its template's, loaded by the template.
    CMenu* m_pMenuShared = nullptr;
    const struct CAcceleratorDef* m_pAccelShared = nullptr;

    // The MDI frame tells a child when it becomes the active child
    // (bActivate TRUE, pActivateWnd this) and when another child takes its
    // place (FALSE). The base does nothing.
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {}

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    void SetClientWidget(QWidget* pWidget) override;
    void OnDestroy() override;

private:
    CMDIFrameWnd* m_pMDIFrame = nullptr;
    // The size the window had when made, and whether it was shown since:
    // a window first shown at that size was given none of its own.
    QSize m_sizeAtCreate;
    bool m_bShown = false;
};
