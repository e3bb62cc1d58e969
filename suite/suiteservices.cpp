/*
 * Keeps one process-wide object that picks test-case icons and makes new suite names. The
 * test-case cache is built on the first icon request, and lookups, removals and the drop hold
 * m_cacheMutex, so a drop cannot destroy it during a lookup. Suite names come from a counter that
 * moves on past each name handed out.
 */
#include "suite/suiteservices.h"

#include "suite/itemrecords.h"
#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"
#include "suite/suitestrings.h"

CSuiteServices& CSuiteServices::Instance()
{
    static CSuiteServices services;
    return services;
}

int CSuiteServices::GetTestCaseIcon(const QString& name, bool isTestCase)
{
    std::lock_guard lock(m_cacheMutex);
    if (!m_testCases)
        m_testCases = std::make_unique<CTestCaseMap>();
    return TestCaseIconFrom(*m_testCases, name, isTestCase);
}

int CSuiteServices::TestCaseIconFrom(CTestCaseMap& cache, const QString& name, bool isTestCase)
{
    const TestCaseEntry* e = cache.LookupTestCase(name);
    if (isTestCase) {
        if (!e)
            return 21;
        return e->automated ? 22 : e->manual ? 23 : 21;
    }
    if (!e)
        return 24;
    // Automated wins when both flags are set.
    if (e->automated)
        return 25;
    if (e->manual)
        return 26;
    if (e->parentName.isEmpty())
        return 24;
    // With neither flag of its own, the entry takes its icon from its direct parent; the search
    // goes no higher.
    const TestCaseEntry* parent = cache.LookupTestCase(e->parentName);
    if (!parent)
        return 24;
    return parent->automated ? 27 : parent->manual ? 28 : 24;
}

void CSuiteServices::ForgetTestCase(const QString& name)
{
    std::lock_guard lock(m_cacheMutex);
    if (!m_testCases)
        return;
    const TestCaseEntry* e = m_testCases->LookupTestCase(name);
    if (!e)
        return;
    // Copied first, because e may not outlive the removal.
    const QString parent = e->parentName;
    m_testCases->Remove(name);
    // The parent goes too, since TestCaseIconFrom may take the icon from the parent's flags.
    if (!parent.isEmpty() && m_testCases->LookupTestCase(parent))
        m_testCases->Remove(parent);
}

void CSuiteServices::DropTestCaseCache()
{
    std::lock_guard lock(m_cacheMutex);
    m_testCases.reset();
}

QString CSuiteServices::MakeUniqueSuiteName()
{
    return NextFreeSuiteName(SuiteString(suitestr::UniqueSuiteName), m_nameCounter);
}

QString NextFreeSuiteName(const QString& format, int& counter)
{
    ISuiteDatastore& ds = CSuiteEnvironment::Datastore();
    QString name = FormatInserts(format, {QString::number(counter)});
    while (counter < 0x7FFFFFFF) {
        const auto found = ds.SuiteAssetByName(name);
        if (found.notFound())
            break;
        if (!found.ok())
            return name;
        ++counter;
        name = FormatInserts(format, {QString::number(counter)});
    }
    // If 1 is taken and 2 is free, the caller gets the name with 2 and counter becomes 3. At the
    // largest int it stays put, as one more step would overflow.
    if (counter < 0x7FFFFFFF)
        ++counter;
    return name;
}

int GetSuiteItemIcon(const TestCaseItemData& record)
{
    return CSuiteServices::Instance().GetTestCaseIcon(record.testCaseName,
                                                      (record.flags & TestCaseItemData::kIsTestCase) != 0);
}
