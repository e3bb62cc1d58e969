#pragma once

#include "platform/vex/reportrunresult.h"
#include "platform/vex/reporttree.h"
#include "tpreports/reportprogress.h"
#include "tpreports/testplanreportasset.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class CReportTCAnalDoc;
class CRepTreeDoc;
class QWidget;

// The run record of one test-planning report run. The caller fills the
// untitled number, the progress dialog and the parent window and hands the
// record to Run; the output document that the run opens takes it over. A run
// that ends before a document took the record frees it (ownership passes
// exactly once, through the unique_ptr).
class CTestPlanReportDef {
public:
    CTestPlanReportDef();
    ~CTestPlanReportDef();
    CTestPlanReportDef(const CTestPlanReportDef&) = delete;
    CTestPlanReportDef& operator=(const CTestPlanReportDef&) = delete;

    static void Run(std::unique_ptr<CTestPlanReportDef> record, std::shared_ptr<CTestPlanReportAsset> asset);
    static void RunGraphReport(std::unique_ptr<CTestPlanReportDef> record,
                               std::shared_ptr<CTestPlanReportAsset> asset);
    static void RunTreeReport(std::unique_ptr<CTestPlanReportDef> record,
                              std::shared_ptr<CTestPlanReportAsset> asset);

    // The Filter command's new run of the tree report: a new progress
    // dialog, the query, and the result (and dialog) handed to doc; false
    // when the run gave no result (the dialog is then gone).
    static bool RequeryTreeReport(const std::shared_ptr<CTestPlanReportAsset>& asset, CRepTreeDoc& doc);
    // The title of a run's output: the definition's name, or the kind's
    // untitled title with the run's number.
    static QString ReportTitle(const CTestPlanReportAsset& asset, int kind, int untitled);

    // False when the user cancelled the log picker.
    // Brings a definition to the form the tree output reads: a distribution
    // over test inputs or plans shows measures (stored), and results with
    // nothing chosen show the default measures (not stored).
    void PrepareTreeDefinition(CTestPlanReportAsset& asset);
    bool SelectLogs(CTestPlanReportAsset& asset);
    void RunQuery(CTestPlanReportAsset& asset);
    // The result tree of a tree-style definition into m_pTreeResult.
    void RunTreeQuery(CTestPlanReportAsset& asset);

    // The walk of the result into the value matrix and labels.
    void CollectQueryResults(const VexReportNodeCollection& nodes, int series1);
    void CollectChildResults(const VexReportNodeCollection& children, int category);
    // The categories sorted and limited into working values (W[s][c]) and labels.
    void BuildReportDataList(std::vector<std::vector<double>>& working, QStringList& labels);
    const VexReportNode* FindResultNode(int set, const QString& category, const QString& series) const;
    void ShowTestCasesForPoint(int set, int point, const QString& category, const QString& series);

    // Caller members.
    int m_nUntitledNumber = 0;
    std::unique_ptr<CReportProgress> m_pProgressDlg;
    QWidget* m_pParentWnd = nullptr;

    // Run members.
    std::optional<VexReportResult> m_pResult;
    vex::CVexTreeResultPtr m_pTreeResult;
    QStringList m_pSelectedLogs;
    std::optional<QStringList> m_pLogList;
    std::shared_ptr<CTestPlanReportAsset> m_pReportAsset;
    int m_nChartType = 2;
    std::vector<std::vector<double>> m_ppValues; // [series][category]
    QVariant m_vShowCountNumber;
    QVariant m_vShowCountOrder;
    QVariant m_vShowLimitCounts;
    QVariant m_vShowZeroCounts;
    QVariant m_vReportType;
    int m_nSeries = 0;
    int m_nCategories = 0;
    int m_nSortMode = 0;
    QStringList m_pSeriesLabels;
    QStringList m_pCategoryLabels;
    int m_nWalkedSeries = 0;

    // The label of a trend measure code for a TrendOver and TrendOn.
    static QString TrendMeasureLabel(int trendOver, int trendOn, int code);
    // The log picker; tests and other front ends may replace it. Answers the
    // chosen log keys, or nothing when cancelled.
    using LogPicker = std::function<std::optional<QStringList>(QWidget* owner, ITestPlanReportBackend& backend)>;
    static void SetLogPicker(LogPicker picker);
    static LogPicker DefaultLogPicker();
    // Records alive in this process (each run's record ends exactly once).
    static int LiveCount();

private:
    int ReportKind() const { return m_vReportType.toInt(); }
};
