// A throw-away project (SQLite, or PostgreSQL when CASEWRIGHT_PG_TEST is
// set), the application object with a private profile, a plain MDI main
// window with the docked "Test Asset Workspace" bar and its Results tab, and
// the log viewer's template, for the workspace tests.
#pragma once

#include "tests/common/pumpuntil.h"
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "assets/assetbrowserbuildview.h"
#include "assets/tcworkspacewnd.h"
#include "logview/logchildwnd.h"
#include "logview/logdoc.h"
#include "logview/logsummaryview.h"
#include "platform/controls/assetbrowser.h"
#include "platform/vex/vexadmin.h"
#include "platform/win/dialog.h"
#include "platform/win/dockcontrolbar.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/statusbar.h"
#include "platform/win/winapi.h"
#include "tests/platform/vex/testproject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QItemSelectionModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace wstest {

using vextest::Kind;

using ::PumpUntil;

// Answers the next modal dialog with answer(dialog widget); a watchdog
// closes any dialog still open after the limit, so no test waits.
inline void AnswerModal(std::function<void(QWidget*)> answer, int limitMs = 5000)
{
    // Both objects live on the heap because this function returns before the dialog opens; the
    // tick that ends the polling frees them.
    auto* timer = new QTimer;
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, answer, limitMs] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Polling ends before answer runs, so a tick inside a nested event loop cannot answer
            // twice. The timer is released with deleteLater because its own signal is still being
            // delivered.
            timer->stop();
            timer->deleteLater();
            delete elapsed;
            answer(w);
            return;
        }
        if (elapsed->elapsed() > limitMs) {
            ADD_FAILURE() << "no modal dialog appeared";
            timer->stop();
            timer->deleteLater();
            delete elapsed;
        }
    });
    timer->start(10);
}

// Builds its bars while the window is being created, so m_pWorkspace stays null until OnCreate has
// run.
class CTestMainFrame : public CMDIFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    CDockControlBar m_wndWorkspace;
    TCWorkspaceWnd* m_pWorkspace = nullptr;

protected:
    BOOL OnCreate(CCreateContext*) override
    {
        static const UINT indicators[] = {0, 0, 0};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3))
            return FALSE;
        if (!m_wndWorkspace.Create(this, "Test Asset Workspace", 49999))
            return FALSE;
        // The bar has to exist by now, since the workspace is created inside it. A null result is
        // reported only after docking, by the return value.
        m_pWorkspace = TCWorkspaceWnd::CreateIn(m_wndWorkspace);
        m_wndWorkspace.DockOn(AFX_IDW_DOCKBAR_LEFT, 220);
        return m_pWorkspace != nullptr;
    }
};

inline const QString kViewer = QStringLiteral("tess"); // may change, not delete
inline const QString kViewerPassword = QStringLiteral("Tess-pass-1");

// SetUp prepares the project and the application but no window, so a test can store profile values
// before it calls StartUi.
class WorkspaceTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        // A skip leaves project and app null, and TearDown still runs, which is why it tests its
        // pointers.
        if (GetParam() == Kind::Postgres && vextest::pgBase().isEmpty())
            GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
        project = std::make_unique<vextest::TestProject>(GetParam());
        {
            // The inner scope destroys admin before any test logs in to the project.
            vex::VexAdmin admin(project->path);
            admin.AddUser(kViewer, kViewerPassword, false);
            admin.Grant(kViewer, "*", vex::right::Change);
        }
        app = std::make_unique<CZandorApp>();
        app->SetProfilePath(project->dir() + "/profile.ini");
    }

    void TearDown() override
    {
        if (tmpl)
            tmpl->CloseAllDocuments(FALSE);
        // Cleared before the template is deleted, so the opener is not left with a dangling
        // pointer.
        CTestLogOpener::SetLogTemplate(nullptr);
        DestroyFrame();
        delete tmpl;
        tmpl = nullptr;
        if (app)
            app->m_spServer.reset();
        // The list holds copies of both pointers, which are gone when the loop ends, so the resets
        // below drop the fixture's last references. other is empty unless a test logged in a
        // second client.
        for (auto& s : {server, other})
            if (s)
                s->Logout();
        server.reset();
        other.reset();
        app.reset();
        // The project goes last, after the sessions on it have been logged out and the application
        // is gone.
        project.reset();
    }

    // The program as start-up leaves it, logged in as user.
    void StartUi(const QString& user = vextest::kAdmin, const QString& password = vextest::kAdminPassword)
    {
        server = project->Login(user, password);
        app->m_spServer = server;
        frame = new CTestMainFrame;
        ASSERT_TRUE(frame->LoadFrame(1217));
        app->m_pMainWnd = frame;
        frame->GetWidget()->resize(1000, 700);
        frame->GetWidget()->show();
        tmpl = new CMultiDocDelayLoadTemplate(1218, RUNTIME_CLASS(CLogDoc), RUNTIME_CLASS(CLogChildWnd),
                                              RUNTIME_CLASS(CLogSummaryView));
        CTestLogOpener::SetLogTemplate(tmpl);
        ASSERT_NE(view(), nullptr);
        // Events are pumped until the view reports that it is initialized, so that a test does not
        // look at a half-prepared tree.
        PumpUntil([&] { return view()->IsInitialized(); }, 2000);
    }

    // May be called twice: a test can call it to check what is saved at exit, and TearDown calls
    // it again, finding frame null.
    void DestroyFrame()
    {
        if (frame && IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        frame = nullptr;
        if (app)
            app->m_pMainWnd = nullptr;
    }

    // These four build on each other and start from frame, so they are valid only between StartUi
    // and DestroyFrame.
    TCWorkspaceWnd* ws() const { return frame->m_pWorkspace; }
    CAssetBrowserBuildView* view() const { return ws()->GetBuildsBrowser(); }
    CAssetBrowser* ctrl() const { return view()->GetControl(); }
    CAssetTreeModel* model() const { return ctrl()->Model(); }

    // Searches the top-level rows only and gives an invalid index when none has kind 25; Select
    // turns that into false.
    QModelIndex BuildsFolder() const
    {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->KindAt(model()->index(r, 0)) == 25)
                return model()->index(r, 0);
        return {};
    }
    // The child of parent with this name (reads every batch), invalid when none.
    QModelIndex Child(const QModelIndex& parent, const QString& name) const
    {
        ctrl()->View()->expand(parent);
        // rowCount covers only the rows fetched so far, so a name in a later batch would be missed
        // without this loop. Even a name that does not exist leaves parent expanded and fully
        // read.
        while (model()->canFetchMore(parent))
            model()->fetchMore(parent);
        for (int r = 0; r < model()->rowCount(parent); ++r)
            if (model()->NameAt(model()->index(r, 0, parent)) == name)
                return model()->index(r, 0, parent);
        return {};
    }
    bool Select(const QModelIndex& index) const
    {
        if (!index.isValid())
            return false;
        ctrl()->View()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // Compares kinds, not names: true means the control reports a selection of the same kind
        // as index.
        return ctrl()->GetSelectedKind() == model()->KindAt(index);
    }
    // A build > folder > log with one event.
    vex::IVexAssetPtr MakeLog(const QString& build, const QString& folder, const QString& name)
    {
        vex::IVexAssetPtr b;
        // The exception serves as the "not there" answer, so two calls with the same build and
        // folder put their logs side by side in one folder.
        try {
            b = server->AssetByName("Build", build);
        } catch (const vex::_com_error&) {
            b = server->CreateAsset("Build", build);
        }
        vex::IVexAssetPtr f;
        try {
            f = b->ChildByName("LogFolder", folder);
        } catch (const vex::_com_error&) {
            f = b->CreateChild("LogFolder", folder);
        }
        auto log = server->AsLog(f->CreateChild("Log", name));
        auto w = log->OpenWriter();
        vex::LogEventRecord r;
        r.typeCode = 5;
        r.name = "Suite start";
        w->AddEvent(0, r);
        w->Commit();
        return log;
    }
    // Runs the helper as a second client process; true when it succeeded.
    bool RunHelper(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password travels in the environment, added to a copy of this process's own, and not
        // on the command line.
        env.insert("ASSETS_HELPER_PASSWORD", vextest::kAdminPassword);
        p.setProcessEnvironment(env);
        QStringList all = args;
        // args needs at least one entry, the command: {"cmd", "x"} becomes {"cmd", path, admin,
        // "x"}.
        all.insert(1, project->path);
        all.insert(2, vextest::kAdmin);
        p.start(ASSETS_TEST_HELPER, all);
        // Blocks for up to 30 seconds without running this process's event loop, so the windows
        // here handle nothing meanwhile. A helper that fails to start also gives false.
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }

    std::unique_ptr<vextest::TestProject> project;
    std::unique_ptr<CZandorApp> app;
    vex::IVexServerPtr server;
    vex::IVexServerPtr other; // a second client in this process
    // Null until StartUi creates them; the cleanup code relies on that to tell how far start-up
    // got.
    CTestMainFrame* frame = nullptr;
    CMultiDocDelayLoadTemplate* tmpl = nullptr;
};

} // namespace wstest
