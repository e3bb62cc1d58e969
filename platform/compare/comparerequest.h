#pragma once
// The command line of the comparators and viewers:
//   /currentbaseline FILE  /baseline FILE  /actual FILE  [/ReadOnly]
//   /compare_open FILE FILE     (the web-site checker: compare two files)
//   /open FILE                  (show one file)
//   FILE                        (the tool-result viewers: show one file)
// Switches are matched without regard to case. Each value is one argument:
// the programs are started with an argument list, never through a shell.
#include <QString>
#include <QStringList>

namespace compare {

struct Request {
    QString currentBaseline;
    QString baseline;
    QString actual;
    QStringList files;          // /open, /compare_open and bare file names
    bool readOnly = false;
    bool compareOpen = false;
    QString error;              // a malformed command line, else empty
};

Request ParseArguments(const QStringList& args);

// What a window compares: the left file (the reference), the right file
// (what the run produced) and the file that "Replace Baseline" overwrites
// with the right one (empty when the request gives none or is read-only).
struct Sides {
    QString left;
    QString leftLabel;
    QString right;
    QString rightLabel;
    QString saveTarget;
};

// Baseline (or, without one, the current baseline) on the left; the actual
// result on the right, or the current baseline when there is no actual
// result but both baselines are given. The current baseline is the one a
// replacement writes, else the baseline.
Sides ChooseSides(const Request& request);

} // namespace compare
