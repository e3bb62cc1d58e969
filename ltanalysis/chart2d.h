#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include "platform/win/wintypes.h"

#include <algorithm>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QPainter;
class QAbstractSeries;
class QAbstractAxis;
class QBarCategoryAxis;
class QValueAxis;
class QCategoryAxis;
QT_END_NAMESPACE

// The program's one chart window. It keeps the chart's data (sets of points),
// labels, titles, fonts and data styles and draws them through Qt Charts as
// lines, bars, a pie, stacked bars or areas. Changes redraw at once unless
// they are bracketed by BeginUpdate/EndUpdate. Users that need more than this
// layer offers reach the chart itself through Chart().
class CChart2D : public QWidget {
    Q_OBJECT
public:
    enum ChartType { Line = 1, Bar = 2, Pie = 3, StackingBar = 4, Area = 5 };
    enum TextPart { AxisText, HeaderText, FooterText, LegendText };

    // A pick that hits a data point answers kPickPoint, with the point's set
    // and point (0-based) and a distance of 0 inside a bar or slice or within
    // a few pixels of a line's point.
    static constexpr int kPickPoint = -100;
    struct PickResult {
        int result = 0;
        int set = -1;
        int point = -1;
        int distance = 1 << 30;
    };

    struct DataStyle {
        QColor color;
        Qt::BrushStyle fill = Qt::SolidPattern;
    };

    explicit CChart2D(QWidget* parent = nullptr);
    ~CChart2D() override;

    // Builds the chart under parent at rect. Answers false when there is no
    // parent to live in; the window then stays without a chart.
    bool Create(const QString& name, const QRect& rect, QWidget* parent, int id);
    QChart* Chart() const { return m_chart; }
    QChartView* View() const { return m_view; }
    int Id() const { return m_id; }

    void BeginUpdate();
    void EndUpdate();

    void SetChartType(int type);
    int GetChartType() const { return m_type; }
    void SetHorizontal(bool horizontal);
    // A pie chart draws the first point of every set as one pie; with this
    // set it draws one pie per point instead.
    void SetPiePerPoint(bool perPoint);
    bool IsHorizontal() const { return m_horizontal; }

    void SetHeader(const QStringList& lines);
    void SetFooter(const QStringList& lines);
    void SetAxisTitles(const QString& x, const QString& y);
    // A "face,size,style" description such as "Arial,8,Regular" or
    // "Arial,10,Italic"; styles Regular, Bold, Italic, Bold Italic.
    void SetFontDescription(TextPart part, const QString& description);
    static QFont ParseFontDescription(const QString& description);
    void SetBackgroundColor(const QColor& c);
    void SetPlotAreaColor(const QColor& c);
    void SetLegendVisible(bool visible);

    // The data: sets x points; every set has the same number of points.
    // A point equal to the hole value is not drawn.
    void SetData(const std::vector<std::vector<double>>& sets);
    void SetHole(std::optional<double> hole);
    const std::vector<std::vector<double>>& Data() const { return m_sets; }
    void SetPointLabels(const QStringList& labels);
    void SetSetLabels(const QStringList& labels);
    QStringList PointLabels() const { return m_pointLabels; }
    QStringList SetLabels() const { return m_setLabels; }
    // Labels at fixed values of the value axis (replacing its numbers).
    void SetValueLabels(const QList<QPair<double, QString>>& labels);
    void SetDataStyle(int set, const DataStyle& style);
    DataStyle GetDataStyle(int set) const;

    PickResult Pick(const QPoint& pos) const;

    // XY plots (the Response vs Time chart, resource graphs): sets of
    // (x, y) points over a value X axis, with an optional second data drawn
    // against a second Y axis at the right. Each set is drawn as one batched
    // series however many points it holds: as markers, as separate segments
    // (points 2k and 2k+1), or as a line through its points (with markers
    // when pointSize > 0). Category data (SetData) and plot data exclude each
    // other; the last one set is drawn.
    struct PlotSet {
        enum Form { Points, Segments, Line };
        Form form = Points;
        std::vector<double> x, y;
        QColor color = Qt::red;
        int lineWidth = 1;
        int pointSize = 3;
        QString label;
        size_t Size() const { return std::min(x.size(), y.size()); }
    };
    struct Range {
        double min = 0, max = 0;
    };
    void SetPlotData(std::vector<PlotSet> sets);
    void SetSecondData(std::vector<PlotSet> sets);
    const std::vector<PlotSet>& PlotData() const { return m_plot; }
    const std::vector<PlotSet>& SecondData() const { return m_second; }
    bool IsPlot() const { return m_plotMode; }
    void SetSecondAxisTitle(const QString& title);
    QString SecondAxisTitle() const { return m_secondTitle; }
    // The X axis range of a plot: fixed when set, else from the data.
    void SetXRange(std::optional<Range> range);
    Range XRange() const;
    // The nearest point of data 1 (the chart's data) or 2 (the second data)
    // within a few pixels of pos.
    PickResult PickPlot(const QPoint& pos, int data) const;
    // Where a point is drawn, in this window's coordinates (data 1 or 2).
    std::optional<QPointF> PointPosition(int data, int set, int point) const;
    // Series drawn: one per set of the plot or second data, else per Qt series.
    int SeriesCount() const;

    // Text areas pinned to a point of the chart's data (data 1) or of the
    // second data (data 2); they follow the point when the chart is redrawn.
    int AddTextArea(int data, int set, int point, const QString& text, const QFont& font,
                    const QColor& background = Qt::white);
    void ClearTextAreas();
    int TextAreaCount() const { return static_cast<int>(m_textAreas.size()); }
    QString TextAreaText(int index) const;
    // The chart drawn into target (printing).
    void Render(QPainter* painter, const QRectF& target);
    QImage ToImage();
    bool DrawToClipboard();
    bool SaveImageAsJpeg(const QString& path, int quality = 80);

    // The class library's form: the window shows only with WS_VISIBLE in
    // style. Answers false (and makes no chart) without a parent or when a
    // chart was already made; a window made before stays as it is.
    bool Create(const QString& name, DWORD style, const QRect& rect, QWidget* parent, int id);
    // The colour of the window around the chart (the third shade beside the
    // chart's background and its plot area).
    void SetWindowColor(const QColor& c);
    QStringList Footer() const { return m_footer; }
    // Redraws the chart without clearing it first.
    void Invalidate();
    // Sees the mouse events on the chart's drawing area before the chart.
    void InstallMouseFilter(QObject* filter);
    // The spacing of the Y axis grid lines of a plot: 0 draws none.
    void SetYGridSpacing(double spacing);
    double YGridSpacing() const { return m_yGridSpacing; }
    // X axis labels of a plot as times: a value x (seconds) is shown as the
    // span x formatted with "%H:%M:%S" style fields (%H, %M, %S); an empty
    // format goes back to numbers.
    void SetXTimeFormat(const QString& format);
    QString XTimeFormat() const { return m_xTimeFormat; }
    static QString FormatTimeSpan(const QString& format, qint64 seconds);
    // The X axis labels drawn (texts of the time axis or of the numbers).
    QStringList XAxisLabels() const;
    // A text area's side of its point, and its distance from the point.
    enum class TextAlign { AboveRight, Right, Centre, Left };
    int AddTextArea(int data, int set, int point, const QString& text, const QFont& font, TextAlign align,
                    int offset, const QColor& background = Qt::white);
    // Where a text area is drawn, in this window's coordinates (empty when
    // it is not shown).
    QRect TextAreaRect(int index) const;

signals:
    void chartMouseMove(const QPoint& pos);
    void chartDoubleClick(const QPoint& pos);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Rebuild();
    void Changed();
    bool IsHole(double v) const;
    QColor SetColor(int set) const;
    double MaxDrawnValue() const;
    PickResult PickBars(const QPointF& value) const;
    PickResult PickLines(const QPoint& pos) const;
    PickResult PickPie(const QPoint& pos) const;
    void PlaceAxes(QAbstractAxis* category, Qt::Alignment categoryAt, QAbstractAxis* value, Qt::Alignment valueAt,
                   QAbstractAxis* second = nullptr);
    void CreatePlotItem();
    void InvalidatePlot();
    void RebuildCategory();
    void RebuildPlot();
    QAbstractAxis* PrepareValueAxis(double top);
    void PlaceTextAreas();
    void ApplyPlotGridAndTimeAxis(QAbstractAxis* valueAxis);
    std::optional<QPointF> CategoryPointPosition(int set, int point) const;

    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    int m_id = 0;
    int m_updateDepth = 0;
    int m_type = Bar;
    bool m_horizontal = false;
    QStringList m_header, m_footer;
    QString m_xTitle, m_yTitle;
    QFont m_fonts[4];
    QColor m_background = Qt::white, m_plotArea = Qt::white;
    bool m_legend = true;
    std::vector<std::vector<double>> m_sets;
    std::optional<double> m_hole;
    QStringList m_pointLabels, m_setLabels;
    QList<QPair<double, QString>> m_valueLabels;
    std::vector<std::optional<DataStyle>> m_styles;
    std::vector<QAbstractSeries*> m_series;
    QBarCategoryAxis* m_categoryAxis = nullptr;
    QValueAxis* m_valueAxis = nullptr;
    QCategoryAxis* m_labelAxis = nullptr;
    class QGraphicsSimpleTextItem* m_footerItem = nullptr;

    bool m_piePerPoint = false;
    // Plot mode.
    bool m_plotMode = false;
    std::vector<PlotSet> m_plot, m_second;
    QString m_secondTitle;
    std::optional<Range> m_fixedX;
    QValueAxis* m_plotXAxis = nullptr;
    QValueAxis* m_secondAxis = nullptr;
    class CChartPlotItem* m_plotItem = nullptr;
    struct TextArea {
        int data = 1, set = 0, point = 0;
        QString text;
        class QGraphicsRectItem* item = nullptr;
        TextAlign align = TextAlign::AboveRight;
        int offset = 6;
        // Pinned to a place of the category grid (along the category axis,
        // a value) instead of a point.
        std::optional<QPointF> at = std::nullopt;
    };
    std::vector<TextArea> m_textAreas;
    friend class CChartPlotItem;
    QColor m_window;
    double m_yGridSpacing = 0;
    QString m_xTimeFormat;
    QCategoryAxis* m_timeAxis = nullptr;

public:
    // Bars of category data (bar and stacked bar charts). The rectangle a
    // bar is drawn in, in this window's coordinates: for a bar of value 0 a
    // rectangle of no height on the axis; none for a hole or beyond the data.
    std::optional<QRectF> BarRect(int set, int point) const;
    // The plot area in this window's coordinates (empty before Create).
    QRectF PlotAreaRect() const;
    // The largest value the value axis of category data shows.
    double ValueAxisMax() const;
    // A text area at a place of the category grid (along = the point's
    // position, value on the value axis), on its side of it as aligned.
    int AddTextAreaAt(double along, double value, const QString& text, const QFont& font, TextAlign align,
                      int offset, const QColor& background = Qt::white);
    // Gives a text area a new text and, for one made by AddTextAreaAt, a new
    // place.
    void SetTextAreaText(int index, const QString& text);
    void MoveTextArea(int index, double along, double value);

private:
    // Where a place of the category grid lies, in this window's coordinates.
    std::optional<QPointF> PlacePosition(const QPointF& place) const;
};
