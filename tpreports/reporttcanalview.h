#pragma once

#include "ltanalysis/chart2d.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class CReportTCAnalDoc;
struct CReportChartData;
class QPrinter;

// What the chart view draws of a document: the sets and points left after
// empty ones are hidden, their labels, the data styles and the value-axis
// labels.
struct CReportChartDrawn {
    std::vector<std::vector<double>> sets;
    QStringList pointLabels;
    QStringList setLabels;
    std::optional<double> hole;
    QList<QPair<double, QString>> valueLabels;
    std::vector<CChart2D::DataStyle> styles;
};

// The chart output view: the document's chart in a CChart2D, the count under
// the mouse, the drill-down on double-click, print, copy and save as JPEG.
class CReportTCAnalView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChartId = 50052;

    CReportTCAnalView(CReportTCAnalDoc* doc, QWidget* parent);

    // Fills the chart from the document (once, when the view is made).
    bool Create();
    // The drawing of a document's data; hiding empty data marks the
    // document's all-zero sets with -1, as the chart fill always did.
    static CReportChartDrawn Prepare(CReportChartData& data);

    CChart2D* Chart() { return &m_chart; }
    const CReportChartDrawn& Drawn() const { return m_drawn; }
    CReportTCAnalDoc* Document() const { return m_doc; }

    // The status text for a chart position ("" when no point is there).
    QString StatusTextAt(const QPoint& chartPos);
    void DrillDownAt(const QPoint& chartPos);

    bool SaveChart(const QString& path);
    void OnSave();
    bool OnCopy();
    // Prints the chart scaled to the page, in landscape.
    bool PrintChart(QPrinter& printer);
    void OnPrint();

signals:
    void statusText(const QString& text);
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CReportTCAnalDoc* m_doc;
    CChart2D m_chart;
    CReportChartDrawn m_drawn;
};
