/*
 * Turns a command line into a Request, then decides from it which file goes on which side and
 * which file a replacement overwrites. ParseArguments stops at the first error and leaves its text
 * in Request::error; ChooseSides does not look at that field, so a caller checks it in between.
 */
#include "platform/compare/comparerequest.h"

#include <QCoreApplication>

namespace compare {

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("compare", text); }
} // namespace

Request ParseArguments(const QStringList& args)
{
    Request r;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read the value as a switch.
        const auto value = [&](QString& into) {
            if (i + 1 >= args.size()) {
                r.error = Tr("The switch %1 needs a file name.").arg(a);
                return;
            }
            into = args[++i];
        };
        if (a.compare(QLatin1String("/currentbaseline"), Qt::CaseInsensitive) == 0) {
            value(r.currentBaseline);
        } else if (a.compare(QLatin1String("/baseline"), Qt::CaseInsensitive) == 0) {
            value(r.baseline);
        } else if (a.compare(QLatin1String("/actual"), Qt::CaseInsensitive) == 0) {
            value(r.actual);
        } else if (a.compare(QLatin1String("/ReadOnly"), Qt::CaseInsensitive) == 0) {
            r.readOnly = true;
        } else if (a.compare(QLatin1String("/open"), Qt::CaseInsensitive) == 0) {
            QString f;
            value(f);
            if (!f.isEmpty())
                r.files << f;
        } else if (a.compare(QLatin1String("/compare_open"), Qt::CaseInsensitive) == 0) {
            if (i + 2 >= args.size()) {
                r.error = Tr("The switch %1 needs two file names.").arg(a);
                break;
            }
            r.compareOpen = true;
            r.files << args[i + 1] << args[i + 2];
            i += 2;
        } else if (a.startsWith(QLatin1Char('/')) && a.size() > 1 && !a.mid(1).contains(QLatin1Char('/'))) {
            // A leading slash with no second one marks a switch: "/foo" ends here, while
            // "/tmp/a.txt" and a lone "/" count as file names.
            r.error = Tr("Unknown switch %1.").arg(a);
        } else {
            r.files << a;
        }
        if (!r.error.isEmpty())
            break;
    }
    // /ReadOnly by itself names no file, so it ends in this error too.
    if (r.error.isEmpty() && r.currentBaseline.isEmpty() && r.baseline.isEmpty() && r.actual.isEmpty() &&
        r.files.isEmpty())
        r.error = Tr("No file to show was given.");
    return r;
}

Sides ChooseSides(const Request& r)
{
    Sides s;
    // File names win over the baseline and actual switches. Without /compare_open the first one is
    // shown and the others are ignored.
    if (!r.files.isEmpty()) {
        s.left = r.files.value(0);
        s.leftLabel = r.compareOpen ? Tr("Baseline") : Tr("File");
        if (r.compareOpen) {
            s.right = r.files.value(1);
            s.rightLabel = s.right.endsWith(QLatin1String(".vpm"), Qt::CaseInsensitive) ? Tr("Verification point data")
                                                                                          : Tr("Actual");
        }
        return s;
    }
    if (!r.baseline.isEmpty()) {
        s.left = r.baseline;
        s.leftLabel = Tr("Baseline");
        if (!r.actual.isEmpty()) {
            s.right = r.actual;
            s.rightLabel = Tr("Actual");
        } else if (!r.currentBaseline.isEmpty()) {
            s.right = r.currentBaseline;
            s.rightLabel = Tr("Current baseline");
        }
    } else if (!r.currentBaseline.isEmpty()) {
        s.left = r.currentBaseline;
        s.leftLabel = Tr("Current baseline");
        s.right = r.actual;
        s.rightLabel = r.actual.isEmpty() ? QString() : Tr("Actual");
    } else {
        s.left = r.actual;
        s.leftLabel = Tr("Actual");
    }
    // A replacement needs the actual result on the right. With /baseline B /currentbaseline C
    // /actual A, the window compares B with A and C is overwritten; without C, the target is B.
    if (!r.readOnly && !r.actual.isEmpty() && s.right == r.actual)
        s.saveTarget = !r.currentBaseline.isEmpty() ? r.currentBaseline : r.baseline;
    return s;
}

} // namespace compare
