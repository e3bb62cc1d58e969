/*
 * Declares the one object that holds a login's state: the open store, the project path, the
 * credential prompt and the notifier. A login call must come before nearly everything else, since
 * the other calls reach the data through the private store(), which refuses when there is no open
 * store. Logging out and in again on the same object is allowed; the prompt stays set throughout.
 */
#pragma once
// The server object behind IVexServer.
#include "platform/vex/vexserver.h"
#include "platform/vex/vexstore.h"

namespace vex {

// A forward declaration is enough for the shared_ptr member; the source file includes the full
// type where it creates and stops the notifier.
class VexNotifierImpl;

class VexServerImpl : public IVexServer
{
public:
    VexServerImpl() = default;
    ~VexServerImpl() override;

    void Login(bool loginServices, const QString& projectPath, const QString& user, const QString& password,
               int flags) override;
    void Logout() override;
    // The same test as in store(): holding a store is not enough, it must also still be open.
    bool IsLoggedIn() const override { return m_store && m_store->IsOpen(); }
    // Replaces any earlier prompt; an empty function turns prompting off, and Login then fails at
    // once on missing or wrong credentials.
    void SetCredentialPrompt(CredentialPrompt prompt) override { m_prompt = std::move(prompt); }
    QString IssueLoginToken(int lifetimeSeconds) override;
    void RevokeLoginToken(const QString& token) override;
    void LoginWithToken(const QString& projectPath, const QString& token) override;

    QString ProjectName() const override;
    QString ProjectPath() const override;
    QString DataFolder() const override;
    IVexUserPtr CurrentUser() const override;
    long HasFeature(int feature) const override;
    QStringList ExtractedPropertyTypes() const override;
    void SetExtractedPropertyTypes(const QStringList& names) override;
    QList<PropertyDefinition> PropertyDefinitions(const QString& typeName) const override;
    void SetPropertyDefinitions(const QString& typeName, const QList<PropertyDefinition>& definitions) override;
    QStringList UserNames() const override;
    QVariant ProjectProperty(const QString& name) const override;
    QString LocalComputerName() const override;

    IVexAssetPtr AssetByKey(const QString& key) const override;
    IVexAssetPtr AssetByKey(const QString& typeName, const QString& key) const override;
    IVexAssetPtr AssetByName(const QString& typeName, const QString& name) const override;
    IVexAssetCollectionPtr FindByName(const QString& typeName, const QString& name) const override;
    IVexAssetCollectionPtr Assets(const QString& typeName) const override;
    IVexAssetCollectionPtr AllAssets(const QString& typeName) const override;
    IVexAssetCollectionPtr ChildrenOf(const QString& parentKey, const QString& typeName) const override;
    QList<TreeEntry> TreeChildren(const QString& parentKey, const QStringList& types) const override;
    long MeasurePathLength(const QString& key) const override;
    IVexAssetPtr CreateAsset(const QString& typeName, const QString& name) override;
    IVexAssetPtr NewAsset(const QString& typeName) override;
    void DeleteAsset(const QString& key) override;

    IVexLogPtr LogByKey(const QString& key) const override;
    IVexLogPtr LogByNames(const QString& build, const QString& logFolder, const QString& log) const override;
    IVexLogPtr AsLog(const IVexAssetPtr& asset) const override;

    IVexNotifierPtr ChangeNotifier() const override;
    void RunAsOneChange(const std::function<void()>& work) override;

    // The logged-in store (3 when not logged in).
    VexStore& Store() const { return *store(); }

private:
    const VexStorePtr& store() const;
    // Null before the first login and after Logout.
    VexStorePtr m_store;
    // Written only after a successful login and not cleared by Logout, so read it through
    // ProjectPath(), which checks the login first.
    QString m_projectPath;
    CredentialPrompt m_prompt;
    // Mutable because the const ChangeNotifier() creates it on first use. It is tied to the
    // current m_store and must be dropped together with it.
    mutable std::shared_ptr<VexNotifierImpl> m_notifier;
};

} // namespace vex
