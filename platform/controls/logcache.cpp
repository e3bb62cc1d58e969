#include "platform/controls/logcache.h"

namespace {

vex::IVexLogPtr asLog(const vex::IVexAssetPtr& asset)
{
    auto log = std::dynamic_pointer_cast<vex::IVexLog>(asset);
    if (!log)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("Only a log can be in the log cache."),
                        QStringLiteral("IVexLog"));
    return log;
}

} // namespace

bool CStoreLogCache::IsCached(const vex::IVexAssetPtr& log) const
{
    return asLog(log)->IsCached();
}

void CStoreLogCache::Extract(const vex::IVexAssetPtr& log)
{
    asLog(log)->Extract();
}

void CStoreLogCache::Clear(const vex::IVexAssetPtr& log)
{
    asLog(log)->ClearFromCache();
}
