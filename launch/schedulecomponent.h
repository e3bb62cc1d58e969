#pragma once
// The suite component: hands a run of a suite to the launch entry with the
// computers to run on. Callers make one for a run and destroy it afterwards;
// the application's own component is never created in this edition.
//
// In this edition the launch entry launches nothing: it only lets go of the
// suite, build, log folder and log it was given.

#include "launch/objectinfo.h"
#include "platform/vex/vexasset.h"

#include <QList>
#include <QStringList>

class CScheduleComponent
{
public:
    CScheduleComponent();
    virtual ~CScheduleComponent();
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
                             vex::IVexAssetPtr log, const QList<CObjectInfo>& resources, qint32 userCount,
                             bool temporarySuite, bool ignoreConfigurations, qint32 codeCoverage);

    // The computer resources of a run: computers first, then lists, in order.
    static QList<CObjectInfo> MakeResources(const QStringList& computers, const QStringList& computerLists);
};
