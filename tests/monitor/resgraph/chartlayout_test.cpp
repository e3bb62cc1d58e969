// The chart windows' shared rules: the chart size in a view and the
// splitter's look by the running system's version.
#include "monitor/monitorchartlayout.h"

#include <gtest/gtest.h>

#include <climits>

using namespace monitorchart;

// The width is settled first, as the larger of the client width and 67 per bar, and the height is
// then derived from it, at least 115 and at least width * 23 / 151.
TEST(ChartLayout, ChartSizeKeepsTheMinimumHeightAndTheWidestAspect)
{
    // With 30 bars a width of 100 becomes 2010, and 2010 * 23 / 151 = 306.2 truncates to 306;
    // taking the height from the original 100 would give 115. For INT_MAX the product needs 64
    // bits.
    const struct {
        const char* name;
        int cx, cy, bars;
        QSize want;
    } cases[] = {
        {"fits as it is", 600, 300, 0, {600, 300}},
        {"low window: the minimum height", 400, 50, 0, {400, 115}},
        {"exactly 151:23 stays", 151 * 4, 23 * 4, 0, {604, 115}},
        {"wider than 151:23 grows taller", 1510, 115, 0, {1510, 230}},
        {"truncated, not rounded", 1000, 115, 0, {1000, 152}},
        {"bars wider than the window", 300, 400, 10, {670, 400}},
        {"bars and the aspect together", 100, 100, 30, {2010, 306}},
        {"an empty client area", 0, 0, 0, {0, 115}},
        {"no bars below zero", 200, 200, -5, {200, 200}},
        {"huge width does not overflow", INT_MAX, 200, 0, {INT_MAX, int((long long)INT_MAX * 23 / 151)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChartSizeFor(c.cx, c.cy, c.bars), c.want);
    }
}

TEST(ChartLayout, OnlyMajorVersionFourGetsTheThreeDLook)
{
    const SplitterLook threeD{true, 2, 2, 0, 0};
    const SplitterLook older{false, 1, 1, 1, 1};
    // 3 and 5 bracket the one special value, and -4 shows that the sign counts.
    const struct {
        int version;
        SplitterLook want;
    } cases[] = {{0, older}, {3, older}, {4, threeD}, {5, older}, {6, older}, {10, older}, {-4, older}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(SplitterLookFor(c.version), c.want);
    }
    // The bar and pane allowances follow the look.
    EXPECT_GT(SplitterBarWidth(threeD), SplitterBarWidth(older));
    // With a border the pane loses its thickness on every side: 2 turns 100 x 50 into 96 x 46.
    const QRect cell(10, 10, 100, 50);
    EXPECT_EQ(PaneRectInCell(cell, threeD, true), QRect(12, 12, 96, 46));
    EXPECT_EQ(PaneRectInCell(cell, older, true), QRect(11, 11, 98, 48));
    EXPECT_EQ(PaneRectInCell(cell, older, false), cell);
    // One side of 1 is enough, whichever it is.
    EXPECT_TRUE(ScrollBarNeedsBorder(QSize(1, 40)));
    EXPECT_TRUE(ScrollBarNeedsBorder(QSize(40, 1)));
    EXPECT_FALSE(ScrollBarNeedsBorder(QSize(2, 2)));
}
