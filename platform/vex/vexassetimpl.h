/*
 * Declares the asset object that pairs one cached store row with a map of property values not yet
 * stored. The same class serves stored and new assets: one constructor takes a finished row, the
 * other only a type and a parent id, which leaves the row's id at 0 until Create.
 */
#pragma once
// The stored asset behind IVexAsset.
#include "platform/vex/vexasset.h"
#include "platform/vex/vexstore.h"

namespace vex {

// The virtual base lets a further class join this one with another interface that derives
// virtually from IVexAsset and still hold a single IVexAsset.
class VexAssetImpl : public virtual IVexAsset
{
public:
    VexAssetImpl(VexStorePtr store, AssetRow row);
    // A new asset of type under parentId, stored by Create.
    VexAssetImpl(VexStorePtr store, QString type, qint64 parentId);

    // Type, Name and IsCreated answer from the cached row without asking the store.
    QString Type() const override { return m_row.type; }
    QString Key() const override;
    QString Name() const override { return m_row.name; }
    bool IsCreated() const override { return m_row.id != 0; }
    void Create(const QString& name) override;
    void Rename(const QString& newName) override;
    void Delete() override;
    void Refresh() override;
    QVariant Property(const QString& name) const override;
    void SetProperty(const QString& name, const QVariant& value) override;
    void Commit() override;
    QStringList PropertyNames() const override;
    int MaxLength(const QString& propertyName) const override;
    IVexAssetPtr Parent() const override;
    IVexAssetCollectionPtr Children(const QString& childType) const override;
    IVexAssetPtr ChildByName(const QString& childType, const QString& name) const override;
    IVexAssetPtr CreateChild(const QString& childType, const QString& name) override;
    IVexAssetPtr NewChild(const QString& childType) override;
    void DeleteChild(const QString& key) override;
    void MoveTo(const IVexAssetPtr& newParent) override;
    IVexAssetPtr CopyAs(const QString& newName) override;
    QString FullPath() const override;
    IVexAssetCollectionPtr Links(const QString& role) const override;
    void AddLink(const QString& role, const IVexAssetPtr& target) override;
    void RemoveLink(const QString& role, const QString& targetKey) override;
    void Lock() override;
    void Unlock() override;
    bool IsLockedByOther() const override;
    void RecordResult(bool checkOnly, const std::shared_ptr<IVexLog>& log, int resultCode, int passPoints,
                      int failPoints, int attemptedPoints, const QString& comments) override;

    // 0 while the asset is new; unlike requireId it does not throw.
    qint64 Id() const { return m_row.id; }

protected:
    qint64 requireId() const;
    VexStorePtr m_store;
    // As last read or changed through this object; Refresh replaces it whole.
    AssetRow m_row;
    // Keyed by property name, so setting a property twice before Commit keeps the last value.
    QVariantMap m_staged;
};

// The asset id behind a key handed in by a caller (9 when it is not one).
qint64 IdOfKey(const QString& key);

} // namespace vex
