// A dialog bar: a control bar of the frame (a QToolBar on the frame's top
// side, floatable) whose content is built from a dialog resource, with the
// controls placed as the template places them. Its buttons' commands go to
// the frame, as a menu item's do, so the frame's command handlers and their
// update rules serve them. The bar is one of the frame's control bars:
// ShowControlBar and the View menu toggles apply to it.
#pragma once

#include "platform/win/wnd.h"

#include <memory>

class CFrameWnd;
class QToolBar;

class CDialogBar : public CWnd {
public:
    CDialogBar();
    ~CDialogBar() override;

    // Builds the bar from dialog resource nIDTemplate, hidden; nID is the
    // bar's control bar id.
    virtual BOOL Create(CFrameWnd* pParentFrame, UINT nIDTemplate, UINT nID);
    QToolBar* GetToolBar() const;
    // The window that holds the template's controls (null before Create).
    CWnd* GetPane() const;
    QWidget* GetPaneWidget() const;
    CFrameWnd* GetOwnerFrame() const { return m_pFrame; }
    // The template's size in pixels.
    QSize GetTemplateSize() const { return m_templateSize; }
    BOOL IsFloating() const;
    // Enables or disables each button by pTarget's update handlers, as the
    // frame's idle update does for toolbar buttons.
    void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

protected:
    // The pane was resized to cx by cy pixels.
    virtual void OnPaneSize(int cx, int cy) {}

private:
    class CPane;
    std::unique_ptr<CPane> m_pPane;
    CFrameWnd* m_pFrame = nullptr;
    QSize m_templateSize;
};
