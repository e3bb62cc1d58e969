#include "platform/controls/logcache.h"

namespace {
const QString kCached = QStringLiteral("Cached");
}

bool CPropertyLogCache::IsCached(const vex::IVexAssetPtr& log) const
{
    return log->Property(kCached).toBool();
}

void CPropertyLogCache::Extract(const vex::IVexAssetPtr& log)
{
    log->SetProperty(kCached, true);
    log->Commit();
}

void CPropertyLogCache::Clear(const vex::IVexAssetPtr& log)
{
    log->SetProperty(kCached, false);
    log->Commit();
}
