/*
 * Adds events, properties and test-case results to one log through multi-row inserts, inside a
 * transaction that the constructor begins and Commit or Rollback ends. AddEvent checks its input,
 * assigns the id and sibling ordinal in memory and buffers the rows, which go to the database once
 * 256 of a kind have gathered. Results stay in memory until Commit, because their rank columns
 * depend on the whole set. Commit writes the remaining events and properties first, then the
 * results. Meanwhile the writer tracks whether ids still follow the tree, so that Commit can
 * update the log's listing.
 */
#include "platform/vex/vexlogwriterimpl.h"

#include "platform/vex/resultsummary.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vex/vexvalue.h"

#include <algorithm>
#include <limits>

namespace vex {

namespace {

const QString kIface = QStringLiteral("IVexLogWriter");
// The smallest qint64 marks an absent time, since zero and negative values are real times (at or
// before the epoch); bindTime turns it into NULL.
constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();
// A full batch binds this many rows times the column count, 3328 values for results (256 * 13),
// and databases limit the parameters of one statement, so weigh both when raising either.
constexpr int kBatchRows = 256;

// The column order here must match the bind order in flushEvents, and kEventCols must equal the
// number of columns; the other two heads are tied to their flush code in the same way.
const char* kEventHead = "INSERT INTO vex_event (log_id, id, parent, ordinal, type_code, type_name, name, result, "
                         "failure_reason, failure_description, start_time, end_time) VALUES ";
constexpr int kEventCols = 12;
const char* kPropHead = "INSERT INTO vex_event_property (log_id, event_id, ordinal, name, vtype, value) VALUES ";
constexpr int kPropCols = 6;
const char* kResultHead = "INSERT INTO vex_result (id, log_id, name, sort_name, name_rank, actual_rank, case_key, "
                          "event_id, actual, interpreted, promoted, at, comments) VALUES ";
constexpr int kResultCols = 13;

qint64 ms(const QDateTime& t)
{
    return t.isValid() ? t.toMSecsSinceEpoch() : kNoTime;
}

void bindTime(VexQuery& q, qint64 t)
{
    if (t == kNoTime)
        q.BindNull();
    else
        q.BindInt64(t);
}

// Appends one group of placeholders per row: 3 columns and 2 rows give "(?,?,?),(?,?,?)" after the
// head.
QString batchSql(const char* head, int cols, int rows)
{
    const QString one = QStringLiteral("(") + QStringLiteral("?,").repeated(cols - 1) + QStringLiteral("?)");
    QString sql = QLatin1String(head);
    sql.reserve(sql.size() + rows * (one.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r)
            sql += u',';
        sql += one;
    }
    return sql;
}

} // namespace

VexLogWriterImpl::VexLogWriterImpl(VexStorePtr store, qint64 logId) : m_store(std::move(store)), m_logId(logId)
{
    m_store->Require(QStringLiteral("Log"), right::Change);
    m_store->Db().Begin();
    try {
        m_store->Row(logId);
        m_store->RequireFree(logId, false, false);
        // New ids continue from the event count, which relies on a log's ids running from 1
        // without gaps: after 40 events the next id is 41.
        m_nextId = m_store->EventCount(logId) + 1;
        m_wasEmpty = m_nextId == 1;
        m_firstId = m_nextId;
        m_hadResults = m_store->ResultCount(logId, {}) > 0;
        // An empty log keeps the defaults, in tree order but not yet listed, so Commit lists it
        // once events were added in order. Otherwise the path is rebuilt from the last event
        // upwards: event 9 under 7 under 2 gives 2, 7, 9.
        if (!m_wasEmpty) {
            m_treeOrder = m_listedInOrder = m_store->EventsInTreeOrder(logId);
            for (auto row = m_store->Event(logId, m_nextId - 1); m_treeOrder && row;
                 row = row->parent ? m_store->Event(logId, row->parent) : std::nullopt)
                m_path.insert(m_path.begin(), row->id);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the transaction
        // has to be ended here.
        m_store->Db().Rollback();
        m_active = false;
        throw;
    }
}

VexLogWriterImpl::~VexLogWriterImpl()
{
    // An exception must not leave a destructor, so a failing rollback is swallowed.
    if (m_active) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void VexLogWriterImpl::requireActive() const
{
    if (!m_active)
        ThrowError(err::InvalidArgument, QStringLiteral("The log writer has finished."), kIface);
}

VexQuery& VexLogWriterImpl::batch(std::unique_ptr<VexQuery>& slot, const char* head, int cols, int rows)
{
    // Only the full-size statement is kept for reuse. A shorter one goes into m_tail, which all
    // three tables share, so the returned reference must be bound and run before the next short
    // batch replaces it.
    if (rows == kBatchRows) {
        if (!slot)
            slot = std::make_unique<VexQuery>(m_store->Db(), batchSql(head, cols, rows));
        else
            slot->Reset();
        return *slot;
    }
    m_tail.reset();
    m_tail = std::make_unique<VexQuery>(m_store->Db(), batchSql(head, cols, rows));
    return *m_tail;
}

qint64 VexLogWriterImpl::AddEvent(qint64 parentId, const LogEventRecord& e)
{
    requireActive();
    // Because ids have no gaps, comparing with m_nextId is enough to prove the parent exists, even
    // while its row is still buffered; 0 passes as the top level.
    if (parentId < 0 || parentId >= m_nextId)
        ThrowError(err::NotFound, QStringLiteral("The parent event %1 does not exist.").arg(parentId), kIface);
    // The store is asked for a parent's child count only the first time; after that the map counts
    // on, including children not yet written.
    auto it = m_lastOrdinal.find(parentId);
    if (it == m_lastOrdinal.end()) {
        const qint64 existing = m_wasEmpty ? 0 : m_store->EventChildCount(m_logId, parentId);
        it = m_lastOrdinal.emplace(parentId, existing).first;
    }
    Event row{0, parentId, 0, e.typeCode, e.result, e.typeName.toUtf8(), e.name.toUtf8(),
              e.failureReason.toUtf8(), e.failureDescription.toUtf8(), ms(e.startTime), ms(e.endTime)};
    const std::pair<const QByteArray*, const char*> texts[] = {
        {&row.typeName, "event type name"}, {&row.name, "event name"},
        {&row.failureReason, "failure reason"}, {&row.failureDescription, "failure description"}};
    for (const auto& [text, what] : texts)
        CheckStoredUtf8(*text, kMaxValueLength, QLatin1String(what), kIface);
    std::vector<Prop> props;
    props.reserve(e.properties.size());
    int ord = 0;
    for (const auto& [name, value] : e.properties) {
        if (name.isEmpty())
            ThrowError(err::InvalidArgument, QStringLiteral("A log event property needs a name."), kIface);
        const StoredValue sv = EncodeValue(value);
        Prop p{0, ++ord, sv.vtype, name.toUtf8(), sv.text.toUtf8()};
        CheckStoredUtf8(p.name, kMaxValueLength, QStringLiteral("event property name"), kIface);
        CheckStoredUtf8(p.text, kMaxValueLength, QStringLiteral("value of event property %1").arg(name), kIface);
        props.push_back(std::move(p));
    }
    // Checked before anything is kept, so a refused event leaves no trace.
    const qint64 id = m_nextId++;
    // With path 1, 2, 3 and parent 1, ids 3 and 2 are dropped and event 4 makes it 1, 4. A later
    // event under 2 empties the path without finding its parent, and the log then stays out of
    // tree order for good.
    if (m_treeOrder) {
        // In tree order the parent is on the path to the last event.
        while (!m_path.empty() && m_path.back() != parentId)
            m_path.pop_back();
        if (parentId != 0 && m_path.empty())
            m_treeOrder = false;
        else
            m_path.push_back(id);
    }
    row.id = id;
    row.ordinal = ++it->second;
    m_events.push_back(std::move(row));
    for (Prop& p : props) {
        p.eventId = id;
        m_props.push_back(std::move(p));
    }
    if (m_events.size() >= size_t(kBatchRows))
        flushEvents(false);
    // Properties fill up independently of events: at 10 per event the 26th event brings 260, so
    // 256 property rows are written while their events are still buffered.
    if (m_props.size() >= size_t(kBatchRows))
        flushProps(false);
    return id;
}

template <typename Row, typename BindRow>
void VexLogWriterImpl::flushRows(std::vector<Row>& rows, std::unique_ptr<VexQuery>& slot, const char* head, int cols,
                                 bool all, BindRow bindRow)
{
    // With 600 rows, batches of 256, 256 and 88 are written when all is true; otherwise the last
    // 88 stay buffered. Written rows are erased once at the end, so the remainder is moved only
    // once.
    size_t done = 0;
    while (rows.size() - done >= size_t(kBatchRows) || (all && done < rows.size())) {
        const int n = int(std::min<size_t>(kBatchRows, rows.size() - done));
        VexQuery& q = batch(slot, head, cols, n);
        for (size_t k = done; k < done + size_t(n); ++k)
            bindRow(q, rows[k]);
        q.Run();
        done += size_t(n);
    }
    rows.erase(rows.begin(), rows.begin() + qsizetype(done));
}

void VexLogWriterImpl::flushEvents(bool all)
{
    flushRows(m_events, m_eventBatch, kEventHead, kEventCols, all, [this](VexQuery& q, const Event& e) {
        q.BindInt64(m_logId).BindInt64(e.id).BindInt64(e.parent).BindInt64(e.ordinal).BindInt64(e.type);
        q.BindUtf8(e.typeName).BindUtf8(e.name).BindInt64(e.result).BindUtf8(e.failureReason).BindUtf8(e.failureDescription);
        bindTime(q, e.start);
        bindTime(q, e.end);
    });
}

void VexLogWriterImpl::flushProps(bool all)
{
    flushRows(m_props, m_propBatch, kPropHead, kPropCols, all, [this](VexQuery& q, const Prop& p) {
        q.BindInt64(m_logId).BindInt64(p.eventId).BindInt64(p.ordinal).BindUtf8(p.name).BindInt64(p.vtype).BindUtf8(p.text);
    });
}

qint64 VexLogWriterImpl::nextResultId()
{
    // Ids are fetched 1000 at a time and stored in reverse, so that pop_back hands them out in
    // rising order: with 70 as the highest id, the list runs from 1070 down to 71 and 71 is used
    // first.
    if (m_freeResultIds.empty()) {
        VexDb& db = m_store->Db();
        if (db.Kind() == Backend::Sqlite) {
            // The write lock of the transaction keeps these ids ours; ids
            // handed out but not yet written count as taken.
            VexQuery q(db, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM vex_result"));
            qint64 last = q.Next() ? q.Int64(0) : 0;
            if (!m_results.empty())
                last = std::max(last, m_results.back().id);
            for (qint64 k = 1000; k >= 1; --k)
                m_freeResultIds.push_back(last + k);
        } else {
            // Sequence values are not given back by a rollback, so an abandoned writer leaves gaps
            // in the result ids.
            VexQuery q(db, QStringLiteral("SELECT nextval(pg_get_serial_sequence('vex_result', 'id')) "
                                          "FROM generate_series(1, 1000)"));
            std::vector<qint64> ids;
            while (q.Next())
                ids.push_back(q.Int64(0));
            m_freeResultIds.assign(ids.rbegin(), ids.rend());
        }
    }
    const qint64 id = m_freeResultIds.back();
    m_freeResultIds.pop_back();
    return id;
}

QString VexLogWriterImpl::AddCaseResult(const CaseResultRecord& r)
{
    requireActive();
    if (r.name.isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("A test case result needs a name."), kIface);
    // 0 means no event. The event may still be buffered, as Commit writes events before results.
    if (r.eventId < 0 || r.eventId >= m_nextId)
        ThrowError(err::NotFound, QStringLiteral("The log event %1 does not exist.").arg(r.eventId), kIface);
    if (r.actualResult < result::None || r.actualResult > result::Other || r.interpretedResult < result::None ||
        r.interpretedResult > result::Other)
        ThrowError(err::InvalidArgument, QStringLiteral("Unknown result code."), kIface);
    CheckStoredText(r.name, kMaxValueLength, QStringLiteral("test case result name"), kIface);
    CheckStoredText(r.testCaseKey, kMaxValueLength, QStringLiteral("test case key"), kIface);
    CheckStoredText(r.comments, kMaxValueLength, QStringLiteral("comment"), kIface);
    const qint64 id = nextResultId();
    m_results.push_back(Result{id, r, r.name.toCaseFolded().toUtf8()});
    return QString::number(id);
}

// Results are written at the end, with their positions in the two stable
// sort orders, so that a page at any offset is a seek.
void VexLogWriterImpl::writeResults()
{
    if (m_results.empty())
        return;
    std::vector<Result*> order;
    order.reserve(m_results.size());
    for (Result& r : m_results)
        order.push_back(&r);
    // Equal sort keys are ordered by id, which makes the ranks definite although std::sort is not
    // stable.
    std::sort(order.begin(), order.end(), [](const Result* a, const Result* b) {
        const int c = a->sortKey.compare(b->sortKey);
        return c != 0 ? c < 0 : a->id < b->id;
    });
    qint64 rank = 0;
    for (Result* r : order)
        r->nameRank = ++rank;
    // Stable by the name order just given.
    std::stable_sort(order.begin(), order.end(),
                     [](const Result* a, const Result* b) { return a->record.actualResult < b->record.actualResult; });
    // For b with result 2, a with 3 and c with 2, the name ranks are a 1, b 2, c 3 and the actual
    // ranks b 1, c 2, a 3.
    rank = 0;
    for (Result* r : order)
        r->actualRank = ++rank;

    // This empties m_results, so the pointers in order must not be used afterwards.
    flushRows(m_results, m_resultBatch, kResultHead, kResultCols, true, [this](VexQuery& q, const Result& r) {
        q.BindInt64(r.id).BindInt64(m_logId).BindText(r.record.name).BindText(QString::fromUtf8(r.sortKey));
        q.BindInt64(r.nameRank).BindInt64(r.actualRank);
        if (r.record.testCaseKey.isEmpty())
            q.BindNull();
        else
            q.BindText(r.record.testCaseKey);
        q.BindInt64(r.record.eventId);
        q.BindInt64(r.record.actualResult).BindInt64(r.record.interpretedResult).BindInt64(r.record.promoted ? 1 : 0);
        bindTime(q, ms(r.record.time));
        q.BindText(r.record.comments);
    });
    // The ranks above count only this writer's results from 1, so a log that already had some
    // needs all of them ranked again.
    if (m_hadResults)
        m_store->RankResults(m_logId);
    SummarizeLogResults(m_store->Db(), m_logId);
}

void VexLogWriterImpl::Commit()
{
    requireActive();
    // If a step before m_active is cleared throws, the writer is still active and its destructor
    // rolls everything back.
    flushEvents(true);
    flushProps(true);
    writeResults();
    // Only a writer of events changes the listing (one that writes results
    // alone may lack the right on the log's rows).
    if (m_nextId != m_firstId && m_treeOrder != m_listedInOrder)
        m_store->SetEventsInTreeOrder(m_logId, m_treeOrder);
    const AssetRow row = m_store->Row(m_logId);
    m_store->Notify(int(ChangeKind::Changed), row.type, row.name, m_logId);
    m_active = false;
    m_eventBatch.reset();
    m_propBatch.reset();
    m_resultBatch.reset();
    m_tail.reset();
    m_store->Db().Commit();
}

void VexLogWriterImpl::Rollback()
{
    // A repeated call, or one after Commit, does nothing, whereas the adding methods and Commit
    // throw on a finished writer.
    if (!m_active)
        return;
    // Cleared first, so that the destructor does not try again if the database rollback throws.
    m_active = false;
    m_events.clear();
    m_props.clear();
    m_results.clear();
    m_eventBatch.reset();
    m_propBatch.reset();
    m_resultBatch.reset();
    m_tail.reset();
    m_store->Db().Rollback();
}

} // namespace vex
