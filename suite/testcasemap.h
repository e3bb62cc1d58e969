#pragma once
// Cache of what the test-case icons need to know, by test case name. Misses
// are not cached: a name the datastore does not know is asked again.

#include <QHash>
#include <QString>

#include <memory>

class ISuiteDatastore;

struct TestCaseEntry {
    QString name;
    QString parentName;
    int automated = 0; // length of "AutoImplementation"
    int manual = 0;    // length of "ManualImplementation"
};

class CTestCaseMap
{
  public:
    explicit CTestCaseMap(ISuiteDatastore* project = nullptr) : m_project(project) {}

    void SetProject(ISuiteDatastore* project) { m_project = project; }
    void RemoveAllEntries() { m_entries.clear(); }
    const TestCaseEntry* LookupTestCase(const QString& name);
    void AddTestCase(const QString& type, const QString& name, const QString& parentName);
    bool Contains(const QString& name) const { return m_entries.contains(name); }
    void Remove(const QString& name) { m_entries.remove(name); }
    int GetCount() const { return int(m_entries.size()); }

  private:
    ISuiteDatastore& Project() const;

    ISuiteDatastore* m_project;
    QHash<QString, std::shared_ptr<TestCaseEntry>> m_entries;
};
