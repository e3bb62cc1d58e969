// The chart window's XY plots and its text areas.
//
// A plot set of a million points is one series: it is drawn by one item that
// rasterises the whole set into an image of the plot area, so that the work
// is proportional to the points plus the pixels, never to a graphics item or
// path element per point. Lines are thinned to at most four points per pixel
// column (first, lowest, highest, last), which draws the same pixels.
#include "ltanalysis/chart2d.h"

#include <QChart>
#include <QChartView>
#include <QCategoryAxis>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace {

// A plot point is hit within this many pixels.
constexpr double kPlotPickRadius = 6.0;

// RebuildPlot gives these to second-data sets without a valid colour, by set index modulo the
// table size. With eight entries, set 8 gets the first colour again.
const QColor kSecondColors[] = {QColor(0, 0, 205),   QColor(0, 160, 0),    QColor(218, 165, 32), QColor(128, 0, 128),
                                QColor(0, 160, 160), QColor(160, 82, 45),  QColor(105, 105, 105), QColor(255, 127, 80)};

// Value to plot-area pixel mapping of one pair of axes.
struct Mapping {
    // The pixel rectangle the axes span. Picking passes the plot area in chart coordinates,
    // painting passes a rectangle that starts at 0,0.
    QRectF area;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;

    // Divides by x1 - x0, so x1 must differ from x0; MapOf sees to that. With left 100, width 400
    // and a range of 0 to 200, x = 50 lands at 100 + 50 * 400 / 200 = 200.
    double X(double x) const { return area.left() + (x - x0) * area.width() / (x1 - x0); }
    // Pixel rows grow downwards, so y0 lies on the bottom edge. With bottom 300, height 300 and a
    // range of 0 to 10, y = 2.5 lands at 225.
    double Y(double y) const { return area.bottom() - (y - y0) * area.height() / (y1 - y0); }
    QPointF operator()(double x, double y) const { return {X(x), Y(y)}; }
};

Mapping MapOf(const QRectF& area, const QValueAxis* xAxis, const QValueAxis* yAxis)
{
    Mapping m;
    m.area = area;
    m.x0 = xAxis->min();
    // An empty range is widened to one unit, so that the mapping never divides by zero: an axis
    // from 5 to 5 is mapped as 5 to 6.
    m.x1 = xAxis->max() > m.x0 ? xAxis->max() : m.x0 + 1;
    m.y0 = yAxis->min();
    m.y1 = yAxis->max() > m.y0 ? yAxis->max() : m.y0 + 1;
    return m;
}

// A pixel coordinate as an index, kept within [lo, hi] (and NaN at lo) so
// that far-off values never overflow the conversion.
int Pixel(double v, int lo, int hi)
{
    // Written as a negation because every comparison with NaN is false, which sends NaN down this
    // branch too.
    if (!(v >= lo))
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(std::lround(v));
}

// Spans along lanes (pixel rows or columns), counted as +1 where a span
// starts and -1 past its end, so that any number of spans costs one pass
// over the pixels.
class Coverage {
public:
    // Only the sizes are kept here; the counters are allocated by the first Add, so a set without
    // such spans costs no memory.
    Coverage(int lanes, int length) : m_lanes(lanes), m_length(length) {}

    // Marks the pixels from a to b, both included and in either order. With length 10, a = 7 and b
    // = 3 add 1 at position 3 and take 1 away at position 8.
    void Add(int lane, int a, int b)
    {
        if (lane < 0 || lane >= m_lanes)
            return;
        // The two clamps differ on purpose: a span wholly outside ends up with from > to and is
        // dropped, not squeezed onto the edge pixel. With length 10, the span 12 to 15 gives from
        // = 10 and to = 9.
        const int from = std::clamp(std::min(a, b), 0, m_length);
        const int to = std::clamp(std::max(a, b), -1, m_length - 1);
        if (from > to)
            return;
        // Each lane has one counter more than it has pixels, to take the -1 of a span that ends on
        // the last pixel.
        if (m_counts.empty())
            m_counts.assign(static_cast<size_t>(m_length + 1) * static_cast<size_t>(m_lanes), 0);
        int32_t* counts = m_counts.data() + static_cast<size_t>(lane) * static_cast<size_t>(m_length + 1);
        ++counts[from];
        --counts[to + 1];
    }

    // f(lane, position) for every covered pixel.
    template <typename F>
    void ForEachCovered(F f) const
    {
        if (m_counts.empty())
            return;
        for (int lane = 0; lane < m_lanes; ++lane) {
            const int32_t* counts = m_counts.data() + static_cast<size_t>(lane) * static_cast<size_t>(m_length + 1);
            // The running sum is the number of spans open at this position. Spans 2 to 5 and 4 to
            // 7 give 1 at 2, 2 at 4, 1 at 6 and 0 at 8, so f is called once for each of 2 to 7.
            int32_t cover = 0;
            for (int at = 0; at < m_length; ++at) {
                cover += counts[at];
                if (cover > 0)
                    f(lane, at);
            }
        }
    }

private:
    int m_lanes, m_length;
    std::vector<int32_t> m_counts;
};

// Rasterises sets into an image the size of the plot area.
class Rasteriser {
public:
    // thick: device pixels per chart pixel, for lines and markers.
    Rasteriser(QImage& image, const Mapping& map, int thick = 1)
        : m_image(image), m_map(map), m_w(image.width()), m_h(image.height()), m_thick(std::max(thick, 1))
    {
    }

    void Draw(const CChart2D::PlotSet& set)
    {
        const QRgb rgb = set.color.rgba();
        const size_t n = set.Size();
        if (set.form == CChart2D::PlotSet::Segments)
            DrawSegments(set, rgb, n);
        else if (set.form == CChart2D::PlotSet::Line)
            DrawLine(set, n);
        // Markers come after the lines so that they lie on top. A set whose form is neither
        // Segments nor Line gets its markers alone.
        if (set.pointSize > 0)
            DrawMarkers(set, rgb, n);
    }

private:
    // Image pixels count from the top left corner of the area, so its offset is taken off the
    // mapped value.
    double LocalX(double x) const { return m_map.X(x) - m_map.area.left(); }
    double LocalY(double y) const { return m_map.Y(y) - m_map.area.top(); }

    // Paints a rectangle with both corners included, clipped to the image and overwriting what was
    // there. The columns must overlap the image, or std::fill would get a reversed range; the
    // callers start from a pixel inside it. Rows outside the image just end the loop early.
    void Fill(int x0, int y0, int x1, int y1, QRgb rgb)
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, m_w - 1);
        y1 = std::min(y1, m_h - 1);
        for (int y = y0; y <= y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            std::fill(line + x0, line + x1 + 1, rgb);
        }
    }

    void DrawMarkers(const CChart2D::PlotSet& set, QRgb rgb, size_t n)
    {
        const int size = set.pointSize * m_thick;
        // An even size has its extra pixel to the right and below: size 4 gives 1 before and 2
        // after, size 5 gives 2 and 2.
        const int before = (size - 1) / 2, after = size / 2;
        // Each pixel is marked once however many points fall on it.
        std::vector<uint8_t> seen(static_cast<size_t>(m_w) * static_cast<size_t>(m_h), 0);
        for (size_t i = 0; i < n; ++i) {
            const double fx = LocalX(set.x[i]), fy = LocalY(set.y[i]);
            // The half-pixel margin matches the rounding in Pixel: -0.4 still belongs to pixel 0.
            // Points outside are skipped, not moved to the edge, and NaN fails the test as well.
            if (!(fx >= -0.5 && fx < m_w - 0.5 && fy >= -0.5 && fy < m_h - 0.5))
                continue;
            const int ix = Pixel(fx, 0, m_w - 1), iy = Pixel(fy, 0, m_h - 1);
            uint8_t& s = seen[static_cast<size_t>(iy) * static_cast<size_t>(m_w) + static_cast<size_t>(ix)];
            // All markers of a set share one size and colour, so a second one at the same pixel
            // would change nothing.
            if (s)
                continue;
            s = 1;
            Fill(ix - before, iy - before, ix + after, iy + after, rgb);
        }
    }

    // Horizontal and vertical segments (the Response chart's bars) are summed
    // into coverage counts per row or column; others are drawn as lines.
    void DrawSegments(const CChart2D::PlotSet& set, QRgb rgb, size_t n)
    {
        const int width = std::max(set.lineWidth, 1) * m_thick;
        const int before = (width - 1) / 2, after = width / 2;
        // One lane per image row for horizontal spans, and one per image column for vertical
        // spans.
        Coverage rows(m_h, m_w), cols(m_w, m_h);
        QVector<QLineF> others;
        // Points are taken in pairs, 0 with 1, 2 with 3 and so on; an odd last point has no
        // partner and is left out.
        for (size_t i = 0; i + 1 < n; i += 2) {
            const double ax = LocalX(set.x[i]), ay = LocalY(set.y[i]);
            const double bx = LocalX(set.x[i + 1]), by = LocalY(set.y[i + 1]);
            if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
                continue;
            // The limits lie one pixel outside the image, so a far-off end is not mistaken for one
            // on the edge. A segment wholly above the image gets row -1 at both ends, and
            // Coverage::Add drops that lane.
            const int iax = Pixel(ax, -1, m_w), iay = Pixel(ay, -1, m_h);
            const int ibx = Pixel(bx, -1, m_w), iby = Pixel(by, -1, m_h);
            // Compared after rounding, so a slight slope within one pixel row still counts as
            // horizontal. A segment that falls on a single pixel lands here as well and covers
            // that pixel.
            if (iay == iby)
                rows.Add(iay, iax, ibx);
            else if (iax == ibx)
                cols.Add(iax, iay, iby);
            else
                others << QLineF(m_map(set.x[i], set.y[i]) - m_map.area.topLeft(),
                                 m_map(set.x[i + 1], set.y[i + 1]) - m_map.area.topLeft());
        }
        // The line width is added across the span only; its ends are not lengthened.
        rows.ForEachCovered([&](int y, int x) { Fill(x, y - before, x, y + after, rgb); });
        cols.ForEachCovered([&](int x, int y) { Fill(x - before, y, x + after, y, rgb); });
        if (!others.isEmpty()) {
            QPainter p(&m_image);
            p.setPen(QPen(set.color, width));
            p.drawLines(others);
        }
    }

    void DrawLine(const CChart2D::PlotSet& set, size_t n)
    {
        // Collects the thinned points of one unbroken stretch of the line, until flush draws it.
        QPolygonF line;
        auto flush = [&] {
            // A stretch of one point draws nothing, so a lone point between two gaps shows only if
            // the set has markers.
            if (line.size() > 1) {
                QPainter p(&m_image);
                p.setPen(QPen(set.color, std::max(set.lineWidth, 1) * m_thick));
                p.drawPolyline(line);
            }
            line.clear();
        };
        // Thinning per pixel column: the first, lowest, highest and last
        // point of a run of points in one column.
        int column = std::numeric_limits<int>::min();
        QPointF first, low, high, last;
        int count = 0;
        auto emitColumn = [&] {
            // A column change also occurs at the very first point and after a gap, when nothing
            // has been collected yet.
            if (count == 0)
                return;
            line << first;
            // Pixel heights 5, 9, 2, 6 in one column keep all four points. In a longer run, points
            // between the extremes are dropped. An extreme that is also the first or last point is
            // not added twice.
            if (count > 1) {
                // In the order they came, so the line takes the same path.
                if (low != first && low != last)
                    line << low;
                if (high != first && high != last && high != low)
                    line << high;
                line << last;
            }
            count = 0;
        };
        for (size_t i = 0; i < n; ++i) {
            const double fx = LocalX(set.x[i]), fy = LocalY(set.y[i]);
            // A NaN or infinite value breaks the line: the stretch so far is drawn and the next
            // finite point starts a new one.
            if (!std::isfinite(fx) || !std::isfinite(fy)) {
                emitColumn();
                flush();
                // Pixel returns values within a million either way here, so this value matches no
                // real column and the next point opens a new one.
                column = std::numeric_limits<int>::min();
                continue;
            }
            // Far-off points are pulled in: the painter clips what lies outside.
            const QPointF pt(std::clamp(fx, -1e6, 1e6), std::clamp(fy, -1e6, 1e6));
            const int c = Pixel(pt.x(), -1000000, 1000000);
            if (c != column) {
                emitColumn();
                column = c;
            }
            if (count == 0) {
                first = low = high = pt;
            } else {
                // Pixel heights grow downwards, so the lowest point has the largest y. The strict
                // comparisons keep the earlier of two equal points.
                if (pt.y() > low.y())
                    low = pt;
                if (pt.y() < high.y())
                    high = pt;
            }
            last = pt;
            ++count;
        }
        // The last column and stretch have no later point to trigger them, so they are written out
        // here.
        emitColumn();
        flush();
    }

    // Held by reference, so the image must outlive the rasteriser; the mapping is copied and may
    // come from a temporary.
    QImage& m_image;
    Mapping m_map;
    int m_w, m_h;
    int m_thick;
};

} // namespace

// Draws the plot and second data of its chart over the plot area.
class CChartPlotItem : public QGraphicsItem {
public:
    // The parent item owns this one and deletes it; m_owner is only a pointer back to the data.
    explicit CChartPlotItem(CChart2D* owner, QGraphicsItem* parent) : QGraphicsItem(parent), m_owner(owner)
    {
        // Text areas use 20, so their boxes lie above the plot.
        setZValue(8);
    }

    void Invalidate()
    {
        // An empty image fails the size test in paint, which forces a redraw. Without this, new
        // data in an unchanged plot area would still show the old picture.
        m_cache = QImage();
        prepareGeometryChange();
        update();
    }

    QRectF boundingRect() const override
    {
        // Outside plot mode the rectangle is empty, which also makes paint return before it
        // touches the axes.
        return m_owner->m_plotMode && m_owner->m_chart ? m_owner->m_chart->plotArea() : QRectF();
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF area = boundingRect();
        // Drawn at the device's resolution: a printed page gets its own
        // finer picture, with lines and markers as thick as on the screen.
        const QTransform t = painter->deviceTransform();
        // The length of the matrix row gives the scale even when the painter is rotated. The upper
        // limit bounds the image's memory: a 600 by 400 area takes 1200 by 800 pixels at scale 2
        // and at most 4800 by 3200.
        const double scale = std::clamp(std::hypot(t.m11(), t.m12()), 1.0, 8.0);
        const QSize size(static_cast<int>(std::ceil(area.width() * scale)), static_cast<int>(std::ceil(area.height() * scale)));
        if (size.isEmpty())
            return;
        // The picture is kept between paints until the size or the plot area changes, or
        // Invalidate empties it. Painting at another scale replaces it.
        if (m_cache.size() != size || m_cacheArea != area) {
            m_cache = QImage(size, QImage::Format_ARGB32_Premultiplied);
            m_cache.fill(Qt::transparent);
            m_cacheArea = area;
            const QRectF local(0, 0, area.width() * scale, area.height() * scale);
            const int thick = static_cast<int>(std::lround(scale));
            // The label axis takes over when value labels are set. PointPosition and PickPlot make
            // the same choice and must stay in step, or picks would miss the drawn points.
            const QValueAxis* y = m_owner->m_valueLabels.isEmpty() ? m_owner->m_valueAxis : m_owner->m_labelAxis;
            Rasteriser main(m_cache, MapOf(local, m_owner->m_plotXAxis, y), thick);
            for (const auto& set : m_owner->m_plot)
                main.Draw(set);
            Rasteriser second(m_cache, MapOf(local, m_owner->m_plotXAxis, m_owner->m_secondAxis), thick);
            for (const auto& set : m_owner->m_second)
                second.Draw(set);
        }
        // The target comes from the rounded-up image size, not from the area, so the picture is
        // not squeezed when the area has a fractional size.
        painter->drawImage(QRectF(area.topLeft(), QSizeF(size) / scale), m_cache);
    }

private:
    CChart2D* m_owner;
    QImage m_cache;
    QRectF m_cacheArea;
};

void CChart2D::CreatePlotItem()
{
    m_plotItem = new CChartPlotItem(this, m_chart);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] {
        // Text areas are tied to points, so they have to move whenever the plot area does.
        m_plotItem->Invalidate();
        PlaceTextAreas();
    });
}

void CChart2D::SetPiePerPoint(bool perPoint)
{
    m_piePerPoint = perPoint;
    Changed();
}

void CChart2D::InvalidatePlot()
{
    if (m_plotItem)
        m_plotItem->Invalidate();
}

void CChart2D::SetPlotData(std::vector<PlotSet> sets)
{
    // Takes over the sets and enters plot mode. An empty vector does so too, as neither this
    // setter nor SetSecondData turns the mode off.
    m_plot = std::move(sets);
    m_plotMode = true;
    Changed();
}

void CChart2D::SetSecondData(std::vector<PlotSet> sets)
{
    m_second = std::move(sets);
    m_plotMode = true;
    Changed();
}

void CChart2D::SetSecondAxisTitle(const QString& title)
{
    m_secondTitle = title;
    Changed();
}

void CChart2D::SetXRange(std::optional<Range> range)
{
    // No value means that RebuildPlot fits the range to the data again.
    m_fixedX = range;
    Changed();
}

CChart2D::Range CChart2D::XRange() const
{
    // Before the axis exists only the requested range is known. Later the axis itself answers,
    // with any padding and rounding that RebuildPlot applied.
    if (!m_plotXAxis)
        return m_fixedX.value_or(Range{});
    return {m_plotXAxis->min(), m_plotXAxis->max()};
}

int CChart2D::SeriesCount() const
{
    if (m_plotMode)
        return static_cast<int>(m_plot.size() + m_second.size());
    return static_cast<int>(m_series.size());
}

// Fits the axes to the data first, then places them, and adds the legend series last, since a
// series can only be attached to an axis that is already in its chart.
void CChart2D::RebuildPlot()
{
    // The bounds start reversed, so if no finite point is found xMin stays above xMax and the
    // range falls back to 0 to 1.
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
    // The tops start at zero, so values below zero do not influence them. Both data share the X
    // bounds, but each has its own top.
    double top = 0.0, secondTop = 0.0;
    auto scan = [&](const std::vector<PlotSet>& sets, double& high) {
        for (const auto& set : sets) {
            for (size_t i = 0, n = set.Size(); i < n; ++i) {
                if (!std::isfinite(set.x[i]) || !std::isfinite(set.y[i]))
                    continue;
                xMin = std::min(xMin, set.x[i]);
                xMax = std::max(xMax, set.x[i]);
                high = std::max(high, set.y[i]);
            }
        }
    };
    scan(m_plot, top);
    scan(m_second, secondTop);

    if (m_fixedX) {
        m_plotXAxis->setRange(m_fixedX->min, m_fixedX->max > m_fixedX->min ? m_fixedX->max : m_fixedX->min + 1);
    } else if (xMin <= xMax) {
        // Two percent on each side: 0 to 100 becomes -2 to 102 before rounding to nice numbers. A
        // single value of 7 gets 6 to 8.
        const double pad = xMax > xMin ? (xMax - xMin) * 0.02 : 1.0;
        m_plotXAxis->setRange(xMin - pad, xMax + pad);
        m_plotXAxis->applyNiceNumbers();
    } else {
        m_plotXAxis->setRange(0.0, 1.0);
    }
    m_plotXAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_plotXAxis->setTitleText(m_xTitle);
    m_plotXAxis->setLabelsFont(m_fonts[AxisText]);
    m_plotXAxis->setTitleFont(m_fonts[AxisText]);

    QAbstractAxis* valueAxis = PrepareValueAxis(top);
    valueAxis->setTitleText(m_yTitle);
    valueAxis->setLabelsFont(m_fonts[AxisText]);
    valueAxis->setTitleFont(m_fonts[AxisText]);

    QValueAxis* second = nullptr;
    if (!m_second.empty()) {
        second = m_secondAxis;
        // Ten percent of headroom: a top of 50 gives 0 to 55 before rounding. Without a value
        // above zero the axis runs from 0 to 1.
        second->setRange(0.0, secondTop > 0 ? secondTop * 1.1 : 1.0);
        second->applyNiceNumbers();
        second->setLabelFormat(QStringLiteral("%g"));
        second->setTitleText(m_secondTitle);
        second->setLabelsFont(m_fonts[AxisText]);
        second->setTitleFont(m_fonts[AxisText]);
    }
    PlaceAxes(m_plotXAxis, Qt::AlignBottom, valueAxis, Qt::AlignLeft, second);
    // Needs the X range to be final, as the time labels are computed from its ends.
    ApplyPlotGridAndTimeAxis(valueAxis);

    // Empty series stand for the sets in the legend and tie the axes to the
    // plot; the points themselves are drawn by the plot item.
    auto addLegend = [&](const PlotSet& set, QAbstractAxis* y) {
        auto* series = new QLineSeries;
        series->setName(set.label);
        series->setPen(QPen(set.color, std::max(set.lineWidth, 1)));
        // The chart takes ownership of the series; m_series keeps plain pointers to them.
        m_chart->addSeries(series);
        series->attachAxis(m_plotXAxis);
        series->attachAxis(y);
        m_series.push_back(series);
        for (auto* marker : m_chart->legend()->markers(series))
            marker->setVisible(!set.label.isEmpty());
    };
    for (auto& set : m_plot)
        addLegend(set, valueAxis);
    for (size_t i = 0; i < m_second.size(); ++i) {
        // The colour is stored in the set itself, so that the plot item draws the points in the
        // colour the legend shows.
        if (!m_second[i].color.isValid())
            m_second[i].color = kSecondColors[i % std::size(kSecondColors)];
        addLegend(m_second[i], second);
    }
}

// Gives the point in this widget's coordinates, or nothing if the indexes are out of range. In
// plot mode data 2 means the second data and any other value the plot data; category data answers
// to 1 only.
std::optional<QPointF> CChart2D::PointPosition(int data, int set, int point) const
{
    if (!m_chart || !m_view)
        return std::nullopt;
    std::optional<QPointF> at;
    if (m_plotMode) {
        const auto& sets = data == 2 ? m_second : m_plot;
        if (set < 0 || static_cast<size_t>(set) >= sets.size() || point < 0 ||
            static_cast<size_t>(point) >= sets[static_cast<size_t>(set)].Size())
            return std::nullopt;
        const QValueAxis* y = data == 2 ? m_secondAxis : m_valueLabels.isEmpty() ? m_valueAxis : m_labelAxis;
        const Mapping map = MapOf(m_chart->plotArea(), m_plotXAxis, y);
        const PlotSet& s = sets[static_cast<size_t>(set)];
        // The result is not limited to the plot area: a point beyond a fixed X range gets a
        // position outside it.
        at = map(s.x[static_cast<size_t>(point)], s.y[static_cast<size_t>(point)]);
    } else if (data == 1) {
        at = CategoryPointPosition(set, point);
    }
    if (!at)
        return std::nullopt;
    const QPoint inView = m_view->mapFromScene(m_chart->mapToScene(*at));
    return QPointF(m_view->viewport()->mapTo(const_cast<CChart2D*>(this), inView));
}

// Where a point of category data lies in chart coordinates: the top of its
// bar, its line point, or the middle of its slice.
std::optional<QPointF> CChart2D::CategoryPointPosition(int set, int point) const
{
    if (m_series.empty() || set < 0 || static_cast<size_t>(set) >= m_sets.size() || point < 0 ||
        static_cast<size_t>(point) >= m_sets[static_cast<size_t>(set)].size())
        return std::nullopt;
    auto v = [&](int s) {
        const double x = m_sets[static_cast<size_t>(s)][static_cast<size_t>(point)];
        // A hole counts as zero, so it adds nothing to a stack or a pie.
        return IsHole(x) ? 0.0 : x;
    };
    if (m_type == Pie) {
        // Each point has a pie series of its own, in which the sets are the slices.
        if (static_cast<size_t>(point) >= m_series.size())
            return std::nullopt;
        const auto* pie = static_cast<const QPieSeries*>(m_series[static_cast<size_t>(point)]);
        const QRectF area = m_chart->plotArea();
        double total = 0.0, before = 0.0;
        for (int s = 0; s < static_cast<int>(m_sets.size()); ++s) {
            const double x = std::max(v(s), 0.0);
            if (s < set)
                before += x;
            total += x;
        }
        if (total <= 0)
            return std::nullopt;
        // The angle of the slice's middle, clockwise from the top. For values 1, 1, 2 and set 2 it
        // is (2 + 1) / 4 of a full turn, which points to the left.
        const double mid = (before + std::max(v(set), 0.0) / 2) / total * 2 * M_PI;
        // The pie size is the diameter relative to the shorter side, so half of it is the radius
        // and 0.35 lies 70 percent of the way out.
        const double r = std::min(area.width(), area.height()) * pie->pieSize() * 0.35;
        const QPointF centre(area.left() + area.width() * pie->horizontalPosition(),
                             area.top() + area.height() * pie->verticalPosition());
        return centre + QPointF(std::sin(mid) * r, -std::cos(mid) * r);
    }
    const int nSets = static_cast<int>(m_sets.size());
    double along = point, height = v(set);
    if (m_type == Bar) {
        // The bars of a category share a width of 0.5 around its index. With two sets, point 3 has
        // its bars at 2.875 and 3.125.
        along = point - 0.25 + (set + 0.5) * 0.5 / nSets;
    } else if (m_type == StackingBar || m_type == Area) {
        // The height is the sum up to and including this set, with negative values as zero: 3, -1,
        // 4 give 7 for set 2.
        height = 0.0;
        for (int s = 0; s <= set; ++s)
            height += std::max(v(s), 0.0);
    }
    QAbstractSeries* series = m_series[m_type == Line || m_type == Area ? static_cast<size_t>(set) : 0];
    const bool sideways = m_horizontal && (m_type == Bar || m_type == StackingBar);
    return m_chart->mapToPosition(sideways ? QPointF(height, along) : QPointF(along, height), series);
}

// Measures the distance to each point and keeps the nearest. On a tie the earlier set and point
// win, and a NaN distance never compares as smaller, so such points are passed over.
CChart2D::PickResult CChart2D::PickPlot(const QPoint& pos, int data) const
{
    PickResult best;
    if (!m_chart || !m_plotMode)
        return best;
    const auto& sets = data == 2 ? m_second : m_plot;
    const QPointF chartPos = m_chart->mapFromScene(m_view->mapToScene(m_view->viewport()->mapFrom(this, pos)));
    if (!m_chart->plotArea().contains(chartPos))
        return best;
    const QValueAxis* y = data == 2 ? m_secondAxis : m_valueLabels.isEmpty() ? m_valueAxis : m_labelAxis;
    const Mapping map = MapOf(m_chart->plotArea(), m_plotXAxis, y);
    double bestD = std::numeric_limits<double>::infinity();
    for (size_t s = 0; s < sets.size(); ++s) {
        const PlotSet& set = sets[s];
        for (size_t i = 0, n = set.Size(); i < n; ++i) {
            const double d = std::hypot(map.X(set.x[i]) - chartPos.x(), map.Y(set.y[i]) - chartPos.y());
            if (d < bestD) {
                bestD = d;
                best.set = static_cast<int>(s);
                best.point = static_cast<int>(i);
            }
        }
    }
    if (best.set < 0)
        return best;
    // Anything within the pick radius counts as distance 0. Beyond it the distance is cut to whole
    // pixels, 8.7 to 8, and capped so that it fits an int.
    best.distance = bestD <= kPlotPickRadius ? 0 : static_cast<int>(std::min(bestD, 1e9));
    if (best.distance == 0)
        best.result = kPickPoint;
    return best;
}

int CChart2D::AddTextArea(int data, int set, int point, const QString& text, const QFont& font, const QColor& background)
{
    if (!m_chart)
        return -1;
    auto* box = new QGraphicsRectItem(m_chart);
    box->setBrush(background);
    box->setPen(QPen(Qt::black, 1));
    box->setZValue(20);
    // The label is a child of the box, so it moves, hides and is deleted with it.
    auto* label = new QGraphicsSimpleTextItem(text, box);
    label->setFont(font);
    const QRectF r = label->boundingRect();
    label->setPos(4, 2);
    // Leaves 4 pixels left and right and 2 above and below: a text of 50 by 14 gets a box of 58 by
    // 18.
    box->setRect(0, 0, r.width() + 8, r.height() + 4);
    m_textAreas.push_back({data, set, point, text, box});
    PlaceTextAreas();
    return static_cast<int>(m_textAreas.size()) - 1;
}

void CChart2D::ClearTextAreas()
{
    // Deleting an item also takes it out of its scene. Indexes handed out by AddTextArea are void
    // afterwards.
    for (auto& area : m_textAreas)
        delete area.item;
    m_textAreas.clear();
}

QString CChart2D::TextAreaText(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_textAreas.size() ? m_textAreas[static_cast<size_t>(index)].text
                                                                           : QString();
}

// An area sits on its side of its point (above and to the right unless
// told otherwise), kept inside the chart.
void CChart2D::PlaceTextAreas()
{
    if (!m_chart || !m_view)
        return;
    for (auto& area : m_textAreas) {
        const std::optional<QPointF> at =
            area.at ? PlacePosition(*area.at) : PointPosition(area.data, area.set, area.point);
        if (!at) {
            // Only hidden, not removed: the area shows again once its point has a position.
            area.item->hide();
            continue;
        }
        const QPointF inChart =
            m_chart->mapFromScene(m_view->mapToScene(m_view->viewport()->mapFrom(this, at->toPoint())));
        const QRectF r = area.item->rect();
        const QRectF bounds = m_chart->rect();
        const double d = area.offset;
        // With the point at 100, 80, a box of 58 by 18 and an offset of 5, the corner goes to 105,
        // 57, which puts the lower edge 5 pixels above the point.
        double x = inChart.x() + d, y = inChart.y() - r.height() - d;
        switch (area.align) {
        case TextAlign::AboveRight: break;
        case TextAlign::Right: y = inChart.y() - r.height() / 2; break;
        case TextAlign::Centre: x = inChart.x() - r.width() / 2; break;
        case TextAlign::Left: x = inChart.x() - d - r.width(); y = inChart.y() - r.height() / 2; break;
        }
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. A box wider than the chart is set against the left edge.
        x = std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() - r.width()));
        y = std::clamp(y, bounds.top(), std::max(bounds.top(), bounds.bottom() - r.height()));
        area.item->setPos(x, y);
        area.item->show();
    }
}

int CChart2D::AddTextArea(int data, int set, int point, const QString& text, const QFont& font, TextAlign align,
                          int offset, const QColor& background)
{
    // The other overload places the box with the default side and offset, so it is placed again
    // once both are set.
    const int index = AddTextArea(data, set, point, text, font, background);
    if (index < 0)
        return index;
    m_textAreas[static_cast<size_t>(index)].align = align;
    m_textAreas[static_cast<size_t>(index)].offset = std::max(offset, 0);
    PlaceTextAreas();
    return index;
}

QRect CChart2D::TextAreaRect(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_textAreas.size() || !m_view)
        return {};
    const QGraphicsRectItem* item = m_textAreas[static_cast<size_t>(index)].item;
    if (!item->isVisible())
        return {};
    const QRectF scene = item->mapRectToScene(item->rect());
    const QRect inView = m_view->mapFromScene(scene).boundingRect();
    return inView.translated(m_view->viewport()->mapTo(const_cast<CChart2D*>(this), QPoint(0, 0)));
}

void CChart2D::SetYGridSpacing(double spacing)
{
    // Zero means no grid lines; NaN, infinite and negative spacings are turned into it, so the
    // step calculation never divides by them.
    m_yGridSpacing = std::isfinite(spacing) && spacing > 0 ? spacing : 0.0;
    Changed();
}

void CChart2D::SetXTimeFormat(const QString& format)
{
    m_xTimeFormat = format;
    Changed();
}

QString CChart2D::FormatTimeSpan(const QString& format, qint64 seconds)
{
    const bool negative = seconds < 0;
    // The sign is written once in front and the fields use the absolute value: -90 with %M:%S
    // gives -01:30.
    const qint64 s = negative ? -seconds : seconds;
    QString out;
    if (negative)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        // Takes the letter after the percent sign. Hours do not wrap at 24, so 90000 seconds give
        // 25 for %H, and 3725 with %H:%M:%S gives 01:02:05. An unknown letter stays in the text
        // with its percent sign.
        const QChar f = format[++i];
        if (f == QLatin1Char('H'))
            out += QStringLiteral("%1").arg(s / 3600, 2, 10, QLatin1Char('0'));
        else if (f == QLatin1Char('M'))
            out += QStringLiteral("%1").arg((s / 60) % 60, 2, 10, QLatin1Char('0'));
        else if (f == QLatin1Char('S'))
            out += QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
        else if (f == QLatin1Char('%'))
            out += QLatin1Char('%');
        else
            out += QLatin1Char('%') + f;
    }
    return out;
}

QStringList CChart2D::XAxisLabels() const
{
    if (m_timeAxis && m_chart && m_chart->axes().contains(m_timeAxis))
        return m_timeAxis->categoriesLabels();
    return {};
}

// The grid lines of the value axis at the spacing, as many as leave room
// for their labels (a wide range draws every k-th line), and the time
// labels of the X axis.
void CChart2D::ApplyPlotGridAndTimeAxis(QAbstractAxis* valueAxis)
{
    if (auto* y = qobject_cast<QValueAxis*>(valueAxis)) {
        if (m_yGridSpacing > 0) {
            const double range = std::max(y->max() - y->min(), 0.0);
            const double plotHeight = m_chart->plotArea().height();
            // Allows about one line per 28 pixels, between 2 and 20, or 10 while the plot area has
            // no height yet.
            const double lines = plotHeight > 0 ? std::clamp(plotHeight / 28.0, 2.0, 20.0) : 10.0;
            // The step is a whole multiple of the spacing. With spacing 5, a range of 400 and room
            // for 10 lines, ceil(400 / 50) = 8 gives a step of 40.
            const double step = m_yGridSpacing * std::max(1.0, std::ceil(range / (m_yGridSpacing * lines)));
            y->setGridLineVisible(true);
            y->setGridLineColor(QColor(150, 150, 150));
            y->setTickType(QValueAxis::TicksDynamic);
            y->setTickAnchor(0.0);
            y->setTickInterval(step);
        } else {
            y->setGridLineVisible(false);
            y->setTickType(QValueAxis::TicksFixed);
        }
    }
    if (m_xTimeFormat.isEmpty()) {
        m_plotXAxis->setVisible(true);
        if (m_timeAxis && m_chart->axes().contains(m_timeAxis)) {
            m_chart->removeAxis(m_timeAxis);
            // removeAxis hands ownership back to the caller, so the widget becomes the parent
            // again and the axis can be reused later.
            m_timeAxis->setParent(this);
        }
        return;
    }
    if (!m_timeAxis)
        m_timeAxis = new QCategoryAxis(this);
    // The value axis still maps the points; the time axis only labels.
    m_plotXAxis->setVisible(false);
    const double lo = m_plotXAxis->min(), hi = m_plotXAxis->max();
    // The loop runs over a returned copy of the list, so removing labels inside it does not
    // disturb it.
    for (const QString& label : m_timeAxis->categoriesLabels())
        m_timeAxis->remove(label);
    m_timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_timeAxis->setRange(lo, hi);
    m_timeAxis->setStartValue(lo);
    constexpr int kTicks = 5;
    // Gives six labels, both ends included: 0 to 3600 is labelled every 720 seconds. An empty
    // range gets none.
    for (int i = 0; i <= kTicks && hi > lo; ++i) {
        const double v = lo + (hi - lo) * i / kTicks;
        // Floor rounds downwards below zero too, so -0.5 becomes -1 where a plain cast would give
        // 0.
        m_timeAxis->append(FormatTimeSpan(m_xTimeFormat, static_cast<qint64>(std::floor(v))), v);
    }
    m_timeAxis->setLabelsFont(m_fonts[AxisText]);
    m_timeAxis->setGridLineVisible(false);
    m_timeAxis->setTitleText(m_xTitle);
    if (!m_chart->axes().contains(m_timeAxis))
        m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
}
