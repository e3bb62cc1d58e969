#pragma once
// The full client's launch side: Check Suite and Check Agents open a launch
// window and post their requests to its worker thread, and the suite
// component's run entry runs a suite through a new launch window. The
// worker logs in on its own connection with a login token of the user's
// session.

#include "launch/schedulecomponent.h"
#include "launch/suitecheckrequest.h"

class CLaunchView;

class CLaunchWindowLauncher : public CSuiteCheckLauncher, public ILaunchEntry
{
  public:
    bool LoadSurveyLibrary() override;
    HWND OpenLaunchWindow(const QString& title, bool reuse) override;
    void SetAgentCheckUsers(qint32 users) override;
    void SetAgentReplyWindow(HWND replyWindow) override;
    void Post(std::unique_ptr<SuiteCheckRequest> request) override;

    // A run from the suite component: fills the launch-info block, opens a
    // launch window and posts the run to its thread. Nothing while another
    // launch is under way.
    void Launch(SuiteLaunch launch) override;

    // The launch window opened last, while it is open.
    CLaunchView* LastView() const;

  private:
    HWND m_hLastView = nullptr;
};

CLaunchWindowLauncher& LaunchWindowLauncher();

// Installs the launch window's template, this launcher for the checks and
// runs, and the worker's token login (the full client's start-up).
void RegisterLaunchWindow();
