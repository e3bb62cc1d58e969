/*
 * Draws a report's chart and answers the mouse on it. Create makes the chart control, has Prepare
 * turn the document's counts into drawable sets, labels and styles, and keeps the result in
 * m_drawn. Hovering and double-clicking pick a set and point by position and look up their labels
 * in m_drawn, so it must match what the chart was given. Saving, copying and printing work from
 * the same chart control.
 */
#include "tpreports/reporttcanalview.h"

#include "tpreports/reporttcanaldoc.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/testplanreportservices.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {

bool IsPie(const CReportChartData& d) { return d.chartType == CChart2D::Pie; }

const QColor kStyleColors[8] = {QColor(221, 160, 221), QColor(222, 184, 135), QColor(255, 127, 80),
                                QColor(0, 255, 255),   QColor(173, 255, 47),  QColor(255, 0, 255),
                                QColor(218, 165, 32),  QColor(0, 0, 205)};

// Fill patterns of every eighth set, so that sets sharing a colour differ.
Qt::BrushStyle PatternFor(int n)
{
    static const int kPatterns[] = {4, 6, 5, 7, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    static const Qt::BrushStyle kStyles[] = {
        Qt::Dense4Pattern, Qt::Dense5Pattern, Qt::HorPattern,    Qt::VerPattern,    Qt::CrossPattern,
        Qt::BDiagPattern,  Qt::FDiagPattern,  Qt::DiagCrossPattern, Qt::Dense1Pattern, Qt::Dense2Pattern,
        Qt::Dense3Pattern, Qt::Dense6Pattern, Qt::Dense7Pattern, Qt::HorPattern,    Qt::VerPattern};
    // The numbers run from 3 to 17, hence the minus 3 into the 15 styles. For n = 1 the number is
    // 6, so index 3, VerPattern; n = 15 wraps round to the entry of n = 0.
    const int pattern = kPatterns[static_cast<size_t>(n) % std::size(kPatterns)];
    return kStyles[static_cast<size_t>(pattern - 3)];
}

} // namespace

CReportTCAnalView::CReportTCAnalView(CReportTCAnalDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {}

// Changes its input: when zero counts are hidden, cells of dropped sets and points are overwritten
// with -1 in the document's own data. Otherwise the data is copied as it is.
CReportChartDrawn CReportTCAnalView::Prepare(CReportChartData& d)
{
    CReportChartDrawn out;
    const int nSets = static_cast<int>(d.data.size());
    // The first set fixes the number of points, so while hiding, each set must have at least that
    // many.
    const int nPoints = nSets > 0 ? static_cast<int>(d.data.front().size()) : 0;
    // A pie keeps its zero counts whatever the setting says.
    const bool hide = !d.showZeroCounts && !IsPie(d);
    auto at = [&](int s, int p) -> double& { return d.data[static_cast<size_t>(s)][static_cast<size_t>(p)]; };
    auto pointHasCount = [&](int p) {
        for (int s = 0; s < nSets; ++s)
            if (at(s, p) > 0)
                return true;
        return false;
    };

    if (hide) {
        // Empty sets are marked first, then points that are zero in the sets left, and then the
        // unmarked cells are gathered. Sets {2,0,1}, {0,0,0} and {0,0,3} become {2,1} and {0,3},
        // with the labels of points 0 and 2.
        for (int s = 0; s < nSets; ++s) {
            long long sum = 0;
            for (int p = 0; p < nPoints; ++p)
                sum += static_cast<long long>(at(s, p));
            if (sum <= 0)
                for (int p = 0; p < nPoints; ++p)
                    at(s, p) = -1;
        }
        out.hole = 0.0;
        for (int p = 0; p < nPoints; ++p) {
            long long sum = 0;
            for (int s = 0; s < nSets; ++s)
                if (at(s, p) != -1)
                    sum += static_cast<long long>(at(s, p));
            if (sum == 0)
                for (int s = 0; s < nSets; ++s)
                    at(s, p) = -1;
        }
        for (int s = 0; s < nSets; ++s) {
            std::vector<double> row;
            for (int p = 0; p < nPoints; ++p)
                if (at(s, p) != -1)
                    row.push_back(std::max(at(s, p), 0.0));
            // A set marked throughout yields no row and no label, which keeps sets and setLabels
            // in step. If all counts are zero, both end up empty.
            if (!row.empty()) {
                out.sets.push_back(std::move(row));
                out.setLabels << d.setLabels.value(s);
            }
        }
        for (int p = 0; p < nPoints; ++p)
            if (pointHasCount(p))
                out.pointLabels << d.pointLabels.value(p);
    } else {
        out.sets = d.data;
        out.setLabels = d.setLabels.mid(0, nSets);
        // Missing labels are filled with empty ones, so three sets with one label get two blanks.
        while (out.setLabels.size() < nSets)
            out.setLabels << QString();
        out.pointLabels = d.pointLabels;
    }

    double largest = 0.0;
    bool any = false;
    for (const auto& row : out.sets)
        for (double v : row) {
            // The first value replaces the starting 0, so data with only negative values gives a
            // negative maximum and no value labels.
            largest = any ? std::max(largest, v) : v;
            any = true;
        }
    // Small counts get whole-number labels: a largest value of 2 gives 0, 1 and 2, and 0 gives
    // just 0. From 3 upwards none are set.
    if (any && largest < 3 && largest >= 0)
        for (int v = 0; v <= static_cast<int>(std::floor(largest)); ++v)
            out.valueLabels.append({static_cast<double>(v), QString::number(v)});

    for (int s = 0; s < static_cast<int>(out.sets.size()); ++s) {
        CChart2D::DataStyle style{kStyleColors[s % 8], Qt::SolidPattern};
        const QString label = out.setLabels.value(s);
        // Only the first letters count: "Pass", "Fail" and " Warnin" with its leading space. A set
        // labelled "Passed (3)" is therefore green whatever its position, and other labels keep
        // the colour from the table.
        if (label.left(4) == QStringLiteral("Passed").left(4))
            style.color = QColor(0, 255, 0);
        else if (label.left(4) == QStringLiteral("Failed").left(4))
            style.color = QColor(255, 0, 0);
        else if (label.left(7) == QStringLiteral(" Warnings").left(7))
            style.color = QColor(255, 255, 0);
        if (s > 0 && s % 8 == 0)
            style.fill = PatternFor(s / 8);
        out.styles.push_back(style);
    }
    return out;
}

bool CReportTCAnalView::Create()
{
    if (!m_chart.Create(QString(), rect(), this, kChartId))
        return false;
    CReportChartData& d = m_doc->m_data;
    m_chart.BeginUpdate();
    m_chart.SetFontDescription(CChart2D::AxisText, QStringLiteral("Arial,8,Regular"));
    m_chart.SetFontDescription(CChart2D::FooterText, QStringLiteral("Arial,10,Italic"));
    m_chart.SetFontDescription(CChart2D::HeaderText, QStringLiteral("Arial,12,Regular"));
    m_chart.SetBackgroundColor(QColor(170, 187, 204));
    m_chart.SetPlotAreaColor(QColor(221, 221, 238));
    m_chart.SetChartType(d.chartType);
    // Titles and labels are cut to 263 characters for the chart only; m_drawn keeps them in full
    // for the status text.
    m_chart.SetHeader({d.header.left(263)});
    m_chart.SetAxisTitles(d.xAxisTitle.left(263), d.yAxisTitle.left(263));
    m_chart.SetHorizontal(d.horizontal);

    CTestPlanReportDef* record = m_doc->RunRecord();
    // A document may have no run record, and a record no progress dialog; the chart is then built
    // without reporting.
    auto progress = [record](int pos) {
        if (record && record->m_pProgressDlg)
            record->m_pProgressDlg->SetPos(pos);
    };
    progress(60);
    m_drawn = Prepare(d);
    m_chart.SetHole(m_drawn.hole);
    m_chart.SetData(m_drawn.sets);
    m_chart.SetValueLabels(m_drawn.valueLabels);
    progress(70);
    QStringList points, sets;
    for (const QString& p : m_drawn.pointLabels)
        points << p.left(263);
    for (const QString& s : m_drawn.setLabels)
        sets << s.left(263);
    m_chart.SetPointLabels(points);
    m_chart.SetSetLabels(sets);
    progress(80);
    for (int s = 0; s < static_cast<int>(m_drawn.styles.size()); ++s)
        m_chart.SetDataStyle(s, m_drawn.styles[static_cast<size_t>(s)]);
    progress(90);
    m_chart.EndUpdate();
    // Connected only once m_drawn is filled, because the hover text indexes straight into its
    // sets.
    connect(&m_chart, &CChart2D::chartMouseMove, this,
            [this](const QPoint& pos) { emit statusText(StatusTextAt(pos)); });
    connect(&m_chart, &CChart2D::chartDoubleClick, this, [this](const QPoint& pos) { DrillDownAt(pos); });
    progress(100);
    return true;
}

// Gives text only for a direct hit, such as "Build 7 - count = 4", and an empty string anywhere
// else. A pie names the set, other charts the point.
QString CReportTCAnalView::StatusTextAt(const QPoint& pos)
{
    const CChart2D::PickResult pick = m_chart.Pick(pos);
    if (pick.result != CChart2D::kPickPoint || pick.distance != 0 || pick.point < 0)
        return QString();
    // The document stores the position counted from 1: set 0, point 2 is kept as 1 and 3. A miss
    // leaves the last position in place.
    m_doc->m_nHoverSet = pick.set + 1;
    m_doc->m_nHoverPoint = pick.point + 1;
    const double value = m_drawn.sets[static_cast<size_t>(pick.set)][static_cast<size_t>(pick.point)];
    const QString label = IsPie(m_doc->m_data) ? m_drawn.setLabels.value(pick.set) : m_drawn.pointLabels.value(pick.point);
    return label + QStringLiteral(" - count = ") + QString::number(static_cast<long long>(value));
}

// Accepts a near miss, with a distance below 2, where the hover text needs 0. Set and point number
// the drawn data, after any hidden ones are dropped, so the labels come from m_drawn as well.
void CReportTCAnalView::DrillDownAt(const QPoint& pos)
{
    const CChart2D::PickResult pick = m_chart.Pick(pos);
    if (pick.result != CChart2D::kPickPoint || pick.distance >= 2)
        return;
    m_doc->m_nHoverSet = pick.set + 1;
    m_doc->m_nHoverPoint = pick.point + 1;
    if (CTestPlanReportDef* record = m_doc->RunRecord())
        record->ShowTestCasesForPoint(pick.set, pick.point, m_drawn.pointLabels.value(pick.point),
                                      m_drawn.setLabels.value(pick.set));
}

bool CReportTCAnalView::SaveChart(const QString& path) { return m_chart.SaveImageAsJpeg(QDir::cleanPath(path), 80); }

void CReportTCAnalView::OnSave()
{
    const QString path = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("JPEG (*.jpg)"));
    if (path.isEmpty())
        return;
    QString target = path;
    // "trend" becomes "trend.jpeg" and "trend.jpg" stays. Any text after the last dot counts as a
    // suffix, so "run.2" stays too.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".jpeg");
    SaveChart(target);
}

bool CReportTCAnalView::OnCopy()
{
    if (m_chart.DrawToClipboard())
        return true;
    CTestPlanReportServices::Instance().ShowMessage(50062, QStringLiteral("Error copying to the clipboard"));
    return false;
}

bool CReportTCAnalView::PrintChart(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is the corner of the printable area, so the rectangle is moved to start
    // at 0,0; otherwise the margins would count twice.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const QSizeF screen = m_chart.size();
    // Screen pixels to printer pixels, then as large as the page allows.
    const double dpiScale = printer.resolution() / std::max(1.0, static_cast<double>(logicalDpiX()));
    const double w = screen.width() * dpiScale, h = screen.height() * dpiScale;
    // The smaller ratio keeps the proportions and fits both sides. An 800 x 560 chart at 96 dpi on
    // a 1200 dpi printer is 10000 x 7000; a 13000 x 9800 page gives 1.3 and 1.4, so it prints at
    // 13000 x 9100. The lower bound of 1 prevents division by zero for an empty chart.
    const double scale = std::min(page.width() / std::max(w, 1.0), page.height() / std::max(h, 1.0));
    m_chart.Render(&painter, QRectF(page.topLeft(), QSizeF(w * scale, h * scale)));
    return painter.end();
}

void CReportTCAnalView::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog so that it opens in landscape; PrintChart sets it again, which
    // overrides an orientation picked there.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    if (dialog.exec() == QDialog::Accepted)
        PrintChart(printer);
}

void CReportTCAnalView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Sizes can arrive before Create has made the chart, since the frame is shown first; Create
    // then starts from the current rect.
    if (m_chart.Chart())
        m_chart.setGeometry(0, 0, width(), height());
}
