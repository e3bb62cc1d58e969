// A logged-in throw-away project, a test application with its own profile
// file, and a main frame made the way start-up makes it.
#pragma once

#include "tests/common/pumpuntil.h"
#include "app/mainframe.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace frametest {

inline const QString kUser = QStringLiteral("admin");
inline const QString kPassword = QStringLiteral("Frame-test-1");

class CFrameTestApp : public CWinApp {
public:
    CFrameTestApp() : CWinApp("Casewright") {}
};


// Holds what a program run has around the main frame: the application, its profile file and a
// logged-in server. These stay for the whole test while frames come and go, so CloseFrame followed
// by MakeFrame acts as a restart.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        ASSERT_TRUE(m_dir.isValid());
        app = std::make_unique<CFrameTestApp>();
        app->SetProfilePath(m_dir.path() + "/profile.ini");
        const QString path = m_dir.path() + "/Frame.cwp";
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Orbit"), kUser, kPassword);
        server = vex::CreateVexServer();
        server->Login(false, path, kUser, kPassword, 1);
    }
    void TearDown() override
    {
        // The frame goes before the logout because it was given this server as its project.
        DestroyFrame();
        if (server)
            server->Logout();
        server.reset();
        app.reset();
    }

    template <class Frame = CMainFrame>
    Frame* MakeFrame()
    {
        auto* f = new Frame;
        // The project is set before the frame loads, so that title and user pane can show it.
        f->SetProject(server);
        if (!f->LoadFrame(CMainFrame::IDR_MAINFRAME))
            return nullptr;
        app->m_pMainWnd = f;
        frame = f;
        return f;
    }
    QMainWindow* Main() const { return qobject_cast<QMainWindow*>(frame->GetWidget()); }
    // Closes the window as the user does; true when it went.
    bool CloseFrame()
    {
        // The handle is taken before WM_CLOSE because the frame may be gone afterwards. After a
        // refusal the frame stays set and can be used on.
        const HWND h = frame->GetSafeHwnd();
        frame->SendMessage(WM_CLOSE);
        if (IsWindow(h))
            return false;
        frame = nullptr;
        return true;
    }
    void DestroyFrame()
    {
        // Destroys directly, without WM_CLOSE, so a close refusal cannot keep the window alive at
        // tear-down.
        if (frame && IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        frame = nullptr;
        if (app)
            app->m_pMainWnd = nullptr;
    }
    // The default -1 tells an entry that was not stored from a stored 0.
    int Profile(const char* entry, int def = -1) { return app->GetProfileInt(CMainFrame::kWindowSection, entry, def); }

    QTemporaryDir m_dir;
    std::unique_ptr<CFrameTestApp> app;
    vex::IVexServerPtr server;
    CMainFrame* frame = nullptr;
};

} // namespace frametest
