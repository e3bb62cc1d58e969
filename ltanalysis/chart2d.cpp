/*
 * A widget that draws bars, stacked bars, lines, areas, pies and plots with Qt Charts, tells which
 * data point lies at a position, and exports the picture. Most setters store a value and call
 * Changed, which rebuilds the chart at once or, between BeginUpdate and EndUpdate, a single time
 * at the end. Rebuild discards the series and makes new ones from the stored state, for a plot or
 * for categories depending on m_plotMode. Pick repeats the geometry of the drawing code and relies
 * on the order of m_series, so drawing and picking have to be changed together. Values set before
 * Create are kept and take effect when it builds the chart.
 */
#include "ltanalysis/chart2d.h"

#include "platform/durable/durablefile.h"

#include <QBuffer>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QAreaSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The bar group fills this share of its category, as Qt Charts draws it.
constexpr double kBarWidth = 0.5;
// A line point is hit within this many pixels.
constexpr double kLinePickRadius = 6.0;

const QColor kDefaultColors[] = {QColor(0, 0, 205),   QColor(255, 127, 80), QColor(0, 160, 0),
                                 QColor(218, 165, 32), QColor(128, 0, 128), QColor(0, 160, 160),
                                 QColor(160, 82, 45),  QColor(105, 105, 105)};

} // namespace

CChart2D::CChart2D(QWidget* parent) : QWidget(parent)
{
    // Copies of the application's font at this moment; a later change to that font does not reach
    // them.
    for (auto& f : m_fonts)
        f = QApplication::font();
}

CChart2D::~CChart2D()
{
    // The chart dies with the view, after this window's members: nothing it
    // signals on the way may reach them.
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
}

bool CChart2D::Create(const QString& name, const QRect& rect, QWidget* parent, int id)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(name.isEmpty() ? QStringLiteral("chart%1").arg(id) : name);
    setGeometry(rect);
    m_id = id;
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    // Without mouse tracking, move events would arrive only while a button is held, and
    // chartMouseMove would stay silent on plain hovering.
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    // The view receives its mouse events on the viewport, so the filter has to sit there and not
    // on the view.
    m_view->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A child of the chart item, so resizeEvent can place it in the chart's own coordinates.
    m_footerItem = new QGraphicsSimpleTextItem(m_chart);
    // The axes belong to this window at first; PlaceAxes lends them to the chart when they are
    // needed.
    m_categoryAxis = new QBarCategoryAxis(this);
    m_valueAxis = new QValueAxis(this);
    m_labelAxis = new QCategoryAxis(this);
    m_plotXAxis = new QValueAxis(this);
    m_secondAxis = new QValueAxis(this);
    CreatePlotItem();
    // Has to follow the axes and the footer item, which Rebuild uses without a null test.
    Rebuild();
    show();
    return true;
}

void CChart2D::BeginUpdate() { ++m_updateDepth; }

void CChart2D::EndUpdate()
{
    // Only the outermost EndUpdate rebuilds, and it does so even if nothing was changed. A surplus
    // call is ignored, so the depth does not fall below zero.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        Rebuild();
}

void CChart2D::Changed()
{
    if (m_updateDepth == 0)
        Rebuild();
}

void CChart2D::SetChartType(int type)
{
    // Any value outside the range from Line to Area becomes Bar.
    m_type = (type >= Line && type <= Area) ? type : Bar;
    Changed();
}

void CChart2D::SetHorizontal(bool horizontal)
{
    m_horizontal = horizontal;
    Changed();
}

void CChart2D::SetHeader(const QStringList& lines)
{
    m_header = lines;
    Changed();
}

void CChart2D::SetFooter(const QStringList& lines)
{
    m_footer = lines;
    Changed();
}

void CChart2D::SetAxisTitles(const QString& x, const QString& y)
{
    m_xTitle = x;
    m_yTitle = y;
    Changed();
}

QFont CChart2D::ParseFontDescription(const QString& description)
{
    // Reads "family, size, style": "Sans, 12, Bold Italic" gives a 12 point font that is bold and
    // italic. Missing parts read as empty strings, so a family alone is enough.
    const QStringList parts = description.split(QLatin1Char(','));
    QFont f(parts.value(0).trimmed());
    bool ok = false;
    const int size = parts.value(1).trimmed().toInt(&ok);
    // A size that is missing, not a number or not positive leaves the font's default size.
    if (ok && size > 0)
        f.setPointSize(size);
    const QString style = parts.value(2).trimmed().toLower();
    f.setBold(style.contains(QLatin1String("bold")));
    f.setItalic(style.contains(QLatin1String("italic")));
    return f;
}

void CChart2D::SetFontDescription(TextPart part, const QString& description)
{
    m_fonts[part] = ParseFontDescription(description);
    Changed();
}

void CChart2D::SetBackgroundColor(const QColor& c)
{
    m_background = c;
    Changed();
}

void CChart2D::SetPlotAreaColor(const QColor& c)
{
    m_plotArea = c;
    Changed();
}

void CChart2D::SetLegendVisible(bool visible)
{
    m_legend = visible;
    Changed();
}

void CChart2D::SetData(const std::vector<std::vector<double>>& sets)
{
    m_sets = sets;
    // New category data ends plot mode, so the next rebuild goes through RebuildCategory.
    m_plotMode = false;
    Changed();
}

void CChart2D::SetHole(std::optional<double> hole)
{
    m_hole = hole;
    Changed();
}

void CChart2D::SetPointLabels(const QStringList& labels)
{
    m_pointLabels = labels;
    Changed();
}

void CChart2D::SetSetLabels(const QStringList& labels)
{
    m_setLabels = labels;
    Changed();
}

void CChart2D::SetValueLabels(const QList<QPair<double, QString>>& labels)
{
    m_valueLabels = labels;
    Changed();
}

void CChart2D::SetDataStyle(int set, const DataStyle& style)
{
    if (set < 0)
        return;
    // Styling set 3 in an empty list makes four entries. The first three hold no style, and those
    // sets keep their default colours.
    if (static_cast<size_t>(set) >= m_styles.size())
        m_styles.resize(static_cast<size_t>(set) + 1);
    m_styles[static_cast<size_t>(set)] = style;
    Changed();
}

CChart2D::DataStyle CChart2D::GetDataStyle(int set) const
{
    if (set >= 0 && static_cast<size_t>(set) < m_styles.size() && m_styles[static_cast<size_t>(set)])
        return *m_styles[static_cast<size_t>(set)];
    return {SetColor(set), Qt::SolidPattern};
}

QColor CChart2D::SetColor(int set) const
{
    if (set >= 0 && static_cast<size_t>(set) < m_styles.size() && m_styles[static_cast<size_t>(set)])
        return m_styles[static_cast<size_t>(set)]->color;
    // The colours repeat after eight sets: set 9 gives 9 % 8 = 1, the second colour. A negative
    // set number gets the first.
    return kDefaultColors[std::max(set, 0) % std::size(kDefaultColors)];
}

// The comparison is exact, so only the very marker value counts as a hole.
bool CChart2D::IsHole(double v) const { return m_hole && v == *m_hole; }

double CChart2D::MaxDrawnValue() const
{
    double top = 0.0;
    // For the sets {3, 1} and {2, 4}, stacked types add up each point and give 5, the others take
    // the largest single value, 4. Negative values and holes count as 0, so the result is never
    // below 0.
    const bool stacked = m_type == StackingBar || m_type == Area;
    const size_t points = m_sets.empty() ? 0 : m_sets.front().size();
    for (size_t p = 0; p < points; ++p) {
        double sum = 0.0;
        for (const auto& set : m_sets) {
            const double v = p < set.size() && !IsHole(set[p]) ? set[p] : 0.0;
            if (stacked)
                sum += std::max(v, 0.0);
            else
                top = std::max(top, v);
        }
        top = std::max(top, sum);
    }
    return top;
}

void CChart2D::Rebuild()
{
    if (!m_chart)
        return;
    m_chart->removeAllSeries();
    // removeAllSeries deletes the series, so the pointers kept here would dangle if they were not
    // dropped at once.
    m_series.clear();
    m_chart->setBackgroundBrush(m_background);
    // Without a valid window colour the view keeps the brush it has.
    if (m_window.isValid())
        m_view->setBackgroundBrush(m_window);
    m_chart->setPlotAreaBackgroundBrush(m_plotArea);
    m_chart->setPlotAreaBackgroundVisible(true);
    // The title is drawn as rich text: lines need a break tag between them, and escaping makes
    // characters such as an angle bracket appear as typed.
    QStringList escaped;
    for (const QString& line : m_header)
        escaped << line.toHtmlEscaped();
    m_chart->setTitle(escaped.join(QStringLiteral("<br>")));
    m_chart->setTitleFont(m_fonts[HeaderText]);
    m_chart->legend()->setVisible(m_legend);
    m_chart->legend()->setFont(m_fonts[LegendText]);
    m_footerItem->setText(m_footer.join(QLatin1Char('\n')));
    m_footerItem->setFont(m_fonts[FooterText]);
    if (m_plotMode)
        RebuildPlot();
    else
        RebuildCategory();
    InvalidatePlot();
    PlaceTextAreas();
}

void CChart2D::RebuildCategory()
{
    const int nSets = static_cast<int>(m_sets.size());
    // The first set decides the number of points. Shorter sets read as 0 for the rest, and extra
    // points of longer sets are not drawn.
    const int nPoints = m_sets.empty() ? 0 : static_cast<int>(m_sets.front().size());
    auto setLabel = [&](int s) { return m_setLabels.value(s); };
    auto value = [&](int s, int p) {
        const auto& set = m_sets[static_cast<size_t>(s)];
        return p < static_cast<int>(set.size()) ? set[static_cast<size_t>(p)] : 0.0;
    };

    // Neither an empty chart nor a pie has axes, so those left from the previous chart type are
    // taken out.
    if (nSets == 0 || m_type == Pie)
        PlaceAxes(nullptr, Qt::AlignBottom, nullptr, Qt::AlignLeft);
    if (nSets == 0)
        return;
    if (m_type == Pie) {
        // A pie of the first point, or one pie per point in a grid; each
        // set is a slice of every pie.
        const int pies = m_piePerPoint ? std::max(nPoints, 1) : 1;
        // Five pies give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows. Pie 4 then lies in
        // column 1, row 1, centred at 0.5 across and 0.75 down the plot area.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pies))));
        const int rows = (pies + columns - 1) / columns;
        for (int p = 0; p < pies; ++p) {
            auto* pie = new QPieSeries;
            for (int s = 0; s < nSets; ++s) {
                // A hole or negative value still gets a slice, of size 0, because PickPie returns
                // the slice's index as the set number.
                const double v = nPoints > 0 && !IsHole(value(s, p)) ? std::max(value(s, p), 0.0) : 0.0;
                QPieSlice* slice = pie->append(setLabel(s), v);
                slice->setBrush(QBrush(SetColor(s), GetDataStyle(s).fill));
                slice->setLabelFont(m_fonts[AxisText]);
            }
            if (pies > 1) {
                pie->setHorizontalPosition((p % columns + 0.5) / columns);
                pie->setVerticalPosition((p / columns + 0.5) / rows);
                // The larger grid dimension sets the size, and the factor 0.8 leaves a gap between
                // neighbouring pies.
                pie->setPieSize(0.8 / std::max(columns, rows));
            }
            m_chart->addSeries(pie);
            m_series.push_back(pie);
            // The legend names the slices once; sets without a label leave none.
            const auto markers = m_chart->legend()->markers(pie);
            for (int s = 0; s < markers.size(); ++s)
                markers[s]->setVisible(p == 0 && !setLabel(s).isEmpty());
        }
        return;
    }

    QStringList categories;
    // The axis needs distinct category names, so empty labels become runs of spaces of different
    // lengths: one for point 0, three for point 2.
    for (int p = 0; p < nPoints; ++p)
        categories << (m_pointLabels.value(p).isEmpty() ? QStringLiteral(" ").repeated(p + 1) : m_pointLabels.value(p));
    QBarCategoryAxis* categoryAxis = m_categoryAxis;
    // The axis is reused between rebuilds, so the old categories have to go first.
    categoryAxis->clear();
    categoryAxis->append(categories);
    categoryAxis->setTitleText(m_xTitle);
    categoryAxis->setLabelsFont(m_fonts[AxisText]);
    categoryAxis->setTitleFont(m_fonts[AxisText]);

    QAbstractAxis* valueAxis = PrepareValueAxis(MaxDrawnValue());
    valueAxis->setTitleText(m_yTitle);
    valueAxis->setLabelsFont(m_fonts[AxisText]);
    valueAxis->setTitleFont(m_fonts[AxisText]);

    // Only the bar types can lie sideways; lines and areas ignore m_horizontal.
    const bool sideways = m_horizontal && (m_type == Bar || m_type == StackingBar);
    // Must come before the series are attached, since they can only be attached to axes that are
    // in the chart.
    PlaceAxes(categoryAxis, sideways ? Qt::AlignLeft : Qt::AlignBottom, valueAxis,
              sideways ? Qt::AlignBottom : Qt::AlignLeft);

    if (m_type == Bar || m_type == StackingBar) {
        QAbstractBarSeries* bars = nullptr;
        if (m_type == Bar)
            bars = sideways ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
        else
            bars = sideways ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                            : new QStackedBarSeries;
        bars->setBarWidth(kBarWidth);
        for (int s = 0; s < nSets; ++s) {
            auto* set = new QBarSet(setLabel(s));
            // Holes become bars of height 0 instead of being left out, so later values keep their
            // category.
            for (int p = 0; p < nPoints; ++p)
                *set << (IsHole(value(s, p)) ? 0.0 : std::max(value(s, p), 0.0));
            set->setBrush(QBrush(SetColor(s), GetDataStyle(s).fill));
            set->setLabelFont(m_fonts[AxisText]);
            bars->append(set);
        }
        m_chart->addSeries(bars);
        // Attaching works only once the series has been added to the chart.
        bars->attachAxis(categoryAxis);
        bars->attachAxis(valueAxis);
        m_series.push_back(bars);
        // There is one marker per bar set, in set order, so the index serves as the set number.
        const auto markers = m_chart->legend()->markers(bars);
        for (int s = 0; s < markers.size(); ++s)
            markers[s]->setVisible(!setLabel(s).isEmpty());
        return;
    }

    // Lines and stacked areas over the category positions 0..P-1.
    std::vector<double> base(static_cast<size_t>(nPoints), 0.0);
    for (int s = 0; s < nSets; ++s) {
        auto* upper = new QLineSeries;
        QLineSeries* lower = nullptr;
        if (m_type == Area)
            lower = new QLineSeries;
        for (int p = 0; p < nPoints; ++p) {
            const double v = value(s, p);
            if (m_type == Line) {
                // A hole is left out, so the line runs straight from the point before it to the
                // point after it.
                if (!IsHole(v))
                    upper->append(p, v);
                continue;
            }
            // Each area starts where the one below ends: with values 2 and 3 at a point, the first
            // spans 0 to 2 and the second 2 to 5. A hole adds no thickness.
            const double add = IsHole(v) ? 0.0 : std::max(v, 0.0);
            lower->append(p, base[static_cast<size_t>(p)]);
            base[static_cast<size_t>(p)] += add;
            upper->append(p, base[static_cast<size_t>(p)]);
        }
        QAbstractSeries* series = upper;
        if (m_type == Area) {
            auto* area = new QAreaSeries(upper, lower);
            // As children of the area, both border lines are deleted together with it.
            upper->setParent(area);
            lower->setParent(area);
            area->setBrush(QBrush(SetColor(s), GetDataStyle(s).fill));
            area->setPen(QPen(SetColor(s).darker(130), 1));
            series = area;
        } else {
            upper->setPen(QPen(SetColor(s), 2));
            upper->setPointsVisible(true);
        }
        series->setName(setLabel(s));
        m_chart->addSeries(series);
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
        // One series per set, in set order: PickLines uses the set number as index here.
        m_series.push_back(series);
        for (auto* marker : m_chart->legend()->markers(series))
            marker->setVisible(!setLabel(s).isEmpty());
    }
}

// The value axis for data whose largest drawn value is top: labels at fixed
// values when there are any, else numbers.
QAbstractAxis* CChart2D::PrepareValueAxis(double top)
{
    QAbstractAxis* valueAxis = nullptr;
    if (!m_valueLabels.isEmpty()) {
        QCategoryAxis* labelled = m_labelAxis;
        // The reused axis still holds the labels of the last rebuild.
        for (const QString& label : labelled->categoriesLabels())
            labelled->remove(label);
        // Puts each text at its value instead of in the middle of the range that ends there.
        labelled->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        double last = 0.0;
        QSet<QString> used;
        for (const auto& [at, text] : m_valueLabels) {
            // The axis keeps one label per text: a text used again (a tester
            // on a second level) is told apart by invisible spaces.
            QString unique = text;
            // Three labels "A" become "A" followed by zero, one and two zero-width spaces, which
            // look alike but differ as keys.
            while (used.contains(unique))
                unique += QChar(0x200B);
            used.insert(unique);
            labelled->append(unique, at);
            last = std::max(last, at);
        }
        // Leaves a tenth of headroom above the highest label or value. The added 0.01 keeps the
        // range from being empty when both are 0.
        labelled->setRange(0.0, std::max(last, top) * 1.1 + 0.01);
        valueAxis = labelled;
    } else {
        QValueAxis* numbers = m_valueAxis;
        // Data without a positive value gets the range 0 to 1, as an axis needs some extent. The
        // limits are then rounded to even steps.
        numbers->setRange(0.0, top > 0 ? top * 1.1 : 1.0);
        numbers->applyNiceNumbers();
        numbers->setLabelFormat(QStringLiteral("%d"));
        valueAxis = numbers;
    }
    return valueAxis;
}

// The axes live as long as the window and are only moved in and out of the
// chart: axes deleted and made anew on every refill can leave their drawing
// behind.
void CChart2D::PlaceAxes(QAbstractAxis* category, Qt::Alignment categoryAt, QAbstractAxis* value,
                         Qt::Alignment valueAt, QAbstractAxis* second)
{
    // A null entry matches none of the window's axes and so asks for nothing.
    const std::pair<QAbstractAxis*, Qt::Alignment> wanted[] = {
        {category, categoryAt}, {value, valueAt}, {second, Qt::AlignRight}};
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{m_categoryAxis, m_valueAxis, m_labelAxis,
                                                                      m_plotXAxis, m_secondAxis}) {
        std::optional<Qt::Alignment> want;
        for (const auto& [w, at] : wanted)
            if (w == axis)
                want = at;
        const bool inChart = m_chart->axes().contains(axis);
        // The side of an axis is chosen when it is added, so an axis that changes sides has to
        // leave the chart first.
        if (inChart && (!want || axis->alignment() != *want)) {
            m_chart->removeAxis(axis);
            // Removing an axis hands its ownership to the caller; with the window as parent again,
            // it is still deleted with the window.
            axis->setParent(this);
        }
        // Asked again because the axis may just have been removed. One that is already on the
        // right side is left untouched.
        if (want && (!m_chart->axes().contains(axis)))
            m_chart->addAxis(axis, *want);
    }
}

void CChart2D::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Resizing can happen before Create has made the chart, for example through its own
    // setGeometry call.
    if (m_footerItem && m_chart) {
        const QRectF r = m_chart->rect();
        // The text's lower edge stays 4 units above the chart's bottom: a chart 300 high with a 20
        // high footer puts it at y = 276.
        m_footerItem->setPos(r.left() + 8, r.bottom() - m_footerItem->boundingRect().height() - 4);
    }
}

bool CChart2D::eventFilter(QObject* watched, QEvent* e)
{
    if (m_view && watched == m_view->viewport()) {
        // Positions are sent in this widget's coordinates, the ones Pick expects. The event is
        // only watched, so the view still handles it.
        if (e->type() == QEvent::MouseMove)
            emit chartMouseMove(m_view->viewport()->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint()));
        else if (e->type() == QEvent::MouseButtonDblClick)
            emit chartDoubleClick(m_view->viewport()->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint()));
    }
    return QWidget::eventFilter(watched, e);
}

CChart2D::PickResult CChart2D::Pick(const QPoint& pos) const
{
    if (m_plotMode)
        return PickPlot(pos, 1);
    if (!m_chart || m_series.empty() || m_sets.empty())
        return {};
    // The position goes from this widget to the viewport, then to the scene, and last to the
    // chart's coordinates.
    const QPoint inView = m_view->viewport()->mapFrom(this, pos);
    const QPointF scenePos = m_view->mapToScene(inView);
    const QPointF chartPos = m_chart->mapFromScene(scenePos);
    // Pies are handled before the plot area test and mapToValue, since PickPie works out its own
    // circles and a pie has no axes.
    if (m_type == Pie)
        return PickPie(chartPos.toPoint());
    if (!m_chart->plotArea().contains(chartPos))
        return {};
    // Bars are compared in axis values, lines in pixels, because only a distance on the screen
    // means the same in both directions.
    if (m_type == Bar || m_type == StackingBar)
        return PickBars(m_chart->mapToValue(chartPos, m_series.front()));
    return PickLines(chartPos.toPoint());
}

CChart2D::PickResult CChart2D::PickBars(const QPointF& valuePos) const
{
    const bool sideways = m_horizontal;
    // For horizontal bars the categories run along y and the values along x.
    const double along = sideways ? valuePos.y() : valuePos.x();
    const double height = sideways ? valuePos.x() : valuePos.y();
    const int nSets = static_cast<int>(m_sets.size());
    const int nPoints = static_cast<int>(m_sets.front().size());
    // The bars of category p fill p - 0.25 to p + 0.25. A position of 2.1 belongs to category 2,
    // while 2.3 falls in the gap and hits nothing.
    const int p = static_cast<int>(std::lround(along));
    if (p < 0 || p >= nPoints || std::abs(along - p) > kBarWidth / 2 || height < 0)
        return {};
    auto v = [&](int s) {
        const double x = m_sets[static_cast<size_t>(s)][static_cast<size_t>(p)];
        return IsHole(x) ? 0.0 : std::max(x, 0.0);
    };
    if (m_type == StackingBar) {
        // Walks up the stack: with values 2, 0 and 3, a height of 4 lies in the third set, which
        // spans 2 to 5. On a shared edge the lower set wins, and empty sets are passed over.
        double below = 0.0;
        for (int s = 0; s < nSets; ++s) {
            if (v(s) > 0 && height >= below && height <= below + v(s))
                return {kPickPoint, s, p, 0};
            below += v(s);
        }
        return {};
    }
    const double offset = along - (p - kBarWidth / 2);
    // Two sets get 0.25 each: at 2.1 the offset is 2.1 - 1.75 = 0.35, and 0.35 / 0.25 = 1.4 gives
    // set 1. At the right edge the division yields 2, which the clamp brings back to 1.
    const int s = std::clamp(static_cast<int>(offset / (kBarWidth / nSets)), 0, nSets - 1);
    if (height <= v(s))
        return {kPickPoint, s, p, 0};
    return {};
}

CChart2D::PickResult CChart2D::PickLines(const QPoint& pos) const
{
    PickResult best;
    const int nPoints = static_cast<int>(m_sets.front().size());
    // Running totals per point, needed because areas are drawn stacked; this has to add up the
    // same way as RebuildCategory.
    std::vector<double> base(static_cast<size_t>(nPoints), 0.0);
    for (int s = 0; s < static_cast<int>(m_sets.size()); ++s) {
        for (int p = 0; p < nPoints; ++p) {
            const double v = m_sets[static_cast<size_t>(s)][static_cast<size_t>(p)];
            if (IsHole(v))
                continue;
            double y = v;
            if (m_type == Area)
                y = base[static_cast<size_t>(p)] += std::max(v, 0.0);
            const QPointF at = m_chart->mapToPosition(QPointF(p, y), m_series[static_cast<size_t>(s)]);
            const double d = std::hypot(at.x() - pos.x(), at.y() - pos.y());
            // Within the pick radius the distance counts as 0; beyond it the pixels are cut to a
            // whole number, so 9.7 becomes 9. The nearest point can thus be returned from far off,
            // and a caller has to look at the distance to tell a hit.
            const int dist = d <= kLinePickRadius ? 0 : static_cast<int>(d);
            // The comparison is strict, so of equally near points the first one visited is kept.
            if (dist < best.distance)
                best = {kPickPoint, s, p, dist};
        }
    }
    return best;
}

CChart2D::PickResult CChart2D::PickPie(const QPoint& pos) const
{
    const QRectF area = m_chart->plotArea();
    for (size_t p = 0; p < m_series.size(); ++p) {
        // The cast holds because a pie rebuild stores only pie series, one per pie, so the index
        // is also the point number.
        auto* pie = static_cast<QPieSeries*>(m_series[p]);
        const QPointF centre(area.left() + area.width() * pie->horizontalPosition(),
                             area.top() + area.height() * pie->verticalPosition());
        // pieSize is a share of the plot area's smaller side and means the diameter. In an area of
        // 400 by 300, a size of 0.8 gives a radius of 120.
        const double radius = std::min(area.width(), area.height()) * pie->pieSize() / 2.0;
        const double dx = pos.x() - centre.x(), dy = pos.y() - centre.y();
        if (std::hypot(dx, dy) > radius)
            continue;
        // Qt's pie angles start at twelve o'clock and run clockwise.
        double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
        // Positions left of the centre come out negative: straight left is -90, which becomes 270.
        if (angle < 0)
            angle += 360.0;
        const auto slices = pie->slices();
        for (int s = 0; s < slices.size(); ++s) {
            const QPieSlice* slice = slices[s];
            // The start angle belongs to the slice and the end angle to the next, so a border hits
            // one slice only. Slices of size 0 cannot be hit.
            if (slice->angleSpan() > 0 && angle >= slice->startAngle() &&
                angle < slice->startAngle() + slice->angleSpan())
                return {kPickPoint, s, static_cast<int>(p), 0};
        }
        // Inside a pie but on no slice, as when all its values are 0; the other pies are not
        // tried.
        return {};
    }
    return {};
}

void CChart2D::Render(QPainter* painter, const QRectF& target)
{
    if (!m_view)
        return;
    // Draws the whole visible view into the target, scaled with its proportions kept.
    m_view->render(painter, target, m_view->viewport()->rect());
}

QImage CChart2D::ToImage()
{
    if (!m_view)
        return {};
    // A picture of the view at its present size on the screen, so a larger window gives a larger
    // image.
    return m_view->grab().toImage();
}

bool CChart2D::DrawToClipboard()
{
    QClipboard* clipboard = QApplication::clipboard();
    const QImage image = ToImage();
    // The image is null before Create; the clipboard then keeps its contents.
    if (!clipboard || image.isNull())
        return false;
    clipboard->setImage(image);
    return true;
}

bool CChart2D::SaveImageAsJpeg(const QString& path, int quality)
{
    const QImage image = ToImage();
    if (image.isNull())
        return false;
    // Encoded in memory first: a failed write then keeps the old picture.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The file is written only after the encoding has succeeded.
    return image.save(&buffer, "JPEG", quality) && durable::WriteFile(path, buffer.data());
}

bool CChart2D::Create(const QString& name, DWORD style, const QRect& rect, QWidget* parent, int id)
{
    // A window that already has its chart is refused here, before the other Create could make a
    // second set of view, layout and axes.
    if (m_chart || !Create(name, rect, parent, id))
        return false;
    // The other Create ends by showing the window, so the style is applied afterwards.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CChart2D::SetWindowColor(const QColor& c)
{
    m_window = c;
    // The brush is set directly, without a rebuild. Before Create the colour is only stored, and
    // Rebuild applies it later.
    if (m_view)
        m_view->setBackgroundBrush(c);
}

void CChart2D::Invalidate()
{
    // Repaints what is there; changed data needs Rebuild.
    if (m_view)
        m_view->viewport()->update();
}

void CChart2D::InstallMouseFilter(QObject* filter)
{
    // Qt asks the filter installed last first, so one that consumes an event also keeps it from
    // this class's eventFilter and its signals.
    if (m_view && filter)
        m_view->viewport()->installEventFilter(filter);
}
