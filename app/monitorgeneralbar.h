// The run monitor's bar, docked at the top of the main window while a run
// is monitored (view-mask bit 0x400): on the left the run-progress panel
// (CBlackWnd, on control 2089 of dialog 2033), on the right 21 bitmap
// buttons that open the monitor windows and an "Abort" button, which show
// by the run's phase. The main frame creates it hidden; the shipped
// program never shows it.
#pragma once

#include "app/blackwnd.h"
#include "platform/win/bitmapbutton.h"
#include "platform/win/dialogbar.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QToolBar;

// A group of the running suite and how far it has got (0 to 1).
struct CMonitorGroupProgress {
    double progress = 0;
    QString name;
};

class CMonitorGeneralBar : public CDialogBar {
public:
    static constexpr UINT IDD = 2033;
    static constexpr UINT IDC_PANEL = 2089;
    static constexpr UINT ID_ABORT = 32791;
    static constexpr size_t kViewButtons = 21;
    // Command (= control id) and bitmap of each button; "Abort" last.
    struct ButtonDef {
        UINT command;
        UINT bitmap;
    };
    static const std::array<ButtonDef, kViewButtons + 1> kButtons;

    CMonitorGeneralBar();
    ~CMonitorGeneralBar() override;

    BOOL Create(CFrameWnd* pParentFrame, UINT nIDTemplate, UINT nID) override;

    // The time in run: its text ("%H:%M:%S") and seconds.
    void SetElapsed(qint64 seconds);
    // Counters and time to 0, the buttons attached (the first time), the
    // buttons of the phase hidden, the group progress of the running suite
    // appended, the panel attached.
    void PrepareForRun();
    void FitPanelFont(int mode);
    // Takes the run's counters, time, suite progress and group progress
    // from the application (and the main frame's suite tree), and redraws
    // the panel: at every refresh of the monitor.
    void UpdateFromRun();

    CBlackWnd& GetPanel() { return m_panel; }
    CBitmapButton& GetButton(size_t index) { return m_buttons[index]; }
    BOOL AreButtonsAttached() const { return m_bButtonsAttached; }
    const std::vector<std::unique_ptr<CMonitorGroupProgress>>& GetGroupProgress() const { return m_groupProgress; }
    void AddGroupProgress(double progress, const QString& name);

    CBlackWnd m_panel;
    quint16 m_nTesters = 0;
    quint16 m_nActive = 0;
    quint16 m_nAbnormal = 0;
    quint16 m_nNormal = 0;
    quint16 m_nSuspended = 0;
    quint16 m_nPercentComplete = 0;
    QString m_strRunTime;
    qint32 m_nRunTime = 0;

protected:
    // Keeps the controls' proportions of the first layout: the panel
    // stretches both ways, the buttons move sideways only.
    void OnPaneSize(int cx, int cy) override;

private:
    std::array<CBitmapButton, kViewButtons + 1> m_buttons;
    BOOL m_bButtonsAttached = FALSE;
    std::vector<std::unique_ptr<CMonitorGroupProgress>> m_groupProgress;
    // The first layout: the pane's size, then each control's rectangle.
    QSize m_firstSize;
    std::vector<std::pair<int, QRect>> m_firstRects;
};
