/*
 * Looks up the suite's texts by number and fills in their numbered inserts. The texts use two
 * placeholder styles: printf-style ones such as %d, and numbered ones such as %1 or %1!d!.
 * FormatInserts handles the numbered style and takes arguments that are already strings, so
 * callers convert numbers first.
 */
#include "suite/suitestrings.h"

#include <QHash>
#include <QRegularExpression>

namespace
{
const QHash<int, QString>& Table()
{
    // Built once, on the first call, and shared by all later lookups.
    static const QHash<int, QString> table = {
        {469, "All"},
        {678, "User Groups"},
        {679, "Scenarios"},
        {5323, "Computer Groups"},
        {4135, "All"},
        {4181, ","},
        {866, "Multiple Dependencies..."},
        {5009, "This suite is not the correct format.\nPlease contact Veltran technical support."},
        {5008, "This suite is the wrong version.\nThis suite is revision %d.\nThe version of Casewright "
               "you are running requires version %d suites or newer. No conversion is available."},
        {843, "The version of this suite(Version %1!d!) is from an earlier version of Casewright and is no "
              "longer recognized."},
        {844, "The version of this suite(Version %1!d!) is not understood by this version of Casewright."},
        {5025, "Error, suite file is in use.  If you are running this suite, \ntry saving again in a few "
               "seconds.\n\nOtherwise, this error indicates another application is using the suite."},
        {4209, "Local computer"},
        {50054, "%1!s! (deleted)"},
        {848, "Test Script %d"},
        {849, "Scenario%d"},
        {850, "User Group%d"},
        {851, "Synchronization%d"},
        {852, "Sequential"},
        {853, "Next available"},
        {854, "Random with replacement"},
        {855, "Random without replacement"},
        {856, "Dynamic load balancing for time"},
        {857, "Dynamic load balancing for frequency"},
        {872, "Parallel"},
        {873, "Parallel"},
        {858, "Delay %d secs"},
        {859, "Delay %d secs from start of suite"},
        {860, "Delay until time %s"},
        {861, "Delay %s secs"},
        {862, "Delay %s secs from start of suite"},
        {5091, "%s: %d time(s)"},
        {5092, "%s: %d selection(s)"},
        {5093, "%s: %d time(s), %d wt."},
        {5094, "%s: %d wt."},
        {5095, "%s: %d selection(s), %d wt."},
        {5096, "%s: %d user(s)"},
        {5097, "%s: %6.3f%%"},
        {5307, "%1: %2!d! iterations"},
        {5308, "%1: %2"},
        {5327, "%1: %2!d! computer resources"},
        {5328, "%1 : Prompt for computers before running suite"},
        {5306, "Transactor%d"},
        {5324, "Computer Group %d"},
        {5325, "Suite %d"},
        {5326, "Test Case %d"},
        {5108, "%1!s![%2!d!]"},
        {865, "Suite %1!d!"},
        {5015, "This scenario already exists, please specify a unique name."},
    };
    return table;
}
} // namespace

// An unknown id gives an empty string, not an error.
QString SuiteString(int id)
{
    return Table().value(id);
}

// Walks the matches from left to right, copying the text between them and putting the argument in
// place of each. "%1!s![%2!d!]" with "A" and "3" gives "A[3]". Inserted text is not scanned again,
// so a "%1" inside an argument stays as it is.
QString FormatInserts(const QString& format, const QStringList& args)
{
    // Matches one digit and an optional type between exclamation marks; the type is dropped
    // without being applied. "%d" does not match and stays in the text, but "%6.3f" would lose its
    // "%6", so printf-style texts must not come through here.
    static const QRegularExpression insert(QStringLiteral("%(\\d)(![^!]*!)?"));
    QString out;
    qsizetype pos = 0;
    auto it = insert.globalMatch(format);
    while (it.hasNext()) {
        const auto m = it.next();
        out += format.mid(pos, m.capturedStart() - pos);
        const int n = m.captured(1).toInt();
        // Inserts count from 1. A number with no argument, or %0, leaves nothing in the output.
        if (n >= 1 && n <= args.size())
            out += args.at(n - 1);
        pos = m.capturedEnd();
    }
    // Adds the text after the last insert, or the whole format when it has none.
    out += format.mid(pos);
    return out;
}
