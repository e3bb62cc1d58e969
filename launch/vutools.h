#pragma once
// Our virtual-user script tools as the launch path starts them: the compiler
// and the script checker are one program, casewright-vuc (sources in
// platform/vxlaunch), started with an argument list (QProcess, never a
// shell). The script format is docs/vu-script-format.md.
//
//   compile: casewright-vuc [-D NAME[=VALUE]]... [-e LIB[,LIB]...] [-L PIPE]
//                           -o OUT.vux -O OUT.xuv SCRIPT.s
//   check:   casewright-vuc --check SCRIPT.s
//
// Both print one line per problem on standard output, in the form
//   <file>(<line>): error: <text>      or      <file>(<line>): warning: <text>
// (line 0 when the problem has no line, e.g. a file that cannot be read),
// and end with exit code 0 when the script has no errors, 1 when it has
// some, 2 when the arguments are wrong. Warnings do not fail a script.

#include <QString>
#include <QStringList>

#include <optional>

inline constexpr const char* kVuCompilerProgramName = "casewright-vuc";

// The compiler program in the executables folder (PelkExecutablesDir(), then
// the running program's folder); empty when it is in neither.
QString VuCompilerProgram();

struct VuToolCommand {
    QString program;       // absolute path; empty when the program is missing
    QStringList arguments; // one entry per argument, nothing to quote
    QString workingFolder; // empty: leave the current folder
};

// The checker's command for one script file (absolute, or relative to
// workingFolder).
VuToolCommand VuCheckCommand(const QString& scriptFile, const QString& workingFolder = {});

// One problem line of the tools' output.
struct VuToolMessage {
    enum Severity { Error, Warning };
    QString file;
    int line = 0;
    Severity severity = Error;
    QString text;
};
// The message of one output line; nullopt for a line of another form.
std::optional<VuToolMessage> ParseVuToolMessage(const QString& outputLine);
// The line as the tools print it.
QString FormatVuToolMessage(const VuToolMessage& message);

// Runs a tool command to its end (at most timeoutMs; killed after that) and
// gives its problem lines and exit code (-1 when it could not be started or
// timed out). Blocking: call it from a worker thread.
struct VuToolResult {
    int exitCode = -1;
    bool timedOut = false;
    QList<VuToolMessage> messages;
    QStringList otherLines; // output lines that are not problem lines
};
VuToolResult RunVuTool(const VuToolCommand& command, int timeoutMs = 120000);
