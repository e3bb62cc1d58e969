/*
 * Answers for a test log from the store: its lock, event tree, case results, defect links, filter
 * and search. Events made here carry the filter held in m_filter. ApplyFilter replaces that
 * pointer and leaves the old filter object alone, so events and lists already handed out keep the
 * filter they were made with. FindNextEvent picks one of three ways to search, depending on
 * whether ids follow the tree and whether a type or result is given. Open takes a lock that Close
 * gives back, and the destructor closes a log left open.
 */
#include "platform/vex/vexlogimpl.h"

#include "platform/vex/vexcaseresultimpl.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlogeventimpl.h"
#include "platform/vex/vexlogsearch.h"
#include "platform/vex/vexlogwriterimpl.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vex {

namespace {
const QString kIface = QStringLiteral("IVexLog");
}

VexLogImpl::VexLogImpl(VexStorePtr store, AssetRow row) : VexAssetImpl(std::move(store), std::move(row)) {}

VexLogImpl::VexLogImpl(VexStorePtr store, qint64 folderId)
    : VexAssetImpl(std::move(store), QStringLiteral("Log"), folderId)
{
}

VexLogImpl::~VexLogImpl()
{
    if (m_open) {
        // An exception leaving a destructor would end the program, so a failure to unlock is
        // dropped here.
        try {
            Close();
        } catch (...) {
        }
    }
}

void VexLogImpl::Open()
{
    // The flag is set after the lock is obtained; if Lock throws, Close has nothing to give back.
    m_store->Lock(requireId(), LockKind::Open);
    m_open = true;
}

void VexLogImpl::Extract()
{
    m_store->ExtractLog(requireId());
}

void VexLogImpl::ClearFromCache()
{
    m_store->ClearLogFromCache(requireId());
}

QStringList VexLogImpl::DefectLinks(const IVexLogEventPtr& event) const
{
    if (!event)
        ThrowError(err::InvalidArgument, QStringLiteral("No log event."), kIface);
    return m_store->DefectLinks(requireId(), event->Id());
}

void VexLogImpl::AddDefectLink(const IVexLogEventPtr& event, const QString& defect)
{
    if (!event)
        ThrowError(err::InvalidArgument, QStringLiteral("No log event."), kIface);
    m_store->AddDefectLink(requireId(), event->Id(), defect);
}

void VexLogImpl::Close()
{
    if (!m_open)
        return;
    // Cleared before unlocking, so that the destructor does not try again if Unlock throws. With
    // the store already closed, the unlock is skipped.
    m_open = false;
    if (m_store->IsOpen())
        m_store->Unlock(requireId(), LockKind::Open);
}

IVexLogEventPtr VexLogImpl::make(EventRow row) const
{
    return std::make_shared<VexLogEventImpl>(m_store, m_row.id, std::move(row), m_filter);
}

IVexLogEventPtr VexLogImpl::FirstEvent() const
{
    // Position 1 under parent 0 is the first top-level event. The filter plays no part in this
    // choice, though the event returned carries it.
    auto rows = m_store->EventChildren(requireId(), 0, 1, 1);
    if (rows.isEmpty()) {
        m_store->Row(m_row.id);
        return nullptr;
    }
    return make(rows.first());
}

IVexLogEventCollectionPtr VexLogImpl::TopEvents() const
{
    m_store->Row(requireId());
    if (m_filter)
        return std::make_shared<VexFilteredEventList>(m_store, m_row.id, 0, m_filter);
    return std::make_shared<VexEventList>(m_store, m_row.id, 0);
}

IVexLogEventPtr VexLogImpl::EventById(qint64 id) const
{
    auto row = m_store->Event(requireId(), id);
    if (!row)
        ThrowError(err::NotFound, QStringLiteral("The log has no event %1.").arg(id), kIface);
    return make(*row);
}

qint64 VexLogImpl::EventCount() const
{
    return m_store->EventCount(requireId());
}

IVexCaseResultCollectionPtr VexLogImpl::CaseResults(const CaseResultQuery& query) const
{
    m_store->Row(requireId());
    return std::make_shared<VexResultList>(m_store, m_row.id, query);
}

QList<IVexCaseResultPtr> VexLogImpl::CaseResultRange(const CaseResultQuery& query, long offset, long count) const
{
    QList<IVexCaseResultPtr> out;
    // A negative offset or a count of 0 or less gives an empty list without a query.
    if (offset < 0 || count <= 0)
        return out;
    for (auto& row : m_store->Results(requireId(), query, offset, count))
        out << std::make_shared<VexCaseResultImpl>(m_store, std::move(row));
    return out;
}

IVexCaseResultPtr VexLogImpl::CaseResultByKey(const QString& key) const
{
    auto row = m_store->Result(IdOfKey(key));
    if (!row)
        ThrowError(err::NotFound, QStringLiteral("There is no test case result %1.").arg(key.left(64)), kIface);
    return std::make_shared<VexCaseResultImpl>(m_store, *row);
}

namespace {
// Entries that do not convert to an integer are skipped, and a value that is not a list gives no
// codes.
QList<int> Codes(const QVariant& value)
{
    QList<int> out;
    for (const QVariant& v : value.toList()) {
        bool ok = false;
        const int code = v.toInt(&ok);
        if (ok)
            out << code;
    }
    return out;
}
} // namespace

void VexLogImpl::ApplyFilter(const QString& filterKey)
{
    // The new filter is built aside and the members change at the end, so a key of the wrong asset
    // type throws with the previous filter still in force.
    std::shared_ptr<LogEventFilter> filter;
    if (!filterKey.isEmpty()) {
        const qint64 id = IdOfKey(filterKey);
        const AssetRow f = m_store->Row(id);
        if (f.type != QLatin1String("LogFilter"))
            ThrowError(err::NotFound, QStringLiteral("%1 is not a log filter.").arg(filterKey), kIface);
        filter = std::make_shared<LogEventFilter>();
        filter->results = Codes(m_store->Property(id, QStringLiteral("Results")));
        filter->eventTypes = Codes(m_store->Property(id, QStringLiteral("EventTypes")));
        if (filter->IsEmpty())
            filter.reset();   // keeps every event: read the tree unfiltered
    }
    // The key is kept even when the filter was dropped as empty, so a key with a null m_filter is
    // a valid state. Test m_filter, not the key, to learn whether events are hidden.
    m_filterKey = filterKey;
    m_filter = std::move(filter);
}

IVexLogEventPtr VexLogImpl::FindNextEvent(const LogEventSearch& search, const IVexLogEventPtr& from,
                                          const SearchProgress& progress, bool* cancelled) const
{
    const qint64 logId = requireId();
    // A negative type code or result means that the search does not ask for one.
    const bool indexed = search.typeCode >= 0 || search.result >= 0;
    if (!m_store->EventsInTreeOrder(logId)) {
        // Ids that do not follow the tree: a search by type or result still
        // reads its few candidates from their index and orders them by
        // their places in the tree; any other walks the tree.
        if (indexed)
            return findOutOfTreeOrder(logId, search, from, progress, cancelled);
        return IVexLog::FindNextEvent(search, from, progress, cancelled);
    }
    if (cancelled)
        *cancelled = false;
    // Ids follow the tree: the next match is the least matching id after
    // from's. A search by type or result reads its candidates from their
    // index a page at a time; any other reads a range of ids at a time.
    // Between the two, progress is shown and the search may be stopped.
    constexpr qint64 kRange = 20000;
    constexpr qint64 kPage = 256;
    // With no start event the search begins after id 0, which lies before the first event.
    const qint64 start = from ? from->Id() : 0;
    // The event count serves as the highest id, which relies on ids running from 1 without gaps.
    const qint64 last = m_store->EventCount(logId);
    for (qint64 after = start; after < last;) {
        // An unindexed search of 50000 events from the start reads ids 1 to 20000, 20001 to 40000
        // and 40001 to 50000. An indexed one leaves the range open and is limited by the page
        // size.
        const qint64 through = indexed ? last : std::min(last, after + kRange);
        const auto candidates = m_store->SearchCandidates(logId, search, after, through, indexed ? kPage : kRange);
        // Candidates must come in rising id order, since the first to pass is returned. The filter
        // test comes last because it asks the store again.
        for (const auto& c : candidates) {
            if (!SearchTextMatches(search, c.row.record.name, c.row.record.typeName))
                continue;
            if (!search.propertyName.isEmpty() && !SearchValueMatches(search, c.propertyValue))
                continue;
            if (m_filter && !m_store->SubtreeMatches(logId, c.row, *m_filter))
                continue;   // hidden by the filter
            return make(c.row);
        }
        // A short page means the index has no more matches. Leaving here also keeps last() below
        // from being called on an empty list.
        if (indexed && candidates.size() < kPage)
            break;
        after = indexed ? candidates.last().row.id : through;
        // Progress counts from the start event: from id 1000 of 50000, the first unindexed call
        // reports 20000 of 49000. It is not called once the end is reached, so a completed search
        // cannot come out as cancelled.
        if (progress && after < last && !progress(after - start, last - start)) {
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
    }
    return nullptr;
}

IVexLogEventPtr VexLogImpl::findOutOfTreeOrder(qint64 logId, const LogEventSearch& search, const IVexLogEventPtr& from,
                                               const SearchProgress& progress, bool* cancelled) const
{
    if (cancelled)
        *cancelled = false;
    // An event's place in the tree: the ordinals from the top level down
    // to it, so that tree order is the order of these lists. The places
    // of the ancestors are kept, as candidates share most of them.
    std::map<qint64, std::vector<qint64>> places;
    // Climbs to the top level and stores the place of each ancestor on the way: the third child of
    // the second top-level event gets {2, 3}. Null means that the event or one above it is gone.
    // The returned pointers stay valid while places grows, because std::map does not move its
    // elements.
    std::function<const std::vector<qint64>*(qint64)> placeOf = [&](qint64 id) -> const std::vector<qint64>* {
        if (const auto it = places.find(id); it != places.end())
            return &it->second;
        const auto row = m_store->Event(logId, id);
        if (!row)
            return nullptr;
        std::vector<qint64> place;
        if (row->parent != 0) {
            const auto* above = placeOf(row->parent);
            if (!above)
                return nullptr;
            place = *above;
        }
        place.push_back(row->ordinal);
        return &places.emplace(id, std::move(place)).first->second;
    };
    // An empty list sorts before all others, so without a start event every place counts as later.
    std::vector<qint64> after;
    if (from) {
        const auto* place = placeOf(from->Id());
        if (!place)
            return nullptr;
        after = *place;
    }
    constexpr qint64 kPage = 256;
    const qint64 last = m_store->EventCount(logId);
    std::optional<EventRow> best;
    std::vector<qint64> bestPlace;
    // Starts at id 0 even when from is given, because an event later in the tree may have a lower
    // id. For the same reason a match does not end the search: all candidates are read and the
    // earliest place after from is kept.
    for (qint64 afterId = 0; afterId < last;) {
        const auto candidates = m_store->SearchCandidates(logId, search, afterId, last, kPage);
        for (const auto& c : candidates) {
            if (!SearchTextMatches(search, c.row.record.name, c.row.record.typeName))
                continue;
            if (!search.propertyName.isEmpty() && !SearchValueMatches(search, c.propertyValue))
                continue;
            const auto* place = placeOf(c.row.id);
            // Lists compare element by element and a parent sorts before its children. With after
            // {2} and best {3}, a candidate at {2, 4} replaces best, while {1, 7} is skipped; from
            // itself is excluded by the strict comparison. Testing places first saves the filter
            // query for candidates that could not win.
            if (!place || !(after < *place) || (best && !(*place < bestPlace)))
                continue;
            if (m_filter && !m_store->SubtreeMatches(logId, c.row, *m_filter))
                continue;   // hidden by the filter
            best = c.row;
            bestPlace = *place;
        }
        if (candidates.size() < kPage)
            break;
        afterId = candidates.last().row.id;
        // A stopped search drops the best match so far, since a candidate not yet read could come
        // before it.
        if (progress && !progress(afterId, last)) {
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
    }
    return best ? make(*best) : nullptr;
}

IVexLogWriterPtr VexLogImpl::OpenWriter()
{
    return std::make_unique<VexLogWriterImpl>(m_store, requireId());
}

QString VexLogImpl::FilesFolder()
{
    m_store->Row(requireId());
    return m_store->LogFilesFolder(m_row.id);
}

} // namespace vex
