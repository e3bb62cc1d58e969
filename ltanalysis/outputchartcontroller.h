#pragma once
// What the chart pane of a graphical report output does with the user's
// mouse and keys, for the view that shows it: a Shift+Ctrl click pins point
// information, the mouse over a resource counter reads it out, R puts the
// Response chart's time axis back as it was after its first plot, and Show
// Resource chooses the counters overlaid on the second axis.
#include "ltanalysis/outputchart.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class CAnaResourceGraph;
class CWnd;

class COutputChartController : public QObject {
    Q_OBJECT
public:
    // data and resources (Response only; may be null) belong to the
    // output's document and outlive the controller; the chart is watched
    // while it exists.
    COutputChartController(CChart2D& chart, const CAnaReportOutputData& data, CAnaResourceGraph* resources = nullptr,
                           QObject* parent = nullptr);
    ~COutputChartController() override;

    // The initial fill; a Response chart keeps its time axis from here on.
    void Fill();
    // After a settings, filter or sort change: point information goes, the
    // chart is filled again.
    void Replot();
    // Show Resource (Ctrl+H): false when nothing changed (no computers:
    // message 3119); on OK the chart is redrawn keeping its axes.
    bool ShowResource(CWnd* parent);

    void ClearPointInfo();
    // The row names of the pinned point information (Compare, Performance,
    // Status), in the order pinned.
    const std::vector<std::string>& PointInfoNames() const { return m_names; }
    const ResourceOverlay& Overlay() const { return m_overlay; }
    const OutputChartAxes& Axes() const { return m_axes; }
    QString Readout() const { return m_readout; }

signals:
    // A Shift+Ctrl click was handled (the frame updates its commands).
    void pointInfoClicked();
    // The resource readout under the mouse changed ("" when none).
    void readoutChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ResourceOverlay* OverlayOrNull() const;

    CChart2D* m_chart;
    const CAnaReportOutputData& m_data;
    CAnaResourceGraph* m_resources;
    ResourceOverlay m_overlay;
    OutputChartAxes m_axes;
    std::vector<std::string> m_names;
    QString m_readout;
};
