#pragma once
// The datastore server: one connection logged in to one project. It stands
// for the project and hands out every other object. One server object is
// used by one thread; a thread that needs its own connection makes its own.
#include "platform/vex/vexasset.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlog.h"
#include "platform/vex/vexnotifier.h"
#include "platform/vex/vextypes.h"
#include "platform/vex/vexuser.h"

#include <functional>
#include <memory>

namespace vex {

class IVexServer;

// One child in a tree of assets as a tree control lists it: what it is and
// whether anything lies below it, read without reading its children.
struct TreeEntry
{
    QString type;
    QString key;
    QString name;
    bool hasChildren = false;
};

using IVexServerPtr = std::shared_ptr<IVexServer>;
// Project-level calls live on the server object itself; the alias keeps
// callers that hold "the project" readable.
using IVexProject = IVexServer;
using IVexProjectPtr = IVexServerPtr;

// Asked for credentials when Login has login services on and the user or
// password is empty. Fills user and password and answers true, or answers
// false when the person cancelled (Login then fails with 172).
using CredentialPrompt = std::function<bool(const QString& projectPath, QString& user,
                                            QString& password)>;

class IVexServer
{
public:
    virtual ~IVexServer() = default;

    // ---- connection
    // Opens the project file projectPath and checks the user's password.
    // Fails with 172 when the credentials are wrong, missing (and no prompt
    // is set or login services are off) or the prompt was cancelled; with 9
    // when the project file does not exist. With login services on and a
    // prompt set, wrong credentials ask the prompt again (three tries in
    // all). flags is kept for callers and not read.
    virtual void Login(bool loginServices, const QString& projectPath, const QString& user,
                       const QString& password, int flags = 1) = 0;
    virtual void Logout() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void SetCredentialPrompt(CredentialPrompt prompt) = 0;

    // ---- login tokens
    // A token with which another program of ours (the defect tracker, the
    // execution engine, the print engine) logs in as this login's user
    // without the password. It lives lifetimeSeconds (1 to
    // kMaxTokenLifetimeSeconds) and never longer than this login: Logout,
    // or the end of this process, ends it. Hand it over only through a
    // private channel (a pipe, the inter-tool channel): never an argument,
    // an environment variable, a file or a log. The datastore keeps only a
    // hash of it. 5 for a login that was itself made with a token.
    virtual QString IssueLoginToken(int lifetimeSeconds = kDefaultTokenLifetimeSeconds)
    {
        Q_UNUSED(lifetimeSeconds);
        ThrowError(err::NotSupported, QStringLiteral("Login tokens are not offered by this datastore."));
    }
    // Ends a token of this login's user before its time (nothing when unknown).
    virtual void RevokeLoginToken(const QString& token) { Q_UNUSED(token); }
    // Logs in with a token instead of a user name and password; 172 when
    // the token is unknown, expired, revoked or its login has ended.
    virtual void LoginWithToken(const QString& projectPath, const QString& token)
    {
        Q_UNUSED(projectPath);
        Q_UNUSED(token);
        ThrowError(err::NotSupported, QStringLiteral("Login tokens are not offered by this datastore."));
    }

    // ---- the project
    virtual QString ProjectName() const = 0;
    virtual QString ProjectPath() const = 0;    // the project file, as given to Login
    virtual QString DataFolder() const = 0;     // the project's own folder for files
    virtual IVexUserPtr CurrentUser() const = 0;
    // Non-zero when the datastore supports the feature (1 log cache, 2 test
    // case states).
    virtual long HasFeature(int feature) const = 0;
    // Names of the log event property types that extracting a log puts
    // into the log cache with its results; setting them needs the
    // customise right on "Log".
    virtual QStringList ExtractedPropertyTypes() const { return {}; }
    virtual void SetExtractedPropertyTypes(const QStringList&)
    {
        ThrowError(err::NotSupported, QStringLiteral("This store has no log cache."), QStringLiteral("IVexServer"));
    }
    // The custom properties defined for an asset type, in their order.
    virtual QList<PropertyDefinition> PropertyDefinitions(const QString& typeName) const
    {
        Q_UNUSED(typeName);
        return {};
    }
    // Replaces the type's definitions in one change; needs the customise
    // right on the type (5), a known type (2) and valid, distinct names (2).
    virtual void SetPropertyDefinitions(const QString& typeName, const QList<PropertyDefinition>& definitions)
    {
        Q_UNUSED(typeName);
        Q_UNUSED(definitions);
        ThrowError(err::NotSupported, QStringLiteral("This store has no custom properties."),
                   QStringLiteral("IVexServer"));
    }
    // The names of the project's users, sorted.
    virtual QStringList UserNames() const { return {}; }
    // Named project values ("DatabaseType" ...); invalid when not set.
    virtual QVariant ProjectProperty(const QString& name) const = 0;
    virtual QString LocalComputerName() const = 0;
    // Names of the test-case result codes 1..4, at positions 1..4 of the list
    // (index 0 names code 0).
    virtual QStringList CaseResultNames() const
    {
        return {QStringLiteral("None"), QStringLiteral("Pass"), QStringLiteral("Fail"), QStringLiteral("Warning"),
                QStringLiteral("Informational")};
    }

    // Names of the verification point types, the type numbered n (0-based,
    // as log events record it in "_Vex37") at position n + 1 of the list
    // (index n).
    virtual QStringList VerificationPointTypeNames() const;
    // The folder where files attached to defects are collected.
    virtual QString DefectAttachmentFolder() const { return DataFolder() + QStringLiteral("/DefectAttachments"); }

    // ---- assets
    // Any asset by key (9 when there is none).
    virtual IVexAssetPtr AssetByKey(const QString& key) const = 0;
    // An asset of this type by key (9 when none, or of another type).
    virtual IVexAssetPtr AssetByKey(const QString& typeName, const QString& key) const = 0;
    // A project-level asset by name (9 when none). For nested types
    // (log folder, log, test case ...) use the parent's ChildByName or
    // FindByName.
    virtual IVexAssetPtr AssetByName(const QString& typeName, const QString& name) const = 0;
    // The assets of a type anywhere in the project with this name, in key
    // order (e.g. a test case by name).
    virtual IVexAssetCollectionPtr FindByName(const QString& typeName, const QString& name) const = 0;
    // Project-level assets of a type, by name.
    virtual IVexAssetCollectionPtr Assets(const QString& typeName) const = 0;
    // Every asset of a type, anywhere in the project, by key.
    virtual IVexAssetCollectionPtr AllAssets(const QString& typeName) const = 0;
    // Children of a type under the asset with parentKey ("" = project level).
    virtual IVexAssetCollectionPtr ChildrenOf(const QString& parentKey,
                                              const QString& typeName) const = 0;
    // The children of the asset with parentKey, of each of types in the
    // order given, each type's by name; with whether each has children.
    virtual QList<TreeEntry> TreeChildren(const QString& parentKey, const QStringList& types) const;
    // How long a path the asset with its subtree makes below a new parent:
    // the longest "name\...\name" from its own name down to a descendant.
    // Pasting a copy or moving the asset checks this plus the target's
    // FullPath() length.
    virtual long MeasurePathLength(const QString& key) const;
    virtual IVexAssetPtr CreateAsset(const QString& typeName, const QString& name) = 0;
    // A new project-level asset, stored by its Create(name).
    virtual IVexAssetPtr NewAsset(const QString& typeName) = 0;
    virtual void DeleteAsset(const QString& key) = 0;

    // ---- logs
    virtual IVexLogPtr LogByKey(const QString& key) const = 0;
    // The log of a project-level build / log folder / log by names.
    virtual IVexLogPtr LogByNames(const QString& build, const QString& logFolder,
                                  const QString& log) const = 0;
    // The log interface of an asset of type "Log" (9 for other types).
    virtual IVexLogPtr AsLog(const IVexAssetPtr& asset) const = 0;

    // ---- change notices
    virtual IVexNotifierPtr ChangeNotifier() const = 0;

    // ---- many changes as one
    // Runs work as one transaction: every change it makes through this
    // server (log writers included) is kept when it returns and none when
    // it throws; the exception is passed on. Calls nest into the outer one.
    virtual void RunAsOneChange(const std::function<void()>& work) { work(); }
};

// The server object ("VexServer.VexServer"), not yet logged in.
IVexServerPtr CreateVexServer();

// Fails with 5 unless the logged-in user holds the right (right::Change,
// right::Delete ...) on assets of typeName. The files that belong to assets
// (report definitions, report outputs, suite files) are written by the
// program, not by the datastore: every such save asks this first.
void RequireRight(const IVexServer& server, const QString& typeName, int code);

} // namespace vex
