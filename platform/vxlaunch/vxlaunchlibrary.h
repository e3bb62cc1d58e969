#pragma once
// Our launch library: compiles and checks virtual-user scripts with
// casewright-vuc and turns its output into progress lines. Starting runs
// belongs to the execution engine (platform/vxengine), which installs itself
// as the run starter (vxengine::InstallExecutionEngine); without one StartRun
// reports that and starts nothing. The full client installs the library with
// SetLaunchLibrary(&VxLaunchLibrary()) and the survey stand-in with
// SetSurveyLibrary(&VxSurveyLibrary()).

#include "launch/launchlibrary.h"

#include <QStringList>

#include <functional>
#include <optional>

class CVxLaunchLibrary : public ILaunchLibrary
{
  public:
    bool Load() override;
    int CheckScriptAndCompile(LaunchInfoBlock* block) override;
    int StartRun(LaunchInfoBlock* block) override;

    // The words of a compiler command line: blanks separate words, a pair of
    // double quotes groups blanks into one (the quotes themselves dropped).
    // nullopt for an unbalanced quote.
    static std::optional<QStringList> SplitCommandLine(const QString& commandLine);

    // Longest time one compile may take.
    int m_timeoutMs = 120000;

    // What StartRun hands the block to (null: no engine installed).
    using RunStarter = std::function<int(LaunchInfoBlock* block)>;
    void SetRunStarter(RunStarter starter) { m_runStarter = std::move(starter); }

  private:
    RunStarter m_runStarter;
};

class CVxSurveyLibrary : public ISurveyLibrary
{
  public:
    bool Load() override { return true; }
};

CVxLaunchLibrary& VxLaunchLibrary();
CVxSurveyLibrary& VxSurveyLibrary();
