/*
 * Answers datastore requests from public containers that the caller fills beforehand. Each
 * operation first goes through Failing, which counts the call and tells whether the preset error
 * must be returned in place of an answer. The method then searches its own container and wraps
 * what it finds in a DsResult, or returns kDsNotFound where a missing entry counts as an error.
 * List searches ignore case, while look-ups that go straight to a hash key need its exact case.
 */
#include "suite/memorysuitedatastore.h"

namespace
{
// The first match in list order wins, so with SameText as the test, the later of two entries that
// differ only in case is not reached. T must be named by the caller because it appears only in the
// return type and cannot be deduced. An empty list gives kDsNotFound.
template <class T, class List, class Pred> DsResult<T> FindIn(const List& list, Pred pred)
{
    for (const auto& e : list)
        if (pred(e))
            return DsResult<T>::Ok(e);
    return DsResult<T>::Fail(kDsNotFound);
}

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

bool CMemorySuiteDatastore::Failing(const char* op)
{
    // Counted before failWith is looked at, so calls that are made to fail show up in the count
    // too. A name not seen before starts at 0, so its first call leaves 1.
    ++calls[QString::fromLatin1(op)];
    return failWith != 0;
}

DsResult<DsComputer> CMemorySuiteDatastore::ComputerByKey(const QString& key)
{
    if (Failing("ComputerByKey"))
        return DsResult<DsComputer>::Fail(failWith);
    return FindIn<DsComputer>(computers, [&](const DsComputer& c) { return SameText(c.key, key); });
}

DsResult<DsComputer> CMemorySuiteDatastore::ComputerByDisplayName(const QString& displayName)
{
    if (Failing("ComputerByDisplayName"))
        return DsResult<DsComputer>::Fail(failWith);
    return FindIn<DsComputer>(computers,
                              [&](const DsComputer& c) { return SameText(c.displayName, displayName); });
}

DsResult<DsComputerList> CMemorySuiteDatastore::ComputerListByKey(const QString& key)
{
    if (Failing("ComputerListByKey"))
        return DsResult<DsComputerList>::Fail(failWith);
    return FindIn<DsComputerList>(computerLists,
                                  [&](const DsComputerList& c) { return SameText(c.key, key); });
}

DsResult<QString> CMemorySuiteDatastore::LocalComputerName()
{
    if (Failing("LocalComputerName"))
        return DsResult<QString>::Fail(failWith);
    return DsResult<QString>::Ok(localComputer);
}

DsResult<QString> CMemorySuiteDatastore::ScriptTypeIconPath(const QString& typeName)
{
    if (Failing("ScriptTypeIconPath"))
        return DsResult<QString>::Fail(failWith);
    // Walks the hash because a direct look-up would respect case. If two type names differ only in
    // case, the hash order decides which path comes back.
    for (auto it = scriptTypeIcons.cbegin(); it != scriptTypeIcons.cend(); ++it)
        if (SameText(it.key(), typeName))
            return DsResult<QString>::Ok(it.value());
    return DsResult<QString>::Fail(kDsNotFound);
}

DsResult<QString> CMemorySuiteDatastore::ScriptTypeOfScript(const QString& scriptName)
{
    if (Failing("ScriptTypeOfScript"))
        return DsResult<QString>::Fail(failWith);
    if (!scriptTypes.contains(scriptName))
        return DsResult<QString>::Fail(kDsNotFound);
    return DsResult<QString>::Ok(scriptTypes.value(scriptName));
}

DsResult<QString> CMemorySuiteDatastore::ScriptDisplayName(const QString& scriptName, const QString& typeName)
{
    if (Failing("ScriptDisplayName"))
        return DsResult<QString>::Fail(failWith);
    // Only the type name is checked, in its exact case. The script name comes back unchanged as
    // its own display name, even when scriptTypes does not hold it.
    if (!scriptTypeIcons.contains(typeName))
        return DsResult<QString>::Fail(kDsNotFound);
    return DsResult<QString>::Ok(scriptName);
}

DsResult<int> CMemorySuiteDatastore::ScriptCompileState(const QString& scriptName)
{
    if (Failing("ScriptCompileState"))
        return DsResult<int>::Fail(failWith);
    if (!compileStates.contains(scriptName))
        return DsResult<int>::Fail(kDsNotFound);
    return DsResult<int>::Ok(compileStates.value(scriptName));
}

DsResult<DsTestCase> CMemorySuiteDatastore::TestCaseByName(const QString& name)
{
    if (Failing("TestCaseByName"))
        return DsResult<DsTestCase>::Fail(failWith);
    return FindIn<DsTestCase>(testCases, [&](const DsTestCase& t) { return SameText(t.name, name); });
}

DsResult<DsTestCase> CMemorySuiteDatastore::ConfiguredTestCaseByName(const QString& name)
{
    if (Failing("ConfiguredTestCaseByName"))
        return DsResult<DsTestCase>::Fail(failWith);
    return FindIn<DsTestCase>(configuredTestCases,
                              [&](const DsTestCase& t) { return SameText(t.name, name); });
}

DsResult<DsSuiteAsset> CMemorySuiteDatastore::SuiteAssetByName(const QString& name)
{
    if (Failing("SuiteAssetByName"))
        return DsResult<DsSuiteAsset>::Fail(failWith);
    return FindIn<DsSuiteAsset>(suites, [&](const DsSuiteAsset& s) { return SameText(s.name, name); });
}

DsResult<bool> CMemorySuiteDatastore::DeleteSuiteAsset(const QString& name)
{
    if (Failing("DeleteSuiteAsset"))
        return DsResult<bool>::Fail(failWith);
    for (qsizetype i = 0; i < suites.size(); ++i)
        if (SameText(suites[i].name, name)) {
            // Removing shifts the later entries down, so the loop must not go on with the old
            // index; returning at once avoids that. Only the first match goes.
            suites.removeAt(i);
            return DsResult<bool>::Ok(true);
        }
    return DsResult<bool>::Fail(kDsNotFound);
}

DsResult<DsSession> CMemorySuiteDatastore::SessionByName(const QString& name)
{
    if (Failing("SessionByName"))
        return DsResult<DsSession>::Fail(failWith);
    return FindIn<DsSession>(sessions, [&](const DsSession& s) { return SameText(s.name, name); });
}

DsResult<bool> CMemorySuiteDatastore::CheckRememberedRunName(const QString& name)
{
    if (Failing("CheckRememberedRunName"))
        return DsResult<bool>::Fail(failWith);
    // An unknown name is answered with the error kDsNotFound, never with Ok(false).
    for (const QString& b : builds)
        if (SameText(b, name))
            return DsResult<bool>::Ok(true);
    return DsResult<bool>::Fail(kDsNotFound);
}

DsResult<QString> CMemorySuiteDatastore::ServerSetting(const QString& name)
{
    if (Failing("ServerSetting"))
        return DsResult<QString>::Fail(failWith, QStringLiteral("The settings are not available."));
    // A name that is not set is a success with an empty string, not kDsNotFound, as the interface
    // asks.
    return DsResult<QString>::Ok(serverSettings.value(name));
}

DsResult<QStringList> CMemorySuiteDatastore::ScriptCompilerSetting(const QString& scriptName, const QString& setting)
{
    if (Failing("ScriptCompilerSetting"))
        return DsResult<QStringList>::Fail(failWith, QStringLiteral("The compiler settings are not available."));
    // Script "Login" and setting "Defines" read the entry "Login/Defines"; a missing entry gives
    // Ok with an empty list.
    return DsResult<QStringList>::Ok(compilerSettings.value(scriptName + QLatin1Char('/') + setting));
}
