// The MDI child frame of every run-monitor window. It carries the window's
// view key (what it shows, and the name its placement is saved under), the
// virtual tester a test script window follows, and the tester flag: set
// while that window shows a script newer than the run's copy of the suite,
// which makes the main frame show its "may have been modified" notice while
// the frame is the active child (the flag is the indicator tag's word).
//
// Destroying the frame saves its placement under a non-empty view key and
// destroys its views before the frame itself (views, splitter panes, tab
// window pages). Activating it brings the main frame's Monitor menu up to
// date.
#pragma once

#include "app/monitorindicatortag.h"
#include "platform/win/mdichildwnd.h"

#include <QString>

class CMonitorUserData;

class CMonitorChildFrame : public CMDIChildWnd, public CMonitorIndicatorTag {
public:
    CMonitorChildFrame();
    ~CMonitorChildFrame() override;

    const QString& GetViewKey() const { return m_strViewKey; }
    void SetViewKey(const QString& key) { m_strViewKey = key; }
    CMonitorUserData* GetTester() const { return m_pTester; }
    void SetTester(CMonitorUserData* pTester) { m_pTester = pTester; }
    int GetTesterFlag() const { return m_nWantsIndicator; }
    void SetTesterFlag(int nFlag) { m_nWantsIndicator = nFlag; }

    BOOL DestroyWindow() override;

    QString m_strViewKey;
    CMonitorUserData* m_pTester = nullptr;

protected:
    // The height the frame's panes share: the client height of a frame
    // already shown, else the height a new MDI child gets when it is shown.
    int PaneAreaHeight() const;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;

private:
    void SavePlacement();
    void DestroyViews();

    bool m_bDestroyingViews = false;
};
