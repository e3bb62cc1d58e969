/*
 * Runs a report definition against the datastore and turns the counts into a chart document or a
 * tree document. Run picks the path by the definition's style; either path settles the logs,
 * queries through the asset under a progress dialog and hands the run record to the document it
 * opens. The chart path lays the counts out as a grid of series by category, which it may sort,
 * filter and cut before filling the chart data. The run owns the record until that hand-over and
 * the document owns it afterwards, so the kept result can still answer requests for the cases
 * behind a chart point.
 */
#include "tpreports/testplanreportdef.h"

#include "platform/vex/reportruncodes.h"
#include "tpreports/dlgselectlogs.h"
#include "tpreports/repdatalist.h"
#include "tpreports/reportleavesdlg.h"
#include "tpreports/reporttcanaldoc.h"
#include "tpreports/reptreedoc.h"
#include "tpreports/testplanreportservices.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <atomic>

using namespace ReportRunCodes;

namespace {

// Raised by the constructor and lowered by the destructor, so LiveCount shows whether a finished
// run or a closed document has let go of its record.
std::atomic<int> g_liveRecords{0};

// The picker is a function-local static, set to the default on first use. SetLogPicker assigns
// through the returned reference, and an empty function puts the default back.
CTestPlanReportDef::LogPicker& Picker()
{
    static CTestPlanReportDef::LogPicker picker = CTestPlanReportDef::DefaultLogPicker();
    return picker;
}

// Ends the wait cursor and closes the progress dialog whichever way the
// graph run ends once the dialog exists. The record is either still the
// run's or already its document's.
class CRunEnd {
public:
    // Both owners are held by reference because ownership changes during the run: record becomes
    // empty and doc is filled when the chart document takes over. Both must be declared before
    // this object so that they outlive it.
    CRunEnd(std::unique_ptr<CTestPlanReportDef>& record, QPointer<CReportTCAnalDoc>& doc)
        : m_record(record), m_doc(doc)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CRunEnd()
    {
        QApplication::restoreOverrideCursor();
        // If the document is already gone, its record went too; both lookups then give null and no
        // dialog is left to close.
        CTestPlanReportDef* record = m_record ? m_record.get() : (m_doc ? m_doc->RunRecord() : nullptr);
        if (record)
            record->m_pProgressDlg.reset();
    }

private:
    std::unique_ptr<CTestPlanReportDef>& m_record;
    QPointer<CReportTCAnalDoc>& m_doc;
};

// A named definition uses its own name. Otherwise the placeholder is removed and a number
// appended: a distribution with untitled 3 becomes "Test Case Distribution - Untitled3".
QString TitleFor(const CTestPlanReportAsset& asset, int kind, int untitled)
{
    if (!asset.Name().isEmpty())
        return asset.Name();
    QString format;
    switch (kind) {
    case KindTrend:
        format = QStringLiteral("Test Case Results Trend  %s");
        break;
    case KindDistribution:
        format = QStringLiteral("Test Case Distribution %s");
        break;
    default:
        format = QStringLiteral("Test Case Result Distribution %s");
        break;
    }
    return format.replace(QStringLiteral("%s"), QString()) + QStringLiteral("- Untitled") + QString::number(untitled);
}

// Maps the stored style to the chart type that the data layout below depends on: type 3 makes one
// set per category, type 4 stacks the series. Style 9 on a distribution gives 4 with stack 1 but 2
// with stack 3, while on the other kinds it gives 4 whatever the stack.
int ChartTypeFor(int style, int kind, int stack)
{
    switch (style) {
    case 1:
    case 7:
        return 2;
    case 2:
        return 4;
    case 3:
        return 5;
    case 4:
        return 1;
    case 5:
        return 3;
    case 9:
    case 10:
        if (kind == KindDistribution)
            return (stack == 1 || stack == 2 || stack == 7 || stack == 10) ? 4 : 2;
        // The other kinds stack their measures over the first series' total.
        return 4;
    default:
        return 2;
    }
}

} // namespace

CTestPlanReportDef::CTestPlanReportDef() { ++g_liveRecords; }
CTestPlanReportDef::~CTestPlanReportDef() { --g_liveRecords; }

int CTestPlanReportDef::LiveCount() { return g_liveRecords.load(); }

void CTestPlanReportDef::SetLogPicker(LogPicker picker) { Picker() = picker ? std::move(picker) : DefaultLogPicker(); }

// The log list is read from the backend only when the picker is called. An empty optional from a
// picker means that the user cancelled, which SelectLogs turns into the end of the run.
CTestPlanReportDef::LogPicker CTestPlanReportDef::DefaultLogPicker()
{
    return [](QWidget* owner, ITestPlanReportBackend& backend) { return CDlgSelectLogs::PickLogs(owner, backend.Logs()); };
}

// The code is a position in the table chosen by the two trend settings, so the order of the
// entries matters. Code 2 on test inputs is "Not Tested" over builds but "Satisfied" over
// iterations.
QString CTestPlanReportDef::TrendMeasureLabel(int trendOver, int trendOn, int code)
{
    static const QStringList kBuildInput = {"Satisfied", "Not Satisfied", "Not Tested", "Tested"};
    static const QStringList kBuildCase = {"Executed", "Passed",        "Failed",   " Warnings",
                                           "Stopped",  "Informational", "Completed"};
    static const QStringList kIterInput = {"Test Cases Planned", "Test Cases Implemented", "Satisfied",
                                           "Not Satisfied",      "Not Tested",             "Tested"};
    static const QStringList kIterCase = {"Test Cases Planned", "Test Cases Implemented", "Executed",
                                          "Passed",             "Failed",                 "Warnings",
                                          "Stopped",            "Informational",          "Completed"};
    static const QStringList kDateInput = {"Test Cases Planned", "Test Cases Implented"};
    static const QStringList kDateCase = {"Planned", "Implemented"};
    const QStringList* table = nullptr;
    if (trendOver == TrendBuild)
        table = trendOn == TrendOnTestInput ? &kBuildInput : &kBuildCase;
    else if (trendOver == TrendIteration)
        table = trendOn == TrendOnTestInput ? &kIterInput : &kIterCase;
    else if (trendOver == TrendDate)
        table = trendOn == TrendOnTestInput ? &kDateInput : &kDateCase;
    // value() gives an empty string for a code outside the table, where operator[] would need a
    // valid index.
    return table ? table->value(code) : QString();
}

// Takes ownership of the record, so every early return or exception in the chosen path also frees
// it unless a document has taken it over. Style 6 is the tree; every other style is drawn as a
// chart.
void CTestPlanReportDef::Run(std::unique_ptr<CTestPlanReportDef> record,
                             std::shared_ptr<CTestPlanReportAsset> asset)
{
    if (!record || !asset)
        return;
    try {
        if (asset->Properties().Int(kStyle) == 6)
            RunTreeReport(std::move(record), std::move(asset));
        else
            RunGraphReport(std::move(record), std::move(asset));
    } catch (const std::exception&) {
        // A datastore error ends the run without a message; the record went
        // with the stack of the run that owned it.
    }
}

void CTestPlanReportDef::RunGraphReport(std::unique_ptr<CTestPlanReportDef> record,
                                        std::shared_ptr<CTestPlanReportAsset> asset)
{
    if (!record || !asset)
        return;
    CTestPlanReportDef& r = *record;
    const int kind = asset->Kind();
    r.m_vReportType = kind;
    // A trend reads none of these options. The sorting and the zero filter below skip trends, and
    // the chart data is told to show zeros for them.
    if (kind != KindTrend) {
        r.m_vShowLimitCounts = asset->Property(kShowLimitCounts);
        r.m_vShowCountNumber = asset->Property(kShowCountNumber);
        r.m_vShowCountOrder = asset->Property(kShowCountOrder);
        r.m_vShowZeroCounts = asset->Property(kShowZeroCounts);
    }
    const int style = asset->Properties().Int(kStyle);

    // Older definitions hold Stack 5: they become 6 with no stack values.
    if (kind == KindDistribution && asset->Properties().Int(kStack) == StackAutomatedTypes) {
        // Reloading replaces the properties in memory, so Save writes the stored definition with
        // just the two stack settings changed. Without it, changes made in memory for this run
        // would be stored as well.
        asset->LoadByKey(asset->Key());
        asset->SetProperty(kStack, QVariant::fromValue<qint32>(StackImplementationTypes));
        CVexVariantArray values = asset->ListProperty(kStackValues);
        values.RemoveAll();
        asset->SetListProperty(kStackValues, values);
        asset->Save();
    }

    // The title is taken after the possible reload above, because LoadByKey also replaces the
    // name.
    const QString title = TitleFor(*asset, kind, r.m_nUntitledNumber);
    const QString yAxis = asset->Properties().Text(kYAxisLabel);

    // The logs are settled before the progress dialog and the wait cursor appear, so the picker is
    // not shown under them. Cancelling ends the run without a message.
    if (kind == KindTrend || kind == KindResultsDistribution) {
        if (!r.SelectLogs(*asset))
            return;
    }

    QPointer<CReportTCAnalDoc> doc;
    if (!r.m_pProgressDlg)
        r.m_pProgressDlg = std::make_unique<CReportProgress>();
    r.m_pProgressDlg->Create(r.m_pParentWnd, QStringLiteral("Generating Report"));
    r.m_pProgressDlg->SetDisplayRange(100);
    CRunEnd end(record, doc);

    r.RunQuery(*asset);
    // RunQuery swallows a datastore error and leaves the result unset. Throwing here carries the
    // failure up to Run, and the CRunEnd destructor restores the cursor on the way.
    if (!r.m_pResult)
        throw std::runtime_error("the report run gave no result");
    const VexReportResult& result = *r.m_pResult;
    const QString axisText = result.axisText;

    // Series count.
    const int stack = asset->Properties().Int(kStack);
    // Starts from the number of result series. Where a stack or several measures are shown, the
    // count is one for the total plus one per part: three stack values give four series, two shown
    // measures give three.
    int series = static_cast<int>(result.series.size());
    if (kind == KindDistribution) {
        const int n = asset->ListProperty(kStackValues).Count();
        if (n > 0)
            series = n + 1;
        else if (stack == StackImplementedVsNot)
            series = 3;
        else if (stack == StackImplementationTypes)
            series = 4;
    } else if (kind == KindResultsDistribution) {
        const std::vector<qint32> show = asset->Properties().IntList(kShowValues);
        if (show.size() == 1 && show.front() != ResNoMeasure)
            series = 2;
        else if (show.size() > 1)
            series = static_cast<int>(show.size()) + 1;
    }
    r.m_nSeries = series;
    r.m_pSeriesLabels = QStringList();
    for (int i = 0; i < series; ++i)
        r.m_pSeriesLabels << QString();

    const CVexVariantArray categories =
        asset->ListProperty(kind == KindTrend ? kTrendOverValues : kDistributeOverValues);
    if (categories.IsEmpty()) {
        CTestPlanReportServices::Instance().ShowMessage(50092, QStringLiteral("No data generated"));
        return;
    }
    if (kind == KindTrend) {
        const std::vector<qint32> show = asset->Properties().IntList(kShowValues);
        const int trendOver = asset->Properties().Int(kTrendOver);
        const int trendOn = asset->Properties().Int(kTrendOn);
        // Both bounds are needed: the definition may list more measures than the result has
        // series, or fewer, in which case the remaining labels stay empty.
        for (size_t i = 0; i < show.size() && static_cast<int>(i) < series; ++i)
            r.m_pSeriesLabels[static_cast<int>(i)] = TrendMeasureLabel(trendOver, trendOn, show[i]);
    }

    const int nCategories = categories.Count();
    r.m_nCategories = nCategories;
    r.m_pCategoryLabels = QStringList();
    for (int c = 0; c < nCategories; ++c)
        r.m_pCategoryLabels << QString();
    // The grid is indexed by series, then category. It starts at zero because a category without a
    // result node must still count as 0. The collecting methods rely on this grid, both label
    // lists and both counts being sized beforehand.
    r.m_ppValues.assign(static_cast<size_t>(series), std::vector<double>(static_cast<size_t>(nCategories), 0.0));

    // Series are numbered from 1 here and in CollectQueryResults. A series the result does not
    // hold directly is filled from child nodes or stays zero.
    for (int i = 1; i <= series; ++i) {
        if (i <= static_cast<int>(result.series.size()))
            r.CollectQueryResults(result.series[static_cast<size_t>(i - 1)], i);
        // Collecting moves the bar over the first half only: four series give 12, 25, 37 and 50.
        // With no series the loop does not run, so there is no division by zero.
        r.m_pProgressDlg->SetPos(i * 50 / series);
    }
    // FindResultNode searches no further than this number of result series.
    r.m_nWalkedSeries = series;

    // Sort mode; a limit without an order keeps the largest or smallest.
    r.m_nSortMode = 0;
    if (kind != KindTrend) {
        const QVariant sort = asset->Property(kSortInfo);
        // Only a value stored as an int counts as a sort mode; anything else leaves the categories
        // in their definition order.
        if (sort.metaType().id() == QMetaType::Int)
            r.m_nSortMode = sort.toInt();
        if (r.m_nSortMode == 0 && r.m_vShowLimitCounts.toInt() != 0)
            r.m_nSortMode = r.m_vShowCountOrder.toInt() == 1 ? 3 : 4;
    }
    std::vector<std::vector<double>> working;
    QStringList labels;
    if (r.m_nSortMode != 0) {
        r.BuildReportDataList(working, labels);
    } else {
        working = r.m_ppValues;
        labels = r.m_pCategoryLabels;
    }

    // The first series decides for the whole column. First-series values of 5, 0 and 2 drop the
    // middle category from every series and from the labels, so columns and labels stay aligned.
    // This comes after the limit in BuildReportDataList, so fewer categories than the limit may
    // remain.
    if (kind != KindTrend && r.m_vShowZeroCounts.toInt() == 0 && !working.empty()) {
        std::vector<std::vector<double>> kept(working.size());
        QStringList keptLabels;
        for (int c = 0; c < r.m_nCategories; ++c) {
            if (working[0][static_cast<size_t>(c)] == 0.0)
                continue;
            for (size_t s = 0; s < working.size(); ++s)
                kept[s].push_back(working[s][static_cast<size_t>(c)]);
            keptLabels << labels.value(c);
        }
        working = std::move(kept);
        labels = keptLabels;
        r.m_nCategories = static_cast<int>(labels.size());
    }

    r.m_nChartType = ChartTypeFor(style, kind, asset->Properties().Int(kStack));

    auto chart = std::make_unique<CReportTCAnalDoc>();
    CReportChartData& d = chart->m_data;
    d.title = title;
    d.header = result.header;
    d.yAxisTitle = yAxis;
    d.showZeroCounts = kind == KindTrend ? true : r.m_vShowZeroCounts.toInt() != 0;
    d.horizontal = style == 7 || style == 8 || style == 10;
    d.chartType = r.m_nChartType;

    const bool limited = r.m_vShowLimitCounts.toInt() != 0;
    const int limit = r.m_vShowCountNumber.toInt();
    // The limit can only lower the number of points: with 8 categories, a limit of 3 gives 3 and a
    // limit of 10 gives 8. A negative limit counts as 0.
    int points = r.m_nCategories;
    if (limited && limit < points)
        points = std::max(limit, 0);
    const int S = series;
    // Type 3 turns the layout round: each category becomes a set, and its only value is the one
    // from the first series. A zero category keeps its set but loses its label.
    if (d.chartType == 3) {
        d.nSets = points;
        d.nPoints = S;
        for (int k = 0; k < points; ++k) {
            std::vector<double> row(static_cast<size_t>(S), 0.0);
            row[0] = working[0][static_cast<size_t>(k)];
            d.data.push_back(row);
            d.setLabels << (row[0] == 0.0 ? QString() : labels.value(k));
        }
        for (int p = 0; p < S; ++p) {
            d.xValues.push_back(p + 1);
            d.pointLabels << axisText;
        }
    } else {
        d.nSets = S;
        d.nPoints = points;
        for (int p = 0; p < points; ++p)
            d.xValues.push_back(p + 1);
        d.data.assign(static_cast<size_t>(S), std::vector<double>(static_cast<size_t>(points), 0.0));
        const bool cumulative = kind == KindTrend && asset->Property(kShowCumulative).toInt() == 1;
        for (int p = 0; p < points; ++p) {
            // The first series holds the total and the others are parts of it, so the bottom of
            // the stack is what the parts leave over. A total of 10 with parts 3 and 4 is stored
            // as 3, 3 and 4, which stack up to 10 again.
            if (d.chartType == 4) {
                long long rest = 0;
                for (int s = 1; s < S; ++s)
                    rest += static_cast<long long>(working[static_cast<size_t>(s)][static_cast<size_t>(p)]);
                d.data[0][static_cast<size_t>(p)] = working[0][static_cast<size_t>(p)] - static_cast<double>(rest);
                for (int s = 1; s < S; ++s)
                    d.data[static_cast<size_t>(s)][static_cast<size_t>(p)] =
                        working[static_cast<size_t>(s)][static_cast<size_t>(p)];
            } else {
                for (int s = 0; s < S; ++s) {
                    double v = working[static_cast<size_t>(s)][static_cast<size_t>(p)];
                    // Adds the previous point as already written to the chart data, not the raw
                    // count, so the sum runs on: counts 2, 3 and 1 become 2, 5 and 6.
                    if (cumulative && p > 0)
                        v += d.data[static_cast<size_t>(s)][static_cast<size_t>(p - 1)];
                    d.data[static_cast<size_t>(s)][static_cast<size_t>(p)] = v;
                }
            }
        }
        // A stacked chart whose first set is all zero shows that set without
        // a label; the axis keeps its title.
        QString firstSetLabel = axisText;
        if (d.chartType == 4) {
            long long total = 0;
            for (int p = 0; p < points; ++p)
                total += static_cast<long long>(d.data[0][static_cast<size_t>(p)]);
            if (total == 0)
                firstSetLabel.clear();
        }
        for (int p = 0; p < points; ++p)
            d.pointLabels << labels.value(p);
        // Outside a trend the first series is the total and takes the axis text. The label is also
        // kept in the record, where FindResultNode uses position 0 to recognise the total.
        if (kind != KindTrend && !r.m_pSeriesLabels.isEmpty())
            r.m_pSeriesLabels[0] = firstSetLabel;
        d.setLabels = r.m_pSeriesLabels;
    }
    d.xAxisTitle = axisText;
    // Set before the hand-over, because ShowTestCasesForPoint later reads the trend settings from
    // this asset.
    r.m_pReportAsset = asset;

    // The document takes the record over here, once; without a template the
    // run shows nothing and the record ends with it.
    CTestPlanReportServices& services = CTestPlanReportServices::Instance();
    if (!services.HasChartTemplate())
        return;
    // From here on r refers to a record owned by the document and may be gone once opening fails,
    // so nothing below may use it.
    chart->TakeRunRecord(std::move(record));
    doc = services.OpenChartDocument(std::move(chart));
    if (!doc)
        services.ShowMessage(50061, QStringLiteral("Failed to create new frame"));
}

void CTestPlanReportDef::RunTreeReport(std::unique_ptr<CTestPlanReportDef> record,
                                       std::shared_ptr<CTestPlanReportAsset> asset)
{
    if (!record || !asset)
        return;
    CTestPlanReportDef& r = *record;
    // A dialog the record already has is reused; otherwise a new one is made.
    r.m_pProgressDlg = r.m_pProgressDlg ? std::move(r.m_pProgressDlg) : std::make_unique<CReportProgress>();
    r.m_pProgressDlg->Create(r.m_pParentWnd, QStringLiteral("Generating Report"));
    // Ends the wait cursor and closes the progress dialog on every way out,
    // whether the record is still the run's or already the document's.
    struct End {
        std::unique_ptr<CTestPlanReportDef>& record;
        CRepTreeDoc* doc = nullptr;
        End(std::unique_ptr<CTestPlanReportDef>& r) : record(r) { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~End()
        {
            QApplication::restoreOverrideCursor();
            CTestPlanReportDef* rec = record ? record.get() : (doc ? doc->m_pRunRecord.get() : nullptr);
            if (rec)
                rec->m_pProgressDlg.reset();
            if (doc)
                doc->m_pProgressDlg = nullptr;
        }
    } end(record);
    CTestPlanReportServices& services = CTestPlanReportServices::Instance();
    // Checked before any query, so a missing template costs no datastore work and does not ask for
    // logs.
    if (!services.HasTreeTemplate()) {
        services.ShowMessage(50090, QStringLiteral("Failed to create document"));
        return;
    }
    auto doc = std::make_unique<CRepTreeDoc>();
    // Must come before SelectLogs, which decides from the shown measures whether logs are needed;
    // the preparation may only now fill those in.
    r.PrepareTreeDefinition(*asset);
    if (asset->Kind() != KindDistribution && !r.SelectLogs(*asset))
        return;
    r.RunTreeQuery(*asset);
    // RunTreeQuery swallows errors, so a null result covers a failed query as well as an empty
    // one.
    if (!r.m_pTreeResult) {
        services.ShowMessage(50092, QStringLiteral("No data generated"));
        return;
    }
    doc->m_pResult = r.m_pTreeResult;
    doc->m_pReportAsset = asset;
    // A borrowed pointer: the record owns the dialog, and End clears this pointer when it deletes
    // the dialog.
    doc->m_pProgressDlg = r.m_pProgressDlg.get();
    r.m_pReportAsset = asset;
    doc->m_pRunRecord = std::move(record);
    CRepTreeDoc* raw = doc.get();
    // The local record pointer is empty after the move, so End now has to reach the dialog through
    // the document.
    end.doc = raw;
    // The frame fills the tree while the progress dialog shows; without a
    // frame the document, and the record with it, is gone.
    if (!services.OpenTreeDocument(std::move(doc))) {
        // Keeps End from touching the document that was destroyed with the failed opening.
        end.doc = nullptr;
        services.ShowMessage(50090, QStringLiteral("Failed to create document"));
    }
}

// Repeats the query for an open tree with the log list of the first run, without asking for logs
// again. On success the progress dialog stays open, owned by the record, for the caller to close.
// On failure the dialog is closed and the document is left with a null result.
bool CTestPlanReportDef::RequeryTreeReport(const std::shared_ptr<CTestPlanReportAsset>& asset, CRepTreeDoc& doc)
{
    CTestPlanReportDef* r = doc.m_pRunRecord.get();
    if (!r || !asset)
        return false;
    r->m_pProgressDlg = std::make_unique<CReportProgress>();
    r->m_pProgressDlg->Create(r->m_pParentWnd, QString());
    r->RunTreeQuery(*asset);
    doc.m_pResult = r->m_pTreeResult;
    doc.m_pReportAsset = asset;
    if (!r->m_pTreeResult) {
        r->m_pProgressDlg.reset();
        doc.m_pProgressDlg = nullptr;
        return false;
    }
    doc.m_pProgressDlg = r->m_pProgressDlg.get();
    return true;
}

QString CTestPlanReportDef::ReportTitle(const CTestPlanReportAsset& asset, int kind, int untitled)
{
    return TitleFor(asset, kind, untitled);
}

void CTestPlanReportDef::RunTreeQuery(CTestPlanReportAsset& asset)
{
    if (asset.Kind() == KindDistribution)
        m_pLogList.reset();
    if (m_pProgressDlg)
        m_pProgressDlg->SetRange(100);
    CReportProgress* progress = m_pProgressDlg.get();
    // Dropping the old tree first ensures that a failed repeat query leaves null and not the
    // previous result.
    m_pTreeResult.reset();
    try {
        // The callback holds a plain pointer to the dialog, so the dialog must not be replaced
        // while the query runs.
        m_pTreeResult = asset.RunTree(m_pLogList, [progress](int pos) {
            if (progress)
                progress->SetAnalysisPos(pos);
        });
    } catch (const std::exception&) {
        if (m_pParentWnd && m_pParentWnd->window())
            m_pParentWnd->window()->setEnabled(true);
    }
}

// Brings a tree definition into the form the tree query is given. A distribution is converted to
// the measures stack and saved, while the other kinds have their shown measures filled in in
// memory only.
void CTestPlanReportDef::PrepareTreeDefinition(CTestPlanReportAsset& asset)
{
    const int kind = asset.Kind();
    m_vReportType = kind;
    const int over = asset.Properties().Int(kDistributeOver);
    if (kind == KindDistribution) {
        const int stack = asset.Properties().Int(kStack);
        if ((over == FieldTestInput || over == FieldTestPlan) && stack != StackMeasures) {
            asset.LoadByKey(asset.Key());
            const bool inputs = over == FieldTestInput;
            QList<int> codes;
            // The old stack choice becomes a list of measures. StackImplemented gives planned,
            // implemented and the implemented percentage for test inputs, but only the first two
            // for test plans. Other stacks give no codes and keep their settings.
            if (stack == StackNone)
                codes = inputs ? QList<int>{DistPlanned, DistPercentInputsPlanned} : QList<int>{DistPlanned};
            else if (stack == StackImplemented)
                codes = inputs ? QList<int>{DistPlanned, DistImplemented, DistPercentImplemented}
                               : QList<int>{DistPlanned, DistImplemented};
            if (!codes.isEmpty()) {
                CVexVariantArray values = asset.ListProperty(kStackValues);
                values.RemoveAll();
                // The stack values are added as text, whereas the shown measures further down are
                // added as 32-bit integers.
                for (int code : codes)
                    values.Add(QString::number(code));
                asset.SetProperty(kStack, QVariant::fromValue<qint32>(StackMeasures));
                asset.SetListProperty(kStackValues, values);
            }
            asset.Save();
        }
        return;
    }
    // Nothing chosen to show (a first entry of 0): the tree shows the
    // measures of its test inputs or plans. The stored definition keeps its
    // own choice.
    const std::vector<qint32> chosen = asset.Properties().IntList(kShowValues);
    // Only a first entry of 0 asks for the default measures. An empty list is left alone, and over
    // test plans a list of just 0 becomes just 13.
    if (chosen.empty() || chosen.front() != 0)
        return;
    CVexVariantArray show = asset.ListProperty(kShowValues);
    show.RemoveAll();
    QList<qint32> codes;
    if (over == FieldTestInput)
        codes = {9, 11, 12, 13};
    else if (over == FieldTestPlan)
        codes = {13};
    for (qint32 code : codes)
        show.Add(QVariant::fromValue(code));
    asset.SetListProperty(kShowValues, show);
}

// Fills m_pLogList for the query and returns false only when the user cancels the picker. Logs are
// asked for unless the shown measures can be counted without results.
bool CTestPlanReportDef::SelectLogs(CTestPlanReportAsset& asset)
{
    const CReportRunProperties& p = asset.Properties();
    const int kind = asset.Kind();
    const std::vector<qint32> show = p.IntList(kShowValues);
    // True when at least one shown measure is not in the allowed list. An iteration trend showing
    // 0 and 1 needs no logs, but one showing 0 and 2 does. An empty list never needs any.
    auto anyOutside = [&](std::initializer_list<int> allowed) {
        return std::any_of(show.begin(), show.end(), [&](int code) {
            return std::find(allowed.begin(), allowed.end(), code) == allowed.end();
        });
    };
    bool needed = true;
    if (kind == KindResultsDistribution) {
        const int over = p.Int(kDistributeOver);
        if (over == FieldTestInput || over == FieldTestPlan)
            needed = anyOutside({ResPlanned, ResImplemented, ResSuspect, ResSuspicionStatus});
    } else if (kind == KindTrend) {
        const int over = p.Int(kTrendOver);
        if (over == TrendIteration) {
            needed = anyOutside({0, 1});
        } else if (over == TrendBuild) {
            // The logs of the chosen builds, without asking. The list starts
            // from the definition's build keys (a copy: the stored definition
            // is not touched).
            QStringList logs = p.TextList(kTrendOverValues);
            for (const QString& build : p.TextList(kTrendOverValues))
                logs << asset.Backend().LogKeysOfBuild(build);
            m_pLogList = logs;
            return true;
        }
    }
    // An empty list is not the same as null: null is what a distribution passes, and here the list
    // is present but names no logs.
    m_pLogList = QStringList();
    if (!needed)
        return true;
    std::optional<QStringList> picked = Picker()(m_pParentWnd, asset.Backend());
    if (!picked)
        return false;
    m_pSelectedLogs = *picked;
    m_pLogList = *picked;
    return true;
}

void CTestPlanReportDef::RunQuery(CTestPlanReportAsset& asset)
{
    // A distribution reads no results, so the backend must get null even if the record still holds
    // a list.
    if (asset.Kind() == KindDistribution)
        m_pLogList.reset();
    if (m_pProgressDlg)
        m_pProgressDlg->SetRange(100);
    CReportProgress* progress = m_pProgressDlg.get();
    try {
        m_pResult = asset.Run(m_pLogList, [progress](int pos) {
            if (progress)
                progress->SetAnalysisPos(pos);
        });
    } catch (const std::exception&) {
        // The error is not passed on. The parent's window is enabled again, and the unset result
        // tells the caller.
        if (m_pParentWnd && m_pParentWnd->window())
            m_pParentWnd->window()->setEnabled(true);
    }
}

// Writes one result series into the grid; the node's index, not its position, selects the
// category. For series 1, a node with index 2, value 5 and children 3 and 1 puts 5, 3 and 1 into
// column 2 of the first three series.
void CTestPlanReportDef::CollectQueryResults(const VexReportNodeCollection& nodes, int series1)
{
    const int s = series1 - 1;
    for (const VexReportNode& node : nodes) {
        const int k = node.index;
        // The server never sends an index outside the categories or a
        // series beyond the count; such nodes are ignored.
        if (k < 0 || k >= m_nCategories || s < 0 || s >= m_nSeries)
            continue;
        m_pCategoryLabels[k] = node.name;
        m_ppValues[static_cast<size_t>(s)][static_cast<size_t>(k)] = node.value;
        if (!node.children.empty())
            CollectChildResults(node.children, k);
    }
}

void CTestPlanReportDef::CollectChildResults(const VexReportNodeCollection& children, int category)
{
    for (size_t j = 0; j < children.size(); ++j) {
        // Series 0 is the parent's total, so child j goes to series j + 1. Position alone decides,
        // and each category writes the series labels again, so the children must come in the same
        // order in every category.
        const int s = static_cast<int>(j) + 1;
        if (s >= m_nSeries)
            break;
        m_pSeriesLabels[s] = children[j].name;
        m_ppValues[static_cast<size_t>(s)][static_cast<size_t>(category)] = children[j].value;
    }
}

// Turns the grid round so that each category travels through the sorted list as one object with
// its name and all its series values, then turns it back. The record's own grid and labels keep
// their original order; only m_nCategories changes.
void CTestPlanReportDef::BuildReportDataList(std::vector<std::vector<double>>& working, QStringList& labels)
{
    CRepDataList list;
    list.SetSortMode(m_nSortMode);
    const bool limited = m_vShowLimitCounts.toInt() != 0;
    if (limited) {
        list.SetLimit(m_vShowCountNumber.toInt());
        list.SetKeepLargest(m_vShowCountOrder.toInt() == 0);
    }
    for (int c = 0; c < m_nCategories; ++c) {
        std::vector<double> values;
        for (int s = 0; s < m_nSeries; ++s)
            values.push_back(m_ppValues[static_cast<size_t>(s)][static_cast<size_t>(c)]);
        list.InsertSorted(std::make_unique<CRepDataObject>(m_pCategoryLabels.value(c), std::move(values)));
    }
    working.assign(static_cast<size_t>(m_nSeries), {});
    labels.clear();
    for (const auto& element : list.Items()) {
        for (int s = 0; s < m_nSeries; ++s)
            working[static_cast<size_t>(s)].push_back(element->Values()[static_cast<size_t>(s)]);
        labels << element->Name();
    }
    m_nCategories = static_cast<int>(labels.size());
    // Caps the count the caller goes on with: 8 sorted categories and a limit of 3 leave 3, and a
    // negative limit leaves none.
    if (limited)
        m_nCategories = std::min(m_nCategories, std::max(m_vShowCountNumber.toInt(), 0));
}

// Looks a chart point up by names, because sorting and dropping zeros make chart positions differ
// from result positions. The returned pointer leads into m_pResult and is valid only as long as
// that result is kept.
const VexReportNode* CTestPlanReportDef::FindResultNode(int set, const QString& category,
                                                        const QString& series) const
{
    if (!m_pResult)
        return nullptr;
    const int kind = ReportKind();
    for (int i = 1; i <= m_nWalkedSeries && i <= static_cast<int>(m_pResult->series.size()); ++i) {
        for (const VexReportNode& node : m_pResult->series[static_cast<size_t>(i - 1)]) {
            // In a trend each set is its own result series, so set 0 is searched in series 1 only.
            if (kind == KindTrend) {
                if (set + 1 == i && node.name == category)
                    return &node;
                continue;
            }
            if (node.name != category)
                continue;
            const int q = static_cast<int>(m_pSeriesLabels.indexOf(series));
            // The first set is the category's total, which is the node itself; any other set is
            // found among its children by series name.
            if (set == 0 && q == 0)
                return &node;
            for (const VexReportNode& child : node.children)
                if (child.name == series)
                    return &child;
        }
    }
    return nullptr;
}

void CTestPlanReportDef::ShowTestCasesForPoint(int set, int point, const QString& category, const QString& series)
{
    Q_UNUSED(point);
    // A point without a node is ignored silently, while a node that has no leaves gives message
    // 1442.
    const VexReportNode* node = FindResultNode(set, category, series);
    if (!node)
        return;
    const bool inputs = ReportKind() == KindTrend && m_pReportAsset &&
                        m_pReportAsset->Properties().Int(kTrendOn) == TrendOnTestInput;
    if (node->leaves.empty()) {
        CTestPlanReportServices::Instance().ShowMessage(1442, QStringLiteral("No Data"));
        return;
    }
    // In a stacked chart the first set shows the total less its parts, so the dialog is opened
    // with NotInChildren to list cases to match.
    CReportLeavesDlg dlg(*node, m_nChartType == 4 ? CReportLeavesDlg::NotInChildren : CReportLeavesDlg::All,
                         inputs ? QStringLiteral("TestInput") : QStringLiteral("Case"));
    dlg.exec();
}
