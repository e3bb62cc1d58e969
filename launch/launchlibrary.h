#pragma once
// The launch library and the survey library as the launch path reaches them.
// Both are components of our own (platform/vxlaunch) that the full client
// installs at start-up; "loading" one asks the installed component whether
// it can serve (its programs are present). Nothing is loaded by name from
// the current folder or the search path.

#include "launch/launchinfoblock.h"

class ILaunchLibrary
{
  public:
    virtual ~ILaunchLibrary() = default;
    // False when the library cannot serve (e.g. its compiler is missing).
    virtual bool Load() = 0;
    // Compiles or checks the script the block names (its compiler command
    // line, script to compile, script folder and progress window); nonzero
    // when the script is ready.
    virtual int CheckScriptAndCompile(LaunchInfoBlock* block) = 0;
    // Starts the run or agent check the block describes; nonzero when started.
    virtual int StartRun(LaunchInfoBlock* block) = 0;
};

class ISurveyLibrary
{
  public:
    virtual ~ISurveyLibrary() = default;
    virtual bool Load() = 0;
};

// The installed library when it loads; null when none is installed or it
// cannot serve.
ILaunchLibrary* LoadLaunchLibrary();
// Installs a library (not owned; null removes it); gives the previous one.
ILaunchLibrary* SetLaunchLibrary(ILaunchLibrary* library);
ISurveyLibrary* InstalledSurveyLibrary();
ISurveyLibrary* SetSurveyLibrary(ISurveyLibrary* library);
