/*
 * Answers the suite model's questions from a run preparer's datastore, converting its records into
 * the Ds result types. The methods that reach the datastore do so through Ask, which turns a null
 * datastore or a thrown _com_error into a failed DsResult, so callers test the result instead of
 * catching. The datastore pointer is borrowed and has to outlive the object.
 */
#include "launch/runprepsuitedatastore.h"

#include "platform/vex/comerror.h"

using namespace vex::runprep;

namespace
{
template <class T, class F> DsResult<T> Ask(const IRunPrepDatastore* ds, F&& call)
{
    // The lambdas passed in dereference the datastore pointer, so this test must come before
    // call(); creating a lambda does not touch the datastore.
    if (!ds)
        return DsResult<T>::Fail(kDsInvalidPointer);
    try {
        return DsResult<T>::Ok(call());
    } catch (const _com_error& e) {
        // Number() is preferred; when it is 0, the HRESULT from Error() becomes the code.
        return DsResult<T>::Fail(e.Number() ? e.Number() : int(e.Error()), e.Description());
    }
}

DsTestCase ToTestCase(const TestCase& t, const IRunPrepDatastore& ds)
{
    DsTestCase out;
    out.name = t.name;
    out.autoImplementationLength = int(t.autoImplementation.size());
    out.manualImplementationLength = int(t.manualImplementation.size());
    // The parent is looked up only for a configured test case that has a parent key. If that
    // lookup fails, parentName stays empty and the test case is still returned; without this inner
    // catch, Ask would turn the whole answer into a failure.
    if (t.configured && !t.parentKey.isEmpty()) {
        try {
            out.parentName = ds.FindTestCase(t.parentKey).name;
        } catch (const _com_error&) {
        }
    }
    return out;
}

DsComputer ToComputer(const Computer& c)
{
    return DsComputer{c.key, c.name, c.description, c.networkAddress, c.usageFlags};
}
} // namespace

DsResult<DsComputer> CRunPrepSuiteDatastore::ComputerByKey(const QString& key)
{
    return Ask<DsComputer>(m_ds, [&] { return ToComputer(m_ds->FindComputer(key)); });
}

DsResult<DsComputer> CRunPrepSuiteDatastore::ComputerByDisplayName(const QString& displayName)
{
    return Ask<DsComputer>(m_ds, [&] { return ToComputer(m_ds->FindComputer(displayName)); });
}

DsResult<DsComputerList> CRunPrepSuiteDatastore::ComputerListByKey(const QString& key)
{
    return Ask<DsComputerList>(m_ds, [&] {
        const ComputerList& l = m_ds->FindComputerList(key);
        return DsComputerList{l.key, l.name};
    });
}

DsResult<QString> CRunPrepSuiteDatastore::ScriptTypeIconPath(const QString&)
{
    return DsResult<QString>::Ok({});
}

DsResult<QString> CRunPrepSuiteDatastore::ScriptTypeOfScript(const QString& scriptName)
{
    return Ask<QString>(m_ds, [&] {
        const Script& s = m_ds->FindScript(QString(), scriptName);
        return m_ds->FindSource(s.source).scriptType;
    });
}

DsResult<int> CRunPrepSuiteDatastore::ScriptCompileState(const QString& scriptName)
{
    return Ask<int>(m_ds, [&] { return m_ds->FindSource(m_ds->FindScript(QString(), scriptName).source).compileState; });
}

DsResult<DsTestCase> CRunPrepSuiteDatastore::TestCaseByName(const QString& name)
{
    return Ask<DsTestCase>(m_ds, [&] { return ToTestCase(m_ds->FindTestCase(name), *m_ds); });
}

DsResult<DsTestCase> CRunPrepSuiteDatastore::ConfiguredTestCaseByName(const QString& name)
{
    return Ask<DsTestCase>(m_ds, [&] { return ToTestCase(m_ds->FindConfiguredTestCase(name), *m_ds); });
}

DsResult<DsSuiteAsset> CRunPrepSuiteDatastore::SuiteAssetByName(const QString& name)
{
    return Ask<DsSuiteAsset>(m_ds, [&] {
        const Suite& s = m_ds->FindSuite(name);
        return DsSuiteAsset{s.name, s.key, s.filePath};
    });
}

DsResult<QString> CRunPrepSuiteDatastore::ServerSetting(const QString& name)
{
    return Ask<QString>(m_ds, [&] { return m_ds->Setting(name); });
}
