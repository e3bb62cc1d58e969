#pragma once
// The datastore side of load-test reports: report definition assets and
// their files, builds, log folders and test logs with their paths, and the
// datastore error box. Every path the datastore hands out is used only when
// it lies inside the project's own folders.
#include "platform/vex/vexserver.h"

#include <QString>
#include <memory>
#include <optional>

class CLoadTestReportDef;

class CLoadTestRepository {
public:
    explicit CLoadTestRepository(vex::IVexServerPtr server);

    // "LTPerformanceReport" ... for a report kind 1-7; "" otherwise.
    static QString DefinitionAssetType(int kind);
    // "LTPerformanceRO" ... for a report kind 1-7; "" otherwise.
    static QString OutputAssetType(int kind);

    // The definition asset of the kind whose name matches without case, or null.
    vex::IVexAssetPtr FindReportAsset(const QString& name, int kind) const;
    // "FilePath" of the definition asset with that exact name; none (after
    // 3356) when it is missing or its path lies outside the project.
    std::optional<QString> GetAssetFilePath(const QString& name, int kind) const;
    // Writes the definition to its asset's "FilePath"; 0 after 518.
    int SaveReportDefinitionAsset(const QString& name, CLoadTestReportDef& def) const;

    vex::IVexAssetPtr FindBuild(const QString& build, int& number, bool show = true) const;
    vex::IVexAssetPtr FindLogFolder(const QString& build, const QString& folder, int& number, bool show = true) const;
    vex::IVexAssetPtr FindTestLog(const QString& build, const QString& folder, const QString& log, int& number,
                                  bool show = true) const;
    // A path property of the test log ("MasterLogFilePath", "AgentLogFilesPath",
    // "PerformanceDataPath"), or none when unset or outside the project.
    std::optional<QString> LogPath(const vex::IVexAssetPtr& log, const QString& property) const;

    // True when the path (or, for a file still to be made, its folder) lies
    // inside the project's data folder once links and ".." are resolved.
    bool InsideProject(const QString& path) const;
    vex::IVexServerPtr Server() const { return m_server; }

private:
    vex::IVexServerPtr m_server;
};

// The datastore error box: "Test datastore error #n." and, with what and
// name, "\nError <verb> <what> '<name>'", then the extra text.
void ShowDatastoreError(int number, const QString& what, const QString& name, const QString& extra = {});
QString DatastoreErrorText(int number, const QString& what, const QString& name, const QString& extra = {});

// The next automatic output name of an analyzer type in a folder ("Performance 1",
// "Performance 2" ...), counted in "<folder><word>AutoNumber" under a file lock.
QString NextAutoNumberName(const QString& folder, int anaType);

// The repository the run functions use; the application sets it after login.
std::shared_ptr<CLoadTestRepository> LoadTestRepository();
void SetLoadTestRepository(std::shared_ptr<CLoadTestRepository> repository);
