#pragma once
// The stored log behind IVexLog.
#include "platform/vex/vexassetimpl.h"
#include "platform/vex/vexlog.h"
#include "platform/vex/vexlogeventimpl.h"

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
    IVexLogEventPtr FindNextEvent(const LogEventSearch& search, const IVexLogEventPtr& from,
                                  const SearchProgress& progress, bool* cancelled) const override;
    QString AppliedFilterKey() const override { return m_filterKey; }
    IVexLogWriterPtr OpenWriter() override;
    QString FilesFolder() override;
    void Extract() override;
    void ClearFromCache() override;
    QStringList DefectLinks(const IVexLogEventPtr& event) const override;
    void AddDefectLink(const IVexLogEventPtr& event, const QString& defect) override;

private:
    // FindNextEvent by type or result in a log whose ids do not follow its tree.
    IVexLogEventPtr findOutOfTreeOrder(qint64 logId, const LogEventSearch& search, const IVexLogEventPtr& from,
                                       const SearchProgress& progress, bool* cancelled) const;
    IVexLogEventPtr make(EventRow row) const;

    bool m_open = false;
    QString m_filterKey;
    std::shared_ptr<const LogEventFilter> m_filter;   // null: none, or one that keeps all
};

} // namespace vex
