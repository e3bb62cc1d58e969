/*
 * Fills a by-name cache from the datastore on demand, trying plain test cases before configured
 * ones. The map owns the entries, so a returned pointer lasts until its entry is removed.
 */
#include "suite/testcasemap.h"

#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"

ISuiteDatastore& CTestCaseMap::Project() const
{
    return m_project ? *m_project : CSuiteEnvironment::Datastore();
}

const TestCaseEntry* CTestCaseMap::LookupTestCase(const QString& name)
{
    auto found = m_entries.constFind(name);
    if (found != m_entries.constEnd())
        return found.value().get();
    const auto tc = Project().TestCaseByName(name);
    if (tc.ok()) {
        AddTestCase(QStringLiteral("Case"), name, {});
    } else {
        const auto cc = Project().ConfiguredTestCaseByName(name);
        if (cc.ok())
            AddTestCase(QStringLiteral("CCase"), name, cc.value.parentName);
    }
    // The earlier iterator cannot be reused after an insert. If neither query knew the name,
    // nothing was added and the result is null.
    found = m_entries.constFind(name);
    return found != m_entries.constEnd() ? found.value().get() : nullptr;
}

// An existing entry is kept unrefreshed. When the query fails, the entry is still stored, with
// both lengths 0.
void CTestCaseMap::AddTestCase(const QString& type, const QString& name, const QString& parentName)
{
    if (m_entries.contains(name))
        return;
    auto entry = std::make_shared<TestCaseEntry>();
    entry->name = name;
    entry->parentName = parentName;
    const auto tc = type == QLatin1String("Case") ? Project().TestCaseByName(name)
                                                  : Project().ConfiguredTestCaseByName(name);
    if (tc.ok()) {
        entry->automated = tc.value.autoImplementationLength;
        entry->manual = tc.value.manualImplementationLength;
    }
    m_entries.insert(name, entry);
}
