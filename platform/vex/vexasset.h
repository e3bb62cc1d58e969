#pragma once
// Any stored asset: build, log folder, test plan, test case, suite, computer,
// log filter, report ... Every call may throw _com_error.
#include "platform/vex/vexcollection.h"
#include "platform/vex/vexerror.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace vex {

class IVexAsset;
class IVexLog;
using IVexAssetPtr = std::shared_ptr<IVexAsset>;
using IVexAssetCollection = IVexCollection<IVexAsset>;
using IVexAssetCollectionPtr = std::shared_ptr<IVexAssetCollection>;

class IVexAsset
{
public:
    virtual ~IVexAsset() = default;

    // Identity. Key() is the asset's unique id in its project (text); empty
    // while the asset is new and not yet created.
    virtual QString Type() const = 0;
    virtual QString Key() const = 0;
    virtual QString Name() const = 0;
    virtual bool IsCreated() const = 0;

    // A new asset (from NewAsset/NewChild) is stored by Create; the
    // properties set before are stored with it. 156 when the name is taken,
    // 87 when too long.
    virtual void Create(const QString& name) = 0;
    // 156 same name, 87 too long, 9 deleted, 157 locked by another session.
    virtual void Rename(const QString& newName) = 0;
    // Deletes this asset and everything under it.
    virtual void Delete() = 0;
    // Re-reads name and properties; 9 when the asset was deleted meanwhile.
    virtual void Refresh() = 0;

    // Named properties. A property never set reads as an invalid QVariant.
    // SetProperty only stages the value; Commit stores all staged values in
    // one transaction and sends one "changed" notice.
    virtual QVariant Property(const QString& name) const = 0;
    virtual void SetProperty(const QString& name, const QVariant& value) = 0;
    virtual void Commit() = 0;
    virtual QStringList PropertyNames() const = 0;
    // Longest value the store accepts for a text property ("Name" included).
    virtual int MaxLength(const QString& propertyName) const = 0;

    // Tree. Parent() is null for project-level assets.
    virtual IVexAssetPtr Parent() const = 0;
    virtual IVexAssetCollectionPtr Children(const QString& childType) const = 0;
    virtual IVexAssetPtr ChildByName(const QString& childType, const QString& name) const = 0;
    virtual IVexAssetPtr CreateChild(const QString& childType, const QString& name) = 0;
    virtual IVexAssetPtr NewChild(const QString& childType) = 0;
    virtual void DeleteChild(const QString& key) = 0;
    // Moves this asset under another parent (156 when the name is taken there).
    virtual void MoveTo(const IVexAssetPtr& newParent) = 0;
    // A copy of this asset (properties and links, not children) under a new
    // name beside it.
    virtual IVexAssetPtr CopyAs(const QString& newName) = 0;
    // "Build 1\Default\Log 1": the names from the top-level asset down.
    virtual QString FullPath() const = 0;

    // Associations by role, e.g. "TestInputs", "Iterations",
    // "Configurations" of a test case, "Computers" of a computer list.
    virtual IVexAssetCollectionPtr Links(const QString& role) const = 0;
    virtual void AddLink(const QString& role, const IVexAssetPtr& target) = 0;
    virtual void RemoveLink(const QString& role, const QString& targetKey) = 0;

    // Edit lock, held by this session until Unlock, Logout or the end of the
    // process; another session's Lock or change gets 157.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // True when a session other than this one holds the lock.
    virtual bool IsLockedByOther() const = 0;

    // Test cases and configured test cases: records the result of a manual
    // run (result code 0..4, points with pass + fail <= attempted) as a
    // test-case result with its event in log, and stores the points on the
    // test case. With checkOnly the values and rights are only checked and
    // log may be null. Error 2 for bad values, 5 without the right.
    virtual void RecordResult(bool checkOnly, const std::shared_ptr<IVexLog>& log, int resultCode, int passPoints,
                              int failPoints, int attemptedPoints, const QString& comments)
    {
        ThrowError(err::NotSupported, QStringLiteral("This asset records no results."), QStringLiteral("IVexAsset"));
    }
};

} // namespace vex
