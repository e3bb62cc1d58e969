// The chart output of a report run: the chart window of every chart type
// draws the run's counts (checked on an offscreen grab), tells the count
// under the mouse, prints to PDF, saves a JPEG and copies.
#include "ltanalysis/chart2d.h"
#include "tpreports/reporttcanaldoc.h"
#include "tpreports/reporttcanalmdichildwnd.h"
#include "tpreports/reporttcanaltemplate.h"
#include "tpreports/reporttcanalview.h"
#include "tpreports/testplanreportservices.h"

#include "platform/win/mdiframewnd.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The shape depends on the chart type: a pie gets 3 sets of 2 points, the other types 2 sets of 3
// points. The six counts of the second shape (7, 3, 5, 2, 4, 1) all differ, so a hover text built
// from the wrong set or point cannot match by accident.
CReportChartData Counts(int chartType)
{
    CReportChartData d;
    d.title = QStringLiteral("Owners");
    d.header = QStringLiteral("Test cases by owner");
    d.xAxisTitle = QStringLiteral("Owner");
    d.yAxisTitle = QStringLiteral("Number Of Test Cases");
    d.chartType = chartType;
    if (chartType == CChart2D::Pie) {
        // A pie: one set per category, its value in the first point.
        d.data = {{7, 0}, {3, 0}, {5, 0}};
        d.setLabels = {"Build 5", "Build 6", "Build 7"};
        // Both points carry the same label, so the hover text of a slice has to come from its set
        // label, and the zero in the second point is not a slice of its own.
        d.pointLabels = {"Owner", "Owner"};
    } else {
        d.data = {{7, 3, 5}, {2, 4, 1}};
        d.setLabels = {"Passed", "Failed"};
        d.pointLabels = {"Build 5", "Build 6", "Build 7"};
    }
    // The sizes are read back from the data, so they stay right when the counts are edited.
    // front() needs at least one set, and the first set's length stands for all of them.
    d.nSets = static_cast<int>(d.data.size());
    d.nPoints = static_cast<int>(d.data.front().size());
    return d;
}

// Neither pointer owns anything. Both are null when the frame could not be created, and neither
// may be used once the frame has been closed.
struct Opened {
    CReportTCAnalMDIChildWnd* frame = nullptr;
    CReportTCAnalView* view = nullptr;
};

// Gives the document away to the new frame, so from then on it is reached through the view. The
// resize and the event round come before the view is handed out, because the tests map values to
// pixels and need the layout to have taken place. Callers check view, which is null as well when
// frame creation failed.
Opened Open(const CReportChartData& data)
{
    auto doc = std::make_unique<CReportTCAnalDoc>();
    doc->m_data = data;
    Opened o;
    o.frame = CReportTCAnalMDIChildWnd::CreateForDocument(std::move(doc));
    if (o.frame) {
        o.frame->resize(900, 600);
        QApplication::processEvents();
        o.view = o.frame->View();
    }
    return o;
}

// Where the chart draws set s at point p, in chart-window coordinates.
QPoint PositionOf(CChart2D& chart, int type, int s, int p, const std::vector<std::vector<double>>& sets)
{
    // Works backwards from a count to a pixel: it picks a value inside or on the drawn shape and
    // lets Qt map it. A pie has no axes to map with, so the test computes slice positions itself.
    QChart* c = chart.Chart();
    // Lines and areas have one series per set, so s selects the series. Both bar types keep their
    // sets inside a single series, the first one.
    QAbstractSeries* series = c->series().value(type == CChart2D::Line || type == CChart2D::Area ? s : 0);
    QPointF value;
    if (type == CChart2D::Bar) {
        const double n = static_cast<double>(sets.size());
        // The bars of a category share a group 0.5 wide, centred on p, and the point taken is the
        // middle of the bar at half its height. With two sets, set 0 lies at p - 0.125 and set 1
        // at p + 0.125; a count of 7 gives height 3.5.
        value = QPointF(p - 0.25 + (s + 0.5) * 0.5 / n, sets[s][p] / 2);
    } else if (type == CChart2D::StackingBar) {
        double below = 0;
        for (int k = 0; k < s; ++k)
            below += sets[k][p];
        // The middle of the segment, above the segments of the earlier sets. For set 1 at point 0
        // that is 7 + 2 / 2 = 8.
        value = QPointF(p, below + sets[s][p] / 2);
    } else if (type == CChart2D::Area) {
        double top = 0;
        for (int k = 0; k <= s; ++k)
            top += sets[k][p];
        // An area is picked on its upper edge, which is the sum of the sets up to and including s.
        // For set 1 at point 0 that is 7 + 2 = 9.
        value = QPointF(p, top);
    } else {
        value = QPointF(p, sets[s][p]);
    }
    // The value passes from chart to scene to viewport to chart window. Leaving out a step would
    // shift the point by the offset between two of these coordinate systems.
    const QPointF inChart = c->mapToPosition(value, series);
    const QPoint inView = chart.View()->mapFromScene(c->mapToScene(inChart));
    return chart.View()->viewport()->mapTo(&chart, inView);
}

class ChartOutputTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a machine without fonts
        // reports that cause and not a list of failed drawing checks.
        ASSERT_TRUE(QFontMetrics(QApplication::font()).inFont(QLatin1Char('A'))) << "no usable font: install fonts-dejavu-core";
        ASSERT_TRUE(m_dir.isValid());
    }
    // One folder per test case, deleted with its contents when the fixture goes, so the types
    // cannot read each other's output.
    QTemporaryDir m_dir;
};

TEST_P(ChartOutputTest, DrawsTheCountsHoversPrintsAndSaves)
{
    const int type = GetParam();
    const CReportChartData data = Counts(type);
    Opened o = Open(data);
    ASSERT_NE(o.view, nullptr);
    CChart2D& chart = *o.view->Chart();
    EXPECT_EQ(chart.GetChartType(), type);

    // Grabbed before any mouse event is sent, so the colours compared below are those of the chart
    // at rest.
    const QImage shot = chart.grab().toImage();
    const QString png = m_dir.filePath(QStringLiteral("chart-%1.png").arg(type));
    ASSERT_TRUE(shot.save(png));
    EXPECT_GT(QFile(png).size(), 1000);
    // CW_CHART_SHOTS names a folder to keep the screenshots in, for a look.
    if (const QString keep = qEnvironmentVariable("CW_CHART_SHOTS"); !keep.isEmpty())
        QFile::copy(png, keep + QStringLiteral("/chart-%1.png").arg(type));

    // The count under the mouse, for every drawn point; bars and slices are
    // also checked against the pixels drawn there.
    const auto& sets = o.view->Drawn().sets;
    for (int s = 0; s < static_cast<int>(sets.size()); ++s) {
        // A pie is checked at its first point only, since a slice's count is stored there.
        for (int p = 0; p < (type == CChart2D::Pie ? 1 : static_cast<int>(sets[s].size())); ++p) {
            SCOPED_TRACE(QStringLiteral("set %1 point %2").arg(s).arg(p).toStdString());
            QPoint at;
            if (type == CChart2D::Pie) {
                // Middle of slice s: the pie fills the middle of the plot area.
                const QRectF area = chart.Chart()->plotArea();
                double start = 0, total = 0;
                for (const auto& row : sets)
                    total += row[0];
                for (int k = 0; k < s; ++k)
                    start += sets[k][0];
                // The angle to the middle of the slice, in radians from twelve o'clock. The counts
                // 7, 3 and 5 add up to 15, so slice 1 is centred at (7 + 1.5) / 15 of a turn,
                // which is 204 degrees.
                const double angle = (start + sets[s][0] / 2) / total * 2 * M_PI;
                // Half the pie's radius, taking the pie's diameter as 0.7 of the shorter side of
                // the plot area. The point then lies well away from both the centre, where all
                // slices meet, and the rim.
                const double r = std::min(area.width(), area.height()) * 0.7 / 4;
                // Sine for x and minus cosine for y turn the angle clockwise from the top, because
                // y grows downwards on the screen.
                const QPointF c = area.center() + QPointF(r * std::sin(angle), -r * std::cos(angle));
                at = chart.View()->viewport()->mapTo(&chart, chart.View()->mapFromScene(chart.Chart()->mapToScene(c)));
            } else {
                at = PositionOf(chart, type, s, p, sets);
            }
            const CChart2D::PickResult pick = chart.Pick(at);
            EXPECT_EQ(pick.result, CChart2D::kPickPoint);
            EXPECT_EQ(pick.set, s);
            EXPECT_EQ(pick.point, p);
            // A pie names its sets, the other types name their points. The indices come from the
            // drawn sets and the labels from the input, which agree only because nothing is left
            // out of the drawing for these counts.
            const QString label = type == CChart2D::Pie ? data.setLabels[s] : data.pointLabels[p];
            EXPECT_EQ(o.view->StatusTextAt(at),
                      label + QStringLiteral(" - count = ") + QString::number(static_cast<int>(sets[s][p])));
            if (type == CChart2D::Bar || type == CChart2D::StackingBar || type == CChart2D::Pie) {
                const QColor drawn = shot.pixelColor(chart.View()->mapTo(&chart, QPoint(0, 0)) + at);
                const QColor want = chart.GetDataStyle(s).color;
                // The differences of the three channels are added up, so 10 off in each channel
                // (30) passes and 14 off in each (42) fails.
                EXPECT_LT(std::abs(drawn.red() - want.red()) + std::abs(drawn.green() - want.green()) +
                              std::abs(drawn.blue() - want.blue()),
                          40)
                    << drawn.name().toStdString() << " instead of " << want.name().toStdString();
            }
        }
    }
    EXPECT_TRUE(o.view->StatusTextAt(QPoint(2, 2)).isEmpty()) << "nothing under the mouse, no text";

    // A real mouse move over the chart writes the count into the status bar.
    if (type != CChart2D::Pie) {
        const QPoint at = PositionOf(chart, type, 0, 0, sets);
        QWidget* viewport = chart.View()->viewport();
        const QPointF local = viewport->mapFrom(&chart, at);
        // The event goes to the viewport, the widget that receives mouse input in a graphics view,
        // and so needs the position in viewport coordinates. sendEvent delivers it before
        // returning, so the status text can be read straight away.
        QMouseEvent move(QEvent::MouseMove, local, viewport->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(o.frame->StatusText(), data.pointLabels[0] + QStringLiteral(" - count = ") +
                                             QString::number(static_cast<int>(sets[0][0])));
        // The document counts hovered sets and points from 1, so set 0 and point 0 are stored as 1
        // and 1.
        EXPECT_EQ(o.view->Document()->m_nHoverSet, 1);
        EXPECT_EQ(o.view->Document()->m_nHoverPoint, 1);
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("chart-%1.pdf").arg(type));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(o.view->PrintChart(printer));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5).startsWith("%PDF"));
    EXPECT_GT(pdfFile.size(), 2000);
    // The test sets no orientation on the printer, so landscape is the work of PrintChart.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(o.view->Drawn().pointLabels, data.pointLabels) << "printing leaves the screen's labels alone";

    // Nothing creates the folder "sub", so the file lands where the reader looks only if "sub/.."
    // is resolved in the path itself.
    const QString jpeg = m_dir.filePath(QStringLiteral("sub/../chart-%1.jpeg").arg(type));
    ASSERT_TRUE(o.view->SaveChart(jpeg));
    QImageReader reader(m_dir.filePath(QStringLiteral("chart-%1.jpeg").arg(type)));
    EXPECT_EQ(reader.format(), "jpeg") << "saved under the chosen folder, as JPEG";
    EXPECT_EQ(reader.size(), chart.View()->size());

    EXPECT_TRUE(o.view->OnCopy());
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    o.frame->close();
    QApplication::processEvents();
}

std::string TypeName(const ::testing::TestParamInfo<int>& info)
{
    // Indexed by the chart type's value, so a type added to the suite needs its name at the
    // matching position. The names become part of the test names, where gtest accepts only
    // letters, digits and underscores.
    static const char* names[] = {"", "Line", "Bar", "Pie", "StackedBar", "Area"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Types, ChartOutputTest,
                         ::testing::Values(CChart2D::Line, CChart2D::Bar, CChart2D::Pie, CChart2D::StackingBar,
                                           CChart2D::Area),
                         TypeName);

// Hiding empty counts drops the empty categories with their labels and the
// empty series with their legend; a pie keeps them all.
TEST(ChartPrepare, ZeroCountsHideCategoriesAndSeries)
{
    CReportChartData d;
    d.chartType = CChart2D::Bar;
    d.showZeroCounts = false;
    // Category b is zero in every set and "Failed" is zero in every category, so both go. Category
    // c stays because "Passed" has 2 there, which leaves " Warnings" with a zero that is reported
    // as the hole value 0.0.
    d.data = {{3, 0, 2}, {0, 0, 0}, {1, 0, 0}};
    d.setLabels = {"Passed", "Failed", " Warnings"};
    d.pointLabels = {"a", "b", "c"};
    CReportChartDrawn drawn = CReportTCAnalView::Prepare(d);
    EXPECT_EQ(drawn.sets, (std::vector<std::vector<double>>{{3, 2}, {1, 0}}));
    EXPECT_EQ(drawn.pointLabels, (QStringList{"a", "c"}));
    EXPECT_EQ(drawn.setLabels, (QStringList{"Passed", " Warnings"}));
    EXPECT_EQ(drawn.hole, std::optional<double>(0.0));
    // Colours follow the labels whatever their position.
    EXPECT_EQ(drawn.styles[0].color, QColor(0, 255, 0));
    // " Warnings" has moved from position 2 to 1 and still gets yellow; its leading blank belongs
    // to the label.
    EXPECT_EQ(drawn.styles[1].color, QColor(255, 255, 0));
    EXPECT_TRUE(drawn.valueLabels.isEmpty()) << "a largest count of 3 keeps the axis numbers";

    // The middle slice has neither a count nor a label, yet all three sets have to survive.
    CReportChartData pie;
    pie.chartType = CChart2D::Pie;
    pie.showZeroCounts = false;
    pie.data = {{2}, {0}, {1}};
    pie.setLabels = {"a", "", "c"};
    drawn = CReportTCAnalView::Prepare(pie);
    EXPECT_EQ(drawn.sets.size(), 3u);
    EXPECT_FALSE(drawn.hole.has_value());
    // The largest count is 2: the value axis reads 0, 1, 2 only.
    ASSERT_EQ(drawn.valueLabels.size(), 3);
    EXPECT_EQ(drawn.valueLabels.last(), (QPair<double, QString>(2.0, "2")));

    CReportChartData many;
    // 17 is the smallest number of sets that reaches index 16, the second one with a pattern.
    // Colours repeat after eight sets, so set 8 has the colour of set 0 and differs from it by its
    // fill.
    many.data.assign(17, {1.0});
    many.setLabels = QStringList(17, "s");
    drawn = CReportTCAnalView::Prepare(many);
    EXPECT_EQ(drawn.styles[8].fill, Qt::VerPattern) << "every eighth set gets its own pattern";
    EXPECT_EQ(drawn.styles[16].fill, Qt::HorPattern);
    EXPECT_EQ(drawn.styles[9].fill, Qt::SolidPattern);
    EXPECT_EQ(drawn.styles[7].color, QColor(0, 0, 205));
    EXPECT_EQ(drawn.styles[8].color, drawn.styles[0].color);
}

TEST(Chart2D, WindowsKeepTheirOwnChartsAndFailWithoutParent)
{
    // Declared before the charts so that it is destroyed after them. A Qt parent deletes the
    // children it still has, and these charts live on the stack.
    QWidget parent;
    CChart2D a, b, orphan;
    EXPECT_FALSE(orphan.Create({}, QRect(0, 0, 10, 10), nullptr, 1));
    EXPECT_EQ(orphan.Chart(), nullptr);
    ASSERT_TRUE(a.Create({}, QRect(0, 0, 200, 200), &parent, 1));
    ASSERT_TRUE(b.Create({}, QRect(0, 0, 200, 200), &parent, 2));
    EXPECT_NE(a.Chart(), b.Chart());
    // Filling the same chart twice must leave one series and two axes, not two and four, while the
    // other chart's data stays empty.
    a.SetData({{1, 2}});
    a.SetData({{1, 3}});
    EXPECT_TRUE(b.Data().empty());
    EXPECT_EQ(a.Chart()->axes().size(), 2) << "a refill replaces the axes";
    EXPECT_EQ(a.Chart()->series().size(), 1);
    EXPECT_EQ(CChart2D::ParseFontDescription("Arial,10,Italic").pointSize(), 10);
    EXPECT_TRUE(CChart2D::ParseFontDescription("Arial,8,Bold Italic").bold());
}

} // namespace

namespace {

// The harness's template switches the chart output on for as long as it lives.
// In the program the chart output is a child window of the main frame, and
// its Close button closes that child window, document and all.
TEST(ChartFrame, OpensAsAChildOfTheMainFrameAndClosesFromItsToolbar)
{
    CWinApp app{"Test"};
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(1217));
    app.m_pMainWnd = main;
    main->GetWidget()->resize(1000, 760);
    main->GetWidget()->show();

    auto doc = std::make_unique<CReportTCAnalDoc>();
    doc->m_data = Counts(2);
    // Taken before the move, since doc is null afterwards. The guarded pointer turns null by
    // itself when the document is deleted.
    QPointer<CReportTCAnalDoc> watch = doc.get();
    CReportTCAnalMDIChildWnd* frame = CReportTCAnalMDIChildWnd::CreateForDocument(std::move(doc));
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    QMdiArea* area = main->GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* sub = area->subWindowList().front();
    EXPECT_EQ(frame->SubWindow(), sub);
    EXPECT_FALSE(frame->isWindow()) << "not a window of its own";
    EXPECT_EQ(sub->windowTitle(), "Owners");
    EXPECT_EQ(area->activeSubWindow(), sub);

    QToolButton* close = nullptr;
    for (QToolButton* b : frame->findChild<QToolBar*>("chartToolBar")->findChildren<QToolButton*>())
        if (b->text() == "Close")
            close = b;
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // Qt holds back deferred deletions until control returns to an event loop, and none runs here,
    // so they are delivered by hand. One deletion can post the next, hence up to five rounds,
    // ending early once the document and the child window are both gone.
    for (int i = 0; i < 5 && (watch || !area->subWindowList().isEmpty()); ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(watch.isNull()) << "the document goes with its window";

    app.m_pMainWnd->DestroyWindow();
}

TEST(ChartTemplate, RegistersTheChartOutputWhileItLives)
{
    // Clears whatever is registered at this point, so the first check does not depend on what ran
    // before.
    UnregisterTestPlanReportTemplates();
    EXPECT_FALSE(CTestPlanReportServices::Instance().HasChartTemplate()) << "the shipped edition opens no chart";
    {
        // The inner scope ends the template's life, and the check after it relies on the
        // destructor taking the registration back.
        std::unique_ptr<CDocTemplate> t(CreateTestPlanReportChartTemplate());
        EXPECT_TRUE(CTestPlanReportServices::Instance().HasChartTemplate());
        EXPECT_EQ(t->OpenDocumentFile(QString()), nullptr);
    }
    EXPECT_FALSE(CTestPlanReportServices::Instance().HasChartTemplate());
}

} // namespace
