// Closing a test log window extracts the log into the log cache when the
// user chose so and the log changed or is not in the cache yet.
#include "logviewfixture.h"

#include "platform/controls/resultsgrid.h"

using namespace logtest;

namespace {

// How many cached event property rows the log has: extraction with the
// property type chosen after the first extraction adds them, so a count
// above zero shows that the close extracted again.
qint64 CachedProperties(const QString& projectPath, const vex::IVexLogPtr& log)
{
    vex::VexAdmin admin(projectPath);
    vex::VexQuery q(admin.Db(), QStringLiteral("SELECT COUNT(*) FROM vex_log_cache_property WHERE log_id = ?"));
    q.BindInt64(log->Key().toLongLong());
    return q.Next() ? q.Int64(0) : -1;
}

} // namespace

TEST_F(LogViewTest, ClosingALogExtractsItWhenChosenAndDue)
{
    struct Case {
        const char* name;
        int alwaysExtract;
        bool cachedBefore;
        bool changeAResult;
        bool extracted;
    };
    const Case cases[] = {
        {"not chosen, not cached", 0, false, false, false},
        {"not chosen, changed", 0, true, true, false},
        {"chosen, not cached", 1, false, false, true},
        {"chosen, cached and unchanged", 1, true, false, false},
        {"chosen, cached and changed", 1, true, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("L%1").arg(++n);
        auto log = MakeLog("Build 1", "Default", name, {{3, "Script", {{QStringLiteral("_Vex7"), QStringLiteral("Nightly")}}}}, 2);
        server->SetExtractedPropertyTypes({});
        if (c.cachedBefore)
            log->Extract();
        server->SetExtractedPropertyTypes({QStringLiteral("_Vex7")});
        app->WriteProfileInt("LogExtractionOptions", "AlwaysExtract", c.alwaysExtract);

        CLogDoc* doc = CTestLogOpener::OpenTestLogByName("Build 1", "Default", name);
        ASSERT_NE(doc, nullptr);
        CLogChildWnd* w = FrameOf(doc);
        if (c.changeAResult) {
            CResultsGrid* grid = w->GetSummaryView()->GetGrid();
            grid->SelectRow(0);
            grid->PromoteSelected();
            ASSERT_TRUE(grid->IsModified());
        }
        w->GetWidget()->close();   // the window's close button
        QApplication::processEvents();
        EXPECT_EQ(OpenDocuments(), 0u);

        auto again = server->LogByNames("Build 1", "Default", name);
        EXPECT_EQ(again->IsCached(), c.cachedBefore || c.extracted);
        EXPECT_EQ(CachedProperties(projectPath, again) > 0, c.extracted);
        if (c.changeAResult) {
            // The change was saved on close whether or not it was extracted.
            vex::CaseResultQuery promoted;
            promoted.sort = vex::CaseResultQuery::Sort::Promotion;
            promoted.descending = true;
            EXPECT_TRUE(again->CaseResultRange(promoted, 0, 1).front()->IsPromoted());
        }
    }
}
