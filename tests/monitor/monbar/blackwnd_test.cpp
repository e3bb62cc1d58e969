// The run-progress panel as it draws: the pie of the suite's progress and
// its label, the layouts of the run's phases and how much of each fits in
// the panel's height, the groups' bars, and the clean-up view of the
// agents' result-file transfer.
#include "monitorbarfixture.h"

#include "platform/win/stringtable.h"

namespace {

using namespace monbar;
using BlackWndTest = MonitorBarTest;

constexpr int kWidth = 600, kHeight = 160;

TEST(BlackWndGeometry, PointsOnTheEllipseStartAtTheTopAndGoClockwise)
{
    const struct {
        double angle;
        QPoint point;
    } cases[] = {
        {0, {50, 0}}, {45, {85, 15}},
        // The factor is a little below pi / 180, and the products truncate:
        // a quarter turn falls one pixel short of the edge.
        {90, {99, 50}}, {180, {50, 99}}, {270, {1, 50}}, {360, {50, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBlackWnd::PointOnEllipse(0, 0, 100, 100, c.angle), c.point) << c.angle;
    // Integer halves truncate toward zero on an odd box.
    EXPECT_EQ(CBlackWnd::PointOnEllipse(10, 20, 21, 31, 90), QPoint(15 + 11 / 2, 25));
}

TEST(BlackWndGeometry, ThePhaseChoosesTheLayout)
{
    EXPECT_EQ(CBlackWnd::LayoutOfPhase(0), CBlackWnd::Initialising);
    for (int phase : {1, 5})
        EXPECT_EQ(CBlackWnd::LayoutOfPhase(phase), CBlackWnd::Running) << phase;
    for (int phase : {2, 3, 4, 6, -1})
        EXPECT_EQ(CBlackWnd::LayoutOfPhase(phase), CBlackWnd::Cleanup) << phase;
}

// 0 %: an outline with a black inside, labelled " 0%"; 25 % fills the
// quarter from 12 to 3 o'clock; 50 % the right half; 100 % all of it.
TEST_F(BlackWndTest, ThePieFillsClockwiseFromTwelveOClock)
{
    const struct {
        quint16 percent;
        std::array<bool, 4> quarters; // upper right, lower right, lower left, upper left
        const char* label;
    } cases[] = {
        {0, {false, false, false, false}, " 0%"},
        {25, {true, false, false, false}, "25%"},
        {50, {true, true, false, false}, "50%"},
        {75, {true, true, true, false}, "75%"},
        {100, {true, true, true, true}, "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        CMonitorGeneralBar bar;
        bar.m_nPercentComplete = c.percent;
        const QImage image = Draw(bar, kWidth, kHeight);
        const int h = LineHeight(bar);
        const QRect box = PieBox(kWidth, kHeight, h);
        EXPECT_EQ(PieQuarters(image, box), c.quarters);
        // The outline: green at the top, the bottom and both sides.
        const QPoint c0 = box.center();
        for (QPoint edge : {QPoint(c0.x(), box.top()), QPoint(c0.x(), box.bottom()), QPoint(box.left(), c0.y()),
                            QPoint(box.right(), c0.y())})
            EXPECT_GT(CountColour(image, kGreen, QRect(edge - QPoint(1, 1), QSize(3, 3))), 0)
                << edge.x() << "," << edge.y();
        EXPECT_EQ(AfxFormatString(4353, {int(c.percent)}), QString::fromLatin1(c.label));
        // The label, in green, under the pie.
        const QRect label(QPoint(box.left(), box.bottom() + 3), QPoint(box.right(), box.bottom() + 2 + h));
        EXPECT_GT(CountColour(image, kGreen, label), 10);
    }
}

// Each phase draws its own line in its own colour.
TEST_F(BlackWndTest, EachPhaseDrawsItsOwnTexts)
{
    frame->m_strRunningSuiteName = QStringLiteral("Load - shop demo");
    const struct {
        qint16 phase;
        bool initialising, heading, green;
    } cases[] = {
        {0, true, false, false},
        {1, false, true, true},
        {5, false, true, true},
        {2, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        app->m_nRunPhase = c.phase;
        Bar().PrepareForRun();
        const QImage image = Draw(Bar(), kWidth, kHeight);
        EXPECT_EQ(CountColour(image, kInitialising) > 20, c.initialising);
        EXPECT_EQ(CountColour(image, kHeading) > 20, c.heading);
        EXPECT_EQ(CountColour(image, kGreen) > 20, c.green);
    }
    EXPECT_EQ(AfxLoadString(4310), QStringLiteral("Initializing computers..."));
    EXPECT_EQ(AfxFormatString(4344, {QStringLiteral("Load - shop demo")}), QStringLiteral("Running suite: Load - shop demo"));
    EXPECT_EQ(AfxLoadString(4311), QStringLiteral("Cleanup agents and transfer files..."));
}

// Shorter than a line: only the black background. Under three lines: only
// the title. Three to four lines: the table without the title. Four and
// more: both.
TEST_F(BlackWndTest, TheHeightDecidesWhatTheRunningLayoutDraws)
{
    frame->m_strRunningSuiteName = QStringLiteral("A suite with a long name for the title line");
    app->m_nRunPhase = 1;
    Bar().PrepareForRun();
    Bar().m_nTesters = 4;
    Bar().m_nPercentComplete = 30;
    Bar().m_panel.SetFontSize(12);
    const int h = LineHeight(Bar());
    const int w = kWidth * 5 / 6;
    const struct {
        int height;
        bool title, table;
    } cases[] = {
        {h - 1, false, false},
        {2 * h, true, false},
        {3 * h + 1, false, true},
        {6 * h, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const QImage image = Draw(Bar(), kWidth, c.height);
        if (c.height < h) {
            int black = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    black += image.pixel(x, y) == qRgb(0, 0, 0);
            EXPECT_EQ(black, kWidth * c.height) << "only the background";
        }
        // The first line left of "Terminated" holds only the title.
        const QRect firstLineLeft(0, 0, 4 * w / 9 - 1, std::min(h, c.height));
        EXPECT_EQ(CountColour(image, kHeading, firstLineLeft) > 20, c.title);
        EXPECT_EQ(CountColour(image, kGreen) > 20, c.table);
    }
}

// A group at 47.9 % shows "   47%" and a bar 0.479 of the scale long; the
// bars of a run without testers are not drawn.
TEST_F(BlackWndTest, GroupBarsFollowTheirProgress)
{
    EXPECT_EQ(AfxFormatString(4357, {47}), QStringLiteral("   47%"));
    for (quint16 testers : {quint16(5), quint16(0)}) {
        SCOPED_TRACE(testers);
        CMonitorGeneralBar bar;
        bar.m_nTesters = testers;
        bar.m_nPercentComplete = 10;
        bar.AddGroupProgress(0.479, QStringLiteral("Browsers"));
        const int height = 300;
        QImage image = Draw(bar, kWidth, height, 10);
        const int h = LineHeight(bar);
        const int s = std::min(kWidth - kWidth * 5 / 6, height - h);
        const int ws = TextWidth(bar, AfxLoadString(4356));
        const int x0 = kWidth - s - ws;
        const int title = h; // the title's height is the line height
        const int y = title + 1 + 4 * h + h + h; // heading, then the scale line
        const int middle = y + 3 + (h - 9) / 2;
        int length = 0;
        while (x0 + length < kWidth && Is(image.pixel(x0 + length, middle), kGreen))
            ++length;
        EXPECT_EQ(length, testers ? int(ws * 0.479) : 0);
    }
}

// Two agents at 50 % and 100 % and the local computer at 0 % give a 75 %
// pie; without agents the pie is empty and says " 0%".
TEST_F(BlackWndTest, TheCleanupPieAveragesTheAgentsTransfer)
{
    app->m_nRunPhase = 2;
    auto agent = [&](const QString& name, const QString& status) {
        CMonitorGroupData* g = run->AddGroup(name, QStringLiteral("Computer"), 2);
        g->m_transferMode = 1;
        g->SetStatusText(status);
        return g;
    };
    CMonitorGroupData* local = agent(QStringLiteral("LOCAL COMPUTER"), QStringLiteral("Removed 2 result files"));
    EXPECT_EQ(AfxFormatString(4358, {0}), QStringLiteral(" 0%"));
    {
        CMonitorGeneralBar bar;
        const QImage image = Draw(bar, kWidth, kHeight);
        EXPECT_EQ(PieQuarters(image, PieBox(kWidth, kHeight, LineHeight(bar))), (std::array<bool, 4>{}))
            << "only the local computer: no agents";
    }
    local->SetStatusText(QString());
    agent(QStringLiteral("agent-a"), QStringLiteral("Returning result file: r1"));
    agent(QStringLiteral("agent-b"), QStringLiteral("Removed 2 result files"));
    run->AddGroup(QStringLiteral("Browsers"), QStringLiteral("Suite"), 3); // not a computer
    CMonitorGeneralBar bar;
    const QImage image = Draw(bar, kWidth, kHeight);
    const int h = LineHeight(bar);
    EXPECT_EQ(PieQuarters(image, PieBox(kWidth, kHeight, h)), (std::array<bool, 4>{true, true, true, false}));
    // One bar per agent: half and all of the scale.
    const int ws = TextWidth(bar, AfxLoadString(4356));
    const int s = std::min(kWidth - kWidth * 5 / 6, kHeight - h);
    const int x0 = kWidth - s - ws;
    const int first = h + 1 + h + h + h; // cleanup line, a blank line, heading, scale
    for (const auto& [row, fraction] : {std::pair{0, 0.5}, std::pair{1, 1.0}}) {
        const int middle = first + row * h + 3 + (h - 9) / 2;
        int length = 0;
        while (x0 + length < kWidth && Is(image.pixel(x0 + length, middle), kGreen))
            ++length;
        EXPECT_EQ(length, std::min(kWidth - x0, int(ws * fraction))) << row;
    }
}

// The font grows to the width of the panel: wide for the initialising line,
// by the table's columns otherwise, and no taller than a third of the panel.
TEST_F(BlackWndTest, TheFontFitsThePanel)
{
    app->m_nRunPhase = 1;
    ShowBar();
    CBlackWnd& panel = Bar().GetPanel();
    ASSERT_NE(panel.GetWidget(), nullptr);
    panel.GetWidget()->resize(540, 60);
    auto sample = [&] {
        return QFontMetrics(panel.GetFont()).boundingRect(QRect(), Qt::AlignCenter | Qt::TextSingleLine,
                                                          QStringLiteral("XXXXX"));
    };
    panel.FitFont(0);
    const int wide = panel.GetFontSize();
    EXPECT_GT(wide, 2);
    EXPECT_LT(sample().width(), 540 / 8);
    panel.FitFont(1);
    EXPECT_GT(panel.GetFontSize(), 0);
    EXPECT_LT(sample().height(), 60 / 3);
    EXPECT_EQ(panel.GetFontSize() % 2, 0);
}

} // namespace
