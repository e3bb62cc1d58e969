/*
 * Runs a stored test case report: a definition is chosen, loaded, checked for something to show
 * and handed to CTestPlanReportDef::Run. RunTestCaseReport only obtains the key;
 * RunTestCaseReportByKey does the rest and can be called directly. PrepareTestCaseReportRun may
 * rewrite the value lists of the loaded asset, so it has to come after LoadByKey and before Run.
 * The asset is not saved here, so those lists serve the run alone.
 */
#include "tpreports/testcasereportcommand.h"

#include "platform/vex/reportruncodes.h"
#include "platform/vex/reportrundates.h"
#include "platform/vex/vextypes.h"
#include "tpreports/openreport.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/testplanreportservices.h"

#include <QDateTime>

using namespace ReportRunCodes;

namespace {

void NoData() { CTestPlanReportServices::Instance().ShowMessage(50092, QStringLiteral("No data generated")); }

void NoShowValue()
{
    CTestPlanReportServices::Instance().ShowMessage(
        50098, QStringLiteral("At least one Show value should be selected to generate the report\n"
                              "Please select a Show value"));
}

// These two fields may run without stored values, because FillAllCategories supplies them; the
// other fields need a stored list.
bool OverAllSources(int distributeOver) { return distributeOver == FieldTestInput || distributeOver == FieldTestPlan; }

// Over all test-input sources or all test plans without stored categories:
// every one of them, in the store's order.
void FillAllCategories(CTestPlanReportAsset& asset, int distributeOver)
{
    if (!asset.ListProperty(kDistributeOverValues).IsEmpty())
        return;
    const QString type = QString::fromLatin1(distributeOver == FieldTestInput ? vex::type::TestInputSource
                                                                              : vex::type::TestPlan);
    CVexVariantArray all;
    for (const QString& key : asset.Backend().AssetKeys(type))
        all.Add(key);
    // With no such assets in the store the list is set empty, and the run still goes ahead.
    asset.SetListProperty(kDistributeOverValues, all);
}

} // namespace

// Returns true when the run may start. On false the user has already been told why, except for a
// kind not handled here. Datastore exceptions pass through to the caller.
bool PrepareTestCaseReportRun(CTestPlanReportAsset& asset)
{
    const CReportRunProperties& p = asset.Properties();
    switch (asset.Kind()) {
    case KindDistribution: {
        const int over = p.Int(kDistributeOver);
        if (!OverAllSources(over)) {
            if (p.GetList(kDistributeOverValues).IsEmpty()) {
                NoData();
                return false;
            }
            return true;
        }
        // An empty stack list matters only when measures are stacked. The test comes before the
        // fill, so a refused run leaves the asset unchanged.
        if (p.Int(kStack) == StackMeasures && p.GetList(kStackValues).IsEmpty()) {
            NoShowValue();
            return false;
        }
        FillAllCategories(asset, over);
        return true;
    }
    case KindTrend: {
        const CVexVariantArray stored = p.GetList(kTrendOverValues);
        // This holds for dates too: without stored values the run is refused, although the periods
        // themselves are computed below.
        if (stored.IsEmpty()) {
            NoData();
            return false;
        }
        const int over = p.Int(kTrendOver);
        CVexVariantArray values;
        if (over == TrendBuild || over == TrendIteration) {
            // A build or iteration that is gone is left out without a word.
            const QStringList known = asset.Backend().AssetKeys(
                QString::fromLatin1(over == TrendBuild ? vex::type::Build : vex::type::Iteration));
            for (const auto& e : stored.Entries())
                if (known.contains(e.value.toString()))
                    values.Add(e.value, e.name);
        } else if (over == TrendDate) {
            // The periods follow from the start, interval and count alone;
            // they are made once, however many values the definition holds.
            for (const QDateTime& d : ReportRunDates::Series(p.Get(kTrendOverDateStart).toDateTime(),
                                                             p.Int(kTrendOverInterval), p.Int(kTrendOverCount)))
                values.Add(d);
        }
        // Replaces the stored list even when nothing is left. With builds A, B and C stored and B
        // gone, the run covers A and C in that order; with all three gone, or a field that is none
        // of the above, the list is empty and the run is refused.
        asset.SetListProperty(kTrendOverValues, values);
        if (values.IsEmpty()) {
            NoData();
            return false;
        }
        return true;
    }
    case KindResultsDistribution: {
        const int over = p.Int(kDistributeOver);
        if (OverAllSources(over)) {
            const std::vector<qint32> show = p.IntList(kShowValues);
            // Only a list whose single entry is ResNoMeasure counts as no choice; an empty list,
            // or that code beside another, passes.
            if (show.size() == 1 && show.front() == ResNoMeasure) {
                NoShowValue();
                return false;
            }
            FillAllCategories(asset, over);
            return true;
        }
        if (p.GetList(kDistributeOverValues).IsEmpty()) {
            NoData();
            return false;
        }
        return true;
    }
    default: return false;
    }
}

void RunTestCaseReport(int kind, const std::shared_ptr<ITestPlanReportBackend>& backend, QWidget* parent,
                       int runNumber)
{
    if (!backend)
        return;
    COpenReport chooser(kind, false, backend.get(), parent);
    // Cancelling, or accepting without a key, ends the command silently.
    if (chooser.DoModal() != QDialog::Accepted || chooser.m_strReportKey.isEmpty())
        return;
    RunTestCaseReportByKey(kind, chooser.m_strReportKey, backend, parent, runNumber);
}

void RunTestCaseReportByKey(int kind, const QString& key, const std::shared_ptr<ITestPlanReportBackend>& backend,
                            QWidget* parent, int runNumber)
{
    if (!backend)
        return;
    auto asset = std::make_shared<CTestPlanReportAsset>(backend, kind);
    try {
        asset->LoadByKey(key);
        // Stays inside the try because it also reads asset keys from the backend.
        if (!PrepareTestCaseReportRun(*asset))
            return;
    } catch (const std::exception&) {
        // A datastore error ends the command without a message or a run.
        return;
    }
    auto record = std::make_unique<CTestPlanReportDef>();
    record->m_nUntitledNumber = runNumber;
    record->m_pParentWnd = parent;
    // Both the record and the asset are handed over and must not be used afterwards. The call is
    // outside the try, so an exception from the run itself reaches the caller.
    CTestPlanReportDef::Run(std::move(record), std::move(asset));
}
