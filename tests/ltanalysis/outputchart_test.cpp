// The charts of the graphical report outputs: what each kind puts on the
// chart from its output data, the Response chart's batched series, the
// resource overlay on the second axis, point information, and the picture.
#include "ltanalysis/outputchart.h"

#include "../common/pumpuntil.h"
#include "../common/screenshot.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// With shown at 0 the row stays in ppRows but gets no place on the chart, because Data sets the
// filter so that PrepareRows goes by this flag.
CAnaGraphRow ValueRow(const std::string& name, std::vector<double> values, int shown = 1)
{
    CAnaGraphRow r;
    r.name = name;
    r.values = std::move(values);
    r.nShownFile = shown;
    return r;
}

CAnaGraphRow StatusRow(const std::string& name, long long passed, long long failed)
{
    CAnaGraphRow r;
    r.name = name;
    r.nPassed = passed;
    r.nFailed = failed;
    r.nNum = passed + failed;
    return r;
}

// The times are in milliseconds, and a response's height on the chart is end minus start: 200 to
// 250 gives 50. The tester number also makes the tester's name, so 2 becomes "VT2".
CAnaGraphRow Response(const std::string& cmd, double start, double end, long long tester, bool passed = true)
{
    CAnaGraphRow r;
    r.name = cmd;
    r.dStart = start;
    r.dEnd = end;
    r.nFirst = tester;
    r.strTester = "VT" + std::to_string(tester);
    r.bPassed = passed;
    return r;
}

CAnaReportOutputData Data(int kind, std::vector<CAnaGraphRow> rows, std::vector<std::string> labels = {})
{
    CAnaReportOutputData d;
    d.nDataKind = kind;
    d.bFilterOr = true; // Performance: the file's shown flags decide
    // Both counts are taken before the vectors are moved from, since afterwards the parameters no
    // longer tell their size.
    d.nRows = static_cast<long long>(rows.size());
    d.nPoints = static_cast<long long>(labels.size());
    d.ppRows = std::move(rows);
    d.ppPointLabels = std::move(labels);
    // This comes last because it works out the shown rows from the rows and the filter set above.
    d.PrepareRows();
    return d;
}

// A shown chart window of a fixed size.
struct ChartHost {
    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    CChart2D* chart = new CChart2D;

    ChartHost()
    {
        parent->resize(640, 420);
        chart->Create(QStringLiteral("chart"), QRect(0, 0, 640, 420), parent.get(), 0);
        parent->show();
        PumpUntil([&] { return parent->isVisible(); });
    }
    // Lets the chart lay itself out, so that positions are final.
    void Settle()
    {
        // Handling one event can post others, such as a repaint after a layout, so a single pass
        // might leave the positions unfinished.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

// Pixels near at whose colour is close to c.
int ColouredNear(const QImage& image, QPointF at, const QColor& c, int radius = 2)
{
    // The position is in widget coordinates and is scaled to the image's own pixels, while radius
    // counts image pixels. The result is at most 9 for radius 1 and 25 for radius 2, and less at
    // the image's edge, where pixels outside are skipped.
    int n = 0;
    const qreal dpr = image.devicePixelRatio();
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(qRound(at.x() * dpr) + dx, qRound(at.y() * dpr) + dy);
            if (!image.rect().contains(p))
                continue;
            const QColor got = image.pixelColor(p);
            // The differences of the three channels are added up and must stay below 90, so
            // blended edge pixels can count. Against pure red, (255, 40, 40) differs by 80 and
            // counts, while white differs by 510 and does not.
            n += std::abs(got.red() - c.red()) + std::abs(got.green() - c.green()) + std::abs(got.blue() - c.blue()) < 90;
        }
    return n;
}

} // namespace

TEST(OutputChart, PerformanceAndCompareDrawOneSetPerShownRow)
{
    ChartHost host;
    CAnaReportOutputData perf = Data(GDK_PERFORMANCE,
                                     {ValueRow("Login", {1.5, 2.5}), ValueRow("Search", {0.5, 0.75}, 0),
                                      ValueRow("TOTAL", {1.0, 2.0})},
                                     {"50", "90"});
    BuildOutputChart(*host.chart, perf);
    EXPECT_FALSE(host.chart->IsPlot());
    // Each shown row becomes a set and each label a point. Search has its shown flag at 0, so
    // TOTAL moves up to be set 1.
    ASSERT_EQ(host.chart->Data().size(), 2u);
    EXPECT_EQ(host.chart->Data()[0], (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(host.chart->Data()[1], (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(host.chart->SetLabels(), (QStringList{"Login", "TOTAL"}));
    EXPECT_EQ(host.chart->PointLabels(), (QStringList{"50", "90"}));

    // Compare keeps the hole of a command an output lacks, so it is not drawn.
    CAnaReportOutputData cmp = Data(GDK_COMPARE, {ValueRow("Login", {1.0, CAnaReportOutputData::kDefaultHole})},
                                    {"Run 1", "Run 2"});
    BuildOutputChart(*host.chart, cmp);
    ASSERT_EQ(host.chart->Data().size(), 1u);
    // The hole keeps its place in the set, so that the values still line up with the labels "Run
    // 1" and "Run 2".
    EXPECT_EQ(host.chart->Data()[0][1], CAnaReportOutputData::kDefaultHole);
    EXPECT_EQ(host.chart->SeriesCount(), 1);
}

TEST(OutputChart, StatusDrawsPassedAndFailedInGreenAndRed)
{
    ChartHost host;
    CAnaReportOutputData st = Data(GDK_STATUS, {StatusRow("Login", 8, 2), StatusRow("Buy", 5, 0)});
    BuildOutputChart(*host.chart, st);
    // Status turns the layout round: the sets are the outcomes and the points are the commands.
    // Set 0 therefore holds the passed counts 8 and 5, and set 1 the failed counts 2 and 0.
    ASSERT_EQ(host.chart->Data().size(), 2u);
    EXPECT_EQ(host.chart->Data()[0], (std::vector<double>{8, 5}));
    EXPECT_EQ(host.chart->Data()[1], (std::vector<double>{2, 0}));
    EXPECT_EQ(host.chart->GetDataStyle(0).color, QColor(0, 255, 0));
    EXPECT_EQ(host.chart->GetDataStyle(1).color, QColor(255, 0, 0));
    EXPECT_EQ(host.chart->PointLabels(), (QStringList{"Login", "Buy"}));
    // The bars are drawn in their colours where the data puts them.
    host.Settle();
    const QImage shot = host.chart->ToImage();
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << "point " << p << ", set " << s);
            const auto top = host.chart->PointPosition(1, s, p);
            ASSERT_TRUE(top);
            const QColor colour = s == 0 ? QColor(0, 255, 0) : QColor(255, 0, 0);
            // The position is the top of the bar, so the probe goes 6 pixels down into it and
            // wants 6 of the 9 pixels there in the bar's colour. Buy has no failures, hence no red
            // bar to probe.
            if (host.chart->Data()[size_t(s)][size_t(p)] > 0)
                EXPECT_GE(ColouredNear(shot, *top + QPointF(0, 6), colour, 1), 6);
        }
}

TEST(OutputChart, StatusPieOfMoreThanTenCommandsBecomesBars)
{
    // These are the two sides of the limit: 10 commands still make a pie, 11 do not.
    for (int rows : {10, 11}) {
        SCOPED_TRACE(rows);
        ChartHost host;
        std::vector<CAnaGraphRow> r;
        for (int i = 0; i < rows; ++i)
            r.push_back(StatusRow("Cmd" + std::to_string(i), i, 1));
        CAnaReportOutputData st = Data(GDK_STATUS, r);
        st.SetGraphType(4);
        // The graph type alone still asks for a pie; the change to bars, with its message, happens
        // in BuildOutputChart.
        ASSERT_EQ(st.nChartType, CChart2D::Pie);
        CScriptedMessageBoxes boxes;
        if (rows > 10)
            boxes.Expect("Because pie charts can report only up to 10 command IDs, displaying a bar graph.");
        BuildOutputChart(*host.chart, st);
        EXPECT_EQ(host.chart->GetChartType(), rows > 10 ? CChart2D::Bar : CChart2D::Pie);
    }
}

TEST(OutputChart, ResponseGraphTypesGiveOneBatchedSeries)
{
    const std::vector<CAnaGraphRow> rows = {Response("Login", 100, 400, 1), Response("Buy", 200, 250, 2, false),
                                            Response("Login", 500, 900, 1)};
    // Types 0 and 1 give a response two points, its start and its end, on the level of its tester
    // or command. Type 2 draws upright from 0 to the duration at the end time, so Buy, 200 to 250,
    // gives (250, 0) and (250, 50). Types 3 and 4 keep just the upper point, (250, 50). Types 2 to
    // 4 run in order of end time.
    struct Case {
        int type;
        CChart2D::PlotSet::Form form;
        std::vector<double> x, y;
    };
    // Shown order: by tester (0) and by command (1) the output sorts its rows.
    const Case cases[] = {
        {0, CChart2D::PlotSet::Segments, {100, 400, 500, 900, 200, 250}, {1, 1, 1, 1, 2, 2}},
        {1, CChart2D::PlotSet::Segments, {200, 250, 100, 400, 500, 900}, {1, 1, 2, 2, 2, 2}},
        {2, CChart2D::PlotSet::Segments, {250, 250, 400, 400, 900, 900}, {0, 50, 0, 300, 0, 400}},
        {3, CChart2D::PlotSet::Points, {250, 400, 900}, {50, 300, 400}},
        {4, CChart2D::PlotSet::Line, {250, 400, 900}, {50, 300, 400}},
    };
    ChartHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CAnaReportOutputData d = Data(GDK_RESPONSE, rows);
        d.SetGraphType(c.type);
        // The order of the shown rows depends on the graph type, so the rows prepared inside Data
        // have to be prepared again after the type changes.
        d.PrepareRows();
        BuildOutputChart(*host.chart, d);
        ASSERT_TRUE(host.chart->IsPlot());
        // Three responses of two commands share a single set, so the number of series does not
        // grow with the rows.
        ASSERT_EQ(host.chart->PlotData().size(), 1u);
        EXPECT_EQ(host.chart->SeriesCount(), 1);
        const CChart2D::PlotSet& set = host.chart->PlotData()[0];
        EXPECT_EQ(set.form, c.form);
        EXPECT_EQ(set.x, c.x);
        EXPECT_EQ(set.y, c.y);
        // The set has one colour for the whole batch, so the failed Buy looks no different from
        // the passed Logins.
        EXPECT_EQ(set.color, QColor(255, 0, 0));
    }
}

TEST(OutputChart, LevelsGoUpWheneverTheTesterChanges)
{
    // Testers 3, 3, 5, 3 in this order lie on levels 1, 1, 2, 3, each level
    // named after its tester.
    CAnaReportOutputData d = Data(GDK_RESPONSE, {});
    // The shown order is written by hand and PrepareRows is not called again. Its sort by tester
    // would bring the rows of tester 3 together and leave only levels 1 and 2.
    d.nGraphType = 0;
    d.ppRows = {Response("A", 0, 10, 3), Response("B", 5, 20, 3), Response("C", 8, 30, 5), Response("D", 9, 40, 3)};
    d.nShownRows = 4;
    d.pShownIndex = {0, 1, 2, 3};
    ChartHost host;
    BuildOutputChart(*host.chart, d);
    ASSERT_EQ(host.chart->PlotData().size(), 1u);
    // Each level appears twice, for the start and the end of its segment. The last response is
    // back at tester 3 but gets the new level 3, not level 1 again.
    EXPECT_EQ(host.chart->PlotData()[0].y, (std::vector<double>{1, 1, 1, 1, 2, 2, 3, 3}));
}

TEST(OutputChart, AMillionResponsesAreOneSeriesWithEveryPoint)
{
    constexpr int kResponses = 1000000;
    CAnaReportOutputData d;
    d.nDataKind = GDK_RESPONSE;
    d.nGraphType = 3;
    d.ppRows.resize(kResponses);
    for (int i = 0; i < kResponses; ++i) {
        CAnaGraphRow& r = d.ppRows[size_t(i)];
        r.name = "C";
        r.dStart = i;
        // Durations run from 1 to 97 and then start over, so end times do not simply rise with the
        // row number: row 96 ends at 193, row 97 at 98.
        r.dEnd = i + 1 + i % 97;
    }
    // The rows are filled in directly and not through Data, so the count has to be set here before
    // PrepareRows.
    d.nRows = kResponses;
    d.PrepareRows();
    ChartHost host;
    BuildOutputChart(*host.chart, d);
    EXPECT_EQ(host.chart->SeriesCount(), 1);
    ASSERT_EQ(host.chart->PlotData().size(), 1u);
    const CChart2D::PlotSet& set = host.chart->PlotData()[0];
    ASSERT_EQ(set.Size(), size_t(kResponses));
    // The step samples 11 points, from 0 to 999910. Each is compared through pShownIndex, because
    // the set follows the shown order and not the order of ppRows.
    for (size_t k = 0; k < set.Size(); k += 99991) {
        const CAnaGraphRow& r = d.ppRows[size_t(d.pShownIndex[k])];
        EXPECT_EQ(set.x[k], r.dEnd);
        EXPECT_EQ(set.y[k], r.dEnd - r.dStart);
    }
    // And it draws.
    host.Settle();
    EXPECT_GT(InkPixels(host.chart->ToImage()), 1000);
}

namespace {

// The scatter's points are (4000, 3000), (26000, 6000) and (42000, 2000). Buy is thus point 1, the
// highest and the only failed one, and the tests below count on that.
CAnaReportOutputData Scatter()
{
    CAnaReportOutputData d = Data(GDK_RESPONSE, {Response("Login", 1000, 4000, 1), Response("Buy", 20000, 26000, 2, false),
                                                 Response("Login", 40000, 42000, 1)});
    d.SetGraphType(3);
    d.PrepareRows();
    return d;
}

// The counter shares the time scale of the responses, but its values peak at 80 where theirs reach
// 6000. Point 2 is that peak, at time 20000.
ResourceOverlay Cpu()
{
    CChart2D::PlotSet cpu;
    cpu.form = CChart2D::PlotSet::Line;
    cpu.pointSize = 0;
    cpu.color = QColor(0, 0, 205);
    cpu.label = QStringLiteral("Computer = lab-linux-01, Resource = CPU: Total Time: %");
    cpu.x = {0, 10000, 20000, 30000, 40000};
    cpu.y = {10, 60, 80, 40, 20};
    return {{cpu}};
}


// A Response scatter of three responses with one counter overlaid, drawn.
struct ResponseChart : ::testing::Test {
    ChartHost host;
    const CAnaReportOutputData d = Scatter();
    const ResourceOverlay overlay = Cpu();

    void SetUp() override
    {
        // Each test gets a fixture of its own, so pinned texts or a rebuilt chart in one test do
        // not reach the next.
        BuildOutputChart(*host.chart, d, &overlay);
        host.Settle();
    }
};

} // namespace

TEST_F(ResponseChart, TheOverlayIsTheSecondDataOnTheResourceUsageAxis)
{
    EXPECT_EQ(host.chart->SeriesCount(), 2);
    ASSERT_EQ(host.chart->SecondData().size(), 1u);
    EXPECT_EQ(host.chart->SecondData()[0].y, overlay.sets[0].y);
    // The two vertical axes are told apart by their side. The pointer stays null if there is no
    // axis on the right or it is not a value axis, and the assertion stops the test before it is
    // used.
    QValueAxis* right = nullptr;
    for (QAbstractAxis* axis : host.chart->Chart()->axes(Qt::Vertical))
        if (axis->alignment() == Qt::AlignRight)
            right = qobject_cast<QValueAxis*>(axis);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->titleText(), "Resource Usage");
    EXPECT_GE(right->max(), 80.0);
    // The responses keep their own axis: 6000 ms is the highest response.
    QValueAxis* left = nullptr;
    for (QAbstractAxis* axis : host.chart->Chart()->axes(Qt::Vertical))
        if (axis->alignment() == Qt::AlignLeft)
            left = qobject_cast<QValueAxis*>(axis);
    ASSERT_NE(left, nullptr);
    EXPECT_GE(left->max(), 6000.0);
    // The upper bound makes sure the axis is fitted to the responses: it must hold 6000 but end
    // below 10000.
    EXPECT_LT(left->max(), 10000.0);

    // Without the overlay the second axis goes away.
    BuildOutputChart(*host.chart, d);
    EXPECT_EQ(host.chart->SeriesCount(), 1);
    for (QAbstractAxis* axis : host.chart->Chart()->axes(Qt::Vertical))
        EXPECT_NE(axis->alignment(), Qt::AlignRight);
}

TEST(OutputChart, KeepingTheAxesKeepsTheTimeAxisOfTheFirstPlot)
{
    ChartHost host;
    const CAnaReportOutputData d = Scatter();
    OutputChartAxes axes;
    // Nothing is saved yet, so this first call draws the chart and stores its axes; the second
    // call below finds them and uses them again.
    RedrawKeepingAxes(*host.chart, d, nullptr, axes);
    ASSERT_TRUE(axes.saved);
    const CChart2D::Range first = host.chart->XRange();
    ResourceOverlay longer = Cpu();
    // The last sample moves from 40000 to 90000, well past the last response's end at 42000, so a
    // newly fitted time axis would have to grow.
    longer.sets[0].x.back() = 90000; // the counters go on after the last response
    RedrawKeepingAxes(*host.chart, d, &longer, axes);
    EXPECT_EQ(host.chart->XRange().min, first.min);
    EXPECT_EQ(host.chart->XRange().max, first.max);
}

TEST_F(ResponseChart, ScreenshotShowsTheResponsesTheOverlayAndPinnedInformation)
{
    // Point information on the second response.
    const auto at = host.chart->PointPosition(1, 0, 1);
    ASSERT_TRUE(at);
    std::vector<std::string> names;
    EXPECT_TRUE(AddOutputPointInfo(*host.chart, d, at->toPoint(), names));
    ASSERT_EQ(host.chart->TextAreaCount(), 1);
    // The text holds the command, the end time, the duration and F for failed: 26000 - 20000 =
    // 6000.
    EXPECT_EQ(host.chart->TextAreaText(0), "(Buy, 26000, 6000, F)");
    EXPECT_TRUE(names.empty()) << "Response keeps no row names";
    host.Settle();

    const QImage shot = host.chart->ToImage();
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const auto where = host.chart->PointPosition(1, 0, p);
        ASSERT_TRUE(where);
        EXPECT_GE(ColouredNear(shot, *where, QColor(255, 0, 0), 1), 4) << "a response's marker";
    }
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        const auto where = host.chart->PointPosition(2, 0, p);
        ASSERT_TRUE(where);
        // Only 2 of the 25 pixels need to match, since a thin line covers few of them.
        EXPECT_GE(ColouredNear(shot, *where, QColor(0, 0, 205), 2), 2) << "the counter's line";
    }
    // Between the markers the plot stays empty.
    const auto a = host.chart->PointPosition(1, 0, 0), b = host.chart->PointPosition(1, 0, 2);
    // The probe lies halfway between the first and third responses, at about time 23000 and 3
    // pixels above the first marker's height. No response is there, as Buy sits much higher.
    const QPointF between((a->x() + b->x()) / 2, a->y() - 3);
    EXPECT_EQ(ColouredNear(shot, between, QColor(255, 0, 0), 2), 0);
    // Printed at twice the size, the markers are where they belong and as
    // thick as on the screen.
    QImage page(shot.size() * 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter, and with it the painting, before the page's pixels are
        // read.
        QPainter painter(&page);
        host.chart->Render(&painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
    }
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // The positions are doubled along with the page. A marker must now fill 16 of 25 pixels,
        // where 4 of 9 were enough on the screen.
        EXPECT_GE(ColouredNear(page, *host.chart->PointPosition(1, 0, p) * 2, QColor(255, 0, 0), 2), 16);
    }
    // The pinned text is drawn beside its point, on white.
    const QRect box(at->toPoint() + QPoint(6, -40), QSize(140, 40));
    EXPECT_GT(InkPixels(shot.copy(box)), 20);
}

TEST(OutputChart, PointInformationNamesTheRowAndStopsAt128Areas)
{
    ChartHost host;
    CAnaReportOutputData st = Data(GDK_STATUS, {StatusRow("Login", 8, 2), StatusRow("Buy", 5, 1)});
    BuildOutputChart(*host.chart, st);
    host.Settle();
    // The arguments are set and point, so 0, 1 is the passed count of the second command.
    EXPECT_EQ(OutputPointInfoText(*host.chart, st, 0, 1), "(Buy, 5, PASS)");
    EXPECT_EQ(OutputPointInfoText(*host.chart, st, 1, 0), "(Login, 2, FAIL)");
    // Point 2 lies past the two commands, which gives an empty text and no error.
    EXPECT_EQ(OutputPointInfoText(*host.chart, st, 0, 2), "");

    CAnaReportOutputData perf = Data(GDK_PERFORMANCE, {ValueRow("Login", {1.5, 2.5})}, {"50", "90"});
    BuildOutputChart(*host.chart, perf);
    host.Settle();
    // Here the set is the command and the point is the percentile, and the value gets two
    // decimals.
    EXPECT_EQ(OutputPointInfoText(*host.chart, perf, 0, 1), "(Login, 90, 2.50)");
    const auto at = host.chart->PointPosition(1, 0, 1);
    ASSERT_TRUE(at);
    std::vector<std::string> names;
    // The position is the bar's top edge, so the click is moved 6 pixels down to land inside the
    // bar.
    const QPoint inBar = at->toPoint() + QPoint(0, 6);
    // One more call than there is room for: the extra one still returns true but adds neither an
    // area nor a name, so the two stay equal in number.
    for (int i = 0; i < kMaxPointInfoAreas + 1; ++i)
        EXPECT_TRUE(AddOutputPointInfo(*host.chart, perf, inBar, names));
    EXPECT_EQ(host.chart->TextAreaCount(), kMaxPointInfoAreas);
    EXPECT_EQ(names.size(), size_t(kMaxPointInfoAreas));
    EXPECT_EQ(names.front(), "Login");
    host.chart->ClearTextAreas();
    EXPECT_EQ(host.chart->TextAreaCount(), 0);
}

TEST_F(ResponseChart, ResourceReadoutNamesTheCounterUnderTheMouse)
{
    const auto at = host.chart->PointPosition(2, 0, 2);
    ASSERT_TRUE(at);
    EXPECT_EQ(ResourceReadout(*host.chart, at->toPoint()),
              "Computer = lab-linux-01, Resource = CPU: Total Time: %, Time = 20000.00, Value = 80.00");
    BuildOutputChart(*host.chart, d);
    // The same spot gives nothing once the overlay is gone, so the readout does not fall back on
    // the responses.
    EXPECT_EQ(ResourceReadout(*host.chart, at->toPoint()), "");
}

TEST(OutputChart, AStatusPieDrawsOnePiePerCommand)
{
    ChartHost host;
    CAnaReportOutputData st = Data(GDK_STATUS, {StatusRow("Login", 8, 2), StatusRow("Buy", 5, 5), StatusRow("Pay", 1, 3)});
    st.SetGraphType(4);
    BuildOutputChart(*host.chart, st);
    host.Settle();
    // Each command has a series of its own, in which the two sets are the slices for passed and
    // failed.
    EXPECT_EQ(host.chart->SeriesCount(), 3);
    for (int p = 0; p < 3; ++p)
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << "command " << p << ", set " << s);
            const auto at = host.chart->PointPosition(1, s, p);
            ASSERT_TRUE(at);
            // Position and pick must be inverses: picking where a slice is said to be has to
            // return that same set and command.
            const CChart2D::PickResult pick = host.chart->Pick(at->toPoint());
            EXPECT_EQ(pick.result, CChart2D::kPickPoint);
            EXPECT_EQ(pick.set, s);
            EXPECT_EQ(pick.point, p);
        }
    EXPECT_GT(InkPixels(host.chart->ToImage()), 500);
}
