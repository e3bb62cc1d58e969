/*
 * Keeps report definitions in a map and answers a run through a callback that the test supplies,
 * so code using the backend interface can be tested without a datastore. The data members are
 * public: a test fills them beforehand and afterwards reads the counters and the last log
 * selection.
 */
#pragma once
// An in-memory report store for the run's tests: definitions by key, a
// scripted report run, and a fixed log catalogue.
#include "tpreports/testplanreportbackend.h"

#include <QMap>

#include <functional>

class CFakeReportBackend : public ITestPlanReportBackend {
public:
    struct Stored {
        int kind = 1;
        QString name;
        CReportRunProperties props;
    };

    void LoadReport(const QString& key, int& kind, QString& name, CReportRunProperties& props) override
    {
        // Checked first because operator[] on the map would add an empty definition for an unknown
        // key.
        if (!stored.contains(key))
            throw std::runtime_error("no such report");
        kind = stored[key].kind;
        name = stored[key].name;
        props = stored[key].props;
    }
    void SaveReport(QString& key, int kind, const QString& name, const CReportRunProperties& props) override
    {
        // A new definition gets the next key, R1 and then R2, handed back through the reference. A
        // given key overwrites its entry.
        if (key.isEmpty())
            key = QStringLiteral("R%1").arg(++nextKey);
        stored[key] = {kind, name, props};
        ++saves;
    }
    std::vector<std::pair<QString, QString>> ReportsOfKind(int kind) override
    {
        // The map is walked in key order, not in the order of saving.
        std::vector<std::pair<QString, QString>> out;
        for (auto it = stored.begin(); it != stored.end(); ++it)
            if (it->kind == kind)
                out.emplace_back(it.key(), it->name);
        return out;
    }
    VexReportResult RunReport(int kind, const CReportRunProperties& props, const std::optional<QStringList>& logKeys,
                              const Progress& progress) override
    {
        ++runs;
        lastLogs = logKeys;
        // Progress jumps to 100 before the result exists, even when the run then throws.
        if (progress)
            progress(100);
        if (!run)
            throw std::runtime_error("no result");
        return run(kind, props);
    }
    QStringList LogKeysOfBuild(const QString& buildKey) override { return buildLogs.value(buildKey); }
    std::vector<LogEntry> Logs() override { return logs; }
    QStringList AssetKeys(const QString& assetType) override { return assets.value(assetType); }

    QMap<QString, Stored> stored;
    int nextKey = 0;
    int saves = 0;
    int runs = 0;
    std::optional<QStringList> lastLogs;
    std::function<VexReportResult(int, const CReportRunProperties&)> run;
    QMap<QString, QStringList> buildLogs;
    std::vector<LogEntry> logs;
    QMap<QString, QStringList> assets;
};
