/*
 * Serves list items on demand, building an asset from its stored row at each Item call after the
 * index check.
 */
#include "platform/vex/vexassetlist.h"

#include "platform/vex/vexerror.h"

namespace vex {

void CheckIndex(long i, long count, const char* iface)
{
    if (i < 1 || i > count)
        ThrowError(err::BadIndex, QStringLiteral("Item %1 is outside 1..%2.").arg(i).arg(count), QLatin1String(iface));
}

IVexAssetPtr VexAssetList::Item(long i) const
{
    CheckIndex(i, Count(), "IVexCollection");
    return m_store->MakeAsset(m_rows.at(i - 1));
}

} // namespace vex
