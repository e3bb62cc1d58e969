// A toolbar over QToolBar. Buttons carry command ids (from a TOOLBAR
// resource or SetButtons); pressing one sends WM_COMMAND to the frame, and
// the frame's idle update runs the same update handlers as for menus.
#pragma once

#include "platform/win/wnd.h"

#include <vector>

class QToolBar;
class QMainWindow;
class QAction;
class CFrameWnd;

class CToolBar : public CWnd {
public:
    BOOL Create(CFrameWnd* pParentFrame, UINT nID, const QString& title);
    // The same inside host, a window of the frame's own (an MDI child's
    // client, whose frame widget is the MDI area's sub window).
    BOOL CreateIn(CFrameWnd* pParentFrame, QMainWindow* host, UINT nID, const QString& title);
    BOOL LoadToolBar(UINT nIDResource);
    BOOL SetButtons(const std::vector<UINT>& ids); // 0 = separator
    int GetCount() const;
    UINT GetItemID(int nIndex) const;
    QAction* GetButtonAction(UINT nID) const;
    // Runs the update handlers of pTarget for each button.
    void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    QToolBar* GetToolBar() const;

private:
    CFrameWnd* m_pFrame = nullptr;
};
