#pragma once
// The automatic name of a run's test log, from the "Run" options (profile
// section "RunSchedOpts"):
//
//   "<prefix> <suite> Users%3d #nn", at most 40 characters
//
// "IncludePrefix" (default 0) with a non-empty "PrefixName": the prefix and
// a blank; "AddSuiteName" (default 1): the suite's name and a blank;
// "IncludeNumUsers" (default 1): string 5356 "Users%1!3d! " with the users;
// "AutoName" (default 1): string 5357 "#%1!02d!" with the counter. The
// callers decide which pieces they have: the Run Suite dialog and the
// command line differ in where the users come from and when the counter is
// shown and stored.

#include <QString>

#include <optional>

class CWinApp;

struct RunLogNaming
{
    static constexpr int kMaxName = 40;

    bool includePrefix = false;
    QString prefixName;
    bool addSuiteName = true;
    bool includeNumUsers = true;
    bool autoName = true;

    static RunLogNaming FromProfile(CWinApp& app);

    // The name of the pieces given: a piece whose setting is off, or that
    // is not given (suite name, users or counter absent), is left out.
    QString Compose(const std::optional<QString>& suiteName, std::optional<qint64> users,
                    std::optional<int> counter) const;
};
