#pragma once
// The stored log behind IVexLog.
#include "platform/vex/vexassetimpl.h"
#include "platform/vex/vexlog.h"

namespace vex {

class VexLogImpl : public IVexLog, public VexAssetImpl
{
public:
    VexLogImpl(VexStorePtr store, AssetRow row);
    // A new log under a log folder, stored by Create.
    VexLogImpl(VexStorePtr store, qint64 folderId);
    ~VexLogImpl() override;
    void Open() override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    IVexLogEventPtr FirstEvent() const override;
    IVexLogEventCollectionPtr TopEvents() const override;
    IVexLogEventPtr EventById(qint64 id) const override;
    qint64 EventCount() const override;
    IVexCaseResultCollectionPtr CaseResults(const CaseResultQuery& query) const override;
    QList<IVexCaseResultPtr> CaseResultRange(const CaseResultQuery& query, long offset, long count) const override;
    IVexCaseResultPtr CaseResultByKey(const QString& key) const override;
    void ApplyFilter(const QString& filterKey) override;
    QString AppliedFilterKey() const override { return m_filterKey; }
    IVexLogWriterPtr OpenWriter() override;
    QString FilesFolder() override;

private:
    bool m_open = false;
    QString m_filterKey;
};

} // namespace vex
