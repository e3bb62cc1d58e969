// Starts the comparator that a verification point's first file selects by
// its extension, with the files as separate arguments (never one command
// string, never a shell):
//   <comparator> [/currentbaseline CB] [/baseline B] [/actual A] [/ReadOnly]
//   <web site checker> /compare_open B A|M   or   /open FILE
// Files that do not exist are dropped first; with none left nothing starts.
// A first file that no comparator serves opens alone in the desktop's
// default program, when it exists.
#pragma once

#include "platform/win/wintypes.h"

#include <QString>
#include <QStringList>

namespace comparator {

// What would be started for these files (after the missing ones were
// dropped); program empty and shellFile empty when nothing would.
struct Plan {
    QString program;       // full path of the comparator
    QStringList args;
    int mode = 5;          // how the system library starts it: 1 for the web
                           // site checker, 6 for the functional comparator
    QString shellFile;     // a document for the desktop's default program
    QString problem;       // why nothing starts, for the user; empty when
                           // there is simply nothing to show
};

// The comparator's program name for an extension (with its dot, any case),
// empty when none serves it; ".cwm" gives the web site checker's full path.
QString ComparatorForExtension(const QString& extension);
// The web site checker: the "AppPath" setting of its settings, else the one
// in the executables folder; empty when there is none. A setting that names
// no existing program is reported in *problem and gives empty.
QString FindWebCheckerPath(QString* problem = nullptr);
// "dir/name.grd" and "dir/name.1.grd" -> "dir/name.vpm".
QString MetadataPathOf(const QString& baseline);

Plan PlanComparator(QString currentBaseline, QString baseline, QString actual, BOOL readOnly);
// Plans and starts; FALSE when nothing started (then *problem, when given,
// says why, or is empty when there was nothing to show).
BOOL StartComparator(const QString& currentBaseline, const QString& baseline, const QString& actual, BOOL readOnly,
                     QString* problem = nullptr);

} // namespace comparator
