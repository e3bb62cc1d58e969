#include "platform/defectsui/defecttrackerlaunch.h"

#include "platform/secret/secret.h"
#include "platform/vxsys/pelksys.h"

#include <cerrno>
#include <unistd.h>

QString DefectTrackerProgram() { return PelkExecutablesDir() + QStringLiteral("/casewright-defects"); }

QStringList DefectTrackerArguments(const DefectTrackerStart& start, bool withToken)
{
    QStringList args;
    if (start.projectPath.isEmpty())
        return args;
    args << QStringLiteral("--project") << start.projectPath;
    if (!start.database.isEmpty())
        args << QStringLiteral("--database") << start.database;
    if (withToken)
        args << QStringLiteral("--token-on-stdin");
    return args;
}

int StartDefectTrackerProgram(const DefectTrackerStart& start, const QString& token)
{
    const bool withToken = !token.isEmpty() && !start.projectPath.isEmpty();
    QByteArray input = withToken ? token.toUtf8() + '\n' : QByteArray();
    int error = 0;
    ExecApplicationWithInput(DefectTrackerProgram(), DefectTrackerArguments(start, withToken), input, &error);
    secret::Wipe(input);
    return error;
}

DefectTrackerCommandLine ParseDefectTrackerArguments(const QStringList& arguments)
{
    DefectTrackerCommandLine line;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--project") && i + 1 < arguments.size())
            line.projectPath = arguments[++i];
        else if (a == QLatin1String("--database") && i + 1 < arguments.size())
            line.database = arguments[++i];
        else if (a == QLatin1String("--token-on-stdin"))
            line.tokenOnStdin = true;
        else
            line.error = QStringLiteral("usage: casewright-defects [--project FILE [--database NAME] [--token-on-stdin]]");
    }
    if (line.error.isEmpty() && line.tokenOnStdin && line.projectPath.isEmpty())
        line.error = QStringLiteral("casewright-defects: --token-on-stdin needs --project");
    return line;
}

std::optional<QString> ReadLogonToken(int fd)
{
    QByteArray bytes;
    char c;
    while (bytes.size() <= 4096) {
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        bytes.append(c);
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.isEmpty() || bytes.size() > 4096) {
        secret::Wipe(bytes);
        return std::nullopt;
    }
    QString token = QString::fromUtf8(bytes);
    secret::Wipe(bytes);
    return token;
}
