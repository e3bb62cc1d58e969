// A datastore server for start-up tests that need answers the real store
// never gives (an error without a description, a user with chosen rights).
// Every call not set up here fails with error 203.
#pragma once

#include "platform/vex/vexserver.h"

#include <QStringList>

#include <map>

// Answers start-up code from memory with two objects: a user whose rights the test chooses and a
// server that hands that user out. A test fills the public fields before the code under test runs,
// then reads back what was recorded there: the type names asked about, the login state and the
// number of logouts. Login either throws the prepared error or marks the server as logged in, and
// Logout takes the mark away. The asset and log calls share one throwing body, so code that strays
// into them stops with an error instead of going on with an empty answer.
class CStubUser : public vex::IVexUser {
public:
    std::map<QString, long> rights; // type -> answer for code 1
    // Type names in the order HasRight was asked, repeats included; mutable because HasRight is
    // const.
    mutable QStringList asked;
    QString Name() const override { return "tester"; }
    QString Key() const override { return "u1"; }
    long HasRight(const QString& typeName, int) const override
    {
        asked << typeName;
        // A type without an entry is answered 1, so a test lists just the exceptions: with "Suite"
        // set to 0, "Suite" gives 0 and other types give 1.
        auto it = rights.find(typeName);
        return it == rights.end() ? 1 : it->second;
    }
    bool IsAdministrator() const override { return false; }
    void ChangePassword(const QString&, const QString&) override {}
};

class CStubServer : public vex::IVexServer {
public:
    vex::HRESULT loginError = 0; // thrown by Login when non-zero
    QString loginDescription;
    // CurrentUser returns this same object each time, so rights changed here show at once to code
    // that already holds the user.
    std::shared_ptr<CStubUser> user = std::make_shared<CStubUser>();
    bool loggedIn = false;
    int logouts = 0;

    void Login(bool, const QString&, const QString&, const QString&, int) override
    {
        // Thrown before the mark is set, so a refused login leaves loggedIn as it was.
        if (loginError)
            throw _com_error(loginError, loginDescription);
        loggedIn = true;
    }
    void Logout() override
    {
        loggedIn = false;
        // Counts every call, even one made while nobody is logged in.
        ++logouts;
    }
    bool IsLoggedIn() const override { return loggedIn; }
    void SetCredentialPrompt(vex::CredentialPrompt) override {}
    QString ProjectName() const override { return "Stub"; }
    QString ProjectPath() const override { return "/stub.cwp"; }
    QString DataFolder() const override { return {}; }
    vex::IVexUserPtr CurrentUser() const override { return user; }
    long HasFeature(int) const override { return 1; }
    QVariant ProjectProperty(const QString&) const override { return {}; }
    QString LocalComputerName() const override { return "localhost"; }

// This is the whole function body. The overrides that return a pointer have no return statement
// and depend on ThrowError leaving by exception.
#define CW_STUB_FAIL { vex::ThrowError(203); }
    vex::IVexAssetPtr AssetByKey(const QString&) const override CW_STUB_FAIL
    vex::IVexAssetPtr AssetByKey(const QString&, const QString&) const override CW_STUB_FAIL
    vex::IVexAssetPtr AssetByName(const QString&, const QString&) const override CW_STUB_FAIL
    vex::IVexAssetCollectionPtr FindByName(const QString&, const QString&) const override CW_STUB_FAIL
    vex::IVexAssetCollectionPtr Assets(const QString&) const override CW_STUB_FAIL
    vex::IVexAssetCollectionPtr AllAssets(const QString&) const override CW_STUB_FAIL
    vex::IVexAssetCollectionPtr ChildrenOf(const QString&, const QString&) const override CW_STUB_FAIL
    vex::IVexAssetPtr CreateAsset(const QString&, const QString&) override CW_STUB_FAIL
    vex::IVexAssetPtr NewAsset(const QString&) override CW_STUB_FAIL
    void DeleteAsset(const QString&) override CW_STUB_FAIL
    vex::IVexLogPtr LogByKey(const QString&) const override CW_STUB_FAIL
    vex::IVexLogPtr LogByNames(const QString&, const QString&, const QString&) const override CW_STUB_FAIL
    vex::IVexLogPtr AsLog(const vex::IVexAssetPtr&) const override CW_STUB_FAIL
    vex::IVexNotifierPtr ChangeNotifier() const override CW_STUB_FAIL
#undef CW_STUB_FAIL
};
