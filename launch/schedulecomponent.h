#pragma once
// The suite component: hands a run of a suite to the launch entry with the
// computers to run on, and gives the suite views the one script-type manager
// and test-case cache of the suite services (CSuiteServices), so that a
// component made for a run never starts a second, empty pair. Callers make
// one for a run and destroy it afterwards; the application's own component
// is never created in this edition.
//
// In this edition the launch entry launches nothing: it only lets go of the
// suite, build, log folder and log it was given.

#include "platform/vex/vexasset.h"
#include "suite/groupresourcearray.h"
#include "suite/scripttypemanager.h"
#include "suite/suiteservices.h"

#include <QStringList>

class CScheduleComponent
{
public:
    CScheduleComponent() = default;
    virtual ~CScheduleComponent() = default;
    CScheduleComponent(const CScheduleComponent&) = delete;
    CScheduleComponent& operator=(const CScheduleComponent&) = delete;

    // Builds one computer resource per computer name and one computer-list
    // resource per list name, then calls LaunchSuite. Any of the four
    // objects may be null. Callers pass temporarySuite 1 (0 from the command
    // line), ignoreConfigurations, codeCoverage (2 from the command line)
    // and the number of virtual testers (0 from the run dialogs).
    void RunSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                  vex::IVexAssetPtr log, const QStringList& computers, const QStringList& computerLists,
                  bool temporarySuite, bool ignoreConfigurations, qint32 codeCoverage, qint32 userCount);

    // The run entry. Here it releases its four objects and returns.
    virtual void LaunchSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                             vex::IVexAssetPtr log, const CGroupResourceArray& resources, qint32 userCount,
                             bool temporarySuite, bool ignoreConfigurations, qint32 codeCoverage);

    // The resources of a run: computers first, then lists, in order.
    static CGroupResourceArray MakeResources(const QStringList& computers, const QStringList& computerLists);

    CScriptTypeManager* GetScriptTypeManager() { return &CSuiteServices::Instance().GetScriptTypeManager(); }
    // Null until a suite view first asks for a test case's icon.
    CTestCaseMap* GetTestCaseCache() const { return CSuiteServices::Instance().TestCaseCache(); }
};
