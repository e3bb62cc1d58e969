// A docking control bar over QDockWidget: a captioned bar that docks on a
// side of its frame (or floats) and holds one content widget. It is one of
// the frame's control bars, so View menu toggles (ShowControlBar) and the
// saved bar layout (QMainWindow::saveState, object name "bar<id>") apply.
#pragma once

#include "platform/win/wnd.h"

class CFrameWnd;
class QDockWidget;

// Docking sides (CBRS_ALIGN_*), as bars and frames pass them.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;

// Dock bar ids of a frame's four sides.
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;    // 59419
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;   // 59420
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;  // 59421
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E; // 59422

class CDockControlBar : public CWnd {
public:
    BOOL Create(CFrameWnd* pParentFrame, const QString& caption, UINT nID);
    QDockWidget* GetDockWidget() const;

    // The sides it may dock on (CBRS_ALIGN_*).
    void EnableDocking(DWORD dwDockStyle);
    // Docks on the side of the dock bar id, with the given width (left or
    // right) or height (top or bottom) in pixels.
    BOOL DockOn(UINT nDockBarID, int nExtent);
    // The side it is docked on (a dock bar id), or 0 while floating or hidden.
    UINT GetDockBarID() const;

    void SetContent(QWidget* pContent);
    QWidget* GetContent() const;

private:
    CFrameWnd* m_pFrame = nullptr;
};
