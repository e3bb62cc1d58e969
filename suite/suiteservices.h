#pragma once
// The application-wide pieces of the suite component that the model uses:
// the one script-type manager, the test-case cache behind the test-case
// icons, and the counter of new suite names. The suite component of run
// preparation delegates to this object.

#include "suite/scripttypemanager.h"
#include "suite/testcasemap.h"

#include <memory>
#include <mutex>

class CSuiteServices
{
  public:
    static CSuiteServices& Instance();

    CScriptTypeManager& GetScriptTypeManager() { return m_scriptTypes; }

    // Item kind 21 to 28 of a test case (isTestCase) or configured test case.
    int GetTestCaseIcon(const QString& name, bool isTestCase);
    // The same from a cache of the caller's (one bound to another datastore).
    static int TestCaseIconFrom(CTestCaseMap& cache, const QString& name, bool isTestCase);
    void ForgetTestCase(const QString& name);
    void DropTestCaseCache();
    bool HasTestCaseCache() const { return m_testCases != nullptr; }
    // The cache itself, null until the first icon is asked for.
    CTestCaseMap* TestCaseCache() const { return m_testCases.get(); }

    // "Suite N" with the first N from the counter that no suite asset has.
    QString MakeUniqueSuiteName();
    void ResetSuiteNameCounter() { m_nameCounter = 1; }

  private:
    std::mutex m_cacheMutex;
    CScriptTypeManager m_scriptTypes;
    std::unique_ptr<CTestCaseMap> m_testCases;
    int m_nameCounter = 1;
};

// The first name of format ("%1!d!" for the number) from counter on that no
// suite asset has; counter then stands after it. A datastore failure ends
// the search with the name formatted so far.
QString NextFreeSuiteName(const QString& format, int& counter);

class TestCaseItemData;
// The kind (21 to 28) of a test-case item from its record.
int GetSuiteItemIcon(const TestCaseItemData& record);
