#pragma once
// The chart pane of the graphical report outputs (Compare Performance,
// Performance, Response vs Time, Command Status): the chart's contents from
// the output data, the output's chart settings, point information pinned on
// the chart and, for Response vs Time, the computers' resource counters on a
// second Y axis.
//
// A Response output draws all its responses as one batched series (one set
// of the chart's plot data) whose points are every response's points in
// shown order, however many responses there are.
#include "ltanalysis/chart2d.h"
#include "platform/analyzer/anareportoutputdata.h"

#include <QPoint>
#include <QString>

#include <string>
#include <vector>

// The second data of a Response vs Time chart: the resource counter sets
// shown, in the order they were added (CAnaResourceGraph::UpdateOverlay
// keeps it), drawn against the second Y axis "Resource Usage".
struct ResourceOverlay {
    std::vector<CChart2D::PlotSet> sets;
};

// The Response chart's time axis as it was right after its first plot, kept
// so that adding resource counters or pressing R does not move it.
struct OutputChartAxes {
    bool saved = false;
    CChart2D::Range x;
};

// The output's chart settings: titles, header and footer, fonts, legend,
// inverted axes and the chart type derived from the graph type.
void ApplyOutputChartSettings(CChart2D& chart, const CAnaReportOutputData& data);

// Fills chart from data (the kind is data.nDataKind: Compare, Performance,
// Status, Response; others leave the chart empty) after applying the
// settings. For Response, overlay (when given) becomes the chart's second
// data. A Status pie of more than 10 command IDs is drawn as bars after
// message 3113. Point information already pinned stays.
void BuildOutputChart(CChart2D& chart, const CAnaReportOutputData& data, const ResourceOverlay* overlay = nullptr);

// Response: the first fill keeps the time axis (axes.saved); later fills
// through this keep the kept axis.
void RedrawKeepingAxes(CChart2D& chart, const CAnaReportOutputData& data, const ResourceOverlay* overlay,
                       OutputChartAxes& axes);

// Point information: a Shift+Ctrl click at pos (chart window coordinates).
// A hit on a shown row's point pins "(name, label, value)" (by kind) on the
// chart and, for Compare, Performance and Status, adds the row's name (cut
// to 40 characters) to names, the document's list. At most
// kMaxPointInfoAreas areas are pinned. Answers false when the click hit a
// point past the shown rows: the click then ends without further handling.
constexpr int kMaxPointInfoAreas = 128;
bool AddOutputPointInfo(CChart2D& chart, const CAnaReportOutputData& data, const QPoint& pos,
                        std::vector<std::string>& names);
// The text a pick on data's shown row gives, by kind; empty when none.
QString OutputPointInfoText(const CChart2D& chart, const CAnaReportOutputData& data, int set, int point);

// Resource readout under the mouse at pos: "Computer = ..., Resource = ...,
// Time = t, Value = v" (string 3361) on a point of the overlay, else empty.
QString ResourceReadout(const CChart2D& chart, const QPoint& pos);

// The response (row index into data.ppRows) drawn at point of the batched
// Response series; -1 when none.
long long ResponseAtPoint(const CAnaReportOutputData& data, int point);
