// The chart window as the monitor's charts use it: the class library's
// Create and its answers, time labels, grid spacing and text areas placed
// on a side of their point.
#include "ltanalysis/chart2d.h"

#include <QApplication>
#include <QChart>
#include <QChartView>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Chart2DWindow, CreateAnswersAndKeepsTheFirstChart)
{
    // The window must outlive the charts: they are made with new, handed to it in Create and not
    // deleted by the test.
    QWidget parent;
    parent.resize(400, 300);
    CChart2D noParent;
    EXPECT_FALSE(noParent.Create(QString(), WS_CHILD | WS_VISIBLE, QRect(0, 0, 100, 100), nullptr, 0));
    EXPECT_EQ(noParent.Chart(), nullptr) << "no chart handle until created";

    auto* hidden = new CChart2D;
    ASSERT_TRUE(hidden->Create(QString(), WS_CHILD, QRect(0, 0, 100, 100), &parent, 3));
    // Qt shows a widget's children along with it unless they were hidden explicitly, so this would
    // reveal a chart that Create left merely unshown. It also has to come before the next chart is
    // made, as isVisible() is true only when the ancestors are visible too.
    parent.show();
    EXPECT_FALSE(hidden->isVisible()) << "shown only with WS_VISIBLE";

    auto* chart = new CChart2D;
    ASSERT_TRUE(chart->Create(QString(), WS_CHILD | WS_VISIBLE, QRect(10, 20, 200, 150), &parent, 0));
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->geometry(), QRect(10, 20, 200, 150));
    QChart* handle = chart->Chart();
    ASSERT_NE(handle, nullptr);
    // A second Create makes no second chart: the first one stays.
    EXPECT_FALSE(chart->Create(QString(), WS_CHILD | WS_VISIBLE, QRect(0, 0, 50, 50), &parent, 1));
    // The same handle and the old geometry show that the refused call changed neither, although it
    // asked for 50 by 50.
    EXPECT_EQ(chart->Chart(), handle);
    EXPECT_EQ(chart->geometry(), QRect(10, 20, 200, 150));
}

TEST(Chart2DWindow, TimeSpansAndGridSpacing)
{
    // Hours run on past a day: 90061 s is 25 * 3600 + 60 + 1, so 25:01:01. A negative span gets
    // one sign in front of the whole text, -65 s being one minute and five seconds. An unknown
    // code such as %Q and a lone % at the end stay as written.
    const struct {
        const char* format;
        qint64 seconds;
        const char* want;
    } spans[] = {
        {"%H:%M:%S", 0, "00:00:00"},       {"%H:%M:%S", 500, "00:08:20"},  {"%H:%M:%S", 1500, "00:25:00"},
        {"%H:%M:%S", 86399, "23:59:59"},   {"%H:%M:%S", 90061, "25:01:01"}, {"%H:%M:%S", -65, "-00:01:05"},
        {"%M min %S%%", 125, "02 min 05%"}, {"%Q%", 1, "%Q%"},
    };
    for (const auto& s : spans)
        EXPECT_EQ(CChart2D::FormatTimeSpan(QString::fromLatin1(s.format), s.seconds), QString::fromLatin1(s.want))
            << s.format << " " << s.seconds;

    CChart2D chart;
    // NaN compares unequal to everything, so the check below would fail if it were stored.
    for (double bad : {-5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        chart.SetYGridSpacing(bad);
        EXPECT_EQ(chart.YGridSpacing(), 0.0) << bad;
    }
    chart.SetYGridSpacing(5.0);
    EXPECT_EQ(chart.YGridSpacing(), 5.0);
}

// Text areas pinned to a point keep to their side of it: right of it, left
// of it, or centred above it.
TEST(Chart2DWindow, TextAreasKeepToTheirSide)
{
    QWidget parent;
    parent.resize(600, 400);
    auto* chart = new CChart2D;
    ASSERT_TRUE(chart->Create(QString(), WS_CHILD | WS_VISIBLE, QRect(0, 0, 600, 400), &parent, 0));
    parent.show();
    CChart2D::PlotSet set;
    set.form = CChart2D::PlotSet::Line;
    // Eleven points on a flat line, x = 100 to 200 s in steps of 10; point 5 is at 150 s, the
    // 00:02:30 in the text below.
    for (int i = 0; i < 11; ++i) {
        set.x.push_back(100 + i * 10);
        set.y.push_back(50);
    }
    chart->SetXTimeFormat(QStringLiteral("%H:%M:%S"));
    chart->SetPlotData({set});
    chart->SetXRange(CChart2D::Range{100, 200});
    // Lets pending show and layout events run before labels and pixel positions are read.
    QApplication::processEvents();
    EXPECT_EQ(chart->XAxisLabels().value(0), QStringLiteral("00:01:40"));
    // Label 5 is the end of the range: 200 s is 3 min 20 s.
    EXPECT_EQ(chart->XAxisLabels().value(5), QStringLiteral("00:03:20"));

    const struct {
        CChart2D::TextAlign align;
        int point;
    } cases[] = {{CChart2D::TextAlign::Right, 1}, {CChart2D::TextAlign::Centre, 5}, {CChart2D::TextAlign::Left, 9}};
    // Clearing first makes each new area index 0, and the last one stays for the check after the
    // loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        chart->ClearTextAreas();
        const int index = chart->AddTextArea(1, 0, c.point, QStringLiteral("42 @ 00:02:30"), chart->font(), c.align, 10);
        ASSERT_EQ(index, 0);
        const QRect box = chart->TextAreaRect(index);
        const QPoint p = chart->PointPosition(1, 0, c.point)->toPoint();
        ASSERT_FALSE(box.isEmpty());
        switch (c.align) {
        case CChart2D::TextAlign::Right:
            // The 10 is the gap passed to AddTextArea; 2 pixels are allowed for rounding, as
            // toPoint() rounds and QRect::right() is left + width - 1.
            EXPECT_NEAR(box.left() - p.x(), 10, 2);
            EXPECT_NEAR(box.center().y(), p.y(), 2);
            break;
        case CChart2D::TextAlign::Left:
            EXPECT_NEAR(p.x() - box.right(), 10, 2);
            break;
        default:
            EXPECT_NEAR(box.center().x(), p.x(), 2);
            // Pixel y grows downwards, so a positive difference puts the box above the point.
            EXPECT_NEAR(p.y() - box.bottom(), 10, 2);
            break;
        }
    }
    EXPECT_EQ(chart->TextAreaText(0), QStringLiteral("42 @ 00:02:30"));
}
