/*
 * Maps test-planning reports to assets of a datastore server and back, and hands their runs to the
 * report engines. A definition travels as a property set: saving encodes values and lists to text,
 * and loading decodes them again, telling lists by a leading tag. The server given at construction
 * serves the asset lookups, and the runs take their database connection from it. Locks are the
 * other shared state: a locked asset object is kept by key until its unlock.
 */
#include "tpreports/vexreportbackend.h"

#include "platform/vex/reportrun.h"
#include "platform/vex/vexconnection.h"
#include "platform/vex/vexdb.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"

namespace {
const QString kListTag = QString::fromLatin1(CReportRunProperties::kStoredListTag);
}

CVexReportBackend::CVexReportBackend(vex::IVexServerPtr server) : m_server(std::move(server)) {}
CVexReportBackend::~CVexReportBackend() = default;

QString CVexReportBackend::AssetTypeOf(int kind)
{
    switch (kind) {
    case 1: return QString::fromLatin1(vex::type::TCDistReport);
    case 2: return QString::fromLatin1(vex::type::TCTrendReport);
    case 3: return QString::fromLatin1(vex::type::TCResDistReport);
    default: throw std::invalid_argument("unknown test-planning report kind");
    }
}

// Inverts AssetTypeOf by trying the kinds in turn, so the two cannot disagree. A new kind needs a
// case there and a higher loop bound here. 0 means the type is no report of this group;
// AssetTypeOf throws on 0, so check before passing the result back.
int CVexReportBackend::KindOf(const QString& assetType)
{
    for (int kind = 1; kind <= 3; ++kind)
        if (AssetTypeOf(kind) == assetType)
            return kind;
    return 0;
}

QString CVexReportBackend::StoredList(const CVexVariantArray& list)
{
    return CReportRunProperties::StoredList(list);
}

void CVexReportBackend::LoadReport(const QString& key, int& kind, QString& name, CReportRunProperties& props)
{
    const vex::IVexAssetPtr asset = m_server->AssetByKey(key);
    kind = KindOf(asset->Type());
    if (kind == 0)
        throw std::runtime_error("the asset is no test-planning report");
    name = asset->Name();
    // Starts from an empty set, so nothing the caller's object held before survives the load.
    props = CReportRunProperties();
    for (const QString& prop : asset->PropertyNames()) {
        const QVariant stored = asset->Property(prop);
        const QString text = stored.toString();
        bool ok = false;
        // Only a string can carry the list tag. If the text after the tag does not decode as a
        // list, control falls through and the whole text, tag included, is tried as a single
        // value.
        if (stored.typeId() == QMetaType::QString && text.startsWith(kListTag)) {
            const CVexVariantArray list = CReportRunProperties::DecodeList(text.mid(kListTag.size()), &ok);
            if (ok) {
                props.SetList(prop, list);
                continue;
            }
        }
        // For a stored value that is not a string, ok is still false here, so the empty QVariant
        // is dropped and the stored one is kept.
        const QVariant value =
            stored.typeId() == QMetaType::QString ? CReportRunProperties::DecodeValue(text, &ok) : QVariant();
        // A value written by another program keeps the datastore's own type.
        props.Set(prop, ok ? value : stored);
    }
}

// An empty key makes a new asset of the given kind; any other key updates that asset, and kind is
// then not used. Properties are set before Commit or Create in both cases.
void CVexReportBackend::SaveReport(QString& key, int kind, const QString& name, const CReportRunProperties& props)
{
    const bool created = !key.isEmpty();
    const vex::IVexAssetPtr asset = created ? m_server->AssetByKey(key) : m_server->NewAsset(AssetTypeOf(kind));
    if (created) {
        // Properties the definition no longer has are cleared.
        for (const QString& prop : asset->PropertyNames())
            if (!props.HasValue(prop) && !props.HasList(prop))
                asset->SetProperty(prop, QVariant());
    }
    for (auto it = props.Values().begin(); it != props.Values().end(); ++it)
        asset->SetProperty(it.key(), CReportRunProperties::EncodeValue(it.value()));
    // Lists are written after the single values, so a name present in both ends up holding the
    // list.
    for (auto it = props.Lists().begin(); it != props.Lists().end(); ++it)
        asset->SetProperty(it.key(), StoredList(it.value()));
    if (created) {
        // An empty name leaves an existing report's name as it is.
        if (!name.isEmpty() && name != asset->Name())
            asset->Rename(name);
        asset->Commit();
    } else {
        asset->Create(name);
        // Hands the new key back, so that a later save with the same variable updates this asset
        // instead of making a second one.
        key = asset->Key();
    }
}

std::vector<std::pair<QString, QString>> CVexReportBackend::ReportsOfKind(int kind)
{
    std::vector<std::pair<QString, QString>> out;
    const vex::IVexAssetCollectionPtr all = m_server->Assets(AssetTypeOf(kind));
    // Asset collections count from 1, and an item may be null, in which case it is left out.
    for (long i = 1; i <= all->Count(); ++i)
        if (const vex::IVexAssetPtr a = all->Item(i))
            out.emplace_back(a->Key(), a->Name());
    return out;
}

vex::VexDb& CVexReportBackend::Db()
{
    // The session's own connection: on PostgreSQL it is the logged-in user's
    // role, whose rights the server enforces (the project file's connection
    // string alone names no user of the project).
    return vex::ProjectConnection(*m_server);
}

// The run object lives for this one call. Progress goes in through the options, while the tree
// variant below takes it as an argument.
VexReportResult CVexReportBackend::RunReport(int kind, const CReportRunProperties& props,
                                             const std::optional<QStringList>& logKeys, const Progress& progress)
{
    vex::CVexReportRun run(Db());
    vex::CVexReportRun::Options options;
    options.progress = progress;
    return run.Run(kind, props, logKeys, options);
}

vex::CVexTreeResultPtr CVexReportBackend::RunTreeReport(int kind, const CReportRunProperties& props,
                                                        const std::optional<QStringList>& logKeys,
                                                        const Progress& progress)
{
    return vex::CVexReportTree(Db()).Run(kind, props, logKeys, progress);
}

namespace {

// Calls fn for each log of each log folder of build, in order.
template <typename Fn>
void ForEachLog(const vex::IVexAssetPtr& build, Fn fn)
{
    const vex::IVexAssetCollectionPtr folders = build->Children(QString::fromLatin1(vex::type::LogFolder));
    for (long f = 1; f <= folders->Count(); ++f) {
        const vex::IVexAssetPtr folder = folders->Item(f);
        // A null folder is skipped before its children are asked for; the other folders are still
        // visited.
        if (!folder)
            continue;
        const vex::IVexAssetCollectionPtr logs = folder->Children(QString::fromLatin1(vex::type::Log));
        for (long l = 1; l <= logs->Count(); ++l)
            if (const vex::IVexAssetPtr log = logs->Item(l))
                fn(*folder, *log);
    }
}

} // namespace

QStringList CVexReportBackend::LogKeysOfBuild(const QString& buildKey)
{
    QStringList keys;
    // The callback may capture the local list by reference because ForEachLog calls it directly
    // and keeps no copy after returning.
    ForEachLog(m_server->AssetByKey(QString::fromLatin1(vex::type::Build), buildKey),
               [&](const vex::IVexAsset&, const vex::IVexAsset& log) { keys << log.Key(); });
    return keys;
}

std::vector<ITestPlanReportBackend::LogEntry> CVexReportBackend::Logs()
{
    std::vector<LogEntry> out;
    const vex::IVexAssetCollectionPtr builds = m_server->Assets(QString::fromLatin1(vex::type::Build));
    // Entries come out grouped by build, then by folder, in collection order. The build's name is
    // taken from the loop variable, since the callback receives only folder and log.
    for (long b = 1; b <= builds->Count(); ++b)
        if (const vex::IVexAssetPtr build = builds->Item(b))
            ForEachLog(build, [&](const vex::IVexAsset& folder, const vex::IVexAsset& log) {
                out.push_back({log.Key(), build->Name(), folder.Name(), log.Name()});
            });
    return out;
}

QStringList CVexReportBackend::AssetKeys(const QString& assetType)
{
    QStringList keys;
    const vex::IVexAssetCollectionPtr assets = m_server->Assets(assetType);
    for (long i = 1; i <= assets->Count(); ++i)
        if (const vex::IVexAssetPtr a = assets->Item(i))
            keys << a->Key();
    return keys;
}

void CVexReportBackend::LockReport(const QString& key)
{
    const vex::IVexAssetPtr asset = m_server->AssetByKey(key);
    asset->Lock();
    // Stored only after Lock returns, so a lock that throws leaves no entry behind. Locking the
    // same key again replaces the remembered object.
    m_locked[key] = asset;
}

void CVexReportBackend::UnlockReport(const QString& key)
{
    const auto it = m_locked.find(key);
    // The pointer is copied out before the entry is erased, which keeps the asset alive for
    // Unlock. A key not locked through this backend falls back to a fresh lookup.
    const vex::IVexAssetPtr asset = it != m_locked.end() ? it->second : m_server->AssetByKey(key);
    if (it != m_locked.end())
        m_locked.erase(it);
    asset->Unlock();
}

bool CVexReportBackend::IsReportLockedByOther(const QString& key)
{
    return m_server->AssetByKey(key)->IsLockedByOther();
}

// Without a server or a current user the answer is no right. Any nonzero result from the user
// object counts as granted.
bool CVexReportBackend::HasRight(const QString& assetType, int code)
{
    const vex::IVexUserPtr user = m_server ? m_server->CurrentUser() : nullptr;
    return user && user->HasRight(assetType, code) != 0;
}

std::vector<std::pair<QString, QString>> CVexReportBackend::SavedCaseQueries()
{
    std::vector<std::pair<QString, QString>> out;
    const vex::IVexAssetCollectionPtr queries = m_server->AllAssets(QString::fromLatin1(vex::type::Query));
    // A query is listed only if its AssetType property names the case type. A null collection
    // gives an empty list.
    for (long i = 1; queries && i <= queries->Count(); ++i)
        if (const vex::IVexAssetPtr q = queries->Item(i);
            q && q->Property(QStringLiteral("AssetType")).toString() == QLatin1String(vex::type::Case))
            out.emplace_back(q->Key(), q->Name());
    return out;
}

bool CVexReportBackend::EditCaseQuery(QWidget* owner, QString& key, QString& name)
{
    const vex::IVexAssetPtr query = key.isEmpty() ? m_server->NewAsset(QString::fromLatin1(vex::type::Query))
                                                  : m_server->AssetByKey(QString::fromLatin1(vex::type::Query), key);
    // Any result other than 1 leaves key and name untouched. They are read after the editor
    // closes, so a new query's key and a changed name reach the caller.
    if (CVexAssetEditor::EditQuery(owner, {}, QString::fromLatin1(vex::type::Case), query, m_server) != 1)
        return false;
    key = query->Key();
    name = query->Name();
    return true;
}
