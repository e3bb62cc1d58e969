/*
 * Carries out the asset interface on top of the store. Each object holds the store, a cached row
 * and a map of staged property values. An id of 0 in the row marks an asset that is new; calls
 * that need a stored one fetch the id through requireId, which throws for 0. SetProperty only
 * fills the map, Create or Commit hands it to the store and then clears it, so Property looks in
 * the map before it asks the store. The cached row follows a change only after the store call has
 * returned.
 */
#include "platform/vex/vexassetimpl.h"

#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlog.h"
#include "platform/vex/vextypes.h"

#include <QDateTime>

namespace vex {

namespace {
const QString kIface = QStringLiteral("IVexAsset");
}

// Accepts only a positive decimal number: "42" gives 42, while an empty key, "abc", "0" and "-3"
// end in NotFound. The message quotes at most 64 characters of the key.
qint64 IdOfKey(const QString& key)
{
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (!ok || id <= 0)
        ThrowError(err::NotFound, QStringLiteral("There is no asset with key %1.").arg(key.left(64)), kIface);
    return id;
}

VexAssetImpl::VexAssetImpl(VexStorePtr store, AssetRow row) : m_store(std::move(store)), m_row(std::move(row)) {}

VexAssetImpl::VexAssetImpl(VexStorePtr store, QString type, qint64 parentId) : m_store(std::move(store))
{
    m_row.type = std::move(type);
    m_row.parentId = parentId;
}

// Id 0 reads as an empty key, not as "0", and IdOfKey refuses the empty key in turn, so a new
// asset cannot pass as a link target or a new parent.
QString VexAssetImpl::Key() const
{
    return m_row.id ? QString::number(m_row.id) : QString();
}

qint64 VexAssetImpl::requireId() const
{
    if (!m_row.id)
        ThrowError(err::NotFound, QStringLiteral("The asset has not been created yet."), kIface);
    return m_row.id;
}

void VexAssetImpl::Create(const QString& name)
{
    if (m_row.id)
        ThrowError(err::SameName, QStringLiteral("The asset exists already."), kIface);
    // If the store throws here, the id stays 0 and the staged values stay in the map, so Create
    // can be tried again.
    m_row.id = m_store->Create(m_row.type, name, m_row.parentId, m_staged);
    m_row.name = name;
    m_staged.clear();
}

void VexAssetImpl::Rename(const QString& newName)
{
    m_store->Rename(requireId(), newName);
    m_row.name = newName;
}

void VexAssetImpl::Delete()
{
    m_store->Delete(requireId());
}

void VexAssetImpl::Refresh()
{
    // Staged values that were not committed are lost with a successful refresh.
    m_row = m_store->Row(requireId());
    m_staged.clear();
}

// Looks in the staged values first, so a caller reads back what it has set. "Name" then comes
// fresh from the store's row, whereas Name() answers from the cached row.
QVariant VexAssetImpl::Property(const QString& name) const
{
    if (auto it = m_staged.constFind(name); it != m_staged.cend())
        return *it;
    if (name == QLatin1String("Name"))
        return m_row.id ? QVariant(m_store->Row(m_row.id).name) : QVariant(m_row.name);
    if (!m_row.id)
        return {};
    return m_store->Property(m_row.id, name);
}

void VexAssetImpl::SetProperty(const QString& name, const QVariant& value)
{
    if (name.isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("A property needs a name."), kIface);
    // A bad name fails here, at the call that sets it, and is never staged.
    if (name == QLatin1String("Name"))
        VexStore::CheckName(value.toString());
    m_staged.insert(name, value);
}

void VexAssetImpl::Commit()
{
    // On a new asset this does nothing and keeps the staged values, because Create is what stores
    // them.
    if (!m_row.id || m_staged.isEmpty())
        return;
    m_store->SetProperties(m_row.id, m_staged);
    if (m_staged.contains(QStringLiteral("Name")))
        m_row.name = m_staged.value(QStringLiteral("Name")).toString();
    m_staged.clear();
}

QStringList VexAssetImpl::PropertyNames() const
{
    QStringList names = m_row.id ? m_store->PropertyNames(m_row.id) : QStringList();
    // Adds the staged names the store does not list yet, so no name appears twice.
    for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it) {
        if (!names.contains(it.key()))
            names << it.key();
    }
    return names;
}

int VexAssetImpl::MaxLength(const QString& propertyName) const
{
    if (propertyName == QLatin1String("Name"))
        return kMaxNameLength;
    // Goes by the ending of the name: "FilePath" and "DataPath" get the path limit, "Description"
    // gets 1 << 20, which is 1048576.
    if (propertyName.endsWith(QLatin1String("Path")))
        return kMaxPathLength;
    return 1 << 20;
}

IVexAssetPtr VexAssetImpl::Parent() const
{
    // A stored asset re-reads its row, so a move made through another object is seen; a new one
    // knows only the parent id it was built with.
    const qint64 parent = m_row.id ? m_store->Row(m_row.id).parentId : m_row.parentId;
    if (!parent)
        return nullptr;
    return m_store->MakeAsset(m_store->Row(parent));
}

IVexAssetCollectionPtr VexAssetImpl::Children(const QString& childType) const
{
    return std::make_shared<VexAssetList>(m_store, m_store->Children(requireId(), childType));
}

IVexAssetPtr VexAssetImpl::ChildByName(const QString& childType, const QString& name) const
{
    const qint64 id = requireId();
    auto row = m_store->FindChild(id, childType, name);
    if (!row) {
        m_store->Row(id);   // 9 for a deleted parent as well
        ThrowError(err::NotFound, QStringLiteral("There is no %1 named \"%2\".").arg(childType, name), kIface);
    }
    return m_store->MakeAsset(*row);
}

IVexAssetPtr VexAssetImpl::CreateChild(const QString& childType, const QString& name)
{
    const qint64 id = m_store->Create(childType, name, requireId(), {});
    return m_store->MakeAsset(m_store->Row(id));
}

IVexAssetPtr VexAssetImpl::NewChild(const QString& childType)
{
    // The type is checked before the id, so a misplaced type is reported even when this asset is
    // itself new.
    if (!IsKnownAssetType(childType) || !ParentTypesOf(childType).contains(m_row.type))
        ThrowError(err::InvalidArgument, QStringLiteral("An asset of type %1 cannot be placed under %2.").arg(childType, m_row.type),
                   kIface);
    return m_store->MakeNewAsset(childType, requireId());
}

void VexAssetImpl::DeleteChild(const QString& key)
{
    const qint64 child = IdOfKey(key);
    // Only a direct child may go; the key of a grandchild or of an asset elsewhere ends in
    // NotFound.
    if (m_store->Row(child).parentId != requireId())
        ThrowError(err::NotFound, QStringLiteral("The asset %1 is not held here.").arg(key), kIface);
    m_store->Delete(child);
}

void VexAssetImpl::MoveTo(const IVexAssetPtr& newParent)
{
    // A null parent becomes id 0, the project level.
    const qint64 parent = newParent ? IdOfKey(newParent->Key()) : 0;
    m_store->Move(requireId(), parent);
    m_row.parentId = parent;
}

IVexAssetPtr VexAssetImpl::CopyAs(const QString& newName)
{
    return m_store->MakeAsset(m_store->Row(m_store->Copy(requireId(), newName)));
}

QString VexAssetImpl::FullPath() const
{
    return m_store->FullPath(requireId());
}

IVexAssetCollectionPtr VexAssetImpl::Links(const QString& role) const
{
    return std::make_shared<VexAssetList>(m_store, m_store->Links(requireId(), role));
}

void VexAssetImpl::AddLink(const QString& role, const IVexAssetPtr& target)
{
    if (!target)
        ThrowError(err::InvalidArgument, QStringLiteral("No asset to link."), kIface);
    m_store->AddLink(requireId(), role, IdOfKey(target->Key()));
}

void VexAssetImpl::RemoveLink(const QString& role, const QString& targetKey)
{
    m_store->RemoveLink(requireId(), role, IdOfKey(targetKey));
}

void VexAssetImpl::Lock()
{
    m_store->Lock(requireId(), LockKind::Edit);
}

void VexAssetImpl::Unlock()
{
    m_store->Unlock(requireId(), LockKind::Edit);
}

bool VexAssetImpl::IsLockedByOther() const
{
    return m_store->LockedByOther(requireId(), false);
}

void VexAssetImpl::RecordResult(bool checkOnly, const std::shared_ptr<IVexLog>& log, int resultCode, int passPoints,
                                int failPoints, int attemptedPoints, const QString& comments)
{
    if (m_row.type != QLatin1String("Case") && m_row.type != QLatin1String("CCase"))
        ThrowError(err::NotSupported, QStringLiteral("Only test cases record results."), kIface);
    if (resultCode < result::None || resultCode > result::Other)
        ThrowError(err::InvalidArgument, QStringLiteral("Unknown result code %1.").arg(resultCode), kIface);
    // The sum is taken in 64 bits because two large int values could overflow. Of 3 attempted
    // points, 2 passed and 1 failed are accepted, 2 and 2 are refused.
    if (passPoints < 0 || failPoints < 0 || attemptedPoints < 0 || qint64(passPoints) + failPoints > attemptedPoints)
        ThrowError(err::InvalidArgument,
                   QStringLiteral("Pass and fail points must not be negative nor add up to more than the points attempted."),
                   kIface);
    const qint64 id = requireId();
    // The row is read for its error alone: a deleted asset and a missing right are both reported
    // before the checkOnly return.
    m_store->Row(id);
    m_store->Require(QStringLiteral("CaseResult"), right::Change);
    if (checkOnly)
        return;
    if (!log)
        ThrowError(err::InvalidArgument, QStringLiteral("No log to record the result in."), kIface);
    // Opened before the writer, so that leaving by an exception before tx.Commit rolls back what
    // was written on this connection.
    VexTransaction tx(m_store->Db());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto writer = log->OpenWriter();
    LogEventRecord e;
    e.typeCode = 37;
    e.typeName = QStringLiteral("Test Case Result");
    e.name = m_row.name;
    e.result = resultCode;
    e.startTime = e.endTime = now;
    e.properties = {{QStringLiteral("_Vex8"), Key()}, {QStringLiteral("_Vex13"), comments}};
    CaseResultRecord r;
    r.name = m_row.name;
    r.testCaseKey = Key();
    // The event goes in first because the case result needs the id it returns.
    r.eventId = writer->AddEvent(0, e);
    r.actualResult = r.interpretedResult = resultCode;
    r.time = now;
    r.comments = comments;
    writer->AddCaseResult(r);
    writer->Commit();
    // Goes straight to the store instead of through SetProperty, so values the caller has staged
    // stay staged.
    m_store->SetProperties(id, {{QStringLiteral("PointsAttempted"), attemptedPoints},
                                {QStringLiteral("PointsPass"), passPoints},
                                {QStringLiteral("PointsFail"), failPoints},
                                {QStringLiteral("LastResult"), resultCode}});
    tx.Commit();
}

} // namespace vex
