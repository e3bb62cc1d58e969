/*
 * Makes stored logs and swaps an old log for a new one by creating, deleting and renaming, in that
 * order.
 */
#include "launch/logreplace.h"

#include "platform/vex/vextypes.h"

#include <QUuid>

namespace {

vex::IVexAssetPtr NewLog(const vex::IVexAssetPtr& folder, const QString& name,
                         const std::function<void(vex::IVexAsset&)>& prepare)
{
    // The child is not stored until Create, so what prepare sets goes in with the first store.
    vex::IVexAssetPtr log = folder->NewChild(vex::type::Log);
    if (prepare)
        prepare(*log);
    log->Create(name);
    return log;
}

} // namespace

vex::IVexAssetPtr CreateLog(const vex::IVexAssetPtr& folder, const QString& name,
                            const std::function<void(vex::IVexAsset&)>& prepare)
{
    return NewLog(folder, name, prepare);
}

vex::IVexAssetPtr ReplaceLog(const vex::IVexAssetPtr& folder, const vex::IVexAssetPtr& existing, const QString& name,
                             const std::function<void(vex::IVexAsset&)>& prepare)
{
    // A tilde and 16 hex digits of a fresh UUID, 17 characters, so a clash with another log is
    // very unlikely.
    const QString interim = QStringLiteral("~") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    vex::IVexAssetPtr fresh = NewLog(folder, interim, prepare);
    try {
        existing->Delete();
    } catch (const vex::_com_error&) {
        try {
            // A failure of this clean-up is swallowed so that the rethrow below passes on the
            // error of the first Delete.
            fresh->Delete();
        } catch (const vex::_com_error&) {
        }
        throw;
    }
    fresh->Rename(name);
    return fresh;
}
