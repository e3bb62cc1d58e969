#pragma once
// The two rules the monitor's chart windows share (the resource graph of the
// split computers window and the state histogram):
//
// Chart sizing: a chart view of client size (cx, cy) with n bars draws its
// chart at width = max(cx, n x 67), height = max(cy, 115); a chart wider
// than 151:23 is made taller, to width x 23 / 151 (truncated), and the view
// scrolls.
//
// Splitter layout: the split windows' static splitters choose between the
// 3-D look (running system's major version exactly 4) and the older look
// (any other version) at every layout; the look sets the border allowance
// of panes with a client edge and of nested splitters, the splitter-gap
// bookkeeping and the inset of the splitter's own scroll bars and size box.

#include "platform/win/splitterwnd.h"

#include <QRect>
#include <QSize>

namespace monitorchart {

inline constexpr int kBarWidth = 67;
inline constexpr int kMinChartHeight = 115;
inline constexpr int kAspectWidth = 151;
inline constexpr int kAspectHeight = 23;

// The chart size for a client area of cx x cy and barCount bars.
QSize ChartSizeFor(int cx, int cy, int barCount);

struct SplitterLook {
    bool threeD = false;
    // Allowance around panes with a client edge and nested splitters.
    int borderAllowance = 1;
    // The gap bookkeeping of the row and column layout.
    int gap = 1;
    // Scroll bars and the size box start this much further in and are this
    // much smaller.
    int scrollBarInset = 1;
    // Scroll bars are inflated by this much on each side.
    int scrollBarInflate = 1;
    bool operator==(const SplitterLook&) const = default;
};

// The look for a running system's major version.
SplitterLook SplitterLookFor(int majorVersion);
// The running system's major version, read afresh at each call (0 when the
// system reports none).
int RunningMajorVersion();
// The width of the bar between two panes in a look.
int SplitterBarWidth(const SplitterLook& look);
// The rectangle a pane with (or without) a client edge takes in a cell.
QRect PaneRectInCell(const QRect& cell, const SplitterLook& look, bool clientEdge);
// A scroll bar narrower or lower than 2 pixels gets a border.
bool ScrollBarNeedsBorder(const QSize& size);

// Lays out a static splitter of a chart window in the look of majorVersion
// (the layer's layout with the look's bar width and pane allowances).
void LayOutChartSplitter(CSplitterWnd& splitter, int majorVersion);

} // namespace monitorchart

// The static splitter of a split chart window: the class library's layout
// in the look the running system's version asks for at every layout.
class CMonitorChartSplitter : public CSplitterWnd {
public:
    void RecalcLayout() override;
};
