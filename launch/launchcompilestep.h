#pragma once
// The compile step before a launch: every test script of the checked suite
// file is made ready to run. Virtual-user scripts whose source needs a
// compile go to the virtual-user compiler; GUI scripts whose compiled file is
// missing or older than their source are recompiled by the GUI script
// compiler; scripts of every other type are checked by their execution
// adapter through the server, and the options a ready script's check returns
// go to the run preparer for the launch file.
//
// The step reads the suite file from disk and trusts none of it: every
// record must lie inside the file and be at least a record head long, and a
// record that is not gives "The suite file %1 is damaged." and stops.
//
// It runs without windows: what it needs of the launch view, the server, the
// compilers and the run preparer is the host below, so the launch worker
// binds it to its own objects and tests bind it to fakes.

#include "launch/launchinfoblock.h"
#include "suite/suitedatastore.h"

#include <QString>
#include <QStringList>

namespace launchcompile
{

// A source's compile state on the server.
inline constexpr int kCompiled = 1;     // GUI script: compiled by the GUI compiler
inline constexpr int kCompileNeeded = 2; // virtual-user script
// An execution adapter's answer that means "no check for this script".
inline constexpr int kAdapterNotChecked = 203;
// The launch-info block's script-to-compile field holds 40 bytes and its NUL.
inline constexpr int kScriptToCompileRoom = 40;

// The answer of an execution adapter's check of a script for a run.
struct ScriptCheck {
    int error = 0;       // datastore error code of a server error; 0 none
    QString description; // the server error's description
    int result = 0;      // 0 or 1: the script is ready
    QString message;
    QStringList options; // the execution-option values for the launch file
};

class ILaunchCompileHost
{
  public:
    virtual ~ILaunchCompileHost() = default;

    // A progress line with its code (ProgressLine, ProgressError, or
    // ProgressCompileErrors without text).
    virtual void Progress(int code, const QString& text) = 0;
    // A server error outside the script checks, shown to the user.
    virtual void DisplayError(int error, const QString& description) = 0;

    // The server setting "PelkBasicPath".
    virtual DsResult<QString> GuiToolPath() = 0;
    // The compile state of a test-script source (1 compiled, 2 compile needed).
    virtual DsResult<int> CompileState(const QString& sourceName) = 0;

    // The virtual-user compile of a script (the caption); true when ready.
    virtual bool CompileVirtualUserScript(const QString& scriptName) = 0;

    // The GUI compiler, through the launch view: the compile-done flag is
    // cleared, the source name set, then the line that starts the compile is
    // sent (Progress with the caption).
    virtual void ClearCompileDone() = 0;
    virtual void SetCompilerSource(const QString& sourceName) = 0;
    virtual bool IsCompileDone() = 0;
    virtual int ErrorCount() = 0;
    virtual int WarningCount() = 0;

    // The execution adapter's check of a script (by its source and name)
    // with its script type's "ExecutionOptions".
    virtual ScriptCheck CheckScript(const QString& sourceName, const QString& scriptName) = 0;
    // Hands a ready script's options to the run preparer.
    virtual void AddScriptOptions(const QString& sourceName, const QString& scriptName, const QStringList& values) = 0;

    // The launch state (0 once the run was given up) and the stop request.
    virtual qint32 LaunchState() = 0;
    virtual bool StopRequested() = 0;
    // One wait step while the GUI compiler works.
    virtual void Wait(int milliseconds);
};

struct CompileInputs {
    QString suiteFilePath; // the checked copy of the suite file
    QString scriptFolder;  // the launch-info block's script folder
    // The longest wait for the GUI compiler before the script counts as
    // failed; a stop request ends the wait at once.
    int guiCompileTimeoutMs = 10 * 60 * 1000;
    int pollMs = 100;
};

// True when every script is ready.
bool CompileLaunchScripts(const CompileInputs& inputs, ILaunchCompileHost& host);

// The virtual-user compile through the launch-info block, for a host's
// CompileVirtualUserScript: the name goes into the block's script-to-compile
// field; false when it does not fit or the script is not ready.
bool CompileVirtualUserScriptInBlock(LaunchInfoBlock& block, const QString& scriptName,
                                     ISuiteDatastore* datastore = nullptr);

} // namespace launchcompile
