/*
 * Turns the output data of a graphical report into chart contents, and chart points back into text
 * about the rows behind them. Filling goes from the settings to one filler per data kind, inside
 * nested update blocks. Rows are reached through the list of shown indexes, so a set or point
 * number from the chart counts shown rows and has to be translated before it can index the rows.
 * The fillers and the pick functions must therefore agree on how many points a row gets; for
 * responses that depends on the graph type.
 */
#include "ltanalysis/outputchart.h"

#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

#include <QFontDatabase>

#include <cmath>

namespace {

// Response charts draw every response in red.
const QColor kResponseColor(255, 0, 0);
const QColor kPassColor(0, 255, 0);
const QColor kFailColor(255, 0, 0);
// Beyond this many levels a by-tester or by-command chart numbers its axis
// instead of naming every level.
constexpr size_t kMaxLevelLabels = 1000;
// A pie names at most this many command IDs (message 3113).
constexpr long long kMaxPieRows = 10;

QString Text(const std::string& s) { return QString::fromStdString(s); }

QStringList Lines(const std::string& s)
{
    return s.empty() ? QStringList() : Text(s).split(QLatin1Char('\n'));
}

QStringList ToStringList(const std::vector<std::string>& v)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const auto& s : v)
        out << Text(s);
    return out;
}

// The rows the chart draws, in drawing order.
std::vector<const CAnaGraphRow*> ShownRows(const CAnaReportOutputData& data)
{
    std::vector<const CAnaGraphRow*> rows;
    // A negative count becomes 0 before the cast to an unsigned type, and the length of the index
    // list caps it.
    const size_t n = std::min(static_cast<size_t>(std::max(data.nShownRows, 0LL)), data.pShownIndex.size());
    rows.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const long long i = data.pShownIndex[k];
        if (i >= 0 && static_cast<size_t>(i) < data.ppRows.size())
            rows.push_back(&data.ppRows[static_cast<size_t>(i)]);
    }
    return rows;
}

const CAnaGraphRow* ShownRow(const CAnaReportOutputData& data, long long k)
{
    if (k < 0 || k >= data.nShownRows || static_cast<size_t>(k) >= data.pShownIndex.size())
        return nullptr;
    const long long i = data.pShownIndex[static_cast<size_t>(k)];
    return i >= 0 && static_cast<size_t>(i) < data.ppRows.size() ? &data.ppRows[static_cast<size_t>(i)] : nullptr;
}

// Compare and Performance: one set per shown row, one point per column.
void FillValues(CChart2D& chart, const CAnaReportOutputData& data, bool holes)
{
    std::vector<std::vector<double>> sets;
    QStringList names;
    const size_t points = static_cast<size_t>(std::max(data.nPoints, 0LL));
    for (const CAnaGraphRow* row : ShownRows(data)) {
        // Rows may be shorter than nPoints. With 4 points and 2 values, the last two become dHole
        // for Compare and 0 for Performance; values past nPoints are dropped.
        std::vector<double> values(points, holes ? data.dHole : 0.0);
        std::copy_n(row->values.begin(), std::min(points, row->values.size()), values.begin());
        sets.push_back(std::move(values));
        names << Text(row->name);
    }
    chart.SetHole(holes ? std::optional<double>(data.dHole) : std::nullopt);
    chart.SetData(sets);
    chart.SetSetLabels(names);
    chart.SetPointLabels(ToStringList(data.ppLabels));
}

void FillStatus(CChart2D& chart, const CAnaReportOutputData& data)
{
    std::vector<std::vector<double>> sets(2);
    for (const CAnaGraphRow* row : ShownRows(data)) {
        sets[0].push_back(static_cast<double>(row->nPassed));
        sets[1].push_back(static_cast<double>(row->nFailed));
    }
    // Runs after the settings have put the pie type on the chart, and replaces it there. The data
    // keeps its type, so the next fill with that many rows shows the message again.
    if (data.nChartType == CChart2D::Pie && data.nShownRows > kMaxPieRows) {
        AfxMessageBox(3113, MB_ICONEXCLAMATION);
        chart.SetChartType(CChart2D::Bar);
    }
    chart.SetHole(std::nullopt);
    chart.SetPiePerPoint(true);
    chart.SetData(sets);
    chart.SetSetLabels({QStringLiteral("PASS"), QStringLiteral("FAIL")});
    chart.SetPointLabels(ToStringList(data.ppLabels));
    chart.SetDataStyle(0, {kPassColor, Qt::SolidPattern});
    chart.SetDataStyle(1, {kFailColor, Qt::SolidPattern});
}

// All shown responses as one set, in shown order. By tester and by command
// ID each response is a segment from its start to its end at its level;
// the level goes up whenever the tester (the command ID) changes.
void FillResponse(CChart2D& chart, const CAnaReportOutputData& data, const ResourceOverlay* overlay)
{
    const std::vector<const CAnaGraphRow*> rows = ShownRows(data);
    CChart2D::PlotSet set;
    set.color = kResponseColor;
    set.lineWidth = 1;
    set.pointSize = 3;
    QList<QPair<double, QString>> levels;
    const int type = data.nGraphType;
    // Graph types 3 and 4 draw one point per response, types 0 to 2 draw two. ResponseAtPoint
    // divides by the same numbers, so a change in the branches below needs one there.
    const size_t perRow = type == 3 || type == 4 ? 1 : 2;
    set.x.reserve(rows.size() * perRow);
    set.y.reserve(rows.size() * perRow);
    if (type == 0 || type == 1) {
        set.form = CChart2D::PlotSet::Segments;
        int level = 0;
        const CAnaGraphRow* previous = nullptr;
        bool labelled = true;
        for (const CAnaGraphRow* row : rows) {
            // The comparison is with the row before, so testers A, A, B, A give levels 1, 1, 2, 3:
            // a tester that returns gets a new level.
            const bool changed = !previous || (type == 0 ? row->nFirst != previous->nFirst : row->name != previous->name);
            if (changed) {
                ++level;
                if (labelled && levels.size() < static_cast<qsizetype>(kMaxLevelLabels))
                    levels.append({double(level), Text(type == 0 ? row->strTester : row->name)});
                else
                    labelled = false;
            }
            previous = row;
            set.x.push_back(row->dStart);
            set.y.push_back(level);
            set.x.push_back(row->dEnd);
            set.y.push_back(level);
        }
        // Level 1001 switches naming off for good, and the names gathered so far go too, so the
        // axis is either fully named or numbered.
        if (!labelled)
            levels.clear();
    } else if (type == 2) {
        set.form = CChart2D::PlotSet::Segments;
        // A vertical line at the end time, as high as the response took: start 3 and end 5 give
        // (5, 0) and (5, 2).
        for (const CAnaGraphRow* row : rows) {
            set.x.push_back(row->dEnd);
            set.y.push_back(0.0);
            set.x.push_back(row->dEnd);
            set.y.push_back(row->dEnd - row->dStart);
        }
    } else {
        set.form = type == 4 ? CChart2D::PlotSet::Line : CChart2D::PlotSet::Points;
        for (const CAnaGraphRow* row : rows) {
            set.x.push_back(row->dEnd);
            set.y.push_back(row->dEnd - row->dStart);
        }
    }
    chart.SetValueLabels(levels);
    std::vector<CChart2D::PlotSet> sets;
    if (!rows.empty())
        sets.push_back(std::move(set));
    chart.SetPlotData(std::move(sets));
    chart.SetSecondAxisTitle(AfxLoadString(3312));
    chart.SetSecondData(overlay ? overlay->sets : std::vector<CChart2D::PlotSet>{});
}

} // namespace

// Pies per point and value labels are reset here because FillStatus and FillResponse set them for
// their own kinds; without that they would stay when the chart gets other data.
void ApplyOutputChartSettings(CChart2D& chart, const CAnaReportOutputData& data)
{
    chart.BeginUpdate();
    chart.SetPiePerPoint(false);
    chart.SetValueLabels({});
    chart.SetHeader(Lines(data.strHeader));
    chart.SetFooter(Lines(data.strFooter));
    chart.SetAxisTitles(Text(data.strXTitle), Text(data.strYTitle));
    if (!data.strAxesFont.empty())
        chart.SetFontDescription(CChart2D::AxisText, Text(data.strAxesFont));
    if (!data.strHeaderFont.empty())
        chart.SetFontDescription(CChart2D::HeaderText, Text(data.strHeaderFont));
    if (!data.strFooterFont.empty())
        chart.SetFontDescription(CChart2D::FooterText, Text(data.strFooterFont));
    chart.SetLegendVisible(data.bLegend);
    chart.SetHorizontal(data.bInvertAxes);
    // The look of a response chart comes from the form of its plot set, chosen in FillResponse, so
    // nChartType is not used for it.
    chart.SetChartType(data.nDataKind == GDK_RESPONSE ? CChart2D::Line : data.nChartType);
    chart.EndUpdate();
}

void BuildOutputChart(CChart2D& chart, const CAnaReportOutputData& data, const ResourceOverlay* overlay)
{
    chart.BeginUpdate();
    // Settings go first, since FillStatus may still change the chart type and the pie mode that
    // they set.
    ApplyOutputChartSettings(chart, data);
    switch (data.nDataKind) {
    case GDK_COMPARE:
        FillValues(chart, data, true);
        break;
    case GDK_PERFORMANCE:
        FillValues(chart, data, false);
        break;
    case GDK_STATUS:
        FillStatus(chart, data);
        break;
    case GDK_RESPONSE:
        FillResponse(chart, data, overlay);
        break;
    default:
        chart.SetData({});
        break;
    }
    chart.EndUpdate();
}

void RedrawKeepingAxes(CChart2D& chart, const CAnaReportOutputData& data, const ResourceOverlay* overlay,
                       OutputChartAxes& axes)
{
    chart.BeginUpdate();
    // On the first call no range is given, so the chart works out its own; later calls pass the
    // saved one.
    chart.SetXRange(axes.saved ? std::optional<CChart2D::Range>(axes.x) : std::nullopt);
    BuildOutputChart(chart, data, overlay);
    chart.EndUpdate();
    // Read after the update block has ended and stored once, so that later fills, with other
    // counters or rows, cannot shift the axis.
    if (!axes.saved) {
        axes.x = chart.XRange();
        axes.saved = true;
    }
}

// Two-point types map points 6 and 7 both to shown position 3, one-point types map 6 to 6. The
// result is the row index behind that position, or -1 if either index is out of range.
long long ResponseAtPoint(const CAnaReportOutputData& data, int point)
{
    if (point < 0)
        return -1;
    const long long k = data.nGraphType == 3 || data.nGraphType == 4 ? point : point / 2;
    if (k >= data.nShownRows || static_cast<size_t>(k) >= data.pShownIndex.size())
        return -1;
    const long long i = data.pShownIndex[static_cast<size_t>(k)];
    return i >= 0 && static_cast<size_t>(i) < data.ppRows.size() ? i : -1;
}

QString OutputPointInfoText(const CChart2D& chart, const CAnaReportOutputData& data, int set, int point)
{
    switch (data.nDataKind) {
    case GDK_COMPARE:
    case GDK_PERFORMANCE: {
        const CAnaGraphRow* row = ShownRow(data, set);
        if (!row || point < 0 || point >= data.nPoints)
            return {};
        double value = 0.0;
        // Compare reads the row and gives dHole for a missing value; Performance reads the value
        // back from the chart, where missing ones were filled with 0.
        if (data.nDataKind == GDK_COMPARE)
            value = static_cast<size_t>(point) < row->values.size() ? row->values[static_cast<size_t>(point)] : data.dHole;
        else if (static_cast<size_t>(set) < chart.Data().size() &&
                 static_cast<size_t>(point) < chart.Data()[static_cast<size_t>(set)].size())
            value = chart.Data()[static_cast<size_t>(set)][static_cast<size_t>(point)];
        const QString label = static_cast<size_t>(point) < data.ppLabels.size() ? Text(data.ppLabels[static_cast<size_t>(point)]) : QString();
        return QStringLiteral("(%1, %2, %3)").arg(Text(row->name), label, QString::number(value, 'f', 2));
    }
    case GDK_STATUS: {
        // Here the roles are turned round: the point selects the row, and the set tells passed (0)
        // from failed (1).
        const CAnaGraphRow* row = ShownRow(data, point);
        if (!row || set < 0 || set > 1)
            return {};
        return QStringLiteral("(%1, %2, %3)")
            .arg(Text(row->name))
            .arg(set == 0 ? row->nPassed : row->nFailed)
            .arg(set == 0 ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    }
    case GDK_RESPONSE: {
        const long long i = set == 0 ? ResponseAtPoint(data, point) : -1;
        if (i < 0)
            return {};
        const CAnaGraphRow& row = data.ppRows[static_cast<size_t>(i)];
        // The casts cut off fractions: start 3.2 and end 5.9 show 5 as the time and, from 2.7, 2
        // as the duration.
        return QStringLiteral("(%1, %2, %3, %4)")
            .arg(Text(row.name))
            .arg(static_cast<long long>(row.dEnd))
            .arg(static_cast<long long>(row.dEnd - row.dStart))
            .arg(row.bPassed ? QLatin1Char('P') : QLatin1Char('F'));
    }
    default:
        return {};
    }
}

bool AddOutputPointInfo(CChart2D& chart, const CAnaReportOutputData& data, const QPoint& pos,
                        std::vector<std::string>& names)
{
    const CChart2D::PickResult pick = chart.Pick(pos);
    // A click beside a point, or one made when the limit of pinned areas is reached, pins nothing
    // but still answers true.
    if (pick.result != CChart2D::kPickPoint || chart.TextAreaCount() >= kMaxPointInfoAreas)
        return true;
    // Brings the pick to a position in the shown order: the set for Compare and Performance, the
    // point for Status, and for Response the point or half of it, as in ResponseAtPoint.
    long long shown = pick.set;
    if (data.nDataKind == GDK_STATUS)
        shown = pick.point;
    else if (data.nDataKind == GDK_RESPONSE)
        shown = data.nGraphType == 3 || data.nGraphType == 4 ? pick.point : pick.point / 2;
    if (shown < 0 || shown >= data.nShownRows)
        return false;
    const QString text = OutputPointInfoText(chart, data, pick.set, pick.point);
    if (text.isEmpty())
        return true;
    if (data.nDataKind != GDK_RESPONSE) {
        if (const CAnaGraphRow* row = ShownRow(data, shown))
            names.push_back(Text(row->name).left(40).toStdString());
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(12);
    font.setBold(true);
    font.setItalic(false);
    chart.AddTextArea(1, pick.set, pick.point, text, font, Qt::white);
    return true;
}

QString ResourceReadout(const CChart2D& chart, const QPoint& pos)
{
    if (chart.SecondData().empty())
        return {};
    const CChart2D::PickResult pick = chart.PickPlot(pos, 2);
    if (pick.set < 0 || pick.point < 0)
        return {};
    const CChart2D::PlotSet& set = chart.SecondData()[static_cast<size_t>(pick.set)];
    // The arguments are the label, the x and the y value; string 3361 must hold its conversions in
    // that order and of those types.
    return QString::asprintf(qPrintable(AfxLoadString(3361)), qPrintable(set.label), set.x[static_cast<size_t>(pick.point)],
                             set.y[static_cast<size_t>(pick.point)]);
}
