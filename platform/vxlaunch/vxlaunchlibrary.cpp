/*
 * Turns the client's compile request into a run of the virtual-user compiler and holds the hook
 * through which runs are started. The command line from the launch block is split into words and
 * checked, then the compiler runs with those arguments, and its messages go out as progress lines
 * to the window named in the block. StartRun passes the block to the installed starter. Both
 * report their outcome as an int, where 0 means failure.
 */
#include "platform/vxlaunch/vxlaunchlibrary.h"

#include "launch/vutools.h"

bool CVxLaunchLibrary::Load()
{
    return !VuCompilerProgram().isEmpty();
}

std::optional<QStringList> CVxLaunchLibrary::SplitCommandLine(const QString& commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            // An opening quote starts a word even if nothing follows, so "" yields an empty
            // argument. Quotes may also sit inside a word: a"b c"d becomes ab cd.
            quoted = !quoted;
            inWord = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            // Only a blank separates, and a run of blanks adds no empty words; a tab stays part of
            // its word.
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

int CVxLaunchLibrary::CheckScriptAndCompile(LaunchInfoBlock* block)
{
    if (!block)
        return 0;
    const quint32 window = block->progressWindow;
    const std::optional<QStringList> words = SplitCommandLine(block->CommandLine());
    // The first word must equal the compiler's name exactly. It only identifies the command: the
    // program that runs comes from VuCompilerProgram, never from the command line.
    if (!words || words->isEmpty() || words->first() != QLatin1String(kVuCompilerProgramName)) {
        SendProgressLine(window, ProgressError, QStringLiteral("The compiler command line is not understood."));
        return 0;
    }
    VuToolCommand command;
    command.program = VuCompilerProgram();
    command.arguments = words->mid(1);
    command.workingFolder = LaunchInfoBlock::Text(block->scriptFolder);
    if (command.program.isEmpty()) {
        SendProgressLine(window, ProgressError, QStringLiteral("The virtual-user compiler is not installed."));
        return 0;
    }
    const QString script = LaunchInfoBlock::Text(block->scriptToCompile);
    SendProgressLine(window, ProgressLine, QStringLiteral("Compiling %1...").arg(script));
    const VuToolResult result = RunVuTool(command, m_timeoutMs);
    for (const VuToolMessage& message : result.messages)
        SendProgressLine(window, message.severity == VuToolMessage::Error ? ProgressError : ProgressWarning,
                         FormatVuToolMessage(message));
    for (const QString& line : result.otherLines)
        SendProgressLine(window, ProgressLine, line);
    // The timeout is tested first, so a stopped compile gives one reason only. The default 120000
    // ms reads as 120 seconds.
    if (result.timedOut)
        SendProgressLine(window, ProgressError,
                         QStringLiteral("Compiling %1 took longer than %2 seconds and was stopped.")
                             .arg(script)
                             .arg(m_timeoutMs / 1000));
    else if (result.exitCode < 0)
        SendProgressLine(window, ProgressError, QStringLiteral("The virtual-user compiler could not be started."));
    return result.exitCode == 0 ? 1 : 0;
}

int CVxLaunchLibrary::StartRun(LaunchInfoBlock* block)
{
    // The starter receives the block unchecked, null included, and its result is returned as it
    // is.
    if (m_runStarter)
        return m_runStarter(block);
    if (block)
        SendProgressLine(block->progressWindow, ProgressError,
                         QStringLiteral("No execution engine is installed: the run was not started."));
    return 0;
}

CVxLaunchLibrary& VxLaunchLibrary()
{
    // Created on first use and shared by all callers, so a run starter set once holds for later
    // StartRun calls.
    static CVxLaunchLibrary library;
    return library;
}

CVxSurveyLibrary& VxSurveyLibrary()
{
    static CVxSurveyLibrary library;
    return library;
}
