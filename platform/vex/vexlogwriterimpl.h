#pragma once
// Batched writer of a log's events and results inside one transaction.
#include "platform/vex/vexlogwriter.h"
#include "platform/vex/vexstore.h"

#include <unordered_map>

namespace vex {

class VexLogWriterImpl : public IVexLogWriter
{
public:
    VexLogWriterImpl(VexStorePtr store, qint64 logId);
    ~VexLogWriterImpl() override;
    qint64 AddEvent(qint64 parentId, const LogEventRecord& event) override;
    QString AddCaseResult(const CaseResultRecord& result) override;
    void Commit() override;
    void Rollback() override;

private:
    void requireActive() const;
    void flushEvents();
    void flushProps();
    void flushResults();
    qint64 nextResultId();

    VexStorePtr m_store;
    qint64 m_logId;
    bool m_active = true;
    bool m_wasEmpty = true;
    qint64 m_nextId = 1;
    std::unordered_map<qint64, qint64> m_lastOrdinal;
    QVariantList m_events;
    QVariantList m_props;
    QVariantList m_results;
    QList<qint64> m_resultIds;
};

} // namespace vex
