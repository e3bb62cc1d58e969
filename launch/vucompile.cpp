/*
 * Turns a script name and its defines and libraries into one compiler command line and runs it
 * through the launch library. CompileVirtualUserScript gathers the settings from the profile and
 * the datastore, BuildVuCompilerCommandLine checks and joins them, and the launch block carries
 * the finished line for the length of one call. The result is a single string rather than an
 * argument list, so each part is checked before it goes between quotes. LoadSurveyLibrary stands
 * apart from this path and keeps its own state behind a mutex.
 */
#include "launch/vucompile.h"

#include "launch/launchlibrary.h"
#include "launch/vutools.h"
#include "suite/compileroptions.h"
#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"

#include <QMutex>
#include <QRegularExpression>

#include <cstdlib>

namespace {

const QString kSection = QStringLiteral("CompilerOptions");

// The first character may not be a dash, dot or space, so a name cannot read as an option or a
// relative path. "login-2.v1" passes; "-o", "a/b" and "a..b" do not. An empty name fails too.
bool PlainFileName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .\\-]*$"));
    return name.size() <= 255 && form.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

// The value may hold spaces because the define is later put between double quotes, which is also
// why a quote or backslash is refused. "MODE=a b" and "MODE=" pass, "1X" fails on its first
// character.
bool SafeDefine(const QString& define)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(=[^\"\\\\\\x00-\\x1f\\x7f]*)?$"));
    return form.match(define).hasMatch();
}

QStringList Cleaned(const QStringList& items)
{
    QStringList out;
    for (const QString& item : items) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

// A server list read inside its own error handler: a failure is reported
// and the line is built without it.
QStringList ServerList(ISuiteDatastore& datastore, const QString& script, const QString& setting, quint32 window)
{
    // An empty list is returned both for a script without settings and for a failed read; only the
    // progress line tells them apart.
    const DsResult<QStringList> r = datastore.ScriptCompilerSetting(script, setting);
    if (r.ok())
        return r.value;
    const QString text = r.description.isEmpty()
                             ? QStringLiteral("Test datastore error #%1.").arg(r.error)
                             : r.description;
    SendProgressLine(window, ProgressLine, text);
    return {};
}

} // namespace

std::optional<QString> BuildVuCompilerCommandLine(const QString& scriptName, const VuCompileSettings& settings,
                                                  QString* why)
{
    auto refuse = [&](const QString& text) -> std::optional<QString> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (!PlainFileName(scriptName))
        return refuse(QStringLiteral("The script name \"%1\" cannot be compiled: it is not a plain file name.")
                          .arg(scriptName));
    QString line = QLatin1String(kVuCompilerProgramName) + QLatin1Char(' ');
    // Profile defines come before server defines, while libraries below go the other way round.
    // Duplicates are kept in both.
    for (const QString& define : Cleaned(settings.profileDefines) + Cleaned(settings.serverDefines)) {
        if (!SafeDefine(define))
            return refuse(QStringLiteral("The compiler define \"%1\" is refused: a define is NAME or NAME=VALUE "
                                         "without quotes, backslashes or control characters.")
                              .arg(define));
        // Each define fills a fresh template and is then appended, so a "%1" inside a value is not
        // taken for a placeholder by a later arg().
        line += QStringLiteral("-D \"%1\" ").arg(define);
    }
    const QStringList libraries = Cleaned(settings.serverLibraries) + Cleaned(settings.profileLibraries);
    if (!libraries.isEmpty()) {
        line += QStringLiteral("-e \"");
        for (const QString& library : libraries) {
            // The comma separates entries in the -e argument, so a name holding one would become
            // two. Spaces pass PlainFileName and are therefore refused here.
            if (!PlainFileName(library) || library.contains(QLatin1Char(',')) || library.contains(QLatin1Char(' ')))
                return refuse(QStringLiteral("The compiler library \"%1\" is refused: it is not a plain file name.")
                                  .arg(library));
            line += QStringLiteral("externC/%1,").arg(library);
        }
        // Drops the comma after the last entry: "a" and "b" give -e "externC/a,externC/b". The
        // isEmpty() test above guarantees that there is a comma to drop.
        line.chop(1);
        line += QLatin1Char('"');
    }
    line += QStringLiteral(" -L%1 -o \"win32\\%2.vux\" -O \"win32\\%2.xuv\" \"%2.s\"")
                .arg(QStringLiteral("\\\\.\\PIPE\\VUCOMPILERPIPE"), scriptName);
    return line;
}

int CompileVirtualUserScript(LaunchInfoBlock* block, ISuiteDatastore* datastore)
{
    if (!block)
        return 0;
    // Loaded before any setting is read, so a missing library ends the call without asking the
    // server.
    ILaunchLibrary* library = LoadLaunchLibrary();
    if (!library)
        return 0;
    const QString script = LaunchInfoBlock::Text(block->scriptToCompile);
    ISuiteProfile& profile = CSuiteEnvironment::Profile();
    VuCompileSettings settings;
    settings.profileDefines = CCompilerOptions::SplitList(profile.GetString(kSection, QStringLiteral("Defines"), {}));
    ISuiteDatastore& server = datastore ? *datastore : CSuiteEnvironment::Datastore();
    settings.serverDefines = ServerList(server, script, QStringLiteral("Defines"), block->progressWindow);
    settings.serverLibraries = ServerList(server, script, QStringLiteral("Libraries"), block->progressWindow);
    settings.profileLibraries =
        CCompilerOptions::SplitList(profile.GetString(kSection, QStringLiteral("Libraries"), {}));
    QString why;
    const std::optional<QString> line = BuildVuCompilerCommandLine(script, settings, &why);
    if (!line) {
        SendProgressLine(block->progressWindow, ProgressError, why);
        return 0;
    }
    // The library runs the compiler in the block's script folder; the
    // process's own current folder is left alone.
    block->SetCommandLine(*line);
    const int result = library->CheckScriptAndCompile(block);
    // Taken out of the block before `line` is destroyed on return.
    block->ClearCommandLine();
    return result;
}

bool LoadSurveyLibrary()
{
    // The lock covers both the flag and the save and restore of PATH, so two callers cannot save
    // each other's changed value. A failed load leaves the flag false, and the next call tries
    // again.
    static QMutex mutex;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    const char* path = std::getenv("PATH");
    // Copied because the pointer from getenv may no longer be valid once the environment changes;
    // afterwards `path` is only tested for null, to tell an unset PATH from an empty one.
    const QByteArray saved = path ? QByteArray(path) : QByteArray();
    if (!loaded) {
        ISurveyLibrary* library = InstalledSurveyLibrary();
        loaded = library && library->Load();
    }
    if (path)
        ::setenv("PATH", saved.constData(), 1);
    else
        ::unsetenv("PATH");
    return loaded;
}
