/*
 * Narrows general assets to logs for the cache calls and handles the choice of event property
 * types to extract. CStoreLogCache passes each call through asLog, so an asset of another type is
 * refused before any cache call is made. LogCachePropertyTypes lists what can be chosen, while
 * LogCacheSelection and SetLogCacheSelection read and store the chosen names on the server.
 */
#include "platform/controls/logcache.h"

namespace {

// A null asset fails the cast as well and ends in the same error as an asset of another type.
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

QList<LogCachePropertyType> LogCachePropertyTypes(const vex::IVexServerPtr& server)
{
    QList<LogCachePropertyType> types;
    if (!server)
        return types;
    const vex::IVexAssetCollectionPtr all = server->Assets(QStringLiteral("LogEventPropertyType"));
    const long n = all ? all->Count() : 0;
    // Collections count from 1. A null item is skipped rather than ending the list.
    for (long i = 1; i <= n; ++i) {
        const vex::IVexAssetPtr asset = all->Item(i);
        if (!asset)
            continue;
        LogCachePropertyType t;
        t.name = asset->Name();
        t.displayName = asset->Property(QStringLiteral("DisplayName")).toString();
        if (t.displayName.isEmpty())
            t.displayName = t.name;
        // Tested after the fallback above, so both texts are final here.
        if (t.name.contains(QLatin1String("Virtual")) || t.displayName.contains(QLatin1String("Virtual")))
            continue;
        types.append(t);
    }
    return types;
}

QStringList LogCacheSelection(const vex::IVexServerPtr& server)
{
    return server ? server->ExtractedPropertyTypes() : QStringList();
}

// Without a server the call does nothing and reports no error.
void SetLogCacheSelection(const vex::IVexServerPtr& server, const QStringList& names)
{
    if (server)
        server->SetExtractedPropertyTypes(names);
}
