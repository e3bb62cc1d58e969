// The full client with a run of the demo load test: the fixture of the
// tests that watch the run monitor's windows follow a run.
#pragma once

#include "harnessfixture.h"

#include "app/mainframe.h"
#include "harness/launchwindowlauncher.h"
#include "launch/launchlibrary.h"
#include "launch/launchstate.h"
#include "launch/launchviewthread.h"
#include "launch/suitefilecheck.h"
#include "platform/vxengine/executionengine.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "suiteedit/scheddoc.h"
#include "tests/common/screenshot.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace monrun {

// Every host answers with a private address; no look-up leaves the machine.
class LocalResolver : public IHostResolver
{
public:
    std::optional<QString> AddressOfHost(const QString&) override { return QStringLiteral("10.0.0.7"); }
    std::optional<QString> ReverseLookup(const QString& address) override { return address; }
    QString LocalHostName() override { return QStringLiteral("testhost"); }
};

class MonitorRunTest : public HarnessTest
{
protected:
    void SetUp() override
    {
        TheLaunchInfoBlock().Reset();
        SetLaunchHostResolver(&m_resolver);
        HarnessTest::SetUp();
        if (!m_app)
            return;
        Main()->resize(1200, 800);
        // The monitor's windows stay in front after a run: no test log opens
        // over them unless a test asks for it.
        m_frame->m_reportOptions.m_nPerusaState = CMainFrame::kAutoOpenNever;
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (m_app) {
            // A run still going ends (serving the interface meanwhile: its
            // threads may wait for this thread) before the program goes.
            EXPECT_TRUE(PumpUntil([] { return RunOver(); }, 120000));
            m_app->CloseMonitorWindows(0);
            TheLaunchInfoBlock().SetLaunchState(LaunchIdle);
        }
        HarnessTest::TearDown();
        qunsetenv("VELT_VXHOME");
        EXPECT_TRUE(PumpUntil([] { return CLaunchViewThread::LiveThreads() == 0; }, 30000));
        SetLaunchHostResolver(nullptr);
        TheLaunchInfoBlock().Reset();
    }

    std::vector<CDocument*> Documents(CDocTemplate* t) const
    {
        return t ? t->GetDocuments() : std::vector<CDocument*>();
    }
    template <class View> View* FirstView(CDocTemplate* t) const
    {
        const auto docs = Documents(t);
        return docs.empty() ? nullptr : dynamic_cast<View*>(docs.front()->GetFirstView());
    }
    CWnd* ActiveChild() const { return m_frame->MDIGetActive(); }

    // No run goes on and the launch is over.
    static bool RunOver()
    {
        const auto run = vxengine::CurrentRun();
        return (!run || !run->Running()) && GetLaunchState() == LaunchIdle;
    }
    // The run whose records are monitored ended (its end hook cleared the
    // flag) and the launch is over.
    bool MonitoredRunOver() const { return !m_frame->IsMonitoring() && RunOver(); }

    // A run of the demo's load test as the run dialogs hand it on, logged
    // into a test log of that name.
    void StartDemoRun(const QString& logName)
    {
        qputenv("VELT_VXHOME", QByteArray(CW_BINARY_DIR "/app"));
        SuiteLaunch launch;
        launch.suite = SuiteAssetNamed(m_app->m_spServer, QStringLiteral("Load - shop demo"));
        ASSERT_NE(launch.suite, nullptr);
        try {
            launch.build = m_app->m_spServer->AssetByName(QStringLiteral("Build"), QStringLiteral("Monitor build"));
        } catch (const vex::_com_error&) {
            launch.build = m_app->m_spServer->CreateAsset(QStringLiteral("Build"), QStringLiteral("Monitor build"));
        }
        try {
            launch.logFolder = launch.build->ChildByName(QStringLiteral("LogFolder"), QStringLiteral("Runs"));
        } catch (const vex::_com_error&) {
            launch.logFolder = launch.build->CreateChild(QStringLiteral("LogFolder"), QStringLiteral("Runs"));
        }
        launch.log = launch.logFolder->CreateChild(QStringLiteral("Log"), logName);
        LaunchWindowLauncher().Launch(launch);
    }

    LocalResolver m_resolver;
};

} // namespace monrun
