// The run monitor's dialog bar: a top-docking bar built from dialog template
// 2033 (a progress panel). The main frame creates it hidden; nothing in this
// edition shows it.
#pragma once

#include "platform/win/wnd.h"

class CFrameWnd;
class QProgressBar;
class QToolBar;

class CMonitorGeneralBar : public CWnd {
public:
    BOOL Create(CFrameWnd* pParentFrame, UINT nIDTemplate, UINT nID);
    QToolBar* GetToolBar() const;
    QProgressBar* GetProgress() const { return m_pProgress; }

private:
    QProgressBar* m_pProgress = nullptr;
};
