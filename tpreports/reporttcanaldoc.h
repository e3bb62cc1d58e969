#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class CTestPlanReportDef;

// The prepared chart of a test-planning report run.
struct CReportChartData {
    QString title;
    int nSets = 0;
    int nPoints = 0;
    int chartType = 2;
    QString header;
    QString xAxisTitle;
    QString yAxisTitle;
    std::vector<double> xValues;
    std::vector<std::vector<double>> data; // [set][point]
    QStringList pointLabels;
    QStringList setLabels;
    bool showZeroCounts = true;
    bool horizontal = false;
};

// The chart output document: the chart data and the run record it owns.
class CReportTCAnalDoc : public QObject {
    Q_OBJECT
public:
    CReportTCAnalDoc();
    ~CReportTCAnalDoc() override;

    void TakeRunRecord(std::unique_ptr<CTestPlanReportDef> record);
    CTestPlanReportDef* RunRecord() const { return m_pRunRecord.get(); }
    const QString& Title() const { return m_data.title; }

    CReportChartData m_data;
    int m_nHoverSet = 0;
    int m_nHoverPoint = 0;

private:
    std::unique_ptr<CTestPlanReportDef> m_pRunRecord;
};
