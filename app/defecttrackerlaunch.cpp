/*
 * Starts the defect tracker as an independent process and hands it a login token on its standard
 * input. StartDefectTracker gathers the ids, the user and the project's database, and has the
 * server issue the token; StartDetachedWithInput then forks twice, learns through a pipe whether
 * the exec worked and writes the token. If the start fails, the token is revoked. The password
 * functions at the top stand apart from this path: they turn letters and digits by fixed steps
 * within their class.
 */
#include "app/defecttrackerlaunch.h"

#include "platform/admin/vaserver.h"
#include "platform/admin/veltranadminsettings.h"
#include "platform/secret/secret.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/vxsys/pelksys.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The rotation of each character class (less than the class size).
constexpr int kDigitShift = 7;
constexpr int kCapitalShift = 11;
constexpr int kSmallShift = 19;

// Direction +1 scrambles and -1 undoes it. '5' becomes (5 + 7) % 10 = '2'; back again, (2 - 7) %
// 10 is -5 in C++, and adding the size before the second % gives 5. Characters outside the three
// ranges pass unchanged, so length and punctuation stay.
QChar Rotate(QChar c, int direction)
{
    const ushort u = c.unicode();
    const auto turn = [&](ushort base, int size, int shift) {
        return QChar(ushort(base + ((u - base + direction * shift) % size + size) % size));
    };
    if (u >= '0' && u <= '9')
        return turn('0', 10, kDigitShift);
    if (u >= 'A' && u <= 'Z')
        return turn('A', 26, kCapitalShift);
    if (u >= 'a' && u <= 'z')
        return turn('a', 26, kSmallShift);
    return c;
}

QString RotateAll(const QString& text, int direction)
{
    QString out = text;
    for (QChar& c : out)
        c = Rotate(c, direction);
    return out;
}

// Variables that may carry a password into the child.
bool IsSecretVariable(const char* entry)
{
    // The equals sign belongs to the compared prefix, so only the whole variable name matches:
    // PGPASSWORD_X=1 would be passed on.
    static const char* const names[] = {"CASEWRIGHT_PASSWORD=", "PGPASSWORD="};
    for (const char* n : names) {
        if (std::strncmp(entry, n, std::strlen(n)) == 0)
            return true;
    }
    return false;
}

} // namespace

// Exact inverse of ScramblePassword, which turns "Aa5" into "Lt2". Both must use the same shifts,
// or stored text no longer reads back.
QString UnscramblePassword(const QString& scrambled) { return RotateAll(scrambled, -1); }

QString ScramblePassword(const QString& plain) { return RotateAll(plain, +1); }

namespace defecttracker {

// The environment variable wins over the settings file, and the program in the executables folder
// is the last resort. An empty value counts as not set.
QString TrackerProgram()
{
    const QString named = qEnvironmentVariable("CASEWRIGHT_DEFECTS");
    if (!named.isEmpty())
        return named;
    QSettings settings(CVeltranAdminSettings::Path(), QSettings::IniFormat);
    const QString program = settings.value(QStringLiteral("DefectTracker/Program")).toString();
    if (!program.isEmpty())
        return program;
    return QDir(PelkExecutablesDir()).filePath(QStringLiteral("casewright-defects"));
}

QStringList IntegrationIds()
{
    static const QRegularExpression hex8(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    QSettings settings(CVeltranAdminSettings::Path(), QSettings::IniFormat);
    // Exactly eight hex digits are accepted and put in capitals, "12ab34cd" becoming "12AB34CD";
    // anything else, such as "12ab" or a missing entry, gives the default. The result thus has two
    // ids whatever the settings hold.
    const auto read = [&](const char* key, const char* fallback) {
        const QString v = settings.value(QLatin1String(key)).toString();
        return hex8.match(v).hasMatch() ? v.toUpper() : QString::fromLatin1(fallback);
    };
    return {read("DefectTracker/IntegrationId1", kDefaultIntegrationId1),
            read("DefectTracker/IntegrationId2", kDefaultIntegrationId2)};
}

// Returns true once the program is running and the input has been offered to it; the call blocks
// until then. On false, error (if given) holds the reason.
bool StartDetachedWithInput(const QString& program, const QStringList& args, const QByteArray& stdinBytes,
                            QString* error)
{
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        if (error)
            *error = QStringLiteral("The program %1 is not there.").arg(program);
        return false;
    }
    // Everything the child needs is made before the fork: after it only
    // calls that are safe in a child of a threaded process are made.
    std::vector<QByteArray> argBytes;
    argBytes.push_back(QFile::encodeName(info.absoluteFilePath()));
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    // These pointers lead into the buffers of argBytes, so that list must be complete before this
    // loop and must live until the fork. execve needs the closing null in both arrays.
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        if (!IsSecretVariable(*e))
            envp.push_back(*e);
    }
    envp.push_back(nullptr);

    int input[2];
    // Close-on-exec keeps the write end out of the started program. If it held its own copy, it
    // would never see the end of its input.
    if (::pipe2(input, O_CLOEXEC) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A status pipe tells whether the exec worked (closed on exec).
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The middle process is waited for below, which takes no time as it exits right after its own
    // fork.
    const pid_t child = ::fork();
    if (child == 0) {
        // The middle process: starts the program and leaves at once, so
        // the program is nobody's child here and never lingers as a zombie.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::dup2(input[0], STDIN_FILENO);   // dup2 clears close-on-exec
            ::execve(argv[0], argv.data(), envp.data());
            const int e = errno;
            (void)!::write(status[1], &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    ::close(input[0]);
    ::close(status[1]);
    if (child < 0) {
        ::close(input[1]);
        ::close(status[0]);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    int middle = 0;
    while (::waitpid(child, &middle, 0) < 0 && errno == EINTR) {
    }
    // A successful exec closes the last write end and read returns 0 bytes; a failed one delivers
    // its errno. The parent's own write end had to be closed above, or this read would never end.
    int execError = 0;
    ssize_t got;
    while ((got = ::read(status[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(status[0]);
    // The exit code tells that the second fork worked, the empty read that the exec did. Both are
    // needed, because the middle process exits with 0 even when the exec fails afterwards.
    const bool started = WIFEXITED(middle) && WEXITSTATUS(middle) == 0 && got == 0;
    if (started) {
        // A child that leaves without reading must not end this process.
        struct sigaction ignore {}, old {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &old);
        const char* p = stdinBytes.constData();
        qsizetype left = stdinBytes.size();
        // A write may take only part of the data: if 20 of 50 bytes go, p moves on by 20 and 30
        // are left. An error other than an interruption ends the loop, but the result stays true,
        // since it reports the start and not the delivery.
        while (left > 0) {
            const ssize_t n = ::write(input[1], p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
        ::sigaction(SIGPIPE, &old, nullptr);
    } else if (error) {
        *error = QString::fromLocal8Bit(std::strerror(execError ? execError : ECHILD));
    }
    ::close(input[1]);
    return started;
}

} // namespace defecttracker

// Returns 0 when the tracker was started, 13224 when the error is NoMasterDatabase, and 1 for
// other failures.
long StartDefectTracker(const vex::IVexServerPtr& server)
{
    // (The busy and not-responding dialogs of a message filter have no
    // counterpart here: the tracker is a program of its own.)
    try {
        QStringList args{QStringLiteral("--integration"), defecttracker::IntegrationIds().join(u':')};
        QString database;
        QString projectFile;
        if (server && server->IsLoggedIn()) {
            projectFile = QFileInfo(server->ProjectPath()).absoluteFilePath();
            const auto record = CVAServer().GetProject(projectFile);
            // Without a record or a defect database the logon part is skipped: the tracker then
            // starts with just the integration ids and empty input.
            database = record ? record->defectDatabase : QString();
        }
        QByteArray token;
        QString issued;
        if (server && !database.isEmpty()) {
            const vex::IVexUserPtr user = server->CurrentUser();
            if (!user)
                vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("No current user."));
            const QString name = user->Name();
            issued = server->IssueLoginToken(defecttracker::kTokenLifetimeSeconds);
            // The token travels on standard input and not among the arguments, where process
            // listings would show it. The line break ends it for the reader.
            token = issued.toUtf8() + '\n';
            args << QStringLiteral("--logon-name") << QStringLiteral("VeltranTools_") + name << QStringLiteral("--user")
                 << name << QStringLiteral("--database") << database << QStringLiteral("--project-name")
                 << server->ProjectName() << QStringLiteral("--project") << projectFile
                 << QStringLiteral("--token-stdin");
        }
        QString error;
        const bool started = defecttracker::StartDetachedWithInput(defecttracker::TrackerProgram(), args, token, &error);
        // The copy that was sent is no longer needed, but issued must last a little longer, as a
        // failed start still has to revoke it.
        secret::Wipe(token);
        if (!started && !issued.isEmpty()) {
            // Nobody will redeem it.
            try {
                // An error while revoking is swallowed, so the wipe below still runs and the
                // caller gets the 1 of the failed start.
                server->RevokeLoginToken(issued);
            } catch (const vex::_com_error&) {
            }
        }
        secret::Wipe(issued);
        return started ? 0 : 1;
    } catch (const vex::_com_error& e) {
        return e.Number() == vex::err::NoMasterDatabase ? 13224 : 1;
    }
}
