#include "platform/vex/vexcaseresultimpl.h"

#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexerror.h"

namespace vex {

void VexCaseResultImpl::Save(int interpretedResult, bool promoted, const QString& comments)
{
    if (interpretedResult < result::None || interpretedResult > result::Other)
        ThrowError(err::InvalidArgument, QStringLiteral("Unknown result code %1.").arg(interpretedResult),
                   QStringLiteral("IVexCaseResult"));
    m_store->SaveResult(m_row.id, interpretedResult, promoted, comments);
    m_row.record.interpretedResult = interpretedResult;
    m_row.record.promoted = promoted;
    m_row.record.comments = comments;
}

VexResultList::VexResultList(VexStorePtr store, qint64 logId, CaseResultQuery query)
    : m_store(std::move(store)), m_logId(logId), m_query(std::move(query)),
      m_count(m_store->ResultCount(logId, m_query))
{
}

IVexCaseResultPtr VexResultList::Item(long i) const
{
    CheckIndex(i, Count(), "IVexCollection");
    if (m_page.isEmpty() || i < m_pageFirst || i >= m_pageFirst + m_page.size()) {
        m_pageFirst = i;
        m_page = m_store->Results(m_logId, m_query, i - 1, kPage);
        if (m_page.isEmpty())
            ThrowError(err::NotFound, QStringLiteral("The test case result no longer exists."), QStringLiteral("IVexCollection"));
    }
    return std::make_shared<VexCaseResultImpl>(m_store, m_page.at(i - m_pageFirst));
}

} // namespace vex
