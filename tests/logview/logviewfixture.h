// A throw-away SQLite project, the application object pointed at a private
// profile, a plain MDI main window with a three-pane status bar, and a test
// log template of its own, for the log window tests.
#pragma once

#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "logview/logchildwnd.h"
#include "logview/logdoc.h"
#include "logview/logsummaryview.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/statusbar.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace logtest {

// Used both to create the project's admin account and as the default of Login, so the two agree.
inline const QString kPassword = QStringLiteral("Log-test-1");

class CTestMainFrame : public CMDIFrameWnd {
public:
    CStatusBar m_wndStatusBar;

protected:
    BOOL OnCreate(CCreateContext*) override
    {
        static const UINT indicators[] = {0, 0, 0};
        // The indicators are set only once the bar exists; the count has to match the array above.
        return m_wndStatusBar.Create(this) && m_wndStatusBar.SetIndicators(indicators, 3);
    }
};

// One node of the event tree that MakeLog writes. The defaults let a test give just {3, "Script"};
// children come fourth, so an event with children but no properties needs {} in third place.
struct LogEvent {
    int type;
    QString name;
    QList<vex::LogEventProperty> properties = {};
    QList<LogEvent> children = {};
    QString failureReason = {};
};

class LogViewTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the directory is deleted only after the members that
    // use files in it.
    QTemporaryDir dir;
    QString projectPath;
    std::unique_ptr<CZandorApp> app;
    vex::IVexServerPtr server;
    CTestMainFrame* frame = nullptr;
    CMultiDocDelayLoadTemplate* tmpl = nullptr;

    void SetUp() override
    {
        // Set before the project is created, and with overwrite on, so a value from the calling
        // environment does not count.
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        ASSERT_TRUE(dir.isValid());
        projectPath = dir.filePath("Logs.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(projectPath, "Logs"), "admin", kPassword);
        app = std::make_unique<CZandorApp>();
        app->SetProfilePath(dir.filePath("profile.ini"));
        server = Login("admin");
        // The application and the fixture share one server, so what a test creates through server
        // is in the project the application has open.
        app->m_spServer = server;
        frame = new CTestMainFrame;
        ASSERT_TRUE(frame->LoadFrame(1217));
        app->m_pMainWnd = frame;
        frame->GetWidget()->resize(1000, 700);
        frame->GetWidget()->show();
        tmpl = new CMultiDocDelayLoadTemplate(1218, RUNTIME_CLASS(CLogDoc), RUNTIME_CLASS(CLogChildWnd),
                                              RUNTIME_CLASS(CLogSummaryView));
        // From here on the opener uses this template, which is why OpenDocuments can count its
        // documents.
        CTestLogOpener::SetLogTemplate(tmpl);
    }

    void TearDown() override
    {
        // Still null if LoadFrame failed in SetUp, as gtest calls TearDown even then. Documents
        // close first, while their main window and server still exist.
        if (tmpl)
            tmpl->CloseAllDocuments(FALSE);
        CTestLogOpener::SetLogTemplate(nullptr);
        if (app && app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        // Deleted only after the opener has let go of it and the main window is destroyed.
        delete tmpl;
        app->m_spServer.reset();
        server.reset();
        app.reset();
    }

    vex::IVexServerPtr Login(const QString& user, const QString& password = kPassword)
    {
        // A new server object for each call, so a test can hold a second login beside the
        // fixture's own.
        auto s = vex::CreateVexServer();
        s->Login(false, projectPath, user, password, 1);
        return s;
    }

    // Build > folder > log with these events (depth first) and results.
    vex::IVexLogPtr MakeLog(const QString& build, const QString& folder, const QString& name,
                            const QList<LogEvent>& events = {}, int results = 0)
    {
        vex::IVexAssetPtr b;
        // A lookup that finds nothing throws, and the catch then creates the asset. Two calls with
        // the same build and folder therefore put their logs side by side; the log itself is
        // created each time.
        try {
            b = server->AssetByName(vex::type::Build, build);
        } catch (const vex::_com_error&) {
            b = server->CreateAsset(vex::type::Build, build);
        }
        vex::IVexAssetPtr f;
        try {
            f = b->ChildByName(vex::type::LogFolder, folder);
        } catch (const vex::_com_error&) {
            f = b->CreateChild(vex::type::LogFolder, folder);
        }
        auto log = server->AsLog(f->CreateChild(vex::type::Log, name));
        auto w = log->OpenWriter();
        // A std::function, because the lambda has to call itself by name for the children.
        std::function<void(qint64, const QList<LogEvent>&)> add = [&](qint64 parent, const QList<LogEvent>& list) {
            for (const LogEvent& e : list) {
                vex::LogEventRecord r;
                r.typeCode = e.type;
                r.typeName = QStringLiteral("Type %1").arg(e.type);
                r.name = e.name;
                r.properties = e.properties;
                r.failureReason = e.failureReason;
                // A reason alone makes the event a failed one; without it the record keeps its
                // default result.
                if (!r.failureReason.isEmpty())
                    r.result = vex::result::Fail;
                r.startTime = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
                r.endTime = QDateTime(QDate(2026, 3, 4), QTime(11, 30));
                // AddEvent returns the new event's id, which becomes the parent of its children; 0
                // stands for the top level. A with children C and D, followed by B, is written as
                // A, C, D, B.
                add(w->AddEvent(parent, r), e.children);
            }
        };
        add(0, events);
        // With results = 3 this gives Case 000 passed, Case 001 failed and Case 002 passed, each
        // interpreted as passed. The padding keeps text order equal to number order up to 999, and
        // the seconds wrap, so Case 061 gets 10:05:01.
        for (int i = 0; i < results; ++i) {
            vex::CaseResultRecord c;
            c.name = QStringLiteral("Case %1").arg(i, 3, 10, QLatin1Char('0'));
            c.eventId = 1;
            c.actualResult = i % 2 ? vex::result::Fail : vex::result::Pass;
            c.interpretedResult = vex::result::Pass;
            c.time = QDateTime(QDate(2026, 3, 4), QTime(10, 5, i % 60));
            w->AddCaseResult(c);
        }
        w->Commit();
        return log;
    }

    size_t OpenDocuments() const { return tmpl->GetDocuments().size(); }
    static CLogChildWnd* FrameOf(CLogDoc* doc)
    {
        // Gives null for a null document, one without views, or a frame of another class, so
        // callers check the result before using it.
        return doc && !doc->GetViews().empty() ? dynamic_cast<CLogChildWnd*>(doc->GetViews().front()->GetParentFrame())
                                               : nullptr;
    }
    // The enabled and checked state a menu or toolbar item would get.
    static std::pair<bool, int> UpdateState(CCmdTarget* target, UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(target, TRUE);
        return {bool(ui.m_bEnabled), ui.m_nCheck};
    }
};

} // namespace logtest
