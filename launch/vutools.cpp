/*
 * Finds the script tool, builds its check command, runs it and sorts its output into problem lines
 * and other lines. RunVuTool passes each output line through ParseVuToolMessage, and
 * FormatVuToolMessage is the way back from a parsed message to text. A missing program travels as
 * an empty path and is caught in RunVuTool.
 */
#include "launch/vutools.h"

#include "platform/vxsys/pelksys.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

QString VuCompilerProgram()
{
    QStringList dirs{PelkExecutablesDir()};
    if (QCoreApplication::instance())
        dirs << QCoreApplication::applicationDirPath();
    // The first match wins, so the executables folder takes precedence over the program's own
    // folder.
    for (const QString& dir : dirs) {
        if (dir.isEmpty())
            continue;
        const QFileInfo file(dir + QLatin1Char('/') + QLatin1String(kVuCompilerProgramName));
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return {};
}

VuToolCommand VuCheckCommand(const QString& scriptFile, const QString& workingFolder)
{
    return VuToolCommand{VuCompilerProgram(), {QStringLiteral("--check"), scriptFile}, workingFolder};
}

std::optional<VuToolMessage> ParseVuToolMessage(const QString& outputLine)
{
    static const QRegularExpression form(
        QStringLiteral("^(.+)\\((\\d{1,9})\\): (error|warning): (.*)$"));
    const auto m = form.match(outputLine);
    if (!m.hasMatch())
        return std::nullopt;
    VuToolMessage message;
    message.file = m.captured(1);
    message.line = m.captured(2).toInt();
    message.severity = m.captured(3) == QLatin1String("error") ? VuToolMessage::Error : VuToolMessage::Warning;
    message.text = m.captured(4);
    return message;
}

QString FormatVuToolMessage(const VuToolMessage& message)
{
    return QStringLiteral("%1(%2): %3: %4")
        .arg(message.file)
        .arg(message.line)
        .arg(message.severity == VuToolMessage::Error ? QStringLiteral("error") : QStringLiteral("warning"),
             message.text);
}

VuToolResult RunVuTool(const VuToolCommand& command, int timeoutMs)
{
    VuToolResult result;
    // Returns the defaults: exit code -1 and timedOut false, the same as for a program that does
    // not start.
    if (command.program.isEmpty())
        return result;
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    if (!command.workingFolder.isEmpty())
        process.setWorkingDirectory(command.workingFolder);
    // Standard error is read along with standard output, so its lines also end up in messages or
    // otherLines.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        result.timedOut = true;
        return result;
    }
    const QString output = QString::fromUtf8(process.readAll());
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A carriage return left in place would become part of the message text.
        const QString trimmed = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (const auto message = ParseVuToolMessage(trimmed))
            result.messages << *message;
        else
            result.otherLines << trimmed;
    }
    // A crashed tool has no usable exit code and reports -1, although its output lines are kept.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}
