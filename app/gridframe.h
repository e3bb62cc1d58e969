// The child frame of the configuration window: the view under a toolbar
// (1194) of two buttons, Save (35252) and Reload (35253), which run the
// active view's Save (10000) and Reload (10001) commands.
#pragma once

#include "platform/win/mdichildwnd.h"
#include "platform/win/messagemap.h"

class QToolBar;

class CGridFrame : public CMDIChildWnd {
public:
    static constexpr UINT IDR_GRIDBAR = 1194;
    static constexpr UINT ID_GRID_SAVE = 35252, ID_GRID_RELOAD = 35253;
    static constexpr UINT ID_VIEW_SAVE = 10000, ID_VIEW_RELOAD = 10001;

    QToolBar* GetToolBar() const { return m_pToolBar; }

    void OnGridSave();
    void OnGridReload();

protected:
    void SetClientWidget(QWidget* pWidget) override;

private:
    void SendToView(UINT nID);

    QToolBar* m_pToolBar = nullptr;

    DECLARE_MESSAGE_MAP()
};
