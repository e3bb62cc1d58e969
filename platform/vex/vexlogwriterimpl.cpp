#include "platform/vex/vexlogwriterimpl.h"

#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vex/vexvalue.h"

namespace vex {

namespace {

const QString kIface = QStringLiteral("IVexLogWriter");
constexpr int kEventCols = 12;
constexpr int kPropCols = 6;
constexpr int kResultCols = 11;
constexpr int kBatchRows = 200;

QVariant ms(const QDateTime& t)
{
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant();
}

QString batchSql(const char* head, int cols, int rows)
{
    QString one = QStringLiteral("(") + QStringLiteral("?,").repeated(cols - 1) + QStringLiteral("?)");
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return QLatin1String(head) + all.join(u',');
}

// Inserts the rows of values (cols per row) with as few statements as it can.
void insertRows(VexDb& db, const char* head, int cols, QVariantList& values)
{
    const int rows = int(values.size() / cols);
    int done = 0;
    while (done < rows) {
        const int n = std::min(kBatchRows, rows - done);
        VexQuery q(db, batchSql(head, cols, n));
        for (int k = done * cols; k < (done + n) * cols; ++k)
            q.Bind(values.at(k));
        q.Run();
        done += n;
    }
    values.clear();
}

} // namespace

VexLogWriterImpl::VexLogWriterImpl(VexStorePtr store, qint64 logId) : m_store(std::move(store)), m_logId(logId)
{
    m_store->Require(QStringLiteral("Log"), right::Change);
    m_store->Db().Begin();
    try {
        m_store->Row(logId);
        m_store->RequireFree(logId, false, false);
        m_nextId = m_store->EventCount(logId) + 1;
        m_wasEmpty = m_nextId == 1;
    } catch (...) {
        m_store->Db().Rollback();
        m_active = false;
        throw;
    }
}

VexLogWriterImpl::~VexLogWriterImpl()
{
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

qint64 VexLogWriterImpl::AddEvent(qint64 parentId, const LogEventRecord& e)
{
    requireActive();
    if (parentId < 0 || parentId >= m_nextId)
        ThrowError(err::NotFound, QStringLiteral("The parent event %1 does not exist.").arg(parentId), kIface);
    auto it = m_lastOrdinal.find(parentId);
    if (it == m_lastOrdinal.end()) {
        const qint64 existing = m_wasEmpty || parentId >= m_nextId ? 0 : m_store->EventChildCount(m_logId, parentId);
        it = m_lastOrdinal.emplace(parentId, existing).first;
    }
    const qint64 id = m_nextId++;
    const qint64 ordinal = ++it->second;
    m_events << m_logId << id << parentId << ordinal << e.typeCode << e.typeName << e.name << e.result
             << e.failureReason << e.failureDescription << ms(e.startTime) << ms(e.endTime);
    qint64 pord = 0;
    for (const auto& [name, value] : e.properties) {
        const StoredValue sv = EncodeValue(value);
        m_props << m_logId << id << ++pord << name << sv.vtype << sv.text;
    }
    if (m_events.size() >= kEventCols * kBatchRows)
        flushEvents();
    if (m_props.size() >= kPropCols * kBatchRows)
        flushProps();
    return id;
}

qint64 VexLogWriterImpl::nextResultId()
{
    if (m_resultIds.isEmpty()) {
        VexDb& db = m_store->Db();
        if (db.Kind() == Backend::Sqlite) {
            // The write lock of the transaction keeps these ids ours.
            VexQuery q(db, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM vex_result"));
            const qint64 last = q.Next() ? q.Int64(0) : 0;
            for (qint64 k = 1; k <= 1000; ++k)
                m_resultIds << last + k;
        } else {
            VexQuery q(db, QStringLiteral("SELECT nextval(pg_get_serial_sequence('vex_result', 'id')) "
                                          "FROM generate_series(1, 1000)"));
            while (q.Next())
                m_resultIds << q.Int64(0);
        }
    }
    return m_resultIds.takeFirst();
}

QString VexLogWriterImpl::AddCaseResult(const CaseResultRecord& r)
{
    requireActive();
    if (r.name.isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("A test case result needs a name."), kIface);
    if (r.eventId < 0 || r.eventId >= m_nextId)
        ThrowError(err::NotFound, QStringLiteral("The log event %1 does not exist.").arg(r.eventId), kIface);
    if (m_store->Db().Kind() == Backend::Sqlite && !m_results.isEmpty() && m_resultIds.isEmpty())
        flushResults();
    const qint64 id = nextResultId();
    m_results << id << m_logId << r.name << r.name.toCaseFolded() << r.testCaseKey << r.eventId << r.actualResult << r.interpretedResult
              << (r.promoted ? 1 : 0) << ms(r.time) << r.comments;
    if (m_results.size() >= kResultCols * kBatchRows)
        flushResults();
    return QString::number(id);
}

void VexLogWriterImpl::flushEvents()
{
    insertRows(m_store->Db(),
               "INSERT INTO vex_event (log_id, id, parent, ordinal, type_code, type_name, name, result, "
               "failure_reason, failure_description, start_time, end_time) VALUES ",
               kEventCols, m_events);
}

void VexLogWriterImpl::flushProps()
{
    insertRows(m_store->Db(), "INSERT INTO vex_event_property (log_id, event_id, ordinal, name, vtype, value) VALUES ",
               kPropCols, m_props);
}

void VexLogWriterImpl::flushResults()
{
    insertRows(m_store->Db(),
               "INSERT INTO vex_result (id, log_id, name, sort_name, case_key, event_id, actual, interpreted, promoted, at, "
               "comments) VALUES ",
               kResultCols, m_results);
}

void VexLogWriterImpl::Commit()
{
    requireActive();
    flushEvents();
    flushProps();
    flushResults();
    const AssetRow row = m_store->Row(m_logId);
    m_store->Notify(int(ChangeKind::Changed), row.type, row.name, m_logId);
    m_active = false;
    m_store->Db().Commit();
}

void VexLogWriterImpl::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_events.clear();
    m_props.clear();
    m_results.clear();
    m_store->Db().Rollback();
}

} // namespace vex
