// The chart window's bar geometry and the text areas that sit at a place of
// the category grid rather than on a data point (counts written over bars).
#include "ltanalysis/chart2d.h"

#include <QAbstractSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

#include <algorithm>

namespace {

// The share of its category a bar group fills (as RebuildCategory draws it).
constexpr double kBarGroupWidth = 0.5;

} // namespace

// Answers in whole pixels, because the view maps scene positions to integer points; an empty
// rectangle means there is no chart or view yet.
QRectF CChart2D::PlotAreaRect() const
{
    if (!m_chart || !m_view)
        return {};
    const QRectF area = m_chart->plotArea();
    // A chart position passes through the scene, the view's viewport and then this window. The
    // cast only drops const for mapTo.
    auto toWindow = [&](const QPointF& p) {
        const QPoint inView = m_view->mapFromScene(m_chart->mapToScene(p));
        return QPointF(m_view->viewport()->mapTo(const_cast<CChart2D*>(this), inView));
    };
    return QRectF(toWindow(area.topLeft()), toWindow(area.bottomRight())).normalized();
}

double CChart2D::ValueAxisMax() const
{
    // Value labels take the place of the numeric axis, so with labels set only the label axis
    // counts. Without the axis in question the answer is 0.
    if (!m_valueLabels.isEmpty())
        return m_labelAxis ? m_labelAxis->max() : 0.0;
    return m_valueAxis ? m_valueAxis->max() : 0.0;
}

std::optional<QRectF> CChart2D::BarRect(int set, int point) const
{
    // The series must exist because its axes turn values into positions further down.
    if (!m_chart || !m_view || m_plotMode || m_series.empty() || (m_type != Bar && m_type != StackingBar))
        return std::nullopt;
    if (set < 0 || static_cast<size_t>(set) >= m_sets.size() || point < 0 ||
        static_cast<size_t>(point) >= m_sets[static_cast<size_t>(set)].size())
        return std::nullopt;
    // The height a set adds at this point: holes, negative values and points beyond a set's end
    // count as 0, so they take no room in a stack.
    auto v = [&](int s) {
        const auto& values = m_sets[static_cast<size_t>(s)];
        const double x = static_cast<size_t>(point) < values.size() ? values[static_cast<size_t>(point)] : 0.0;
        return IsHole(x) ? 0.0 : std::max(x, 0.0);
    };
    if (IsHole(m_sets[static_cast<size_t>(set)][static_cast<size_t>(point)]))
        return std::nullopt;
    const int nSets = static_cast<int>(m_sets.size());
    // Point p is centred on p along the category axis. With 2 sets and point 3 the group spans
    // 2.75 to 3.25, each bar is 0.25 wide, and set 1 lies from 3.0 to 3.25.
    double from = point - kBarGroupWidth / 2, to = point + kBarGroupWidth / 2;
    double below = 0.0;
    if (m_type == Bar) {
        const double width = kBarGroupWidth / nSets;
        from += set * width;
        to = from + width;
    } else {
        // A stacked bar starts on top of the sets before it: with values 4, hole, 5, set 2 spans 4
        // to 9.
        for (int s = 0; s < set; ++s)
            below += v(s);
    }
    // Horizontal bars have their values along x, so the pair is swapped before mapping.
    const bool sideways = m_horizontal;
    auto toWindow = [&](double along, double height) {
        const QPointF inChart =
            m_chart->mapToPosition(sideways ? QPointF(height, along) : QPointF(along, height), m_series.front());
        const QPoint inView = m_view->mapFromScene(m_chart->mapToScene(inChart));
        return QPointF(m_view->viewport()->mapTo(const_cast<CChart2D*>(this), inView));
    };
    // Window y grows downwards, so a taller value gives a smaller y; normalizing keeps width and
    // height from being negative.
    return QRectF(toWindow(from, below), toWindow(to, below + v(set))).normalized();
}

int CChart2D::AddTextAreaAt(double along, double value, const QString& text, const QFont& font, TextAlign align,
                            int offset, const QColor& background)
{
    // The area is first pinned to set 0, point 0; setting its place then overrides that pin, and
    // it has to be placed again. A negative index is passed on unchanged.
    const int index = AddTextArea(1, 0, 0, text, font, align, offset, background);
    if (index < 0)
        return index;
    m_textAreas[static_cast<size_t>(index)].at = QPointF(along, value);
    PlaceTextAreas();
    return index;
}

void CChart2D::SetTextAreaText(int index, const QString& text)
{
    if (index < 0 || static_cast<size_t>(index) >= m_textAreas.size())
        return;
    TextArea& area = m_textAreas[static_cast<size_t>(index)];
    area.text = text;
    const auto children = area.item->childItems();
    if (auto* label = children.isEmpty() ? nullptr : dynamic_cast<QGraphicsSimpleTextItem*>(children.front())) {
        label->setText(text);
        const QRectF r = label->boundingRect();
        // The box is fitted to the new text with 8 pixels to spare in width and 4 in height. Its
        // size has changed, so the areas are placed again afterwards.
        area.item->setRect(0, 0, r.width() + 8, r.height() + 4);
    }
    PlaceTextAreas();
}

void CChart2D::MoveTextArea(int index, double along, double value)
{
    if (index < 0 || static_cast<size_t>(index) >= m_textAreas.size())
        return;
    TextArea& area = m_textAreas[static_cast<size_t>(index)];
    // Only the place changes; text, alignment and offset stay. An area pinned to a data point
    // would become pinned to this place instead.
    area.at = QPointF(along, value);
    PlaceTextAreas();
}

std::optional<QPointF> CChart2D::PlacePosition(const QPointF& place) const
{
    if (!m_chart || !m_view || m_series.empty() || m_plotMode)
        return std::nullopt;
    // Only bar types swap their axes; for other types the horizontal setting has no effect here.
    const bool sideways = m_horizontal && (m_type == Bar || m_type == StackingBar);
    const QPointF inChart =
        m_chart->mapToPosition(sideways ? QPointF(place.y(), place.x()) : place, m_series.front());
    const QPoint inView = m_view->mapFromScene(m_chart->mapToScene(inChart));
    return QPointF(m_view->viewport()->mapTo(const_cast<CChart2D*>(this), inView));
}
