/*
 * Answers the suite model's datastore questions over one server connection and copies the wanted
 * fields into plain Ds structs. Each query hands a lambda to Ask, which checks the connection,
 * runs the lambda and packs its value or the error it threw into a DsResult. Asset lookups go by
 * key or name straight to the server, or through FirstByName, which raises NotFound when nothing
 * matches. The connection is the only state. The two free lookup functions at the end do not use
 * it: they walk a collection that the caller holds and give null on failure.
 */
#pragma once
// The suite model's datastore questions answered by the project connection
// of platform/vex. Bind it with CSuiteEnvironment::SetDatastore once logged in.
// Header-only: only a target that links cw_vex includes it, so the suite
// library and its fuzz target stay free of the datastore's libraries.

#include "suite/suitedatastore.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vexasset.h"
#include "platform/vex/vexcaseresult.h"
#include "platform/vex/vexcollection.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexserver.h"
#include "platform/vex/vextypes.h"

// Keeps no copy of an answer: asking the same question twice goes to the connection twice.
class CVexSuiteDatastore : public ISuiteDatastore
{
  public:
    // A null server is accepted here; every query then fails in Ask with kDsInvalidPointer instead
    // of dereferencing it.
    explicit CVexSuiteDatastore(vex::IVexServerPtr server) : m_server(std::move(server)) {}

    DsResult<DsComputer> ComputerByKey(const QString& key) override;
    DsResult<DsComputer> ComputerByDisplayName(const QString& displayName) override;
    DsResult<DsComputerList> ComputerListByKey(const QString& key) override;
    DsResult<QString> LocalComputerName() override;
    DsResult<QString> ScriptTypeIconPath(const QString& typeName) override;
    DsResult<QString> ScriptTypeOfScript(const QString& scriptName) override;
    DsResult<QString> ScriptDisplayName(const QString& scriptName, const QString& typeName) override;
    DsResult<int> ScriptCompileState(const QString& scriptName) override;
    DsResult<DsTestCase> TestCaseByName(const QString& name) override;
    DsResult<DsTestCase> ConfiguredTestCaseByName(const QString& name) override;
    DsResult<DsSuiteAsset> SuiteAssetByName(const QString& name) override;
    DsResult<bool> DeleteSuiteAsset(const QString& name) override;
    DsResult<DsSession> SessionByName(const QString& name) override;
    DsResult<bool> CheckRememberedRunName(const QString& name) override;
    DsResult<QString> ServerSetting(const QString& name) override;

  private:
    vex::IVexServerPtr m_server;
};

namespace vexsuitedatastore_detail
{
// Runs a datastore call and turns its COM error into an error number. A
// failure outside the datastore's range keeps its failure code, so that it
// never reads as success; no connection at all is an invalid pointer.
template <class T, class F> inline DsResult<T> Ask(const vex::IVexServerPtr& server, F&& call)
{
    // Tested before the call, because the lambdas use m_server without a check of their own.
    if (!server)
        return DsResult<T>::Fail(kDsInvalidPointer, QStringLiteral("Invalid pointer"));
    // The whole lambda runs inside the try, so an error from any step of a chained lookup ends up
    // in the result. It runs before Ask returns, which is why the callers can capture their
    // arguments by reference. Exceptions of other types pass through to the caller.
    try {
        return DsResult<T>::Ok(call());
    } catch (const _com_error& e) {
        // Number 0 would look like no error, so the failure code takes its place: Number 0 with
        // Error 0x80004005 gives -2147467259.
        return DsResult<T>::Fail(e.Number() != 0 ? e.Number() : int(e.Error()), e.Description());
    }
}

// Walks the collection until a name equals the wanted one, case included. With duplicate names the
// first item wins.
template <class Item>
inline std::shared_ptr<Item> ItemNamed(const std::shared_ptr<vex::IVexCollection<Item>>& collection,
                                       const QString& name)
{
    if (!collection)
        return nullptr;
    // An error part-way ends the search with null, even if a later item would have matched; a
    // caller cannot tell this from a name that is absent.
    try {
        // Collection indexes run from 1 to Count inclusive, and a null item is passed over.
        for (long i = 1; i <= collection->Count(); ++i)
            if (auto item = collection->Item(i); item && item->Name() == name)
                return item;
    } catch (const _com_error&) {
    }
    return nullptr;
}

// Copies the fields out, so the result does not depend on the asset afterwards. The asset must not
// be null.
inline DsComputer ToComputer(const vex::IVexAssetPtr& a)
{
    DsComputer c;
    c.key = a->Key();
    c.displayName = a->Name();
    c.description = a->Property(QStringLiteral("Description")).toString();
    c.networkAddress = a->Property(QStringLiteral("NetworkAddress")).toString();
    const QVariant flags = a->Property(QStringLiteral("UsageFlags"));
    // Only a missing property gives 7; a stored 0 is valid and stays 0.
    c.usageFlags = flags.isValid() ? flags.toInt() : 7;
    return c;
}

// Keeps just the lengths of the two implementation texts, not the texts. A missing property reads
// as an empty string and so gives length 0.
inline DsTestCase ToTestCase(const vex::IVexAssetPtr& a)
{
    DsTestCase t;
    t.name = a->Name();
    t.autoImplementationLength = int(a->Property(QStringLiteral("AutoImplementation")).toString().size());
    t.manualImplementationLength = int(a->Property(QStringLiteral("ManualImplementation")).toString().size());
    return t;
}

// Finds an asset by type and name for callers that go on to dereference it: no match is raised as
// an error and never returned as null. If several assets share the name, the first one the server
// lists is used.
inline vex::IVexAssetPtr FirstByName(const vex::IVexServerPtr& server, const char* type, const QString& name)
{
    const auto found = server->FindByName(QString::fromLatin1(type), name);
    // A null collection and an empty one both count as not found.
    if (!found || found->Count() < 1)
        vex::ThrowError(vex::err::NotFound);
    return found->Item(1);
}
} // namespace vexsuitedatastore_detail

inline DsResult<DsComputer> CVexSuiteDatastore::ComputerByKey(const QString& key)
{
    return vexsuitedatastore_detail::Ask<DsComputer>(m_server, [&] {
        return vexsuitedatastore_detail::ToComputer(m_server->AssetByKey(vex::type::Computer, key));
    });
}

inline DsResult<DsComputer> CVexSuiteDatastore::ComputerByDisplayName(const QString& displayName)
{
    return vexsuitedatastore_detail::Ask<DsComputer>(m_server, [&] {
        return vexsuitedatastore_detail::ToComputer(m_server->AssetByName(vex::type::Computer, displayName));
    });
}

inline DsResult<DsComputerList> CVexSuiteDatastore::ComputerListByKey(const QString& key)
{
    // Only the key and name are copied; the members of the list are not read.
    return vexsuitedatastore_detail::Ask<DsComputerList>(m_server, [&] {
        const auto a = m_server->AssetByKey(vex::type::ComputerList, key);
        return DsComputerList{a->Key(), a->Name()};
    });
}

inline DsResult<QString> CVexSuiteDatastore::LocalComputerName()
{
    return vexsuitedatastore_detail::Ask<QString>(m_server, [&] { return m_server->LocalComputerName(); });
}

namespace vexsuitedatastore_detail
{
// The script type of a name: the type itself, or the type a test-script
// source of that name names (suite items store the source's name).
inline vex::IVexAssetPtr ScriptTypeNamed(const vex::IVexServerPtr& server, const QString& name)
{
    try {
        return server->AssetByName(vex::type::TestScriptType, name);
    } catch (const vex::_com_error& e) {
        // Only NotFound leads to the second lookup. Another error, such as a failed connection,
        // says nothing about whether the type exists and goes on unchanged.
        if (e.Number() != vex::err::NotFound)
            throw;
        vex::IVexAssetPtr source;
        try {
            source = server->AssetByName(QStringLiteral("TestScriptSource"), name);
        } catch (const vex::_com_error&) {
            // Throws the first error by name, since a bare throw here would pass on the inner one.
            // The caller thus hears that the script type was not found, not that a source lookup
            // failed.
            throw e;
        }
        // This lookup is outside the inner try, so if the source names a type that does not exist,
        // the error for that type reaches the caller.
        return server->AssetByName(vex::type::TestScriptType, source->Property(QStringLiteral("ScriptType")).toString());
    }
}
} // namespace vexsuitedatastore_detail

// Accepts a script type's name or a test-script source's name, as ScriptTypeNamed resolves both. A
// type without an icon path succeeds with an empty string.
inline DsResult<QString> CVexSuiteDatastore::ScriptTypeIconPath(const QString& typeName)
{
    return vexsuitedatastore_detail::Ask<QString>(m_server, [&] {
        return vexsuitedatastore_detail::ScriptTypeNamed(m_server, typeName)
            ->Property(QStringLiteral("IconPath"))
            .toString();
    });
}

// Reads the type from the script asset itself, so an unknown script is an error while a script
// without the property gives an empty string.
inline DsResult<QString> CVexSuiteDatastore::ScriptTypeOfScript(const QString& scriptName)
{
    return vexsuitedatastore_detail::Ask<QString>(m_server, [&] {
        return vexsuitedatastore_detail::FirstByName(m_server, vex::type::Script, scriptName)
            ->Property(QStringLiteral("Type"))
            .toString();
    });
}

// A script type shows a script's name through its "DisplayFormat" ("%1" is
// the name); a type without one shows the name as it is.
inline DsResult<QString> CVexSuiteDatastore::ScriptDisplayName(const QString& scriptName,
                                                               const QString& typeName)
{
    return vexsuitedatastore_detail::Ask<QString>(m_server, [&] {
        const QString format = vexsuitedatastore_detail::ScriptTypeNamed(m_server, typeName)
                                   ->Property(QStringLiteral("DisplayFormat"))
                                   .toString();
        // The test keeps the name from being lost when the format has no place for it. With "%1
        // (GUI)" the script Login shows as "Login (GUI)"; with an empty format it shows as
        // "Login".
        return format.contains(QLatin1String("%1")) ? format.arg(scriptName) : scriptName;
    });
}

// A script without the property gives 0, which looks the same as a stored 0.
inline DsResult<int> CVexSuiteDatastore::ScriptCompileState(const QString& scriptName)
{
    return vexsuitedatastore_detail::Ask<int>(m_server, [&] {
        return vexsuitedatastore_detail::FirstByName(m_server, vex::type::Script, scriptName)
            ->Property(QStringLiteral("CompileState"))
            .toInt();
    });
}

inline DsResult<DsTestCase> CVexSuiteDatastore::TestCaseByName(const QString& name)
{
    return vexsuitedatastore_detail::Ask<DsTestCase>(m_server, [&] {
        return vexsuitedatastore_detail::ToTestCase(
            vexsuitedatastore_detail::FirstByName(m_server, vex::type::Case, name));
    });
}

// Fills the same fields as TestCaseByName, from a configured case, and adds the parent's name.
inline DsResult<DsTestCase> CVexSuiteDatastore::ConfiguredTestCaseByName(const QString& name)
{
    return vexsuitedatastore_detail::Ask<DsTestCase>(m_server, [&] {
        const auto a = vexsuitedatastore_detail::FirstByName(m_server, vex::type::ConfiguredCase, name);
        DsTestCase t = vexsuitedatastore_detail::ToTestCase(a);
        // The parent may be null; parentName is then left as ToTestCase returned it.
        if (const auto parent = a->Parent())
            t.parentName = parent->Name();
        return t;
    });
}

inline DsResult<DsSuiteAsset> CVexSuiteDatastore::SuiteAssetByName(const QString& name)
{
    return vexsuitedatastore_detail::Ask<DsSuiteAsset>(m_server, [&] {
        const auto a = vexsuitedatastore_detail::FirstByName(m_server, vex::type::Suite, name);
        return DsSuiteAsset{a->Name(), a->Key(), a->Property(QStringLiteral("FilePath")).toString()};
    });
}

// Success carries true; a failure arrives as the result's error and never as a false value.
inline DsResult<bool> CVexSuiteDatastore::DeleteSuiteAsset(const QString& name)
{
    return vexsuitedatastore_detail::Ask<bool>(m_server, [&] {
        // Deletion goes by key, so the name is resolved first. If no suite has the name,
        // FirstByName throws and DeleteAsset is not reached.
        m_server->DeleteAsset(vexsuitedatastore_detail::FirstByName(m_server, vex::type::Suite, name)->Key());
        return true;
    });
}

inline DsResult<DsSession> CVexSuiteDatastore::SessionByName(const QString& name)
{
    return vexsuitedatastore_detail::Ask<DsSession>(m_server, [&] {
        const auto a = vexsuitedatastore_detail::FirstByName(m_server, vex::type::Session, name);
        DsSession s{a->Name(), {}};
        // The scripts generated from a session are linked to it.
        const auto scripts = a->Links(QString::fromLatin1(vex::type::Script));
        // A null link collection means no scripts: the loop is skipped and the session still
        // succeeds with an empty list.
        for (long i = 1; scripts && i <= scripts->Count(); ++i)
            s.scripts << scripts->Item(i)->Name();
        return s;
    });
}

// The remembered name is asked of the project's builds by name: a build
// deleted or renamed since then gives the datastore's error.
inline DsResult<bool> CVexSuiteDatastore::CheckRememberedRunName(const QString& name)
{
    return vexsuitedatastore_detail::Ask<bool>(m_server, [&] {
        // The asset is dropped on purpose: the answer is whether the lookup throws.
        m_server->AssetByName(vex::type::Build, name);
        return true;
    });
}

inline DsResult<QString> CVexSuiteDatastore::ServerSetting(const QString& name)
{
    // A property whose value has no text form comes back as an empty string with success, not as
    // an error.
    return vexsuitedatastore_detail::Ask<QString>(m_server, [&] { return m_server->ProjectProperty(name).toString(); });
}

// The item of that name of a collection the run dialog holds, one function
// per collection interface; any failure gives null.
inline vex::IVexAssetPtr LookupServerObjectByName(const vex::IVexAssetCollectionPtr& collection,
                                                  const QString& name)
{
    return vexsuitedatastore_detail::ItemNamed(collection, name);
}

inline vex::IVexCaseResultPtr LookupServerObjectByNameB(const vex::IVexCaseResultCollectionPtr& collection,
                                                        const QString& name)
{
    return vexsuitedatastore_detail::ItemNamed(collection, name);
}
