/*
 * Carries out the server calls by passing them to the VexStore that a login opened, and wraps the
 * rows that come back as assets, lists and logs. Almost every call fetches the store through
 * store(), which throws when no login is active, so the methods need no check of their own. Login
 * and LoginWithToken set the store, Logout closes it, and the notifier made on demand lives
 * between the two. Keys are text outside and numeric ids inside, with parent id 0 for the project
 * level.
 */
#include "platform/vex/vexserverimpl.h"
#include "platform/vex/vexconnection.h"

#include "platform/secret/secret.h"

#include "platform/vex/vexassetimpl.h"
#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexnotifierimpl.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexuserimpl.h"

#include <QSysInfo>

namespace vex {

namespace {
const QString kIface = QStringLiteral("IVexServer");
// Counts the first try as well as the repeats.
constexpr int kLoginAttempts = 3;
}

VexServerImpl::~VexServerImpl()
{
    // Closing may throw, and an exception leaving a destructor would end the program.
    try {
        Logout();
    } catch (...) {
    }
}

void VexServerImpl::Login(bool loginServices, const QString& projectPath, const QString& user,
                          const QString& password, int)
{
    // The old login ends before the new one is tried, so a failed Login leaves the server logged
    // out.
    if (IsLoggedIn())
        Logout();
    QString u = user;
    QString p = password;
    QString project = projectPath;
    const bool canAsk = loginServices && m_prompt;
    if (u.isEmpty() || p.isEmpty() || project.isEmpty()) {
        // The program's login dialog asks; without one there is nothing to try.
        if (!canAsk || !m_prompt(project, u, p))
            ThrowError(err::LoginFailed, QStringLiteral("No user name or password was given."), kIface);
    }
    // With login services a wrong password asks again, as a login dialog
    // does, a few times at most; cancelling ends with 172.
    for (int attempt = 1;; ++attempt) {
        try {
            const VexProjectFile file = VexProjectFile::Read(project);
            m_store = VexStore::Open(file, u, p);
            break;
        } catch (const _com_error& e) {
            // The rejected password is cleared before the prompt or the rethrow; u stays, so the
            // prompt receives the last user name.
            secret::Wipe(p);
            // The prompt comes last in the condition, so nobody is asked when the error is a
            // different one (a missing project file, say) or the tries are used up. With three
            // wrong passwords, attempts 1 and 2 each ask again and attempt 3 rethrows. A cancelled
            // prompt rethrows the login error just caught.
            if (e.Number() != err::LoginFailed || !canAsk || attempt >= kLoginAttempts || !m_prompt(project, u, p))
                throw;
        }
    }
    secret::Wipe(p);
    m_projectPath = project;
}

QString VexServerImpl::IssueLoginToken(int lifetimeSeconds)
{
    return store()->IssueToken(lifetimeSeconds);
}

void VexServerImpl::RevokeLoginToken(const QString& token)
{
    store()->RevokeToken(token);
}

// Makes a single attempt and never prompts. As in Login, an existing login is ended first and the
// path is recorded only after the store has opened.
void VexServerImpl::LoginWithToken(const QString& projectPath, const QString& token)
{
    if (IsLoggedIn())
        Logout();
    const VexProjectFile file = VexProjectFile::Read(projectPath);
    m_store = VexStore::OpenWithToken(file, token);
    m_projectPath = projectPath;
}

void VexServerImpl::Logout()
{
    // The notifier was built on this store, so it stops before the store closes. Dropping it makes
    // the next ChangeNotifier() build one on the store of the next login. A second Logout finds
    // both pointers null and does nothing.
    if (m_notifier) {
        m_notifier->Stop();
        m_notifier.reset();
    }
    if (m_store) {
        m_store->Close();
        m_store.reset();
    }
}

// Gives code that holds only the interface access to the connection; another implementation of
// IVexServer is refused. The reference belongs to the logged-in store, so it should not be kept
// beyond the login.
VexDb& ProjectConnection(const IVexServer& server)
{
    const auto* impl = dynamic_cast<const VexServerImpl*>(&server);
    if (!impl)
        ThrowError(err::NotSupported, QStringLiteral("Not a datastore server."), kIface);
    return impl->Store().Db();
}

const VexProjectFile& ProjectFileOf(const IVexServer& server)
{
    const auto* impl = dynamic_cast<const VexServerImpl*>(&server);
    if (!impl)
        ThrowError(err::NotSupported, QStringLiteral("Not a datastore server."), kIface);
    return impl->Store().Project();
}

// The gate for calls that need a login. A store that exists but is no longer open is refused just
// like a missing one.
const VexStorePtr& VexServerImpl::store() const
{
    if (!m_store || !m_store->IsOpen())
        ThrowError(err::NotLoggedIn, QStringLiteral("Not logged in to a project."), kIface);
    return m_store;
}

QString VexServerImpl::ProjectName() const
{
    return store()->Project().name;
}

QString VexServerImpl::ProjectPath() const
{
    // Called only for its check: m_projectPath outlives Logout, and without this the path of the
    // ended login would be returned.
    store();
    return m_projectPath;
}

QString VexServerImpl::DataFolder() const
{
    return store()->Project().dataFolder;
}

IVexUserPtr VexServerImpl::CurrentUser() const
{
    return std::make_shared<VexUserImpl>(store());
}

long VexServerImpl::HasFeature(int feature) const
{
    // Every datastore of this program has the log cache, whatever an older
    // project recorded.
    if (feature == feature::LogCache)
        return 1;
    // Other features are project values named by number, "Feature2" for feature 2; a value that is
    // not set counts as 0, not supported.
    const QVariant v = store()->ProjectValue(QStringLiteral("Feature%1").arg(feature));
    return v.isValid() ? long(v.toLongLong()) : 0;
}

QStringList VexServerImpl::ExtractedPropertyTypes() const
{
    return store()->ExtractedPropertyTypes();
}

void VexServerImpl::SetExtractedPropertyTypes(const QStringList& names)
{
    store()->SetExtractedPropertyTypes(names);
}

QStringList VexServerImpl::UserNames() const { return store()->UserNames(); }

QList<PropertyDefinition> VexServerImpl::PropertyDefinitions(const QString& typeName) const
{
    return store()->PropertyDefinitions(typeName);
}

void VexServerImpl::SetPropertyDefinitions(const QString& typeName, const QList<PropertyDefinition>& definitions)
{
    store()->SetPropertyDefinitions(typeName, definitions);
}

QVariant VexServerImpl::ProjectProperty(const QString& name) const
{
    return store()->ProjectValue(name);
}

QString VexServerImpl::LocalComputerName() const
{
    return QSysInfo::machineHostName();
}

IVexAssetPtr VexServerImpl::AssetByKey(const QString& key) const
{
    return store()->MakeAsset(store()->RowByKey(key));
}

IVexAssetPtr VexServerImpl::AssetByKey(const QString& typeName, const QString& key) const
{
    const AssetRow row = store()->RowByKey(key);
    // An asset of another type gives the same error as a missing one, so callers can rely on the
    // type of what they get.
    if (row.type != typeName)
        ThrowError(err::NotFound, QStringLiteral("There is no %1 with key %2.").arg(typeName, key.left(64)), kIface);
    return store()->MakeAsset(row);
}

IVexAssetPtr VexServerImpl::AssetByName(const QString& typeName, const QString& name) const
{
    // Parent 0 limits the search to project level; a nested asset of that name is not found here.
    auto row = store()->FindChild(0, typeName, name);
    if (!row)
        ThrowError(err::NotFound, QStringLiteral("There is no %1 named \"%2\".").arg(typeName, name), kIface);
    return store()->MakeAsset(*row);
}

IVexAssetCollectionPtr VexServerImpl::FindByName(const QString& typeName, const QString& name) const
{
    return std::make_shared<VexAssetList>(store(), store()->ByName(typeName, name));
}

IVexAssetCollectionPtr VexServerImpl::Assets(const QString& typeName) const
{
    return std::make_shared<VexAssetList>(store(), store()->Children(0, typeName));
}

IVexAssetCollectionPtr VexServerImpl::AllAssets(const QString& typeName) const
{
    return std::make_shared<VexAssetList>(store(), store()->AllOfType(typeName));
}

IVexAssetCollectionPtr VexServerImpl::ChildrenOf(const QString& parentKey, const QString& typeName) const
{
    const qint64 parent = parentKey.isEmpty() ? 0 : IdOfKey(parentKey);
    // The row is not used; the lookup checks the parent before its children are read. Project
    // level has no row to look up.
    if (parent)
        store()->Row(parent);
    return std::make_shared<VexAssetList>(store(), store()->Children(parent, typeName));
}

// Runs one store query per type, where the base version makes further ChildrenOf calls for each
// child. Entries follow the order of types, and a type given twice lists its children twice.
QList<TreeEntry> VexServerImpl::TreeChildren(const QString& parentKey, const QStringList& types) const
{
    const qint64 parent = parentKey.isEmpty() ? 0 : IdOfKey(parentKey);
    if (parent)
        store()->Row(parent);
    QList<TreeEntry> out;
    for (const QString& type : types)
        for (const TreeRow& r : store()->TreeChildren(parent, type))
            out << TreeEntry{r.row.type, QString::number(r.row.id), r.row.name, r.hasChildren};
    return out;
}

long VexServerImpl::MeasurePathLength(const QString& key) const
{
    return long(store()->SubtreePathLength(IdOfKey(key)));
}

IVexAssetPtr VexServerImpl::CreateAsset(const QString& typeName, const QString& name)
{
    const qint64 id = store()->Create(typeName, name, 0, {});
    // The row is read back so that the asset starts from what was stored.
    return store()->MakeAsset(store()->Row(id));
}

IVexAssetPtr VexServerImpl::NewAsset(const QString& typeName)
{
    // A null string among a type's parent types marks it as allowed at project level.
    if (!IsKnownAssetType(typeName) || !ParentTypesOf(typeName).contains(QString()))
        ThrowError(err::InvalidArgument, QStringLiteral("%1 is not a project-level asset type.").arg(typeName.left(64)), kIface);
    return store()->MakeNewAsset(typeName, 0);
}

void VexServerImpl::DeleteAsset(const QString& key)
{
    store()->Delete(IdOfKey(key));
}

IVexLogPtr VexServerImpl::LogByKey(const QString& key) const
{
    return AsLog(AssetByKey(QStringLiteral("Log"), key));
}

IVexLogPtr VexServerImpl::LogByNames(const QString& build, const QString& logFolder, const QString& log) const
{
    auto folder = AssetByName(QStringLiteral("Build"), build)->ChildByName(QStringLiteral("LogFolder"), logFolder);
    return AsLog(folder->ChildByName(QStringLiteral("Log"), log));
}

// The cast succeeds only for objects that implement IVexLog. A null asset also casts to null and
// so gets the same error.
IVexLogPtr VexServerImpl::AsLog(const IVexAssetPtr& asset) const
{
    auto log = std::dynamic_pointer_cast<IVexLog>(asset);
    if (!log)
        ThrowError(err::NotFound, QStringLiteral("The asset is not a test log."), kIface);
    return log;
}

IVexNotifierPtr VexServerImpl::ChangeNotifier() const
{
    // Made on first use, so a login that never asks for notices has no notifier; later calls share
    // the same one until Logout.
    if (!m_notifier)
        m_notifier = std::make_shared<VexNotifierImpl>(store());
    return m_notifier;
}

void VexServerImpl::RunAsOneChange(const std::function<void()>& work)
{
    // work must not log out, because tx still refers to this store's connection.
    VexDb& db = store()->Db();
    VexTransaction tx(db);
    work();
    // Reached only when work returns; if it throws, tx is destroyed uncommitted and the changes
    // are dropped.
    tx.Commit();
}

} // namespace vex
