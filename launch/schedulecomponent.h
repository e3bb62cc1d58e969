#pragma once
// The suite component: names new and temporary suites, builds a temporary
// suite (its asset and its binary suite file) from chosen test cases, test
// scripts and suites, finds the last opened and last run suites, hands a run
// of a suite to the launch entry with the computers to run on, and closes a
// run's test log. It gives the suite views the one script-type manager and
// test-case cache of the suite services (CSuiteServices), so that a
// component made for a run never starts a second, empty pair; callers make
// one for a run and destroy it afterwards (the application's own component
// is never created in this edition).
//
// The run entry (LaunchSuite) hands the run to the installed launch entry
// (SetLaunchEntry: the full client's). Without one (this edition) it only
// lets go of the suite, build, log folder and log it was given.

#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"
#include "suite/executionoptionarray.h"
#include "suite/groupresourcearray.h"
#include "suite/scripttypemanager.h"
#include "suite/suiteservices.h"

#include <QList>
#include <QStringList>

struct LaunchInfoBlock;

// A run as the run entry hands it on.
struct SuiteLaunch {
    vex::IVexAssetPtr suite, build, logFolder, log;
    CGroupResourceArray resources;
    qint32 userCount = 0;
    bool temporarySuite = false;
    bool ignoreConfigurations = false;
    qint32 codeCoverage = 0;
};

// Where a run goes after the run entry: the launch engine's side.
class ILaunchEntry
{
  public:
    virtual ~ILaunchEntry() = default;
    virtual void Launch(SuiteLaunch launch) = 0;
};
// Installs the launch entry (not owned; null removes it); the previous one.
ILaunchEntry* SetLaunchEntry(ILaunchEntry* entry);
ILaunchEntry* GetLaunchEntry();

class CScheduleComponent
{
public:
    // server: the project the suites live in (may be null: then every
    // datastore operation fails as an invalid pointer).
    explicit CScheduleComponent(vex::IVexServerPtr server = nullptr);
    virtual ~CScheduleComponent() = default;
    CScheduleComponent(const CScheduleComponent&) = delete;
    CScheduleComponent& operator=(const CScheduleComponent&) = delete;

    // The first "Suite N" that no suite asset uses, from this component's
    // counter on; the counter then stands after it.
    QString MakeUniqueSuiteName();
    // A new suite asset under the first free "Temporary Suite N", or null.
    // A server error is passed on after seven failures in a row.
    vex::IVexAssetPtr CreateTemporarySuiteAsset();

    // Builds a suite asset (named suiteName, or a temporary name when empty)
    // holding one computer group named after it, with an optional delay
    // (delayMode 1: until the time of day delayValue, 2: delayValue
    // seconds), a "Parallel" selector unless noParallelSelector, and under it
    // the test cases, then the scripts (scriptNames parallel to sourceNames;
    // optionSources, when given, parallel too, an entry may be null), and
    // writes its suite file. A server error is shown and ends the build: the
    // asset obtained so far is returned (null when none).
    vex::IVexAssetPtr BuildTemporarySuite(const QString& suiteName, const QStringList& testCaseNames,
                                          const QStringList& sourceNames, const QStringList& scriptNames,
                                          const QList<const VexVariantPairs*>* optionSources,
                                          bool noParallelSelector, qint32 delayMode, qint32 delayValue);

    // Builds one computer resource per computer name and one computer-list
    // resource per list name, then calls LaunchSuite. Any of the four
    // objects may be null. Callers pass temporarySuite 1 (0 from the command
    // line), ignoreConfigurations, codeCoverage (2 from the command line)
    // and the number of virtual testers (0 from the run dialogs).
    void RunSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                  vex::IVexAssetPtr log, const QStringList& computers, const QStringList& computerLists,
                  bool temporarySuite, bool ignoreConfigurations, qint32 codeCoverage, qint32 userCount);

    // The run entry: hands the run to the launch entry when one is
    // installed; otherwise releases its four objects and returns.
    virtual void LaunchSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                             vex::IVexAssetPtr log, const CGroupResourceArray& resources, qint32 userCount,
                             bool temporarySuite, bool ignoreConfigurations, qint32 codeCoverage);

    // The resources of a run: computers first, then lists, in order.
    static CGroupResourceArray MakeResources(const QStringList& computers, const QStringList& computerLists);

    // The suites named by the profile ("Run Info" "Last Schedule";
    // "SchedOpts" "Last Opened"); null when there is none of that name or
    // the server fails.
    vex::IVexAssetPtr GetLastRunSuite() const;
    vex::IVexAssetPtr GetLastOpenedSuite() const;

    // Closes the run's test log when the block marks it open, and clears
    // the mark. A server error is shown.
    void CloseRunLog(LaunchInfoBlock& block) const;
    // The same for the application's block (the launch worker's call).
    void CloseRunLog() const;

    CScriptTypeManager* GetScriptTypeManager() { return &CSuiteServices::Instance().GetScriptTypeManager(); }
    // Item kind 21 to 28 of a test case (plain) or configured test case.
    int GetTestCaseIcon(const QString& name, bool plain) { return CSuiteServices::Instance().GetTestCaseIcon(name, plain); }
    // Null until a suite view first asks for a test case's icon.
    CTestCaseMap* GetTestCaseCache() const { return CSuiteServices::Instance().TestCaseCache(); }

private:
    vex::IVexAssetPtr SuiteNamedInProfile(const QString& section, const QString& key) const;

    vex::IVexServerPtr m_server;
    int m_nextSuiteNumber = 1;
    int m_nextTemporaryNumber = 1;
};
