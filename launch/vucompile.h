#pragma once
// The launch path's virtual-user compile call and the loader of the survey
// library that Check Agents needs.

#include "launch/launchinfoblock.h"

#include <QString>
#include <QStringList>

#include <optional>

class ISuiteDatastore;

// The parts of a compiler command line.
struct VuCompileSettings {
    QStringList profileDefines;   // "CompilerOptions" "Defines", one per line
    QStringList serverDefines;    // the script's "Defines" on the server
    QStringList serverLibraries;  // the script's "Libraries" on the server
    QStringList profileLibraries; // "CompilerOptions" "Libraries", one per line
};

// The compiler's command line for script `scriptName`:
//   casewright-vuc -D "A" ... -e "externC/L,..." -L\\.\PIPE\VUCOMPILERPIPE
//       -o "win32\S.vux" -O "win32\S.xuv" "S.s"
// Defines and libraries are trimmed and empty ones dropped. nullopt (and
// *why) when a define, a library or the script name could change what the
// command does: a define is NAME or NAME=VALUE (no double quote, backslash
// or control character), a library a plain file name, the script a plain
// file name.
std::optional<QString> BuildVuCompilerCommandLine(const QString& scriptName, const VuCompileSettings& settings,
                                                  QString* why = nullptr);

// Builds the command line from the profile and the server's settings of the
// block's script to compile, hands the block to the launch library's
// CheckScriptAndCompile and gives its result; 0 when the library cannot be
// loaded or the command line is refused (an error line then goes to the
// block's progress window). Server errors while the settings are read are
// reported to the progress window and the line is built without them. The
// server's settings are read from `datastore` (null: the application's);
// a worker thread passes one over its own connection.
int CompileVirtualUserScript(LaunchInfoBlock* block, ISuiteDatastore* datastore = nullptr);

// Loads the survey library once for the process's life, keeping "PATH" as
// it was; true while it is loaded.
bool LoadSurveyLibrary();
