#pragma once
// Batched writer of a log's events and results inside one transaction.
#include "platform/vex/vexdb.h"
#include "platform/vex/vexlogwriter.h"
#include "platform/vex/vexstore.h"

#include <unordered_map>
#include <vector>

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
    struct Event
    {
        qint64 id, parent, ordinal;
        int type, result;
        QByteArray typeName, name, failureReason, failureDescription;   // UTF-8
        qint64 start, end;   // kNoTime when absent
    };
    struct Prop
    {
        qint64 eventId;
        int ordinal, vtype;
        QByteArray name, text;   // UTF-8
    };
    struct Result
    {
        qint64 id;
        CaseResultRecord record;
        QByteArray sortKey;   // case-folded name in UTF-8: byte order as in SQL
        qint64 nameRank = 0, actualRank = 0;
    };

    void requireActive() const;
    // Writes rows in batches; with all false only whole batches.
    template <typename Row, typename BindRow>
    void flushRows(std::vector<Row>& rows, std::unique_ptr<VexQuery>& slot, const char* head, int cols, bool all,
                   BindRow bindRow);
    void flushEvents(bool all);
    void flushProps(bool all);
    void writeResults();
    qint64 nextResultId();
    VexQuery& batch(std::unique_ptr<VexQuery>& slot, const char* head, int cols, int rows);

    VexStorePtr m_store;
    qint64 m_logId;
    bool m_active = true;
    bool m_wasEmpty = true;
    bool m_hadResults = false;
    qint64 m_nextId = 1;
    std::unordered_map<qint64, qint64> m_lastOrdinal;
    // The ids from the top level down to the last event written, while the
    // log's ids follow its tree (see VexStore::EventsInTreeOrder).
    bool m_treeOrder = true;
    bool m_listedInOrder = false;   // in vex_log_tree_order when the writer began
    qint64 m_firstId = 1;
    std::vector<qint64> m_path;
    std::vector<Event> m_events;
    std::vector<Prop> m_props;
    std::vector<Result> m_results;
    std::vector<qint64> m_freeResultIds;
    std::unique_ptr<VexQuery> m_eventBatch, m_propBatch, m_resultBatch, m_tail;
};

} // namespace vex
