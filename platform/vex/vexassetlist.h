#pragma once
// A snapshot list of assets as a 1-based collection.
#include "platform/vex/vexstore.h"

namespace vex {

class VexAssetList : public IVexAssetCollection
{
public:
    VexAssetList(VexStorePtr store, QList<AssetRow> rows) : m_store(std::move(store)), m_rows(std::move(rows)) {}
    long Count() const override { return long(m_rows.size()); }
    IVexAssetPtr Item(long i) const override;

private:
    VexStorePtr m_store;
    QList<AssetRow> m_rows;
};

// Throws error 8 unless 1 <= i <= count.
void CheckIndex(long i, long count, const char* iface);

} // namespace vex
