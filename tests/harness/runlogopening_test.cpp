// A run launched in the full client opens its test log when it is over, as
// the main window's "Automatically Open Test Log" asks.
#include "monitorrunfixture.h"

#include "app/mainframe.h"
#include "app/testlogopener.h"
#include "harness/runlogopening.h"
#include "logview/logdoc.h"
#include "platform/vex/vexlogrecords.h"
#include "platform/vex/vextypes.h"
#include "platform/win/view.h"

namespace {

// Two of these tests launch a real demo run with an option value set beforehand, then pump the
// event loop until the run's log opens or the run ends. The third starts no run: it builds logs by
// hand and asks RunLogOpens directly, one option value and log at a time. The build and folder
// names in the lookup are fixed, so the tests tell their runs apart by log name alone.
class RunLogOpeningTest : public monrun::MonitorRunTest
{
protected:
    CLogDoc* OpenRunLog(const QString& log) const
    {
        return CTestLogOpener::FindOpenLog(QStringLiteral("Monitor build"), QStringLiteral("Runs"), log);
    }
};

TEST_F(RunLogOpeningTest, AlwaysOpensTheRunsLogWhenTheRunIsOver)
{
    m_frame->m_reportOptions.m_nPerusaState = 1;
    StartDemoRun(QStringLiteral("Opened run"));
    // Asserted rather than expected, because the lines below use the document this wait finds.
    ASSERT_TRUE(PumpUntil([&] { return OpenRunLog(QStringLiteral("Opened run")) != nullptr; }, 120000));
    // Only once the run's events are in: the window shows the whole run.
    EXPECT_TRUE(RunOver());
    CLogDoc* doc = OpenRunLog(QStringLiteral("Opened run"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetFirstView(), nullptr);
    QWidget* view = doc->GetFirstView()->GetWidget();
    // The document can exist before its window is shown, so visibility gets a wait of its own.
    EXPECT_TRUE(PumpUntil([&] { return view->isVisible(); }, 10000));
    // The log's window is in front, showing the run.
    EXPECT_EQ(ActiveChild(), doc->GetFirstView()->GetParentFrame());
    // Pending paint and layout events are handled first, so that the grab shows the window as it
    // stands.
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), view));
    shot.save(m_dir.filePath(QStringLiteral("run-log-opened.png")));
    const vex::IVexLogPtr log =
        m_app->m_spServer->LogByNames(QStringLiteral("Monitor build"), QStringLiteral("Runs"), QStringLiteral("Opened run"));
    ASSERT_NE(log->RootEvent(), nullptr);
    EXPECT_EQ(log->RootEvent()->TypeName(), QStringLiteral("Suite Start"));
}

TEST_F(RunLogOpeningTest, NeverOpensNoLog)
{
    m_frame->m_reportOptions.m_nPerusaState = CMainFrame::kAutoOpenNever;
    StartDemoRun(QStringLiteral("Unopened run"));
    // The run has to end first; otherwise the check below could pass merely because the run was
    // still going.
    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    // The opening would follow within a few of its 100 ms polls.
    EXPECT_FALSE(PumpUntil([&] { return OpenRunLog(QStringLiteral("Unopened run")) != nullptr; }, 1000));
    // Wider than the lookup by name: no log at all may be open. The null test comes first because
    // the template is dereferenced after it.
    EXPECT_TRUE(CTestLogOpener::GetLogTemplate() == nullptr || CTestLogOpener::GetLogTemplate()->GetDocuments().empty());
}

// "On Error": the log opens when the run's suite result is not a pass.
TEST_F(RunLogOpeningTest, OnErrorOpensOnlyALogWithoutAPass)
{
    const vex::IVexAssetPtr build = m_app->m_spServer->CreateAsset(QStringLiteral("Build"), QStringLiteral("Results"));
    const vex::IVexAssetPtr folder = build->CreateChild(QStringLiteral("LogFolder"), QStringLiteral("Runs"));
    // A negative result leaves the log without events; otherwise a single suite event carries the
    // result.
    auto logWith = [&](const QString& name, int result) {
        const vex::IVexLogPtr log = m_app->m_spServer->AsLog(folder->CreateChild(QStringLiteral("Log"), name));
        if (result >= 0) {
            auto w = log->OpenWriter();
            vex::LogEventRecord suite;
            suite.typeCode = 5;
            suite.typeName = QStringLiteral("Suite Start");
            suite.name = QStringLiteral("Load - shop demo");
            suite.result = result;
            w->AddEvent(0, suite);
            w->Commit();
        }
        return log;
    };
    const vex::IVexLogPtr passed = logWith(QStringLiteral("Passed"), vex::result::Pass);
    const vex::IVexLogPtr failed = logWith(QStringLiteral("Failed"), vex::result::Fail);
    const vex::IVexLogPtr stopped = logWith(QStringLiteral("Stopped"), vex::result::Warning);
    const vex::IVexLogPtr empty = logWith(QStringLiteral("Empty"), -1);
    // State 1 opens passed and failed logs alike, state 3 neither. State 2 depends on the result:
    // Warning is not Pass, so "Stopped" opens, and so does "Empty", which has no result at all. A
    // null log has nothing to open.
    struct Case
    {
        int state;
        vex::IVexLogPtr log;
        bool opens;
    } cases[] = {
        {1, passed, true},   {1, failed, true},   {2, passed, false}, {2, failed, true},
        {2, stopped, true},  {2, empty, true},    {2, nullptr, false}, {3, failed, false},
        {3, passed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunLogOpens(c.state, c.log), c.opens)
            << "state " << c.state << " log " << (c.log ? c.log->Name().toStdString() : "none");
}

} // namespace
