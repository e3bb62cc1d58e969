/*
 * Saves changes to one case result and pages through a log's results, turning each fetched row
 * into a result object.
 */
#include "platform/vex/vexcaseresultimpl.h"

#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexerror.h"

namespace vex {

void VexCaseResultImpl::Save(int interpretedResult, bool promoted, const QString& comments)
{
    if (interpretedResult < result::None || interpretedResult > result::Other)
        ThrowError(err::InvalidArgument, QStringLiteral("Unknown result code %1.").arg(interpretedResult),
                   QStringLiteral("IVexCaseResult"));
    // The store comes first: if it throws, for instance for a missing right, the cached record
    // below keeps its old values.
    m_store->SaveResult(m_row.id, interpretedResult, promoted, comments);
    m_row.record.interpretedResult = interpretedResult;
    m_row.record.promoted = promoted;
    m_row.record.comments = comments;
}

VexResultList::VexResultList(VexStorePtr store, qint64 logId, CaseResultQuery query)
    : VexPagedList(100), m_store(std::move(store)), m_logId(logId), m_query(std::move(query))
{
    // The count is taken once, here, with the same query that Fetch uses.
    SetCount(m_store->ResultCount(logId, m_query));
}

QList<ResultRow> VexResultList::Fetch(qint64 first, qint64 n) const
{
    // Items count from 1 but the store's offset from 0, so item 101 is read at offset 100.
    return m_store->Results(m_logId, m_query, first - 1, n);
}

IVexCaseResultPtr VexResultList::Make(const ResultRow& row) const
{
    return std::make_shared<VexCaseResultImpl>(m_store, row);
}

} // namespace vex
