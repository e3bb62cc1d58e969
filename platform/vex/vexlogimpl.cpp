#include "platform/vex/vexlogimpl.h"

#include "platform/vex/vexcaseresultimpl.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlogeventimpl.h"
#include "platform/vex/vexlogwriterimpl.h"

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
        try {
            Close();
        } catch (...) {
        }
    }
}

void VexLogImpl::Open()
{
    m_store->Lock(requireId(), LockKind::Open);
    m_open = true;
}

void VexLogImpl::Close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_store->IsOpen())
        m_store->Unlock(requireId(), LockKind::Open);
}

IVexLogEventPtr VexLogImpl::FirstEvent() const
{
    auto rows = m_store->EventChildren(requireId(), 0, 1, 1);
    if (rows.isEmpty()) {
        m_store->Row(m_row.id);
        return nullptr;
    }
    return std::make_shared<VexLogEventImpl>(m_store, m_row.id, rows.first());
}

IVexLogEventCollectionPtr VexLogImpl::TopEvents() const
{
    m_store->Row(requireId());
    return std::make_shared<VexEventList>(m_store, m_row.id, 0);
}

IVexLogEventPtr VexLogImpl::EventById(qint64 id) const
{
    auto row = m_store->Event(requireId(), id);
    if (!row)
        ThrowError(err::NotFound, QStringLiteral("The log has no event %1.").arg(id), kIface);
    return std::make_shared<VexLogEventImpl>(m_store, m_row.id, *row);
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

void VexLogImpl::ApplyFilter(const QString& filterKey)
{
    if (!filterKey.isEmpty()) {
        const AssetRow f = m_store->Row(IdOfKey(filterKey));
        if (f.type != QLatin1String("LogFilter"))
            ThrowError(err::NotFound, QStringLiteral("%1 is not a log filter.").arg(filterKey), kIface);
    }
    m_filterKey = filterKey;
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
