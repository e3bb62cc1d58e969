// The status indicator that sits in pane 2 of the main frame's status bar:
// a text (string 694) with an on/off state. Hidden unless a run-monitor
// window that asks for it is active.
#pragma once

#include "platform/win/wnd.h"

class CStatusIndicator : public CWnd {
public:
    BOOL Create(const QString& text, QWidget* pParent, UINT nID);
    void SetOn(BOOL bOn);
    BOOL IsOn() const { return m_bOn; }

private:
    BOOL m_bOn = FALSE;
};
