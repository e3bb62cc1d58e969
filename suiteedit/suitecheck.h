#pragma once
// Check Suite and Check Agents: finds the suite, makes sure the file the
// launch side reads is the saved state of any open window of it, and hands
// a check request to the launch side (launch/suitecheckrequest.h).
//
// A request names the suite only after its save succeeded: a failed or
// refused save, or a window that still holds unsaved changes afterwards,
// sends nothing.

#include "platform/vex/vexasset.h"
#include "platform/win/cmdtarget.h"
#include "platform/win/messagemap.h"

// mode: 1 check suite, 2 check agents. suite may be null (the command's
// case: the active suite window's suite, else the one the user picks).
// 1 when the request was sent, the user cancelled, or a save already sent
// a check; 0 when nothing could be done.
int RequestSuiteCheck(vex::IVexAssetPtr suite, int mode);

// Saves an open, modified window of that suite before its file is checked
// (after asking). 0 when the check must not go on. *verify is set when the
// save itself sent a check ("Verify Schedule").
int EnsureSuiteSavedForCheck(const vex::IVexAssetPtr& suite, bool* verify);

// Saves the first open window of a suite of that name (letter case aside)
// when it holds unsaved changes, without asking; false when that save
// failed.
bool SaveOpenSuiteNamed(const QString& name);

// The first open suite window's document of a suite of that name (letter
// case aside); null when none is open.
class CSchedDoc;
CSchedDoc* FindOpenSuiteDocument(const QString& name);
// The suite view of the main frame's active child window, if it shows one.
class CMainFrame;
class CScheduleView;
CScheduleView* ActiveSuiteView(CMainFrame* frame);

// The main frame's Check Suite (32840) and Check Agents (32856); the full
// client routes its commands here.
class CSuiteCheckCommands : public CCmdTarget
{
  public:
    static constexpr UINT ID_CHECK_SUITE = 32840, ID_CHECK_AGENTS = 32856;

    void OnCheckSuite();
    void OnCheckAgents();

    DECLARE_MESSAGE_MAP()
};
