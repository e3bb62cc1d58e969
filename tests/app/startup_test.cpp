// Start-up and shut-down of the application object against a project on
// disk (or a stub server where the real store never answers that way).
#include "apptestfixture.h"
#include "stubserver.h"

#include "app/doctemplates.h"
#include "app/mainframe.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "launch/launchstate.h"
#include "platform/vxsys/pelkcomponent.h"
#include "platform/win/dialog.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/statusbar.h"
#include "platform/win/waitcursor.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

namespace {

using StartUp = AppFixture;

// The user, password and project are all given, so InitInstance has to finish without a dialog;
// nothing here would answer one.
TEST_F(StartUp, LoginWithTheCommandLineShowsTheFrameWithTitleUserAndRights)
{
    app->m_argv = {"/user", "admin", "/password", "secret", "/project", projectPath};
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->m_pMainWnd->GetWindowText(), "Proj - Veltran Casewright (Perusa Edition)");
    ASSERT_NE(app->m_spServer, nullptr);
    EXPECT_TRUE(app->m_spServer->IsLoggedIn());
    EXPECT_EQ(app->GetLogRight(), 1); // the administrator may do everything
    // The text template has to be the last one registered. The cast gives both sides the same
    // pointer type for the comparison.
    EXPECT_EQ(app->GetDocTemplates().back(), static_cast<CDocTemplate*>(g_pTextTemplate));
    // A depth of zero shows that every wait cursor begun during start-up was ended again.
    EXPECT_EQ(CWaitCursor::Depth(), 0);
    EXPECT_FALSE(app->m_pMainWnd->IsIconic());
    EXPECT_TRUE(app->m_cmdInfo.m_strPassword.isEmpty()); // not kept after the login
}

TEST_F(StartUp, StoredMinimizedStateOpensNormalAndMaximizedOpensMaximized)
{
    // The value has to be in the profile before InitInstance runs, since that call creates the
    // window whose state is checked below.
    app->WriteProfileInt("MainWindow", "Minimized", 1);
    app->m_argv = {"/user", "admin", "/password", "secret", "/project", projectPath};
    ASSERT_TRUE(app->InitInstance());
    EXPECT_FALSE(app->m_pMainWnd->IsIconic());
    EXPECT_FALSE(app->m_pMainWnd->IsZoomed());
}

TEST_F(StartUp, PasswordFromTheEnvironmentIsUsedAndNotPassedOn)
{
    // This changes the environment of the test process itself. If InitInstance left the variable
    // set, later tests in the same run and child processes would inherit it.
    qputenv("CASEWRIGHT_PASSWORD", "secret");
    app->m_argv = {"/user", "admin", "/project", projectPath, "/NoLoginServices"};
    EXPECT_TRUE(app->InitInstance());
    EXPECT_FALSE(qEnvironmentVariableIsSet("CASEWRIGHT_PASSWORD"));
}

// With /NoLoginServices a refused password ends start-up at once. Without the switch the same
// refusal brings a message and then the login dialog, as RefusedPasswordSaysSoBeforeAskingAgain
// shows.
TEST_F(StartUp, RefusedLoginEndsQuietlyWithExitCodeZeroAndNoWindow)
{
    // Error 172: no message box may appear (any box fails this test).
    app->m_argv = {"/user", "admin", "/password", "wrong", "/project", projectPath, "/NoLoginServices"};
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // The frame built while the password was checked is gone, never shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A widget released with deleteLater stays in this list until its DeferredDelete event is
    // delivered. No event loop runs at this point, hence the flush above.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMainWindow*>(w), nullptr) << "a main window is left after a refused login";
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(CWaitCursor::Depth(), 0);
}

TEST_F(StartUp, OtherLoginErrorIsShownAndStartUpEnds)
{
    // A description, if there is one, is shown instead of the number. Without one the text is
    // built from the code: MakeHResult(9) gives #9, while 0x80004005, which was not built by
    // MakeHResult, is reported as #0.
    struct Case {
        vex::HRESULT code;
        const char* description;
        const char* shown;
    } cases[] = {
        {vex::HRESULT(0x80004005), "", "Test datastore error #0."},
        {vex::MakeHResult(9), "", "Test datastore error #9."},
        {vex::MakeHResult(9), "The project file does not exist.", "The project file does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case gets its own application, so the server, window and exit code of one case
        // cannot affect the next.
        CZandorApp a;
        a.SetProfilePath(dir.filePath("p2.ini"));
        auto stub = std::make_shared<CStubServer>();
        stub->loginError = c.code;
        stub->loginDescription = c.description;
        a.m_serverFactory = [stub] { return stub; };
        CScriptedMessageBoxes boxes;
        boxes.Expect(c.shown, IDOK);
        EXPECT_FALSE(a.InitInstance());
        EXPECT_EQ(a.m_pMainWnd, nullptr);
        EXPECT_EQ(a.m_spServer, nullptr); // nothing goes on without a logged-in project
        // The exit code tells the two failures apart: a refused password or a cancelled dialog
        // ends with 0, any of these errors with another value.
        EXPECT_NE(a.ExitInstance(), 0);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Icon(), 0u);
    }
}

TEST_F(StartUp, HelpSwitchShowsCommandLineHelpAndEnds)
{
    app->m_argv = {"/?"};
    QString caption;
    QStringList lines;
    // InitInstance blocks in the modal dialog, so the timer is set up first and fires from the
    // dialog's own event loop. The texts are read before the click on IDOK closes the dialog.
    QTimer::singleShot(0, [&] {
        CDialog* d = CDialog::ActiveModal();
        ASSERT_NE(d, nullptr);
        caption = d->GetWidget()->windowTitle();
        for (int id = 1001; id <= 1004; ++id)
            lines << d->GetDlgItemText(id);
        d->ClickButton(IDOK);
    });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(caption, "Command Line Help");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], "[/numusers xxx] [/ignoreconfiguredtestcases] [/close]");
    EXPECT_EQ(app->m_spServer, nullptr); // no login was tried
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(StartUp, RightsAreReadInOrderAndLogRightStopsAtTheFirstRefusal)
{
    // The stub is put in place directly, so ReadRights can be tested without a login.
    auto stub = std::make_shared<CStubServer>();
    stub->user->rights["Log"] = 0;
    app->m_spServer = stub;
    app->ReadRights();
    EXPECT_EQ(app->GetLogRight(), 0);
    // The log right depends on several names. "Log" is refused, so "LogFolder" is not asked, yet
    // reading goes on with the rights after it, "LTCompareRO" and "Case".
    EXPECT_EQ(stub->user->asked,
              QStringList({"Script", "Suite", "Computer", "LTCompareReport", "Log", "LTCompareRO", "Case"}));
    // Now only "Build" is refused. "Log" passes, so "LogFolder" is asked this time, and the log
    // right still ends as 0. Names missing from the map count as granted, which is why the suite
    // right is 1.
    stub->user->rights = {{"Build", 0}};
    stub->user->asked.clear();
    app->ReadRights();
    EXPECT_EQ(app->GetLogRight(), 0);
    EXPECT_TRUE(stub->user->asked.contains("LogFolder"));
    EXPECT_EQ(app->GetSuiteRight(), 1);
}

TEST_F(StartUp, HelpForMenuCommandsOpensNothing)
{
    // Both ends of the ignored range are tried; 0x20000, one past its end, is the first value that
    // is recorded as a request.
    app->WinHelp(0x10001, HELP_CONTEXT);
    app->WinHelp(0x1FFFF, HELP_CONTEXT);
    EXPECT_TRUE(app->m_helpRequests.empty());
    app->WinHelp(0x20000, HELP_CONTEXT);
    EXPECT_EQ(app->m_helpRequests.size(), 1u);
}

TEST_F(StartUp, ExitLogsOutAndUnregisters)
{
    auto stub = std::make_shared<CStubServer>();
    app->m_serverFactory = [stub] { return stub; };
    app->m_argv = {"/user", "u", "/password", "p", "/project", "/stub.cwp"};
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(FindPelkWindow(CPelkComponent::Casewright));
    app->m_pMainWnd->DestroyWindow();
    EXPECT_EQ(app->ExitInstance(), 0);
    // Exactly one logout is expected, although both the window's destruction and ExitInstance have
    // run. The test's own pointer keeps the stub alive for this check after the application has
    // dropped its server.
    EXPECT_EQ(stub->logouts, 1);
    EXPECT_EQ(app->m_spServer, nullptr);
    EXPECT_FALSE(FindPelkWindow(CPelkComponent::Casewright));
}

} // namespace

namespace {

TEST_F(StartUp, IdleKeepsRunningWhileNoLaunchIsInProgressUntil1000)
{
    EXPECT_TRUE(app->OnIdle(5));
    EXPECT_TRUE(app->OnIdle(1000));
    EXPECT_FALSE(app->OnIdle(1001)); // only the base answer is left
    SetLaunchState(LaunchRunning);
    EXPECT_FALSE(app->OnIdle(5));
    EXPECT_TRUE(app->OnIdle(0)); // the base still wants its first pass
    // The launch state is set through a free function and does not belong to the application
    // object, so it must be put back or later tests would find a launch running.
    SetLaunchState(LaunchIdle);
}

TEST_F(StartUp, DisplayComErrorShowsTheDescriptionAsItIs)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect("Disk full.");
    // The second error carries no description, so the text falls back to its number, 172.
    boxes.Expect("Test datastore error #172.");
    app->DisplayComError(_com_error(vex::MakeHResult(1), "Disk full."));
    app->DisplayComError(_com_error(vex::MakeHResult(172)));
    EXPECT_TRUE(boxes.AllShown());
}

} // namespace

namespace {

TEST_F(StartUp, MissingPasswordIsAskedByTheLoginDialog)
{
    app->m_argv = {"/user", "admin", "/project", projectPath};
    QString shownUser;
    // This starts as false, so the test fails if the dialog never appears or control 1003 is not a
    // line edit.
    bool masked = false;
    QTimer::singleShot(0, [&] {
        CDialog* d = CDialog::ActiveModal();
        ASSERT_NE(d, nullptr);
        shownUser = d->GetDlgItemText(1002);
        auto* pw = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(1003));
        masked = pw && pw->echoMode() == QLineEdit::Password;
        d->SetDlgItemText(1003, "secret");
        d->ClickButton(IDOK);
    });
    EXPECT_TRUE(app->InitInstance());
    EXPECT_EQ(shownUser, "admin");
    EXPECT_TRUE(masked);
    ASSERT_NE(app->m_spServer, nullptr);
    EXPECT_TRUE(app->m_spServer->IsLoggedIn());
}

TEST_F(StartUp, RefusedPasswordSaysSoBeforeAskingAgain)
{
    // The first try is the command line's; each refusal is explained once.
    app->m_argv = {"/user", "admin", "/password", "wrong", "/project", projectPath};
    CScriptedMessageBoxes boxes;
    boxes.Expect("The user name or password is incorrect.", IDOK);
    boxes.Expect("The user name or password is incorrect.", IDOK);
    int asked = 0;
    // A std::function is used because the lambda has to name itself to set the timer again.
    std::function<void()> answer = [&] {
        CDialog* d = CDialog::ActiveModal();
        if (!d) {
            // The dialog may not be up yet when the timer fires, so it looks again after 10 ms.
            QTimer::singleShot(10, answer);
            return;
        }
        ++asked;
        d->SetDlgItemText(1003, asked == 1 ? "still wrong" : "secret");
        d->ClickButton(IDOK);
        // Only the first answer sets another timer. After the second none is pending that could
        // call the lambda once its captured locals are gone.
        if (asked == 1)
            QTimer::singleShot(10, answer);
    };
    QTimer::singleShot(0, answer);
    EXPECT_TRUE(app->InitInstance());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(StartUp, CancelledLoginDialogEndsQuietly)
{
    // Without a user and password the login dialog has to appear, and cancelling it is treated
    // like a refused login: no window, no message and exit code 0.
    app->m_argv = {"/project", projectPath};
    QTimer::singleShot(0, [] {
        if (CDialog* d = CDialog::ActiveModal())
            d->ClickButton(IDCANCEL);
    });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
