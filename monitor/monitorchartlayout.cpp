/*
 * Sizes the monitor's charts and lays out the static splitter of a split chart window. A layout
 * starts in CMonitorChartSplitter::RecalcLayout, which reads the running system's version, turns
 * it into a SplitterLook and sets the bar width and pane margins from it before the base class
 * places the panes. Nothing is stored between calls, so a layout works from the splitter's present
 * panes.
 */
#include "monitor/monitorchartlayout.h"

#include <QFrame>
#include <QOperatingSystemVersion>
#include <QSplitter>

#include <algorithm>
#include <cstdint>

namespace monitorchart {

QSize ChartSizeFor(int cx, int cy, int barCount)
{
    const int width = std::max(cx, std::max(barCount, 0) * kBarWidth);
    // Width 1510 with height 115 compares 1510 x 23 = 34730 with 115 x 151 = 17365, so the height
    // becomes 34730 / 151 = 230. The 64-bit products cannot overflow for an int width.
    int height = std::max(cy, kMinChartHeight);
    // width / height > 151 / 23, without rounding either side.
    if (std::int64_t(width) * kAspectHeight > std::int64_t(height) * kAspectWidth)
        height = int(std::int64_t(width) * kAspectHeight / kAspectWidth);
    return {width, height};
}

SplitterLook SplitterLookFor(int majorVersion)
{
    if (majorVersion == 4)
        return {true, 2, 2, 0, 0};
    return {false, 1, 1, 1, 1};
}

int RunningMajorVersion()
{
    // A system other than Windows counts as version 0 and so gets the older look.
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    return v.type() == QOperatingSystemVersion::Windows ? v.majorVersion() : 0;
}

int SplitterBarWidth(const SplitterLook& look) { return 3 + 2 * look.gap; }

QRect PaneRectInCell(const QRect& cell, const SplitterLook& look, bool clientEdge)
{
    if (!clientEdge)
        return cell;
    const int a = look.borderAllowance;
    return cell.adjusted(a, a, -a, -a);
}

bool ScrollBarNeedsBorder(const QSize& size) { return size.width() < 2 || size.height() < 2; }

void LayOutChartSplitter(CSplitterWnd& splitter, int majorVersion)
{
    const SplitterLook look = SplitterLookFor(majorVersion);
    if (QSplitter* rows = splitter.GetRowSplitter()) {
        const int bar = SplitterBarWidth(look);
        if (rows->handleWidth() != bar)
            rows->setHandleWidth(bar);
        for (int r = 0; r < splitter.GetRowCount(); ++r)
            for (int c = 0; c < splitter.GetColumnCount(); ++c) {
                CWnd* pane = splitter.GetPane(r, c);
                QWidget* w = pane ? pane->GetWidget() : nullptr;
                auto* frame = qobject_cast<QFrame*>(w);
                const bool edge = frame && frame->frameShape() != QFrame::NoFrame;
                const int a = edge ? look.borderAllowance : 0;
                // Only a changed allowance moves the pane.
                if (w && w->contentsMargins() != QMargins(a, a, a, a) && edge)
                    w->setContentsMargins(a, a, a, a);
            }
    }
    // The qualified name calls the base layout directly; a virtual call would enter
    // CMonitorChartSplitter::RecalcLayout again and recurse without end.
    splitter.CSplitterWnd::RecalcLayout();
}

} // namespace monitorchart

void CMonitorChartSplitter::RecalcLayout()
{
    monitorchart::LayOutChartSplitter(*this, monitorchart::RunningMajorVersion());
}
