/*
 * Answers where the tools' folders, sockets and settings lie, starts programs and documents, edits
 * file extensions and writes trace lines. Environment variables are read at each call and take
 * precedence over the default places. The socket path depends on a private folder that is created
 * and checked on the way, and an empty string reports failure along that chain. Two replaceable
 * handlers, kept in function-local statics, let other code take over opening documents and closing
 * help.
 */
#include "platform/vxsys/pelksys.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcVxsysTrace, "vxsys.trace")

QString PelkExecutablesDir()
{
    const QString home = qEnvironmentVariable("VELT_VXHOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QCoreApplication::applicationDirPath();
}

namespace {

// <base>/casewright, created owner-only; empty when it cannot be made safe.
QString PrivateFolderIn(const QString& base)
{
    if (base.isEmpty())
        return {};
    const QString dir = base + QStringLiteral("/casewright");
    const QByteArray native = QFile::encodeName(dir);
    // An existing folder is accepted for now; the checks below decide whether it is used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Another user's folder, a link or a folder others may enter would let
    // them plant or reach our sockets.
    struct stat st {};
    // lstat does not follow links, so a link fails S_ISDIR even when it leads to a folder of this
    // user.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    // The mask 077 picks the group and other bits: mode 0750 leaves 050 and is narrowed to 0700,
    // while 0700 stays as it is.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return {};
    return dir;
}

} // namespace

QString PelkRuntimeDir()
{
    // The user's runtime folder; without a usable one, the per-user folder
    // Qt makes (owner-only) under the temporary folder.
    QString dir = PrivateFolderIn(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (dir.isEmpty())
        dir = PrivateFolderIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    return dir;
}

QString PelkComponentSocketPath(int componentId)
{
    // Asking for a path also creates or narrows the folder. Component 10 gets component-10.sock in
    // it.
    const QString dir = PelkRuntimeDir();
    if (dir.isEmpty())
        return {};
    return dir + QStringLiteral("/component-%1.sock").arg(componentId);
}

QString PelkSettingsPath()
{
    const QString named = qEnvironmentVariable("CASEWRIGHT_VXSYS_INI");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/casewright/vxsys.ini");
}

bool ExecApplication(const QString& program, const QStringList& args, int show, int mode, int* error)
{
    Q_UNUSED(show);
    Q_UNUSED(mode);
    const QFileInfo info(program);
    // An absolute path must itself be an executable file; any other name is looked up in the
    // search path. Checking before the start is what tells cause 2 from cause 1.
    const bool found = info.isAbsolute() ? (info.isFile() && info.isExecutable())
                                         : !QStandardPaths::findExecutable(program).isEmpty();
    if (!found) {
        if (error)
            *error = 2;
        return false;
    }
    const bool started = QProcess::startDetached(program, args);
    // Success overwrites *error too, with 0.
    if (error)
        *error = started ? 0 : 1;
    return started;
}

void UTLChgExt(QString& path, const QString& ext)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The last dot may belong to a folder: in "a.tar/readme" the dot is at 1 and the slash at 5,
    // so nothing is cut and "txt" gives "a.tar/readme.txt". In "dir/.profile" the dot at 4 is not
    // beyond 3 + 1, so the name stays whole. Without a slash the position is -1 and the same test
    // holds.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the name (".profile") is not an extension.
    if (dot > slash + 1)
        path.truncate(dot);
    if (ext.isEmpty())
        return;
    if (!ext.startsWith(QLatin1Char('.')))
        path += QLatin1Char('.');
    path += ext;
}

void PelkFI_SetExt(QString& path, const QString& ext, int flag)
{
    Q_UNUSED(flag);
    UTLChgExt(path, ext);
}

bool PelkFI_FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

namespace {
std::function<bool(const QString&)>& ShellOpenHandler()
{
    // Built on first use, so a handler can be set even while other static objects are being
    // constructed.
    static std::function<bool(const QString&)> handler;
    return handler;
}
} // namespace

void SetShellOpenHandler(std::function<bool(const QString& path)> handler) { ShellOpenHandler() = std::move(handler); }

bool PelkShellOpen(const QString& path)
{
    if (!PelkFI_FileExists(path))
        return false;
    // Made absolute so that neither the handler nor the file URL depends on the current folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (const auto& handler = ShellOpenHandler())
        return handler(absolute);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

namespace {
std::function<void()>& KillWinHelpHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void SetKillWinHelpHandler(std::function<void()> handler) { KillWinHelpHandler() = std::move(handler); }

void PelkKillWinHelp()
{
    if (KillWinHelpHandler())
        KillWinHelpHandler()();
}

bool VeltranOnTheWeb(int page)
{
    Q_UNUSED(page);
    const QString url = QSettings(PelkSettingsPath(), QSettings::IniFormat).value("Web/Url").toString();
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(url));
}

void ftrace(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // Cuts the text at 1023 characters and still terminates it; a longer line loses its end, line
    // feed included.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Trace formats end in a line feed; the logger adds its own.
    const size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = '\0';
    // Passed as an argument, not as the format, so that percent signs in the finished text are
    // printed as they are.
    qCInfo(lcVxsysTrace, "%s", line);
}
