#pragma once
// The log cache behind the asset browser's Extract Log Data and Clear Logs
// From Cache: the datastore's own (IVexLog::Extract, ClearFromCache; the
// "Cached" property says which logs it holds). Tests may install another.
#include "platform/vex/vexlog.h"
#include "platform/vex/vexserver.h"

#include <QList>
#include <QStringList>

#include <memory>

class ILogCache
{
public:
    virtual ~ILogCache() = default;
    virtual bool IsCached(const vex::IVexAssetPtr& log) const = 0;
    virtual void Extract(const vex::IVexAssetPtr& log) = 0;
    virtual void Clear(const vex::IVexAssetPtr& log) = 0;
};

class CStoreLogCache : public ILogCache
{
public:
    bool IsCached(const vex::IVexAssetPtr& log) const override;
    // Both throw the datastore's error; an asset that is no log gives 2.
    void Extract(const vex::IVexAssetPtr& log) override;
    void Clear(const vex::IVexAssetPtr& log) override;
};

// How Extract treats a log already in the cache: the profile's
// "AlwaysOverwrite" value (0 ask, 1 always no, 2 always yes).
enum class ExtractOverwrite : short { Ask = 0, Never = 1, Always = 2 };

// The log event property types that extraction can take into the log
// cache, in the project's dictionary order: the type's name (what the
// server's selection holds) and what the user reads. Types whose name
// contains "Virtual" are the store's own and never offered.
struct LogCachePropertyType {
    QString name;
    QString displayName;
};
QList<LogCachePropertyType> LogCachePropertyTypes(const vex::IVexServerPtr& server);
// The server's selection (names); setting it needs the customise right on
// "Log". Both throw the datastore's error.
QStringList LogCacheSelection(const vex::IVexServerPtr& server);
void SetLogCacheSelection(const vex::IVexServerPtr& server, const QStringList& names);
