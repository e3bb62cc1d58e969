#pragma once

#include "platform/vex/reportrunproperties.h"
#include "platform/vex/reportrunresult.h"
#include "platform/vex/reporttree.h"
#include "platform/vex/vexserver.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <optional>
#include <vector>

class QWidget;

// What the test-planning reports need of the datastore: report definitions
// stored as assets, the report run that computes the counts, and the logs a
// run may be asked to read. Every call may throw (a datastore error), which
// the report run catches around one whole run.
class ITestPlanReportBackend {
public:
    struct LogEntry {
        QString key;
        QString build;
        QString logFolder;
        QString name;
    };
    // Position 0..100 of the analysis, driven by the run.
    using Progress = std::function<void(int)>;

    virtual ~ITestPlanReportBackend() = default;

    // Reads a stored definition: its kind, name and properties.
    virtual void LoadReport(const QString& key, int& kind, QString& name, CReportRunProperties& props) = 0;
    // Stores the definition under key; an empty key creates a new asset of
    // that kind and name and fills key.
    virtual void SaveReport(QString& key, int kind, const QString& name, const CReportRunProperties& props) = 0;
    // Keys and names of the stored definitions of a kind, in store order.
    virtual std::vector<std::pair<QString, QString>> ReportsOfKind(int kind) = 0;

    // Computes the counts of a definition. logKeys is null for a
    // distribution, which reads no results.
    virtual VexReportResult RunReport(int kind, const CReportRunProperties& props,
                                      const std::optional<QStringList>& logKeys, const Progress& progress) = 0;

    // The logs of every log folder of a build, in order.
    virtual QStringList LogKeysOfBuild(const QString& buildKey) = 0;
    // Every log of the project, for the log picker.
    virtual std::vector<LogEntry> Logs() = 0;
    // The keys of the project-level assets of a type (test plans, test-input
    // sources, builds, iterations) in the store's collection order; the run
    // command completes and checks the category values with them.
    virtual QStringList AssetKeys(const QString& assetType) = 0;

    // The result tree of a tree-style definition (test plans or test-input
    // sources, one count per measure). A backend without one fails.
    virtual vex::CVexTreeResultPtr RunTreeReport(int kind, const CReportRunProperties& props,
                                                 const std::optional<QStringList>& logKeys, const Progress& progress)
    {
        (void)kind, (void)props, (void)logKeys, (void)progress;
        throw std::runtime_error("this datastore computes no report trees");
    }
    // The project connection the report windows show assets through; null
    // when there is none.
    virtual vex::IVexServerPtr Server() const { return nullptr; }
    // The edit lock of a stored definition, held by this session until
    // unlocked or the session ends.
    virtual void LockReport(const QString& key) {}
    virtual void UnlockReport(const QString& key) {}
    // True when another session holds the definition's lock.
    virtual bool IsReportLockedByOther(const QString& key) { return false; }
    // The current user holds the right code on the asset type.
    virtual bool HasRight(const QString& assetType, int code) { return true; }
    // The saved test-case queries (key, name) in store order.
    virtual std::vector<std::pair<QString, QString>> SavedCaseQueries() { return {}; }
    // The query editor on a new (empty key) or stored test-case query; true
    // when the user confirmed, with the query's key and name.
    virtual bool EditCaseQuery(QWidget* owner, QString& key, QString& name) { return false; }
};
