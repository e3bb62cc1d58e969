/*
 * Picks the program that shows a set of baseline and actual files, builds its argument list and
 * starts it. StartComparator hands the three paths to PlanComparator, which checks files and
 * settings and fills a Plan; the start then works from that Plan alone. The extension of the first
 * path given decides the way: the web checker, a comparator from the executables folder, or the
 * desktop's default program. A Plan with neither program nor shellFile starts nothing.
 */
#include "logview/comparatorlauncher.h"

#include "app/registryprofile.h"
#include "platform/vxsys/pelksys.h"
#include "platform/win/stringtable.h"

#include <QFileInfo>

namespace comparator {

namespace {
constexpr UINT IDS_BAD_PROGRAM_SETTING = 35802;
constexpr UINT IDS_START_FAILED = 35804;
constexpr UINT IDS_NO_PROGRAM = 35803;

// Shared by the extension table and PlanComparator, which compares the chosen name with it to
// select mode 6 and the wider rule for passing the baseline.
const char* const kFunctionalComparator = "vxkestrincomparator";

bool IsProgram(const QString& path)
{
    // A relative path is refused even when it leads to a program, because its meaning would change
    // with the current folder.
    const QFileInfo f(path);
    return f.isAbsolute() && f.isFile() && f.isExecutable();
}

QString InExecutablesDir(const QString& name)
{
    return PelkExecutablesDir() + QLatin1Char('/') + name;
}
} // namespace

QString FindWebCheckerPath(QString* problem)
{
    CRegistryProfile settings;
    settings.m_hRootKey = HKEY_CURRENT_USER;
    settings.Init(QStringLiteral("Veltran Software\\Veltran Test\\8"), QStringLiteral("Veltran Quorvel"));
    const QString setting =
        settings.GetProfileString(QStringLiteral("Settings"), QStringLiteral("AppPath"), std::nullopt).value_or(QString());
    settings.CleanUp();
    if (!setting.isEmpty()) {
        // A setting that fails this test ends the search: the checker in the executables folder is
        // not tried as a substitute.
        if (IsProgram(setting))
            return setting;
        if (problem)
            *problem = AfxLoadString(IDS_BAD_PROGRAM_SETTING) + setting;
        return {};
    }
    const QString own = InExecutablesDir(QStringLiteral("vxquor"));
    return IsProgram(own) ? own : QString();
}

QString ComparatorForExtension(const QString& extension)
{
    const auto is = [&](const char* e) { return extension.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; };
    if (is(".txt"))
        return QStringLiteral("vxcmpt");
    if (is(".grd") || is(".csv"))
        return QStringLiteral("vxcmpg");
    if (is(".obp"))
        return QStringLiteral("vxcmpp");
    if (is(".img"))
        return QStringLiteral("vxcmpi");
    // This branch gives a full path, not a bare name, so it must not go through InExecutablesDir;
    // PlanComparator deals with .cwm before it asks here.
    if (is(".cwm"))
        return FindWebCheckerPath();
    if (is(".vofvp"))
        return QLatin1String(kFunctionalComparator);
    return {};
}

QString MetadataPathOf(const QString& baseline)
{
    // The first call takes off the last extension and the second swaps the one that is then last:
    // name.1.grd becomes name.1, then name.vpm.
    QString m = baseline;
    UTLChgExt(m, QString());
    UTLChgExt(m, QStringLiteral(".vpm"));
    return m;
}

Plan PlanComparator(QString cb, QString b, QString a, BOOL readOnly)
{
    Plan plan;
    // Chosen before missing files are dropped, so a path that does not exist can still select the
    // comparator by its extension.
    const QString first = !cb.isEmpty() ? cb : !b.isEmpty() ? b : a;
    bool found = false;
    QString m;
    const auto keep = [&](QString& path) {
        if (path.isEmpty())
            return;
        if (PelkFI_FileExists(path))
            found = true;
        else
            path.clear();
    };
    keep(cb);
    // Worked out before keep(b) can clear b, so the metadata file is still looked for when the
    // baseline itself is missing.
    if (!b.isEmpty())
        m = MetadataPathOf(b);
    keep(b);
    keep(a);
    if (first.isEmpty() || !found)
        return plan;

    const QString name = QFileInfo(first).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Keeps the dot and only the last extension: a.1.grd gives .grd. A name whose only dot comes
    // first, such as .txt, counts as having none.
    const QString extension = dot > 0 ? name.mid(dot) : QString();

    if (extension.compare(QLatin1String(".cwm"), Qt::CaseInsensitive) == 0) {
        const QString checker = FindWebCheckerPath(&plan.problem);
        if (checker.isEmpty()) {
            if (plan.problem.isEmpty())
                plan.problem = AfxLoadString(IDS_NO_PROGRAM) + first;
            return plan;
        }
        bool compareOpen = PelkFI_FileExists(m);
        // A current baseline left alone is opened by itself, even if the metadata of a missing
        // baseline was found.
        if (!cb.isEmpty() && b.isEmpty() && a.isEmpty())
            compareOpen = false;
        QStringList args;
        if (compareOpen) {
            args << QStringLiteral("/compare_open");
            if (!a.isEmpty()) {
                if (b.isEmpty())
                    return plan;
                args << b << a;
            } else {
                if (b.isEmpty())
                    return plan;
                args << b << m;
            }
        } else {
            const QString one = !a.isEmpty() ? a : !b.isEmpty() ? b : cb;
            if (one.isEmpty())
                return plan;
            args << QStringLiteral("/open") << one;
        }
        plan.program = checker;
        plan.args = args;
        plan.mode = 1;
        return plan;
    }

    const QString exe = ComparatorForExtension(extension);
    if (!exe.isEmpty()) {
        const bool functional = exe == QLatin1String(kFunctionalComparator);
        if (!cb.isEmpty())
            plan.args << QStringLiteral("/currentbaseline") << cb;
        // With a current baseline and no actual file, only the functional comparator also gets the
        // baseline. For .txt files cb and b the arguments are just /currentbaseline cb.
        if (!b.isEmpty() && (functional || !a.isEmpty() || cb.isEmpty()))
            plan.args << QStringLiteral("/baseline") << b;
        if (!a.isEmpty())
            plan.args << QStringLiteral("/actual") << a;
        if (readOnly)
            plan.args << QStringLiteral("/ReadOnly");
        plan.program = InExecutablesDir(exe);
        plan.mode = functional ? 6 : 5;
        return plan;
    }
    // No comparator: the first file that is left, alone, to the desktop.
    plan.shellFile = !cb.isEmpty() ? cb : !b.isEmpty() ? b : a;
    return plan;
}

BOOL StartComparator(const QString& currentBaseline, const QString& baseline, const QString& actual, BOOL readOnly,
                     QString* problem)
{
    const Plan plan = PlanComparator(currentBaseline, baseline, actual, readOnly);
    if (problem)
        *problem = plan.problem;
    if (!plan.shellFile.isEmpty()) {
        if (PelkShellOpen(plan.shellFile))
            return TRUE;
        if (problem)
            *problem = AfxLoadString(IDS_NO_PROGRAM) + plan.shellFile;
        return FALSE;
    }
    if (plan.program.isEmpty())
        return FALSE;
    int error = 0;
    if (!ExecApplication(plan.program, plan.args, 1, plan.mode, &error)) {
        // Joined for the trace only; ExecApplication gets the list, where a path with spaces stays
        // one argument.
        const QString line = (QStringList{plan.program} + plan.args).join(QLatin1Char(' '));
        ftrace("CPelkComparator::Start( %s ) Error= %d\n", line.toLocal8Bit().constData(), error);
        if (problem)
            *problem = AfxLoadString(IDS_START_FAILED) + plan.program;
        return FALSE;
    }
    return TRUE;
}

} // namespace comparator
