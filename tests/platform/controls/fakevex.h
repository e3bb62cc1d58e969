#pragma once
// An in-memory datastore for the tests of the controls and the datastore's
// dialogs: the same interfaces as platform/vex, with counters that show how
// much a control read.
#include "platform/vex/vexserver.h"

#include <map>
#include <memory>
#include <vector>

namespace fakevex {

struct Store;

struct Counters
{
    long eventItems = 0;      // log events handed out by collections
    long resultRanges = 0;    // CaseResultRange calls
    long resultsRead = 0;     // results handed out by CaseResultRange
};

// A project with nothing in it; the user holds every right unless denied.
vex::IVexServerPtr CreateProject(const QString& name = QStringLiteral("Demo"));
Counters& CountersOf(const vex::IVexServerPtr& project);
// Takes the right away from the current user.
void DenyRight(const vex::IVexServerPtr& project, const QString& type, int code);
// Makes the next call of this asset operation fail with number ("Delete", "Rename").
void FailNext(const vex::IVexServerPtr& project, const QString& operation, int number);
// The notices sent so far (kind, type, name).
struct SentNotice
{
    int kind;
    QString type;
    QString name;
    QString key;
};
std::vector<SentNotice> Notices(const vex::IVexServerPtr& project);

} // namespace fakevex

namespace fakevex {
// Build > log folder > log, created when missing.
vex::IVexLogPtr MakeLog(const vex::IVexServerPtr& project, const QString& build, const QString& folder,
                        const QString& log);
// A result named "Case <n>" (zero-padded to 5 digits) per entry of results.
struct ResultSpec
{
    int actual;
    int interpreted;
    bool promoted = false;
};
void AddResults(const vex::IVexLogPtr& log, const std::vector<ResultSpec>& results);
} // namespace fakevex
