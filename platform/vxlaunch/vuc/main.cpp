// casewright-vuc: the virtual-user script compiler and checker.
//
//   casewright-vuc [-D NAME[=VALUE]]... [-e LIB[,LIB]...] [-L PIPE]
//                  -o OUT.vux -O OUT.xuv SCRIPT.s
//   casewright-vuc --check [-D ...] [-e ...] SCRIPT.s
//
// Paths may use "\" as a separator (the launch library's command lines do).
// Problems go to standard output as "<file>(<line>): error|warning: <text>";
// exit code 0 without errors, 1 with errors, 2 for wrong arguments.

#include "launch/vutools.h"
#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "platform/vxlaunch/vuscript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Writes by length and not through a format string, so a "%" in a path or a message comes out as
// it is.
void Print(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Answers the exit code for wrong arguments, so that main can report and leave in one return
// statement.
int Usage(const QString& why)
{
    Print(QStringLiteral("casewright-vuc: %1").arg(why));
    Print(QStringLiteral("usage: casewright-vuc [-D NAME[=VALUE]]... [-e LIB[,LIB]...] [-L PIPE] "
                         "-o OUT.vux -O OUT.xuv SCRIPT.s"));
    Print(QStringLiteral("       casewright-vuc --check [-D NAME[=VALUE]]... [-e LIB[,LIB]...] SCRIPT.s"));
    return 2;
}

// Applied where a path is used, not where it is read from the arguments: messages about the script
// keep the path as it was typed.
QString NativePath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool WriteOutput(const QString& path, const QByteArray& bytes, const QString& script)
{
    const QFileInfo info(path);
    QString error;
    if (!QDir().mkpath(info.absolutePath()) || !durable::WriteFile(info.absoluteFilePath(), bytes, &error, 0644)) {
        Print(FormatVuToolMessage({script, 0, VuToolMessage::Error,
                                   QStringLiteral("cannot write %1: %2").arg(path, error)}));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    // Group 2 takes part only when there is a "=", which keeps two cases apart: "-D A" defines A
    // as 1, "-D A=" defines it as empty text. Further "=" signs belong to the value, so "-D A=b=c"
    // gives "b=c".
    static const QRegularExpression defineForm(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:=(.*))?$"));
    static const QRegularExpression libraryForm(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
    vuscript::Options options;
    bool check = false;
    QString outProgram, outOutline, script;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument whatever it looks like, and moves i past it so that the loop
        // does not read it again as an option or as the script.
        auto value = [&](QString* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--check")) {
            check = true;
        } else if (a == QLatin1String("-D")) {
            if (!value(&v))
                return Usage(QStringLiteral("-D needs a define"));
            const auto m = defineForm.match(v);
            if (!m.hasMatch())
                return Usage(QStringLiteral("invalid define '%1'").arg(v));
            options.defines.insert(m.captured(1), m.hasCaptured(2) ? m.captured(2) : QStringLiteral("1"));
        } else if (a == QLatin1String("-e")) {
            if (!value(&v))
                return Usage(QStringLiteral("-e needs a library list"));
            for (QString lib : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                // The prefix has to go before the form is checked, because the form allows no "/".
                // Scripts then name the library without it: "externC/abc" is called as "abc".
                if (lib.startsWith(QLatin1String("externC/")))
                    lib = lib.mid(8);
                if (!libraryForm.match(lib).hasMatch())
                    return Usage(QStringLiteral("invalid library '%1'").arg(lib));
                options.libraries << lib;
            }
        } else if (a.startsWith(QLatin1String("-L"))) {
            // The compiler pipe is only named; nothing is sent through it.
        } else if (a == QLatin1String("-o")) {
            if (!value(&outProgram))
                return Usage(QStringLiteral("-o needs a file"));
        } else if (a == QLatin1String("-O")) {
            if (!value(&outOutline))
                return Usage(QStringLiteral("-O needs a file"));
        } else if (a.startsWith(QLatin1Char('-'))) {
            // Must stay behind the known options, which begin with "-" as well. A "-" alone ends
            // up here too and is not taken as a script.
            return Usage(QStringLiteral("unknown option '%1'").arg(a));
        } else if (script.isEmpty()) {
            script = a;
        } else {
            return Usage(QStringLiteral("more than one script given"));
        }
    }
    if (script.isEmpty())
        return Usage(QStringLiteral("no script given"));
    // Both outputs are checked before the script is read, so wrong arguments end with 2 and no
    // file touched.
    if (!check && (outProgram.isEmpty() || outOutline.isEmpty()))
        return Usage(QStringLiteral("-o and -O are needed to compile"));

    QByteArray text;
    QString error;
    const auto read = durable::ReadBoundedFile(NativePath(script), vuscript::kMaxScriptBytes, text, &error);
    if (read != durable::ReadResult::Ok) {
        const QString why = read == durable::ReadResult::Missing    ? QStringLiteral("the script does not exist")
                            : read == durable::ReadResult::TooLarge ? QStringLiteral("the script is larger than 16 MiB")
                                                                    : QStringLiteral("cannot read the script: %1").arg(error);
        Print(FormatVuToolMessage({script, 0, VuToolMessage::Error, why}));
        return 1;
    }
    // Only the file name is passed on, so the compiled form does not depend on the folder the
    // script lies in. The separators must be converted first for fileName to find the last part.
    const vuscript::Program program = vuscript::Parse(text, QFileInfo(NativePath(script)).fileName(), options);
    // Every problem is printed before the result is decided, so one run shows them all. Warnings
    // alone leave the exit code at 0.
    for (const vuscript::Problem& p : program.problems)
        Print(FormatVuToolMessage(
            {script, p.line, p.error ? VuToolMessage::Error : VuToolMessage::Warning, p.text}));
    if (program.HasErrors())
        return 1;
    if (check)
        return 0;
    // The outline is attempted only after the program file has been written; a failure of either
    // gives exit code 1.
    if (!WriteOutput(NativePath(outProgram), vuscript::CompiledForm(program), script) ||
        !WriteOutput(NativePath(outOutline), vuscript::Outline(program), script))
        return 1;
    return 0;
}
