// A status bar with numbered panes over QStatusBar. Pane 0 is the message
// pane (it stretches unless its width is set); panes are indicator ids from
// SetIndicators, ID_SEPARATOR (0) for a pane of text.
#pragma once

#include "platform/win/wnd.h"

#include <vector>

class QLabel;
class CFrameWnd;

constexpr UINT ID_SEPARATOR = 0;
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_STRETCH = 0x0800;

class CStatusBar : public CWnd {
public:
    BOOL Create(CFrameWnd* pParentFrame, UINT nID = 0xE801);
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return int(m_panes.size()); }
    BOOL SetPaneText(int nIndex, const QString& text, BOOL bUpdate = TRUE);
    QString GetPaneText(int nIndex) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    int CommandToIndex(UINT nIDFind) const;
    // Shows or hides a pane (an indicator that has nothing to say).
    void SetPaneVisible(int nIndex, BOOL bVisible);
    BOOL IsPaneVisible(int nIndex) const;

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        QLabel* label;
    };
    std::vector<Pane> m_panes;
};
