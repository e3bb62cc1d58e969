// The run-progress panel of the monitor bar: a black panel that draws the
// run's phase, the tester counts and each group's progress while the suite
// runs, or the result-file transfer of the agent computers while the run is
// cleaned up. It draws the values of its bar (and of the application and
// the main frame); it changes none of them.
#pragma once

#include "platform/win/wnd.h"

#include <QFont>
#include <QPoint>
#include <QRect>

class CMonitorGeneralBar;
class QPainter;

class CBlackWnd : public CWnd {
public:
    // Phases of the run (the application's run phase) and their layouts.
    enum Layout { Initialising, Running, Cleanup };
    static Layout LayoutOfPhase(int phase);

    CBlackWnd();
    ~CBlackWnd() override;

    // Takes the place of control nID of pParent (same rectangle and id).
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    void SetBar(CMonitorGeneralBar* pBar) { m_pBar = pBar; }
    CMonitorGeneralBar* GetBar() const { return m_pBar; }

    // Mode 0 or less: the font as wide as the initialising line wants;
    // above 0: as the table wants.
    void FitFont(int mode);
    void SetFontSize(int n);
    int GetFontSize() const { return m_nFontSize; }
    const QFont& GetFont() const { return m_font; }

    // The point at that angle (degrees, 0 at the top, clockwise) on the
    // ellipse in rect (right and bottom exclusive, as the panel's boxes).
    static QPoint PointOnEllipse(const QRect& rect, double angle);
    static QPoint PointOnEllipse(int left, int top, int right, int bottom, double angle);

    // Draws the panel into p, the client area being width by height.
    void Paint(QPainter& p, int width, int height);

protected:
    void OnSize(UINT nType, int cx, int cy) override;

private:
    class CPanelWidget;
    void PaintRunning(QPainter& p, int wc, int hc);
    void PaintCleanup(QPainter& p, int wc, int hc);
    // The pie of side s with percentage percent and its label; selects the
    // green brush when the percentage is above 0.
    void PaintPie(QPainter& p, int wc, int s, double percent, const QString& label);
    // A group's or an agent's name and its bar, rowHeight high, from x0.
    void PaintProgressRow(QPainter& p, int wc, int x0, int y, int rowHeight, int scaleWidth, const QString& name,
                          double progress, bool hasTesters);
    int Phase() const;

    CMonitorGeneralBar* m_pBar = nullptr; // not owned
    QFont m_font;
    int m_nFontSize = 0;
    bool m_bGreenBrush = false;
};
