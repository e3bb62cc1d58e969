#include "launch/schedulecomponent.h"


CGroupResourceArray CScheduleComponent::MakeResources(const QStringList& computers,
                                                      const QStringList& computerLists)
{
    CGroupResourceArray resources;
    for (const QString& name : computers) {
        CGroupResource resource;
        resource.ResolveComputer(name);
        resources.Add(resource);
    }
    for (const QString& name : computerLists) {
        CGroupResource resource;
        resource.ResolveComputerList(name);
        resources.Add(resource);
    }
    return resources;
}

void CScheduleComponent::RunSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build, vex::IVexAssetPtr logFolder,
                                  vex::IVexAssetPtr log, const QStringList& computers,
                                  const QStringList& computerLists, bool temporarySuite,
                                  bool ignoreConfigurations, qint32 codeCoverage, qint32 userCount)
{
    LaunchSuite(std::move(suite), std::move(build), std::move(logFolder), std::move(log),
                MakeResources(computers, computerLists), userCount, temporarySuite, ignoreConfigurations,
                codeCoverage);
}

void CScheduleComponent::LaunchSuite(vex::IVexAssetPtr suite, vex::IVexAssetPtr build,
                                     vex::IVexAssetPtr logFolder, vex::IVexAssetPtr log,
                                     const CGroupResourceArray& resources, qint32 userCount, bool temporarySuite,
                                     bool ignoreConfigurations, qint32 codeCoverage)
{
    // Nothing is launched in this edition; the references end here.
    suite.reset();
    build.reset();
    logFolder.reset();
    log.reset();
}
