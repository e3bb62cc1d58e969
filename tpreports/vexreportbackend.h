#pragma once

#include "platform/vex/vexserver.h"
#include "tpreports/testplanreportbackend.h"

#include <map>
#include <memory>

namespace vex {
class VexDb;
}

// The test-planning reports on the project datastore: definitions are report
// assets whose properties carry their values with their types; the counts
// come from the datastore's report run on a connection of its own.
class CVexReportBackend : public ITestPlanReportBackend {
public:
    explicit CVexReportBackend(vex::IVexServerPtr server);
    ~CVexReportBackend() override;

    void LoadReport(const QString& key, int& kind, QString& name, CReportRunProperties& props) override;
    void SaveReport(QString& key, int kind, const QString& name, const CReportRunProperties& props) override;
    std::vector<std::pair<QString, QString>> ReportsOfKind(int kind) override;
    VexReportResult RunReport(int kind, const CReportRunProperties& props, const std::optional<QStringList>& logKeys,
                              const Progress& progress) override;
    QStringList LogKeysOfBuild(const QString& buildKey) override;
    std::vector<LogEntry> Logs() override;
    QStringList AssetKeys(const QString& assetType) override;
    vex::CVexTreeResultPtr RunTreeReport(int kind, const CReportRunProperties& props,
                                         const std::optional<QStringList>& logKeys, const Progress& progress) override;
    vex::IVexServerPtr Server() const override { return m_server; }
    void LockReport(const QString& key) override;
    void UnlockReport(const QString& key) override;
    bool IsReportLockedByOther(const QString& key) override;
    bool HasRight(const QString& assetType, int code) override;
    std::vector<std::pair<QString, QString>> SavedCaseQueries() override;
    bool EditCaseQuery(QWidget* owner, QString& key, QString& name) override;

    static QString AssetTypeOf(int kind);
    static int KindOf(const QString& assetType);
    // A list property is stored as "l:" and the list's text.
    static QString StoredList(const CVexVariantArray& list);

private:
    vex::VexDb& Db();

    vex::IVexServerPtr m_server;
    // The definitions this backend locked, so that the lock is taken and
    // released on the same asset object.
    std::map<QString, vex::IVexAssetPtr> m_locked;
};
