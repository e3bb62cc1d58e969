#pragma once
// The suite model's texts by string-table id, and the two formatting styles
// the texts use ("%1!d!" inserts and printf-style).

#include <QString>
#include <QStringList>

namespace suitestr
{
enum : int {
    All = 469,
    UserGroupsRoot = 678,
    ScenariosRoot = 679,
    ComputerGroupsRoot = 5323,
    AllGroups = 4135,
    DependencySeparator = 4181,
    MultipleDependencies = 866,
    WrongFormat = 5009,
    WrongVersion = 5008,
    VersionNotUnderstood = 844,
    FileInUse = 5025,
    LocalComputer = 4209,
    DeletedSuffix = 50054,
    CustomOrderEntry = 5108,
    UniqueSuiteName = 865,
    ScenarioExists = 5015,
    VersionTooOld = 843,
};
}

// The text of a string id ("" for an id the suite model does not know).
QString SuiteString(int id);

// "%1!s!", "%2!d!" and plain "%1" inserts, in the manner of FormatMessage.
QString FormatInserts(const QString& format, const QStringList& args);
