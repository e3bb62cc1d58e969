#pragma once
// The MDI child frames of the report definition forms, with the chart-style
// toolbar 3021 (enabled by the user's right on the report's asset type),
// and CReportMDIChildWnd, the frame of report windows that closes through
// its document's File > Close.

#include "platform/win/mdichildwnd.h"
#include "platform/win/toolbar.h"

class CReportFormFrame : public CMDIChildWnd {
public:
    static constexpr UINT IDR_CHART_STYLES = 3021;
    static constexpr UINT kToolBarId = 59392;

    CToolBar& ToolBar() { return m_wndToolBar; }
    // The toolbar is enabled: the user holds right 1 on the asset type.
    bool ToolBarEnabled() const { return m_bToolBarEnabled; }

protected:
    explicit CReportFormFrame(const char* assetType) : m_assetType(assetType) {}
    BOOL OnCreate(CCreateContext* pContext) override;
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    void SetClientWidget(QWidget* pWidget) override;

private:
    const char* m_assetType;
    CToolBar m_wndToolBar;
    bool m_bToolBarEnabled = true;
};

class CReportFrame : public CReportFormFrame {
public:
    CReportFrame() : CReportFormFrame("TCDistReport") {}
};

class CResultDistributionFrame : public CReportFormFrame {
public:
    CResultDistributionFrame() : CReportFormFrame("TCResDistReport") {}
};

class CTestTrendFrame : public CReportFormFrame {
public:
    CTestTrendFrame() : CReportFormFrame("TCTrendReport") {}
};

class CReportMDIChildWnd : public CMDIChildWnd {
public:
    void ActivateFrame(int nCmdShow = -1) override;

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    void OnClose() override;

    bool m_bDeactivatedWhenHidden = false;
};
