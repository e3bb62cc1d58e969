#include "platform/defectsui/defecttrackercommandline.h"

#include "platform/secret/secret.h"

#include <cerrno>
#include <unistd.h>

DefectTrackerCommandLine ParseDefectTrackerArguments(const QStringList& arguments)
{
    DefectTrackerCommandLine line;
    const std::pair<const char*, QString DefectTrackerCommandLine::*> values[] = {
        {"--integration", &DefectTrackerCommandLine::integration},
        {"--logon-name", &DefectTrackerCommandLine::logonName},
        {"--user", &DefectTrackerCommandLine::user},
        {"--database", &DefectTrackerCommandLine::database},
        {"--project-name", &DefectTrackerCommandLine::projectName},
        {"--project", &DefectTrackerCommandLine::projectPath},
    };
    for (int i = 1; i < arguments.size() && line.error.isEmpty(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--token-stdin")) {
            line.tokenOnStdin = true;
            continue;
        }
        bool known = false;
        for (const auto& [name, member] : values) {
            if (a == QLatin1String(name) && i + 1 < arguments.size()) {
                line.*member = arguments[++i];
                known = true;
                break;
            }
        }
        if (!known)
            line.error = QStringLiteral("usage: casewright-defects [--integration ID1:ID2] [--logon-name NAME] "
                                        "[--user USER] [--database DATABASE] [--project-name NAME] "
                                        "[--project FILE] [--token-stdin]");
    }
    if (line.error.isEmpty() && line.tokenOnStdin && line.projectPath.isEmpty())
        line.error = QStringLiteral("casewright-defects: --token-stdin needs --project");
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
